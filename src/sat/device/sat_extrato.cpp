/*
 * Links a receipt to its SAT manager and prepares a print for the layout classes that derive from
 * it. The entry points resolve the documents, falling back to the manager's, choose the QR code
 * message and then set the layout and, in the stream forms, the target. A layout's override calls
 * them first and then draws from those fields. The link is a pair of raw pointers, one on each
 * side, which SetZARuSAT keeps in agreement.
 */
#include "sat/device/sat_extrato.h"

#include "sat/cfe/cfe.h"
#include "sat/cfe/cfe_canc.h"
#include "sat/device/zaru_sat.h"

#include <stdexcept>

const QString kMsgAppQRCodeSP = QStringLiteral(
    "Consulte o QR Code pelo aplicativo  \"De olho na nota\", disponível na AppStore (Apple) e PlayStore (Android)");

namespace {
// A static inside the function exists from its first use, so a registration made while other
// static objects are being built still finds it ready.
std::function<TZARuSATExtratoClass *()> &extratoDoPrograma() {
    static std::function<TZARuSATExtratoClass *()> f;
    return f;
}
} // namespace

void Registrar_Extrato_SAT(std::function<TZARuSATExtratoClass *()> extrato) { extratoDoPrograma() = std::move(extrato); }

TZARuSATExtratoClass *Extrato_SAT_Do_Programa() {
    return extratoDoPrograma() ? extratoDoPrograma()() : nullptr;
}

TZARuSATExtratoClass::~TZARuSATExtratoClass() { SetZARuSAT(nullptr); }

// The one place both pointers of the link are written.
void TZARuSATExtratoClass::SetZARuSAT(TZARuSAT *sat) {
    if (sat == fZARuSAT) return;
    // The former manager is cleared just when it still names this receipt; one that has since
    // taken another receipt keeps it.
    if (fZARuSAT && fZARuSAT->Extrato.extrato_ == this) fZARuSAT->Extrato.extrato_ = nullptr;
    fZARuSAT = sat;
    if (sat) {
        // The manager had another receipt: that one no longer prints for it.
        if (TZARuSATExtratoClass *anterior = sat->Extrato.extrato_; anterior && anterior != this) anterior->fZARuSAT = nullptr;
        sat->Extrato.extrato_ = this;
    }
}

void TZARuSATExtratoClass::prepararMensagemApp() {
    // The message is looked up on the receipt the manager names, or on this one when there is no
    // link. A text already set there wins; otherwise it depends on the state in CFe, so the entry
    // points must set CFe before calling this.
    const TZARuSATExtratoClass *ligado = fZARuSAT && fZARuSAT->Extrato.get() ? fZARuSAT->Extrato.get() : this;
    if (!ligado->MsgAppQRCode.isEmpty() || !CFe) return;
    MsgAppQRCode = CFe->ide.cUF == 35
                       ? kMsgAppQRCodeSP
                       : QStringLiteral("Consulte o QR Code pelo aplicativo  \"Sua Nota Tem Valor\", disponível na "
                                        "AppStore (Apple) e PlayStore (Android)");
}

void TZARuSATExtratoClass::ImprimirExtrato(dfeCFe::TCFe *ACFe) {
    if (!ACFe && !fZARuSAT) throw std::runtime_error("Componente ZARuSAT não atribuído");
    CFe = ACFe ? ACFe : &fZARuSAT->CFe;
    prepararMensagemApp();
    LayOut = TZARuSATExtratoLayOut::lCompleto;
}

void TZARuSATExtratoClass::ImprimirExtratoResumido(dfeCFe::TCFe *ACFe) {
    // Only this class's preparation: a layout's ImprimirExtrato would print the full receipt.
    TZARuSATExtratoClass::ImprimirExtrato(ACFe);
    LayOut = TZARuSATExtratoLayOut::lResumido;
}

void TZARuSATExtratoClass::ImprimirExtratoCancelamento(dfeCFe::TCFe *ACFe, dfeCFeCanc::TCFeCanc *ACFeCanc) {
    // One missing document is enough to need the manager, since each is replaced on its own: a
    // given sale can be combined with the manager's cancellation.
    if ((!ACFe || !ACFeCanc) && !fZARuSAT) throw std::runtime_error("Componente ZARuSAT não atribuído");
    CFe = ACFe ? ACFe : &fZARuSAT->CFe;
    CFeCanc = ACFeCanc ? ACFeCanc : &fZARuSAT->CFeCanc;
    prepararMensagemApp();
    LayOut = TZARuSATExtratoLayOut::lCancelamento;
}

void TZARuSATExtratoClass::ImprimirExtrato(QByteArray &AStream, dfeCFe::TCFe *ACFe) {
    // The qualified name skips virtual dispatch: a layout's override would print at once, before
    // Stream is set. AStream is kept by address, so the caller's array must live until the layout
    // has printed.
    TZARuSATExtratoClass::ImprimirExtrato(ACFe);
    Stream = &AStream;
}

void TZARuSATExtratoClass::ImprimirExtratoResumido(QByteArray &AStream, dfeCFe::TCFe *ACFe) {
    TZARuSATExtratoClass::ImprimirExtratoResumido(ACFe);
    Stream = &AStream;
}

void TZARuSATExtratoClass::ImprimirExtratoCancelamento(QByteArray &AStream, dfeCFe::TCFe *ACFe,
                                                       dfeCFeCanc::TCFeCanc *ACFeCanc) {
    TZARuSATExtratoClass::ImprimirExtratoCancelamento(ACFe, ACFeCanc);
    Stream = &AStream;
}

QString TZARuSATExtratoClass::CalcularConteudoQRCode(const QString &ID, const QString &CNPJCPF, TDataHora dEmi_hEmi,
                                                      Currency Valor, const QString &assinaturaQRCODE) {
    int a = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
    dEmi_hEmi.Decodificar(a, m, d, h, n, s);
    // Zero padding keeps the stamp at 14 digits: 5 January 2024, 09:07:03 gives "20240105090703",
    // and a value of 12.5 is written "12.50".
    const QString quando = QStringLiteral("%1%2%3%4%5%6")
                               .arg(a, 4, 10, QLatin1Char('0'))
                               .arg(m, 2, 10, QLatin1Char('0'))
                               .arg(d, 2, 10, QLatin1Char('0'))
                               .arg(h, 2, 10, QLatin1Char('0'))
                               .arg(n, 2, 10, QLatin1Char('0'))
                               .arg(s, 2, 10, QLatin1Char('0'));
    return ID + QLatin1Char('|') + quando + QLatin1Char('|') + QString::fromStdString(Valor.toPlain(2)) + QLatin1Char('|')
           + CNPJCPF.trimmed() + QLatin1Char('|') + assinaturaQRCODE;
}
