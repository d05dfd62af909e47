// Correction letters, cancellation and deletion of a saved NF-e from the NF-e screen, against the
// fake SEFAZ: what each stores, prints and reverses, and what a rejection leaves untouched.

#include "apoio_nfe_tela.h"

#include "../apoio_nfce_sefaz.h"
#include "../../fiscal_engine/apoio_motor.h"
#include "fiscal_issuing/administration/unit_ret_sefaz.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "fiscal_issuing/nfe_screen/eventos_nfe.h"
#include "fiscal_issuing/nfe_screen/gravar_nfe.h"
#include "fiscal_issuing/nfe_screen/unit_nfe_comandos.h"
#include "printing/fiscal/danfe_a4.h"
#include "printing/visualizacao.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/comum/pasta_programa.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "shell/operadores/usuarios.h"

using namespace apoio_nfe;
using apoio_emissao::RetEvento;

using Servico = SefazFalsa::Servico;

namespace {

// The fake's event answers below carry this key, that of the authorised note; the helpers that
// build them are given a std::string, hence the conversion.
const std::string kChave = kChaveAutorizada.toStdString();
// A key with its check digit, for the protocol queries (the engine refuses another).
const std::string kChaveValida = GerarChaveAcesso(35, TDataHora::DataHora(2026, 12, 10, 12, 0, 0), "11222333000181", 1, 4567, 1, 4567, 55);

// Stands in for the print preview. It registers itself as the viewer for as long as it lives and
// keeps the PDFs handed to it, so a test can count what was printed without opening a window.
class PreviasTeste final : public Visualizador {
public:
    PreviasTeste() { definirVisualizador(this); }
    // The viewer is registered as a plain pointer, so it has to be withdrawn here or it would
    // point to a destroyed object.
    ~PreviasTeste() override { definirVisualizador(nullptr); }
    void visualizar(const QByteArray &pdf, const QString &) override { pdfs.push_back(pdf); }
    std::vector<QByteArray> pdfs;
};

// Tests start with note 7, authorised, already loaded in the form and the engine tied to the fake
// SEFAZ. motores holds plain pointers to the engine inside m1 and to danfe, so both must live for
// as long as the form can reach them.
class NfeEventos : public NfeTela {
protected:
    std::unique_ptr<SefazFalsa> sefaz;
    std::unique_ptr<apoio_motor::MotorTeste> m1;
    TZARuNFeDANFeRL danfe;
    TMotoresFiscais motores;
    PreviasTeste previas;
    std::unique_ptr<Tform_nota_fiscal_eletronica> f;
    std::optional<QString> texto;  // what the operator types when asked

    // Works from the inside out: fake, engine, registered engines, settings and rows, then the
    // form. The note is loaded last, when everything it depends on is in place.
    void SetUp() override {
        NfeTela::SetUp();
        sefaz = std::make_unique<SefazFalsa>();
        m1 = std::make_unique<apoio_motor::MotorTeste>(TdfeModeloDF::moNFe);
        apoio_emissao::LigarSefaz(*m1, *sefaz);
        motores.ZARuNFe1 = &m1->motor;
        motores.ZARuNFeDANFERave1 = &danfe;
        Definir_Motores_Fiscais(&motores);
        // Every request goes to the authoriser of the company's state and the configured
        // environment: those of the saved notes.
        Variaveis().empresa.var_empresa_UF = QString::fromStdString(m1->motor.Configuracoes.WebServices.UF());
        Gravar_Ini(Ini_Configuracoes(), kIni_AMBIENTE, QStringLiteral("1"));
        Registrar_Layouts_A4_Impressao();
        Instalar_Comandos_Nfe();
        Operador().Usuario_Nome = QStringLiteral("GERENTE");
        // A round stock makes a reversal easy to read: giving back the sale of 2 leads to 102,
        // while a refused cancellation leaves 100.
        executar(QStringLiteral("update produtos set estoque = 100"));
        // The authorised note's sale, as its save left it.
        executar(QStringLiteral("insert into produtos_vendidos (cd_desc, cd_nota, codigo, quantidade) values (50, 7, '000010', 2)"));
        executar(QStringLiteral("insert into recebimento (cd_desc, cd_nota, fpagto, valor) values (51, 7, 'BOLETO', 33.5)"));
        f = std::make_unique<Tform_nota_fiscal_eletronica>();
        // The lambda reads texto when it is called, not when it is installed, so a test can change
        // the text before each click. An empty optional is the operator giving up.
        f->Pedir_Texto = [this](const QString &, const QString &, const QString &) { return texto; };
        mostrar(*f);
        f->carregar_nota(7);
        ASSERT_EQ(f->edit_status->text(), QStringLiteral("Autorizado"));
    }
    // Undoes SetUp from the outside in: the form goes first, and the engines are unregistered
    // before m1, whose motor they point to, is destroyed. The three command handlers are static
    // members and would otherwise carry over into the next test.
    void TearDown() override {
        f.reset();
        Definir_Motores_Fiscais(nullptr);
        Tform_nota_fiscal_eletronica::Gravar_Nota = nullptr;
        Tform_nota_fiscal_eletronica::Cancelar_Nota = nullptr;
        Tform_nota_fiscal_eletronica::Carta_Correcao = nullptr;
        m1.reset();
        sefaz.reset();
        NfeTela::TearDown();
    }

