/*
 * Works out a code for a new product and writes one product's whole record. A save reads its stamp
 * first, then runs everything else inside a single Executar_Unidade block: the keys or the rename,
 * the columns gathered one by one, the closing write, the LOG row and the technical sheet. The
 * closing write is keyed by codigo, so a changed code has to reach the stored row before it. A
 * false result from the closing write or the LOG row ends the block, and the caller's product gets
 * its key and change text only after the block succeeds.
 */
#include "catalogue/produtos_store.h"

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"

namespace {
// Pads with zeros up to six digits and never cuts: 42 gives "000042", 1234567 stays at seven
// digits.
QString seis(qint64 n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }
} // namespace

// With the counter at 41 and "000042" already used by a product, the loop moves on and the answer
// is "000043". The code is not reserved, so another window can be offered the same one until a
// save advances the counter.
QString Proposta_Codigo_Store() {
    auto q = Abrir_Consulta(QStringLiteral("select max(CODIGO_PRODUTO) from parametros"));
    // The counter is a sequence that a save's draw moves without writing the settings row: an
    // empty column says "never set" only while no code was drawn either.
    const qint64 atual = Valor_Contador(QStringLiteral("CODIGO_PRODUTO"));
    // Both conditions count: an empty column with a counter already at 7 goes on and proposes from
    // "000008".
    if (q->Fields(0).IsNull() && atual <= 0) return QStringLiteral("00001");
    qint64 n = atual + 1;
    // A negative counter would otherwise give zero or a negative code; -5 gives -4 here and is
    // raised to 1.
    if (n < 1) n = 1;
    // A code typed by hand above the counter is not proposed again.
    while (!Abrir_Consulta(QStringLiteral("select codigo from produtos where codigo = ?"), {seis(n)})->IsEmpty()) ++n;
    return seis(n);
}

