/*
 * Runs the sales order screen: the item handling comes from TTelaDocumentoItens, and this class
 * adds an operation per line, the total of returns and the payment step. bt_novoClick,
 * carregar_nota and carregar_nota_orcamento put a document on the screen and set the shared state
 * in Documentos(), where Cd_Nota_Atual at 0 makes cancelling, printing and the payment button do
 * nothing. Pedir_Pagamento lets the payment dialog fill ClientDataSet1 and keeps the receivable
 * keys of its notes in Notas_Pagamento. Saving and cancelling are handed to the functions held in
 * Gravar_Pedido and Cancelar_Pedido.
 */
#include "sales_documents/unit_pedido_venda.h"

#include "people_purchases/procurar_clientes.h"
#include "sales_documents/unit_pedido_pagamento.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Both stay empty until other code assigns them. The click handlers test them first, because
// calling an empty std::function throws std::bad_function_call.
std::function<void(Tform_pedido_venda &)> Tform_pedido_venda::Gravar_Pedido;
std::function<void(Tform_pedido_venda &)> Tform_pedido_venda::Cancelar_Pedido;

namespace {

Tform_pedido_venda *g_atual = nullptr;

constexpr int kLinhasGrade = 25;  // item rows before the grid grows (26 with the header row)

} // namespace

Tform_pedido_venda *Tform_pedido_venda::Atual() { return g_atual; }

// A column's place in this list is its index for the code that reads and writes cells, so one
// inserted in the middle shifts those after it, the hidden ones included. Nine titled columns and
// 26 of width 0 make 35.
std::vector<TColunaGrade> Tform_pedido_venda::Colunas_Grade() {
    const Qt::Alignment esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment geral = Qt::AlignRight | Qt::AlignVCenter;
    std::vector<TColunaGrade> c = {{QStringLiteral("Código"), 1400, esquerda},
                                   {QStringLiteral("Descrição"), 4000, esquerda},
                                   {QStringLiteral("Inf. Adicional"), 4000, esquerda},
                                   {QStringLiteral("Qtd."), 800, Qt::AlignHCenter | Qt::AlignTop},
                                   {QStringLiteral("Un."), 800, geral},
                                   {QStringLiteral("Unit. R$"), 1000, geral},
                                   {QStringLiteral("Desc. R$"), 1000, geral},
                                   {QStringLiteral("Total R$"), 1140, geral},
                                   {QStringLiteral("Operação"), 1100, geral}};
    // Columns 9 to 34 are kept out of sight: 15 holds the unit cost and 16 the product type.
    for (int i = 9; i < 35; ++i) c.push_back({QString(), 0, geral});
    return c;
}

