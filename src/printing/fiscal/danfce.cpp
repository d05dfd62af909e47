/*
 * Builds the consumer receipt of an NFC-e, or its cancellation receipt, as a report on a paper
 * roll and delivers it as PDF, preview or print. Montar_DANFCe settles the note and the paper,
 * then runs venda or cancelamento, which add bands through one Montador; the order of those calls
 * is the order on paper. Contexto carries the component, the note and the engine to the helpers
 * that turn note data into text. Imprimir_DANFCe builds the report and picks the destination. The
 * receipt component reaches this layout after Registrar_Layout_DANFCe_Impressao has run.
 */
#include "printing/fiscal/danfce.h"

#include "fiscal_engine/nfe/formatacao_dfe.h"
#include "printing/fiscal/relatorio_dfe.h"
#include "printing/fiscal/textos_dfe.h"
#include "printing/relatorio.h"
#include "printing/saida_impressora.h"
#include "printing/saida_pdf.h"
#include "printing/visualizacao.h"
#include "shell/comum/imagens.h"
#include "shell/comum/pasta_programa.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>

#include <cmath>

using namespace dfeNFe;

namespace {

// The engine's strings are decoded as UTF-8, so accented names arrive intact as long as the note
// holds UTF-8.
QString q(const std::string &s) { return QString::fromStdString(s); }

const FonteRelatorio kFonte = FonteRelatorio::px(9);

FonteRelatorio negrito(double px) { return FonteRelatorio::px(px, true); }

// Height reserved for one line: 1.3 times the font size, rounded up to a whole pixel. A 9 pixel
// font gives 11.7, so 12; an 8 pixel font gives 10.4, so 11.
double alturaLinha(const FonteRelatorio &f) { return std::ceil(f.tamanho_px * 1.3); }

// Places the receipt's bands one under the other, each growing with its text.
class Montador {
public:
    // Keeps a reference to the report, which must outlive the Montador. The width is fixed here,
    // so the paper's margins have to be settled before.
    Montador(Relatorio &r, double largura) : r_(r), W(largura) {}

    // Bands and elements draw their names from the same counter, so a receipt starts b0, e1, b2,
    // e3 and no name repeats within one Montador.
    Banda &banda(double altura = 0) {
        return r_.adicionarBanda(TipoBanda::Titulo, QStringLiteral("b%1").arg(n_++), altura, true);
    }
    QString nome() { return QStringLiteral("e%1").arg(n_++); }

    // One memo across the full width in a band of one line's height, 12 pixels for the default
    // font. The memo is returned so that the caller can still set its colour or background. An
    // empty text still takes up a band here; linhas is the method that skips empty texts.
    Elemento &linha(const QString &texto, FonteRelatorio f = kFonte, Alinhamento al = Alinhamento::Esquerda) {
        Banda &b = banda(alturaLinha(f));
        return b.memo(nome(), 0, 0, W, alturaLinha(f), texto, f, al);
    }
    // Empty texts leave no blank line, which lets callers pass lists that may hold nothing to
    // print.
    void linhas(const QStringList &textos, FonteRelatorio f = kFonte, Alinhamento al = Alinhamento::Esquerda) {
        for (const QString &t : textos)
            if (!t.isEmpty()) linha(t, f, al);
    }
    // Title on the left (inset), value right-aligned.
    void par(const QString &titulo, const QString &valor, FonteRelatorio f = kFonte, double recuo = 0) {
        // Both labels share the same band. The indent moves the title and narrows its box, while
        // the value stays aligned to the right edge W, so indented item lines and totals end in
        // the same column.
        Banda &b = banda(alturaLinha(f));
        b.rotulo(nome(), recuo, 0, W - recuo, titulo, f, Alinhamento::Esquerda);
        b.rotulo(nome(), 0, 0, W, valor, f, Alinhamento::Direita);
    }
    void regua() {
        Banda &b = banda(4);
        b.regua(nome(), 0, 1, W);
    }
    // Blank paper is simply a band with no elements in it.
    void espaco(double px) { banda(px); }

