#pragma once
// A table ready to be closed: the business day open, a logged operator, a cash register in use,
// the table's order with a sold-product row, optionally the cloud copy on the test MariaDB; and
// the closing screen prepared as the tables map prepares it.

#include "cash_finance/apoio_caixa.h"

#include "fiscal_issuing/emissao_fiscal.h"
#include "floor/unit_mesas.h"
#include "floor/unit_mesas_fim.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"
#include "support/mariadb_servidor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

// An issuer that records its calls and fails when told to.
class EmissorTeste final : public TEmissorFiscal {
public:
    bool falhar = false;
    QStringList chamadas;
    void Emitir_NFCe(const QString &pedido, const QString &troco, const QString &reemissao,
                     const QString &desconto) override {
        chamadas << QStringLiteral("NFCe|%1|%2|%3|%4|%5").arg(Emissao().Modulo_Venda, pedido, troco, reemissao, desconto);
        if (falhar) throw ErroEmissaoFiscal(QStringLiteral("NFC-e NÃO AUTORIZADA"));
    }
    void Emitir_SAT(const QString &pedido, const QString &troco) override {
        chamadas << QStringLiteral("SAT|%1|%2|%3").arg(Emissao().Modulo_Venda, pedido, troco);
        Emissao().Sat_Emitido = !falhar;
        if (falhar) Variaveis().dispositivos.Log_SAT = QStringLiteral("SAT sem resposta (erro 1099)");
    }
};

class FechamentoTeste : public CaixaTeste {
protected:
    // MARIA registered with password "1234" and the closing's permission ("3.2."), logged in.
    void entrarComoSupervisora() {
        TDadosOperador d;
        d.nome = QStringLiteral("MARIA");
        d.senha = QStringLiteral("1234");
        d.codigos << QStringLiteral("3.2.");
        const auto codigo = Gravar_Operador(d);
        ASSERT_TRUE(codigo.has_value());
        Operador().Usuario_Codigo = QString::number(*codigo);
    }
    // A table closed from the tables map with F9, paid in cash (F1, Enter), as the operator does.
    void fecharMesaPeloMapa(const QString &mesa, qint64 pedido) {
        Tform_mesas *mapa = Form_Mesas();
        mapa->show();
        mapa->Combo_Mesa->setEditText(mesa);
        mapa->Combo_MesaExit();
        Quando_Abrir<Tform_mesas_fim>([](Tform_mesas_fim &f) {
            QTest::keyClick(&f, Qt::Key_F1);
            QTest::keyClick(&f, Qt::Key_Return);
        });
        QTest::keyClick(mapa->edit_Codigo, Qt::Key_F9);
        Encerrar_Tratadores_Janela();
        mapa->hide();
        ASSERT_EQ(db.valor(QStringLiteral("select trim(status) from mesas where cd_pedido = %1").arg(pedido)), QStringLiteral("FECHADO"))
            << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
    }
    static constexpr qint64 kPedido = 501;
    static inline const QString kNuvem = QStringLiteral("fechamento_nuvem");

