/*
 * Shows a frameless notice and hands the address held in the form's Hint to the browser when the
 * form is shown. The address and any replacement opener must be set before that showing, since
 * both are read there. Every way out shown here ends in reject(), so the dialog's result does not
 * tell the buttons apart.
 */
#include "shell/comum/unit_abrir_pagina_link.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

Tform_abrir_pagina_link::Tform_abrir_pagina_link(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_abrir_pagina_link"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(800, 300);
    auto *aviso = new QLabel(QStringLiteral("A página foi aberta no navegador."), this);
    // Fixed places, no layout: 246 for the notice plus 54 for the bar fill the height of 300.
    aviso->setGeometry(0, 0, 800, 246);
    aviso->setAlignment(Qt::AlignCenter);
    aviso->setStyleSheet(QStringLiteral("font: 14pt 'Liberation Sans';"));
    auto *barra = new QWidget(this);
    barra->setGeometry(0, 246, 800, 54);
    barra->setStyleSheet(QStringLiteral("background: black; color: white;"));
    bt_nao_exibir = new QPushButton(QStringLiteral("Não exibir"), barra);
    bt_nao_exibir->setGeometry(8, 8, 140, 38);
    // Starts hidden; the member is public, so a caller can show it.
    bt_nao_exibir->hide();
    bt_voltar = new QPushButton(QStringLiteral("Voltar página"), barra);
    bt_voltar->setGeometry(156, 8, 140, 38);
    bt_fechar = new QPushButton(QStringLiteral("Fechar"), barra);
    bt_fechar->setGeometry(652, 8, 140, 38);
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
    // The page lives in the browser, which keeps its own history: there is no earlier page here.
    connect(bt_voltar, &QPushButton::clicked, this, [] {});
    connect(bt_nao_exibir, &QPushButton::clicked, this, [this] { naoExibir(); });
}

void Tform_abrir_pagina_link::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // A form hidden and shown again must not open the page twice.
    if (aberta_) return;
    const QUrl url(Hint().trimmed());
    // Only web pages: an address that names a local program or file is not opened.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) return;
    // A failed opening leaves the flag false, so the next showing tries again.
    aberta_ = Abrir_Endereco ? Abrir_Endereco(url) : QDesktopServices::openUrl(url);
}

void Tform_abrir_pagina_link::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Tform_abrir_pagina_link::naoExibir() {
    const TVariaveis &v = Variaveis();
    // Any other edition, an empty one included, records its build under the food key.
    if (v.principal.Edicao_Software != QLatin1String("VELKAROSTORE"))
        Gravar_Ini(Ini_Configuracoes(), kIni_compilacao_atual_food, v.inicio.Compilacao_Atual_Food);
    else
        Gravar_Ini(Ini_Configuracoes(), kIni_compilacao_atual_store, v.inicio.Compilacao_Atual_Store);
    reject();
}
