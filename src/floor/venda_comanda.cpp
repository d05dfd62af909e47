/*
 * Turns what the operator types on the order pad or at the counter into sale rows, and formats
 * those rows for the receipt-like view. An entry is normalised, matched to a product (by code, bar
 * code or weighing label), tested against the stock and then written inside one Executar_Unidade;
 * shared state is updated and tickets are printed after that unit has ended. Pads go to comanda
 * and comanda_descricao, while counter items wait in pdv_descricao_temp, keyed by workstation and
 * item number. Venda_Comanda() carries the pad number, the last counter item and the seller
 * between calls. Modo_Nuvem().Replicar_Nuvem and Complemento_Where are set right before the write
 * or delete they are meant for, so those lines must stay together.
 */
#include "floor/venda_comanda.h"

#include "shell/banco/movimento.h"

#include "sales/complementos.h"
#include "sales/exclusao_item.h"
#include "floor/fechamento_balcao.h"
#include "floor/releitura.h"
#include "sales/lancamento_mesa.h"
#include "sales/mapa_mesas.h"
#include "sales/reserva_fechamento.h"
#include "printing/tickets_combo.h"
#include "printing/tickets_setor.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/item_manual.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"
#include "shell/registro/monitor_producao.h"

#include <QDate>
#include <QTime>

