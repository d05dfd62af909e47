#pragma once
// A facade set up as the start-up sets it (certificate store folder, password, back ends) over
// the test PKI, and the unsigned documents that the fiscal model's writers produce.

#include "fiscal_engine/security/dfe_ssl.h"
#include "fiscal_model/evento_nfe.h"
#include "fiscal_model/requisicoes_nfe.h"
#include "support/base/pki_teste.h"
#include "support/base/validacao_xsd.h"

#include "../fiscal_model/nfe_documento_teste.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace apoio_seguranca {

inline std::unique_ptr<TDFeSSL> NovoFacade(const QString &serie = pki_teste::PKI().cnpjNoNome.serie) {
    const pki_teste::Pki &p = pki_teste::PKI();
    auto ssl = std::make_unique<TDFeSSL>();
    ssl->SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
    ssl->SetSSLHttpLib(TSSLHttpLib::httpWinINet);
    ssl->SetSSLXmlSignLib(TSSLXmlSignLib::xsMsXml);
    ssl->PastaCertificados = (p.pasta + QStringLiteral("/pfx")).toStdString();
    ssl->ArquivoCA = p.ca.toStdString();
    ssl->SetSenha(p.senha.toStdString());
    ssl->SetNumeroSerie(serie.toStdString());
#ifdef VELKARO_LEITOR_VAZIO
    // No card in the reader: the store is the folder alone, whatever tokens the machine has.
    ssl->ModuloPKCS11 = VELKARO_LEITOR_VAZIO;
#endif
    return ssl;
}

// The message of the engine's error that f raises.
inline std::string Erro(const std::function<void()> &f) {
    try {
        f();
    } catch (const EZARuDFeException &e) {
        return e.what();
    }
    return "(nenhum erro)";
}

inline std::string Schema(const std::string &relativo) {
    return (Pasta_Schemas() + QLatin1Char('/') + QString::fromStdString(relativo)).toStdString();
}

// An NFC-e (65) or NF-e (55) without its signature.
inline std::string NotaSemAssinatura(int modelo, int itens = 1, const std::string &infCpl = {}) {
    using namespace nfe_teste;
    TNFe nfe;
    PreencherMinimo(nfe, 4, modelo);
    for (int i = 1; i < itens; ++i) {
        NovoItem(nfe, "000011", "REFRIGERANTE LATA", "2", "5", "10.00").Imposto.ICMS.CSOSN = TdfeCSOSNIcms::csosn102;
        nfe.Total.ICMSTot.vProd = nfe.Total.ICMSTot.vProd + Reais("10.00");
        nfe.Total.ICMSTot.vNF = nfe.Total.ICMSTot.vNF + Reais("10.00");
        nfe.pag.GetItem(0).vPag = nfe.pag.GetItem(0).vPag + Reais("10.00");
    }
    nfe.InfAdic.infCpl = infCpl;
    nfe.signature.Clear();
    return EscreverDireto(nfe).xml;
}

inline std::string CancelamentoSemAssinatura() {
    TEventoNFe lote;
    lote.Versao = "1.00";
    lote.idLote = 15;
    TInfEvento &ev = lote.Evento.New().InfEvento;
    ev.tpAmb = TdfeTipoAmbiente::taHomologacao;
    ev.CNPJ = "11222333000181";
    ev.chNFe = "35240111222333000181550010000000101123456787";
    ev.dhEvento = TDataHora::DataHora(2024, 1, 15, 10, 20, 30);
    ev.tpEvento = TdfeTpEvento::teCancelamento;
    ev.nSeqEvento = 1;
    ev.detEvento.nProt = "135240000000101";
    ev.detEvento.xJust = "Cliente desistiu da compra no caixa";
    lote.GerarXML();
    return lote.Gerador.ArquivoFormatoXML;
}

inline std::string InutilizacaoSemAssinatura() {
    TinutNFe inut;
    inut.tpAmb = TdfeTipoAmbiente::taHomologacao;
    inut.Versao = "4.00";
    inut.cUF = 35;
    inut.ano = 2024;
    inut.CNPJ = "11.222.333/0001-81";
    inut.modelo = 55;
    inut.serie = 1;
    inut.nNFIni = 10;
    inut.nNFFin = 12;
    inut.xJust = "Numeracao pulada por falha de energia no caixa";
    inut.GerarXML();
    return inut.Gerador.ArquivoFormatoXML;
}

}  // namespace apoio_seguranca
