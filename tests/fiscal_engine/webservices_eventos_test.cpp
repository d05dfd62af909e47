// Events, voiding and the protocol query against the fake SEFAZ.

#include "apoio_sefaz.h"

#include <QDirIterator>

using namespace apoio_sefaz;
using apoio_motor::Erro;
using apoio_motor::LerArquivo;

namespace {

const std::string kChave = "35240111222333000181550010000000101123456787";

QStringList arquivos(const MotorSefaz &m, const QString &padrao) {
    QStringList r;
    QDirIterator it(m.t.pasta.path(), {padrao}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) r << it.next();
    return r;
}

TInfEvento &Cancelamento(TZARuNFe &motor, const std::string &justificativa) {
    TInfEvento &ev = motor.EventoNFe.Evento.New().InfEvento;
    ev.chNFe = kChave;
    ev.CNPJ = "11222333000181";
    ev.dhEvento = TDataHora::DataHora(2024, 1, 16, 9, 0, 0);
    ev.tpEvento = TdfeTpEvento::teCancelamento;
    ev.detEvento.nProt = "135240000000101";
    ev.detEvento.xJust = justificativa;
    return ev;
}

std::string RetEvento(int cStat, const std::string &motivo) {
    std::string r = SefazFalsa::Fixture("retEnvEvento_dois_resultados.xml");
    return Trocar(r, "<cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>",
                  "<cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo>");
}

std::string RetInut(int cStat, const std::string &motivo) {
    const std::string proc = SefazFalsa::Fixture("procInutNFe.xml");
    std::string ret = proc.substr(proc.find("<retInutNFe"));
    ret = ret.substr(0, ret.find("</retInutNFe>") + 13);
    ret = Trocar(ret, "<retInutNFe versao=\"4.00\">", "<retInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">");
    return Trocar(ret, "<cStat>102</cStat><xMotivo>Inutilizacao de numero homologado</xMotivo>",
                  "<cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo>");
}

// The query answer of the fiscal model's fixture moved to a note of ours.
std::string RetConsSitDaNota(const NotaFiscal &n, bool comCancelamentoAntigo) {
    std::string r = SefazFalsa::Fixture("retConsSitNFe_cancelada.xml");
    r = SubstituirTodos(r, kChave, n.NumID());
    r = Trocar(r, "<digVal>AAECAwQFBgcICQoLDA0ODxAREhM=</digVal>", "<digVal>" + n.NFe.signature.DigestValue + "</digVal>");
    if (!comCancelamentoAntigo) {
        const size_t a = r.find("<retCancNFe"), b = r.find("</retCancNFe>");
        r.erase(a, b + 13 - a);
    }
    return r;
}

std::string RetConsSitAutorizada(const NotaFiscal &n) {
    return "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
           "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cUF>35</cUF><dhRecbto>2024-03-15T13:00:00-03:00</dhRecbto><chNFe>" +
           n.NumID() + "</chNFe>" + ProtNFe(n, 100, "Autorizado o uso da NF-e", "135240000000777") + "</retConsSitNFe>";
}

}  // namespace

// ---------------------------------------------------------------- events

TEST(WebServicesEvento, CancelamentoRegistradoGravaProcEventoNFe) {
    MotorSefaz m(TdfeModeloDF::moNFe);
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    Cancelamento(m.motor, "Cliente desistiu da compra no caixa");
    m.sefaz.Responder(Servico::Evento, RetEvento(135, "Evento registrado e vinculado a NF-e"));
    ASSERT_TRUE(m.motor.EnviarEvento(4711));
    const TInfEventoCollectionItem &ev = m.motor.EventoNFe.Evento.GetItem(0);
    EXPECT_EQ(ev.InfEvento.id, "ID110111" + kChave + "01");
    EXPECT_EQ(ev.RetInfEvento.cStat, 135);
    EXPECT_EQ(ev.RetInfEvento.nProt, "135240000000888");
    EXPECT_EQ(m.ws->EnvEvento.cStat, 128);
    const QStringList f = arquivos(m, QStringLiteral("*-procEventoNFe.xml"));
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].toStdString(), ev.RetInfEvento.NomeArquivo);
    EXPECT_TRUE(f[0].endsWith(QString::fromStdString("110111" + kChave + "01-procEventoNFe.xml")));
    const std::string proc = LerArquivo(f[0].toStdString());
    const ResultadoXsd v = Validar_Xsd(proc.substr(proc.find("<procEventoNFe")), "events/procEventoCancNFe_v1.00.xsd");
    EXPECT_TRUE(v.valido) << v.texto() << proc;
    EXPECT_EQ(ev.RetInfEvento.XML.rfind("<?xml", 0), 0u);
    EXPECT_TRUE(m.existe(m.docs("4711-ped-eve.xml")));
    EXPECT_TRUE(m.existe(m.docs("4711-eve.xml")));
}

