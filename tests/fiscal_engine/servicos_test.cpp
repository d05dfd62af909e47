// The services table (versioned keys, redirects, the file beside the program), the schema pick
// by version, saving with the UTF-8 rule, and the key and number formatting.

#include "apoio_motor.h"

#include "fiscal_engine/nfe/formatacao_dfe.h"
#include "fiscal_model/cp1252.h"

using apoio_motor::Erro;
using apoio_motor::GravarArquivo;
using apoio_motor::LerArquivo;
using apoio_motor::MotorTeste;

namespace {

const char *kTabela =
    "[NFCe_SP_P]\r\n"
    "URL-QRCode=https://qr.sp/sem-versao\r\n"
    "URL-QRCode_1.00=https://qr.sp/v1\r\n"
    "NFeAutorizacao_3.10=https://sp/aut310\r\n"
    "NfeAutorizacao_4.00=https://sp/aut400\r\n"
    "NfeConsultaCadastro_2.00=https://sp/cad200\r\n"
    "NfeConsultaCadastro_3.10=https://sp/cad310\r\n"
    "NfeStatusServico_3.10=https://sp/st310\r\n"
    "[NFe_CE_P]\r\n"
    "Usar=NFe_SVRS_P\r\n"
    "[NFe_SVRS_P]\r\n"
    "NfeStatusServico_4.00=https://svrs/st400\r\n"
    "[NFe_BA_P]\r\n"
    "NfeStatusServico_4.00=https://ba/st400\r\n"
    "SoapAction=SOAP_BA\r\n"
    "WSDL=WSDL_FALTA\r\n"
    "[SOAP_BA]\r\n"
    "NfeStatusServico_4.00=acao-ba\r\n"
    "[NFe_AA_P]\r\n"
    "Usar=NFe_BB_P\r\n"
    "[NFe_BB_P]\r\n"
    "Usar=NFe_AA_P\r\n"
    "[NFe_PE_P]\r\n"
    "Usar=NFe_FALTA_P\r\n";

struct Busca {
    std::string url;
    double versao;
};

Busca buscar(TZARuNFe &m, const std::string &modelo, const std::string &uf, const std::string &servico, double versao) {
    std::string url;
    m.TZARuDFe::LerServicoDeParams(modelo, uf, TdfeTipoAmbiente::taProducao, servico, versao, url);
    return {url, versao};
}

}  // namespace

