#pragma once
// The online orders' business day: the order board's day (local database with its day open, the
// cloud app tables on the private MariaDB server, the fake iFood), a catalogue with every kitchen
// sector, a combo and products that need preparation, the waiting app orders of pedidos_app.sql,
// and an operator (GERENTE, password "4321") who may cancel online orders ("80.2.").

#include "order_board/apoio_quadro.h"
#include "printing/tickets_dados.h"

#include "online_orders/pedidos_app.h"
#include "shell/operadores/unit_senha.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

// Lines compared as standard strings, so that a failure prints them as text.
inline std::string J(const QStringList &l) { return l.join(QLatin1Char('\n')).toStdString(); }

class PedidosAppTeste : public QuadroTeste {
protected:
    void SetUp() override {
        QuadroTeste::SetUp();
        if (HasFatalFailure()) return;
        Preencher_Setores(db.b());
        db.executar(QStringLiteral("update produtos set preparo = 1 where codigo in ('10', '20')"));
        db.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, grupo, tipo, combo_codigo1, combo_codigo2, "
                                   "combo_codigo3, combo_codigo4, combo_codigo5, combo_quant1, combo_quant2, combo_quant3, combo_quant4, "
                                   "combo_quant5) values (95, '95', 'COMBO LANCHE', '', 'LANCHES', 'Combo', '10', '20', 'XX', '', '40', 1, 2, 1, 1, 1)"));
        Configurar_Impressoras(db.b());
        PastaTeste &p = db.b().pasta();
        p.definir(QStringLiteral("porta_imp_delivery"), QStringLiteral("Nenhuma"));
        Variaveis().principal.IP_Estacao = QStringLiteral("10.0.0.5");
        Modo_Nuvem().Data_Servidor = QDateTime(kDia, QTime(19, 0));
        // The operator who authorises cancellations; written without a cloud copy.
        Modo_Nuvem().Nivel_Replicacao = 1;
        TDadosOperador d;
        d.nome = QStringLiteral("GERENTE");
        d.senha = QStringLiteral("4321");
        d.codigos << QStringLiteral("80.2.");
        ASSERT_TRUE(Gravar_Operador(d).has_value());
        Modo_Nuvem().Nivel_Replicacao = 2;
        db.executar(QStringLiteral("delete from SQL_PENDENTE"));
        semear(QStringLiteral(VELKARO_SOURCE_DIR "/tests/online_orders/pedidos_app.sql"));
        dialogosTeste().limpar();
    }

    // Runs a script of statements, each ending with a semicolon at the end of a line.
    void semear(const QString &arquivo) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
        QString sql;
        for (const QString &linha : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            if (linha.trimmed().startsWith(QLatin1String("--"))) continue;
            sql += linha + QLatin1Char('\n');
            if (!linha.trimmed().endsWith(QLatin1Char(';'))) continue;
            QSqlQuery q(QSqlDatabase::database(kNuvem));
            ASSERT_TRUE(q.exec(sql.trimmed().chopped(1))) << sql.toStdString() << q.lastError().text().toStdString();
            sql.clear();
        }
    }

    QString status(qint64 cd_pedido) {
        return nuvem(QStringLiteral("select status from app_pedidos where cd_pedido=%1").arg(cd_pedido));
    }
    // The local order of an app order ("" when there is none), and how many there are.
    QString entrega(qint64 cd_pedido) { return local(QStringLiteral("select cd_entrega from pedidos where cd_pedido_app=%1").arg(cd_pedido)); }
    int quantos(qint64 cd_pedido) {
        return local(QStringLiteral("select count(*) from pedidos where cd_pedido_app=%1").arg(cd_pedido)).toInt();
    }
    // Every row of a local select, its fields joined by "|", the rows by line feeds.
    std::string linhas(const QString &sql) {
        QStringList r;
        auto q = DM2->Nova_Consulta();
        q->SetSQL(sql);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            QStringList c;
            for (int i = 0; i < q->FieldCount(); ++i) c << q->Fields(i).AsString().trimmed();
            r << c.join(QLatin1Char('|'));
        }
        return J(r);
    }
    // The permission prompt, answered with a password once it shows (Esc for an empty one).
    static void autorizar(const QString &senha) {
        Quando_Abrir<Tform_senha>([senha](Tform_senha &p) {
            p.espera_ms = 0;
            if (senha.isEmpty()) {
                QTest::keyClick(&p, Qt::Key_Escape);
                return;
            }
            QTest::keyClicks(p.edit_senha, senha);
            QTest::keyClick(p.edit_senha, Qt::Key_Return);
        });
    }
};
