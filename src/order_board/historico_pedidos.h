#pragma once
// The order timeline as the two read-only windows show it, and the customer order history read
// from the history tables (orders of days already closed), with the texts of its grids.

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class TConsulta;

// The four timeline rows: text and time of each filled slot (empty otherwise), and the row whose
// ball is green, the highest filled one (-1: none).
struct TLinhaTempo {
    std::array<QString, 4> textos;
    std::array<QString, 4> horas;
    int verde = -1;
};
// From an order row with STATUS1..STATUS4 and STATUS1HORA..STATUS4HORA.
TLinhaTempo Linha_Tempo_Do_Pedido(const TConsulta &pedido);

// The company block: the stored logo (LOGO_40COL) and the trade name. A logo that is missing or
// cannot be read leaves the picture empty: the windows work without it.
struct TBlocoEmpresa {
    QImage logo;
    QString fantasia;
};
TBlocoEmpresa Bloco_Empresa();

// One order of the history with its grid texts.
struct TPedidoHistorico {
    qint64 cd_entrega = 0;
    QString numero;    // number, iFood number, date or schedule, one per line
    QString cliente;   // name, then the address
    QString totais;    // subtotal + fees - discount
    TLinhaTempo linha_tempo;
};
// One item of an order of the history.
struct TItemHistorico {
    QString quantidade;
    QString item;  // name, " -->" note, " --> (" first addition ")", " (" next ")"
    QString total;
};

// The names of the history that contain the text (case aside), each once, in order.
QStringList Clientes_Historico(const QString &texto);
// The orders of the customer of exactly that name (case aside), newest day first.
std::vector<TPedidoHistorico> Pedidos_Historico(const QString &nome);
std::vector<TItemHistorico> Itens_Historico(qint64 cd_entrega);
