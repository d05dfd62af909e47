#include "bancada/bancada.h"

#include "bancada/diario.h"
#include "bancada/estacao.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade_mysql.h"
#include "shell/banco/modo_nuvem.h"
#include "support/base/prazo_teste.h"
#include "support/firebird_servidor.h"
#include "support/mariadb_servidor.h"
#include "support/nuvem_app.h"
#include "support/servidor_tcp_teste.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include <unistd.h>

namespace {

const QString kConexaoNuvem = QStringLiteral("bancada_nuvem");

// The store of the run: three kitchen sectors, products with and without the service charge,
// the waiter the workstations launch for, the cash register open.
void preencherLoja() {
    const char *grupos[][3] = {{"1", "LANCHES", "Lanche"}, {"2", "BEBIDAS", "Bebidas"}, {"3", "COZINHA", "Cozinha"}};
    for (const auto &g : grupos)
        Executar_Comando(QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao) values (?, ?, ?)"),
                         {QString::fromLatin1(g[0]).toInt(), QString::fromLatin1(g[1]), QString::fromLatin1(g[2])});
    struct P {
        int cd;
        const char *codigo, *nome, *grupo, *venda;
        int taxa;
    };
    const P produtos[] = {{1, "000010", "X-BURGER", "LANCHES", "18.50", 1},       {2, "000011", "X-SALADA", "LANCHES", "19.90", 1},
                          {3, "000020", "SUCO DE LARANJA", "BEBIDAS", "8.00", 0}, {4, "000021", "REFRIGERANTE LATA", "BEBIDAS", "6.50", 1},
                          {5, "000040", "FILE A PARMEGIANA", "COZINHA", "42.00", 1}, {6, "000041", "ARROZ", "COZINHA", "9.90", 1}};
    for (const P &p : produtos)
        Executar_Comando(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, grupo, tipo, venda, cobrar_taxa_servico) "
                                        "values (?, ?, ?, ?, ?, 'Normal', ?, ?)"),
                         {p.cd, QString::fromLatin1(p.codigo), QString::fromLatin1(p.nome), QString::fromLatin1(p.nome),
                          QString::fromLatin1(p.grupo), QString::fromLatin1(p.venda), p.taxa});
    Executar_Comando(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, reduzido, senha, funcao) "
                                    "values (1, '000007', 'JOAO', '4321', 'GARCOM')"));
    Executar_Comando(QStringLiteral("update parametros set cd_caixa = 1, caixa_status = 'ABERTO'"));
}

struct TEstacaoControlada {
    int numero = 0;
    int geracao = 0;
    std::unique_ptr<QProcess> processo;
    std::unique_ptr<TEstadoCompartilhado> estado;

    bool viva() {
        if (!processo) return false;
        if (processo->state() == QProcess::NotRunning) return false;
        return !processo->waitForFinished(0);
    }
};

double percentil(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
    return v[std::min(k, v.size() - 1)];
}

QString ms(double v) { return QString::number(v, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" ms"); }

class TExecucao {
public:
    TExecucao(const TConfigBancada &c, TRelatorioBancada &r)
        : c_(c), r_(r), verificador_(c.prazoReserva() + TVerificador::kMargemBloqueioMs) {}
    void executar();

private:
    void dizer(const QString &linha) const {
        if (c_.progresso) c_.progresso(linha);
    }
    bool prepararServidores();
    bool iniciar(TEstacaoControlada &e);
    bool aguardarPausa();
    void ordenar(TOrdemEstacao o) {
        for (auto &e : estacoes_) e.estado->ordenar(o);
    }
    // A workstation that ended on its own: counted, restarted. False when it cannot start again.
    bool vigiar(TOrdemEstacao depois);
    TVerificacao verificar();
    // Adds a check's cases to those seen; how many of each rule were new.
    std::map<TInvariante, int> guardar(const TVerificacao &v);
    void turno();
    // One held connection of the last workstation, from its closing screen (Nenhum) or from
    // inside the open unit of a save, to the network's return.
    bool reter(TSaveRetido save, bool piscar = false);
    // The network's silence under the last workstation at `mesa` until another workstation got
    // through there (or the limit and as much again passed), then its return once the save that
    // went into the silence ended.
    bool silenciar(TEstacaoControlada &e, int mesa, TSaveRetido save);
    void quedas();
    bool encerrar();
    void figuras();
    QString ultimasLinhas(const TEstacaoControlada &e) const;

    const TConfigBancada &c_;
    TRelatorioBancada &r_;
    std::unique_ptr<BancoServidorTeste> banco_;
    std::unique_ptr<ReleTcpTeste> rele_;  // the last workstation's way to the server, with held connections
    MariaDBServidor *nuvem_ = nullptr;
    QString pasta_;
    std::unique_ptr<QTemporaryDir> temporaria_;
    std::vector<TEstacaoControlada> estacoes_;
    TVerificador verificador_;
    std::set<QString> caidas_;
    QRandomGenerator sorteio_;
    qint64 inicioTurno_ = 0, fimTurno_ = 0;
};

