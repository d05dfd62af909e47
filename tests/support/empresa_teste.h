#pragma once
// A company record that passes every check of the company data screen (a São Paulo company).

#include "shell/banco/movimento.h"

inline TDadosEmpresa Empresa_Valida() {
    TDadosEmpresa d;
    d.fantasia = QStringLiteral("PIZZARIA BELLA NAPOLI");
    d.razao = QStringLiteral("BELLA NAPOLI ALIMENTOS LTDA");
    d.cnpj = QStringLiteral("11.222.333/0001-81");
    d.ie = QStringLiteral("110.042.490.114");
    d.logradouro = QStringLiteral("RUA DAS FLORES");
    d.numero = QStringLiteral("100");
    d.complemento = QStringLiteral("LOJA 2");
    d.bairro = QStringLiteral("CENTRO");
    d.cidade = QStringLiteral("SÃO PAULO");
    d.uf = QStringLiteral("SP");
    d.cep = QStringLiteral("01001-000");
    d.codigo_cidade = QStringLiteral("3550308");
    d.telefone = QStringLiteral("(11) 4000-1234");
    d.inf_adicionais = QStringLiteral("NFCE;");
    return d;
}
