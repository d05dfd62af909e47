#pragma once
// The save of the NF-e on the NF-e screen: the note's header, items and instalments, with its sale
// effects (stock out, sold items, cash receipts), in one unit of work of the record writer. A
// saved note that is not yet authorised is rewritten in the same unit: its stock is returned and
// its rows are removed and written again under the same cd_nota, so a failure anywhere leaves the
// note, the stock and the cloud copy exactly as they were.
//
// A new note takes its cd_nota from the key generator (counter CD_NFE), never from the highest
// stored key, so two workstations saving at once get distinct notes. A note made from a sales
// order keeps that order on its row (nfe.CD_PEDIDO): the order already counted its sale and took
// its goods out of stock, so no save of that note, first or later, writes sold items or receipts
// or moves stock. A note made from a quote keeps it too (nfe.CD_ORCAMENTO). The save of a new note
// from an order or a quote claims that document's row first and refuses when it finds a note of
// it, not cancelled, that the operator was not told of: two workstations filling a note from the
// same order at once make one note. Each note records whether it took its items out of stock (nfe.BAIXOU_ESTOQUE),
// and undoing it puts back only what it took.

#include "fiscal_issuing/nfe_screen/nota_eletronica.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Tform_nota_fiscal_eletronica;

// What the save writes, as the screen holds it when the operator confirms.
struct TNfeParaGravar {
    qint64 cd_nota = 0;  // 0: a new note
    QString cliente, vendedor, natureza_operacao, status, chave;
    int finalidade = 0;
    Currency seguro, frete, icms_bc, icms_valor, outras, icms_bc_sub, icms_sub, desconto, total_produtos, total;
    std::vector<QStringList> itens;  // the grid's item rows, kColunasNfe cells each
    std::vector<TParcelaNfe> parcelas;
    QString transportadora, volume, especie, marca, peso_bruto, peso_liquido, inf_complementar;
    int frete_por_conta = 0;
    qint64 cd_orcamento = 0;  // the quote a new note came from
    qint64 cd_pedido = 0;     // the sales order a new note came from
    // The notes not cancelled that order or quote had when the operator chose to make another
    // (cd_nota 0: a converted quote's note without a link); any other found at the save stops it.
    std::vector<qint64> notas_aceitas;
    QDate data_venda;
};

// Why a note cannot be saved, in the order the save checks.
enum class TRecusaNfe { Nenhuma, Ja_Enviada, Cancelada, Cliente_Nao_Cadastrado, Vendedor_Nao_Cadastrado, Sem_Itens };

struct TVerificacaoNfe {
    TRecusaNfe recusa = TRecusaNfe::Nenhuma;
    qint64 cd_cliente = 0, cd_vendedor = 0;
};

// The checks before the payment dialog: status, customer (upper-cased name), salesperson
// (upper-cased short name), first item row's description.
TVerificacaoNfe Verificar_Nfe(const QString &status, const QString &cliente, const QString &vendedor,
                              const std::vector<QStringList> &itens);
QString Mensagem_Recusa_Nfe(TRecusaNfe recusa);

// Gross weight of the items (quantity × unit weight of each row with a description), "##,##0.000".
QString Peso_Itens_Nfe(const std::vector<QStringList> &itens);

// The amount of a screen text; a text that is no number is 0.
Currency Valor_Nfe(const QString &texto);

// What undoing a note's effects leaves: the stock it took is returned (none for a note of a sales
// order) and its sold items, receipts and cash-book rows removed; the rewrite also removes its
// items and instalments (rewritten after), the deletion the note itself, the cancellation keeps
// both. Runs inside the caller's unit.
enum class TDesfazerNfe { Regravar, Excluir, Cancelar };
void Desfazer_Efeitos_Nfe(qint64 cd_nota, TDesfazerNfe modo);

class TGravar_NFe {
public:
    // The build and send of the note just saved, with Cd_Nota_Atual holding it; empty, the save
    // ends once the rows are written. False or an exception keeps the note on screen.
    static std::function<bool(Tform_nota_fiscal_eletronica &)> Enviar_Nota;

    // Writes the note and returns its cd_nota. Refuses (ErroGravacao with the operator's message,
    // nothing written) a note another workstation removed, authorised or cancelled meanwhile;
    // any failure inside rolls the whole unit back and reaches the caller.
    static qint64 Gravar(const TNfeParaGravar &nota);
};
