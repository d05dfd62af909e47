#include "bancada/estacao.h"

#include "bancada/diario.h"
#include "bancada/estado_estacao.h"
#include "bancada/rotinas_estacao.h"
#include "printing/relatorio.h"
#include "printing/saida_texto.h"
#include "printing/tickets_comum.h"
#include "sales/reserva_fechamento.h"
#include "shell/banco/banco_criacao.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/espera_trava.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/envio_nuvem.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

// The kitchen printers of the store: each ticket is taken, and the item notes it lists go to the
// journal as it is taken.
class TImpressoraContadora final : public SaidaTickets {
public:
    explicit TImpressoraContadora(TDiario &diario) : diario_(diario) {}
    // Renders the ticket to text at its own column width and collects the launch marks found
    // there, in the form Executar_Estacao gives them (E3G2N15). The line is written before
    // returning true, so the journal has the ticket before the caller learns that it was taken.
    bool enviar(const Relatorio &ticket, const TicketEnviado &dados) override {
        static const QRegularExpression marca(QStringLiteral("E\\d+G\\d+N\\d+"));
        QStringList marcas;
        for (const QString &linha : Linhas_Texto(ticket, dados.colunas))
            for (auto m = marca.globalMatch(linha); m.hasNext();) marcas << m.next().captured(0);
        diario_.escrever(QStringLiteral("TICKET"), {dados.setor, marcas.join(QLatin1Char(','))});
        return true;
    }

private:
    TDiario &diario_;
};

// Nobody reads this workstation's screen: what it would have shown goes to the journal, and a
// question is answered no, as by an operator who does not know.
class TDialogosEstacao final : public Dialogos {
public:
    explicit TDialogosEstacao(TDiario &diario) : diario_(diario) {}
    void aviso(const QString &texto, const QString &) override { anotar(texto); }
    void informacao(const QString &texto, const QString &) override { anotar(texto); }
    bool pergunta(BotaoPadrao, const QString &texto, const QString &) override {
        anotar(texto);
        return false;
    }
    // Messages since the last clear. The main loop clears the list before each operation and uses
    // it as the reason when a result that is not Feito brings no message of its own.
    QStringList recentes;

private:
    void anotar(const QString &texto) {
        recentes << texto;
        diario_.escrever(QStringLiteral("AVISO"), {texto});
    }
    TDiario &diario_;
};

// Gives the process the settings and globals the program's routines read. It runs before the
// connection and before Iniciar_Estacao, so both find them in place.
void configurar(const TParametrosEstacao &p) {
    TIniFile &ini = Ini_Configuracoes();
    const QString s = QStringLiteral("velkarofood");
    const char *chaves[][2] = {{"porta_imp_bebidas", "bar"}, {"porta_imp_lanche", "lanches"}, {"porta_imp_cozinha", "cozinha"},
                               {"HABILITAR_MODULO_NFE", "1"}, {"IMP_AUTOMATICAMENTE_CI", "1"},
                               {"NIVEL_REPLICACAO", "2"}, {"SOFTWARE", "VELKAROFOOD"}};
    for (const auto &c : chaves) ini.WriteString(s, QString::fromLatin1(c[0]), QString::fromLatin1(c[1]));
    TIniFile &endereco = Ini_Endereco();
    // Without a cloud port the address keys are left untouched.
    if (p.portaNuvem > 0) {
        endereco.WriteString(s, QStringLiteral("servidor_host"), p.host);
        endereco.WriteString(s, QStringLiteral("servidor_host_porta"), QString::number(p.portaNuvem));
        endereco.WriteString(s, QStringLiteral("servidor_usuario"), p.usuarioNuvem);
        endereco.WriteString(s, QStringLiteral("servidor_senha"), p.senhaNuvem);
        endereco.WriteString(s, QStringLiteral("servidor_banco"), p.bancoNuvem);
    }
    Variaveis().principal.IP_Estacao = Ip_Da_Estacao(p.numero);
    Variaveis().principal.Cd_Empresa = 1;
    // Today's date at midnight, set once: a run that crosses midnight keeps the date it started
    // with.
    Variaveis().movimento.Data_Movimento = QDateTime(QDate::currentDate(), QTime(0, 0));
    Operador().Usuario_Nome = QStringLiteral("ESTACAO %1").arg(p.numero);
}

