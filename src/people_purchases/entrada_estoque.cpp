/*
 * Saves stock entries, lists them, cancels them and previews their report. Saving and cancelling
 * each run inside Executar_Unidade and go line by line through somarEstoque, which moves the
 * stock, and then espelharProduto, which passes on the resulting values. The lines of one entry
 * share cd_desc; Lista_Entradas writes that number at the start of its text, Numero_Da_Entrada
 * reads it back, and cancelling and printing take it.
 */
#include "people_purchases/entrada_estoque.h"

#include "printing/form_rdp_relatorios.h"
#include "people_purchases/pessoas.h"
#include "printing/etapas_impressao.h"
#include "printing/visualizacao.h"
#include "shell/banco/chave_primaria.h"
#include "people_purchases/consultas.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"

#include <QDate>
#include <QTime>

namespace {

QVariant moeda(Currency c) { return TValorSql(c).Parametro(); }

// custo is still the cost from before the entry, since somarEstoque changes only the stock; the
// average depends on that.
struct TProdutoMovido {
    Currency estoque, custo;  // as stored after the change
};

// Adds `quantidade` to the stored stock; the update claims the product's row until the unit
// ends, so what is read back is no other workstation's half-way state. None when the product
// was deleted meanwhile (nothing moves).
std::optional<TProdutoMovido> somarEstoque(const QString &codigo, Currency quantidade) {
    // Without coalesce a null stock would stay null after the addition. A cancel passes a negative
    // quantity.
    executarSql(QStringLiteral("update produtos set estoque = coalesce(estoque, 0) + ? where codigo = ?"), {moeda(quantidade), codigo});
    auto q = consultaAberta(QStringLiteral("select estoque, custo from produtos where codigo = ?"), {codigo});
    // An update that matches no row is not an error, so this read is what reveals a missing
    // product.
    if (q->IsEmpty()) return std::nullopt;
    return TProdutoMovido{q->Fields(0).AsCurrency(), q->Fields(1).AsCurrency()};
}

// Mirrors the product's stock (and its cost, when given) to the cloud copy. A product deleted
// meanwhile is not written back (the writer would insert a bare row).
void espelharProduto(const QString &codigo, Currency estoque, std::optional<Currency> custo) {
    if (custo) executarSql(QStringLiteral("update produtos set custo = ? where codigo = ?"), {moeda(*custo), codigo});
    const QString t = QStringLiteral("produtos");
    Gravar_Registro(t, QStringLiteral("ESTOQUE"), estoque, false);
    if (custo) Gravar_Registro(t, QStringLiteral("CUSTO"), *custo, false);
    // Set just before the call that writes, unlike the entry lines, which are written with 0.
    Modo_Nuvem().Replicar_Nuvem = 1;
    // The key goes last, with true: this call writes the fields handed over above.
    Gravar_Registro(t, QStringLiteral("CODIGO"), codigo, true);
}

// The line's average as the screen shows it (cut to two decimals); the unit cost when there is
// none or it is not above 0.
Currency mediaDaLinha(Currency estoque, Currency custo, Currency quantidade, Currency unitario) {
    const auto m = Custo_Medio(estoque, custo, quantidade, unitario);
    // Goes through the displayed text to get the same cut. Stock 10 at 2.00 plus 5 at 6.00 is 50 /
    // 15 = 3.3333, which becomes 3.33. Unreadable text counts as 0.
    const Currency media = m ? Texto_Para_Moeda(Texto_Custo_Medio(*m)).value_or(Currency()) : Currency();
    // Negative stock can pull the average below zero: -2 at 5.00 plus 4 at 1.00 is -6 / 2 = -3, so
    // the unit cost 1.00 is used.
    return media > Currency() ? media : unitario;
}

} // namespace