bool TExecucao::prepararServidores() {
    banco_ = std::make_unique<BancoServidorTeste>(QStringLiteral("bancada.fdb"));
    if (!banco_->pronto()) {
        r_.erro = QStringLiteral("servidor Firebird: ") + banco_->erro();
        return false;
    }
    if (c_.retencoes > 0 || c_.retencoesNaUnidade > 0 || c_.piscadas > 0) rele_ = std::make_unique<ReleTcpTeste>(banco_->servidor().porta());
    nuvem_ = &mariadbServidor();
    if (!nuvem_->iniciado()) {
        r_.erro = QStringLiteral("servidor MariaDB: ") + nuvem_->erro();
        return false;
    }
    QSqlDatabase n = nuvem_->conexao(kConexaoNuvem);
    if (!n.isOpen()) {
        r_.erro = QStringLiteral("a nuvem não abriu");
        return false;
    }
    TModoNuvem &m = Modo_Nuvem();
    m.Conexao = kConexaoNuvem;
    m.Nivel_Estacao = m.Nivel_Replicacao = 2;
    m.Conectado_Nuvem = true;
    QString erro;
    // The cloud as a store has it: the app tables and the mirrors the table closing writes.
    if (!criarNuvemApp(n, &erro) || !criarTabelaEspelho(n, QStringLiteral("produtos_vendidos"), &erro)) {
        r_.erro = QStringLiteral("nuvem: ") + erro;
        return false;
    }
    const TResultadoUpgradeNuvem u = Criar_Campos_NovosMYSQL(QStringLiteral("SP"));
    if (!u.falhas.isEmpty()) {
        r_.erro = QStringLiteral("nuvem: ") + u.falhas.join(QStringLiteral("; "));
        return false;
    }
    try {
        preencherLoja();
    } catch (const ErroBanco &e) {
        r_.erro = QStringLiteral("loja: ") + e.mensagem();
        return false;
    }
    return true;
}

QString TExecucao::ultimasLinhas(const TEstacaoControlada &e) const {
    QStringList l;
    for (const QString &arquivo : {pasta_ + QStringLiteral("/estacao-%1.saida").arg(e.numero), Arquivo_Diario(pasta_, e.numero)}) {
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly)) l += QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(-5);
    }
    return l.mid(std::max<qsizetype>(0, l.size() - 8)).join(QStringLiteral(" / "));
}

bool TExecucao::iniciar(TEstacaoControlada &e) {
    if (!e.estado) e.estado = std::make_unique<TEstadoCompartilhado>(Arquivo_Estado(pasta_, e.numero));
    if (!e.estado->valido()) {
        r_.erro = QStringLiteral("estado compartilhado da estação %1").arg(e.numero);
        return false;
    }
    e.estado->ordenar(TOrdemEstacao::Pausar);
    e.estado->marcarPronta(false);
    e.estado->bloco().fase.store(static_cast<std::int32_t>(TFaseEstacao::Iniciando));

    TParametrosEstacao p;
    p.numero = e.numero;
    p.geracao = e.geracao;
    p.pasta = pasta_;
    const EnderecoBanco end = banco_->endereco();
    p.host = end.host;
    p.porta = rele_ && e.numero == c_.processos ? rele_->porta() : end.porta;
    p.prazoReservaMs = c_.prazoReservaMs;
    p.esperaTravaS = c_.esperaTravaS;
    p.caminho = end.caminho;
    p.usuario = banco_->servidor().usuario();
    p.portaNuvem = nuvem_->porta();
    p.usuarioNuvem = nuvem_->usuario();
    p.bancoNuvem = nuvem_->banco();
    p.mesas = c_.mesas;
    p.chanceFechamentoPorMil = c_.fecharPorMil;
    p.semente = static_cast<std::uint32_t>(r_.semente) ^ (static_cast<std::uint32_t>(e.numero) * 2654435761u) ^
                (static_cast<std::uint32_t>(e.geracao) * 40503u);

    auto processo = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kAmbienteSenhaBanco), banco_->servidor().senha());
    env.insert(QString::fromLatin1(kAmbienteSenhaNuvem), nuvem_->senha());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    processo->setProcessEnvironment(env);
    const QString saida = pasta_ + QStringLiteral("/estacao-%1.saida").arg(e.numero);
    processo->setStandardOutputFile(saida, QIODevice::Append);
    processo->setStandardErrorFile(saida, QIODevice::Append);
    processo->start(c_.programaEstacao, Argumentos_Estacao(p));
    if (!processo->waitForStarted(kPrazoTeste)) {
        r_.erro = QStringLiteral("a estação %1 não começou: %2").arg(e.numero).arg(processo->errorString());
        return false;
    }
    e.processo = std::move(processo);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kPrazoTeste) {
        if (e.estado->pronta() && e.estado->fase() == TFaseEstacao::Pausada) return true;
        if (!e.viva()) break;
        QThread::msleep(5);
    }
    r_.erro = QStringLiteral("a estação %1 não ficou pronta: %2").arg(e.numero).arg(ultimasLinhas(e));
    return false;
}

