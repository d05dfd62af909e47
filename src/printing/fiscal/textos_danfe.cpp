/*
 * Turns a note into the texts of the A4 DANFE: item descriptions, discount and tax figures, and
 * the additional-data box, as the options object directs. ManterXProd builds an item's text from
 * the product name, ManterinfAdProd and the order reference; ManterinfAdProd in turn appends the
 * approximate taxes and the product-specific details. ManterInformacoesDadosAdicionais joins the
 * note-level pieces in a fixed order and converts their semicolons last. A piece that does not
 * apply comes back empty, so the pieces are concatenated without checks. The note is only read,
 * and the options have to be set before the texts are asked for.
 */
#include "printing/fiscal/textos_danfe.h"

#include "fiscal_engine/nfe/formatacao_dfe.h"
#include "fiscal_model/conversao_nfe.h"
#include "fiscal_model/conversao_pagamento.h"
#include "fiscal_model/conversao_pcn.h"

#include <cmath>

using namespace dfeNFe;

namespace {

QString q(const std::string &s) { return QString::fromStdString(s); }

// Items count from zero, so in a note of 3 items index 3 is already outside.
bool itemValido(const TNFe &nfe, int item) { return item >= 0 && item < nfe.Det.Count(); }

// Entries each followed by the separator, the whole led by it; nothing for no entries.
class Detalhes {
public:
    explicit Detalhes(QString sep) : sep_(std::move(sep)) {}
    void add(const char *rotulo, const QString &valor) { texto_ += QString::fromUtf8(rotulo) + valor + sep_; }
    // With ";" as the separator, the entries LOTE: A1 and QTD: 5 give ";LOTE: A1;QTD: 5;". Two
    // non-empty details in a row therefore meet with two separators.
    QString texto() const { return texto_.isEmpty() ? texto_ : sep_ + texto_; }

private:
    QString sep_, texto_;
};

} // namespace

TZARuNFeDANFEClass &Opcoes_DANFe_A4() {
    // Built on the first call and kept until the program ends. Callers get the same object, so an
    // option changed for one print stays changed for the next.
    static TZARuNFeDANFEClass opcoes;
    return opcoes;
}

void TZARuNFeDANFEClass::SetTributosPercentual(TdfePercentualTributos v) {
    percentual_ = v;
    // Leaving the custom base clears its rate, so an old percentage does not return when that base
    // is chosen again.
    if (v != TdfePercentualTributos::ptPersonalizado) personalizado_ = 0;
}

void TZARuNFeDANFEClass::SetTributosPercentualPersonalizado(double v) {
    // The base has to be set first: giving 12 while the base is ptValorNF stores 0, and choosing
    // ptPersonalizado afterwards does not bring the 12 back.
    personalizado_ = percentual_ == TdfePercentualTributos::ptPersonalizado ? v : 0;
}

QString TZARuNFeDANFEClass::ManterXProd(const TNFe &nfe, int item) const {
    // Checked here too, because the product name is read before the other pieces make their own
    // check.
    if (!itemValido(nfe, item)) return {};
    return q(nfe.Det.GetItem(item).Prod.xProd) + ManterinfAdProd(nfe, item) + ManterXPedNItemPed(nfe, item);
}

QString TZARuNFeDANFEClass::ManterinfAdProd(const TNFe &nfe, int item) const {
    // The :: reaches the free function of the same name, which takes the options as its first
    // argument; the member would hide it otherwise. The approximate taxes follow their own option
    // and print even with ImprimeDetalhamentoEspecifico off.
    QString r = ::ManterinfAdProd(*this, nfe, item) + ManterValAprox(nfe, item);
    if (ImprimeDetalhamentoEspecifico)
        r += ManterVeiculos(nfe, item) + ManterMedicamentos(nfe, item) + ManterRastro(nfe, item) + ManterArma(nfe, item)
             + ManterCombustivel(nfe, item);
    return r;
}

QString TZARuNFeDANFEClass::ManterXPedNItemPed(const TNFe &nfe, int item) const {
    if (!ImprimeXPedNItemPed || !itemValido(nfe, item)) return {};
    const TProd &p = nfe.Det.GetItem(item).Prod;
    // One of the two fields is enough for the line; the other label then prints with nothing after
    // it.
    if (p.xPed.empty() && p.nItemPed.empty()) return {};
    QString r = QStringLiteral(";N.Pedido = ") + q(p.xPed) + QStringLiteral("  N.Item = ") + q(p.nItemPed);
    // Replaces each semicolon in the finished text, so one inside the order number becomes a
    // separator as well.
    return r.replace(QLatin1Char(';'), Separador());
}

