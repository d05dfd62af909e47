/*
 * Reads, saves and deletes product records together with their technical sheet and extras links,
 * and holds the small calculations for code, margin and combo total that go with them. A save
 * stamps the change, writes the picture files, then runs one unit that renames the row if its code
 * changed, writes the columns, logs the stock and replaces the lists. Gravar_Registro gathers
 * columns while its last argument is false and writes the row on the call that passes true, so the
 * order of those calls matters. The shared Replicar_Nuvem flag is set just before a write to say
 * whether the cloud copy gets it too.
 */
#include "catalogue/produtos.h"
#include "shell/comum/catalogo_ini.h"

#include "catalogue/cadastro.h"
#include "catalogue/imagens_produto.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"

#include <QRandomGenerator>

namespace {

QString texto(const TConsulta &q, const char *campo) { return q.FieldByName(QLatin1String(campo)).AsString().trimmed(); }
Currency moeda(const TConsulta &q, const char *campo) { return q.FieldByName(QLatin1String(campo)).AsCurrency(); }
// Anything but "1" reads as false, an empty column included.
bool um(const TConsulta &q, const char *campo) { return texto(q, campo) == QLatin1String("1"); }

// Pads to at least six digits: 42 gives "000042". A longer number is not cut, so 1234567 keeps its
// seven digits.
QString seis(qint64 n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }

} // namespace

// Takes the stored counter as the first candidate, steps past codes already in use, and stores the
// number it settles on. With the counter at 41 and products "000041" and "000042" present, it
// stores and returns 43. The stored value is the number returned, not the one after it, so a
// second call gives 43 again until a product has that code.
qint64 Proximo_Codigo() {
    auto q = Abrir_Consulta(QStringLiteral("select max(CODIGO_PRODUTO) as tot from parametros"));
    const QString t = q->Fields(0).AsString().trimmed();
    // A counter of 0 (a new database) starts at 1: 000000 is no product code.
    qint64 n = E_Numero(t) ? std::max<qint64>(t.toLongLong(), 1) : 1;
    // The comparison is on the padded text, so a product whose code is "43" does not block number
    // 43, which is looked up as "000043".
    for (;;) {
        auto existe = Abrir_Consulta(QStringLiteral("select codigo from produtos where codigo = ?"), {seis(n)});
        if (existe->IsEmpty()) break;
        ++n;
    }
    // There is no where clause: each row of parametros gets the number, in keeping with the max()
    // read above.
    Executar_Comando(QStringLiteral("update parametros set CODIGO_PRODUTO = ?"), {n});
    // The counter is committed here, before a product is saved under the number. Other work
    // pending on this transaction is committed with it.
    DM2->IBTransaction1.CommitRetaining();
    return n;
}

// Asking for a proposal is not a plain read: when the counter has a value, Proximo_Codigo moves it
// and commits. Only a null maximum, from an empty table or a column of nulls, returns the fixed
// text without touching the database.
QString Proposta_Codigo() {
    auto q = Abrir_Consulta(QStringLiteral("select max(CODIGO_PRODUTO) from parametros"));
    if (q->Fields(0).IsNull()) return QStringLiteral("00001");
    return seis(Proximo_Codigo());
}