namespace {

// Trimmed, so blanks around a value in the file do not upset the comparisons with "0" and "1" made
// below.
QString ini(const TChaveIni &chave) { return Ler_Ini(Ini_Configuracoes(), chave).trimmed(); }

// The column order is a contract with produtoDe, which reads by position. Buscar_Produto_Venda
// writes its own select with the same five columns first, so a change here must be made there too.
const QString kColunasProduto = QStringLiteral("select codigo, venda, nome, estoque, preco2 from produtos where ");

// The braces follow the member order of TProdutoVenda, not the select: code, name, sale price,
// preco2, stock, taken from columns 0, 2, 1, 4 and 3.
TProdutoVenda produtoDe(const TConsulta &q) {
    return {q.Fields(0).AsString().trimmed(), q.Fields(2).AsString().trimmed(), q.Fields(1).AsCurrency(),
            q.Fields(4).AsCurrency(), q.Fields(3).AsCurrency()};
}

// The condition is pasted into the statement, so it must be fixed text with exactly one "?"; what
// the operator typed goes in as the bound value. Just the first row is read, and no row gives
// nullopt.
std::optional<TProdutoVenda> produtoOnde(const QString &condicao, const QString &valor) {
    auto q = Abrir_Consulta(kColunasProduto + condicao, {valor});
    if (q->Eof()) return std::nullopt;
    return produtoDe(*q);
}

// Text that is no number becomes "1"; a numeric text stays as typed, "0" included, because the
// launch does its own check in normalizarEntrada.
QString quantidadeTexto(const QString &q) { return E_Numero(q.trimmed()) ? q.trimmed() : QStringLiteral("1"); }

// For text that may be half typed: whatever does not parse as money becomes the fallback instead
// of an error.
Currency moedaOu(const QString &t, Currency padrao) { return Texto_Para_Moeda(t.trimmed()).value_or(padrao); }

// The weight a label's price buys at the product's price: "##,##0.000", "0" when either is 0.
QString pesoEtiqueta(Currency preco, Currency venda) {
    // Also keeps the division below away from a zero price. A label of 12.50 on a product sold at
    // 25.00 gives half a unit, written with three decimals.
    if (preco <= Currency{} || venda <= Currency{}) return QStringLiteral("0");
    return (preco / venda).formatQ(3);
}

// Reads by column name, so it serves "select *" on both comanda_descricao and pdv_descricao_temp.
// The quote and the seller are left to Ler_Buffer_Balcao, which reads them from the counter's
// table.
TItemVenda itemDe(const TConsulta &q) {
    TItemVenda i;
    i.item = q.FieldByName(QStringLiteral("item")).AsInteger();
    i.codigo = q.FieldByName(QStringLiteral("codigo")).AsString().trimmed();
    i.descricao = q.FieldByName(QStringLiteral("descricao")).AsString().trimmed();
    i.obs = q.FieldByName(QStringLiteral("obs")).AsString().trimmed();
    i.quantidade = q.FieldByName(QStringLiteral("quantidade")).AsCurrency();
    i.unitario = q.FieldByName(QStringLiteral("unitario")).AsCurrency();
    i.total = q.FieldByName(QStringLiteral("total")).AsCurrency();
    i.cd_desc = q.FieldByName(QStringLiteral("cd_desc")).AsLargeInt();
    return i;
}

// What is shown as available is the stock less what is already reserved: with 10 in stock and 8
// reserved, a request for 3 is refused with 2 available.
QString estoqueCurto(Currency estoque, Currency reservado) {
    return QStringLiteral("Produto sem estoque suficiente.\rEstoque disponível: ") + Texto_Quantidade(estoque - reservado);
}

// The stock test of both screens (ESTOQUE_NEGATIVO "0"): the reservations of every pad and every
// counter buffer of every workstation, plus this quantity, may reach the stock but not pass it.
std::optional<QString> testarEstoque(const QString &codigo, Currency quantidade) {
    // Any value other than "0", an empty one included, switches the test off and lets the launch
    // go on without reading the stock.
    if (ini(kIni_ESTOQUE_NEGATIVO) != QLatin1String("0")) return std::nullopt;
    auto q = Abrir_Consulta(QStringLiteral("select estoque from produtos where codigo = ?"), {codigo});
    // A product that is not found counts as stock zero, so any quantity above zero is refused
    // unless reservations are negative.
    const Currency estoque = q->Eof() ? Currency{} : q->Fields(0).AsCurrency();
    const Currency reservado = Quantidade_Reservada(codigo);
    // The comparison is strict: with 10 in stock and 7 reserved, 3 more reach 10 and pass, while 4
    // are refused.
    if (reservado + quantidade > estoque) return estoqueCurto(estoque, reservado);
    return std::nullopt;
}

// Fills the part of a monitor row both modules share, with the logged-in operator as attendant.
// chave_nova and descricao_completa keep their defaults; monitorBalcao sets them for the counter.
TItemMonitor itemMonitor(qint64 chave, const QString &codigo, const QString &nome, const QString &numero,
                         const QString &modulo, const QString &quantidade, const QString &complemento) {
    TItemMonitor m;
    m.cd_desc = QString::number(chave);
    m.codigo = codigo;
    m.nome = nome;
    m.numero = numero;
    m.modulo = modulo;
    m.garcom = QStringLiteral("Atendente: ") + Operador().Usuario_Nome.trimmed();
    m.quantidade = quantidade;
    m.complemento = complemento;
    return m;
}

// The combo components of one sold line, as new combo rows of the module.
bool gravarCombo(const QString &codigo, Currency quantidade, const QString &obs, const QString &nomeCombo, qint64 pedido,
                 const QString &tipo) {
    // The fields are read by position below: component n has its code in column 2 + n and its
    // quantity in column 7 + n, so the two runs of five columns must stay in this order.
    auto p = Abrir_Consulta(QStringLiteral("select nome, tipo, COMBO_CODIGO1, COMBO_CODIGO2, COMBO_CODIGO3, COMBO_CODIGO4, "
                                           "COMBO_CODIGO5, COMBO_QUANT1, COMBO_QUANT2, COMBO_QUANT3, COMBO_QUANT4, COMBO_QUANT5 "
                                           "from produtos where codigo = ?"),
                            {codigo});
    // A product that is missing or is no combo has nothing to write, and that is a success: the
    // callers take false as a reason to fail their whole unit.
    if (p->Eof() || p->Fields(1).AsString().trimmed() != QLatin1String("Combo")) return true;
    // The name on the sold line wins over the catalogue's, so the components appear under what the
    // operator sold.
    const QString nome = nomeCombo.isEmpty() ? p->Fields(0).AsString().trimmed() : nomeCombo;
    for (int n = 0; n < 5; ++n) {
        const QString comp = p->Fields(2 + n).AsString().trimmed();
        if (comp.isEmpty()) continue;
        auto c = Abrir_Consulta(QStringLiteral("select codigo, nome, descricao from produtos where codigo = ?"), {comp});
        // A component code with no product behind it is skipped without failing the sale.
        if (c->Eof()) continue;
        const ProdutoComponente pc{c->Fields(0).AsString().trimmed(), c->Fields(1).AsString().trimmed(),
                                   c->Fields(2).AsString().trimmed()};
        // The component quantity is per combo: 2 combos with 3 of a component give 6, passed on as
        // text with two decimals.
        if (!Inserir_Combo((quantidade * p->Fields(7 + n).AsCurrency()).formatQ(2), obs, Operador().Usuario_Nome.trimmed(), pedido,
                           tipo, nome, pc, Variaveis().principal.IP_Estacao))
            return false;
    }
    return true;
}

// The columns every item row of the two screens carries, then the row's own.
std::vector<TParSql> colunasItem(const QString &ip, const QString &codigo, const QString &descricao, Currency quantidade,
                                 Currency unitario, Currency total, std::vector<TParSql> outras) {
    // Discount and surcharge are written as zero for each new row. The table-specific columns come
    // last, which is how pads add cd_pedido, obs and ITEM while the counter adds obs, or the quote
    // and seller.
    std::vector<TParSql> v = {{QStringLiteral("IP"), ip},
                              {QStringLiteral("CODIGO"), codigo},
                              {QStringLiteral("DESCRICAO"), descricao},
                              {QStringLiteral("DESCONTO"), Currency{}},
                              {QStringLiteral("ACRESCIMO"), Currency{}},
                              {QStringLiteral("QUANTIDADE"), quantidade},
                              {QStringLiteral("UNITARIO"), unitario},
                              {QStringLiteral("TOTAL"), total}};
    v.insert(v.end(), outras.begin(), outras.end());
    return v;
}

// Refuses a launch: the field to focus and the message, if any.
void recusar(TResultadoVendaItem &r, const char *foco, const QString &mensagem = {}) {
    // The focus is a plain key, one of "comanda", "codigo", "quantidade" or "unitario" in this
    // code, so nothing here depends on a widget; the screen turns it into a field.
    r.foco = QString::fromLatin1(foco);
    r.mensagem = mensagem;
}

// The entry as both launches take it: a unit price that is not a number becomes "0,00" and one
// not above 0 stops the launch (the unit-price field focused when enabled, no message); a numeric
// code gets six digits; a quantity that is not a number above 0 becomes "1".
bool normalizarEntrada(TResultadoVendaItem &r, const QString &unitario, const QString &codigo, const QString &quantidade,
                       bool unitarioHabilitado, Currency &valorUnitario) {
    // The normalised texts are stored in the result as they are worked out, so a refusal further
    // down still hands back what was settled before it.
    r.unitario = E_Numero(unitario.trimmed()) ? unitario.trimmed() : QStringLiteral("0,00");
    valorUnitario = moedaOu(r.unitario, Currency{});
    if (valorUnitario <= Currency{}) {
        // With a price the operator may type, the box is where it goes; otherwise the product has
        // none and nothing typed here can sell it: said by its name, and the next code goes into
        // "Código".
        QString nome;
        if (!unitarioHabilitado) {
            const QString c = codigo.trimmed();
            // The test below is on valida and not on etiqueta: a code typed as 25 begins with 2
            // like a label, yet it is no readable one and must be looked up as product 000025.
            const TEtiquetaPesavel e = Ler_Etiqueta_Pesavel(c);
            const auto p = e.valida ? produtoOnde(QStringLiteral("codigo = ?"), e.codigo)
                                    : Produto_Por_Codigo(E_Numero(c) ? Numero_Com_Digitos(c, 6) : c);
            if (p) nome = p->nome;
        }
        // The name stays empty when the price box is enabled or the product was not found, so the
        // message has to be worded without it in those cases.
        const TRecusaPreco recusa = Recusar_Preco_Venda(nome, valorUnitario, unitarioHabilitado);
        recusar(r, recusa.digitarPreco ? "unitario" : "codigo", recusa.mensagem);
        return false;
    }
    r.codigo = codigo.trimmed();
    if (E_Numero(r.codigo)) r.codigo = Numero_Com_Digitos(r.codigo, 6);
    r.quantidade = quantidade.trimmed();
    // This must come before the fallback to "1": a numeric text that E_Quantidade rejects, such as
    // a bar code read into the box, is refused with a message instead of being sold as some
    // quantity.
    if (E_Numero(r.quantidade) && !E_Quantidade(r.quantidade)) {
        recusar(r, "quantidade", Texto_Quantidade_Invalida(r.quantidade, QStringLiteral("Quantidade")));
        return false;
    }
    // Reached with text that is no number, or with a number accepted above. An empty box therefore
    // sells one unit.
    if (!E_Numero(r.quantidade) || moedaOu(r.quantidade, Currency{}) <= Currency{}) r.quantidade = QStringLiteral("1");
    return true;
}

// The pad number comes from the shared state, so a launch has to store it in Venda_Comanda()
// before it prints.
VariaveisTicket variaveisTicket() {
    VariaveisTicket v;
    v.IP_Estacao = Variaveis().principal.IP_Estacao;
    v.Rotulo_Mesa = Salao().Rotulo_Mesa;
    v.Numero_Comanda_Atual = Venda_Comanda().Numero_Comanda;
    return v;
}

} // namespace