    // Answers the SEFAZ answer dialog with the one button it allows; keeps what it showed.
    TratadorJanela responderSefaz(bool *confirmavel = nullptr) {
        // Call it before the click that opens the dialog and keep the result, whose usado() tells
        // whether the dialog appeared. confirmavel is written only when it does open, which is why
        // callers start it at true and then expect false.
        return aoAbrir<Tform_ret_sefaz>([confirmavel](Tform_ret_sefaz &d) {
            if (confirmavel) *confirmavel = d.Button1->isEnabled();
            if (d.Button1->isEnabled()) d.Button1Click();
            else d.Button2Click();
        });
    }
    QString carta(int n) {
        // The name is built from the number shown on the form, so the note must still be loaded. A
        // missing file gives an empty string, which the tests read as "no letter stored".
        QFile a(Caminho_Programa(QStringLiteral("XML_CARTA_CORRECAO/CARTA_C_NFe%1_EVENTO%2.xml").arg(f->edit_numero_dav->text().trimmed()).arg(n)));
        return a.open(QIODevice::ReadOnly) ? QString::fromUtf8(a.readAll()) : QString();
    }
};

// Sends five letters for the same note, one more than the four xml_carta_correcao columns checked
// below, to show that the sequence goes on past them.
TEST_F(NfeEventos, CartasDeCorrecaoGuardamArquivoEColunaEImprimem) {
    for (int seq = 1; seq <= 5; ++seq) {
        // The next sequence follows the stored one: with 4 in seq_evento, the letter sent now must
        // be number 5.
        if (seq == 5) executar(QStringLiteral("update nfe set seq_evento = 4 where cd_nota = 7"));
        sefaz->Responder(Servico::Evento, RetEvento(kChave, 135, "Evento registrado e vinculado a NF-e"));
        texto = QStringLiteral("Correcao numero %1 do endereco").arg(seq);
        dialogosTeste().responder(true);   // confirms the letter
        dialogosTeste().responder(false);  // no portal query
        // Installed before the click, since the answer dialog opens and closes inside
        // bt_carta_correcaoClick.
        auto t = responderSefaz();
        f->bt_carta_correcaoClick();
        EXPECT_TRUE(t.usado()) << seq;
        // The column holds the sequence of the last accepted letter, so it has to move by one on
        // each pass: 1 after the first, 5 after the last.
        EXPECT_EQ(valor(QStringLiteral("select seq_evento from nfe where cd_nota = 7")), QString::number(seq));
        EXPECT_TRUE(carta(seq).contains(QStringLiteral("135"))) << seq;
        if (seq == 1) {
            // The event sent: the key, the issuer, the sequence and the text typed.
            const std::string pedido = sefaz->Mensagens(Servico::Evento).back();
            EXPECT_NE(pedido.find("<xCorrecao>Correcao numero 1 do endereco</xCorrecao>"), std::string::npos);
            EXPECT_NE(pedido.find("<nSeqEvento>1</nSeqEvento>"), std::string::npos);
            EXPECT_NE(pedido.find("<CNPJ>11222333000181</CNPJ>"), std::string::npos);
        }
    }
    // Compares the length of each column with the size of its file in UTF-8 bytes, so a text cut
    // short on its way to the database shows up as a smaller number.
    for (int seq = 1; seq <= 4; ++seq)
        EXPECT_EQ(valor(QStringLiteral("select char_length(xml_carta_correcao%1) from nfe where cd_nota = 7").arg(seq)),
                  QString::number(carta(seq).toUtf8().size()));
    // The fifth lives only in its file; every letter was printed.
    EXPECT_FALSE(carta(5).isEmpty());
    // One PDF for each accepted letter, counting the fifth, which has no column of its own.
    EXPECT_EQ(previas.pdfs.size(), 5u);
    EXPECT_TRUE(previas.pdfs.back().startsWith("%PDF"));
    // A letter must not touch the state of the note: cancelado stays 0 and the status stays
    // authorised. The two are joined, hence "0Autorizado".
    EXPECT_EQ(valor(QStringLiteral("select cancelado || status from nfe where cd_nota = 7")).trimmed(), QStringLiteral("0Autorizado"));
}

TEST_F(NfeEventos, CartaRecusadaNaoGuardaNada) {
    // Status 573 is a rejection, so the dialog must not let the operator confirm it and the letter
    // must leave no trace in the row, on disk or in the preview.
    sefaz->Responder(Servico::Evento, RetEvento(kChave, 573, "Rejeicao: Duplicidade de Evento"));
    texto = QStringLiteral("Correcao do endereco de entrega");
    // A single answer is queued here, against two for an accepted letter: the question about the
    // portal belongs to the accepted path.
    dialogosTeste().responder(true);
    bool confirmavel = true;
    auto t = responderSefaz(&confirmavel);
    f->bt_carta_correcaoClick();
    EXPECT_TRUE(t.usado());
    EXPECT_FALSE(confirmavel);
    // The coalesce tells a column still null, read as -1, from one that was written with 0.
    EXPECT_EQ(valor(QStringLiteral("select coalesce(seq_evento, -1) from nfe where cd_nota = 7")), QStringLiteral("-1"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfe where xml_carta_correcao1 is not null")), QStringLiteral("0"));
    EXPECT_TRUE(carta(1).isEmpty());
    EXPECT_TRUE(previas.pdfs.empty());
    // Given up at the text: nothing is sent.
    texto.reset();
    // The question is confirmed again but the text is then refused, so the count of events stays
    // at the 1 left by the rejected attempt.
    dialogosTeste().responder(true);
    f->bt_carta_correcaoClick();
    EXPECT_EQ(sefaz->Mensagens(Servico::Evento).size(), 1u);
}

// An accepted cancellation has two sides: the sale is undone in stock, sold items and receipts,
// while the note's own items and instalments stay as the record of what was cancelled.
TEST_F(NfeEventos, CancelamentoConfirmadoEstornaEMantemItensEParcelas) {
    sefaz->Responder(Servico::Evento, RetEvento(kChave, 135, "Evento registrado e vinculado a NF-e"));
    texto = QStringLiteral("Cliente desistiu da compra");
    dialogosTeste().responder(true);
    auto t = responderSefaz();
    f->bt_excluirClick();
    EXPECT_TRUE(t.usado());
    // Joins the five fields in one text. A null in any of them would make the whole SQL
    // concatenation null, so the comparison also proves that all were filled in.
    EXPECT_EQ(valor(QStringLiteral("select cancelado || '/' || trim(status) || '/' || trim(motivo_cancelamento) || '/' || trim(operador_cancelou) "
                                   "|| '/' || seq_evento from nfe where cd_nota = 7")),
              QStringLiteral("1/Cancelado/Cliente desistiu da compra/GERENTE/1"));
    EXPECT_NE(valor(QStringLiteral("select xml_cancelamento from nfe where cd_nota = 7")).indexOf(QStringLiteral("135")), -1);
    // The sale in SetUp took 2 of product 000010, and SetUp fixed the stock at 100 regardless, so
    // returning it gives 100 + 2 = 102.
    EXPECT_EQ(valor(QStringLiteral("select estoque from produtos where codigo = '000010'")), QStringLiteral("102"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos where cd_nota = 7")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento where cd_nota = 7")), QStringLiteral("0"));
    // The counts are those of the note's own tables, one item and two instalments, in contrast to
    // the sales tables just found empty.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfe_descricao where cd_nota = 7")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfe_recebimento where cd_nota = 7")), QStringLiteral("2"));
    const std::string pedido = sefaz->Mensagens(Servico::Evento).back();
    EXPECT_NE(pedido.find("<xJust>Cliente desistiu da compra</xJust>"), std::string::npos);
    EXPECT_NE(pedido.find("<tpEvento>110111</tpEvento>"), std::string::npos);
    // The screen is ready for a new note; the cancelled one cannot be cancelled again.
    EXPECT_EQ(Nota_Eletronica().Cd_Nota_Atual, 0);
    // Loads the cancelled note back and tries again without queuing an answer or a dialog handler;
    // the event count must stay at 1.
    f->carregar_nota(7);
    f->bt_excluirClick();
    EXPECT_EQ(sefaz->Mensagens(Servico::Evento).size(), 1u);
}

// Neither a rejection nor an event registered without being linked to the note counts as a
// cancellation. SEFAZ's answer is kept in xml_cancelamento, and everything else stays as it was.
TEST_F(NfeEventos, CancelamentoRecusadoOuNaoVinculadoSoGuardaAResposta) {
    struct Caso {
        int cStat;
        const char *motivo;
    } casos[] = {{573, "Rejeicao: Duplicidade de Evento"}, {136, "Evento registrado, mas nao vinculado a NF-e"}};
    // Both cases run on the same note, which works because the first must leave it authorised. If
    // it did not, the second click would have nothing left to cancel.
    for (const Caso &c : casos) {
        sefaz->Responder(Servico::Evento, RetEvento(kChave, c.cStat, c.motivo));
        texto = QStringLiteral("Cliente desistiu da compra");
        dialogosTeste().responder(true);
        bool confirmavel = true;
        auto t = responderSefaz(&confirmavel);
        f->bt_excluirClick();
        EXPECT_TRUE(t.usado()) << c.cStat;
        EXPECT_FALSE(confirmavel) << c.cStat;
        // Looks for the code of this pass, so the second answer must have taken its place in the
        // column where the first was stored.
        EXPECT_NE(valor(QStringLiteral("select xml_cancelamento from nfe where cd_nota = 7")).indexOf(QString::number(c.cStat)), -1);
        // cancelado may be null here, and a null would blank the whole concatenation; the coalesce
        // turns it into the expected 0.
        EXPECT_EQ(valor(QStringLiteral("select coalesce(cancelado, 0) || trim(status) from nfe where cd_nota = 7")), QStringLiteral("0Autorizado"));
        EXPECT_EQ(valor(QStringLiteral("select estoque from produtos where codigo = '000010'")), QStringLiteral("100"));
        EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos where cd_nota = 7")), QStringLiteral("1"));
        // The note stays current on the screen, unlike after an accepted cancellation, which
        // resets this to 0.
        EXPECT_EQ(Nota_Eletronica().Cd_Nota_Atual, 7);
    }
}

// A cancellation reads the certificate from the settings file as it is now: a wrong password is
// told and nothing reaches SEFAZ; corrected, the next cancellation goes, without a restart.
TEST_F(NfeEventos, SenhaDoCertificadoMudadaValeNoCancelamentoSeguinte) {
    // Test certificates stand in for the company's. The series, folder and CA are right from the
    // start, so the password is the one thing wrong in the first attempt.
    const pki_teste::Pki &pki = pki_teste::PKI();
    ASSERT_TRUE(pki.erro.isEmpty()) << pki.erro.toStdString();
    ini("SERIE_CERTIFICADO", pki.cnpjNoNome.serie);
    ini("PASTA_CERTIFICADOS", pki.pasta + QStringLiteral("/pfx"));
    ini("ARQUIVO_CA_HTTPS", pki.ca);
    ini("SENHA_CERTIFICADO", QStringLiteral("senha-errada"));
    // Queued before the first attempt, which must not reach it, so the same answer is still
    // waiting for the second one. That is why it is not queued again further down.
    sefaz->Responder(Servico::Evento, RetEvento(kChave, 135, "Evento registrado e vinculado a NF-e"));
    texto = QStringLiteral("Cliente desistiu da compra");
    dialogosTeste().limpar();
    dialogosTeste().responder(true);
    {
        // SEFAZ's answer must not open; should it, it is closed so that the test goes on.
        auto resposta = aoAbrir<Tform_ret_sefaz>([](Tform_ret_sefaz &d) { d.Button2Click(); }, UsoTratador::Opcional);
        f->bt_excluirClick();
        EXPECT_FALSE(resposta.usado());
        // Withdrawn before the second attempt installs a handler of its own for the same dialog.
        resposta.cancelar();
    }
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Nada foi enviado à SEFAZ: o certificado digital de série %1 não abriu com a "
                                                     "senha configurada; confira a senha do certificado na tela de configurações, "
                                                     "aba \"NF-e / NFC-e / S@T\", em \"Senha do Certificado:\".")
                                          .arg(pki.cnpjNoNome.serie)))
        << dialogosTeste().textos().join('|').toStdString();
    // Checks the fake's total instead of the event messages alone, so that a request to another
    // service would be noticed too.
    EXPECT_EQ(sefaz->Total(), 0);
    EXPECT_EQ(valor(QStringLiteral("select coalesce(cancelado, 0) || trim(status) from nfe where cd_nota = 7")), QStringLiteral("0Autorizado"));

    // The form and the engine are the same ones that just failed; the settings file is all that
    // changes, so success here means it was read again.
    ini("SENHA_CERTIFICADO", pki.senha);
    dialogosTeste().limpar();
    dialogosTeste().responder(true);
    auto t = responderSefaz();
    f->bt_excluirClick();
    EXPECT_TRUE(t.usado()) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(sefaz->Mensagens(Servico::Evento).size(), 1u);
    EXPECT_EQ(valor(QStringLiteral("select cancelado || trim(status) from nfe where cd_nota = 7")), QStringLiteral("1Cancelado"));
}

