/*
 * Keeps the state of the note being written and does the database reads and arithmetic around it.
 * A saved note, a quote or a sales order is read into rows of text cells with fixed positions, and
 * the sums parse those texts back into amounts, so cell order and number format bind the functions
 * together. A quote or order also has its discount spread over its rows before it is returned. A
 * separate group finds the notes a document already has and words the warning about them. The
 * readers return what they find and leave the shared state untouched.
 */
#include "fiscal_issuing/nfe_screen/nota_eletronica.h"

#include "shell/banco/dm2.h"
#include "shell/banco/leitura.h"
#include "shell/comum/funcoes.h"

#include <algorithm>

namespace {

// Nota_Eletronica hands this object out by reference, so callers change it directly.
// Reiniciar_Nota_Eletronica assigns over it in place: references already held stay valid and see
// the defaults.
TEstadoNfe g_estado;

// A column the result lacks reads as empty here, and as zero in moeda and inteiro, so the caller
// cannot tell a missing column from a blank one.
QString texto(const TConsulta &q, const char *campo) {
    return q.FieldExists(QLatin1String(campo)) ? Ler_Texto(q.FieldByName(QLatin1String(campo)).Value()).trimmed() : QString();
}
Currency moeda(const TConsulta &q, const char *campo) {
    return q.FieldExists(QLatin1String(campo)) ? Ler_Moeda(q.FieldByName(QLatin1String(campo)).Value()) : Currency();
}
qint64 inteiro(const TConsulta &q, const char *campo) {
    return q.FieldExists(QLatin1String(campo)) ? Ler_Inteiro(q.FieldByName(QLatin1String(campo)).Value()) : 0;
}

// Rows are filled by index, up to cell 20 and beyond, so each must have its full width before the
// first assignment. Cells nobody fills stay empty.
QStringList linhaVazia() {
    QStringList l;
    for (int i = 0; i < kColunasNfe; ++i) l << QString();
    return l;
}

// The same name whatever its letter case, on the database's own upper-casing of both sides.
const QString kIgualSemCaixa = QStringLiteral("upper(%1) = upper(cast(? as varchar(255)))");

// Only the exact class "Física" selects the CPF; another value, or a blank one, takes the CNPJ.
TClienteNfe cliente(const TConsulta &q) {
    TClienteNfe c;
    c.cd_cliente = inteiro(q, "cd_cliente");
    c.codigo = texto(q, "codigo");
    c.nome = texto(q, "nome");
    c.documento = texto(q, "classe") == QStringLiteral("Física") ? texto(q, "cpf") : texto(q, "cnpj");
    c.uf = texto(q, "uf");
    c.email = texto(q, "email");
    return c;
}

// `condicao` is joined to the SQL as it stands, so it must be fixed text with one placeholder, and
// the outside value goes in `valor`. If several customers match, one is taken, and with no order
// by the database decides which.
std::optional<TClienteNfe> umCliente(const QString &condicao, const QVariant &valor) {
    auto q = Abrir_Consulta(QStringLiteral("select * from clientes where ") + condicao, {valor});
    if (q->IsEmpty()) return std::nullopt;
    return cliente(*q);
}

} // namespace

TEstadoNfe &Nota_Eletronica() { return g_estado; }
void Reiniciar_Nota_Eletronica() { g_estado = TEstadoNfe{}; }

QString Moeda_Nfe(const QString &t) {
    const QString s = t.trimmed();
    if (!E_Numero(s)) return QStringLiteral("0,00");
    const auto v = Texto_Para_Moeda(s);
    return v ? v->formatQ(2) : QStringLiteral("0,00");
}

QString Moeda_Nfe(Currency valor) { return valor.formatQ(2); }

