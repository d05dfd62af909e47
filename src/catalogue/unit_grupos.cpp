/*
 * Edits one product category at a time, in a full form or, with store_ set, in a smaller one that
 * keeps part of the same controls on a hidden panel. The handlers share chave_, which is 0 for a
 * new category, and nomeCarregado_, the name as it was loaded; saving and deleting pass both on,
 * so the old name is known even after the box has been retyped. combo_grupoClick fills the fields
 * from the record, and bt_gravarClick gathers them back into a TCategoria. A successful save or
 * delete returns to bt_novoClick.
 */
#include "catalogue/unit_grupos.h"

#include "catalogue/campos_produto.h"
#include "catalogue/grupos.h"
#include "catalogue/imagens_produto.h"
#include "shell/comum/dialogos.h"
#include "shell/principal/politica_excecoes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// The position is the button's id and also the index into kDestinosImpressao, so these labels,
// those of the other form and that list must keep the same order.
const char *const kRotulosFood[8] = {"Nenhuma", "Bebidas", "Chapa", "Churrasco", "Cozinha", "Lanchonete", "Bidirecional 1",
                                     "Bidirecional 2"};
const char *const kRotulosStore[8] = {"Nenhuma", "Bebidas", "Chapa", "Churrasco", "Cozinha", "Lanchonete", "Auxilar 1 e 2",
                                      "Auxilar 3 e 4"};
} // namespace