QString TZARuNFeDANFEClass::ManterValAprox(const TNFe &nfe, int item) const {
    if (!ExibeTotalTributosItem || !itemValido(nfe, item)) return {};
    const TDetCollectionItem &d = nfe.Det.GetItem(item);
    const Currency vTotTrib = d.Imposto.vTotTrib;
    if (vTotTrib.isZero()) return {};
    Currency base = d.Prod.vProd;
    // For ptValorNF the base is the item's product value plus freight, other costs, insurance, IPI
    // and ICMS ST. With product 100, freight 10, IPI 5 and taxes of 23, the base is 115 and the
    // share 20%. The other settings, ptPersonalizado included, use the product value alone.
    if (percentual_ == TdfePercentualTributos::ptValorNF)
        base = Currency::fromRaw(d.Prod.vProd.raw() + d.Prod.vFrete.raw() + d.Prod.vOutro.raw() + d.Prod.vSeg.raw()
                                 + d.Imposto.IPI.vIPI.raw() + d.Imposto.ICMS.vICMSST.raw());
    // Unlike the details built with Detalhes, this text has a leading separator but no closing
    // one.
    QString r = Separador() + QStringLiteral("Val Aprox Tributos: ") + Formatar_Dinheiro(vTotTrib);
    // A zero base drops only the percentage, which would divide by zero; the amount still prints.
    if (!base.isZero())
        r += QStringLiteral(" (") + Formatar_Mascara(vTotTrib.toDouble() * 100 / base.toDouble(), QString())
             + QStringLiteral("%)");
    return r;
}

QString TZARuNFeDANFEClass::ManterVeiculos(const TNFe &nfe, int item) const {
    if (!itemValido(nfe, item)) return {};
    const TveicProd &v = nfe.Det.GetItem(item).Prod.veicProd;
    // The chassis number marks a vehicle: without it none of the other fields print, whatever is
    // chosen.
    if (v.chassi.empty()) return {};
    using D = TDetVeiculo;
    // The order of the rows is the order on paper, while DetVeiculos only selects among them. A
    // new member needs a row here to be printed.
    const struct {
        D membro;
        const char *rotulo;
        QString valor;
    } campos[] = {
        {D::dv_tpOp, "TIPO DA OPERAÇÃO: ", q(VeiculoTipoOperacaoToDescricao(v.tpOP))},
        {D::dv_chassi, "CHASSI: ", q(v.chassi)},
        {D::dv_cCor, "CÓDIGO DA COR: ", q(v.cCor)},
        {D::dv_xCor, "NOME DA COR: ", q(v.xCor)},
        {D::dv_pot, "POTÊNCIA DO MOTOR: ", q(v.pot)},
        {D::dv_cilin, "CILINDRADAS: ", q(v.Cilin)},
        {D::dv_pesoL, "PESO LÍQUIDO: ", q(v.pesoL)},
        {D::dv_pesoB, "PESO BRUTO: ", q(v.pesoB)},
        {D::dv_nSerie, "NÚMERO DE SÉRIE: ", q(v.nSerie)},
        {D::dv_tpComb, "COMBUSTÍVEL: ", q(VeiculoCombustivelToDescricao(v.tpComb))},
        {D::dv_nMotor, "NÚMERO DO MOTOR: ", q(v.nMotor)},
        {D::dv_CMT, "CAP. MÁX. TRAÇÃO: ", q(v.CMT)},
        {D::dv_dist, "DISTÂNCIA ENTRE EIXOS: ", q(v.dist)},
        {D::dv_anoMod, "ANO DO MODELO: ", QString::number(v.anoMod)},
        {D::dv_anoFab, "ANO DE FABRICAÇÃO: ", QString::number(v.anoFab)},
        {D::dv_tpPint, "TIPO DE PINTURA: ", q(v.tpPint)},
        {D::dv_tpVeic, "TIPO DE VEÍCULO: ", q(VeiculoTipoToDescricao(v.tpVeic))},
        {D::dv_espVeic, "ESPÉCIE DO VEÍCULO: ", q(VeiculoEspecieToDescricao(v.espVeic))},
        {D::dv_VIN, "VIN (CHASSI): ", q(VeiculoVINToDescricao(v.VIN))},
        {D::dv_condVeic, "CONDIÇÃO DO VEÍCULO: ", q(VeiculoCondicaoToDescricao(v.condVeic))},
        {D::dv_cMod, "CÓDIGO MARCA MODELO: ", q(v.cMod)},
        {D::dv_cCorDENATRAN, "CÓDIGO COR DENATRAN: ", q(VeiculoCorDENATRANToDescricao(v.cCorDENATRAN))},
        {D::dv_lota, "CAPACIDADE MÁXIMA DE LOTAÇÃO: ", QString::number(v.lota)},
        {D::dv_tpRest, "RESTRIÇÃO: ", q(VeiculoRestricaoToDescricao(v.tpRest))},
    };
    Detalhes d(Separador());
    // A chosen field prints its label even when its value is empty or zero.
    for (const auto &c : campos)
        if (DetVeiculos.count(c.membro)) d.add(c.rotulo, c.valor);
    return d.texto();
}