// Formats with four decimals, drops the thousands dots, then strips zeros from the right:
// "1.234,5000" ends as "1234,5". The comma stops the stripping, so "10,0000" becomes "10," and
// then "10", keeping the zero of the ten.
QString Numero_Nfe(Currency valor) {
    QString s = valor.formatQ(4);
    s.remove(QLatin1Char('.'));
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char(','))) s.chop(1);
    return s;
}

// Cutting before filtering keeps digits of the description out. Six characters cover both forms:
// "5.102 - Venda" and "5102 - Venda" each give "5102".
QString Cfop_Da_Natureza(const QString &itemNatureza) { return SomenteNumeros(itemNatureza.left(6)); }

qint64 Numero_Nfe_Gravada(qint64 numero, const QString &chave) {
    if (numero > 0) return numero;
    // Only an authorisation writes nfe.numero; until then the number the note went out with is in
    // its key.
    const QString digitos = SomenteNumeros(chave.trimmed());
    // Any other length would put the number at the wrong position, so it counts as no number. The
    // conversion drops the padding: "000000045" gives 45.
    if (digitos.size() != 44) return 0;
    return digitos.mid(25, 9).toLongLong();
}

// Only a missing nfe row gives nullopt. A note without items or instalments comes back with those
// lists empty.
std::optional<TNfeGravada> Ler_Nfe(qint64 cd_nota) {
    auto q = Abrir_Consulta(QStringLiteral("select * from nfe where cd_nota = ?"), {cd_nota});
    if (q->IsEmpty()) return std::nullopt;
    TNfeGravada n;
    n.cliente = texto(*q, "cliente");
    n.cd_cliente = inteiro(*q, "cd_cliente");
    n.vendedor = texto(*q, "vendedor");
    n.data = Ler_Data(q->FieldByName(QStringLiteral("data")).Value());
    const qint64 numero = Numero_Nfe_Gravada(inteiro(*q, "numero"), texto(*q, "chave"));
    // Six is a minimum width: 45 shows as "000045", a longer number stays whole, and a note with
    // no number yet shows "000000".
    n.numero = QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0'));
    n.natureza_operacao = texto(*q, "natureza_operacao");
    n.finalidade = static_cast<int>(inteiro(*q, "finalidade"));
    n.status = texto(*q, "status");
    n.chave = texto(*q, "chave");
    n.volume = texto(*q, "volume");
    n.especie = texto(*q, "especie");
    n.marca = texto(*q, "marca");
    n.peso_bruto = texto(*q, "peso_bruto");
    n.peso_liquido = texto(*q, "peso_liquido");
    n.frete_por_conta = texto(*q, "frete_por_conta").toInt();
    n.inf_complementar = texto(*q, "inf_complementar");
    n.transportadora = texto(*q, "transportadora");
    n.seguro = moeda(*q, "seguro");
    n.frete = moeda(*q, "frete");
    n.icms_bc = moeda(*q, "icms_bc");
    n.icms_valor = moeda(*q, "icms_valor");
    n.outras = moeda(*q, "outras");
    n.icms_bc_sub = moeda(*q, "icms_bc_sub");
    n.icms_sub = moeda(*q, "icms_sub");
    n.total_produtos = moeda(*q, "total_produtos");
    n.total = moeda(*q, "total");
    n.desconto = moeda(*q, "desconto");
    // Only the text "1" counts as cancelled, so a blank column reads as not cancelled. The status
    // text is kept apart and not consulted here.
    n.cancelado = texto(*q, "cancelado") == QStringLiteral("1");
    n.xml = q->FieldByName(QStringLiteral("xml")).AsBytes();

    auto i = Abrir_Consulta(QStringLiteral("select * from nfe_descricao where cd_nota = ? order by cd_desc"), {cd_nota});
    for (i->First(); !i->Eof(); i->Next()) {
        QStringList l = linhaVazia();
        l[0] = texto(*i, "codigo");
        l[1] = texto(*i, "descricao");
        l[2] = texto(*i, "inf_adicional");
        l[3] = Numero_Nfe(moeda(*i, "quant"));
        l[4] = texto(*i, "unidade");
        l[5] = Moeda_Nfe(moeda(*i, "unitario"));
        l[6] = Moeda_Nfe(moeda(*i, "desconto"));
        l[7] = Moeda_Nfe(moeda(*i, "total"));
        l[8] = Moeda_Nfe(moeda(*i, "icms_bc"));
        l[9] = Numero_Nfe(moeda(*i, "icms_aliquota"));
        l[10] = Moeda_Nfe(moeda(*i, "icms_valor"));
        l[11] = texto(*i, "cfop");
        l[12] = texto(*i, "cst");
        l[kColunaPesoNfe] = Numero_Nfe(moeda(*i, "peso"));
        n.itens.push_back(l);
    }
    auto p = Abrir_Consulta(QStringLiteral("select * from nfe_recebimento where cd_nota = ? order by cd_desc"), {cd_nota});
    for (p->First(); !p->Eof(); p->Next())
        n.parcelas.push_back({texto(*p, "prazo"), moeda(*p, "valor"), texto(*p, "fpagto"), Ler_Data(p->FieldByName(QStringLiteral("vencimento")).Value())});
    return n;
}