bool TExecucao::vigiar(TOrdemEstacao depois) {
    for (auto &e : estacoes_) {
        if (e.viva()) continue;
        const int status = e.processo ? e.processo->exitCode() : -1;
        caidas_.insert(QStringLiteral("E%1G%2 status %3: %4").arg(e.numero).arg(e.geracao).arg(status).arg(ultimasLinhas(e).left(200)));
        dizer(QStringLiteral("a estação %1 caiu sozinha; reiniciando").arg(e.numero));
        ++e.geracao;
        ++r_.figuras.reinicios;
        if (!iniciar(e)) return false;
        e.estado->ordenar(depois);
    }
    return true;
}

bool TExecucao::aguardarPausa() {
    ordenar(TOrdemEstacao::Pausar);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kPrazoTeste) {
        bool todas = true;
        for (auto &e : estacoes_) {
            if (!e.viva()) {
                if (!vigiar(TOrdemEstacao::Pausar)) return false;
                todas = false;
                break;
            }
            if (e.estado->fase() != TFaseEstacao::Pausada) todas = false;
        }
        if (todas) return true;
        QThread::msleep(2);
    }
    r_.erro = QStringLiteral("as estações não pararam entre operações");
    return false;
}

TVerificacao TExecucao::verificar() {
    // The cloud may have been cut and come back: a fresh connection for the check.
    QSqlDatabase n = nuvem_->conexao(kConexaoNuvem);
    std::optional<QSqlDatabase> nuvem;
    if (n.isOpen()) nuvem = n;
    TVerificacao v = verificador_.Verificar(Ler_Diarios(pasta_), nuvem);
    if (!nuvem) v.adicionar(TInvariante::SemCopiaNaNuvem, QStringLiteral("a nuvem não abriu para a verificação"));
    for (const QString &c : caidas_) v.adicionar(TInvariante::EstacoesCaidas, c);
    return v;
}

std::map<TInvariante, int> TExecucao::guardar(const TVerificacao &v) {
    std::map<TInvariante, int> novos;
    for (const auto &[i, c] : v.casos) {
        QSet<QString> &vistos = r_.vistos[i];
        for (const QString &caso : c) {
            if (vistos.contains(caso)) continue;
            ++novos[i];
            vistos.insert(caso);
            if (v.detalhes.count({i, caso})) r_.detalhes[{i, caso}] = v.detalhes.at({i, caso});
        }
    }
    return novos;
}

