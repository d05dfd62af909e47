#pragma once
// A whole start-up in a test's own program folder: settings opened, database path pinned, the
// data container made, the main window created (and shown when asked).

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/inicio/inicializacao.h"
#include "shell/comum/pasta_programa.h"
#include "shell/inicio/restauracao.h"
#include "shell/principal/unit_principal.h"
#include "shell/comum/variaveis_globais.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"
#include "support/pasta_teste.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

// Saves a picture of the widget under the build folder's capturas/, for a person to look at.
inline void Fotografar(QWidget &w, const QString &nome) {
    const QString pastaFotos = QStringLiteral(VELKARO_BINARY_DIR) + QStringLiteral("/capturas");
    QDir().mkpath(pastaFotos);
    EXPECT_TRUE(w.grab().save(pastaFotos + QLatin1Char('/') + nome));
}

class InicioTeste : public ::testing::Test {
protected:
    void SetUp() override {
        Reiniciar_Variaveis();
        Modo_Nuvem() = TModoNuvem{};
        dialogosTeste().limpar();
    }
    void TearDown() override {
        principal.reset();
        Liberar_Queries();
        if (DM2 == dm.get()) DM2 = nullptr;
        dm.reset();
        Reiniciar_Variaveis();
        dialogosTeste().limpar();
    }

    // A copy of the template database as the program folder's banco.fdb, and the server marker.
    void prepararInstalacao(bool comBanco = true) {
        if (comBanco) {
            ASSERT_TRUE(QFile::copy(BancoTeste::modelo(), pasta.arquivo(QStringLiteral("banco.fdb"))));
            QFile::setPermissions(pasta.arquivo(QStringLiteral("banco.fdb")), QFile::ReadOwner | QFile::WriteOwner);
        }
        marcar(QStringLiteral("config_srv.bin"));
    }

    void marcar(const QString &nome) {
        QFile f(pasta.arquivo(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x\n");
    }

    // The main block's steps and the main window's creation; returns what the creation said.
    bool criar(TServicosInicio servicos = {}) {
        QString erro;
        if (!Abrir_Configuracoes(&erro)) return false;
        Mover_Nomes_Antigos();
        Fixar_Caminho_Banco(Ini_Configuracoes());
        dm = std::make_unique<TDM2>();
        DM2 = dm.get();
        principal = std::make_unique<Tform_principal>(*dm, std::move(servicos));
        return principal->FormCreate();
    }

    void fotografar(const QString &nome) { Fotografar(*principal, nome); }

    PastaTeste pasta;
    std::unique_ptr<TDM2> dm;
    std::unique_ptr<Tform_principal> principal;
};