QString Mensagem_Devolucoes_Omitidas_Nfe(int linhas) {
    return linhas == 1 ? QStringLiteral("1 linha de devolução (Entrada) do pedido não entrou na NF-e: a devolução tem documento próprio.")
                       : QStringLiteral("%1 linhas de devolução (Entrada) do pedido não entraram na NF-e: a devolução tem documento próprio.")
                             .arg(linhas);
}

// Reads the header, then walks the lines once, building the item rows while summing sales and
// returns apart. The discount has to wait until after the loop: its percentage needs both sums and
// its spreading needs all the rows. Only an unknown document number gives nullopt; a document
// without lines gives an empty item list.
std::optional<TDocumentoNfe> Ler_Documento_Nfe(TOrigemNfe origem, qint64 numero, const QString &cfopNatureza, const QString &cstPadrao) {
    const bool orcamento = origem == TOrigemNfe::Orcamento;
    auto q = Abrir_Consulta(orcamento ? QStringLiteral("select * from orcamento where cd_orcamento = ?")
                                      : QStringLiteral("select * from pedido_venda where cd_pedido = ?"),
                            {numero});
    if (q->IsEmpty()) return std::nullopt;
    TDocumentoNfe d;
    d.cliente = texto(*q, "cliente");
    d.vendedor = texto(*q, "vendedor");
    const Currency descontoPorcento = moeda(*q, "desconto_porcento"), descontoEspecie = moeda(*q, "desconto_especie");
    d.acrescimo = moeda(*q, "acrescimo");
    // The document's own sums: its percentage discount is taken from its sales less its returns.
    Currency vendas, devolucoes;
    auto i = Abrir_Consulta(orcamento ? QStringLiteral("select * from orcamento_descricao where cd_orcamento = ? order by cd_desc")
                                      : QStringLiteral("select * from pedido_venda_descricao where cd_pedido = ? order by cd_desc"),
                            {numero});
    for (i->First(); !i->Eof(); i->Next()) {
        const Currency total = moeda(*i, "total");
        // Only sales orders are checked for returns. The line is added to the returns before it is
        // skipped, because it lowers the base of the percentage discount even though it gets no
        // row.
        if (!orcamento && texto(*i, "operacao").trimmed() == QStringLiteral("Entrada")) {
            devolucoes += total;
            ++d.devolucoesOmitidas;
            continue;
        }
        vendas += total;
        QStringList l = linhaVazia();
        l[0] = texto(*i, "codigo");
        l[1] = texto(*i, "descricao");
        l[2] = texto(*i, "inf_adicional");
        l[3] = Numero_Nfe(moeda(*i, "quant"));
        l[4] = texto(*i, "unidade");
        l[5] = Moeda_Nfe(moeda(*i, "unitario"));
        l[6] = Moeda_Nfe(moeda(*i, "desconto"));
        l[7] = Moeda_Nfe(total);
        // The ICMS base starts equal to the line total, with rate and value at zero; the discount
        // spreading later lowers total and base together.
        l[8] = Moeda_Nfe(total);
        l[9] = QStringLiteral("0,00");
        l[10] = QStringLiteral("0,00");
        // A code missing from the register leaves the CST and weight cells empty, and the default
        // CST is not applied to it.
        auto p = Abrir_Consulta(QStringLiteral("select cst, peso, cfop from produtos where ") + kIgualSemCaixa.arg(QStringLiteral("codigo")),
                                {l[0]});
        if (!p->IsEmpty()) {
            l[11] = texto(*p, "cfop");
            const QString cst = texto(*p, "cst");
            l[12] = E_Numero(cst) ? cst : cstPadrao;
            const QString peso = Numero_Nfe(moeda(*p, "peso"));
            // Overwritten by each product found, so after the loop it holds the weight of the last
            // one, not a sum.
            d.pesoUltimo = peso.isEmpty() ? QStringLiteral("0") : peso;
            l[kColunaPesoNfe] = d.pesoUltimo;
        }
        // Covers both a product without a CFOP and a code that is not in the register.
        if (l[11].isEmpty()) l[11] = cfopNatureza;
        d.itens.push_back(l);
    }
    // As the sales order and the quote work it out: four decimals, then the amount; the note
    // takes it in cents, as the document's total shows it.
    const Currency desconto = ((vendas - devolucoes) / 100 * descontoPorcento + descontoEspecie).rounded(2);
    // With sales of 200,00, returns of 50,00, 10 percent and 5,00 in cash, the discount is 150 /
    // 100 * 10 + 5 = 20,00. The amount actually spread is stored, not the one asked for, so the
    // document's discount agrees with the item cells even when it was cut to their sum.
    if (desconto > Currency()) d.desconto = Ratear_Desconto_Nfe(d.itens, desconto);
    // A negative surcharge is dropped, not turned into a discount.
    if (d.acrescimo < Currency()) d.acrescimo = Currency();
    return d;
}

