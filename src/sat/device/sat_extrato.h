#pragma once
// What every SAT receipt shares, whatever draws it: the link to the SAT manager whose CF-e it
// prints, the documents of the print in progress, the print options and the text of the receipt's
// QR code. The layouts live with the report engine, above this library, and derive from it.

#include "base/currency.h"
#include "fiscal_model/data_hora.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace dfeCFe {
class TCFe;
}
namespace dfeCFeCanc {
class TCFeCanc;
}
class TZARuSAT;

enum class TZARuSATExtratoLayOut { lCompleto, lResumido, lCancelamento };

// "Consulte o QR Code pelo aplicativo ..." of São Paulo's consumer app.
extern const QString kMsgAppQRCodeSP;

class TZARuSATExtratoClass {
public:
    TZARuSATExtratoClass() = default;
    virtual ~TZARuSATExtratoClass();
    TZARuSATExtratoClass(const TZARuSATExtratoClass &) = delete;
    TZARuSATExtratoClass &operator=(const TZARuSATExtratoClass &) = delete;

    // The manager whose CF-e is printed when no document is given. Linking makes this the
    // manager's Extrato (a former manager that still names this receipt loses it); either side's
    // destruction clears the link.
    TZARuSAT *ZARuSAT() const { return fZARuSAT; }
    void SetZARuSAT(TZARuSAT *sat);

    bool ImprimeQRCode = true;
    bool ImprimeMsgOlhoNoImposto = true;
    bool ImprimeCPFNaoInformado = true;
    QString MsgAppQRCode;
    bool ImprimeEmUmaLinha = true;
    bool ImprimeDescAcrescItem = true;
    bool ImprimeCodigoEan = false;
    bool ImprimeQRCodeLateral = true;
    bool ImprimeLogoLateral = true;
    bool FormularioContinuo = true;

    // Set by the entry points for the print in progress; the documents are not owned.
    TZARuSATExtratoLayOut LayOut = TZARuSATExtratoLayOut::lCompleto;
    dfeCFe::TCFe *CFe = nullptr;
    dfeCFeCanc::TCFeCanc *CFeCanc = nullptr;

    // A null document is the linked manager's; with neither, "Componente ZARuSAT não atribuído"
    // (std::runtime_error). Here they only prepare the print; a layout prints.
    virtual void ImprimirExtrato(dfeCFe::TCFe *ACFe = nullptr);
    virtual void ImprimirExtratoCancelamento(dfeCFe::TCFe *ACFe = nullptr, dfeCFeCanc::TCFeCanc *ACFeCanc = nullptr);
    // The sale receipt without its item lines.
    virtual void ImprimirExtratoResumido(dfeCFe::TCFe *ACFe = nullptr);
    // The same, the receipt written into AStream (its bytes replaced) instead of a printer or a
    // file: the stream is the print's target until the layout has printed.
    virtual void ImprimirExtrato(QByteArray &AStream, dfeCFe::TCFe *ACFe = nullptr);
    virtual void ImprimirExtratoResumido(QByteArray &AStream, dfeCFe::TCFe *ACFe = nullptr);
    virtual void ImprimirExtratoCancelamento(QByteArray &AStream, dfeCFe::TCFe *ACFe = nullptr,
                                             dfeCFeCanc::TCFeCanc *ACFeCanc = nullptr);
    QByteArray *Stream = nullptr;

    // ID|yyyymmddhhnnss|value "0.00"|document|signature: the text of the receipt's QR code.
    static QString CalcularConteudoQRCode(const QString &ID, const QString &CNPJCPF, TDataHora dEmi_hEmi, Currency Valor,
                                          const QString &assinaturaQRCODE);

private:
    friend class TZARuSAT;
    void prepararMensagemApp();
    TZARuSAT *fZARuSAT = nullptr;
};

// The program's receipt component lives with the report engine and registers how to reach it:
// every SAT manager made afterwards starts linked to it, as the main window's manager is.
void Registrar_Extrato_SAT(std::function<TZARuSATExtratoClass *()> extratoDoPrograma);
// The registered receipt; null when none was registered.
TZARuSATExtratoClass *Extrato_SAT_Do_Programa();
