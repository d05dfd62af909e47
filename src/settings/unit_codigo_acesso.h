#pragma once
// The access code some settings tools ask for before they empty or rewrite whole tables. Each
// code is a workstation setting (SENHA_MANUTENCAO, SENHA_EXCLUIR_PRODUTOS, SENHA_EXCLUIR_CLIENTES,
// SENHA_QRCODE_CAIXA) that no installation has until its owner writes one.

#include <QString>

class QWidget;
struct TChaveIni;

// The input box captioned "ATENÇÃO" with `pergunta`; true only when the answer equals the code
// of `chave` exactly (no trimming). A code that is not set says so and answers false without
// asking; a wrong or cancelled answer is false without a message.
bool Conferir_Codigo_Acesso(const TChaveIni &chave, const QString &pergunta, QWidget *pai);
