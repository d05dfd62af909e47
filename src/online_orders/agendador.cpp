#include "online_orders/agendador.h"

#include "online_orders/ifood_importacao.h"
#include "online_orders/ifood_turno.h"
#include "online_orders/pedidos_app.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/nuvem.h"
#include "shell/banco/tabelas_nuvem.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"
#include "shell/registro/gravar_registro.h"
#include "shell/registro/envio_nuvem.h"
#include "shell/registro/sql_pendente.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QSoundEffect>
#include <QSqlDatabase>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

std::unique_ptr<QTimer> &timerWorker() {
    static std::unique_ptr<QTimer> t;
    return t;
}

// A widget of the main window by its object name (labels, timers), or null.
template <class T>
T *daJanelaPrincipal(const QString &nome) {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qstrcmp(w->metaObject()->className(), "Tform_principal") != 0) continue;
        if (T *achado = w->findChild<T *>(nome)) return achado;
    }
    return nullptr;
}

void semInternetVisivel(bool visivel) {
    if (auto *r = daJanelaPrincipal<QLabel>(QStringLiteral("lb_sem_internet"))) r->setVisible(visivel);
}

// The connection warning with one of its panels (1: no internet, 2: no app server). The screen
// itself sets and clears the flag of the panel it shows.
void mostrarAviso(int painel) {
    Navegacao_Vars().Aviso_Painel = painel;
    Registro_Telas().Abrir(QStringLiteral("Tform_tela_AVISO"));
}

// The order board exists (it lives only while shown).
bool quadroAberto() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("Tform_pedidos")) return true;
    return false;
}

// A new-order notice that stands without holding the keyboard (shown over another window the
// operator types in) has not been answered yet: a second one over it would be answered alone, the
// first staying over the board it opened.
bool avisoNovoPedidoNaTela() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("Tform_tela_NOVO_PEDIDO") && w->isVisible()) return true;
    return false;
}

int contarAguardandoApp() {
    auto q = Nova_Consulta_Nuvem();
    q->SetSQL(QStringLiteral("select count(*) as tot from app_pedidos where status = '01 - AGUARDANDO'"));
    q->Open();
    return q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("tot")).AsInteger();
}

// Step 3 of the tick: the waiting app orders, accepted at once or announced by the pop-up.
void verificarPedidosApp() {
    TVarAgendador &a = Agendador_Vars();
    if (a.Minutos_Pedidos_App < 5 || a.Verificando_Pedidos_App) return;
    if (Ler_Ini(Ini_Configuracoes(), kIni_PC_RECEBE_PEDIDO_APP_) != QLatin1String("1")) return;
    a.Minutos_Pedidos_App = 0;
    if (!Nuvem_Conectada() || quadroAberto() || avisoNovoPedidoNaTela() || !Sondar_Nuvem()) return;
    const int tot = contarAguardandoApp();
    if (tot <= 0) return;
    a.Verificando_Pedidos_App = true;
    struct Liberar {
        ~Liberar() {
            Agendador_Vars().Verificando_Pedidos_App = false;
            Agendador_Vars().Minutos_Pedidos_App = 0;
        }
    } liberar;
    if (Ler_Ini(Ini_Configuracoes(), kIni_CONFIRMAR_PEDIDO_APP_AUTO) == QLatin1String("1")) {
        Aceitar_Pedidos_App();
    } else {
        Pedidos_Aguardando_Popup() = tot;
        Registro_Telas().Abrir(QStringLiteral("Tform_tela_NOVO_PEDIDO"));
    }
}

// Step 4: the internet check, and the reconnection when the cloud was lost.
void verificarInternet() {
    TVarAgendador &a = Agendador_Vars();
    TVarNavegacao &n = Navegacao_Vars();
    if (a.Minutos_Internet < 5 || n.Aviso_Internet_Aberto || Modo_Nuvem().Nivel_Replicacao < 2) return;
    Modo_Nuvem().Sem_Internet = !Tem_Internet();
    if (Modo_Nuvem().Sem_Internet) {
        semInternetVisivel(true);
        if (n.Aviso_Nao_Exibir) n.Aviso_Internet_Aberto = false;
        else mostrarAviso(1);
        a.Minutos_Internet = 0;
        Gravar_Log_Agendador(kLogSemInternet);
        return;
    }
    semInternetVisivel(false);
    // The next check at the next minute: a check blocks the screens for up to its time-out, and
    // once a second would leave them frozen while a site answers slowly.
    a.Minutos_Internet = 4;
    if (Nuvem_Conectada() || a.Minutos_Reconexao < 15 || n.Aviso_Servidor_Aberto) return;
    if (Reconectar_Nuvem()) return;
    if (n.Aviso_Nao_Exibir) n.Aviso_Servidor_Aberto = false;
    else mostrarAviso(2);
    a.Minutos_Reconexao = 0;
    Gravar_Log_Agendador(kLogSemServidorApp);
}