// Finds the product without regard to letter case; a blank code returns nothing without a query.
// The technical sheet and the extras are not loaded here. Fill them from Ler_Ficha and
// Ler_Opcionais before saving with gravarListas set, because that save replaces the stored lists
// with whatever the record holds.
std::optional<TProduto> Ler_Produto(const QString &codigo) {
    if (codigo.trimmed().isEmpty()) return std::nullopt;
    auto q = Abrir_Consulta(QStringLiteral("select * from produtos where upper(codigo) = ?"), {codigo.trimmed().toUpper()});
    if (q->IsEmpty()) return std::nullopt;
    TProduto p;
    p.codigo = texto(*q, "CODIGO");
    p.cd_produto = q->FieldByName(QStringLiteral("CD_PRODUTO")).AsLargeInt();
    p.nome = texto(*q, "NOME");
    p.descricao = texto(*q, "DESCRICAO");
    p.grupo = texto(*q, "GRUPO");
    p.tipo = texto(*q, "TIPO");
    p.codigo_barra = texto(*q, "CODIGO_BARRA");
    p.custo = moeda(*q, "CUSTO");
    p.lucro = moeda(*q, "LUCRO");
    p.venda = moeda(*q, "VENDA");
    p.preco2 = moeda(*q, "PRECO2");
    p.preco_app = moeda(*q, "PRECO_APP");
    p.promocao = texto(*q, "PROMOCAO");
    p.validade = q->FieldByName(QStringLiteral("VALIDADE")).AsDate();
    p.preco_promocao = moeda(*q, "PRECO_PROMOCAO");
    p.estoque = moeda(*q, "ESTOQUE");
    p.estoque_minimo = moeda(*q, "ESTOQUE_MINIMO");
    p.estoque_maximo = moeda(*q, "ESTOQUE_MAXIMO");
    p.ultima_venda = q->FieldByName(QStringLiteral("ULTIMA_VENDA")).AsDate();
    p.op_unidade = texto(*q, "OP_UNIDADE");
    p.unidade = texto(*q, "UNIDADE");
    // The test is reversed compared with the flags below: only "0" turns it off, so an empty
    // column reads as true.
    p.exportar_comanda = texto(*q, "EXPORTAR_COMANDA") != QLatin1String("0");
    p.cobrar_taxa_servico = um(*q, "COBRAR_TAXA_SERVICO");
    p.preparo = um(*q, "PREPARO");
    p.disponivel = um(*q, "DISPONIVEL");
    p.pausar_venda = um(*q, "PAUSAR_VENDA");
    p.pesavel = um(*q, "PESAVEL");
    p.validade2 = texto(*q, "VALIDADE2");
    p.sugerir_codigo = texto(*q, "SUGERIR_CODIGO");
    p.sugerir_descricao = texto(*q, "SUGERIR_DESCRICAO");
    p.ncm = texto(*q, "NCM");
    p.cst = texto(*q, "CST");
    p.cfop = texto(*q, "CFOP");
    p.cest = texto(*q, "CEST");
    p.aliq_icms = moeda(*q, "ALIQ_ICMS");
    p.icms_desonerado = moeda(*q, "ICMS_DESONERADO");
    p.mva = moeda(*q, "MVA");
    p.peso = moeda(*q, "PESO");
    p.codigo_fornecedores = texto(*q, "CODIGO_FORNECEDORES");
    // The array counts from 0 and the columns from 1, so combo[0] comes from COMBO_CODIGO1 and
    // combo[4] from COMBO_CODIGO5. Gravar_Produto uses the same shift.
    for (int n = 0; n < 5; ++n) {
        const QString i = QString::number(n + 1);
        p.combo[n].codigo = q->FieldByName(QStringLiteral("COMBO_CODIGO") + i).AsString().trimmed();
        p.combo[n].descricao = q->FieldByName(QStringLiteral("COMBO_DESCRICAO") + i).AsString().trimmed();
        p.combo[n].quant = q->FieldByName(QStringLiteral("COMBO_QUANT") + i).AsCurrency();
        // Despite its name the COMBO_TOTAL column carries the unit price; Total_Combo multiplies
        // it by the quantity.
        p.combo[n].unitario = q->FieldByName(QStringLiteral("COMBO_TOTAL") + i).AsCurrency();
    }
    p.alteracao = texto(*q, "ALTERACAO");
    p.data_ultima = q->FieldByName(QStringLiteral("DATA_ULTIMA")).AsDate();
    p.imagem = q->FieldByName(QStringLiteral("IMAGEM")).AsBytes();
    p.img115 = um(*q, "IMG115");
    return p;
}

// When several products share the barcode, the first row the database returns decides.
std::optional<QString> Codigo_Por_Barra(const QString &barra) {
    auto q = Abrir_Consulta(QStringLiteral("select codigo from produtos where upper(CODIGO_BARRA) = ?"), {barra.trimmed().toUpper()});
    if (q->IsEmpty()) return std::nullopt;
    return q->Fields(0).AsString().trimmed();
}

// Finds a different product that already uses the code. "is distinct from" also counts a row whose
// cd_produto is null as different, where a plain <> would drop it.
std::optional<qint64> Outro_Produto_Com_Codigo(const QString &codigo, qint64 cd_produto) {
    auto q = Abrir_Consulta(QStringLiteral("select cd_produto from produtos where upper(codigo) = ? and cd_produto is distinct from ?"),
                   {codigo.trimmed().toUpper(), cd_produto});
    if (q->IsEmpty()) return std::nullopt;
    return q->Fields(0).AsLargeInt();
}

