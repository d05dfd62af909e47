// The main road on two stores side by side: argument 0 a store that has just opened (one day of
// sales, a few customers, its menu, the same evening of open tables), argument 1 a store that has
// sold for a year (the generator's full size, made once into its cache folder;
// VELKARO_LOJA_ANO=reduzido takes the generator's small size instead, for a quick look). Each store
// is copied once per run and opened as the run's database; every benchmark reports the median of
// its operation in mediana_us.
// VELKARO_PLANOS=FILE appends to FILE, for each operation on the year store, the statements it sent
// with the engine's plan of each, those that read a table without an index marked.
#include "aplicacao_bench.h"
#include "inicio_apoio_bench.h"
#include "bancada_nfce_apoio.h"

#include "cash_finance/fechamento_caixa.h"
#include "cash_finance/movimento_caixa.h"
#include "cash_finance/relatorios_gerenciais.h"
#include "cash_finance/resumo_movimento.h"
#include "catalogue/busca_produtos.h"
#include "floor/encerramento_mesa.h"
#include "floor/fechamento_balcao.h"
#include "floor/fechamento_mesa.h"
#include "order_board/quadro_pedidos.h"
#include "order_board/timers_quadro.h"
#include "printing/relatorio.h"
#include "printing/saida_pdf.h"
#include "printing/saida_texto.h"
#include "printing/tickets_comum.h"
#include "printing/tickets_setor.h"
#include "printing/visualizacao.h"
#include "shell/banco/chave_primaria.h"
#include "shell/comum/dialogos.h"
#include "shell/inicio/inicializacao.h"
#include "shell/inicio/restauracao.h"
#include "shell/principal/encerramento.h"
#include "support/mariadb_servidor.h"
#include "support/plano_firebird.h"

#include "delivery/entrega.h"
#include "delivery/gravar_entrega.h"
#include "fiscal_issuing/numeracao_nfce.h"
#include "loja_ano/loja_ano.h"
#include "people_purchases/procurar_clientes.h"
#include "sales/lancamento_mesa.h"
#include "sales/mapa_mesas.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/movimento.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"

#include <ibase.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <stdexcept>
#include <memory>
#include <source_location>
#include <string>

namespace {

TTamanhoLojaAno lojaNova() {
    TTamanhoLojaAno t;
    t.dias = 1;
    t.mesasDia = 10;
    t.entregasDia = 5;
    t.balcaoDia = 5;
    t.comandasDia = 2;
    t.itensPorPedido = 3;
    t.clientes = 60;
    // A menu registered before the opening: more products than one screen of the search shows.
    t.produtos = 200;
    t.titulos = 5;
    // The same evening as the year store's live day: what differs between the two is the past.
    t.mesasAbertas = TTamanhoLojaAno::Ano().mesasAbertas;
    return t;
}

TTamanhoLojaAno lojaDoAno() {
    return qEnvironmentVariable("VELKARO_LOJA_ANO") == QLatin1String("reduzido") ? TTamanhoLojaAno::Reduzido()
                                                                                 : TTamanhoLojaAno::Ano();
}

// Garbage collection of the whole store, through the engine's services, waited for. Bringing the
// copy to the current schema rewrites rows (the start's fill of every customer's trade name,
// through the name trigger, on a store generated without them), and the engine would otherwise
// collect their old versions in the background while the operations are being timed.
void varrer(const QString &caminho) {
    ISC_STATUS_ARRAY st{};
    isc_svc_handle svc = 0;
    std::string spb{static_cast<char>(isc_spb_version), static_cast<char>(isc_spb_current_version),
                    static_cast<char>(isc_spb_user_name), 6};
    spb += "SYSDBA";
    char servico[] = "service_mgr";
    if (isc_service_attach(st, 0, servico, &svc, static_cast<unsigned short>(spb.size()), spb.data()))
        throw std::runtime_error("serviços do Firebird");
    const QByteArray nome = QFile::encodeName(caminho);
    std::string pedido{static_cast<char>(isc_action_svc_repair), static_cast<char>(isc_spb_dbname),
                       static_cast<char>(nome.size() & 0xff), static_cast<char>(nome.size() >> 8)};
    pedido.append(nome.constData(), static_cast<size_t>(nome.size()));
    pedido += static_cast<char>(isc_spb_options);
    for (int i = 0; i < 4; ++i) pedido += static_cast<char>((isc_spb_rpr_sweep_db >> (8 * i)) & 0xff);
    bool ok = !isc_service_start(st, &svc, nullptr, static_cast<unsigned short>(pedido.size()), pedido.data());
    // The action ends when the service has no more lines to give.
    char item = isc_info_svc_line;
    char resposta[1024];
    while (ok) {
        if (isc_service_query(st, &svc, nullptr, 0, nullptr, 1, &item, sizeof resposta, resposta)) {
            ok = false;
            break;
        }
        if (resposta[0] != isc_info_svc_line || isc_vax_integer(resposta + 1, 2) == 0) break;
    }
    isc_service_detach(st, &svc);
    if (!ok) throw std::runtime_error("varredura da loja");
}

// One store of the run, copied from the cache and open; the run's database while a benchmark uses it.
struct LojaBench {
    QTemporaryDir pasta;
    EnderecoBanco e;
    TDM2 dm;
    TArmazemMovimento armazem;

