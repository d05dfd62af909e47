/*
 * The product search window, with its row painter and its list of mode words. The opener's mode
 * word, taken into Hint at construction, decides what a choice has to gather: a price and
 * quantity, a picture, or just the code and name. The result goes to Destino, and then the window
 * closes. Closing by choice or by Esc passes through done(), which stores the statement, the text
 * and the current code in Busca_Produto(), and the first show of the next window restores them.
 */
#include "catalogue/unit_procurar_produtos.h"

#include "catalogue/cadastro.h"
#include "catalogue/imagens_produto.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_selecionar_preco.h"
#include "shell/controles/unit_sombra.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

const QString kCodigo = QStringLiteral("CODIGO");
const QString kNome = QStringLiteral("NOME");

// Paints the whole cell itself without the base delegate, taking the background from Cor_Linha. An
// invalid colour from there means that the palette's selection colours apply.
class TPintorLinhas : public QStyledItemDelegate {
public:
    explicit TPintorLinhas(Tform_procurar_produtos *f) : QStyledItemDelegate(f), f_(f) {}
    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &i) const override {
        const bool selecionada = opcao.state & QStyle::State_Selected;
        const QColor fundo = f_->Cor_Linha(i.row(), selecionada);
        p->fillRect(opcao.rect, fundo.isValid() ? fundo : opcao.palette.highlight().color());
        // A running promotion returns a valid colour even when selected, so its text stays black
        // on orange.
        p->setPen(selecionada && !fundo.isValid() ? opcao.palette.highlightedText().color() : QColor(Qt::black));
        const auto alinhamento = i.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        p->drawText(opcao.rect.adjusted(3, 1, -3, -1), int(alinhamento) | Qt::TextWordWrap, i.data().toString());
    }

private:
    Tform_procurar_produtos *f_;
};

} // namespace

// For example, 3 with store set gives "CODIGO3_STORE".
QString Modo_Codigo_Combo(int n, bool store) {
    return QStringLiteral("CODIGO%1").arg(n) + (store ? QStringLiteral("_STORE") : QString());
}

const QStringList &Modos_Busca_Produto() {
    // Built once on the first call: 16 fixed words plus 10 for the combo lines. The returned
    // reference stays valid for later calls.
    static const QStringList modos = [] {
        QStringList m{kModoPromocaoPizza, kModoEntradaEstoque, kModoMaisVendidos, kModoPdv,         kModoComanda, kModoNfe,
                      kModoPedido,        kModoDav,            kModoNfCompra,     kModoSugerirTamanho, kModoSugerir, kModoProduto,
                      kModoProdutoVarejo, kModoMesa,           kModoDelivery,     kModoBuscar1};
        for (int n = 1; n <= 5; ++n) m << Modo_Codigo_Combo(n);
        for (int n = 1; n <= 5; ++n) m << Modo_Codigo_Combo(n, true);
        return m;
    }();
    return modos;
}

Tform_procurar_produtos::Tform_procurar_produtos(QWidget *pai, TDestinoBuscaProduto *destino)
    : TFormProcura({{kCodigo, QStringLiteral("Código")},
                    {kNome, QStringLiteral("Nome do Produto")},
                    {QStringLiteral("ESTOQUE"), QStringLiteral("Estoque")},
                    {QStringLiteral("VALOR_HOJE"), QStringLiteral("Venda R$"), true}},
                   pai),
      Destino(destino ? destino : Abridor_Da_Busca<TDestinoBuscaProduto>(pai)) {
    setObjectName(QStringLiteral("form_procurar_produtos"));
    // Without an opener Hint stays empty, and DBGrid1DblClick then ignores every choice.
    if (Destino) Hint = Destino->Modo_Busca_Produto();
    resize(1024, 768);
    setWindowState(Qt::WindowMaximized);
    setStyleSheet(QStringLiteral("Tform_procurar_produtos{background:black;}"
                                 "QLineEdit#Edit1{font:32pt 'Tahoma','Liberation Sans';background:rgb(223,223,223);}"
                                 "QTableView{font:24pt 'Tahoma','Liberation Sans';background:white;}"
                                 "QHeaderView::section{background:rgb(0,128,192);color:white;"
                                 "font:bold 12pt 'Tahoma','Liberation Sans';}"));
    DBGrid1->setItemDelegate(new TPintorLinhas(this));
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The name takes the width the other columns leave, so nothing runs off the screen's edge.
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ajustarColunas();
    Abrir(Sql_Busca_Produto::Todos());
}