TEST(WebServicesEvento, EventoRejeitadoEmLoteProcessadoNaoGravaArquivoERetornaVerdadeiro) {
    MotorSefaz m(TdfeModeloDF::moNFe);
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    Cancelamento(m.motor, "Cliente desistiu da compra no caixa");
    m.sefaz.Responder(Servico::Evento, RetEvento(573, "Rejeicao: Duplicidade de evento"));
    ASSERT_TRUE(m.motor.EnviarEvento(4711));
    const TRetInfEvento &r = m.motor.EventoNFe.Evento.GetItem(0).RetInfEvento;
    EXPECT_EQ(r.cStat, 573);
    EXPECT_EQ(r.xMotivo, "Rejeicao: Duplicidade de evento");
    EXPECT_TRUE(r.XML.empty());
    EXPECT_TRUE(arquivos(m, QStringLiteral("*-procEventoNFe.xml")).isEmpty());
}

TEST(WebServicesEvento, CartaDeCorrecaoValidaNoSchemaDoDetalhe) {
    MotorSefaz m(TdfeModeloDF::moNFe);
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    TInfEvento &ev = m.motor.EventoNFe.Evento.New().InfEvento;
    ev.chNFe = kChave;
    ev.CNPJ = "11222333000181";
    ev.dhEvento = TDataHora::DataHora(2024, 1, 12, 11, 0, 0);
    ev.tpEvento = TdfeTpEvento::teCCe;
    ev.detEvento.xCorrecao = "Corrige o nome da rua do destinatario";
    m.sefaz.Responder(Servico::Evento, RetEvento(135, "Evento registrado e vinculado a NF-e"));
    ASSERT_TRUE(m.motor.EnviarEvento(12));
    const std::string msg = m.sefaz.Mensagens(Servico::Evento).at(0);
    const std::string det = msg.substr(msg.find("<detEvento"));
    const std::string detalhe = "<detEvento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"" +
                                det.substr(det.find('>'), det.find("</detEvento>") + 12 - det.find('>'));
    const ResultadoXsd v = Validar_Xsd(detalhe, "events/e110110_v1.00.xsd");
    EXPECT_TRUE(v.valido) << v.texto() << detalhe;
}

TEST(WebServicesEvento, JustificativaCurtaRecusadaAntesDeEnviar) {
    MotorSefaz m(TdfeModeloDF::moNFe);
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    Cancelamento(m.motor, "   Desistencia 14    ");
    const std::string e = Erro([&] { m.motor.EnviarEvento(1); });
    EXPECT_EQ(e.rfind("Falha na validação dos dados do Evento: ", 0), 0u) << e;
    EXPECT_EQ(m.sefaz.Total(), 0);
}

// ---------------------------------------------------------------- voiding

