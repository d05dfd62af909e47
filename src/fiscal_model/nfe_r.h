#pragma once
// The NF-e/NFC-e XML reader: the inverse of the writer. It fills a document model from the text
// given to its field reader, group by group, by plain search for the layout's tags; it builds no
// tree. Missing groups and elements are no error (their values read empty, 0 or a zero date);
// the read stops only on a document without a usable Id or versao, on an impossible date and on
// the few integers that must be numbers (item numbers, retTransp's cMunFG, forDia's dia).

#include "fiscal_model/leitor.h"
#include "fiscal_model/nfe_classes.h"

#include <string>
#include <string_view>

namespace dfeNFeR {

class TNFeR {
public:
    // The reader is bound to one document for its whole life and never owns it.
    explicit TNFeR(dfeNFe::TNFe &AOwner);
    TNFeR(const TNFeR &) = delete;
    TNFeR &operator=(const TNFeR &) = delete;

    // Reads Leitor.Arquivo (set by the caller) into NFe; true when it completes. Raises
    // EZARuDFeException for a missing Id or versao of infNFe, EConvertError for an impossible
    // date or a number that must be one; what was read before the error stays in the model.
    // Lists that the reader fills are emptied first; the groups absent from the text keep their
    // values.
    bool LerXml();

    TLeitor Leitor;
    dfeNFe::TNFe &NFe;

private:
    // The header groups.
    void LerIde();
    void LerNFref();
    void LerEmit();
    void LerAvulsa();
    void LerDest();
    void LerRetirada();
    void LerEntrega();
    void LerAutXML();

    // The items, each read from its own det element only.
    void LerItens();
    void LerItem(dfeNFe::TDetCollectionItem &item);
    void LerProd(dfeNFe::TProd &prod);
    void LerComb(dfeNFe::TComb &comb);
    void LerImposto(dfeNFe::TDetCollectionItem &item);
    void LerICMS(dfeNFe::TICMS &icms);

    // The groups after the items.
    void LerTotal();
    void LerTransp();
    void LerCobr();
    void LerPag();
    void LerInfIntermed();
    void LerInfAdic();
    void LerExporta();
    void LerCompra();
    void LerCana();
    void LerInfRespTec();
    void LerAssinatura();
    void LerInfNFeSupl();
    void LerProtNFe();

    // The quote around the item number: the one of the document's version attribute.
    char FAspas = '"';
};

// An integer written in decimal (blanks around it and a sign allowed); anything else raises
// EConvertError naming the text.
int StrToIntLeitura(std::string_view texto);

} // namespace dfeNFeR
