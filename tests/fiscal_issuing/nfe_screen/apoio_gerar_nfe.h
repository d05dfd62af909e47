/*
 * Each test gets a filled database, a fake SEFAZ and an open NF-e screen whose text prompts are
 * answered from a map. A test saves a note with gravarNota and loads it with carregar, and from
 * there either works the screen or calls montar and validar to build, sign and check the XML
 * without sending it. For a sending test, responderEnvio queues the replies under the key that
 * chave computes, and envios shows what reached the authorization service. The note number, series
 * and cNF are fixed here and have to agree between the database, the built note and that key.
 */
#pragma once
// A store that sends NF-e: the NF-e screen's store (customers, products, natures, salespeople)
// completed with what a valid note needs (addresses, cities, NCMs, the company of the test
// certificate), a saved note written the way the save writes it (`nfe`, `nfe_descricao`,
// `nfe_recebimento`), the main window's two engines pointed at the fake SEFAZ of São Paulo, the
// A4 DANFE printing to the CUPS PDF queue, and an operator who holds permission "99.".

#include "../apoio_emissao.h"
#include "apoio_nfe_tela.h"

#include "fiscal_engine/nfe/notas_fiscais.h"
#include "fiscal_issuing/administration/unit_ret_sefaz.h"
#include "fiscal_issuing/nfe_screen/enviar_nfe.h"
#include "fiscal_issuing/nfe_screen/gerar_nfe.h"
#include "fiscal_issuing/nfe_screen/montar_nfe.h"
#include "fiscal_model/dfe_util.h"
#include "shell/operadores/unit_senha.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/registro_telas.h"
#include "support/base/validacao_xsd.h"
#include "support/cups_teste.h"

#include <QDate>
#include <QPlainTextEdit>

namespace apoio_gerar_nfe {

// gravarNota writes under this id and carregar loads it, so the helpers handle one saved note per
// test.
inline constexpr qint64 kNota = 20;
inline constexpr int kCodigo = 12345678;  // the note's stored cNF
inline const QString kSenhaGerente = QStringLiteral("4321");

// One item row of a saved note.
struct ItemGravado {
    // The amounts are read by parseSql and go into the insert without added quotes, so they need
    // SQL form: "10,00" would become two values. total is net of desconto. The text fields are
    // placed between quotes, so an apostrophe in them must come doubled.
    QString codigo, descricao, quant, unitario, desconto, total, bc, aliquota, icms, cfop, cst;
};

// The prompt hook reads respostas at the moment a question is asked, so a test can fill the map at
// any point before the action that asks.
class GerarNfe : public apoio_nfe::NfeTela {
protected:
    std::unique_ptr<apoio_emissao::AmbienteNFCe> amb;
    std::unique_ptr<Tform_nota_fiscal_eletronica> f;
    QStringList perguntas;                // prompts of the screen's input boxes, in order
    std::map<QString, QString> respostas;  // prompt (start) -> answer; a missing one gives up
    QStringList listasAbertas;            // the saved-notes list, opened in its load mode

