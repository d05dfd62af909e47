/*
 * Prints quotes and sales orders from their database rows, with an optional PDF copy. A form's
 * constructor lays out bands and named slots without data; a Montar function then reads the header
 * row and the customer, fills the slots by name and opens the item query the detail bands point
 * to. The Imprimir functions choose the layout and run these steps, except for the order on the
 * roll, which is delegated whole. Slot names tie the two halves together: a name filled by a
 * Montar function has to exist in that form's layout.
 */
#include "sales_documents/impressao_documentos.h"

#include "printing/etapas_impressao.h"
#include "printing/impressora_padrao.h"
#include "printing/pedido_venda.h"
#include "printing/saida_pdf.h"
#include "printing/visualizacao.h"
#include "shell/banco/dm2.h"
#include "shell/banco/leitura.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Opens the settings file anew on every call, so a changed setting counts from the next print on
// without a restart.
QString lerIni(const TChaveIni &chave) {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    return Ler_Ini(ini, chave);
}

QString dinheiro(const QVariant &v) { return Ler_Moeda(v).formatQ(2); }
// An invalid date gives an empty text, so an unset column prints as a blank and not as a false
// date.
QString data(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// One row of a table as trimmed texts by upper-cased column name (missing columns read empty).
struct Registro {
    // Both maps get the same keys in ler: the texts go straight to the page, the raw values serve
    // dates, money and picture bytes, which would lose their type as text.
    std::map<QString, QString> texto;
    std::map<QString, QVariant> valor;
    // Tells a row that was not found from a row whose columns are blank; through the two lookups
    // both would read the same.
    bool vazio = true;
    QString operator[](const char *c) const {
        // Looks up with find because the map's own index operator would insert the name and cannot
        // be used in a const method. The upper-casing matches the keys stored by ler, so callers
        // may write the column in either case.
        auto i = texto.find(QString::fromLatin1(c).toUpper());
        return i == texto.end() ? QString() : i->second;
    }
    QVariant v(const char *c) const {
        auto i = valor.find(QString::fromLatin1(c).toUpper());
        return i == valor.end() ? QVariant() : i->second;
    }
};

// Runs a query with one positional parameter and copies the first row out of it, so the record
// stays usable after the query is gone. No row leaves vazio true and both maps empty.
Registro ler(const QString &sql, qint64 chave) {
    Registro r;
    auto q = Abrir_Consulta(sql, {chave});
    if (q->IsEmpty()) return r;
    r.vazio = false;
    for (const QString &c : q->FieldNames()) {
        r.texto[c.toUpper()] = q->FieldByName(c).AsString().trimmed();
        r.valor[c.toUpper()] = q->FieldByName(c).Value();
    }
    return r;
}

// Follows CD_CLIENTE of a quote or an order to its customer row. A code that cannot be read as a
// number gives an empty record without asking the database, and its fields then read as empty
// texts.
Registro cliente(const Registro &documento) {
    bool ok = false;
    const qint64 cd = documento.v("CD_CLIENTE").toLongLong(&ok);
    if (!ok) return {};
    return ler(QStringLiteral("select * from clientes where cd_cliente = ?"), cd);
}

// The logo from the settings row, in whichever of the three formats it is; none when unreadable.
// On the roll the texts take the room of a missing logo; the A4 page keeps its place.
void logo(Relatorio &r, bool fecharEspaco) {
    auto q = Abrir_Consulta(QStringLiteral("select first 1 logo_40col from parametros"));
    // Without a settings row the loader gets an empty byte array, so that case takes the same path
    // as a picture that cannot be read.
    const QByteArray bytes = q->IsEmpty() ? QByteArray() : q->Fields(0).AsBytes();
    const LogoCarregado l = Carregar_Logo(bytes);
    if (l.ok && !l.imagem.isNull()) r.elemento(QStringLiteral("img_logo")).definirImagem(l.imagem);
    else if (fecharEspaco) Fechar_Espaco_Logo(r);
}

QStringList dadosEmpresa() {
    const TVarEmpresa &e = Variaveis().empresa;
    // The full address wins when it holds more than spaces; otherwise the short address is
    // printed, so the memo keeps its four lines in the same order.
    const QString endereco = e.var_empresa_endereco_completo.trimmed().isEmpty() ? e.var_empresa_endereco : e.var_empresa_endereco_completo;
    return {e.var_empresa_fantasia, endereco, QStringLiteral("CNPJ: ") + e.var_empresa_CNPJ, e.var_empresa_telefone};
}

// Runs only when the setting is exactly "1". A failure ends in a warning and is not returned, so
// the callers still report the document as printed.
void salvarPdf(const Relatorio &r, const QString &arquivo) {
    if (lerIni(kIni_SALVAR_PDF) != QLatin1String("1")) return;
    QString erro;
    // The folder is created first because the default path lies in a subfolder that may not exist
    // yet. When that fails the PDF step is skipped and the warning carries this reason; otherwise
    // erro comes from Gerar_Pdf.
    if (!QDir().mkpath(QFileInfo(arquivo).absolutePath())) erro = QStringLiteral("a pasta não pôde ser criada");
    else if (Gerar_Pdf(r, arquivo, &erro) == ResultadoPdf::Gerado) return;
    dialogos().aviso(QStringLiteral("Não foi possível salvar o PDF em \"%1\": %2").arg(arquivo, erro));
}

QString arquivoPdf(const char *padrao) {
    // The setting is used as the complete file path, not as a folder to which a name is added.
    // Only a blank setting leads to the default name under the program's folder.
    const QString arquivo = lerIni(kIni_PASTA_SALVAR_PDF).trimmed();
    if (!arquivo.isEmpty()) return arquivo;
    return QDir(Pasta_Programa()).filePath(QLatin1String(padrao));
}

const FonteRelatorio kRotulo = FonteRelatorio::px(12, true);
const FonteRelatorio kValor = FonteRelatorio::px(12);

// Caption and value in one text: the filler adds the value after the caption.
void par(Banda &b, const QString &nome, const QString &legenda, double x, double y, double largura) {
    b.memo(nome, x, y, largura, 16, legenda, kValor);
}

// One column of the A4 item table. The field name also names the detail element and, with a
// prefix, the caption above it. The weight is relative to the sum of the weights, so a column can
// be added without recalculating the others.
struct ColunaItem {
    const char *campo;
    const char *legenda;
    double peso;
    FormatoCampo formato;
    Alinhamento al;
};

// The A4 frame shared by the quote and the order: logo and company memo, the document's data,
// column captions, one growing detail row per item, a footer of totals.
void montarA4(Relatorio &r, ConsultaRelatorio &itens, const std::vector<ColunaItem> &colunas, const QStringList &legendasTitulo,
              const QStringList &paresRodape, bool pedido) {
    const double w = r.papel.larguraUtilPx();
    // The height of 100 is provisional: the band gets its real height below, once the title lines
    // and the data lines have been placed.
    Banda &t = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_titulo"), 100, true);
    t.imagem(QStringLiteral("img_logo"), 0, 0, 120, 80, true);
    t.memo(QStringLiteral("memo_dados_empresa"), 130, 0, w - 130, 80, QString(), FonteRelatorio::px(13));
    double y = 88;
    // Each title line moves the data down by 18. The quote has three, so its data starts at 88 +
    // 54 + 8 = 150; the order has none and starts at 96.
    for (int i = 0; i < legendasTitulo.size(); ++i) {
        t.rotulo(QStringLiteral("lb_titulo%1").arg(i), 0, y, w, legendasTitulo[i], FonteRelatorio::px(13, true), Alinhamento::Centro);
        y += 18;
    }
    t.regua(QStringLiteral("RLDraw_titulo"), 0, y + 2, w);
    y += 8;
    // Each entry is a slot name and its caption, parted by a bar. The names must match those
    // filled by the Montar functions, and the two documents differ: the tax number sits in
    // auto_CPF on the order and in CNPJ on the quote.
    const QStringList dados = pedido ? QStringList{"CD_PEDIDO|Nº Pedido:", "DATA|Data:", "VENDEDOR|Vendedor:", "NOME|Cliente:",
                                                   "auto_Endereco|Endereço:", "auto_CPF|CPF/CNPJ:", "TELEFONE|Telefone:"}
                                     : QStringList{"CD_ORCAMENTO|Nº Documento:", "DATA|Data:", "NOME|Cliente:",
                                                   "auto_Endereco|Endereço:", "CNPJ|CPF/CNPJ:", "TELEFONE|Telefone:"};
    for (const QString &d : dados) {
        const QStringList p = d.split(QLatin1Char('|'));
        par(t, p[0], p[1], 0, y, w);
        y += 18;
    }
    t.altura = y + 4;

    Banda &c = r.adicionarBanda(TipoBanda::CabecalhoColuna, QStringLiteral("RLBand_colunas"), 22);
    // The column band is still written to after this second band is added, so the report has to
    // keep earlier band references valid when it grows.
    Banda &d = r.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("RLBand_detalhe"), 18, true);
    // Only the address of the rows is kept. The query belongs to the same form as the report and
    // is opened later by the Montar function, so the form must stay alive, and at the same
    // address, until printing is over.
    d.dados = &itens.dados;
    double soma = 0;
    for (const ColunaItem &k : colunas) soma += k.peso;
    double x = 0;
    for (const ColunaItem &k : colunas) {
        // A column's share of the usable width. The quote's weights add up to 9.8, so its
        // description, with weight 4, gets about 41% of the page.
        const double largura = w * k.peso / soma;
        const QString campo = QString::fromLatin1(k.campo);
        c.rotulo(QStringLiteral("RLLabel_") + campo, x, 3, largura - 4, QString::fromUtf8(k.legenda), kRotulo, k.al);
        // The description is laid out as a memo so that a long text can run over more lines; the
        // other columns are plain fields with their own alignment and format.
        if (campo == QLatin1String("DESCRICAO")) d.campoMemo(campo, campo, x, 1, largura - 4, 16, kValor);
        else d.campo(campo, campo, x, 1, largura - 4, kValor, k.al, k.formato);
        x += largura;
    }
    c.regua(QStringLiteral("RLDraw_colunas"), 0, 20, w);
    d.regua(QStringLiteral("RLDraw_item"), 0, 0, w, EstiloRegua::Pontilhada, true);

    Banda &s = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_rodape"), 10, true);
    s.regua(QStringLiteral("RLDraw_rodape"), 0, 2, w);
    y = 8;
    const double meia = w / 2;
    // Fills two columns from left to right: even entries start a line at the left edge, odd ones
    // sit at half width and close the line by moving y down.
    for (int i = 0; i < paresRodape.size(); ++i) {
        const QStringList p = paresRodape[i].split(QLatin1Char('|'));
        par(s, p[0], p[1], (i % 2) ? meia : 0, y, meia - 8);
        if (i % 2) y += 18;
    }
    // An odd count leaves the last line open, so it is closed here. The quote's nine entries take
    // five lines: four are counted in the loop, from 8 to 80, and this step brings y to 98.
    // Without it the notes would print over the ninth entry.
    if (paresRodape.size() % 2) y += 18;
    s.memo(QStringLiteral("OBSERVACAO"), 0, y, w, 16, QStringLiteral("Observação:"), kValor).cresce = true;
    y += 20;
    s.rotulo(QStringLiteral("TOTAL_DOCUMENTO"), meia, y, meia, QStringLiteral("Total R$"), FonteRelatorio::px(15, true), Alinhamento::Direita);
    y += 22;
    if (pedido) {
        // The order already shows its salesperson among the title data, so this place holds the QR
        // picture. It starts hidden and Montar_Pedido_A4 shows it only when there is a picture to
        // draw.
        s.imagem(QStringLiteral("QRCODE"), 0, y, 150, 150, true).visivel = false;
    } else {
        par(s, QStringLiteral("VENDEDOR"), QStringLiteral("Vendedor:"), 0, y, w);
        y += 18;
    }
    s.altura = y + 4;
    r.definirDadosPrincipais(&itens.dados);
    // An A4 document is allowed to print without item rows, since its header and totals still say
    // something. The roll form does not set this, and Imprimir_Orcamento checks it for content
    // first.
    r.imprimirSemLinhas = true;
}

