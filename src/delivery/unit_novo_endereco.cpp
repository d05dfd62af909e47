/*
 * Collects a delivery address, checks it and copies it into the shared delivery block returned by
 * Entrega(). Showing the dialog refills the street and district lists and resets the fee, which is
 * then looked up again from the district as the operator clicks or leaves either box. Confirmar
 * runs the checks in order, fills the block and keeps the fee in taxa_. With Hint at
 * ALTERAR_ENDERECO it then calls gravarCliente, which reads the values from the block, so the
 * block has to be filled before the save.
 */
#include "delivery/unit_novo_endereco.h"

#include "people_purchases/bairros.h"
#include "delivery/entrega.h"
#include "people_purchases/pessoas.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_sombra.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/registro_telas.h"
#include "shell/registro/gravar_registro.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returns the first column of the query trimmed, in capitals, without blanks or repeats, in the
// order of the rows. The repeats are dropped here because "Rua A" and "RUA A " become equal only
// after this folding, which a distinct in the SQL does not do.
QStringList lista(const QString &sql) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    q->Open();
    QStringList r;
    for (; !q->Eof(); q->Next()) {
        const QString t = q->Fields(0).AsString().trimmed().toUpper();
        if (!t.isEmpty() && !r.contains(t)) r << t;
    }
    return r;
}

} // namespace

Tform_novo_endereco::Tform_novo_endereco(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_novo_endereco"));
    setWindowTitle(QStringLiteral("Endereço de entrega"));
    resize(640, 460);
    auto *v = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("Novo endereço para entrega: "), this);
    auto *f = new QFormLayout(GroupBox1);
    // Both the box and its inner line edit are watched, since focus and mouse events of an
    // editable combo can reach either one. NoInsert keeps a typed street or district from joining
    // the list.
    auto combo = [this] {
        auto *c = new QComboBox(GroupBox1);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
        return c;
    };
    // The address columns hold 250 characters: a box takes no more than its column.
    auto linha = [this] {
        auto *e = new QLineEdit(GroupBox1);
        e->setMaxLength(250);
        return e;
    };
    Edit_Endereco = combo();
    edit_numero = linha();
    edit_bairro = combo();
    edit_cidade = linha();
    edit_referencia = linha();
    edit_complemento = linha();
    edit_recebedor = linha();
    edit_taxa = linha();
    Filtrar_Teclas(edit_taxa);
    edit_taxa->installEventFilter(this);
    f->addRow(QStringLiteral("Endereço:"), Edit_Endereco);
    f->addRow(QStringLiteral("Número:"), edit_numero);
    f->addRow(QStringLiteral("Bairro:"), edit_bairro);
    f->addRow(QStringLiteral("Cidade:"), edit_cidade);
    f->addRow(QStringLiteral("Ponto de referência:"), edit_referencia);
    f->addRow(QStringLiteral("Complemento:"), edit_complemento);
    f->addRow(QStringLiteral("Entregar a quem?"), edit_recebedor);
    f->addRow(QStringLiteral("Taxa Entrega R$"), edit_taxa);
    edit_torre = linha();
    edit_apartamento = linha();
    edit_bloco = linha();
    combo_taxa = new QComboBox(GroupBox1);
    combo_taxa->setEditable(true);
    // Hidden but still needed: Confirmar copies the text of the three edits to the block, and
    // gravarCliente takes the fee category from combo_taxa.
    for (QWidget *w : {static_cast<QWidget *>(edit_torre), static_cast<QWidget *>(edit_apartamento),
                       static_cast<QWidget *>(edit_bloco), static_cast<QWidget *>(combo_taxa)})
        w->hide();
    v->addWidget(GroupBox1);
    auto *h = new QHBoxLayout;
    bt_voltar = new QPushButton(QStringLiteral("Voltar"), this);
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar (F9)"), this);
    for (QPushButton *b : {bt_voltar, bt_confirmar}) {
        // With auto-default on, a focused button would take Enter as a press; off, Enter reaches
        // keyPressEvent and moves the focus.
        b->setAutoDefault(false);
        b->setMinimumHeight(44);
        h->addWidget(b);
    }
    v->addLayout(h);
    connect(bt_voltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(bt_confirmar, &QPushButton::clicked, this, &Tform_novo_endereco::Confirmar);
}