    void SetUp() override {
        NfeTela::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function; without this check the rest
        // would run on a half-built store.
        if (HasFatalFailure()) return;
        amb = std::make_unique<apoio_emissao::AmbienteNFCe>(false);
        ASSERT_TRUE(amb->ativo()) << amb->sefaz.servidor.erro().toStdString();
        amb->danfe.Impressora = QStringLiteral("Nenhuma");
        amb->danfe.PathPDF = Caminho_Programa(QStringLiteral("PDF"));
        QDir().mkpath(amb->danfe.PathPDF);
        // Customer 1 is in São Paulo and has a state registration; customer 2 is in Rio de Janeiro
        // and gets none here, which gives tests one sale inside the state and one outside it. The
        // counter 4568 is also montar's default number.
        for (const char *sql : {
                 "update clientes set endereco = 'RUA DO PAO', numero = '10 A', bairro = 'CENTRO', cidade = 'Sao Paulo', "
                 "cep = '01001-000', ie = '111.222.333.444', telefone = '1133334444' where cd_cliente = 1",
                 "update clientes set endereco = 'RUA DAS FLORES', numero = '20', bairro = 'TIJUCA', cidade = 'RIO DE JANEIRO', "
                 "cep = '20000-000', telefone = '2122223333' where cd_cliente = 2",
                 "insert into cidades (cidade, codigo, uf_desc) values ('SAO PAULO', '3550308', 'SP')",
                 "insert into cidades (cidade, codigo, uf_desc) values ('RIO DE JANEIRO', '3304557', 'RJ')",
                 "update produtos set ncm = '04069010'",
                 "update parametros set nfe = 4568"})
            executar(QString::fromUtf8(sql));
        // chave builds its key with series 1 too; changing one without the other makes the
        // prepared SEFAZ answers carry a different key.
        apoio_emissao::Ini(kIni_NUMERO_SERIE_NF, QStringLiteral("1"));
        TDadosOperador gerente;
        gerente.nome = QStringLiteral("GERENTE");
        gerente.senha = kSenhaGerente;
        gerente.codigos = {QStringLiteral("99.")};
        ASSERT_TRUE(Gravar_Operador(gerente).has_value());
        // This hook is global, so a value left by an earlier test has to go before the screen is
        // created.
        Abrir_Notas_Devolucao = nullptr;
        // Stands in for the real list window: it notes that the list was requested and returns 0
        // at once, so no dialog waits for input.
        Registro_Telas().Registrar(QStringLiteral("Tform_abrir_nota_eletronica"), [this](QWidget *) {
            listasAbertas << QStringLiteral("Tform_abrir_nota_eletronica");
            return 0;
        });
        f = std::make_unique<Tform_nota_fiscal_eletronica>();
        f->Pedir_Texto = [this](const QString &, const QString &pergunta, const QString &padrao) -> std::optional<QString> {
            perguntas << pergunta;
            // The map is walked in key order and the first key that starts the prompt wins, so
            // with both "Num" and "Numero" present "Num" answers. The answer "<padrao>" accepts
            // the default offered by the prompt.
            for (const auto &[inicio, resposta] : respostas)
                if (pergunta.startsWith(inicio)) return resposta == QLatin1String("<padrao>") ? padrao : resposta;
            return std::nullopt;
        };
        f->bt_novoClick();
    }
    void TearDown() override {
        // The screen goes before the engines and the store it was opened on. The registered list
        // handler holds this fixture's pointer, so it is removed before the fixture is destroyed.
        f.reset();
        Abrir_Notas_Devolucao = nullptr;
        Registro_Telas().Remover(QStringLiteral("Tform_abrir_nota_eletronica"));
        amb.reset();
        NfeTela::TearDown();
    }

