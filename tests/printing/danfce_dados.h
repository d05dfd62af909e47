#pragma once
// A store's NFC-e as the receipt tests print it: an authorised pizza-and-drink sale paid in
// cash with change, in production, with a consumer CPF, its QR code and consultation address.

#include "fiscal_engine/nfe/zaru_nfe.h"
#include "shell/inicio/configuracao_fiscal.h"

#include <string>

inline const std::string kChaveTeste = "35261212345678000195650010000012341000012345";
inline const std::string kQrTeste =
    "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=" + kChaveTeste + "|2|1|1|3A5F0C9E77B2D4A1";

struct NotaDanfce {
    TZARuNFe motor;
    NotaFiscal &nota;
    TZARuNFeDANFCeFortes danfce;

    NotaDanfce() : nota(motor.NotasFiscais.Add()) {
        using namespace dfeNFe;
        TNFe &n = nota.NFe;
        n.infNFe.ID = "NFe" + kChaveTeste;
        n.infNFe.SetVersao(4.0);
        n.Ide.cUF = 35;
        n.Ide.tpAmb = TdfeTipoAmbiente::taProducao;
        n.Ide.tpEmis = TdfeTipoEmissao::teNormal;
        n.Ide.modelo = 65;
        n.Ide.serie = 1;
        n.Ide.nNF = 1234;
        n.Ide.dEmi = TDataHora::DataHora(2026, 12, 10, 20, 15, 30);
        n.Emit.CNPJCPF = "12345678000195";
        n.Emit.xNome = "PIZZARIA BELLA NAPOLI LTDA";
        n.Emit.xFant = "Bella Napoli";
        n.Emit.IE = "123456789012";
        n.Emit.EnderEmit.xLgr = "Rua das Flores";
        n.Emit.EnderEmit.nro = "120";
        n.Emit.EnderEmit.xBairro = "Centro";
        n.Emit.EnderEmit.xMun = "São Paulo";
        n.Emit.EnderEmit.UF = "SP";
        n.Emit.EnderEmit.CEP = 1310100;
        n.Emit.EnderEmit.fone = "1133334444";
        n.Dest.CNPJCPF = "12345678909";
        item("101", "PIZZA MUSSARELA GRANDE", 1, 4590);
        item("205", "REFRIGERANTE LATA 350ML", 2, 650);
        n.Total.ICMSTot.vProd = Currency::fromCents(5890);
        n.Total.ICMSTot.vNF = Currency::fromCents(5890);
        n.Total.ICMSTot.vTotTrib = Currency::fromCents(1234);
        auto &p = n.pag.Add();
        p.tPag = TdfeFormaPagamento::fpDinheiro;
        p.vPag = Currency::fromCents(6000);
        n.pag.vTroco = Currency::fromCents(110);
        n.procNFe.nProt = "135260000012345";
        n.procNFe.dhRecbto = TDataHora::DataHora(2026, 12, 10, 20, 15, 35);
        n.procNFe.cStat = 100;
        n.procNFe.chNFe = kChaveTeste;
        n.infNFeSupl.qrCode = kQrTeste;
        n.infNFeSupl.urlChave = "https://www.nfce.fazenda.sp.gov.br/consulta";
        danfce.MostraPreview = false;
        motor.SetDANFE(&danfce);
    }

    dfeNFe::TDetCollectionItem &item(const char *cod, const char *desc, int qtd, int centavosUnit) {
        auto &d = nota.NFe.Det.Add();
        d.Prod.nItem = nota.NFe.Det.Count();
        d.Prod.cProd = cod;
        d.Prod.cEAN = "SEM GTIN";
        d.Prod.xProd = desc;
        d.Prod.uCom = "UN";
        d.Prod.qCom = Currency::fromUnits(qtd);
        d.Prod.vUnCom = centavosUnit / 100.0;
        d.Prod.vProd = Currency::fromCents(static_cast<std::int64_t>(qtd) * centavosUnit);
        return d;
    }
};