// The limit of 15 applies to the text without its outer blanks. "Curta demais" has 12 letters and
// "Quatorze letra" 14, though with blanks they take 16 and 17; "Quinze letras!!" has exactly 15
// and is sent.
TEST_F(NfeEventos, JustificativaCurtaNaoEnvia) {
    const struct {
        const char *texto;
        bool enviado;
    } casos[] = {{"  Curta demais  ", false}, {"Quatorze letra   ", false}, {"Quinze letras!!", true}};
    for (const auto &c : casos) {
        dialogosTeste().limpar();
        const size_t antes = sefaz->Mensagens(Servico::Evento).size();
        // The accepted text is answered with a rejection, which leaves the note authorised. The
        // length check is what matters here, not the cancellation.
        if (c.enviado) sefaz->Responder(Servico::Evento, RetEvento(kChave, 573, "Rejeicao: Duplicidade de Evento"));
        texto = QString::fromUtf8(c.texto);
        dialogosTeste().responder(true);
        auto t = responderSefaz();
        // A short text never gets as far as the answer dialog, so its handler is withdrawn before
        // the click.
        if (!c.enviado) t.cancelar();
        f->bt_excluirClick();
        EXPECT_EQ(sefaz->Mensagens(Servico::Evento).size(), antes + (c.enviado ? 1 : 0)) << c.texto;
        EXPECT_EQ(dialogosTeste().disse(QStringLiteral("Tamanho mínimo para descrição do motivo do cancelamento 15 caracteres.")), !c.enviado)
            << c.texto;
    }
}