    // A saved note of customer `cliente` (1 the company, 2 the person) as the save leaves it.
    void gravarNota(qint64 cliente, const std::vector<ItemGravado> &itens, const QStringList &pagamentos = {},
                    const QString &natureza = QStringLiteral("5102 - VENDA DE MERCADORIA"), int finalidade = 0,
                    const QString &frete = QStringLiteral("0"), const QString &outras = QStringLiteral("0")) {
        // Rebuilds the gross sum from net items: a total of 20 with a discount of 2 gives products
        // 22 and discounts 2, and with freight 5 the note's total is 22 - 2 + 5 = 25.
        Currency produtos, descontos;
        for (const ItemGravado &i : itens) {
            produtos += *Currency::parseSql(i.total.toStdString()) + *Currency::parseSql(i.desconto.toStdString());
            descontos += *Currency::parseSql(i.desconto.toStdString());
        }
        const Currency total = produtos - descontos + *Currency::parseSql(frete.toStdString()) + *Currency::parseSql(outras.toStdString());
        // The apostrophe is doubled because the name is pasted between quotes in the insert below.
        const QString nome = cliente == 1 ? QStringLiteral("PADARIA D''OURO") : QStringLiteral("ANA SOUZA");
        executar(QStringLiteral("insert into nfe (cd_nota, cd_cliente, cliente, cd_vendedor, vendedor, data, hora, natureza_operacao, "
                                "finalidade, status, chave, cNF, cancelado, nota_autorizada, numero, seq_evento, volume, especie, "
                                "marca, peso_bruto, peso_liquido, frete_por_conta, inf_complementar, transportadora, seguro, frete, "
                                "icms_bc, icms_valor, outras, icms_bc_sub, icms_sub, total_produtos, total, desconto) values "
                                "(%1, %2, '%3', 1, 'JOAO', current_date, current_time, '%4', %5, '', '', '%6', 0, 0, 0, 0, '2', "
                                "'CAIXA', 'VELKARO', '1,500', '1,500', '0', 'ENTREGAR NA PORTA', '', 0, %7, 0, 0, %8, 0, 0, %9, "
                                "%10, %11)")
                     .arg(kNota)
                     .arg(cliente)
                     .arg(nome, natureza)
                     .arg(finalidade)
                     .arg(kCodigo)
                     .arg(frete, outras, produtos.toSqlQ(), total.toSqlQ(), descontos.toSqlQ()));
        // The counter runs on from the items into the payments: with two items, the first payment
        // gets cd_desc 3.
        int k = 1;
        for (const ItemGravado &i : itens)
            executar(QStringLiteral("insert into nfe_descricao (cd_nota, cd_desc, codigo, descricao, inf_adicional, quant, unidade, "
                                    "unitario, desconto, total, icms_bc, icms_aliquota, icms_valor, cfop, cst, peso) values (%1, %2, "
                                    "'%3', '%4', '', %5, 'UN', %6, %7, %8, %9, %10, %11, '%12', '%13', 0)")
                         .arg(kNota)
                         .arg(k++)
                         .arg(i.codigo, i.descricao, i.quant, i.unitario, i.desconto, i.total, i.bc, i.aliquota, i.icms)
                         .arg(i.cfop, i.cst));
        for (const QString &p : pagamentos) {
            // Each payment is written "form=value", as in "DINHEIRO=20", with the value in SQL
            // form. The '=' is required, since forma[1] is read unchecked.
            const QStringList forma = p.split(QLatin1Char('='));
            executar(QStringLiteral("insert into nfe_recebimento (cd_nota, cd_desc, prazo, fpagto, valor, vencimento, data) values "
                                    "(%1, %2, '0 dias', '%3', %4, current_date, current_date)")
                         .arg(kNota)
                         .arg(k++)
                         .arg(forma[0], forma[1]));
        }
    }
    // One item of 10,00 per unit.
    static ItemGravado item(const QString &codigo = QStringLiteral("000030"), const QString &quant = QStringLiteral("2"),
                            const QString &cfop = QStringLiteral("5102"), const QString &cst = QStringLiteral("000")) {
        // For the default quantity 2: total and ICMS base 20, and ICMS 20 x 0.18 = 3.60, matching
        // the 18 in the rate field.
        const Currency q = *Currency::parseSql(quant.toStdString());
        const QString total = (q * Currency::fromUnits(10)).toSqlQ();
        return {codigo, QStringLiteral("AZEITONA"), quant, QStringLiteral("10"), QStringLiteral("0"), total, total,
                QStringLiteral("18"), (q * Currency::fromUnits(10) * Currency::parseSql("0.18").value()).toSqlQ(), cfop, cst};
    }

    // The note loaded into the screen, as the save leaves it before handing it over.
    void carregar() {
        f->carregar_nota(kNota);
        // On failure this leaves only carregar, not the calling test.
        ASSERT_EQ(Nota_Eletronica().Cd_Nota_Atual, kNota);
    }
    TTelaNFe tela() const {
        // A snapshot of the fields as they stand now; edits made later do not reach it. The note
        // id comes from the global Nota_Eletronica, so carregar has to run first.
        TTelaNFe r;
        r.cd_nota = Nota_Eletronica().Cd_Nota_Atual;
        r.natureza = f->combo_natureza->currentText();
        r.finalidade = f->combo_finalidade->currentIndex();
        r.emissao = f->edit_emissao->text();
        r.uf = f->edit_uf->text();
        r.frete = f->edit_frete->text();
        r.seguro = f->edit_seguro->text();
        r.outras_despesas = f->edit_outras_despesas->text();
        r.total_desconto = f->edit_total_desconto->text();
        r.total_produtos = f->edit_total_produtos->text();
        r.bc_icms_total = f->edit_bc_icms_total->text();
        r.valor_icms_total = f->edit_valor_icms_total->text();
        r.total_nota = f->edit_total_nota->text();
        r.itens = f->Itens();
        return r;
    }
    TPerguntasNFe perguntasTela() {
        TPerguntasNFe p;
        // The screen's own hook is copied, so prompts raised while building the note are also
        // logged in perguntas and answered from respostas.
        p.texto = f->Pedir_Texto;
        // Authorization is granted without a password dialog; the senha helper covers tests that
        // go through the real one.
        p.autorizar = [](const QString &) { return true; };
        p.escolherReferenciada = [this] {
            // The hook is looked up when the question comes, so a test may set it after this call;
            // while it is unset, no referenced note is chosen.
            if (Abrir_Notas_Devolucao) Abrir_Notas_Devolucao(f.get());
        };
        return p;
    }
    // The loaded note built into the first engine (not sent).
    NotaFiscal &montar(int numero = 4568) {
        TZARuNFe &m = amb->m1.motor;
        // The environment is the one used for NFC-e, so the engine is switched to the NF-e model
        // before a note is added.
        m.Configuracoes.Geral.SetModeloDF(TdfeModeloDF::moNFe);
        // Clearing leaves the new note alone in the engine. The returned reference points into
        // that list, so do not keep it across another montar.
        m.NotasFiscais.Clear();
        NotaFiscal &n = m.NotasFiscais.Add();
        Montar_NFe(n.NFe, tela(), numero, perguntasTela());
        return n;
    }
    // Generated, signed and checked by the engine, then against the official schema.
    void validar(NotaFiscal &n) {
        TZARuNFe &m = amb->m1.motor;
        // The order matters: the signature covers the generated XML, and the checks read the
        // signed text. The three calls act on the first engine's whole list, so n must come from
        // montar.
        m.NotasFiscais.GerarNFe();
        m.NotasFiscais.Assinar();
        m.NotasFiscais.Validar();
        const ResultadoXsd r = Validar_Xsd(n.XMLAssinado(), "nfe-4.00/nfe_v4.00.xsd");
        EXPECT_TRUE(r.valido) << r.texto() << "\n" << n.XMLAssinado();
    }

