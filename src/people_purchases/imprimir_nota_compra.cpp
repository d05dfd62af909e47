/*
 * Lays out and fills the printed mirror of a stored purchase invoice. The constructor builds the
 * bands once, with empty labels under fixed names. Preparar then reads invoice, supplier and items
 * and writes into those labels by name, so a name has to agree on both sides. Imprimir_Nota_Compra
 * runs the sequence: build, fill, put in the logo, preview. A step that fails ends the print.
 */
#include "people_purchases/imprimir_nota_compra.h"

#include "people_purchases/consultas.h"
#include "printing/etapas_impressao.h"
#include "printing/visualizacao.h"

namespace {

const QString kTitulo = QStringLiteral("ESPELHO NOTA FISCAL DE COMPRA");

// One column of the item table. The heading and the detail band are both drawn from the same
// entries, which keeps captions above their values. campo is at once the name in Qy_Itens and the
// ending of the element names. Positions are in pixels: the last column starts at 662 and is 56
// wide, which uses the 718 exactly.
struct Coluna {
    const char *titulo, *campo;
    double x, largura;
    Alinhamento al;
    FormatoCampo formato;
};
// A4 with 10 mm margins leaves 718 px.
const Coluna kColunas[] = {
    {"Código", "CODIGO", 0, 62, Alinhamento::Esquerda, FormatoCampo::Texto},
    {"Descrição", "DESCRICAO", 64, 246, Alinhamento::Esquerda, FormatoCampo::Texto},
    {"Quant.", "QTD", 312, 54, Alinhamento::Direita, FormatoCampo::NumeroSimples},
    {"Un.", "UNIDADE", 372, 30, Alinhamento::Esquerda, FormatoCampo::Texto},
    {"Unitário R$", "UNITARIO", 404, 70, Alinhamento::Direita, FormatoCampo::Moeda},
    {"Desc. R$", "DESCONTO", 476, 60, Alinhamento::Direita, FormatoCampo::Moeda},
    {"Total R$", "TOTAL", 538, 70, Alinhamento::Direita, FormatoCampo::Moeda},
    {"CFOP", "CFOP", 614, 46, Alinhamento::Esquerda, FormatoCampo::Texto},
    {"CST", "CST", 662, 56, Alinhamento::Esquerda, FormatoCampo::Texto},
};

// The footer's pairs, row by row (caption, column, money or date).
struct Par {
    const char *rotulo, *campo;
    // Chooses how Preparar formats the value: true for a date, false for money with two decimals.
    bool data;
};
// The column names are read from nota_fiscal_compra. The constructor and Preparar both run through
// 3 rows of 4 pairs with fixed bounds, so a change of this shape has to reach both loops.
const Par kRodape[3][4] = {
    {{"Data Emissão:", "DATA_EMISSAO", true}, {"Seguro R$", "SEGURO", false}, {"BC. Icms R$", "BC_ICMS", false},
     {"Valor Icms Sub. R$", "VALOR_ICMS_SUB", false}},
    {{"Data Entrada:", "DATA_CHEGADA", true}, {"Desconto R$", "DESCONTO", false}, {"Valor ICMS R$", "VALOR_ICMS", false},
     {"Total Produtos R$", "TOTAL_PRODUTOS", false}},
    {{"Valor Frete R$", "FRETE", false}, {"Despesas R$", "OUTRAS_DESPESAS", false}, {"BC Icms Sub. R$", "BC_ICMS_SUB", false},
     {"Total Nota R$", "TOTAL_NOTA", false}},
};

// The shared key between layout and filling. Row 1, pair 2 gives "lb_rodape_1_2", the value beside
// "Valor ICMS R$"; the caption itself is named with "lb_rodape_rotulo_".
QString nomeRodape(int linha, int par) { return QStringLiteral("lb_rodape_%1_%2").arg(linha).arg(par); }

} // namespace

QString Auto_Endereco_Fornecedor(const QString &endereco, const QString &numero, const QString &bairro, const QString &cidade,
                                 const QString &uf) {
    // Empty parts are not left out, so an address without a number shows two dashes between street
    // and district.
    return QStringList{endereco.trimmed(), numero.trimmed(), bairro.trimmed(), cidade.trimmed(), uf.trimmed()}.join(QStringLiteral(" - "));
}

