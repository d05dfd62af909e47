/*
 * Exports the store's products for a scale model picked from a list. The OK button and a double
 * click both lead to Button1Click, which sends one model to the spreadsheet generator and the
 * other two to Gera_Balanca, where a text file is written with a progress bar. Both entries run
 * inside Proteger, so the slots let exceptions through. Neither path closes the dialog, so several
 * models can be exported in a row.
 */
#include "settings/unit_toledo_e_filizola.h"

#include "settings/balanca_exportacao.h"
#include "shell/comum/dialogos.h"
#include "shell/principal/politica_excecoes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTime>

Tform_toledo_e_filizola::Tform_toledo_e_filizola(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_toledo_e_filizola"));
    setWindowTitle(QStringLiteral("Exportar"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(360, 300);
    setStyleSheet(QStringLiteral("QListWidget{font:12pt 'Liberation Sans';}"
                                 "QPushButton{font:bold 11pt 'Liberation Sans';}"));
    auto *painel = new QLabel(QStringLiteral("Selecione o modelo da balança"), this);
    painel->setObjectName(QStringLiteral("Panel1"));
    painel->setGeometry(0, 0, 360, 40);
    painel->setAlignment(Qt::AlignCenter);
    painel->setStyleSheet(QStringLiteral("background:#2b4d7e;color:white;font:bold 12pt 'Liberation Sans';"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(16, 52, 328, 140);
    ListBox1->addItems({QStringLiteral("TOLEDO"), QStringLiteral("FILIZOLA"), QStringLiteral("MICHELETTI PRIMA")});
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(16, 202, 328, 20);
    ProgressBar1->hide();
    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(120, 236, 120, 44);
    // Keeps the dialog from taking this button as its default, so Enter does not click it.
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { Proteger([this] { Button1Click(); }); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { Proteger([this] { Button1Click(); }); });
    // Centres the dialog on the primary screen and relies on the fixed size set above. On a
    // 1920x1080 screen at the origin the centres are (959,539) and (179,149), so the window goes
    // to (780,390).
    if (QScreen *tela = QApplication::primaryScreen()) move(tela->geometry().center() - rect().center());
}

void Tform_toledo_e_filizola::showEvent(QShowEvent *e) {
    // Each showing starts again at "TOLEDO", whatever was selected before.
    ListBox1->setCurrentRow(0);
    ListBox1->setFocus();
    QDialog::showEvent(e);
}

void Tform_toledo_e_filizola::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Tform_toledo_e_filizola::Button1Click() {
    const QListWidgetItem *item = ListBox1->currentItem();
    if (!item) return;
    // The item texts double as keys here and in Gera_Balanca: a renamed list entry must be renamed
    // in these comparisons too.
    if (item->text() != QLatin1String("MICHELETTI PRIMA")) {
        Gera_Balanca();
        return;
    }
    const QString nome = Gerar_Planilha_Micheletti(QTime::currentTime());
    dialogos().informacao(nome, Titulo_Aplicacao());
}

void Tform_toledo_e_filizola::Gera_Balanca() {
    const QListWidgetItem *item = ListBox1->currentItem();
    const TModeloBalanca modelo =
        item && item->text() == QLatin1String("TOLEDO") ? TModeloBalanca::Toledo : TModeloBalanca::Filizola;
    const int total = Contar_Produtos_Balanca();
    // A range of 0 to 0 would turn the bar into a busy indicator, so with no products the maximum
    // is 1 and the bar stays hidden.
    ProgressBar1->setRange(0, qMax(total, 1));
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(total > 0);
    QString nome;
    try {
        nome = Gerar_Arquivo_Balanca(modelo, [this](int feitos) { ProgressBar1->setValue(feitos); });
    } catch (...) {
        ProgressBar1->hide();
        // Rethrown after the bar is hidden, so that the caller's Proteger still gets the error and
        // the success message is skipped.
        throw;
    }
    ProgressBar1->hide();
    dialogos().informacao(QStringLiteral("Operação concluída com êxito.\n") + nome, QStringLiteral("ATENÇÃO"));
}
