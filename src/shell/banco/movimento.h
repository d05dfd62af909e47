#pragma once
// The business-day store: a connection of its own, with its own transactions, to the local
// database, holding the one-row records ESTADO_MOVIMENTO (the business day), DADOS_EMPRESA (the
// company) and ESTACAO_REDE (this database's computer is the store's server). Every write commits
// at once. The records are made, with their one row, the first time a database is opened.

#include "shell/banco/banco_criacao.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"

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

// ---- A sale's save and the business day
//
// A sale stamps the business day into its rows, and the day's close moves those rows into the
// history tables: a sale saved after the close would stay in the live tables, dated a day no
// report counts any more. So every save that opens or closes a sale (a launch, a closing, the
// counter's sale, a delivery order) reads the day's state inside its own unit of work, before its
// first write and before any fiscal document, and the close changes the same row first thing in
// its own unit. The row is taken with a lock: a save and a close meet on it and run one after the
// other, and whichever comes second sees the other's work (the unit that waited runs again on a
// fresh snapshot, Firebird's update conflict). The price is that two workstations' sales saves
// wait on one another for as long as a save lasts.

// A save refused because the business day was closed: nothing was written. `dia` is the day that
// was closed.
class ErroMovimentoFechado : public ErroGravacao {
public:
    explicit ErroMovimentoFechado(const QDate &dia);
    const QDate &dia() const { return dia_; }

private:
    QDate dia_;
};

// What the operator reads when a save meets a closed day.
QString Mensagem_Movimento_Fechado(const QDate &dia);

// Inside the caller's unit of work: takes the business day's row and throws ErroMovimentoFechado
// when the day is closed. Before the start-up has opened the business-day store there is no day
// to hold the save to, and nothing is read.
void Exigir_Movimento_Aberto();