QString TZARuNFeDANFEClass::ManterMedicamentos(const TNFe &nfe, int item) const {
    if (!itemValido(nfe, item)) return {};
    using M = TDetMedicamento;
    Detalhes d(Separador());
    const auto &lista = nfe.Det.GetItem(item).Prod.med;
    for (int i = 0; i < lista.Count(); ++i) {
        const TmedCollectionItem &m = lista.GetItem(i);
        // Below layout version 4 the batch, quantity and dates come from the medicine itself. From
        // version 4 on, the ANVISA code takes their place and prints without consulting
        // DetMedicamentos; batches can still come from ManterRastro.
        if (nfe.infNFe.Versao() < 4) {
            if (DetMedicamentos.count(M::dm_nLote)) d.add("LOTE: ", q(m.nLote));
            if (DetMedicamentos.count(M::dm_qLote)) d.add("QTD: ", Formatar_Mascara(m.qLote, QStringLiteral(",0.000")));
            if (DetMedicamentos.count(M::dm_dFab)) d.add("FAB: ", Data_Texto(m.dFab));
            if (DetMedicamentos.count(M::dm_dVal)) d.add("VAL: ", Data_Texto(m.dVal));
        } else {
            d.add("C.P. ANVISA ", q(m.cProdANVISA));
        }
        // Common to both layouts, and left out when the price is zero even if chosen.
        if (DetMedicamentos.count(M::dm_vPMC) && m.vPMC.raw() > 0) d.add("PMC: R$", Formatar_Dinheiro(m.vPMC));
    }
    return d.texto();
}

QString TZARuNFeDANFEClass::ManterArma(const TNFe &nfe, int item) const {
    if (!itemValido(nfe, item)) return {};
    using A = TDetArmamento;
    Detalhes d(Separador());
    const auto &lista = nfe.Det.GetItem(item).Prod.arma;
    // Entries run weapon by weapon, so two weapons with all four fields chosen give eight entries
    // in one text.
    for (int i = 0; i < lista.Count(); ++i) {
        const TarmaCollectionItem &a = lista.GetItem(i);
        if (DetArmamentos.count(A::da_tpArma)) d.add("TIPO DE ARMA: ", q(ArmaTipoToDescricao(a.tpArma)));
        if (DetArmamentos.count(A::da_nSerie)) d.add("No. SÉRIE ARMA: ", q(a.nSerie));
        if (DetArmamentos.count(A::da_nCano)) d.add("No. SÉRIE CANO: ", q(a.nCano));
        if (DetArmamentos.count(A::da_descr)) d.add("DESCRIÇÃO ARMA: ", q(a.descr));
    }
    return d.texto();
}

