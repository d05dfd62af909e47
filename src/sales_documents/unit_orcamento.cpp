/*
 * Drives the quote screen: it adds the commercial terms, footer and buttons to the item-entry
 * screen inherited from TTelaDocumentoItens, and connects them to the quote storage functions.
 * Cd_Nota_Atual holds the state that ties the handlers together: zero for a new quote, otherwise
 * the number of the one loaded or just saved. Saving validates the form, copies it into a
 * TOrcamentoGravar, offers to print and then clears the screen. Opening and printing go through
 * other dialogs, launched by their registered names.
 */
#include "sales_documents/unit_orcamento.h"

#include "people_purchases/pessoas.h"
#include "sales_documents/orcamento.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/principal/registro_telas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The screen returned by Atual(). The constructor sets it and the destructor clears it, so it is
// null while no quote screen exists; with two alive, the newer one wins.
Tform_orcamento *g_atual = nullptr;

} // namespace

Tform_orcamento *Tform_orcamento::Atual() { return g_atual; }

// Column order is a contract with the code that reads cells by index: the save below looks at
// column 1 for the description, and the base class receives the cost and type positions as
// constants. The eight visible widths add up to 14640; the last two columns have width 0 and so
// stay hidden.
std::vector<TColunaGrade> Tform_orcamento::Colunas_Grade() {
    const Qt::Alignment esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment geral = Qt::AlignRight | Qt::AlignVCenter;
    // Columns 0 to 7 fill the grid's width (the additional information gives up what the
    // window's frame takes). The cost and the type are the row's own data, kept out of sight as
    // the sales order keeps them: shown they were columns without a title ("0", "Produto").
    return {{QStringLiteral("Código"), 1400, esquerda},
            {QStringLiteral("Descrição"), 4800, esquerda},
            {QStringLiteral("Inf. Adicional"), 3700, esquerda},
            {QStringLiteral("Qtd."), 800, Qt::AlignHCenter | Qt::AlignTop},
            {QStringLiteral("Un."), 800, geral},
            {QStringLiteral("Unit. R$"), 1000, geral},
            {QStringLiteral("Desc. R$"), 1000, geral},
            {QStringLiteral("Total R$"), 1140, geral},
            {QString(), 0, geral},
            {QString(), 0, geral}};
}

