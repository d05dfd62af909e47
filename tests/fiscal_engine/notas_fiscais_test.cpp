// The notes of the engine generated, signed with the test certificate and validated against the
// program's schema folder; the NFC-e's QR code; loading saved notes; and the manager's batch,
// query and event rules over a recording stand-in of the SEFAZ calls.

#include "apoio_motor.h"

#include "fiscal_model/proc_nfe.h"

#include <regex>

using apoio_motor::Erro;
using apoio_motor::GravarArquivo;
using apoio_motor::LerArquivo;
using apoio_motor::MotorTeste;

namespace {

class DanfeGravado : public TZARuDFeDANFeReport {
public:
    std::vector<std::string> impressos;
    TdfeTipoImpressao TipoDANFE() const override { return TdfeTipoImpressao::tiNFCe; }
    void ImprimirDANFE(NotaFiscal *n) override { impressos.push_back(n ? n->NumID() : "todas"); }
    void ImprimirDANFEPDF(NotaFiscal *n) override { impressos.push_back("pdf"); }
    void ImprimirEVENTO() override { impressos.push_back("evento"); }
    std::string ArquivoPDF() const override { return {}; }
};

// The QR-code patterns of the layout in force (leiauteNFe_v4.00.xsd), versions 1 and 2.
const std::regex kQrV1(
    R"(((HTTPS?|https?)://.*\?chNFe=[0-9]{44}&nVersao=100&tpAmb=[1-2](&cDest=([A-Za-z0-9.:+-/)(]{0}|[A-Za-z0-9.:+-/)(]{5,20})?)?&dhEmi=[A-Fa-f0-9]{50}&vNF=(0|0\.[0-9]{2}|[1-9]{1}[0-9]{0,12}(\.[0-9]{2})?)&vICMS=(0|0\.[0-9]{2}|[1-9]{1}[0-9]{0,12}(\.[0-9]{2})?)&digVal=[A-Fa-f0-9]{56}&cIdToken=[0-9]{6}&cHashQRCode=[A-Fa-f0-9]{40}))");
const std::regex kQrV2Online(
    R"(((HTTPS?|https?)://.*\?p=([0-9]{34}(1|3|4)[0-9]{9})\|[2]\|[1-2]\|(0|[1-9]{1}([0-9]{1,5})?)\|[A-Fa-f0-9]{40}))");
const std::regex kQrV2Offline(
    R"(((HTTPS?|https?)://.*\?p=([0-9]{34}9[0-9]{9})\|[2]\|[1-2]\|([0]{1}[1-9]{1}|[1-2]{1}[0-9]{1}|[3]{1}[0-1]{1})\|(0|0\.[0-9]{2}|[1-9]{1}[0-9]{0,12}(\.[0-9]{2})?)\|[A-Fa-f0-9]{56}\|(0|[1-9]{1}([0-9]{1,5})?)\|[A-Fa-f0-9]{40}))");

std::string semDeclaracao(const std::string &xml) {
    const size_t f = xml.find("?>");
    return xml.rfind("<?xml", 0) == 0 ? xml.substr(f + 2) : xml;
}

std::string hex(const std::string &s, bool minusculas) {
    std::string r;
    const char *d = minusculas ? "0123456789abcdef" : "0123456789ABCDEF";
    for (unsigned char c : s) r += std::string{d[c >> 4], d[c & 15]};
    return r;
}

}  // namespace

