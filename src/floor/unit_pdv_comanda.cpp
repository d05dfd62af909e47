/*
 * Runs the counter sale screen on top of TFormVendaComanda, with this workstation's buffer as the
 * source of what is shown. An entered product goes through Lancar_Item_Balcao, and the row it
 * returns is added to the grid, while the running total is read back from the buffer. Limpar_Form
 * rebuilds the whole screen from that buffer, so code that changes the buffer by another road
 * calls it afterwards. Fechar_Pedido hands the total to the closing dialog and concludes the sale
 * only when that dialog is accepted. Seller, last item number and row count travel in the shared
 * Venda_Comanda() record.
 */
#include "floor/unit_pdv_comanda.h"

#include "sales/unit_pizza.h"
#include "sales/salao.h"
#include "sales/unit_dialogos_salao.h"
#include "floor/unit_pdv_comanda_fim.h"
#include "printing/conta_mesa.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_teclas_adiantadas.h"
#include "shell/principal/registro_telas.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

const QString kAtencao = QStringLiteral("ATENÇÃO");
QString ini(const TChaveIni &chave) { return Ler_Ini(Ini_Configuracoes(), chave).trimmed(); }
bool lancarNoEnter() { return ini(kIni_LANCAR_PRODUTO_NO_ENTER_PDV) == QLatin1String("1"); }
// Set by the constructor and cleared by the destructor, so it can be null whenever no counter
// screen exists.
Tform_pdv_comanda *gInstancia = nullptr;

// Decides both the caption and the action of F7, so the two stay in step.
bool edicaoLoja() { return Variaveis().principal.Edicao_Software == QLatin1String("VELKAROSTORE"); }

} // namespace

Tform_pdv_comanda *Form_Pdv_Comanda() { return gInstancia; }

Tform_pdv_comanda::Tform_pdv_comanda(QWidget *pai) : TFormVendaComanda(pai, TTelaVenda::Balcao) {
    setWindowTitle(QStringLiteral("Balcão"));
    gInstancia = this;
    lb_comanda->hide();
    edit_comanda->hide();
    ListView1->hide();
    // The dialog's result is not looked at: the screen is redrawn from the buffer whether or not
    // an item was removed.
    Definir_Painel(QStringLiteral("F1"), QStringLiteral("Excluir item (F1)"), [this] {
        Tform_excluir_item f(this);
        f.SetHint(QString());
        Exibir(f, 240);
        Limpar_Form();
    });
    Definir_Painel(QStringLiteral("F2"), QStringLiteral("Limpar tela (F2)"), [this] {
        if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma operação?"), kAtencao)) return;
        Limpar_Tela();
    });
    Definir_Painel(QStringLiteral("F3"), QStringLiteral("Buscar produto (F3)"), [this] { Procurar_Produto(); });
    Definir_Painel(QStringLiteral("F4"), QStringLiteral("Login (F4)"), [this] { Abrir_Tela(QStringLiteral("Tform_login"), 240); });
    Definir_Painel(QStringLiteral("F5"), QStringLiteral("Cupons emitidos  (F5)"), [this] { Abrir_Tela(QStringLiteral("Tform_pdv_notas"), 240); });
    Definir_Painel(QStringLiteral("F6"), QStringLiteral("Financeiro (F6)"), [this] { Abrir_Tela(QStringLiteral("Tform_menu_fundo_caixa"), 240); });
    // The caption stays empty here because it depends on the edition; FormShow fills it through
    // bt_orcamento, which is why that pointer is taken once the panel is defined.
    Definir_Painel(QStringLiteral("F7"), QString(), [this] { Pizza_Ou_Orcamento(); });
    Definir_Painel(QStringLiteral("F9"), QStringLiteral("Fechamento (F9)"), [this] { Fechamento(); });
    Painel(QStringLiteral("F2"))->setObjectName(QStringLiteral("Panel5"));
    bt_orcamento = Painel(QStringLiteral("F7"));
    // The buffer keeps the sale for the next opening, but a sale not closed is still unpaid: Esc
    // over it asks, as over a product typed.
    digitacao_.Tambem_Pendente([] { return !Ler_Buffer_Balcao(Variaveis().principal.IP_Nome_Estacao).itens.empty(); });
    bt_orcamento->setObjectName(QStringLiteral("bt_orcamento"));
    Painel(QStringLiteral("F9"))->setObjectName(QStringLiteral("bt_fechamento"));
}

Tform_pdv_comanda::~Tform_pdv_comanda() {
    // If a newer screen has already registered itself, the older one's destruction must not clear
    // its pointer.
    if (gInstancia == this) gInstancia = nullptr;
}