QString ms(const QElapsedTimer &t) { return QString::number(static_cast<double>(t.nsecsElapsed()) / 1e6, 'f', 3); }
QString ms(qint64 nanos) { return QString::number(static_cast<double>(nanos) / 1e6, 'f', 3); }

// The statement of each save after which its open unit holds the table's rows: the launch's roll
// of the print batch (the table's row taken by the opening), the closing's sold products (the
// table and its items taken), the print claim's look at the combo rows (its items taken).
const char *gatilhoDoSave(TSaveRetido s) {
    switch (s) {
    case TSaveRetido::Lancamento: return "update mesas_descricao set impressao = case";
    case TSaveRetido::Fechamento: return "into produtos_vendidos";
    case TSaveRetido::Impressao: return "select cd_desc from IMPRESSAO_ITENS_COMBO";
    // No statement belongs to Nenhum. The calls of retendoNaUnidade pass only the three kinds
    // above, so the null is not used as search text.
    case TSaveRetido::Nenhum: break;
    }
    return nullptr;
}

// Runs a save; when the controller asked to hold that kind of save, the save stops at its
// statement (its unit open, its rows taken, nothing committed) until let go, the message loop
// standing as it does inside any save. A save that never reaches the statement (refused before)
// runs as usual and the next one of its kind is held.
template <class F> auto retendoNaUnidade(TEstadoCompartilhado &estado, TSaveRetido tipo, int mesa, F &&save) {
    TBlocoEstado &b = estado.bloco();
    // With no hold asked, or one asked for another kind of save, the save runs directly and no
    // observer is installed.
    if (b.pararNaUnidade.load() != static_cast<std::int32_t>(tipo)) return save();
    // Kept so that each wait can put back the phase the operation was in.
    const TFaseEstacao fase = estado.fase();
    bool parou = false;
    Observar_Comandos_Locais([&](const QString &sql) {
        // `parou` limits the hold to once per save: a later statement with the same text passes.
        // The comparison ignores case, but the wording must match the program's SQL, so a change
        // to that statement has to be made in gatilhoDoSave too.
        if (parou || !sql.contains(QLatin1String(gatilhoDoSave(tipo)), Qt::CaseInsensitive)) return;
        parou = true;
        // The table is stored before the phase changes, so that it is already in place when the
        // workstation shows as Retida.
        b.mesaNaTela.store(mesa);
        estado.entrar(TFaseEstacao::Retida);
        while (b.pararNaUnidade.load() == static_cast<std::int32_t>(tipo) && estado.ordem() != TOrdemEstacao::Parar) ::usleep(1000);
        estado.entrar(fase);
    });
    // Removes the observer on every way out, an exception from the save included. The observer
    // refers to locals of this call and must not outlive it; the save's result is computed before
    // this destructor runs.
    struct Fim {
        ~Fim() { Observar_Comandos_Locais({}); }
    } fim;
    // No message loop meanwhile: the lease timer must not open the new connection before the save.
    if (b.piscarAntes.load() != 0) {
        // This wait comes before the save starts, and only for a save that is also to be held. The
        // controller ends it by clearing piscarAntes; an order to stop ends it too, so that a
        // workstation being shut down does not hang here.
        estado.entrar(TFaseEstacao::Piscando);
        while (b.piscarAntes.load() != 0 && estado.ordem() != TOrdemEstacao::Parar) ::usleep(1000);
        estado.entrar(fase);
    }
    return save();
}

} // namespace

