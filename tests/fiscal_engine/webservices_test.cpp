// The SEFAZ calls over TLS with the client certificate against the fake SEFAZ of São Paulo.

#include "apoio_sefaz.h"

using namespace apoio_sefaz;
using apoio_motor::Erro;
using apoio_motor::LerArquivo;

namespace {

// The string is built from pointer and length rather than as a C string, so the envelope
// comparisons cover the whole body even if it holds a null byte.
std::string corpo(const ServidorHttpsTeste::Pedido &p) { return std::string(p.corpo.constData(), p.corpo.size()); }

// Both envelope checks, status and authorisation, splice this in and compare exact text, so the
// order of the three namespaces and the single spaces between them matter.
const char *kAtributos = "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                         "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"";

}  // namespace

// ---------------------------------------------------------------- status

TEST(WebServicesStatus, EmOperacaoVerdadeiroComTextoDoLogEEnvelopeSemCabecalho) {
    MotorSefaz m;
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    // The answer has to be scripted before the call. Only the code and the reason are given here;
    // the other values checked below, such as the observation and the times, come from the
    // helper's defaults.
    m.sefaz.Responder(Servico::Status, Status(107, "Servico em Operacao"));
    TNFeStatusServico &s = m.ws->StatusServico;
    ASSERT_TRUE(s.Executar());
    EXPECT_EQ(s.cStat, 107);
    EXPECT_EQ(s.Msg, "Servico em Operacao\r\nAmbiente de homologacao");
    EXPECT_NE(s.RetWS.find("Servico em Operacao"), std::string::npos);
    // This must equal one whole log entry, because std::find compares complete strings: the spaces
    // before some line ends and the final CRLF count too.
    const std::string esperado =
        "Versão Layout: 4.00 \r\nAmbiente: 2\r\nVersão Aplicativo: SP_NFE_PL009_V4 \r\nStatus Código: 107\r\n"
        "Status Descrição: Servico em Operacao\r\nUF: SP\r\nRecebimento: 10/01/2024 14:00:00\r\nTempo Médio: 1\r\n"
        "Retorno: 10/01/2024 15:00:00\r\nObservação: Ambiente de homologacao\r\n";
    EXPECT_NE(std::find(m.log.begin(), m.log.end(), esperado), m.log.end());
    EXPECT_EQ(m.motor.Status(), TStatusZARuNFe::stIdle);

    const auto pedidos = m.sefaz.Pedidos(Servico::Status);
    ASSERT_EQ(pedidos.size(), 1u);
    const std::string env = corpo(pedidos[0]);
    const std::string msg = m.sefaz.Mensagens(Servico::Status)[0];
    // The message inside is taken from what the fake received, so this comparison proves only the
    // wrapping around it. The content is checked separately through cUF.
    EXPECT_EQ(env, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope ") + kAtributos +
                       "><soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">" +
                       msg + "</nfeDadosMsg></soap12:Body></soap12:Envelope>");
    EXPECT_NE(msg.find("<cUF>35</cUF>"), std::string::npos);
    EXPECT_FALSE(pedidos[0].cliente.isEmpty());  // the company's certificate went with it
    // Default saves: the two plain files only, under the time prefix.
    const QStringList arquivos = QDir(QString::fromStdString(m.docs(""))).entryList(QDir::Files);
    EXPECT_EQ(arquivos.filter(QStringLiteral("-ped-sta.xml")).size(), 1);
    // Two, because the filter matches any part of the name: the request's "-ped-sta.xml" also
    // contains "-sta.xml", so this counts the request and the answer.
    EXPECT_EQ(arquivos.filter(QStringLiteral("-sta.xml")).size(), 2);
    EXPECT_TRUE(arquivos.filter(QStringLiteral("soap")).isEmpty());
}

TEST(WebServicesStatus, OutroCodigoFalsoComMotivoEFalhaDeTransporteComMensagemDoServico) {
    MotorSefaz m;
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    m.sefaz.Responder(Servico::Status, Status(108, "Servico Paralisado Momentaneamente"));
    // An answer with another status code is not an exception: the call returns false and Msg still
    // carries the reason. Only the transport failure further down raises.
    EXPECT_FALSE(m.ws->StatusServico.Executar());
    EXPECT_EQ(m.ws->StatusServico.Msg, "Servico Paralisado Momentaneamente\r\nAmbiente de homologacao");

    m.sefaz.Derrubar(Servico::Status);
    const std::string e = Erro([&] { m.ws->StatusServico.Executar(); });
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the message depends on the transport and is left open.
    EXPECT_EQ(e.rfind("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.", 0), 0u) << e;
    // The transport's own error follows on a line of its own, with the engine's line end.
    EXPECT_NE(e.find("tente novamente.\r\nErro Interno: "), std::string::npos) << e;
    // The engine must be back to idle after an exception as well, not only after a normal return.
    EXPECT_EQ(m.motor.Status(), TStatusZARuNFe::stIdle);
}

