#include "loja_ano.h"

#include "shell/banco/aviso_criacao_banco.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/movimento.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/encerramento.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace {

// Bumped whenever the rows' shape changes, so an old cached store is not taken for a new one.
constexpr int kVersaoFormato = 5;
// The numbers table's size: the largest single fill (customers) stays under it.
constexpr int kLadoNumeros = 250;
// Keys of a day's orders and rows sit in bands of their own, so no two days share a key.
constexpr int kFaixaPedidosDia = 10000;
constexpr int kFaixaLinhasDia = 100000;
// NFC-e numbers of a day: its table sales first, then its counter sales.
constexpr int kFaixaNfceDia = 4000;
const QDate kPrimeiroDia(2025, 1, 2);

void executar(TDM2 &dm, const QString &sql) {
    auto q = dm.Nova_Consulta();
    q->SetSQL(sql);
    q->ExecSQL();
}

// `n` rows in one statement from the numbers table; `linha` is one row's select list with I the
// row number. Only the generator's own numbers and literals reach the text.
void preencher(TDM2 &dm, int n, const QString &tabela, const QString &colunas, const QString &linha) {
    if (n <= 0) return;
    executar(dm, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM LOJA_ANO_NUMEROS WHERE I < %4")
                     .arg(tabela, colunas, linha)
                     .arg(n));
}

QString dataSql(const QDate &d) { return QStringLiteral("DATE '%1'").arg(d.toString(Qt::ISODate)); }

// The n-th courier's CPF and short name (n from 0), as SQL expressions of `n`.
QString cpfEntregador(const QString &n) {
    return QStringLiteral("LPAD(CAST(90000000000 + %1 AS VARCHAR(11)), 11, '0')").arg(n);
}
QString nomeEntregador(const QString &n) {
    return QStringLiteral("'MOTOBOY ' || TRIM(CAST(%1 + 1 AS VARCHAR(10)))").arg(n);
}

void criarNumeros(TDM2 &dm) {
    executar(dm, QStringLiteral("CREATE TABLE LOJA_ANO_NUMEROS (I INTEGER NOT NULL PRIMARY KEY)"));
    executar(dm, QStringLiteral("INSERT INTO LOJA_ANO_NUMEROS (I) WITH RECURSIVE A AS (SELECT 0 AS N FROM RDB$DATABASE "
                                "UNION ALL SELECT N + 1 FROM A WHERE N < %1) SELECT X.N * %2 + Y.N FROM A X CROSS JOIN A Y")
                     .arg(kLadoNumeros - 1)
                     .arg(kLadoNumeros));
}