Tform_pedido_venda::Tform_pedido_venda(QWidget *pai)
    : TTelaDocumentoItens(pai, {QStringLiteral("form_pedido_venda"), QStringLiteral("Pedido de Venda"), Colunas_Grade(), kLinhasGrade,
                                kColunaCusto, kColunaTipo, QStringLiteral("PEDIDO"), QStringLiteral("PEDIDO"),
                                &kIni_HABILITAR_CAMPO_UNITARIO_PEDIDO}) {
    g_atual = this;
    combo_operacao = new QComboBox(this);
    combo_operacao->setObjectName(QStringLiteral("combo_operacao"));
    combo_operacao->addItems({kOperacaoSaida, kOperacaoEntrada});
    lb_devolucao = rotuloTotal(QStringLiteral("lb_devolucao"));

    // Footer.
    auto *rodape = new QGridLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Observação"), this), 0, 0);
    rodape->addWidget(edit_obs, 1, 0, 1, 3);
    rodape->addWidget(new QLabel(QStringLiteral("Desconto %"), this), 2, 0);
    rodape->addWidget(new QLabel(QStringLiteral("Desconto R$"), this), 2, 1);
    rodape->addWidget(new QLabel(QStringLiteral("Acréscimo R$"), this), 2, 2);
    rodape->addWidget(edit_desconto_porcento, 3, 0);
    rodape->addWidget(edit_desconto_especie, 3, 1);
    rodape->addWidget(edit_acrescimo_especie, 3, 2);
    const std::pair<QString, TRotuloValor *> totais[] = {{QStringLiteral("PRODUTOS R$"), lb_tot_produtos},
                                                         {QStringLiteral("SERVIÇOS R$"), lb_tot_servico},
                                                         {QStringLiteral("SUB.TOTAL R$"), lb_sub_total},
                                                         {QStringLiteral("DEVOLUÇÃO R$"), lb_devolucao},
                                                         {QStringLiteral("TOTAL R$"), lb_total}};
    // The bound has to follow the number of pairs in totais; they land in footer columns 3 to 7,
    // caption above amount.
    for (int i = 0; i < 5; ++i) {
        rodape->addWidget(new QLabel(totais[i].first, this), 0, 3 + i, Qt::AlignRight);
        rodape->addWidget(totais[i].second, 1, 3 + i);
    }
    rodape->addWidget(new QLabel(QStringLiteral("Margem de lucro:"), this), 2, 3, 1, 2, Qt::AlignRight);
    rodape->addWidget(lb_lucro_porcento, 3, 3);
    rodape->addWidget(lb_lucro_especie, 3, 4);
    layoutTela()->addLayout(rodape);

    // Buttons.
    auto *h = new QHBoxLayout;
    // Takes a member pointer, so a virtual handler is still resolved at the click, and bt_fechar
    // can pass QDialog::reject and reach an override.
    const auto comando = [this, h](const QString &nome, const QString &texto, auto acao) {
        return botao(h, nome, texto, [this, acao] { (this->*acao)(); });
    };
    bt_novo = comando(QStringLiteral("bt_novo"), QStringLiteral("Novo (F2)"), &Tform_pedido_venda::bt_novoClick);
    bt_gravar = comando(QStringLiteral("bt_gravar"), QStringLiteral("Gravar (F3)"), &Tform_pedido_venda::bt_gravarClick);
    bt_abrir = comando(QStringLiteral("bt_abrir"), QStringLiteral("Abrir (F4)"), &Tform_pedido_venda::bt_abrirClick);
    bt_excluir = comando(QStringLiteral("bt_excluir"), QStringLiteral("Cancelar (F5)"), &Tform_pedido_venda::bt_excluirClick);
    bt_imprimir = comando(QStringLiteral("bt_imprimir"), QStringLiteral("Imprimir (F6)"), &Tform_pedido_venda::bt_imprimirClick);
    Panel17 = comando(QStringLiteral("Panel17"), QStringLiteral("Abrir Orçamento (F7)"), &Tform_pedido_venda::Panel17Click);
    bt_forma_pagamento =
        comando(QStringLiteral("bt_forma_pagamento"), QStringLiteral("Forma de Pagamento (F8)"), &Tform_pedido_venda::bt_forma_pagamentoClick);
    Panel11 = comando(QStringLiteral("Panel11"), QStringLiteral("Cadastro de clientes"), &Tform_pedido_venda::Panel11Click);
    Panel16 = comando(QStringLiteral("Panel16"), QStringLiteral("Digitação manual"), &Tform_pedido_venda::Panel16Click);
    bt_fechar = comando(QStringLiteral("bt_fechar"), QStringLiteral("Fechar (ESC)"), &QDialog::reject);
    layoutTela()->addLayout(h);

    concluir({combo_operacao},
             {edit_cliente, combo_vendedor, Edit_Codigo, Edit_Descricao, edit_inf_adicional, Edit_Qtd, edit_unidade, edit_unitario,
              edit_desconto, edit_total, combo_operacao, edit_obs, edit_desconto_porcento, edit_desconto_especie,
              edit_acrescimo_especie},
             {combo_vendedor, combo_operacao}, edit_obs);
}

// Clears the global only while it still points here: a screen built later has already taken it
// over and must stay reachable through Atual().
Tform_pedido_venda::~Tform_pedido_venda() {
    if (g_atual == this) g_atual = nullptr;
}

// Puts an empty order on the screen under the number from Proximo_Numero_Pedido. The payment list,
// the note keys, the source quote and the customer are dropped too, otherwise the next order would
// inherit them. marcarSemPendencia comes last, so that the clearing itself does not count as
// unsaved work.
void Tform_pedido_venda::bt_novoClick() {
    TVarDocumentos &d = Documentos();
    d.Total_Pedido_Venda = Currency();
    Delivery().Cliente_Codigo_Selecionado.clear();
    Delivery().Cliente_Nome_Selecionado.clear();
    // The notes of an order that was never saved.
    Excluir_Notas_Provisorias_Pedido();
    Notas_Pagamento.clear();
    Cd_Orcamento_Origem = 0;
    ClientDataSet1.clear();
    d.Cd_Nota_Atual = 0;
    Cd_Cliente_Pedido = 0;
    limparTela(Proximo_Numero_Pedido());
    mostrarTotal(lb_devolucao, Currency());
    marcarSemPendencia();
}

// Index 1 is kOperacaoEntrada because the constructor adds kOperacaoSaida first. A cell with other
// text, such as a blank one, shows as kOperacaoSaida.
void Tform_pedido_venda::aoAbrirEditor(int linha) {
    combo_operacao->setCurrentIndex(mfg->Celula(linha, kColunaOperacao) == kOperacaoEntrada ? 1 : 0);
}

void Tform_pedido_venda::aoLancarLinha(int linha) {
    mfg->Definir_Celula(linha, kColunaOperacao, combo_operacao->currentText() == kOperacaoEntrada ? kOperacaoEntrada : kOperacaoSaida);
}

void Tform_pedido_venda::aoCalcularTotais(const TTotaisPedido &t) { mostrarTotal(lb_devolucao, t.devolucao); }

// Together with enterProprio this adds a stop before the launch: the focus goes to the operation
// box, and Enter there launches the line.
void Tform_pedido_venda::enterNoDesconto() { combo_operacao->setFocus(); }

bool Tform_pedido_venda::enterProprio(QObject *objeto) {
    if (objeto != combo_operacao) return false;
    Lancar_GRID();
    return true;
}

