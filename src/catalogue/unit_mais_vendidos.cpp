/*
 * Shows the featured products in a grid and lets the operator add or remove entries. Enter in the
 * code box either adds the product straight away or opens the product search, whose answer returns
 * through Responder_Busca_Produto; both ways meet in Buscar_produto, which takes the code from the
 * box, so the box must be filled first. Additions and removals go to the stored list, and FormShow
 * then reads that list again, so the grid keeps no state of its own. Keys and the close label are
 * handled in eventFilter.
 */
#include "catalogue/unit_mais_vendidos.h"

#include "catalogue/busca_produtos.h"
#include "catalogue/mais_vendidos.h"
#include "shell/comum/dialogos.h"
#include "shell/controles/unit_sombra.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

Tform_mais_vendidos::Tform_mais_vendidos(QWidget *pai) : TFormCadastro(pai) {
    setObjectName(QStringLiteral("form_mais_vendidos"));
    setWindowTitle(QStringLiteral("Produtos mais vendidos"));
    setFixedSize(1024, 768);
    setStyleSheet(QStringLiteral("QDialog{background:white;border:1px solid #777;}"
                                 "QLabel{font:11pt 'Liberation Sans';color:#222;}"
                                 "QLineEdit{font:20pt 'Liberation Sans';border:1px solid #aaa;padding:2px;}"
                                 "QTableWidget{font:14pt 'Liberation Sans';}"
                                 "QHeaderView::section{background:rgb(0,128,192);color:white;font:bold 11pt 'Liberation Sans';}"
                                 "QPushButton{font:bold 12pt 'Liberation Sans';}"));
    auto *titulo = new QLabel(QStringLiteral("Produtos mais vendidos"), this);
    titulo->setGeometry(0, 0, 1024, 44);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("background:#7b1f1f;color:white;font:bold 16pt 'Liberation Sans';"));
    img_fechar = new QLabel(QStringLiteral("X"), this);
    img_fechar->setGeometry(984, 8, 30, 28);
    img_fechar->setAlignment(Qt::AlignCenter);
    img_fechar->setCursor(Qt::PointingHandCursor);
    img_fechar->setStyleSheet(QStringLiteral("background:transparent;color:white;font:bold 14pt 'Liberation Sans';"));
    // A QLabel has no clicked signal, so the mouse release is caught in eventFilter.
    img_fechar->installEventFilter(this);
    auto *rotulo = new QLabel(QStringLiteral("Código / Descrição:"), this);
    rotulo->setGeometry(20, 56, 300, 22);
    edit_codigo = new QLineEdit(this);
    edit_codigo->setObjectName(QStringLiteral("edit_codigo"));
    edit_codigo->setGeometry(20, 80, 984, 46);
    DBGrid1 = new QTableWidget(0, 3, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(20, 140, 984, 548);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Venda R$")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setColumnWidth(0, 200);
    DBGrid1->setColumnWidth(1, 600);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    bt_cancelar = new QPushButton(QStringLiteral("Voltar"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    bt_cancelar->setGeometry(864, 702, 140, 50);
    connect(bt_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    bt_confirmr = new QPushButton(QStringLiteral("Excluir"), this);
    bt_confirmr->setObjectName(QStringLiteral("bt_confirmr"));
    bt_confirmr->setGeometry(714, 702, 140, 50);
    bt_confirmr->hide();
    connect(bt_confirmr, &QPushButton::clicked, this, [this] { Proteger([this] { Remover(); }); });
    // Without these two filters, Enter in the box and Delete in the grid would never reach
    // edit_codigoEnter and Remover.
    edit_codigo->installEventFilter(this);
    DBGrid1->installEventFilter(this);
}

void Tform_mais_vendidos::showEvent(QShowEvent *e) {
    TFormCadastro::showEvent(e);
    Proteger([this] { FormShow(); });
    edit_codigo->setFocus();
}

// Rebuilds the rows from the stored list; it runs at every show and after each change. The table
// owns its items, and setItem deletes the one it replaces, so repeated calls do not pile up items.
void Tform_mais_vendidos::FormShow() {
    const auto lista = Ler_Mais_Vendidos();
    DBGrid1->setRowCount(static_cast<int>(lista.size()));
    for (int i = 0; i < DBGrid1->rowCount(); ++i) {
        const TMaisVendido &m = lista[static_cast<size_t>(i)];
        DBGrid1->setItem(i, 0, new QTableWidgetItem(m.codigo));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(m.nome));
        auto *venda = new QTableWidgetItem(m.venda.formatQ(2));
        venda->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->setItem(i, 2, venda);
    }
    // A row that is already current is kept, so a reload after an addition does not throw the
    // operator back to the top.
    if (DBGrid1->rowCount() > 0 && DBGrid1->currentRow() < 0) DBGrid1->setCurrentCell(0, 0);
}

void Tform_mais_vendidos::edit_codigoEnter() {
    const QString texto = edit_codigo->text();
    if (const auto codigo = Codigo_Numero_Digitado(texto)) {
        // The box gets the code as Codigo_Numero_Digitado returned it, because Buscar_produto
        // reads the box and not a parameter.
        edit_codigo->setText(*codigo);
        Buscar_produto();
        // With the text selected, the next code typed replaces this one.
        edit_codigo->selectAll();
        return;
    }
    Tform_sombra *s = Sombra(3);
    if (s) {
        s->show();
        s->definirOpacidade(255);
    }
    // The destructor hides the overlay on every way out, including an exception from Preparar or
    // Abrir.
    struct Esconder {
        Tform_sombra *s;
        ~Esconder() {
            if (s) s->hide();
        }
    } esconder{s};
    // A fresh search for the typed text.
    Busca_Produto().Preparar(texto);
    Registro_Telas().Abrir(QStringLiteral("Tform_procurar_produtos"), this);
}

// When the result is not Incluido the grid is left as it stands, with no message from here.
void Tform_mais_vendidos::Buscar_produto() {
    const QString codigo = edit_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    if (Incluir_Mais_Vendido(codigo) == TInclusaoMaisVendido::Incluido) FormShow();
}

// Delete can arrive with an empty grid or no current row, hence the guard before the question,
// which has No as its default button. The entry is removed by the code in column 0, not by its row
// number.
void Tform_mais_vendidos::Remover() {
    const int linha = DBGrid1->currentRow();
    if (DBGrid1->rowCount() == 0 || linha < 0 || !DBGrid1->item(linha, 0)) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"))) return;
    Excluir_Mais_Vendido(DBGrid1->item(linha, 0)->text().trimmed());
    FormShow();
}

// An answer meant for another mode is ignored; otherwise the chosen code takes the same path as a
// typed number.
void Tform_mais_vendidos::Responder_Busca_Produto(const QString &modo, const TProdutoEscolhido &produto) {
    if (modo != kModoMaisVendidos) return;
    edit_codigo->setText(produto.codigo);
    Buscar_produto();
    Selecionar_Controle(edit_codigo);
}

bool Tform_mais_vendidos::eventFilter(QObject *o, QEvent *e) {
    if (o == img_fechar && e->type() == QEvent::MouseButtonRelease) {
        reject();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        if (o == edit_codigo && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            Proteger([this] { edit_codigoEnter(); });
            // Returning true stops the key here; passed on, Enter could reach the QDialog, which
            // gives it to its default button.
            return true;
        }
        if (o == DBGrid1 && tecla == Qt::Key_Delete) {
            Proteger([this] { Remover(); });
            return true;
        }
    }
    return TFormCadastro::eventFilter(o, e);
}