std::optional<TProdutoEntrada> Produto_Entrada(const QString &codigo) {
    const QString cod = Codigo_Seis(codigo);
    // An empty code after the rewriting means no product, and no query is run.
    if (cod.isEmpty()) return std::nullopt;
    auto q = consultaAberta(QStringLiteral("select codigo, nome, estoque, custo from produtos where upper(codigo) = ?"), {cod.toUpper()});
    if (q->IsEmpty()) return std::nullopt;
    TProdutoEntrada p;
    // Returns the code as stored, which may differ in letter case from the one typed.
    p.codigo = q->Fields(0).AsString().trimmed();
    p.nome = q->Fields(1).AsString().trimmed();
    p.estoque = q->Fields(2).AsCurrency();
    p.custo = q->Fields(3).AsCurrency();
    return p;
}

bool Existe_Produto_Com_Nome(const QString &nome) {
    return !consultaAberta(QStringLiteral("select first 1 cd_produto from produtos where upper(nome) = ?"), {nome.trimmed().toUpper()})->IsEmpty();
}

std::optional<Currency> Custo_Medio(Currency estoque, Currency custo, Currency quantidade, Currency unitario) {
    const Currency soma = estoque + quantidade;
    // Guards the division: a stock of -5 plus an entry of 5 leaves nothing to average over. A
    // negative sum is let through.
    if (soma.isZero()) return std::nullopt;
    return (estoque * custo + quantidade * unitario) / soma;
}

QString Texto_Custo_Medio(Currency media) {
    const QString t = media.formatQ(4);
    // Four decimals less two characters leaves two, cut: 3.3399 shows 3.33, where rounding would
    // give 3.34.
    return t.left(t.size() - 2);
}

qint64 Gravar_Entrada(const std::vector<TLinhaEntrada> &linhas, bool atualizarCusto) {
    if (linhas.empty()) return 0;
    qint64 numero = 0;
    const bool ok = Executar_Unidade([&] {
        // Keys of the generator: two workstations saving entries at once never share a number.
        numero = Gerar_Chave(QStringLiteral("CD_ENTRADA_ESTOQUE"));
        const QDate hoje = QDate::currentDate();
        const QTime agora = QTime::currentTime();
        // Seconds are dropped, and date and time are taken once, before the loop. Lista_Entradas
        // groups by both, so lines with different times would list one entry several times.
        const QTime hora(agora.hour(), agora.minute());
        for (const TLinhaEntrada &l : linhas) {
            // The average from the product's row as this unit holds it (another workstation's
            // sales and entries, and the earlier lines of this entry, included), never from the
            // stock and cost the screen read when the line was typed.
            Currency estoque, media = l.unitario;
            // The stock is moved before the average is worked out, because the update is what
            // holds the row. For a missing product the line is still recorded, with the unit cost
            // as its average.
            if (const auto p = somarEstoque(l.codigo, l.quant_total())) {
                estoque = p->estoque;
                // p->estoque already includes this line, so its quantity is taken off again: 15
                // read back after adding 5 means 10 before.
                media = mediaDaLinha(p->estoque - l.quant_total(), p->custo, l.quant_total(), l.unitario);
                // mediaDaLinha can still return 0 or less when the unit cost itself is; the stored
                // cost is then left alone.
                const bool custo = atualizarCusto && media > Currency();
                espelharProduto(l.codigo, estoque, custo ? std::optional(media) : std::nullopt);
            }
            const QString t = QStringLiteral("ENTRADA_ESTOQUE");
            Gravar_Registro(t, QStringLiteral("operador"), Operador().Usuario_Nome, false);
            Gravar_Registro(t, QStringLiteral("data"), hoje, false);
            Gravar_Registro(t, QStringLiteral("hora"), hora, false);
            Gravar_Registro(t, QStringLiteral("codigo"), l.codigo, false);
            Gravar_Registro(t, QStringLiteral("DESCRICAO"), l.descricao, false);
            Gravar_Registro(t, QStringLiteral("QUANT"), l.quant, false);
            Gravar_Registro(t, QStringLiteral("QUANT_EMBALAGEM"), l.quant_embalagem, false);
            Gravar_Registro(t, QStringLiteral("QUANT_TOTAL"), l.quant_total(), false);
            Gravar_Registro(t, QStringLiteral("CUSTO"), l.unitario, false);
            Gravar_Registro(t, QStringLiteral("CUSTO_MEDIO"), media, false);
            Gravar_Registro(t, QStringLiteral("ESTOQUE_ATUAL"), estoque, false);
            Gravar_Registro(t, QStringLiteral("cd_desc"), TValorSql::Inteiro(numero), false);
            // Each line gets its own key, and cancelling and printing read the lines back in this
            // order.
            const qint64 idx = Gerar_Chave(QStringLiteral("IDX_ENTRADA_ESTOQUE"));
            Modo_Nuvem().Replicar_Nuvem = 0;
            // A refused line ends the whole unit with false, and the caller gets 0 instead of the
            // number already drawn.
            if (!Gravar_Registro(t, QStringLiteral("idx"), TValorSql::Inteiro(idx), true)) return false;
        }
        return true;
    });
    return ok ? numero : 0;
}

