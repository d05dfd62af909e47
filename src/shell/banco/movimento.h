#pragma once
// The business-day store: a connection of its own, with its own transactions, to the local
// database, holding the one-row records ESTADO_MOVIMENTO (the business day), DADOS_EMPRESA (the
// company) and ESTACAO_REDE (this database's computer is the store's server). Every write commits
// at once. The records are made, with their one row, the first time a database is opened.

#include "shell/banco/banco_criacao.h"
#include "shell/banco/dm2.h"

#include <QDate>
#include <QDateTime>
#include <QString>

struct TEstadoMovimento {
    int movimento_aberto = 0;
    QDateTime data_movimento;  // null when never opened
    QDate ultimo_movimento;
    int encerramento = 0;
};

struct TDadosEmpresa {
    QString cnpj, razao, fantasia, ie, logradouro, numero, complemento, bairro, cidade, uf, cep, codigo_cidade, telefone,
        inf_adicionais;
};

class TArmazemMovimento {
public:
    TArmazemMovimento();
    ~TArmazemMovimento();
    TArmazemMovimento(const TArmazemMovimento &) = delete;
    TArmazemMovimento &operator=(const TArmazemMovimento &) = delete;

    // Opens the store at the address (closing a previous one) and makes its records when missing;
    // throws ErroBanco.
    void Abrir(const EnderecoBanco &endereco, const QString &usuario, const QString &senha);
    void Fechar();
    bool Aberto() const;

    TEstadoMovimento Ler_Estado();
    void Gravar_Estado(const TEstadoMovimento &estado);

    TDadosEmpresa Ler_Empresa();
    void Gravar_Empresa(const TDadosEmpresa &dados);

    // Whether this store's computer is recorded as the server, and recording it.
    bool E_Servidor();
    void Marcar_Papel(bool servidor, const QString &caminhoServidor = {});

private:
    void criarRegistros();
    TBancoLocal banco_;
};

// The store of the run; null before the start-up opens it.
TArmazemMovimento *Armazem_Movimento();
void Definir_Armazem_Movimento(TArmazemMovimento *armazem);
