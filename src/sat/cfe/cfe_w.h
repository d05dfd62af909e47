#pragma once
// The CF-e XML writer of the SAT layout, in two modes: the sale data the point of sale sends to
// the device (only the fields the application supplies), or the complete CF-e with what the
// device fills in. Every problem of content is an alert in Gerador.ListaDeAlertas; the text is
// written anyway. No XML declaration: TCFe::GerarXML puts it in front.

#include "fiscal_model/gerador.h"
#include "fiscal_model/nfe_w.h"
#include "sat/cfe/cfe.h"

namespace dfeCFe {

class TCFeWOpcoes : public dfeNFeW::TGeradorOpcoes {
public:
    // Street numbers of one or two digits get zeros in front ("5" is written "005").
    bool AjustarTagNro = true;
};

class TCFeW {
public:
    explicit TCFeW(TCFe &cfe);
    TCFeW(const TCFeW &) = delete;
    TCFeW &operator=(const TCFeW &) = delete;

    // Writes the document into Gerador.ArquivoFormatoXML; true when no alert was recorded. Sets
    // each item's indRegra from EhCombustivel.
    bool GerarXml(bool ApenasTagsAplicacao);

    bool ApenasTagsAplicacao = false;
    TGerador Gerador;
    TCFe &CFe;
    TCFeWOpcoes Opcoes;

private:
    // Tests of the sale-data layout (versaoDadosEnt).
    bool LayoutAte(int centesimos) const;
    bool LayoutDesde(int centesimos) const;

    void GerarInfCFe();
    void GerarIde();
    void GerarEmit();
    void GerarDest();
    void GerarEntrega();
    void GerarDet();
    void GerarProd(TDetCollectionItem &item);
    void GerarImposto(const TDetCollectionItem &item);
    void GerarICMS(const TICMS &icms);
    void GerarPIS(const TPIS &pis);
    void GerarPISST(const TPISST &pisst);
    void GerarCOFINS(const TCOFINS &cofins);
    void GerarCOFINSST(const TCOFINSST &cofinsst);
    void GerarISSQN(const TISSQN &issqn);
    void GerarTotal();
    void GerarPagto();
    void GerarInfAdic();
};

} // namespace dfeCFe
