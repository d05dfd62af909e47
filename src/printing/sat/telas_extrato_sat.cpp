/*
 * Builds the progress window of a SAT receipt print and the dialog that picks the printer and the
 * copies. Abrir and Escolher_Impressora_Extrato first ask comJanelas whether widgets can exist,
 * and otherwise return without building one. The progress window reads the receipt component once,
 * in its constructor; after that Etapa changes the step line and lets Qt paint it, since the
 * caller is busy printing. The dialog's choice reaches the caller's variables only when it is
 * accepted with a printer named.
 */
#include "printing/sat/telas_extrato_sat.h"

#include "printing/fiscal/textos_dfe.h"
#include "printing/sat/extrato_sat.h"
#include "sat/cfe/cfe.h"
#include "sat/cfe/cfe_canc.h"

#include "fiscal_engine/nfe/formatacao_dfe.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QString q(const std::string &s) { return QString::fromStdString(s); }

// The cast also gives null for a plain QCoreApplication or for no application at all; creating a
// QWidget in either case would abort the program.
bool comJanelas() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }

// Keeps the digits alone, so a letter prefix such as "CFe" in the ID does not reach
// FormatarChaveAcesso.
QString chave(const std::string &id) {
    std::string d;
    for (char c : id)
        if (c >= '0' && c <= '9') d += c;
    return q(FormatarChaveAcesso(d));
}

QString dataHora(TDataHora dh) {
    int a = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
    dh.Decodificar(a, m, d, h, n, s);
    return QStringLiteral("%1/%2/%3 %4:%5:%6")
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(a, 4, 10, QLatin1Char('0'))
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(n, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'));
}

} // namespace

Tela_Status_Extrato::Tela_Status_Extrato(const TZARuSATExtratoFortes &e, QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("Tela_Status_Extrato"));
    setWindowTitle(QStringLiteral("Extrato do CF-e-SAT"));
    setModal(false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMinimumWidth(460);
    auto *lay = new QVBoxLayout(this);
    // The layout alone is not enough: without CFeCanc the window falls back to the sale's title
    // and data, because the lines below dereference that pointer whenever canc is true.
    const bool canc = e.LayOut == TZARuSATExtratoLayOut::lCancelamento && e.CFeCanc;
    QString tipo = QStringLiteral("Extrato do CF-e-SAT");
    if (canc) tipo = QStringLiteral("Extrato do CF-e-SAT de cancelamento");
    else if (e.LayOut == TZARuSATExtratoLayOut::lResumido) tipo = QStringLiteral("Extrato resumido do CF-e-SAT");
    titulo_ = new QLabel(QStringLiteral("Gerando ") + tipo.left(1).toLower() + tipo.mid(1), this);
    QFont f = titulo_->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    titulo_->setFont(f);
    lay->addWidget(titulo_);

    QStringList linhas;
    if (e.CFe) {
        const dfeCFe::TCFe &c = *e.CFe;
        linhas << QStringLiteral("CF-e N°: %1").arg(c.ide.nCFe, 6, 10, QLatin1Char('0'));
        if (canc) linhas << QStringLiteral("Cancelamento N°: %1").arg(e.CFeCanc->ide.nCFe);
        // In a cancellation the key and the date come from the cancellation document, while the
        // CF-e number, serial, total and consumer stay those of the sale.
        linhas << QStringLiteral("Chave: ") + chave(canc ? e.CFeCanc->infCFe.ID : c.infCFe.ID);
        linhas << QStringLiteral("SAT N° de série: %1").arg(c.ide.nserieSAT, 9, 10, QLatin1Char('0'));
        linhas << QStringLiteral("Emissão: ") + dataHora(canc ? e.CFeCanc->ide.DataHora() : c.ide.DataHora());
        linhas << QStringLiteral("Total: R$ ") + Formatar_Dinheiro(c.Total.vCFe);
        const QString doc = q(c.Dest.CNPJCPF).trimmed();
        linhas << QStringLiteral("Consumidor: ") + (doc.isEmpty() ? QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO") : doc);
        if (c.ide.tpAmb == TdfeTipoAmbiente::taHomologacao) linhas << QStringLiteral("Ambiente de TESTE (homologação)");
    }
    dados_ = new QLabel(linhas.join(QLatin1Char('\n')), this);
    dados_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lay->addWidget(dados_);
    auto *barra = new QProgressBar(this);
    // An empty range makes the bar a busy indicator, as no count of steps is known.
    barra->setRange(0, 0);
    lay->addWidget(barra);
    etapa_ = new QLabel(QStringLiteral("Montando o extrato..."), this);
    lay->addWidget(etapa_);
}

std::unique_ptr<Tela_Status_Extrato> Tela_Status_Extrato::Abrir(const TZARuSATExtratoFortes &extrato) {
    if (!comJanelas()) return nullptr;
    auto t = std::make_unique<Tela_Status_Extrato>(extrato);
    t->show();
    // Paints the window now, before the caller goes on with the print. Clicks and keys stay
    // queued, so the operator cannot start another action in the middle of it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return t;
}

void Tela_Status_Extrato::Etapa(const QString &texto) {
    etapa_->setText(texto);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString Tela_Status_Extrato::Texto() const {
    return titulo_->text() + QLatin1Char('\n') + dados_->text() + QLatin1Char('\n') + etapa_->text();
}

Tela_Setup_Extrato::Tela_Setup_Extrato(const QString &impressora, int copias, QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("Tela_Setup_Extrato"));
    setWindowTitle(QStringLiteral("Imprimir extrato do CF-e-SAT"));
    setModal(true);
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    impressora_ = new QComboBox(this);
    impressora_->addItems(QPrinterInfo::availablePrinterNames());
    // A configured printer that the system does not list is added, because setCurrentText on a
    // list that is not editable ignores an unknown name and would leave another printer selected.
    if (!impressora.isEmpty() && impressora_->findText(impressora) < 0) impressora_->addItem(impressora);
    impressora_->setCurrentText(impressora);
    form->addRow(QStringLiteral("Impressora:"), impressora_);
    copias_ = new QSpinBox(this);
    copias_->setRange(1, 99);
    // The component accepts 0 copies, but the dialog starts from at least 1; the range also cuts a
    // larger number to 99.
    copias_->setValue(std::max(1, copias));
    form->addRow(QStringLiteral("Cópias:"), copias_);
    lay->addLayout(form);
    auto *botoes = new QDialogButtonBox(this);
    botoes->addButton(QStringLiteral("Imprimir (Enter)"), QDialogButtonBox::AcceptRole);
    botoes->addButton(QStringLiteral("Cancelar (Esc)"), QDialogButtonBox::RejectRole);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(botoes);
}

QString Tela_Setup_Extrato::Impressora() const { return impressora_->currentText().trimmed(); }
int Tela_Setup_Extrato::Copias() const { return copias_->value(); }

void Tela_Setup_Extrato::keyPressEvent(QKeyEvent *e) {
    // An Enter that reaches the dialog accepts it without depending on a default button; other
    // keys go to QDialog, whose Esc rejects.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// True without windows leaves both arguments as they came, so the print goes on with the
// configured values. They are also untouched when the result is false.
bool Escolher_Impressora_Extrato(QString &impressora, int &copias) {
    if (!comJanelas()) return true;
    Tela_Setup_Extrato t(impressora, copias);
    if (t.exec() != QDialog::Accepted) return false;
    // With no printer to choose the text is empty, and confirming counts as giving up.
    if (t.Impressora().isEmpty()) return false;
    impressora = t.Impressora();
    copias = t.Copias();
    return true;
}
