#include "catalogue/unit_cadastro.h"

#include "catalogue/cadastro.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "shell/controles/unit_sombra.h"
#include "shell/principal/navegacao.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Lets a pick-only list change by the arrows and the mouse only: typed characters, which would
// jump to an entry starting with them, are dropped.
class TFiltroListaFixa : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() != QEvent::KeyPress) return QObject::eventFilter(o, e);
        auto *k = static_cast<QKeyEvent *>(e);
        return !k->text().isEmpty() && k->text().at(0).isPrint();
    }
};

const char *const kAoSair = "velkaro_ao_sair";

} // namespace

TFormCadastro::TFormCadastro(QWidget *pai) : QDialog(pai) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Centred over the screen it was opened from (the main window, or a screen as large as the
    // register), whichever screen that is: a register opened from a screen no wider than 1024
    // pixels (the NF-e's "Natureza da Operação") kept the corner Qt gave it.
    Centrar_Janela(*this);
}

TFormCadastro::~TFormCadastro() = default;

TDigitacaoPendente &TFormCadastro::Vigiar_Digitacao() {
    if (!digitacao_) digitacao_ = std::make_unique<TDigitacaoPendente>(*this);
    return *digitacao_;
}

void TFormCadastro::Digitacao_Gravada() {
    if (digitacao_) digitacao_->Marcar();
}

void TFormCadastro::reject() {
    if (digitacao_ && !digitacao_->Pode_Descartar()) return;
    QDialog::reject();
}

void TFormCadastro::Definir_Botoes(QPushButton *novo, QPushButton *gravar, QPushButton *procurar, QPushButton *excluir) {
    botoes_[0] = novo;
    botoes_[1] = gravar;
    botoes_[2] = procurar;
    botoes_[3] = excluir;
}

void TFormCadastro::Ao_Sair(QWidget *w, std::function<void()> aoSair) {
    if (!aoSair) return;
    auto *f = new std::function<void()>(std::move(aoSair));
    w->setProperty(kAoSair, QVariant::fromValue(reinterpret_cast<quintptr>(f)));
    connect(w, &QObject::destroyed, this, [f] { delete f; });
    w->installEventFilter(this);
}

void TFormCadastro::Campo_Numerico(QLineEdit *e, std::function<void()> aoSair) {
    e->setProperty("velkaro_valor", true);
    e->installEventFilter(this);
    Ao_Sair(e, std::move(aoSair));
}

void TFormCadastro::Campo_Valor(QLineEdit *e, const QString &padrao, std::function<void()> aoSair) {
    Campo_Numerico(e, [e, padrao, aoSair = std::move(aoSair)] {
        if (!padrao.isEmpty()) e->setText(Formatar_Valor(e->text(), padrao));
        if (aoSair) aoSair();
    });
}

void TFormCadastro::Lista_Fixa(QComboBox *c) {
    c->setEditable(false);
    c->installEventFilter(new TFiltroListaFixa(c));
}

int TFormCadastro::Exibir_Com_Sombra(int sombra) { return Exibir_Sobre_Sombra(*this, sombra); }

bool TFormCadastro::tecla(QKeyEvent *e) {
    int botao = -1;
    switch (e->key()) {
    case Qt::Key_F2: botao = 0; break;
    case Qt::Key_F3: botao = 1; break;
    case Qt::Key_F4: botao = 2; break;
    case Qt::Key_F5: botao = 3; break;
    case Qt::Key_Escape: reject(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (qobject_cast<QPushButton *>(QApplication::focusWidget())) return false;
        focusNextChild();
        return true;
    default: return false;
    }
    // A disabled button also disables its key.
    if (QPushButton *b = botoes_[botao]; b && b->isEnabled()) b->click();
    return true;
}

bool TFormCadastro::eventFilter(QObject *objeto, QEvent *evento) {
    // A drop-down's list is a window of its own (a child of its box, so the filter reaches it):
    // it answers its own keys. Escape closes only the list and Enter picks the entry; taken as
    // the register's keys they closed the whole register with the operator's typing.
    if (auto *w = qobject_cast<QWidget *>(objeto); w && w->window() != this) return QDialog::eventFilter(objeto, evento);
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        if (tecla(k)) return true;
        if (objeto->property("velkaro_valor").toBool() && Tecla_Valor(static_cast<QLineEdit *>(objeto), k)) return true;
    } else if (evento->type() == QEvent::FocusOut) {
        const QVariant v = objeto->property(kAoSair);
        if (v.isValid()) (*reinterpret_cast<std::function<void()> *>(v.value<quintptr>()))();
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFormCadastro::keyPressEvent(QKeyEvent *e) {
    if (!tecla(e)) QDialog::keyPressEvent(e);
}

void TFormCadastro::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // The window sees the keys before its controls.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
}