// Customers with an address each, products with two extras and a three-line technical sheet,
// open receivable titles, and the couriers as the employee register leaves them (their CPF is the
// code a dispatch writes on the order, their short name the name it writes).
void cadastros(TDM2 &dm, const TTamanhoLojaAno &t) {
    preencher(dm, t.clientes, QStringLiteral("clientes"),
              QStringLiteral("cd_cliente, codigo, nome, cpf, endereco, numero, bairro, cidade, uf, cep, telefone, celular"),
              QStringLiteral("I + 1, I + 1, 'CLIENTE ' || TRIM(CAST(I AS VARCHAR(10))) || ' DA SILVA', "
                             "LPAD(CAST(I AS VARCHAR(11)), 11, '0'), 'RUA ' || MOD(I, 900), MOD(I, 2000), "
                             "'BAIRRO ' || MOD(I, 60), 'SAO PAULO', 'SP', '01000000', "
                             "'11' || LPAD(CAST(30000000 + I AS VARCHAR(8)), 8, '0'), "
                             "'119' || LPAD(CAST(80000000 + I AS VARCHAR(8)), 8, '0')"));
    preencher(dm, t.clientes, QStringLiteral("clientes_enderecos"),
              QStringLiteral("cd_cliente, endereco, numero, bairro, cep, cidade, uf"),
              QStringLiteral("I + 1, 'AVENIDA ' || MOD(I, 700), MOD(I, 3000), 'BAIRRO ' || MOD(I, 60), '01000000', "
                             "'SAO PAULO', 'SP'"));
    preencher(dm, t.produtos, QStringLiteral("produtos"),
              QStringLiteral("cd_produto, codigo, codigo_barra, descricao, grupo, estoque, custo, venda"),
              QStringLiteral("I + 1, I + 1, '789' || LPAD(CAST(I AS VARCHAR(10)), 10, '0'), "
                             "'PRODUTO ' || TRIM(CAST(I AS VARCHAR(10))), 'GRUPO ' || MOD(I, 40), 1000, 4, 12"));
    preencher(dm, t.produtos * 2, QStringLiteral("PRODUTOS_OPCIONAIS"), QStringLiteral("codigo_produto, codigo, descricao"),
              QStringLiteral("I / 2 + 1, MOD(I * 7, %1) + 1, 'OPCIONAL ' || MOD(I, 2)").arg(t.produtos));
    preencher(dm, t.produtos * 3, QStringLiteral("PRODUTOS_COMPOSICAO"),
              QStringLiteral("cd_produto, codigo, codigo_mp, descricao_mp, quantidade, total"),
              QStringLiteral("I / 3 + 1, I / 3 + 1, 'MP' || MOD(I, 300), 'MATERIA ' || MOD(I, 300), 0.1, 0.5"));
    preencher(dm, t.titulos, QStringLiteral("CONTAS_RECEBER"),
              QStringLiteral("cd_creceber, pago, numero, cliente, cod_cliente, f_pagto, data_emissao, data_vencimento, "
                             "valor_titulo"),
              QStringLiteral("I + 1, MOD(I, 2), I + 1, 'CLIENTE ' || MOD(I, %1), MOD(I, %1) + 1, 'BOLETO', "
                             "DATEADD(MOD(I, 365) DAY TO %2), DATEADD(MOD(I, 365) + 30 DAY TO %2), 150")
                  .arg(qMax(1, t.clientes))
                  .arg(dataSql(kPrimeiroDia)));
    preencher(dm, t.entregadores, QStringLiteral("funcionarios"),
              QStringLiteral("cd_funcionario, codigo, nome, reduzido, cpf, funcao"),
              QStringLiteral("I + 1, I + 1, 'ENTREGADOR ' || TRIM(CAST(I + 1 AS VARCHAR(10))) || ' DOS SANTOS', "
                             "%1, %2, 'ENTREGADOR'")
                  .arg(nomeEntregador(QStringLiteral("I")), cpfEntregador(QStringLiteral("I"))));
}