// A slot's value, after its caption when it has one.
void texto(Relatorio &r, const QString &slot, const QString &t) {
    // The caption is the text the layout left in the slot: "Data:" with 05/03/2024 becomes "Data:
    // 05/03/2024", while a slot laid out empty takes the value alone. As the value is added to
    // what is there, fill a slot once per report.
    Elemento &e = r.elemento(slot);
    e.definirTexto(e.texto.isEmpty() ? t : e.texto + QLatin1Char(' ') + t);
}

} // namespace

// The five parts are always joined, blank ones included, so an address without a number shows two
// dashes in a row. For an empty customer the result would be four bare dashes, which is why the
// callers test vazio first.
QString Endereco_Cliente_Documento(const QString &endereco, const QString &numero, const QString &bairro, const QString &cidade,
                                   const QString &uf) {
    return QStringList{endereco.trimmed(), numero.trimmed(), bairro.trimmed(), cidade.trimmed(), uf.trimmed()}.join(QStringLiteral(" - "));
}

// Only the class "Física", with this exact case and accent after trimming, selects the CPF. Every
// other class, a blank one included, gets the CNPJ.
QString Documento_Cliente(const QString &classe, const QString &cpf, const QString &cnpj) {
    return classe.trimmed() == QStringLiteral("Física") ? cpf.trimmed() : cnpj.trimmed();
}