Tform_grupos::Tform_grupos(bool store, QWidget *pai) : TFormCadastro(pai), store_(store) {
    // Esc asks before a typed record is dropped.
    Vigiar_Digitacao();
    setObjectName(store ? QStringLiteral("form_grupos_store") : QStringLiteral("form_grupos"));
    setFixedSize(store ? QSize(607, 367) : QSize(600, 572));
    setStyleSheet(QStringLiteral("QDialog{background:white;border:1px solid #777;}"
                                 "QLabel,QCheckBox,QRadioButton{font:10pt 'Liberation Sans';color:#222;}"
                                 "QLineEdit,QComboBox{font:11pt 'Liberation Sans';border:1px solid #aaa;padding:2px;}"
                                 "QPushButton{font:bold 10pt 'Liberation Sans';}"));
    auto *titulo = new QLabel(QStringLiteral("Cadastro de Categoria"), this);
    titulo->setGeometry(0, 0, width(), 40);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("background:#7b1f1f;color:white;font:bold 14pt 'Liberation Sans';"));

    auto rotulo = [](QWidget *pai, const QString &t, int x, int y, int w) {
        auto *l = new QLabel(t, pai);
        l->setGeometry(x, y, w, 20);
        return l;
    };
    rotulo(this, QStringLiteral("Categoria:"), 16, 52, 200);
    combo_grupo = new QComboBox(this);
    combo_grupo->setObjectName(QStringLiteral("combo_grupo"));
    combo_grupo->setEditable(true);
    combo_grupo->setInsertPolicy(QComboBox::NoInsert);
    combo_grupo->setGeometry(16, 72, 400, 30);
    rotulo(this, QStringLiteral("Pág.:"), 430, 52, 80);
    combo_pag = new QComboBox(this);
    combo_pag->setObjectName(QStringLiteral("combo_pag"));
    combo_pag->addItems({QStringLiteral("1ª"), QStringLiteral("2ª"), QStringLiteral("3ª+")});
    combo_pag->setGeometry(430, 72, 90, 30);
    // Typed characters are dropped, so the page changes only by the arrow keys and the mouse.
    Lista_Fixa(combo_pag);
    lb_produtos = new QLabel(this);
    lb_produtos->setObjectName(QStringLiteral("lb_produtos"));
    lb_produtos->setGeometry(16, 106, 400, 20);
    rotulo(this, QStringLiteral("CST:"), 16, 130, 80);
    edit_cst = new QLineEdit(this);
    edit_cst->setObjectName(QStringLiteral("edit_cst"));
    edit_cst->setGeometry(16, 150, 100, 30);
    edit_cst->setMaxLength(4);
    rotulo(this, QStringLiteral("CFOP:"), 130, 130, 80);
    edit_cfop = new QLineEdit(this);
    edit_cfop->setObjectName(QStringLiteral("edit_cfop"));
    edit_cfop->setGeometry(130, 150, 100, 30);
    edit_cfop->setMaxLength(4);

    // Store: what it does not offer sits on a panel that is never shown; its values are still
    // loaded and written.
    QWidget *base = this;
    // Stays null in the full form, where base is the window itself; in the store form the controls
    // created on base are hidden together with the panel.
    painel_oculto = nullptr;
    if (store_) {
        painel_oculto = new QWidget(this);
        painel_oculto->setGeometry(0, 0, 600, 572);
        painel_oculto->hide();
        base = painel_oculto;
    }
    const int y0 = 190;
    rotulo(base, QStringLiteral("Destino impressão comanda interna:"), 16, y0, 300);
    grupoDestino_ = new QButtonGroup(this);
    for (int i = 0; i < 8; ++i) {
        op_destino[i] = new QRadioButton(QString::fromUtf8(store_ ? kRotulosStore[i] : kRotulosFood[i]), base);
        // Two columns, filled row by row: for i = 5 the column is 1 and the row 2, which gives x =
        // 16 + 150 = 166 and y = 190 + 22 + 48 = 260.
        op_destino[i]->setGeometry(16 + (i % 2) * 150, y0 + 22 + (i / 2) * 24, 145, 22);
        grupoDestino_->addButton(op_destino[i], i);
    }
    // Gives Destino() a choice from the start, before any category has been loaded.
    op_destino[0]->setChecked(true);
    // idClicked follows the operator's click and not setChecked, so loading a category does not
    // let the destination overwrite its stored preparation tick.
    connect(grupoDestino_, &QButtonGroup::idClicked, this, [this](int i) { destinoEscolhido(i); });

    Image2 = new QLabel(base);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(340, y0, 160, 120);
    Image2->setFrameShape(QFrame::Box);
    Image2->setScaledContents(true);
    bt_selecionar = new QPushButton(QStringLiteral("Selecionar"), base);
    bt_selecionar->setGeometry(510, y0, 80, 30);
    bt_limpar = new QPushButton(QStringLiteral("Limpar"), base);
    bt_limpar->setGeometry(510, y0 + 36, 80, 30);
    connect(bt_selecionar, &QPushButton::clicked, this, [this] {
        const QString a = QFileDialog::getOpenFileName(this, QStringLiteral("Selecione a Imagem"), QString(),
                                                       QStringLiteral("Imagens (*.png *.bmp *.jpg *.jpeg);;Todos (*)"));
        // An empty name means the dialog was cancelled, and the current picture stays.
        if (!a.isEmpty()) Selecionar_Imagem(a);
    });
    connect(bt_limpar, &QPushButton::clicked, this, [this] { bt_limparClick(); });

    const int y1 = 330;
    check_pizza = new QCheckBox(QStringLiteral("Categoria exclusiva sabores de pizza"), base);
    check_pizza->setGeometry(16, y1, 560, 24);
    check_preparo = new QCheckBox(QStringLiteral("Categoria com itens dependentes de preparo interno (cozinha, churrasqueira, etc..)"), base);
    check_preparo->setGeometry(16, y1 + 28, 570, 24);
    rotulo(base, QStringLiteral("Pausar venda?"), 16, y1 + 60, 110);
    // These two share a parent with the destination buttons. Without a group of their own,
    // choosing Sim or Não would not be kept apart from other ungrouped radio buttons on that
    // parent.
    auto *pausar = new QButtonGroup(this);
    op_pausar_sim = new QRadioButton(QStringLiteral("Sim"), base);
    op_pausar_sim->setGeometry(130, y1 + 58, 60, 24);
    op_pausar_nao = new QRadioButton(QStringLiteral("Não"), base);
    op_pausar_nao->setGeometry(190, y1 + 58, 60, 24);
    pausar->addButton(op_pausar_sim);
    pausar->addButton(op_pausar_nao);
    op_venda_whats = new QCheckBox(QStringLiteral("Venda pelo app direcionar para whatsapp"), base);
    op_venda_whats->setGeometry(16, y1 + 88, 400, 24);
    check_disponivel_app = new QCheckBox(QStringLiteral("Disponível App"), base);
    check_disponivel_app->setGeometry(16, y1 + 116, 200, 24);

    // Follows the form's height: 367 - 60 = 307 in the store form and 572 - 60 = 512 in the full
    // one.
    const int yb = height() - 60;
    auto botao = [this, yb](const QString &t, int x) {
        auto *b = new QPushButton(t, this);
        b->setGeometry(x, yb, 135, 44);
        return b;
    };
    bt_novo = botao(QStringLiteral("Novo (F2)"), 16);
    bt_gravar = botao(QStringLiteral("Gravar (F3)"), 160);
    bt_excluir = botao(QStringLiteral("Excluir (F5)"), 304);
    bt_fechar = botao(QStringLiteral("Fechar"), 448);
    // There is no search button here. F4 is still taken by the window, so it does nothing and does
    // not open a drop-down list.
    Definir_Botoes(bt_novo, bt_gravar, nullptr, bt_excluir);
    connect(bt_novo, &QPushButton::clicked, this, [this] { Proteger([this] { bt_novoClick(); }); });
    connect(bt_gravar, &QPushButton::clicked, this, [this] { Proteger([this] { bt_gravarClick(); }); });
    connect(bt_excluir, &QPushButton::clicked, this, [this] { Proteger([this] { bt_excluirClick(); }); });
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
    // A name picked from the list loads it; typing loads nothing.
    connect(combo_grupo, qOverload<int>(&QComboBox::activated), this, [this](int) { Proteger([this] { combo_grupoClick(); }); });

    // Runs after the controls exist and the typing is being watched, because it fills the former
    // and marks the latter as saved.
    Proteger([this] { bt_novoClick(); });
}

