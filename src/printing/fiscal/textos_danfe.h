#pragma once
// The options of the A4 DANFE and the texts it prints from a note: the item description with
// its vehicle, medicine, batch, weapon and fuel details, the approximate taxes, and the
// additional-data box (protocol, SUFRAMA, payments, referenced documents, the fiscal and
// contributor observations, contingency).

#include "printing/fiscal/relatorio_dfe.h"
#include "printing/fiscal/textos_dfe.h"

#include "fiscal_model/conversao_nfe.h"
#include "fiscal_model/conversao_pcn.h"

#include <set>


// In printing order.
enum class TDetVeiculo {
    dv_tpOp, dv_chassi, dv_cCor, dv_xCor, dv_pot, dv_cilin, dv_pesoL, dv_pesoB, dv_nSerie, dv_tpComb, dv_nMotor,
    dv_CMT, dv_dist, dv_anoMod, dv_anoFab, dv_tpPint, dv_tpVeic, dv_espVeic, dv_VIN, dv_condVeic, dv_cMod,
    dv_cCorDENATRAN, dv_lota, dv_tpRest
};
enum class TDetMedicamento { dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC };
enum class TDetArmamento { da_tpArma, da_nSerie, da_nCano, da_descr };
enum class TDetCombustivel { dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons, dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE };
enum class TDetRastro { dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg };

// The text rules of the A4 DANFE with its options (defaults as the program's component keeps
// them). Each detail text is empty for an item outside the note; a non-empty one begins with the
// separator and ends every entry with it.
class TZARuNFeDANFEClass : public TOpcoesTextoDFe {
public:
    TImprimirUnidQtdeValor ImprimeValor = TImprimirUnidQtdeValor::iuComercial;
    bool ImprimeDescPorPercentual = false;
    bool ImprimeDetalhamentoEspecifico = true;
    TdfeImprimeDescAcrescItem ImprimeDescAcrescItem = TdfeImprimeDescAcrescItem::idaiSempre;
    TPosRecibo PosCanhoto = TPosRecibo::prCabecalho;
    TPosReciboLayout PosCanhotoLayout = TPosReciboLayout::prlPadrao;
    bool ExibeResumoCanhoto = true;
    QString TextoResumoCanhoto;
    bool ExibeDadosISSQN = false;
    bool ExibeDadosDocReferenciados = true;
    bool ExibeDadosInscricaoSuframa = true;
    std::set<TDetVeiculo> DetVeiculos{TDetVeiculo::dv_chassi, TDetVeiculo::dv_xCor,  TDetVeiculo::dv_nSerie,
                                      TDetVeiculo::dv_tpComb, TDetVeiculo::dv_nMotor, TDetVeiculo::dv_anoMod,
                                      TDetVeiculo::dv_anoFab};
    std::set<TDetMedicamento> DetMedicamentos{TDetMedicamento::dm_nLote, TDetMedicamento::dm_qLote,
                                              TDetMedicamento::dm_dFab, TDetMedicamento::dm_dVal,
                                              TDetMedicamento::dm_vPMC};
    std::set<TDetArmamento> DetArmamentos{TDetArmamento::da_tpArma, TDetArmamento::da_nSerie, TDetArmamento::da_nCano,
                                          TDetArmamento::da_descr};
    std::set<TDetCombustivel> DetCombustiveis{
        TDetCombustivel::dc_cProdANP, TDetCombustivel::dc_CODIF,   TDetCombustivel::dc_qTemp,
        TDetCombustivel::dc_UFCons,   TDetCombustivel::dc_CIDE,    TDetCombustivel::dc_qBCProd,
        TDetCombustivel::dc_vAliqProd, TDetCombustivel::dc_vCIDE};
    std::set<TDetRastro> DetRastros{TDetRastro::dr_nLote, TDetRastro::dr_qLote, TDetRastro::dr_dFab,
                                    TDetRastro::dr_dVal, TDetRastro::dr_cAgreg};
    TdfePercentualTributos TributosPercentual() const { return percentual_; }
    double TributosPercentualPersonalizado() const { return personalizado_; }
    // The fixed percentage is kept only while the base is ptPersonalizado.
    void SetTributosPercentual(TdfePercentualTributos v);
    void SetTributosPercentualPersonalizado(double v);
    bool ExpandirDadosAdicionaisAuto = false;
    // The PDF folder refined by the engine's folder rules (TDFeReportFortes::AjustarPastaPDF).
    bool UsaSeparadorPathPDF = false;
    bool ExpandeLogoMarca = false;
    // Pre-printed continuous form: only the variable values print.
    bool FormularioContinuo = false;
    TExpandeLogoMarcaConfig ExpandeLogoMarcaConfig;
    TdfeInformacoesDePagamento ExibeCampoDePagamento = TdfeInformacoesDePagamento::eipNunca;

    QString Separador() const { return SeparadorDetalhamentos(*this); }

    // The description of an item: xProd, its additional text and details, the order reference.
    QString ManterXProd(const dfeNFe::TNFe &nfe, int item) const;
    QString ManterinfAdProd(const dfeNFe::TNFe &nfe, int item) const;
    QString ManterValAprox(const dfeNFe::TNFe &nfe, int item) const;
    QString ManterVeiculos(const dfeNFe::TNFe &nfe, int item) const;
    QString ManterMedicamentos(const dfeNFe::TNFe &nfe, int item) const;
    QString ManterArma(const dfeNFe::TNFe &nfe, int item) const;
    QString ManterCombustivel(const dfeNFe::TNFe &nfe, int item) const;
    QString ManterRastro(const dfeNFe::TNFe &nfe, int item) const;
    QString ManterXPedNItemPed(const dfeNFe::TNFe &nfe, int item) const;

    double ManterVDesc(double qCom, double vUnCom, double vDesc) const;
    bool ManterColunaDesconto(double valor) const;
    double ManterVTribPerc(double vNF, double vProd, double vTotTrib) const;

    // The additional-data box, with ";" turned into line breaks.
    QString ManterInformacoesDadosAdicionais(const dfeNFe::TNFe &nfe) const;
    QString ManterProtocolo(const dfeNFe::TNFe &nfe) const;
    QString ManterSuframa(const dfeNFe::TNFe &nfe) const;
    QString ManterPagamentos(const dfeNFe::TNFe &nfe) const;
    QString ManterDocreferenciados(const dfeNFe::TNFe &nfe) const;
    static QString ManterContingencia(const dfeNFe::TNFe &nfe);

private:
    TdfePercentualTributos percentual_ = TdfePercentualTributos::ptValorProdutos;
    double personalizado_ = 0;
};

// The program's A4 options (every default); the layout copies the component's number formats
// into them.
TZARuNFeDANFEClass &Opcoes_DANFe_A4();
