#pragma once
// For tests that start the main window: answers the login of the post-start gate as soon as it
// opens (registering the first operator on a new database), as an operator would, and then the
// company data screen that an empty company record brings: `empresa` fills it, or it is left
// with Esc when no filler is given.

#include "shell/inicio/unit_dados_empresa.h"
#include "shell/operadores/unit_login.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

inline void Responder_Empresa_Quando_Abrir(std::function<void(Tform_dados_empresa &)> empresa = {}) {
    auto *t = new QTimer;
    t->setInterval(10);
    auto voltas = std::make_shared<int>(0);
    QObject::connect(t, &QTimer::timeout, t, [t, empresa, voltas] {
        Tform_dados_empresa *f = Tform_dados_empresa::Aberto();
        // The screen comes right after the login, or not at all.
        if (!f || !f->isVisible()) {
            if (++*voltas > 300) {
                t->stop();
                t->deleteLater();
            }
            return;
        }
        t->stop();
        t->deleteLater();
        if (empresa) empresa(*f);
        else f->reject();
    });
    t->start();
}

inline void Responder_Login_Quando_Abrir(const QString &nome = QStringLiteral("Operador"),
                                         const QString &senha = QStringLiteral("1234"),
                                         std::function<void(Tform_dados_empresa &)> empresa = {}) {
    auto *t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, t, [t, nome, senha, empresa] {
        Tform_login *f = Tform_login::Aberto();
        if (!f || !f->isVisible()) return;
        t->stop();
        t->deleteLater();
        if (f->Primeiro_Acesso()) {
            f->edit_nome->setText(nome);
            f->edit_senha_nova->setText(senha);
            f->edit_conferencia->setText(senha);
            f->bt_cadastrar->click();
        }
        Responder_Empresa_Quando_Abrir(empresa);
        f->Edit1->setText(senha);
        f->bt_ok->click();
    });
    t->start();
}

// For tests that walk the main window: the window created on a copy of the template database,
// the first operator "Dono" (password 1234) logged in through the post-start gate, the company
// screen left with Esc. `nav` is the window's navigation.
#include "shell/apoio/inicio_apoio.h"
#include "shell/banco/dm2.h"
#include "shell/banco/movimento.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/unit_navegacao.h"

#include <QDateTime>
#include <QFrame>
#include <QSignalSpy>

class PrincipalTeste : public InicioTeste {
protected:
    void entrarComoDono(int largura = 1366) {
        prepararInstalacao();
        ASSERT_TRUE(criar()) << dialogosTeste().textos().join('\n').toStdString();
        principal->resize(largura, 768);
        nav = TNavegacaoPrincipal::De(*principal);
        ASSERT_TRUE(nav);
        Responder_Login_Quando_Abrir(QStringLiteral("Dono"), QStringLiteral("1234"));
        principal->show();
        QSignalSpy pronto(principal.get(), &Tform_principal::inicioConcluido);
        ASSERT_TRUE(pronto.wait(10000));
    }
    // Logged in as "Dono" on a business day open today with the cash register open, and the
    // day-close entries enabled as the login leaves them when it finds the day open.
    void entrarComDiaECaixaAbertos(int largura = 1366) {
        entrarComoDono(largura);
        TEstadoMovimento e;
        e.movimento_aberto = 1;
        e.data_movimento = QDateTime::currentDateTime();
        principal->inicializacao().armazem().Gravar_Estado(e);
        Variaveis().movimento.Data_Movimento = e.data_movimento;
        executar(QStringLiteral("update parametros set caixa_status='ABERTO'"));
        for (QFrame *f : nav->Entradas(QStringLiteral("ENCERRAR MOVIMENTO "))) f->setEnabled(true);
    }
    void executar(const QString &sql) {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(sql);
        q->ExecSQL();
    }
    QString valor(const QString &sql) {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(sql);
        q->Open();
        return q->Fields(0).AsString().trimmed();
    }
    TNavegacaoPrincipal *nav = nullptr;
};
