// The settings tools: the scale price export of 5,000 weighable products (Toledo text file), and
// the cloud catalogue upload of 2,000 products without pictures to the tests' private MariaDB.
#include "settings/balanca_exportacao.h"
#include "settings/nuvem_ferramentas.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "support/mariadb_servidor.h"

#include "banco_bench_apoio.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

class DialogosMudos final : public Dialogos {
public:
    void aviso(const QString &t, const QString &) override { ultimo = t; }
    void informacao(const QString &, const QString &) override {}
    bool pergunta(BotaoPadrao, const QString &, const QString &) override { return false; }
    QString ultimo;
};

void produtos(TDM2 &dm, int n, bool pesaveis) {
    auto q = dm.Nova_Consulta();
    q->SetSQL(QStringLiteral("delete from produtos"));
    q->ExecSQL();
    q->SetSQL(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, grupo, venda, validade2, pesavel) "
                             "values (?, ?, ?, ?, 'Frios', ?, ?, ?)"));
    std::vector<QVariantList> linhas;
    for (int i = 1; i <= n; ++i) {
        const QString nome = QStringLiteral("Queijo Muçarela Fatiado Especial nº %1").arg(i);
        linhas.push_back({i, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), nome, nome,
                          QStringLiteral("%1.%2").arg(10 + i % 90).arg(i % 100), QString::number(i % 30),
                          pesaveis ? 1 : 0});
    }
    q->Executar_Lote(linhas);
    dm.IBTransaction1.CommitRetaining();
}

void BM_ExportacaoBalancaToledo5000(benchmark::State &state) {
    static TDM2 *dm = Novo_Banco_Bench(QStringLiteral("balanca"));
    DM2 = dm;
    QTemporaryDir pasta;
    const QString anterior = Pasta_Programa();
    Definir_Pasta_Programa(pasta.path());
    produtos(*dm, 5000, true);
    std::vector<qint64> ns;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(Gerar_Arquivo_Balanca(TModeloBalanca::Toledo));
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
    Definir_Pasta_Programa(anterior);
}
BENCHMARK(BM_ExportacaoBalancaToledo5000)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_CargaCatalogoNuvem2000(benchmark::State &state) {
    MariaDBServidor &s = mariadbServidor();
    if (!s.iniciado()) {
        state.SkipWithError(s.erro().toStdString().c_str());
        return;
    }
    static TDM2 *dm = Novo_Banco_Bench(QStringLiteral("carga_nuvem"));
    DM2 = dm;
    static DialogosMudos mudos;
    definirDialogos(&mudos);
    QTemporaryDir pasta;
    const QString anterior = Pasta_Programa();
    Definir_Pasta_Programa(pasta.path());
    produtos(*dm, 2000, false);
    QSqlDatabase db = s.conexao(QStringLiteral("MyConnection_Servidor"));
    QSqlQuery q(db);
    for (const char *sql :
         {"DROP TABLE IF EXISTS produtos", "DROP TABLE IF EXISTS grupos", "DROP TABLE IF EXISTS app_site_bairros",
          "DROP TABLE IF EXISTS pizza_tamanho", "DROP TABLE IF EXISTS pizza_sabores", "DROP TABLE IF EXISTS pizza_sabores_preco",
          "DROP TABLE IF EXISTS pizza_bordas", "DROP TABLE IF EXISTS app_parametros",
          "CREATE TABLE app_parametros (id int, cnpj varchar(250))",
          "INSERT INTO app_parametros VALUES (1, '11222333000181')",
          "CREATE TABLE grupos (cd_grupo int, grupo varchar(255))", "CREATE TABLE app_site_bairros (codigo varchar(255))",
          "CREATE TABLE pizza_tamanho (cd_tamanho int)", "CREATE TABLE pizza_sabores (cd_sabor int)",
          "CREATE TABLE pizza_sabores_preco (cd_desc int)", "CREATE TABLE pizza_bordas (cd_borda int)",
          "CREATE TABLE produtos (codigo varchar(255), CD_PRODUTO int, CD_EMPRESA int, NOME varchar(255), descricao "
          "varchar(400), grupo varchar(255), tipo varchar(255), CODIGO_BARRA varchar(255), custo decimal(18,4), lucro "
          "decimal(18,4), venda decimal(18,4), preco2 decimal(18,4), preco_app decimal(18,4), PROMOCAO varchar(255), "
          "VALIDADE date, PRECO_PROMOCAO decimal(18,4), ESTOQUE decimal(18,4), ESTOQUE_MINIMO decimal(18,4), ESTOQUE_MAXIMO "
          "decimal(18,4), OP_UNIDADE varchar(255), UNIDADE varchar(255), EXPORTAR_COMANDA int, COBRAR_TAXA_SERVICO int, "
          "PREPARO int, DISPONIVEL int, pausar_venda int, sugerir_codigo varchar(255), sugerir_descricao varchar(400), ncm "
          "varchar(255), CST varchar(255), CFOP varchar(255), CEST varchar(255), ALIQ_ICMS decimal(18,4), icms_desonerado "
          "decimal(18,4), mva decimal(18,4), peso decimal(18,4), codigo_fornecedores varchar(255), IMAGEM mediumblob, "
          "`random` varchar(255), DATA_ULTIMA date, ALTERACAO varchar(255), KEY (codigo))"})
        q.exec(QString::fromLatin1(sql));
    Variaveis().empresa.var_empresa_CNPJ = QStringLiteral("11.222.333/0001-81");
    Modo_Nuvem() = TModoNuvem{};
    Modo_Nuvem().Nivel_Estacao = 2;
    Modo_Nuvem().Nivel_Replicacao = 1;  // no picture upload thread
    Modo_Nuvem().Conectado_Nuvem = true;
    std::vector<qint64> ns;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!Carregar_Catalogo_Nuvem()) state.SkipWithError(mudos.ultimo.toStdString().c_str());
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
    Modo_Nuvem() = TModoNuvem{};
    Definir_Pasta_Programa(anterior);
}
BENCHMARK(BM_CargaCatalogoNuvem2000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
