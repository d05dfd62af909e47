/*
 * Shows the store's one company record as a form and writes it back as a whole. The constructor
 * builds the boxes and then calls carregar, which copies the record into them; nothing reaches the
 * store until bt_gravarClick gathers the boxes into a new record and hands it to
 * Salvar_Dados_Empresa. Refused data leaves the dialog open with the entries intact, so an
 * accepted result means the record was stored. The store is held by reference and must outlive the
 * dialog.
 */
#include "shell/inicio/unit_dados_empresa.h"

#include "shell/comum/dialogos.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/registro/empresa.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Set at the end of the constructor and cleared by the destroyed signal, so it follows the
// dialog's life and not its visibility.
Tform_dados_empresa *g_aberto = nullptr;

// The 26 states and the Federal District. The order here is the order of the list, after its blank
// row 0: AC is row 1 and TO is row 27.
const char *const kUFs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                            "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
} // namespace

Tform_dados_empresa *Tform_dados_empresa::Aberto() { return g_aberto; }

Tform_dados_empresa::Tform_dados_empresa(TArmazemMovimento &armazem, QWidget *pai) : QDialog(pai), armazem_(armazem) {
    setObjectName(QStringLiteral("form_dados_empresa"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(760, 560);
    // Centred over the main window as the other dialogs, whatever small menu opened it.
    Centrar_Janela(*this);
    setStyleSheet(QStringLiteral("QDialog{background:white;border:1px solid #888;}"
                                 "QLabel{color:#222;font:10pt 'Liberation Sans';}"
                                 "QLineEdit,QComboBox{font:11pt 'Liberation Sans';color:#111;background:white;"
                                 "border:1px solid #aaa;padding:2px;}"
                                 // The state list drops below its box, a few states at a time;
                                 // laid over the box, the 27 states took the screen's height.
                                 "QComboBox{combobox-popup:0;}"
                                 "QPushButton{font:bold 11pt 'Liberation Sans';}"));
    auto *titulo = new QLabel(QStringLiteral("Dados da Empresa"), this);
    titulo->setGeometry(0, 0, 760, 50);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("background:#7b1f1f;color:white;font:bold 16pt 'Liberation Sans';"));
    auto *dica = new QLabel(QStringLiteral("Estes dados aparecem nos recibos e nos documentos fiscais."), this);
    dica->setGeometry(24, 56, 712, 22);

    // Takes the top of the label as y and puts the box 20 pixels below it. A field at y 86 has its
    // label at 86 to 106 and its box at 106 to 136, which leaves 6 pixels before the next row at
    // 142.
    auto campo = [this](const QString &rotulo, int x, int y, int largura, int maximo) {
        auto *l = new QLabel(rotulo, this);
        l->setGeometry(x, y, largura, 20);
        auto *e = new QLineEdit(this);
        e->setGeometry(x, y + 20, largura, 30);
        e->setMaxLength(maximo);
        return e;
    };
    edit_fantasia = campo(QStringLiteral("Nome fantasia"), 24, 86, 350, 250);
    edit_razao = campo(QStringLiteral("Razão social"), 386, 86, 350, 250);
    edit_cnpj = campo(QStringLiteral("CNPJ"), 24, 142, 220, 20);
    lb_cnpj_fiscal = new QLabel(this);
    lb_cnpj_fiscal->setObjectName(QStringLiteral("lb_cnpj_fiscal"));
    // Level with the CNPJ box, whose field starts at 142 and so has its box at 162.
    lb_cnpj_fiscal->setGeometry(256, 162, 250, 30);
    edit_ie = campo(QStringLiteral("Inscrição estadual"), 516, 142, 220, 30);
    edit_logradouro = campo(QStringLiteral("Endereço"), 24, 198, 470, 250);
    edit_numero = campo(QStringLiteral("Número"), 506, 198, 230, 30);
    edit_complemento = campo(QStringLiteral("Complemento"), 24, 254, 350, 250);
    edit_bairro = campo(QStringLiteral("Bairro"), 386, 254, 350, 250);
    edit_cidade = campo(QStringLiteral("Cidade"), 24, 310, 350, 250);
    auto *rotuloUf = new QLabel(QStringLiteral("UF"), this);
    rotuloUf->setGeometry(386, 310, 80, 20);
    combo_uf = new QComboBox(this);
    combo_uf->setObjectName(QStringLiteral("combo_uf"));
    combo_uf->setGeometry(386, 330, 80, 30);
    combo_uf->setMaxVisibleItems(10);
    // The blank row stands for "no state chosen"; carregar falls back to it by its index 0, so it
    // has to stay first.
    combo_uf->addItem(QString());
    for (const char *uf : kUFs) combo_uf->addItem(QString::fromLatin1(uf));
    // IBGE city codes have seven digits. The box limits the length only and would take letters as
    // well.
    edit_codigo_cidade = campo(QStringLiteral("Código IBGE da cidade"), 478, 310, 258, 7);
    edit_cep = campo(QStringLiteral("CEP"), 24, 366, 160, 10);
    edit_telefone = campo(QStringLiteral("Telefone"), 196, 366, 220, 30);
    edit_inf_adicionais = campo(QStringLiteral("Informações adicionais (opções terminadas em \";\", ex.: NFCE;)"), 24, 422,
                                712, 1000);

    bt_gravar = new QPushButton(QStringLiteral("Gravar (F2)"), this);
    bt_gravar->setGeometry(216, 490, 150, 45);
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar (ESC)"), this);
    bt_cancelar->setGeometry(394, 490, 150, 45);
    // The save runs inside Proteger because it works on the store; cancelling touches no data and
    // goes straight to reject.
    connect(bt_gravar, &QPushButton::clicked, this, [this] { Proteger([this] { bt_gravarClick(); }); });
    connect(bt_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Shows the fiscal CNPJ only when it differs from what was typed. The comparison is with the
    // trimmed text, so blanks around the number alone don't bring the label up.
    connect(edit_cnpj, &QLineEdit::textChanged, this, [this](const QString &t) {
        const QString fiscal = Cnpj_Fiscal(t);
        lb_cnpj_fiscal->setText(fiscal == t.trimmed() ? QString() : QStringLiteral("CNPJ fiscal: ") + fiscal);
    });
    // Has to come after the textChanged connection above: setting the stored CNPJ fires it, and
    // the fiscal label is then right from the start.
    carregar();
    g_aberto = this;
    connect(this, &QObject::destroyed, [] { g_aberto = nullptr; });
}

// Values are trimmed on the way in, so padding kept by the store does not show in the boxes or use
// up their length limits.
void Tform_dados_empresa::carregar() {
    const TDadosEmpresa d = armazem_.Ler_Empresa();
    edit_fantasia->setText(d.fantasia.trimmed());
    edit_razao->setText(d.razao.trimmed());
    edit_cnpj->setText(d.cnpj.trimmed());
    edit_ie->setText(d.ie.trimmed());
    edit_logradouro->setText(d.logradouro.trimmed());
    edit_numero->setText(d.numero.trimmed());
    edit_complemento->setText(d.complemento.trimmed());
    edit_bairro->setText(d.bairro.trimmed());
    edit_cidade->setText(d.cidade.trimmed());
    // findText matches case exactly, hence the upper-casing: a stored " sp " still finds "SP". A
    // state outside the list gives -1 and shows as the blank row.
    const int i = combo_uf->findText(d.uf.trimmed().toUpper());
    combo_uf->setCurrentIndex(i < 0 ? 0 : i);
    edit_cep->setText(d.cep.trimmed());
    edit_codigo_cidade->setText(d.codigo_cidade.trimmed());
    edit_telefone->setText(d.telefone.trimmed());
    edit_inf_adicionais->setText(d.inf_adicionais.trimmed());
}

// Sends the texts as they stand in the boxes, with no trimming or checking of its own.
// Salvar_Dados_Empresa decides, and its reasons are shown one to a line. A new field needs a line
// here and one in carregar, or it would be shown without being saved, or the reverse.
void Tform_dados_empresa::bt_gravarClick() {
    TDadosEmpresa d;
    d.fantasia = edit_fantasia->text();
    d.razao = edit_razao->text();
    d.cnpj = edit_cnpj->text();
    d.ie = edit_ie->text();
    d.logradouro = edit_logradouro->text();
    d.numero = edit_numero->text();
    d.complemento = edit_complemento->text();
    d.bairro = edit_bairro->text();
    d.cidade = edit_cidade->text();
    d.uf = combo_uf->currentText();
    d.cep = edit_cep->text();
    d.codigo_cidade = edit_codigo_cidade->text();
    d.telefone = edit_telefone->text();
    d.inf_adicionais = edit_inf_adicionais->text();
    QStringList erros;
    if (!Salvar_Dados_Empresa(armazem_, d, &erros)) {
        dialogos().aviso(QStringLiteral("Os dados da empresa não foram gravados:\n\n") + erros.join(QLatin1Char('\n')));
        return;
    }
    dialogos().informacao(QStringLiteral("Dados da empresa gravados."));
    accept();
}

void Tform_dados_empresa::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    edit_fantasia->setFocus();
}

// F2 goes through click() so that it takes the same guarded path as the mouse, and does nothing if
// the button is ever disabled.
void Tform_dados_empresa::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_F2) {
        bt_gravar->click();
        return;
    }
    QDialog::keyPressEvent(e);  // Esc rejects
}
