// A restore and the cloud copy: counter sales closed on the counter's closing screen with the
// cloud on a private MariaDB database made whole by the settings' tool, a backup and a restore from
// the backup screen with the archive on an FTP server on 127.0.0.1, the next start's swap and its
// first cloud connection; the cloud must then hold the restored store's rows, every mirror table
// with the store's count, sums and keys, and the next sale's number once.

#include "floor/apoio_fechamento.h"

#include "floor/telas.h"
#include "floor/unit_pdv_comanda_fim.h"
#include "shell/backup/nuvem_restaurada.h"
#include "shell/backup/unit_backup_restore.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/tabelas_nuvem.h"
#include "shell/inicio/restauracao.h"
#include "shell/registro/envio_nuvem.h"
#include "shell/registro/sql_pendente.h"
#include "support/dialogos_teste.h"
#include "support/espelho_nuvem.h"
#include "support/servidor_ftp.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

const QString kBancoNuvem = QStringLiteral("nuvem_restaurada");
const QString kConexao = QStringLiteral("nuvem_restaurada_con");
const QString kCnpj = QStringLiteral("12.345.678/0001-95");

class NuvemRestaurada : public FechamentoTeste {
protected:
    void SetUp() override {
        FechamentoTeste::SetUp();
        ASSERT_TRUE(ftp.iniciado()) << ftp.erro().toStdString();
        MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        QString erro;
        ASSERT_TRUE(s.executarComoAdministrador(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1; "
                                                               "GRANT ALL ON %1.* TO '%2'@'%'; GRANT ALL ON %1.* TO '%2'@'localhost';")
                                                    .arg(kBancoNuvem, s.usuario()),
                                                &erro))
            << erro.toStdString();
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), kConexao);
        c.setHostName(s.host());
        c.setPort(s.porta());
        c.setUserName(s.usuario());
        c.setPassword(s.senha());
        c.setDatabaseName(kBancoNuvem);
        ASSERT_TRUE(c.open()) << c.lastError().text().toStdString();
        Modo_Nuvem().Conexao = kConexao;
        Modo_Nuvem().Nivel_Estacao = 2;
        Modo_Nuvem().Nivel_Replicacao = 2;
        Modo_Nuvem().Conectado_Nuvem = true;
        // "Criar tabelas na nuvem": the app tables and one mirror table per local table.
        const TResultadoCriacaoNuvem feitas = Criar_Tabelas_Nuvem(Conexao_Direta_Nuvem());
        ASSERT_TRUE(feitas.falhas.isEmpty()) << feitas.falhas.join('\n').toStdString();

        Variaveis().principal.IP_Estacao = QStringLiteral("127.0.0.1");
        Variaveis().principal.IP_Nome_Estacao = QStringLiteral("127.0.0.1");
        Variaveis().principal.Papel_Rede = QStringLiteral("1");
        Variaveis().empresa.var_empresa_CNPJ = kCnpj;
        db.executar(QStringLiteral("update parametros set cd_pedido = 4, cd_pedido_interno = 0"));
        // The closing fixture's own sold row never went to this cloud.
        db.executar(QStringLiteral("delete from produtos_vendidos"));
        auto &p = db.b().pasta();
        p.definir(QStringLiteral("ftp_endereco_HOST"), QStringLiteral("127.0.0.1"));
        p.definir(QStringLiteral("ftp_endereco_PORT"), QString::number(ftp.porta()));
        p.definir(QStringLiteral("ftp_endereco_USER"), QStringLiteral("loja"));
        p.definir(QStringLiteral("ftp_endereco_PASS"), QStringLiteral("ftp-segredo"));
        p.definir(QStringLiteral("backup_senha_arquivo"), QStringLiteral("Senha do backup 1"));
        Tform_backup_restore::Pedir_Permissao = [](const QString &) { return true; };
    }
    void TearDown() override {
        Tform_backup_restore::Pedir_Permissao = nullptr;
        QSqlDatabase::database(kConexao, false).close();
        QSqlDatabase::removeDatabase(kConexao);
        Modo_Nuvem() = TModoNuvem{};
        FechamentoTeste::TearDown();
    }

    // A counter sale of the given items (description, quantity, unit price), paid in cash (F1)
    // on the closing screen; its number.
    qint64 venda(const std::vector<std::tuple<QString, int, int>> &itens) {
        int item = 0, total = 0;
        for (const auto &[descricao, quantidade, unitario] : itens) {
            db.executar(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total, obs) "
                                       "values ('127.0.0.1', %1, '%2', '%3', %4, %5, %6, '')")
                            .arg(++item)
                            .arg(10 * item)
                            .arg(descricao)
                            .arg(quantidade)
                            .arg(unitario)
                            .arg(quantidade * unitario));
            total += quantidade * unitario;
        }
        Tform_pdv_comanda_fim f;
        f.Preparar(R(QByteArray::number(total).constData()), QStringLiteral("PAULO"), 2, 0);
        f.show();
        QTest::keyClick(&f, Qt::Key_F1);
        EXPECT_TRUE(f.Finalizado()) << dialogosTeste().textos().join('\n').toStdString();
        return f.Resultado().cd_pedido;
    }

    void naTelaDeBackup(const std::function<void(Tform_backup_restore &)> &agir) {
        Tform_backup_restore t;
        t.Mostrar_Link = [](const QString &) {};
        t.Encerrar_Programa = [] {};
        agir(t);
    }

    // The program ends and starts again: the start's swap of the restored files with every
    // attachment of the former file closed, then this workstation's first cloud connection.
    void reiniciar(bool nuvemNoInicio = true) {
        armazem.Fechar();
        Liberar_Queries();
        DM2->banco.Close();
        const TResultadoRestauracao troca = Restaurar_Backup_Pendente();
        ASSERT_TRUE(troca.restaurado) << troca.mensagem.toStdString();
        Marcar_Nuvem_Restaurada(troca);
        DM2->banco.Open();
        EnderecoBanco e;
        e.embutido = true;
        e.caminho = db.b().caminho();
        armazem.Abrir(e, QStringLiteral("SYSDBA"), {});
        dialogosTeste().limpar();
        if (nuvemNoInicio) Avisar_Nuvem_Reconectada();
    }

    static QString nuvem(const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(kConexao));
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return {};
        }
        return q.next() ? q.value(0).toString() : QString();
    }

    // Every mirror table the cloud holds rows of, on both sides: its row count and the sum of
    // each of its amount columns, only where the two differ. `comparadas` gets the tables.
    QStringList diferencas(QStringList *comparadas = nullptr) {
        QStringList saida;
        QSqlQuery cols(QSqlDatabase::database(kConexao));
        EXPECT_TRUE(cols.exec(QStringLiteral("select table_name, column_name from information_schema.columns where "
                                             "table_schema = database() and data_type = 'decimal' order by table_name, ordinal_position")));
        QHash<QString, QStringList> decimais;
        while (cols.next()) decimais[cols.value(0).toString().toLower()] << cols.value(1).toString();
        QSqlQuery tabs(QSqlDatabase::database(kConexao));
        EXPECT_TRUE(tabs.exec(QStringLiteral("select lower(table_name) from information_schema.tables where table_schema = database()")));
        QSet<QString> naNuvem;
        while (tabs.next()) naNuvem.insert(tabs.value(0).toString());
        for (const QString &t : Tabelas_Espelho_Nuvem()) {
            if (!naNuvem.contains(t)) continue;
            QStringList somas;
            for (const QString &c : decimais.value(t)) somas << QStringLiteral("coalesce(sum(%1), 0)").arg(c);
            const QString sql = QStringLiteral("select count(*)%1 from %2").arg(somas.isEmpty() ? QString() : QLatin1Char(',') + somas.join(QLatin1Char(',')), t);
            QSqlQuery ql(DM2->banco.conexao());
            ql.setNumericalPrecisionPolicy(QSql::HighPrecision);
            QSqlQuery qn(QSqlDatabase::database(kConexao));
            if (!ql.exec(sql) || !ql.next() || !qn.exec(sql) || !qn.next()) {
                saida << t + QStringLiteral(": ") + ql.lastError().text() + qn.lastError().text();
                continue;
            }
            QStringList l, n;
            for (int i = 0; i < ql.record().count(); ++i) {
                l << QString::number(ql.value(i).toString().toDouble(), 'f', 2);
                n << QString::number(qn.value(i).toString().toDouble(), 'f', 2);
            }
            if (n.first() == QLatin1String("0.00")) continue;
            if (comparadas) *comparadas << t;
            if (l != n) saida << QStringLiteral("%1: loja %2, nuvem %3").arg(t, l.join('|'), n.join('|'));
        }
        return saida;
    }

    // A key column's values that the cloud holds more than once.
    QString repetidas(const QString &tabela, const QString &coluna) {
        return nuvem(QStringLiteral("select coalesce(group_concat(k), '') from (select %2 as k from %1 group by %2 having count(*) > 1) x")
                         .arg(tabela, coluna));
    }
    // The sold items by sale number, and the cash receipts, as each side holds them.
    QString vendidosNuvem() {
        return nuvem(QStringLiteral("select group_concat(concat(cd_pedido, ':', trim(nome), '=', round(total, 2)) order by cd_pedido, cd_desc) "
                                    "from produtos_vendidos"));
    }
    QString vendidosLoja() {
        return valor(QStringLiteral("select list(cd_pedido || ':' || trim(nome) || '=' || cast(total as numeric(18,2)), ',') from "
                                    "(select cd_pedido, nome, total from produtos_vendidos order by cd_pedido, cd_desc)"));
    }
    QString recebidoNuvem() { return nuvem(QStringLiteral("select concat(count(*), '|', round(sum(valor), 2)) from recebimento")); }
    QString recebidoLoja() { return valor(QStringLiteral("select count(*) || '|' || cast(sum(valor) as numeric(18,2)) from recebimento")); }

    ServidorFtpTeste ftp{QStringLiteral("loja"), QStringLiteral("ftp-segredo")};
};

}  // namespace