// The live rows of one business day as the sales screens leave them at its end: every order
// closed and paid, sold items and payments in the cash tables, one NFC-e record per counter and
// table sale.
void diaDeVendas(TDM2 &dm, const TTamanhoLojaAno &t, int dia, const QDate &data) {
    const QString d = dataSql(data);
    const int ped = dia * kFaixaPedidosDia;  // first order key of the day
    const int lin = dia * kFaixaLinhasDia;   // first row key of the day
    const int k = t.itensPorPedido;
    const int prod = qMax(1, t.produtos);
    const auto arg = [](QString s, int a, int b) { return s.arg(a).arg(b); };

    // Tables.
    preencher(dm, t.mesasDia, QStringLiteral("mesas"),
              QStringLiteral("cd_pedido, status, data, hora, mesa, operador, data_movimento, subtotal, taxa, total, "
                             "hora_fechamento, nfce"),
              arg(QStringLiteral("%1 + I, 'FECHADO', %3, '12:00', MOD(I, 40) + 1, 'CAIXA', %3, 60, 6, 66, '13:00', "
                                 "%2 + I"),
                  ped, dia * kFaixaNfceDia)
                  .arg(d));
    preencher(dm, t.mesasDia * k, QStringLiteral("mesas_descricao"),
              QStringLiteral("cd_desc, cd_pedido, codigo, descricao, nome, qtd, unitario, total, data_movimento, garcom"),
              arg(QStringLiteral("%1 + I, %2 + I / %4, MOD(I, %5) + 1, 'PRODUTO', 'PRODUTO', 1, 10, 10, %3, 'GARCOM'"),
                  lin, ped)
                  .arg(d)
                  .arg(k)
                  .arg(prod));
    preencher(dm, t.mesasDia * k / 3, QStringLiteral("MESAS_DESCRICAO_ADICION"),
              QStringLiteral("cd_desc, cd_pedido, codigo, nome, preco, quant"),
              arg(QStringLiteral("%1 + I * 3, %2 + I * 3 / %3, MOD(I, %4) + 1, 'ADICIONAL', 2, 1"), lin, ped).arg(k).arg(prod));
    preencher(dm, t.mesasDia, QStringLiteral("MESAS_RECEBIMENTO"),
              QStringLiteral("cd_desc, cd_pedido, data_movimento, fpagto, operador, recebido, valor"),
              arg(QStringLiteral("%1 + I, %2 + I, %3, IIF(MOD(I, 3) = 0, 'DINHEIRO', 'PIX'), 'CAIXA', 66, 66"), lin, ped).arg(d));

    // Order pads.
    const int pedC = ped + 2000;
    const int linC = lin + 20000;
    preencher(dm, t.comandasDia, QStringLiteral("comanda"),
              QStringLiteral("cd_pedido, numero, data, hora, aberto, cancelado, operador, subtotal, total"),
              QStringLiteral("%1 + I, MOD(I, 200) + 1, %2, '12:00', 0, 0, 'CAIXA', 30, 30").arg(pedC).arg(d));
    preencher(dm, t.comandasDia * k, QStringLiteral("comanda_descricao"),
              QStringLiteral("cd_desc, cd_pedido, item, codigo, descricao, quantidade, unitario, total"),
              arg(QStringLiteral("%1 + I, %2 + I / %3, MOD(I, %3) + 1, MOD(I, %4) + 1, 'PRODUTO', 1, 5, 5"), linC, pedC)
                  .arg(k)
                  .arg(prod));
    preencher(dm, t.comandasDia, QStringLiteral("COMANDA_RECEBIMENTO"),
              QStringLiteral("cd_desc, cd_pedido, data_movimento, fpagto, operador, recebido, valor"),
              arg(QStringLiteral("%1 + I, %2 + I, %3, 'PIX', 'CAIXA', 30, 30"), linC, pedC).arg(d));

    // Counter sales.
    const int pedB = ped + 4000;
    const int linB = lin + 40000;
    preencher(dm, t.balcaoDia, QStringLiteral("pdv"),
              QStringLiteral("cd_pedido, data, hora, sub_total, total, cancelado, nfce"),
              arg(QStringLiteral("%1 + I, %3, '12:00', 30, 30, 0, %2 + I"), pedB, dia * kFaixaNfceDia + t.mesasDia).arg(d));
    preencher(dm, t.balcaoDia * k, QStringLiteral("pdv_descricao"),
              QStringLiteral("cd_desc, cd_pedido, item, codigo, descricao, quantidade, unitario, total"),
              arg(QStringLiteral("%1 + I, %2 + I / %3, MOD(I, %3) + 1, MOD(I, %4) + 1, 'PRODUTO', 1, 5, 5"), linB, pedB)
                  .arg(k)
                  .arg(prod));
    preencher(dm, t.balcaoDia, QStringLiteral("pdv_RECEBIMENTO"),
              QStringLiteral("cd_desc, cd_pedido, data_movimento, fpagto, operador, recebido, valor"),
              arg(QStringLiteral("%1 + I, %2 + I, %3, 'CARTAO', 'CAIXA', 30, 30"), linB, pedB).arg(d));

    // Deliveries, numbered from 1 each day, each delivered by the couriers in turn (the dispatch
    // writes the courier's code and name on the order).
    const int pedE = ped + 6000;
    const int linE = lin + 60000;
    const QString entregador = QStringLiteral("MOD(I, %1)").arg(t.entregadores);
    preencher(dm, t.entregasDia, QStringLiteral("pedidos"),
              QStringLiteral("cd_entrega, numero_entrega, status, tipo_pedido, data, hora, data_movimento, cliente, "
                             "telefone, cd_cliente, rua, numero, bairro, subtotal, tx_entrega, entregador_codigo, "
                             "entregador_nome"),
              arg(QStringLiteral("%1 + I, I + 1, '6 - PEDIDO ENTREGUE', 'DELIVERY', %3, '19:00', %3, "
                                 "'CLIENTE ' || MOD(I * 37, %2), '11' || LPAD(CAST(30000000 + MOD(I * 37, %2) AS "
                                 "VARCHAR(8)), 8, '0'), MOD(I * 37, %2) + 1, 'RUA', '1', 'CENTRO', 40, 5"),
                  pedE, qMax(1, t.clientes))
                      .arg(d) +
                  QStringLiteral(", %1, %2").arg(cpfEntregador(entregador), nomeEntregador(entregador)));
    preencher(dm, t.entregasDia * k, QStringLiteral("pedidos_descricao"),
              QStringLiteral("cd_desc, cd_entrega, item, codigo, nome, quantidade, unitario, total, data_movimento"),
              arg(QStringLiteral("%1 + I, %2 + I / %4, MOD(I, %4) + 1, MOD(I, %5) + 1, 'PRODUTO', 1, 7, 7, %3"), linE, pedE)
                  .arg(d)
                  .arg(k)
                  .arg(prod));
    preencher(dm, t.entregasDia, QStringLiteral("pedidos_recebimento"),
              QStringLiteral("cd_desc, cd_entrega, data_movimento, fpagto, operador, recebido, valor"),
              arg(QStringLiteral("%1 + I, %2 + I, %3, 'DINHEIRO', 'CAIXA', 45, 45"), linE, pedE).arg(d));

    // The cash tables and the day's sold items, one per item, dated with their sale's day as the
    // closings write them (the sold-products reports filter on that date, not on the business day).
    const int pedidosDia = t.mesasDia + t.comandasDia + t.balcaoDia + t.entregasDia;
    preencher(dm, pedidosDia, QStringLiteral("recebimento"),
              QStringLiteral("cd_desc, cd_caixa, cd_pedido, data, data_movimento, fpagto, feito_por, operador, recebido, valor"),
              arg(QStringLiteral("%1 + I, 1, %2 + I, %3, %3, 'PIX', 'LOJA', 'CAIXA', 40, 40"), lin + 80000, ped).arg(d));
    preencher(dm, pedidosDia * k, QStringLiteral("produtos_vendidos"),
              QStringLiteral("cd_desc, cd_pedido, codigo, nome, quantidade, unitario, total, unidade, operador, "
                             "data_movimento, data"),
              arg(QStringLiteral("%1 + I, %2 + I / %4, MOD(I, %5) + 1, 'PRODUTO', 1, 8, 8, 'un', 'CAIXA', %3, %3"), lin, ped)
                  .arg(d)
                  .arg(k)
                  .arg(prod));
    preencher(dm, 4, QStringLiteral("livro_caixa"),
              QStringLiteral("cd_livro_caixa, historico, data_lancamento, data_sistema, hora, sinal, valor, operador"),
              QStringLiteral("%1 + I, 'MOVIMENTO DO DIA', %2, %2, '23:00', IIF(MOD(I, 2) = 0, '+', '-'), 100, 'CAIXA'")
                  .arg(dia * 10)
                  .arg(d));

    // One NFC-e record per counter and table sale.
    preencher(dm, t.mesasDia + t.balcaoDia, QStringLiteral("relacao_nfce"),
              QStringLiteral("codigo, numero_nfce, chave_acesso, data_emissao, autorizada"),
              arg(QStringLiteral("%1 + I, %2 + I, '3525' || LPAD(CAST(%2 + I AS VARCHAR(12)), 40, '0'), %3, 'S'"), ped,
                  dia * kFaixaNfceDia)
                  .arg(d));
}