void Tform_novo_endereco::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (Hint == QLatin1String("ALTERAR_ENDERECO")) GroupBox1->setTitle(QStringLiteral("Alterar endereço para entrega:"));
    Edit_Endereco->clear();
    Edit_Endereco->addItems(lista(QStringLiteral("select distinct endereco from clientes")));
    // Filling an empty combo makes its first entry current, so the index goes back to -1 to open
    // with a blank street instead of somebody's address.
    Edit_Endereco->setCurrentIndex(-1);
    QStringList bairros = Nomes_Bairros();
    for (QString &b : bairros) b = b.toUpper();
    bairros.sort();
    edit_bairro->clear();
    edit_bairro->addItems(bairros);
    edit_bairro->setCurrentIndex(-1);
    // Only the first two characters matter later: gravarCliente stores "02" from this text.
    combo_taxa->setEditText(QStringLiteral("02 - Normal - Até 10Km (R$ 3,50)"));
    // Has to follow the reset of the district box, because the fee is looked up from its text.
    Atualizar_Taxa();
    Edit_Endereco->setFocus();
}

// Zero goes in first so that a district without a fee does not keep the previous one's. A fee
// typed by hand is overwritten too, so it lasts only until the street or district box is next
// clicked or left.
void Tform_novo_endereco::Atualizar_Taxa() {
    edit_taxa->setText(QStringLiteral("0,00"));
    if (const auto t = Taxa_Bairro(edit_bairro->currentText())) edit_taxa->setText(t->formatQ(2));
}

void Tform_novo_endereco::formatarTaxa() {
    // Text that cannot be read as an amount becomes "0,00", the same value Confirmar falls back
    // to.
    const auto v = Valor_Entrega(edit_taxa->text());
    edit_taxa->setText(v ? v->formatQ(2) : QStringLiteral("0,00"));
}

bool Tform_novo_endereco::eventFilter(QObject *alvo, QEvent *e) {
    const bool rua = alvo == Edit_Endereco || alvo == Edit_Endereco->lineEdit();
    const bool bairro = alvo == edit_bairro || alvo == edit_bairro->lineEdit();
    // The lookup waits for a click or the loss of focus, so a half-typed district is not searched
    // at each key. The event is only observed and still goes on to its widget.
    if ((rua || bairro) && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::FocusOut)) Atualizar_Taxa();
    if (alvo == edit_taxa && e->type() == QEvent::FocusOut) formatarTaxa();
    return QDialog::eventFilter(alvo, e);
}