QColor Tform_procurar_produtos::Cor_Linha(int linha, bool selecionada) const {
    // The promotion is tested before the selection, so a selected promotion row keeps its orange.
    if (Modelo->Texto(linha, QStringLiteral("PROMOCAO")) == QStringLiteral("Sim")) {
        const QVariant v = Modelo->Valor(linha, QStringLiteral("VALIDADE"));
        // The server's clock as last read; the workstation's until it has been read.
        const QDateTime agora =
            Modo_Nuvem().Data_Servidor.isValid() ? Modo_Nuvem().Data_Servidor : QDateTime::currentDateTime();
        // A date without a time counts as 00:00 of that day, so one dated the 10th is already past
        // at 08:00 on the 10th.
        const QDateTime validade = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        if (!v.isNull() && validade.isValid() && validade >= agora) return QColor(255, 128, 0);
    }
    // The invalid colour tells the painter to use the palette's highlight.
    if (selecionada) return {};
    return linha % 2 == 0 ? QColor(Qt::white) : QColor(243, 242, 241);
}

void Tform_procurar_produtos::Edit1Change() {
    // The box is written before showing; the statement of the opening decides what is shown.
    if (!mostrado_) return;
    Abrir(Sql_Busca_Produto::Prefixo(Edit1->text()));
}

void Tform_procurar_produtos::ajustarColunas() {
    // The code column holds a bar code of 13 digits whole in the grid's own font (its style
    // sheet's, known once the grid is polished), the 3 pixels the painter leaves on either side
    // and a little air: at a fixed 220 pixels the 24-point digits were cut.
    DBGrid1->ensurePolished();
    const QFontMetrics fm(DBGrid1->font());
    // Digits measuring 230 pixels give a column of 246; digits measuring 190 would give 206, so
    // the minimum of 220 holds.
    DBGrid1->setColumnWidth(0, std::max(220, fm.horizontalAdvance(QStringLiteral("0000000000000")) + 16));
    DBGrid1->setColumnWidth(2, 90);
    DBGrid1->setColumnWidth(3, 100);
}

// Restoring happens on the first show only; later shows just place the window and refit the
// columns.
void Tform_procurar_produtos::showEvent(QShowEvent *e) {
    TFormProcura::showEvent(e);
    ajustarColunas();
    if (mostrado_) return;
    TBuscaProduto &b = Busca_Produto();
    // mostrado_ is still false here, so setting the text does not start a prefix search. The flag
    // may only be raised after this line.
    Edit1->setText(b.Busca_Produto_Texto);
    mostrado_ = true;
    // The remembered statement may come from a search by code or by part of the name, which the
    // text alone would not bring back.
    if (!b.Busca_Produto_SQL.vazio()) Abrir(b.Busca_Produto_SQL);
    else Abrir(Sql_Busca_Produto::Prefixo(Edit1->text()));
    Edit1->selectAll();
    // A remembered row that the new result lacks leaves the first row current.
    Ir_Para_Linha(Modelo->Localizar(kCodigo, b.Busca_Produto_Posicao));
    DBGrid1->setFocus();
    const bool sempreEdit =
        Ini_Configuracoes().ReadString(kSecaoIni, QStringLiteral("FOCUS_SEMPRE_EDIT"), QStringLiteral("0")).trimmed() ==
        QLatin1String("1");
    // The grid keeps the focus only in "PRODUTO" mode with the setting other than "1"; in all
    // other cases the box takes it with its text selected.
    if (Hint != kModoProduto || sempreEdit) Selecionar_Edit1();
}

