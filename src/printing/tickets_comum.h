#pragma once
// Pieces the ticket routines share: the sector routing, the values of a print run, where a
// ticket goes, and (namespace tickets) bound-parameter queries, the batch filter as SQL, the
// settings reads and the sending of a filled ticket.

#include "printing/consulta_relatorio.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

struct TChaveIni;

class Relatorio;
class TConsulta;

// ---- Routing

// The group sectors in the order the print runs print them.
inline const QStringList kSetoresSimples = {QStringLiteral("Bebidas"), QStringLiteral("Chapa"),
                                            QStringLiteral("Churrasco"), QStringLiteral("Cozinha"),
                                            QStringLiteral("Lanche")};
inline const QStringList kSetoresGrupo = kSetoresSimples + QStringList{QStringLiteral("Dupla1"), QStringLiteral("Dupla2")};

// How a routine picks the printer of the double sectors "Dupla1"/"Dupla2" and of "Pizza":
//  A (delivery): the first printer must be set; Porta_Dupla 2 then goes to the second printer
//    (which must be set too), anything else to the first;
//  B (tables, electronic order pads, counter sales): Porta_Dupla 2 the second printer, anything
//    else the first; "Pizza" the pizza printer;
//  C (order pads, combo and pizza tickets): always the first printer; "Pizza" the pizza printer.
enum class RegraRota { A, B, C };

// The printer name (trimmed) a sector's ticket goes to, or "Nenhuma" when it gets none. A name
// outside the routing table gets none.
QString Impressora_Setor(const QString &Destino, RegraRota regra, int Porta_Dupla);

// ---- Values of a print run

// The item filter of a batch: this workstation's new and last printed rows (impressao 0 or 1),
// and for combo components of order pads and counter sales also their module; or the rows a
// print run claimed, by their keys.
struct FiltroImpressao {
    bool ativo = false;
    QString ip;
    QString tipo;  // combo rows only: "COMANDA" or "PDV"; empty for table rows
    bool porChaves = false;
    std::vector<qint64> chaves;  // with porChaves: exactly these rows (none: no row)

    static FiltroImpressao Nenhum() { return {}; }
    static FiltroImpressao Lote(const QString &ip, const QString &tipo = {}) { return {true, ip.trimmed(), tipo, false, {}}; }
    static FiltroImpressao Chaves(std::vector<qint64> chaves) { return {true, {}, {}, true, std::move(chaves)}; }
};

struct VariaveisTicket {
    // 1 or 2: first or second printer of a double sector.
    int Porta_Dupla = 0;
    FiltroImpressao Filtro_Impressao;
    // "da MESA" or "do CARTÃO": titles use it from the third character on ("MESA", "CARTÃO").
    QString Rotulo_Mesa = QStringLiteral("da MESA");
    // The pad number served on the order-pad screen.
    QString Numero_Comanda_Atual;
    // The table order and the queued item keys of one sector of an electronic order pad.
    qint64 Ecomanda_Pedido = 0;
    std::vector<qint64> Ecomanda_Itens;
    // This workstation's address (the print runs build their filter with it).
    QString IP_Estacao;
    // The moment printed on tickets that show "now"; invalid means the current time.
    QDateTime agora;
    // The delivery screen's product-description switch (32-column delivery ticket).
    bool descricaoProdutosTela = false;

    QDateTime Agora() const { return agora.isValid() ? agora : QDateTime::currentDateTime(); }
};

// The table word of the titles: "MESA" or "CARTÃO".
QString Palavra_Mesa(const QString &Rotulo_Mesa);

// ---- Where a ticket goes

struct TicketEnviado {
    QString setor;       // the Destino of the routine
    QString impressora;  // the printer it went to
    int colunas = 40;    // layout width
};

// Sends a filled ticket. The default service follows DESTINO_IMPRESSAO_40COL ("IMP" prints,
// "TELA" previews, "IMP+TELA" both) and tells the operator when the printer is unknown or refuses
// the job. False means the ticket did not reach its printer.
class SaidaTickets {
public:
    virtual ~SaidaTickets() = default;
    virtual bool enviar(const Relatorio &ticket, const TicketEnviado &dados) = 0;
};
SaidaTickets &saidaTickets();
// Installs a service (not owned); nullptr goes back to the default (tests, benchmarks).
void definirSaidaTickets(SaidaTickets *servico);

enum class ResultadoTicket {
    Enviado,        // sent to its destination
    SemImpressora,  // the sector's printer is "Nenhuma": nothing done
    SemItens,       // the order has no items of the sector: nothing done
    Falha,          // the printer failed (the operator was told)
};


namespace tickets {

// The printer setting's word for "no printer".
inline const QString kNenhuma = QStringLiteral("Nenhuma");

using Parametros = std::vector<std::pair<QString, QVariant>>;

// A settings value of section velkarofood, read now.
QString Ler_Config(const QString &chave, const QString &padrao);
QString Ler_Config(const TChaveIni &chave);
// IMPRESSAO_TAMANHO is "40" (the 40-column routine) or not.
bool Quarenta_Colunas();

// First column of a count, 0 when there is no row.
qint64 Contar(const QString &sql, const Parametros &parametros);
// Runs a select on a fresh query of the data container.
std::unique_ptr<TConsulta> Abrir(const QString &sql, const Parametros &parametros);
// Gives a report query its SQL text and parameters and opens it.
void Abrir(ConsultaRelatorio &consulta, const QString &sql, const Parametros &parametros);

// " and <tabela>.impressao in (0,1,3) and <tabela>.ip = :filtro_ip" (3: claimed by the run) (and the module on combo rows)
// when the filter is on, or " and <tabela>.cd_desc in (...)" for a filter by keys; its parameters
// are appended.
QString Sql_Filtro(const FiltroImpressao &filtro, const QString &tabela, Parametros &parametros);
// " in (1,2,3)" of integer keys.
QString Lista_Chaves(const std::vector<qint64> &chaves);

// The joins of an item table to its product's group.
QString Juncao_Grupos(const QString &tabela);

// "000" formatting of a number read as text (7 -> 007, 1234 -> 1234); a text that is not a
// number is kept as it is.
QString Tres_Digitos(const QString &numero);

// Sends the ticket through the installed service; the failure of a printer is a Falha.
ResultadoTicket Enviar(const Relatorio &ticket, const QString &setor, const QString &impressora, int colunas);

// The header of a delivery ticket from its order row: delivery number, order number, order type
// between asterisks, the order's date and time.
void Cabecalho_Entrega(Relatorio &r, const TConsulta &pedido);

// Empties the customer block of a ticket (the heading's caption and the memo).
void Limpar_Cliente(Relatorio &r, const QString &slotTitulo, const QString &slotMemo);

} // namespace tickets
