// The movement summary's totals come from the database's running sums of the history receipts:
// they must stay equal to grouping the receipts themselves through inserts, the day close's
// archive move, changes, deletes and undone transactions, for every operator filter (names typed
// in lower case included), fiscal filter and period; two workstations writing receipts of one
// operator and day at once must not wait for each other; and the schema upgrade rebuilds the sums
// of an older database once.

#include "cash_finance/apoio_fechamento.h"
#include "cash_finance/apoio_movimento.h"

#include "cash_finance/recebimentos.h"
#include "cash_finance/resumo_movimento.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/principal/encerramento.h"

#include <ibase.h>

namespace {

// The ten method totals grouped straight from the receipts, as the summary did before the sums.
TTotaisMovimento totaisDiretos(const TFiltroMovimento &f) {
    TTotaisMovimento t;
    const bool todos = f.operador.trimmed().isEmpty() || f.operador == kTodosOperadores;
    QString sql = QStringLiteral("select FEITO_POR, FPAGTO, sum(valor) from recebimento_mov where data_movimento between :di and :df");
    if (!todos) sql += QStringLiteral(" and upper(operador)=:op");
    if (f.fiscal == TFiltroFiscal::NaoFiscal) sql += QStringLiteral(" and cf=0");
    if (f.fiscal == TFiltroFiscal::Fiscal) sql += QStringLiteral(" and cf=1");
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql + QStringLiteral(" group by FEITO_POR, FPAGTO"));
    if (!todos) q->ParamByName(QStringLiteral("op"), f.operador.trimmed().toUpper());
    q->ParamByName(QStringLiteral("di"), f.inicial);
    q->ParamByName(QStringLiteral("df"), f.final);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        const Currency v = q->Fields(2).IsNull() ? Currency() : q->Fields(2).AsCurrency();
        Currency *alvo = nullptr;
        switch (Total_Da_Forma(q->Fields(0).AsString(), q->Fields(1).AsString())) {
        case TTotalForma::Dinheiro: alvo = &t.dinheiro; break;
        case TTotalForma::Aplicativos: alvo = &t.aplicativos; break;
        case TTotalForma::Cartao: alvo = &t.cartao; break;
        case TTotalForma::Pix: alvo = &t.pix; break;
        case TTotalForma::Transferencia: alvo = &t.transferencia; break;
        case TTotalForma::Boleto: alvo = &t.boleto; break;
        case TTotalForma::Pendente: alvo = &t.pendente; break;
        case TTotalForma::Cartao_IFood: alvo = &t.ifood_cartao; break;
        case TTotalForma::Cortesia: alvo = &t.cortesia; break;
        case TTotalForma::Ticket: alvo = &t.ticket; break;
        case TTotalForma::Nenhum: break;
        }
        if (alvo) *alvo += v;
    }
    return t;
}

QString campos(const TTotaisMovimento &t) { return Campos_Totais(t); }