// Blank, zero, negative or unreadable text becomes 1 on entry, while 3 stays 3. The text is left
// selected, so typing replaces it.
void Tform_pedido_venda::Edit_QtdEnter() {
    const QString t = Edit_Qtd->text().trimmed();
    if (!E_Numero(t) || Valor_Pedido(t) <= Currency()) Edit_Qtd->setText(QStringLiteral("1"));
    Edit_Qtd->selectAll();
}

// The stored total and returns are shown after carregarDocumento, so the saved figures are what
// stays on the screen. Total_Pedido_Venda and ClientDataSet1 belong together: the payment dialog
// offers the saved lines again only while that total equals the one on the screen.
void Tform_pedido_venda::carregar_nota(qint64 numero) {
    const auto p = Ler_Pedido_Venda(numero);
    TVarDocumentos &d = Documentos();
    d.Cd_Nota_Atual = numero;
    if (!p) return;
    carregarDocumento(*p);
    edit_emissao->setText(p->data.toString(QStringLiteral("dd/MM/yyyy")));
    d.Data_Venda = QDateTime(p->data, QTime(0, 0));
    // Padded to six digits, so 123 shows as 000123; a longer number is not cut.
    edit_numero_dav->setText(QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0')));
    mostrarTotal(lb_total, p->total);
    mostrarTotal(lb_devolucao, p->devolucao);
    d.Total_Pedido_Venda = p->total;
    ClientDataSet1 = p->pagamentos;
    marcarSemPendencia();
}

// Opens a quote as the start of a new order: Cd_Nota_Atual goes to 0, Cd_Orcamento_Origem
// remembers the quote's number, and the issue date is today's, not the quote's.
void Tform_pedido_venda::carregar_nota_orcamento(qint64 numero) {
    const auto p = Ler_Orcamento_Pedido(numero);
    Documentos().Cd_Nota_Atual = 0;
    if (!p) return;
    Cd_Orcamento_Origem = numero;
    carregarDocumento(*p);
    edit_emissao->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // The quote's lines are kept with the quote: only what is typed over them is the order's own.
    marcarSemPendencia();
}

void Tform_pedido_venda::aoPreencherLinha(int linha, const TLinhaPedido &l) { mfg->Definir_Celula(linha, kColunaOperacao, l.operacao); }

// The notes of an earlier entry are deleted before asking, since the new lines write their own.
// Definir_Total must precede the showing, where the total is compared at once. On a cancel it
// returns false with Notas_Pagamento empty, and ClientDataSet1 keeps the lines it had.
bool Tform_pedido_venda::Pedir_Pagamento() {
    Excluir_Notas_Pendentes(Notas_Pagamento);
    Notas_Pagamento.clear();
    const Currency total = Valor_Pedido(lb_total->Hint);
    Tform_pedidos_pagamento d(this, ClientDataSet1);
    d.Definir_Total(total);
    if (sobreSombra3(d) != QDialog::Accepted) return false;
    Notas_Pagamento = d.Notas_Confirmadas();
    return true;
}

void Tform_pedido_venda::Abandonar_Pagamento() {
    Excluir_Notas_Pendentes(Notas_Pagamento);
    Notas_Pagamento.clear();
}

void Tform_pedido_venda::bt_forma_pagamentoClick() {
    if (Documentos().Cd_Nota_Atual == 0) return;
    // The result is not looked at, as the notes are dropped after a confirmation and after a
    // cancel alike.
    Pedir_Pagamento();
    // The next save asks for the payment lines again: what this entry left is not the order's.
    Abandonar_Pagamento();
}

void Tform_pedido_venda::bt_gravarClick() {
    if (!Gravar_Pedido) {
        dialogos().aviso(QStringLiteral("Em desenvolvimento"));
        return;
    }
    Gravar_Pedido(*this);
}

void Tform_pedido_venda::bt_excluirClick() {
    if (Documentos().Cd_Nota_Atual == 0) return;
    if (!Cancelar_Pedido) {
        dialogos().aviso(QStringLiteral("Em desenvolvimento"));
        return;
    }
    Cancelar_Pedido(*this);
}

void Tform_pedido_venda::bt_abrirClick() { Registro_Telas().Abrir(QStringLiteral("Tform_abrir_pedido"), this); }

void Tform_pedido_venda::bt_imprimirClick() {
    if (Documentos().Cd_Nota_Atual == 0) return;
    abrirSobreSombra3(QStringLiteral("Tform_imp_pedido"), this);
}

void Tform_pedido_venda::Panel17Click() { Registro_Telas().Abrir(QStringLiteral("Tform_abrir_orcamento"), this); }

// F7 goes through the button, so a disabled Panel17 blocks the key too, while F8 calls its handler
// directly and relies on the test of Cd_Nota_Atual there. Other keys return false.
bool Tform_pedido_venda::teclaPropria(int tecla) {
    if (tecla == Qt::Key_F7) {
        if (Panel17->isEnabled()) Panel17->click();
        return true;
    }
    if (tecla == Qt::Key_F8) {
        Proteger([this] { bt_forma_pagamentoClick(); });
        return true;
    }
    return false;
}