std::vector<TLinhaFicha> Ler_Ficha(qint64 cd_produto) {
    std::vector<TLinhaFicha> r;
    for (auto q = Abrir_Consulta(QStringLiteral("select * from PRODUTOS_COMPOSICAO where cd_produto = ?"), {cd_produto}); !q->Eof(); q->Next())
        r.push_back({texto(*q, "CODIGO_MP"), texto(*q, "DESCRICAO_MP"), moeda(*q, "QUANTIDADE"), moeda(*q, "TOTAL")});
    return r;
}

// Extras are linked by product code, while the technical sheet is read by cd_produto. That is why
// a changed code obliges gravarListas to remove the links under the former one.
std::vector<TLinhaOpcional> Ler_Opcionais(const QString &codigo) {
    std::vector<TLinhaOpcional> r;
    for (auto q = Abrir_Consulta(QStringLiteral("select * from produtos_opcionais where upper(codigo_produto) = ?"), {codigo.trimmed().toUpper()});
         !q->Eof(); q->Next())
        r.push_back({texto(*q, "CODIGO"), texto(*q, "DESCRICAO")});
    return r;
}

bool Produto_Com_Nome(const QString &nome) {
    return !Abrir_Consulta(QStringLiteral("select codigo from produtos where upper(nome) = ?"), {nome.trimmed().toUpper()})->IsEmpty();
}

std::optional<TMateriaPrima> Ler_Materia_Prima(const QString &codigo) {
    auto q = Abrir_Consulta(QStringLiteral("select codigo,descricao,custo from materia_prima where upper(codigo) = ?"), {codigo.trimmed().toUpper()});
    if (q->IsEmpty()) return std::nullopt;
    return TMateriaPrima{texto(*q, "CODIGO"), texto(*q, "DESCRICAO"), moeda(*q, "CUSTO")};
}

bool Materia_Prima_Com_Descricao(const QString &descricao) {
    return !Abrir_Consulta(QStringLiteral("select cd_materia from materia_prima where upper(descricao) = ?"), {descricao.trimmed().toUpper()})
                ->IsEmpty();
}

std::optional<std::pair<QString, Currency>> Nome_Preco_Produto(const QString &codigo) {
    auto q = Abrir_Consulta(QStringLiteral("select codigo, nome, venda from produtos where upper(codigo) = ?"), {codigo.trimmed().toUpper()});
    if (q->IsEmpty()) return std::nullopt;
    return std::make_pair(texto(*q, "NOME"), moeda(*q, "VENDA"));
}

// Unlike the other lookups by code, this one keeps letter case: "ab1" does not find "AB1".
bool Produto_Existe_Exato(const QString &codigo) {
    return !Abrir_Consulta(QStringLiteral("select cd_produto from produtos where codigo = ?"), {codigo.trimmed()})->IsEmpty();
}

// Profit as a percentage of cost, not of the sale price: cost 8 and sale 10 give 2 / 8 * 100 = 25.
// The sale price is tested first, so two zeros give "0,0"; a zero cost with a real price has no
// percentage and returns nothing, which also avoids the division by zero.
std::optional<QString> Calcular_Lucro(Currency custo, Currency venda) {
    if (venda.isZero()) return QStringLiteral("0,0");
    if (custo.isZero()) return std::nullopt;
    const Currency lucro = ((venda - custo) / custo * Currency::fromUnits(100)).rounded(2);
    return lucro.formatQ(1);
}

// The inverse of Calcular_Lucro: cost 8 with 25 percent gives 8 + 200 / 100 = 10. A zero cost
// gives zero whatever the percentage.
Currency Preco_Pelo_Lucro(Currency custo, Currency lucro) { return custo + custo * lucro / Currency::fromUnits(100); }

// Sums quantity times unit price: 2 at 3.50 and 1 at 4.00 give 11.00. Unused lines with zero
// quantity add nothing.
Currency Total_Combo(const std::array<TLinhaCombo, 5> &linhas) {
    Currency total;
    for (const TLinhaCombo &l : linhas) total += l.quant * l.unitario;
    return total;
}

// Ends the list with a semicolon without doubling it: "12;34" and "12;34;" both become "12;34;".
// An empty list becomes ";", which Exibir_Codigos_Fornecedores turns back into empty text.
QString Fechar_Codigos_Fornecedores(const QString &codigos) {
    const QString t = codigos.trimmed();
    return t.endsWith(QLatin1Char(';')) ? t : t + QLatin1Char(';');
}

