/*
 * Frameless menu for the four drawer entries, each a picture and a caption that react to the left
 * button by themselves. A click calls Abrir_Entrada() inside Proteger() with the caption text,
 * which doubles as the key: it is mapped to a screen caption, overlay 1 is shown opaque, and the
 * function held by abertura() opens the screen. That function is abrirPadrao unless
 * Definir_Abertura_Tela_Gaveta() has replaced it, and a replacement holds for every menu of the
 * process.
 */
#include "cash_finance/unit_menu_fundo_caixa.h"

#include "cash_finance/fundo_caixa.h"
#include "cash_finance/unit_depesas.h"
#include "cash_finance/unit_fundo_caixa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_sombra.h"
#include "shell/principal/politica_excecoes.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QString kDespesas = QStringLiteral("Despesas");

// Picks the screen by caption: kDespesas leads to the expenses screen, and any other text goes to
// the shared amount screen, where it is put in lb_texto before exec() blocks.
void abrirPadrao(const QString &legenda, QWidget *pai) {
    if (legenda == kDespesas) {
        Tform_depesas f(pai);
        f.exec();
        return;
    }
    Tform_fundo_caixa f(pai);
    f.lb_texto->setText(legenda);
    f.exec();
}

TAbrirTelaGaveta &abertura() {
    // A function-local static is built at the first call, so a replacement can be set before any
    // menu exists.
    static TAbrirTelaGaveta a = abrirPadrao;
    return a;
}

// A drawn picture for each entry: a plain machine has no icon font.
QPixmap figura(const QString &sinal, const QColor &cor) {
    QPixmap p(56, 56);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(cor);
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(QRectF(2, 2, 52, 52), 10, 10);
    g.setPen(Qt::white);
    QFont f(QStringLiteral("Liberation Sans"), 22, QFont::Bold);
    g.setFont(f);
    g.drawText(QRectF(2, 2, 52, 52), Qt::AlignCenter, sinal);
    return p;
}

// A label that acts as a button. It stores its action by value, so whatever the action captured by
// value lives as long as the label.
class Entrada : public QLabel {
public:
    Entrada(QWidget *pai, std::function<void()> clique) : QLabel(pai), clique_(std::move(clique)) { setCursor(Qt::PointingHandCursor); }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (e->button() == Qt::LeftButton) clique_();
    }

private:
    std::function<void()> clique_;
};

} // namespace

// An empty function brings back abrirPadrao, so abertura() never holds one that cannot be called.
void Definir_Abertura_Tela_Gaveta(TAbrirTelaGaveta abrir) { abertura() = abrir ? std::move(abrir) : abrirPadrao; }

Tform_menu_fundo_caixa::Tform_menu_fundo_caixa(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_menu_fundo_caixa"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(520, 330);
    setStyleSheet(QStringLiteral("Tform_menu_fundo_caixa { background: white; border: 1px solid #0b2a5b; }"));
    lb_status = new QLabel(this);
    lb_status->setObjectName(QStringLiteral("lb_status"));
    lb_status->setGeometry(0, 0, 480, 30);
    lb_status->setAlignment(Qt::AlignCenter);
    lb_status->setStyleSheet(QStringLiteral("background: #0d0d0d; color: #ddd; font: 9pt 'Liberation Sans';"));
    auto *fechar = new Entrada(this, [this] { reject(); });
    fechar->setObjectName(QStringLiteral("img_fechar"));
    fechar->setGeometry(480, 0, 40, 30);
    fechar->setAlignment(Qt::AlignCenter);
    fechar->setText(QStringLiteral("X"));
    fechar->setStyleSheet(QStringLiteral("background: #b00020; color: white; font: bold 12pt 'Liberation Sans';"));
    struct Item {
        QString legenda, sinal;
        QColor cor;
    };
    const Item itens[] = {{QStringLiteral("Suprimento"), QStringLiteral("+"), QColor(0x2e, 0x7d, 0x32)},
                          {QStringLiteral("Sangria"), QStringLiteral("−"), QColor(0xc6, 0x28, 0x28)},
                          {kDespesas, QStringLiteral("$"), QColor(0xef, 0x6c, 0x00)},
                          {QStringLiteral("Fundo de Caixa"), QStringLiteral("F"), QColor(0x15, 0x65, 0xc0)}};
    // Rows are 66 apart, a 56 pixel picture and a gap of 10: 50, 116, 182 and 248. The last one
    // ends at 304, inside the height of 330.
    int y = 50;
    for (const Item &i : itens) {
        const QString legenda = i.legenda;
        // Captures the caption by value, because itens is gone once the constructor returns and
        // the click comes later.
        auto abrir = [this, legenda] { Proteger([this, legenda] { Abrir_Entrada(legenda); }); };
        auto *img = new Entrada(this, abrir);
        img->setObjectName(QStringLiteral("img_") + legenda);
        img->setGeometry(60, y, 56, 56);
        img->setPixmap(figura(i.sinal, i.cor));
        auto *lb = new Entrada(this, abrir);
        lb->setObjectName(QStringLiteral("lb_") + legenda);
        lb->setText(legenda);
        lb->setGeometry(130, y, 320, 56);
        lb->setStyleSheet(QStringLiteral("font: bold 16pt 'Liberation Sans';"));
        y += 66;
    }
}

void Tform_menu_fundo_caixa::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    lb_status->setText(Variaveis().principal.Texto_Status);
}

void Tform_menu_fundo_caixa::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Tform_menu_fundo_caixa::Abrir_Entrada(const QString &entrada) {
    // The target is settled before the overlay is touched, so an unknown caption returns without a
    // flash of the overlay.
    QString alvo;
    if (entrada == QLatin1String("Suprimento")) alvo = kLegendaSuprimento;
    else if (entrada == QLatin1String("Sangria")) alvo = kLegendaSangria;
    else if (entrada == QLatin1String("Fundo de Caixa")) alvo = kLegendaFundoCaixa;
    else if (entrada == kDespesas) alvo = kDespesas;
    else return;
    Tform_sombra *s = Sombra(1);
    if (s) {
        s->show();
        s->definirOpacidade(255);
    }
    // Takes the overlay down on every way out, including an exception from the screen, which still
    // travels on to the caller.
    struct Esconder {
        Tform_sombra *s;
        ~Esconder() {
            if (s) s->hide();
        }
    } esconder{s};
    abertura()(alvo, this);
}
