#pragma once
// A fresh local database of the current layout with its business-day record open as the run's
// store, and a logged operator (MARIA, code 3, password "1234"), as a workstation that has just
// started with the business day closed.

#include "shell/apoio/encerramento_apoio.h"

#include "shell/banco/movimento.h"
#include "shell/operadores/usuarios.h"

#include "support/janelas_teste.h"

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