    void SetUp() override {
        CaixaTeste::SetUp();
        diaAberto(QDate(2026, 3, 5));
        db.executar(QStringLiteral("update parametros set cd_caixa=7, caixa_status='ABERTO', cd_desc=100"));
        db.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status) values (%1, 12, 'CONTA')").arg(kPedido));
        db.executar(QStringLiteral("insert into produtos_vendidos (cd_desc, cd_pedido, codigo, nome) values (900, %1, '10', 'X')")
                        .arg(kPedido));
        Definir_Emissor_Fiscal(&emissor);
    }
    void TearDown() override {
        Definir_Emissor_Fiscal(nullptr);
        if (nuvemLigada_) QSqlDatabase::removeDatabase(kNuvem);
        if (outraEstacao_.isValid()) {
            outraEstacao_.close();
            outraEstacao_ = QSqlDatabase();
            QSqlDatabase::removeDatabase(kOutraEstacao);
        }
        CaixaTeste::TearDown();
    }

    // The order's closing claimed by another workstation: a second connection to the database,
    // held open by the test, stands for it (closed: the workstation is gone).
    void reservarParaOutraEstacao(const QString &modulo, qint64 pedido) {
        if (!outraEstacao_.isValid()) outraEstacao_ = DM2->banco.Nova_Conexao(kOutraEstacao);
        QSqlQuery q(outraEstacao_);
        ASSERT_TRUE(q.exec(QStringLiteral("select current_connection from rdb$database")) && q.next()) << q.lastError().text().toStdString();
        db.executar(QStringLiteral("insert into FECHAMENTOS_EM_CURSO (MODULO, CD_PEDIDO, ESTACAO, CONEXAO, DATA, HORA) values "
                                   "('%1', %2, '10.0.0.9caixa2', %3, current_date, current_time)")
                        .arg(modulo)
                        .arg(pedido)
                        .arg(q.value(0).toLongLong()));
    }
    // A claim whose workstation's connection no longer exists.
    void reservaAbandonada(const QString &modulo, qint64 pedido) {
        db.executar(QStringLiteral("insert into FECHAMENTOS_EM_CURSO (MODULO, CD_PEDIDO, ESTACAO, CONEXAO, DATA, HORA) values "
                                   "('%1', %2, '10.0.0.9caixa2', -1, current_date, current_time)")
                        .arg(modulo)
                        .arg(pedido));
    }
    static inline const QString kOutraEstacao = QStringLiteral("fechamento_outra_estacao");

    // The cloud on the test MariaDB with the mirrored tables of the closing.
    void ligarNuvem() {
        MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        ASSERT_TRUE(s.conexao(kNuvem).isOpen());
        nuvemLigada_ = true;
        for (const char *t : {"recebimento", "recebimento_mov"}) {
            nuvem(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
            nuvem(QStringLiteral("CREATE TABLE %1 (MODULO varchar(255), FEITO_POR varchar(255), DATA_MOVIMENTO date, "
                                 "CD_PEDIDO int, CD_PEDIDO_COMANDA int, CD_ENTREGA int, cd_nota int, cd_pedido_venda int, "
                                 "FPAGTO varchar(255), BANDEIRA varchar(255), VALOR decimal(18,4), RECEBIDO decimal(18,4), "
                                 "CD_EMPRESA int, operador varchar(255), CF int, DATA date, cd_caixa int, N_CAIXA int, "
                                 "CD_DESC int) ENGINE=InnoDB")
                      .arg(QLatin1String(t)));
        }
        nuvem(QStringLiteral("DROP TABLE IF EXISTS produtos_vendidos"));
        nuvem(QStringLiteral("CREATE TABLE produtos_vendidos (cd_desc int, cd_pedido int, codigo varchar(255), "
                             "nome varchar(255)) ENGINE=InnoDB"));
        nuvem(QStringLiteral("INSERT INTO produtos_vendidos VALUES (900, %1, '10', 'X')").arg(kPedido));
        Modo_Nuvem().Conexao = kNuvem;
        Modo_Nuvem().Nivel_Estacao = 2;
        Modo_Nuvem().Nivel_Replicacao = 2;
        Modo_Nuvem().Conectado_Nuvem = true;
    }
    static QString nuvem(const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(kNuvem));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        QStringList linhas;
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i) c << q.value(i).toString();
            linhas << c.join(QLatin1Char('|'));
        }
        return linhas.join(QLatin1Char('\n'));
    }
    // The rows of a table for the key, "FPAGTO|BANDEIRA|VALOR|RECEBIDO" one per line.
    QString pagamentos(const QString &tabela) {
        QStringList r;
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("select FPAGTO, BANDEIRA, VALOR, RECEBIDO from %1 where cd_pedido=%2 order by cd_desc")
                      .arg(tabela)
                      .arg(kPedido));
        q->Open();
        for (; !q->Eof(); q->Next())
            r << QStringLiteral("%1|%2|%3|%4")
                     .arg(q->Fields(0).AsString().trimmed(), q->Fields(1).AsString().trimmed(),
                          q->Fields(2).AsCurrency().formatQ(2), q->Fields(3).AsCurrency().formatQ(2));
        return r.join(QLatin1Char('\n'));
    }
    QString pagamentosNuvem() {
        const QString t = nuvem(QStringLiteral("SELECT FPAGTO, coalesce(BANDEIRA,''), VALOR, RECEBIDO FROM recebimento "
                                               "WHERE CD_PEDIDO=%1 ORDER BY CD_DESC")
                                    .arg(kPedido));
        // MariaDB writes four decimals with a point.
        QStringList r;
        for (const QString &l : t.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QStringList c = l.split(QLatin1Char('|'));
            for (int i = 2; i < 4; ++i) c[i] = Currency::parseSql(c[i].toStdString()).value_or(Currency()).formatQ(2);
            r << c.join(QLatin1Char('|'));
        }
        return r.join(QLatin1Char('\n'));
    }
    int contar(const QString &sql) { return valor(sql).toInt(); }

    // The screen as the tables map leaves it before showing it.
    std::unique_ptr<Tform_mesas_fim> abrir(Currency sub, Currency taxa = {}, Currency couvert = {}, Currency parciais = {},
                                           int fiscal = 0) {
        auto f = std::make_unique<Tform_mesas_fim>();
        f->Preparar(kPedido, sub, taxa, couvert, parciais, fiscal);
        f->show();
        return f;
    }

    EmissorTeste emissor;

private:
    bool nuvemLigada_ = false;
    QSqlDatabase outraEstacao_;
};

inline Currency R(const char *texto) { return Currency::parse(texto).value(); }