// One object for the whole process, created at the first call; both launches and the ticket
// variables work on this same state.
TVarVendaComanda &Venda_Comanda() {
    static TVarVendaComanda v;
    return v;
}

// Assigns fresh values into the same object, so references already taken from Venda_Comanda() stay
// valid and see the reset.
void Reiniciar_Venda_Comanda() { Venda_Comanda() = TVarVendaComanda{}; }

// ---------------------------------------------------------------- labels and lookup

TEtiquetaPesavel Ler_Etiqueta_Pesavel(const QString &codigo, const QString &inicial, const QString &tamanho) {
    // Two flags come back: etiqueta says the code starts like a label, valida that its digits
    // could be read. With inicial 2 and tamanho 6, "2001234015990" gives code 001234 and price
    // 15.99: characters 2 to 7 are the code, the next three the whole part, the next two the
    // cents, and the last digit is not read.
    TEtiquetaPesavel e;
    bool ok1 = false, ok2 = false;
    const int ini = inicial.trimmed().toInt(&ok1);
    const int tam = tamanho.trimmed().toInt(&ok2);
    const QString c = codigo.trimmed();
    // Settings that are not positive numbers switch label reading off, and each code is then an
    // ordinary one.
    if (!ok1 || !ok2 || ini < 1 || tam < 1 || !c.startsWith(QLatin1Char('2'))) return e;
    e.etiqueta = true;
    // The setting counts positions from 1 and mid() from 0, hence the minus one. mid() returns a
    // shorter text when the code ends early, which the length tests below turn into an unreadable
    // label.
    const QString parte = c.mid(ini - 1, tam);
    const QString reais = c.mid(7, 3), centavos = c.mid(10, 2);
    const auto todosDigitos = [](const QString &t, int n) {
        if (t.size() != n) return false;
        for (const QChar ch : t)
            if (!ch.isDigit()) return false;
        return true;
    };
    if (parte.size() != tam || !todosDigitos(parte, tam) || !todosDigitos(reais, 3) || !todosDigitos(centavos, 2)) return e;
    e.valida = true;
    // Padded with zeros to six digits like the product codes: a five-digit part 01234 becomes
    // 001234.
    e.codigo = QStringLiteral("%1").arg(parte.toLongLong(), 6, 10, QLatin1Char('0'));
    // Put together in whole cents, so no fraction is rounded: 015 and 99 make 1599 cents.
    e.preco = Currency::fromCents(reais.toLongLong() * 100 + centavos.toLongLong());
    return e;
}

// Takes the position and length of the product code from the settings; the longer overload gets
// them as arguments and reads no setting.
TEtiquetaPesavel Ler_Etiqueta_Pesavel(const QString &codigo) {
    return Ler_Etiqueta_Pesavel(codigo, ini(kIni_PESAVEL_INICIAL), ini(kIni_PESAVEL_TAMANHO));
}

// Both sides are in upper case, so letters in a code match however they were typed. The caller
// pads numeric codes first, as this function does not.
std::optional<TProdutoVenda> Produto_Por_Codigo(const QString &codigo) {
    return produtoOnde(QStringLiteral("upper(codigo) = ?"), codigo.trimmed().toUpper());
}

QString Total_Linha(const QString &quantidade, const QString &unitario) {
    if (Quantidade_Sem_Total(quantidade)) return {};
    return (moedaOu(quantidade, Currency::fromUnits(1)) * moedaOu(unitario, Currency{})).rounded(2).formatQ(2);
}

// The two screens search in a different order: the pad reads a label first, while the counter
// tries product code and bar code first and takes the label as a last resort. An empty code
// returns before any lookup.
TBuscaVenda Buscar_Produto_Venda(TTelaVenda tela, const QString &codigo, const QString &quantidade) {
    TBuscaVenda r;
    QString c = codigo.trimmed();
    if (c.isEmpty()) return r;
    // Padding precedes the label reading on purpose: 25 becomes 000025, no longer starts with 2
    // and is not taken for a label.
    if (E_Numero(c)) c = Numero_Com_Digitos(c, 6);
    r.codigo = c;
    r.quantidade = quantidadeTexto(quantidade);

    const TEtiquetaPesavel e = Ler_Etiqueta_Pesavel(c);
    // Fills the result from the label; used at two points below so that each screen can call it at
    // its own place in the order.
    const auto porEtiqueta = [&]() {
        r.etiqueta = true;
        if (!e.valida) {
            r.resultado = TBuscaVenda::EtiquetaInvalida;
            return;
        }
        const auto p = produtoOnde(QStringLiteral("codigo = ?"), e.codigo);
        if (!p) {
            // On the pad an unknown label is reported as such; on the counter it leads to the
            // product search like any unknown code.
            r.resultado = tela == TTelaVenda::Comanda ? TBuscaVenda::EtiquetaNaoEncontrada : TBuscaVenda::Pesquisar;
            return;
        }
        r.produto = *p;
        r.precoEtiqueta = e.preco;
        // The weight bought by the label's price replaces the quantity that was typed.
        r.quantidade = pesoEtiqueta(e.preco, p->venda);
        r.resultado = TBuscaVenda::Encontrado;
        // The order pad keeps the whole label in its code field: its launch reads the label again.
        if (tela == TTelaVenda::Balcao) r.codigo = p->codigo;
    };

    if (tela == TTelaVenda::Comanda && e.etiqueta) {
        porEtiqueta();
        return r;
    }
    // Code first, then bar code: one statement, a code match ordered before a bar-code match.
    std::optional<TProdutoVenda> p;
    {
        const QString u = c.toUpper();
        // The same five columns as kColunasProduto come first because produtoDe reads them by
        // position. "order by 6" sorts on ordem, so if one product has the text as its code and
        // another as its bar code, the first of them is the row kept.
        auto q = Abrir_Consulta(QStringLiteral("select codigo, venda, nome, estoque, preco2, case when upper(codigo) = ? then 0 "
                                               "else 1 end as ordem from produtos where upper(codigo) = ? or upper(codigo_barra) = ? "
                                               "order by 6 rows 1"),
                                {u, u, u});
        if (!q->Eof()) p = produtoDe(*q);
    }
    // The code handed back is the product's own, so after a bar code was read the entry row
    // continues with the code the launch looks for.
    if (p) {
        r.produto = *p;
        r.codigo = p->codigo;
        r.resultado = TBuscaVenda::Encontrado;
        return r;
    }
    // Just the counter arrives here with a label, since the pad has already returned above.
    if (e.etiqueta) {
        porEtiqueta();
        return r;
    }
    r.resultado = TBuscaVenda::Pesquisar;
    return r;
}

