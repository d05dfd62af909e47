#pragma once
// For tests that start the main window: answers the login of the post-start gate as soon as it
// opens (registering the first operator on a new database), as an operator would, and then the
// company data screen that an empty company record brings: `empresa` fills it, or it is left
// with Esc when no filler is given.

#include "shell/inicio/unit_dados_empresa.h"
#include "shell/operadores/unit_login.h"
#include "support/janelas_teste.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>

inline void Responder_Empresa_Quando_Abrir(std::function<void(Tform_dados_empresa &)> empresa = {}) {
    // The screen comes right after the login while the company record is empty, or not at all.
    Registrar_Tratador_Janela(
        QStringLiteral("Responder_Empresa_Quando_Abrir"),
        []() -> QWidget * {
            Tform_dados_empresa *f = Tform_dados_empresa::Aberto();
            return f && f->isVisible() ? f : nullptr;
        },
        [empresa](QWidget *w) {
            auto *f = static_cast<Tform_dados_empresa *>(w);
            if (empresa) empresa(*f);
            else f->reject();
        },
        UsoTratador::Opcional);
}

inline void Responder_Login_Quando_Abrir(const QString &nome = QStringLiteral("Operador"),
                                         const QString &senha = QStringLiteral("1234"),
                                         std::function<void(Tform_dados_empresa &)> empresa = {}) {
    Registrar_Tratador_Janela(
        QStringLiteral("Responder_Login_Quando_Abrir"),
        []() -> QWidget * {
            Tform_login *f = Tform_login::Aberto();
            return f && f->isVisible() ? f : nullptr;
        },
        [nome, senha, empresa](QWidget *w) {
            auto *f = static_cast<Tform_login *>(w);
            if (f->Primeiro_Acesso()) {
                f->edit_nome->setText(nome);
                f->edit_senha_nova->setText(senha);
                f->edit_conferencia->setText(senha);
                f->bt_cadastrar->click();
            }
            Responder_Empresa_Quando_Abrir(empresa);
            f->Edit1->setText(senha);
            f->bt_ok->click();
        },
        UsoTratador::Obrigatorio);
}

// For tests that walk the main window: the window created on a copy of the template database,
// the first operator "Dono" (password 1234) logged in through the post-start gate, the company
// screen left with Esc. `nav` is the window's navigation.
#include "shell/apoio/inicio_apoio.h"
#include "shell/banco/dm2.h"
#include "shell/banco/movimento.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/unit_navegacao.h"
#include "support/base/prazo_teste.h"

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
        ASSERT_TRUE(pronto.wait(kPrazoTeste));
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