    // The key the note gets today under `numero`.
    static std::string chave(int numero) {
        // 35 is São Paulo's state code and 55 the NF-e model. The key includes the year and month
        // of issue, so it matches only a note dated in the current month.
        const QDate d = QDate::currentDate();
        return GerarChaveAcesso(35, TDataHora::Data(d.year(), d.month(), d.day()), apoio_emissao::kCnpj, 1, numero, 1, kCodigo, 55);
    }
    static std::string protocolo(const std::string &chave, int cStat, const std::string &motivo) {
        return "<protNFe versao=\"4.00\">" + apoio_emissao::InfProt(chave, cStat, motivo, "135260000054321") + "</protNFe>";
    }
    // SEFAZ in operation, the batch received and its result `cStat` for the key.
    void responderEnvio(int numero, int cStat, const std::string &motivo) {
        using apoio_sefaz::Servico;
        amb->emOperacao();
        // The exchange has two steps: the send is answered only with a receipt, and the result
        // comes from the later query.
        amb->sefaz.Responder(Servico::Autorizacao, apoio_sefaz::RetEnviRecebido());
        // 104 speaks for the batch and stays the same when the note is refused; the note's own
        // outcome is the cStat inside the protocol, for example 100 for authorized. numero must be
        // the one the note will really take, or the protocol's key will not be its key.
        amb->sefaz.Responder(Servico::RetAutorizacao,
                             apoio_sefaz::RetConsReci(104, "Lote processado", protocolo(chave(numero), cStat, motivo)));
    }
    // The SEFAZ answer dialog closed with OK whenever it opens; the answers it showed.
    TratadorJanela fecharResposta(QStringList *respostas, UsoTratador uso = UsoTratador::Obrigatorio) {
        // The handler writes through the pointer each time the dialog opens, so the list must
        // outlive the returned handler.
        return aoAbrir<Tform_ret_sefaz>(
            [respostas](Tform_ret_sefaz &d) {
                *respostas << d.MemoResp->toPlainText();
                // Clicked last, after the text has been copied out of the dialog.
                d.Button2->click();
            },
            uso);
    }
    TratadorJanela senha(const QString &texto, QString *codigo) {
        // The text is captured by value because the handler runs after this call returns; codigo
        // is a pointer and must still be valid then. It receives the dialog's hint, read before
        // the typing can close the dialog.
        return aoAbrir<Tform_senha>([texto, codigo](Tform_senha &s) {
            *codigo = s.Hint();
            // Set before the keys are typed so that the test does not sit through the dialog's
            // delay.
            s.espera_ms = 0;
            QTest::keyClicks(s.edit_senha, texto);
            QTest::keyClick(s.edit_senha, Qt::Key_Return);
        });
    }
    // Result queries go to another service and are not counted here, so a note sent once and then
    // queried gives one entry.
    std::vector<std::string> envios() const { return amb->sefaz.Mensagens(apoio_sefaz::Servico::Autorizacao); }
};

} // namespace apoio_gerar_nfe