QStringList Lista_Entradas() {
    auto q = consultaAberta(QStringLiteral("select cd_desc, operador, data, hora from entrada_estoque group by cd_desc, operador, data, hora "
                                  "order by cd_desc desc"));
    QStringList r;
    // The number is padded to six digits so that it can be read back from the front of the text.
    // The three strings go in through one arg call, so a "%3" inside an operator's name is not
    // taken for a placeholder.
    for (; !q->Eof(); q->Next())
        r << QStringLiteral("%1 - %2 - %3 - %4")
                 .arg(q->Fields(0).AsLargeInt(), 6, 10, QLatin1Char('0'))
                 .arg(q->Fields(1).AsString().trimmed(), q->Fields(2).AsDate().toString(QStringLiteral("dd/MM/yyyy")),
                      q->Fields(3).AsTime().toString(QStringLiteral("HH:mm")));
    return r;
}

qint64 Numero_Da_Entrada(const QString &item) {
    bool ok = false;
    const qint64 n = item.left(6).toLongLong(&ok);
    // Text that does not start with a number gives 0, which Cancelar_Entrada and Imprimir_Entrada
    // both refuse.
    return ok ? n : 0;
}

bool Cancelar_Entrada(qint64 numero) {
    if (numero <= 0) return false;
    return Executar_Unidade([&] {
        auto q = consultaAberta(QStringLiteral("select codigo, quant_total from entrada_estoque where cd_desc = ? order by idx"), {numero});
        for (; !q->Eof(); q->Next()) {
            const QString codigo = q->Fields(0).AsString().trimmed();
            // Adds the negated quantity. A product deleted since is skipped, and with no cost
            // passed the product keeps the cost it has now, even one this entry set.
            if (const auto p = somarEstoque(codigo, -q->Fields(1).AsCurrency())) espelharProduto(codigo, p->estoque, std::nullopt);
        }
        // Must follow the loop, which reads its quantities from these same rows.
        executarSql(QStringLiteral("delete from entrada_estoque where cd_desc = ?"), {numero});
        return true;
    });
}

bool Imprimir_Entrada(qint64 numero, const QString &titulo) {
    if (numero <= 0) return false;
    Tform_rdp_relatorios f;
    f.Qy_Entrada_Estoque.SetSQL(QStringLiteral("select * from entrada_estoque where cd_desc = :cd order by idx"));
    f.Qy_Entrada_Estoque.ParamByName(QStringLiteral("cd"), numero);
    f.Qy_Entrada_Estoque.Open();
    const TVarEmpresa &e = Variaveis().empresa;
    f.RLReport8.elemento(QStringLiteral("memo_dados_empresa_08"))
        .definirLinhas({e.var_empresa_razao, e.var_empresa_fantasia, e.var_empresa_endereco,
                        QStringLiteral("CNPJ: ") + e.var_empresa_CNPJ, e.var_empresa_telefone});
    f.RLReport8.elemento(QStringLiteral("RLLabel48")).definirTexto(titulo);
    auto q = consultaAberta(QStringLiteral("select first 1 LOGO_40COL from parametros"));
    // Without a settings row the logo is passed on as empty bytes, and Aplicar_Logo decides
    // whether the preview goes ahead.
    const QByteArray logo = q->IsEmpty() ? QByteArray() : q->Fields(0).AsBytes();
    if (!Aplicar_Logo(f.RLReport8, logo, QStringLiteral("img_logo_08"))) return false;
    return Visualizar_Relatorio(f.RLReport8);
}