    explicit LojaBench(const TTamanhoLojaAno &t) {
        const QString origem = Loja_Ano(t, Pasta_Cache_Loja_Ano());
        Remover_Ao_Sair(pasta.path());
        e.caminho = pasta.filePath(QStringLiteral("banco.fdb"));
        if (!QFile::copy(origem, e.caminho)) throw std::runtime_error("cópia da loja");
        QFile::setPermissions(e.caminho, QFile::ReadOwner | QFile::WriteOwner);
        dm.Conectar(e, QStringLiteral("SYSDBA"), QString());
        // The cached store may come from an earlier build: brought to the current schema as the
        // program's start does.
        TDM2 *anterior = DM2;
        DM2 = &dm;
        QElapsedTimer upgrade;
        upgrade.start();
        const TResultadoUpgrade r = Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}});
        DM2 = anterior;
        if (!r.falhas.isEmpty()) throw std::runtime_error(r.falhas.join(QLatin1Char('\n')).toStdString());
        // A version step on a year of history (the sold items' sums) is what a store's first start
        // after it waits for.
        if (r.versaoAnterior != r.versao)
            std::fprintf(stderr, "upgrade %d -> %d: %.1f s\n", r.versaoAnterior, r.versao, upgrade.elapsed() / 1000.0);
        varrer(e.caminho);
        armazem.Abrir(e, QStringLiteral("SYSDBA"), QString());
        executar(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, reduzido, funcao) values (900001, '000907', "
                                "'JOAO', 'GARCOM')"));
        executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, tipo, venda, combo_codigo1, "
                                "combo_quant1, combo_codigo2, combo_quant2) values (900001, 'COMBO1', 'COMBO', 'COMBO', "
                                "'Combo', 30, '1', 1, '2', 1)"));
    }
    void executar(const QString &sql) {
        auto q = dm.Nova_Consulta();
        q->SetSQL(sql);
        q->ExecSQL();
    }
    void usar() {
        garantirAplicacao();
        // The program's pool of work queries (the key draws among them) is made on the database
        // in use at its first call; left on the other store, keys would come from that one.
        if (DM2 != &dm) Liberar_Queries();
        DM2 = &dm;
        Definir_Armazem_Movimento(&armazem);
        Definir_Pasta_Programa(pasta.path());
        Modo_Nuvem() = TModoNuvem{};
        Variaveis().movimento.Data_Movimento = armazem.Ler_Estado().data_movimento;
        Operador().Usuario_Nome = QStringLiteral("CAIXA");
        Operador().Usuario_Codigo = QStringLiteral("900001");
        Operador().Usuario_Senha = QStringLiteral("4321");
        Variaveis().principal.IP_Estacao = QStringLiteral("127.0.0.1");
        Variaveis().principal.IP_Nome_Estacao = QStringLiteral("127.0.0.1");
    }
    // Runs `f` the first time `nome` is asked for on this store.
    bool umaVez(const QString &nome, const std::function<bool()> &f) {
        if (feitos.contains(nome)) return true;
        if (!f()) return false;
        feitos.insert(nome);
        return true;
    }
    QSet<QString> feitos;
};

LojaBench *&lojaEmUso() {
    static LojaBench *l = nullptr;
    return l;
}

// Kept open to the end of the process, as the other benchmark databases are.
LojaBench *loja(int qual) {
    static std::map<int, LojaBench *> lojas;
    auto it = lojas.find(qual);
    if (it == lojas.end()) {
        garantirAplicacao();
        it = lojas.emplace(qual, new LojaBench(qual == 0 ? lojaNova() : lojaDoAno())).first;
    }
    it->second->usar();
    lojaEmUso() = it->second;
    return it->second;
}

// What the operations' dialogs are answered with: every warning kept (a failed operation names
// it), questions answered as `sim` says.
class DialogosLoja final : public Dialogos {
public:
    void aviso(const QString &texto, const QString &) override { ultimo = texto; }
    void informacao(const QString &texto, const QString &) override { ultimo = texto; }
    bool pergunta(BotaoPadrao, const QString &, const QString &) override { return sim; }
    bool sim = false;
    QString ultimo;
};
DialogosLoja &dialogosLoja() {
    static DialogosLoja d;
    return d;
}

// The sector tickets of the run are laid out to their text lines instead of printed.
class SaidaTextoLoja final : public SaidaTickets {
public:
    bool enviar(const Relatorio &ticket, const TicketEnviado &dados) override {
        linhas += Linhas_Texto(ticket, dados.colunas).size();
        return true;
    }
    qsizetype linhas = 0;
};

// The statements the timed runs of one operation sent, when VELKARO_PLANOS names a file, go to the
// file with their plans; those that read a table whole (system tables aside) are marked.
class PlanosOperacao {
public:
    PlanosOperacao(const benchmark::State &state, const char *operacao)
        : arquivo_(qEnvironmentVariable("VELKARO_PLANOS")), operacao_(QString::fromUtf8(operacao)) {
        if (arquivo_.isEmpty() || state.range(0) != 1) arquivo_.clear();
    }
    ~PlanosOperacao() { Observar_Comandos_Locais({}); }
    void observar() {
        if (!arquivo_.isEmpty()) Observar_Comandos_Locais([this](const QString &sql) { comandos_.insert(sql); });
    }
    void parar() { Observar_Comandos_Locais({}); }
    void escrever(QSqlDatabase &db) {
        if (arquivo_.isEmpty()) return;
        QFile f(arquivo_);
        if (!f.open(QIODevice::Append)) return;
        for (const QString &sql : comandos_) {
            QString linha;
            try {
                const TPlanoFirebird p = Plano_Firebird(db, sql);
                QStringList inteiras;
                for (const QString &t : p.tabelasSemIndice)
                    if (!t.startsWith(QLatin1String("RDB$")) && !t.startsWith(QLatin1String("MON$"))) inteiras << t;
                linha = QStringLiteral("[%1] %2%3\n    %4\n")
                            .arg(operacao_,
                                 inteiras.isEmpty() ? QString() : QStringLiteral("LIDAS INTEIRAS %1: ").arg(inteiras.join(QStringLiteral(", "))),
                                 sql.simplified(), p.plano);
            } catch (const std::exception &e) {
                linha = QStringLiteral("[%1] sem plano: %2 (%3)\n").arg(operacao_, sql.simplified(), QString::fromUtf8(e.what()));
            }
            f.write(linha.toUtf8());
        }
    }

private:
    QString arquivo_;
    QString operacao_;
    QSet<QString> comandos_;
};

// `preparar` runs once before the timed runs, `antes` before each one (not timed).
template <class F>
void medir(benchmark::State &state, F &&operacao, const std::function<bool()> &preparar = [] { return true; },
           const std::function<bool(int)> &antes = {}, const std::source_location onde = std::source_location::current()) {
    PlanosOperacao planos(state, onde.function_name());
    static SaidaTextoLoja saida;
    definirDialogos(&dialogosLoja());
    definirSaidaTickets(&saida);
    const auto falhou = [&](const char *passo) {
        const std::string texto = std::string(passo) + (dialogosLoja().ultimo.isEmpty() ? std::string()
                                                                                        : ": " + dialogosLoja().ultimo.toStdString());
        state.SkipWithError(texto.c_str());
        definirSaidaTickets(nullptr);
        Liberar_Queries();
    };
    try {
        loja(static_cast<int>(state.range(0)));
        dialogosLoja().ultimo.clear();
        if (!preparar()) return falhou("a preparação falhou");
    } catch (const std::exception &e) {
        return falhou(e.what());
    }
    std::vector<qint64> ns;
    int i = 0;
    for (auto _ : state) {
        try {
            if (antes && !antes(i)) return falhou("a preparação da rodada falhou");
            QElapsedTimer t;
            planos.observar();
            t.start();
            if (!operacao(i++)) return falhou("a operação falhou");
            ns.push_back(t.nsecsElapsed());
            planos.parar();
        } catch (const std::exception &e) {
            return falhou(e.what());
        }
    }
    definirSaidaTickets(nullptr);
    if (lojaEmUso()) planos.escrever(lojaEmUso()->dm.banco.conexao());
    // The benchmarks of the other files make the pool again on their own databases.
    Liberar_Queries();
    medianaEmMicrossegundos(state, ns);
}

