/*
 * Runs the employee register and its search dialog. Pessoas().Cd_Funcionario_Atual ties the steps
 * together: 0 means a new employee, another value the one being edited, and saving and deleting
 * both act on it. The search reaches the form through Responder_Pesquisa, which sets the code and
 * has edit_codigoExit load the record into the boxes. Saving checks the boxes, gathers them into a
 * TFuncionario and passes it to Gravar_Funcionario. A completed save or deletion ends in
 * bt_novoClick, which resets the form and sets Cd_Funcionario_Atual back to 0.
 */
#include "people_purchases/unit_cad_funcionarios.h"

#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

void Preencher_Cidades(QComboBox *combo, const QString &uf) {
    // Clearing an editable combo also wipes its text, so the typed city is read first and written
    // back at the end. A kept city need not belong to the new state: with "Campinas" typed, a
    // change of uf refills the list and leaves "Campinas" in the box. With nothing typed the first
    // city is chosen, and an empty list leaves the box blank.
    const QString guardada = combo->currentText();
    combo->clear();
    combo->addItems(Cidades_UF(uf));
    if (!guardada.trimmed().isEmpty()) combo->setEditText(guardada);
    else if (combo->count() > 0) combo->setCurrentIndex(0);
}

Tform_cad_funcionarios::Tform_cad_funcionarios(QWidget *pai) : TFormCadastroPessoa(pai) {
    auto *v = new QVBoxLayout(this);
    titulo(v, QStringLiteral("Cadastro de Funcionários"));
    auto *g = new QGridLayout;
    v->addLayout(g);
    edit_codigo = caixa(QStringLiteral("edit_codigo"));
    edit_codigo->setReadOnly(true);
    edit_nome = caixa(QStringLiteral("edit_nome"));
    edit_reduzido = caixa(QStringLiteral("edit_reduzido"));
    Mask_CPF = caixaMascara(QStringLiteral("Mask_CPF"), QStringLiteral("999999999-99"));
    Edit_RG = caixa(QStringLiteral("Edit_RG"));
    Mask_CEP = caixaMascara(QStringLiteral("Mask_CEP"), QStringLiteral("99999-999"));
    edit_endereco = caixa(QStringLiteral("edit_endereco"));
    edit_numero = caixa(QStringLiteral("edit_numero"));
    edit_bairro = caixa(QStringLiteral("edit_bairro"));
    edit_uf = caixa(QStringLiteral("edit_uf"));
    combo_cidade = new QComboBox(this);
    combo_cidade->setObjectName(QStringLiteral("combo_cidade"));
    combo_cidade->setEditable(true);
    edit_complemento = caixa(QStringLiteral("edit_complemento"));
    edit_email = caixa(QStringLiteral("edit_email"));
    edit_telefone = caixa(QStringLiteral("edit_telefone"));
    edit_comissao = caixa(QStringLiteral("edit_comissao"));
    Campo_Numerico(edit_comissao);
    memo_obs = new QPlainTextEdit(this);
    memo_obs->setObjectName(QStringLiteral("memo_obs"));
    // l is the grid row and moves on at the last field of a row, through l++. Apelido, CPF and RG
    // thus share row 1, at columns 0, 2 and 4.
    int l = 0;
    rotulo(g, l, 0, QStringLiteral("Código:"), edit_codigo);
    rotulo(g, l++, 2, QStringLiteral("Nome:"), edit_nome, 3);
    rotulo(g, l, 0, QStringLiteral("Apelido:"), edit_reduzido);
    rotulo(g, l, 2, QStringLiteral("CPF:"), Mask_CPF);
    rotulo(g, l++, 4, QStringLiteral("RG:"), Edit_RG);
    rotulo(g, l, 0, QStringLiteral("CEP:"), Mask_CEP);
    rotulo(g, l++, 2, QStringLiteral("Endereço:"), edit_endereco, 3);
    rotulo(g, l, 0, QStringLiteral("Número:"), edit_numero);
    rotulo(g, l, 2, QStringLiteral("Bairro:"), edit_bairro);
    rotulo(g, l++, 4, QStringLiteral("UF:"), edit_uf);
    rotulo(g, l, 0, QStringLiteral("Cidade:"), combo_cidade);
    rotulo(g, l++, 2, QStringLiteral("Complemento:"), edit_complemento, 3);
    rotulo(g, l, 0, QStringLiteral("Email:"), edit_email);
    rotulo(g, l, 2, QStringLiteral("Telefone:"), edit_telefone);
    rotulo(g, l++, 4, QStringLiteral("Comissão %"), edit_comissao);
    rotulo(g, l++, 0, QStringLiteral("Observação:"), memo_obs, 5);

    auto *funcao = new QGroupBox(QStringLiteral("Função"), this);
    auto *hf = new QHBoxLayout(funcao);
    const char *nomes[] = {"Garçom", "Entregador", "Vendedor", "Outra"};
    // The buttons share one parent, so Qt keeps them mutually exclusive. Their order has to match
    // kFuncoes, since loading and saving use the same index in both: a reordering here alone would
    // store the wrong function.
    for (int i = 0; i < 4; ++i) {
        op_funcao[i] = new QRadioButton(QString::fromUtf8(nomes[i]), funcao);
        hf->addWidget(op_funcao[i]);
    }
    v->addWidget(funcao);
    auto *ec = new QGroupBox(QStringLiteral("e-Comanda: "), this);
    auto *he = new QHBoxLayout(ec);
    he->addWidget(new QLabel(QStringLiteral("Senha:"), ec));
    edit_senha = caixa(QStringLiteral("edit_senha"));
    he->addWidget(edit_senha);
    check_excluir = new QCheckBox(QStringLiteral("Excluir lançamentos e-Comanda"), ec);
    check_fechar_conta = new QCheckBox(QStringLiteral("Fechar conta e-Comanda"), ec);
    check_cad_produtos = new QCheckBox(QStringLiteral("Cadastrar / Excluir Produtos"), ec);
    he->addWidget(check_excluir);
    he->addWidget(check_fechar_conta);
    he->addWidget(check_cad_produtos);
    v->addWidget(ec);

    botoesPadrao(
        v, [this] { bt_novoClick(); }, [this] { bt_gravarClick(); }, [this] { bt_procurarClick(); }, [this] { bt_excluirClick(); });
    campoUF(edit_uf, [this] { edit_ufExit(); });
    edit_senha->installEventFilter(this);
    resize(900, 560);
    // Comes last because it writes to the boxes, buttons and combo created above; called earlier
    // it would use pointers not yet set.
    bt_novoClick();
}