void TExecucao::turno() {
    dizer(QStringLiteral("turno: %1 estações, %2 s, %3 mesas, %4 cortes da nuvem").arg(c_.processos).arg(c_.segundos).arg(c_.mesas).arg(c_.cortes));
    qint64 duracao = qint64(c_.segundos) * 1000;
    struct Corte {
        qint64 inicio, fim;
        bool feito = false, religado = false;
    };
    std::vector<Corte> cortes;
    for (int i = 0; i < c_.cortes; ++i) {
        const qint64 inicio = duracao * (i + 1) / (c_.cortes + 1);
        cortes.push_back({inicio, inicio + std::min<qint64>(duracao / (2 * (c_.cortes + 1)), 10000)});
    }
    // The held connections, evenly through the shift: inside a launch, a closing's save and a
    // print claim in turn, the closing screen's among them.
    // A blink before a launch stands apart from the plain launch.
    struct Retencao {
        TSaveRetido save;
        bool piscar;
    };
    std::vector<Retencao> saves;
    for (int i = 0, k = 0, p = 0; i < c_.retencoes || k < c_.retencoesNaUnidade || p < c_.piscadas;) {
        if (k < c_.retencoesNaUnidade) saves.push_back({static_cast<TSaveRetido>(1 + k++ % 3), false});
        if (i < c_.retencoes) saves.push_back({TSaveRetido::Nenhum, false}), ++i;
        if (p < c_.piscadas) saves.push_back({TSaveRetido::Lancamento, true}), ++p;
    }
    std::vector<qint64> retencoes;
    const auto n = static_cast<qint64>(saves.size());
    for (qint64 i = 0; i < n; ++i) retencoes.push_back(duracao * (2 * i + 1) / (2 * (n + 1)));
    ordenar(TOrdemEstacao::Rodar);
    inicioTurno_ = QDateTime::currentMSecsSinceEpoch();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < duracao) {
        if (!retencoes.empty() && t.elapsed() >= retencoes.front()) {
            retencoes.erase(retencoes.begin());
            const Retencao save = saves.front();
            saves.erase(saves.begin());
            // A cut does not last through a held connection (minutes with the program's lease:
            // a backlog no store builds in a cut); the shift, and the cuts still to come in it,
            // move past it.
            for (Corte &k : cortes)
                if (k.feito && !k.religado) {
                    k.religado = true;
                    if (!nuvem_->religar()) r_.erro = QStringLiteral("a nuvem não voltou: ") + nuvem_->erro();
                    dizer(QStringLiteral("nuvem de volta"));
                }
            const qint64 antes = t.elapsed();
            if (!r_.erro.isEmpty() || !reter(save.save, save.piscar)) return;
            const qint64 retida = t.elapsed() - antes;
            duracao += retida;
            for (Corte &k : cortes)
                if (!k.feito) {
                    k.inicio += retida;
                    k.fim += retida;
                }
        }
        for (Corte &k : cortes) {
            if (!k.feito && t.elapsed() >= k.inicio) {
                k.feito = true;
                dizer(QStringLiteral("nuvem cortada"));
                nuvem_->desligar();
                ++r_.figuras.cortesFeitos;
            }
            if (k.feito && !k.religado && t.elapsed() >= k.fim) {
                k.religado = true;
                if (!nuvem_->religar()) r_.erro = QStringLiteral("a nuvem não voltou: ") + nuvem_->erro();
                dizer(QStringLiteral("nuvem de volta"));
            }
        }
        if (!r_.erro.isEmpty() || !vigiar(TOrdemEstacao::Rodar)) return;
        QThread::msleep(20);
    }
    for (Corte &k : cortes)
        if (k.feito && !k.religado && !nuvem_->religar()) r_.erro = QStringLiteral("a nuvem não voltou: ") + nuvem_->erro();
    if (!r_.erro.isEmpty()) return;
    // Until the workstations have done what the run asks of them, however slow the machine.
    const auto feitos = [this](int &lancamentos, int &fechamentos) {
        const TDiarios d = Ler_Diarios(pasta_);
        lancamentos = fechamentos = 0;
        for (const TLancamentoLido &l : d.lancamentos) lancamentos += l.desfecho == TDesfechoOp::Feito;
        for (const TFechamentoLido &f : d.fechamentos) fechamentos += f.desfecho == TDesfechoOp::Feito;
    };
    QElapsedTimer alem;
    alem.start();
    for (int lancamentos = 0, fechamentos = 0;;) {
        feitos(lancamentos, fechamentos);
        if (lancamentos >= c_.minimoLancamentos && fechamentos >= c_.minimoFechamentos) break;
        if (alem.elapsed() > kPrazoTeste) {
            r_.erro = QStringLiteral("o turno não chegou a %1 lançamentos e %2 fechamentos (%3 e %4)")
                          .arg(c_.minimoLancamentos)
                          .arg(c_.minimoFechamentos)
                          .arg(lancamentos)
                          .arg(fechamentos);
            return;
        }
        if (!vigiar(TOrdemEstacao::Rodar)) return;
        QThread::msleep(200);
    }
    fimTurno_ = QDateTime::currentMSecsSinceEpoch();
    if (!r_.erro.isEmpty() || !aguardarPausa()) return;
    r_.turno = verificar();
    guardar(r_.turno);
    dizer(QStringLiteral("turno verificado"));
}

bool TExecucao::reter(TSaveRetido save, bool piscar) {
    TEstacaoControlada &e = estacoes_.back();
    TBlocoEstado &b = e.estado->bloco();
    const bool naTela = save == TSaveRetido::Nenhum;
    const TFaseEstacao parada = naTela ? TFaseEstacao::Tela : TFaseEstacao::Retida;
    b.mesaNaTela.store(0);
    if (piscar && !naTela) b.piscarAntes.store(1);
    if (naTela) b.pararNaTela.store(1);
    else b.pararNaUnidade.store(static_cast<std::int32_t>(save));
    const auto largar = [&b] {
        b.piscarAntes.store(0);
        b.pararNaTela.store(0);
        b.pararNaUnidade.store(0);
    };
    QElapsedTimer t;
    t.start();
    // The blink: the workstation stopped before its save, every connection it has is reset, and
    // the save then opens a new one.
    while (b.piscarAntes.load() != 0) {
        if (t.elapsed() > kPrazoTeste) {
            largar();
            r_.erro = QStringLiteral("a estação %1 não parou antes de %2").arg(e.numero).arg(Nome_Save_Retido(save));
            return false;
        }
        if (!vigiar(TOrdemEstacao::Rodar)) {
            largar();
            return false;
        }
        if (e.estado->fase() == TFaseEstacao::Piscando) {
            rele_->reiniciar();
            TDiario(Arquivo_Diario(pasta_, e.numero)).escrever(QStringLiteral("PISCOU"), {});
            dizer(QStringLiteral("rede da estação %1 piscou antes de %2").arg(e.numero).arg(Nome_Save_Retido(save)));
            ++r_.figuras.piscadasFeitas;
            b.piscarAntes.store(0);
            break;
        }
        QThread::msleep(1);
    }
    // The table is written before the step is entered; every closing passes the screen's step.
    while (e.estado->fase() != parada || b.mesaNaTela.load() == 0) {
        if (t.elapsed() > kPrazoTeste) {
            largar();
            r_.erro = QStringLiteral("a estação %1 não parou em %2").arg(e.numero).arg(Nome_Save_Retido(save));
            return false;
        }
        if (!vigiar(TOrdemEstacao::Rodar)) {
            largar();
            return false;
        }
        QThread::msleep(5);
    }
    const int mesa = b.mesaNaTela.load();
    if (naTela) {
        // First the operator stays at the screen past the lease and a renewal: the claim,
        // renewed, keeps the table this workstation's (the check looks at who got through
        // meanwhile).
        const qint64 prazo = c_.prazoReserva();
        TDiario(Arquivo_Diario(pasta_, e.numero)).escrever(QStringLiteral("TELA"), {QString::number(mesa)});
        dizer(QStringLiteral("estação %1 na tela de fechamento da mesa %2").arg(e.numero).arg(mesa));
        for (t.restart(); t.elapsed() < prazo + prazo / 4;) {
            if (!vigiar(TOrdemEstacao::Rodar)) {
                largar();
                return false;
            }
            QThread::msleep(50);
        }
    }
    return silenciar(e, mesa, save);
}