TEST(WebServicesInutilizacao, ConcedidaGravaProcInutNFe) {
    MotorSefaz m(TdfeModeloDF::moNFe);
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    m.sefaz.Responder(Servico::Inutilizacao, RetInut(102, "Inutilizacao de numero homologado"));
    m.ws->Inutiliza("11.222.333/0001-81", "  Numeracao pulada por falha de energia  ", 2024, 55, 1, 20, 25);
    TNFeInutilizacao &i = m.ws->Inutilizacao;
    EXPECT_EQ(i.Protocolo, "135240000000999");
    EXPECT_EQ(i.Justificativa(), "Numeracao pulada por falha de energia");
    ASSERT_TRUE(m.existe(i.NomeArquivo)) << i.NomeArquivo;
    EXPECT_NE(i.NomeArquivo.find(SomenteNumeros(i.ID) + "-procInutNFe.xml"), std::string::npos);
    const std::string proc = LerArquivo(i.NomeArquivo);
    const ResultadoXsd v = Validar_Xsd(proc, "nfe-4.00/procInutNFe_v4.00.xsd");
    EXPECT_TRUE(v.valido) << v.texto() << proc;
}

TEST(WebServicesInutilizacao, JaSolicitadaGravaELevantaORecusadoAntesDeEnviar) {
    MotorSefaz m(TdfeModeloDF::moNFe);
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    m.sefaz.Responder(Servico::Inutilizacao, RetInut(563, "Rejeicao: Ja existe pedido de Inutilizacao com a mesma faixa"));
    EXPECT_EQ(Erro([&] { m.ws->Inutiliza("11222333000181", "Numeracao pulada por falha de energia", 2024, 55, 1, 20, 25); }),
              "Rejeicao: Ja existe pedido de Inutilizacao com a mesma faixa");
    EXPECT_TRUE(m.existe(m.ws->Inutilizacao.NomeArquivo));
    const int enviados = m.sefaz.Total();

    EXPECT_EQ(Erro([&] { m.ws->Inutiliza("11222333000181", "Numeracao pulada por falha de energia", 2024, 59, 1, 20, 25); }),
              "Modelo Inválido: 59");
    EXPECT_EQ(Erro([&] { m.ws->Inutiliza("11.222.333/0001-00", "Numeracao pulada por falha de energia", 2024, 55, 1, 20, 25); }),
              "CNPJ: 11222333000100, inválido.");
    EXPECT_EQ(Erro([&] { m.ws->Inutiliza("11222333000181", "  Curta demais  ", 2024, 55, 1, 20, 25); }),
              "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres");
    EXPECT_EQ(m.sefaz.Total(), enviados);
}

// ---------------------------------------------------------------- protocol query

TEST(WebServicesConsulta, NotaCarregadaAutorizadaRecebeNfeProcEGrava) {
    MotorSefaz m;
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    NotaFiscal &n = m.NotaAssinada(65);
    m.sefaz.Responder(Servico::Consulta, RetConsSitAutorizada(n));
    ASSERT_TRUE(m.motor.Consultar());
    EXPECT_EQ(m.ws->Consulta.Protocolo, "135240000000777");
    EXPECT_EQ(n.NFe.procNFe.nProt, "135240000000777");
    EXPECT_NE(n.XMLOriginal().find("<nfeProc"), std::string::npos);
    EXPECT_NE(LerArquivo(n.CalcularNomeArquivoCompleto()).find("<nfeProc"), std::string::npos);
    EXPECT_TRUE(m.ws->Consulta.RetNFeDFe.empty());
    EXPECT_TRUE(m.existe(m.docs(n.NumID() + "-ped-sit.xml")));
    EXPECT_TRUE(arquivos(m, QStringLiteral("*-NFeDFe.xml")).isEmpty());
    EXPECT_EQ(m.sefaz.Mensagens(Servico::Consulta).at(0).find("<chNFe>" + n.NumID() + "</chNFe>") != std::string::npos, true);
}