TEST_F(NuvemRestaurada, NuvemVoltaAoBancoRestauradoESemNumeroRepetido) {
    const qint64 primeira = venda({{QStringLiteral("COXINHA"), 2, 5}, {QStringLiteral("PASTEL"), 2, 10}});
    naTelaDeBackup([&](Tform_backup_restore &t) {
        t.bt_backup->click();
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Operação concluída com êxito."))) << dialogosTeste().textos().join('\n').toStdString();
    });
    // After the backup: a sale the restore gives up, already in the cloud.
    const qint64 depois = venda({{QStringLiteral("SUCO"), 1, 7}, {QStringLiteral("AGUA"), 2, 3}, {QStringLiteral("BOLO"), 1, 6}});
    ASSERT_GT(depois, primeira);
    EXPECT_EQ(nuvem(QStringLiteral("select count(*) from produtos_vendidos")), QStringLiteral("5"));
    naTelaDeBackup([&](Tform_backup_restore &t) {
        t.bt_restaurar->click();
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Abra o programa novamente para carregar o novo banco de dados.")))
            << dialogosTeste().textos().join('\n').toStdString();
    });

    reiniciar();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(vendidosLoja(), QStringLiteral("%1:COXINHA=10.00,%1:PASTEL=20.00").arg(primeira));
    // The operator is told what left the cloud and where it was kept.
    const QString dito = dialogosTeste().textos().join('\n');
    EXPECT_TRUE(dito.contains(QStringLiteral("Banco restaurado: a nuvem agora é uma cópia do banco desta loja."))) << dito.toStdString();
    // The given-up sale's three items, its receipt and its payment row: the kept sale's rows
    // are in the cloud as the store holds them, and stay.
    for (const char *t : {"\nprodutos_vendidos: 3 removida(s)\n", "\nrecebimento: 1 removida(s)\n", "\npdv_recebimento: 1 removida(s)\n"})
        EXPECT_TRUE(dito.contains(QString::fromUtf8(t))) << t << "\n" << dito.toStdString();
    EXPECT_FALSE(Nuvem_Restaurada_Pendente());
    const QStringList guardadas = QDir(db.b().pasta().caminho()).entryList({QStringLiteral("nuvem_removidas_*.sql")});
    ASSERT_EQ(guardadas.size(), 1);
    EXPECT_TRUE(dito.contains(guardadas.first())) << dito.toStdString();
    QFile f(db.b().pasta().arquivo(guardadas.first()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString removidas = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(removidas.contains(QStringLiteral("INSERT INTO `produtos_vendidos`"))) << removidas.toStdString();
    EXPECT_TRUE(removidas.contains(QStringLiteral("'BOLO'"))) << removidas.toStdString();
    EXPECT_FALSE(removidas.contains(QStringLiteral("'COXINHA'"))) << "only what the store does not hold leaves the cloud";
    // Every row of the file is one the restored store does not hold: put back, none would stand
    // twice in the cloud.
    EXPECT_EQ(removidas.count(QStringLiteral("INSERT INTO ")), 5) << removidas.toStdString();
    EXPECT_EQ(removidas.count(QStringLiteral("INSERT INTO `pdv_recebimento`")), 1) << removidas.toStdString();
    EXPECT_EQ(vendidosNuvem(), vendidosLoja());
    EXPECT_EQ(recebidoNuvem(), recebidoLoja());
    // The payment row sent from the store carries its words as the writer sends them, without the
    // padding of the store's fixed-width column.
    EXPECT_EQ(nuvem(QStringLiteral("select group_concat(concat('[', fpagto, ']')) from pdv_recebimento")), QStringLiteral("[DINHEIRO]"));
    // Once equal, a second pass finds nothing to change: every column reads the same on both
    // sides.
    const TResultadoNuvemRestaurada outra = Igualar_Nuvem_Ao_Banco();
    EXPECT_TRUE(outra.feito) << outra.erro.toStdString();
    EXPECT_EQ(outra.removidas + outra.acrescentadas, 0) << Mensagem_Nuvem_Restaurada(outra).toStdString();

    // The next sale takes the number the given-up sale had, and the cloud holds it once.
    const qint64 proxima = venda({{QStringLiteral("X-BURGUER"), 1, 42}});
    EXPECT_EQ(proxima, depois);
    EXPECT_EQ(vendidosNuvem(), vendidosLoja());
    EXPECT_EQ(vendidosNuvem(), QStringLiteral("%1:COXINHA=10.00,%1:PASTEL=20.00,%2:X-BURGUER=42.00").arg(primeira).arg(proxima));
    EXPECT_EQ(recebidoNuvem(), QStringLiteral("2|72.00"));
    EXPECT_EQ(recebidoNuvem(), recebidoLoja());
    for (const auto &[tabela, chave] : {std::pair{"produtos_vendidos", "cd_desc"}, {"pdv_recebimento", "cd_desc"}, {"recebimento", "cd_desc"}})
        EXPECT_EQ(repetidas(QLatin1String(tabela), QLatin1String(chave)), QString()) << tabela;
    QStringList comparadas;
    EXPECT_EQ(diferencas(&comparadas), QStringList{});
    for (const char *t : {"produtos_vendidos", "recebimento", "pdv_recebimento"}) EXPECT_TRUE(comparadas.contains(QLatin1String(t))) << t;
}

// Counter sales and a table closed with the cloud connected: every mirror table of the cloud
// holds the store's rows, column by column (the internal number of the counter's payment rows,
// a card brand left empty as the store leaves it).
TEST_F(NuvemRestaurada, VendaDoBalcaoEMesaDeixamNaNuvemAsLinhasDaLoja) {
    venda({{QStringLiteral("COXINHA"), 2, 5}, {QStringLiteral("PASTEL"), 1, 10}});
    venda({{QStringLiteral("SUCO"), 1, 7}});

    // A table (its launches are the store's own), closed from the tables map.
    ASSERT_NO_FATAL_FAILURE(entrarComoSupervisora());
    // The operator's rows go to tables the cloud upgrade makes, which this cloud has not run.
    db.executar(QStringLiteral("delete from sql_pendente"));
    nuvem(QStringLiteral("CREATE TABLE IF NOT EXISTS app_pedido_eletronico (cd_pedido int, mesa varchar(3), senha varchar(10), "
                         "logado int, mac varchar(10), status varchar(20), operador varchar(50), data date, hora time)"));
    db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("Nenhuma"));
    db.b().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
    db.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, estoque, venda, custo) values (1, '10', 'X-BURGER', 10, 30, 12)"));
    db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico, obs, "
                               "pago) values (1001, %1, '10', 'X-BURGER', 2, 30, 60, 0, '', 0)")
                    .arg(kPedido));
    Reiniciar_Salao();
    ASSERT_NO_FATAL_FAILURE(fecharMesaPeloMapa(QStringLiteral("12"), kPedido));
    Reiniciar_Salao();
    ASSERT_TRUE(Enviar_Fila_Nuvem());
    EXPECT_EQ(Contar_SQL_Pendente(), 0) << valor(QStringLiteral("select list(cast(substring(sql from 1 for 300) as varchar(300)), ' ;; ') from sql_pendente")).toStdString();

    QStringList comparadas;
    const QStringList d = Diferencas_Espelho(QSqlDatabase::database(kConexao), Tabelas_Espelho_Nuvem(), true, &comparadas);
    EXPECT_TRUE(d.isEmpty()) << d.join('\n').toStdString();
    for (const char *t : {"pdv_recebimento", "produtos_vendidos", "recebimento"})
        EXPECT_TRUE(comparadas.contains(QLatin1String(t))) << t << ": " << comparadas.join(',').toStdString();
    EXPECT_EQ(nuvem(QStringLiteral("select group_concat(concat(cd_pedido, ':', cd_pedido_interno) order by cd_desc) from pdv_recebimento")),
              valor(QStringLiteral("select list(cd_pedido || ':' || cd_pedido_interno, ',') from (select cd_pedido, cd_pedido_interno from "
                                   "pdv_recebimento order by cd_desc)")));
}