bool TExecucao::silenciar(TEstacaoControlada &e, int mesa, TSaveRetido save) {
    TBlocoEstado &b = e.estado->bloco();
    // From here on, what the workstations write: whether another one got through to that table.
    std::map<int, qint64> posicoes;
    TDiarios novos;
    Ler_Diarios_Novos(pasta_, posicoes, novos);
    novos = TDiarios{};
    rele_->congelar();
    // When the silent workstation's lease runs out, on the server's clock: its last renewal that
    // reached the server, plus the lease. The checker does not charge the program for the time
    // after it when no other workstation tried the table.
    qint64 vence = -1;
    try {
        auto q = Abrir_Consulta(QStringLiteral("select min(datediff(millisecond from v.RENOVACAO to current_timestamp)) from "
                                               "RENOVACOES_FECHAMENTO v join mon$attachments a on a.mon$attachment_id = v.CONEXAO "
                                               "where a.mon$remote_pid = ?"),
                                {e.processo->processId()});
        if (!q->Eof() && !q->Fields(0).IsNull()) vence = c_.prazoReserva() - q->Fields(0).AsLargeInt();
    } catch (const std::exception &) {
    }
    TDiario(Arquivo_Diario(pasta_, e.numero))
        .escrever(QStringLiteral("CONGELADA"), {QString::number(mesa), QString::number(static_cast<int>(save)),
                                                vence < 0 ? QString() : QString::number(vence)});
    // The save goes on into the silence, as the operator's key (or the program) would send it.
    b.pararNaTela.store(0);
    b.pararNaUnidade.store(0);
    dizer(QStringLiteral("rede da estação %1 em silêncio em %2 da mesa %3").arg(e.numero).arg(Nome_Save_Retido(save)).arg(mesa));
    // Past the checker's limit by as much again, so that a late release is still measured.
    const qint64 espera =
        2 * (c_.prazoReserva() + TVerificador::kMargemBloqueioMs + (save != TSaveRetido::Nenhum ? TVerificador::kLimiteEsperaMs : 0));
    bool ok = true;
    QElapsedTimer t;
    for (t.start(); t.elapsed() < espera;) {
        QThread::msleep(50);
        Ler_Diarios_Novos(pasta_, posicoes, novos);
        const std::vector<TBloqueioMedido> medidos = Medir_Bloqueios(novos);
        if (!medidos.empty() && medidos.back().liberada) {
            dizer(QStringLiteral("mesa %1 livre %2 ms depois do silêncio; a reserva venceu %3 ms depois dele, e ninguém tentou a mesa "
                                 "por %4 ms depois disso")
                      .arg(mesa)
                      .arg(*medidos.back().liberada - medidos.back().congelada)
                      .arg(vence < 0 ? QStringLiteral("?") : QString::number(vence))
                      .arg(medidos.back().ocioso));
            break;
        }
        if (!vigiar(TOrdemEstacao::Rodar)) {
            ok = false;
            break;
        }
    }
    rele_->soltar();
    const qint64 silencio = t.elapsed();
    // The network is back once the save that went into the silence ended (failed, its connection
    // ended by another workstation, or went through): its journal line falls within the silence.
    const std::uint32_t entradas = e.estado->entradas();
    for (t.restart(); ok && t.elapsed() < kPrazoTeste;) {
        const TFaseEstacao f = e.estado->fase();
        if (e.estado->entradas() != entradas && (f == TFaseEstacao::Ociosa || f == TFaseEstacao::Pausada || f == TFaseEstacao::Replay)) break;
        if (!e.viva()) break;
        QThread::msleep(5);
    }
    TDiario(Arquivo_Diario(pasta_, e.numero)).escrever(QStringLiteral("SOLTA"), {QString::number(mesa)});
    if (ok && !vigiar(TOrdemEstacao::Rodar)) ok = false;
    ++r_.figuras.retencoesFeitas;
    if (save != TSaveRetido::Nenhum) ++r_.figuras.retencoesNaUnidadeFeitas;
    dizer(QStringLiteral("rede da estação %1 de volta depois de %2 s").arg(e.numero).arg(silencio / 1000));
    return ok;
}