TEST(TabelaServicos, VersoesRedirecionamentosEFalhas) {
    MotorTeste t;
    TZARuNFe &m = t.motor;
    m.Configuracoes.WebServices.Params = {};
    GravarArquivo(m.Configuracoes.Arquivos.IniServicos(), kTabela);

    struct Caso {
        const char *modelo, *uf, *servico;
        double versao;
        const char *url;
        double versaoLida;
    } casos[] = {
        {"NFCe", "SP", "URL-QRCode", 2.00, "https://qr.sp/v1", 1.00},
        {"NFCe", "SP", "URL-QRCode", 0, "https://qr.sp/sem-versao", 0},
        {"NFCe", "SP", "URL-QRCode", 1.00, "https://qr.sp/v1", 1.00},
        // Keys compare without regard to case; the highest version not above the request.
        {"NFCe", "SP", "NfeAutorizacao", 4.00, "https://sp/aut400", 4.00},
        {"NFCe", "SP", "NfeAutorizacao", 3.50, "https://sp/aut310", 3.10},
        {"NFCe", "SP", "NfeConsultaCadastro", 4.00, "https://sp/cad310", 3.10},
        // A service with a schema takes the version of the schema file at hand.
        {"NFCe", "SP", "NfeStatusServico", 4.00, "https://sp/st310", 4.00},
        {"nfe", "ce", "NfeStatusServico", 4.00, "https://svrs/st400", 4.00},
    };
    for (const Caso &c : casos) {
        const Busca b = buscar(m, c.modelo, c.uf, c.servico, c.versao);
        EXPECT_EQ(b.url, c.url) << c.servico << " " << c.versao;
        EXPECT_DOUBLE_EQ(b.versao, c.versaoLida) << c.servico << " " << c.versao;
    }
    double v = 4;
    std::string url, wsdl, soap;
    m.TZARuDFe::LerServicoDeParams("NFe", "BA", TdfeTipoAmbiente::taProducao, "NfeStatusServico", v, url, wsdl, soap);
    EXPECT_EQ(url, "https://ba/st400");
    EXPECT_EQ(soap, "acao-ba");
    EXPECT_EQ(wsdl, "");

    const std::string arq = " no arquivo \"ZARuNFeServicos\"";
    EXPECT_EQ(Erro([&] { buscar(m, "NFe", "AA", "NfeStatusServico", 4); }),
              "Redirecionamento circular detectado: Sessão \"NFe_AA_P\"" + arq);
    EXPECT_EQ(Erro([&] { buscar(m, "NFe", "PE", "NfeStatusServico", 4); }),
              "Sessão \"NFe_FALTA_P\", não encontrada" + arq);
    EXPECT_EQ(Erro([&] { buscar(m, "NFe", "MG", "NfeStatusServico", 4); }),
              "Sessão \"NFe_MG_P\", não encontrada" + arq);
    EXPECT_EQ(Erro([&] { buscar(m, "NFe", "CE", "NfeInutilizacao", 4); }),
              "URL para o serviço \"NfeInutilizacao\" não encontrada na sessão \"NFe_SVRS_P\"" + arq);
    EXPECT_EQ(Erro([&] { buscar(m, "", "SP", "NfeStatusServico", 4); }), "ModeloDFe não pode ser vazio");
    EXPECT_EQ(Erro([&] { buscar(m, "NFe", "", "NfeStatusServico", 4); }), "UF não pode ser vazia");
    // The file replaced the whole built-in table.
    EXPECT_EQ(m.TabelaServicos().QuantidadeSecoes(), 8u);
    EXPECT_EQ(Erro([&] { buscar(m, "NFe", "SP", "NfeStatusServico", 4); }), "Sessão \"NFe_SP_P\", não encontrada" + arq);
}

TEST(TabelaServicos, TabelaEmbutidaDasAutoridades) {
    MotorTeste t;
    TZARuNFe &m = t.motor;
    EXPECT_EQ(m.TabelaServicos().QuantidadeSecoes(), 127u);
    // The schema folder holds envEvento at 1.00: the event service reports that version.
    double v = 4;
    std::string url;
    m.TZARuDFe::LerServicoDeParams("NFe", "CE", TdfeTipoAmbiente::taHomologacao, "RecepcaoEvento", v, url);
    EXPECT_EQ(url, "https://nfe-homologacao.svrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx");
    EXPECT_DOUBLE_EQ(v, 1.00);
    // Every state has its services, directly or through the shared authorisers, in both models.
    for (const char *uf : {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                           "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"})
        for (const char *modelo : {"NFe", "NFCe"})
            for (auto amb : {TdfeTipoAmbiente::taProducao, TdfeTipoAmbiente::taHomologacao}) {
                EXPECT_EQ(m.LerURLDeParams(modelo, uf, amb, "NfeAutorizacao", 4.00).rfind("https://", 0), 0u) << modelo << uf;
                if (std::string(modelo) == "NFCe")
                    EXPECT_FALSE(m.LerURLDeParams(modelo, uf, amb, "URL-QRCode", 2.00).empty()) << uf;
            }
    // The contingency sections by the emission type, whatever the state.
    m.Configuracoes.Geral.FormaEmissao = TdfeTipoEmissao::teSVCRS;
    m.Configuracoes.Geral.SetModeloDF(TdfeModeloDF::moNFe);
    std::string wsdl, soap;
    m.LerServicoDeParams(TLayOut::LayNfeAutorizacao, v, url, wsdl, soap);
    EXPECT_EQ(url, "https://nfe-homologacao.svrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx");
    m.Configuracoes.Geral.FormaEmissao = TdfeTipoEmissao::teSVCAN;
    m.LerServicoDeParams(TLayOut::LayNfeAutorizacao, v, url, wsdl, soap);
    EXPECT_EQ(url, "https://hom.svc.fazenda.gov.br/NFeAutorizacao4/NFeAutorizacao4.asmx");
    EXPECT_EQ(m.LerVersaoDeParams(TLayOut::LayNfeStatusServico), "4.00");
}