class SomasMovimento : public DiaSemeado {
protected:
    void SetUp() override {
        DiaSemeado::SetUp();
        const QDate d = kDia;
        // Names as people type them, padding, and the nulls a half-filled row leaves.
        receber(30, QStringLiteral("'MESAS'"), QStringLiteral("LOJA"), d, QStringLiteral("PIX"), QString(), QStringLiteral("7.25"), QStringLiteral("joão"), 0, 8);
        receber(31, QStringLiteral("'MESAS'"), QStringLiteral("LOJA"), d, QStringLiteral("DINHEIRO"), QString(), QStringLiteral("4"), QStringLiteral("JOÃO"), 1, 8);
        receber(32, QStringLiteral("'MESAS'"), QStringLiteral(" LOJA "), d, QStringLiteral(" PIX"), QString(), QStringLiteral("2.5"), QStringLiteral("Maria "), 0, 8);
        receber(33, QStringLiteral("'MESAS'"), QStringLiteral("LOJA"), d, QStringLiteral("TICKET"), QString(), QStringLiteral("6"), QStringLiteral(" MARIA"), 0, 8);
        receber(34, QStringLiteral("'MESAS'"), QStringLiteral("loja"), d, QStringLiteral("PIX"), QString(), QStringLiteral("8"), QStringLiteral("MARIA"), 0, 8);
        db.executar(QStringLiteral("insert into recebimento_mov (CD_DESC, FEITO_POR, DATA_MOVIMENTO, FPAGTO, VALOR, operador, CF) values "
                                   "(35, 'LOJA', '05.03.2026', 'DINHEIRO', 11, null, 0)"));
        db.executar(QStringLiteral("insert into recebimento_mov (CD_DESC, FEITO_POR, DATA_MOVIMENTO, FPAGTO, VALOR, operador, CF) values "
                                   "(36, 'LOJA', '05.03.2026', 'DINHEIRO', 12, 'MARIA', null)"));
        db.executar(QStringLiteral("insert into recebimento_mov (CD_DESC, FEITO_POR, DATA_MOVIMENTO, FPAGTO, VALOR, operador, CF) values "
                                   "(37, null, '05.03.2026', 'DINHEIRO', 13, 'MARIA', 0)"));
        db.executar(QStringLiteral("insert into recebimento_mov (CD_DESC, FEITO_POR, DATA_MOVIMENTO, FPAGTO, VALOR, operador, CF) values "
                                   "(38, 'LOJA', '05.03.2026', null, 14, 'MARIA', 0)"));
        db.executar(QStringLiteral("insert into recebimento_mov (CD_DESC, FEITO_POR, DATA_MOVIMENTO, FPAGTO, VALOR, operador, CF) values "
                                   "(39, 'LOJA', '05.03.2026', 'DINHEIRO', null, 'MARIA', 0)"));
        db.executar(QStringLiteral("insert into recebimento_mov (CD_DESC, FEITO_POR, DATA_MOVIMENTO, FPAGTO, VALOR, operador, CF) values "
                                   "(40, 'LOJA', null, 'DINHEIRO', 15, 'MARIA', 0)"));
        receber(41, QStringLiteral("'MESAS'"), QStringLiteral("LOJA"), d.addDays(-10), QStringLiteral("CARTÃO"), QStringLiteral("VISA"), QStringLiteral("16"), QStringLiteral("MARIA"), 1, 4);
    }

    // Every filter of the screen over the fixture, compared with the receipts grouped directly.
    void conferir(const char *etapa) {
        const QDate d = kDia;
        const std::pair<QDate, QDate> periodos[] = {{d, d}, {d.addDays(-1), d}, {d.addDays(-30), d.addDays(30)}, {d.addDays(1), d.addDays(3)}};
        const QString operadores[] = {kTodosOperadores, QString(), QStringLiteral("maria"), QStringLiteral("MARIA"),
                                      QStringLiteral("joão"), QStringLiteral("JOAO"), QStringLiteral(" maria "), QStringLiteral("X' or '1'='1")};
        int comValor = 0;
        for (const auto &[inicial, final] : periodos)
            for (const QString &op : operadores)
                for (TFiltroFiscal fiscal : {TFiltroFiscal::Nenhum, TFiltroFiscal::NaoFiscal, TFiltroFiscal::Fiscal}) {
                    const TFiltroMovimento f{inicial, final, op, fiscal};
                    const QString esperado = campos(totaisDiretos(f));
                    EXPECT_EQ(campos(Totais_Movimento(f)), esperado)
                        << etapa << ": " << inicial.toString().toStdString() << ".." << final.toString().toStdString() << " '"
                        << op.toStdString() << "' fiscal " << static_cast<int>(fiscal);
                    if (!totaisDiretos(f).total().isZero()) ++comValor;
                }
        EXPECT_GT(comValor, 30) << etapa;
    }
};

} // namespace