Tform_imprimir_orcamento::Tform_imprimir_orcamento() : RLReport1(QStringLiteral("Orçamento"), Papel::A4()) {
    // The arguments are the item columns, the centred title lines and the footer entries as slot
    // name and caption. A footer name must also be in the field lists of Montar_Orcamento_A4, or
    // its caption prints without a value.
    montarA4(RLReport1, qy_descricao,
             {{"CODIGO", "Código", 1.2, FormatoCampo::Texto, Alinhamento::Esquerda},
              {"DESCRICAO", "Descrição", 4, FormatoCampo::Texto, Alinhamento::Esquerda},
              {"QUANT", "Quant.", 0.8, FormatoCampo::NumeroSimples, Alinhamento::Direita},
              {"UNIDADE", "Un.", 0.6, FormatoCampo::Texto, Alinhamento::Centro},
              {"UNITARIO", "Unitário R$", 1.1, FormatoCampo::Moeda, Alinhamento::Direita},
              {"DESCONTO", "Desc. R$", 1, FormatoCampo::Moeda, Alinhamento::Direita},
              {"TOTAL", "Total R$", 1.1, FormatoCampo::Moeda, Alinhamento::Direita}},
             {QStringLiteral("DOCUMENTO AUXILIAR DE VENDA (DAV) - ORÇAMENTO"),
              QStringLiteral("NÃO É DOCUMENTO FISCAL - NÃO É VÁLIDO COMO RECBIDO E COMO GARANTIA"),
              QStringLiteral("DE MERCADORIA - NÃO COMPROVA PAGAMENTO")},
             {"FORMA_PAGAMENTO|Condição Pagamento:", "PRAZO|Prazo entrega:", "VALIDADE|Validade:", "DESCONTO_PORCENTO|Desconto %",
              "DESCONTO_ESPECIE|Desconto R$", "ACRESCIMO|Acréscimo R$", "SUB_TOTAL|Sub.Total R$", "TOTAL_SERVICOS|Tot. Serviço R$",
              "TOTAL_PRODUTOS|Tot. Produtos R$"},
             false);
}

