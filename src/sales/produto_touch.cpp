/*
 * Pages through categories and products for a touch screen, filling fixed arrays from two query
 * cursors. Each fill leaves its cursor on the first row not shown, and the next-page methods
 * record that position as the new page's start, so the cursor must not move in between. Going back
 * jumps to a recorded start. The category cursor and page starts are shared program state; the
 * product ones belong to the browser.
 */
#include "sales/produto_touch.h"

#include "sales/mapa_mesas.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/variaveis_globais.h"

namespace {

TConsulta &grupos() {
    if (!Pool_Consultas()) Criar_Queries();
    TConsulta &g = Pool_Consultas()->Qy_Grupos_Touch;
    if (!g.Active()) Reabrir_Grupos_Touch();
    return g;
}

// To the stored 1-based position; one past the last row is the end of the list.
void irPara(TConsulta &q, int posicao) {
    // When the move fails, say to position 21 of 20 rows, Last and then Next leave the cursor past
    // the end; a position within the count stays on the last row.
    if (q.MoveBy(posicao)) return;
    q.Last();
    if (posicao > q.RecordCount()) q.Next();
}

} // namespace

bool Promocao_Valida(const QString &promocao, const QDate &validade, const QDate &dataServidor) {
    // The match is case-sensitive after trimming, and a missing end date means no promotion.
    return promocao.trimmed() == QLatin1String("Sim") && validade.isValid() && validade >= dataServidor;
}

TNavegadorTouch::TNavegadorTouch() : produtos_(DM2->Nova_Consulta()) {}
// Defined here because the header only forward-declares TConsulta, and unique_ptr needs the full
// type to delete it.
TNavegadorTouch::~TNavegadorTouch() = default;

QDate TNavegadorTouch::Data_Servidor() const {
    const QDateTime d = Modo_Nuvem().Data_Servidor;
    return d.isValid() ? d.date() : QDate::currentDate();
}

void TNavegadorTouch::preencherGrupos() {
    Grupos.fill(QString());
    TConsulta &g = grupos();
    for (int i = 0; i < kBotoesGrupo && !g.Eof(); ++i, g.Next()) Grupos[i] = g.FieldByName(QStringLiteral("grupo")).AsString().trimmed();
}

void TNavegadorTouch::Abrir() {
    TConsulta &g = grupos();
    TVarPrincipal &p = Variaveis().principal;
    // A page without a recorded start, say page 3 with two starts, falls back to page 1 at row 1,
    // which keeps the index below in range.
    if (p.Pagina_Grupo_Touch < 1 || p.Pagina_Grupo_Touch > static_cast<int>(p.Inicio_Pagina_Grupo.size())) {
        p.Pagina_Grupo_Touch = 1;
        p.Inicio_Pagina_Grupo.assign(1, 1);
    }
    irPara(g, p.Inicio_Pagina_Grupo[p.Pagina_Grupo_Touch - 1]);
    preencherGrupos();
    if (!Grupos[0].isEmpty()) {
        // The product query is separate, so the category list stays after the last category shown.
        Carregar_Produtos(Grupos[0]);
    } else {
        Categoria.clear();
        Botoes.fill(TBotaoProdutoTouch{});
        Setas_Produtos = false;
    }
}

bool TNavegadorTouch::Proxima_Pagina_Grupos() {
    TConsulta &g = grupos();
    TVarPrincipal &p = Variaveis().principal;
    // A full page that ends the list would lead to an empty one.
    if (Grupos[kBotoesGrupo - 1].isEmpty() || g.Eof() || p.Pagina_Grupo_Touch >= kMaxPaginasGrupo) return false;
    ++p.Pagina_Grupo_Touch;
    // Starts of later pages are dropped. Leaving page 1 of 20 categories, the cursor is on row 9,
    // so page 2 starts at 9.
    p.Inicio_Pagina_Grupo.resize(p.Pagina_Grupo_Touch);
    p.Inicio_Pagina_Grupo[p.Pagina_Grupo_Touch - 1] = g.RecNo();
    preencherGrupos();
    return true;
}