// The name must keep the form estacao-N.diario, since the journal readers find the files and the
// workstation's number by it.
QString Arquivo_Diario(const QString &pasta, int numero) { return pasta + QStringLiteral("/estacao-%1.diario").arg(numero); }
QString Arquivo_Estado(const QString &pasta, int numero) { return pasta + QStringLiteral("/estacao-%1.estado").arg(numero); }
QString Ip_Da_Estacao(int numero) { return QStringLiteral("127.0.1.%1").arg(numero); }

// Reads name and value pairs into `p`; names not given keep the values `p` came with. `erro` may
// be null.
bool Ler_Parametros_Estacao(const QStringList &a, TParametrosEstacao &p, QString *erro) {
    for (qsizetype i = 0; i + 1 < a.size(); i += 2) {
        const QString &c = a.at(i);
        const QString &v = a.at(i + 1);
        bool ok = true;
        if (c == QLatin1String("--numero")) p.numero = v.toInt(&ok);
        else if (c == QLatin1String("--geracao")) p.geracao = v.toInt(&ok);
        else if (c == QLatin1String("--pasta")) p.pasta = v;
        else if (c == QLatin1String("--host")) p.host = v;
        else if (c == QLatin1String("--porta")) p.porta = v.toInt(&ok);
        else if (c == QLatin1String("--caminho")) p.caminho = v;
        else if (c == QLatin1String("--usuario")) p.usuario = v;
        else if (c == QLatin1String("--nuvem-porta")) p.portaNuvem = v.toInt(&ok);
        else if (c == QLatin1String("--nuvem-usuario")) p.usuarioNuvem = v;
        else if (c == QLatin1String("--nuvem-banco")) p.bancoNuvem = v;
        else if (c == QLatin1String("--mesas")) p.mesas = v.toInt(&ok);
        else if (c == QLatin1String("--semente")) p.semente = v.toUInt(&ok);
        else if (c == QLatin1String("--fechar")) p.chanceFechamentoPorMil = v.toInt(&ok);
        else if (c == QLatin1String("--periodo-nuvem")) p.periodoNuvemMs = v.toInt(&ok);
        else if (c == QLatin1String("--prazo-reserva")) p.prazoReservaMs = v.toInt(&ok);
        else if (c == QLatin1String("--espera-trava")) p.esperaTravaS = v.toInt(&ok);
        else ok = false;
        // Both an unknown name and a value that is not a number end up here.
        if (!ok) {
            if (erro) *erro = QStringLiteral("argumento inválido: %1 %2").arg(c, v);
            return false;
        }
    }
    // The passwords come from the environment and are not among the arguments, so whoever starts
    // the process with Argumentos_Estacao has to set both variables as well.
    p.senha = qEnvironmentVariable(kAmbienteSenhaBanco);
    p.senhaNuvem = qEnvironmentVariable(kAmbienteSenhaNuvem);
    if (p.pasta.isEmpty() || p.porta <= 0 || p.caminho.isEmpty() || p.numero < 1 || p.mesas < 1) {
        if (erro) *erro = QStringLiteral("faltam --pasta, --porta, --caminho, --numero ou --mesas");
        return false;
    }
    return true;
}

