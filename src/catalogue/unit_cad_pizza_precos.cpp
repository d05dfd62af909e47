/*
 * Edits a price for each weekday for a flavour and size pair, and provides the search that picks
 * such a row. The search is opened through the screen registry with the price screen as its
 * destination; a double click sends the code back to Responder_Procura, which puts it in a hidden
 * box and runs edit_codigoExit to load the row. From then on chave_ holds the row's key, and zero
 * means a new row. Save and delete both finish in bt_novoClick, which empties the screen.
 */
#include "catalogue/unit_cad_pizza_precos.h"

#include "catalogue/cadastro.h"
#include "catalogue/pizzas.h"
#include "catalogue/unit_pizza_comum.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"

#include <QTableView>

using namespace pizza_tela;

Tform_pizza_precos::Tform_pizza_precos(QWidget *pai) : TFormCadastro(pai) {
    // Esc asks before a typed record is dropped.
    Vigiar_Digitacao();
    preparar(*this, "form_pizza_precos", QStringLiteral("Cadastro de preços por dia da semana"), 680, 330);
    rotulo(this, QStringLiteral("Sabor:"), 16, 52);
    combo_sabor = lista(this, "combo_sabor", 16, 72, 400, true);
    rotulo(this, QStringLiteral("Tamanho:"), 430, 52);
    combo_tamanho = lista(this, "combo_tamanho", 430, 72, 234, true);
    rotulo(this, QStringLiteral("Preço por dia da semana:"), 16, 112);
    const char *const dias[7] = {"Segunda R$", "Terça R$", "Quarta R$", "Quinta R$", "Sexta R$", "Sábado R$", "Domingo R$"};
    const char *const nomes[7] = {"edit_seg", "edit_ter", "edit_qua", "edit_qui", "edit_sex", "edit_sab", "edit_dom"};
    for (int i = 0; i < 7; ++i) {
        // Four boxes to a row: i = 5, Saturday, gives x = 16 + 1 * 160 = 176 and y = 134 + 1 * 52
        // = 186, the second place of the second row.
        const int x = 16 + (i % 4) * 160, y = 134 + (i / 4) * 52;
        rotulo(this, QString::fromUtf8(dias[i]), x, y, 150);
        edit_dias[i] = caixa(this, nomes[i], x, y + 20, 150);
        Campo_Valor(edit_dias[i]);
    }
    auto *oculto = new QWidget(this);
    oculto->hide();
    edit_codigo = caixa(oculto, "edit_codigo", 0, 0, 100);
    Ao_Sair(edit_codigo, [this] { Proteger([this] { edit_codigoExit(); }); });
    edit_custo = caixa(oculto, "edit_custo", 0, 40, 100);
    edit_venda = caixa(oculto, "edit_venda", 0, 80, 100);
    Campo_Valor(edit_custo);
    Campo_Valor(edit_venda);

    const Botoes b = botoes<Tform_pizza_precos>(*this, &Tform_pizza_precos::bt_novoClick, &Tform_pizza_precos::bt_gravarClick, &Tform_pizza_precos::bt_procurarClick, &Tform_pizza_precos::bt_excluirClick);
    bt_novo = b.novo;
    bt_gravar = b.gravar;
    bt_procurar = b.procurar;
    bt_excluir = b.excluir;
    bt_fechar = b.fechar;
    Proteger([this] { bt_novoClick(); });
}

void Tform_pizza_precos::bt_novoClick() {
    // findChildren is recursive, so the hidden code, cost and sale boxes are emptied too and
    // nothing of the last row leaks into a new one. The editors inside the two combo boxes are
    // skipped because those are reset below with their lists.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (e->parent() != combo_sabor && e->parent() != combo_tamanho) e->clear();
    combo_sabor->clear();
    combo_sabor->addItems(Nomes_Sabores());
    combo_sabor->setCurrentIndex(-1);
    combo_sabor->setEditText(QString());
    combo_tamanho->clear();
    combo_tamanho->addItems(Nomes_Tamanhos());
    combo_tamanho->setCurrentIndex(-1);
    combo_tamanho->setEditText(QString());
    // From here a save creates a row, without the question asked for a loaded one.
    chave_ = 0;
    combo_sabor->setFocus();
    Digitacao_Gravada();
}

void Tform_pizza_precos::edit_codigoExit() {
    const QString codigo = Codigo_Seis_Digitos(edit_codigo->text());
    const auto p = Ler_Preco_Pizza(codigo);
    // An unknown code changes nothing: the row loaded before, its key and its prices all stay.
    if (!p) return;
    chave_ = p->cd_pizza;
    combo_sabor->setEditText(p->sabor);
    combo_tamanho->setEditText(p->tamanho);
    // The stored code goes back into the box because bt_gravarClick takes the code to save from
    // there.
    edit_codigo->setText(p->codigo);
    edit_custo->setText(p->custo.formatQ(2));
    edit_venda->setText(p->venda.formatQ(2));
    for (int i = 0; i < 7; ++i) edit_dias[i]->setText(p->dias[i].formatQ(2));
    Digitacao_Gravada();
}