Tform_imprimir_pedido_venda::Tform_imprimir_pedido_venda() : RLReport1(QStringLiteral("Pedido de venda"), Papel::A4()) {
    // Same frame as the quote, with an operation column added and the description narrowed to
    // weight 3.6; the weights now add up to 10.4. The empty list means no title lines.
    montarA4(RLReport1, qy_descricao,
             {{"CODIGO", "Código", 1.2, FormatoCampo::Texto, Alinhamento::Esquerda},
              {"DESCRICAO", "Descrição", 3.6, FormatoCampo::Texto, Alinhamento::Esquerda},
              {"QUANT", "Quant.", 0.8, FormatoCampo::NumeroSimples, Alinhamento::Direita},
              {"UNIDADE", "Un.", 0.6, FormatoCampo::Texto, Alinhamento::Centro},
              {"UNITARIO", "Unitário R$", 1.1, FormatoCampo::Moeda, Alinhamento::Direita},
              {"DESCONTO", "Desc. R$", 1, FormatoCampo::Moeda, Alinhamento::Direita},
              {"TOTAL", "Total R$", 1.1, FormatoCampo::Moeda, Alinhamento::Direita},
              {"OPERACAO", "Operação:", 1, FormatoCampo::Texto, Alinhamento::Centro}},
             {}, {"DESCONTO_PORCENTO|Desconto %", "DESCONTO_ESPECIE|Desconto R$", "ACRESCIMO|Acréscimo R$", "SUB_TOTAL|Sub.Total R$",
                  "TOTAL_SERVICOS|Tot. Serviço R$", "TOTAL_PRODUTOS|Tot. Produtos R$", "DEVOLUCAO|Devolução R$"},
             true);
    // The payment list has a summary band of its own after the totals, with a memo that grows,
    // because the number of payment lines is known only when the order is read.
    Banda &p = RLReport1.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_pagamento"), 22, true);
    p.memo(QStringLiteral("memo_pagamento"), 0, 4, RLReport1.papel.larguraUtilPx(), 16, QString(), kValor).cresce = true;
}