// ---------------------------------------------------------------- view

namespace {
// Centres on 42 columns by blanks on the left: a text of 10 characters gets 16. One longer than 42
// gets none and is not cut.
QString centrado(const QString &t) { return QString(std::max(0, static_cast<int>((42 - t.size()) / 2)), QLatin1Char(' ')) + t; }
} // namespace

// The titles stand above the columns built by Linhas_Item_Venda, so widths changed there need the
// same change here.
QStringList Cabecalho_Venda(const QString &fantasia, const QString &frase) {
    const QString tracos(43, QLatin1Char('-'));
    return {centrado(fantasia), centrado(frase), tracos, QStringLiteral("ITEM CÓDIGO                       DESCRIÇÃO"),
            QStringLiteral("QUANTIDADE  x  UNITÁRIO            TOTAL R$"), tracos};
}

QString Quantidade_Exibida(const QString &texto) {
    const QString t = texto.trimmed();
    // A comma in first or second place marks a quantity with at most one whole digit, which is
    // shown with three decimals: "0,5" and ",5" both become half with three decimals, while "12,5"
    // stays as typed. A missing leading zero is added before parsing.
    if ((t.size() > 0 && t.at(0) == QLatin1Char(',')) || (t.size() > 1 && t.at(1) == QLatin1Char(',')))
        if (const auto v = Texto_Para_Moeda(t.startsWith(QLatin1Char(',')) ? QLatin1Char('0') + t : t)) return v->formatQ(3);
    return t;
}

QString Quantidade_Exibida(Currency quantidade) { return Quantidade_Exibida(Texto_Quantidade(quantidade)); }

// The first line is 3 + 2 + 14 + 23 = 42 columns: number, gap, code, name. The last is 15 + 5 + 8
// + 15 = 43: quantity, the "x", unit price, total. Both rely on the view's fixed-pitch font.
QStringList Linhas_Item_Venda(int item, const QString &codigo, const QString &nome, const QString &quantidade,
                              Currency unitario, Currency total) {
    // A name longer than its 23 columns (a pizza's size, flavours and border, an item's note)
    // goes on in the lines below it, right-aligned with it: none of it is cut.
    QStringList nomes = Quebrar_Em_Colunas(nome, 23);
    // takeFirst() below needs at least one element, and an empty name may yield none.
    if (nomes.isEmpty()) nomes << QString();
    QStringList r{QStringLiteral("%1").arg(item, 3, 10, QLatin1Char('0')) + QStringLiteral("  ") + Alinhar_Esquerda(codigo.trimmed(), 14) +
                  Alinhar_Direita(nomes.takeFirst(), 23)};
    // takeFirst() has removed the first piece, so only the continuation is written here; aligning
    // to 42 keeps it under the name's right edge.
    for (const QString &n : nomes) r << Alinhar_Direita(n, 42);
    r << Alinhar_Direita(quantidade, 15) + QStringLiteral("  x  ") + Alinhar_Esquerda(unitario.formatQ(2), 8) +
             Alinhar_Direita(total.formatQ(2), 15);
    return r;
}

// ---------------------------------------------------------------- order pads

QString TComandaAberta::legenda() const {
    // Number, line break, dot, name: the dot is what Numero_Da_Legenda looks for to get the number
    // back, so the two functions must change together.
    return nome_cliente.trimmed().isEmpty() ? numero.trimmed() : numero + QStringLiteral("\r.") + nome_cliente;
}

std::vector<TComandaAberta> Listar_Comandas_Abertas() {
    std::vector<TComandaAberta> v;
    auto q = Abrir_Consulta(QStringLiteral("select nome_cliente, numero from comanda where aberto = 1 order by numero"));
    // The select returns the customer first and the number second; the braces swap them into the
    // order of TComandaAberta.
    for (; !q->Eof(); q->Next()) v.push_back({q->Fields(1).AsString().trimmed(), q->Fields(0).AsString().trimmed()});
    return v;
}

// Cuts at the first dot and trims the line break left before it: "012\r.Cliente" gives "012".
// Without a dot the whole caption is the number.
QString Numero_Da_Legenda(const QString &legenda) {
    const int ponto = static_cast<int>(legenda.indexOf(QLatin1Char('.')));
    return (ponto < 0 ? legenda : legenda.left(ponto)).trimmed();
}

// The form in which pads are stored and searched: "7" becomes "007". Text that is no number is
// just trimmed.
QString Numero_Comanda_000(const QString &texto) {
    const QString t = texto.trimmed();
    return E_Numero(t) ? Numero_Com_Digitos(t, 3) : t;
}

// Returns the key of the open pad with this number, or 0, which the callers read as no open pad.
// The number is compared as given, so it must already be in the three-digit form.
qint64 Comanda_Aberta(const QString &numero) {
    auto q = Abrir_Consulta(QStringLiteral("select count(*) as tot, cd_pedido from comanda where aberto = 1 and numero = ? "
                                           "group by cd_pedido"),
                            {numero});
    if (q->Eof() || q->Fields(0).AsInteger() != 1) return 0;
    return q->Fields(1).AsLargeInt();
}

std::vector<TItemVenda> Itens_Comanda(qint64 cd_pedido) {
    std::vector<TItemVenda> v;
    auto q = Abrir_Consulta(QStringLiteral("select * from comanda_descricao where cd_pedido = ? order by item"), {cd_pedido});
    for (; !q->Eof(); q->Next()) v.push_back(itemDe(*q));
    return v;
}

