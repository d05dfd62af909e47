// The groups after payment: additional information with observations and process references,
// export by layout, purchase, sugar cane with its counts, and the technical responsible with the
// hash of its security code.

#include "nfe_documento_teste.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <functional>

#include <string>
#include <vector>

using namespace nfe_teste;
using dfeNFeW::TNFeW;

namespace {

class AdicionaisW : public FusoFixo {};

const std::string kMax = "Número de ocorrências maior que o máximo permitido - Máximo ";

struct Caso {
    const char *nome;
    double versao;
    void (*preparar)(TNFe &);
    const char *grupo;
    std::string esperado;
    std::vector<std::string> alertas;
    // Written straight by the writer: a text the schema refuses although no rule gives an alert.
    bool direto = false;
};

void Verificar(const Caso &c, const std::function<void(TNFeW &)> &ajustar = {}) {
    TNFe nfe;
    PreencherMinimo(nfe, c.versao, 55, TdfeCRT::crtRegimeNormal);
    c.preparar(nfe);
    const Escrita e = c.direto ? EscreverDireto(nfe, ajustar) : Escrever(nfe, ajustar);
    EXPECT_EQ(SemNivel(e.alertas), c.alertas) << c.nome;
    EXPECT_EQ(Fragmento(e.xml, c.grupo), c.esperado) << c.nome;
}

void Obs(TNFe &nfe, int n) {
    for (int i = 0; i < n; ++i) {
        TobsContCollectionItem &o = nfe.InfAdic.obsCont.New();
        o.xCampo = "C" + std::to_string(i);
        o.xTexto = "T";
    }
}

void Ref(TNFe &nfe, int n) {
    for (int i = 0; i < n; ++i) {
        TprocRefCollectionItem &p = nfe.InfAdic.procRef.New();
        p.nProc = "P";
        p.indProc = TdfeIndicadorProcesso::ipOutros;
    }
}

std::string Repetir(const std::string &s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

std::string ObsEsperadas(int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += "<obsCont xCampo=\"C" + std::to_string(i) + "\"><xTexto>T</xTexto></obsCont>";
    return r;
}

const Caso kInfAdic[] = {
    {"complemento em branco e nada mais", 4, [](TNFe &n) { n.InfAdic.infCpl = "   "; }, "infAdic", "", {}},
    {"fisco e complemento", 4,
     [](TNFe &n) { n.InfAdic.infAdFisco = "Documento emitido por ME ou EPP"; n.InfAdic.infCpl = "Mesa 12; garcom Ana"; },
     "infAdic", "<infAdic><infAdFisco>Documento emitido por ME ou EPP</infAdFisco><infCpl>Mesa 12; garcom Ana</infCpl>"
                "</infAdic>", {}},
    {"só uma observação do fisco", 4,
     [](TNFe &n) { TobsFiscoCollectionItem &o = n.InfAdic.obsFisco.New(); o.xCampo = "LEI"; o.xTexto = "12.741"; },
     "infAdic", "<infAdic><obsFisco xCampo=\"LEI\"><xTexto>12.741</xTexto></obsFisco></infAdic>", {}},
    {"nome com espaço final guardado no atributo", 4,
     [](TNFe &n) { TobsContCollectionItem &o = n.InfAdic.obsCont.New(); o.xCampo = "PEDIDO "; o.xTexto = "77"; },
     "infAdic", "<infAdic><obsCont xCampo=\"PEDIDO \"><xTexto>77</xTexto></obsCont></infAdic>", {}, true},
    {"nomes longo e vazio", 4,
     [](TNFe &n) {
         TobsContCollectionItem &a = n.InfAdic.obsCont.New(); a.xCampo = " ABCDEFGHIJKLMNOPQRST "; a.xTexto = "A";
         TobsContCollectionItem &b = n.InfAdic.obsCont.New(); b.xCampo = "ABCDEFGHIJKLMNOPQRSTU"; b.xTexto = "B";
         TobsFiscoCollectionItem &c = n.InfAdic.obsFisco.New(); c.xTexto = "C";
     },
     "infAdic", "<infAdic><obsCont xCampo=\" ABCDEFGHIJKLMNOPQRST \"><xTexto>A</xTexto></obsCont>"
                "<obsCont xCampo=\"ABCDEFGHIJKLMNOPQRSTU\"><xTexto>B</xTexto></obsCont>"
                "<obsFisco xCampo=\"\"><xTexto>C</xTexto></obsFisco></infAdic>",
     {"ID:Z05/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido.",
      "ID:Z08/xCampo(Identificação do Campo) - Nenhum valor informado."}},
    {"dez observações", 4, [](TNFe &n) { Obs(n, 10); }, "infAdic", "<infAdic>" + ObsEsperadas(10) + "</infAdic>", {}},
    {"onze observações: um alerta e as onze escritas", 4, [](TNFe &n) { Obs(n, 11); },
     "infAdic", "<infAdic>" + ObsEsperadas(11) + "</infAdic>",
     {"ID:Z04/obsCont(Observações de interesse do contribuite) - " + kMax + "10."}},
    {"processos por origem e ato", 4,
     [](TNFe &n) {
         TprocRefCollectionItem &a = n.InfAdic.procRef.New();
         a.nProc = "0001234-56.2024"; a.indProc = TdfeIndicadorProcesso::ipJusticaFederal;
         a.tpAto = TtpAto::taRegimeEspecial;
         TprocRefCollectionItem &b = n.InfAdic.procRef.New();
         b.nProc = "RE-1"; b.indProc = TdfeIndicadorProcesso::ipSEFAZ; b.tpAto = TtpAto::taNenhum;
         TprocRefCollectionItem &c = n.InfAdic.procRef.New();
         c.nProc = "TA-2"; c.indProc = TdfeIndicadorProcesso::ipSEFAZ; c.tpAto = TtpAto::taTermoAcordo;
     },
     "infAdic", "<infAdic><procRef><nProc>0001234-56.2024</nProc><indProc>1</indProc></procRef>"
                "<procRef><nProc>RE-1</nProc><indProc>0</indProc></procRef>"
                "<procRef><nProc>TA-2</nProc><indProc>0</indProc><tpAto>08</tpAto></procRef></infAdic>", {}},
    {"cem processos", 4, [](TNFe &n) { Ref(n, 100); },
     "infAdic", "<infAdic>" + Repetir("<procRef><nProc>P</nProc><indProc>9</indProc></procRef>", 100) + "</infAdic>",
     {}},
    {"cento e um processos", 4, [](TNFe &n) { Ref(n, 101); },
     "infAdic", "<infAdic>" + Repetir("<procRef><nProc>P</nProc><indProc>9</indProc></procRef>", 101) + "</infAdic>",
     {"ID:Z10/procRef() - " + kMax + "100."}},
};

TEST_F(AdicionaisW, AdditionalInformation) {
    for (const Caso &c : kInfAdic) Verificar(c);
}

const Caso kExportaCompra[] = {
    {"exportação em 4.00 só com o campo antigo", 4,
     [](TNFe &n) { n.exporta.UFembarq = "SP"; n.exporta.xLocEmbarq = "PORTO DE SANTOS"; }, "exporta", "", {}},
    {"exportação em 4.00", 4,
     [](TNFe &n) { n.exporta.UFSaidaPais = "SP"; n.exporta.xLocExporta = "PORTO DE SANTOS";
                   n.exporta.xLocDespacho = "RECINTO ALFANDEGADO"; },
     "exporta", "<exporta><UFSaidaPais>SP</UFSaidaPais><xLocExporta>PORTO DE SANTOS</xLocExporta>"
                "<xLocDespacho>RECINTO ALFANDEGADO</xLocDespacho></exporta>", {}},
    {"exportação com UF inválida", 4,
     [](TNFe &n) { n.exporta.UFSaidaPais = "XX"; n.exporta.xLocExporta = "PORTO"; },
     "exporta", "<exporta><UFSaidaPais>XX</UFSaidaPais><xLocExporta>PORTO</xLocExporta></exporta>",
     {"ID:ZA02/UFSaidaPais(Sigla da UF onde ocorrerá o embarque dos produtos) - Conteúdo inválido."}},
    {"exportação em 3.00 pelo campo antigo", 3,
     [](TNFe &n) { n.exporta.UFembarq = "RJ"; n.exporta.xLocEmbarq = "PORTO DO RIO";
                   n.exporta.UFSaidaPais = "SP"; n.exporta.xLocExporta = "SANTOS"; },
     "exporta", "<exporta><UFEmbarq>RJ</UFEmbarq><xLocEmbarq>PORTO DO RIO</xLocEmbarq></exporta>", {}},
    {"compra em branco", 4, [](TNFe &n) { n.compra.xNEmp = " "; n.compra.xCont = "  "; }, "compra", "", {}},
    {"compra só com pedido", 4, [](TNFe &n) { n.compra.xPed = "PED-2024-881"; },
     "compra", "<compra><xPed>PED-2024-881</xPed></compra>", {}},
    {"compra pública completa", 4,
     [](TNFe &n) { n.compra.xNEmp = "2024NE000123"; n.compra.xPed = "PED-9"; n.compra.xCont = "CT-45/2024"; },
     "compra", "<compra><xNEmp>2024NE000123</xNEmp><xPed>PED-9</xPed><xCont>CT-45/2024</xCont></compra>", {}},
};

TEST_F(AdicionaisW, ExportAndPurchase) {
    for (const Caso &c : kExportaCompra) Verificar(c);
}

void Cana(TNFe &n, int dias, int deducoes) {
    TCana &c = n.cana;
    c.safra = "2024/2025";
    c.ref = "06/2024";
    for (int d = 1; d <= dias; ++d) {
        TForDiaCollectionItem &f = c.fordia.New();
        f.dia = d;
        f.qtde = Reais("1000.5");
    }
    c.qTotMes = 1000.5 * dias;
    c.qTotAnt = 2500;
    c.qTotGer = 2500 + 1000.5 * dias;
    for (int i = 0; i < deducoes; ++i) {
        TDeducCollectionItem &d = c.deduc.New();
        d.xDed = "TAXA " + std::to_string(i + 1);
        d.vDed = Reais("1.5");
    }
    c.vFor = Reais("5000");
    c.vTotDed = Reais("1.5") * static_cast<std::int64_t>(deducoes);
    c.vLiqFor = c.vFor - c.vTotDed;
}

TEST_F(AdicionaisW, SugarCane) {
    {
        TNFe nfe;
        PreencherMinimo(nfe, 4, 55, TdfeCRT::crtRegimeNormal);
        Cana(nfe, 2, 1);
        const Escrita e = Escrever(nfe);
        EXPECT_TRUE(e.ok) << e.Alertas();
        EXPECT_EQ(Fragmento(e.xml, "cana"),
                  "<cana><safra>2024/2025</safra><ref>06/2024</ref>"
                  "<forDia dia=\"1\"><qtde>1000.5000000000</qtde></forDia>"
                  "<forDia dia=\"2\"><qtde>1000.5000000000</qtde></forDia>"
                  "<qTotMes>2001.0000000000</qTotMes><qTotAnt>2500.0000000000</qTotAnt>"
                  "<qTotGer>4501.0000000000</qTotGer><deduc><xDed>TAXA 1</xDed><vDed>1.50</vDed></deduc>"
                  "<vFor>5000.00</vFor><vTotDed>1.50</vTotDed><vLiqFor>4998.50</vLiqFor></cana>");
    }
    struct {
        int dias, deducoes;
        std::vector<std::string> alertas;
    } limites[] = {
        {31, 10, {}},
        {32, 10, {"ID:ZC04/forDia(Grupo de Fornecimento diário de cana) - " + kMax + "31."}},
        {31, 11, {"ID:ZC10/deduc(Grupo de Deduções – Taxas e Contribuições) - " + kMax + "10."}},
    };
    for (const auto &l : limites) {
        TNFe nfe;
        PreencherMinimo(nfe, 4, 55, TdfeCRT::crtRegimeNormal);
        Cana(nfe, l.dias, l.deducoes);
        const Escrita e = Escrever(nfe);
        EXPECT_EQ(SemNivel(e.alertas), l.alertas) << l.dias << " " << l.deducoes;
        const std::string cana = Fragmento(e.xml, "cana");
        EXPECT_EQ(Ocorrencias(cana, "<forDia dia="), static_cast<std::size_t>(l.dias));
        EXPECT_EQ(Ocorrencias(cana, "<deduc>"), static_cast<std::size_t>(l.deducoes));
    }
    // Nothing at all: no group; only a harvest: the group with its required totals.
    TNFe nfe;
    PreencherMinimo(nfe, 4, 55, TdfeCRT::crtRegimeNormal);
    nfe.cana.safra = "  ";
    EXPECT_EQ(Escrever(nfe).xml.find("<cana>"), std::string::npos);
    nfe.cana.safra = "2024";
    TNFeW w(nfe);
    w.GerarXml();
    EXPECT_EQ(Fragmento(w.Gerador.ArquivoFormatoXML, "cana"),
              "<cana><safra>2024</safra><qTotMes>0.0000000000</qTotMes><qTotAnt>0.0000000000</qTotAnt>"
              "<qTotGer>0.0000000000</qTotGer><vFor>0.00</vFor><vTotDed>0.00</vTotDed><vLiqFor>0.00</vLiqFor></cana>");
}

void RespTec(TNFe &n) {
    n.infRespTec.CNPJ = "11.222.333/0001-81";
    n.infRespTec.xContato = "Suporte Velkaro";
    n.infRespTec.email = "suporte@velkaro.com.br";
    n.infRespTec.fone = "1132221100";
}

std::string HashEsperado(const std::string &csrt, const std::string &chave) {
    return QCryptographicHash::hash(QByteArray::fromStdString(csrt + chave), QCryptographicHash::Sha1)
        .toBase64()
        .toStdString();
}

TEST_F(AdicionaisW, TechnicalResponsible) {
    const std::string base = "<infRespTec><CNPJ>11222333000181</CNPJ><xContato>Suporte Velkaro</xContato>"
                             "<email>suporte@velkaro.com.br</email><fone>1132221100</fone>";
    // Without an identifier or without a code, no hash.
    for (int id : {0, 1}) {
        TNFe nfe;
        PreencherMinimo(nfe, 4, 55, TdfeCRT::crtRegimeNormal);
        RespTec(nfe);
        const Escrita e = Escrever(nfe, [id](TNFeW &w) { w.IdCSRT = id; w.CSRT = id == 0 ? "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO" : ""; });
        EXPECT_TRUE(e.ok) << e.Alertas();
        EXPECT_EQ(Fragmento(e.xml, "infRespTec"), base + "</infRespTec>") << id;
    }
    // With both, the identifier in two digits and the hash of the code with this document's key.
    const std::string csrt = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
    std::string hashes[2];
    for (int i = 0; i < 2; ++i) {
        TNFe nfe;
        PreencherMinimo(nfe, 4, 55, TdfeCRT::crtRegimeNormal);
        nfe.Ide.nNF = 4521 + i;
        RespTec(nfe);
        const auto ajustar = [&csrt](TNFeW &w) { w.IdCSRT = 1; w.CSRT = csrt; };
        const Escrita e = Escrever(nfe, ajustar);
        EXPECT_TRUE(e.ok) << e.Alertas();
        hashes[i] = HashEsperado(csrt, e.chave);
        ASSERT_EQ(hashes[i].size(), 28u);
        EXPECT_EQ(Fragmento(e.xml, "infRespTec"),
                  base + "<idCSRT>01</idCSRT><hashCSRT>" + hashes[i] + "</hashCSRT></infRespTec>");
        // The code itself never travels.
        EXPECT_EQ(e.xml.find(csrt), std::string::npos);
        // The group closes infNFe.
        EXPECT_NE(e.xml.find("</infRespTec></infNFe>"), std::string::npos);
    }
    EXPECT_NE(hashes[0], hashes[1]);

    // No CNPJ: no group; before layout 4.00: no group either; a bad CNPJ: its alert.
    TNFe nfe;
    PreencherMinimo(nfe, 4, 55, TdfeCRT::crtRegimeNormal);
    RespTec(nfe);
    nfe.infRespTec.CNPJ.clear();
    EXPECT_EQ(Escrever(nfe).xml.find("<infRespTec>"), std::string::npos);
    TNFe antiga;
    PreencherMinimo(antiga, 3.1, 55, TdfeCRT::crtRegimeNormal);
    RespTec(antiga);
    EXPECT_EQ(Escrever(antiga).xml.find("<infRespTec>"), std::string::npos);
    RespTec(nfe);
    nfe.infRespTec.CNPJ = "11222333000182";
    nfe.infRespTec.fone = "123";
    EXPECT_EQ(SemNivel(Escrever(nfe).alertas),
              (std::vector<std::string>{"ID:#82/CNPJ(CNPJ(MF)) - Conteúdo inválido.",
                                        "ID:#085/fone(Telefone) - Tamanho menor que o mínimo permitido [123]."}));
}

TEST_F(AdicionaisW, GroupsFollowPaymentInTheLayoutOrder) {
    TNFe nfe;
    PreencherMinimo(nfe, 4, 55, TdfeCRT::crtRegimeNormal);
    nfe.InfAdic.infCpl = "Obrigado pela preferencia";
    nfe.exporta.UFSaidaPais = "SP";
    nfe.exporta.xLocExporta = "SANTOS";
    nfe.compra.xPed = "PED-1";
    Cana(nfe, 1, 0);
    RespTec(nfe);
    const Escrita e = Escrever(nfe);
    ASSERT_TRUE(e.ok) << e.Alertas();
    const std::vector<std::string> ordem = {"</pag><infAdic>", "</infAdic><exporta>", "</exporta><compra>",
                                            "</compra><cana>", "</cana><infRespTec>", "</infRespTec></infNFe>"};
    std::size_t pos = 0;
    for (const auto &marca : ordem) {
        const auto p = e.xml.find(marca, pos);
        ASSERT_NE(p, std::string::npos) << marca;
        pos = p;
    }
}

} // namespace