// When verificarInternet will next try the cloud: at the minute both its counters are due.
void marcarProximaTentativa() {
    TModoNuvem &m = Modo_Nuvem();
    const TVarAgendador &a = Agendador_Vars();
    if (m.Nivel_Replicacao < 2 || Nuvem_Conectada()) {
        m.Proxima_Tentativa = QDateTime();
        return;
    }
    const int minutos = std::max({1, 15 - a.Minutos_Reconexao, 5 - a.Minutos_Internet});
    const QDateTime proxima = QDateTime::currentDateTime().addSecs(60 * minutos - a.Contador_Segundos);
    // Kept to the minute, so the line does not change every second.
    m.Proxima_Tentativa = QDateTime(proxima.date(), QTime(proxima.time().hour(), proxima.time().minute()));
}

// A job of the worker: its error leaves a LOG row and the worker goes on; a cloud that stopped
// answering turns the workstation local only until the reconnection.
void rodarJob(const char *nome, void (*job)()) {
    try {
        job();
    } catch (const std::exception &e) {
        const QString texto = QStringLiteral("1 - erro em %1: %2").arg(QLatin1String(nome), QString::fromUtf8(e.what()));
        try {
            Gravar_Log_Agendador(texto.left(200));
        } catch (...) {
        }
        Verificar_Nuvem_Viva();
    } catch (...) {
        Verificar_Nuvem_Viva();
        try {
            Gravar_Log_Agendador(QStringLiteral("1 - erro em %1").arg(QLatin1String(nome)));
        } catch (...) {
        }
    }
}

} // namespace

TVarAgendador &Agendador_Vars() {
    static TVarAgendador v;
    return v;
}

int &Pedidos_Aguardando_Popup() {
    static int n = 0;
    return n;
}

void Reiniciar_Agendador() {
    timerWorker().reset();
    Agendador_Vars() = {};
    Pedidos_Aguardando_Popup() = 0;
}

void Gravar_Log_Agendador(const QString &nome) {
    const QString t = QStringLiteral("LOG");
    Gravar_Registro(t, QStringLiteral("hora"), QTime::fromString(QTime::currentTime().toString(QStringLiteral("hh:mm")), QStringLiteral("hh:mm")), false);
    Gravar_Registro(t, QStringLiteral("data"), QDate::currentDate(), false);
    Gravar_Registro(t, QStringLiteral("nome"), nome, false);
    Gravar_Registro(t, QStringLiteral("operador"), Operador().Usuario_Nome, false);
    const qint64 chave = Gerar_Chave(QStringLiteral("CD_DESC"));
    DM2->IBTransaction1.CommitRetaining();
    Modo_Nuvem().Replicar_Nuvem = 0;
    Gravar_Registro(t, QStringLiteral("cd_desc"), chave, true);
}

void Timer_1segundo_Tick() {
    TVarAgendador &a = Agendador_Vars();
    TVarNavegacao &n = Navegacao_Vars();
    if (++a.Contador_Segundos >= 60) {
        a.Contador_Segundos = 0;
        ++a.Minutos_Internet;
        ++a.Minutos_Reconexao;
        ++a.Minutos_Pedidos_App;
        ++a.Minutos_Pendentes;
        if (Nuvem_Conectada() && Sondar_Nuvem()) {
            try {
                Heartbeat_Nuvem();
            } catch (const ErroBanco &) {
                // A cloud that went away turns the workstation local only; any other error is
                // the exception policy's.
                if (Verificar_Nuvem_Viva()) throw;
            }
        }
    }
    if (a.Minutos_Pendentes >= 5) {
        a.Minutos_Pendentes = 0;
        // On the sending thread: a cloud that stopped answering must not freeze the screens.
        if (Nuvem_Conectada()) Enviar_Fila_Nuvem();
    }
    verificarPedidosApp();
    verificarInternet();
    if (n.Aviso_Internet_Aberto) a.Minutos_Internet = 0;
    if (n.Aviso_Servidor_Aberto) a.Minutos_Reconexao = 0;
    marcarProximaTentativa();
}

void Timer_Ping_Tick() { Verificar_Nuvem_Viva(); }

void Heartbeat_Nuvem() {
    auto q = Nova_Consulta_Nuvem();
    q->SetSQL(QStringLiteral("SELECT CURTIME() as hora;"));
    q->Open();
    const QString hora = q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("hora")).AsString().trimmed();
    q->Close();
    q->SetSQL(QStringLiteral("update app_parametros set ping=?"));
    q->AddParam(hora);
    q->ExecSQL();
}

void Timer_End_Thread_Tick() {
    TVarAgendador &a = Agendador_Vars();
    if (a.Thread_Envio_Imagens && a.Terminar_Envio_Imagens) a.Terminar_Envio_Imagens();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = w->findChild<QTimer *>(kTimerEndThread)) t->stop();
}

