#pragma once
// A fresh local database brought to the current schema (the production monitor, the counters'
// sequence column and the stock columns come from the upgrade), with the program-wide variables
// of a process that has just started.

#include "shell/banco/esquema_upgrade.h"
#include "shell/registro/gravar_registro.h"
#include "shell/comum/variaveis_globais.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failures for texts.
inline void PrintTo(const QString &texto, std::ostream *saida) { *saida << '"' << texto.toStdString() << '"'; }

class BancoAtual {
public:
    BancoAtual() {
        Reiniciar_Variaveis();
        Modo_Nuvem() = TModoNuvem{};
        Registro_Gravar().Limpar();
        dialogosTeste().limpar();
        banco_ = std::make_unique<BancoTeste>();
        TContextoUpgrade c;
        c.Nome_Computador = QStringLiteral("caixa1");
        c.IP_Estacao = QStringLiteral("127.0.0.1");
        const TResultadoUpgrade r = Criar_Campos_Novos(c);
        EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    }
    ~BancoAtual() {
        Registro_Gravar().Limpar();
        Modo_Nuvem() = TModoNuvem{};
        banco_.reset();
        Reiniciar_Variaveis();
    }
    BancoTeste &b() { return *banco_; }
    void executar(const QString &sql) { banco_->executar(sql); }
    QString valor(const QString &sql) { return banco_->valor(sql); }

private:
    std::unique_ptr<BancoTeste> banco_;
};