QString Exibir_Codigos_Fornecedores(const QString &guardados) {
    const QString t = guardados.trimmed();
    return t == QLatin1String(";") ? QString() : t;
}

namespace {
// The technical sheet (local only) and the extras links (local and cloud) are replaced by the
// product's lists. The links of a former code go as well: they move to the new code.
bool gravarListas(const TProduto &p, qint64 cd, const QString &codigoAnterior) {
    // Old rows go before the new ones are inserted, so lines removed from the sheet disappear, and
    // an empty sheet leaves none.
    Executar_Comando(QStringLiteral("delete from PRODUTOS_COMPOSICAO where cd_produto = ?"), {cd});
    for (const TLinhaFicha &l : p.ficha)
        Executar_Comando(QStringLiteral("insert into PRODUTOS_COMPOSICAO (codigo,cd_produto,codigo_mp,descricao_mp,quantidade,total,cd_empresa) "
                                "values (?,?,?,?,?,?,?)"),
                 {p.codigo, cd, l.codigo, l.descricao, l.quantidade.toDouble(), l.total.toDouble(), Variaveis().principal.Cd_Empresa});
    DM2->IBTransaction1.CommitRetaining();
    const QString t = QStringLiteral("produtos_opcionais");
    // An empty former code means a new product, and an equal one means no rename; in both cases
    // the delete below is enough.
    if (!codigoAnterior.isEmpty() && codigoAnterior != p.codigo) {
        Modo_Nuvem().Replicar_Nuvem = 1;
        Excluir_Registro(t, QStringLiteral("codigo_produto"), codigoAnterior);
    }
    Modo_Nuvem().Replicar_Nuvem = 1;
    Excluir_Registro(t, QStringLiteral("codigo_produto"), p.codigo);
    for (const TLinhaOpcional &l : p.opcionais) {
        Gravar_Registro(t, QStringLiteral("codigo"), l.codigo, false);
        Gravar_Registro(t, QStringLiteral("DESCRICAO"), l.descricao, false);
        // One product's extras share codigo_produto, so the extra's own code is needed as well to
        // tell its row from the others.
        Complemento_Where(QStringLiteral("codigo"), l.codigo);
        Modo_Nuvem().Replicar_Nuvem = 1;
        if (!Gravar_Registro(t, QStringLiteral("codigo_produto"), p.codigo, true)) return false;
    }
    return true;
}
} // namespace

// Adds a stock log entry, with the quantity before and after, under a freshly generated cd_desc.
// The flag is 0, so the entry stays in the local database.
bool Gravar_Log_Produto(const QString &codigo, const QString &nome, const QString &operador, Currency qtdReal, Currency qtdNova) {
    const QString log = QStringLiteral("LOG");
    const QTime agora = QTime::currentTime();
    // Seconds are dropped: 14:35:48 is logged as 14:35.
    Gravar_Registro(log, QStringLiteral("hora"), QTime(agora.hour(), agora.minute()), false);
    Gravar_Registro(log, QStringLiteral("data"), QDate::currentDate(), false);
    Gravar_Registro(log, QStringLiteral("codigo"), codigo, false);
    Gravar_Registro(log, QStringLiteral("nome"), nome, false);
    Gravar_Registro(log, QStringLiteral("operador"), operador, false);
    Gravar_Registro(log, QStringLiteral("qtd_real"), qtdReal, false);
    Gravar_Registro(log, QStringLiteral("qtd_nova"), qtdNova, false);
    Modo_Nuvem().Replicar_Nuvem = 0;
    return Gravar_Registro(log, QStringLiteral("cd_desc"), TValorSql::Inteiro(Gerar_Chave(QStringLiteral("CD_DESC"))), true);
}

// Data_Hora_Servidor has to run before Data_Servidor is read. If no valid server time is held,
// this machine's clock stands in. The time of day in the text is taken from this machine in either
// case.
TCarimboProduto Carimbo_Produto() {
    Data_Hora_Servidor();
    TCarimboProduto c;
    c.servidor = Modo_Nuvem().Data_Servidor.isValid() ? Modo_Nuvem().Data_Servidor : QDateTime::currentDateTime();
    c.operador = Operador().Usuario_Nome;
    c.alteracao = Texto_Ultima_Alteracao(c.servidor.date(), QTime::currentTime(), c.operador);
    return c;
}

