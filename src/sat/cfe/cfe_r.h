#pragma once
// The CF-e XML reader: fills a TCFe from a complete CF-e returned by the device (layout 0.07 or
// 0.08), which first clears the model, or from sale data, which is merged into it with its items,
// payments and notes appended.

#include "fiscal_model/leitor.h"
#include "sat/cfe/cfe.h"

namespace dfeCFe {

class TCFeR {
public:
    explicit TCFeR(TCFe &cfe);
    TCFeR(const TCFeR &) = delete;
    TCFeR &operator=(const TCFeR &) = delete;

    // Parses Leitor's text into the CF-e. A non-numeric item number or an impossible date or time
    // raises EConvertError and leaves the model as far as it was filled.
    bool LerXml();

    TLeitor Leitor;
    TCFe &CFe;

private:
    void LerInfCFe();
    void LerIde();
    void LerEmit();
    void LerDestEntrega();
    void LerItens();
    void LerItem(std::string_view texto, int nItem);
    void LerTotal();
    void LerPagto();
    void LerObservacoes();

    // Tests of the layout read (versao).
    bool VersaoDesde(int centesimos) const;
    bool VersaoAte(int centesimos) const;

    char FAspas = '"';
};

} // namespace dfeCFe