// The cloud away at the start: the restored store sells meanwhile (its writes wait in the
// outbox), and the first connection afterwards brings the cloud back to the store; what waited
// is not run a second time over it.
TEST_F(NuvemRestaurada, NuvemAusenteNoInicioFicaIgualNaReconexao) {
    venda({{QStringLiteral("COXINHA"), 2, 5}});
    naTelaDeBackup([&](Tform_backup_restore &t) { t.bt_backup->click(); });
    const qint64 depois = venda({{QStringLiteral("SUCO"), 1, 7}, {QStringLiteral("BOLO"), 1, 6}});
    naTelaDeBackup([&](Tform_backup_restore &t) { t.bt_restaurar->click(); });

    // The start finds no cloud: the workstation works local only.
    QSqlDatabase::database(kConexao, false).close();
    Modo_Nuvem().Nivel_Estacao = 1;
    Modo_Nuvem().Conectado_Nuvem = false;
    reiniciar(false);
    ASSERT_FALSE(HasFatalFailure());
    Avisar_Nuvem_Reconectada();
    EXPECT_TRUE(Nuvem_Restaurada_Pendente()) << "nothing done without the cloud";
    const qint64 proxima = venda({{QStringLiteral("X-BURGUER"), 1, 42}});
    EXPECT_EQ(proxima, depois);
    EXPECT_GT(Contar_SQL_Pendente(), 0);

    // Back: the reconnection's hooks, then the outbox job.
    ASSERT_TRUE(QSqlDatabase::database(kConexao, false).open());
    Modo_Nuvem().Nivel_Estacao = 2;
    Modo_Nuvem().Conectado_Nuvem = true;
    Avisar_Nuvem_Reconectada();
    EXPECT_FALSE(Nuvem_Restaurada_Pendente());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Banco restaurado: a nuvem agora é uma cópia do banco desta loja.")))
        << dialogosTeste().textos().join('\n').toStdString();
    Replicar_SQL_Pendente();
    EXPECT_EQ(vendidosNuvem(), vendidosLoja());
    EXPECT_EQ(recebidoNuvem(), recebidoLoja());
    EXPECT_EQ(repetidas(QStringLiteral("pdv_descricao"), QStringLiteral("cd_desc")), QString());
    EXPECT_EQ(diferencas(), QStringList{});
}