TEST(WebServicesStatus, CorrecaoDeHorarioDaSVRSSoAlemDeCinquentaMinutos) {
    MotorSefaz m(TdfeModeloDF::moNFCe, kHostSVRS);
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    // The two values straddle the limit. A server clock 50 minutes ahead is kept as it came, while
    // one 51 minutes ahead loses a whole hour: with the local clock at 14:00, an answer of 14:51
    // is expected to read 13:51.
    for (int minutos : {50, 51}) {
        // The clock is read again for each value because the correction depends on the distance
        // from the present; a fixed time in the answer would give a different result on each run.
        const QDateTime adiante = QDateTime::currentDateTime().addSecs(minutos * 60);
        const std::string texto = adiante.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString() + "-03:00";
        m.sefaz.Responder(Servico::Status, Status(107, "Servico em Operacao", texto));
        ASSERT_TRUE(m.ws->StatusServico.Executar());
        const QDateTime esperado = minutos == 51 ? adiante.addSecs(-3600) : adiante;
        EXPECT_EQ(FormatarDataHoraLog(m.ws->StatusServico.dhRecbto),
                  esperado.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")).toStdString())
            << minutos;
    }
}

TEST(WebServicesStatus, CertificadoVencidoNadaEnviaESemVerificacaoOPedidoSai) {
    MotorSefaz m;
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    m.sefaz.Responder(Servico::Status, Status(107, "Servico em Operacao"));
    m.motor.Configuracoes.Certificados.SetNumeroSerie(pki_teste::PKI().vencido.serie.toStdString());
    const std::string e = Erro([&] { m.ws->StatusServico.Executar(); });
    EXPECT_NE(e.find("Data de Validade do Certificado já expirou: "), std::string::npos) << e;
    // The count of zero shows that the refusal comes before any request reaches the server, not
    // from its answer.
    EXPECT_EQ(m.sefaz.Total(), 0);

    // This switches off only the engine's own date check. The serial number still selects the
    // expired certificate and the 107 answer is still scripted, so the failure that follows cannot
    // come from the service's reply.
    m.motor.Configuracoes.Certificados.VerificarValidade = false;
    const std::string e2 = Erro([&] { m.ws->StatusServico.Executar(); });
    // Sent: the peer refuses the expired certificate in the handshake, the engine no longer.
    EXPECT_EQ(e2.find("Data de Validade"), std::string::npos) << e2;
    EXPECT_NE(e2.find("Inativo ou Inoperante"), std::string::npos) << e2;
}

// ---------------------------------------------------------------- NFC-e, synchronous

TEST(WebServicesAutorizacao, NFCeSincronaAutorizadaDeixaProtocoloENfeProcValido) {
    MotorSefaz m;
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    // The note is signed before the answer is scripted, since the protocol is built from this note
    // and has to agree with it for the engine to accept it.
    NotaFiscal &n = m.NotaAssinada(65);
    m.sefaz.Responder(Servico::Autorizacao,
                      RetEnviSincrono(ProtNFe(n, 100, "Autorizado o uso da NF-e", "135240000000777")));
    // The batch number passed here is seen again below, in idLote and in the names of the two
    // saved batch files.
    ASSERT_TRUE(m.motor.Enviar("1", false, true));
    // The answer already carried the protocol, so the receipt query must not be made at all.
    EXPECT_EQ(m.sefaz.Pedidos(Servico::RetAutorizacao).size(), 0u);
    EXPECT_EQ(n.NFe.procNFe.nProt, "135240000000777");
    EXPECT_EQ(n.cStat(), 100);
    EXPECT_EQ(m.ws->Enviar.Protocolo, "135240000000777");
    EXPECT_NE(n.XMLOriginal().find("<nfeProc"), std::string::npos);
    // Anything ahead of the root element is cut away, so the schema validation gets the processed
    // document alone.
    const std::string proc = n.XMLOriginal().substr(n.XMLOriginal().find("<nfeProc"));
    const ResultadoXsd v = Validar_Xsd(proc, "nfe-4.00/procNFe_v4.00.xsd");
    EXPECT_TRUE(v.valido) << v.texto();

    const std::string arquivo = n.CalcularNomeArquivoCompleto();
    EXPECT_EQ(n.NomeArq, arquivo);
    // The file under the note's own name must hold the processed document, with its protocol, and
    // not merely the signed note that was sent.
    EXPECT_NE(LerArquivo(arquivo).find("<nfeProc"), std::string::npos);
    EXPECT_TRUE(m.existe(m.docs("1-env-lot.xml")));
    EXPECT_TRUE(m.existe(m.docs("1-pro-lot.xml")));  // no receipt came back

    // The envelope: signed, so no declaration; body only.
    const auto pedidos = m.sefaz.Pedidos(Servico::Autorizacao);
    ASSERT_EQ(pedidos.size(), 1u);
    const std::string env = corpo(pedidos[0]);
    const std::string msg = m.sefaz.Mensagens(Servico::Autorizacao)[0];
    EXPECT_EQ(env, std::string("<soap12:Envelope ") + kAtributos +
                       "><soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4\">" +
                       msg + "</nfeDadosMsg></soap12:Body></soap12:Envelope>");
    // Another prefix test: the first note must follow indSinc directly, with no white space or XML
    // declaration between them.
    EXPECT_EQ(msg.rfind("<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote>1</idLote><indSinc>1</indSinc><NFe", 0), 0u);
    EXPECT_EQ(pedidos[0].cabecalho(QStringLiteral("SOAPAction")).toStdString(),
              "\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLote\"");
}

TEST(WebServicesAutorizacao, NFCeDenegadaContaComoProcessada) {
    MotorSefaz m;
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    NotaFiscal &n = m.NotaAssinada(65);
    m.sefaz.Responder(Servico::Autorizacao, RetEnviSincrono(ProtNFe(n, 110, "Uso Denegado", "135240000000778")));
    // A denial is a final answer with a protocol, so the call returns true and the note gets its
    // nfeProc. Compare the 204 rejection in the batch test below, which leaves the note without
    // one.
    ASSERT_TRUE(m.ws->Envia("1", true, false));
    EXPECT_EQ(n.cStat(), 110);
    EXPECT_NE(n.XMLOriginal().find("<nfeProc"), std::string::npos);
}

TEST(WebServicesAutorizacao, SincronaRecebidaComReciboBuscaPeloRecibo) {
    MotorSefaz m;
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    NotaFiscal &n = m.NotaAssinada(65);
    // Although a synchronous answer was asked for, the service may return just a receipt. The
    // engine then has to fetch the protocol with the receipt query, once here because the first
    // reply is already 104.
    m.sefaz.Responder(Servico::Autorizacao, RetEnviRecebido());
    m.sefaz.Responder(Servico::RetAutorizacao,
                      RetConsReci(104, "Lote processado", ProtNFe(n, 100, "Autorizado o uso da NF-e", "135240000000779")));
    ASSERT_TRUE(m.ws->Envia("1", true, false));
    EXPECT_EQ(m.sefaz.Mensagens(Servico::RetAutorizacao).size(), 1u);
    EXPECT_EQ(n.NFe.procNFe.nProt, "135240000000779");
}

// ---------------------------------------------------------------- NF-e, asynchronous

TEST(WebServicesAutorizacao, LoteProcessadoDepoisDeEmProcessamentoParaDeConsultar) {
    MotorSefaz m(TdfeModeloDF::moNFe);
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    NotaFiscal &a = m.NotaAssinada(55, 10);
    NotaFiscal &b = m.NotaAssinada(55, 11);
    m.sefaz.Responder(Servico::Autorizacao, RetEnviRecebido());
    // The replies are served in order: two of 105 keep the engine asking and the 104 ends it,
    // which gives the three queries counted below.
    m.sefaz.ResponderSequencia(
        Servico::RetAutorizacao,
        {RetConsReci(105, "Lote em processamento"), RetConsReci(105, "Lote em processamento"),
         RetConsReci(104, "Lote processado",
                     ProtNFe(a, 100, "Autorizado o uso da NF-e", "135240000000010") +
                         ProtNFe(b, 204, "Rejeicao: Duplicidade de NF-e", "135240000000011"))});
    // True means that the batch was processed, not that each note was authorised: note 11 is
    // rejected and the call still succeeds. Callers must look at each note's cStat or at
    // Retorno.Msg.
    ASSERT_TRUE(m.ws->Envia("0", false, false));
    EXPECT_EQ(m.sefaz.Mensagens(Servico::RetAutorizacao).size(), 3u);
    EXPECT_EQ(m.sefaz.Mensagens(Servico::Autorizacao)[0].find("<indSinc>0</indSinc>") != std::string::npos, true);
    EXPECT_EQ(a.cStat(), 100);
    EXPECT_NE(a.XMLOriginal().find("<nfeProc"), std::string::npos);
    EXPECT_EQ(b.cStat(), 204);
    EXPECT_EQ(b.XMLOriginal().find("<nfeProc"), std::string::npos);
    EXPECT_EQ(m.ws->Retorno.Msg, "Nota(s) não confirmadas:\r\n11->204-Rejeicao: Duplicidade de NF-e\r\n");
    EXPECT_EQ(m.ws->Retorno.cStat, 100);  // the first protocol's
    // File names start with the batch number until a receipt exists; the query and its result are
    // then named by the receipt number.
    EXPECT_TRUE(m.existe(m.docs("0-env-lot.xml")));
    EXPECT_TRUE(m.existe(m.docs("0-rec.xml")));
    EXPECT_TRUE(m.existe(m.docs("351000012345678-ped-rec.xml")));
    EXPECT_TRUE(m.existe(m.docs("351000012345678-pro-rec.xml")));
    EXPECT_EQ(m.motor.Status(), TStatusZARuNFe::stIdle);
}

TEST(WebServicesAutorizacao, LoteNuncaProcessadoTerminaFalsoEDesconhecidoNaPrimeiraResposta) {
    MotorSefaz m(TdfeModeloDF::moNFe);
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    m.NotaAssinada(55, 10);
    m.motor.Configuracoes.WebServices.SetTentativas(2);
    m.sefaz.Responder(Servico::Autorizacao, RetEnviRecebido());
    m.sefaz.Responder(Servico::RetAutorizacao, RetConsReci(105, "Lote em processamento"));
    EXPECT_EQ(Erro([&] { m.ws->Envia("0", false, false); }), "Lote em processamento");
    // With the attempts set to 2 and 105 returned each time, three queries go out, one more than
    // the setting, before the last reason is raised.
    EXPECT_EQ(m.sefaz.Mensagens(Servico::RetAutorizacao).size(), 3u);

    m.sefaz.Responder(Servico::RetAutorizacao, RetConsReci(106, "Lote nao localizado"));
    EXPECT_EQ(Erro([&] { m.ws->Envia("0", false, false); }), "Lote nao localizado");
    // The count is cumulative for the test: three from the first part plus one. A 106 therefore
    // ends the wait at its first reply instead of using up the attempts.
    EXPECT_EQ(m.sefaz.Mensagens(Servico::RetAutorizacao).size(), 4u);
}

TEST(WebServicesAutorizacao, DigestDiferenteLevantaESemMudarAsNotas) {
    MotorSefaz m(TdfeModeloDF::moNFe);
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    NotaFiscal &a = m.NotaAssinada(55, 10);
    m.sefaz.Responder(Servico::Autorizacao, RetEnviRecebido());
    // The last argument replaces the digest that would match the note. The protocol says 100, but
    // it must not be applied to a note whose content it does not vouch for.
    m.sefaz.Responder(Servico::RetAutorizacao,
                      RetConsReci(104, "Lote processado",
                                  ProtNFe(a, 100, "Autorizado", "135240000000010", "AAECAwQFBgcICQoLDA0ODxAREhM=")));
    const std::string e = Erro([&] { m.ws->Envia("0", false, false); });
    EXPECT_EQ(e, "DigestValue do documento " + a.NumID() + " não confere.");
    // The exception must come before anything is written to the note, so its status stays 0 and
    // its protocol number stays empty.
    EXPECT_EQ(a.cStat(), 0);
    EXPECT_TRUE(a.NFe.procNFe.nProt.empty());
}

TEST(WebServicesAutorizacao, RecusasAntesDeEnviar) {
    MotorSefaz m(TdfeModeloDF::moNFe);
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    NotaFiscal &a = m.NotaAssinada(55, 10);
    a.NFe.Ide.tpAmb = TdfeTipoAmbiente::taProducao;
    EXPECT_EQ(Erro([&] { m.ws->Envia("0", false, false); }),
              "Ambiente do XML (tpAmb) é diferente do configurado no Componente (Configuracoes.WebServices.Ambiente)");
    // The environment is put back so that the next calls get past this check and reach the size
    // check.
    a.NFe.Ide.tpAmb = TdfeTipoAmbiente::taHomologacao;

    // The batch text one character over 512000: the rest filled inside the note's signed text.
    const std::string lote = "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote>0</idLote><indSinc>0</indSinc></enviNFe>";
    std::string assinado = a.XMLAssinado();
    const size_t fim = assinado.find("</NFe>");
    // The 6 is the length of the closing tag, so the size runs from the opening of NFe through its
    // end and leaves out anything before it.
    const size_t nota = fim + 6 - assinado.find("<NFe");
    // 512000 is 500 times 1024. One character more is refused, yet the message still says 500
    // Kbytes because 512001 divided by 1024 is cut to a whole number.
    for (size_t alvo : {size_t(512000), size_t(512001)}) {
        std::string x = assinado;
        // The padding is what the target leaves after wrapper and note: if they took 6000
        // characters together, 506000 spaces would go in for 512000. Each pass starts from a fresh
        // copy, so the padding does not add up.
        x.insert(x.find("</infAdic>") != std::string::npos ? x.find("</infAdic>") : x.find("</infNFe>"),
                 std::string(alvo - lote.size() - nota, ' '));
        a.SetXMLOriginal(x);
        // The rejection serves as a marker: seeing its text proves that the batch was sent,
        // whereas the size message proves that it was stopped beforehand.
        m.sefaz.Responder(Servico::Autorizacao, RetEnviRejeitado(225, "Rejeicao: Falha no Schema XML do lote de NFe"));
        const std::string e = Erro([&] { m.ws->Envia("0", false, false); });
        if (alvo == 512000) EXPECT_EQ(e, "Rejeicao: Falha no Schema XML do lote de NFe");
        else EXPECT_EQ(e, "Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: 500 Kbytes");
    }
    // Only the batch within the limit went out.
    EXPECT_EQ(m.sefaz.Pedidos(Servico::Autorizacao).size(), 1u);
}

TEST(WebServicesAutorizacao, LoteRejeitadoInteiroLevantaSemConsultar) {
    MotorSefaz m(TdfeModeloDF::moNFe);
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    m.NotaAssinada(55, 10);
    m.sefaz.Responder(Servico::Autorizacao, RetEnviRejeitado(225, "Rejeicao: Falha no Schema XML do lote de NFe"));
    // A batch refused as a whole has no receipt to ask about, so its reason is raised at once.
    EXPECT_EQ(Erro([&] { m.ws->Envia("0", false, false); }), "Rejeicao: Falha no Schema XML do lote de NFe");
    EXPECT_EQ(m.sefaz.Pedidos(Servico::RetAutorizacao).size(), 0u);
}

// ---------------------------------------------------------------- transport handlers and the log box

TEST(WebServicesTransmissao, ManipuladorEnviaNoLugarDoTransporteECodigoInternoEFalha) {
    MotorSefaz m;
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    std::string dados, url, acao;
    int interno = 0;
    // The variables are captured by reference, so the handler hands out what it was given and
    // picks up the later change of the internal code without being installed again.
    m.motor.OnTransmit = [&](const std::string &d, const std::string &u, const std::string &a, const std::string &,
                             std::string &resposta, int &http, int &codigo) {
        dados = d;
        url = u;
        acao = a;
        // The handler stands in for the transport, so it must supply the complete SOAP envelope
        // and not just the service's message.
        resposta = SefazFalsa::EnvelopeResposta(Servico::Status, Status(107, "Servico em Operacao"));
        http = 200;
        codigo = interno;
    };
    TNFeStatusServico &s = m.ws->StatusServico;
    ASSERT_TRUE(s.Executar());
    EXPECT_EQ(s.cStat, 107);
    EXPECT_EQ(m.sefaz.Total(), 0);  // nothing went through the transport
    EXPECT_EQ(dados, s.EnvelopeSoap);
    EXPECT_EQ(dados.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope ", 0), 0u) << dados;
    EXPECT_EQ(url, s.URL);
    EXPECT_EQ(acao, s.SoapAction);

    // The HTTP code is still 200 and the body still good; a non-zero internal code alone makes the
    // call fail, with no fallback to the real transport.
    interno = 7;
    const std::string e = Erro([&] { s.Executar(); });
    EXPECT_NE(e.find("Erro ao Transmitir"), std::string::npos) << e;
    EXPECT_EQ(m.sefaz.Total(), 0);
}

TEST(WebServicesTransmissao, ManipuladorDeErroRepeteDescartaOuDeixaPassar) {
    MotorSefaz m;
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    TNFeStatusServico &s = m.ws->StatusServico;
    struct Chamada {
        int http, interno;
        std::string url, dados;
    };
    std::vector<Chamada> chamadas;
    // The handler reads this by reference, so one installation serves the three cases. The list of
    // calls is not cleared between them, hence the expected sizes 1, 2 and 3.
    enum class Decisao { Retentar, Tratar, Nada } decisao = Decisao::Retentar;
    m.motor.OnTransmitError = [&](int http, int interno, const std::string &url, const std::string &dados,
                                  const std::string &, bool &retentar, bool &tratado) {
        chamadas.push_back({http, interno, url, dados});
        if (decisao == Decisao::Retentar) {
            // The service is back before the second try.
            m.sefaz.Responder(Servico::Status, Status(107, "Servico em Operacao"));
            retentar = true;
        }
        tratado = decisao == Decisao::Tratar;
    };

    m.sefaz.Derrubar(Servico::Status);
    ASSERT_TRUE(s.Executar());
    EXPECT_EQ(s.cStat, 107);
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_TRUE(chamadas[0].http != 0 || chamadas[0].interno != 0);
    EXPECT_EQ(chamadas[0].url, s.URL);
    EXPECT_EQ(chamadas[0].dados, s.EnvelopeSoap);
    // The fake counts the dropped request as well: one failed try and one repeat.
    EXPECT_EQ(m.sefaz.Total(), 2);

    // Dropped: the call goes on with an empty answer, which the service then reports as such.
    decisao = Decisao::Tratar;
    // The service has to be taken down again because the handler brought it back during the retry.
    m.sefaz.Derrubar(Servico::Status);
    const std::string tratado = Erro([&] { s.Executar(); });
    EXPECT_EQ(chamadas.size(), 2u);
    // The successful call before this one left an answer behind; it must not survive to be read as
    // the result of the dropped call.
    EXPECT_TRUE(s.RetornoWS.empty());
    EXPECT_NE(tratado.find("Erro ao obter resposta do webservice."), std::string::npos) << tratado;
    EXPECT_EQ(tratado.find("Erro Interno"), std::string::npos) << tratado;

    // Neither: the transport's error reaches the caller, sent once.
    decisao = Decisao::Nada;
    // The service is still down from the previous case, and the count so far is kept to show that
    // exactly one more request goes out.
    const int antes = m.sefaz.Total();
    const std::string e = Erro([&] { s.Executar(); });
    EXPECT_NE(e.find("Erro Interno: "), std::string::npos) << e;
    EXPECT_EQ(chamadas.size(), 3u);
    EXPECT_EQ(m.sefaz.Total(), antes + 1);
}

TEST(WebServicesLog, VisualizarMostraOTextoDoRetornoQuandoNenhumTratadorOToma) {
    MotorSefaz m;
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    m.sefaz.Responder(Servico::Status, Status(107, "Servico em Operacao"));
    std::vector<std::string> mostrados;
    Registrar_Exibidor_Mensagem([&](const std::string &t) { mostrados.push_back(t); });
    TNFeStatusServico &s = m.ws->StatusServico;

    ASSERT_TRUE(s.Executar());
    EXPECT_TRUE(mostrados.empty());  // Visualizar off, as the program keeps it

    m.motor.Configuracoes.WebServices.Visualizar = true;
    ASSERT_TRUE(s.Executar());
    ASSERT_EQ(mostrados.size(), 1u);  // the answer's text; "Inicio ..." is only logged
    EXPECT_EQ(mostrados[0].rfind("Versão Layout: 4.00", 0), 0u) << mostrados[0];

    // A log handler that marks the text as handled takes it over, so nothing is shown even with
    // Visualizar on and the count stays at 1.
    m.motor.OnGerarLog = [](const std::string &, bool &tratado) { tratado = true; };
    ASSERT_TRUE(s.Executar());
    EXPECT_EQ(mostrados.size(), 1u);
    // The registered function holds a reference to the local list, so it is removed before the
    // list goes out of scope; a later message would otherwise write to a destroyed object.
    Registrar_Exibidor_Mensagem({});
}
