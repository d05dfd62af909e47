// Stock out and in, combos with their components, and the cloud copy of the stock.

#include "shell/apoio/encerramento_apoio.h"

#include "shell/registro/estoque.h"
#include "shell/comum/pasta_programa.h"
#include "support/mariadb_servidor.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kNuvem = QStringLiteral("estoque_nuvem");

void produto(BancoAtual &db, const QString &codigo, const QString &estoque, const QString &tipo = QString(),
             const QStringList &componentes = {}, const QStringList &quantidades = {}) {
    QString colunas = QStringLiteral("codigo, nome, estoque, tipo");
    QString valores = QStringLiteral("'%1', 'Produto %1', %2, '%3'").arg(codigo, estoque, tipo);
    for (int i = 0; i < componentes.size(); ++i) {
        colunas += QStringLiteral(", COMBO_CODIGO%1, COMBO_QUANT%1").arg(i + 1);
        const QString qtd = quantidades[i].isEmpty() ? QStringLiteral("null") : QString(quantidades[i]).replace(QLatin1Char(','), QLatin1Char('.'));
        valores += QStringLiteral(", '%1', %2").arg(componentes[i], qtd);
    }
    db.executar(QStringLiteral("insert into produtos (%1) values (%2)").arg(colunas, valores));
}

QString estoque(BancoAtual &db, const QString &codigo) {
    return QString::number(db.valor(QStringLiteral("select estoque from produtos where codigo='%1'").arg(codigo)).toDouble(), 'f', 2);
}

struct CasoEstoque {
    const char *nome;
    bool saida;
    const char *codigo;
    const char *quantidade;
    // Expected stock of X (combo or plain), A and B (components) after the call.
    const char *x, *a, *b;
};

} // namespace

TEST(Estoque, TabelaDeCasosSobreBancoReal) {
    const CasoEstoque casos[] = {
        {"saida simples", true, "X", "3", "7.00", "50.00", "50.00"},
        {"saida com milhar e virgula", true, "X", "1.000,5", "-990.50", "50.00", "50.00"},
        {"entrada simples", false, "X", "2,25", "12.25", "50.00", "50.00"},
        {"saida de combo", true, "C", "2", "8.00", "49.00", "44.00"},
        {"entrada de combo", false, "C", "2", "12.00", "51.00", "56.00"},
        {"combo com quantidade de 1,333", true, "D", "1", "9.00", "48.67", "50.00"},
        {"COMBO em maiusculas nao e combo", true, "M", "1", "9.00", "50.00", "50.00"},
        {"codigo inexistente nada muda", true, "NAOEXISTE", "1", "10.00", "50.00", "50.00"},
    };
    for (const CasoEstoque &c : casos) {
        SCOPED_TRACE(c.nome);
        BancoAtual db;
        // X plain; C combo (A 0,5 each, B 3 each, empty places skipped); D combo of A 1,333; M "COMBO".
        produto(db, QStringLiteral("A"), QStringLiteral("50"));
        produto(db, QStringLiteral("B"), QStringLiteral("50"));
        const QString codigo = QLatin1String(c.codigo);
        const QString x = codigo == QLatin1String("NAOEXISTE") ? QStringLiteral("X") : codigo;
        if (x == QLatin1String("X")) produto(db, x, QStringLiteral("10"));
        if (x == QLatin1String("C"))
            produto(db, x, QStringLiteral("10"), QStringLiteral("Combo"), {QStringLiteral("A"), QString(), QStringLiteral("B")},
                    {QStringLiteral("0,5"), QString(), QStringLiteral("3")});
        if (x == QLatin1String("D"))
            produto(db, x, QStringLiteral("10"), QStringLiteral(" Combo "), {QStringLiteral("A")}, {QStringLiteral("1,333")});
        if (x == QLatin1String("M"))
            produto(db, x, QStringLiteral("10"), QStringLiteral("COMBO"), {QStringLiteral("A")}, {QStringLiteral("1")});

        if (c.saida) Estoque_Saida(codigo, QLatin1String(c.quantidade));
        else Estoque_Entrada(codigo, QLatin1String(c.quantidade));

        EXPECT_EQ(estoque(db, x), QLatin1String(c.x));
        EXPECT_EQ(estoque(db, QStringLiteral("A")), QLatin1String(c.a));
        EXPECT_EQ(estoque(db, QStringLiteral("B")), QLatin1String(c.b));
        // Only the sold product itself gets today's last sale; an entry stamps nothing.
        const QString venda = db.valor(QStringLiteral("select ultima_venda from produtos where codigo='%1'").arg(x));
        const bool vendido = c.saida && codigo != QLatin1String("NAOEXISTE");
        EXPECT_EQ(venda, vendido ? QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) : QString()) << venda.toStdString();
        EXPECT_EQ(db.valor(QStringLiteral("select ultima_venda from produtos where codigo='A'")), QString());
    }
}