void Tform_procurar_produtos::Buscar_ENTER() {
    const QString texto = Edit1->text();
    if (const auto codigo = Codigo_Numero_Digitado(texto)) {
        // This sets off the prefix search when the text changes, so the exact search must follow
        // it.
        Edit1->setText(*codigo);
        Abrir(Sql_Busca_Produto::Codigo_Exato(*codigo));
    } else {
        Abrir(Sql_Busca_Produto::Contem(texto));
        // Each further search runs only if the one before found nothing: part of the name, then
        // code, then bar code. All three use the text as it was typed.
        if (Modelo->rowCount() == 0) Abrir(Sql_Busca_Produto::Codigo(texto));
        if (Modelo->rowCount() == 0) Abrir(Sql_Busca_Produto::Barra(texto));
    }
    Edit1->selectAll();
}

// Reads the prices afresh from the produtos table instead of taking them from the grid row.
bool Tform_procurar_produtos::escolherPreco(TProdutoEscolhido &p, bool delivery) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select produtos.*, venda as VALOR_HOJE from produtos where upper(codigo) = ?"));
    q->AddParam(p.codigo.toUpper());
    q->Open();
    if (q->IsEmpty()) return false;
    const Currency venda = q->FieldByName(QStringLiteral("VENDA")).AsCurrency();
    const Currency preco2 = q->FieldByName(QStringLiteral("PRECO2")).AsCurrency();
    p.preco = venda.formatQ(2);
    // The chooser appears only for a second price that is positive and different: with a sale
    // price of 10,00, a PRECO2 of 0 or 10,00 skips it and 12,00 opens it.
    if (preco2 > Currency() && preco2 != venda) {
        Tform_sombra *s = Sombra(3);
        if (s) s->show();
        Tform_selecionar_preco escolha(this);
        escolha.bt_preco1->setText(QStringLiteral("R$ ") + venda.formatQ(2));
        escolha.bt_preco2->setText(QStringLiteral("R$ ") + preco2.formatQ(2));
        escolha.bt_preco1->Hint = venda.formatQ(2);
        escolha.bt_preco2->Hint = preco2.formatQ(2);
        // Starts with the sale price, so a chooser closed without changing Hint yields that price.
        escolha.Hint = venda.formatQ(2);
        escolha.exec();
        p.preco = escolha.Hint;
        if (s) s->hide();
    }
    p.quantidade = QStringLiteral("1");
    if (delivery) {
        // Works from the same texts the opener will receive; a text that cannot be read counts as
        // zero. A quantity of "1" at "12,50" gives "12,50".
        const Currency total = Texto_Para_Moeda(p.quantidade).value_or(Currency()) * Texto_Para_Moeda(p.preco).value_or(Currency());
        p.total = total.formatQ(2);
    }
    return true;
}

void Tform_procurar_produtos::DBGrid1DblClick() {
    TProdutoEscolhido p;
    p.codigo = Campo_Atual(kCodigo);
    if (p.codigo.isEmpty()) return;
    p.nome = Campo_Atual(kNome);
    // A word that names no mode makes a choice do nothing: the window stays open.
    if (!Modos_Busca_Produto().contains(Hint) || !Destino) return;
    if (Hint == kModoMesa || Hint == kModoDelivery) {
        // A product no longer in the table ends the choice here, without an answer.
        if (!escolherPreco(p, Hint == kModoDelivery)) return;
    }
    if (Hint == kModoPromocaoPizza) {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("select codigo,nome,venda,descricao,imagem from produtos where upper(codigo) = ?"));
        q->AddParam(p.codigo.toUpper());
        q->Open();
        // A missing row or a picture that cannot be decoded leaves a null image, and the choice
        // still goes ahead.
        if (!q->IsEmpty()) p.imagem = Decodificar_Imagem(q->FieldByName(QStringLiteral("IMAGEM")).AsBytes()).value_or(QImage());
    }
    // p lives only for this call, so the opener must copy what it wants to keep.
    Destino->Responder_Busca_Produto(Hint, p);
    accept();
}

// QDialog brings both accept() and reject() here, so a search left with Esc is remembered as well.
void Tform_procurar_produtos::done(int r) {
    TBuscaProduto &b = Busca_Produto();
    b.Busca_Produto_SQL = Modelo->Sql();
    b.Busca_Produto_Texto = Edit1->text();
    b.Busca_Produto_Posicao = Campo_Atual(kCodigo);
    // Commits the work so far but keeps the transaction open for further use.
    DM2->IBTransaction1.CommitRetaining();
    TFormProcura::done(r);
}
