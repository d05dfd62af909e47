/*
 * Builds the sample notes that the A4 DANFE tests share. NotasDanfeA4 joins an NF-e engine with a
 * DANFE component; nota() adds a note to the engine and fills it up to its authorisation, and
 * completar() then adds transport, duplicates and a long text to a note that nota() returned. The
 * key helpers give a 44-digit key that depends on the note number alone, so a test can work out
 * again the file name, bar code or printed key it expects.
 */
#pragma once
// A wholesale NF-e of a pizzeria's supplier as the A4 DANFE tests print it: authorised in
// production, items with ICMS, a carrier with two volumes, five duplicates and a long
// additional text.

#include "fiscal_engine/nfe/zaru_nfe.h"
#include "shell/inicio/configuracao_fiscal.h"

#include <string>

// Check digit of a key: weights 2 to 9 from the right, modulo 11.
inline int Digito_Chave_Teste(const std::string &base) {
    int soma = 0, peso = 2;
    for (auto it = base.rbegin(); it != base.rend(); ++it) {
        soma += (*it - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // Remainders 0 and 1 give 11 and 10, which both become 0. For note 1234 the sum is 560 and 560
    // % 11 is 10, so the digit is 1 and the key ends in 3451. The length of base is free, which
    // lets the tests check the 35 digits of a contingency key too.
    const int dv = 11 - soma % 11;
    return dv >= 10 ? 0 : dv;
}

// nNF is padded to nine digits and must not have more, as 9 minus a larger size wraps round in
// unsigned arithmetic. The lengths 2+4+14+2+3+9+1+8 make 43, and the check digit is the 44th.
inline std::string Chave_Danfe_Teste(int nNF) {
    // 35 SP, 2612, CNPJ, 55, series 001, the number, tpEmis 1, cNF, check digit.
    const std::string base = "3526121234567800019555001" + std::string(9 - std::to_string(nNF).size(), '0')
                             + std::to_string(nNF) + "1" + "00012345";
    return base + std::to_string(Digito_Chave_Teste(base));
}

struct NotasDanfeA4 {
    TZARuNFe motor;
    TZARuNFeDANFeRL danfe;

    // The engine is given the address of the danfe member, so a note printed through the engine
    // leaves its result, such as ArquivoPDF, in danfe. Keep the object in place while it is in
    // use.
    NotasDanfeA4() {
        danfe.Usuario = QStringLiteral("MARIA");
        motor.SetDANFE(&danfe);
    }

    NotaFiscal &nota(int nNF, int itens) {
        using namespace dfeNFe;
        NotaFiscal &nota = motor.NotasFiscais.Add();
        TNFe &n = nota.NFe;
        n.infNFe.ID = "NFe" + Chave_Danfe_Teste(nNF);
        n.infNFe.SetVersao(4.0);
        n.Ide.cUF = 35;
        n.Ide.tpAmb = TdfeTipoAmbiente::taProducao;
        n.Ide.natOp = "VENDA DE MERCADORIA";
        n.Ide.modelo = 55;
        n.Ide.serie = 1;
        n.Ide.nNF = nNF;
        n.Ide.tpNF = TdfeTipoNFe::tnSaida;
        n.Ide.dEmi = TDataHora::DataHora(2026, 12, 10, 9, 0, 0);
        n.Ide.dSaiEnt = TDataHora::DataHora(2026, 12, 10, 14, 30, 0);
        n.Emit.CNPJCPF = "12345678000195";
        n.Emit.xNome = "DISTRIBUIDORA DE ALIMENTOS PAULISTA LTDA";
        n.Emit.xFant = "DAP";
        n.Emit.IE = "123456789012";
        n.Emit.CRT = TdfeCRT::crtRegimeNormal;
        n.Emit.EnderEmit.xLgr = "Av. das Indústrias";
        n.Emit.EnderEmit.nro = "1500";
        n.Emit.EnderEmit.xBairro = "Distrito Industrial";
        n.Emit.EnderEmit.xMun = "Guarulhos";
        n.Emit.EnderEmit.cMun = 3518800;
        n.Emit.EnderEmit.UF = "SP";
        n.Emit.EnderEmit.CEP = 7220000;
        n.Emit.EnderEmit.fone = "1124445555";
        n.Dest.CNPJCPF = "98765432000198";
        n.Dest.xNome = "PIZZARIA BELLA NAPOLI LTDA";
        n.Dest.IE = "987654321098";
        n.Dest.EnderDest.xLgr = "Rua das Flores";
        n.Dest.EnderDest.nro = "120";
        n.Dest.EnderDest.xBairro = "Centro";
        n.Dest.EnderDest.xMun = "São Paulo";
        n.Dest.EnderDest.cMun = 3550308;
        n.Dest.EnderDest.UF = "SP";
        n.Dest.EnderDest.CEP = 1310100;
        std::int64_t total = 0;
        for (int i = 1; i <= itens; ++i) {
            auto &d = n.Det.Add();
            d.Prod.nItem = i;
            d.Prod.cProd = "P" + std::to_string(100 + i);
            d.Prod.cEAN = "SEM GTIN";
            d.Prod.xProd = "QUEIJO MUSSARELA FATIADO PECA " + std::to_string(i);
            d.Prod.NCM = "04061010";
            d.Prod.CFOP = "5102";
            d.Prod.uCom = "KG";
            // 2 KG at 39,90 make 79,80, and 18% of that is 14,364, stored as 14,36. Forty items
            // therefore total 3.192,00, a figure the PDF test looks for.
            d.Prod.qCom = Currency::fromUnits(2);
            d.Prod.vUnCom = 39.90;
            d.Prod.vProd = Currency::fromCents(7980);
            d.Imposto.ICMS.CST = TdfeCSTIcms::cst00;
            d.Imposto.ICMS.vBC = Currency::fromCents(7980);
            d.Imposto.ICMS.pICMS = Currency::fromUnits(18);
            d.Imposto.ICMS.vICMS = Currency::fromCents(1436);
            total += 7980;
        }
        n.Total.ICMSTot.vProd = Currency::fromCents(total);
        n.Total.ICMSTot.vNF = Currency::fromCents(total);
        n.Total.ICMSTot.vBC = Currency::fromCents(total);
        n.Total.ICMSTot.vICMS = Currency::fromCents(1436 * itens);
        n.procNFe.cStat = 100;
        n.procNFe.xMotivo = "Autorizado o uso da NF-e";
        n.procNFe.nProt = "135260000054321";
        n.procNFe.dhRecbto = TDataHora::DataHora(2026, 12, 10, 9, 1, 2);
        n.procNFe.chNFe = Chave_Danfe_Teste(nNF);
        return nota;
    }

    // Carrier, two volumes, five duplicates and an additional text longer than its box.
    static void completar(NotaFiscal &nota) {
        using namespace dfeNFe;
        TNFe &n = nota.NFe;
        n.Transp.modFrete = TdfeModalidadeFrete::mfContaEmitente;
        n.Transp.Transporta.CNPJCPF = "11222333000181";
        n.Transp.Transporta.xNome = "TRANSPORTES RAPIDO SUL LTDA";
        n.Transp.Transporta.xEnder = "Rod. Dutra km 210";
        n.Transp.Transporta.xMun = "Guarulhos";
        n.Transp.Transporta.UF = "SP";
        n.Transp.veicTransp.placa = "ABC1D23";
        n.Transp.veicTransp.UF = "SP";
        // Volumes and duplicates are appended, so a second call on the same note would double
        // them.
        for (int v = 1; v <= 2; ++v) {
            auto &vol = n.Transp.Vol.Add();
            vol.qVol = 10 * v;
            vol.esp = "CAIXA";
            vol.marca = "DAP";
            vol.nVol = "V" + std::to_string(v);
            vol.pesoL = Currency::fromRaw(25000 * v);   // 2,500 and 5,000
            vol.pesoB = Currency::fromRaw(27500 * v);
        }
        // Instalment 5 falls due on 10/05/2027 with 5 x 123,45 = 617,25, and the PDF test looks
        // for both. The sum, 1.851,75, is not tied to the note's total.
        for (int d = 1; d <= 5; ++d) {
            auto &dup = n.Cobr.Dup.Add();
            dup.nDup = "00" + std::to_string(d);
            dup.dVenc = TDataHora::Data(2027, d, 10);
            dup.vDup = Currency::fromCents(12345 * d);
        }
        std::string texto;
        for (int i = 1; i <= 40; ++i)
            texto += "Linha " + std::to_string(i) + " das informacoes complementares do pedido de compra da pizzaria;";
        n.InfAdic.infCpl = texto + "FIM DO TEXTO COMPLEMENTAR";
    }
};