// The addresses of the built-in table that were set from what the states publish, as the engine
// reads them for an NFC-e (QR code version 2, the consultation printed and written in urlChave).
TEST(TabelaServicos, EnderecosPublicadosPelosEstados) {
    MotorTeste t;
    TZARuNFe &m = t.motor;
    const auto P = TdfeTipoAmbiente::taProducao, H = TdfeTipoAmbiente::taHomologacao;
    const struct {
        const char *uf;
        TdfeTipoAmbiente ambiente;
        const char *servico, *url;
    } casos[] = {
        {"SP", P, "URL-QRCode", "https://www.nfce.fazenda.sp.gov.br/qrcode"},
        {"SP", H, "URL-QRCode", "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode"},
        {"SP", H, "URL-ConsultaNFCe", "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"},
        {"PB", P, "URL-QRCode", "http://www.receita.pb.gov.br/nfce"},
    };
    for (const auto &c : casos)
        for (double versao : {0.0, 1.00, 2.00}) {
            SCOPED_TRACE(std::string(c.uf) + " " + c.servico + " " + std::to_string(versao) +
                         (c.ambiente == P ? " produção" : " homologação"));
            EXPECT_EQ(m.LerURLDeParams("NFCe", c.uf, c.ambiente, c.servico, versao), c.url);
        }
}

TEST(Schemas, VersaoEscolhidaSemImportarCaixa) {
    MotorTeste t;
    TZARuNFe &m = t.motor;
    const std::string pasta = m.Configuracoes.Arquivos.PathSchemas();
    struct Caso {
        const char *base;
        double versao;
        const char *arquivo;
        double lida;
    } casos[] = {
        {"Nfe", 4.00, "nfe_v4.00.xsd", 4.00},
        {"Nfe", 4.01, "nfe_v4.00.xsd", 4.00},
        {"InutNFe", 4.00, "inutNFe_v4.00.xsd", 4.00},
        {"envEvento", 4.00, "envEvento_v1.00.xsd", 1.00},
        {"consStatServ", 3.10, "", 0},
        {"naoExiste", 4.00, "", 0},
    };
    for (const Caso &c : casos) {
        double v = c.versao;
        const std::string r = m.ObterVersaoSchemaDisponivel(c.base, v);
        EXPECT_EQ(r, *c.arquivo ? pasta + c.arquivo : std::string()) << c.base;
        EXPECT_DOUBLE_EQ(v, c.lida) << c.base;
    }
    EXPECT_EQ(SchemaNFeToStr(TSchemaNFe::schInutNFe), "InutNFe");
    EXPECT_EQ(m.GerarNomeArqSchema(TLayOut::LayNfeInutilizacao, 4.00), pasta + "inutNFe_v4.00.xsd");
    EXPECT_EQ(m.GerarNomeArqSchema(TLayOut::LayNfeAutorizacao, 4.00), pasta + "nfe_v4.00.xsd");
    EXPECT_EQ(m.GerarNomeArqSchemaEvento(TSchemaNFe::schEnvCCe, 1.00), pasta + "e110110_v1.00.xsd");
    EXPECT_EQ(m.GerarNomeArqSchemaEvento(TSchemaNFe::schEnvCCe, 0), "");
    EXPECT_EQ(m.SchemaDoServico("URL-QRCode"), "");
    EXPECT_EQ(m.SchemaDoServico("NfeStatusServico"), "consStatServ");

    QDir().mkpath(QString::fromStdString(t.caminho("vazia")));
    m.Configuracoes.Arquivos.SetPathSchemas(t.caminho("vazia"));
    double v = 4;
    EXPECT_EQ(Erro([&] { m.ObterVersaoSchemaDisponivel("Nfe", v); }),
              "Nenhum arquivo de Schema encontrado na pasta: \n" + t.caminho("vazia") + "/");
}