// Checks and questions come first, then one unit that finds or opens the pad and writes the item,
// its reservation, extras, monitor row and combo components. The shared state and the ticket
// follow only when that unit succeeded. A refusal leaves by the lambda below, with the field to
// focus.
TResultadoComanda Lancar_Item_Comanda(const TLancamentoComanda &l) {
    TResultadoComanda r;
    const auto recusa = [&r](const char *foco, const QString &mensagem = {}) {
        recusar(r, foco, mensagem);
        return r;
    };
    // A pad number that is no number becomes "000", which the next test refuses together with zero
    // and negative ones.
    r.comanda = E_Numero(l.comanda.trimmed()) ? l.comanda.trimmed() : QStringLiteral("000");
    if (moedaOu(r.comanda, Currency{}) <= Currency{}) return recusa("comanda", QStringLiteral("Núméro comanda inválido."));
    Currency unitario;
    if (!normalizarEntrada(r, l.unitario, l.codigo, l.quantidade, l.unitarioHabilitado, unitario)) return r;

    std::optional<TProdutoVenda> produto;
    Currency totalItem;
    // The pad's code field still holds the whole label, so it is read again here, ahead of any
    // product lookup, in the same order the search uses for this screen.
    if (const TEtiquetaPesavel e = Ler_Etiqueta_Pesavel(r.codigo); e.etiqueta) {
        if (!e.valida) return recusa("codigo", kEtiquetaInvalida);
        produto = produtoOnde(QStringLiteral("codigo = ?"), e.codigo);
        if (!produto) return recusa("codigo");
        // The label's own price is the line's total; the weight it buys is the quantity.
        r.quantidade = pesoEtiqueta(e.preco, produto->venda);
        // The total is not recomputed from the rounded weight: a label of 10.00 at 30.00 gives
        // 0.333, and 0.333 at 30.00 would charge 9.99.
        totalItem = e.preco;
    } else {
        produto = Produto_Por_Codigo(r.codigo);
        if (!produto) return recusa("codigo");
    }
    r.codigo = produto->codigo;
    r.nome = produto->nome;
    const Currency qtd = moedaOu(r.quantidade, Currency{});
    // Zero still means that no label price was taken, so the total is quantity times the entry's
    // unit price, rounded to cents.
    if (totalItem == Currency{}) totalItem = (qtd * unitario).rounded(2);

    if (const auto falta = testarEstoque(r.codigo, qtd)) return recusa("quantidade", *falta);

    r.comanda = Numero_Comanda_000(r.comanda);
    // The pad on screen closed elsewhere: the item would silently open a new sale on its number.
    const auto fechadaNaTela = [&l](qint64 aberta) { return l.comandaTela != 0 && aberta != l.comandaTela; };
    // Checked here so the operator is not asked for a customer or extras in vain, and again inside
    // the unit, because the pad may be closed while those questions are open. A comandaTela of 0
    // means no pad to compare with.
    if (const qint64 aberta = Comanda_Aberta(r.comanda); fechadaNaTela(aberta)) {
        r.comandaFechada = true;
        r.descartarItem = true;
        return recusa("comanda", Mensagem_Comanda_Fechada_Outra_Estacao(r.comanda, aberta != 0));
    }
    QString cliente;
    // The customer is asked for only when the pad would be new; a cancelled question leaves the
    // name empty. Asking before the unit starts keeps the database work from waiting for the
    // operator.
    if (Comanda_Aberta(r.comanda) == 0 && ini(kIni_SOLICITAR_CLIENTE_COMANDA) == QLatin1String("1") && l.perguntarCliente)
        cliente = l.perguntarCliente().value_or(QString()).trimmed();
    std::vector<TOpcionalEscolhido> opcionais;
    if (l.escolherOpcionais && Produto_Tem_Opcionais(r.codigo)) opcionais = l.escolherOpcionais(r.codigo);
    Currency extras;
    // Extras are priced per unit of the item. Two items of 10.00, each with one extra of 3.00,
    // total 20.00 + 2 x 3.00 = 26.00.
    for (const TOpcionalEscolhido &o : opcionais) extras += o.quant * o.preco;
    const Currency totalComExtras = (totalItem + qtd * extras).rounded(2);

    const QString ip = Variaveis().principal.IP_Nome_Estacao;
    const bool monitor = ini(kIni_MONITOR_PRODUCAO_COMANDA) == QLatin1String("1");
    // The setting disables printing, so "0" means the kitchen gets its tickets. The same flag
    // decides whether combo components are written.
    const bool cozinha = ini(kIni_DESATIVAR_IMPRESSAO_CI_COMANDA) == QLatin1String("0");
    bool feito = false;
    try {
        // The body can run more than once when workstations collide, so it must derive its values
        // afresh on each run and must not print or ask anything.
        feito = Executar_Unidade([&] {
            Exigir_Movimento_Aberto();
            // Reset because an earlier run of this body may have set it before it was undone.
            r.criada = false;
            r.cd_pedido = Comanda_Aberta(r.comanda);
            if (r.cd_pedido == 0) {
                // Opening a pad: the counters row is taken first, so that of two workstations opening
                // the same number the later one waits, runs again and finds the first one's pad.
                Executar_Comando(QStringLiteral("update parametros set cd_pedido = coalesce(cd_pedido, 0)"));
                r.cd_pedido = Comanda_Aberta(r.comanda);
            }
            // Thrown rather than returned as false, so that the catch below receives the message
            // and the reason.
            if (fechadaNaTela(r.cd_pedido))
                throw ErroFechamento(ErroFechamento::Motivo::Fechado, Mensagem_Comanda_Fechada_Outra_Estacao(r.comanda, r.cd_pedido != 0));
            if (r.cd_pedido == 0) {
                r.cd_pedido = Gerar_Chave(QStringLiteral("CD_PEDIDO"));
                r.criada = true;
                // The server's date is preferred when it is known; the time of day comes from this
                // machine in either case.
                const QDate data = Modo_Nuvem().Data_Servidor.isValid() ? Modo_Nuvem().Data_Servidor.date() : QDate::currentDate();
                bool ok = false;
                // A cash register number that does not parse is stored as 0.
                const qint64 caixa = Variaveis().movimento.Cd_Caixa_Atual.trimmed().toLongLong(&ok);
                // The time goes through text and back to drop its milliseconds.
                Gravar_Linha_Salao(QStringLiteral("comanda"),
                                   {{QStringLiteral("nome_cliente"), cliente},
                                    {QStringLiteral("IP"), ip},
                                    {QStringLiteral("DATA"), data},
                                    {QStringLiteral("HORA"), QTime::fromString(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")),
                                                                              QStringLiteral("hh:mm:ss"))},
                                    {QStringLiteral("cancelado"), TValorSql::Inteiro(0)},
                                    {QStringLiteral("aberto"), TValorSql::Inteiro(1)},
                                    {QStringLiteral("CD_EMPRESA"), TValorSql::Inteiro(Variaveis().principal.Cd_Empresa)},
                                    {QStringLiteral("operador"), Operador().Usuario_Nome.trimmed()},
                                    {QStringLiteral("numero"), r.comanda},
                                    {QStringLiteral("cd_caixa"), TValorSql::Inteiro(ok ? caixa : 0)}},
                                   QStringLiteral("cd_pedido"), r.cd_pedido);
            } else {
                // The pad's header is touched before its next item number is read: a second
                // workstation adding to the pad meets this change and reads the number after it.
                Executar_Comando(QStringLiteral("update comanda set aberto = aberto where cd_pedido = ?"), {r.cd_pedido});
                // Not across another workstation's closing of the pad.
                Exigir_Comanda_Fora_De_Fechamento(r.cd_pedido);
            }
            // Numbering continues from the highest item, so gaps are not refilled: after items 1,
            // 2 and 5 the next one is 6.
            auto m = Abrir_Consulta(QStringLiteral("select max(item) from comanda_descricao where cd_pedido = ?"), {r.cd_pedido});
            r.item = (m->Eof() ? 0 : m->Fields(0).AsInteger()) + 1;
            // This key ties the item to its reservation, its extras, its monitor row and its
            // ticket.
            r.cd_desc = Gerar_Chave(QStringLiteral("CD_DESC"));
            Gravar_Linha_Salao(QStringLiteral("comanda_descricao"),
                               colunasItem(ip, r.codigo, r.nome, qtd, unitario, totalComExtras,
                                           {{QStringLiteral("cd_pedido"), TValorSql::Inteiro(r.cd_pedido)},
                                            {QStringLiteral("obs"), l.obs.trimmed()},
                                            {QStringLiteral("ITEM"), TValorSql::Inteiro(r.item)}}),
                               QStringLiteral("cd_desc"), r.cd_desc);
            // The reservation carries the item's total without the extras, unlike the item row
            // above, whose total includes them.
            Gravar_Linha_Salao(kTabelaReservaComanda,
                               {{QStringLiteral("CD_PEDIDO"), TValorSql::Inteiro(r.cd_pedido)},
                                {QStringLiteral("ITEM"), TValorSql::Inteiro(r.item)},
                                {QStringLiteral("IP"), ip},
                                {QStringLiteral("CODIGO"), r.codigo},
                                {QStringLiteral("DESCRICAO"), r.nome},
                                {QStringLiteral("QUANTIDADE"), qtd},
                                {QStringLiteral("UNITARIO"), unitario},
                                {QStringLiteral("TOTAL"), totalItem}},
                               QStringLiteral("CD_DESC"), r.cd_desc);
            // Each extra takes a key of its own from the CD_DESC sequence and points to the item
            // by cd_desc. The quantity stored is per unit of the item, not multiplied by the
            // quantity sold.
            for (const TOpcionalEscolhido &o : opcionais)
                Gravar_Linha_Salao(QStringLiteral("comanda_descricao_adicion"),
                                   {{QStringLiteral("cd_desc"), TValorSql::Inteiro(r.cd_desc)},
                                    {QStringLiteral("codigo"), o.codigo.trimmed()},
                                    {QStringLiteral("nome"), o.descricao.trimmed()},
                                    {QStringLiteral("quant"), o.quant.rounded(2)},
                                    {QStringLiteral("preco"), o.preco.rounded(2)}},
                                   QStringLiteral("idx"), Gerar_Chave(QStringLiteral("CD_DESC")));
            if (monitor)
                Lancar_Monitor_Producao(itemMonitor(r.cd_desc, r.codigo, r.nome, r.comanda, QStringLiteral("COMANDA"), r.quantidade, {}));
            // Returning false fails the unit, and the launch is then refused on the code field
            // without a message.
            if (cozinha && !gravarCombo(r.codigo, qtd, {}, r.nome, r.cd_pedido, QStringLiteral("COMANDA"))) return false;
            return true;
        });
    } catch (const ErroFechamento &e) {
        // Both a closed pad and one being closed at another workstation discard the entry, but
        // just the first reports the pad as closed.
        r.comandaFechada = e.motivo() == ErroFechamento::Motivo::Fechado;
        r.descartarItem = true;
        return recusa("comanda", e.mensagem());
    } catch (const ErroMovimentoFechado &e) {
        // With the cash movement closed the entry is not marked for discarding.
        return recusa("comanda", e.mensagem());
    }
    if (!feito) return recusa("codigo");
    r.lancado = true;
    r.total = totalComExtras.formatQ(2);
    r.valorUnitario = unitario;
    r.valorTotal = totalComExtras;
    // Set before the printing below, since variaveisTicket reads the pad number from here.
    Venda_Comanda().Numero_Comanda = r.comanda;
    Salao().Cd_Comanda_Atual = r.cd_pedido;
    // Printing stands outside the unit, so a rerun does not print twice and a ticket shows rows
    // already written.
    if (cozinha && l.imprimir) Imprimir_Comandas_Comanda(r.cd_desc, r.cd_pedido, variaveisTicket());
    return r;
}