// Counterpart of Ler_Parametros_Estacao: a parameter added to one needs its name in the other, or
// the workstation refuses to start or runs with the default.
QStringList Argumentos_Estacao(const TParametrosEstacao &p) {
    QStringList a{QStringLiteral("--numero"), QString::number(p.numero), QStringLiteral("--geracao"), QString::number(p.geracao),
                  QStringLiteral("--pasta"), p.pasta, QStringLiteral("--host"), p.host, QStringLiteral("--porta"),
                  QString::number(p.porta), QStringLiteral("--caminho"), p.caminho, QStringLiteral("--usuario"), p.usuario,
                  QStringLiteral("--mesas"), QString::number(p.mesas), QStringLiteral("--semente"), QString::number(p.semente),
                  QStringLiteral("--fechar"), QString::number(p.chanceFechamentoPorMil), QStringLiteral("--periodo-nuvem"),
                  QString::number(p.periodoNuvemMs), QStringLiteral("--prazo-reserva"), QString::number(p.prazoReservaMs),
                  QStringLiteral("--espera-trava"), QString::number(p.esperaTravaS)};
    // With no cloud port the three cloud arguments are left out, and the reader keeps its defaults
    // for them.
    if (p.portaNuvem > 0)
        a << QStringLiteral("--nuvem-porta") << QString::number(p.portaNuvem) << QStringLiteral("--nuvem-usuario") << p.usuarioNuvem
          << QStringLiteral("--nuvem-banco") << p.bancoNuvem;
    return a;
}