TEST(Estoque, QuantidadeInvalidaEAspasNoCodigo) {
    BancoAtual db;
    produto(db, QStringLiteral("A"), QStringLiteral("5"));
    produto(db, QStringLiteral("C"), QStringLiteral("5"), QStringLiteral("Combo"), {QStringLiteral("A"), QStringLiteral("B")},
            {QStringLiteral("1"), QString()});
    EXPECT_THROW(Estoque_Saida(QStringLiteral("A"), QStringLiteral("abc")), ErroEstoque);
    EXPECT_EQ(estoque(db, QStringLiteral("A")), QStringLiteral("5.00"));
    // The combo and its first component move before the bad component stops the call.
    EXPECT_THROW(Estoque_Saida(QStringLiteral("C"), QStringLiteral("1")), ErroEstoque);
    EXPECT_EQ(estoque(db, QStringLiteral("C")), QStringLiteral("4.00"));
    EXPECT_EQ(estoque(db, QStringLiteral("A")), QStringLiteral("4.00"));
    // A quote in a code is only a code.
    Estoque_Saida(QStringLiteral("A' or '1'='1"), QStringLiteral("1"));
    EXPECT_EQ(estoque(db, QStringLiteral("A")), QStringLiteral("4.00"));
    EXPECT_EQ(estoque(db, QStringLiteral("C")), QStringLiteral("4.00"));
}

TEST(Estoque, CopiaNaNuvemLigadaEDesligada) {
    MariaDBServidor &s = mariadbServidor();
    ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
    QSqlDatabase nuvem = s.conexao(kNuvem);
    ASSERT_TRUE(nuvem.isOpen());
    QSqlQuery q(nuvem);
    ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE IF EXISTS produtos")));
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE produtos (codigo varchar(50), estoque decimal(18,4), ultima_venda date)")));

    struct Caso {
        const char *nome;
        const char *chave;
        int replicacao;
        bool conectado;
        const char *esperado;  // cloud stock of A, B and a after the calls
    } casos[] = {
        {"ligada", "1", 2, true, "7.50|18.00|100.00"},
        {"chave desligada", "0", 2, true, "100.00|100.00|100.00"},
        {"modo local", "1", 1, true, "100.00|100.00|100.00"},
        {"nuvem fechada", "1", 2, false, "100.00|100.00|100.00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM produtos")));
        // 'a' is another product of the cloud copy: its code differs from A's only in case.
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO produtos VALUES ('A', 100, NULL), ('B', 100, NULL), ('a', 100, NULL)")));
        BancoAtual db;
        Ini_Configuracoes().WriteString(kSecaoIni, QStringLiteral("SINCRONIZAR_ESTOQUE_NUVEM"), QLatin1String(c.chave));
        Modo_Nuvem().Conexao = c.conectado ? kNuvem : QStringLiteral("sem_conexao");
        Modo_Nuvem().Nivel_Replicacao = c.replicacao;
        Modo_Nuvem().Nivel_Estacao = c.replicacao;
        produto(db, QStringLiteral("A"), QStringLiteral("10"));
        produto(db, QStringLiteral("B"), QStringLiteral("20"));
        produto(db, QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("Combo"), {QStringLiteral("B")}, {QStringLiteral("1")});
        Estoque_Saida(QStringLiteral("A"), QStringLiteral("3,5"));
        Estoque_Entrada(QStringLiteral("A"), QStringLiteral("1"));
        Estoque_Saida(QStringLiteral("C"), QStringLiteral("2"));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT estoque, ultima_venda, codigo FROM produtos ORDER BY binary codigo")));
        QStringList lidos;
        while (q.next()) {
            lidos << QString::number(q.value(0).toDouble(), 'f', 2);
            // The cloud copy carries the absolute stock and today's date, also for an entry.
            if (QLatin1String(c.esperado) != QLatin1String("100.00|100.00|100.00") && q.value(2).toString() != QLatin1String("a")) {
                EXPECT_EQ(q.value(1).toDate(), QDate::currentDate());
            }
        }
        EXPECT_EQ(lidos.join(QLatin1Char('|')), QLatin1String(c.esperado));
    }
    QSqlDatabase::removeDatabase(kNuvem);
}
