#include "printing/unit_monitor_producao.h"

#include "shell/principal/navegacao.h"
#include "shell/comum/variaveis_globais.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {
struct Setor {
    const char *legenda;
    const char *chave;
};
const Setor kSetores[] = {{"COZINHA", "cozinha"}, {"BEBIDAS", "bebidas"},       {"CHURRASCO", "churrasco"},
                          {"CHAPA", "chapa"},     {"LANCHONETE", "lanchonete"}, {"PIZZA", "pizza"}};
} // namespace

Tform_monitor_producao::Tform_monitor_producao(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
    setObjectName(QStringLiteral("form_monitor_producao"));
    resize(1024, 768);
    abrirPagina = [](const QUrl &url) { QDesktopServices::openUrl(url); };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    panel5_ = new QLabel(QStringLiteral("Monitor de Produção"), this);
    panel5_->setObjectName(QStringLiteral("Panel5"));
    panel5_->setFixedHeight(41);
    panel5_->setAlignment(Qt::AlignCenter);
    panel5_->setStyleSheet(QStringLiteral("background: black; color: white; font-size: 16pt; font-weight: bold;"));
    layout->addWidget(panel5_);

    auto *panel2 = new QWidget(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setFixedHeight(41);
    auto *linha = new QHBoxLayout(panel2);
    linha->setContentsMargins(3, 3, 3, 3);
    for (const Setor &s : kSetores) {
        auto *b = new QPushButton(QLatin1String(s.legenda), panel2);
        b->setFixedHeight(35);
        const QString legenda = QLatin1String(s.legenda);
        const QString chave = QLatin1String(s.chave);
        connect(b, &QPushButton::clicked, this, [this, legenda, chave] { abrirSetor(legenda, chave); });
        b->installEventFilter(this);
        linha->addWidget(b);
        botoes_ << b;
    }
    bt_cozinha_ = botoes_.first();
    bt_cozinha_->setObjectName(QStringLiteral("bt_cozinha"));
    auto *fechar = new QPushButton(QStringLiteral("FECHAR"), panel2);
    fechar->setFixedHeight(35);
    fechar->installEventFilter(this);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    linha->addWidget(fechar);
    botoes_ << fechar;
    layout->addWidget(panel2);

    // No web view in this build: the page opens in the system browser; this area says which.
    pagina_ = new QLabel(this);
    pagina_->setObjectName(QStringLiteral("WebBrowser1"));
    pagina_->setAlignment(Qt::AlignCenter);
    pagina_->setWordWrap(true);
    pagina_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(pagina_, 1);
}

QUrl Tform_monitor_producao::Endereco_Setor(const QString &host, const QString &chave) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host.trimmed());
    url.setPort(6077);
    url.setPath(QStringLiteral("/m"));
    QUrlQuery consulta;
    consulta.addQueryItem(QStringLiteral("chave"), chave);
    url.setQuery(consulta);
    return url;
}

QPushButton *Tform_monitor_producao::Botao(const QString &legenda) const {
    for (QPushButton *b : botoes_)
        if (b->text() == legenda) return b;
    return nullptr;
}

void Tform_monitor_producao::abrirSetor(const QString &legenda, const QString &chave) {
    panel5_->setText(QStringLiteral(":: %1 ::").arg(legenda));
    ultimo_ = Endereco_Setor(Variaveis().movimento.Ip_Servidor_Comanda, chave);
    pagina_->setText(QStringLiteral("Página do monitor aberta no navegador:\n%1").arg(ultimo_.toString()));
    if (abrirPagina) abrirPagina(ultimo_);
}

void Tform_monitor_producao::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    QWidget *principal = parentWidget() ? parentWidget()->window() : nullptr;
    if (principal && principal->width() > 1024) {
        setWindowState(Qt::WindowNoState);
        move(principal->x() + left_centro(principal->width(), width()),
             principal->y() + top_centro(principal->height(), height()));
    }
    bt_cozinha_->setFocus();
}

void Tform_monitor_producao::keyPressEvent(QKeyEvent *evento) {
    if (evento->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(evento);
}

bool Tform_monitor_producao::eventFilter(QObject *objeto, QEvent *evento) {
    // Key preview: Esc on any button closes the window.
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
