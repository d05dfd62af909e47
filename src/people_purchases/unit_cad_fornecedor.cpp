/*
 * Keeps the supplier register and runs the search that picks a supplier for it or for other
 * screens. Pessoas().Cd_Fornecedor_Atual holds the key being edited, with 0 for a new supplier;
 * bt_novoClick resets it and edit_codigoExit sets it from the stored row. A pick travels from
 * Responder in the search to Responder_Pesquisa in the register, which puts the code in the box
 * and loads it. A successful save or a delete leaves the form ready for another new supplier.
 */
#include "people_purchases/unit_cad_fornecedor.h"

#include "people_purchases/unit_cad_funcionarios.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tform_cad_fornecedor::Tform_cad_fornecedor(QWidget *pai) : TFormCadastroPessoa(pai) {
    auto *v = new QVBoxLayout(this);
    titulo(v, QStringLiteral("Cadastro de Fornecedor"));
    auto *g = new QGridLayout;
    v->addLayout(g);
    edit_codigo = caixa(QStringLiteral("edit_codigo"));
    // The operator cannot type a code: it comes from Proximo_Codigo_Fornecedor or from a supplier
    // picked in the search.
    edit_codigo->setReadOnly(true);
    edit_nome = caixa(QStringLiteral("edit_nome"));
    edit_reduzido = caixa(QStringLiteral("edit_reduzido"));
    Mask_CNPJ = caixaMascara(QStringLiteral("Mask_CNPJ"), QStringLiteral("99.999.999/9999-99"));
    edit_inscricao_estadual = caixa(QStringLiteral("edit_inscricao_estadual"));
    Mask_CEP = caixaMascara(QStringLiteral("Mask_CEP"), QStringLiteral("99999-999"));
    Edit_Endereco = caixa(QStringLiteral("Edit_Endereco"));
    edit_numero = caixa(QStringLiteral("edit_numero"));
    Edit_Bairro = caixa(QStringLiteral("Edit_Bairro"));
    edit_uf = caixa(QStringLiteral("edit_uf"));
    combo_cidade = new QComboBox(this);
    combo_cidade->setObjectName(QStringLiteral("combo_cidade"));
    combo_cidade->setEditable(true);
    edit_Complemento = caixa(QStringLiteral("edit_Complemento"));
    Edit_Email = caixa(QStringLiteral("Edit_Email"));
    edit_telefone = caixa(QStringLiteral("edit_telefone"));
    memo_obs = new QPlainTextEdit(this);
    memo_obs->setObjectName(QStringLiteral("memo_obs"));
    // l is the grid row, advanced by l++ in the last field of each row, so that field must stay
    // last when the row changes.
    int l = 0;
    rotulo(g, l, 0, QStringLiteral("Código:"), edit_codigo);
    rotulo(g, l++, 2, QStringLiteral("Razão Social:"), edit_nome, 3);
    rotulo(g, l++, 0, QStringLiteral("Nome fantasia:"), edit_reduzido, 5);
    rotulo(g, l, 0, QStringLiteral("CNPJ:"), Mask_CNPJ);
    rotulo(g, l, 2, QStringLiteral("Inscrição Estadual:"), edit_inscricao_estadual);
    rotulo(g, l++, 4, QStringLiteral("CEP:"), Mask_CEP);
    rotulo(g, l, 0, QStringLiteral("Endereço:"), Edit_Endereco, 3);
    rotulo(g, l++, 4, QStringLiteral("Número:"), edit_numero);
    rotulo(g, l, 0, QStringLiteral("Bairro:"), Edit_Bairro);
    rotulo(g, l, 2, QStringLiteral("UF:"), edit_uf);
    rotulo(g, l++, 4, QStringLiteral("Cidade:"), combo_cidade);
    rotulo(g, l, 0, QStringLiteral("Complemento:"), edit_Complemento);
    rotulo(g, l, 2, QStringLiteral("Email:"), Edit_Email);
    rotulo(g, l++, 4, QStringLiteral("Telefone:"), edit_telefone);
    rotulo(g, l++, 0, QStringLiteral("Observação:"), memo_obs, 5);
    botoesPadrao(
        v, [this] { bt_novoClick(); }, [this] { bt_gravarClick(); }, [this] { bt_procurarClick(); }, [this] { bt_excluirClick(); });
    campoUF(edit_uf, [this] { edit_ufExit(); });
    resize(900, 480);
    // At creation, not at show: an opener may fill the form in between.
    bt_novoClick();
}

// Blanks the form for a new supplier and proposes the next code, with the company's city and state
// as starting values.
void Tform_cad_fornecedor::bt_novoClick() {
    limparCampos();
    combo_cidade->setEditText(Variaveis().empresa.var_empresa_cidade);
    edit_uf->setText(Variaveis().empresa.var_empresa_UF);
    // Fills the city list for the state, so it has to come after edit_uf is set.
    Preencher_Cidades(combo_cidade, edit_uf->text());
    Pessoas().Cd_Fornecedor_Atual = 0;
    edit_codigo->setText(Proximo_Codigo_Fornecedor());
    // The constructor calls this before the form is on screen, so the focus is moved only when it
    // is visible.
    if (isVisible()) edit_nome->setFocus();
    Digitacao_Gravada();
}

void Tform_cad_fornecedor::edit_ufExit() { Preencher_Cidades(combo_cidade, edit_uf->text()); }

