#pragma once
// The tables map open over a floor database with one waiter (JOAO), workstation A and an
// operator; a test puts the rows it needs before the map opens in Preparar().

#include "../printing/tickets_dados.h"
#include "sales/apoio_salao.h"
#include "floor/telas.h"
#include "floor/unit_mesas.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "support/dialogos_teste.h"

class MapaTeste : public ::testing::Test {
protected:
    BancoSalao b;
    Tform_mesas *f = nullptr;
    virtual void Preparar() {}
    void SetUp() override {
        Preparar();
        b.executar(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, reduzido, senha, funcao) "
                                  "values (1, '000007', 'JOAO', '4321', 'GARCOM')"));
        Variaveis().principal.IP_Estacao = kIpA;
        Variaveis().movimento.Data_Movimento = QDateTime(QDate::currentDate(), QTime(0, 0));
        Operador().Usuario_Nome = QStringLiteral("CAIXA");
        Reiniciar_Salao();
        dialogosTeste().limpar();
        f = Form_Mesas();
        f->show();
    }
    void TearDown() override { Reiniciar_Salao(); }
};