// Works in whole cents: each row gets its proportional share rounded down, then the leftover cents
// go out one by one. For 1,00 over three rows of 10,00, each share is 100 * 1000 / 3000 = 33 with
// remainder 1000; the missing cent goes to the first row, giving 34, 33 and 33. It changes the
// rows in place and starts from their current net totals, so a second call adds another discount
// on top of the first.
Currency Ratear_Desconto_Nfe(std::vector<QStringList> &itens, Currency desconto) {
    const auto valor = [](const QString &t) { return Texto_Para_Moeda(t.trimmed()).value_or(Currency()); };
    // `linha` is the row's index in `itens`, needed because skipped rows make the two lists
    // differ. The remainders all come from dividing by the same sum, so they can be compared
    // directly.
    struct Parte {
        size_t linha;
        std::int64_t base, cota;  // cents
        __int128 resto;
    };
    std::vector<Parte> partes;
    std::int64_t soma = 0;
    for (size_t k = 0; k < itens.size(); ++k) {
        const QStringList &l = itens[k];
        if (l.size() < 9 || l[1].trimmed().isEmpty()) continue;
        // The raw value counts ten-thousandths, so 10,00 is 100000 raw and 1000 cents. Rounding to
        // two decimals first makes the division exact. A cell that does not parse counts as zero,
        // and its row takes no share.
        const std::int64_t base = valor(l[7]).rounded(2).raw() / 100;
        if (base <= 0) continue;
        partes.push_back({k, base, 0, 0});
        soma += base;
    }
    // With the discount held to the sum of the bases, no proportional share can exceed its own
    // row's base.
    std::int64_t total = std::min<std::int64_t>(desconto.rounded(2).raw() / 100, soma);
    if (total <= 0 || soma <= 0) return Currency();
    std::int64_t dado = 0;
    for (Parte &p : partes) {
        // The product of two amounts in cents can pass 64 bits: 100 million squared, in cents, is
        // 10 to the 20th. Hence the 128-bit step before dividing.
        const __int128 produto = static_cast<__int128>(total) * p.base;
        p.cota = static_cast<std::int64_t>(produto / soma);
        p.resto = produto % soma;
        dado += p.cota;
    }
    // The cents the rounding down left go to the largest remainders, the first item first.
    std::vector<Parte *> ordem;
    // These pointers lead into `partes`, which must not grow or be reordered from here on.
    for (Parte &p : partes) ordem.push_back(&p);
    // The stable sort keeps equal remainders in row order, so the same items always give the same
    // split.
    std::stable_sort(ordem.begin(), ordem.end(), [](const Parte *a, const Parte *b) { return a->resto > b->resto; });
    // Each remainder is below `soma`, so fewer cents are left than there are rows and one pass is
    // enough.
    for (size_t k = 0; dado < total && k < ordem.size(); ++k) {
        // Given the cap on the total, a row with a cent still to receive is below its base; this
        // check holds the net total at zero or more should that cap change.
        if (ordem[k]->cota >= ordem[k]->base) continue;
        ++ordem[k]->cota;
        ++dado;
    }
    // Rows without a share keep their texts untouched. For the others the ICMS base is set to the
    // new net total, whatever it held before.
    for (const Parte &p : partes) {
        if (p.cota == 0) continue;
        QStringList &l = itens[p.linha];
        const Currency cota = Currency::fromCents(p.cota);
        const Currency liquido = valor(l[7]) - cota;
        l[6] = Moeda_Nfe(valor(l[6]) + cota);
        l[7] = Moeda_Nfe(liquido);
        l[8] = Moeda_Nfe(liquido);
    }
    return Currency::fromCents(dado);
}

