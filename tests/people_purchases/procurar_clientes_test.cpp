// The shared customer search: the opening order, typing, Enter on a number, the pick and Esc,
// literal wildcards, and the report parameter dialog's ". . .".

#include "cash_finance/apoio_caixa.h"

#include "people_purchases/procurar_clientes.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/controles/unit_parametros.h"
#include "support/linhas_endereco_teste.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

class ProcurarClientes : public CaixaTeste {
protected:
    void SetUp() override {
        CaixaTeste::SetUp();
        const char *const linhas[][5] = {
            {"000123", "MARIA SOUZA", "LANCHONETE BOA", "1932221234", ""},
            {"000045", "ANA MARIA", "PADARIA CENTRAL", "", "19988880123"},
            {"000077", "JOSE 50% DESCONTO", "", "1930001111", ""},
            {"000078", "JOSE 500 DESCONTO", "", "", ""},
            {"000090", "CARLOS_SILVA", "", "", ""},
            {"000091", "CARLOSXSILVA", "", "", ""},
        };
        int k = 1;
        for (const auto &l : linhas)
            db.executar(QStringLiteral("insert into clientes (cd_cliente, codigo, nome, fantasia, telefone, celular) "
                                       "values (%1, '%2', '%3', '%4', '%5', '%6')")
                            .arg(k++)
                            .arg(QLatin1String(l[0]), QLatin1String(l[1]), QLatin1String(l[2]), QLatin1String(l[3]),
                                 QLatin1String(l[4])));
    }
    static QString nomes(const TBuscaClientes &b) { return nomes(b.Linhas()); }
    static QString nomes(const std::vector<TClienteBusca> &l) {
        QStringList r;
        for (const TClienteBusca &c : l) r << c.nome;
        return r.join(QLatin1Char(','));
    }
};

TEST_F(ProcurarClientes, AberturaDigitacaoENumero) {
    db.executar(QStringLiteral("update clientes set fantasia='BAR CENTRAL NORTE' where codigo='000078'"));
    auto digitar = [](const QString &t) { return Clientes_Digitacao(t); };
    struct Caso {
        const char *nome;
        std::function<TBuscaClientes()> busca;
        const char *esperado;
    } casos[] = {
        {"abertura pelo começo do nome", [] { return Clientes_Abertura(QStringLiteral("MARIA")); }, "MARIA SOUZA"},
        {"abertura não olha a fantasia", [] { return Clientes_Abertura(QStringLiteral("PADARIA")); },
         "ANA MARIA,CARLOSXSILVA,CARLOS_SILVA,JOSE 50% DESCONTO,JOSE 500 DESCONTO,MARIA SOUZA"},
        {"abertura pelo telefone", [] { return Clientes_Abertura(QStringLiteral("3222")); }, "MARIA SOUZA"},
        {"abertura pelo celular", [] { return Clientes_Abertura(QStringLiteral("8888")); }, "ANA MARIA"},
        {"abertura vazia: os que têm telefone", [] { return Clientes_Abertura(QString()); }, "JOSE 50% DESCONTO,MARIA SOUZA"},
        {"digitação em qualquer parte do nome", [&] { return digitar(QStringLiteral("maria")); }, "ANA MARIA,MARIA SOUZA"},
        {"digitação cai na fantasia, em ordem de fantasia", [&] { return digitar(QStringLiteral("central")); },
         "JOSE 500 DESCONTO,ANA MARIA"},
        {"% é literal", [&] { return digitar(QStringLiteral("50%")); }, "JOSE 50% DESCONTO"},
        {"_ é literal", [&] { return digitar(QStringLiteral("S_S")); }, "CARLOS_SILVA"},
        {"aspas não quebram", [&] { return digitar(QStringLiteral("D'AVILA")); }, ""},
        {"texto maior que o nome", [&] { return digitar(QString(300, QLatin1Char('A'))); }, ""},
        {"abertura com texto maior que o nome: todos",
         [] { return Clientes_Abertura(QString(300, QLatin1Char('M'))); },
         "ANA MARIA,CARLOSXSILVA,CARLOS_SILVA,JOSE 50% DESCONTO,JOSE 500 DESCONTO,MARIA SOUZA"},
        {"número: o código com seis dígitos", [] { return *Clientes_Numero(QStringLiteral("123")); }, "MARIA SOUZA"},
        {"número sem código: telefone, depois celular", [] { return *Clientes_Numero(QStringLiteral("8880")); }, "ANA MARIA"},
    };
    for (const Caso &c : casos) EXPECT_EQ(nomes(c.busca()), QString::fromUtf8(c.esperado)) << c.nome;
    EXPECT_FALSE(Clientes_Numero(QStringLiteral("ANA")).has_value());
}