    Relatorio &r_;
    const double W;

private:
    // Must not be reset while a receipt is being built, because the uniqueness of the band and
    // element names rests on it.
    int n_ = 0;
};

// The image starts null and the callers test isNull, so a logo that was not loaded just drops out
// of the layout.
QImage carregarLogo(const QString &logo) {
    QImage img;
    TDFeReportFortes::CarregarLogo(img, logo);
    return img;
}

FonteRelatorio fonteQueCabe(const QString &texto, FonteRelatorio f, double largura, double minimo) {
    return TDFeReportFortes::DiminuirFonteSeNecessario(texto, f, largura, minimo);
}

// Pads with zeros to `casas` digits, whatever the name suggests: 7 with 3 places gives 007. A
// longer number is not cut, so 1234 with 3 places stays 1234.
QString doisDigitos(int n, int casas) { return QStringLiteral("%1").arg(n, casas, 10, QLatin1Char('0')); }

// Holds references and a bare pointer, no copies, so the component and the note must outlive it.
// The engine may be null when the note was handed in directly; textoQrCode and urlConsulta check
// for that before they use it.
struct Contexto {
    TZARuNFeDANFCeFortes &c;
    NotaFiscal &nota;
    const TNFe &nfe;
    TZARuNFe *motor;
};

// The QR text stored in the note wins, since it is part of the issued document. Without it the
// engine builds one from the note's fields, and with no engine the result is empty and the callers
// leave the symbol out.
QString textoQrCode(const Contexto &x) {
    const QString guardado = q(x.nfe.infNFeSupl.qrCode).trimmed();
    if (!guardado.isEmpty() || !x.motor) return guardado;
    // A foreign consumer is identified by the foreign id, which takes precedence over CNPJ or CPF,
    // as in consumidor.
    const std::string destinatario = !x.nfe.Dest.idEstrangeiro.empty() ? x.nfe.Dest.idEstrangeiro : x.nfe.Dest.CNPJCPF;
    return q(x.motor->GetURLQRCode(x.nfe.Ide.cUF, x.nfe.Ide.tpAmb, x.nota.NumID(), destinatario, x.nfe.Ide.dEmi,
                                   x.nfe.Total.ICMSTot.vNF, x.nfe.Total.ICMSTot.vICMS, x.nfe.signature.DigestValue,
                                   x.nfe.infNFe.Versao()));
}

// Same precedence as the QR text: the address stored in the note first, then the engine's address
// for the state, environment and layout version, otherwise empty.
QString urlConsulta(const Contexto &x) {
    const QString url = q(x.nfe.infNFeSupl.urlChave).trimmed();
    if (!url.isEmpty() || !x.motor) return url;
    return q(x.motor->GetURLConsultaNFCe(x.nfe.Ide.cUF, x.nfe.Ide.tpAmb, x.nfe.infNFe.Versao()));
}

// The QR symbol enlarged by whole modules to at most the side, so every module stays sharp.
QImage qrNoLado(const QString &texto, double lado) {
    // The null test has to come before the division, because a null image has width 0. A symbol 33
    // pixels wide with a side of 120 gets the factor 3 and comes out 99 pixels wide. One wider
    // than the side keeps the factor 1 instead of vanishing. The fast transformation copies
    // pixels, where a smooth one would blur the module edges to grey.
    const QImage modulo = Gerar_Qr_Code(texto);
    if (modulo.isNull()) return {};
    const int escala = std::max(1, static_cast<int>(lado) / modulo.width());
    return modulo.scaled(modulo.width() * escala, modulo.height() * escala, Qt::KeepAspectRatio,
                         Qt::FastTransformation);
}

// The width is cut to the paper so that the left edge cannot become negative. On a usable width of
// 270, an image box of 286 becomes 270 at x 0, while one of 144 starts at x 63.
void imagemCentrada(Montador &m, const QImage &img, double largura, double altura) {
    Banda &b = m.banda(altura);
    const double w = std::min(largura, m.W);
    b.imagem(m.nome(), (m.W - w) / 2, 0, w, altura, false, true).definirImagem(img);
}

bool homologacao(const TNFe &nfe) { return nfe.Ide.tpAmb == TdfeTipoAmbiente::taHomologacao; }
// Contingency counts as pending until a protocol number is present. A contingency note authorised
// later therefore prints without the notice.
bool contingenciaPendente(const TNFe &nfe) {
    return nfe.Ide.tpEmis != TdfeTipoEmissao::teNormal && nfe.procNFe.nProt.empty();
}

// Each separator is added together with the part that follows it, so a missing number, complement
// or district leaves no stray comma or dash. A CEP of 0 counts as not given.
QString linhaEndereco(const TNFe &nfe) {
    const auto &e = nfe.Emit.EnderEmit;
    QString r = q(e.xLgr);
    if (!e.nro.empty()) r += QStringLiteral(", ") + q(e.nro);
    if (!e.xCpl.empty()) r += QLatin1Char(' ') + q(e.xCpl);
    if (!e.xBairro.empty()) r += QLatin1Char(' ') + q(e.xBairro);
    if (!e.xMun.empty()) r += QStringLiteral(" - ") + q(e.xMun);
    if (!e.UF.empty()) r += QStringLiteral(" - ") + q(e.UF);
    if (e.CEP > 0) r += QLatin1Char(' ') + Formatar_CEP(e.CEP);
    if (!e.fone.empty()) r += QStringLiteral(" Fone: ") + Formatar_Fone(q(e.fone));
    if (!nfe.Emit.IE.empty()) r += QStringLiteral(" I.E.: ") + q(nfe.Emit.IE);
    return r;
}

// Two arrangements: the logo at the left with the texts beside it, or the logo centred above
// centred texts. The first needs both ImprimeLogoLateral and a logo that was really loaded;
// without a logo the texts use the full width.
void cabecalho(Montador &m, const Contexto &x) {
    QStringList textos;
    if (x.c.ImprimeNomeFantasia && !x.nfe.Emit.xFant.empty()) textos << q(x.nfe.Emit.xFant);
    textos << QStringLiteral("CNPJ: ") + Formatar_CNPJ(q(x.nfe.Emit.CNPJCPF)) + QLatin1Char(' ') + q(x.nfe.Emit.xNome);
    textos << linhaEndereco(x.nfe);
    const QImage logo = carregarLogo(x.c.Logo);
    const double lw = x.c.TamanhoLogoWidth, lh = x.c.TamanhoLogoHeight;
    if (!logo.isNull() && x.c.ImprimeLogoLateral) {
        Banda &b = m.banda(lh);
        b.imagem(m.nome(), 0, 0, lw, lh, x.c.ExpandeLogoMarca, true).definirImagem(logo);
        double y = 0;
        for (const QString &t : textos) {
            // The texts start 4 pixels right of the logo and share its band, so y has to be
            // advanced by hand, 12 pixels per text in the default font. In the other arrangement
            // the Montador gives each text its own band.
            b.memo(m.nome(), lw + 4, y, m.W - lw - 4, alturaLinha(kFonte), t, kFonte, Alinhamento::Esquerda);
            y += alturaLinha(kFonte);
        }
        return;
    }
    if (!logo.isNull()) imagemCentrada(m, logo, lw, lh);
    m.linhas(textos, kFonte, Alinhamento::Centro);
}

// Both conditions can hold at once, which gives four lines. An empty list makes venda leave out
// the box together with its rules.
QStringList avisoHomologacaoContingencia(const TNFe &nfe) {
    QStringList r;
    if (homologacao(nfe)) r << QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO") << QStringLiteral("SEM VALOR FISCAL");
    if (contingenciaPendente(nfe)) r << QStringLiteral("EMITIDA EM CONTINGÊNCIA") << QStringLiteral("Pendente de Autorização");
    return r;
}

// Finds how many characters of the product name fill the line. It tries lengths from 10 up,
// padding or cutting the name, until the measured line reaches the width less 40 pixels. With
// characters 5 pixels wide, 20 before the name, 20 after it and a width of 300, the goal of 260
// needs 52 characters, so the name gets 12. The padding is what pushes the text after the name to
// the right edge.
QString descricaoNaLargura(const QString &antes, const QString &xProd, const QString &depois, double largura,
                           const FonteRelatorio &f) {
    const QString prod = xProd.trimmed();
    for (int n = 10; n < 400; ++n) {
        const QString linha = antes + prod.leftJustified(n, QLatin1Char(' '), true) + depois;
        if (Largura_Texto(linha, f) >= largura - 40) return prod.leftJustified(n, QLatin1Char(' '), true);
    }
    // Reached when even 399 characters do not fill the width; the name then goes out whole and
    // without padding.
    return prod;
}

// Prints one item in one of three forms: one line, two lines with the name cut to fit, or two
// parts with the full name and the item's additional information. Discount, freight and surcharge
// lines follow when ImprimeDescAcrescItem is set.
void item(Montador &m, const Contexto &x, int i) {
    const auto &d = x.nfe.Det.GetItem(i);
    const auto &p = d.Prod;
    const FonteRelatorio fi = FonteRelatorio::mono(x.c.FonteLinhaItemPx);
    const QString inicio = doisDigitos(p.nItem, 3) + QLatin1Char(' ') + ManterCodigo(x.c, p.cEAN, p.cProd) + QLatin1Char(' ');
    const QString qtd = FormatarQuantidade(x.c.CasasDecimais, p.qCom.toDouble(), false);
    const QString un = q(p.uCom).trimmed();
    const QString vUnit = FormatarValorUnitario(x.c.CasasDecimais, p.vUnCom);
    const QString total = Formatar_Dinheiro(p.vProd);
    if (x.c.ImprimeEmUmaLinha()) {
        const QString depois = QLatin1Char(' ') + qtd + QLatin1Char(' ') + un + QStringLiteral(" X ") + vUnit + QLatin1Char(' ') + total;
        // The name is fitted with the text that follows it already known, so a long quantity or
        // price shortens the name and not the amounts.
        m.linha(inicio + descricaoNaLargura(inicio, q(p.xProd), depois, m.W, fi) + depois, fi);
    } else {
        QString primeira;
        // In the two-line form nothing follows the name on its line, so it may use the whole
        // width. The other form neither cuts nor pads it and leaves the wrapping to the memo.
        if (x.c.ImprimeEmDuasLinhas()) {
            primeira = inicio + descricaoNaLargura(inicio, q(p.xProd), {}, m.W, fi);
        } else {
            primeira = inicio + q(p.xProd).trimmed();
            const QString ad = ManterinfAdProd(x.c, x.nfe, i);
            if (!ad.trimmed().isEmpty()) primeira += ad;
        }
        m.linha(primeira, fi);
        // The total column is as wide as the sample amount in the item font plus 4 pixels, so it
        // follows FonteLinhaItemPx. The quantity and price text gets what is left of the line.
        const double larguraTotal = Largura_Texto(QStringLiteral("000.000,00"), fi) + 4;
        const double w2 = m.W - larguraTotal;
        const QString segunda = EspacejarTextoGrafico(QStringLiteral("| ") + qtd + QLatin1Char('|') + un + QStringLiteral(" X ")
                                                          + vUnit + QLatin1Char('|'),
                                                      w2 - 10, fi);
        Banda &b = m.banda(alturaLinha(fi));
        b.rotulo(m.nome(), 0, 0, w2, segunda, fi);
        b.rotulo(m.nome(), w2, 0, larguraTotal, total, fi, Alinhamento::Direita);
    }
    if (!x.c.ImprimeDescAcrescItem) return;
    const double desconto = CalcularValorDescontoItem(x.c, x.nfe, i);
    // The comparisons use the raw integers of the currency values, so no rounding can turn a tiny
    // amount into a charge or hide one.
    const bool outros = p.vSeg.raw() + p.vOutro.raw() > 0;
    const bool cobrancas = p.vFrete.raw() > 0 || outros;
    // The net value is printed once, after the last adjustment of the item, with flags for the
    // adjustments shown so far. An item with a discount and freight but no surcharge prints
    // Desconto, Frete and then Valor Líquido; the test on `cobrancas` holds the net line back
    // after the discount.
    const auto liquido = [&](unsigned flags) {
        m.par(QStringLiteral("Valor Líquido"), Formatar_Mascara(CalcularValorLiquidoItem(x.c, x.nfe, i, flags), QString()), fi, 3);
    };
    if (desconto > 0) {
        m.par(QStringLiteral("Desconto"), Formatar_Mascara(desconto, QStringLiteral("-,0.00")), fi, 3);
        if (!cobrancas) liquido(TVLDesconto);
    }
    if (p.vFrete.raw() > 0) {
        m.par(QStringLiteral("Frete"), Formatar_Mascara(p.vFrete, QStringLiteral("+,0.00")), kFonte, 3);
        if (!outros) liquido(TVLFrete | TVLDesconto);
    }
    if (outros) {
        m.par(QStringLiteral("Acréscimo"), Formatar_Mascara(Currency::fromRaw(p.vSeg.raw() + p.vOutro.raw()), QStringLiteral("+,0.00")),
              fi, 3);
        liquido(TVLFrete | TVLDesconto | TVLOutros);
    }
}

// Prints the sums and the payments. The discount, freight, surcharge and change lines appear when
// their amount is above zero, so a plain sale shows the count, the total and the payments.
void totais(Montador &m, const Contexto &x) {
    const auto &t = x.nfe.Total.ICMSTot;
    m.par(QStringLiteral("QTD. TOTAL DE ITENS"), doisDigitos(x.nfe.Det.Count(), 3), negrito(9));
    // Goods and services are totalled separately in the note, so the printed total adds the two.
    m.par(QStringLiteral("VALOR TOTAL R$"), Formatar_Dinheiro(Currency::fromRaw(t.vProd.raw() + x.nfe.Total.ISSQNtot.vServ.raw())),
          negrito(9));
    const double desconto = CalcularValorDescontoTotal(x.c, x.nfe);
    if (desconto > 0) m.par(QStringLiteral("Descontos R$"), QLatin1Char('-') + Formatar_Mascara(desconto, QString()));
    if (t.vFrete.raw() > 0) m.par(QStringLiteral("Frete R$"), QLatin1Char('+') + Formatar_Dinheiro(t.vFrete));
    const Currency acrescimos = Currency::fromRaw(t.vSeg.raw() + t.vOutro.raw());
    if (acrescimos.raw() > 0) m.par(QStringLiteral("Acréscimos R$"), QLatin1Char('+') + Formatar_Dinheiro(acrescimos));
    // The amount to pay is repeated when freight, insurance, other charges or a discount make it
    // differ from the total above it.
    if (t.vFrete.raw() + t.vSeg.raw() + t.vOutro.raw() > 0 || t.vDesc.raw() > 0)
        m.par(QStringLiteral("VALOR A PAGAR R$"), Formatar_Dinheiro(t.vNF), negrito(9));
    m.par(QStringLiteral("FORMA DE PAGAMENTO"), QStringLiteral("Valor Pago"));
    for (int i = 0; i < x.nfe.pag.Count(); ++i) {
        const auto &p = x.nfe.pag.GetItem(i);
        m.par(ManterDescricaoPagamentos(x.c, p), Formatar_Dinheiro(p.vPag));
    }
    // The change recorded in the note takes precedence; the component's vTroco fills in when the
    // note has zero.
    const Currency troco = !x.nfe.pag.vTroco.isZero() ? x.nfe.pag.vTroco : x.c.vTroco;
    if (troco.raw() > 0) m.par(QStringLiteral("Troco R$"), Formatar_Dinheiro(troco));
}

void chaveDeAcesso(Montador &m, const Contexto &x) {
    m.linha(QStringLiteral("Consulte pela Chave de Acesso em"), negrito(9), Alinhamento::Centro);
    const QString url = urlConsulta(x);
    // The address has to stay on one line, so its font shrinks from 9 pixels towards a floor of 5
    // until it fits the width.
    if (!url.isEmpty()) m.linha(url, fonteQueCabe(url, kFonte, m.W, 5), Alinhamento::Centro);
    // A normal note with status 0 has had no reply, so a red warning takes the place of its key. A
    // contingency note prints its key even with status 0, because it is handed out before any
    // reply.
    if (x.nfe.Ide.tpEmis == TdfeTipoEmissao::teNormal && x.nota.cStat() == 0)
        m.linha(QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ"), negrito(9), Alinhamento::Centro).cor = Qt::red;
    else
        m.linha(q(FormatarChaveAcesso(x.nota.NumID())), kFonte, Alinhamento::Centro);
}

// Gives up to three lines in a fixed order: identification, name, address. cancelamento relies on
// this order and takes a third entry as the address. An unidentified consumer gives a single line,
// even if the note has a name.
QStringList consumidor(const TNFe &nfe) {
    const auto &d = nfe.Dest;
    const QString doc = q(d.CNPJCPF).trimmed();
    QStringList r;
    if (!d.idEstrangeiro.empty())
        r << QStringLiteral("CONSUMIDOR Id. Estrangeiro: ") + q(d.idEstrangeiro);
    else if (!doc.isEmpty())
        r << (doc.size() < 12 ? QStringLiteral("CONSUMIDOR CPF: ") + Formatar_CPF(doc)
                              : QStringLiteral("CONSUMIDOR CNPJ: ") + Formatar_CNPJ(doc));
    else
        return {QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO")};
    if (!d.xNome.empty()) r << q(d.xNome);
    const auto &e = d.EnderDest;
    QStringList partes;
    // Blank parts are dropped before joining, so the address has no double spaces.
    for (const std::string &s : {e.xLgr, e.nro, e.xCpl, e.xBairro, e.xMun})
        if (!q(s).trimmed().isEmpty()) partes << q(s).trimmed();
    if (!partes.isEmpty()) r << partes.join(QLatin1Char(' '));
    return r;
}

// Names the copy, consumer's or company's, while the note has no protocol. The leading space
// belongs to the text, because linhaNumero appends it directly to the date.
QString textoVia(const Contexto &x) {
    if (!x.nfe.procNFe.nProt.empty()) return {};
    return QStringLiteral(" Via ") + (x.c.ViaConsumidor ? QStringLiteral("Consumidor") : QStringLiteral("Empresa"));
}

// Without a protocol number the list is empty and prints nothing, not even a date that happens to
// be filled in.
QStringList protocolo(const TNFe &nfe) {
    if (nfe.procNFe.nProt.empty()) return {};
    QStringList r{QStringLiteral("Protocolo de Autorização: ") + q(nfe.procNFe.nProt)};
    if (!nfe.procNFe.dhRecbto.Vazia()) r << QStringLiteral("Data de Autorização ") + Data_Hora_Texto(nfe.procNFe.dhRecbto);
    return r;
}

QStringList contingencia(const TNFe &nfe) {
    if (!contingenciaPendente(nfe)) return {};
    return {QStringLiteral("EMITIDA EM CONTINGÊNCIA"), QStringLiteral("Pendente de Autorização")};
}

QStringList mensagemFiscal(const Contexto &x) {
    QStringList r;
    if (homologacao(x.nfe)) r << QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO") << QStringLiteral("SEM VALOR FISCAL");
    if (!x.nfe.procNFe.xMsg.empty()) r << q(x.nfe.procNFe.xMsg);
    return r;
}

// With `quebrar` the number, series and date go on separate lines for the narrow column beside the
// QR symbol, otherwise on one line. The last break is added when a copy name follows, so an
// authorised note does not end in an empty line. Note 123 of series 1 starts with NFC-e nº
// 000000123 and Série 001.
QString linhaNumero(const Contexto &x, bool quebrar) {
    const QString sep = quebrar ? QStringLiteral(" \n") : QStringLiteral(" ");
    return QStringLiteral("NFC-e nº ") + doisDigitos(x.nfe.Ide.nNF, 9) + sep + QStringLiteral("Série ")
           + doisDigitos(x.nfe.Ide.serie, 3) + sep + Data_Hora_Texto(x.nfe.Ide.dEmi)
           + (quebrar && !textoVia(x).isEmpty() ? QStringLiteral("\n") : QString()) + textoVia(x);
}

// Collects the contributor's remarks and the complementary information in one memo. A semicolon in
// these texts marks a line break, so "a;b" prints on two lines.
void rodape(Montador &m, const Contexto &x) {
    QStringList obs;
    if (x.c.ImprimeInfContr)
        for (int i = 0; i < x.nfe.InfAdic.obsCont.Count(); ++i) {
            const auto &o = x.nfe.InfAdic.obsCont.GetItem(i);
            QString t = q(o.xCampo) + QStringLiteral(": ") + q(o.xTexto);
            obs << t.replace(QLatin1Char(';'), QLatin1Char('\n'));
        }
    if (!x.nfe.InfAdic.infCpl.empty()) obs << q(x.nfe.InfAdic.infCpl).replace(QLatin1Char(';'), QLatin1Char('\n'));
    if (!obs.isEmpty()) m.linha(obs.join(QLatin1Char('\n')));

    QString tributos;
    const Currency fed = x.c.vTribFed, est = x.c.vTribEst, mun = x.c.vTribMun;
    // The split into federal, state and municipal tax needs trbSeparadamente and a sum above zero.
    // When the three amounts are zero the note's own tax total is used instead, and trbNenhum
    // suppresses both forms.
    const Currency soma = Currency::fromRaw(fed.raw() + est.raw() + mun.raw());
    if (x.c.ImprimeTributos == TdfeTributos::trbSeparadamente && soma.raw() > 0)
        tributos = QStringLiteral("Tributos Incidentes Lei Federal 12.741/12 - Total R$ %1 Federal R$ %2 Estadual R$ %3 Municipal R$ %4")
                       .arg(Formatar_Dinheiro(soma), Formatar_Dinheiro(fed), Formatar_Dinheiro(est), Formatar_Dinheiro(mun));
    else if (x.c.ImprimeTributos != TdfeTributos::trbNenhum && x.nfe.Total.ICMSTot.vTotTrib.raw() > 0)
        tributos = QStringLiteral("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ %1")
                       .arg(Formatar_Dinheiro(x.nfe.Total.ICMSTot.vTotTrib));
    if (!tributos.isEmpty()) m.linha(tributos);
}

void creditoEFim(Montador &m, const Contexto &x) {
    FonteRelatorio f = FonteRelatorio::px(8, true);
    f.italico = true;
    const QString sistema = x.c.Sistema.isEmpty() ? QStringLiteral("Software VelkaroFood") : x.c.Sistema;
    m.linha(sistema + QString(8, QLatin1Char(' ')), f, Alinhamento::Direita);
    // A negative EspacoFinal counts as 0, so the closing band has no negative height.
    m.espaco(std::max(0, x.c.EspacoFinal));
}

// The sale receipt from top to bottom. A summary leaves out the item list and its heading but
// keeps the totals, the key, the QR symbol and the footer.
void venda(Montador &m, const Contexto &x, bool resumido) {
    cabecalho(m, x);
    m.linha(QStringLiteral("DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA"), negrito(7), Alinhamento::Centro);
    const QStringList aviso = avisoHomologacaoContingencia(x.nfe);
    if (!aviso.isEmpty()) {
        m.regua();
        // The notice box: grey behind its lines.
        for (const QString &t : aviso) m.linha(t, negrito(9), Alinhamento::Centro).corFundo = QColor(0xD9, 0xD9, 0xD9);
        m.regua();
    }
    if (!resumido) {
        const FonteRelatorio leg = negrito(9);
        m.linha(EspacejarTextoGrafico(QStringLiteral("#|Cód|Descrição|Qtd|Un|Vl Unit.|Vl Total"), m.W - 10, leg), leg);
        for (int i = 0; i < x.nfe.Det.Count(); ++i) item(m, x, i);
        m.espaco(2);
    }
    totais(m, x);
    chaveDeAcesso(m, x);
    const QString qr = textoQrCode(x);
    // Beside the QR symbol the texts must share one band, so they are joined into a single memo at
    // x 146, right of the 144 pixel image box, and the cancellation mark is put first. In the
    // stacked form each text gets its own band and the larger symbol comes last.
    if (x.c.ImprimeQRCodeLateral) {
        QStringList direita = consumidor(x.nfe);
        direita << linhaNumero(x, true) << protocolo(x.nfe) << contingencia(x.nfe) << mensagemFiscal(x);
        if (x.c.Cancelada) direita.prepend(QStringLiteral("NFC-e CANCELADA"));
        const FonteRelatorio f8 = FonteRelatorio::px(8);
        Banda &b = m.banda(120);
        if (!qr.isEmpty()) b.imagem(m.nome(), 0, 0, 144, 120, false, true).definirImagem(qrNoLado(qr, 120));
        b.memo(m.nome(), 146, 0, m.W - 146, 120, direita.join(QLatin1Char('\n')), f8);
    } else {
        m.linhas(consumidor(x.nfe), kFonte, Alinhamento::Centro);
        m.linha(linhaNumero(x, false), negrito(9), Alinhamento::Centro);
        m.linhas(protocolo(x.nfe), kFonte, Alinhamento::Centro);
        m.linhas(contingencia(x.nfe), kFonte, Alinhamento::Centro);
        if (x.c.Cancelada) m.linha(QStringLiteral("NFC-e CANCELADA"), negrito(9), Alinhamento::Centro);
        m.linhas(mensagemFiscal(x), kFonte, Alinhamento::Centro);
        if (!qr.isEmpty()) imagemCentrada(m, qrNoLado(qr, 137), 286, 137);
    }
    rodape(m, x);
    creditoEFim(m, x);
}

// The cancellation receipt has its own heading and order and lists no items or totals. It shares
// the consumer, address, key and QR helpers with the sale receipt.
void cancelamento(Montador &m, const Contexto &x) {
    const QImage logo = carregarLogo(x.c.Logo);
    if (!logo.isNull()) imagemCentrada(m, logo, x.c.TamanhoLogoWidth, x.c.TamanhoLogoHeight);
    if (!x.nfe.Emit.xFant.empty()) m.linha(q(x.nfe.Emit.xFant), negrito(15), Alinhamento::Centro);
    m.linha(q(x.nfe.Emit.xNome), kFonte, Alinhamento::Centro);
    QString doc = QStringLiteral("CNPJ:") + Formatar_CNPJ(q(x.nfe.Emit.CNPJCPF));
    if (!x.nfe.Emit.IE.empty()) doc += QStringLiteral(" IE:") + q(x.nfe.Emit.IE);
    if (!x.nfe.Emit.IM.empty()) doc += QStringLiteral(" IM:") + q(x.nfe.Emit.IM);
    m.linha(doc, kFonte, Alinhamento::Centro);
    m.linha(linhaEndereco(x.nfe), kFonte, Alinhamento::Centro);
    m.regua();
    m.linha(QStringLiteral("DANFE NFC-e - Documento Auxiliar"), kFonte, Alinhamento::Centro);
    m.linha(QStringLiteral("da Nota Fiscal Eletrônica para Consumidor Final"), kFonte, Alinhamento::Centro);
    m.linha(QStringLiteral("DOCUMENTO CANCELADO"), negrito(11), Alinhamento::Centro);
    if (!x.nfe.InfAdic.infCpl.empty()) {
        m.regua();
        m.linha(QStringLiteral("AREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE"), kFonte, Alinhamento::Centro);
        m.linha(q(x.nfe.InfAdic.infCpl).replace(QLatin1Char(';'), QLatin1Char('\n')));
    }
    m.regua();
    m.linha(QStringLiteral("CONSUMIDOR"), negrito(9), Alinhamento::Centro);
    const auto &d = x.nfe.Dest;
    const QString docDest = q(d.CNPJCPF).trimmed();
    QString cons;
    if (!d.idEstrangeiro.empty())
        cons = QStringLiteral("CONSUMIDOR ID Estrangeiro: ") + q(d.idEstrangeiro) + QLatin1Char(' ') + q(d.xNome);
    else if (!docDest.isEmpty())
        cons = (docDest.size() < 12 ? QStringLiteral("CONSUMIDOR CPF: ") + Formatar_CPF(docDest)
                                    : QStringLiteral("CONSUMIDOR CNPJ: ") + Formatar_CNPJ(docDest))
               + QLatin1Char(' ') + q(d.xNome);
    else
        cons = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
    m.linha(cons.trimmed(), kFonte, Alinhamento::Centro);
    const QStringList c = consumidor(x.nfe);
    // The name was already printed together with the document, so the middle entry is passed over
    // and the last of three, the address, is printed.
    if (c.size() > 2) m.linha(c.last(), kFonte, Alinhamento::Centro);
    m.regua();
    // One notice at most: the test environment outranks contingency, as such a receipt has no
    // fiscal value either way.
    if (homologacao(x.nfe))
        m.linha(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), negrito(9), Alinhamento::Centro);
    else if (x.nfe.Ide.tpEmis != TdfeTipoEmissao::teNormal)
        m.linha(QStringLiteral("EMITIDA EM CONTINGÊNCIA"), negrito(9), Alinhamento::Centro);
    m.linha(QStringLiteral("Número ") + doisDigitos(x.nfe.Ide.nNF, 9) + QStringLiteral(" - Série ") + doisDigitos(x.nfe.Ide.serie, 3),
            kFonte, Alinhamento::Centro);
    m.linha(QStringLiteral("Emissão ") + Data_Hora_Texto(x.nfe.Ide.dEmi) + QStringLiteral(" - Via ")
                + (x.c.ViaConsumidor ? QStringLiteral("Consumidor") : QStringLiteral("Estabelecimento")),
            kFonte, Alinhamento::Centro);
    m.regua();
    const QString url = QStringLiteral("Consulte pela Chave de Acesso em ") + urlConsulta(x);
    m.linha(url, fonteQueCabe(url, kFonte, m.W, 5), Alinhamento::Centro);
    m.linha(QStringLiteral("CHAVE DE ACESSO"), negrito(9), Alinhamento::Centro);
    if (x.nota.cStat() == 0)
        m.linha(QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ"), negrito(9), Alinhamento::Centro).cor = Qt::red;
    else
        m.linha(q(FormatarChaveAcesso(x.nota.NumID())), kFonte, Alinhamento::Centro);
    if (x.c.Cancelada) m.linha(QStringLiteral("NFC-e CANCELADA"), negrito(9), Alinhamento::Centro);
    if (!x.nfe.procNFe.xMsg.empty()) m.linha(q(x.nfe.procNFe.xMsg), kFonte, Alinhamento::Centro);
    m.regua();
    m.linha(QStringLiteral("Consulta via leitor de QR Code"), kFonte, Alinhamento::Centro);
    const QString qr = textoQrCode(x);
    if (!qr.isEmpty()) imagemCentrada(m, qrNoLado(qr, 137), 286, 137);
    m.linha((QStringLiteral("Protocolo de Autorização: ") + q(x.nfe.procNFe.nProt) + QLatin1Char(' ')
             + Data_Hora_Texto(x.nfe.procNFe.dhRecbto)).trimmed(),
            kFonte, Alinhamento::Centro);
    creditoEFim(m, x);
}

// A note handed in is used as it is and needs no engine. Otherwise the engine's first note is
// taken, and a missing engine or an empty note list throws before anything is laid out.
NotaFiscal &notaDaImpressao(TZARuNFeDANFCeFortes &c, NotaFiscal *nota) {
    if (nota) return *nota;
    if (!c.ZARuNFe()) throw EZARuNFeException("Componente ZARuNFe não atribuído");
    if (c.ZARuNFe()->NotasFiscais.Count() == 0) throw EZARuNFeException("Nenhuma NFC-e carregada para imprimir.");
    return c.ZARuNFe()->NotasFiscais.Items(0);
}

// The title also becomes the PDF's file name: Imprimir_DANFCe strips the last extension, so a key
// followed by -nfe.xml is saved as the key followed by -nfe.pdf. The suffix -cancelado keeps the
// cancellation receipt from overwriting the sale's file.
QString tituloTrabalho(TZARuNFeDANFCeFortes &c, NotaFiscal &nota, TModoDANFCe modo) {
    if (!c.NomeDocumento().isEmpty()) return c.NomeDocumento();
    return q(nota.NumID()) + (modo == TModoDANFCe::Cancelamento ? QStringLiteral("-cancelado") : QString())
           + QStringLiteral("-nfe.xml");
}

} // namespace

std::unique_ptr<Relatorio> Montar_DANFCe(TZARuNFeDANFCeFortes &c, NotaFiscal *notaDada, TModoDANFCe modo) {
    NotaFiscal &nota = notaDaImpressao(c, notaDada);
    Papel papel;
    // LarguraBobina is in pixels at 96 per inch, which is 3.7795 per millimetre. A width of 302
    // gives 79.9 and is rounded to an 80 mm roll.
    papel.largura_mm = std::round(c.LarguraBobina / 3.7795275590551);
    papel.altura_mm = 20;
    TDFeReportFortes::AjustarMargem(papel, c);
    papel.continuo = true;
    auto r = std::make_unique<Relatorio>(tituloTrabalho(c, nota, modo), papel);
    // The usable width is read after AjustarMargem, since the margins are part of it; read
    // earlier, the bands would be laid out for the wrong width.
    Montador m(*r, papel.larguraUtilPx());
    const Contexto x{c, nota, nota.NFe, c.ZARuNFe()};
    // Cancellation is tested first and ignores ImprimeItens. For a sale, ImprimeItens switched off
    // gives the summary even in the normal mode.
    if (modo == TModoDANFCe::Cancelamento)
        cancelamento(m, x);
    else
        venda(m, x, modo == TModoDANFCe::Resumido || !c.ImprimeItens);
    return r;
}

void Imprimir_DANFCe(TZARuNFeDANFCeFortes &c, NotaFiscal *notaDada, TModoDANFCe modo, bool pdf) {
    // The note is resolved once and passed on by address, so Montar_DANFCe cannot choose
    // differently.
    NotaFiscal &nota = notaDaImpressao(c, notaDada);
    const std::unique_ptr<Relatorio> r = Montar_DANFCe(c, &nota, modo);
    // A stream set on the component takes the PDF in memory. No file is written then, and
    // ArquivoPDF keeps its earlier value.
    if (pdf && c.StreamPDF()) {
        const QByteArray bytes = Pdf_Em_Memoria(*r);
        c.StreamPDF()->assign(bytes.constData(), static_cast<size_t>(bytes.size()));
        return;
    }
    if (pdf) {
        const QString base = QFileInfo(r->nome).completeBaseName();
        const QString arquivo =
            TDFeReportFortes::AjustarFiltroPDF(base.isEmpty() ? QString() : c.PathPDF() + base + QStringLiteral(".pdf"));
        TDFeReportFortes::GerarPDF(*r, arquivo);
        // The name is stored after GerarPDF has returned, so an exception there leaves the
        // component's earlier name in place.
        c.DefinirArquivoPDF(arquivo);
        return;
    }
    // Preview applies when no PDF was asked for, and it replaces direct printing. The printer name
    // goes along to the preview.
    if (c.MostraPreview) {
        Visualizar_Relatorio(*r, c.Impressora);
        return;
    }
    TDFeReportFortes::Imprimir(*r, c.Impressora, c.NumCopias());
}

void Registrar_Layout_DANFCe_Impressao() { Registrar_Layout_DANFCe(&Imprimir_DANFCe); }