// The base constructor is given the grid layout and the settings of this kind of document. The
// widgets used here without being created, such as edit_obs and the total labels, are inherited,
// so the body merely places them.
Tform_orcamento::Tform_orcamento(QWidget *pai)
    : TTelaDocumentoItens(pai, {QStringLiteral("form_orcamento"), QStringLiteral("Orçamento"), Colunas_Grade(), kLinhasGrade, kColunaCusto,
                                kColunaTipo, QStringLiteral("DAV"), QString(), &kIni_HABILITAR_CAMPO_UNITARIO_ORCAMENTO,
                                3440}) {
    g_atual = this;
    combo_pagamento = new QComboBox(this);
    combo_pagamento->setObjectName(QStringLiteral("combo_pagamento"));
    edit_prazo_entrega = new QLineEdit(this);
    edit_prazo_entrega->setObjectName(QStringLiteral("edit_prazo_entrega"));
    edit_validade = new QLineEdit(this);
    edit_validade->setObjectName(QStringLiteral("edit_validade"));

    // Footer.
    auto *rodape = new QGridLayout;
    // Each pair is a caption and its widget; the loop puts the caption in row 0 and the widget
    // right below it in row 1. The loop bound of 3 must change together with this list.
    const std::pair<QString, QWidget *> condicoes[] = {{QStringLiteral("Forma de pagamento"), combo_pagamento},
                                                       {QStringLiteral("Prazo de entrega"), edit_prazo_entrega},
                                                       {QStringLiteral("Validade"), edit_validade}};
    for (int i = 0; i < 3; ++i) {
        rodape->addWidget(new QLabel(condicoes[i].first, this), 0, i);
        rodape->addWidget(condicoes[i].second, 1, i);
    }
    rodape->addWidget(new QLabel(QStringLiteral("Observação"), this), 2, 0);
    rodape->addWidget(edit_obs, 3, 0, 1, 3);
    rodape->addWidget(new QLabel(QStringLiteral("Desconto %"), this), 4, 0);
    rodape->addWidget(new QLabel(QStringLiteral("Desconto R$"), this), 4, 1);
    rodape->addWidget(new QLabel(QStringLiteral("Acréscimo R$"), this), 4, 2);
    rodape->addWidget(edit_desconto_porcento, 5, 0);
    rodape->addWidget(edit_desconto_especie, 5, 1);
    rodape->addWidget(edit_acrescimo_especie, 5, 2);
    const std::pair<QString, TRotuloValor *> totais[] = {{QStringLiteral("PRODUTOS R$"), lb_tot_produtos},
                                                         {QStringLiteral("SERVIÇOS R$"), lb_tot_servico},
                                                         {QStringLiteral("SUB.TOTAL R$"), lb_sub_total},
                                                         {QStringLiteral("TOTAL R$"), lb_total}};
    // Totals share rows 0 and 1 with the terms but start at column 3, so the fourth one lands in
    // column 6. The bound of 4 has to match the list above.
    for (int i = 0; i < 4; ++i) {
        rodape->addWidget(new QLabel(totais[i].first, this), 0, 3 + i, Qt::AlignRight);
        rodape->addWidget(totais[i].second, 1, 3 + i);
    }
    rodape->addWidget(new QLabel(QStringLiteral("Margem de lucro:"), this), 2, 3, 1, 2, Qt::AlignRight);
    rodape->addWidget(lb_lucro_porcento, 3, 3);
    rodape->addWidget(lb_lucro_especie, 3, 4);
    layoutTela()->addLayout(rodape);

    // Buttons.
    auto *h = new QHBoxLayout;
    // Makes a button in the row h whose click calls the given member function on this screen. The
    // pointer is captured by value, because the lambda outlives this constructor.
    const auto comando = [this, h](const QString &nome, const QString &texto, auto acao) {
        return botao(h, nome, texto, [this, acao] { (this->*acao)(); });
    };
    bt_novo = comando(QStringLiteral("bt_novo"), QStringLiteral("Novo (F2)"), &Tform_orcamento::bt_novoClick);
    bt_gravar = comando(QStringLiteral("bt_gravar"), QStringLiteral("Gravar (F3)"), &Tform_orcamento::bt_gravarClick);
    bt_abrir = comando(QStringLiteral("bt_abrir"), QStringLiteral("Abrir (F4)"), &Tform_orcamento::bt_abrirClick);
    bt_excluir = comando(QStringLiteral("bt_excluir"), QStringLiteral("Excluir (F5)"), &Tform_orcamento::bt_excluirClick);
    bt_imprimir = comando(QStringLiteral("bt_imprimir"), QStringLiteral("Imprimir (F6)"), &Tform_orcamento::bt_imprimirClick);
    Panel11 = comando(QStringLiteral("Panel11"), QStringLiteral("Cadastro de clientes"), &Tform_orcamento::Panel11Click);
    Panel16 = comando(QStringLiteral("Panel16"), QStringLiteral("Digitação manual"), &Tform_orcamento::Panel16Click);
    // QDialog::reject is virtual, so calling it through the member pointer still reaches an
    // override, if the class has one.
    bt_fechar = comando(QStringLiteral("bt_fechar"), QStringLiteral("Fechar (ESC)"), &QDialog::reject);
    layoutTela()->addLayout(h);

    // Comes last because the lists hold pointers to widgets, which must all have been created by
    // now.
    concluir({},
             {edit_cliente, combo_vendedor, Edit_Codigo, Edit_Descricao, edit_inf_adicional, Edit_Qtd, edit_unidade, edit_unitario,
              edit_desconto, edit_total, combo_pagamento, edit_prazo_entrega, edit_validade, edit_obs, edit_desconto_porcento,
              edit_desconto_especie, edit_acrescimo_especie},
             {combo_vendedor}, combo_pagamento);
}

Tform_orcamento::~Tform_orcamento() {
    // Clears the pointer only if it still refers to this screen, so destroying an older one does
    // not drop a newer one.
    if (g_atual == this) g_atual = nullptr;
}

void Tform_orcamento::bt_novoClick() {
    // Zero makes the next save create a quote instead of changing the one that was on screen. The
    // number shown is just the next one expected; the save writes the final number over it.
    Cd_Nota_Atual = 0;
    limparTela(Proximo_Numero_Orcamento());
    combo_pagamento->clear();
    // The list is rebuilt on every reset, so the choice always returns to the first entry, cash
    // payment.
    combo_pagamento->addItems({kPagamentoAVista, kPagamentoAPrazo});
    combo_pagamento->setCurrentIndex(0);
    // Done after the fields are filled, so that a blank quote does not count as having unsaved
    // changes.
    marcarSemPendencia();
}