TEST_F(ProcurarClientes, EscolhaEnterNumericoEEsc) {
    Tform_procurar_clientes f;
    f.Hint = QStringLiteral("NOTA_PENDENTE_MESA");
    f.Edit1->setText(QStringLiteral("ana"));
    f.show();
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("ANA"));
    EXPECT_EQ(nomes(f.Lista()), QStringLiteral("ANA MARIA"));
    QTest::keyClicks(f.Edit1, QStringLiteral("x"));
    f.Edit1->setText(QStringLiteral("123"));
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    EXPECT_EQ(nomes(f.Lista()), QStringLiteral("MARIA SOUZA"));
    EXPECT_TRUE(f.isVisible());
    QTest::keyClick(f.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(Delivery().Cliente_Codigo_Selecionado, QStringLiteral("000123"));
    EXPECT_EQ(Delivery().Cliente_Nome_Selecionado, QStringLiteral("MARIA SOUZA"));
    // Esc leaves the answers as they were.
    Tform_procurar_clientes g;
    g.Hint = QStringLiteral("CLIENTES");
    g.show();
    QTest::keyClick(g.Edit1, Qt::Key_Escape);
    EXPECT_EQ(g.result(), QDialog::Rejected);
    EXPECT_FALSE(g.Escolhido().has_value());
    EXPECT_EQ(Delivery().Cliente_Codigo_Selecionado, QStringLiteral("000123"));
    EXPECT_TRUE(Delivery().Escolha_Pesquisa.isEmpty());
}

TEST_F(ProcurarClientes, ParametrosDoRelatorioRecebemONome) {
    Tform_parametros p;
    p.Hint = QStringLiteral("CLIENTES");
    p.show();
    Quando_Abrir<Tform_procurar_clientes>([](Tform_procurar_clientes &f) {
        EXPECT_EQ(f.Hint, QStringLiteral("PARAMETROS"));
        f.Edit1->setText(QStringLiteral("SOUZA"));
        QTest::keyClick(f.DBGrid1, Qt::Key_Return);
    });
    p.bt_procurar->click();
    EXPECT_EQ(p.combo_parametro1->currentText(), QStringLiteral("MARIA SOUZA"));
    EXPECT_EQ(Delivery().Escolha_Pesquisa, QStringLiteral("000123"));
}