QString TZARuNFeDANFEClass::ManterCombustivel(const TNFe &nfe, int item) const {
    if (!itemValido(nfe, item)) return {};
    const TComb &c = nfe.Det.GetItem(item).Prod.comb;
    // Without a positive ANP code the item is not treated as fuel, and the pump readings further
    // down are left out too.
    if (c.cProdANP <= 0) return {};
    using C = TDetCombustivel;
    const auto tem = [&](C m) { return DetCombustiveis.count(m) > 0; };
    Detalhes d(Separador());
    if (tem(C::dc_cProdANP)) d.add("CÓD. PRODUTO ANP: ", QString::number(c.cProdANP));
    // CODIF and the ambient-temperature quantity need a value as well as being chosen; the state
    // of consumption needs only to be chosen.
    if (tem(C::dc_CODIF) && !c.CODIF.empty()) d.add("AUTORIZAÇÃO/CODIF: ", q(c.CODIF));
    if (tem(C::dc_qTemp) && c.qTemp.raw() > 0)
        d.add("QTD. FATURADA TEMP. AMBIENTE: ", Formatar_Mascara(c.qTemp, QStringLiteral(",0.0000")));
    if (tem(C::dc_UFCons)) d.add("UF DE CONSUMO: ", q(c.UFcons));
    // The CIDE quantity governs all three lines: at zero, neither the rate nor the amount prints,
    // even when chosen.
    if (c.CIDE.qBCProd.raw() > 0) {
        if (tem(C::dc_qBCProd)) d.add("BASE DE CÁLCULO CIDE: ", Formatar_Mascara(c.CIDE.qBCProd, QStringLiteral(",0.0000")));
        if (tem(C::dc_vAliqProd)) d.add("ALÍQUOTA CIDE: ", Formatar_Mascara(c.CIDE.vAliqProd, QStringLiteral(",0.0000")));
        if (tem(C::dc_vCIDE)) d.add("VALOR CIDE: ", Formatar_Dinheiro(c.CIDE.vCIDE));
    }
    const Tencerrante &e = c.encerrante;
    // The pump readings do not depend on DetCombustiveis; a nozzle number above zero is what
    // brings them in.
    if (e.nBico > 0) {
        // An entry with no value serves as the heading of the readings that follow.
        d.add("ENCERRANTE", QString());
        d.add("BICO: ", QString::number(e.nBico));
        if (e.nBomba > 0) d.add("BOMBA: ", QString::number(e.nBomba));
        d.add("TANQUE: ", QString::number(e.nTanque));
        d.add("NO INÍCIO: ", Formatar_Mascara(e.vEncIni, QStringLiteral(",0.000")));
        d.add("NO FINAL: ", Formatar_Mascara(e.vEncFin, QStringLiteral(",0.000")));
    }
    return d.texto();
}

QString TZARuNFeDANFEClass::ManterRastro(const TNFe &nfe, int item) const {
    // An empty selection ends here, since no batch could add an entry.
    if (DetRastros.empty() || !itemValido(nfe, item)) return {};
    using R = TDetRastro;
    Detalhes d(Separador());
    const auto &lista = nfe.Det.GetItem(item).Prod.rastro;
    for (int i = 0; i < lista.Count(); ++i) {
        const TRastroCollectionItem &r = lista.GetItem(i);
        if (DetRastros.count(R::dr_nLote)) d.add("LOTE: ", q(r.nLote));
        if (DetRastros.count(R::dr_qLote)) d.add("QTD: ", Formatar_Dinheiro(r.qLote));
        if (DetRastros.count(R::dr_dFab)) d.add("FAB: ", Data_Texto(r.dFab));
        if (DetRastros.count(R::dr_dVal)) d.add("VAL: ", Data_Texto(r.dVal));
        // The aggregation code needs content to print, while the other chosen fields print their
        // labels regardless.
        if (DetRastros.count(R::dr_cAgreg) && !r.cAgreg.empty()) d.add("C.AGREGAÇÃO: ", q(r.cAgreg));
    }
    return d.texto();
}

double TZARuNFeDANFEClass::ManterVDesc(double qCom, double vUnCom, double vDesc) const {
    // Depending on the option the result is an amount or a percentage, so the caller has to label
    // it accordingly.
    if (!ImprimeDescPorPercentual) return vDesc;
    // Also keeps the division below from meeting a zero quantity or price.
    if (vDesc <= 0 || vUnCom <= 0 || qCom <= 0) return 0;
    // A discount of 10 on 2 units at 50 gives 10 * 100 / 100, that is 10%.
    return vDesc * 100 / (vUnCom * qCom);
}

bool TZARuNFeDANFEClass::ManterColunaDesconto(double valor) const {
    switch (ImprimeDescAcrescItem) {
    case TdfeImprimeDescAcrescItem::idaiSempre: return true;
    case TdfeImprimeDescAcrescItem::idaiNunca: return false;
    case TdfeImprimeDescAcrescItem::idaiComValor: return valor > 0;
    }
    // Reached only by a value outside the enum; the column is then shown.
    return true;
}