TEST(WebServicesConsulta, NotaCanceladaPorEventoConformeAtualizarXMLCancelado) {
    for (bool atualizar : {false, true}) {
        MotorSefaz m;
        ASSERT_TRUE(m.ativo()) << m.erroServidor();
        m.motor.Configuracoes.Geral.AtualizarXMLCancelado = atualizar;
        NotaFiscal &n = m.NotaAssinada(65);
        m.sefaz.Responder(Servico::Consulta, RetConsSitDaNota(n, false));
        ASSERT_TRUE(m.ws->ConsultarChave(n.NumID(), false));
        TNFeConsulta &c = m.ws->Consulta;
        EXPECT_EQ(c.Protocolo, "135240000000888") << atualizar;
        EXPECT_EQ(FormatarDataHoraLog(c.DhRecbto), "16/01/2024 09:00:05");
        if (atualizar) {
            EXPECT_EQ(n.NFe.procNFe.cStat, 101);
            EXPECT_EQ(n.NFe.procNFe.nProt, "135240000000888");
        } else {
            EXPECT_EQ(n.NFe.procNFe.cStat, 100);
            EXPECT_EQ(n.NFe.procNFe.nProt, "135240000000101");
            EXPECT_NE(n.XMLOriginal().find("<nfeProc"), std::string::npos);
        }
        EXPECT_EQ(c.RetNFeDFe.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"4.00\">", 0), 0u);
        EXPECT_EQ(arquivos(m, QString::fromStdString("*" + n.NumID() + "-NFeDFe.xml")).size(), 1);
    }
}

TEST(WebServicesConsulta, ColecaoVaziaExtraiEventosEChaveInvalidaRecusada) {
    MotorSefaz m(TdfeModeloDF::moNFe);
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    m.sefaz.Responder(Servico::Consulta, SefazFalsa::Fixture("retConsSitNFe_cancelada.xml"));
    ASSERT_TRUE(m.motor.Consultar(kChave, false));
    EXPECT_TRUE(arquivos(m, QStringLiteral("*-procEventoNFe.xml")).isEmpty());
    ASSERT_TRUE(m.motor.Consultar(kChave, true));
    const QStringList f = arquivos(m, QStringLiteral("*-procEventoNFe.xml"));
    ASSERT_EQ(f.size(), 2);
    for (const QString &a : f) {
        const std::string t = LerArquivo(a.toStdString());
        const ResultadoXsd v = Validar_Xsd(t.substr(t.find("<procEventoNFe")), "events/procEventoNFe_v1.00.xsd");
        EXPECT_TRUE(v.valido) << v.texto();
    }
    EXPECT_EQ(m.ws->Consulta.Protocolo, "135240000000888");

    const int enviados = m.sefaz.Total();
    EXPECT_EQ(Erro([&] { m.motor.Consultar("3524 0111 2223", false); }), "Chave \"3524 0111 2223\" inválida.");
    EXPECT_EQ(m.sefaz.Total(), enviados);
}

// ---------------------------------------------------------------- correction letter