// Returns 0 after an ordered stop, 2 when the journal or the state file cannot be used, 3 when the
// connection fails, and 4 when the start fails or the store has no products.
int Executar_Estacao(const TParametrosEstacao &p) {
    TDiario diario(Arquivo_Diario(p.pasta, p.numero));
    TEstadoCompartilhado estado(Arquivo_Estado(p.pasta, p.numero));
    if (!diario.aberto() || !estado.valido()) return 2;
    estado.entrar(TFaseEstacao::Iniciando);
    // Written before Iniciar_Estacao can print anything: a ticket of this start placed ahead of
    // the line would be read as one cut short by the previous end.
    diario.escrever(QStringLiteral("INICIO"), {QString::number(p.geracao), QString::number(::getpid())});

    // A program folder for each number keeps the workstations of one harness folder apart.
    const QString pastaPrograma = p.pasta + QStringLiteral("/programa-%1").arg(p.numero);
    QDir().mkpath(pastaPrograma);
    Definir_Pasta_Programa(pastaPrograma);
    configurar(p);
    Definir_Prazo_Reserva_Teste(p.prazoReservaMs);
    Definir_Espera_Trava_Teste(p.esperaTravaS);
    TDialogosEstacao dialogosEstacao(diario);
    definirDialogos(&dialogosEstacao);
    TImpressoraContadora impressora(diario);
    definirSaidaTickets(&impressora);

    int status = 0;
    {
        TDM2 dm;
        try {
            EnderecoBanco e;
            e.embutido = false;
            e.host = p.host;
            e.porta = p.porta;
            e.caminho = p.caminho;
            dm.Conectar(e, p.usuario, p.senha);
        } catch (const ErroBanco &e) {
            diario.escrever(QStringLiteral("AVISO"), {e.mensagem()});
            return 3;
        }
        DM2 = &dm;
        std::vector<TProdutoLoja> produtos;
        try {
            produtos = Produtos_Da_Loja();
            Iniciar_Estacao();
        } catch (const std::exception &e) {
            diario.escrever(QStringLiteral("AVISO"), {QStringLiteral("início: ") + QString::fromStdString(e.what())});
            status = 4;
        }
        // The draw of a product below uses at(), which throws on an empty list.
        if (produtos.empty() && status == 0) {
            diario.escrever(QStringLiteral("AVISO"), {QStringLiteral("a loja não tem produtos")});
            status = 4;
        }
        estado.entrar(TFaseEstacao::Ociosa);
        // Also called after a failed start, with false, so the failure is published as well. The
        // main loop is then skipped and no FIM is written.
        estado.marcarPronta(status == 0);

        // The same seed gives the same sequence of numbers, but not the same run: how many are
        // drawn depends on how the operations end.
        QRandomGenerator sorteio(p.semente);
        QElapsedTimer periodico;
        periodico.start();
        int tentativa = 0;
        // A step of a closing: the message loop runs between the steps, as the closing screen's
        // does; at the screen, when the controller asks, the workstation stays there (the table
        // claimed, its lease renewed) until let go.
        // The longest step of the closing under way (the screen's wait for the operator aside):
        // how long its F9, payment or final save waited.
        QElapsedTimer passoAtual;
        TFaseEstacao faseAtual = TFaseEstacao::Ociosa;
        qint64 maiorPasso = 0;
        // Ends the step under way and starts timing the next. The first call of a closing finds
        // the timer invalid and measures nothing, and time spent in Tela is not counted: steps of
        // 40 ms, 5000 ms at the screen and 120 ms in the payment give 120.
        const auto medirPasso = [&](TFaseEstacao proxima) {
            if (passoAtual.isValid() && faseAtual != TFaseEstacao::Tela) maiorPasso = std::max(maiorPasso, passoAtual.nsecsElapsed());
            faseAtual = proxima;
            passoAtual.start();
        };
        const auto passo = [&estado, &medirPasso](int mesa) {
            // Builds the callback that Fechar_Mesa gets for one table. It refers to locals of
            // Executar_Estacao, so it serves only while that function runs.
            return [&estado, &medirPasso, mesa](TFaseEstacao f) {
                medirPasso(f);
                QCoreApplication::processEvents();
                if (f == TFaseEstacao::Tela && estado.bloco().pararNaTela.load() != 0) {
                    estado.bloco().mesaNaTela.store(mesa);
                    // The phase is published before the wait, because the call at the end of the
                    // callback comes only after the controller has let go.
                    estado.entrar(TFaseEstacao::Tela);
                    while (estado.bloco().pararNaTela.load() != 0 && estado.ordem() != TOrdemEstacao::Parar) {
                        QCoreApplication::processEvents();
                        ::usleep(1000);
                    }
                }
                // The key that leaves the screen starts the payment's step.
                if (f == TFaseEstacao::Tela) medirPasso(TFaseEstacao::Pagamento);
                // Outside a hold the phase is published here, once pending events have been
                // handled.
                estado.entrar(f);
            };
        };
        // Each turn does one thing: stop, pause, periodic work, or a closing or launch. The order
        // is read at the top of the turn, so Parar and Pausar wait for the operation under way to
        // end.
        while (status == 0) {
            QCoreApplication::processEvents();
            const TOrdemEstacao ordem = estado.ordem();
            if (ordem == TOrdemEstacao::Parar) break;
            if (ordem == TOrdemEstacao::Pausar) {
                // Paused means nothing in flight: the sending thread done with what the saves
                // handed it too (a round on a cloud that went silent ends by its time-outs).
                Aguardar_Envio_Nuvem(60000);
                estado.entrar(TFaseEstacao::Pausada);
                while (estado.ordem() == TOrdemEstacao::Pausar) {
                    QCoreApplication::processEvents();
                    ::usleep(500);
                }
                estado.entrar(TFaseEstacao::Ociosa);
                // Back to the top to read the order again: the pause may have ended with Parar.
                continue;
            }
            if (periodico.elapsed() >= p.periodoNuvemMs) {
                estado.entrar(TFaseEstacao::Replay);
                const TResultadoOp r = Trabalho_Periodico();
                diario.escrever(QStringLiteral("NUVEM"), {QString::number(r.executados), QString::number(r.falhas), r.mensagem});
                estado.entrar(TFaseEstacao::Ociosa);
                // The period counts from the end of the work: with 5000 ms and a turn that takes
                // 800 ms, the next one comes no sooner than 5000 ms after this one finished.
                periodico.restart();
                continue;
            }
            // bounded(n) gives 0 to n - 1, so the tables drawn are 1 to p.mesas.
            const int mesa = 1 + static_cast<int>(sorteio.bounded(static_cast<quint32>(p.mesas)));
            // The draw is 0 to 999: a chance of 150 takes 0 to 149, or 15 % of the turns, and 0
            // means no closings.
            if (static_cast<int>(sorteio.bounded(1000u)) < p.chanceFechamentoPorMil) {
                dialogosEstacao.recentes.clear();
                QElapsedTimer t;
                t.start();
                // Without this the first step would be charged with the time since the previous
                // closing.
                passoAtual.invalidate();
                maiorPasso = 0;
                TResultadoOp r = retendoNaUnidade(estado, TSaveRetido::Fechamento, mesa, [&] { return Fechar_Mesa(mesa, passo(mesa)); });
                // Ends the last step, which has no later callback to end it.
                medirPasso(TFaseEstacao::Ociosa);
                estado.entrar(TFaseEstacao::Ociosa);
                // A table with no order to close writes no FECH line, and the turn goes on to
                // launch an item on that same table.
                if (!r.semPedido) {
                    if (r.mensagem.isEmpty() && r.desfecho != TDesfechoOp::Feito) r.mensagem = dialogosEstacao.recentes.join(QStringLiteral(" | "));
                    diario.escrever(QStringLiteral("FECH"), {QString::number(mesa), QString::number(r.cd_pedido), Letra_Desfecho(r.desfecho),
                                                             r.etapa, ms(t), r.mensagem, ms(maiorPasso)});
                    continue;
                }
            }
            // For example E3G2N15: workstation 3, generation 2, 15th launch. The counter starts
            // again with the process, so a mark stays unique across restarts only if each start
            // gets another generation.
            const QString marca = QStringLiteral("E%1G%2N%3").arg(p.numero).arg(p.geracao).arg(++tentativa);
            const TProdutoLoja &produto = produtos.at(sorteio.bounded(static_cast<quint32>(produtos.size())));
            dialogosEstacao.recentes.clear();
            estado.entrar(TFaseEstacao::Lancamento);
            QElapsedTimer t;
            t.start();
            TResultadoOp r = retendoNaUnidade(estado, TSaveRetido::Lancamento, mesa,
                                              [&] { return Lancar(mesa, produto, marca, QStringLiteral("JOAO")); });
            // Taken before the journal is written, so that write is not part of the launch's time.
            const QString duracao = ms(t);
            if (r.mensagem.isEmpty() && r.desfecho != TDesfechoOp::Feito) r.mensagem = dialogosEstacao.recentes.join(QStringLiteral(" | "));
            diario.escrever(QStringLiteral("LANC"), {marca, QString::number(mesa), Letra_Desfecho(r.desfecho), QString::number(r.cd_pedido),
                                                     QString::number(r.cd_desc), duracao, r.mensagem});
            if (r.desfecho == TDesfechoOp::Feito) {
                dialogosEstacao.recentes.clear();
                estado.entrar(TFaseEstacao::Impressao);
                // The TICKET lines of this run fall between the LANC line above and the IMPR line
                // below. With LANC at 1000, a ticket at 1040 and IMPR at 1100, the reader gives
                // the ticket a run start of 1000 and, on reaching IMPR, takes the run as ended.
                TResultadoOp i = retendoNaUnidade(estado, TSaveRetido::Impressao, mesa, [&] { return Imprimir_Ultimos(r.cd_pedido); });
                if (i.mensagem.isEmpty() && i.desfecho != TDesfechoOp::Feito) i.mensagem = dialogosEstacao.recentes.join(QStringLiteral(" | "));
                diario.escrever(QStringLiteral("IMPR"), {QString::number(r.cd_pedido), Letra_Desfecho(i.desfecho), i.mensagem});
            }
            estado.entrar(TFaseEstacao::Ociosa);
        }
        // The queries are released and the global pointer cleared while `dm` still exists; it is
        // destroyed at the end of this block.
        Liberar_Queries();
        DM2 = nullptr;
    }
    definirSaidaTickets(nullptr);
    definirDialogos(nullptr);
    // FIM marks a clean end: a process that was killed or failed to start leaves none, so the
    // reader can count more starts than ends.
    if (status == 0) diario.escrever(QStringLiteral("FIM"), {});
    estado.entrar(TFaseEstacao::Encerrada);
    return status;
}
