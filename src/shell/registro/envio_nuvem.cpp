#include "shell/registro/envio_nuvem.h"

#include "shell/banco/banco_criacao.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/registro/sql_pendente.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSqlError>
#include <QThread>
#include <QUuid>
#include <QWaitCondition>

#include <atomic>
#include <memory>
#include <utility>

namespace {

// What the thread needs to reach both databases, taken on the user-interface thread at each
// request: the program's connections may be configured again between saves.
struct TDestinoEnvio {
    QString banco, usuario, senha;  // local database
    QString host, usuarioNuvem, senhaNuvem, bancoNuvem;
    int porta = 3306;

    bool mesmaNuvem(const TDestinoEnvio &o) const {
        return host == o.host && porta == o.porta && usuarioNuvem == o.usuarioNuvem && senhaNuvem == o.senhaNuvem &&
               bancoNuvem == o.bancoNuvem;
    }
};

class TEnvioNuvemThread final : public QThread {
public:
    // Asks for the rows up to `ateId` (none for 0) and, with `sondar`, for one round trip to the
    // cloud; returns the number of the request.
    quint64 Pedir(qint64 ateId, bool sondar, const TDestinoEnvio &destino) {
        QMutexLocker trava(&mutex_);
        ateId_ = std::max(ateId_, ateId);
        sondar_ = sondar_ || sondar;
        destino_ = destino;
        const quint64 n = ++pedidos_;
        acordar_.wakeAll();
        return n;
    }

    // Waits until request `n` is done (or the time runs out). Once a wait has run out, the
    // thread is held by the cloud: later ones do not wait again until it is done with it, so a
    // save that asks several times costs the moment once.
    bool Aguardar(quint64 n, int milissegundos, bool mesmoAtrasado = false) {
        QMutexLocker trava(&mutex_);
        if (atrasado_ && !mesmoAtrasado && feitos_ < n) return false;
        QDeadlineTimer prazo(milissegundos);
        while (feitos_ < n) {
            if (!feito_.wait(&mutex_, prazo)) {
                if (feitos_ >= n) return true;
                atrasado_ = true;
                return false;
            }
        }
        return true;
    }

    bool AguardarTudo(int milissegundos) {
        quint64 n;
        {
            QMutexLocker trava(&mutex_);
            n = pedidos_;
        }
        return Aguardar(n, milissegundos, true);
    }

    void Terminar() {
        QMutexLocker trava(&mutex_);
        terminar_ = true;
        acordar_.wakeAll();
    }

    // The cloud that stopped answering, taken once: false when none.
    bool TomarPerda(QString &erro) {
        if (!perdida_.exchange(false)) return false;
        QMutexLocker trava(&mutex_);
        erro = erroPerda_;
        return true;
    }

    // Whether the last round trip asked for was answered, and the cloud's clock it read.
    bool Respondeu() const { return respondeu_.load(); }
    QDateTime Relogio() {
        QMutexLocker trava(&mutex_);
        return relogio_;
    }

protected:
    void run() override {
        const QString sufixo = QUuid::createUuid().toString(QUuid::WithoutBraces);
        nomeNuvem_ = QStringLiteral("envio_nuvem_") + sufixo;
        nomeLocal_ = QStringLiteral("envio_local_") + sufixo;
        for (;;) {
            qint64 ate;
            bool sondar;
            quint64 pedido;
            TDestinoEnvio destino;
            {
                QMutexLocker trava(&mutex_);
                while (!terminar_ && feitos_ >= pedidos_) acordar_.wait(&mutex_);
                if (terminar_) break;
                ate = std::exchange(ateId_, 0);
                sondar = std::exchange(sondar_, false);
                pedido = pedidos_;
                destino = destino_;
            }
            rodada(destino, ate, sondar);
            QMutexLocker trava(&mutex_);
            feitos_ = pedido;
            atrasado_ = false;
            feito_.wakeAll();
        }
        fecharNuvem();
        QMutexLocker trava(&mutex_);
        feitos_ = pedidos_;
        feito_.wakeAll();
    }

private:
    void perder(const QString &erro) {
        fecharNuvem();
        respondeu_ = false;
        {
            QMutexLocker trava(&mutex_);
            erroPerda_ = erro;
        }
        perdida_ = true;
        // Told to the user-interface thread as soon as its loop runs; the next save applies it
        // itself if it comes first.
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { Aplicar_Perda_Envio_Nuvem(); }, Qt::QueuedConnection);
    }