// Loads the supplier whose code is in the box over whatever the form holds. An unknown code
// changes nothing, neither the boxes nor the current key, and gives no message.
void Tform_cad_fornecedor::edit_codigoExit() {
    const auto f = Ler_Fornecedor(edit_codigo->text());
    if (!f) return;
    Pessoas().Cd_Fornecedor_Atual = f->cd_fornecedor;
    edit_codigo->setText(f->codigo);
    edit_nome->setText(f->nome);
    edit_reduzido->setText(f->fantasia);
    // Only the digits are set, since the mask carries the separators: "12345-678" in the CEP below
    // goes in as "12345678".
    Mask_CNPJ->setText(SomenteNumeros(f->cnpj));
    edit_inscricao_estadual->setText(f->ie);
    Mask_CEP->setText(SomenteNumeros(f->cep));
    Edit_Endereco->setText(f->endereco);
    edit_numero->setText(f->numero);
    Edit_Bairro->setText(f->bairro);
    edit_uf->setText(f->uf);
    combo_cidade->setEditText(f->cidade);
    edit_Complemento->setText(f->complemento);
    Edit_Email->setText(f->email);
    edit_telefone->setText(f->telefone);
    memo_obs->setPlainText(f->obs);
    Digitacao_Gravada();
}

// Requires just a code and a name, then writes the supplier and blanks the form. If the write
// fails, the boxes stay filled.
void Tform_cad_fornecedor::bt_gravarClick() {
    if (edit_codigo->text().trimmed().isEmpty()) {
        dialogos().aviso(QStringLiteral("Informe o código."), QStringLiteral("ATENÇÃO"));
        edit_codigo->setFocus();
        return;
    }
    edit_codigo->setText(Codigo_Seis(edit_codigo->text()));
    if (edit_nome->text().trimmed().isEmpty()) {
        dialogos().aviso(QStringLiteral("Informe a razão social."), QStringLiteral("ATENÇÃO"));
        edit_nome->setFocus();
        return;
    }
    // A blank trade name takes the company name. This happens before the question below, so the
    // copied name stays in the box even when the operator answers no.
    if (edit_reduzido->text().trimmed().isEmpty()) edit_reduzido->setText(edit_nome->text());
    // A new supplier, with key 0, is saved without asking; only changes to a stored one need
    // confirming.
    if (Pessoas().Cd_Fornecedor_Atual != 0 && !dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"))) return;
    TFornecedor f;
    f.cd_fornecedor = Pessoas().Cd_Fornecedor_Atual;
    f.codigo = edit_codigo->text();
    f.nome = edit_nome->text();
    f.fantasia = edit_reduzido->text();
    f.cnpj = Mask_CNPJ->text();
    f.ie = edit_inscricao_estadual->text();
    f.cep = Mask_CEP->text();
    f.endereco = Edit_Endereco->text();
    f.numero = edit_numero->text();
    f.bairro = Edit_Bairro->text();
    f.uf = edit_uf->text();
    f.cidade = combo_cidade->currentText();
    f.complemento = edit_Complemento->text();
    f.email = Edit_Email->text();
    f.telefone = edit_telefone->text();
    f.obs = memo_obs->toPlainText();
    if (!Gravar_Fornecedor(f)) return;
    bt_novoClick();
}

// Passes this form as the opener; the picked code comes back through Responder_Pesquisa, not as a
// result of this call.
void Tform_cad_fornecedor::bt_procurarClick() { Registro_Telas().Abrir(QStringLiteral("Tform_procurar_fornecedor"), this); }

void Tform_cad_fornecedor::bt_excluirClick() {
    if (!confirmarExclusao(Pessoas().Cd_Fornecedor_Atual)) return;
    Excluir_Fornecedor(Pessoas().Cd_Fornecedor_Atual);
    // Also sets the key back to 0, so the next save does not refer to the supplier just deleted.
    bt_novoClick();
}

// The same mode whichever screen asks. It has to match an entry of modos in
// Tform_procurar_fornecedor::Responder, or a pick would neither be handed over nor close the
// search.
QString Tform_cad_fornecedor::Modo_Pesquisa(const QString &) const { return QStringLiteral("CAD_FORNECEDOR"); }

// Uses only the code and leaves the other arguments unnamed, because edit_codigoExit reads the
// whole supplier, name included, from storage.
void Tform_cad_fornecedor::Responder_Pesquisa(const QString &, const QString &, const QString &codigo, const QString &) {
    edit_codigo->setText(codigo);
    edit_codigoExit();
}

Tform_procurar_fornecedor::Tform_procurar_fornecedor(QWidget *pai, TDestinoPesquisa *destino)
    : TFormPesquisaPessoa(QStringLiteral("fornecedor"), QStringLiteral("CNPJ"), destino, pai) {
    setWindowTitle(QStringLiteral("Procurar Fornecedor"));
    contemNoEnter_ = true;
}

// Handles a pick in three steps: it records the code, checks the mode in Hint, then hands the
// supplier over and closes.
void Tform_procurar_fornecedor::Responder(const QString &codigo) {
    // Comes before the mode check, so the code is left here even when the dialog stays open.
    Pessoas().Retorno_Pesquisa = codigo;
    static const QStringList modos = {QStringLiteral("CAD_FORNECEDOR"), QStringLiteral("CONTAS_PAGAR"), QStringLiteral("NF_COMPRA")};
    // The comparison is exact and case-sensitive; a new opener that expects the dialog to close
    // needs its mode added to the list.
    if (!modos.contains(Hint)) return;
    // destino_ may be null, as it is by default; the dialog then still closes and the code is
    // found only in Retorno_Pesquisa. With a destination, it receives the supplier before accept
    // closes the dialog.
    if (destino_) destino_->Responder_Pesquisa(QStringLiteral("Tform_procurar_fornecedor"), Hint, codigo, Campo_Atual(QStringLiteral("NOME")));
    accept();
}