// The column names of Qy_Itens are listed in the order in which Preparar adds its values. A column
// added here also needs its place in that query and in the loop bound there.
Tform_imprimir_nota_compra::Tform_imprimir_nota_compra()
    : Qy_Itens(QStringList{QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("QTD"), QStringLiteral("UNIDADE"),
                           QStringLiteral("UNITARIO"), QStringLiteral("DESCONTO"), QStringLiteral("TOTAL"), QStringLiteral("CFOP"),
                           QStringLiteral("CST")}),
      RLReport1(kTitulo, Papel::A4()) {
    const FonteRelatorio normal = FonteRelatorio::pontos(9);
    const FonteRelatorio negrito = FonteRelatorio::pontos(9, true);
    const double largura = RLReport1.papel.larguraUtilPx();

    Banda &titulo = RLReport1.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_titulo"), 130);
    titulo.imagem(QStringLiteral("img_logo"), 0, 0, 110, 110, true, true);
    titulo.rotulo(QStringLiteral("lb_titulo"), 0, 2, largura, kTitulo, FonteRelatorio::pontos(14, true), Alinhamento::Centro);
    // The labels given {} here and below are slots that stay blank until Preparar writes into
    // them.
    titulo.rotulo(QStringLiteral("lb_fantasia"), 120, 34, largura - 120, {}, FonteRelatorio::pontos(11, true));
    titulo.rotulo(QStringLiteral("lb_cnpj"), 120, 56, 300, {}, normal);
    titulo.rotulo(QStringLiteral("lb_telefone"), 430, 56, largura - 430, {}, normal);
    titulo.rotulo(QStringLiteral("lb_endereco"), 120, 76, largura - 120, {}, normal);
    titulo.regua(QStringLiteral("rl_titulo"), 0, 126, largura);

    Banda &cab = RLReport1.adicionarBanda(TipoBanda::CabecalhoColuna, QStringLiteral("RLBand_colunas"), 20);
    for (const Coluna &c : kColunas)
        cab.rotulo(QStringLiteral("lb_col_") + QLatin1String(c.campo), c.x, 2, c.largura, QString::fromUtf8(c.titulo), negrito, c.al);
    cab.regua(QStringLiteral("rl_colunas"), 0, 18, largura);

    Banda &det = RLReport1.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("RLBand_itens"), 18);
    for (const Coluna &c : kColunas)
        det.campo(QStringLiteral("db_") + QLatin1String(c.campo), QLatin1String(c.campo), c.x, 2, c.largura, normal, c.al, c.formato);

    Banda &sum = RLReport1.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_rodape"), 96);
    sum.regua(QStringLiteral("rl_rodape"), 0, 2, largura);
    sum.rotulo(QStringLiteral("lb_natureza_rotulo"), 0, 8, 70, QStringLiteral("Natureza:"), negrito);
    sum.rotulo(QStringLiteral("lb_natureza"), 72, 8, largura - 72, {}, normal);
    // With a width of 718 each pair gets 179.5 px: 112 for the caption and 61.5 for the value,
    // which leaves 6 px before the next pair.
    const double passo = largura / 4;
    for (int l = 0; l < 3; ++l)
        for (int p = 0; p < 4; ++p) {
            // The rows start at 30, 50 and 70, below the operation nature at 8 and inside the
            // band's height of 96.
            const double x = p * passo, y = 30 + l * 20;
            sum.rotulo(QStringLiteral("lb_rodape_rotulo_%1_%2").arg(l).arg(p), x, y, 112, QString::fromUtf8(kRodape[l][p].rotulo), negrito);
            sum.rotulo(nomeRodape(l, p), x + 112, y, passo - 118, {}, normal, Alinhamento::Direita);
        }
    // The report is given the address of the item set, not its rows, so Preparar can fill it
    // afterwards. This also ties the report to this very object, which cannot be copied.
    RLReport1.definirDadosPrincipais(&Qy_Itens);
    // An invoice without items still shows its header and totals.
    RLReport1.imprimirSemLinhas = true;
}