Tform_fortes_dav::Tform_fortes_dav() : RLReport1(QStringLiteral("Orçamento"), Papel::Bobina73(4)) {
    // Gives the amount line printed under each description: quantity 2, unit price 5 and total 10
    // read as "2 x 5 = 10", the two money values with two decimals. The quantity is printed as
    // stored, without rounding.
    Query.calcular = [](const LinhaDados &l) {
        return l.texto(QStringLiteral("QUANT")).trimmed() + QStringLiteral(" x ") + dinheiro(l.valor(QStringLiteral("UNITARIO"))) +
               QStringLiteral(" = ") + dinheiro(l.valor(QStringLiteral("TOTAL")));
    };
    Relatorio &r = RLReport1;
    const double w = r.papel.larguraUtilPx();
    Banda &cab = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_cabecalho"), 108, true);
    cab.rotulo(QStringLiteral("lb_numero_orcamento"), 0, 0, w, QString(), FonteRelatorio::px(15, true), Alinhamento::Centro);
    cab.regua(QStringLiteral("RLDraw_cabecalho"), 0, 21, w);
    cab.imagem(QStringLiteral("img_logo"), 0, 26, 95, 80, true);
    cab.memo(QStringLiteral("lb_fantasia"), 100, 26, w - 100, 16, QString(), FonteRelatorio::px(13, true), Alinhamento::Centro);
    Banda &end = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_endereco"), 20, true);
    end.memo(QStringLiteral("lb_endereco"), 0, 2, w, 16, QString(), FonteRelatorio::px(13), Alinhamento::Centro);
    Banda &dados = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_dados"), 24, true);
    dados.regua(QStringLiteral("RLDraw_dados"), 0, 1, w);
    dados.memo(QStringLiteral("lb_data"), 0, 4, w, 16, QString(), FonteRelatorio::px(13));
    // This band and the notes band start 2 high around a memo of height zero and grow with their
    // text, so a quote without notes wastes hardly any paper.
    Banda &cli = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_cliente"), 2, true);
    cli.memo(QStringLiteral("lb_cliente"), 0, 2, w, 0, QString(), FonteRelatorio::px(13));
    Banda &obs = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_obs"), 2, true);
    obs.memo(QStringLiteral("lb_obs"), 0, 2, w, 0, QString(), FonteRelatorio::px(13));
    Banda &colunas = r.adicionarBanda(TipoBanda::CabecalhoColuna, QStringLiteral("RLBand_colunas"), 24);
    colunas.regua(QStringLiteral("RLDraw_colunas1"), 0, 1, w);
    colunas.rotulo(QStringLiteral("RLLabel_descricao"), 0, 4, w / 2, QStringLiteral("Descrição"), FonteRelatorio::px(13, true));
    colunas.rotulo(QStringLiteral("RLLabel_total"), w / 2, 4, w / 2, QStringLiteral("Total R$"), FonteRelatorio::px(13, true),
                   Alinhamento::Direita);
    colunas.regua(QStringLiteral("RLDraw_colunas2"), 0, 22, w);
    Banda &descricao = r.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("RLBand_descricao"), 18, true);
    descricao.dados = &Query.dados;
    descricao.campoMemo(QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO"), 0, 2, w, 16, FonteRelatorio::px(13));
    // Both detail bands point to the same rows. The description has a band that can grow, and the
    // amounts keep a fixed height below it, so a long description does not run into them.
    Banda &valores = r.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("RLBand_valores"), 20);
    valores.dados = &Query.dados;
    valores.campo(QStringLiteral("auto_comp"), QStringLiteral("auto_comp"), 0, 1, w, FonteRelatorio::px(13, true), Alinhamento::Direita);
    valores.regua(QStringLiteral("RLDraw_item"), 0, 0, w, EstiloRegua::Pontilhada, true);
    // Room for three lines of 19 with 4 above and 6 below, 67 in all. The loop below puts them at
    // 4, 23 and 42; another slot there needs a larger factor here.
    Banda &totais = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_totais"), 4 + 3 * 19 + 6);
    double y = 4;
    for (const char *slot : {"lb_subtotal", "lb_desconto", "lb_total"}) {
        const bool total = QLatin1String(slot) == QLatin1String("lb_total");
        totais.memo(QString::fromLatin1(slot), 0, y, w, 16, QString(), FonteRelatorio::px(total ? 16 : 13, total), Alinhamento::Direita);
        y += 19;
    }
    totais.regua(QStringLiteral("RLDraw_totais"), 0, 0, w, EstiloRegua::Solida, true);
    r.definirDadosPrincipais(&Query.dados);
}