void BM_Caminho_Mapa_Mesas(benchmark::State &state) {
    medir(state, [](int) {
        auto q = DM2->Nova_Consulta();
        return !Ler_Texto_Mesas_Abertas(*q).isEmpty();
    });
}
BENCHMARK(BM_Caminho_Mapa_Mesas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Caminho_Lancamento_Simples(benchmark::State &state) {
    medir(state, [](int i) {
        TLancamentoMesa l;
        l.mesa = QString::number(i % 8 + 1);
        l.codigo = QStringLiteral("1");
        l.quantidade = QStringLiteral("1");
        l.unitario = QStringLiteral("12,00");
        l.garcom = QStringLiteral("JOAO");
        return Lancar_Item_Mesa(l).lancado;
    });
}
BENCHMARK(BM_Caminho_Lancamento_Simples)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Caminho_Lancamento_Combo(benchmark::State &state) {
    medir(state, [](int i) {
        TLancamentoMesa l;
        l.mesa = QString::number(i % 8 + 1);
        l.codigo = QStringLiteral("COMBO1");
        l.quantidade = QStringLiteral("1");
        l.unitario = QStringLiteral("30,00");
        l.garcom = QStringLiteral("JOAO");
        l.opcionais = {{QStringLiteral("A1"), QStringLiteral("BACON"), Currency::fromUnits(1), Currency::fromUnits(3)}};
        return Lancar_Item_Mesa(l).lancado;
    });
}
BENCHMARK(BM_Caminho_Lancamento_Combo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Caminho_Conta_Mesa(benchmark::State &state) {
    medir(state, [](int i) { return !Ler_Totais_Mesa(QStringLiteral("%1").arg(i % 8 + 1, 3, 10, QLatin1Char('0'))).itens.empty(); });
}
BENCHMARK(BM_Caminho_Conta_Mesa)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Caminho_Sorteio_NFCe(benchmark::State &state) {
    medir(state, [](int) { return Proximo_Numero_NFCe() > 0; });
}
BENCHMARK(BM_Caminho_Sorteio_NFCe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Caminho_Busca_Clientes_Tecla(benchmark::State &state) {
    const QString digitado = QStringLiteral("CLIENTE 4");
    medir(state, [&](int i) {
        Clientes_Digitacao(digitado.left(i % digitado.size() + 1));
        return true;
    });
}
BENCHMARK(BM_Caminho_Busca_Clientes_Tecla)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(45);

void BM_Caminho_Registro_Na_Unidade(benchmark::State &state) {
    medir(state, [](int i) {
        return Executar_Unidade([i] {
            Gravar_Registro(QStringLiteral("recebimento"), QStringLiteral("valor"), Currency::fromUnits(10), false);
            return Gravar_Registro(QStringLiteral("recebimento"), QStringLiteral("cd_desc"), TValorSql::Inteiro(990000000 + i), true);
        });
    });
}
BENCHMARK(BM_Caminho_Registro_Na_Unidade)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

// A delivery order of 20 items with an extra each, saved, then read back as the screen loads it.
TResultadoGravacao gravarEntrega() {
    TPedidoTela tela;
    TVarEntrega en;
    for (int i = 1; i <= 20; ++i) {
        TItemEntrega item;
        item.item = i;
        item.codigo = QString::number(i % 5 + 1);
        item.nome = QStringLiteral("PRODUTO");
        item.Quantidade = Currency::fromUnits(1);
        item.unitario = item.total = Currency::fromUnits(10);
        tela.itens.push_back(item);
        en.Client_Adicionais_Acumulado.push_back({i, QStringLiteral("2"), QStringLiteral("BACON"), Currency::fromUnits(2), Currency::fromUnits(1)});
        tela.subtotal += item.total;
    }
    tela.taxa = Currency::fromUnits(5);
    en.Cd_Cliente_Entrega = QStringLiteral("48");
    en.Entrega_Cliente_Nome = QStringLiteral("CLIENTE 47 DA SILVA");
    en.Modalidade_Pagamento = QStringLiteral("01 - CAIXA");
    const Currency total = tela.subtotal + tela.taxa;
    en.Pagamentos_Entrega.push_back({QStringLiteral("DINHEIRO"), QString(), total, total});
    en.Base_Pagamento_Entrega = en.Valor_Total_Pagar_Entrega = en.Valor_Total_Pago_Entrega = total;
    return Gravar_Pedido_Entrega(tela, en);
}

void BM_Caminho_Gravar_Entrega_20_Itens(benchmark::State &state) {
    medir(state, [](int) { return gravarEntrega().gravado; });
}
BENCHMARK(BM_Caminho_Gravar_Entrega_20_Itens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Caminho_Carregar_Entrega_20_Itens(benchmark::State &state) {
    qint64 pedido = 0;
    medir(
        state,
        [&](int) {
            const auto lido = Ler_Pedido_Entrega(QString::number(pedido));
            if (!lido) throw std::runtime_error("pedido " + std::to_string(pedido) + " não lido");
            if (lido->itens.size() != 20) throw std::runtime_error("pedido lido com " + std::to_string(lido->itens.size()) + " itens");
            return true;
        },
        [&] {
            pedido = gravarEntrega().cd_entrega;
            return pedido > 0;
        });
}
BENCHMARK(BM_Caminho_Carregar_Entrega_20_Itens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

// Writes settings into the store's program folder.
void gravarIni(std::initializer_list<std::pair<const char *, const char *>> valores) {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    for (const auto &v : valores) ini.WriteString(kSecaoIni, QString::fromLatin1(v.first), QString::fromLatin1(v.second));
}

// What every store's sales print to: the sector printers of the six kitchen sectors, the 40-column
// prints only to the printer, and the cash printer off.
bool impressorasDaLoja() {
    return lojaEmUso()->umaVez(QStringLiteral("impressoras"), [] {
        gravarIni({{"porta_imp_bebidas", "bar"},
                   {"porta_imp_chapa", "chapa"},
                   {"porta_imp_churrasco", "churrasco"},
                   {"porta_imp_cozinha", "cozinha"},
                   {"porta_imp_lanche", "lanches"},
                   {"porta_imp_aux1_e_2", "doces"},
                   {"DESTINO_IMPRESSAO_40COL", "IMP"},
                   {"porta_imp_caixa", "Nenhuma"}});
        return true;
    });
}

TResultadoLancamento lancar(const QString &mesa, const QString &codigo, const QString &unitario) {
    TLancamentoMesa l;
    l.mesa = mesa;
    l.codigo = codigo;
    l.quantidade = QStringLiteral("1");
    l.unitario = unitario;
    l.garcom = QStringLiteral("JOAO");
    return Lancar_Item_Mesa(l);
}

// Table 95 with 30 items of 5 products in each of 6 sectors, launched as the waiter does; its
// order key.
qint64 mesaDaCozinha() {
    static std::map<LojaBench *, qint64> pedidos;
    qint64 &pedido = pedidos[lojaEmUso()];
    if (pedido > 0) return pedido;
    const char *setores[] = {"Bebidas", "Chapa", "Churrasco", "Cozinha", "Lanche", "Dupla1"};
    for (int s = 0; s < 6; ++s) {
        Executar_Comando(QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao) values (?, ?, ?)"),
                         {900 + s, QStringLiteral("SETOR %1").arg(s), QString::fromLatin1(setores[s])});
        for (int p = 0; p < 5; ++p)
            Executar_Comando(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, grupo, tipo, venda) "
                                            "values (?, ?, ?, ?, ?, 'Produto', 10)"),
                             {900100 + s * 10 + p, QStringLiteral("K%1%2").arg(s).arg(p), QStringLiteral("PRATO %1 DO SETOR %2").arg(p).arg(s),
                              QStringLiteral("PRATO %1 DO SETOR %2").arg(p).arg(s), QStringLiteral("SETOR %1").arg(s)});
    }
    for (int i = 0; i < 30; ++i) {
        const TResultadoLancamento r = lancar(QStringLiteral("95"), QStringLiteral("K%1%2").arg(i % 6).arg(i / 6), QStringLiteral("10,00"));
        if (!r.lancado) throw std::runtime_error("lançamento da mesa 95: " + r.mensagem.toStdString());
        pedido = r.cd_pedido;
    }
    return pedido;
}

// The table print dialog's run on 30 items of 6 sectors: every item routed, every ticket laid out.
void BM_Caminho_Lote_Cozinha_30_Itens(benchmark::State &state) {
    qint64 pedido = 0;
    medir(
        state,
        [&](int) {
            VariaveisTicket v;
            v.Porta_Dupla = 1;
            const ResultadoLote lote = Imprimir_Comandas_Mesa(pedido, v, false);
            if (!lote.ok()) throw std::runtime_error("setores com falha: " + lote.setoresComFalha.join(QLatin1Char(',')).toStdString());
            if (lote.enviados < 6) throw std::runtime_error(std::to_string(lote.enviados) + " tickets enviados");
            return true;
        },
        [&] {
            if (!impressorasDaLoja()) return false;
            pedido = mesaDaCozinha();
            return pedido > 0;
        });
}
BENCHMARK(BM_Caminho_Lote_Cozinha_30_Itens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);

// The two engines of the main window talking to the local fake SEFAZ, as the NFC-e benchmarks
// have them; the notes here are issued offline, so the fake is never asked.
struct MotoresNFCeLoja {
    apoio_motor::MotorTeste m1, m2;
    SefazFalsa sefaz;
    TZARuNFeDANFCeFortes cupom;
    TMotoresFiscais motores;
    MotoresNFCeLoja() {
        apoio_emissao::LigarSefaz(m1, sefaz);
        apoio_emissao::LigarSefaz(m2, sefaz);
        motores.ZARuNFe1 = &m1.motor;
        motores.ZARuNFe2 = &m2.motor;
        motores.ZARuNFeDANFCeFortes1 = &cupom;
    }
};

// The store issues NFC-e offline (as after a SEFAZ time-out answered yes) for a fiscal product
// NF1, with its register open.
bool nfceDaLoja() {
    if (!pki_teste::PKI().erro.isEmpty()) throw std::runtime_error(pki_teste::PKI().erro.toStdString());
    if (!impressorasDaLoja()) return false;
    static MotoresNFCeLoja *motores = new MotoresNFCeLoja;
    Definir_Motores_Fiscais(&motores->motores);
    Instalar_Emissor_NFCe();
    apoio_emissao::Empresa();
    Emissao().Sefaz_Offline = true;
    return lojaEmUso()->umaVez(QStringLiteral("nfce"), [] {
        Criar_Pastas(Pastas_Fiscais());
        Gravar_Ini(Ini_Configuracoes(), kIni_TOKEN, QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123"));
        Gravar_Ini(Ini_Configuracoes(), kIni_SAT_IMPRESSORA, QStringLiteral("Nenhuma"));
        Gravar_Ini(Ini_Configuracoes(), kIni_AMBIENTE, QStringLiteral("1"));
        Executar_Comando(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, tipo, ncm, cst, cfop, unidade, venda) "
                                        "values (900300, 'NF1', 'ESFIHA', 'ESFIHA', 'Produto', '21069090', '060', '5405', 'UN', 5)"));
        Executar_Comando(QStringLiteral("update parametros set cd_caixa=5, caixa_status='ABERTO'"));
        return true;
    });
}

// From the closing screen's claim to the table closed: the bill read, two tenders, the NFC-e
// issued offline, the order's closing written. Each run closes a table of its own (two items
// launched before, not timed).
void BM_Caminho_Fechamento_Mesa_NFCe_Offline(benchmark::State &state) {
    qint64 pedido = 0;
    QString mesa;
    medir(
        state,
        [&](int) {
            const auto exigirVazio = [](const QString &erro) {
                if (!erro.isEmpty()) throw std::runtime_error(erro.toStdString());
            };
            exigirVazio(Limpar_Tentativa_Fechamento(pedido));
            const TPreparoFechamento preparo = Preparar_Fechamento_Mesa(pedido);
            const Currency total = preparo.conta.subtotal + preparo.conta.taxa - preparo.parciais;
            const Currency dinheiro = Currency::fromUnits(5);
            TFechamentoMesa f;
            f.cd_pedido = pedido;
            f.linhas = {{QStringLiteral("DINHEIRO"), dinheiro, Currency::fromUnits(10), {}},
                        {QStringLiteral("CARTÃO"), total - dinheiro, total - dinheiro, QStringLiteral("VISA")}};
            f.emitir_documento = 1;
            f.troco = Currency::fromUnits(5);
            f.taxa_servico = preparo.conta.taxa;
            f.conta = preparo.conta;
            exigirVazio(Gravar_Fechamento_Mesa(f));
            TFechamentoPedido fp;
            fp.cd_pedido = pedido;
            fp.mesa = mesa;
            fp.subtotal = preparo.conta.subtotal;
            fp.taxa = preparo.conta.taxa;
            fp.total = total;
            fp.troco = f.troco;
            fp.conta = preparo.conta;
            exigirVazio(Concluir_Pedido_Fechado(fp, {}));
            return true;
        },
        nfceDaLoja,
        [&](int i) {
            const QString numero = QString::number(101 + i);
            TResultadoLancamento r;
            for (int k = 0; k < 2; ++k) {
                r = lancar(numero, QStringLiteral("NF1"), QStringLiteral("5,00"));
                if (!r.lancado) throw std::runtime_error("lançamento: " + r.mensagem.toStdString());
            }
            pedido = r.cd_pedido;
            mesa = r.mesa;
            return pedido > 0;
        });
}
BENCHMARK(BM_Caminho_Fechamento_Mesa_NFCe_Offline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

// A 20-item counter sale closed with two tenders and its NFC-e issued offline; the items are put
// in the workstation's buffer before each run, as the sales screen leaves them.
void BM_Caminho_Venda_Balcao_NFCe_Offline(benchmark::State &state) {
    TFechamentoBalcao f;
    f.subtotal = f.total = Currency::fromUnits(100);
    f.linhas = {{QStringLiteral("CARTÃO"), Currency::fromUnits(60), Currency::fromUnits(60), QStringLiteral("VISA")},
                {QStringLiteral("DINHEIRO"), Currency::fromUnits(40), Currency::fromUnits(50), {}}};
    f.troco = Currency::fromUnits(10);
    f.emitir_documento = 1;
    medir(
        state,
        [&](int) {
            const TResultadoBalcao r = Gravar_Fechamento_Balcao(f);
            if (!r.erro.isEmpty()) throw std::runtime_error(r.erro.toStdString());
            return r.cd_pedido > 0;
        },
        nfceDaLoja,
        [](int) {
            for (int i = 1; i <= 20; ++i)
                Executar_Comando(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, "
                                                "total, obs) values ('127.0.0.1', ?, 'NF1', 'ESFIHA', 1, 5, 5, '')"),
                                 {i});
            return true;
        });
}
BENCHMARK(BM_Caminho_Venda_Balcao_NFCe_Offline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

// One refresh of the order board with the cloud on the tests' MariaDB server: the couriers' app
// tick takes five deliveries the app reported delivered (their local writes mirrored), then every
// tab is read again, the app's tab included. The five orders are saved and sent out before each
// run, with the cloud off (not timed).
void BM_Caminho_Quadro_Abas_Tick(benchmark::State &state) {
    std::vector<std::unique_ptr<TModeloPedidos>> modelos;
    QSqlDatabase nuvem;
    const auto ligarNuvem = [](bool ligada) {
        Modo_Nuvem() = TModoNuvem{};
        if (!ligada) return;
        Modo_Nuvem().Nivel_Estacao = 2;
        Modo_Nuvem().Nivel_Replicacao = 2;
        Modo_Nuvem().Conectado_Nuvem = true;
    };
    medir(
        state,
        [&](int) {
            ligarNuvem(true);
            const int tomadas = Baixar_Entregas_App();
            for (auto &m : modelos) m->Carregar();
            ligarNuvem(false);
            if (tomadas != 5) throw std::runtime_error(std::to_string(tomadas) + " entregas tomadas do aplicativo");
            return true;
        },
        [&] {
            MariaDBServidor &s = mariadbServidor();
            if (!s.iniciado()) throw std::runtime_error(s.erro().toStdString());
            nuvem = s.conexao(QStringLiteral("MyConnection_Servidor"));
            QSqlQuery q(nuvem);
            q.exec(QStringLiteral("DROP TABLE IF EXISTS app_pedidos"));
            if (!q.exec(QStringLiteral("CREATE TABLE app_pedidos (Id int AUTO_INCREMENT PRIMARY KEY, CD_PEDIDO int, CD_ENTREGA int, "
                                       "STATUS varchar(255), feito_por varchar(20), visivel int DEFAULT 0, status_entrega varchar(50), "
                                       "cliente varchar(100), KEY (CD_PEDIDO), KEY (CD_ENTREGA)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")))
                return false;
            for (const int aba : {Aba_Producao, Aba_Atraso, Aba_Saiu, Aba_Entregues, Aba_Cancelados, Aba_Todos, Aba_Agendados,
                                  Aba_Retirada, Aba_App})
                modelos.push_back(std::make_unique<TModeloPedidos>(aba));
            return true;
        },
        [&](int) {
            QSqlQuery q(nuvem);
            for (int k = 0; k < 5; ++k) {
                const qint64 cd = gravarEntrega().cd_entrega;
                if (cd <= 0) return false;
                Executar_Comando(QStringLiteral("update pedidos set status='5 - SAIU PARA ENTREGA' where cd_entrega=?"), {cd});
                if (!q.exec(QStringLiteral("INSERT INTO app_pedidos (CD_PEDIDO, CD_ENTREGA, feito_por, STATUS, visivel, status_entrega) "
                                           "VALUES (%1, %1, 'LOJA', '5 - SAIU PARA ENTREGA', 1, '2 - ENTREGUE')")
                                .arg(cd)))
                    return false;
            }
            return true;
        });
    Modo_Nuvem() = TModoNuvem{};
}
BENCHMARK(BM_Caminho_Quadro_Abas_Tick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(15);

// The product search's keystrokes: each prefix of "PRODUTO 4" run and the first screenful read.
void BM_Caminho_Busca_Produto_Tecla(benchmark::State &state) {
    const QString digitado = QStringLiteral("PRODUTO 4");
    TLeituraBusca leitura;
    medir(
        state,
        [&](int i) {
            leitura.Abrir(Sql_Busca_Produto::Prefixo(digitado.left(i % digitado.size() + 1)));
            for (int l = 0; l < std::min(leitura.Lidas(), 30); ++l)
                for (int c = 0; c < 6; ++c) benchmark::DoNotOptimize(leitura.Valor(l, c).toString());
            return leitura.Lidas() > 0;
        },
        [] {
            // The store's products carry their name in the description only; the search reads names.
            return lojaEmUso()->umaVez(QStringLiteral("nomes"), [] {
                Executar_Comando(QStringLiteral("update produtos set nome = descricao where nome is null"));
                return true;
            });
        });
}
BENCHMARK(BM_Caminho_Busca_Produto_Tecla)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(45);

// The operator of the register: CAIXA, password 4321.
bool operadorCaixa() {
    return lojaEmUso()->umaVez(QStringLiteral("operador"), [] {
        Executar_Comando(QStringLiteral("insert into USUARIOS (CD_USUARIO, NOME, SENHA, CD_EMPRESA) values (900001, 'CAIXA', ?, 1)"),
                         {Gerar_Hash_Senha(QStringLiteral("4321"))});
        return true;
    });
}

// "Confirmar" of the cash opening, the question answered yes; the register is closed before
// each run.
void BM_Caminho_Abertura_Caixa(benchmark::State &state) {
    medir(
        state,
        [](int) {
            TDadosAbertura d;
            d.senha = QStringLiteral("4321");
            d.valor = QStringLiteral("100,00");
            return Abrir_Caixa(d).resultado == TResultadoAbertura::Aberto;
        },
        [] {
            dialogosLoja().sim = true;
            return impressorasDaLoja() && operadorCaixa();
        },
        [](int) {
            Executar_Comando(QStringLiteral("update parametros set caixa_status='FECHADO'"));
            return true;
        });
    dialogosLoja().sim = false;
}
BENCHMARK(BM_Caminho_Abertura_Caixa)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

// The blind closing of a shift opened before each run: the counted amounts, the opener's
// password, the closing row, the count laid out and saved as PDF.
void BM_Caminho_Fechamento_Caixa_Cego(benchmark::State &state) {
    medir(
        state,
        [](int) {
            TDadosFechamento d;
            d.senha = QStringLiteral("4321");
            d.dinheiro = QStringLiteral("100,00");
            d.debito = QStringLiteral("20,00");
            d.credito = QStringLiteral("30,00");
            d.pix = QStringLiteral("15,00");
            return Fechar_Caixa(d).resultado == TResultadoFechamento::Fechado;
        },
        [] {
            dialogosLoja().sim = true;
            return impressorasDaLoja() && operadorCaixa();
        },
        [](int) {
            TDadosAbertura d;
            d.senha = QStringLiteral("4321");
            d.valor = QStringLiteral("100,00");
            return Abrir_Caixa(d).resultado == TResultadoAbertura::Aberto;
        });
    dialogosLoja().sim = false;
}
BENCHMARK(BM_Caminho_Fechamento_Caixa_Cego)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

// `n` rows of one statement, I running from 0; only this file's numbers and literals reach the text.
void preencherDia(int n, const QString &tabela, const QString &colunas, const QString &linha) {
    Executar_Comando(QStringLiteral("insert into %1 (%2) with recursive a as (select 0 as n from rdb$database union all select n + 1 "
                                    "from a where n < 99) select %3 from (select x.n * 100 + y.n as i from a x cross join a y) "
                                    "where i < %4")
                         .arg(tabela, colunas, linha)
                         .arg(n));
}

// A busy day's rows as the sales screens leave them at its end (300 tables, 40 order pads, 200
// counter sales and 150 deliveries of 6 items, their payments and sold items), the same on both
// stores, under keys of band `faixa` far above the stores' own.
void diaDeVendas(int faixa, const QDate &data) {
    const QString d = QStringLiteral("date '%1'").arg(data.toString(Qt::ISODate));
    const qint64 ped = 1000000000LL + qint64(faixa) * 10000;
    const qint64 lin = 1000000000LL + qint64(faixa) * 100000;
    // {P} the first order key, {L} the first row key, {D} the business date.
    const auto a = [&](QString s, qint64 pedidos, qint64 linhas) {
        return s.replace(QLatin1String("{P}"), QString::number(pedidos))
            .replace(QLatin1String("{L}"), QString::number(linhas))
            .replace(QLatin1String("{D}"), d);
    };
    preencherDia(300, QStringLiteral("mesas"),
                 QStringLiteral("cd_pedido, status, data, hora, mesa, operador, data_movimento, subtotal, taxa, total, hora_fechamento"),
                 a(QStringLiteral("{P} + i, 'FECHADO', {D}, '12:00', mod(i, 40) + 1, 'CAIXA', {D}, 60, 6, 66, '13:00'"), ped, lin));
    preencherDia(1800, QStringLiteral("mesas_descricao"),
                 QStringLiteral("cd_desc, cd_pedido, codigo, descricao, nome, qtd, unitario, total, data_movimento, garcom"),
                 a(QStringLiteral("{L} + i, {P} + i / 6, mod(i, 20) + 1, 'PRODUTO', 'PRODUTO', 1, 10, 10, {D}, 'GARCOM'"), ped, lin));
    preencherDia(600, QStringLiteral("mesas_descricao_adicion"), QStringLiteral("cd_desc, cd_pedido, codigo, nome, preco, quant"),
                 a(QStringLiteral("{L} + i * 3, {P} + i / 2, mod(i, 20) + 1, 'ADICIONAL', 2, 1"), ped, lin));
    preencherDia(300, QStringLiteral("mesas_recebimento"),
                 QStringLiteral("cd_desc, cd_pedido, data_movimento, fpagto, operador, recebido, valor"),
                 a(QStringLiteral("{L} + i, {P} + i, {D}, iif(mod(i, 3) = 0, 'DINHEIRO', 'PIX'), 'CAIXA', 66, 66"), ped, lin));
    const qint64 pedC = ped + 2000, linC = lin + 20000;
    preencherDia(40, QStringLiteral("comanda"), QStringLiteral("cd_pedido, numero, data, hora, aberto, cancelado, operador, subtotal, total"),
                 a(QStringLiteral("{P} + i, mod(i, 200) + 1, {D}, '12:00', 0, 0, 'CAIXA', 30, 30"), pedC, linC));
    preencherDia(240, QStringLiteral("comanda_descricao"),
                 QStringLiteral("cd_desc, cd_pedido, item, codigo, descricao, quantidade, unitario, total"),
                 a(QStringLiteral("{L} + i, {P} + i / 6, mod(i, 6) + 1, mod(i, 20) + 1, 'PRODUTO', 1, 5, 5"), pedC,
                   linC));
    preencherDia(40, QStringLiteral("comanda_recebimento"),
                 QStringLiteral("cd_desc, cd_pedido, data_movimento, fpagto, operador, recebido, valor"),
                 a(QStringLiteral("{L} + i, {P} + i, {D}, 'PIX', 'CAIXA', 30, 30"), pedC, linC));
    const qint64 pedB = ped + 4000, linB = lin + 40000;
    preencherDia(200, QStringLiteral("pdv"), QStringLiteral("cd_pedido, data, hora, sub_total, total, cancelado"),
                 a(QStringLiteral("{P} + i, {D}, '12:00', 30, 30, 0"), pedB, linB));
    preencherDia(1200, QStringLiteral("pdv_descricao"),
                 QStringLiteral("cd_desc, cd_pedido, item, codigo, descricao, quantidade, unitario, total"),
                 a(QStringLiteral("{L} + i, {P} + i / 6, mod(i, 6) + 1, mod(i, 20) + 1, 'PRODUTO', 1, 5, 5"), pedB,
                   linB));
    preencherDia(200, QStringLiteral("pdv_recebimento"),
                 QStringLiteral("cd_desc, cd_pedido, data_movimento, fpagto, operador, recebido, valor"),
                 a(QStringLiteral("{L} + i, {P} + i, {D}, 'CARTAO', 'CAIXA', 30, 30"), pedB, linB));
    const qint64 pedE = ped + 6000, linE = lin + 60000;
    preencherDia(150, QStringLiteral("pedidos"),
                 QStringLiteral("cd_entrega, numero_entrega, status, tipo_pedido, data, hora, data_movimento, cliente, cd_cliente, rua, "
                                "numero, bairro, subtotal, tx_entrega"),
                 a(QStringLiteral("{P} + i, i + 1, '6 - PEDIDO ENTREGUE', 'DELIVERY', {D}, '19:00', {D}, 'CLIENTE ' || mod(i * 37, 50), "
                                  "mod(i * 37, 50) + 1, 'RUA', '1', 'CENTRO', 40, 5"),
                   pedE, linE));
    preencherDia(900, QStringLiteral("pedidos_descricao"),
                 QStringLiteral("cd_desc, cd_entrega, item, codigo, nome, quantidade, unitario, total, data_movimento"),
                 a(QStringLiteral("{L} + i, {P} + i / 6, mod(i, 6) + 1, mod(i, 20) + 1, 'PRODUTO', 1, 7, 7, {D}"), pedE, linE));
    preencherDia(150, QStringLiteral("pedidos_recebimento"),
                 QStringLiteral("cd_desc, cd_entrega, data_movimento, fpagto, operador, recebido, valor"),
                 a(QStringLiteral("{L} + i, {P} + i, {D}, 'DINHEIRO', 'CAIXA', 45, 45"), pedE, linE));
    preencherDia(690, QStringLiteral("recebimento"),
                 QStringLiteral("cd_desc, cd_caixa, cd_pedido, data, data_movimento, modulo, feito_por, fpagto, operador, recebido, valor"),
                 a(QStringLiteral("{L} + 80000 + i, 1, {P} + i, {D}, {D}, 'MESAS', 'LOJA', 'PIX', 'CAIXA', 40, 40"), ped, lin));
    preencherDia(4140, QStringLiteral("produtos_vendidos"),
                 QStringLiteral("cd_desc, cd_pedido, codigo, nome, quantidade, unitario, total, data_movimento"),
                 a(QStringLiteral("{L} + i, {P} + i / 6, mod(i, 20) + 1, 'PRODUTO', 1, 8, 8, {D}"), ped, lin));
    preencherDia(4, QStringLiteral("livro_caixa"),
                 QStringLiteral("cd_livro_caixa, historico, data_lancamento, data_sistema, hora, sinal, valor, operador"),
                 a(QStringLiteral("{L} + i, 'MOVIMENTO DO DIA', {D}, {D}, '23:00', iif(mod(i, 2) = 0, '+', '-'), 100, 'CAIXA'"), ped, lin));
}

// The close of a business day and the move of its rows into the history tables. Before each run
// the next day is opened and filled with a busy day's rows (not timed).
void BM_Caminho_Encerramento_Dia(benchmark::State &state) {
    QDateTime dia;
    medir(
        state,
        [](int) {
            Procedimentos_encerrar_caixa();
            Mover_Dados_Para_TabMov();
            return true;
        },
        [&] {
            dia = Armazem_Movimento()->Ler_Estado().data_movimento;
            return dia.isValid();
        },
        [&](int i) {
            TEstadoMovimento estado = Armazem_Movimento()->Ler_Estado();
            estado.movimento_aberto = 1;
            estado.data_movimento = dia.addDays(i + 1);
            Armazem_Movimento()->Gravar_Estado(estado);
            Variaveis().movimento.Data_Movimento = estado.data_movimento;
            diaDeVendas(i, estado.data_movimento.date());
            return true;
        });
}
BENCHMARK(BM_Caminho_Encerramento_Dia)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The movement summary's "Processar" over the last 30 business days, every operator (the days
// the close above moved among them).
void BM_Caminho_Resumo_Movimento(benchmark::State &state) {
    medir(state, [](int) {
        TFiltroMovimento f;
        f.final = Variaveis().movimento.Data_Movimento.date();
        f.inicial = f.final.addDays(-30);
        f.operador = kTodosOperadores;
        return !Totais_Movimento(f).total().isZero();
    });
}
BENCHMARK(BM_Caminho_Resumo_Movimento)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

// The login's password check.
void BM_Caminho_Login(benchmark::State &state) {
    medir(
        state,
        [](int) {
            const auto o = Operador_Por_Senha(QStringLiteral("4321"));
            return o && o->cd_usuario == 900001;
        },
        operadorCaixa);
}
BENCHMARK(BM_Caminho_Login)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

bool iniciarNaLoja() {
    TDM2 dm;
    DM2 = &dm;
    const bool ok = Iniciar_Ate_Principal(dm);
    Liberar_Queries();
    DM2 = nullptr;
    return ok;
}

// The start-up on the store's own installation: its program folder holds the store's database as
// banco.fdb, so the start-up opens it. A first start (not timed) takes the folder as a server's.
void BM_Caminho_Inicio_Janela_Principal(benchmark::State &state) {
    medir(
        state, [](int) { return iniciarNaLoja(); },
        [] {
            QFile marcador(Caminho_Programa(QStringLiteral("config_srv.bin")));
            if (!marcador.open(QIODevice::WriteOnly) || marcador.write("x\n") != 2) return false;
            marcador.close();
            return iniciarNaLoja();
        });
    // The benchmarks after this one find the store as they left it.
    if (lojaEmUso()) lojaEmUso()->usar();
}
BENCHMARK(BM_Caminho_Inicio_Janela_Principal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);


// ---- the period reports

// What the report previews were handed: the laid-out pages the screen paints as they come into
// view (its PDF is written only when saved), so that every run lays its report out whole; and the
// rows the report listed, so that a run over an empty list shows as one.
class PreviaPeriodo final : public Visualizador {
public:
    void visualizar(const QByteArray &pdf, const QString &) override { paginas = pdf.isEmpty() ? 0 : 1; }
    bool visualizarDisposicao(const Relatorio &r, std::shared_ptr<const Disposicao> d, const QString &) override {
        paginas = static_cast<qsizetype>(d->paginas.size());
        linhas = r.dadosPrincipais() ? r.dadosPrincipais()->quantidade() : 0;
        ultima = std::move(d);
        return true;
    }
    qsizetype paginas = 0;
    int linhas = 0;
    std::shared_ptr<const Disposicao> ultima;
};

// The periods a store's owner asks for: argument 0 the open business day, 1 the 30 days before
// it, 2 the whole year up to the open day.
TPeriodoRelatorio periodoDaLoja(int qual, const QString &parametro = {}) {
    const QDate dia = Armazem_Movimento()->Ler_Estado().data_movimento.date();
    switch (qual) {
    case 0: return Periodo_De(dia, dia, parametro);
    case 1: return Periodo_De(dia.addDays(-30), dia.addDays(-1), parametro);
    default: return Periodo_De(dia.addDays(-365), dia, parametro);
    }
}

// A report generator to its preview's laid-out pages, on store range(0) for period range(1); the
// rows it listed in the counter linhas. `parametro` is asked of the open store before the runs.
void medirRelatorio(benchmark::State &state, const std::function<bool(const TPeriodoRelatorio &)> &gerar,
                    const std::function<QString()> &parametro = {}) {
    PreviaPeriodo previa;
    definirVisualizador(&previa);
    Somente_Fiscal() = false;
    QString valor;
    medir(
        state,
        [&](int) {
            previa.paginas = 0;
            gerar(periodoDaLoja(static_cast<int>(state.range(1)), valor));
            return previa.paginas > 0;
        },
        [&] {
            if (parametro) valor = parametro();
            return true;
        });
    state.counters["linhas"] = previa.linhas;
    definirVisualizador(nullptr);
}

std::function<QString()> fixo(const QString &valor) {
    return [valor] { return valor; };
}

// The registered courier with the most deliveries in the store's history: the list of one
// courier's deliveries then lists rows of its period.
QString entregadorComEntregas() {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select first 1 f.reduzido from funcionarios f where f.funcao = 'ENTREGADOR' order by "
                             "(select count(*) from pedidos_mov p where p.entregador_nome = f.reduzido) desc, f.reduzido"));
    q->Open();
    if (q->Eof()) throw std::runtime_error("a loja não tem entregador cadastrado");
    return q->Fields(0).AsString().trimmed();
}

#define BM_PERIODO(nome) BENCHMARK(nome)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->Iterations(3)

void BM_Periodo_Comissao_Garcom(benchmark::State &state) { medirRelatorio(state, Relatorio_Comissao_Garcom); }
BM_PERIODO(BM_Periodo_Comissao_Garcom);

void BM_Periodo_Comissao_Entregador(benchmark::State &state) { medirRelatorio(state, Relatorio_Comissao_Entregador); }
BM_PERIODO(BM_Periodo_Comissao_Entregador);

void BM_Periodo_Pedidos_Delivery(benchmark::State &state) { medirRelatorio(state, Relatorio_Pedidos_Delivery); }
BM_PERIODO(BM_Periodo_Pedidos_Delivery);

// The same list saved as a PDF from its preview ("Salvar PDF"): the layout written out whole.
void BM_Periodo_Pedidos_Delivery_Pdf(benchmark::State &state) {
    PreviaPeriodo previa;
    definirVisualizador(&previa);
    medir(state, [&](int) {
        previa.ultima.reset();
        Relatorio_Pedidos_Delivery(periodoDaLoja(static_cast<int>(state.range(1))));
        return previa.ultima && !Pdf_Da_Disposicao(*previa.ultima, QStringLiteral("Relatório de Pedidos Delivery")).isEmpty();
    });
    state.counters["linhas"] = previa.linhas;
    definirVisualizador(nullptr);
}
BM_PERIODO(BM_Periodo_Pedidos_Delivery_Pdf);

void BM_Periodo_Entregas_Entregador(benchmark::State &state) {
    medirRelatorio(state, Relatorio_Entregas_Entregador, entregadorComEntregas);
}
BM_PERIODO(BM_Periodo_Entregas_Entregador);

void BM_Periodo_Comissao_Garcom_Detalhado(benchmark::State &state) {
    medirRelatorio(state, Relatorio_Comissao_Garcom_Detalhado, fixo(QStringLiteral("GARCOM")));
}
BM_PERIODO(BM_Periodo_Comissao_Garcom_Detalhado);

void BM_Periodo_Produtos_Vendidos(benchmark::State &state) { medirRelatorio(state, Relatorio_Produtos_Vendidos); }
BM_PERIODO(BM_Periodo_Produtos_Vendidos);

void BM_Periodo_Produtos_Vendidos_40(benchmark::State &state) { medirRelatorio(state, Produtos_Vendidos_40); }
BM_PERIODO(BM_Periodo_Produtos_Vendidos_40);

// The customer register listed whole (the list asks for no period: every period lists the same).
void BM_Periodo_Clientes(benchmark::State &state) {
    medirRelatorio(state, [](const TPeriodoRelatorio &) { return Relatorio_Clientes(); });
}
BM_PERIODO(BM_Periodo_Clientes);

void BM_Periodo_Pizzas_Tamanho(benchmark::State &state) { medirRelatorio(state, Relatorio_Pizzas_Vendidas_Tamanho); }
BM_PERIODO(BM_Periodo_Pizzas_Tamanho);

void BM_Periodo_Produtos_Cancelados_Mesa(benchmark::State &state) { medirRelatorio(state, Produtos_Cancelados_Mesa_40); }
BM_PERIODO(BM_Periodo_Produtos_Cancelados_Mesa);

void BM_Periodo_Vendas_PDV(benchmark::State &state) { medirRelatorio(state, Relatorio_Pedidos_Vendas_PDV); }
BM_PERIODO(BM_Periodo_Vendas_PDV);

void BM_Periodo_Comissao_Vendedores(benchmark::State &state) { medirRelatorio(state, Relatorio_Comissao_Vendedores); }
BM_PERIODO(BM_Periodo_Comissao_Vendedores);

void BM_Periodo_NFCe_Emitidas(benchmark::State &state) { medirRelatorio(state, Relatorio_NFCe_Emitidas); }
BM_PERIODO(BM_Periodo_NFCe_Emitidas);

void BM_Periodo_Contas_Receber(benchmark::State &state) { medirRelatorio(state, Relatorio_Contas_Receber, fixo(QStringLiteral("TODOS"))); }
BM_PERIODO(BM_Periodo_Contas_Receber);

void BM_Periodo_Contas_Recebidas(benchmark::State &state) { medirRelatorio(state, Relatorio_Contas_Recebidas); }
BM_PERIODO(BM_Periodo_Contas_Recebidas);

// The movement summary's report data (the screen's "Imprimir"), every operator.
void BM_Periodo_Resumo_Movimento(benchmark::State &state) {
    int linhas = 0;
    medir(state, [&](int) {
        const TPeriodoRelatorio p = periodoDaLoja(static_cast<int>(state.range(1)));
        TFiltroMovimento f;
        f.inicial = p.inicio;
        f.final = p.fim;
        f.operador = kTodosOperadores;
        const TRelatorioMovimento d = Dados_Relatorio_Movimento(f);
        benchmark::DoNotOptimize(d.total_despesas);
        linhas = static_cast<int>(d.operadores.size() + d.bandeiras.size() + d.despesas.size() / 3);
        return true;
    });
    // The report's lines of its own: operators, card brands, withdrawals and expenses.
    state.counters["linhas"] = linhas;
}
BM_PERIODO(BM_Periodo_Resumo_Movimento);

}  // namespace