    void fecharNuvem() {
        if (QSqlDatabase::contains(nomeNuvem_)) {
            {
                QSqlDatabase db = QSqlDatabase::database(nomeNuvem_, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(nomeNuvem_);
        }
        nuvemAberta_ = false;
    }

    // The cloud connection of this thread, opened when closed or when the settings changed.
    bool abrirNuvem(const TDestinoEnvio &d, QString &erro) {
        if (nuvemAberta_ && d.mesmaNuvem(nuvemDe_) && QSqlDatabase::database(nomeNuvem_, false).isOpen()) return true;
        fecharNuvem();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nomeNuvem_);
            db.setHostName(d.host);
            db.setPort(d.porta);
            db.setUserName(d.usuarioNuvem);
            db.setPassword(d.senhaNuvem);
            db.setDatabaseName(d.bancoNuvem);
            db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2")
                                     .arg(kTempoLimiteEnvioConexao)
                                     .arg(kTempoLimiteEnvioLeitura));
            if (!db.open()) {
                erro = db.lastError().text();
                db.close();
            } else {
                nuvemAberta_ = true;
                nuvemDe_ = d;
            }
        }
        if (!nuvemAberta_) QSqlDatabase::removeDatabase(nomeNuvem_);
        return nuvemAberta_;
    }

    void rodada(const TDestinoEnvio &d, qint64 ate, bool sondar) {
        QString erro;
        if (!abrirNuvem(d, erro)) {
            perder(erro);
            return;
        }
        if (sondar) {
            try {
                TConexaoDireta nuvem(QSqlDatabase::database(nomeNuvem_, false), Dialeto_MySQL());
                TConsulta q(nuvem);
                q.SetSQL(QStringLiteral("SELECT NOW() AS data"));
                q.Open();
                const QDateTime agora = q.IsEmpty() ? QDateTime() : q.Fields(0).Value().toDateTime();
                {
                    QMutexLocker trava(&mutex_);
                    relogio_ = agora;
                }
                respondeu_ = true;
            } catch (const ErroBanco &e) {
                perder(e.textoServidor());
                return;
            }
        }
        if (ate > 0) enviar(d, ate);
    }

    void enviar(const TDestinoEnvio &d, qint64 ate) {
        TResultadoReplay r;
        try {
            QSqlDatabase local = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nomeLocal_);
            local.setDatabaseName(d.banco);
            local.setUserName(d.usuario);
            local.setPassword(d.senha);
            local.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
            Preparar_Chamada_Firebird();
            if (local.open()) {
                TConexaoDireta lateral(local, Dialeto_Firebird());
                TConexaoDireta nuvem(QSqlDatabase::database(nomeNuvem_, false), Dialeto_MySQL());
                r = Replicar_SQL_Pendente_Em(lateral, nuvem, ate);
            }
            Preparar_Chamada_Firebird();
            local.close();
        } catch (const std::exception &) {
            // The local database went away: the rows stay in the outbox for its job.
        } catch (...) {
        }
        QSqlDatabase::removeDatabase(nomeLocal_);
        if (r.nuvemPerdida) perder(r.ultimoErro);
    }

    QMutex mutex_;
    QWaitCondition acordar_, feito_;
    qint64 ateId_ = 0;
    quint64 pedidos_ = 0, feitos_ = 0;
    bool terminar_ = false;
    bool sondar_ = false;
    bool atrasado_ = false;
    std::atomic<bool> respondeu_{false};
    QDateTime relogio_;
    TDestinoEnvio destino_;
    std::atomic<bool> perdida_{false};
    QString erroPerda_;
    // Thread's own.
    QString nomeNuvem_, nomeLocal_;
    bool nuvemAberta_ = false;
    TDestinoEnvio nuvemDe_;
};

