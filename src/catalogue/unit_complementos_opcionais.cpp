/*
 * Edits one priced extra at a time: its description, code, price and picture. Cd_Complemento_Atual
 * carries the state between the handlers: 0 stands for a new record, any other value is the key of
 * the loaded one, and it decides whether saving asks first and whether deleting does anything.
 * Records come in through Carregar, either from the description list or from the search's answer.
 * A save or delete that succeeds ends in bt_novoClick, which empties the fields and refills the
 * list.
 */
#include "catalogue/unit_complementos_opcionais.h"

#include "catalogue/cadastro.h"
#include "catalogue/complementos.h"
#include "catalogue/imagens_produto.h"
#include "catalogue/unit_procurar_opcionais.h"
#include "shell/comum/dialogos.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tform_complementos_opcionais::Tform_complementos_opcionais(QWidget *pai) : TFormCadastro(pai) {
    // Esc asks before a typed record is dropped.
    Vigiar_Digitacao();
    setObjectName(QStringLiteral("form_complementos_opcionais"));
    setFixedSize(640, 400);
    setStyleSheet(QStringLiteral("QDialog{background:white;border:1px solid #777;}"
                                 "QLabel{font:10pt 'Liberation Sans';color:#222;}"
                                 "QLineEdit,QComboBox{font:11pt 'Liberation Sans';border:1px solid #aaa;padding:1px;}"
                                 "QPushButton{font:bold 10pt 'Liberation Sans';}"));
    auto *titulo = new QLabel(QStringLiteral("Cadastro de complemento opcional"), this);
    titulo->setGeometry(0, 0, 640, 40);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("background:#7b1f1f;color:white;font:bold 14pt 'Liberation Sans';"));
    auto rotulo = [this](const QString &t, int x, int y) {
        auto *l = new QLabel(t, this);
        l->setGeometry(x, y, 200, 20);
    };
    rotulo(QStringLiteral("Descrição:"), 10, 56);
    combo_descricao = new QComboBox(this);
    combo_descricao->setObjectName(QStringLiteral("combo_descricao"));
    combo_descricao->setEditable(true);
    // Typed text does not become a list entry, so the list holds just what Descricoes_Complementos
    // returned.
    combo_descricao->setInsertPolicy(QComboBox::NoInsert);
    combo_descricao->setGeometry(10, 76, 400, 30);
    rotulo(QStringLiteral("Código:"), 10, 116);
    edit_codigo = new QLineEdit(this);
    // The operator cannot change the code: it is either the proposal for a new record or the code
    // of the loaded one.
    edit_codigo->setReadOnly(true);
    edit_codigo->setGeometry(10, 136, 130, 30);
    rotulo(QStringLiteral("Preço R$"), 160, 116);
    edit_preco = new QLineEdit(this);
    edit_preco->setGeometry(160, 136, 130, 30);
    Campo_Valor(edit_preco);
    Image1 = new QLabel(this);
    Image1->setGeometry(440, 56, 180, 180);
    Image1->setFrameShape(QFrame::Box);
    Image1->setScaledContents(true);
    bt_selecionar = new QPushButton(QStringLiteral("Selecionar"), this);
    bt_selecionar->setGeometry(440, 242, 88, 30);
    bt_limpar = new QPushButton(QStringLiteral("Limpar"), this);
    bt_limpar->setGeometry(532, 242, 88, 30);
    auto botao = [this](const QString &t, int x) {
        auto *b = new QPushButton(t, this);
        b->setGeometry(x, 340, 116, 44);
        return b;
    };
    bt_novo = botao(QStringLiteral("Novo (F2)"), 10);
    bt_gravar = botao(QStringLiteral("Gravar (F3)"), 134);
    bt_excluir = botao(QStringLiteral("Excluir (F5)"), 258);
    bt_fechar = botao(QStringLiteral("Fechar"), 382);
    bt_procurar = botao(QStringLiteral("Procurar (F4)"), 506);
    // The order fixes the keys: F2, F3, F4 and F5 press the first to the fourth button.
    Definir_Botoes(bt_novo, bt_gravar, bt_procurar, bt_excluir);
    connect(bt_novo, &QPushButton::clicked, this, [this] { Proteger([this] { bt_novoClick(); }); });
    connect(bt_gravar, &QPushButton::clicked, this, [this] { Proteger([this] { bt_gravarClick(); }); });
    connect(bt_excluir, &QPushButton::clicked, this, [this] { Proteger([this] { bt_excluirClick(); }); });
    connect(bt_procurar, &QPushButton::clicked, this, [this] { Proteger([this] { bt_procurarClick(); }); });
    // reject is virtual, so this runs TFormCadastro::reject and asks about unsaved typing just as
    // Esc does.
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(bt_limpar, &QPushButton::clicked, this, [this] { bt_limparClick(); });
    connect(bt_selecionar, &QPushButton::clicked, this, [this] {
        const QString a = QFileDialog::getOpenFileName(this, QStringLiteral("Selecione a Imagem"), QString(),
                                                       QStringLiteral("Imagens (*.png *.bmp *.jpg *.jpeg);;Todos (*)"));
        // Cancelling the dialog gives an empty name, and the current picture stays.
        if (!a.isEmpty()) Proteger([&] { Selecionar_Imagem(a); });
    });
    // activated comes from the operator's choice and not from the setCurrentIndex(-1) in
    // bt_novoClick, so emptying the form does not start a load.
    connect(combo_descricao, qOverload<int>(&QComboBox::activated), this, [this](int) { Proteger([this] { Carregar(); }); });
    combo_descricao->installEventFilter(this);
    // Must stay last: bt_novoClick uses the fields created above, and its Digitacao_Gravada has an
    // effect only once Vigiar_Digitacao has run.
    Proteger([this] { bt_novoClick(); });
}