TEST(Gravar, DeclaracaoECodificacao) {
    MotorTeste t;
    TZARuNFe &m = t.motor;
    const std::string decl = kDeclaracaoUTF8;
    const std::string utf8 = "<a>Pão<-><-></a>";
    const std::string cp1252 = Utf8ParaCp1252("<a>Pão</a>");
    struct Caso {
        const char *nome;
        std::string conteudo;
        bool ehUtf8;
        std::string gravado;
    } casos[] = {
        {"ja_declarado.xml", decl + "<a>Pão</a>", true, decl + "<a>Pão</a>"},
        {"ja_declarado_flag_falso.xml", decl + "<a>Pão</a>", false, decl + "<a>Pão</a>"},
        {"utf8.xml", utf8, true, decl + "<a>Pão</a>"},
        {"cp1252.xml", cp1252, false, decl + "<a>Pão</a>"},
    };
    for (const Caso &c : casos) {
        ASSERT_TRUE(m.Gravar(c.nome, c.conteudo, t.caminho("saida"), c.ehUtf8));
        EXPECT_EQ(LerArquivo(t.caminho("saida/") + c.nome), c.gravado) << c.nome;
    }
    // Without a folder: PathSalvar.
    ASSERT_TRUE(m.Gravar("sem_pasta.xml", "<a/>"));
    EXPECT_EQ(LerArquivo(t.caminho("Docs/sem_pasta.xml")), decl + "<a/>");
    EXPECT_EQ(Erro([&] { m.Gravar(t.caminho("saida") + "/", "<a/>"); }), "Erro ao salvar.\r\nNome de arquivo não informado");
    bool logado = false;
    m.OnGerarLog = [&](const std::string &msg, bool &tratado) {
        logado = msg.rfind("ERRO: Erro ao salvar.", 0) == 0;
        tratado = true;
    };
    EXPECT_FALSE(m.Gravar("/proc/nao/pode.xml", "<a/>"));
    EXPECT_TRUE(logado);
}

TEST(Formatacao, ChaveNumeroEElementoDoDocumento) {
    EXPECT_EQ(FormatarChaveAcesso("NFe35240311222333000181650010000001231123456780"),
              "3524 0311 2223 3300 0181 6500 1000 0001 2311 2345 6780");
    EXPECT_EQ(FormatarChaveAcesso("35.24-03"), "3524 03");
    EXPECT_EQ(FormatarChaveAcesso(""), "");
    struct {
        const char *n, *f;
    } numeros[] = {{"123", "000.000.123"}, {" 45 ", "000.000.045"}, {"123456789", "123.456.789"},
                   {"1234567890", "123.456.789"}, {"", "000.000.000"}};
    for (const auto &c : numeros) EXPECT_EQ(FormatarNumeroDocumentoFiscal(c.n), c.f) << c.n;

    const std::string ns = "http://www.portalfiscal.inf.br/nfe";
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string nfe = "<NFe xmlns=\"" + ns + "\"><infNFe Id=\"NFe1\"><x>1</x></infNFe></NFe>";
    // Inside nfeProc: the element with its own namespace, after the declaration.
    EXPECT_EQ(ObterDFeXML(decl + "<nfeProc versao=\"4.00\" xmlns=\"" + ns + "\">" + nfe + "<protNFe/></nfeProc>", "NFe", ns),
              decl + nfe);
    // A root without namespace is rebuilt with the given one, whatever the tag's case.
    EXPECT_EQ(ObterDFeXML(decl + "<nfe><infNFe Id=\"NFe1\"><x>1</x></infNFe></nfe>", "NFe", ns), decl + nfe);
    EXPECT_EQ(ObterDFeXML("<NFe><a/></NFe>", "NFe", ns), "<NFe xmlns=\"" + ns + "\"><a/></NFe>");
    EXPECT_EQ(ObterDFeXML(decl + "<NFeX><a/></NFeX>", "NFe", ns), "");
    EXPECT_EQ(ObterDFeXML(decl + "<outro/>", "NFe", ns), "");
}
