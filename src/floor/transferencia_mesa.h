#pragma once
// The item transfer between tables (map key F8): the lines of the origin's items, and the
// confirmed move of whole items or parts of them to another table, which opens when it is free.
// The whole move is one unit: a failure leaves both tables as they were.

#include "base/currency.h"

#include <QString>
#include <QStringList>

#include <vector>

inline constexpr int kLarguraQtdTransf = 7;
inline constexpr int kLarguraDescTransf = 100;
inline constexpr int kLarguraChaveTransf = 20;

// One line of the lists: the fixed-width text (quantity 7, description 100, key 20) with the
// item's key and quantity beside it.
struct TLinhaTransferencia {
    QString texto;
    qint64 cd_desc = 0;
    Currency qtd;
};

// "qqqqqqq" + description + key, each left aligned, padded and cut to its width.
QString Texto_Linha_Transferencia(Currency qtd, const QString &descricao, qint64 cd_desc);
// The same line carrying another quantity (what moves).
TLinhaTransferencia Linha_Com_Quantidade(const TLinhaTransferencia &linha, Currency qtd);

// The open tables ("ABERTO" or "CONTA"), as "000", in number order.
QStringList Numeros_Mesas_Abertas();

// The item lines of the open table `mesa` ("000"); the cover charge left out when
// DELETAR_COUVERT_TRANSF_MESA is "1". Names with additions other than "ADICIONAL" read
// name + " - " + the additions joined by "|".
std::vector<TLinhaTransferencia> Itens_Transferencia(const QString &mesa);

// The origin `mesa` ("000") as the screen loads it: the refusal "Confirmar" would give when
// another workstation is closing its order (its bill must not change under that closing), so that
// nothing is moved on screen first; empty when its items may be moved.
QString Recusa_Origem_Transferencia(const QString &mesa);

// Where the transfer screen opens: the first of the open tables `mesas` whose items may move
// (`indice`), or, when none may (`indice` -1), what the operator is told instead of an empty
// screen: "Nenhuma mesa aberta." (`aviso` false) or the first table's refusal (`aviso` true).
struct TOrigemInicial {
    int indice = -1;
    QString mensagem;
    bool aviso = false;
};
TOrigemInicial Origem_Inicial_Transferencia(const QStringList &mesas);
// Tells the operator why the screen does not open (caption "ATENÇÃO").
void Dizer_Sem_Origem(const TOrigemInicial &o);

// The quantity to move after the prompt's answer: a non-number, more than the line holds, or
// zero or less moves the whole line.
Currency Quantidade_Transferir(Currency qtdLinha, const QString &resposta);

enum class TRecusaTransferencia { Nenhuma, DestinoInvalido, Silenciosa };
struct TResultadoTransferencia {
    TRecusaTransferencia recusa = TRecusaTransferencia::Nenhuma;
    QString mensagem;         // "Informe o número da mesa destino."
    bool feito = false;
    qint64 cd_pedido_destino = 0;
    bool destinoAberto = false;   // the destination opened with the transfer
    bool origemRemovida = false;  // the origin was left empty and is free again
};

// "Confirmar": `origem` and `destino` as typed (normalised here: "7" and "007" are one table),
// `linhas` the destination list. The destination number that is no number is refused with the
// message; an origin that is no number, the same table, or a number outside 1..270 silently.
TResultadoTransferencia Transferir_Itens_Mesa(const QString &origem, const QString &destino,
                                              const std::vector<TLinhaTransferencia> &linhas);