void Tform_cad_funcionarios::showEvent(QShowEvent *e) {
    TFormCadastroPessoa::showEvent(e);
    edit_nome->setFocus();
}

bool Tform_cad_funcionarios::eventFilter(QObject *objeto, QEvent *evento) {
    // The order pads take digits only.
    if (objeto == edit_senha && evento->type() == QEvent::KeyPress) {
        // Tecla_Valor returns true for a key the rule refuses; returning true in turn swallows
        // that key, so it does not reach the box. Other events go on to the base class.
        if (Tecla_Valor(edit_senha, static_cast<QKeyEvent *>(evento), RegraTeclas::Digitos)) {
            dialogos().informacao(QStringLiteral("Informe somente números."));
            return true;
        }
    }
    return TFormCadastroPessoa::eventFilter(objeto, evento);
}

void Tform_cad_funcionarios::bt_novoClick() {
    check_excluir->setChecked(false);
    check_fechar_conta->setChecked(false);
    check_cad_produtos->setChecked(false);
    limparCampos();
    op_funcao[0]->setChecked(true);
    // Preencher_Cidades reads the text already in the combo, so the company's city set here
    // survives the refill; the first city of the state comes in only when the company has none.
    combo_cidade->setEditText(Variaveis().empresa.var_empresa_cidade);
    edit_uf->setText(Variaveis().empresa.var_empresa_UF);
    Preencher_Cidades(combo_cidade, edit_uf->text());
    Pessoas().Cd_Funcionario_Atual = 0;
    edit_codigo->setText(Proximo_Codigo_Funcionario());
    edit_nome->setFocus();
    // Comes after the defaults are in place, so that they do not count as typing still to be
    // saved.
    Digitacao_Gravada();
}