// Products are summed gross, as quantity times unit price, since the total cell is already net of
// discount. Two units at 10,00 with 3,00 off add 20,00 to products and 3,00 to discounts. Rows
// without a description are skipped, unreadable cells count as zero, and lines are not rounded to
// cents here.
TTotaisNfe Somar_Itens_Nfe(const std::vector<QStringList> &itens) {
    TTotaisNfe t;
    for (const QStringList &l : itens) {
        if (l.size() < 7 || l[1].trimmed().isEmpty()) continue;
        const Currency qtd = Texto_Para_Moeda(l[3].trimmed()).value_or(Currency());
        const Currency unitario = Texto_Para_Moeda(l[5].trimmed()).value_or(Currency());
        t.produtos += qtd * unitario;
        t.descontos += Texto_Para_Moeda(l[6].trimmed()).value_or(Currency());
    }
    return t;
}

std::optional<TClienteNfe> Cliente_Nfe_Por_Nome(const QString &nome) {
    return umCliente(kIgualSemCaixa.arg(QStringLiteral("nome")), nome.trimmed());
}

std::optional<TClienteNfe> Cliente_Nfe_Por_Codigo(qint64 cd_cliente) { return umCliente(QStringLiteral("cd_cliente = ?"), cd_cliente); }

// The name wins even when the saved note belongs to another customer; the note's own customer is
// only the fallback. A `cd_nota` of 0 is a new note, with nothing to fall back on.
std::optional<TClienteNfe> Cliente_Da_Nota_Nfe(const QString &nome, qint64 cd_nota) {
    if (auto c = Cliente_Nfe_Por_Nome(nome)) return c;
    if (cd_nota == 0) return std::nullopt;
    auto q = Abrir_Consulta(QStringLiteral("select cd_cliente from nfe where cd_nota = ?"), {cd_nota});
    const qint64 cd_cliente = q->IsEmpty() ? 0 : Ler_Inteiro(q->Fields(0).Value());
    return cd_cliente > 0 ? Cliente_Nfe_Por_Codigo(cd_cliente) : std::nullopt;
}

