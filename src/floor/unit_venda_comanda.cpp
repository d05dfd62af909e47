/*
 * Common base of the order-pad and counter sale screens: it builds the window, routes the keys and
 * looks products up. A key pressed in a field passes through eventFilter, which offers it to
 * Tecla_Propria, then filters typed values, moves the entry along on Enter, or hands it to
 * teclaComum. Enter on the code runs Buscar_produto, which fills price and total and moves to the
 * quantity; from there Registrar_item is reached directly or through the unit price. tela_ selects
 * the few differences between the two screens, and total_ holds the sale total behind the label.
 */
#include "floor/unit_venda_comanda.h"

#include "floor/fechamento_balcao.h"
#include "sales/mapa_mesas.h"
#include "floor/temporizador.h"
#include "floor/unit_comanda_restaurante_fim.h"
#include "sales/unit_dialogos_salao.h"
#include "shell/banco/dm2.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_selecionar_preco.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "shell/controles/unit_rotulo_uma_linha.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/controles/unit_selecao_caixas.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kAtencao = QStringLiteral("ATENÇÃO");
constexpr int kSombraVenda = 2;
constexpr int kLargura = 1100;
constexpr int kAltura = 680;

// Trimmed, so a setting stored with blanks around it still matches the comparisons with "1".
QString ini(const TChaveIni &chave) { return Ler_Ini(Ini_Configuracoes(), chave).trimmed(); }

bool ehEnter(int k) { return k == Qt::Key_Return || k == Qt::Key_Enter; }

QLineEdit *campo(const char *nome, QWidget *pai) {
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setStyleSheet(QStringLiteral("font-size:20px;font-weight:bold;"));
    e->setMinimumHeight(34);
    return e;
}

QLabel *rotulo(const QString &t, QWidget *pai) {
    auto *l = new QLabel(t, pai);
    l->setStyleSheet(QStringLiteral("color:white;font-weight:bold;"));
    return l;
}

} // namespace