// The narrow copy the searches and the customers list read follows every change of the customer
// register, including customers sharing a key or without one, in the order they were registered
// in, and is filled from the register when it is created or gains columns.
TEST_F(ProcurarClientes, CopiaDosNomesAcompanhaOCadastro) {
    // The search's copy joined to its row of the list, and the same row computed from the register.
    const QString copia = QStringLiteral(
        "select list(linha, '|') from (select coalesce(n.cd_cliente, 0) || ';' || coalesce(n.codigo, '-') || ';' || "
        "coalesce(n.nome, '-') || ';' || coalesce(n.fantasia, '-') || ';' || coalesce(n.telefone, '-') || ';' || "
        "coalesce(n.celular, '-') || ';' || coalesce(n.nome_maiusc, '-') || ';' || coalesce(n.fantasia_maiusc, '-') || ';' || "
        "coalesce(l.nome, '-') || ';' || coalesce(l.telefone, '-') || ';' || coalesce(l.endereco, '-') || ';' || "
        "coalesce(l.numero, '-') || ';' || coalesce(l.complemento, '-') || ';' || coalesce(l.bairro, '-') || ';' || "
        "coalesce(l.cidade, '-') || ';' || coalesce(l.uf, '-') as linha from clientes_nomes n join clientes_lista l on l.id = n.id "
        "order by 1)");
    const QString cadastro = QStringLiteral(
        "select list(linha, '|') from (select coalesce(cd_cliente, 0) || ';' || coalesce(trim(codigo), '-') || ';' || "
        "coalesce(trim(nome), '-') || ';' || coalesce(trim(fantasia), '-') || ';' || coalesce(trim(telefone), '-') || ';' || "
        "coalesce(trim(celular), '-') || ';' || coalesce(upper(trim(nome)), '-') || ';' || "
        "coalesce(upper(trim(fantasia)), '-') || ';' || coalesce(trim(nome), '-') || ';' || coalesce(trim(telefone), '-') || ';' || "
        "coalesce(trim(endereco), '-') || ';' || coalesce(trim(numero), '-') || ';' || coalesce(trim(complemento), '-') || ';' || "
        "coalesce(trim(bairro), '-') || ';' || coalesce(trim(cidade), '-') || ';' || coalesce(trim(uf), '-') as linha "
        "from clientes order by 1)");
    // The customers as the list prints them, and as the register holds them.
    const QString ordem = QStringLiteral(
        "select list(linha, '|') from (select coalesce(n.cd_cliente, 0) || ';' || n.codigo as linha from clientes_lista l "
        "join clientes_nomes n on n.id = l.id order by l.ordem)");
    const QString registro = QStringLiteral(
        "select list(linha, '|') from (select coalesce(cd_cliente, 0) || ';' || trim(codigo) as linha from clientes "
        "order by rdb$db_key)");
    const QString sobras = QStringLiteral(
        "select count(*) from clientes_lista l where not exists (select 1 from clientes_nomes n where n.id = l.id)");
    const struct {
        const char *passo;
        const char *sql;
    } passos[] = {
        {"inclusão", "insert into clientes (cd_cliente, codigo, nome, fantasia, telefone, endereco, numero, cidade, uf) values (20, "
                     "'000200', 'joão da silva', 'Bar do João', '1930303030', ' RUA DAS FLORES ', '12', 'CAMPINAS', 'SP')"},
        {"inclusão sem chave", "insert into clientes (codigo, nome) values ('000201', 'SEM CHAVE')"},
        {"mesma chave duas vezes", "insert into clientes (cd_cliente, codigo, nome) values (21, '000202', 'GÊMEO')"},
        {"mesma chave duas vezes (2)", "insert into clientes (cd_cliente, codigo, nome) values (21, '000202', 'GÊMEO')"},
        {"nome mudado", "update clientes set nome = 'JOANA DA SILVA' where cd_cliente = 20"},
        {"fantasia e telefones", "update clientes set fantasia = null, telefone = '', celular = '19999990000' where cd_cliente = 20"},
        {"só outra coluna", "update clientes set limite = 100 where cd_cliente = 20"},
        {"só o endereço", "update clientes set endereco = 'AVENIDA BRASIL', numero = null, bairro = 'CENTRO' where cd_cliente = 20"},
        {"só a fantasia", "update clientes set fantasia = 'Lanchonete Xodó da Joana' where cd_cliente = 20"},
        {"outra fantasia", "update clientes set fantasia = 'BAR DA JOANA' where cd_cliente = 20"},
        {"fantasia igual ao nome", "update clientes set fantasia = nome where cd_cliente = 20"},
        {"fantasia vazia", "update clientes set fantasia = '' where cd_cliente = 20"},
        {"fantasia e endereço", "update clientes set fantasia = 'Bar Joana', bairro = 'JARDIM' where cd_cliente = 20"},
        {"fantasia e nome", "update clientes set fantasia = 'LANCHES', nome = 'JOSE 60% DESCONTO' where cd_cliente = 3"},
        {"endereço e nome", "update clientes set nome = 'JOANA DA SILVA SANTOS', complemento = 'FUNDOS' where cd_cliente = 20"},
        {"sem chave mudado", "update clientes set nome = 'AGORA COM CHAVE', cd_cliente = 22 where codigo = '000201'"},
        {"um dos gêmeos mudado", "update clientes set nome = 'GÊMEA' where cd_cliente = 21 and rdb$db_key = (select first 1 "
                                 "rdb$db_key from clientes where cd_cliente = 21)"},
        {"textos difíceis", "insert into clientes (cd_cliente, codigo, nome, endereco, numero, complemento, bairro, cidade, uf, "
                            "telefone) values (24, '000240', 'CASA 🏠', ' RUA 10:20 🏠', '3:', ' 12 ' || ascii_char(9), '', null, "
                            "'SÃO JOÃO', '(19) 3:3')"},
        {"só o endereço difícil", "update clientes set endereco = '5:5 AVENIDA 😀😀', complemento = ':' where cd_cliente = 24"},
        {"inclusão sem fantasia", "insert into clientes (cd_cliente, codigo, nome, telefone) values (25, '000250', "
                                  "'PADARIA SEM FANTASIA', '1933334444')"},
        {"outra inclusão sem fantasia", "insert into clientes (cd_cliente, codigo, nome) values (29, '000290', 'Casa do Pão')"},
        {"fantasia que faltava salva igual ao nome", "update clientes set fantasia = nome where cd_cliente = 29"},
        {"exclusão", "delete from clientes where cd_cliente in (1, 21)"},
    };
    // Every copy has one row of text positions per character of its name, phone and mobile, and
    // of its trade name when that is not the name; no row outlives its copy.
    const QString posicoes = QStringLiteral(
        "select count(*) from clientes_nomes n where (select count(*) from clientes_nomes_sufixos s where s.id = n.id) <> "
        "coalesce(char_length(n.nome_maiusc), 0) + coalesce(char_length(n.telefone), 0) + coalesce(char_length(n.celular), 0) + "
        "iif(n.fantasia_maiusc is distinct from n.nome_maiusc, coalesce(char_length(n.fantasia_maiusc), 0), 0)");
    const QString orfas = QStringLiteral(
        "select count(*) from clientes_nomes_sufixos s where not exists (select 1 from clientes_nomes n where n.id = s.id)");
    auto copiasEmDia = [&](const char *passo) {
        EXPECT_EQ(db.valor(copia), db.valor(cadastro)) << passo;
        EXPECT_EQ(db.valor(posicoes), QStringLiteral("0")) << passo;
        EXPECT_EQ(db.valor(orfas), QStringLiteral("0")) << passo;
        EXPECT_EQ(db.valor(sobras), QStringLiteral("0")) << passo;
    };
    auto emDia = [&](const char *passo) {
        copiasEmDia(passo);
        EXPECT_EQ(db.valor(ordem), db.valor(registro)) << passo;
        EXPECT_EQ(Linhas_Endereco_Lista(), Linhas_Endereco_Cadastro()) << passo;
    };
    // The start's upgrade run on a store of an older version: it gets to the current one.
    const auto atualizarDe = [&](int versao) {
        db.executar(QStringLiteral("update VERSAO_ESQUEMA set VERSAO = %1").arg(versao));
        const TResultadoUpgrade r = Criar_Campos_Novos({});
        EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join('\n').toStdString();
        EXPECT_EQ(r.versaoAnterior, versao);
        EXPECT_EQ(r.versao, kVersaoEsquemaAtual);
    };
    emDia("início");
    for (const auto &p : passos) {
        db.executar(QString::fromUtf8(p.sql));
        emDia(p.passo);
    }
    EXPECT_EQ(nomes(Clientes_Digitacao(QStringLiteral("JOANA"))), QStringLiteral("JOANA DA SILVA SANTOS"));
    EXPECT_EQ(nomes(Clientes_Digitacao(QStringLiteral("JOÃO"))), QString()) << "the old name is gone";
    EXPECT_EQ(nomes(Clientes_Abertura(QStringLiteral("AGORA"))), QStringLiteral("AGORA COM CHAVE"));
    EXPECT_EQ(nomes(*Clientes_Numero(QStringLiteral("200"))), QStringLiteral("JOANA DA SILVA SANTOS"));
    EXPECT_EQ(nomes(*Clientes_Numero(QStringLiteral("123"))), QStringLiteral("ANA MARIA")) << "code 000123 deleted: the mobile holding 123";
    // The trade name changed in place is found by its text, the ones it had before are not.
    EXPECT_EQ(nomes(Clientes_Digitacao(QStringLiteral("BAR JOANA"))), QStringLiteral("JOANA DA SILVA SANTOS"));
    EXPECT_EQ(nomes(Clientes_Digitacao(QStringLiteral("XODÓ"))), QString());

    // The start gives the customers without a trade name (one saved so, one whose trade name was
    // taken away) their name as it, and the copies follow.
    db.executar(QStringLiteral("update clientes set fantasia = null where cd_cliente = 20"));
    emDia("sem fantasia");
    const TResultadoUpgrade inicio = Criar_Campos_Novos({});
    EXPECT_TRUE(inicio.falhas.isEmpty()) << inicio.falhas.join('\n').toStdString();
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from clientes where fantasia is null or fantasia <> nome and cd_cliente in (20, 25)")),
              QStringLiteral("0"));
    emDia("fantasias preenchidas no início");
    EXPECT_EQ(nomes(Clientes_Digitacao(QStringLiteral("BAR JOANA"))), QString());

    // A customer without a trade name whose copy went missing: the copies the fill finds no
    // longer match the customers it fills, and the fill is made row by row, which gives it one.
    // A customer without a name keeps no trade name. (Customers registered after the deletion
    // above take its places among the register's rows, not in the list: the order is left out.)
    db.executar(QStringLiteral("insert into clientes (cd_cliente, codigo, nome) values (27, '000270', 'Outra Sem Fantasia')"));
    db.executar(QStringLiteral("insert into clientes (cd_cliente, codigo, telefone) values (28, '000280', '1932321111')"));
    db.executar(QStringLiteral("insert into clientes (cd_cliente, codigo, nome, telefone) values (26, '000260', 'SEM CÓPIA NO INÍCIO', "
                               "'1932320000')"));
    for (const char *t : {"clientes_nomes_sufixos", "clientes_lista"})
        db.executar(QStringLiteral("delete from %1 where id = (select id from clientes_nomes where cd_cliente = 26)").arg(QLatin1String(t)));
    db.executar(QStringLiteral("delete from clientes_nomes where cd_cliente = 26"));
    const TResultadoUpgrade semCopia = Criar_Campos_Novos({});
    EXPECT_TRUE(semCopia.falhas.isEmpty()) << semCopia.falhas.join('\n').toStdString();
    EXPECT_EQ(db.valor(QStringLiteral("select list(cd_cliente || ':' || coalesce(trim(fantasia), '-'), ' ') from (select cd_cliente, "
                                      "fantasia from clientes where cd_cliente in (26, 27, 28) order by cd_cliente)")),
              QStringLiteral("26:SEM CÓPIA NO INÍCIO 27:Outra Sem Fantasia 28:-"));
    copiasEmDia("cópia que faltava feita no início");
    EXPECT_EQ(nomes(Clientes_Digitacao(QStringLiteral("CÓPIA NO"))), QStringLiteral("SEM CÓPIA NO INÍCIO"));
    // The next start, with the customer without a name still there, fills through the copies.
    db.executar(QStringLiteral("update clientes set fantasia = null where cd_cliente in (26, 27)"));
    const TResultadoUpgrade denovo = Criar_Campos_Novos({});
    EXPECT_TRUE(denovo.falhas.isEmpty()) << denovo.falhas.join('\n').toStdString();
    copiasEmDia("fantasias preenchidas com um cliente sem nome");
    EXPECT_EQ(nomes(Clientes_Digitacao(QStringLiteral("OUTRA SEM"))), QStringLiteral("Outra Sem Fantasia"));

    // A register of an earlier layout: the copy is made from the customers already there.
    db.executar(QStringLiteral("drop trigger CLIENTES_NOMES_AIUD"));
    db.executar(QStringLiteral("drop table CLIENTES_NOMES"));
    db.executar(QStringLiteral("delete from CLIENTES_NOMES_SUFIXOS"));
    db.executar(QStringLiteral("insert into clientes (cd_cliente, codigo, nome, fantasia) values (30, '000300', 'Zé', 'zé bar')"));
    atualizarDe(5);
    emDia("cópia feita pela atualização");
    EXPECT_EQ(nomes(Clientes_Digitacao(QStringLiteral("ZÉ BAR"))), QStringLiteral("Zé"));

    // A store from before the list's copy: its rows made from the register in the rows' order; a
    // search copy left without its customer goes, a customer without one gets one.
    db.executar(QStringLiteral("drop trigger CLIENTES_NOMES_AIUD"));
    db.executar(QStringLiteral("drop table CLIENTES_LISTA"));
    db.executar(QStringLiteral("insert into clientes (cd_cliente, codigo, nome, endereco, uf) values (31, '000310', 'SEM CÓPIA', "
                               "'RUA A', 'MG')"));
    db.executar(QStringLiteral("update clientes set bairro = 'VILA NOVA' where cd_cliente = 20"));
    db.executar(QStringLiteral("insert into clientes_nomes (id, cd_cliente, codigo, nome) values (9000, 99, '000990', 'SEM CLIENTE')"));
    db.executar(QStringLiteral("insert into clientes_nomes_sufixos (id, tipo, sufixo) values (9000, 1, 'SEM CLIENT')"));
    atualizarDe(44);
    emDia("endereços copiados pela atualização");
    db.executar(QStringLiteral("update clientes set cidade = 'SUMARÉ' where cd_cliente = 31"));
    emDia("endereço mudado depois da atualização");

    // A list copy of the version before, without the pieces in one text: they are made from its
    // own columns.
    db.executar(QStringLiteral("drop trigger CLIENTES_NOMES_AIUD"));
    db.executar(QStringLiteral("alter table CLIENTES_LISTA drop ENDERECO_PARTES"));
    atualizarDe(46);
    emDia("linhas de endereço feitas pela atualização");
    db.executar(QStringLiteral("update clientes set uf = 'RJ' where cd_cliente = 24"));
    emDia("endereço mudado depois da segunda atualização");

    // The trigger of the version before, which made a customer's copy again for a new trade name:
    // the upgrade gives the store the one that changes it in place.
    db.executar(QStringLiteral("drop trigger CLIENTES_NOMES_AIUD"));
    atualizarDe(47);
    db.executar(QStringLiteral("update clientes set fantasia = 'Casa Nova' where cd_cliente = 24"));
    emDia("fantasia mudada depois da atualização");
}