// Clears what an open pad leaves behind once it is closed: its monitor rows, found by number, and
// its reservations, found by the sale's key. Reservations left in place would keep counting
// against the stock.
void Concluir_Fechamento_Comanda(qint64 cd_pedido, const QString &numero) {
    Executar_Unidade([&] {
        // The stock left with the closing's own unit.
        Modo_Nuvem().Replicar_Nuvem = 0;
        // Narrows the delete that follows. Counter sales put their own number in the same column
        // under the module "PDV", so the number alone could match their rows too. The flag is set
        // again before the second delete, which then does not depend on what the first left in it.
        Complemento_Where(QStringLiteral("modulo"), QStringLiteral("COMANDA"));
        Excluir_Registro(QStringLiteral("monitor_producao"), QStringLiteral("numero"), numero);
        Modo_Nuvem().Replicar_Nuvem = 0;
        Excluir_Registro(kTabelaReservaComanda, QStringLiteral("CD_PEDIDO"), TValorSql::Inteiro(cd_pedido));
        return true;
    });
}

// Tables and counter sales are counted apart and added. A count without grouping returns one row
// even when nothing matches, so no end test is needed.
int Contar_Contingencia() {
    auto a = Abrir_Consulta(QStringLiteral("select count(*) from mesas where nfce_contingencia = 1"));
    auto b = Abrir_Consulta(QStringLiteral("select count(*) from pdv where nfce_contingencia = 1"));
    return a->Fields(0).AsInteger() + b->Fields(0).AsInteger();
}

// ---------------------------------------------------------------- counter sale

TBufferBalcao Ler_Buffer_Balcao(const QString &ip) {
    // Rebuilds the sale on screen from the workstation's rows, for example after a restart. Rows
    // come in item order, so ultimoItem ends as the highest number; for quote and seller the last
    // row that has one wins.
    TBufferBalcao b;
    auto q = Abrir_Consulta(QStringLiteral("select * from pdv_descricao_temp where ip = ? order by item"), {ip});
    for (; !q->Eof(); q->Next()) {
        TItemVenda i = itemDe(*q);
        i.cd_orcamento = q->FieldByName(QStringLiteral("cd_orcamento")).AsString().trimmed();
        i.vendedor = q->FieldByName(QStringLiteral("vendedor")).AsString().trimmed();
        if (E_Numero(i.cd_orcamento)) b.cd_orcamento = i.cd_orcamento.toLongLong();
        if (!i.vendedor.isEmpty()) b.vendedor = i.vendedor;
        b.ultimoItem = i.item;
        b.total += i.total;
        b.itens.push_back(i);
    }
    return b;
}