TEST_F(SomasMovimento, IguaisAoAgrupamentoDosRecebimentosEmCadaMudanca) {
    conferir("semeado");
    // The seeded day's MARIA, the lower-case and accented names included.
    EXPECT_EQ(campos(Totais_Movimento({kDia, kDia, QStringLiteral("maria")})),
              QStringLiteral("205,00|15,00|50,00|22,50|0,00|13,00|11,00|25,00|5,00|3,00|349,50"));
    EXPECT_EQ(campos(Totais_Movimento({kDia, kDia, QStringLiteral("joão")})),
              QStringLiteral("4,00|0,00|0,00|7,25|0,00|0,00|0,00|0,00|0,00|0,00|11,25"));

    // The day close's move of the live receipts into the history.
    db.executar(QStringLiteral("insert into recebimento (CD_DESC, FEITO_POR, DATA_MOVIMENTO, FPAGTO, VALOR, operador, CF, cd_pedido) "
                               "values (50, 'LOJA', '05.03.2026', 'PIX', 21, 'maria', 0, 500)"));
    db.executar(QStringLiteral("insert into recebimento (CD_DESC, FEITO_POR, DATA_MOVIMENTO, FPAGTO, VALOR, operador, CF, cd_pedido) "
                               "values (51, 'IFOOD', '05.03.2026', 'PIX', 22, 'JOAO', 1, 501)"));
    db.executar(QStringLiteral("insert into recebimento (CD_DESC, FEITO_POR, DATA_MOVIMENTO, FPAGTO, VALOR, operador, CF, cd_pedido) "
                               "values (52, 'LOJA', '04.03.2026', 'DINHEIRO', 23, null, null, 502)"));
    Mover_Dados_Para_TabMov();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento")), QStringLiteral("0"));
    conferir("depois do encerramento");

    // Changes of each summed column, of several rows in one statement, and of a column not summed.
    db.executar(QStringLiteral("update recebimento_mov set valor = valor + 1 where cd_desc in (1, 3, 50)"));
    db.executar(QStringLiteral("update recebimento_mov set fpagto = 'PIX' where cd_desc = 20"));
    db.executar(QStringLiteral("update recebimento_mov set operador = 'JOAO' where cd_desc = 6"));
    db.executar(QStringLiteral("update recebimento_mov set cf = null where cd_desc = 11"));
    db.executar(QStringLiteral("update recebimento_mov set cf = 1 where cd_desc = 36"));
    db.executar(QStringLiteral("update recebimento_mov set data_movimento = '04.03.2026' where cd_desc = 12"));
    db.executar(QStringLiteral("update recebimento_mov set data_movimento = '05.03.2026' where cd_desc = 40"));
    db.executar(QStringLiteral("update recebimento_mov set valor = 3 where cd_desc = 39"));
    db.executar(QStringLiteral("update recebimento_mov set feito_por = 'LOJA' where cd_desc = 37"));
    db.executar(QStringLiteral("update recebimento_mov set bandeira = 'ELO' where cd_desc = 3"));
    conferir("depois das alterações");

    // A sale's receipts removed (an iFood order's), and a plain delete.
    Excluir_Recebimentos(TChaveVenda::Entrega, 901);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento_mov where cd_entrega = 901")), QStringLiteral("0"));
    db.executar(QStringLiteral("delete from recebimento_mov where cd_desc in (7, 30, 52)"));
    conferir("depois das exclusões");

    // An undone transaction leaves the sums as they were.
    const QString antes = campos(Totais_Movimento({kDia, kDia, kTodosOperadores}));
    DM2->IBTransaction1.StartTransaction();
    Executar_Comando(QStringLiteral("insert into recebimento_mov (CD_DESC, FEITO_POR, DATA_MOVIMENTO, FPAGTO, VALOR, operador, CF) "
                                    "values (60, 'LOJA', '05.03.2026', 'DINHEIRO', 99, 'MARIA', 0)"));
    Executar_Comando(QStringLiteral("delete from recebimento_mov where cd_desc = 1"));
    DM2->IBTransaction1.Rollback();
    EXPECT_EQ(campos(Totais_Movimento({kDia, kDia, kTodosOperadores})), antes);
    conferir("depois de uma transação desfeita");
}

namespace {

// A second workstation on the same database: its own attachment and a transaction that does not
// wait for a row another transaction holds, failing at once instead.
class OutraEstacao {
public:
    explicit OutraEstacao(const QString &arquivo) {
        const QByteArray nome = QFile::encodeName(arquivo);
        const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A'};
        if (isc_attach_database(status_, static_cast<short>(nome.size()), nome.constData(), &db_, sizeof dpb, dpb)) db_ = 0;
    }
    ~OutraEstacao() {
        if (tr_) isc_rollback_transaction(status_, &tr_);
        if (db_) isc_detach_database(status_, &db_);
    }
    bool conectada() const { return db_ != 0; }
    // Runs the statements in one transaction and commits it; the server's message on failure.
    QString executar(std::initializer_list<const char *> sqls) {
        static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_nowait};
        if (isc_start_transaction(status_, &tr_, 1, &db_, sizeof tpb, tpb)) return erro();
        for (const char *sql : sqls)
            if (isc_dsql_execute_immediate(status_, &db_, &tr_, 0, sql, 3, nullptr)) {
                const QString e = erro();
                isc_rollback_transaction(status_, &tr_);
                return e;
            }
        if (isc_commit_transaction(status_, &tr_)) return erro();
        return {};
    }

private:
    QString erro() {
        char texto[512];
        QString s;
        const ISC_STATUS *v = status_;
        while (fb_interpret(texto, sizeof texto, &v)) s += QString::fromUtf8(texto) + QLatin1Char(' ');
        return s.isEmpty() ? QStringLiteral("erro") : s;
    }
    ISC_STATUS_ARRAY status_{};
    isc_db_handle db_ = 0;
    isc_tr_handle tr_ = 0;
};

} // namespace