// The live day: open tables with their launched items.
void diaAberto(TDM2 &dm, const TTamanhoLojaAno &t, int dia, const QDate &data) {
    const QString d = dataSql(data);
    const int ped = dia * kFaixaPedidosDia;
    const int lin = dia * kFaixaLinhasDia;
    preencher(dm, t.mesasAbertas, QStringLiteral("mesas"),
              QStringLiteral("cd_pedido, status, data, hora, mesa, operador, data_movimento, subtotal, total"),
              QStringLiteral("%1 + I, 'ABERTO', %2, '12:00', I + 1, 'GARCOM', %2, 40, 40").arg(ped).arg(d));
    preencher(dm, t.mesasAbertas * 4, QStringLiteral("mesas_descricao"),
              QStringLiteral("cd_desc, cd_pedido, codigo, descricao, nome, qtd, unitario, total, data_movimento, garcom, "
                             "impressao"),
              QStringLiteral("%1 + I, %2 + I / 4, MOD(I, %3) + 1, 'PRODUTO', 'PRODUTO', 1, 10, 10, %4, 'GARCOM', 1")
                  .arg(lin)
                  .arg(ped)
                  .arg(qMax(1, t.produtos))
                  .arg(d));
}

// Restores the program's globals when the generator leaves, by any path.
struct TGlobaisSalvos {
    TDM2 *dm = DM2;
    TArmazemMovimento *armazem = Armazem_Movimento();
    QString pasta = Pasta_Programa();
    ~TGlobaisSalvos() {
        Definir_Armazem_Movimento(armazem);
        DM2 = dm;
        Definir_Pasta_Programa(pasta);
        Reiniciar_Variaveis();
    }
};

}  // namespace