void Tform_novo_endereco::keyPressEvent(QKeyEvent *e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Ctrl+Enter has to be tested before plain Enter, which would otherwise just move the focus.
    if (e->key() == Qt::Key_F9 || (enter && (e->modifiers() & Qt::ControlModifier))) {
        Confirmar();
        return;
    }
    if (enter) {
        focusNextChild();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool Tform_novo_endereco::Confirmar() {
    // Reports a blank field and puts the focus in it; since each call returns on failure, the
    // operator sees one message at a time.
    auto exigir = [](QWidget *campo, const QString &texto, const QString &msg) {
        if (!texto.trimmed().isEmpty()) return true;
        dialogos().informacao(msg);
        campo->setFocus();
        return false;
    };
    if (!exigir(Edit_Endereco, Edit_Endereco->currentText(), QStringLiteral("Informe o endereço."))) return false;
    if (!exigir(edit_numero, edit_numero->text(), QStringLiteral("Informe o número da residência."))) return false;
    if (!exigir(edit_bairro, edit_bairro->currentText(), QStringLiteral("Informe o bairro."))) return false;
    TVarEntrega &en = Entrega();
    // A yes opens the district register and stops this confirm, so the operator has to confirm
    // again. A no carries on with the unregistered district and the fee as it stands in the box.
    if (!Taxa_Bairro(edit_bairro->currentText()) &&
        dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Bairro não cadastrado. Deseja cadastrar agora?"))) {
        // Carries the typed name to the register screen through the shared people block; it is
        // cleared afterwards so that a later opening does not find it.
        Pessoas().Bairro_Novo = edit_bairro->currentText().trimmed();
        Tform_sombra *s = Sombra(3);
        if (s) s->show();
        Registro_Telas().Abrir(QStringLiteral("Tform_cad_bairros"), this);
        if (s) s->hide();
        Pessoas().Bairro_Novo.clear();
        edit_bairro->setEditText(en.Entrega_Bairro);
        return false;
    }
    // An unreadable fee is turned into zero instead of being refused, and so leads to the question
    // below.
    std::optional<Currency> taxa = Valor_Entrega(edit_taxa->text());
    if (!taxa) {
        edit_taxa->setText(QStringLiteral("0,00"));
        taxa = Currency();
    }
    if (*taxa <= Currency() && !dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Tem certeza que não haverá taxa de entrega?"))) {
        edit_taxa->setFocus();
        edit_taxa->selectAll();
        return false;
    }
    // Quotes are removed before the copy, so the box, the block and the rows saved from it share
    // one spelling.
    edit_bairro->setEditText(Tirar_Aspas(edit_bairro->currentText()));
    en.Entrega_Endereco = Edit_Endereco->currentText();
    en.Entrega_Numero = edit_numero->text();
    en.Entrega_Bairro = edit_bairro->currentText();
    en.Entrega_Cidade = edit_cidade->text();
    en.Entrega_Referencia = edit_referencia->text();
    en.Entrega_Recebedor = edit_recebedor->text();
    en.Entrega_Complemento = edit_complemento->text();
    en.Entrega_Torre = edit_torre->text();
    en.Entrega_Apartamento = edit_apartamento->text();
    en.Entrega_Bloco = edit_bloco->text();
    en.Entrega_Taxa_Codigo = QStringLiteral("0");
    taxa_ = *taxa;
    // When the save fails the dialog stays open, with the block and taxa_ already holding the new
    // values.
    if (Hint == QLatin1String("ALTERAR_ENDERECO") && !gravarCliente()) return false;
    accept();
    return true;
}

bool Tform_novo_endereco::gravarCliente() {
    const TVarEntrega &en = Entrega();
    bool ok = false;
    const qint64 cliente = en.Cd_Cliente_Entrega.trimmed().toLongLong(&ok);
    // Without a customer code there is no record to change; the answer is true so that Confirmar
    // still accepts and the address serves this delivery.
    if (!ok || cliente == 0) return true;
    // The date comes from the server, and the local clock is used only when that date is not
    // valid.
    QDate data = Modo_Nuvem().Data_Servidor.date();
    if (!data.isValid()) data = QDate::currentDate();
    // The address columns both tables take (the complement only the customer's own).
    const auto endereco = [&en](const QString &tabela, bool complemento) {
        const std::pair<const char *, const QString *> campos[] = {
            {"endereco", &en.Entrega_Endereco}, {"numero", &en.Entrega_Numero}, {"bairro", &en.Entrega_Bairro},
            {"recebedor", &en.Entrega_Recebedor}, {"cidade", &en.Entrega_Cidade}, {"ponto_referencia", &en.Entrega_Referencia}};
        // Fields go in with false; the closing call for each table carries the key with true, and
        // its result is the one tested.
        for (const auto &[campo, valor] : campos) Gravar_Registro(tabela, QLatin1String(campo), *valor, false);
        if (complemento) Gravar_Registro(tabela, QStringLiteral("complemento"), en.Entrega_Complemento, false);
    };
    return Executar_Unidade([&] {
        const QString c = QStringLiteral("CLIENTES");
        endereco(c, true);
        // Set to 1 ahead of the customer's closing write and to 0 ahead of the address row's, so
        // the two records are written under different values of this flag.
        Modo_Nuvem().Replicar_Nuvem = 1;
        // A refused customer record returns before the delete, so the old principal address is not
        // removed without a new one to follow.
        if (!Gravar_Registro(c, QStringLiteral("cd_cliente"), cliente, true)) return false;
        // Clears the earlier principal rows so that the one written below is the customer's single
        // principal address; rows with another value in principal are kept.
        Executar_Comando(QStringLiteral("delete from clientes_enderecos where principal = 1 and cd_cliente = ?"), {cliente});
        const qint64 chave = Gerar_Chave(QStringLiteral("CD_DESC"));
        const QString e = QStringLiteral("CLIENTES_ENDERECOS");
        endereco(e, false);
        // Takes the category code off the front of the line: "02 - Normal" gives "02".
        Gravar_Registro(e, QStringLiteral("tx_entrega_codigo"), combo_taxa->currentText().left(2), false);
        Gravar_Registro(e, QStringLiteral("data"), data, false);
        Gravar_Registro(e, QStringLiteral("operador"), Operador().Usuario_Nome, false);
        Gravar_Registro(e, QStringLiteral("CD_EMPRESA"), Variaveis().principal.Cd_Empresa, false);
        Gravar_Registro(e, QStringLiteral("principal"), 1, false);
        Gravar_Registro(e, QStringLiteral("cd_cliente"), cliente, false);
        Modo_Nuvem().Replicar_Nuvem = 0;
        return Gravar_Registro(e, QStringLiteral("cd_desc"), chave, true);
    });
}