void Tform_pizza_precos::bt_gravarClick() {
    if (combo_sabor->currentText().trimmed().isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe o sabor da pizza."));
        combo_sabor->setFocus();
        return;
    }
    if (combo_tamanho->currentText().trimmed().isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe o tamanho da pizza."));
        combo_tamanho->setFocus();
        return;
    }
    const char *const dias[7] = {"Segunda R$", "Terça R$", "Quarta R$", "Quinta R$", "Sexta R$", "Sábado R$", "Domingo R$"};
    std::vector<CaixaValor> valores;
    for (int i = 0; i < 7; ++i) valores.emplace_back(edit_dias[i], QString::fromUtf8(dias[i]));
    // Must run before the formatting below, so that a weekday price that is no number is refused
    // as the user typed it.
    if (Recusar_Valor_Invalido(valores)) return;
    for (QLineEdit *e : {edit_custo, edit_venda}) e->setText(Formatar_Valor(e->text()));
    for (QLineEdit *e : edit_dias) e->setText(Formatar_Valor(e->text()));
    // Both combo boxes accept free text, so a name that is not empty may still be unregistered;
    // the same goes for the size below.
    if (!Sabor_Cadastrado(combo_sabor->currentText())) {
        dialogos().informacao(QStringLiteral("Sabor não cadastrado."));
        combo_sabor->setFocus();
        return;
    }
    if (!Tamanho_Cadastrado(combo_tamanho->currentText())) {
        dialogos().informacao(QStringLiteral("Tamanho não cadastrado."));
        combo_tamanho->setFocus();
        return;
    }
    if (chave_ != 0 && !dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"))) return;
    TPrecoPizza p;
    p.cd_pizza = chave_;
    p.codigo = edit_codigo->text().trimmed();
    p.sabor = combo_sabor->currentText().trimmed();
    p.tamanho = combo_tamanho->currentText().trimmed();
    // Cost and sale price have no visible box. A loaded row carries its own values through the
    // hidden ones, and a new row gets zero.
    p.custo = Valor_Ou_Zero(edit_custo->text());
    p.venda = Valor_Ou_Zero(edit_venda->text());
    for (int i = 0; i < 7; ++i) p.dias[i] = Valor_Ou_Zero(edit_dias[i]->text());
    // On failure the boxes and chave_ are left alone, so the user can correct the entry and save
    // again.
    if (!Gravar_Preco_Pizza(p)) return;
    bt_novoClick();
}

void Tform_pizza_precos::bt_excluirClick() {
    if (chave_ == 0) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"))) return;
    if (!Excluir_Preco_Pizza(chave_)) return;
    bt_novoClick();
}

qint64 Tform_pizza_precos::Proximo_Codigo() { return Proximo_Codigo_Pizza(); }

void Tform_pizza_precos::bt_procurarClick() { Registro_Telas().Abrir(QStringLiteral("Tform_procurar_pizza"), this); }

void Tform_pizza_precos::Responder_Procura(const QString &tela, const QString &modo, const QString &codigo, const QString &) {
    // The answer counts only with this search's name and the mode that Modo_Procura returns; other
    // answers leave the screen untouched.
    if (tela != QLatin1String("Tform_procurar_pizza") || modo != kModoPizza) return;
    edit_codigo->setText(codigo);
    // A hidden box gets no focus and so has no exit event, hence the direct call.
    edit_codigoExit();
}

namespace {
const QString kCodigo = QStringLiteral("CODIGO");
} // namespace

Tform_procurar_pizza::Tform_procurar_pizza(QWidget *pai, TDestinoProcura *destino)
    : TFormProcura({{QStringLiteral("SABOR"), QStringLiteral("Sabor")},
                    {QStringLiteral("TAMANHO"), QStringLiteral("Tamanho")},
                    {QStringLiteral("VENDA"), QStringLiteral("Unitário R$"), true}},
                   pai),
      Destino(destino) {
    setObjectName(QStringLiteral("form_procurar_pizza"));
    setWindowTitle(QStringLiteral("Pizzas"));
    resize(800, 600);
    setStyleSheet(QStringLiteral("QTableView{font:11pt 'Liberation Sans';alternate-background-color:rgb(243,242,241);"
                                 "background:white;color:black;}QLineEdit{font:18pt 'Liberation Sans';}"));
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setColumnWidth(0, 420);
}

void Tform_procurar_pizza::showEvent(QShowEvent *e) {
    TFormProcura::showEvent(e);
    // Searches once on opening, so the grid is filled before the user types.
    Edit1Change();
    Selecionar_Edit1();
}

void Tform_procurar_pizza::Edit1Change() {
    // Both sides are in upper case, so typing "cala" sends %CALA% and finds "Calabresa". An empty
    // box sends %%, which matches every row that has a flavour name. The code is selected although
    // no column shows it, because DBGrid1DblClick reads it.
    Abrir({QStringLiteral("select TAMANHO, codigo, sabor, venda from PIZZA_PRECO where upper(sabor) like ? order by sabor"),
           {QStringLiteral("%") + Edit1->text().toUpper() + QStringLiteral("%")}});
}

void Tform_procurar_pizza::DBGrid1DblClick() {
    const QString codigo = Campo_Atual(kCodigo);
    // Without a current row or a destination, which defaults to null, the window stays open.
    if (codigo.isEmpty() || !Destino) return;
    // Hint travels as the mode, so it has to equal kModoPizza for the price screen to accept the
    // code.
    Destino->Responder_Procura(QStringLiteral("Tform_procurar_pizza"), Hint, codigo, Campo_Atual(QStringLiteral("SABOR")));
    accept();
}