void Tform_pdv_comanda::FormShow() {
    bt_orcamento->setText(edicaoLoja() ? QStringLiteral("Abrir Orçamento (F7)") : QStringLiteral("Lançar PIZZA (F7)"));
    TFormVendaComanda::FormShow();
    Limpar_Form();
    Focar(edit_codigo);
}

// Defaults come first, then whatever the buffer holds replaces them: "LOJA" remains the seller
// only if the buffer names none, and "CAIXA LIVRE" remains only if it has no items. The loop
// leaves the last item's name and total on display; the sale's sum goes separately through
// Definir_Total.
void Tform_pdv_comanda::Limpar_Form() {
    Venda_Comanda().Vendedor_Venda = QStringLiteral("LOJA");
    Venda_Comanda().Item_PDV = 0;
    Venda_Comanda().Empresa_Frase = Ler_Ini(Ini_Configuracoes(), kIni_FRASE_EMPRESA);
    Cd_Orcamento = 0;
    lb_caixa->setText(QStringLiteral("CAIXA LIVRE"));
    Limpar_Entrada();
    Cabecalho();
    const TBufferBalcao b = Ler_Buffer_Balcao(Variaveis().principal.IP_Nome_Estacao);
    for (const TItemVenda &i : b.itens) {
        Adicionar_Item(i.item, i.codigo, i.descricao, Quantidade_Exibida(i.quantidade), i.unitario, i.total);
        lb_caixa->setText(i.descricao);
        edit_total->setText(i.total.formatQ(2));
        edit_unitario->setText(QStringLiteral("0,00"));
    }
    Cd_Orcamento = b.cd_orcamento;
    if (!b.vendedor.isEmpty()) Venda_Comanda().Vendedor_Venda = b.vendedor;
    Venda_Comanda().Item_PDV = b.ultimoItem;
    Definir_Total(b.total);
}

Currency Tform_pdv_comanda::calcular_total() {
    const TBufferBalcao b = Ler_Buffer_Balcao(Variaveis().principal.IP_Nome_Estacao);
    // Counts rows, not units: a single row with quantity 5 adds 1.
    Venda_Comanda().Qtd_Itens_Venda = static_cast<int>(b.itens.size());
    Definir_Total(b.total);
    return b.total;
}

void Tform_pdv_comanda::Registrar_item() {
    // Checked before the note is asked for, so a refused quantity does not open the question
    // first.
    if (Recusar_Quantidade()) return;
    // With this setting on, cancelling the question gives an empty note, which also replaces one
    // set earlier.
    if (ini(kIni_COMPLEMENTO_AUTO_COMANDA) == QLatin1String("1"))
        Obs_Proximo_Item = Pedir_Texto(QStringLiteral("Informe a observação:")).value_or(QString());
    TLancamentoBalcao l;
    l.codigo = edit_codigo->text();
    l.quantidade = edit_quantidade->text();
    l.unitario = edit_unitario->text();
    l.obs = Obs_Proximo_Item;
    l.unitarioHabilitado = edit_unitario->isEnabled();
    const TResultadoBalcaoItem r = Lancar_Item_Balcao(l);
    // A refused item returns before the note is cleared and before the grid or total is touched.
    if (!r.lancado) {
        Recusar(r);
        return;
    }
    Obs_Proximo_Item.clear();
    edit_total->setText(r.total);
    lb_caixa->setText(r.nome);
    Adicionar_Item(r.item, r.codigo, r.nome, r.quantidade, r.valorUnitario, r.valorTotal);
    // The buffer's sum, as the closing takes it: the screen never adds up amounts of its own.
    calcular_total();
    Limpar_Entrada();
    edit_codigo->setFocus();
}

void Tform_pdv_comanda::Fechar_Pedido() {
    const Currency total = calcular_total();
    // The test is on the sum, so a buffer whose items total zero is turned away as well as an
    // empty one.
    if (total == Currency{}) {
        Avisar(QStringLiteral("Adicione um item ao pedido antes de finalizar."));
        Focar(edit_codigo);
        return;
    }
    // A sale that came from a quote skips the seller choice.
    if (ini(kIni_SOLICITAR_VENDEDOR) == QLatin1String("1") && Cd_Orcamento == 0)
        Abrir_Tela(QStringLiteral("Tform_selecionar_vendedor"), 240);
    // Created before the dialog opens; both ways out hand its keys to the code box.
    TTeclasAdiantadas adiantadas(this);
    int ok = QDialog::Rejected;
    qint64 venda = 0;
    {
        Tform_pdv_comanda_fim f(this);
        f.Preparar(total, Venda_Comanda().Vendedor_Venda, Venda_Comanda().Qtd_Itens_Venda, Emitir_Documento_Fiscal);
        ok = Exibir_Fechamento(f);
        venda = f.Resultado().cd_pedido;
    }
    if (ok != QDialog::Accepted) {
        // The notes written under the placeholder for this attempt go; the buffer stays.
        Excluir_Notas_Provisorias();
        Focar(edit_codigo);
        adiantadas.Entregar(edit_codigo);
        return;
    }
    // When the closing result carries no order key, the one held in Salao() is used.
    if (venda == 0) venda = Salao().Cd_Pedido_Mesa;
    TConclusaoBalcao c;
    c.cd_pedido = venda;
    // Must be read before Limpar_Form, which resets Cd_Orcamento.
    c.cd_orcamento = Cd_Orcamento;
    Concluir_Venda_Balcao(c);
    Focar(edit_codigo);
    Limpar_Form();
    // The next sale's first code, typed while the closing still printed, lands here.
    adiantadas.Entregar(edit_codigo);
}