void Tform_cad_funcionarios::edit_ufExit() { Preencher_Cidades(combo_cidade, edit_uf->text()); }

void Tform_cad_funcionarios::edit_codigoExit() {
    // An unknown code leaves the form as it was, Cd_Funcionario_Atual included.
    const auto f = Ler_Funcionario(edit_codigo->text());
    if (!f) return;
    // indexOf gives -1 for a function that is not in kFuncoes; the test keeps that from reaching
    // op_funcao as an index.
    const int i = static_cast<int>(kFuncoes.indexOf(f->funcao));
    if (i >= 0) op_funcao[i]->setChecked(true);
    check_excluir->setChecked(f->excluir_ecomanda);
    check_fechar_conta->setChecked(f->fechar_conta_ecomanda);
    check_cad_produtos->setChecked(f->cad_produtos);
    Pessoas().Cd_Funcionario_Atual = f->cd_funcionario;
    edit_codigo->setText(f->codigo);
    edit_nome->setText(f->nome);
    edit_reduzido->setText(f->reduzido);
    // The mask puts in its own separator, so the stored value is cut down to digits first:
    // "123456789-09" goes in as "12345678909" and shows with the dash again.
    Mask_CPF->setText(SomenteNumeros(f->cpf));
    Edit_RG->setText(f->rg);
    Mask_CEP->setText(SomenteNumeros(f->cep));
    edit_endereco->setText(f->endereco);
    edit_numero->setText(f->numero);
    edit_bairro->setText(f->bairro);
    edit_uf->setText(f->uf);
    combo_cidade->setEditText(f->cidade);
    edit_complemento->setText(f->complemento);
    edit_email->setText(f->email);
    edit_telefone->setText(f->telefone);
    edit_senha->setText(f->senha);
    edit_comissao->setText(f->comissao);
    memo_obs->setPlainText(f->obs);
    Digitacao_Gravada();
}

