// The send of a saved NF-e from the NF-e screen to the fake SEFAZ: authorised (row, counter, the
// nfeProc kept, DANFE on the CUPS PDF queue, mail to the local SMTP server), refused, a number
// SEFAZ already holds (found authorised by the query, or not), SEFAZ status not in operation,
// no answer, and a note left waiting that SEFAZ had authorised.
#include "apoio_gerar_nfe.h"

#include "support/servidor_smtp.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace apoio_gerar_nfe;
using apoio_sefaz::Servico;

namespace {

// Sends one saved note, row 20 of nfe, through Gerar_NFe against a fake SEFAZ and checks what is
// left behind. A test first sets the fake's answers, then sends, then reads the outcome from the
// nfe row, the counter in parametros, the dialogs and the requests the fake received. The note
// starts with numero 0 and the counter at 4568; authorisation writes 4568 to the row and moves the
// counter to 4569, while a plain refusal or silence leaves both as they were and the status at
// "Aguardando". A waiting note is queried at SEFAZ before it is sent again, so several tests send
// twice in a fixed order.
class NfeEnvio : public GerarNfe {
protected:
    // An ASSERT that fails in the base SetUp returns from that function alone, so HasFatalFailure
    // has to be asked here before the note is written and loaded.
    void SetUp() override {
        GerarNfe::SetUp();
        if (HasFatalFailure()) return;
        // The payment has to follow the items: 30 for these two, against 20 where a test further
        // down saves the default item alone.
        gravarNota(1, {item(), item(QStringLiteral("000010"), QStringLiteral("1"))}, {QStringLiteral("DINHEIRO=30")});
        carregar();
        // Several tests read the whole list of dialog texts, one of them with an exact comparison,
        // so whatever the load showed must be gone before the send.
        dialogosTeste().limpar();
    }
    // The column text goes unescaped into the select, which lets a test join several columns with
    // '||' and compare one string, such as "Aguardando|0". In SQL a null in any part makes the
    // whole result null, hence the coalesce around columns that may still be unset.
    QString linha(const QString &colunas) {
        return valor(QStringLiteral("select %1 from nfe where cd_nota = 20").arg(colunas));
    }
    // The counter holds the next number to give out, not the last one used: 4568 before a
    // successful send, 4569 after it.
    QString contador() { return valor(QStringLiteral("select nfe from parametros")); }
    // Reads the column as bytes with its own query instead of through valor, so the searches and
    // the schema validation work on the stored XML without a text conversion in between.
    QByteArray xmlGuardado() {
        auto q = banco_->dm().Nova_Consulta();
        q->SetSQL(QStringLiteral("select xml from nfe where cd_nota = 20"));
        q->Open();
        return q->Fields(0).Value().toByteArray();
    }
    // A file that cannot be opened gives an empty string, so the contains and startsWith checks of
    // the callers fail on it instead of needing a separate test for existence.
    QString arquivo(const QString &nome) {
        QFile f(Caminho_Programa(nome));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(NfeEnvio, AutorizadaGuardaImprimeEEnvia) {
    ASSERT_TRUE(CupsTeste::instancia().ativo()) << CupsTeste::instancia().erro().toStdString();
    ServidorSmtpTeste smtp{{}};
    ASSERT_TRUE(smtp.iniciado()) << smtp.erro().toStdString();
    ini("EMAIL_REMETENTE", QStringLiteral("loja@emporio.com.br"));
    ini("EMAIL_SMTP", QStringLiteral("127.0.0.1"));
    ini("EMAIL_PORTA_SMTP", QString::number(smtp.porta()));
    ini("EMAIL_ENVIAR_NFE_CLIENTE", QStringLiteral("1"));
    // The answer is filed under the text of the question and must be in place before Gerar_NFe
    // asks it; the recipient checked at the end is this address.
    respostas[QStringLiteral("Informe o email do cliente")] = QStringLiteral("financeiro@padaria.com.br");
    amb->danfe.Impressora = CupsTeste::instancia().fila();
    // Taken before the send because aguardarNovoPdf finds the new DANFE by comparing with this
    // list; taken later, it could already include the print it should wait for.
    const QStringList pdfs = CupsTeste::instancia().pdfs();
    responderEnvio(4568, 100, "Autorizado o uso da NF-e");

    EXPECT_TRUE(Gerar_NFe(*f)) << dialogosTeste().textos().join('|').toStdString();

    // The five columns are read as one string: status, access key, authorised flag 1, number 4568
    // and the cNF code. The key is the one computed for 4568, so the number in the row and the
    // number inside the key are checked together.
    EXPECT_EQ(linha(QStringLiteral("trim(status) || '|' || trim(chave) || '|' || nota_autorizada || '|' || numero || '|' || trim(cNF)")),
              QStringLiteral("Autorizado|%1|1|4568|%2").arg(QString::fromStdString(chave(4568))).arg(kCodigo));
    EXPECT_EQ(contador(), QStringLiteral("4569"));
    const QByteArray xml = xmlGuardado();
    // What is kept after authorisation is the nfeProc, the signed note together with its protocol,
    // and it must satisfy the procNFe schema as a whole.
    EXPECT_TRUE(xml.contains("<nfeProc")) << xml.left(300).toStdString();
    EXPECT_TRUE(xml.contains("<nProt>135260000054321</nProt>"));
    EXPECT_TRUE(Validar_Xsd(xml.toStdString(), "nfe-4.00/procNFe_v4.00.xsd").valido);
    // One request, the note as built (the fake checks it against the request schema).
    ASSERT_EQ(envios().size(), 1u);
    EXPECT_NE(envios()[0].find("<nNF>4568</nNF>"), std::string::npos);
    // The screen shows the number padded to six digits, so 4568 reads 004568, and it is updated by
    // the send itself without loading the note again.
    EXPECT_EQ(f->edit_numero_dav->text(), QStringLiteral("004568"));
    EXPECT_EQ(f->edit_status->text(), QStringLiteral("Autorizado"));
    // The operator's copies beside the program.
    EXPECT_TRUE(arquivo(QStringLiteral("temp0.xml")).contains(QStringLiteral("<nNF>4568</nNF>")));
    // The copies follow the stages of the send: temp0.xml already has the number, temp.xml has the
    // signature, and temp2.xml has the nfeProc that exists once SEFAZ has answered.
    EXPECT_TRUE(arquivo(QStringLiteral("temp.xml")).contains(QStringLiteral("<Signature")));
    EXPECT_TRUE(arquivo(QStringLiteral("temp2.xml")).contains(QStringLiteral("<nfeProc")));

    const QString pdf = CupsTeste::instancia().aguardarNovoPdf(pdfs);
    EXPECT_FALSE(pdf.isEmpty());
    const QList<QJsonObject> m = smtp.mensagens();
    ASSERT_EQ(m.size(), 1);
    // This test sets no company copy address, so the envelope carries just the address the
    // operator gave.
    EXPECT_EQ(m[0][QStringLiteral("rcpt_to")].toArray(), QJsonArray({QStringLiteral("financeiro@padaria.com.br")}));
    EXPECT_EQ(m[0][QStringLiteral("assunto")].toString(), QStringLiteral("NF-e: 004568 XML + PDF VELKARO"));
}

// A refusal keeps the number available: the key built with 4568 is stored, but numero stays 0 and
// the counter does not move, so the corrected note can go out as 4568.
TEST_F(NfeEnvio, RecusadaFicaAguardandoSemGastarONumero) {
    responderEnvio(4568, 778, "Rejeicao: Informado NCM inexistente");
    QStringList mostradas;
    // The handler has to exist before the send, because the response window opens inside
    // Gerar_NFe; it closes the window and keeps its text in mostradas.
    auto t = fecharResposta(&mostradas);
    EXPECT_FALSE(Gerar_NFe(*f));
    EXPECT_TRUE(t.usado());
    ASSERT_EQ(mostradas.size(), 1);
    EXPECT_TRUE(mostradas[0].contains(QStringLiteral("<cStat>778</cStat>"))) << mostradas[0].toStdString();
    EXPECT_EQ(linha(QStringLiteral("trim(status) || '|' || trim(chave) || '|' || coalesce(nota_autorizada, 0) || '|' || numero")),
              QStringLiteral("Aguardando|%1|0|0").arg(QString::fromStdString(chave(4568))));
    EXPECT_EQ(contador(), QStringLiteral("4568"));
    // The signed note waits in its row, for the query of the next send.
    EXPECT_TRUE(xmlGuardado().contains("<Signature"));
    EXPECT_EQ(f->edit_status->text(), QStringLiteral("Aguardando"));
}

// When SEFAZ says the number is a duplicate, the send queries the note's own key. Found
// authorised, the note is recorded as a normal success and Gerar_NFe returns true.
TEST_F(NfeEnvio, DuplicidadeAutorizadaNaConsultaEhRegistrada) {
    responderEnvio(4568, 204, "Rejeicao: Duplicidade de NF-e");
    amb->sefaz.Responder(Servico::Consulta, apoio_emissao::ConsultaAutorizada(chave(4568), "135260000099999"));
    EXPECT_TRUE(Gerar_NFe(*f)) << dialogosTeste().textos().join('|').toStdString();
    ASSERT_EQ(amb->sefaz.Mensagens(Servico::Consulta).size(), 1u);
    // The query must carry this note's key; an answer about another key would say nothing about
    // whether this note was authorised.
    EXPECT_NE(amb->sefaz.Mensagens(Servico::Consulta)[0].find(chave(4568)), std::string::npos);
    EXPECT_EQ(linha(QStringLiteral("trim(status) || '|' || nota_autorizada || '|' || numero")), QStringLiteral("Autorizado|1|4568"));
    EXPECT_EQ(contador(), QStringLiteral("4569"));
    // This protocol comes from the query's answer, since the send itself was refused and brought
    // none.
    EXPECT_TRUE(xmlGuardado().contains("<nProt>135260000099999</nProt>"));
    EXPECT_TRUE(listasAbertas.isEmpty());
}

// Here the query does not find the key, so number 4568 belongs to some other note. The counter
// moves to 4569 although nothing was authorised, because trying 4568 again would meet the same
// refusal; the note itself stays waiting with numero 0.
TEST_F(NfeEnvio, DuplicidadeDeOutraNotaSobeOContadorEAbreAsNotas) {
    responderEnvio(4568, 539, "Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso");
    amb->sefaz.Responder(Servico::Consulta, apoio_emissao::ConsultaNaoEncontrada());
    EXPECT_FALSE(Gerar_NFe(*f));
    EXPECT_TRUE(dialogosTeste().textos().contains(QStringLiteral("Já existe uma NF-e registrada com o número: 004568\r\r"
                                                                "Tente fazer o envio da nf-e novamente. O número será incrementado.")))
        << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(contador(), QStringLiteral("4569"));
    // The list of notes is opened for the operator, who has to start the send again; in the
    // previous test, where the duplicate turned out to be this note, no list opens.
    EXPECT_EQ(listasAbertas, QStringList{QStringLiteral("Tform_abrir_nota_eletronica")});
    EXPECT_EQ(linha(QStringLiteral("trim(status) || '|' || coalesce(nota_autorizada, 0) || '|' || numero")), QStringLiteral("Aguardando|0|0"));
}

// A status answer of 108 is shown to the operator but does not stop the send, so the note still
// goes out once and is authorised.
TEST_F(NfeEnvio, SefazForaDeOperacaoMostraETentaMesmoAssim) {
    responderEnvio(4568, 100, "Autorizado o uso da NF-e");
    amb->emOperacao(false);
    QStringList mostradas;
    auto t = fecharResposta(&mostradas);
    EXPECT_TRUE(Gerar_NFe(*f));
    ASSERT_EQ(mostradas.size(), 1);
    EXPECT_TRUE(mostradas[0].contains(QStringLiteral("<cStat>108</cStat>"))) << mostradas[0].toStdString();
    EXPECT_EQ(envios().size(), 1u);
    EXPECT_EQ(linha(QStringLiteral("trim(status)")), QStringLiteral("Autorizado"));
}

TEST_F(NfeEnvio, StatusQueFalhaFicaEmSefazTxtEOEnvioSegue) {
    responderEnvio(4568, 100, "Autorizado o uso da NF-e");
    // Here the status request itself fails, unlike the previous test where it is answered. The
    // error goes to sefaz.txt after the prefix "E: " and the send carries on.
    amb->sefaz.Derrubar(Servico::Status);
    EXPECT_TRUE(Gerar_NFe(*f));
    EXPECT_TRUE(arquivo(QStringLiteral("sefaz.txt")).startsWith(QStringLiteral("E: ")));
    EXPECT_FALSE(dialogosTeste().textos().isEmpty());
    EXPECT_EQ(linha(QStringLiteral("trim(status)")), QStringLiteral("Autorizado"));
}

// With no answer to the authorisation the outcome is unknown, so the note waits and its number is
// not spent: the notice names 004568 while the row still has numero 0.
TEST_F(NfeEnvio, SemRespostaDaSefazANotaAguarda) {
    amb->emOperacao();
    amb->sefaz.Derrubar(Servico::Autorizacao);
    EXPECT_FALSE(Gerar_NFe(*f));
    // The operator reads that the note was not sent, that it is kept, and how it goes again.
    ASSERT_FALSE(dialogosTeste().textos().isEmpty());
    const QString aviso = dialogosTeste().textos().constLast();
    EXPECT_TRUE(aviso.startsWith(QStringLiteral("A NF-e nº 004568 não foi enviada: a SEFAZ não respondeu. Ela fica gravada, na "
                                                "situação \"Aguardando\"; grave-a de novo (\"Gravar (F3)\"")))
        << aviso.toStdString();
    EXPECT_FALSE(aviso.contains(QStringLiteral("\n\n\r\n"))) << aviso.toStdString();
    EXPECT_EQ(linha(QStringLiteral("trim(status) || '|' || numero")), QStringLiteral("Aguardando|0"));
    EXPECT_EQ(contador(), QStringLiteral("4568"));
}

TEST_F(NfeEnvio, AguardandoAutorizadaNaSefazEhRegistradaSemNovoEnvio) {
    // The batch was received but its result never came.
    amb->emOperacao();
    // The fake accepts the batch, but the service that would give its result is down, so the note
    // may be authorised at SEFAZ without the program knowing.
    amb->sefaz.Responder(Servico::Autorizacao, apoio_sefaz::RetEnviRecebido());
    amb->sefaz.Derrubar(Servico::RetAutorizacao);
    EXPECT_FALSE(Gerar_NFe(*f));
    ASSERT_EQ(linha(QStringLiteral("trim(status)")), QStringLiteral("Aguardando"));
    ASSERT_EQ(envios().size(), 1u);

    // Opened again and saved: SEFAZ is asked first, and had it authorised.
    f->bt_novoClick();
    carregar();
    ASSERT_EQ(f->edit_status->text(), QStringLiteral("Aguardando"));
    amb->sefaz.Responder(Servico::Consulta, apoio_emissao::ConsultaAutorizada(chave(4568), "135260000077777"));
    dialogosTeste().limpar();
    EXPECT_TRUE(Gerar_NFe(*f)) << dialogosTeste().textos().join('|').toStdString();
    // Still the single request of the first attempt: the query settles the matter, and a second
    // send would only have been refused as a duplicate.
    EXPECT_EQ(envios().size(), 1u);
    EXPECT_EQ(amb->sefaz.Mensagens(Servico::Consulta).size(), 1u);
    EXPECT_EQ(linha(QStringLiteral("trim(status) || '|' || nota_autorizada || '|' || numero")), QStringLiteral("Autorizado|1|4568"));
    EXPECT_EQ(contador(), QStringLiteral("4569"));
    EXPECT_TRUE(xmlGuardado().contains("<nProt>135260000077777</nProt>"));
    EXPECT_EQ(f->edit_status->text(), QStringLiteral("Autorizado"));
}

TEST_F(NfeEnvio, AguardandoQueASefazNaoTemVaiDeNovoComAMesmaChave) {
    responderEnvio(4568, 778, "Rejeicao: Informado NCM inexistente");
    QStringList mostradas;
    {
        // The braces end the handler's life with the first send; the second one is expected to be
        // authorised and has no response window to close.
        auto t = fecharResposta(&mostradas);
        EXPECT_FALSE(Gerar_NFe(*f));
    }
    f->bt_novoClick();
    carregar();
    // SEFAZ does not know the key, which is what allows a waiting note to be sent again.
    amb->sefaz.Responder(Servico::Consulta, apoio_emissao::ConsultaNaoEncontrada());
    responderEnvio(4568, 100, "Autorizado o uso da NF-e");
    EXPECT_TRUE(Gerar_NFe(*f)) << dialogosTeste().textos().join('|').toStdString();
    ASSERT_EQ(envios().size(), 2u);
    // The second request repeats the first key, and so the same cNF. A new key would make it a
    // different document, and the same sale could end up authorised twice.
    EXPECT_NE(envios()[1].find("Id=\"NFe" + chave(4568) + "\""), std::string::npos);
    EXPECT_EQ(linha(QStringLiteral("trim(status) || '|' || trim(cNF)")), QStringLiteral("Autorizado|%1").arg(kCodigo));
}

TEST_F(NfeEnvio, AguardandoSemConsultaNaoEhEnviada) {
    // The waiting state is written straight into the row, with a key but no stored XML, so the
    // query has nothing but the key to go by.
    executar(QStringLiteral("update nfe set status = 'Aguardando', chave = '%1' where cd_nota = 20").arg(QString::fromStdString(chave(4568))));
    banco_->executar(QStringLiteral("update nfe set xml = null where cd_nota = 20"));
    amb->emOperacao();
    amb->sefaz.Derrubar(Servico::Consulta);
    f->bt_novoClick();
    carregar();
    EXPECT_FALSE(Gerar_NFe(*f));
    // While the query fails, nobody can tell whether SEFAZ already has the note, so nothing is
    // sent and it keeps waiting.
    EXPECT_TRUE(envios().empty());
    EXPECT_TRUE(dialogosTeste().textos().join('|').contains(QStringLiteral("não foi possível consultá-la")))
        << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(linha(QStringLiteral("trim(status)")), QStringLiteral("Aguardando"));
}

// The certificate and its password are read from the settings file at every send: a wrong
// password stops the send before SEFAZ or the number counter is reached, and the password
// corrected afterwards is the one the next send uses, without a restart.
TEST_F(NfeEnvio, SenhaDoCertificadoMudadaValeNoEnvioSeguinteSemReiniciar) {
    const pki_teste::Pki &pki = pki_teste::PKI();
    ASSERT_TRUE(pki.erro.isEmpty()) << pki.erro.toStdString();
    responderEnvio(4568, 100, "Autorizado o uso da NF-e");
    // The first send gets a valid serial, folder and CA and just the password is wrong, so the
    // failure can come from nothing else.
    apoio_emissao::Ini(kIni_SERIE_CERTIFICADO, pki.cnpjNoNome.serie);
    apoio_emissao::Ini(kIni_PASTA_CERTIFICADOS, pki.pasta + QStringLiteral("/pfx"));
    apoio_emissao::Ini(kIni_ARQUIVO_CA_HTTPS, pki.ca);
    apoio_emissao::Ini(kIni_SENHA_CERTIFICADO, QStringLiteral("senha-errada"));

    EXPECT_FALSE(Gerar_NFe(*f));
    EXPECT_EQ(dialogosTeste().textos(),
              QStringList{QStringLiteral("NF-e NÃO EMITIDA: o certificado digital de série %1 não abriu com a senha configurada; "
                                         "confira a senha do certificado na tela de configurações, aba \"NF-e / NFC-e / S@T\", em \"Senha do Certificado:\".")
                              .arg(pki.cnpjNoNome.serie)});
    // Zero requests of any kind, the status query included: the certificate is opened before the
    // first contact with SEFAZ.
    EXPECT_EQ(amb->sefaz.Total(), 0);
    EXPECT_EQ(contador(), QStringLiteral("4568"));
    // The status is still empty and not "Aguardando", so the next send treats the note as never
    // sent and does not query it first.
    EXPECT_EQ(linha(QStringLiteral("trim(coalesce(status, '')) || '|' || numero")), QStringLiteral("|0"));

    apoio_emissao::Ini(kIni_SENHA_CERTIFICADO, pki.senha);
    dialogosTeste().limpar();
    EXPECT_TRUE(Gerar_NFe(*f)) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(envios().size(), 1u);
    EXPECT_EQ(linha(QStringLiteral("trim(status) || '|' || numero")), QStringLiteral("Autorizado|4568"));
}

TEST_F(NfeEnvio, TempoEsgotadoANotaAguarda) {
    amb->emOperacao();
    // The limit must be shorter than the delay given to the answer below; otherwise the receipt
    // would arrive in time and the test would take another path.
    amb->m1.motor.Configuracoes.WebServices.SetTimeOut(1000);
    ServidorHttpsTeste::Resposta lenta;
    lenta.corpo = QByteArray::fromStdString(SefazFalsa::EnvelopeResposta(Servico::Autorizacao, apoio_sefaz::RetEnviRecebido()));
    lenta.atraso = 3;
    amb->sefaz.servidor.responder(QString::fromLatin1(apoio_emissao::kCaminhoAutorizacao), lenta);
    EXPECT_FALSE(Gerar_NFe(*f));
    EXPECT_FALSE(dialogosTeste().textos().isEmpty());
    EXPECT_EQ(linha(QStringLiteral("trim(status) || '|' || numero")), QStringLiteral("Aguardando|0"));
    EXPECT_EQ(contador(), QStringLiteral("4568"));
    // The signed XML is already in the row although no answer came, so the next send can ask SEFAZ
    // about that same note.
    EXPECT_TRUE(xmlGuardado().contains("<Signature"));
}

TEST_F(NfeEnvio, LojaQueNuncaEmitiuComecaPeloNumeroConfiguradoSemPedirSenha) {
    // A new database holds 0 in the counter; a store may also have typed its first number.
    struct Caso {
        // contador is what the store has in parametros, numero what the note must get, and depois
        // the counter afterwards. A counter of 0 gives note 1 and leaves 2; a counter of 500 gives
        // note 500 and leaves 501.
        int contador, numero;
        QString depois;
    };
    executar(QStringLiteral("delete from nfe where cd_nota in (7, 9)"));
    for (const Caso &c : {Caso{0, 1, QStringLiteral("2")}, Caso{500, 500, QStringLiteral("501")}}) {
        SCOPED_TRACE(c.contador);
        // The tables are emptied in every round, because a note issued in the round before would
        // mean the store has already issued something.
        executar(QStringLiteral("delete from nfe"));
        executar(QStringLiteral("delete from nfe_descricao"));
        executar(QStringLiteral("delete from nfe_recebimento"));
        gravarNota(1, {item()}, {QStringLiteral("DINHEIRO=20")});
        f->bt_novoClick();
        carregar();
        executar(QStringLiteral("update parametros set nfe = %1").arg(c.contador));
        responderEnvio(c.numero, 100, "Autorizado o uso da NF-e");
        dialogosTeste().limpar();
        bool pediuSenha = false;
        // The password window is not expected. If it does open, the handler notes it and rejects
        // it, so the test fails on the flag instead of hanging on a modal window.
        auto s = aoAbrir<Tform_senha>(
            [&pediuSenha](Tform_senha &d) {
                pediuSenha = true;
                d.reject();
            },
            UsoTratador::Opcional);
        EXPECT_TRUE(Gerar_NFe(*f)) << dialogosTeste().textos().join('|').toStdString();
        s.cancelar();
        EXPECT_FALSE(pediuSenha);
        EXPECT_FALSE(dialogosTeste().textos().join('|').contains(QStringLiteral("intervalo de numeração")));
        ASSERT_FALSE(envios().empty());
        // Requests pile up over the two rounds, so the last one is the one that belongs to this
        // case.
        EXPECT_NE(envios().back().find("<nNF>" + std::to_string(c.numero) + "</nNF>"), std::string::npos);
        EXPECT_EQ(linha(QStringLiteral("trim(status) || '|' || numero")), QStringLiteral("Autorizado|%1").arg(c.numero));
        EXPECT_EQ(contador(), c.depois);
        EXPECT_EQ(f->edit_numero_dav->text(), QStringLiteral("%1").arg(c.numero, 6, 10, QLatin1Char('0')));
    }
    // The store's next note follows on, no gap to ask about.
    TPerguntasNFe p;
    // Called only if the numbering asks for permission, which would be an error here: the last
    // round issued 500 and left the counter at 501, so there is no gap.
    p.autorizar = [](const QString &) {
        ADD_FAILURE() << "permissão pedida sem intervalo";
        return false;
    };
    EXPECT_EQ(Numero_NFe(p), 501);
}

TEST_F(NfeEnvio, RecusaDoSchemaNomeiaOCampoEmPortugues) {
    // Notes the schema refuses, as the engine builds them: the operator reads the field, where it
    // is in the note and, for the customer's data, where to put it right; never libxml2's English.
    struct Caso {
        const char *nome;
        // mexer spoils one field of the note after the engine has built it, which is how values
        // that the screen would stop earlier still reach the schema.
        std::function<void(dfeNFe::TNFe &)> mexer;
        QString esperado;
    };
    // The expected texts are fragments, so the wording after them is free. Items are counted from
    // 0 in the engine and from 1 for the operator: GetItem(1) is reported as item 2.
    const Caso casos[] = {
        {"numero zero", [](dfeNFe::TNFe &n) { n.Ide.nNF = 0; },
         QStringLiteral("Número da NF-e (nNF) na identificação da nota: o valor \"0\" não é aceito.")},
        {"bairro vazio", [](dfeNFe::TNFe &n) { n.Dest.EnderDest.xBairro.clear(); },
         QStringLiteral("Bairro (xBairro) no endereço do destinatário: não foi informado. Corrija no cadastro do cliente "
                        "(Cadastros (1) → Clientes).")},
        {"ncm do segundo item", [](dfeNFe::TNFe &n) { n.Det.GetItem(1).Prod.NCM = "123"; },
         QStringLiteral("NCM no produto do item 2")},
        {"especie longa", [](dfeNFe::TNFe &n) { n.Transp.Vol.GetItem(0).esp = std::string(70, 'C'); },
         QStringLiteral("Espécie (esp) nos volumes")},
    };
    amb->emOperacao();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        NotaFiscal &n = montar();
        c.mexer(n.NFe);
        QString mensagem;
        // Enviar_NFe is called directly because Gerar_NFe checks the customer's data first and
        // would answer an empty bairro with a different message. If nothing is thrown, mensagem
        // stays empty and the checks below fail.
        try {
            Enviar_NFe(kNota, amb->m1.motor, amb->m2.motor, {});
        } catch (const EZARuNFeException &e) {
            mensagem = QString::fromUtf8(e.what());
        }
        EXPECT_TRUE(mensagem.startsWith(QStringLiteral("A NF-e não foi enviada: a validação encontrou dados que a SEFAZ não aceita.")))
            << mensagem.toStdString();
        EXPECT_TRUE(mensagem.contains(c.esperado)) << mensagem.toStdString();
        for (const char *ingles : {"Element", "accepted", "pattern", "TAG:"}) EXPECT_FALSE(mensagem.contains(QLatin1String(ingles))) << mensagem.toStdString();
        // The engine's own text stays on the note.
        EXPECT_FALSE(n.ErroValidacaoCompleto.empty());
    }
    EXPECT_TRUE(envios().empty());
    // The refusal comes before the row is touched, so the status is still empty and the note does
    // not count as waiting.
    EXPECT_EQ(linha(QStringLiteral("trim(coalesce(status, ''))")), QString());
}

TEST_F(NfeEnvio, ClienteSemDadosDoEnderecoDizQualCampoEOndePreencher) {
    struct Caso {
        QString mudanca, campos;
    };
    // A field also counts as not filled in when it holds just a blank, and numero when it says
    // 'S/N', while '10 A' is accepted. The classe decides the document: CNPJ for Jurídica, CPF for
    // Física. Two gaps turn the phrase into the plural, with CEP named before Bairro.
    const Caso casos[] = {
        {QStringLiteral("bairro = ''"), QStringLiteral("o campo \"Bairro:\"")},
        {QStringLiteral("endereco = null"), QStringLiteral("o campo \"Endereço:\"")},
        {QStringLiteral("numero = 'S/N'"), QStringLiteral("o campo \"Número:\"")},
        {QStringLiteral("cidade = ''"), QStringLiteral("o campo \"Cidade:\"")},
        {QStringLiteral("uf = ''"), QStringLiteral("o campo \"UF:\"")},
        {QStringLiteral("cnpj = ''"), QStringLiteral("o campo \"CNPJ:\"")},
        {QStringLiteral("classe = 'Física', cpf = ''"), QStringLiteral("o campo \"CPF:\"")},
        {QStringLiteral("cep = '', bairro = ' '"), QStringLiteral("os campos \"CEP:\" e \"Bairro:\"")},
    };
    amb->emOperacao();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mudanca.toStdString());
        // The whole customer is restored before each change, so a field blanked by one case does
        // not appear in the message of the next.
        executar(QStringLiteral("update clientes set endereco = 'RUA DO PAO', numero = '10 A', bairro = 'CENTRO', cidade = 'Sao Paulo', "
                                "uf = 'SP', cep = '01001-000', cnpj = '99888777000166', classe = 'Jurídica' where cd_cliente = 1"));
        executar(QStringLiteral("update clientes set %1 where cd_cliente = 1").arg(c.mudanca));
        QString mensagem;
        try {
            // For incomplete customer data Gerar_NFe throws instead of returning false, and the
            // message is in the exception rather than in a dialog.
            Gerar_NFe(*f);
        } catch (const EZARuNFeException &e) {
            mensagem = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(mensagem, QStringLiteral("O cadastro do cliente PADARIA D'OURO não tem %1, que a NF-e exige. Preencha no cadastro do "
                                           "cliente (Cadastros (1) → Clientes, ou o botão \"Cadastro de Clientes\" desta tela) e grave "
                                           "a NF-e de novo.")
                                .arg(c.campos));
    }
    // Nothing went to SEFAZ; the note stays saved as it was, its number unspent.
    EXPECT_TRUE(envios().empty());
    EXPECT_EQ(linha(QStringLiteral("trim(coalesce(status, '')) || '|' || numero")), QStringLiteral("|0"));
    EXPECT_EQ(contador(), QStringLiteral("4568"));
}

} // namespace
