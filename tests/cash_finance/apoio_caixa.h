#pragma once
// A fresh local database of the current layout with its business-day record open as the run's
// store, and a logged operator (MARIA, code 3, password "1234"), as a workstation that has just
// started with the business day closed.

#include "shell/apoio/encerramento_apoio.h"

#include "shell/banco/movimento.h"
#include "shell/operadores/usuarios.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

class CaixaTeste : public ::testing::Test {
protected:
    void SetUp() override {
        EnderecoBanco e;
        e.embutido = true;
        e.caminho = db.b().caminho();
        armazem.Abrir(e, QStringLiteral("SYSDBA"), {});
        Definir_Armazem_Movimento(&armazem);
        Operador().Usuario_Nome = QStringLiteral("MARIA");
        Operador().Usuario_Codigo = QStringLiteral("3");
        Operador().Usuario_Senha = QStringLiteral("1234");
    }
    void TearDown() override {
        Definir_Armazem_Movimento(nullptr);
        armazem.Fechar();
        Reiniciar_Operador();
    }
    // The business day open on `dia`, as the login would have read it.
    void diaAberto(const QDate &dia) {
        TEstadoMovimento estado = armazem.Ler_Estado();
        estado.movimento_aberto = 1;
        estado.data_movimento = QDateTime(dia, QTime(9, 0));
        armazem.Gravar_Estado(estado);
        Variaveis().movimento.Movimento_Aberto = true;
        Variaveis().movimento.Data_Movimento = estado.data_movimento;
    }
    QString valor(const QString &sql) { return db.valor(sql); }

    BancoAtual db;
    TArmazemMovimento armazem;
};

// Runs `acao` on the first visible top-level widget of type T once it shows (a modal screen the
// code under test opens), polling for up to `limite` ms. The watch, to end it early.
template <class T> QPointer<QTimer> Quando_Abrir(std::function<void(T &)> acao, int limite = 5000) {
    auto *t = new QTimer;
    t->setInterval(10);
    auto voltas = std::make_shared<int>(0);
    QObject::connect(t, &QTimer::timeout, t, [t, acao, voltas, limite] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            T *f = dynamic_cast<T *>(w);
            if (!f || !f->isVisible()) continue;
            t->stop();
            t->deleteLater();
            acao(*f);
            return;
        }
        if (++*voltas * 10 > limite) {
            t->stop();
            t->deleteLater();
        }
    });
    t->start();
    return t;
}