bool Tform_complementos_opcionais::eventFilter(QObject *o, QEvent *e) {
    // F4 in the description list opens the search without dropping the list down.
    if (o == combo_descricao && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F4) {
        // With the button disabled the key is still swallowed, so F4 does not open the list in
        // that case either.
        if (bt_procurar->isEnabled()) bt_procurar->click();
        return true;
    }
    return TFormCadastro::eventFilter(o, e);
}

// The label is emptied both when there is no picture and when the stored bytes cannot be decoded.
void Tform_complementos_opcionais::mostrarImagem() {
    const auto img = semImagem_ ? std::nullopt : Decodificar_Imagem(imagem_);
    if (img) Image1->setPixmap(QPixmap::fromImage(*img));
    else Image1->clear();
}

// Changes only the copy held by the window; the stored record keeps its picture until the next
// save.
void Tform_complementos_opcionais::bt_limparClick() {
    imagem_.clear();
    semImagem_ = true;
    mostrarImagem();
}

// The new picture replaces the old one only after it has been decoded, so a refused file leaves
// the previous picture in place. A file that cannot be opened goes through the same check with
// empty bytes.
bool Tform_complementos_opcionais::Selecionar_Imagem(const QString &arquivo) {
    QFile f(arquivo);
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    const auto img = Decodificar_Imagem(bytes);
    if (!img) {
        dialogos().aviso(Mensagem_Imagem_Invalida(arquivo));
        return false;
    }
    // Stored as a bitmap file, as the ordering screens expect.
    imagem_ = Bytes_Bmp(*img);
    semImagem_ = false;
    mostrarImagem();
    return true;
}

void Tform_complementos_opcionais::bt_novoClick() {
    bt_limparClick();
    carregando_ = true;
    combo_descricao->clear();
    combo_descricao->addItems(Descricoes_Complementos());
    combo_descricao->setCurrentIndex(-1);
    combo_descricao->setEditText(QString());
    carregando_ = false;
    // With 0 here bt_gravarClick saves without asking and bt_excluirClick does nothing.
    Cd_Complemento_Atual = 0;
    edit_codigo->setText(Proposta_Codigo_Complemento());
    edit_preco->setText(QStringLiteral("0,00"));
    combo_descricao->setFocus();
    // Comes after the last field is set, so the emptied form is what counts as saved and Esc does
    // not ask about it.
    Digitacao_Gravada();
}

void Tform_complementos_opcionais::Carregar() {
    const auto c = Ler_Complemento_Descricao(combo_descricao->currentText());
    // When no extra has this description, the fields and the current key stay as they were.
    if (!c) return;
    Cd_Complemento_Atual = c->cd_complemento;
    edit_codigo->setText(c->codigo);
    edit_preco->setText(c->preco.formatQ(2));
    combo_descricao->setEditText(c->descricao);
    imagem_ = c->imagem;
    // Bytes that cannot be decoded still count as a picture: nothing is shown, but the next save
    // passes them on unchanged.
    semImagem_ = imagem_.isEmpty();
    mostrarImagem();
    Digitacao_Gravada();
}

void Tform_complementos_opcionais::bt_gravarClick() {
    // A price that is not a valid number stops the save before anything is changed or asked; an
    // empty one passes and becomes 0,00 below.
    if (Recusar_Valor_Invalido({{edit_preco, QStringLiteral("Preço R$")}})) return;
    if (edit_preco->text().trimmed().isEmpty()) edit_preco->setText(QStringLiteral("0,00"));
    const QString descricao = combo_descricao->currentText().trimmed();
    if (descricao.isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe a descrição."));
        combo_descricao->setFocus();
        return;
    }
    // Only a loaded record asks for confirmation, with Yes as the default; a new one goes straight
    // on.
    if (Cd_Complemento_Atual != 0 && !dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"))) return;
    TComplementoCadastro c;
    // The key stays the loaded one even if the description was retyped, so a rename is saved under
    // the same key.
    c.cd_complemento = Cd_Complemento_Atual;
    c.codigo = edit_codigo->text().trimmed();
    c.descricao = descricao;
    c.preco = Valor_Ou_Zero(edit_preco->text());
    if (!semImagem_) c.imagem = imagem_;
    // On failure the fields keep what was typed, and it still counts as unsaved.
    if (!Gravar_Complemento(c)) return;
    bt_novoClick();
}

void Tform_complementos_opcionais::bt_excluirClick() {
    if (Cd_Complemento_Atual == 0) return;
    // No is the default, so a hasty Enter deletes nothing.
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"))) return;
    if (!Excluir_Complemento(Cd_Complemento_Atual, edit_codigo->text().trimmed())) return;
    bt_novoClick();
}

void Tform_complementos_opcionais::bt_procurarClick() {
    // Passes this window along as the search's opener; the choice comes back through
    // Responder_Procura.
    Registro_Telas().Abrir(QStringLiteral("Tform_procurar_opcionais"), this);
}

QString Tform_complementos_opcionais::Modo_Procura(const QString &) const { return kModoOpcionais; }

// Answers to another mode are ignored. The chosen description is put in the box and loaded as if
// it had been picked from the list.
void Tform_complementos_opcionais::Responder_Procura(const QString &, const QString &modo, const QString &, const QString &descricao) {
    if (modo != kModoOpcionais) return;
    combo_descricao->setEditText(descricao);
    Carregar();
}