void Tform_orcamento::carregar_nota(qint64 numero) {
    const auto o = Ler_Orcamento(numero);
    Cd_Nota_Atual = numero;
    if (!o) return;
    carregarDocumento(o->documento);
    edit_emissao->setText(o->documento.data.toString(QStringLiteral("dd/MM/yyyy")));
    edit_numero_dav->setText(QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0')));
    // findText gives -1 for a payment method that is not in the list; the current selection is
    // then left alone.
    const int i = combo_pagamento->findText(o->forma_pagamento);
    if (i >= 0) combo_pagamento->setCurrentIndex(i);
    edit_prazo_entrega->setText(o->prazo);
    edit_validade->setText(o->validade);
    marcarSemPendencia();
}

void Tform_orcamento::bt_gravarClick() {
    // Refreshes the total labels first, since their Hint values are what gets stored. The checks
    // that follow each stop the save at the first problem and put the operator where it can be
    // corrected.
    Calcular_Total_Produto();
    const auto cliente = Cliente_Pedido_Por_Nome(edit_cliente->text());
    if (!cliente) {
        dialogos().aviso(QStringLiteral("Cliente não cadastrado."));
        edit_cliente->selectAll();
        edit_cliente->setFocus();
        return;
    }
    // The seller list may be out of date, so a failed lookup reloads it and tries once more before
    // warning.
    auto vendedor = Vendedor_Por_Reduzido(combo_vendedor->currentText());
    if (!vendedor) {
        Reler_Vendedores();
        vendedor = Vendedor_Por_Reduzido(combo_vendedor->currentText());
    }
    if (!vendedor) {
        dialogos().aviso(Mensagem_Vendedor_Nao_Cadastrado(true));
        combo_vendedor->setFocus();
        return;
    }
    // Only the first row's description is tested: if it is blank, the quote is treated as having
    // no items, and the first cell is opened for entry.
    if (mfg->Celula(0, 1).trimmed().isEmpty()) {
        dialogos().informacao(QStringLiteral("Adicione pelo menos um item a lista."));
        mfg->setCurrentCell(0, 0);
        mfgDblClick();
        return;
    }
    if (Rodape_Recusado()) return;
    // Blank discounts and surcharge become "0,00", and the next loop does the same for any total
    // whose Hint is not a number. Every amount converted below therefore starts from a number or
    // from text the operator typed.
    for (QLineEdit *c : {edit_desconto_porcento, edit_desconto_especie, edit_acrescimo_especie})
        if (c->text().trimmed().isEmpty()) c->setText(QStringLiteral("0,00"));
    for (TRotuloValor *r : {lb_tot_produtos, lb_tot_servico, lb_sub_total, lb_total, lb_lucro_porcento, lb_lucro_especie})
        if (!E_Numero(r->Hint.trimmed())) r->Hint = QStringLiteral("0,00");
    // Asked after all the checks, so the operator never confirms a quote that is then refused.
    // Answering no leaves the form untouched.
    if (!dialogos().pergunta(BotaoPadrao::Sim, Cd_Nota_Atual != 0 ? QStringLiteral("Deseja salvar as alterações?")
                                                : QStringLiteral("Deseja finalizar o orçamento?")))
        return;

    TOrcamentoGravar o;
    o.numero = Cd_Nota_Atual;
    // The customer and seller keys found by the checks are stored along with the names as they
    // stand on the form.
    o.cd_cliente = cliente->cd_cliente;
    o.cd_vendedor = *vendedor;
    o.cliente = edit_cliente->text();
    o.vendedor = combo_vendedor->currentText();
    o.forma_pagamento = combo_pagamento->currentText();
    o.prazo = edit_prazo_entrega->text();
    o.validade = edit_validade->text();
    o.observacao = edit_obs->text();
    o.desconto_porcento = Valor_Pedido(edit_desconto_porcento->text());
    o.desconto_especie = Valor_Pedido(edit_desconto_especie->text());
    o.acrescimo = Valor_Pedido(edit_acrescimo_especie->text());
    o.total_produtos = Valor_Pedido(lb_tot_produtos->Hint);
    o.sub_total = Valor_Pedido(lb_sub_total->Hint);
    o.total = Valor_Pedido(lb_total->Hint);
    o.lucro_porcento = Valor_Pedido(lb_lucro_porcento->Hint);
    o.lucro_especie = Valor_Pedido(lb_lucro_especie->Hint);
    o.linhas = Linhas();
    const qint64 numero = Gravar_Orcamento(o);
    // Zero means nothing was stored: the form keeps its data and its unsaved state, and neither
    // the print question nor the reset is reached.
    if (numero == 0) return;
    // Needed before printing, because a new quote had number 0 until this point.
    Cd_Nota_Atual = numero;
    edit_numero_dav->setText(QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0')));
    // Stored: whatever the print does next, nothing on the screen is unsaved.
    marcarSemPendencia();

    edit_cliente->setFocus();
    if (dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja imprimir?"))) {
        // Set before the handler is called, so that it is already in place when the print dialog
        // opens.
        Imprimir_Apos_Gravar = true;
        bt_imprimirClick();
    }
    // The reset runs whether or not the quote was printed, and must come last because it sets
    // Cd_Nota_Atual back to zero.
    bt_novoClick();
}

void Tform_orcamento::bt_excluirClick() {
    // A quote that has not been saved has nothing to delete. For a saved one the question defaults
    // to No, and the screen is cleared only if the deletion succeeds.
    if (Cd_Nota_Atual == 0) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"))) return;
    if (Excluir_Orcamento(Cd_Nota_Atual)) bt_novoClick();
}

// The dialog is looked up by name in the screen registry, so this code needs no header of that
// class; the name must match the registered one exactly.
void Tform_orcamento::bt_abrirClick() { Registro_Telas().Abrir(QStringLiteral("Tform_abrir_orcamento"), this); }

void Tform_orcamento::bt_imprimirClick() { abrirSobreSombra3(QStringLiteral("Tform_imp_orcamento"), this); }