// Rare texts are found through the rows of text positions, common ones by walking the names in
// order: both give what a plain search of the register gives, page after page.
TEST_F(ProcurarClientes, DigitacaoComoABuscaNoCadastro) {
    db.executar(QStringLiteral("execute block returns (n integer) as declare i integer = 1; begin while (i <= 300) do begin "
                               "insert into clientes (cd_cliente, codigo, nome, fantasia) values (100 + :i, lpad(100 + :i, 6, '0'), "
                               "'ana clara ' || lpad(mod(:i * 7, 300), 3, '0'), 'Casa ' || :i); i = i + 1; end n = i; suspend; end"));
    auto referencia = [&](const QString &coluna, const QString &texto, int pular) {
        auto q = Abrir_Consulta(QStringLiteral("select first 100 skip %1 trim(nome) from clientes where position(cast(? as varchar(250)) in "
                                               "upper(%2)) > 0 order by %2, cd_cliente")
                                    .arg(pular)
                                    .arg(coluna),
                                {texto});
        QStringList r;
        for (; !q->Eof(); q->Next()) r << q->Fields(0).AsString();
        return r.join(QLatin1Char(','));
    };
    const struct {
        const char *texto;
        const char *coluna;  // where the matches are
    } casos[] = {{"A", "nome"}, {"ANA CLARA 2", "nome"}, {"CLARA 299", "nome"}, {"MARIA", "nome"},
                 {"ANA CLARA 12345678", "nome"}, {"CASA 1", "fantasia"}, {"LANCHONETE BOA", "fantasia"}};
    const auto conferir = [&](const char *fase) {
        for (const auto &c : casos) {
            const QString texto = QString::fromUtf8(c.texto);
            TBuscaClientes b = Clientes_Digitacao(texto);
            EXPECT_EQ(nomes(b), referencia(QLatin1String(c.coluna), texto, 0)) << c.texto << ", " << fase;
            if (b.Tem_Mais()) {
                b.Ler_Mais();
                EXPECT_EQ(nomes(std::vector<TClienteBusca>(b.Linhas().begin() + 100, b.Linhas().end())),
                          referencia(QLatin1String(c.coluna), texto, 100))
                    << c.texto << ", second page, " << fase;
            }
        }
    };
    conferir("first search");
    EXPECT_EQ(Clientes_Digitacao(QStringLiteral("A")).Linhas().size(), 100u) << "one page";
    // The searches remember which texts were common: what they find follows the customers all
    // the same, when common texts become rare and rare ones common.
    db.executar(QStringLiteral("delete from clientes where cd_cliente > 110"));
    conferir("after most customers went");
    db.executar(QStringLiteral("execute block returns (n integer) as declare i integer = 1; begin while (i <= 1100) do begin "
                               "insert into clientes (cd_cliente, codigo, nome) values (1000 + :i, lpad(1000 + :i, 6, '0'), "
                               "'maria ' || lpad(:i, 4, '0')); i = i + 1; end n = i; suspend; end"));
    conferir("after many customers came");
}

} // namespace

