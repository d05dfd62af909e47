/*
 * Shows a modal list of closed table bills and runs the operator's actions on the selected one:
 * reopen, reprint the bill, issue a late fiscal coupon, cancel a coupon or reprint it. Carregar
 * fills the grid and stores the order number, raw table name and contingency flag behind the first
 * cell; selecionada reads them back into a TLinha, which the button handlers work from. Whether a
 * row has a coupon is judged throughout by E_Numero on the coupon text, both for colours and for
 * what a button may do. Late issuing also passes data through the shared Emissao, Salao and
 * Variaveis objects, so these are set before the issuer is called.
 */
#include "floor/unit_mesas_contas_fechadas.h"

#include "floor/contas_fechadas.h"
#include "floor/cupom_salao.h"
#include "floor/unit_cancelamento_cupom.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "printing/conta_mesa.h"
#include "printing/tickets_comum.h"
#include "sales/salao.h"
#include "shell/banco/dm2.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/unit_senha.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/comum/unit_dialogos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Caption given to the message boxes opened by the handlers here.
const QString kAtencao = QStringLiteral("ATENÇÃO");
// Colour values of the list (red in the low byte of the original's numbers).
const QColor kSelecionada(0x0f, 0x86, 0xff);         // 16746255
const QColor kPar(0xf3, 0xf3, 0xf1);                 // 15856371
// Worked example of the byte order: 14606014 is hex DEDEBE, so its low byte BE is the red, then DE
// green and DE blue.
const QColor kComCupom(0xbe, 0xde, 0xde);            // 14606014
const QColor kComCupomSelecionada(0x6f, 0xb7, 0xff); // 16758639
// The map's own dialogs stand on overlay 3; the permission prompt over it, opaque.
constexpr int kSombra = 4;

} // namespace

