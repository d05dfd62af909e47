/*
 * Lists the closed order-pad sales in a grid and lets the operator reprint or cancel the current
 * one. Carregar rebuilds the rows from Listar_Vendas_Comanda and pintar colours them; the order
 * key and the contingency flag travel as hidden data in column 0. Both actions start with
 * selecionada, which reads the row back into a TVenda, so they work on what the last Carregar
 * stored and not on a fresh query. Panel6Click passes the permission, confirmation and contingency
 * checks before cancelar touches anything, and a completed cancellation reloads the grid.
 */
#include "floor/unit_pdv_notas_restaurante.h"

#include "floor/contas_fechadas.h"
#include "floor/cupom_salao.h"
#include "floor/unit_cancelamento_cupom.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "printing/recibo_pdv.h"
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

const QString kAtencao = QStringLiteral("ATENÇÃO");
const QColor kComCupom(0xbe, 0xde, 0xde);    // 14606014
const QColor kSelecionada(0x6f, 0xb7, 0xff); // 16758639
// The permission prompt of the cancellation stands on this overlay, fully opaque.
constexpr int kSombra = 4;

} // namespace

Tform_pdv_notas_restaurante::Tform_pdv_notas_restaurante(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Cupons emitidos"));
    setModal(true);
    resize(760, 520);
    auto *v = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(0, 6, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Nº Pedido"), QStringLiteral("Nº NFC-e"), QStringLiteral("Comanda"),
                                        QStringLiteral("Data"), QStringLiteral("SubTotal R$"), QStringLiteral("Total R$")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    // The table would otherwise handle Enter itself; the filter turns it into a print of the
    // current row.
    DBGrid1->installEventFilter(this);
    v->addWidget(DBGrid1, 1);
    auto *b = new QHBoxLayout;
    Panel3 = new QPushButton(QStringLiteral("Imprimir"), this);
    Panel6 = new QPushButton(QStringLiteral("Cancelar"), this);
    Panel1 = new QPushButton(QStringLiteral("Fechar"), this);
    for (QPushButton *p : {Panel3, Panel6, Panel1}) {
        // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter would
        // then click one of them.
        p->setAutoDefault(false);
        p->setMinimumHeight(56);
        b->addWidget(p);
    }
    v->addLayout(b);
    connect(Panel3, &QPushButton::clicked, this, [this] { Proteger([this] { Panel3Click(); }); });
    connect(Panel6, &QPushButton::clicked, this, [this] { Proteger([this] { Panel6Click(); }); });
    connect(Panel1, &QPushButton::clicked, this, &QDialog::reject);
    // The selection colour is written into the items, so it has to be moved when the current cell
    // changes.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { pintar(); });
    // *texto is written even when the operator cancels; the returned flag, not an empty text,
    // tells the caller whether to go on.
    Pedir_Justificativa = [this](QString *texto) {
        bool ok = false;
        *texto = Perguntar_Texto(this, QStringLiteral("WebServices Cancelamento"), QStringLiteral("Justificativa"), QString(), &ok);
        return ok;
    };
    Carregar();
}

void Tform_pdv_notas_restaurante::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    DBGrid1->setColumnWidth(1, 64);
    DBGrid1->setColumnWidth(2, 64);
}

// Keeps the row position across a reload, not the sale: with index 4 current in five rows and one
// sale cancelled, clamp(4, 0, 3) selects index 3. On the first load no row is current (-1), which
// clamps to 0.
void Tform_pdv_notas_restaurante::Carregar() {
    const int antes = DBGrid1->currentRow();
    const std::vector<TVendaComandaFechada> linhas = Listar_Vendas_Comanda();
    // pintar expects an item in every cell, so the grid's own signals are held back while the rows
    // are replaced. They stay blocked to the end of the method, hence the explicit pintar call
    // there.
    QSignalBlocker bloqueio(DBGrid1);
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(static_cast<int>(linhas.size()));
    for (int i = 0; i < static_cast<int>(linhas.size()); ++i) {
        const TVendaComandaFechada &l = linhas[i];
        // The order must follow the header labels, and the number of texts must match the 6 of the
        // loop below.
        const QStringList textos{QString::number(l.cd_pedido), l.nfce, l.numero,
                                 l.data.isValid() ? l.data.toString(QStringLiteral("dd/MM/yyyy")) : QString(), l.subtotal, l.total};
        for (int c = 0; c < 6; ++c) {
            auto *it = new QTableWidgetItem(textos[c]);
            it->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            DBGrid1->setItem(i, c, it);
        }
        DBGrid1->item(i, 0)->setData(Qt::UserRole, l.cd_pedido);
        DBGrid1->item(i, 0)->setData(Qt::UserRole + 1, l.contingencia);
    }
    // With no rows the upper bound would be -1, below the lower bound, which std::clamp does not
    // allow.
    if (DBGrid1->rowCount() > 0) DBGrid1->setCurrentCell(std::clamp(antes, 0, DBGrid1->rowCount() - 1), 0);
    pintar();
}