TTamanhoLojaAno TTamanhoLojaAno::Ano() { return {}; }

TTamanhoLojaAno TTamanhoLojaAno::Reduzido() {
    TTamanhoLojaAno t;
    t.dias = 3;
    t.mesasDia = 30;
    t.entregasDia = 15;
    t.balcaoDia = 20;
    t.comandasDia = 4;
    t.itensPorPedido = 3;
    t.clientes = 500;
    t.produtos = 50;
    t.titulos = 200;
    t.mesasAbertas = 8;
    t.entregadores = 2;
    return t;
}

QString TTamanhoLojaAno::Assinatura() const {
    const QString texto = QStringLiteral("%1-%2-%3-%4-%5-%6-%7-%8-%9")
                              .arg(dias)
                              .arg(mesasDia)
                              .arg(entregasDia)
                              .arg(balcaoDia)
                              .arg(comandasDia)
                              .arg(itensPorPedido)
                              .arg(clientes)
                              .arg(produtos)
                              .arg(titulos) +
                          QStringLiteral("-%1-%2-v%3").arg(mesasAbertas).arg(entregadores).arg(kVersaoFormato);
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

QString Pasta_Cache_Loja_Ano() {
    const QString env = qEnvironmentVariable("VELKARO_CACHE_LOJA");
    if (!env.isEmpty()) return env;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty()) base = QDir::tempPath();
    return base + QStringLiteral("/velkaro-loja-ano");
}

