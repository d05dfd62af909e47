#include "fiscal_issuing/administration/unit_ret_sefaz.h"

#include "fiscal_issuing/emissao_fiscal.h"
#include "fiscal_issuing/emissao_nfce.h"
#include "fiscal_issuing/utilitarios_fiscais.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

Tform_ret_sefaz::Tform_ret_sefaz(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
    setWindowTitle(QStringLiteral("Retorno SEFAZ"));
    setModal(true);
    resize(760, 520);
    auto *moldura = new QFrame(this);
    moldura->setFrameShape(QFrame::Box);
    auto *fora = new QVBoxLayout(this);
    fora->setContentsMargins(0, 0, 0, 0);
    fora->addWidget(moldura);
    auto *l = new QVBoxLayout(moldura);
    PageControl1 = new QTabWidget(moldura);
    auto memo = [this] {
        auto *m = new QPlainTextEdit(PageControl1);
        m->setReadOnly(true);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m->installEventFilter(this);
        return m;
    };
    WBResposta = memo();
    WBResposta->setFocusPolicy(Qt::NoFocus);
    MemoResp = memo();
    memoRespWS = memo();
    PageControl1->addTab(WBResposta, QStringLiteral("XML Resposta"));
    PageControl1->addTab(MemoResp, QStringLiteral("Respostas"));
    PageControl1->addTab(memoRespWS, QStringLiteral("Retorno Completo WS"));
    PageControl1->setTabEnabled(2, false);
    l->addWidget(PageControl1, 1);
    Label1 = new QLabel(moldura);
    Label2 = new QLabel(moldura);
    Label3 = new QLabel(moldura);
    Label4 = new QLabel(QStringLiteral("Confirmação do retrono da SEFAZ:"), moldura);
    Label2->hide();
    Label3->hide();
    Label4->hide();
    for (QLabel *r : {Label1, Label2, Label3, Label4}) l->addWidget(r);
    auto *botoes = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Confirmado"), moldura);
    Button2 = new QPushButton(QStringLiteral("NÃO Confirmado"), moldura);
    for (QPushButton *b : {Button1, Button2}) {
        b->setMinimumHeight(48);
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    l->addLayout(botoes);
    connect(Button1, &QPushButton::clicked, this, &Tform_ret_sefaz::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tform_ret_sefaz::Button2Click);
}

void Tform_ret_sefaz::Mostrar_Resposta(const QString &resposta, const QString &envelope, int cStat, const QString &protocolo) {
    MemoResp->setPlainText(resposta);
    memoRespWS->setPlainText(envelope);
    WBResposta->setPlainText(Preparar_Visualizacao_XML(resposta));
    Status_Evento = cStat;
    Label1->setText(QString::number(cStat));
    Label2->setText(protocolo);
}

void Tform_ret_sefaz::showEvent(QShowEvent *e) {
    if (Hint != QLatin1String("ENVIO")) {
        const bool registrado = Evento_Registrado(Status_Evento);
        Button1->setEnabled(registrado);
        Button2->setEnabled(!registrado);
    }
    // "Confirmado" takes the focus whenever it can.
    for (QPushButton *b : {Button2, Button1})
        if (b->isVisibleTo(this) && b->isEnabled()) b->setFocus();
    if (QScreen *tela = screen()) move(tela->geometry().center() - rect().center());
    QDialog::showEvent(e);
}

void Tform_ret_sefaz::Button1Click() {
    Emissao().Resposta_Sefaz = QStringLiteral("SIM");
    done(QDialog::Accepted);
}

void Tform_ret_sefaz::Button2Click() {
    Emissao().Resposta_Sefaz = QStringLiteral("NAO");
    done(QDialog::Rejected);
}

void Tform_ret_sefaz::reject() {
    for (QPushButton *b : {Button1, Button2})
        if (b->isVisible() && b->isEnabled()) {
            b->click();
            return;
        }
}

void Tform_ret_sefaz::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_F4) return;
    QDialog::keyPressEvent(e);
}

bool Tform_ret_sefaz::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F4) return true;
    return QDialog::eventFilter(o, e);
}