double TZARuNFeDANFEClass::ManterVTribPerc(double vNF, double vProd, double vTotTrib) const {
    switch (percentual_) {
    // Taxes of 30 on products worth 200 give 15. A base of zero or less gives 0 instead of a
    // division by zero.
    case TdfePercentualTributos::ptValorProdutos: return vProd > 0 ? vTotTrib * 100 / vProd : 0;
    case TdfePercentualTributos::ptValorNF: return vNF > 0 ? vTotTrib * 100 / vNF : 0;
    // The fixed rate is returned as stored, without looking at the amounts.
    case TdfePercentualTributos::ptPersonalizado: return personalizado_;
    }
    return 0;
}

QString TZARuNFeDANFEClass::ManterContingencia(const TNFe &nfe) {
    switch (nfe.Ide.tpEmis) {
    case TdfeTipoEmissao::teNormal:
        return {};
    case TdfeTipoEmissao::teDPEC: {
        // A missing start date or reason becomes a blank, so both labels still print.
        const QString data = nfe.Ide.dhCont.Vazia() ? QStringLiteral(" ") : Data_Hora_Texto(nfe.Ide.dhCont);
        const QString motivo = nfe.Ide.xJust.empty() ? QStringLiteral(" ") : q(nfe.Ide.xJust);
        return QStringLiteral("DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;")
               + QStringLiteral("DATA/HORA INÍCIO: ") + data + QLatin1Char(';') + QStringLiteral("MOTIVO CONTINGÊNCIA: ")
               + motivo + QLatin1Char(';');
    }
    default:
        // Covers each emission type other than normal and DPEC, with no date or reason. The
        // semicolon stays raw here; ManterInformacoesDadosAdicionais is what turns it into a line
        // break.
        return QStringLiteral("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;");
    }
}

QString TZARuNFeDANFEClass::ManterProtocolo(const TNFe &nfe) const {
    const auto t = nfe.Ide.tpEmis;
    // Needs both one of these two contingency types and status 100, the authorised status; a
    // normal emission gets no protocol line from here.
    if ((t != TdfeTipoEmissao::teContingencia && t != TdfeTipoEmissao::teFSDA) || nfe.procNFe.cStat != 100) return {};
    return QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO: ") + q(nfe.procNFe.nProt) + QLatin1Char(' ')
           + Data_Hora_Texto(nfe.procNFe.dhRecbto) + QLatin1Char(';');
}

QString TZARuNFeDANFEClass::ManterSuframa(const TNFe &nfe) const {
    if (nfe.Dest.ISUF.empty() || !ExibeDadosInscricaoSuframa) return {};
    return QStringLiteral("INSCRIÇÃO SUFRAMA: ") + q(nfe.Dest.ISUF) + QLatin1Char(';');
}

QString TZARuNFeDANFEClass::ManterPagamentos(const TNFe &nfe) const {
    // Payments join this box only under eipAdicionais; the default, eipNunca, leaves them out.
    if (ExibeCampoDePagamento != TdfeInformacoesDePagamento::eipAdicionais) return {};
    QString r;
    for (int i = 0; i < nfe.pag.Count(); ++i) {
        const auto &p = nfe.pag.GetItem(i);
        QString nome = q(FormaPagamentoToDescricao(p.tPag));
        // The generic name for "other" gives way to the note's own description when it has one.
        if (p.tPag == TdfeFormaPagamento::fpOutro && !p.xPag.empty()) nome = q(p.xPag);
        // Payments A and B come out as "Pagamento(s): (A R$..., B R$...)"; the bracket opened by
        // the first one is closed after the loop.
        r += (i == 0 ? QStringLiteral("Pagamento(s): (") : QStringLiteral(", ")) + nome + QStringLiteral(" R$")
             + Formatar_Dinheiro(p.vPag);
    }
    return r.isEmpty() ? r : r + QLatin1Char(')') + Separador();
}

