/*
 * Lets the operator pick a month and a year and exports that month's fiscal XML files, with or
 * without mailing them. Both buttons lead to Exportar, which checks the year, packs the fields
 * into a TPedidoExportacaoXML and hands it to Exportar_XML_Mes. The result comes back as a message
 * for the operator and, when there is a report file, as text in the hidden Memo1. Each showing of
 * the dialog sets the period back to the current month and reads the e-mail addresses from the
 * settings again.
 */
#include "fiscal_issuing/unit_gerar_xml.h"

#include "fiscal_issuing/exportacao_xml.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_sombra.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

Tform_gerar_xml::Tform_gerar_xml(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
    setWindowTitle(QStringLiteral("Gerar XML"));
    setFixedSize(480, 380);
    auto *painel = new QFrame(this);
    painel->setFrameShape(QFrame::Box);
    painel->setGeometry(0, 0, 480, 380);
    auto rotulo = [&](const QString &texto, int x, int y) {
        auto *l = new QLabel(texto, painel);
        l->setGeometry(x, y, 200, 20);
    };
    rotulo(QStringLiteral("MÊS:"), 20, 16);
    combo_mes = new QComboBox(painel);
    combo_mes->setGeometry(20, 38, 260, 32);
    // Order and text both matter: showEvent selects by position (month less 1) and Exportar reads
    // the month from the first two characters. March is index 2, and its "03" becomes 3.
    combo_mes->addItems({QStringLiteral("01 - JANEIRO"), QStringLiteral("02 - FEVEREIRO"), QStringLiteral("03 - MARÇO"),
                         QStringLiteral("04 - ABRIL"), QStringLiteral("05 - MAIO"), QStringLiteral("06 - JUNHO"),
                         QStringLiteral("07 - JULHO"), QStringLiteral("08 - AGOSTO"), QStringLiteral("09 - SETEMBRO"),
                         QStringLiteral("10 - OUTUBRO"), QStringLiteral("11 - NOVEMBRO"), QStringLiteral("12 - DEZEMBRO")});
    rotulo(QStringLiteral("ANO:"), 300, 16);
    mask_ano = new QLineEdit(painel);
    mask_ano->setGeometry(300, 38, 160, 32);
    mask_ano->setMaxLength(4);
    mask_ano->setValidator(nullptr);
    rotulo(QStringLiteral("EMAIL 1:"), 20, 80);
    edit_email1 = new QLineEdit(painel);
    edit_email1->setGeometry(20, 102, 440, 32);
    rotulo(QStringLiteral("EMAIL 2:"), 20, 144);
    edit_email2 = new QLineEdit(painel);
    edit_email2->setGeometry(20, 166, 440, 32);
    bt_email = new QPushButton(QStringLiteral("Gerar e enviar XML por email"), painel);
    bt_email->setGeometry(20, 216, 440, 44);
    bt_xml = new QPushButton(QStringLiteral("Gerar XML"), painel);
    bt_xml->setGeometry(20, 270, 215, 44);
    Button3 = new QPushButton(QStringLiteral("Fechar"), painel);
    Button3->setGeometry(245, 270, 215, 44);
    // Keeps Enter in one of the edits from pressing a button and starting an export.
    for (QPushButton *b : {bt_email, bt_xml, Button3}) b->setAutoDefault(false);
    Memo1 = new QPlainTextEdit(painel);
    Memo1->setVisible(false);
    connect(bt_xml, &QPushButton::clicked, this, [this] {
        // Disabled while the export runs, so that a second click cannot start the same export
        // again before the first has ended.
        bt_xml->setEnabled(false);
        Exportar(false);
        bt_xml->setEnabled(true);
    });
    connect(bt_email, &QPushButton::clicked, this, [this] {
        bt_email->setEnabled(false);
        Exportar(true);
        bt_email->setEnabled(true);
    });
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    Colocar_Faixa_Titulo(*this);
}

void Tform_gerar_xml::showEvent(QShowEvent *e) {
    const QDate hoje = QDate::currentDate();
    combo_mes->setCurrentIndex(hoje.month() - 1);
    mask_ano->setText(QString::number(hoje.year()));
    edit_email1->setText(Ler_Ini(Ini_Configuracoes(), kIni_XML_EMAIL1));
    edit_email2->setText(Ler_Ini(Ini_Configuracoes(), kIni_XML_EMAIL2));
    // Both centres are taken from geometry in pixels: on a 1920 by 1080 screen at the origin,
    // 959,539 less 239,189 places a 480 by 380 dialog at 720,350.
    if (QScreen *tela = screen()) move(tela->geometry().center() - rect().center());
    QDialog::showEvent(e);
}

// The return value tells whether the export ran, not whether the month was complete: an incomplete
// month still gives true, with a warning in place of the plain message. A bad year or an
// ErroExportacaoXML gives false.
bool Tform_gerar_xml::Exportar(bool comEmail) {
    const QString ano = mask_ano->text().trimmed();
    bool ok = false;
    const int valorAno = ano.toInt(&ok);
    // An empty or non-numeric year stops here, before anything is exported, with the focus put
    // back on the field.
    if (ano.isEmpty() || !ok || !E_Numero(ano)) {
        dialogos().informacao(QStringLiteral("Informe o ano."), QStringLiteral("ATENÇÃO"));
        mask_ano->setFocus();
        return false;
    }
    TPedidoExportacaoXML p;
    p.mes = combo_mes->currentText().left(2).toInt();
    p.ano = valorAno;
    p.enviarEmail = comEmail;
    // The addresses are taken from the fields, so what the operator typed over the saved ones
    // counts for this export.
    p.email1 = edit_email1->text();
    p.email2 = edit_email2->text();
    // Declared outside the try because the closing message is built from it after the try has
    // ended.
    TResultadoExportacaoXML r;
    try {
        r = Exportar_XML_Mes(p);
        Memo1->clear();
        // An empty path means there is no report, and the memo stays cleared. A report that cannot
        // be opened also leaves it empty and does not turn the export into a failure.
        if (!r.relatorio.isEmpty()) {
            QFile f(r.relatorio);
            if (f.open(QIODevice::ReadOnly)) Memo1->setPlainText(QString::fromUtf8(f.readAll()));
        }
    } catch (const ErroExportacaoXML &e) {
        dialogos().aviso(e.mensagem);
        return false;
    }
    // Never a success over an empty folder: the message counts the files and names what the
    // month holds that was left out.
    const QString mensagem = Mensagem_Exportacao_XML(r, p.mes, p.ano);
    if (Exportacao_XML_Completa(r)) dialogos().informacao(mensagem, QStringLiteral("ATENÇÃO"));
    else dialogos().aviso(mensagem, QStringLiteral("ATENÇÃO"));
    return true;
}