// Enter in the search box chooses the highlighted row once the list shows what the box holds: at
// once for a name (Enter has no search of its own for it), after its own search for a number. Up
// to then every Enter ran the search again and the operator had to go down to the grid.
TEST_F(ProcurarClientes, EnterNaCaixaEscolheALinhaDestacada) {
    struct Caso {
        const char *digitado;
        int enters;
        const char *escolhido;
    } casos[] = {{"MARIA S", 1, "000123"}, {"45", 2, "000045"}, {"8888", 2, "000045"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        Tform_procurar_clientes f;
        f.Hint = QStringLiteral("DELIVERY");
        f.show();
        QTest::keyClicks(f.Edit1, QString::fromUtf8(c.digitado));
        for (int i = 0; i < c.enters; ++i) {
            EXPECT_TRUE(f.isVisible()) << i;
            QTest::keyClick(f.Edit1, Qt::Key_Return);
        }
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(Delivery().Escolha_Pesquisa, QString::fromUtf8(c.escolhido));
    }
    // The first Enter on a number lists its customer and keeps the window open; a text typed
    // over it is searched again before a pick.
    Tform_procurar_clientes f;
    f.Hint = QStringLiteral("DELIVERY");
    f.show();
    QTest::keyClicks(f.Edit1, QStringLiteral("45"));
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(nomes(f.Lista()), QStringLiteral("ANA MARIA"));
    QTest::keyClicks(f.Edit1, QStringLiteral("123"));  // over the selected text
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(nomes(f.Lista()), QStringLiteral("MARIA SOUZA"));
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(Delivery().Escolha_Pesquisa, QStringLiteral("000123"));
}
