/*
 * Keeps an order's item records and its on-screen grid rows in step. A plain product and a
 * finished pizza are added the same way: the current Salao().Item_Delivery becomes the item
 * number, the options or flavours go into the order's accumulated lists under it, a record and a
 * grid row are written, and the counter then moves on. Cell 7 of the row ties it back to its
 * record, because blank rows left by deletions make the two positions differ.
 */
#include "delivery/itens_entrega.h"

#include "sales/mapa_mesas.h"

namespace {
const QString kPizzaEntrega = QStringLiteral("PIZZA");
} // namespace

// Leaves the item counter and the order's accumulated lists as they are; only the records and the
// grid start over.
void TItensEntrega::Limpar() {
    ClientDataSet1.clear();
    Grade.assign(1, TLinhaGrade{});
}

int TItensEntrega::Adicionar(const TEntradaItem &e, const std::vector<TOpcionalEscolhido> &opcoes, TVarEntrega &en) {
    std::vector<TOpcaoTexto> textos;
    textos.reserve(opcoes.size());
    Currency soma;
    for (const TOpcionalEscolhido &o : opcoes) {
        en.Client_Adicionais_Acumulado.push_back({Salao().Item_Delivery, o.codigo.trimmed(), o.descricao.trimmed(), o.preco, o.quant});
        soma += o.quant * o.preco;
        textos.push_back({Texto_Quantidade(o.quant), o.descricao});
    }
    TItemEntrega item;
    item.item = Salao().Item_Delivery;
    item.codigo = e.codigo;
    item.nome = e.nome;
    item.descricao = e.observacao;
    item.Quantidade = e.quantidadeValor;
    // Options are priced per unit: a 20.00 product with 2 options of 3.00 has a unit price of
    // 26.00, and a quantity of 2 totals 52.00.
    item.unitario = e.unitario + soma;
    item.total = item.unitario * e.quantidadeValor;
    item.baixar = 1;
    ClientDataSet1.push_back(item);

    int linha = 0;
    // With two blank rows the new item still goes to row 2, so the rows above keep their indexes.
    if (!(Grade.size() == 1 && Grade[0].vazia())) {
        linha = static_cast<int>(Grade.size());
        Grade.emplace_back();
    }
    Grade[linha].celulas = {e.codigo, Texto_Item_Entrega(e.nome, e.observacao, textos), e.quantidade,
                            item.unitario.formatQ(2), item.total.formatQ(2), QString(), QString(),
                            QString::number(Salao().Item_Delivery)};
    ++Salao().Item_Delivery;
    return linha;
}

bool TItensEntrega::Excluir(int linha) {
    if (linha < 0 || linha >= static_cast<int>(Grade.size()) || Grade[linha].vazia()) return false;
    bool ok = false;
    const int item = Grade[linha].celulas[7].toInt(&ok);
    if (!ok) return false;
    // The record is found by item number, never by row index. The counter is not stepped back, so
    // a later item does not take the deleted number.
    std::erase_if(ClientDataSet1, [item](const TItemEntrega &i) { return i.item == item; });
    Grade[linha] = TLinhaGrade{};
    return true;
}

Currency TItensEntrega::SubTotal() const {
    Currency s;
    for (const TItemEntrega &i : ClientDataSet1) s += i.total;
    return s;
}

int Adicionar_Pizza_Entrega(TItensEntrega &itens, TPizzaPronta &p, TVarEntrega &en) {
    // The number is also written into the caller's pizza, before its flavours and extras are filed
    // under it.
    p.item = Salao().Item_Delivery;
    Acumular_Pizza(p, p.item, en.Client_Pizza_Acumulado, en.Client_Adicionais_Acumulado);
    TItemEntrega item;
    item.item = p.item;
    item.codigo = kPizzaEntrega;
    item.nome = QStringLiteral("PIZZA ") + p.tamanho;
    item.descricao = p.observacao;
    item.Quantidade = p.qtd;
    item.unitario = p.valorUnitario;
    item.total = p.total;
    item.baixar = 1;
    itens.ClientDataSet1.push_back(item);
    int linha = 0;
    if (!(itens.Grade.size() == 1 && itens.Grade[0].vazia())) {
        linha = static_cast<int>(itens.Grade.size());
        itens.Grade.emplace_back();
    }
    itens.Grade[linha].celulas = {kPizzaEntrega, p.texto, p.quantidade, p.unitario, Texto_Valor(p.total), QString(), QString(),
                                  QString::number(p.item)};
    ++Salao().Item_Delivery;
    return linha;
}