std::optional<TClienteNfe> Cliente_Nfe_Por_Codigo_Cadastro(const QString &codigo) {
    // A blank code is refused so that it cannot match a customer stored with an empty one.
    if (codigo.trimmed().isEmpty()) return std::nullopt;
    return umCliente(QStringLiteral("codigo = ?"), codigo.trimmed());
}

// The text is compared as passed, so its punctuation must match the stored form.
std::optional<TClienteNfe> Cliente_Nfe_Por_Documento(const QString &documento) {
    if (documento.trimmed().isEmpty()) return std::nullopt;
    if (auto c = umCliente(QStringLiteral("cpf = ?"), documento)) return c;
    return umCliente(QStringLiteral("cnpj = ?"), documento);
}

// A text that is one product's code and another's bar code gives the first, as the bar code is
// tried only when no code matches.
std::optional<TProdutoNfe> Produto_Nfe(const QString &codigo) {
    if (codigo.trimmed().isEmpty()) return std::nullopt;
    auto q = Abrir_Consulta(QStringLiteral("select * from produtos where ") + kIgualSemCaixa.arg(QStringLiteral("codigo")), {codigo});
    if (q->IsEmpty())
        q = Abrir_Consulta(QStringLiteral("select * from produtos where ") + kIgualSemCaixa.arg(QStringLiteral("codigo_barra")), {codigo});
    if (q->IsEmpty()) return std::nullopt;
    TProdutoNfe p;
    p.codigo = texto(*q, "codigo");
    p.nome = texto(*q, "nome");
    p.unidade = texto(*q, "unidade");
    p.cst = texto(*q, "cst");
    p.cfop = texto(*q, "cfop");
    p.peso = Numero_Nfe(moeda(*q, "peso"));
    if (p.peso.isEmpty()) p.peso = QStringLiteral("0");
    p.venda = moeda(*q, "venda");
    p.preco2 = moeda(*q, "preco2");
    return p;
}

// A registered product with a blank name gives an empty text; nullopt means the code is unknown.
std::optional<QString> Nome_Produto_Nfe(const QString &codigo) {
    auto q = Abrir_Consulta(QStringLiteral("select nome from produtos where ") + kIgualSemCaixa.arg(QStringLiteral("codigo")), {codigo});
    if (q->IsEmpty()) return std::nullopt;
    return texto(*q, "nome");
}

// Several products may share a name, so all their codes are returned and the choice is left to the
// caller.
QStringList Codigos_Produto_Nfe_Por_Nome(const QString &nome) {
    QStringList r;
    auto q = Abrir_Consulta(QStringLiteral("select codigo from produtos where ") + kIgualSemCaixa.arg(QStringLiteral("nome")), {nome});
    for (q->First(); !q->Eof(); q->Next()) r << texto(*q, "codigo");
    return r;
}

QStringList Naturezas_Saida_Nfe() {
    QStringList r;
    auto q = Abrir_Consulta(QStringLiteral("select cfop, descricao from natureza_operacao where tipo = 'SAIDA'"));
    // The CFOP must stay in front: Cfop_Da_Natureza takes it from the first six characters of this
    // text.
    for (q->First(); !q->Eof(); q->Next()) r << texto(*q, "cfop") + QStringLiteral(" - ") + texto(*q, "descricao");
    return r;
}

QStringList Vendedores_Nfe() {
    QStringList r;
    auto q = Abrir_Consulta(QStringLiteral("select reduzido from funcionarios where funcao = 'VENDEDOR'"));
    for (q->First(); !q->Eof(); q->Next()) r << texto(*q, "reduzido");
    return r;
}

QString Inf_Complementar_Padrao_Nfe() {
    auto q = Abrir_Consulta(QStringLiteral("select * from parametros"));
    return q->IsEmpty() ? QString() : texto(*q, "INF_COMP_NFe");
}