bool Reconectar_Nuvem() {
    TModoNuvem &m = Modo_Nuvem();
    try {
        if (Ler_Ini(Ini_Endereco(), kEnd_servidor_banco).trimmed().isEmpty()) {
            m.Erro_Conexao = QStringLiteral("No database selected");
        } else {
            Configurar_Conexao_Nuvem(Ini_Endereco());
            QSqlDatabase db = Conexao_Nuvem();
            db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5;MYSQL_OPT_READ_TIMEOUT=15;MYSQL_OPT_WRITE_TIMEOUT=15"));
            if (Abrir_Nuvem(&m.Erro_Conexao)) {
                // The database the connection reached must still be the company's, with the
                // program's tables, before this workstation writes there again.
                const TResultadoDonoNuvem dono = Verificar_Dono_Nuvem(Conexao_Direta_Nuvem(), Variaveis().empresa);
                m.Banco_Alheio = dono.dono == TDonoNuvem::Alheio;
                if (m.Banco_Alheio || (dono.dono == TDonoNuvem::Erro && dono.semBancoApp)) {
                    m.Erro_Conexao = dono.textoServidor;
                    if (dono.semBancoApp) {
                        try {
                            const TTabelasAusentesNuvem a = Tabelas_Ausentes_Nuvem(Conexao_Direta_Nuvem());
                            m.Tabelas_Ausentes = a.app + a.espelho;
                        } catch (const ErroBanco &) {
                        }
                    }
                    Conexao_Nuvem().close();
                } else {
                    m.Erro_Conexao.clear();
                    m.Sem_Internet = false;
                    m.Conectado_Nuvem = true;
                    m.Nivel_Estacao = m.Nivel_Replicacao;
                    Iniciar_Worker();
                    Avisar_Nuvem_Reconectada();
                }
            }
        }
    } catch (...) {
    }
    return Nuvem_Conectada();
}

void Avisar_Novos_Pedidos() {
    if (!DM2 || !DM2->banco.Connected()) return;
    TVarAgendador &a = Agendador_Vars();
    const TModoNuvem &m = Modo_Nuvem();
    if (m.Conectado_Nuvem && ++a.Contador_Ping >= 6) {
        a.Contador_Ping = 0;
        Timer_Ping_Tick();
    }
    bool appAguarda = false;
    // The cloud's own round trip first, on the sending thread: one gone silent costs this turn a
    // moment, not the connection's read time-out.
    if (m.Conectado_Nuvem && m.Nivel_Estacao >= 2 && Nuvem_Conectada() && Sondar_Nuvem()) {
        auto q = Nova_Consulta_Nuvem();
        q->SetSQL(QStringLiteral("select count(*) as tot,max(cd_pedido) as max_pedido  from app_pedidos where status = '01 - AGUARDANDO'"));
        q->Open();
        const int tot = q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("tot")).AsInteger();
        if (tot != 0) {
            const qint64 maior = q->FieldByName(QStringLiteral("max_pedido")).AsInteger();
            if (maior != a.Ultimo_Pedido_App) {
                a.Ultimo_Pedido_App = maior;
                a.Minutos_Pedidos_App = 5;
            }
            Navegacao_Vars().Aba_Inicial_Pedidos = 8;
            appAguarda = true;
        }
    }
    const int ifood = Abrir_Consulta(QStringLiteral("select count(*) as tot from ifood_pedidos where status = '1 - ABERTO'"))
                          ->FieldByName(QStringLiteral("tot"))
                          .AsInteger();
    if (ifood != 0) Navegacao_Vars().Aba_Inicial_Pedidos = 7;
    if (!appAguarda && ifood == 0) return;
    Tocar_Sino();
    if (Ler_Ini(Ini_Configuracoes(), kIni_CONFIRMAR_IFOOD_AUTO) == QLatin1String("1")) Confirmar_Pedidos_iFood();
}

void Turno_Worker() {
    TVarAgendador &a = Agendador_Vars();
    rodarJob("Avisar_Novos_Pedidos", &Avisar_Novos_Pedidos);
    if (++a.Contador_Verificar >= 3) {
        a.Contador_Verificar = 0;
        rodarJob("Verificar_Ifood", &Verificar_Ifood);
    }
}

bool Iniciar_Worker() {
    if (timerWorker()) return false;
    auto t = std::make_unique<QTimer>();
    t->setObjectName(QStringLiteral("TThreadVerificar"));
    t->setInterval(5000);
    QObject::connect(t.get(), &QTimer::timeout, [] { Turno_Worker(); });
    // The first turn's count: the iFood turn follows the second notifier run, then every third.
    ++Agendador_Vars().Contador_Verificar;
    t->start();
    timerWorker() = std::move(t);
    return true;
}

bool Worker_Ativo() { return timerWorker() != nullptr; }

QTimer *Timer_Worker() { return timerWorker().get(); }

void Tocar_Sino() {
    const QString arquivo = Pasta_Programa() + QStringLiteral("/bell.wav");
    if (!QFileInfo::exists(arquivo)) return;
    static QSoundEffect *sino = nullptr;
    if (!sino) sino = new QSoundEffect(qApp);
    if (sino->source() != QUrl::fromLocalFile(arquivo)) sino->setSource(QUrl::fromLocalFile(arquivo));
    sino->play();
}