// Returns null when the quote does not exist, before a form is built. The form is returned on the
// heap, so the report's pointer to the item rows stays valid when ownership passes to the caller.
std::unique_ptr<Tform_imprimir_orcamento> Montar_Orcamento_A4(qint64 numero) {
    const Registro o = ler(QStringLiteral("select * from orcamento where cd_orcamento = ?"), numero);
    if (o.vazio) return nullptr;
    auto f = std::make_unique<Tform_imprimir_orcamento>();
    Relatorio &r = f->RLReport1;
    const Registro c = cliente(o);
    r.elemento(QStringLiteral("memo_dados_empresa")).definirLinhas(dadosEmpresa());
    texto(r, QStringLiteral("CD_ORCAMENTO"), o["CD_ORCAMENTO"]);
    texto(r, QStringLiteral("DATA"), data(o.v("DATA").toDate()));
    texto(r, QStringLiteral("NOME"), c["NOME"]);
    texto(r, QStringLiteral("auto_Endereco"), c.vazio ? QString() : Endereco_Cliente_Documento(c["ENDERECO"], c["NUMERO"], c["BAIRRO"], c["CIDADE"], c["UF"]));
    texto(r, QStringLiteral("CNPJ"), c["CNPJ"]);
    texto(r, QStringLiteral("TELEFONE"), c["TELEFONE"]);
    // These slots carry the same names as the columns, so one name serves both to find the element
    // and to read the row. A column that is not in the row prints as its caption alone.
    for (const char *campo : {"FORMA_PAGAMENTO", "PRAZO", "VALIDADE", "OBSERVACAO", "VENDEDOR"}) texto(r, QLatin1String(campo), o[campo]);
    for (const char *campo : {"DESCONTO_PORCENTO", "DESCONTO_ESPECIE", "ACRESCIMO", "SUB_TOTAL", "TOTAL_SERVICOS", "TOTAL_PRODUTOS"})
        texto(r, QLatin1String(campo), dinheiro(o.v(campo)));
    texto(r, QStringLiteral("TOTAL_DOCUMENTO"), dinheiro(o.v("TOTAL")));
    // The rows are read only here, after the layout already points at them. Ordering by cd_desc
    // keeps the printed lines in the order of their keys.
    f->qy_descricao.SetSQL(QStringLiteral("select * from orcamento_descricao where cd_orcamento = :n order by cd_desc"));
    f->qy_descricao.ParamByName(QStringLiteral("n"), numero);
    f->qy_descricao.Open();
    logo(r, false);
    return f;
}