// Builds the grid and buttons, wires them and loads the list at once, so the rows are already
// there before the dialog is shown and Selecionar can be called right after construction.
Tform_mesas_contas_fechadas::Tform_mesas_contas_fechadas(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Mesas Fechadas"));
    setModal(true);
    resize(900, 560);
    auto *v = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(0, 6, this);
    // The column order is a contract: Carregar writes cells by index, while pintar and selecionada
    // read the coupon from column 1. Moving a column means changing all three.
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Nº"), QStringLiteral("Cupom"), QStringLiteral("Fechamento"),
                                        QStringLiteral("Sub. Total R$"), QStringLiteral("Total R$"), QStringLiteral("Operador")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setWordWrap(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    v->addWidget(DBGrid1, 1);
    auto *b = new QHBoxLayout;
    bt_reabrir = new QPushButton(QStringLiteral("Reabrir mesa"), this);
    bt_reimprimir = new QPushButton(QStringLiteral("Reimprimir conta"), this);
    bt_cancelar_nfce = new QPushButton(QStringLiteral("Cancelar cupom fiscal NFC-e"), this);
    bt_reimprimir_nfce = new QPushButton(QStringLiteral("Reimprimir cupom fiscal NFC-e"), this);
    bt_imprimir_cupom = new QPushButton(QStringLiteral("Imprimir Cupom Fiscal"), this);
    for (QPushButton *p : {bt_reabrir, bt_reimprimir, bt_cancelar_nfce, bt_reimprimir_nfce, bt_imprimir_cupom}) {
        // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter could
        // then press one of them.
        p->setAutoDefault(false);
        p->setMinimumHeight(56);
        b->addWidget(p);
    }
    v->addLayout(b);
    // Each click runs inside Proteger, so an exception that a handler lets out, such as the
    // ErroEmissaoFiscal of a late coupon, reaches it before it could get into Qt's event loop.
    connect(bt_reabrir, &QPushButton::clicked, this, [this] { Proteger([this] { bt_reabrirClick(); }); });
    connect(bt_reimprimir, &QPushButton::clicked, this, [this] { Proteger([this] { bt_reimprimirClick(); }); });
    connect(bt_cancelar_nfce, &QPushButton::clicked, this, [this] { Proteger([this] { bt_cancelar_nfceClick(); }); });
    connect(bt_reimprimir_nfce, &QPushButton::clicked, this, [this] { Proteger([this] { bt_reimprimir_nfceClick(); }); });
    connect(bt_imprimir_cupom, &QPushButton::clicked, this, [this] { Proteger([this] { bt_imprimir_cupomClick(); }); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { pintar(); });
    // Asks for the cancellation reason. The return value tells whether to go on, and it stays
    // false unless the prompt sets ok; cancelar hands this callable on to the NFC-e cancellation.
    Pedir_Justificativa = [this](QString *texto) {
        bool ok = false;
        *texto = Perguntar_Texto(this, QStringLiteral("WebServices Cancelamento"), QStringLiteral("Justificativa"), QString(), &ok);
        return ok;
    };
    Carregar();
}

// Rebuilds the whole grid from a fresh query and keeps the cursor at the same row position, not on
// the same order, so after rows come or go another bill may be selected.
void Tform_mesas_contas_fechadas::Carregar() {
    const int antes = DBGrid1->currentRow();
    const std::vector<TMesaFechada> linhas = Listar_Mesas_Fechadas();
    // With signals on, a change of current cell would run pintar while rows still lack items, and
    // pintar dereferences every cell. The price is that pintar must be called by hand at the end.
    QSignalBlocker bloqueio(DBGrid1);
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(static_cast<int>(linhas.size()));
    for (int i = 0; i < static_cast<int>(linhas.size()); ++i) {
        const TMesaFechada &m = linhas[i];
        // A table name that is not a number is shown as it stands, and an invalid closing time
        // leaves its cell empty.
        const QStringList textos{E_Numero(m.mesa) ? Numero_Com_Digitos(m.mesa, 3) : m.mesa, m.nfce,
                                 m.fechamento.isValid() ? m.fechamento.toString(QStringLiteral("hh:mm:ss")) : QString(),
                                 m.subtotal, m.total, m.operador};
        for (int c = 0; c < 6; ++c) {
            auto *it = new QTableWidgetItem(textos[c]);
            Qt::Alignment a = Qt::AlignLeft;
            if (c == 0) a = Qt::AlignHCenter;
            if (c == 3 || c == 4) a = Qt::AlignRight;
            it->setTextAlignment(a | Qt::AlignVCenter);
            DBGrid1->setItem(i, c, it);
        }
        // The first cell carries what the visible text cannot give back, including the table name
        // before digit formatting. selecionada and Selecionar depend on these same three role
        // offsets.
        DBGrid1->item(i, 0)->setData(Qt::UserRole, m.cd_pedido);
        DBGrid1->item(i, 0)->setData(Qt::UserRole + 1, m.mesa);
        DBGrid1->item(i, 0)->setData(Qt::UserRole + 2, m.contingencia);
    }
    // The old row is clamped into the new range: row 4 of a list now 3 long becomes 2, and -1 (no
    // selection) becomes 0. The check for rows is needed because an empty list would give clamp an
    // upper bound of -1, below its lower bound.
    if (DBGrid1->rowCount() > 0) DBGrid1->setCurrentCell(std::clamp(antes, 0, DBGrid1->rowCount() - 1), 0);
    pintar();
}

// Recolours all rows from scratch, so it can be called after any change of selection or content.
// It expects every cell to hold an item.
void Tform_mesas_contas_fechadas::pintar() {
    const int atual = DBGrid1->currentRow();
    for (int i = 0; i < DBGrid1->rowCount(); ++i) {
        const bool cupom = E_Numero(DBGrid1->item(i, 1)->text());
        const bool sel = i == atual;
        // Later rules override earlier ones: row 0 is white and row 1 gets kPar, selection
        // replaces the stripe, and a coupon replaces both with its own normal or selected shade.
        // Text turns white only on a selected row without a coupon.
        QColor fundo = (i + 1) % 2 == 1 ? QColor(Qt::white) : kPar;
        if (sel) fundo = kSelecionada;
        if (cupom) fundo = sel ? kComCupomSelecionada : kComCupom;
        for (int c = 0; c < DBGrid1->columnCount(); ++c) {
            DBGrid1->item(i, c)->setBackground(fundo);
            DBGrid1->item(i, c)->setForeground(cupom || !sel ? QColor(Qt::black) : QColor(Qt::white));
        }
    }
    // The view paints the selected row with the highlight, not with the item's own colours.
    const bool cupomAtual = atual >= 0 && atual < DBGrid1->rowCount() && E_Numero(DBGrid1->item(atual, 1)->text());
    // The highlight is one colour for the whole view, so it has to follow the current row each
    // time the selection moves.
    QPalette p = DBGrid1->palette();
    p.setColor(QPalette::Highlight, cupomAtual ? kComCupomSelecionada : kSelecionada);
    p.setColor(QPalette::HighlightedText, cupomAtual ? QColor(Qt::black) : QColor(Qt::white));
    DBGrid1->setPalette(p);
}

// Moves the selection to the row of the given order. When the order is not listed it returns false
// and leaves the selection alone.
bool Tform_mesas_contas_fechadas::Selecionar(qint64 cdPedido) {
    for (int i = 0; i < DBGrid1->rowCount(); ++i)
        if (DBGrid1->item(i, 0)->data(Qt::UserRole).toLongLong() == cdPedido) {
            DBGrid1->setCurrentCell(i, 0);
            return true;
        }
    return false;
}

// Copies the current row into l; on false, l is untouched and the handlers simply return.
bool Tform_mesas_contas_fechadas::selecionada(TLinha *l) const {
    const int i = DBGrid1->currentRow();
    if (i < 0 || i >= DBGrid1->rowCount()) return false;
    l->cd_pedido = DBGrid1->item(i, 0)->data(Qt::UserRole).toLongLong();
    l->mesa = DBGrid1->item(i, 0)->data(Qt::UserRole + 1).toString();
    l->contingencia = DBGrid1->item(i, 0)->data(Qt::UserRole + 2).toBool();
    l->nfce = DBGrid1->item(i, 1)->text().trimmed();
    return true;
}

void Tform_mesas_contas_fechadas::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (DBGrid1->currentRow() < 0 && DBGrid1->rowCount() > 0) DBGrid1->setCurrentCell(0, 0);
    pintar();
}

void Tform_mesas_contas_fechadas::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Enter is swallowed here, because QDialog's own handling would click a default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}

// ---- reopening

void Tform_mesas_contas_fechadas::bt_reabrirClick() {
    TLinha l;
    if (!selecionada(&l)) return;
    if (!Pedir_Autorizacao(QStringLiteral("3.3."), kSombra, 255, this)) return;
    // A table in use keeps this dialog open with its list, so another bill can be chosen;
    // otherwise the dialog closes as accepted.
    if (Reabrir_Mesa_Fechada(l.cd_pedido) == TReabertura::EmUso) {
        dialogos().informacao(Salao().Titulo_Mesa + QStringLiteral(" já está em uso."), kAtencao);
        return;
    }
    dialogos().informacao(QStringLiteral("Operação concluída."), kAtencao);
    accept();
}

// ---- bill

void Tform_mesas_contas_fechadas::bt_reimprimirClick() {
    TLinha l;
    if (!selecionada(&l)) return;
    VariaveisConta &v = Variaveis_Conta();
    // The label goes into the shared bill variables first, since both print routines receive that
    // same object.
    v.Rotulo_Mesa = Salao().Rotulo_Mesa;
    if (tickets::Quarenta_Colunas()) imprimir_pedido_MESA(QString::number(l.cd_pedido), QStringLiteral("0"), v);
    else imprimir_pedido_MESA_32(QString::number(l.cd_pedido), QStringLiteral("0"), v);
}

// ---- late coupon

void Tform_mesas_contas_fechadas::bt_imprimir_cupomClick() {
    TLinha l;
    if (!selecionada(&l)) return;
    if (E_Numero(l.nfce)) {
        dialogos().informacao(QStringLiteral("Cupom fiscal já emitido."), kAtencao);
        return;
    }
    TVarEmissao &em = Emissao();
    em.Modulo_Venda = QStringLiteral("MESA");
    auto q = Abrir_Consulta(QStringLiteral("select troco, taxa from mesas where cd_pedido = ?"), {l.cd_pedido});
    if (q->IsEmpty()) return;
    Salao().Cd_Pedido_Mesa = l.cd_pedido;
    // A NULL change or service charge counts as zero.
    const auto moeda = [](const TCampo &c) { return c.IsNull() ? Currency{} : c.AsCurrency(); };
    const QString troco = moeda(q->Fields(0)).formatQ(2);
    const QString pedido = QString::number(l.cd_pedido);
    // The note carries the table's service charge as the closing's would.
    em.Taxa_Servico_Venda = moeda(q->Fields(1));
    if (Variaveis().empresa.SAT_Ativado) {
        Variaveis().dispositivos.Log_SAT.clear();
        // Cleared before the call so that a true left by an earlier sale cannot pass for success;
        // the flag is the result tested afterwards.
        em.Sat_Emitido = false;
        Emissor_Fiscal().Emitir_SAT(pedido, troco);
        if (!em.Sat_Emitido) throw ErroEmissaoFiscal(Variaveis().dispositivos.Log_SAT);
    } else {
        Emissor_Fiscal().Emitir_NFCe(pedido, troco, QStringLiteral("0"), Desconto_Cupom_Mesa(l.cd_pedido).formatQ(2));
    }
    // Reached only when issuing did not throw, so a failed SAT coupon leaves the table unmarked.
    // The reload then shows the stored state.
    Marcar_Cupom_Mesa(l.cd_pedido);
    Carregar();
}

// ---- cancellation

void Tform_mesas_contas_fechadas::bt_cancelar_nfceClick() {
    TLinha l;
    if (!selecionada(&l)) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma o cancelamento da nota?"), kAtencao)) return;
    if (l.contingencia) {
        dialogos().informacao(QStringLiteral("NFC-e emitida em contingência."), kAtencao);
        return;
    }
    if (!E_Numero(l.nfce)) return;
    // Failures are caught here and shown as a warning, so they do not travel on to Proteger.
    try {
        cancelar(l);
    } catch (const std::exception &e) {
        dialogos().aviso(Mensagem_Falha(e), kAtencao);
    }
}

void Tform_mesas_contas_fechadas::cancelar(const TLinha &l) {
    const TCupomVenda cupom{QStringLiteral("mesas"), l.cd_pedido, l.nfce, l.contingencia};
    if (Variaveis().empresa.SAT_Ativado) {
        QByteArray xml;
        QString mensagem;
        if (!Cancelar_Cupom_Sat(cupom, &xml, &mensagem)) {
            dialogos().aviso(mensagem, kAtencao);
            return;
        }
        // The cancellation is recorded before its slip is printed, so a printing failure cannot
        // lose the record.
        Gravar_Cancelamento_Mesa(l.cd_pedido, xml);
        Imprimir_Cancelamento_Sat_Avisando();
        return;
    }
    QByteArray resposta;
    // A false result ends here with nothing recorded and no success message.
    if (!Cancelar_NFCe_Com_Justificativa(this, cupom, Pedir_Justificativa, &resposta)) return;
    Gravar_Cancelamento_Mesa(l.cd_pedido, resposta);
    dialogos().informacao(QStringLiteral("Nota cancelada."), kAtencao);
}

// ---- coupon reprint

void Tform_mesas_contas_fechadas::bt_reimprimir_nfceClick() {
    TLinha l;
    if (!selecionada(&l) || !E_Numero(l.nfce)) return;
    try {
        // A non-empty return text is shown as a warning; an empty one means there is nothing to
        // tell the operator.
        const QString log = Reimprimir_Cupom({QStringLiteral("mesas"), l.cd_pedido, l.nfce, l.contingencia});
        if (!log.isEmpty()) dialogos().aviso(log, kAtencao);
    } catch (const std::exception &e) {
        dialogos().aviso(Mensagem_Falha(e), kAtencao);
    }
}