QString Texto_Ultima_Alteracao(const QDate &data, const QTime &hora, const QString &operador) {
    return QStringLiteral("Última alteração: ") + data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
           hora.toString(QStringLiteral("hh:mm")) + QStringLiteral(" - ") + operador;
}

// A cd_produto of 0 means a new product. The new key and the change text reach `p` only after the
// unit succeeds, so a failed new product still counts as new on the next try. The supplier codes
// are already closed with their semicolon by then, even on failure.
bool Gravar_Produto(TProduto &p, const TGravacaoProduto &g) {
    const auto [servidor, operador, alteracao] = Carimbo_Produto();
    p.codigo_fornecedores = Fechar_Codigos_Fornecedores(p.codigo_fornecedores);
    const bool editar = p.cd_produto != 0;
    qint64 cd = p.cd_produto;

    // The picture files go first: the picture upload thread takes the committed `processar`
    // mark as "the file is there", and a mark it finds without its file is cleared unsent.
    if (g.gravarImagem) Gravar_Arquivos_Imagem(p.codigo, p.imagem);
    const bool ok = Executar_Unidade([&] {
        // Starts again from the loaded key, so a run of this block never inherits a key generated
        // by an earlier one.
        cd = p.cd_produto;
        if (editar) {
            // The row keeps its other columns: a changed code renames it in place.
            const QString anterior = g.codigoAnterior.trimmed();
            // The rename must precede the column write, which finds its row by code: going from
            // "000010" to "000025", a search for "000025" would otherwise miss the existing row.
            // The local row is found by its key, the cloud row by its former code.
            if (!anterior.isEmpty() && anterior != p.codigo) {
                Executar_Comando(QStringLiteral("update produtos set codigo = ? where cd_produto = ?"), {p.codigo, cd});
                Enviar_Comando_Nuvem(QStringLiteral("update produtos set codigo=? where codigo=?"), {p.codigo, anterior});
            }
        } else {
            // The value drawn here is not used; the product keeps the code in p.codigo.
            Gerar_Chave(QStringLiteral("CODIGO_PRODUTO"));
            cd = Gerar_Chave(QStringLiteral("CD_PRODUTO"));
        }
        const QString t = QStringLiteral("PRODUTOS");
        // Only gathers a column for the row; nothing is written until the call that passes true.
        auto par = [&](const char *campo, const TValorSql &v) { Gravar_Registro(t, QLatin1String(campo), v, false); };
        par("CD_EMPRESA", Variaveis().principal.Cd_Empresa);
        par("NOME", p.nome);
        par("descricao", p.descricao);
        par("grupo", p.grupo);
        par("tipo", p.tipo);
        par("CODIGO_BARRA", p.codigo_barra);
        par("custo", p.custo);
        par("lucro", p.lucro);
        par("venda", p.venda);
        par("preco2", p.preco2);
        par("preco_app", p.preco_app);
        par("PROMOCAO", p.promocao);
        // An invalid date is left out of the write instead of being stored as empty, so an edited
        // row keeps the date it had. The same holds for ultima_venda.
        if (p.validade.isValid()) par("VALIDADE", p.validade);
        par("PRECO_PROMOCAO", p.preco_promocao);
        par("ESTOQUE", p.estoque);
        par("ESTOQUE_MINIMO", p.estoque_minimo);
        par("ESTOQUE_MAXIMO", p.estoque_maximo);
        if (p.ultima_venda.isValid()) par("ultima_venda", p.ultima_venda);
        par("OP_UNIDADE", p.op_unidade);
        par("UNIDADE", p.unidade);
        par("EXPORTAR_COMANDA", p.exportar_comanda ? 1 : 0);
        par("COBRAR_TAXA_SERVICO", p.cobrar_taxa_servico ? 1 : 0);
        par("PREPARO", p.preparo ? 1 : 0);
        par("DISPONIVEL", p.disponivel ? 1 : 0);
        par("pausar_venda", p.pausar_venda ? 1 : 0);
        par("pesavel", p.pesavel ? 1 : 0);
        par("validade2", p.validade2);
        par("sugerir_codigo", p.sugerir_codigo);
        par("sugerir_descricao", p.sugerir_descricao);
        par("ncm", p.ncm);
        par("CST", p.cst);
        par("CFOP", p.cfop);
        par("CEST", p.cest);
        par("ALIQ_ICMS", p.aliq_icms);
        par("icms_desonerado", p.icms_desonerado);
        par("mva", p.mva);
        par("peso", p.peso);
        par("codigo_fornecedores", p.codigo_fornecedores);
        for (int n = 0; n < 5; ++n) {
            const QString i = QString::number(n + 1);
            Gravar_Registro(t, QStringLiteral("COMBO_CODIGO") + i, p.combo[n].codigo, false);
            Gravar_Registro(t, QStringLiteral("COMBO_DESCRICAO") + i, p.combo[n].descricao, false);
            Gravar_Registro(t, QStringLiteral("COMBO_QUANT") + i, p.combo[n].quant, false);
            Gravar_Registro(t, QStringLiteral("COMBO_TOTAL") + i, p.combo[n].unitario, false);
        }
        // The picture travels with the record, so the cloud copy and the outbox carry it too.
        if (g.gravarImagem) par("IMAGEM", TValorSql::Bytes(p.imagem));
        par("processar", 1);
        par("alterou_img", 1);
        par("random", QString::number(QRandomGenerator::global()->bounded(9999)));
        par("DATA_ULTIMA", servidor.date());
        par("ALTERACAO", alteracao);
        par("codigo1_complemento", p.codigo1_complemento);
        Modo_Nuvem().Replicar_Nuvem = 1;
        par("CD_PRODUTO", TValorSql::Inteiro(cd));
        Modo_Nuvem().Replicar_Nuvem = 1;
        // The code comes last because this call names the row and writes the columns gathered
        // above. A refusal makes the block return false, and the save fails.
        if (!Gravar_Registro(t, QStringLiteral("codigo"), p.codigo, true)) return false;

        // The normalisation mark is the local row's own: the cloud copy has no such column.
        if (g.gravarImagem && g.img115) {
            // This second write finds the row by CD_PRODUTO, so it must follow the main one: a new
            // product has no row before that.
            Gravar_Registro(t, QStringLiteral("IMG115"), 1, false);
            Modo_Nuvem().Replicar_Nuvem = 0;
            if (!Gravar_Registro(t, QStringLiteral("CD_PRODUTO"), TValorSql::Inteiro(cd), true)) return false;
        }

        // A new product logs zero as its former quantity; an edit from 12 to 20 logs 12 and 20.
        if (!Gravar_Log_Produto(p.codigo, p.nome, operador, editar ? g.estoqueAnterior : Currency(), p.estoque)) return false;

        // A new product passes an empty former code, so gravarListas has no older links to look
        // for.
        if (g.gravarListas && !gravarListas(p, cd, editar ? g.codigoAnterior.trimmed() : QString())) return false;

        if (Ler_Ini(Ini_Configuracoes(), kIni_SINCRONIZAR_ESTOQUE_NUVEM).trimmed() ==
            QLatin1String("1"))
            Enviar_Comando_Nuvem(QStringLiteral("update produtos set estoque=? where codigo=?"), {p.estoque, p.codigo});
        return true;
    });
    if (!ok) return false;
    p.cd_produto = cd;
    p.alteracao = alteracao;
    return true;
}

// Works on the code as loaded, not on one being typed, and refuses a blank code before touching
// anything. Sheet rows hold both the key and the code, so they are deleted by each; a key of 0
// skips the first. The sheet is removed locally only, while the product and its extras links are
// also removed from the cloud copy.
bool Excluir_Produto(const QString &codigoCarregado, qint64 cd_produto) {
    if (codigoCarregado.trimmed().isEmpty()) return false;
    return Executar_Unidade([&] {
        if (cd_produto != 0) Executar_Comando(QStringLiteral("delete from PRODUTOS_COMPOSICAO where cd_produto = ?"), {cd_produto});
        Executar_Comando(QStringLiteral("delete from PRODUTOS_COMPOSICAO where codigo = ?"), {codigoCarregado.trimmed()});
        Modo_Nuvem().Replicar_Nuvem = 1;
        Excluir_Registro(QStringLiteral("PRODUTOS"), QStringLiteral("codigo"), codigoCarregado.trimmed());
        Modo_Nuvem().Replicar_Nuvem = 1;
        Excluir_Registro(QStringLiteral("produtos_opcionais"), QStringLiteral("codigo_produto"), codigoCarregado.trimmed());
        return true;
    });
}
