/*
 * Lists the sales whose contingency note is still waiting, on four tabs driven by one table of
 * descriptions: title, module, query and column names. Carregar fills a tab's grid from its query
 * and hides the sale's key in the first column, where selecionado finds it for the two context
 * menu commands. Reprocessar reads the sale again, issues a new note and marks the old one;
 * Deletar only marks it. Both reload the tab afterwards, so the grid follows the database rather
 * than being edited in place.
 */
#include "fiscal_issuing/administration/unit_contingencia_relacao.h"

#include "fiscal_issuing/administration/contingencia.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/mensagem_erro.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kAtencao = QStringLiteral("ATENÇÃO");
const QColor kSelecionada(15, 135, 255);
const QColor kPar(243, 242, 241);

// Turns a field into cell text: null becomes an empty string, a date is written as dd/MM/yyyy, and
// the rest is trimmed text.
QString valorTexto(const TConsulta &q, const QString &campo) {
    const TCampo c = q.FieldByName(campo);
    if (c.IsNull()) return {};
    const QVariant v = c.Value();
    if (v.metaType().id() == QMetaType::QDate) return c.AsDate().toString(QStringLiteral("dd/MM/yyyy"));
    return c.AsString().trimmed();
}

// Null counts as zero, so the subtractions in Reprocessar work on sales with amounts left
// unfilled.
Currency moeda(const TConsulta &q, const QString &campo) {
    const TCampo c = q.FieldByName(campo);
    return c.IsNull() ? Currency{} : c.AsCurrency();
}

} // namespace

Tform_contingencia_relacao::Tform_contingencia_relacao(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Notas Contingência"));
    setModal(true);
    resize(760, 480);
    // Shared by the four queries. Reprocessar cuts the query at the first " where ", so this text
    // must keep that word in lower case with a space on both sides.
    const QString filtro = QStringLiteral(" where not XML_contingencia is null and nfce_contingencia=1 order by nfce desc");
    // The order must match the Aba enumerators, which index this vector. Each campos list needs
    // five names, in the order of the grid's columns, because Carregar reads positions 0 to 4 and
    // takes the first as the key.
    abas_ = {
        {QStringLiteral("Mesas / Cartões"), QStringLiteral("MESA"), QStringLiteral("select * from mesas") + filtro,
         {QStringLiteral("CD_PEDIDO"), QStringLiteral("NFCE"), QStringLiteral("DATA"), QStringLiteral("SUBTOTAL"), QStringLiteral("TOTAL")}},
        {QStringLiteral("PDV (Balcão)"), QStringLiteral("PDV"), QStringLiteral("select * from pdv") + filtro,
         {QStringLiteral("CD_PEDIDO"), QStringLiteral("NFCE"), QStringLiteral("DATA"), QStringLiteral("SUB_TOTAL"), QStringLiteral("TOTAL")}},
        {QStringLiteral("Delivery"), QStringLiteral("DELIVERY"),
         QStringLiteral("select pedidos.*, %1 AS total_entrega from pedidos").arg(Tabela_Contingencia(QStringLiteral("DELIVERY")).total) +
             filtro,
         {QStringLiteral("CD_ENTREGA"), QStringLiteral("NFCE"), QStringLiteral("DATA"), QStringLiteral("SUBTOTAL"),
          QStringLiteral("TOTAL_ENTREGA")}},
        {QStringLiteral("Comandas"), QStringLiteral("COMANDA"), QStringLiteral("select * from comanda") + filtro,
         {QStringLiteral("CD_PEDIDO"), QStringLiteral("NFCE"), QStringLiteral("DATA"), QStringLiteral("SUBTOTAL"), QStringLiteral("TOTAL")}},
    };
    auto *l = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    l->addWidget(PageControl1);
    const QStringList titulos{QStringLiteral("Nº Pedido"), QStringLiteral("Nº NFC-e"), QStringLiteral("Data"),
                              QStringLiteral("Sub. Total R$"), QStringLiteral("Total R$")};
    for (int i = 0; i < static_cast<int>(abas_.size()); ++i) {
        TAba &a = abas_[static_cast<size_t>(i)];
        a.grade = new QTableWidget(0, 5, PageControl1);
        a.grade->setHorizontalHeaderLabels(titulos);
        a.grade->setSelectionBehavior(QAbstractItemView::SelectRows);
        a.grade->setSelectionMode(QAbstractItemView::SingleSelection);
        a.grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
        a.grade->verticalHeader()->hide();
        // The key column is there for the commands and shows nothing.
        a.grade->horizontalHeader()->setMinimumSectionSize(1);
        a.grade->setColumnWidth(0, 1);
        a.grade->setColumnWidth(1, 140);
        a.grade->setColumnWidth(2, 140);
        a.grade->setColumnWidth(3, 100);
        a.grade->setColumnWidth(4, 100);
        QPalette p = a.grade->palette();
        p.setColor(QPalette::Highlight, kSelecionada);
        p.setColor(QPalette::HighlightedText, Qt::white);
        a.grade->setPalette(p);
        a.grade->setContextMenuPolicy(Qt::CustomContextMenu);
        // The delivery tab's entries have always been numbered from 1, the others' from 2.
        const int primeiro = i == Delivery ? 1 : 2;
        a.menu = new QMenu(a.grade);
        // The tab index is captured by value: the menu entry fires long after this loop has ended.
        a.menu->addAction(QStringLiteral("%1 - Reprocessar e Enviar Nota Selecionada").arg(primeiro), this, [this, i] { Reprocessar(i); });
        a.menu->addSeparator();
        a.menu->addAction(QStringLiteral("%1 - Deletar Nota Selecionada").arg(primeiro + 1), this, [this, i] { Deletar(i); });
        // For a scroll area such as a table, Qt gives this position relative to the viewport, not
        // to the whole widget. Mapping it from the grid itself would shift the menu by the height
        // of the header.
        connect(a.grade, &QWidget::customContextMenuRequested, this,
                [this, i](const QPoint &pos) { Menu(i)->popup(Grade(i)->viewport()->mapToGlobal(pos)); });
        PageControl1->addTab(a.grade, a.titulo);
        // Has to follow the creation of the grid, which Carregar fills through abas_.
        Carregar(i);
    }
}