void Gerar_Loja_Ano(const TTamanhoLojaAno &t, const QString &caminho) {
    if (t.dias < 1 || t.dias > 3000 || t.itensPorPedido < 1 ||
        t.mesasDia + t.comandasDia + t.balcaoDia + t.entregasDia > 2000 || t.mesasDia > 2000 || t.comandasDia > 2000 ||
        t.balcaoDia > 2000 || t.entregasDia > 2000 ||
        (t.mesasDia + t.comandasDia + t.balcaoDia + t.entregasDia) * t.itensPorPedido > 20000 ||
        t.clientes > kLadoNumeros * kLadoNumeros || t.titulos > kLadoNumeros * kLadoNumeros ||
        t.produtos * 3 > kLadoNumeros * kLadoNumeros || t.mesasAbertas > 2000 || t.entregadores < 1 ||
        t.entregadores > 2000)
        throw std::runtime_error("tamanho de loja fora dos limites do gerador");
    if (QFileInfo::exists(caminho)) throw std::runtime_error("o banco da loja já existe: " + caminho.toStdString());

    TGlobaisSalvos salvos;
    // The close writes its notes in the program folder; a scratch one keeps them away from the
    // caller's.
    QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/velkaro-loja-ano-XXXXXX"));
    Definir_Pasta_Programa(pasta.path());
    Reiniciar_Variaveis();
    Modo_Nuvem() = TModoNuvem{};

    EnderecoBanco e;
    e.caminho = caminho;
    // A year of rows goes in without waiting for the disk at every statement's commit (with
    // forced writes the history's growing indexes made each day slower than the last); the store
    // is handed over with forced writes on, as the program runs a database.
    Criar_Banco_Completo(e, QStringLiteral("SYSDBA"), QString());
    QString erro;
    if (!Definir_Gravacao_Forcada(e.nomeConexao(), QStringLiteral("SYSDBA"), QString(), false, &erro))
        throw std::runtime_error("gravação forçada: " + erro.toStdString());
    auto dm = std::make_unique<TDM2>();
    dm->Conectar(e, QStringLiteral("SYSDBA"), QString());
    DM2 = dm.get();
    Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), QStringLiteral("127.0.0.1"), QString()});
    criarNumeros(*dm);
    cadastros(*dm, t);

    TArmazemMovimento armazem;
    armazem.Abrir(e, QStringLiteral("SYSDBA"), QString());
    Definir_Armazem_Movimento(&armazem);
    for (int dia = 0; dia <= t.dias; ++dia) {
        const QDate data = kPrimeiroDia.addDays(dia);
        TEstadoMovimento estado = armazem.Ler_Estado();
        estado.movimento_aberto = 1;
        estado.data_movimento = QDateTime(data, QTime(9, 0));
        armazem.Gravar_Estado(estado);
        Variaveis().movimento.Data_Movimento = estado.data_movimento;
        if (dia == t.dias) {
            diaAberto(*dm, t, dia, data);
            break;
        }
        diaDeVendas(*dm, t, dia, data);
        Procedimentos_encerrar_caixa();
        Mover_Dados_Para_TabMov();
    }
    // The generator chose its keys itself; the counters continue past them, so that the first
    // save on the store does not draw a key a year-old row already holds.
    const qint64 pedidosAte = qint64(t.dias + 1) * kFaixaPedidosDia;
    const qint64 linhasAte = qint64(t.dias + 1) * kFaixaLinhasDia;
    const struct {
        const char *campo;
        qint64 valor;
    } contadores[] = {
        {"CD_PEDIDO", pedidosAte},   {"CD_ENTREGA", pedidosAte},      {"CD_PEDIDO_INTERNO", pedidosAte},
        {"CD_DESC", linhasAte},      {"CD_RECEBIMENTO", linhasAte},   {"CD_LIVRO_CAIXA", qint64(t.dias + 1) * 10},
        {"CD_CLIENTE", t.clientes},  {"CD_PRODUTO", t.produtos},      {"CODIGO_PRODUTO", t.produtos},
        {"CD_CRECEBER", t.titulos},  {"CD_FUNCIONARIO", t.entregadores},
    };
    for (const auto &c : contadores) Definir_Contador(QString::fromLatin1(c.campo), c.valor);
    // The NFC-e counter as the issue leaves it after the last note: the next number follows it.
    executar(*dm, QStringLiteral("UPDATE PARAMETROS SET NFCE = %1").arg(qint64(t.dias) * kFaixaNfceDia + 1));
    executar(*dm, QStringLiteral("DROP TABLE LOJA_ANO_NUMEROS"));
    // The outbox is empty in a store that has been online all year.
    executar(*dm, QStringLiteral("DELETE FROM SQL_PENDENTE"));
    // Between one close and the next a store's garbage collector clears the rows its folds of the
    // running sums replaced; a year made in minutes leaves them all to the store's first reader.
    for (const char *tabela : {"PRODUTOS_VENDIDOS_RESUMO", "GARCONS_RESUMO"}) {
        auto q = dm->Nova_Consulta();
        q->SetSQL(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela)));
        q->Open();
    }
    Definir_Armazem_Movimento(nullptr);
    armazem.Fechar();
    DM2 = salvos.dm;
    dm.reset();
    if (!Definir_Gravacao_Forcada(e.nomeConexao(), QStringLiteral("SYSDBA"), QString(), true, &erro))
        throw std::runtime_error("gravação forçada: " + erro.toStdString());
}

QString Loja_Ano(const TTamanhoLojaAno &tamanho, const QString &pastaCache) {
    if (!QDir().mkpath(pastaCache)) throw std::runtime_error("não foi possível criar a pasta " + pastaCache.toStdString());
    const QString final = QDir(pastaCache).filePath(QStringLiteral("loja-ano-%1-dias-%2.fdb").arg(tamanho.dias).arg(tamanho.Assinatura()));
    if (QFileInfo::exists(final)) return final;
    // One run makes a size at a time: a second run (a benchmark started while the generator
    // works) waits for it and takes its file, instead of removing the half-made one under it.
    QLockFile trava(final + QStringLiteral(".trava"));
    trava.setStaleLockTime(0);  // held for as long as the making takes; a dead holder frees it
    if (!trava.lock()) throw std::runtime_error("não foi possível travar " + final.toStdString());
    if (QFileInfo::exists(final)) return final;
    const QString parcial = final + QStringLiteral(".parcial");
    QFile::remove(parcial);  // left by an interrupted run
    try {
        Gerar_Loja_Ano(tamanho, parcial);
    } catch (...) {
        QFile::remove(parcial);
        throw;
    }
    if (!QFile::rename(parcial, final)) throw std::runtime_error("não foi possível guardar " + final.toStdString());
    return final;
}