TEST(WebServicesEvento, CartaCorrecaoAceitaGravaProcEventoValidoEPreservaOLoteDoPrograma) {
    MotorSefaz m(TdfeModeloDF::moNFe);
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    // An event the program is preparing stays untouched by the letter's send.
    Cancelamento(m.motor, "Cliente desistiu da compra no caixa");
    TInfEvento &cce = m.motor.CartaCorrecao.CCe.Evento.New().InfEvento;
    cce.chNFe = kChave;
    cce.CNPJ = "11222333000181";
    cce.dhEvento = TDataHora::DataHora(2024, 1, 12, 11, 0, 0);
    cce.tpEvento = TdfeTpEvento::teCCe;
    cce.nSeqEvento = 2;
    cce.detEvento.xCorrecao = "Corrige o nome da rua do destinatario para Rua das Flores";
    std::string ret = RetEvento(135, "Evento registrado e vinculado a NF-e");
    ret = SubstituirTodos(ret, "<tpEvento>110111</tpEvento>", "<tpEvento>110110</tpEvento>");
    ret = SubstituirTodos(ret, "<xEvento>Cancelamento registrado</xEvento>", "<xEvento>Carta de Correcao registrada</xEvento>");
    ret = SubstituirTodos(ret, "<nSeqEvento>1</nSeqEvento>", "<nSeqEvento>2</nSeqEvento>");
    m.sefaz.Responder(Servico::Evento, ret);

    ASSERT_TRUE(m.motor.EnviarCartaCorrecao(77));

    // The request went out signed and valid against the correction letter's schemas.
    const std::string msg = m.sefaz.Mensagens(Servico::Evento).at(0);
    const size_t a = msg.find("<envEvento"), b = msg.find("</envEvento>");
    ASSERT_NE(a, std::string::npos) << msg;
    const std::string env = msg.substr(a, b + 12 - a);
    EXPECT_NE(env.find("<Signature"), std::string::npos);
    EXPECT_NE(env.find("<DigestValue>"), std::string::npos);
    const ResultadoXsd ve = Validar_Xsd(env, "events/envCCe_v1.00.xsd");
    EXPECT_TRUE(ve.valido) << ve.texto() << env;

    const TInfEventoCollectionItem &ev = m.motor.CartaCorrecao.CCe.Evento.GetItem(0);
    EXPECT_EQ(ev.InfEvento.id, "ID110110" + kChave + "02");
    EXPECT_EQ(ev.RetInfEvento.cStat, 135);
    EXPECT_EQ(m.motor.CartaCorrecao.CCe.idLote, 77);

    const QStringList f = arquivos(m, QStringLiteral("*-procEventoNFe.xml"));
    ASSERT_EQ(f.size(), 1);
    EXPECT_TRUE(f[0].endsWith(QString::fromStdString("110110" + kChave + "02-procEventoNFe.xml"))) << f[0].toStdString();
    const std::string proc = LerArquivo(f[0].toStdString());
    const ResultadoXsd vp = Validar_Xsd(proc.substr(proc.find("<procEventoNFe")), "events/procCCeNFe_v1.00.xsd");
    EXPECT_TRUE(vp.valido) << vp.texto() << proc;

    ASSERT_EQ(m.motor.EventoNFe.Evento.Count(), 1);
    EXPECT_EQ(m.motor.EventoNFe.Evento.GetItem(0).InfEvento.tpEvento, TdfeTpEvento::teCancelamento);
    EXPECT_EQ(m.motor.EventoNFe.Evento.GetItem(0).RetInfEvento.cStat, 0);
}

TEST(WebServicesEvento, CartaCorrecaoVaziaOuComOutroEventoRecusadaSemEnviar) {
    MotorSefaz m(TdfeModeloDF::moNFe);
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    EXPECT_EQ(Erro([&] { m.motor.EnviarCartaCorrecao(1); }), "ERRO: Nenhuma Carta de Correção adicionada ao Lote");
    TInfEvento &ev = m.motor.CartaCorrecao.CCe.Evento.New().InfEvento;
    ev.chNFe = kChave;
    ev.tpEvento = TdfeTpEvento::teCancelamento;
    EXPECT_EQ(Erro([&] { m.motor.EnviarCartaCorrecao(1); }), "ERRO: O evento 1 do lote não é uma Carta de Correção");
    // Too short a correction is refused by the event's own checks, and the batch comes back.
    ev.tpEvento = TdfeTpEvento::teCCe;
    ev.CNPJ = "11222333000181";
    ev.dhEvento = TDataHora::DataHora(2024, 1, 12, 11, 0, 0);
    ev.detEvento.xCorrecao = "Curta";
    EXPECT_FALSE(Erro([&] { m.motor.EnviarCartaCorrecao(1); }).empty());
    EXPECT_EQ(m.motor.CartaCorrecao.CCe.Evento.Count(), 1);
    EXPECT_EQ(m.motor.EventoNFe.Evento.Count(), 0);
    EXPECT_EQ(m.sefaz.Total(), 0);
}