// The supplier codes and the app price are changed in `p` before the unit starts, so they stay
// changed even when the save returns false.
bool Gravar_Produto_Store(TProduto &p, const TGravacaoProdutoStore &g) {
    // Read once, so that DATA_ULTIMA, ALTERACAO and the operator of the LOG row all come from the
    // same stamp.
    const auto [servidor, operador, alteracao] = Carimbo_Produto();
    p.codigo_fornecedores = Fechar_Codigos_Fornecedores(p.codigo_fornecedores);
    // The app price follows the sale price here; whatever the caller put in `preco_app` is
    // overwritten.
    p.preco_app = p.venda;
    const bool editar = p.cd_produto != 0;
    const QString anterior = g.codigoAnterior.trimmed();
    qint64 cd = p.cd_produto;

    const bool ok = Executar_Unidade([&] {
        // Each run of the block starts from the caller's key, so a key drawn in an earlier run
        // would not be carried over.
        cd = p.cd_produto;
        if (editar) {
            // The row keeps the columns this register does not write: a changed code renames it.
            if (!anterior.isEmpty() && anterior != p.codigo) {
                // Here the row is found by its key, while the cloud copy is found by the old code,
                // which is why `anterior` must still hold the code the product was loaded under.
                Executar_Comando(QStringLiteral("update produtos set codigo = ? where cd_produto = ?"), {p.codigo, cd});
                Enviar_Comando_Nuvem(QStringLiteral("update produtos set codigo=? where codigo=?"), {p.codigo, anterior});
                // The extras links point to the product by code, not by CD_PRODUTO, so without
                // this step they would stay behind under the old code.
                Executar_Comando(QStringLiteral("update produtos_opcionais set codigo_produto = ? where codigo_produto = ?"),
                                 {p.codigo, anterior});
                Enviar_Comando_Nuvem(QStringLiteral("update produtos_opcionais set codigo_produto=? where codigo_produto=?"),
                                     {p.codigo, anterior});
            }
        } else {
            // The drawn value is not used: the draw only moves the counter on, and the row is
            // saved under `p.codigo` as the caller gave it.
            Gerar_Chave(QStringLiteral("CODIGO_PRODUTO"));
            cd = Gerar_Chave(QStringLiteral("CD_PRODUTO"));
        }
        const QString t = QStringLiteral("PRODUTOS");
        // Hands over one column with the last argument false; the record is closed by the call
        // with true further down, and that call's result decides the save.
        auto par = [&](const QString &campo, const TValorSql &v) { Gravar_Registro(t, campo, v, false); };
        par(QStringLiteral("CODIGO_BARRA"), p.codigo_barra);
        par(QStringLiteral("NOME"), p.nome);
        par(QStringLiteral("codigo_fornecedores"), p.codigo_fornecedores);
        par(QStringLiteral("peso"), p.peso);
        par(QStringLiteral("mva"), p.mva);
        par(QStringLiteral("icms_desonerado"), p.icms_desonerado);
        par(QStringLiteral("pesavel"), p.pesavel ? 1 : 0);
        par(QStringLiteral("validade2"), p.validade2);
        par(QStringLiteral("ncm"), p.ncm);
        par(QStringLiteral("descricao"), p.descricao);
        par(QStringLiteral("grupo"), p.grupo);
        par(QStringLiteral("tipo"), p.tipo);
        par(QStringLiteral("custo"), p.custo);
        par(QStringLiteral("lucro"), p.lucro);
        par(QStringLiteral("venda"), p.venda);
        par(QStringLiteral("preco_app"), p.preco_app);
        par(QStringLiteral("preco2"), p.preco2);
        par(QStringLiteral("pausar_venda"), p.pausar_venda ? 1 : 0);
        par(QStringLiteral("ESTOQUE"), p.estoque);
        par(QStringLiteral("ESTOQUE_MINIMO"), p.estoque_minimo);
        par(QStringLiteral("ESTOQUE_MAXIMO"), p.estoque_maximo);
        par(QStringLiteral("PROMOCAO"), p.promocao);
        // Leaving the column out keeps the date a loaded product already has, so an invalid date
        // does not erase it.
        if (p.validade.isValid()) par(QStringLiteral("VALIDADE"), p.validade);
        par(QStringLiteral("PRECO_PROMOCAO"), p.preco_promocao);
        // The two unit columns are written together or left out together.
        if (g.unidade) {
            par(QStringLiteral("OP_UNIDADE"), p.op_unidade);
            par(QStringLiteral("UNIDADE"), p.unidade);
        }
        par(QStringLiteral("EXPORTAR_COMANDA"), p.exportar_comanda ? 1 : 0);
        par(QStringLiteral("COBRAR_TAXA_SERVICO"), p.cobrar_taxa_servico ? 1 : 0);
        par(QStringLiteral("PREPARO"), p.preparo ? 1 : 0);
        par(QStringLiteral("DISPONIVEL"), p.disponivel ? 1 : 0);
        par(QStringLiteral("DATA_ULTIMA"), servidor.date());
        par(QStringLiteral("CST"), p.cst);
        par(QStringLiteral("CFOP"), p.cfop);
        par(QStringLiteral("CEST"), p.cest);
        par(QStringLiteral("ALIQ_ICMS"), p.aliq_icms);
        par(QStringLiteral("ALTERACAO"), alteracao);
        par(QStringLiteral("CD_EMPRESA"), Variaveis().principal.Cd_Empresa);
        // The array counts from 0 and the columns from 1: `combo[0]` goes to COMBO_CODIGO1 and
        // `combo[4]` to COMBO_CODIGO5. All five lines are written even when empty, so a line
        // cleared on a loaded product is cleared in the row too.
        for (int n = 0; n < 5; ++n) par(QStringLiteral("COMBO_CODIGO%1").arg(n + 1), p.combo[n].codigo);
        for (int n = 0; n < 5; ++n) par(QStringLiteral("COMBO_DESCRICAO%1").arg(n + 1), p.combo[n].descricao);
        for (int n = 0; n < 5; ++n) par(QStringLiteral("COMBO_QUANT%1").arg(n + 1), p.combo[n].quant);
        // The unit price: what the sales and the fiscal documents multiply by the quantity.
        for (int n = 0; n < 5; ++n) par(QStringLiteral("COMBO_TOTAL%1").arg(n + 1), p.combo[n].unitario);
        // The picture travels with the record, so the cloud copy and the outbox carry it too.
        if (!p.imagem.isEmpty()) par(QStringLiteral("IMAGEM"), TValorSql::Bytes(p.imagem));
        Modo_Nuvem().Replicar_Nuvem = 1;
        par(QStringLiteral("CD_PRODUTO"), TValorSql::Inteiro(cd));
        Modo_Nuvem().Replicar_Nuvem = 1;
        // Closes the record with the code as its key. On false the block stops before the LOG row
        // and the technical sheet.
        if (!Gravar_Registro(t, QStringLiteral("codigo"), p.codigo, true)) return false;

        // A new product logs 0 as its earlier stock whatever `estoqueAnterior` holds; an edit from
        // 10 to 7 logs 10 and 7.
        if (!Gravar_Log_Produto(p.codigo, p.nome, operador, editar ? g.estoqueAnterior : Currency(), p.estoque)) return false;

        if (g.gravarFicha) {
            // The old lines go first and the list is inserted afresh, so an empty `p.ficha` leaves
            // the product without a technical sheet. For a new product `cd` is the key drawn
            // above, not the 0 still in `p`.
            Executar_Comando(QStringLiteral("delete from PRODUTOS_COMPOSICAO where cd_produto = ?"), {cd});
            for (const TLinhaFicha &l : p.ficha)
                Executar_Comando(QStringLiteral("insert into PRODUTOS_COMPOSICAO (codigo,cd_produto,codigo_mp,descricao_mp,quantidade,"
                                                "total,cd_empresa) values (?,?,?,?,?,?,?)"),
                                 {p.codigo, cd, l.codigo, l.descricao, QString::fromStdString(l.quantidade.toPlain(4)),
                                  QString::fromStdString(l.total.toPlain(4)), Variaveis().principal.Cd_Empresa});
        }
        return true;
    });
    if (!ok) return false;
    // Set only now, so after a refused save a new product still has key 0 and the next try takes
    // the new-product path again.
    p.cd_produto = cd;
    p.alteracao = alteracao;
    return true;
}