// Deleting a note that was never authorised depends on whether SEFAZ may know it. Four notes made
// from the same data go through the possible outcomes, in an order that matters because they share
// one product's stock.
TEST_F(NfeEventos, ExclusaoDeNotaNuncaAutorizada) {
    TNfeParaGravar n;
    n.cliente = QStringLiteral("ANA SOUZA");
    n.vendedor = QStringLiteral("JOAO");
    QStringList l;
    // A row must have kColunasNfe cells, so it is filled with empty ones first and then code, name
    // and quantity are set.
    for (int i = 0; i < kColunasNfe; ++i) l << QString();
    l[0] = QStringLiteral("000030");
    l[1] = QStringLiteral("AZEITONA");
    l[3] = QStringLiteral("4");
    n.itens = {l};
    // Currency::fromRaw counts in ten-thousandths: 140000 is 14,00.
    n.parcelas = {{QStringLiteral("0 dias"), Currency::fromRaw(140000), QStringLiteral("DINHEIRO"), QDate::currentDate()}};
    n.data_venda = QDate::currentDate();
    // n carries no cd_nota and Gravar's result is not written back into it, so each call saves a
    // new note.
    const auto gravar = [&] { return TGravar_NFe::Gravar(n); };

    // Never sent: deleted with its rows, its stock back; SEFAZ is not asked.
    const QString c1 = QString::number(gravar());
    // Saving took the 4 jars: 100 - 4 = 96.
    EXPECT_EQ(valor(QStringLiteral("select estoque from produtos where codigo = '000030'")), QStringLiteral("96"));
    f->bt_novoClick();
    f->carregar_nota(c1.toLongLong());
    dialogosTeste().responder(true);
    f->bt_excluirClick();
    for (const char *t : {"nfe", "nfe_descricao", "nfe_recebimento", "produtos_vendidos", "recebimento"})
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1 where cd_nota = %2").arg(QLatin1String(t), c1)), QStringLiteral("0")) << t;
    EXPECT_EQ(valor(QStringLiteral("select estoque from produtos where codigo = '000030'")), QStringLiteral("100"));
    EXPECT_TRUE(sefaz->Mensagens(Servico::Consulta).empty());

    // Waiting, and unknown to SEFAZ: deleted.
    const QString c2 = QString::number(gravar());
    // Puts the note in the state of one that was sent and got no answer: waiting, with a key that
    // SEFAZ can be asked about.
    executar(QStringLiteral("update nfe set status = 'Aguardando', chave = '%1' where cd_nota = %2").arg(QString::fromStdString(kChaveValida), c2));
    sefaz->Responder(Servico::Consulta, apoio_emissao::ConsultaNaoEncontrada());
    f->bt_novoClick();
    f->carregar_nota(c2.toLongLong());
    dialogosTeste().responder(true);
    f->bt_excluirClick();
    EXPECT_EQ(sefaz->Mensagens(Servico::Consulta).size(), 1u) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfe where cd_nota = ") + c2), QStringLiteral("0"));

    // Waiting, and SEFAZ authorised it: recorded so, kept, and no longer deletable.
    executar(QStringLiteral("update parametros set nfe = 4500"));
    const QString c3 = QString::number(gravar());
    executar(QStringLiteral("update nfe set status = 'Aguardando', chave = '%1' where cd_nota = %2").arg(QString::fromStdString(kChaveValida), c3));
    sefaz->Responder(Servico::Consulta, apoio_emissao::ConsultaAutorizada(kChaveValida, "135260000054321"));
    f->bt_novoClick();
    f->carregar_nota(c3.toLongLong());
    dialogosTeste().responder(true);
    f->bt_excluirClick();
    // The number comes from the authorised key, generated with 4567, and not from the counter,
    // which had been set to 4500.
    EXPECT_EQ(valor(QStringLiteral("select trim(status) || '/' || nota_autorizada || '/' || numero from nfe where cd_nota = ") + c3),
              QStringLiteral("Autorizado/1/4567"));
    // The counter has to jump past the number SEFAZ already holds, 4567 + 1, or a later note could
    // be given it again.
    EXPECT_EQ(valor(QStringLiteral("select nfe from parametros")), QStringLiteral("4568"));
    // The second note gave its 4 jars back when it was deleted and the third took them again, so
    // 96 shows that the kept note still holds its stock.
    EXPECT_EQ(valor(QStringLiteral("select estoque from produtos where codigo = '000030'")), QStringLiteral("96"));
    EXPECT_EQ(f->edit_status->text(), QStringLiteral("Autorizado"));

    // SEFAZ answers the query with anything but "unknown key": nothing is deleted.
    const QString c4 = QString::number(gravar());
    executar(QStringLiteral("update nfe set status = 'Aguardando', chave = '%1' where cd_nota = %2").arg(QString::fromStdString(kChaveValida), c4));
    // Same answer as for an unknown key with just the status code changed from 217 to 656, so the
    // code alone must decide against deleting.
    sefaz->Responder(Servico::Consulta, apoio_sefaz::Trocar(apoio_emissao::ConsultaNaoEncontrada(), "<cStat>217</cStat>", "<cStat>656</cStat>"));
    f->bt_novoClick();
    f->carregar_nota(c4.toLongLong());
    dialogosTeste().responder(true);
    f->bt_excluirClick();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfe where cd_nota = ") + c4), QStringLiteral("1"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("a exclusão não foi feita")));
}

} // namespace