void Tform_contingencia_relacao::Carregar(int aba) {
    TAba &a = abas_.at(static_cast<size_t>(aba));
    // The query is opened before the rows are cleared, so if it throws, the grid keeps what it was
    // showing.
    auto q = Abrir_Consulta(a.sql);
    a.grade->setRowCount(0);
    int linha = 0;
    for (; !q->Eof(); q->Next(), ++linha) {
        a.grade->insertRow(linha);
        // Stripes the rows by position: row 0 is white, row 1 takes kPar, row 2 is white again.
        const QColor fundo = linha % 2 == 0 ? QColor(Qt::white) : kPar;
        for (int c = 0; c < 5; ++c) {
            QString t = valorTexto(*q, a.campos[c]);
            auto *item = new QTableWidgetItem;
            if (c == 0) {
                // The key is kept for the commands, never shown.
                item->setData(Qt::UserRole, q->FieldByName(a.campos[0]).AsLargeInt());
                t.clear();
            } else if (c >= 3) {
                // Only text that passes as a number is formatted as money; other content stays as
                // valorTexto returned it.
                if (E_Numero(t)) t = moeda(*q, a.campos[c]).formatQ(2);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            } else {
                item->setTextAlignment(Qt::AlignCenter);
            }
            item->setText(t);
            item->setBackground(fundo);
            item->setForeground(Qt::black);
            a.grade->setItem(linha, c, item);
        }
    }
    // Gives the menu commands a target from the start. After a reload the selection goes back to
    // the first row, not to the note selected before.
    if (a.grade->rowCount() > 0) a.grade->selectRow(0);
}

// Writes the key only when it returns true; with an empty grid or no current row, *pedido keeps
// the caller's value.
bool Tform_contingencia_relacao::selecionado(int aba, qint64 *pedido) const {
    QTableWidget *g = Grade(aba);
    const int linha = g->currentRow();
    if (g->rowCount() == 0 || linha < 0) return false;
    *pedido = g->item(linha, 0)->data(Qt::UserRole).toLongLong();
    return true;
}