TEST_F(SomasMovimento, DuasEstacoesGravandoOMesmoOperadorEDiaNaoSeEsperam) {
    OutraEstacao outra(db.b().caminho());
    ASSERT_TRUE(outra.conectada());
    // This workstation archives MARIA's cash receipts of the day and has not committed yet.
    DM2->IBTransaction1.StartTransaction();
    Executar_Comando(QStringLiteral("insert into recebimento_mov (CD_DESC, FEITO_POR, DATA_MOVIMENTO, FPAGTO, VALOR, operador, CF) "
                                    "values (70, 'LOJA', '05.03.2026', 'DINHEIRO', 100, 'MARIA', 0)"));
    Executar_Comando(QStringLiteral("delete from recebimento_mov where cd_desc = 20"));
    // Meanwhile the other archives and cancels receipts of the same operator, day and method.
    EXPECT_EQ(outra.executar({"insert into recebimento_mov (CD_DESC, FEITO_POR, DATA_MOVIMENTO, FPAGTO, VALOR, operador, CF) "
                              "values (71, 'LOJA', '05.03.2026', 'DINHEIRO', 1000, 'maria', 0)",
                              "delete from recebimento_mov where cd_desc = 1",
                              "update recebimento_mov set valor = 2 where cd_desc = 36"}),
              QString());
    DM2->IBTransaction1.Commit();
    conferir("duas estações");
    EXPECT_EQ(campos(Totais_Movimento({kDia, kDia, QStringLiteral("MARIA"), TFiltroFiscal::NaoFiscal})).section(QLatin1Char('|'), 0, 0),
              QStringLiteral("1.143,00"));
}

TEST_F(SomasMovimento, UpgradeRefazAsSomasDeUmBancoAnteriorUmaVezSo) {
    const QString esperado = campos(Totais_Movimento({kDia.addDays(-30), kDia, kTodosOperadores}));
    // A database of the layout before the sums: no table, no trigger, an earlier version.
    db.executar(QStringLiteral("drop trigger RECEBIMENTO_MOV_RESUMO_AIUD"));
    db.executar(QStringLiteral("drop table RECEBIMENTO_MOV_RESUMO"));
    db.executar(QStringLiteral("delete from VERSAO_ESQUEMA"));
    db.executar(QStringLiteral("insert into VERSAO_ESQUEMA (VERSAO) values (11)"));
    const TResultadoUpgrade r = Criar_Campos_Novos({QStringLiteral("CAIXA-01"), {}, {}});
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join('\n').toStdString();
    EXPECT_EQ(r.versao, kVersaoEsquemaAtual);
    conferir("depois do upgrade");
    EXPECT_EQ(campos(Totais_Movimento({kDia.addDays(-30), kDia, kTodosOperadores})), esperado);

    // A step that did not go through is taken up again whole: the sums are rebuilt, not added to.
    db.executar(QStringLiteral("insert into RECEBIMENTO_MOV_RESUMO (DATA_MOVIMENTO, OPERADOR, CF, FEITO_POR, FPAGTO, VALOR, TRANSACAO) "
                               "values ('05.03.2026', 'MARIA', 0, 'LOJA', 'DINHEIRO', 500, 1)"));
    db.executar(QStringLiteral("delete from VERSAO_ESQUEMA"));
    db.executar(QStringLiteral("insert into VERSAO_ESQUEMA (VERSAO) values (11)"));
    EXPECT_TRUE(Criar_Campos_Novos({QStringLiteral("CAIXA-01"), {}, {}}).falhas.isEmpty());
    conferir("upgrade repetido");

    // The trigger is in place: a receipt archived afterwards counts.
    db.executar(QStringLiteral("insert into recebimento_mov (CD_DESC, FEITO_POR, DATA_MOVIMENTO, FPAGTO, VALOR, operador, CF) "
                               "values (80, 'LOJA', '05.03.2026', 'BOLETO BANCÁRIO', 30, 'JOAO', 1)"));
    EXPECT_EQ(campos(Totais_Movimento({kDia, kDia, QStringLiteral("JOAO"), TFiltroFiscal::Fiscal})),
              QStringLiteral("0,00|0,00|0,00|0,00|0,00|30,00|0,00|0,00|0,00|0,00|30,00"));
    conferir("depois de um recebimento novo");
}