// The key and the invoice row are checked before a label is touched. After that it cannot return
// false: a missing supplier or an empty item list still gives a printable page.
bool Tform_imprimir_nota_compra::Preparar(qint64 cd_nota) {
    if (cd_nota <= 0) return false;
    // Reads the whole row because the footer picks its columns by the names in kRodape.
    auto nota = consultaAberta(QStringLiteral("select * from nota_fiscal_compra where cd_nota = ?"), {cd_nota});
    if (nota->IsEmpty()) return false;
    const auto texto = [&](const char *c) { return nota->FieldByName(QLatin1String(c)).AsString().trimmed(); };

    RLReport1.elemento(QStringLiteral("lb_titulo")).definirTexto(kTitulo + QStringLiteral(" Nº ") + texto("NUMERO"));
    RLReport1.elemento(QStringLiteral("lb_natureza")).definirTexto(texto("NATUREZA_OPERACAO"));
    for (int l = 0; l < 3; ++l)
        for (int p = 0; p < 4; ++p) {
            const Par &par = kRodape[l][p];
            const TCampo campo = nota->FieldByName(QLatin1String(par.campo));
            QString valor;
            // A date that was never stored prints as blank.
            if (par.data) valor = campo.IsNull() ? QString() : campo.AsDate().toString(QStringLiteral("dd/MM/yyyy"));
            else valor = campo.AsCurrency().formatQ(2);
            RLReport1.elemento(nomeRodape(l, p)).definirTexto(valor);
        }

    // The supplier block comes from the current supplier register through the stored key, not from
    // the name kept in the invoice.
    auto forn = consultaAberta(QStringLiteral("select fantasia, cnpj, telefone, endereco, numero, bairro, cidade, uf from fornecedor "
                                              "where cd_fornecedor = ?"),
                               {nota->FieldByName(QStringLiteral("CD_FORNECEDOR")).AsLargeInt()});
    // Without a supplier row each slot gets an empty text. The numbers passed in follow the column
    // order of the query above.
    const auto f = [&](int i) { return forn->IsEmpty() ? QString() : forn->Fields(i).AsString().trimmed(); };
    RLReport1.elemento(QStringLiteral("lb_fantasia")).definirTexto(f(0));
    RLReport1.elemento(QStringLiteral("lb_cnpj")).definirTexto(QStringLiteral("CNPJ: ") + f(1));
    RLReport1.elemento(QStringLiteral("lb_telefone")).definirTexto(QStringLiteral("Telefone: ") + f(2));
    // The missing supplier is tested once more, since joining five empty parts would print a row
    // of dashes.
    RLReport1.elemento(QStringLiteral("lb_endereco")).definirTexto(forn->IsEmpty() ? QString() : Auto_Endereco_Fornecedor(f(3), f(4), f(5), f(6), f(7)));

    // Emptied first, so a second call does not add its items behind those of the first.
    Qy_Itens.limpar();
    auto itens = consultaAberta(QStringLiteral("select codigo, descricao, qtd, unidade, unitario, desconto, total, cfop, cst from "
                                               "nota_fiscal_compra_descricao where cd_nota = ? order by cd_desc"),
                                {cd_nota});
    for (; !itens->Eof(); itens->Next()) {
        QVariantList v;
        for (int i = 0; i < 9; ++i) {
            const TCampo c = itens->Fields(i);
            // Positions 2, 4, 5 and 6 are quantity, unit price, discount and total. They are
            // passed as plain numbers, and the format in kColunas decides how they look; the rest
            // goes in as trimmed text.
            const bool numero = i == 2 || (i >= 4 && i <= 6);
            v << (numero ? QVariant(c.AsCurrency().toSqlQ()) : QVariant(c.AsString().trimmed()));
        }
        Qy_Itens.adicionarLinha(v);
    }
    return true;
}

bool Imprimir_Nota_Compra(qint64 cd_nota) {
    if (cd_nota <= 0) return false;
    // Report and rows live in this local object, so they last no longer than this call.
    Tform_imprimir_nota_compra f;
    if (!f.Preparar(cd_nota)) return false;
    auto q = consultaAberta(QStringLiteral("select first 1 LOGO_40COL from parametros"));
    // A missing settings row is handled as an empty logo, not as an error of its own.
    const QByteArray logo = q->IsEmpty() ? QByteArray() : q->Fields(0).AsBytes();
    if (!Aplicar_Logo(f.RLReport1, logo, QStringLiteral("img_logo"))) return false;
    return Visualizar_Relatorio(f.RLReport1);
}