std::unique_ptr<Tform_imprimir_pedido_venda> Montar_Pedido_A4(qint64 numero) {
    const Registro o = ler(QStringLiteral("select * from pedido_venda where cd_pedido = ?"), numero);
    if (o.vazio) return nullptr;
    auto f = std::make_unique<Tform_imprimir_pedido_venda>();
    Relatorio &r = f->RLReport1;
    const Registro c = cliente(o);
    r.elemento(QStringLiteral("memo_dados_empresa")).definirLinhas(dadosEmpresa());
    // The order number is padded to six digits, so 42 prints as 000042; a longer number is not
    // cut.
    texto(r, QStringLiteral("CD_PEDIDO"), QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0')));
    texto(r, QStringLiteral("DATA"), data(o.v("DATA").toDate()));
    texto(r, QStringLiteral("VENDEDOR"), o["VENDEDOR"]);
    texto(r, QStringLiteral("NOME"), c["FANTASIA"]);
    texto(r, QStringLiteral("auto_Endereco"), c.vazio ? QString() : Endereco_Cliente_Documento(c["ENDERECO"], c["NUMERO"], c["BAIRRO"], c["CIDADE"], c["UF"]));
    texto(r, QStringLiteral("auto_CPF"), Documento_Cliente(c["CLASSE"], c["CPF"], c["CNPJ"]));
    texto(r, QStringLiteral("TELEFONE"), c["TELEFONE"]);
    texto(r, QStringLiteral("OBSERVACAO"), o["OBSERVACAO"]);
    for (const char *campo : {"DESCONTO_PORCENTO", "DESCONTO_ESPECIE", "ACRESCIMO", "SUB_TOTAL", "TOTAL_SERVICOS", "TOTAL_PRODUTOS",
                              "DEVOLUCAO"})
        texto(r, QLatin1String(campo), dinheiro(o.v(campo)));
    texto(r, QStringLiteral("TOTAL_DOCUMENTO"), dinheiro(o.v("TOTAL")));
    // The memo starts with a heading and a blank line, so an order without payment lines still
    // shows the heading.
    QStringList pagamento{QStringLiteral("::FORMA DE PAGAMENTO::"), QString()};
    auto p = Abrir_Consulta(QStringLiteral("select fpagto, prazo, valor, vencimento from pedido_venda_recebimento where cd_pedido = ? "
                                           "order by cd_desc"),
                            {numero});
    for (p->First(); !p->Eof(); p->Next()) {
        // Fields are read by position: 0 is the payment form, 1 the term, 2 the value and 3 the
        // due date. A change to the select list must be followed here and in the lines below.
        const QString forma = p->Fields(0).AsString().trimmed();
        const QString valor = p->Fields(2).AsCurrency().formatQ(2);
        // Cash and card lines show only the value; the other forms also show the term and the due
        // date. The comparison is exact, so the stored form must be in upper case and "CARTÃO"
        // with its accent to take the short text.
        if (forma == QStringLiteral("DINHEIRO") || forma == QStringLiteral("CARTÃO"))
            pagamento << forma + QStringLiteral(" | Valor R$ ") + valor;
        else
            pagamento << forma + QStringLiteral(" | prazo ") + p->Fields(1).AsString().trimmed() + QStringLiteral(" | Valor R$ ") + valor +
                             QStringLiteral(" | Vencimento: ") + data(p->Fields(3).AsDate());
    }
    r.elemento(QStringLiteral("memo_pagamento")).definirLinhas(pagamento);
    QImage qr;
    // The stored bytes are decoded as an image file. When there are none or they cannot be read,
    // the slot keeps its hidden state from the layout.
    if (qr.loadFromData(o.v("QRCODE").toByteArray())) r.elemento(QStringLiteral("QRCODE")).definirImagem(qr).definirVisivel(true);
    else r.bandaDe(QStringLiteral("QRCODE")).altura -= 150;
    f->qy_descricao.SetSQL(QStringLiteral("select * from pedido_venda_descricao where cd_pedido = :n order by cd_desc"));
    f->qy_descricao.ParamByName(QStringLiteral("n"), numero);
    f->qy_descricao.Open();
    logo(r, false);
    return f;
}

// The roll version of the quote, filled from the same tables as the A4 one. It also returns null
// for an unknown number, and it takes the company's data from the receipt helper instead of
// dadosEmpresa.
std::unique_ptr<Tform_fortes_dav> Montar_Orcamento_80mm(qint64 numero) {
    const Registro o = ler(QStringLiteral("select * from orcamento where cd_orcamento = ?"), numero);
    if (o.vazio) return nullptr;
    auto f = std::make_unique<Tform_fortes_dav>();
    Relatorio &r = f->RLReport1;
    const Currency sub = Ler_Moeda(o.v("SUB_TOTAL")), total = Ler_Moeda(o.v("TOTAL"));
    texto(r, QStringLiteral("lb_numero_orcamento"), QStringLiteral("ORÇAMENTO Nº %1").arg(numero, 6, 10, QLatin1Char('0')));
    texto(r, QStringLiteral("lb_subtotal"), QStringLiteral("SUBTOTAL R$ ") + sub.formatQ(2));
    // The discount is worked out from the two amounts printed around it and not read from the
    // discount columns, so the three lines always add up: a subtotal of 100 and a total of 90 give
    // 10.
    texto(r, QStringLiteral("lb_desconto"), QStringLiteral("DESCONTO R$ ") + (sub - total).formatQ(2));
    texto(r, QStringLiteral("lb_total"), QStringLiteral("TOTAL R$ ") + total.formatQ(2));
    const QTime hora = o.v("HORA").toTime();
    texto(r, QStringLiteral("lb_data"), QStringLiteral("DATA: ") + data(o.v("DATA").toDate()) + QStringLiteral(" HORA: ") +
                                            (hora.isValid() ? hora.toString(QStringLiteral("hh:mm:ss")) : QString()));
    // The slot is left untouched when there are no notes, so the "OBS:" prefix does not print
    // alone and the band stays at its minimum height.
    if (!o["OBSERVACAO"].isEmpty()) texto(r, QStringLiteral("lb_obs"), QStringLiteral("OBS: ") + o["OBSERVACAO"]);
    const DadosEmpresaRecibo empresa = Empresa_Do_Programa();
    texto(r, QStringLiteral("lb_fantasia"), empresa.fantasia);
    texto(r, QStringLiteral("lb_endereco"), Endereco_Com_Telefone(empresa));
    const Registro c = cliente(o);
    // The name comes from the quote's own row, so it prints even when the customer is not found;
    // only the address and telephone depend on the customer table.
    QStringList linhas{QStringLiteral("CLIENTE: ") + o["CLIENTE"]};
    if (!c.vazio) {
        linhas << c["ENDERECO"] + QStringLiteral(" N. ") + c["NUMERO"] + QLatin1Char(' ') + c["COMPLEMENTO"] + QStringLiteral(" - ") +
                      c["BAIRRO"] + QStringLiteral(" - ") + c["CIDADE"];
        if (!c["TELEFONE"].isEmpty()) linhas << QStringLiteral("TELEFONE: ") + c["TELEFONE"];
    }
    // The slot takes a single text, so the customer's lines are joined with a carriage return
    // between them.
    texto(r, QStringLiteral("lb_cliente"), linhas.join(QLatin1Char('\r')));
    f->Query.SetSQL(QStringLiteral("select * from orcamento_descricao where cd_orcamento = :n order by cd_desc"));
    f->Query.ParamByName(QStringLiteral("n"), numero);
    f->Query.Open();
    // Passing true lets the texts move into the space of an absent logo; the A4 builders pass
    // false to keep their layout fixed.
    logo(r, true);
    return f;
}

QString Arquivo_Pdf_Orcamento() { return arquivoPdf("PDF_Outros/Orcamento.pdf"); }
QString Arquivo_Pdf_Pedido() { return arquivoPdf("PDF_Outros/Pedido.pdf"); }

// False means nothing was printed: number zero, an unknown quote or, on the roll, a report without
// content. The A4 page opens in the preview while the roll goes straight to the configured
// destination, and both save the PDF afterwards.
bool Imprimir_Orcamento(qint64 numero, TLayoutDocumento layout) {
    if (numero == 0) return false;
    if (layout == TLayoutDocumento::A4) {
        auto f = Montar_Orcamento_A4(numero);
        if (!f) return false;
        Visualizar_Relatorio(f->RLReport1);
        salvarPdf(f->RLReport1, Arquivo_Pdf_Orcamento());
        return true;
    }
    auto f = Montar_Orcamento_80mm(numero);
    // The null test has to come first, since an unknown quote gives no form to ask for content.
    if (!f || !f->RLReport1.temConteudo()) return false;
    Enviar_Ao_Destino(f->RLReport1, Impressora_Padrao(), Destino_Impressao());
    salvarPdf(f->RLReport1, Arquivo_Pdf_Orcamento());
    return true;
}

bool Imprimir_Pedido_Venda(qint64 numero, TLayoutDocumento layout) {
    if (numero == 0) return false;
    // The roll layout of the order is built and printed by Imprimir_Pedido_80mm, and the PDF step
    // of the A4 path is not run here. Every result other than NadaAImprimir is returned as true.
    if (layout == TLayoutDocumento::Bobina80mm)
        return Imprimir_Pedido_80mm(QString::number(numero), Empresa_Do_Programa()) != ResultadoPedidoVenda::NadaAImprimir;
    auto f = Montar_Pedido_A4(numero);
    if (!f) return false;
    Visualizar_Relatorio(f->RLReport1);
    salvarPdf(f->RLReport1, Arquivo_Pdf_Pedido());
    return true;
}