TFormVendaComanda::TFormVendaComanda(QWidget *pai, TTelaVenda tela) : QDialog(pai), tela_(tela) {
    setObjectName(tela == TTelaVenda::Comanda ? QStringLiteral("form_comanda_restaurante") : QStringLiteral("form_pdv_comanda"));
    setWindowFlag(Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QDialog{background:#1c2833;}"));
    // The fields must exist before digitacao_ is given their pointers.
    montar();
    // Only the entry row is typing: the view, the pad's number and the open pads show what is stored.
    digitacao_.Somente({edit_codigo, edit_quantidade, edit_unitario});
    for (QLineEdit *e : {edit_quantidade, edit_unitario}) digitacao_.Comparar_Como_Valor(e);

    // nullopt means cancelled, which differs from an accepted empty text.
    Pedir_Texto = [this](const QString &prompt) -> std::optional<QString> {
        bool ok = false;
        const QString t = Perguntar_Texto(this, kAtencao, prompt, QString(), &ok);
        if (!ok) return std::nullopt;
        return t;
    };
    Exibir_Fechamento = [this](TFormFechamentoBalcao &f) { return Exibir(f, 255); };
    // exit only asks the event loop to stop, so the code after the call still runs.
    Encerrar_Programa = [] {
        Variaveis().principal.Programa_Ativo = 0;
        QCoreApplication::exit(0);
    };

    Timer1 = new TTemporizador(10000, true, this);
    Timer1->OnTimer = [this] { Proteger([this] { Contar_Contingencia_Tela(); }); };
}

TFormVendaComanda::~TFormVendaComanda() = default;

void TFormVendaComanda::montar() {
    p_centro = new QFrame(this);
    p_centro->setObjectName(QStringLiteral("p_centro"));
    p_centro->setFixedSize(kLargura, kAltura);
    p_centro->setStyleSheet(QStringLiteral("QFrame#p_centro{background:#243447;}"));
    auto *raiz = new QHBoxLayout(p_centro);

    auto *esquerda = new QVBoxLayout;
    raiz->addLayout(esquerda, 5);
    Image2 = new QLabel(p_centro);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setFixedHeight(110);
    Image2->setAlignment(Qt::AlignCenter);
    esquerda->addWidget(Image2);

    lb_caixa = new TRotuloUmaLinha(QStringLiteral("CAIXA LIVRE"), p_centro);
    lb_caixa->setObjectName(QStringLiteral("lb_caixa"));
    lb_caixa->setAlignment(Qt::AlignCenter);
    lb_caixa->setStyleSheet(QStringLiteral("background:#0b5394;color:white;font-size:26px;font-weight:bold;padding:6px;"));
    esquerda->addWidget(lb_caixa);

    auto *grade = new QGridLayout;
    esquerda->addLayout(grade);
    lb_comanda = rotulo(QStringLiteral("Comanda:"), p_centro);
    edit_comanda = campo("edit_comanda", p_centro);
    edit_codigo = campo("edit_codigo", p_centro);
    lb_quantidade = rotulo(tela_ == TTelaVenda::Comanda ? QStringLiteral("Quant. / Peso:") : QStringLiteral("Quantidade / Peso:"),
                           p_centro);
    edit_quantidade = campo("edit_quantidade", p_centro);
    edit_unitario = campo("edit_unitario", p_centro);
    edit_total = campo("edit_total", p_centro);
    edit_total->setReadOnly(true);
    edit_total->setFocusPolicy(Qt::NoFocus);
    grade->addWidget(lb_comanda, 0, 0);
    grade->addWidget(edit_comanda, 1, 0);
    grade->addWidget(rotulo(QStringLiteral("Código:"), p_centro), 0, 1);
    grade->addWidget(edit_codigo, 1, 1);
    grade->addWidget(lb_quantidade, 2, 0);
    grade->addWidget(edit_quantidade, 3, 0);
    grade->addWidget(rotulo(QStringLiteral("Unitário R$"), p_centro), 2, 1);
    grade->addWidget(edit_unitario, 3, 1);
    grade->addWidget(rotulo(QStringLiteral("Total R$"), p_centro), 4, 1);
    grade->addWidget(edit_total, 5, 1);

    auto *paineis = new QGridLayout;
    esquerda->addLayout(paineis);
    // These keys must match the names teclaComum sends to Acionar. The panels fill two columns: F1
    // is index 0 at row 0, column 0, and F9 is index 7 at row 3, column 1.
    const char *teclas[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F9"};
    int n = 0;
    for (const char *t : teclas) {
        auto *b = new QPushButton(p_centro);
        // Panels, close button and lists refuse the focus, so a mouse click does not pull the
        // operator out of the field being typed.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(40);
        b->setStyleSheet(QStringLiteral("QPushButton{background:#34495e;color:white;font-weight:bold;} "
                                        "QPushButton:disabled{color:#777;}"));
        const QString tecla = QString::fromLatin1(t);
        paineis_[tecla] = b;
        // A click takes the same path as the function key, so both obey the same action table.
        connect(b, &QPushButton::clicked, this, [this, tecla] { Acionar(tecla); });
        paineis->addWidget(b, n / 2, n % 2);
        ++n;
    }
    p_contingencia = new QLabel(p_centro);
    p_contingencia->setObjectName(QStringLiteral("p_contingencia"));
    p_contingencia->setStyleSheet(QStringLiteral("color:red;font-weight:bold;text-decoration:underline;"));
    p_contingencia->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal; eventFilter catches the mouse release instead.
    p_contingencia->installEventFilter(this);
    p_contingencia->hide();
    esquerda->addWidget(p_contingencia);
    esquerda->addStretch();

    auto *direita = new QVBoxLayout;
    raiz->addLayout(direita, 6);
    auto *topo = new QHBoxLayout;
    direita->addLayout(topo);
    topo->addStretch();
    img_fechar = new QPushButton(QStringLiteral("X"), p_centro);
    img_fechar->setObjectName(QStringLiteral("img_fechar"));
    img_fechar->setFocusPolicy(Qt::NoFocus);
    img_fechar->setFixedSize(32, 32);
    connect(img_fechar, &QPushButton::clicked, this, [this] { Proteger([this] { Esc(); }); });
    topo->addWidget(img_fechar);

    ListBox1 = new QTextEdit(p_centro);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setReadOnly(true);
    ListBox1->setFocusPolicy(Qt::NoFocus);
    ListBox1->setLineWrapMode(QTextEdit::NoWrap);
    ListBox1->setStyleSheet(QStringLiteral("background:#fffde7;color:black;"));
    QFont fixa = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixa.setPointSize(11);
    ListBox1->setFont(fixa);
    direita->addWidget(ListBox1, 1);

    auto *painelTotal = new QFrame(p_centro);
    painelTotal->setFrameShape(QFrame::Panel);
    painelTotal->setFrameShadow(QFrame::Raised);
    auto *lt = new QHBoxLayout(painelTotal);
    lb_total = new QLabel(QStringLiteral("TOTAL R$ 0,00"), painelTotal);
    lb_total->setObjectName(QStringLiteral("lb_total"));
    lb_total->setToolTip(QStringLiteral("0,00"));
    lb_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lb_total->setStyleSheet(QStringLiteral("color:yellow;font-size:30px;font-weight:bold;"));
    lt->addWidget(lb_total);
    direita->addWidget(painelTotal);

    ListView1 = new QListWidget(p_centro);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setFlow(QListView::LeftToRight);
    ListView1->setWrapping(true);
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setGridSize(QSize(96, 60));
    ListView1->setFixedHeight(140);
    ListView1->setFocusPolicy(Qt::NoFocus);
    ListView1->setStyleSheet(QStringLiteral("background:#ecf0f1;font-weight:bold;"));
    direita->addWidget(ListView1);

    for (QLineEdit *e : {edit_comanda, edit_codigo, edit_quantidade, edit_unitario}) e->installEventFilter(this);
    // textEdited reports typing only. recalcular calls setText on these same fields, and with
    // textChanged it would trigger itself; in return, code that fills a field must update the
    // total on its own.
    connect(edit_quantidade, &QLineEdit::textEdited, this, [this] { recalcular(); });
    connect(edit_unitario, &QLineEdit::textEdited, this, [this] { recalcular(); });
}

// Returns null for a key that has no panel, such as F8, so callers test the pointer.
QPushButton *TFormVendaComanda::Painel(const QString &tecla) const {
    const auto i = paineis_.find(tecla);
    return i == paineis_.end() ? nullptr : i->second;
}

// The action is stored even when the key has no panel. An empty function turns the key off,
// because Acionar tests for it.
void TFormVendaComanda::Definir_Painel(const QString &tecla, const QString &legenda, std::function<void()> acao) {
    if (QPushButton *b = Painel(tecla)) b->setText(legenda);
    acoes_[tecla] = std::move(acao);
}

// Returns true when an action was started, whatever came of it. The enabled test is needed for the
// keyboard: a disabled button ignores clicks by itself, but its function key would still arrive
// here.
bool TFormVendaComanda::Acionar(const QString &tecla) {
    const auto a = acoes_.find(tecla);
    if (a == acoes_.end() || !a->second) return false;
    if (QPushButton *b = Painel(tecla); b && !b->isEnabled()) return false;
    Proteger(a->second);
    return true;
}

// An empty view gives a list with one empty string, not an empty list.
QStringList TFormVendaComanda::Linhas() const { return ListBox1->toPlainText().split(QLatin1Char('\n')); }

int TFormVendaComanda::Exibir(QDialog &d, int opacidade) { return Exibir_Sobre_Sombra(d, kSombraVenda, opacidade); }

void TFormVendaComanda::Abrir_Tela(const QString &classe, int) { Registro_Telas().Abrir(classe, this); }

void TFormVendaComanda::Avisar(const QString &mensagem) { dialogos().informacao(mensagem, kAtencao); }

void TFormVendaComanda::Recusar(const TResultadoVendaItem &r) {
    // The message comes before the focus change, so the field is selected once the operator has
    // closed it.
    if (!r.mensagem.isEmpty()) Avisar(r.mensagem);
    const std::pair<const char *, QLineEdit *> campos[] = {
        {"comanda", edit_comanda}, {"unitario", edit_unitario}, {"quantidade", edit_quantidade}, {"codigo", edit_codigo}};
    // A name in r.foco that matches none of the four leaves the focus where it is.
    for (const auto &[nome, campo] : campos)
        if (r.foco == QLatin1String(nome)) Focar(campo);
}

void TFormVendaComanda::Focar(QLineEdit *e) {
    // A disabled field is skipped, as the unit price is when its setting is off.
    if (!e || !e->isEnabled()) return;
    e->setFocus();
    e->selectAll();
}

// Returns true when the quantity was refused. The field's name in the message comes from the label
// without its colon: "Quant. / Peso:" becomes "Quant. / Peso".
bool TFormVendaComanda::Recusar_Quantidade() {
    QString nome = lb_quantidade->text().trimmed();
    if (nome.endsWith(QLatin1Char(':'))) nome.chop(1);
    return Recusar_Quantidade_Invalida({{edit_quantidade, nome}}, Dica_Codigo_Barras_Na_Quantidade()) != nullptr;
}

// ---------------------------------------------------------------- view

namespace {
void linha(QTextCursor &c, const QString &texto, const QTextCharFormat &f) {
    // A new document already holds one empty block, so the first line uses it; otherwise the view
    // would open with a blank line.
    if (!c.atStart()) c.insertBlock();
    c.setCharFormat(f);
    c.insertText(texto, f);
}
} // namespace

void TFormVendaComanda::Cabecalho() {
    ListBox1->clear();
    const QStringList l = Cabecalho_Venda(Variaveis().empresa.var_empresa_fantasia, Venda_Comanda().Empresa_Frase);
    QTextCursor c(ListBox1->document());
    QTextCharFormat titulo;
    titulo.setFontItalic(true);
    titulo.setFontPointSize(14);
    titulo.setFontFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")});
    // The first two lines have their own formats and are read without a length check, so
    // Cabecalho_Venda must return at least two.
    linha(c, l.at(0), titulo);
    QTextCharFormat frase;
    frase.setFontWeight(QFont::Bold);
    frase.setForeground(Qt::blue);
    linha(c, l.at(1), frase);
    QTextCharFormat normal;
    normal.setForeground(Qt::black);
    for (int i = 2; i < l.size(); ++i) linha(c, l.at(i), normal);
}

void TFormVendaComanda::Adicionar_Item(int item, const QString &codigo, const QString &nome, const QString &quantidade,
                                       Currency unitario, Currency total) {
    QTextCursor c(ListBox1->document());
    // A new cursor stands at the start of the document; without this move the item would be
    // written above the heading.
    c.movePosition(QTextCursor::End);
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    f.setForeground(Qt::black);
    for (const QString &t : Linhas_Item_Venda(item, codigo, nome, quantidade, unitario, total)) linha(c, t, f);
    // An empty line separates this item from the next.
    linha(c, QString(), f);
    ListBox1->verticalScrollBar()->setValue(ListBox1->verticalScrollBar()->maximum());
}

// The number, the label and the tooltip are changed together here; setting one of them elsewhere
// would let them disagree. The tooltip carries the bare amount without the caption.
void TFormVendaComanda::Definir_Total(Currency total) {
    total_ = total;
    lb_total->setText(QStringLiteral("TOTAL R$ ") + total.formatQ(2));
    lb_total->setToolTip(total.formatQ(2));
}

void TFormVendaComanda::Limpar_Entrada() {
    edit_codigo->clear();
    // setText does not fire textEdited, so recalcular does not run and the total must be reset by
    // hand below.
    edit_quantidade->setText(QStringLiteral("1"));
    edit_unitario->setText(QStringLiteral("0,00"));
    edit_total->setText(QStringLiteral("0,00"));
    // An emptied entry row: launched, cleared, or just opened.
    digitacao_.Marcar();
}

void TFormVendaComanda::Carregar_Logo() {
    auto q = Abrir_Consulta(QStringLiteral("select LOGO_PDV from parametros"));
    // No row and an empty field both end as a null pixmap, which clears the picture further down.
    const QByteArray bytes = q->Eof() ? QByteArray() : q->Fields(0).AsBytes();
    QPixmap p;
    if (!bytes.isEmpty()) p.loadFromData(bytes);
    Image2->setScaledContents(ini(kIni_IMG_PDV_ESTICADO) == QLatin1String("1"));
    if (p.isNull()) {
        Image2->clear();
        return;
    }
    // With stretching on, the label scales the full picture itself. Otherwise it is fitted into
    // the label's width by 110 with its proportions kept: 800 × 400 in a label 500 wide becomes
    // 220 × 110. The width 400 stands in when the label has none yet.
    Image2->setPixmap(Image2->hasScaledContents() ? p : p.scaled(Image2->width() > 0 ? Image2->width() : 400, 110,
                                                                   Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// ---------------------------------------------------------------- show, size, keys

void TFormVendaComanda::FormShow() {
    // Runs on each show, so an observation left over from an earlier showing does not reach the
    // next sale's first item.
    Obs_Proximo_Item.clear();
    p_contingencia->hide();
    Carregar_Logo();
    edit_unitario->setEnabled(ini(kIni_HABILITAR_CAMPO_UNITARIO_PDV) == QLatin1String("1"));
}

void TFormVendaComanda::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Covers the parent's window exactly; without a parent the screen takes the whole display.
    if (QWidget *janela = parentWidget() ? parentWidget()->window() : nullptr) setGeometry(janela->geometry());
    else showMaximized();
    Proteger([this] { FormShow(); });
}

void TFormVendaComanda::resizeEvent(QResizeEvent *e) {
    QDialog::resizeEvent(e);
    // Centres the fixed-size panel: in 1366 × 768 it stands at (133, 44). In a window narrower
    // than 1100 the offset would be negative, and max keeps the left edge visible.
    p_centro->move(std::max(0, (width() - kLargura) / 2), std::max(0, (height() - kAltura) / 2));
}

void TFormVendaComanda::Ler_Peso() {
    if (!Balanca_Configurada()) return;
    if (!Ler_Peso_Balanca_Configurada()) return;
    edit_quantidade->setText(Variaveis().dispositivos.Peso_Balanca);
    // The reading is used up, so a later item cannot pick up this weight again.
    Variaveis().dispositivos.Peso_Balanca = QStringLiteral("0");
    recalcular();
}

void TFormVendaComanda::Contar_Contingencia_Tela() {
    const int n = Contar_Contingencia();
    if (n <= 0) return;
    p_contingencia->setText(QString::number(n) + QStringLiteral(" cupom fiscal emitido(s) em contingência"));
    // Each tick flips the label, so it blinks while coupons are waiting. isHidden looks at the
    // label's own state, whereas isVisible would also depend on its parents.
    p_contingencia->setVisible(p_contingencia->isHidden());
}

void TFormVendaComanda::Fechamento() {
    // Set anew from the setting before each closing, so a value left by the previous one does not
    // carry over into Fechar_Pedido.
    Emitir_Documento_Fiscal = Ler_Ini(Ini_Configuracoes(), kIni_HABILITAR_MODULO_NFE).trimmed() == QLatin1String("1") ? 0 : 1;
    Fechar_Pedido();
}

void TFormVendaComanda::Esc() {
    if (!digitacao_.Pode_Descartar()) return;
    Ao_Sair();
    // Outside this mode Esc only closes the screen. With MODO_PDV at "1" leaving means ending the
    // program, so it is confirmed first, with No as the default answer.
    if (ini(kIni_MODO_PDV) != QLatin1String("1")) {
        reject();
        return;
    }
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Deseja fechar o programa?"), kAtencao)) return;
    reject();
    if (Encerrar_Programa) Encerrar_Programa();
}

// Returns whether the key was used; an unused one goes on to the field or to QDialog. Ctrl
// combinations are examined first because Ctrl+F9 closes the order while plain F9 runs its panel.
bool TFormVendaComanda::teclaComum(QKeyEvent *e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const int k = e->key();
    if (ctrl) {
        switch (k) {
        case Qt::Key_B: Ler_Peso(); return true;
        case Qt::Key_C:
            // Cancelling keeps the observation already noted; accepting an empty text erases it.
            if (const auto t = Pedir_Texto(QStringLiteral("Informe a observação do próximo item:"))) Obs_Proximo_Item = *t;
            return true;
        case Qt::Key_F: Abrir_Tela(QStringLiteral("Tform_config_pdv"), 240); return true;
        case Qt::Key_G: Abrir_Gaveta(); return true;
        case Qt::Key_F9: Fechamento(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: Fechamento(); return true;
        default: break;
        }
    }
    static const std::pair<int, const char *> kTeclas[] = {{Qt::Key_F1, "F1"}, {Qt::Key_F2, "F2"}, {Qt::Key_F3, "F3"},
                                                          {Qt::Key_F4, "F4"}, {Qt::Key_F5, "F5"}, {Qt::Key_F6, "F6"},
                                                          {Qt::Key_F7, "F7"}, {Qt::Key_F9, "F9"}};
    // "|| true" marks the key as used even when its panel is disabled or has no action, so it
    // travels no further. Ctrl with one of these keys does not run the panel.
    for (const auto &[tecla, nome] : kTeclas)
        if (k == tecla && !ctrl) return Acionar(QString::fromLatin1(nome)) || true;
    switch (k) {
    case Qt::Key_Escape: Esc(); return true;
    // The view never takes the focus, so the arrows have to scroll it from here.
    case Qt::Key_Up: ListBox1->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
    case Qt::Key_Down: ListBox1->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
    default: return false;
    }
}

void TFormVendaComanda::keyPressEvent(QKeyEvent *e) {
    bool feito = false;
    // The screen's own keys come first and can replace a common one: when Tecla_Propria returns
    // true, teclaComum is not called.
    Proteger([&] { feito = Tecla_Propria(e) || teclaComum(e); });
    if (!feito) QDialog::keyPressEvent(e);
}

void TFormVendaComanda::filtrarNumero(QLineEdit *e, QKeyEvent *k, bool *consumida) {
    *consumida = Tecla_Valor(e, k);
}

// Repairs a text that is not a number before multiplying. An emptied quantity turns into a
// selected "1", so typing 5 next gives 5 and not 15.
void TFormVendaComanda::recalcular() {
    if (!E_Numero(edit_unitario->text().trimmed())) edit_unitario->setText(QStringLiteral("0,00"));
    if (!E_Numero(edit_quantidade->text().trimmed())) {
        edit_quantidade->setText(QStringLiteral("1"));
        edit_quantidade->selectAll();
    }
    edit_total->setText(Total_Linha(edit_quantidade->text(), edit_unitario->text()));
}

bool TFormVendaComanda::eventFilter(QObject *o, QEvent *e) {
    if (o == p_contingencia && e->type() == QEvent::MouseButtonRelease) {
        Abrir_Tela(QStringLiteral("Tform_contingencia"), 240);
        return true;
    }
    if (e->type() == QEvent::FocusIn) {
        // Queued because the mouse press that brought the focus would place the cursor afterwards
        // and undo the selection. The field is the timer's context, so the call is dropped if the
        // field is destroyed first.
        if (auto *l = qobject_cast<QLineEdit *>(o); l && !Caixa_Devolvida(l)) QTimer::singleShot(0, l, [l] { l->selectAll(); });
        return false;
    }
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    auto *edit = qobject_cast<QLineEdit *>(o);
    if (!edit) return QDialog::eventFilter(o, e);
    // The form sees every key first.
    bool feito = false;
    // Tells Tecla_Propria which field received the key. It is null again right after, so the calls
    // from keyPressEvent do not see a stale field.
    Alvo_Tecla = edit;
    Proteger([&] { feito = Tecla_Propria(k); });
    Alvo_Tecla = nullptr;
    if (feito) return true;
    // Ordinary typing ends in this branch. The code field accepts any text, since it also starts a
    // search; the other fields pass through Tecla_Valor, and returning true discards the
    // character.
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter && k->key() != Qt::Key_Escape &&
        (k->key() < Qt::Key_F1 || k->key() > Qt::Key_F12) && k->key() != Qt::Key_Up && k->key() != Qt::Key_Down &&
        !(k->modifiers() & Qt::ControlModifier)) {
        if (edit != edit_codigo) {
            bool consumida = false;
            filtrarNumero(edit, k, &consumida);
            return consumida;
        }
        return false;
    }
    if (ehEnter(k->key()) && !(k->modifiers() & Qt::ControlModifier)) {
        // Enter walks code, quantity, unit price; with the price field disabled, the quantity
        // registers the item directly. Inside the lambda, return leaves only the lambda, so Enter
        // counts as used even after a refused quantity or in the order-pad field.
        Proteger([&] {
            if (edit == edit_codigo) {
                Buscar_produto();
                Apos_Busca_Produto();
            } else if (edit == edit_quantidade) {
                if (Recusar_Quantidade()) return;
                if (edit_unitario->isEnabled()) Focar(edit_unitario);
                else Registrar_item();
            } else if (edit == edit_unitario) {
                Registrar_item();
            }
        });
        return true;
    }
    // Function keys, Esc, the vertical arrows and Ctrl combinations get here. An unused one, such
    // as Ctrl+V, returns false and reaches the field as usual.
    Proteger([&] { feito = teclaComum(k); });
    return feito;
}

// ---------------------------------------------------------------- lookup and search

bool TFormVendaComanda::Buscar_produto() {
    // True means that the entry row holds a product found by this call and the focus is on the
    // quantity. In the failing cases the code field is left for correction.
    const TBuscaVenda b = Buscar_Produto_Venda(tela_, edit_codigo->text(), edit_quantidade->text());
    switch (b.resultado) {
    case TBuscaVenda::Nada: return false;
    case TBuscaVenda::EtiquetaInvalida:
        Avisar(kEtiquetaInvalida);
        Focar(edit_codigo);
        return false;
    case TBuscaVenda::EtiquetaNaoEncontrada:
        edit_codigo->setText(b.codigo);
        Focar(edit_codigo);
        return false;
    // False is returned here even if the operator picks a product: the pick arrives through
    // Responder_Busca_Produto, which runs its own Buscar_produto.
    case TBuscaVenda::Pesquisar:
        edit_codigo->setText(b.codigo);
        Procurar_Produto();
        return false;
    case TBuscaVenda::Encontrado: break;
    }
    edit_codigo->setText(b.codigo);
    // The lookup may return another quantity than the one typed, so its answer replaces the field.
    edit_quantidade->setText(b.quantidade);
    if (b.etiqueta) edit_total->setText(b.precoEtiqueta.formatQ(3));
    QString preco = b.produto.venda.formatQ(2);
    if (b.produto.doisPrecos()) {
        Tform_selecionar_preco escolha(this);
        escolha.bt_preco1->setText(QStringLiteral("R$ ") + b.produto.venda.formatQ(2));
        escolha.bt_preco2->setText(QStringLiteral("R$ ") + b.produto.preco2.formatQ(2));
        escolha.bt_preco1->Hint = b.produto.venda.formatQ(2);
        escolha.bt_preco2->Hint = b.produto.preco2.formatQ(2);
        // The chosen price comes back in Hint, and the dialog's result is ignored. With prices
        // 10,00 and 8,50, Hint starts as "10,00", so closing without a choice keeps the first
        // price.
        escolha.Hint = b.produto.venda.formatQ(2);
        Exibir(escolha, 220);
        preco = escolha.Hint;
    }
    // A product without a price, where none can be typed, can never be launched: said at once,
    // with the entry cleared and the focus where the next bar code goes, never left in the
    // quantity to take that bar code as a quantity.
    if (const TRecusaPreco recusa = Recusar_Preco_Venda(b.produto.nome, Texto_Para_Moeda(preco).value_or(Currency{}), false);
        recusa && !edit_unitario->isEnabled()) {
        Avisar(recusa.mensagem);
        Limpar_Entrada();
        Focar(edit_codigo);
        return false;
    }
    // A product without a price gets this far only when the unit price can be typed; the operator
    // then fills it in before registering.
    edit_unitario->setText(preco);
    // Computed here because setText on the price does not trigger recalcular.
    edit_total->setText(Total_Linha(edit_quantidade->text(), preco));
    lb_caixa->setText(b.produto.nome);
    Focar(edit_quantidade);
    return true;
}

void TFormVendaComanda::Procurar_Produto() {
    if (tela_ == TTelaVenda::Comanda) edit_codigo->setFocus();
    // The typed text is handed over before the search dialog is built, so it is in place when the
    // dialog starts.
    Busca_Produto().Preparar(edit_codigo->text());
    Tform_procurar_produtos busca(this);
    Exibir(busca, 220);
    if (tela_ == TTelaVenda::Balcao) edit_codigo->selectAll();
}

QString TFormVendaComanda::Modo_Busca_Produto() const { return tela_ == TTelaVenda::Comanda ? kModoComanda : kModoPdv; }

void TFormVendaComanda::Responder_Busca_Produto(const QString &, const TProdutoEscolhido &produto) {
    // The pick goes through the same lookup as a typed code, so the two-price choice and the price
    // refusal apply to it as well.
    edit_codigo->setText(produto.codigo);
    if (Buscar_produto()) Focar(edit_quantidade);
}