bool TNavegadorTouch::Pagina_Anterior_Grupos() {
    TVarPrincipal &p = Variaveis().principal;
    if (p.Pagina_Grupo_Touch <= 1) return false;
    --p.Pagina_Grupo_Touch;
    if (static_cast<int>(p.Inicio_Pagina_Grupo.size()) < p.Pagina_Grupo_Touch) p.Inicio_Pagina_Grupo.resize(p.Pagina_Grupo_Touch, 1);
    irPara(grupos(), p.Inicio_Pagina_Grupo[p.Pagina_Grupo_Touch - 1]);
    preencherGrupos();
    return true;
}

void TNavegadorTouch::preencherProdutos(bool promocao) {
    Botoes.fill(TBotaoProdutoTouch{});
    TConsulta &q = *produtos_;
    const QDate hoje = Data_Servidor();
    for (int i = 0; i < kBotoesProduto && !q.Eof(); ++i, q.Next()) {
        TBotaoProdutoTouch &b = Botoes[i];
        const QString codigo = q.FieldByName(QStringLiteral("codigo")).AsString().trimmed();
        const Currency venda = q.FieldByName(QStringLiteral("venda")).AsCurrency();
        b.Hint = codigo;
        b.ADescricao = q.FieldByName(QStringLiteral("nome")).AsString().trimmed();
        b.ACodigo = codigo;
        b.AValor = Texto_Valor(venda);
        b.AInformacaoProduto = q.FieldByName(QStringLiteral("descricao")).AsString().trimmed();
        b.imagem = q.FieldByName(QStringLiteral("imagem")).AsBytes();
        if (promocao && Promocao_Valida(q.FieldByName(QStringLiteral("promocao")).AsString(),
                                        q.FieldByName(QStringLiteral("validade")).AsDate(), hoje)) {
            // Under a valid promotion AValor carries the promotional price and AValorPromocao the
            // regular one: venda 10 and preco_promocao 8 give AValor 8 and AValorPromocao 10.
            b.AValorPromocao = Texto_Valor(venda);
            b.AValor = Texto_Valor(q.FieldByName(QStringLiteral("preco_promocao")).AsCurrency());
        }
    }
}

void TNavegadorTouch::Carregar_Produtos(const QString &categoria) {
    Categoria = categoria.trimmed();
    TConsulta &q = *produtos_;
    q.Close();
    q.SetSQL(QStringLiteral("select * from produtos where grupo = ? order by nome"));
    q.AddParam(categoria);
    q.Open();
    // Nine products fill one page exactly, so the arrows matter from the tenth.
    Setas_Produtos = q.RecordCount() >= 10;
    Pagina_Produtos = 1;
    q.First();
    inicioProdutos_.assign(1, q.RecNo());
    preencherProdutos(true);
}

bool TNavegadorTouch::Proxima_Pagina_Produtos() {
    TConsulta &q = *produtos_;
    // With exactly nine products the last button is filled but the cursor is at the end, so no
    // empty second page opens.
    if (Botoes[kBotoesProduto - 1].Hint.isEmpty() || q.Eof() || Pagina_Produtos >= kMaxPaginasProduto) return false;
    ++Pagina_Produtos;
    inicioProdutos_.resize(Pagina_Produtos);
    inicioProdutos_[Pagina_Produtos - 1] = q.RecNo();
    preencherProdutos(false);
    return true;
}

bool TNavegadorTouch::Pagina_Anterior_Produtos() {
    if (Pagina_Produtos <= 1) return false;
    --Pagina_Produtos;
    irPara(*produtos_, inicioProdutos_[Pagina_Produtos - 1]);
    preencherProdutos(false);
    return true;
}

// One instance serves the whole program, and its values stay until a caller overwrites them.
TPedidoUmProduto &Pedido_Um_Produto() {
    static TPedidoUmProduto p;
    return p;
}
