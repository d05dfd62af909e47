#include "delivery/itens_entrega.h"

#include "sales/mapa_mesas.h"

void TItensEntrega::Limpar() {
    ClientDataSet1.clear();
    Grade.assign(1, TLinhaGrade{});
}

int TItensEntrega::Adicionar(const TEntradaItem &e, const std::vector<TOpcionalEscolhido> &opcoes, TVarEntrega &en) {
    std::vector<TOpcaoTexto> textos;
    textos.reserve(opcoes.size());
    Currency soma;
    for (const TOpcionalEscolhido &o : opcoes) {
        en.Client_Adicionais_Acumulado.push_back({en.Item_Delivery, o.codigo.trimmed(), o.descricao.trimmed(), o.preco, o.quant});
        soma += o.quant * o.preco;
        textos.push_back({Texto_Quantidade(o.quant), o.descricao});
    }
    TItemEntrega item;
    item.item = en.Item_Delivery;
    item.codigo = e.codigo;
    item.nome = e.nome;
    item.descricao = e.observacao;
    item.Quantidade = e.quantidadeValor;
    item.unitario = e.unitario + soma;
    item.total = item.unitario * e.quantidadeValor;
    item.baixar = 1;
    ClientDataSet1.push_back(item);

    int linha = 0;
    if (!(Grade.size() == 1 && Grade[0].vazia())) {
        linha = static_cast<int>(Grade.size());
        Grade.emplace_back();
    }
    Grade[linha].celulas = {e.codigo, Texto_Item_Entrega(e.nome, e.observacao, textos), e.quantidade,
                            item.unitario.formatQ(2), item.total.formatQ(2), QString(), QString(),
                            QString::number(en.Item_Delivery)};
    ++en.Item_Delivery;
    return linha;
}

bool TItensEntrega::Excluir(int linha) {
    if (linha < 0 || linha >= static_cast<int>(Grade.size()) || Grade[linha].vazia()) return false;
    bool ok = false;
    const int item = Grade[linha].celulas[7].toInt(&ok);
    if (!ok) return false;
    std::erase_if(ClientDataSet1, [item](const TItemEntrega &i) { return i.item == item; });
    Grade[linha] = TLinhaGrade{};
    return true;
}

Currency TItensEntrega::SubTotal() const {
    Currency s;
    for (const TItemEntrega &i : ClientDataSet1) s += i.total;
    return s;
}