// Empties the buffer of one workstation and opens no unit itself, so that
// Carregar_Orcamento_Balcao can include it in its own.
void Limpar_Buffer_Balcao(const QString &ip) {
    Modo_Nuvem().Replicar_Nuvem = 0;
    Excluir_Registro(QStringLiteral("PDV_DESCRICAO_TEMP"), QStringLiteral("IP"), ip);
}

namespace {
// The columns are passed one by one with false, and the closing call with true writes the row.
// Item numbers repeat between workstations, so the IP condition is part of the key. Must be called
// inside a unit, because a failed write reports itself through TUnidadeTrabalho::Falhar.
void gravarBuffer(const QString &ip, int item, const std::vector<TParSql> &pares) {
    for (const TParSql &p : pares) Gravar_Registro(QStringLiteral("PDV_DESCRICAO_TEMP"), p.campo, p.valor, false);
    Complemento_Where(QStringLiteral("IP"), ip);
    Modo_Nuvem().Replicar_Nuvem = 0;
    if (!Gravar_Registro(QStringLiteral("PDV_DESCRICAO_TEMP"), QStringLiteral("ITEM"), TValorSql::Inteiro(item), true))
        TUnidadeTrabalho::Falhar();
}
} // namespace

// No label is read here, unlike on the pad: Buscar_Produto_Venda already gave the counter the
// product's own code and the weight as quantity. The item goes to the buffer and becomes a sale
// only at the closing.
TResultadoBalcaoItem Lancar_Item_Balcao(const TLancamentoBalcao &l) {
    TResultadoBalcaoItem r;
    const auto recusa = [&r](const char *foco, const QString &mensagem = {}) {
        recusar(r, foco, mensagem);
        return r;
    };
    Currency unitario;
    if (!normalizarEntrada(r, l.unitario, l.codigo, l.quantidade, l.unitarioHabilitado, unitario)) return r;
    const auto produto = Produto_Por_Codigo(r.codigo);
    if (!produto) return recusa("codigo");
    r.codigo = produto->codigo;
    r.nome = produto->nome;
    const Currency qtd = moedaOu(r.quantidade, Currency{});
    if (const auto falta = testarEstoque(r.codigo, qtd)) return recusa("quantidade", *falta);
    const Currency total = (qtd * unitario).rounded(2);
    r.total = total.formatQ(2);
    r.valorUnitario = unitario;
    r.valorTotal = total;
    const QString ip = Variaveis().principal.IP_Nome_Estacao;
    bool feito = false;
    try {
        feito = Executar_Unidade([&] {
            Exigir_Movimento_Aberto();
            // The buffer's own highest number: a pizza written by the builder counts too.
            auto m = Abrir_Consulta(QStringLiteral("select max(item) from pdv_descricao_temp where ip = ?"), {ip});
            // The larger of memory and table is used: with Item_PDV at 4 and the table's highest
            // at 3, the new item is 5, so a number given earlier is not used again.
            r.item = std::max(Venda_Comanda().Item_PDV, m->Eof() ? 0 : m->Fields(0).AsInteger()) + 1;
            gravarBuffer(ip, r.item,
                         colunasItem(ip, r.codigo, r.nome, qtd, unitario, total, {{QStringLiteral("obs"), l.obs.trimmed()}}));
            return true;
        });
    } catch (const ErroMovimentoFechado &e) {
        return recusa("codigo", e.mensagem());
    }
    if (!feito) return recusa("codigo");
    // Advanced after the unit succeeded, so a refused launch uses up no number.
    Venda_Comanda().Item_PDV = r.item;
    r.lancado = true;
    return r;
}

// Replaces the workstation's buffer with the quote's lines and returns the quote's seller, empty
// when the quote is not found. A closed cash movement is not caught here and reaches the caller as
// an exception.
QString Carregar_Orcamento_Balcao(qint64 cd_orcamento) {
    QString vendedor;
    const QString ip = Variaveis().principal.IP_Nome_Estacao;
    Executar_Unidade([&] {
        Exigir_Movimento_Aberto();
        auto o = Abrir_Consulta(QStringLiteral("select vendedor from orcamento where cd_orcamento = ?"), {cd_orcamento});
        vendedor = o->Eof() ? QString() : o->Fields(0).AsString().trimmed();
        // Clearing and refilling share one unit, so a failure halfway does not leave a part of the
        // quote in place of the old buffer.
        Limpar_Buffer_Balcao(ip);
        auto q = Abrir_Consulta(QStringLiteral("select codigo, descricao, quant, unitario, total from orcamento_descricao "
                                               "where cd_orcamento = ? order by cd_desc"),
                                {cd_orcamento});
        // Declared inside the body so that a second run numbers from 1 again. The lines keep the
        // quote's own prices and totals instead of today's.
        int item = 0;
        for (; !q->Eof(); q->Next())
            gravarBuffer(ip, ++item,
                         colunasItem(ip, q->Fields(0).AsString().trimmed(), q->Fields(1).AsString().trimmed(), q->Fields(2).AsCurrency(),
                                     q->Fields(3).AsCurrency(), q->Fields(4).AsCurrency(),
                                     {{QStringLiteral("cd_orcamento"), QString::number(cd_orcamento)},
                                      {QStringLiteral("vendedor"), vendedor}}));
        // Lets the next item launched by hand continue after the quote's last line.
        Venda_Comanda().Item_PDV = item;
        return true;
    });
    Venda_Comanda().Vendedor_Venda = vendedor;
    return vendedor;
}

// Removes the notes still under the placeholder key. Once Concluir_Venda_Balcao has moved them to
// the real sale they no longer match. Unlike the other deletes here, this one sets the replication
// flag to 1.
void Excluir_Notas_Provisorias() {
    Modo_Nuvem().Replicar_Nuvem = 1;
    Excluir_Registro(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("CD_PEDIDO"), TValorSql::Inteiro(Codigo_Provisorio_Balcao()));
}