// The current row's colour wins over the coupon colour. The empty brush matters too: it gives the
// default background back to a row that has just lost the selection.
void Tform_pdv_notas_restaurante::pintar() {
    const int atual = DBGrid1->currentRow();
    for (int i = 0; i < DBGrid1->rowCount(); ++i) {
        const bool cupom = E_Numero(DBGrid1->item(i, 1)->text());
        for (int c = 0; c < DBGrid1->columnCount(); ++c) {
            QTableWidgetItem *it = DBGrid1->item(i, c);
            if (i == atual) it->setBackground(kSelecionada);
            else if (cupom) it->setBackground(kComCupom);
            else it->setBackground(QBrush());
            it->setForeground(Qt::black);
        }
    }
    // Selected cells are drawn with the palette's highlight, so it gets the same colour as the
    // item background.
    QPalette p = DBGrid1->palette();
    p.setColor(QPalette::Highlight, kSelecionada);
    p.setColor(QPalette::HighlightedText, Qt::black);
    DBGrid1->setPalette(p);
}

// When no row carries the key, the selection stays where it was and the caller gets false.
bool Tform_pdv_notas_restaurante::Selecionar(qint64 cdPedido) {
    for (int i = 0; i < DBGrid1->rowCount(); ++i)
        if (DBGrid1->item(i, 0)->data(Qt::UserRole).toLongLong() == cdPedido) {
            DBGrid1->setCurrentCell(i, 0);
            return true;
        }
    return false;
}

// Returns false and leaves *v alone when no row is current, which is how both actions do nothing
// on an empty grid.
bool Tform_pdv_notas_restaurante::selecionada(TVenda *v) const {
    const int i = DBGrid1->currentRow();
    if (i < 0 || i >= DBGrid1->rowCount()) return false;
    v->cd_pedido = DBGrid1->item(i, 0)->data(Qt::UserRole).toLongLong();
    v->contingencia = DBGrid1->item(i, 0)->data(Qt::UserRole + 1).toBool();
    v->nfce = DBGrid1->item(i, 1)->text().trimmed();
    return true;
}

void Tform_pdv_notas_restaurante::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Stops QDialog from looking for a default button to click; on the grid, eventFilter has
    // already used the key.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}

bool Tform_pdv_notas_restaurante::eventFilter(QObject *o, QEvent *e) {
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Proteger([this] { Panel3Click(); });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---- print

void Tform_pdv_notas_restaurante::Panel3Click() {
    TVenda v;
    if (!selecionada(&v)) return;
    // Without a numeric coupon number there is no coupon to reprint, so the sale's receipt is
    // printed by its order key.
    if (!E_Numero(v.nfce)) {
        Imprimir_Recibo_Pdv_Tamanho(TipoReciboPdv::Comanda, QString::number(v.cd_pedido), Variaveis_Conta());
        return;
    }
    try {
        // A non-empty return is text for the operator; a failure arrives as an exception instead.
        const QString log = Reimprimir_Cupom({QStringLiteral("comanda"), v.cd_pedido, v.nfce, v.contingencia});
        if (!log.isEmpty()) dialogos().aviso(log, kAtencao);
    } catch (const std::exception &e) {
        dialogos().aviso(Mensagem_Falha(e), kAtencao);
    }
}

// ---- cancellation

void Tform_pdv_notas_restaurante::Panel6Click() {
    TVenda v;
    if (!selecionada(&v)) return;
    if (!Pedir_Autorizacao(QStringLiteral("4.1."), kSombra, 255, this)) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma o cancelamento da nota?"), kAtencao)) return;
    // Refused before cancelar is reached, so neither the coupon nor the sale is touched.
    if (v.contingencia) {
        dialogos().informacao(QStringLiteral("NFC-e emitida em contingência."), kAtencao);
        return;
    }
    try {
        cancelar(v);
    } catch (const std::exception &e) {
        dialogos().aviso(Mensagem_Falha(e), kAtencao);
    }
}

// The coupon goes first, the sale second: a refused coupon cancellation returns before
// Estornar_Venda_Comanda, so the sale stays. That call gets true and the cancellation's answer
// when a coupon was cancelled, false and an empty answer when the sale had none.
void Tform_pdv_notas_restaurante::cancelar(const TVenda &v) {
    if (!E_Numero(v.nfce)) {
        Estornar_Venda_Comanda(v.cd_pedido, false, {});
        Carregar();
        dialogos().informacao(QStringLiteral("Nota cancelada."), kAtencao);
        return;
    }
    const TCupomVenda cupom{QStringLiteral("comanda"), v.cd_pedido, v.nfce, v.contingencia};
    if (Variaveis().empresa.SAT_Ativado) {
        QByteArray xml;
        QString mensagem;
        if (!Cancelar_Cupom_Sat(cupom, &xml, &mensagem)) {
            dialogos().aviso(mensagem, kAtencao);
            return;
        }
        // The device has cancelled the CF-e: the sale is undone whatever the printer does.
        Estornar_Venda_Comanda(v.cd_pedido, true, xml);
        Carregar();
        Imprimir_Cancelamento_Sat_Avisando();
        return;
    }
    QByteArray resposta;
    if (!Cancelar_NFCe_Com_Justificativa(this, cupom, Pedir_Justificativa, &resposta)) return;
    Estornar_Venda_Comanda(v.cd_pedido, true, resposta);
    Carregar();
    dialogos().informacao(QStringLiteral("Nota cancelada."), kAtencao);
}