namespace {
// Writes a heading once and puts later values of that kind after a comma: two NFe references X and
// Y followed by a CTe Z give "NFe Ref.:(X), (Y), CTe Ref.:(Z)".
void juntarReferencia(QString &texto, const QString &titulo, const QString &valor) {
    if (texto.isEmpty())
        texto = titulo;
    else if (texto.contains(titulo))
        texto += QStringLiteral(", ");
    else
        texto += QStringLiteral(", ") + titulo;
    texto += QLatin1Char('(') + valor + QLatin1Char(')');
}
QString documentoEmit(const std::string &doc) {
    // Punctuation is removed before counting: 14 digits are formatted as a CNPJ, any other length
    // as a CPF.
    const QString d = Somente_Digitos(q(doc));
    return d.size() == 14 ? Formatar_CNPJ(d) : Formatar_CPF(d);
}
} // namespace

QString TZARuNFeDANFEClass::ManterDocreferenciados(const TNFe &nfe) const {
    if (!ExibeDadosDocReferenciados) return {};
    QString r;
    const auto &lista = nfe.Ide.NFref;
    for (int i = 0; i < lista.Count(); ++i) {
        const auto &ref = lista.GetItem(i);
        if (!ref.refNFe.empty()) {
            // Characters 21 and 22 of an access key hold the document model. This counts on a key
            // without blanks or punctuation; one too short gives an empty model and takes the NFe
            // heading.
            const QString modelo = q(ref.refNFe).mid(20, 2);
            const QString titulo = modelo == QLatin1String("59")   ? QStringLiteral("CFe-SAT Ref.:")
                                   : modelo == QLatin1String("65") ? QStringLiteral("NFCe Ref.:")
                                                                   : QStringLiteral("NFe Ref.:");
            juntarReferencia(r, titulo, q(FormatarChaveAcesso(ref.refNFe)));
        }
        if (!ref.refCTe.empty()) juntarReferencia(r, QStringLiteral("CTe Ref.:"), q(FormatarChaveAcesso(ref.refCTe)));
        // The kinds are tested independently, so an entry that fills more than one of them prints
        // each. Here the empty model value marks an absent ECF.
        if (ref.RefECF.modelo != TdfeECFModRef::ECFModRefVazio)
            juntarReferencia(r, QStringLiteral("ECF Ref.:"),
                             QStringLiteral("modelo: ") + q(ECFModRefToStr(ref.RefECF.modelo)) + QStringLiteral(" ECF: ")
                                 + q(ref.RefECF.nECF) + QStringLiteral(" COO: ") + q(ref.RefECF.nCOO));
        if (!ref.RefNF.CNPJ.empty())
            juntarReferencia(r, QStringLiteral("NF Ref.:"),
                             QStringLiteral("série: ") + QString::number(ref.RefNF.serie) + QStringLiteral(" número: ")
                                 + QString::number(ref.RefNF.nNF) + QStringLiteral(" emit: ") + documentoEmit(ref.RefNF.CNPJ)
                                 + QStringLiteral(" modelo: ") + QString::number(ref.RefNF.modelo));
        // The producer's note is recognised by its number, because that is above zero only when
        // the group is filled in.
        if (ref.RefNFP.nNF > 0)
            juntarReferencia(r, QStringLiteral("NFP Ref.:"),
                             QStringLiteral("série: ") + QString::number(ref.RefNFP.serie) + QStringLiteral(" número: ")
                                 + QString::number(ref.RefNFP.nNF) + QStringLiteral(" modelo: ") + q(ref.RefNFP.modelo)
                                 + QStringLiteral(" emit: ") + documentoEmit(ref.RefNFP.CNPJCPF) + QStringLiteral(" IE: ")
                                 + q(ref.RefNFP.IE) + QStringLiteral(" UF: ") + q(CodigoUFToSiglaUF(ref.RefNFP.cUF)));
    }
    // The separator closes the whole list once, not each reference.
    return r.isEmpty() ? r : r + Separador();
}

QString TZARuNFeDANFEClass::ManterInformacoesDadosAdicionais(const TNFe &nfe) const {
    // The order of this sum is the order in the box, with the protocol first and the contingency
    // notice last.
    QString r = ManterProtocolo(nfe) + ManterSuframa(nfe) + ManterPagamentos(nfe) + ManterDocreferenciados(nfe)
                + ManterInfAdFisco(nfe) + ManterObsFisco(nfe) + ManterProcreferenciado(nfe) + ManterInfContr(*this, nfe)
                + ManterInfCompl(nfe) + ManterContingencia(nfe);
    // Runs on the joined text, so semicolons typed in the note's own observations break the line
    // too.
    return r.replace(QLatin1Char(';'), QStringLiteral("\r\n"));
}