void TExecucao::quedas() {
    // The saves a kill strikes, in turn; how far into the step it strikes is drawn below a bound
    // that follows how long the step lasts.
    const TFaseEstacao alvos[] = {TFaseEstacao::Lancamento, TFaseEstacao::Impressao, TFaseEstacao::Pagamento, TFaseEstacao::Fechamento};
    std::map<TFaseEstacao, int> atrasoMaximoUs{{TFaseEstacao::Lancamento, 20000}, {TFaseEstacao::Impressao, 20000},
                                               {TFaseEstacao::Pagamento, 30000}, {TFaseEstacao::Fechamento, 30000}};
    for (int k = 0; k < c_.kills && r_.erro.isEmpty(); ++k) {
        const TFaseEstacao alvo = alvos[k % 4];
        TEstacaoControlada &v = estacoes_[sorteio_.bounded(static_cast<quint32>(estacoes_.size()))];
        ordenar(TOrdemEstacao::Rodar);
        TFaseEstacao morte = TFaseEstacao::Ociosa;
        QElapsedTimer espera;
        espera.start();
        QElapsedTimer vigia;
        vigia.start();
        for (;;) {
            if (vigia.elapsed() > 50) {
                if (!vigiar(TOrdemEstacao::Rodar)) return;
                vigia.restart();
            }
            // A step that does not come (closings are rarer than launches) does not hold the
            // loop up: after a while the kill strikes wherever the workstation is.
            if (espera.elapsed() > 60000) {
                morte = v.estado->fase();
                v.processo->kill();
                break;
            }
            if (v.estado->fase() != alvo) {
                ::usleep(200);
                continue;
            }
            const std::uint32_t entrada = v.estado->entradas();
            int &limite = atrasoMaximoUs[alvo];
            const int atraso = static_cast<int>(sorteio_.bounded(static_cast<quint32>(limite) + 1));
            QElapsedTimer a;
            a.start();
            while (a.nsecsElapsed() / 1000 < atraso && v.estado->entradas() == entrada) ::usleep(100);
            if (v.estado->entradas() == entrada) {
                v.processo->kill();
                morte = alvo;
                limite = std::min(limite + limite / 4, 2000000);
                break;
            }
            // The step ended first: strike earlier next time.
            limite = std::max(200, limite * 2 / 3);
        }
        v.processo->waitForFinished(kPrazoTeste);
        TKill kill;
        kill.estacao = v.numero;
        kill.fase = morte;
        // The workstation comes back as after a power cut, while the others go on; then all
        // stand still for the check.
        ++v.geracao;
        ++r_.figuras.reinicios;
        if (!iniciar(v) || !aguardarPausa()) return;
        kill.novos = guardar(verificar());
        r_.kills.push_back(kill);
        dizer(QStringLiteral("queda %1 de %2: estação %3 em %4%5")
                  .arg(k + 1)
                  .arg(c_.kills)
                  .arg(v.numero)
                  .arg(Nome_Fase(morte), kill.novos.empty() ? QString() : QStringLiteral(" (casos novos)")));
    }
}

bool TExecucao::encerrar() {
    ordenar(TOrdemEstacao::Parar);
    bool ok = true;
    for (auto &e : estacoes_) {
        if (!e.processo) continue;
        if (!e.processo->waitForFinished(kPrazoTeste)) {
            e.processo->kill();
            e.processo->waitForFinished(kPrazoTeste);
            caidas_.insert(QStringLiteral("E%1G%2 não parou").arg(e.numero).arg(e.geracao));
            ok = false;
        } else if (e.processo->exitStatus() != QProcess::NormalExit || e.processo->exitCode() != 0) {
            caidas_.insert(QStringLiteral("E%1G%2 saiu com %3: %4").arg(e.numero).arg(e.geracao).arg(e.processo->exitCode()).arg(ultimasLinhas(e).left(200)));
            ok = false;
        }
    }
    return ok;
}