// Limpar_Form overwrites Cd_Orcamento with the buffer's value, so the quote key lasts only if
// Carregar_Orcamento_Balcao stored it there.
void Tform_pdv_comanda::carregar_nota_orcamento(qint64 var_nota) {
    Cd_Orcamento = var_nota;
    Carregar_Orcamento_Balcao(var_nota);
    Limpar_Form();
}

// The buffer is emptied first, since Limpar_Form would otherwise draw the old items again. No
// question is asked here; the F2 panel does that before calling.
void Tform_pdv_comanda::Limpar_Tela() {
    Limpar_Buffer_Balcao(Variaveis().principal.IP_Nome_Estacao);
    Limpar_Form();
    edit_codigo->setFocus();
}

void Tform_pdv_comanda::Pizza_Ou_Orcamento() {
    if (edicaoLoja()) {
        Registro_Telas().Abrir(QStringLiteral("Tform_abrir_orcamento"), this);
        Limpar_Form();
        return;
    }
    Salao().Modulo_Pizza = QStringLiteral("PDV");
    Lancar_Pizza(*this, this);
    edit_codigo->setFocus();
}

// Takes the higher of the screen's and the buffer's last number, so neither is reused: with 4 on
// the screen and 3 in the buffer the pizza becomes item 5, and with both at 0 it becomes item 1.
int Tform_pdv_comanda::Proximo_Item_Pizza() {
    return std::max(Venda_Comanda().Item_PDV, Ler_Buffer_Balcao(Variaveis().principal.IP_Nome_Estacao).ultimoItem) + 1;
}

// Only shows the pizza and moves the numbering on. The total is read from the buffer, so the pizza
// must already be written there when this is called. The caption takes the text up to the first
// carriage return.
void Tform_pdv_comanda::Receber_Pizza(const TPizzaPronta &pizza) {
    Venda_Comanda().Item_PDV = pizza.item;
    lb_caixa->setText(pizza.texto.section(QLatin1Char('\r'), 0, 0));
    Adicionar_Item(pizza.item, QStringLiteral("PIZZA"), pizza.texto, pizza.quantidade, pizza.valorUnitario, pizza.total);
    calcular_total();
}

void Tform_pdv_comanda::Ao_Sair() { Excluir_Notas_Provisorias(); }

// Launches the product found only if its price is above zero; a price that cannot be read counts
// as zero, and the entry then waits for the operator.
void Tform_pdv_comanda::Apos_Busca_Produto() {
    if (lancarNoEnter() &&
        Texto_Para_Moeda(edit_unitario->text()).value_or(Currency{}) > Currency{})
        Registrar_item();
}

// A scanner types the next code and its Enter straight after the last one: without the launch at
// the code's Enter, that code lands in the quantity box, so the refusal names the setting a till
// read by scanner wants.
QString Tform_pdv_comanda::Dica_Codigo_Barras_Na_Quantidade() const {
    if (lancarNoEnter()) return {};
    return QStringLiteral("Para lançar cada produto lido pelo leitor de código de barras sem passar pela quantidade, marque "
                          "\"Registrar produto após ENTER no campo CÓDIGO - PDV (Balcão)\" em \"CONFIGURAÇÕES DO SISTEMA\", aba "
                          "\"Mesas / Balcão / Comanda\", nesta estação.");
}

// Turns a number typed in the code box into the quantity: "12" followed by "*" puts 12 in the
// quantity box and empties the code box for the product. Returning true marks the key as used;
// after any text that is not a number the asterisk is left to the normal handling.
bool Tform_pdv_comanda::Tecla_Propria(QKeyEvent *e) {
    if (e->text() == QLatin1String("*") && (Alvo_Tecla == edit_codigo || edit_codigo->hasFocus())) {
        const QString t = edit_codigo->text().trimmed();
        if (E_Numero(t)) {
            edit_quantidade->setText(t);
            edit_codigo->clear();
            edit_codigo->setFocus();
            return true;
        }
    }
    return false;
}
