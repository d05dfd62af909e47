#include "fiscal_model/nfe_classes.h"

#include "fiscal_model/cp1252.h"
#include "fiscal_model/nfe_r.h"

#include <array>
#include <charconv>
#include <string_view>

namespace dfeNFe {

std::string TInfNFe::VersaoStr() const {
    if (versao_ <= 0) return "versao=\"2.00\"";
    // Always a point as the decimal separator, whatever the locale: the text goes into the XML.
    std::array<char, 64> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), versao_, std::chars_format::fixed, 2);
    return "versao=\"" + std::string(buf.data(), r.ptr) + "\"";
}

std::string TveicProd::CombDescricao() const {
    static constexpr std::array<std::string_view, 18> kTextos = {
        "01 - ALCOOL",
        "02 - GASOLINA",
        "03 - DIESEL",
        "04 - GASOGENIO",
        "05 - GAS METANO",
        "06 - ELETRICO/FONTE INTERNA",
        "07 - ELETRICO/FONTE EXTERNA",
        "08 - GASOL/GAS NATURAL COMBUSTIVEL",
        "09 - ALCOOL/GAS NATURAL COMBUSTIVEL",
        "10 - DIESEL/GAS NATURAL COMBUSTIVEL",
        "11 - VIDE/CAMPO/OBSERVACAO",
        "12 - ALCOOL/GAS NATURAL VEICULAR",
        "13 - GASOLINA/GAS NATURAL VEICULAR",
        "14 - DIESEL/GAS NATURAL VEICULAR",
        "15 - GAS NATURAL VEICULAR",
        "16 - ALCOOL/GASOLINA",
        "17 - GASOLINA/ALCOOL/GAS NATURAL",
        "18 - GASOLINA/ELETRICO",
    };
    // A text that is not a whole number counts as 0, which has no text of its own.
    int numero = 0;
    const char *fim = tpComb.data() + tpComb.size();
    const auto r = std::from_chars(tpComb.data(), fim, numero);
    if (r.ec != std::errc() || r.ptr != fim) numero = 0;
    if (numero >= 1 && numero <= static_cast<int>(kTextos.size()))
        return std::string(kTextos[static_cast<std::size_t>(numero - 1)]);
    return tpComb;
}

TNFe::TNFe() {
    Emit.EnderEmit.xPais = "BRASIL";
    Emit.EnderEmit.cPais = 1058;
    Dest.EnderDest.xPais = "BRASIL";
    Dest.EnderDest.cPais = 1058;
}

TNFe::~TNFe() = default;

void TNFe::Assign(const TNFe &origem) {
    if (this == &origem) return;
    infNFe.Assign(origem.infNFe);
    Ide.Assign(origem.Ide);
    Emit.Assign(origem.Emit);
    Avulsa.Assign(origem.Avulsa);
    Dest.Assign(origem.Dest);
    Retirada.Assign(origem.Retirada);
    Entrega.Assign(origem.Entrega);
    autXML.Assign(origem.autXML);
    Det.Assign(origem.Det);
    Total.Assign(origem.Total);
    Transp.Assign(origem.Transp);
    Cobr.Assign(origem.Cobr);
    pag.Assign(origem.pag);
    infIntermed.Assign(origem.infIntermed);
    InfAdic.Assign(origem.InfAdic);
    exporta.Assign(origem.exporta);
    compra.Assign(origem.compra);
    cana.Assign(origem.cana);
    infNFeSupl.Assign(origem.infNFeSupl);
    signature.Assign(origem.signature);
    procNFe.Assign(origem.procNFe);
    infRespTec.Assign(origem.infRespTec);
    infNFe.SetVersao(origem.infNFe.Versao());
}

void TNFe::SetXMLString(const std::string &AValue) {
    dfeNFeR::TNFeR leitor(*this);
    leitor.Leitor.SetArquivo(Cp1252ParaUtf8(AValue));
    leitor.LerXml();
}

} // namespace dfeNFe