QString Tform_grupos::Destino() const {
    const int i = grupoDestino_->checkedId();
    // With no button checked the id is -1, and the first destination is used instead.
    return kDestinosImpressao.value(i < 0 ? 0 : i);
}

void Tform_grupos::destinoEscolhido(int indice) {
    // A result of 1 ticks the preparation box, 0 clears it, and a negative one leaves the
    // operator's own setting alone.
    const int preparo = Preparo_Do_Destino(kDestinosImpressao.value(indice));
    if (preparo >= 0) check_preparo->setChecked(preparo == 1);
}

void Tform_grupos::mostrarImagem() {
    // Clearing first means that a missing or undecodable picture leaves the label empty instead of
    // showing the previous category's.
    Image2->clear();
    if (semImagem_) return;
    if (auto img = Decodificar_Imagem(imagem_)) Image2->setPixmap(QPixmap::fromImage(*img));
}

void Tform_grupos::bt_novoClick() {
    lb_produtos->clear();
    op_venda_whats->setChecked(false);
    check_disponivel_app->setChecked(true);
    op_pausar_nao->setChecked(true);
    bt_limparClick();
    edit_cst->clear();
    edit_cfop->clear();
    combo_grupo->clear();
    // Asking for the names again after each save or delete keeps the list in step with the stored
    // categories.
    combo_grupo->addItems(Nomes_Categorias());
    combo_grupo->setCurrentIndex(-1);
    combo_grupo->setEditText(QString());
    // 0 marks a new category: bt_gravarClick then skips its question and bt_excluirClick returns
    // at once.
    chave_ = 0;
    nomeCarregado_.clear();
    check_preparo->setChecked(false);
    check_pizza->setChecked(false);
    combo_grupo->setFocus();
    // Stays last, once the fields have their starting values, so that closing an untouched form
    // does not ask about unsaved typing.
    Digitacao_Gravada();
}

// An empty name or one that matches no category returns before any field is touched, so what was
// on screen stays, including the key of a category loaded earlier.
void Tform_grupos::combo_grupoClick() {
    const QString nome = combo_grupo->currentText().trimmed();
    if (nome.isEmpty()) return;
    const auto c = Ler_Categoria(nome);
    if (!c) return;
    lb_produtos->setText(QStringLiteral("Total de produtos: ") + QString::number(Contar_Produtos_Categoria(nome)));
    chave_ = c->cd_grupo;
    edit_cst->setText(c->cst);
    edit_cfop->setText(c->cfop);
    combo_grupo->setEditText(c->grupo);
    // Keeps the stored name apart from the box, which the operator may retype before saving.
    nomeCarregado_ = c->grupo;
    // The page is stored as the list index: 0 is "1ª" and 2 is "3ª+".
    combo_pag->setCurrentIndex(c->pag);
    // A sector that matches none leaves the selection as it was.
    if (const int i = kDestinosImpressao.indexOf(c->destino); i >= 0) op_destino[i]->setChecked(true);
    check_disponivel_app->setChecked(c->disponivel);
    op_venda_whats->setChecked(c->whats);
    (c->pausar_venda ? op_pausar_sim : op_pausar_nao)->setChecked(true);
    check_preparo->setChecked(c->preparo);
    check_pizza->setChecked(c->pizza);
    imagem_ = c->imagem;
    // Judged by the bytes alone. A picture that cannot be decoded brings a warning but remains in
    // imagem_, so saving the category passes the same bytes on instead of erasing them.
    semImagem_ = imagem_.isEmpty();
    if (!semImagem_ && !Decodificar_Imagem(imagem_)) dialogos().aviso(QStringLiteral("A imagem gravada desta categoria não pôde ser lida."));
    mostrarImagem();
    // Marks the form as saved after it has been filled, since the loaded values are not the
    // operator's typing.
    Digitacao_Gravada();
}