void Tform_contingencia_relacao::Reprocessar(int aba) {
    const TAba &a = abas_.at(static_cast<size_t>(aba));
    Emissao().Modulo_Venda = a.modulo;
    qint64 pedido = 0;
    if (!selecionado(aba, &pedido)) return;
    const TTabelaContingencia &t = Tabela_Contingencia(a.modulo);
    // Tables and order pads replace this with the sale's TROCO; counter and delivery sales are
    // issued with the "0".
    QString troco = QStringLiteral("0");
    Currency ajuste;
    Currency taxa;
    try {
        // Swaps the list's filter for the sale's key: "select * from pdv where not
        // XML_contingencia ..." becomes "select * from pdv where <key> = ?". The delivery query
        // keeps its computed total_entrega, which stands before the cut. An expression there
        // containing " where " would be cut in the middle.
        auto q = Abrir_Consulta(a.sql.left(a.sql.indexOf(QLatin1String(" where "))) + QStringLiteral(" where %1 = ?").arg(t.chave),
                                {pedido});
        if (q->IsEmpty()) {
            // The sale is no longer in the table, so the list is refreshed and nothing is issued.
            Carregar(aba);
            return;
        }
        switch (aba) {
        case Mesas:
            taxa = moeda(*q, QStringLiteral("TAXA"));
            troco = moeda(*q, QStringLiteral("TROCO")).formatQ(2);
            // Tables take the adjustment from a stored column, while the other three tabs work it
            // out as sub-total minus total.
            ajuste = moeda(*q, QStringLiteral("EXCLUSIVO_CONTINGENCIA"));
            break;
        case Pdv:
            // Positive when the total is below the sub-total: 50.00 less 45.00 gives 5.00, and
            // 50.00 less 55.00 gives -5.00.
            ajuste = moeda(*q, QStringLiteral("SUB_TOTAL")) - moeda(*q, QStringLiteral("TOTAL"));
            break;
        case Delivery:
            ajuste = moeda(*q, QStringLiteral("SUBTOTAL")) - moeda(*q, QStringLiteral("TOTAL_ENTREGA"));
            break;
        default:
            troco = moeda(*q, QStringLiteral("TROCO")).formatQ(2);
            ajuste = moeda(*q, QStringLiteral("SUBTOTAL")) - moeda(*q, QStringLiteral("TOTAL"));
            break;
        }
    } catch (const ErroBanco &e) {
        dialogos().aviso(e.mensagem(), kAtencao);
        return;
    }
    // Handed over through the shared emission state, not as an argument. It is put back to zero
    // right after the attempt, failed or not, so the fee does not reach the next sale issued.
    Emissao().Taxa_Servico_Venda = taxa;
    QString falha;
    bool emitida = false;
    try {
        Emissor_Fiscal().Emitir_NFCe(QString::number(pedido), troco, QStringLiteral("1"), ajuste.formatQ(2));
        emitida = true;
    } catch (const ErroEmissaoFiscal &e) {
        // The two specific types come before std::exception, whose handler would otherwise take
        // them and lose their own message.
        falha = e.mensagem();
    } catch (const ErroBanco &e) {
        falha = e.mensagem();
    } catch (const std::exception &e) {
        falha = Mensagem_Do_Erro(e, QStringLiteral("emitir a NFC-e"));
    }
    Emissao().Taxa_Servico_Venda = Currency{};
    if (emitida) {
        try {
            // Reached only once the new note has been issued; marking earlier would take the sale
            // off the waiting list even if the issue failed. An error here concerns the mark
            // alone.
            Marcar_Contingencia(t, pedido, 3);
        } catch (const ErroBanco &e) {
            dialogos().aviso(e.mensagem(), kAtencao);
        }
    } else {
        // A failure without text raises no warning, yet the offer to open temp.xml still follows.
        if (!falha.trimmed().isEmpty()) dialogos().aviso(falha, kAtencao);
        if (dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja visualizar o XML?"), kAtencao))
            Abrir_Arquivo(Caminho_Programa(QStringLiteral("temp.xml")));
    }
    Carregar(aba);
    dialogos().informacao(QStringLiteral("Operação concluída."), kAtencao);
}

void Tform_contingencia_relacao::Deletar(int aba) {
    qint64 pedido = 0;
    if (!selecionado(aba, &pedido)) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"), kAtencao)) return;
    try {
        // The sale's row is not deleted: the note is marked with 4, where a re-issued one gets 3.
        Marcar_Contingencia(Tabela_Contingencia(abas_.at(static_cast<size_t>(aba)).modulo), pedido, 4);
    } catch (const ErroBanco &e) {
        dialogos().aviso(e.mensagem(), kAtencao);
    }
    Carregar(aba);
}