void TExecucao::figuras() {
    const TDiarios d = Ler_Diarios(pasta_);
    TFigurasBancada &f = r_.figuras;
    std::vector<double> latencias;
    for (const TLancamentoLido &l : d.lancamentos) {
        ++f.lancamentos;
        if (l.desfecho == TDesfechoOp::Feito) ++f.lancamentosFeitos;
        else if (l.desfecho == TDesfechoOp::Recusado) ++f.lancamentosRecusados;
        else ++f.lancamentosFalhos;
        if (l.quando >= inicioTurno_ && l.quando <= fimTurno_) {
            ++f.lancamentosTurno;
            latencias.push_back(l.ms);
        }
    }
    f.p50 = percentil(latencias, 0.50);
    f.p99 = percentil(latencias, 0.99);
    f.maximo = latencias.empty() ? 0 : *std::max_element(latencias.begin(), latencias.end());
    for (const TFechamentoLido &x : d.fechamentos) {
        ++f.fechamentos;
        if (x.desfecho == TDesfechoOp::Feito) ++f.fechamentosFeitos;
        else if (x.desfecho == TDesfechoOp::Recusado) ++f.fechamentosRecusados;
        else ++f.fechamentosFalhos;
    }
    for (const TBloqueioMedido &b : Medir_Bloqueios(d))
        if (b.liberada) f.maiorBloqueioMs = std::max(f.maiorBloqueioMs, *b.liberada - b.congelada - b.ocioso);
    for (const TEsperaMedida &e : Medir_Esperas(d)) f.maiorEsperaMs = std::max(f.maiorEsperaMs, static_cast<qint64>(e.ms));
    // A workstation whose network never went silent should never lose a claim.
    for (const TFechamentoLido &x : d.fechamentos)
        f.reservasPerdidas += (c_.retencoes + c_.retencoesNaUnidade + c_.piscadas == 0 || x.estacao != c_.processos) &&
                              x.mensagem.contains(QStringLiteral("liberado para outras estações"));
    f.impressoes = static_cast<int>(d.impressoes.size());
    f.tickets = static_cast<int>(d.tickets.size());
    for (const TNuvemLida &n : d.nuvem) {
        ++f.replaysNuvem;
        f.instrucoesReplicadas += n.executados;
    }
}

void TExecucao::executar() {
    r_.config = c_;
    r_.semente = static_cast<int>(c_.semente != 0 ? c_.semente : QRandomGenerator::global()->generate() & 0x7fffffff);
    sorteio_.seed(static_cast<quint32>(r_.semente));
    if (c_.programaEstacao.isEmpty() || !QFile::exists(c_.programaEstacao)) {
        r_.erro = QStringLiteral("programa da estação não encontrado: ") + c_.programaEstacao;
        return;
    }
    if (c_.pasta.isEmpty()) {
        temporaria_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/velkaro-bancada-XXXXXX"));
        pasta_ = temporaria_->path();
    } else {
        pasta_ = c_.pasta;
        QDir().mkpath(pasta_);
    }
    dizer(QStringLiteral("servidores e loja"));
    if (!prepararServidores()) return;
    for (int n = 1; n <= c_.processos; ++n) {
        estacoes_.emplace_back();
        estacoes_.back().numero = n;
    }
    for (auto &e : estacoes_)
        if (!iniciar(e)) return;
    turno();
    if (r_.erro.isEmpty()) quedas();
    encerrar();
    if (r_.erro.isEmpty()) {
        r_.final = verificar();
        guardar(r_.final);
    }
    figuras();
    // Left for the next run of this process: no cloud, no data container of ours.
    for (auto &e : estacoes_)
        if (e.viva()) {
            e.processo->kill();
            e.processo->waitForFinished(kPrazoTeste);
        }
    Modo_Nuvem() = TModoNuvem{};
    QSqlDatabase::removeDatabase(kConexaoNuvem);
}

} // namespace

int TRelatorioBancada::vistosDe(TInvariante i) const {
    const auto it = vistos.find(i);
    return it == vistos.end() ? 0 : static_cast<int>(it->second.size());
}