void Tform_cad_funcionarios::bt_gravarClick() {
    Mask_CPF->setText(SomenteNumeros(Cpf_Funcionario(Mask_CPF->text())));
    if (edit_codigo->text().trimmed().isEmpty()) {
        dialogos().aviso(QStringLiteral("Informe o código."));
        edit_codigo->setFocus();
        return;
    }
    edit_codigo->setText(Codigo_Seis(edit_codigo->text()));
    if (Recusar_Valor_Invalido({{edit_comissao, QStringLiteral("Comissão %")}})) return;
    if (edit_comissao->text().trimmed().isEmpty()) edit_comissao->setText(QStringLiteral("0"));
    if (edit_nome->text().trimmed().isEmpty()) {
        dialogos().aviso(QStringLiteral("Informe o nome do funcionário."));
        edit_nome->setFocus();
        return;
    }
    // The nickname is what the search returns in "LANC_FUNCIONARIO" mode, so a blank one takes the
    // name instead of leaving that answer empty.
    if (edit_reduzido->text().trimmed().isEmpty()) edit_reduzido->setText(edit_nome->text());
    // The couriers' app knows a courier by the digits of his CPF: without one he has no code
    // there, and the board's start of a delivery would send it nowhere.
    if (op_funcao[kFuncoes.indexOf(QStringLiteral("ENTREGADOR"))]->isChecked() && Cpf_Funcionario(Mask_CPF->text()).isEmpty() &&
        !dialogos().pergunta(BotaoPadrao::Nao, Pergunta_Entregador_Sem_Cpf(), QStringLiteral("ATENÇÃO"))) {
        // Reached when the operator answers no, which is also the default button; a yes lets the
        // courier go on to be saved without a CPF.
        Mask_CPF->setFocus();
        return;
    }
    // A new employee (0) is saved without this question; a no leaves the edits on screen, unsaved.
    if (Pessoas().Cd_Funcionario_Atual != 0 && !dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"))) return;
    TFuncionario f;
    f.cd_funcionario = Pessoas().Cd_Funcionario_Atual;
    f.codigo = edit_codigo->text();
    f.nome = edit_nome->text();
    f.reduzido = edit_reduzido->text();
    f.cpf = Mask_CPF->text();
    f.rg = Edit_RG->text();
    f.cep = Mask_CEP->text();
    f.endereco = edit_endereco->text();
    f.numero = edit_numero->text();
    f.bairro = edit_bairro->text();
    f.uf = edit_uf->text();
    f.cidade = combo_cidade->currentText();
    f.complemento = edit_complemento->text();
    f.email = edit_email->text();
    f.telefone = edit_telefone->text();
    f.senha = edit_senha->text();
    f.obs = memo_obs->toPlainText();
    f.comissao = edit_comissao->text();
    for (int i = 0; i < 4; ++i)
        if (op_funcao[i]->isChecked()) f.funcao = kFuncoes[i];
    f.excluir_ecomanda = check_excluir->isChecked();
    f.fechar_conta_ecomanda = check_fechar_conta->isChecked();
    f.cad_produtos = check_cad_produtos->isChecked();
    // A refused save keeps what was typed; the reset below would also drop Cd_Funcionario_Atual,
    // and the next try would go in as a new employee.
    if (!Gravar_Funcionario(f)) return;
    bt_novoClick();
}

void Tform_cad_funcionarios::bt_procurarClick() { Registro_Telas().Abrir(QStringLiteral("Tform_procurar_funcionario"), this); }

void Tform_cad_funcionarios::bt_excluirClick() {
    if (!confirmarExclusao(Pessoas().Cd_Funcionario_Atual)) return;
    Excluir_Funcionario(Pessoas().Cd_Funcionario_Atual);
    bt_novoClick();
}

QString Tform_cad_funcionarios::Modo_Pesquisa(const QString &) const { return QStringLiteral("CAD_FUNCIONARIO"); }

// Completes the search begun in bt_procurarClick: the chosen code is put in the box and
// edit_codigoExit loads it. The mode given by Modo_Pesquisa, "CAD_FUNCIONARIO", is what leads the
// search to answer here rather than through Retorno_Pesquisa.
void Tform_cad_funcionarios::Responder_Pesquisa(const QString &, const QString &, const QString &codigo, const QString &) {
    edit_codigo->setText(codigo);
    edit_codigoExit();
}

Tform_procurar_funcionario::Tform_procurar_funcionario(QWidget *pai, TDestinoPesquisa *destino)
    : TFormPesquisaPessoa(QStringLiteral("funcionarios"), QStringLiteral("CPF"), destino, pai) {
    setWindowTitle(QStringLiteral("Procurar Funcionário"));
}

// The mode is tested before the destination, so in "LANC_FUNCIONARIO" mode the destination is not
// called even when there is one. With neither, the dialog just closes as accepted.
void Tform_procurar_funcionario::Responder(const QString &codigo) {
    if (Hint == QLatin1String("LANC_FUNCIONARIO")) {
        Pessoas().Retorno_Pesquisa = Campo_Atual(QStringLiteral("REDUZIDO"));
    } else if (destino_) {
        destino_->Responder_Pesquisa(QStringLiteral("Tform_procurar_funcionario"), Hint, codigo, Campo_Atual(QStringLiteral("NOME")));
    }
    accept();
}