namespace {

// One monitor row of the counter sale under a new key; `completa` replaces its card text.
void monitorBalcao(const QString &codigo, const QString &nome, qint64 interno, const QString &quantidade, const QString &obs,
                   const QString &completa) {
    // Takes a fresh key because a counter card may sum several sold lines, so no single line's key
    // would stand for it.
    TItemMonitor m = itemMonitor(Gerar_Chave(QStringLiteral("CD_DESC")), codigo, nome, QString::number(interno),
                                 QStringLiteral("PDV"), quantidade, obs);
    m.chave_nova = true;
    m.descricao_completa = completa;
    Lancar_Monitor_Producao(m);
}

// Model "0" writes one card per product and note, model "1" one card per product group listing its
// products; pizzas follow separately at the end. Runs inside the closing's follow-up unit, which
// Falhar() marks as failed.
void monitorEstoqueBalcao(qint64 cd_pedido, qint64 interno, bool combos) {
    const QString modelo = ini(kIni_monitor_modelo_halmor);
    const bool monitor = ini(kIni_MONITOR_PRODUCAO_PDV) == QLatin1String("1");
    // The stock left with the closing's own unit; here only the monitor and the combos.
    auto linhas = Abrir_Consulta(QStringLiteral("select codigo, descricao, obs, sum(quantidade) from pdv_descricao "
                                                "where cd_pedido = ? group by codigo, descricao, obs"),
                                 {cd_pedido});
    for (; !linhas->Eof(); linhas->Next()) {
        const QString codigo = linhas->Fields(0).AsString().trimmed();
        const QString descricao = linhas->Fields(1).AsString().trimmed();
        const QString obs = linhas->Fields(2).AsString().trimmed();
        const Currency qtd = linhas->Fields(3).AsCurrency();
        if (modelo != QLatin1String("0")) continue;
        // Pizzas are left out here because the last loop writes them; without this test they would
        // appear twice.
        if (monitor && codigo != QLatin1String("PIZZA")) monitorBalcao(codigo, descricao, interno, Texto_Quantidade(qtd), obs, {});
        if (combos && !gravarCombo(codigo, qtd, obs, descricao, cd_pedido, QStringLiteral("PDV"))) TUnidadeTrabalho::Falhar();
    }
    if (modelo == QLatin1String("1") && monitor) {
        auto grupos = Abrir_Consulta(QStringLiteral("select distinct g.grupo from pdv_descricao d join produtos p on p.codigo = d.codigo "
                                                    "join grupos g on g.grupo = p.grupo where d.cd_pedido = ? order by g.grupo"),
                                     {cd_pedido});
        for (; !grupos->Eof(); grupos->Next()) {
            auto q = Abrir_Consulta(QStringLiteral("select d.codigo, d.descricao, d.obs, sum(d.quantidade) from pdv_descricao d "
                                                   "join produtos p on p.codigo = d.codigo join grupos g on g.grupo = p.grupo "
                                                   "where d.cd_pedido = ? and g.grupo = ? and d.codigo <> 'PIZZA' "
                                                   "group by d.codigo, d.descricao, d.obs"),
                                    {cd_pedido, grupos->Fields(0).AsString()});
            // Kept outside the loop: the text gathers all products of the group, while code, name,
            // quantity and note end up holding those of the last one read, and the card is filed
            // under them.
            QString texto, codigo, descricao, obs, quantidade;
            for (; !q->Eof(); q->Next()) {
                codigo = q->Fields(0).AsString().trimmed();
                descricao = q->Fields(1).AsString().trimmed();
                obs = q->Fields(2).AsString().trimmed();
                quantidade = Texto_Quantidade(q->Fields(3).AsCurrency());
                texto += QStringLiteral("(") + quantidade + QStringLiteral(") ") + descricao + QStringLiteral("\r") + obs +
                         QStringLiteral("\r\r");
            }
            // The text is empty when the group's only lines were pizzas, which the query leaves
            // out.
            if (!texto.isEmpty()) monitorBalcao(codigo, descricao, interno, quantidade, obs, texto);
        }
    }
    // Pizzas go to the monitor one row each in every model.
    auto pizzas = Abrir_Consulta(QStringLiteral("select codigo, descricao, obs, quantidade from pdv_descricao "
                                                "where codigo = 'PIZZA' and cd_pedido = ?"),
                                 {cd_pedido});
    // Not grouped, so two equal pizzas give two cards. The description serves as both the name and
    // the full card text.
    for (; !pizzas->Eof(); pizzas->Next()) {
        const QString descricao = pizzas->Fields(1).AsString().trimmed();
        monitorBalcao(QStringLiteral("PIZZA"), descricao, interno, Texto_Quantidade(pizzas->Fields(3).AsCurrency()),
                      pizzas->Fields(2).AsString().trimmed(), descricao);
    }
}

} // namespace

// Finishes a counter sale already stored in pdv: moves its pending notes to it, marks the quote as
// sold and feeds the monitor, all in one unit, and then prints. Returns the sale's internal
// number, or 0 when the sale is not found.
qint64 Concluir_Venda_Balcao(const TConclusaoBalcao &c) {
    qint64 interno = 0;
    const bool cozinha = ini(kIni_DESATIVAR_IMPRESSAO_CI_PDV) == QLatin1String("0");
    Executar_Unidade([&] {
        auto i = Abrir_Consulta(QStringLiteral("select cd_pedido_interno from pdv where cd_pedido = ?"), {c.cd_pedido});
        interno = i->Eof() ? 0 : i->Fields(0).AsLargeInt();
        // Pending notes written under the run's placeholder now belong to the sale.
        auto n = Abrir_Consulta(QStringLiteral("select cd_creceber, numero from contas_receber where cd_pedido = ?"),
                                {Codigo_Provisorio_Balcao()});
        for (; !n->Eof(); n->Next()) {
            const QString t = QStringLiteral("CONTAS_RECEBER");
            // The note's number gets the sale's appended: note 5 of sale 120 becomes "5:120". The
            // calls with false only gather columns; the one with true below writes them to the row
            // found by cd_creceber.
            Gravar_Registro(t, QStringLiteral("NUMERO"), n->Fields(1).AsString().trimmed() + QLatin1Char(':') + QString::number(interno), false);
            Gravar_Registro(t, QStringLiteral("OBSERVACAO"), QStringLiteral("PDV: ") + QString::number(interno), false);
            Gravar_Registro(t, QStringLiteral("cd_pedido"), TValorSql::Inteiro(c.cd_pedido), false);
            Modo_Nuvem().Replicar_Nuvem = 0;
            if (!Gravar_Registro(t, QStringLiteral("cd_creceber"), TValorSql::Inteiro(n->Fields(0).AsLargeInt()), true)) return false;
        }
        // Zero means the sale did not come from a quote.
        if (c.cd_orcamento != 0)
            Executar_Comando(QStringLiteral("update orcamento set transformou_venda = 1 where cd_orcamento = ?"), {c.cd_orcamento});
        monitorEstoqueBalcao(c.cd_pedido, interno, cozinha);
        return true;
    });
    // Printed after the unit has ended, so a rerun of its body cannot repeat the tickets and the
    // combo rows written there can be read.
    if (cozinha && c.imprimir) Imprimir_Comandas_PDV(c.cd_pedido, variaveisTicket());
    // The queue ticket printed by the closing showed the number before this advance.
    if (ini(kIni_IMPRIMIR_SENHA_BALCAO) == QLatin1String("1")) Gerar_Chave(QStringLiteral("senha"));
    return interno;
}