std::unique_ptr<TEnvioNuvemThread> &envio() {
    static std::unique_ptr<TEnvioNuvemThread> t;
    return t;
}

void aoSair() { Encerrar_Envio_Nuvem(); }

} // namespace

int &Espera_Envio_Nuvem_Ms() {
    static int ms = kEsperaEnvioNuvemMs;
    return ms;
}

namespace {

// The thread, started when needed, with the request handed over; 0 when there is nothing to
// reach.
quint64 pedir(qint64 ateId, bool sondar) {
    Aplicar_Perda_Envio_Nuvem();
    if (!Nuvem_Conectada()) return 0;
    const bool local = DM2 && DM2->banco.Connected();
    if (ateId > 0 && !local) return 0;
    const QSqlDatabase nuvem = Conexao_Nuvem();
    TDestinoEnvio d;
    if (local) {
        d.banco = DM2->banco.DatabaseName();
        d.usuario = DM2->banco.Usuario();
        d.senha = DM2->banco.Senha();
    }
    d.host = nuvem.hostName();
    d.porta = nuvem.port() > 0 ? nuvem.port() : 3306;
    d.usuarioNuvem = nuvem.userName();
    d.senhaNuvem = nuvem.password();
    d.bancoNuvem = nuvem.databaseName();
    if (!envio()) {
        static const bool registrado = [] {
            qAddPostRoutine(aoSair);
            return true;
        }();
        (void)registrado;
        envio() = std::make_unique<TEnvioNuvemThread>();
        envio()->start();
    }
    return envio()->Pedir(ateId, sondar, d);
}

} // namespace

bool Enviar_Fila_Nuvem(qint64 ateId, bool aguardar) {
    const quint64 pedido = pedir(ateId, false);
    if (pedido == 0 || !aguardar) return false;
    const bool feito = envio()->Aguardar(pedido, Espera_Envio_Nuvem_Ms());
    Aplicar_Perda_Envio_Nuvem();
    return feito;
}

bool Sondar_Nuvem(QDateTime *relogio, int esperaMs) {
    const quint64 pedido = pedir(0, true);
    if (pedido == 0) return false;
    const bool feito = envio()->Aguardar(pedido, esperaMs >= 0 ? esperaMs : Espera_Envio_Nuvem_Ms());
    Aplicar_Perda_Envio_Nuvem();
    if (!feito || !envio()->Respondeu() || !Nuvem_Conectada()) return false;
    if (relogio) *relogio = envio()->Relogio();
    return true;
}

bool Aguardar_Envio_Nuvem(int milissegundos) {
    if (!envio()) return true;
    const bool feito = envio()->AguardarTudo(milissegundos);
    Aplicar_Perda_Envio_Nuvem();
    return feito;
}

void Aplicar_Perda_Envio_Nuvem() {
    QString erro;
    if (!envio() || !envio()->TomarPerda(erro)) return;
    // The connection closed and the online flag off: the writes queue from now on. The mode is
    // left to the screen that next counts on the cloud, which tells its operator (the order
    // board), and to the keep-alive.
    TModoNuvem &m = Modo_Nuvem();
    if (!erro.isEmpty()) m.Erro_Conexao = erro;
    if (QSqlDatabase db = Conexao_Nuvem(); db.isValid()) db.close();
    m.Conectado_Nuvem = false;
}

void Encerrar_Envio_Nuvem() {
    std::unique_ptr<TEnvioNuvemThread> t = std::move(envio());
    if (!t) return;
    t->Terminar();
    // A round inside a cloud exchange ends with the exchange's time-outs at the latest.
    if (!t->wait((kTempoLimiteEnvioConexao + 3 * kTempoLimiteEnvioLeitura) * 1000)) {
        // Still inside the client library: left to end with the process.
        (void)t.release();
    }
}