TEST(NotasFiscais, NFCeENFeGeradasAssinadasEValidadas) {
    ASSERT_EQ(pki_teste::PKI().erro, QString());
    for (int modelo : {65, 55}) {
        SCOPED_TRACE(modelo);
        MotorTeste t(modelo == 65 ? TdfeModeloDF::moNFCe : TdfeModeloDF::moNFe);
        NotaFiscal &n = t.Nota(modelo, modelo == 55 ? 3 : 1);
        t.motor.NotasFiscais.Assinar();
        ASSERT_NO_THROW(t.motor.NotasFiscais.Validar()) << n.ErroValidacaoCompleto;
        const std::string &x = n.XMLAssinado();
        EXPECT_EQ(x, n.XMLOriginal());
        EXPECT_EQ(x.rfind(kDeclaracaoUTF8, 0), 0u);
        // The regenerated text carries the model's signature values and still verifies.
        std::string msg;
        EXPECT_TRUE(t.motor.SSL().VerificarAssinatura(x, msg, "infNFe")) << msg;
        EXPECT_EQ(n.NFe.signature.URI, "#NFe" + n.NumID());
        EXPECT_NE(x.find("<DigestValue>" + n.NFe.signature.DigestValue + "</DigestValue>"), std::string::npos);
        EXPECT_FALSE(n.NFe.signature.X509Certificate.empty());
        // Saved as it was signed, in the NF-e folder, under the key's name.
        ASSERT_EQ(n.NomeArq, "");
        const std::string arquivo = n.CalcularNomeArquivoCompleto();
        EXPECT_EQ(arquivo, t.motor.Configuracoes.Arquivos.PathNFe + "/" + (modelo == 65 ? "" : "") + n.NumID() + "-nfe.xml");
        const std::string salvo = LerArquivo(arquivo);
        EXPECT_EQ(salvo, x);
        if (modelo == 65) {
            const size_t supl = salvo.find("<infNFeSupl>");
            ASSERT_NE(supl, std::string::npos);
            EXPECT_LT(salvo.find("</infNFe>"), supl);
            EXPECT_LT(supl, salvo.find("<Signature"));
            const std::string &qr = n.NFe.infNFeSupl.qrCode;
            EXPECT_TRUE(std::regex_match(qr, kQrV2Online)) << qr;
            // The CSC id "000001" is written without its zeros.
            EXPECT_NE(qr.find("|2|2|1|"), std::string::npos) << qr;
            EXPECT_EQ(qr.rfind("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=" + n.NumID() + "|2|2|1|", 0), 0u) << qr;
            EXPECT_EQ(n.NFe.infNFeSupl.urlChave, "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
        } else {
            EXPECT_EQ(salvo.find("<infNFeSupl>"), std::string::npos);
        }
    }
}

TEST(NotasFiscais, QRCodeOffLineEVersao1NoPadraoDoSchema) {
    MotorTeste t;
    NotaFiscal &n = t.Nota(65);
    n.NFe.Ide.tpEmis = TdfeTipoEmissao::teOffLine;
    n.NFe.Ide.dhCont = n.NFe.Ide.dEmi;
    n.NFe.Ide.xJust = "Falta de comunicação com internet";
    n.Assinar();
    ASSERT_NO_THROW(n.Validar()) << n.ErroValidacaoCompleto;
    const std::string &qr = n.NFe.infNFeSupl.qrCode;
    EXPECT_TRUE(std::regex_match(qr, kQrV2Offline)) << qr;
    // Day of emission, total and the digest in SP's lower case, before the token id.
    EXPECT_NE(qr.find("|2|2|14|10.00|" + hex(n.NFe.signature.DigestValue, true) + "|1|"), std::string::npos) << qr;

    // Version 1: the token id with six digits, the emission time and the digest in hexadecimal.
    t.motor.Configuracoes.Geral.VersaoQRCode = TdfeVersaoQrCode::veqr100;
    n.NFe.Ide.tpEmis = TdfeTipoEmissao::teNormal;
    n.NFe.Ide.dhCont = {};
    n.NFe.Ide.xJust.clear();
    n.Assinar();
    ASSERT_NO_THROW(n.Validar()) << n.ErroValidacaoCompleto;
    EXPECT_TRUE(std::regex_match(n.NFe.infNFeSupl.qrCode, kQrV1)) << n.NFe.infNFeSupl.qrCode;
    EXPECT_NE(n.NFe.infNFeSupl.qrCode.find("&cIdToken=000001&cHashQRCode="), std::string::npos);
}

TEST(NotasFiscais, QRCodeCaixaDoHexadecimalPorEstado) {
    MotorTeste t;
    TZARuNFe &m = t.motor;
    m.Configuracoes.Geral.SetIdCSC("000123");
    const std::string chave = "35240611222333000181650010000045219246813579";
    const TDataHora quando = TDataHora::DataHora(2024, 6, 14, 20, 15, 0);
    const std::string digest = "AbCdEfGhIjKlMnOpQrStUvWxYz0=";
    struct Caso {
        int cUF;
        bool minusculas;
    } casos[] = {{35, true}, {41, true}, {50, true}, {33, false}, {31, false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cUF);
        m.Configuracoes.Geral.VersaoQRCode = TdfeVersaoQrCode::veqr100;
        const std::string v1 = m.GetURLQRCode(c.cUF, TdfeTipoAmbiente::taProducao, chave, "", quando,
                                              Currency::fromCents(1050), Currency::fromCents(0), digest, 4.00);
        EXPECT_TRUE(std::regex_match(v1, kQrV1)) << v1;
        EXPECT_NE(v1.find("&digVal=" + hex(digest, c.minusculas) + "&"), std::string::npos) << v1;
        EXPECT_NE(v1.find("&dhEmi=" + hex(DataHoraISOComFusoCodigoUF(c.cUF, quando), c.minusculas) + "&"), std::string::npos);
        EXPECT_NE(v1.find("&cIdToken=000123&"), std::string::npos);
        const std::string hash = v1.substr(v1.size() - 40);
        EXPECT_EQ(hash, MaiusculasAscii(hash));
        m.Configuracoes.Geral.VersaoQRCode = TdfeVersaoQrCode::veqr200;
        const std::string off = m.GetURLQRCode(c.cUF, TdfeTipoAmbiente::taProducao,
                                               "35240611222333000181650010000045219246813579", "", quando,
                                               Currency::fromCents(1050), Currency::fromCents(0), digest, 4.00);
        EXPECT_NE(off.find("|14|10.50|" + hex(digest, c.minusculas) + "|123|"), std::string::npos) << off;
    }
    // A token id beyond six digits keeps its first six.
    m.Configuracoes.Geral.SetIdCSC("1234567");
    EXPECT_EQ(m.Configuracoes.Geral.IdCSC(), "123456");
    EXPECT_EQ(TZARuNFe::AjustarVersaoQRCode(TdfeVersaoQrCode::veqr000, TdfeVersaoDF::ve400), TdfeVersaoQrCode::veqr100);
    EXPECT_EQ(TZARuNFe::AjustarVersaoQRCode(TdfeVersaoQrCode::veqr200, TdfeVersaoDF::ve310), TdfeVersaoQrCode::veqr000);
}

TEST(NotasFiscais, CSCVazioRecusadoAntesDeAssinar) {
    MotorTeste t;
    t.motor.Configuracoes.Geral.SetCSC("");
    NotaFiscal &n = t.Nota(65);
    const std::string erro = Erro([&] { t.motor.Enviar("1", true, true); });
    EXPECT_NE(erro.find("CSC (token) da NFC-e não informado"), std::string::npos) << erro;
    EXPECT_EQ(n.XMLOriginal(), "");
    EXPECT_EQ(t.ws->chamadas, std::vector<std::string>{"LimparEnvio"});
}

TEST(NotasFiscais, NotaInvalidaNaoChegaAoEnvio) {
    MotorTeste t;
    NotaFiscal &n = t.Nota(65);
    n.NFe.Emit.xNome.clear();
    const std::string erro = Erro([&] { t.motor.Enviar("1", true, true); });
    EXPECT_EQ(erro.rfind("Falha na validação dos dados da nota: 4521\n", 0), 0u) << erro;
    EXPECT_NE(erro.find("xNome"), std::string::npos) << erro;
    EXPECT_EQ(erro, n.ErroValidacaoCompleto);
    EXPECT_EQ(t.ws->chamadas, std::vector<std::string>{"LimparEnvio"});
    t.motor.Configuracoes.Geral.ExibirErroSchema = false;
    EXPECT_EQ(Erro([&] { n.Validar(); }), n.ErroValidacao);
}

TEST(NotasFiscais, EnviarComLimiteDoLoteEImpressaoDasConfirmadas) {
    MotorTeste t;
    for (int i = 0; i < 51; ++i) t.Nota(65);
    EXPECT_EQ(Erro([&] { t.motor.Enviar("1", true, true); }),
              "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51");
    for (int i = 0; i < 51; ++i) EXPECT_EQ(t.motor.NotasFiscais.Items(i).XMLOriginal(), "");
    t.motor.NotasFiscais.Clear();
    EXPECT_EQ(Erro([&] { t.motor.Enviar("1"); }), "ERRO: Nenhuma NF-e adicionada ao Lote");

    DanfeGravado danfe;
    t.Nota(65);
    NotaFiscal &segunda = t.Nota(65);
    segunda.NFe.Ide.nNF = 4522;
    t.ws->cStatResposta = 110;  // denied: still in the confirmed class, still printed
    ASSERT_TRUE(t.motor.Enviar("1", TdfeModeloDF::moNFCe, &danfe, true, true));
    EXPECT_EQ(t.ws->chamadas, (std::vector<std::string>{"LimparEnvio", "LimparEnvio", "LimparEnvio", "Envia 1 sincrono"}));
    ASSERT_EQ(t.ws->assinados.size(), 2u);
    EXPECT_NE(t.ws->assinados[1].find("<nNF>4522</nNF>"), std::string::npos);
    EXPECT_EQ(danfe.impressos, (std::vector<std::string>{t.motor.NotasFiscais.Items(0).NumID(), segunda.NumID()}));
    EXPECT_EQ(danfe.ZARuNFe(), &t.motor);
    // Not printed when the answer is not a confirmation.
    danfe.impressos.clear();
    t.ws->cStatResposta = 204;
    ASSERT_TRUE(t.motor.Enviar("1", TdfeModeloDF::moNFCe, &danfe, true, true));
    EXPECT_TRUE(danfe.impressos.empty());
}

TEST(NotasFiscais, CarregarProcessadaDuasNotasESemDeclaracao) {
    MotorTeste t;
    t.motor.Configuracoes.Geral.RetirarAcentos = false;
    NotaFiscal &a = t.Nota(65);
    a.NFe.InfAdic.infCpl = "Pão de queijo: 2 &lt; 3";
    a.Assinar();
    NotaFiscal &b = t.Nota(65);
    b.NFe.Ide.nNF = 4522;
    b.Assinar();
    const std::string notaA = semDeclaracao(a.XMLAssinado()), notaB = semDeclaracao(b.XMLAssinado());

    TProcNFe proc;
    proc.XML_NFe = notaA;
    proc.XML_prot = "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic><chNFe>" +
                    a.NumID() + "</chNFe><dhRecbto>2024-06-14T20:15:07-03:00</dhRecbto><nProt>135240000012345</nProt>"
                    "<digVal>" + a.NFe.signature.DigestValue + "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";
    proc.Versao = "4.00";
    ASSERT_TRUE(proc.GerarXML());
    GravarArquivo(t.caminho("proc.xml"), proc.Gerador.ArquivoFormatoXML);
    GravarArquivo(t.caminho("duas.xml"), std::string(kDeclaracaoUTF8) + notaA + "\r\n" + notaB);
    GravarArquivo(t.caminho("sem_declaracao.xml"), notaA);

    TZARuNFe &m = t.motor;
    m.NotasFiscais.Clear();
    ASSERT_TRUE(m.NotasFiscais.LoadFromFile(t.caminho("proc.xml")));
    ASSERT_EQ(m.NotasFiscais.Count(), 1);
    NotaFiscal &p = m.NotasFiscais.Items(0);
    EXPECT_EQ(p.NFe.procNFe.nProt, "135240000012345");
    EXPECT_TRUE(p.Confirmada());
    EXPECT_EQ(p.NomeArq, t.caminho("proc.xml"));
    EXPECT_EQ(p.XMLAssinado(), p.XMLOriginal());
    std::string msg;
    EXPECT_TRUE(m.SSL().VerificarAssinatura(p.XMLOriginal(), msg, "infNFe")) << msg;
    ASSERT_NO_THROW(p.Validar()) << p.ErroValidacaoCompleto;

    // Added to what is there; only the new ones are named after the file.
    ASSERT_TRUE(m.NotasFiscais.LoadFromFile(t.caminho("duas.xml")));
    ASSERT_EQ(m.NotasFiscais.Count(), 3);
    EXPECT_EQ(m.NotasFiscais.Items(0).NomeArq, t.caminho("proc.xml"));
    EXPECT_EQ(m.NotasFiscais.Items(2).NFe.Ide.nNF, 4522);
    EXPECT_EQ(m.NotasFiscais.Items(2).NomeArq, t.caminho("duas.xml"));

    m.NotasFiscais.Clear();
    ASSERT_TRUE(m.NotasFiscais.LoadFromFile(t.caminho("sem_declaracao.xml")));
    NotaFiscal &s = m.NotasFiscais.Items(0);
    // Accents read as UTF-8, and the literal "&lt;" of the text comes back as it was typed.
    EXPECT_EQ(s.NFe.InfAdic.infCpl, "Pão de queijo: 2 &lt; 3");
    EXPECT_EQ(s.NFe.Emit.xNome, "CANTINA VELKARO LTDA");
    // Written again from the model, the signed note is the same text.
    EXPECT_EQ(semDeclaracao(s.GerarXML()), notaA);
}

TEST(NotasFiscais, EventoCompletadoPelaNotaCarregada) {
    MotorTeste t;
    NotaFiscal &n = t.Nota(65);
    n.Assinar();
    const std::string chave = n.NumID();
    TZARuNFe &m = t.motor;
    EXPECT_EQ(Erro([&] { m.EnviarEvento(1); }), "ERRO: Nenhum Evento adicionado ao Lote");

    TInfEvento &ev = m.EventoNFe.Evento.New().InfEvento;
    ev.tpEvento = TdfeTpEvento::teCancelamento;
    ev.detEvento.xJust = "Cliente desistiu da compra no caixa";
    ASSERT_TRUE(m.EnviarEvento(77));
    EXPECT_EQ(ev.chNFe, chave);
    EXPECT_EQ(ev.CNPJ, "11.222.333/0001-81");
    EXPECT_EQ(ev.nSeqEvento, 1);
    EXPECT_EQ(ev.tpAmb, TdfeTipoAmbiente::taHomologacao);
    // No protocol on the note: the query gives it.
    EXPECT_EQ(ev.detEvento.nProt, "135240000099999");
    EXPECT_EQ(t.ws->chamadas, (std::vector<std::string>{"Consulta " + chave, "EnvEvento 77"}));
    EXPECT_EQ(m.EventoNFe.idLote, 77);

    // With the note's own protocol no query runs.
    n.NFe.procNFe.nProt = "135240000012345";
    ev.detEvento.nProt.clear();
    t.ws->chamadas.clear();
    m.EnviarEvento(78);
    EXPECT_EQ(ev.detEvento.nProt, "135240000012345");
    EXPECT_EQ(t.ws->chamadas, std::vector<std::string>{"EnvEvento 78"});

    ev.chNFe = "35240611222333000181650010000099991000000000";
    EXPECT_EQ(Erro([&] { m.EnviarEvento(79); }), "Não existe NFe com a chave [35240611222333000181650010000099991000000000] carregada");
    ev.chNFe = chave;
    t.ws->eventoAceito = false;
    EXPECT_EQ(Erro([&] { m.EnviarEvento(80); }), "Rejeição: evento recusado");
    for (int i = 0; i < 20; ++i) m.EventoNFe.Evento.New();
    EXPECT_EQ(Erro([&] { m.EnviarEvento(81); }),
              "ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21");

    // A query by key clears the notes first.
    t.ws->chamadas.clear();
    ASSERT_TRUE(m.Consultar(chave));
    EXPECT_EQ(m.NotasFiscais.Count(), 0);
    EXPECT_EQ(t.ws->chamadas, std::vector<std::string>{"Consulta " + chave});
    EXPECT_EQ(Erro([&] { m.Consultar(); }), "ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!");
    EXPECT_EQ(Erro([&] { m.ImprimirEvento(); }), "Componente DANFE não associado.");
}

TEST(NotasFiscais, RegrasDoGerenciador) {
    for (int c : {100, 110, 150, 301, 302, 303}) EXPECT_TRUE(TZARuNFe::CstatConfirmada(c)) << c;
    for (int c : {101, 135, 204, 0}) EXPECT_FALSE(TZARuNFe::CstatConfirmada(c)) << c;
    for (int c : {101, 135, 151, 155}) EXPECT_TRUE(TZARuNFe::CstatCancelada(c)) << c;
    EXPECT_FALSE(TZARuNFe::EhAutorizacao(TdfeVersaoDF::ve310, TdfeModeloDF::moNFCe, 13));
    EXPECT_TRUE(TZARuNFe::EhAutorizacao(TdfeVersaoDF::ve310, TdfeModeloDF::moNFCe, 35));
    EXPECT_TRUE(TZARuNFe::EhAutorizacao(TdfeVersaoDF::ve400, TdfeModeloDF::moNFCe, 13));
    EXPECT_FALSE(TZARuNFe::EhAutorizacao(TdfeVersaoDF::ve300, TdfeModeloDF::moNFe, 35));

    // Contingency key: recipient's municipality, type, recipient, cents, ICMS flags, day, check digit.
    MotorTeste t(TdfeModeloDF::moNFe);
    NotaFiscal &n = t.Nota(55);
    n.NFe.Ide.tpEmis = TdfeTipoEmissao::teFSDA;
    n.NFe.Total.ICMSTot.vNF = Currency::fromRaw(123450);  // 12.345: 1234 cents, half to even
    const std::string k = TZARuNFe::GerarChaveContingencia(n.NFe);
    ASSERT_EQ(k.size(), 36u);
    EXPECT_EQ(k.substr(0, 3), "355");
    EXPECT_EQ(k.substr(3, 14), PreencherEsquerda(SomenteNumeros(n.NFe.Dest.CNPJCPF), 14));
    EXPECT_EQ(k.substr(17, 14), "00000000001234");
    EXPECT_EQ(k.substr(31, 4), "2214");
    EXPECT_EQ(k.back() - '0', Modulo11(k.substr(0, 35)));
    n.NFe.Dest.EnderDest.UF = "EX";
    n.NFe.Total.ICMSTot.vNF = Currency::fromRaw(123550);
    EXPECT_EQ(TZARuNFe::GerarChaveContingencia(n.NFe).substr(0, 31), "995" + std::string(14, '0') + "00000000001236");

    // Printing and mail need their components.
    EXPECT_EQ(Erro([&] { n.Imprimir(); }), "Componente DANFe não associado.");
    EXPECT_EQ(Erro([&] { n.EnviarEmail("a@b.c", "NF-e", {"corpo"}); }), "Componente ZARuMail não associado");
}