// Decoding serves only as a check here. A refused file leaves the earlier picture untouched.
bool Tform_grupos::Selecionar_Imagem(const QString &arquivo) {
    QFile f(arquivo);
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    if (!Decodificar_Imagem(bytes)) {
        dialogos().aviso(Mensagem_Imagem_Invalida(arquivo));
        return false;
    }
    // The file's own bytes are kept, in whatever picture format it has, without conversion.
    imagem_ = bytes;
    semImagem_ = false;
    mostrarImagem();
    return true;
}

// Only the window's copy goes; the stored picture is replaced when the category is saved.
void Tform_grupos::bt_limparClick() {
    imagem_.clear();
    semImagem_ = true;
    mostrarImagem();
}

// The checks run before the question, so the operator is not asked to confirm a save that would
// then be refused. Each early return leaves the fields as typed.
void Tform_grupos::bt_gravarClick() {
    const QString nome = combo_grupo->currentText().trimmed();
    if (nome.isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe a descrição do grupo."));
        combo_grupo->setFocus();
        return;
    }
    // The codes are the ones the product register takes: a category whose codes it would refuse
    // would leave every new product of it unsaveable.
    if (const auto recusa = Recusa_Codigos_Fiscais(edit_cst->text(), edit_cfop->text())) {
        dialogos().informacao(recusa->mensagem);
        // The refusal tells which code is at fault; that field gets the focus with its text
        // selected, ready to be retyped.
        QLineEdit *campo = recusa->cst ? edit_cst : edit_cfop;
        campo->selectAll();
        campo->setFocus();
        return;
    }
    // Only a loaded category asks, and Yes is the default.
    if (chave_ != 0 && !dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"))) return;
    TCategoria c;
    c.cd_grupo = chave_;
    c.grupo = nome;
    c.destino = Destino();
    c.cst = edit_cst->text().trimmed();
    c.cfop = edit_cfop->text().trimmed();
    c.imagem = semImagem_ ? QByteArray() : imagem_;
    // With nothing selected the index is -1, which is saved as 0, the first page.
    c.pag = std::max(0, combo_pag->currentIndex());
    c.preparo = check_preparo->isChecked();
    c.pizza = check_pizza->isChecked();
    c.disponivel = check_disponivel_app->isChecked();
    c.pausar_venda = op_pausar_sim->isChecked();
    c.whats = op_venda_whats->isChecked();
    // The loaded name goes along with the new one in c.grupo, so a rename can be recognised. The
    // store form limits the cascade to products, while the full form includes pizzas. On failure
    // the form stays filled and unsaved.
    if (!Gravar_Categoria(c, nomeCarregado_, store_ ? TCascataCategoria::Produtos : TCascataCategoria::ProdutosEPizzas)) return;
    bt_novoClick();
}

void Tform_grupos::bt_excluirClick() {
    // Nothing is loaded, so there is nothing to delete.
    if (chave_ == 0) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"))) return;
    // The store form is not asked this and passes false. In the full form No is the default, and
    // it does not cancel: the category's deletion goes on with itens false.
    const bool itens = !store_ && dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão dos produtos / pizzas deste grupo?"));
    // Uses the loaded key and name, so text typed over the box since then does not change which
    // category is deleted.
    if (!Excluir_Categoria(chave_, nomeCarregado_, itens, TCascataCategoria::ProdutosEPizzas)) return;
    bt_novoClick();
}