QString TRelatorioBancada::texto() const {
    const TFigurasBancada &f = figuras;
    QStringList t;
    t << QStringLiteral("Bancada de estações: %1 estações, turno de %2 s, %3 mesas, %4 quedas, %5 cortes da nuvem (semente %6)")
             .arg(config.processos)
             .arg(config.segundos)
             .arg(config.mesas)
             .arg(config.kills)
             .arg(config.cortes)
             .arg(semente);
    if (!erro.isEmpty()) t << QStringLiteral("ERRO DA BANCADA: ") + erro;
    t << QStringLiteral("Lançamentos: %1 (%2 gravados, %3 recusados, %4 falharam)")
             .arg(f.lancamentos)
             .arg(f.lancamentosFeitos)
             .arg(f.lancamentosRecusados)
             .arg(f.lancamentosFalhos);
    t << QStringLiteral("Fechamentos: %1 (%2 gravados, %3 recusados, %4 falharam)")
             .arg(f.fechamentos)
             .arg(f.fechamentosFeitos)
             .arg(f.fechamentosRecusados)
             .arg(f.fechamentosFalhos);
    t << QStringLiteral("Impressões: %1 lotes, %2 comandas; nuvem: %3 voltas, %4 instruções da fila enviadas; %5 cortes; %6 reinícios")
             .arg(f.impressoes)
             .arg(f.tickets)
             .arg(f.replaysNuvem)
             .arg(f.instrucoesReplicadas)
             .arg(f.cortesFeitos)
             .arg(f.reinicios);
    t << QStringLiteral("Latência do lançamento no turno (%1 lançamentos): p50 %2, p99 %3, máximo %4")
             .arg(f.lancamentosTurno)
             .arg(ms(f.p50), ms(f.p99), ms(f.maximo));
    if (config.retencoes + config.retencoesNaUnidade + config.piscadas > 0)
        t << QStringLiteral("Conexões retidas: %1, %2 delas dentro de uma gravação aberta, %8 depois de a rede piscar (prazo da reserva %3 s, margem %4 s; "
                            "dentro de uma gravação mais a espera de %5 s); maior bloqueio de mesa depois delas: %6; "
                            "fechamentos de estações sem retenção recusados por reserva perdida: %7")
                 .arg(f.retencoesFeitas)
                 .arg(f.retencoesNaUnidadeFeitas)
                 .arg(config.prazoReserva() / 1000.0)
                 .arg(TVerificador::kMargemBloqueioMs / 1000.0)
                 .arg(kEsperaTravaSegundos)
                 .arg(f.maiorBloqueioMs < 0 ? QStringLiteral("não medido") : ms(static_cast<double>(f.maiorBloqueioMs)))
                 .arg(f.reservasPerdidas)
                 .arg(f.piscadasFeitas);
    t << QStringLiteral("Maior espera de um lançamento ou passo de fechamento fora das retenções: %1 (limite %2: espera de %3 s%4 e "
                        "margem de %5 s)")
             .arg(f.maiorEsperaMs < 0 ? QStringLiteral("nenhum") : ms(static_cast<double>(f.maiorEsperaMs)))
             .arg(ms(static_cast<double>(TVerificador::kLimiteEsperaMs)))
             .arg(kEsperaTravaSegundos)
             .arg(config.esperaTravaS > 0 ? QStringLiteral(", as estações com %1 s").arg(config.esperaTravaS) : QString())
             .arg(TVerificador::kMargemEsperaMs / 1000.0);
    std::map<TFaseEstacao, int> porFase, comCasos;
    std::map<TFaseEstacao, std::map<TInvariante, int>> novosPorFase;
    for (const TKill &k : kills) {
        ++porFase[k.fase];
        if (!k.novos.empty()) ++comCasos[k.fase];
        for (const auto &[i, n] : k.novos) novosPorFase[k.fase][i] += n;
    }
    if (!kills.empty()) {
        t << QStringLiteral("Quedas: %1, pelo passo em que a estação estava (casos novos: os que a verificação depois do reinício viu "
                            "pela primeira vez)")
                 .arg(kills.size());
        for (const auto &[fase, n] : porFase) {
            QStringList novos;
            for (const auto &[i, m] : novosPorFase[fase]) novos << QStringLiteral("%1 %2").arg(Nome_Invariante(i)).arg(m);
            t << QStringLiteral("  em %1: %2, %3 com casos novos%4")
                     .arg(Nome_Fase(fase))
                     .arg(n)
                     .arg(comCasos[fase])
                     .arg(novos.isEmpty() ? QString() : QStringLiteral(" (") + novos.join(QStringLiteral(", ")) + QLatin1Char(')'));
        }
    }
    t << QStringLiteral("%1 %2 %3 %4").arg(QStringLiteral("Regra").leftJustified(48), QStringLiteral("turno").rightJustified(7),
                                           QStringLiteral("quedas").rightJustified(7), QStringLiteral("fim").rightJustified(7));
    for (int k = 0; k < kInvariantes; ++k) {
        const auto i = static_cast<TInvariante>(k);
        int nasQuedas = 0;
        for (const TKill &q : kills)
            if (q.novos.count(i)) nasQuedas += q.novos.at(i);
        t << QStringLiteral("%1 %2 %3 %4")
                 .arg(Nome_Invariante(i).leftJustified(48, QLatin1Char('.')))
                 .arg(turno.total(i), 7)
                 .arg(nasQuedas, 7)
                 .arg(final.total(i), 7);
    }
    t << QStringLiteral("Verificado ao fim: %1 itens, %2 pedidos fechados, %3 abertos, %4 comandas, %5 linhas espelhadas%6; "
                        "%7 itens com a comanda de novo na volta da estação que caiu logo depois de a impressora tomá-la")
             .arg(final.itens)
             .arg(final.pedidosFechados)
             .arg(final.pedidosAbertos)
             .arg(final.tickets)
             .arg(final.linhasEspelhadas)
             .arg(final.nuvemComparada ? QString() : QStringLiteral(" (nuvem não comparada)"))
             .arg(final.comandasRepetidasPorQueda);
    QStringList exemplos;
    for (int k = 0; k < kInvariantes; ++k) {
        const auto i = static_cast<TInvariante>(k);
        if (vistosDe(i) == 0) continue;
        QStringList c(vistos.at(i).begin(), vistos.at(i).end());
        std::sort(c.begin(), c.end());
        exemplos << QStringLiteral("  %1 (%2):").arg(Nome_Invariante(i)).arg(c.size());
        for (const QString &caso : c.mid(0, 3))
            exemplos << QStringLiteral("    %1%2").arg(caso, detalhes.count({i, caso}) ? QStringLiteral(" — ") + detalhes.at({i, caso}) : QString());
    }
    if (!exemplos.isEmpty()) t << QStringLiteral("Exemplos:") << exemplos;
    return t.join(QLatin1Char('\n'));
}

TRelatorioBancada Executar_Bancada(const TConfigBancada &config) {
    TRelatorioBancada r;
    TExecucao e(config, r);
    e.executar();
    return r;
}
