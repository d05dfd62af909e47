// What the record writer gained for the registers: a picture value that round-trips locally, on
// the cloud copy and through the outbox, and set-based cloud statements sent or queued.
#include "apoio_catalogo.h"

namespace {

class Escritor : public CatalogoTeste {};

// Every byte value from 0 to 255, twice, around a quote, SQL text and a backslash. A zero byte
// would cut a C string short and a quote would end a badly quoted literal, so any slip in the
// encoding changes the bytes read back.
QByteArray bytesComTudo() {
    QByteArray b;
    for (int i = 0; i < 256; ++i) b.append(static_cast<char>(i));
    return b + QByteArray("'; drop table grupos; --\\") + b;
}

// Saves a group through the record writer. The calls ending in false only gather fields; the last
// one, ending in true, writes the record, so it must stay last, and its result is the one
// returned.
bool gravarGrupo(qint64 cd, const QString &nome, const QByteArray &imagem) {
    Gravar_Registro(QStringLiteral("GRUPOS"), QStringLiteral("grupo"), nome, false);
    Gravar_Registro(QStringLiteral("GRUPOS"), QStringLiteral("IMAGEM"), TValorSql::Bytes(imagem), false);
    Modo_Nuvem().Replicar_Nuvem = 1;
    return Gravar_Registro(QStringLiteral("GRUPOS"), QStringLiteral("cd_grupo"), TValorSql::Inteiro(cd), true);
}

TEST_F(Escritor, UmaImagemVaiEVoltaNoBancoLocalNaNuvemEPelaFila) {
    const QByteArray imagem = bytesComTudo();
    ASSERT_TRUE(gravarGrupo(1, QStringLiteral("Lanches"), imagem));
    EXPECT_EQ(localBytes(QStringLiteral("select IMAGEM from grupos where cd_grupo = 1")), imagem);
    EXPECT_EQ(nuvemValor(QStringLiteral("select IMAGEM from grupos where CD_GRUPO = 1")).toByteArray(), imagem);

    // With the cloud out the save must still succeed locally and leave its statement in the
    // outbox; the replay then has to deliver the same bytes.
    nuvemFora();
    ASSERT_TRUE(gravarGrupo(2, QStringLiteral("Bebidas"), imagem));
    EXPECT_GT(pendentes(), 0);
    nuvemDeVolta();
    const TResultadoReplay r = Replicar_SQL_Pendente();
    EXPECT_EQ(r.falhas, 0) << r.ultimoErro.toStdString();
    EXPECT_EQ(pendentes(), 0);
    EXPECT_EQ(nuvemValor(QStringLiteral("select IMAGEM from grupos where CD_GRUPO = 2")).toByteArray(), imagem);
    EXPECT_EQ(nuvemValor(QStringLiteral("select GRUPO from grupos where CD_GRUPO = 2")).toString(), QStringLiteral("Bebidas"));

    // An empty picture is null on both sides.
    ASSERT_TRUE(gravarGrupo(1, QStringLiteral("Lanches"), QByteArray()));
    // Group 1 already had a picture, so this shows that an empty one clears the old value.
    EXPECT_TRUE(localBytes(QStringLiteral("select IMAGEM from grupos where cd_grupo = 1")).isEmpty());
    EXPECT_TRUE(nuvemValor(QStringLiteral("select IMAGEM from grupos where CD_GRUPO = 1")).isNull());
}

TEST_F(Escritor, ComandoDeConjuntoChegaANuvemOuAFila) {
    nuvem(QStringLiteral("insert into produtos (codigo, grupo) values ('1', 'Pão d''água'), ('2', 'Pão d''água'), ('3', 'X')"));
    const QString nome = QStringLiteral("Pães 'caseiros' \\ ç");
    // Values fill the marks in order, the new name first and the old one second. Both contain
    // quotes, so they test the quoting as well.
    const QString sql =
        Enviar_Comando_Nuvem(QStringLiteral("update produtos set grupo=? where grupo=?"), {nome, QStringLiteral("Pão d'água")});
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from produtos where grupo = 'X'")).toInt(), 1);
    QSqlQuery q(QSqlDatabase::database(kNuvemCatalogo));
    ASSERT_TRUE(q.exec(QStringLiteral("select grupo from produtos where codigo = '1'")) && q.next());
    EXPECT_EQ(q.value(0).toString(), nome) << sql.toStdString();
    EXPECT_EQ(pendentes(), 0);

    nuvemFora();
    Enviar_Comando_Nuvem(QStringLiteral("delete from produtos where grupo=?"), {nome});
    EXPECT_EQ(pendentes(), 1);
    EXPECT_FALSE(Modo_Nuvem().Conectado_Nuvem);
    nuvemDeVolta();
    Replicar_SQL_Pendente();
    // The queued delete removes the two renamed products, leaving the one in group X.
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from produtos")).toInt(), 1);

    // Inside a unit that rolls back, nothing is sent or queued.
    nuvemFora();
    // Returning false rolls the unit back. Its statement must then be dropped, not queued, even
    // though the cloud is out.
    EXPECT_FALSE(Executar_Unidade([] {
        Enviar_Comando_Nuvem(QStringLiteral("delete from produtos"));
        return false;
    }));
    EXPECT_EQ(pendentes(), 0);
    nuvemDeVolta();

    // Marks and values must match.
    EXPECT_THROW(Comando_Nuvem(QStringLiteral("delete from produtos where grupo=?"), {}), ErroGravacao);
    // Without a cloud nothing is sent.
    Modo_Nuvem().Nivel_Replicacao = 1;
    // The cloud is reachable again here, so it is the replication level that holds the delete back
    // and leaves the last row in place.
    Enviar_Comando_Nuvem(QStringLiteral("delete from produtos"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from produtos")).toInt(), 1);
}

} // namespace