std::vector<TNotaDoDocumento> Notas_Do_Documento_Nfe(TOrigemNfe origem, qint64 numero) {
    const bool orcamento = origem == TOrigemNfe::Orcamento;
    // A column name cannot be a bound parameter; it is inserted into the SQL, and only from these
    // two literals.
    const QString ligacao = orcamento ? QStringLiteral("cd_orcamento") : QStringLiteral("cd_pedido");
    std::vector<TNotaDoDocumento> r;
    auto q = Abrir_Consulta(QStringLiteral("select cd_nota, numero, chave, data, coalesce(cancelado, 0), coalesce(trim(status), '') "
                                           "from nfe where %1 = ? order by cd_nota")
                                .arg(ligacao),
                            {numero});
    // Set before cancelled notes are filtered out. A converted quote whose linked notes were all
    // cancelled therefore gives an empty list, not the entry for an unknown note.
    bool algumaLigada = false;
    for (; !q->Eof(); q->Next()) {
        algumaLigada = true;
        if (Ler_Inteiro(q->Fields(4).Value()) == 1 || Ler_Texto(q->Fields(5).Value()) == QLatin1String("Cancelado")) continue;
        r.push_back({Ler_Inteiro(q->Fields(0).Value()),
                     Numero_Nfe_Gravada(Ler_Inteiro(q->Fields(1).Value()), Ler_Texto(q->Fields(2).Value())),
                     Ler_Data(q->Fields(3).Value())});
    }
    if (orcamento && !algumaLigada) {
        auto o = Abrir_Consulta(QStringLiteral("select coalesce(transformou_nota, 0) from orcamento where cd_orcamento = ?"), {numero});
        // The empty entry has cd_nota 0, which Aviso_Documento_Com_Nfe words as a note whose
        // number was not recorded.
        if (!o->IsEmpty() && Ler_Inteiro(o->Fields(0).Value()) == 1) r.push_back({});
    }
    return r;
}

// Expects at least one entry in `notas`, since the sentence is built around the list.
QString Aviso_Documento_Com_Nfe(TOrigemNfe origem, qint64 numero, const std::vector<TNotaDoDocumento> &notas) {
    const QString documento = QStringLiteral("%1 nº %2")
                                  .arg(origem == TOrigemNfe::Orcamento ? QStringLiteral("O orçamento") : QStringLiteral("O pedido de venda"))
                                  .arg(numero, 6, 10, QLatin1Char('0'));
    QStringList nomes;
    for (const TNotaDoDocumento &n : notas) {
        if (n.cd_nota == 0) nomes << QStringLiteral("uma NF-e (o número dela não ficou registrado no orçamento)");
        else if (n.numero > 0) nomes << QStringLiteral("a NF-e nº %1").arg(n.numero, 6, 10, QLatin1Char('0'));
        else nomes << QStringLiteral("a NF-e gravada em %1, ainda não enviada").arg(n.data.toString(QStringLiteral("dd/MM/yyyy")));
    }
    QString lista = nomes.join(QStringLiteral(", "));
    // The last name is joined with " e " and the others with commas: "a, b e c".
    if (nomes.size() > 1) lista = nomes.mid(0, nomes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + nomes.last();
    return documento + QStringLiteral(" já tem ") + lista + QLatin1Char('.');
}

QString Pergunta_Documento_Com_Nfe(TOrigemNfe origem, qint64 numero, const std::vector<TNotaDoDocumento> &notas) {
    return Aviso_Documento_Com_Nfe(origem, numero, notas) +
           QStringLiteral("\n\nUma venda tem uma só NF-e. Deseja fazer outra NF-e %1 mesmo assim?")
               .arg(origem == TOrigemNfe::Orcamento ? QStringLiteral("deste orçamento") : QStringLiteral("deste pedido"));
}
