#pragma once
// The NFC-e issued offline and still waiting (nfce_contingencia 1) on the four sale tables:
// counting them, the warning about those left in the history tables by an earlier business day,
// the batch that sends them to SEFAZ one by one, and the operator's re-issue (3) or discard (4).
//
// States of nfce_contingencia: null/0 none, 1 waiting (XML_CONTINGENCIA holds the signed note),
// 2 sent later and authorised (xml holds it with its protocol), 3 replaced by a re-issue, 4
// discarded. Only 1 moves; 2, 3 and 4 are final.

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

// One sale table that can hold an offline note.
struct TTabelaContingencia {
    QString tabela;     // live table
    QString historico;  // its history twin
    QString chave;      // the sale's key column
    QString modulo;     // Modulo_Venda of a re-issue
    QString rotulo;     // the line's origin in the earlier-days warning
    QString total;      // the sale's total as a select expression (a delivery order keeps none)
};
// In the batch's order: counter sales, delivery orders, tables, order pads.
const std::vector<TTabelaContingencia> &Tabelas_Contingencia();
const TTabelaContingencia &Tabela_Contingencia(const QString &modulo);

// Waiting notes over the four live tables.
int Contar_Notas_Contingencia();

// The waiting notes of the history tables, one line per note (90 characters: origin and number,
// date, time, total).
struct TContingenciaAnterior {
    int total = 0;
    QStringList linhas;
};
TContingenciaAnterior Notas_Contingencia_Anteriores();
// Tells the operator about them, writes the lines into log_cont.txt of the program folder and
// opens it. Nothing when there are none.
void Contingencia_nao_enviada();

// A stored note that cannot be read: the batch stops there.
class ErroLoteContingencia : public std::runtime_error {
public:
    explicit ErroLoteContingencia(const QString &m) : std::runtime_error(m.toStdString()), mensagem(m) {}
    QString mensagem;
};

struct TResultadoLote {
    int processadas = 0;
    int autorizadas = 0;
    int recusadas = 0;  // rejected, denied or not answered: still waiting
};

// Sends every waiting note with a stored XML, one per batch, through the main window's first
// engine; `imprimir` prints the receipt of each authorised note. An authorised note (protocol
// status 100 or 150) gets state 2 and its authorised XML; a rejection or a transport failure is
// told and the batch goes on; a denied note (110, 301 to 303) is told with SEFAZ's reason and
// stays waiting for the operator. `progresso` is called before each note with the count so far.
// Throws ErroLoteContingencia when a stored note cannot be read (the notes sent before keep
// their new state).
TResultadoLote Enviar_Contingencia(bool imprimir, const std::function<void(int)> &progresso = {});

// Marks the waiting note of the sale replaced (3) or discarded (4).
void Marcar_Contingencia(const TTabelaContingencia &t, qint64 pedido, int estado);

// A blob of a sale row (`coluna` of `tabela` where `chave` = id): from the cloud copy when
// `nuvem`, else from the local database. Empty when the row or the value is missing.
QByteArray Ler_XML_Venda(const QString &tabela, const QString &chave, qint64 id, const QString &coluna, bool nuvem = false);
