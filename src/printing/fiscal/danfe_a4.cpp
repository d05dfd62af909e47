/*
 * Lays out the A4 DANFE of one or more notes and writes it as PDF, shows it or prints it. Danfe
 * turns one note into a report band by band; its steps share the usable width, the note's status,
 * the item columns and the leftover additional text, so they must run in the order montar gives.
 * Montar_DANFe_A4 then measures the result to push leftover text onto a new page. Dispor_DANFes
 * lays out the notes and joins their pages, and the same pages feed the PDF writer, the preview
 * and the printer.
 */
#include "printing/fiscal/danfe_a4.h"

#include "fiscal_engine/nfe/formatacao_dfe.h"
#include "fiscal_model/conversao_cst.h"
#include "fiscal_model/conversao_pagamento.h"
#include "fiscal_model/fiscal_utils.h"
#include "printing/fiscal/codigo_barras.h"
#include "printing/fiscal/evento_a4.h"
#include "printing/pintura.h"
#include "printing/relatorio.h"
#include "printing/saida_impressora.h"
#include "printing/visualizacao.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/pasta_programa.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <cmath>
#include <map>
#include <tuple>

using namespace dfeNFe;

namespace {

QString q(const std::string &s) { return QString::fromStdString(s); }

// Font rules by the kind of control: captions and titles keep the design; value fields, portal
// texts and item rows follow Fonte (bold, size, and one point less in Courier).
enum class Tag { Legenda, Titulo, Valor, Portal, Item, Adicional, Nome };

class Fontes {
public:
    // Keeps a reference to the font settings, so the component they belong to must outlive this
    // object.
    explicit Fontes(const TFonte &f) : f_(f) {}

    // The family comes from the setting, the size from the caller. Courier is wider, so values,
    // portal texts and item rows lose one point in it, 1.33 pixels: an 8.5 pixel item font becomes
    // about 7.17.
    FonteRelatorio operator()(Tag tag, double px, bool negrito = false) const {
        FonteRelatorio r{px, negrito};
        switch (f_.Nome) {
        case TNomeFonte::nfTimesNewRoman: r.familia = FamiliaFonte::Serif; break;
        case TNomeFonte::nfArial: r.familia = FamiliaFonte::Sans; break;
        case TNomeFonte::nfCourierNew:
            r.familia = FamiliaFonte::Mono;
            if (tag == Tag::Valor || tag == Tag::Portal || tag == Tag::Item) r.tamanho_px -= kPonto;
            break;
        }
        // The additional text is set in the serif family even when Arial is chosen; Courier is the
        // one setting that carries over to it.
        if (tag == Tag::Adicional && f_.Nome != TNomeFonte::nfCourierNew) r.familia = FamiliaFonte::Serif;
        return r;
    }
    // Value fields: plain, bold under Negrito, TamanhoFonteDemaisCampos points.
    FonteRelatorio valor() const { return (*this)(Tag::Valor, pontos(f_.TamanhoFonteDemaisCampos), f_.Negrito); }
    FonteRelatorio legenda() const { return (*this)(Tag::Legenda, 7); }
    FonteRelatorio titulo() const { return (*this)(Tag::Titulo, 8, true); }
    FonteRelatorio item() const { return (*this)(Tag::Item, 8.5); }
    // The size is set in points and then reduced to 85 percent: 6 points are 8 pixels and print at
    // 6.8. dadosAdicionais and continuacao must both use this font, because the text is cut by its
    // line height.
    FonteRelatorio adicional() const { return (*this)(Tag::Adicional, pontos(f_.TamanhoFonteInformacoesComplementares) * 0.85); }
    FonteRelatorio nome() const { return (*this)(Tag::Nome, pontos(f_.TamanhoFonteRazaoSocial) * 1.4, true); }
    FonteRelatorio endereco() const {
        // A size of zero or less means not set and falls back to 7 points, about 9.3 pixels.
        return (*this)(Tag::Nome, pontos(f_.TamanhoFonteEndereco > 0 ? f_.TamanhoFonteEndereco : 7));
    }
    // Converts points, 72 to the inch, to the report's pixels, 96 to the inch: 9 points are 12
    // pixels.
    static double pontos(double pt) { return pt * 96.0 / 72.0; }

private:
    static constexpr double kPonto = 96.0 / 72.0;
    const TFonte &f_;
};

// The line height the engine lays a memo's lines with.
double alturaLinha(const FonteRelatorio &f) {
    // The heights are kept between calls because itens asks for one per cell and building font
    // metrics each time is costly. The size enters the key in hundredths of a pixel, so 9.3333
    // becomes 933 and tiny floating differences still find the same entry. A further font property
    // that changes the height would have to join the key.
    static std::map<std::tuple<long, bool, int>, double> alturas;
    const std::tuple<long, bool, int> chave{std::lround(f.tamanho_px * 100), f.negrito, static_cast<int>(f.familia)};
    auto it = alturas.find(chave);
    if (it == alturas.end()) it = alturas.emplace(chave, QFontMetricsF(Fonte_Qt(f)).height()).first;
    return it->second;
}
double alturaTexto(const QString &t, const FonteRelatorio &f, double largura) {
    // Wraps the text the way the memo will and multiplies by the line height. An empty text still
    // counts as one line, so empty cells keep a row's height.
    return alturaLinha(f) * std::max<qsizetype>(1, Quebrar_Texto(t, f, largura).size());
}

QString zeros(int n, int casas) { return QStringLiteral("%1").arg(n, casas, 10, QLatin1Char('0')); }
QString numeroNota(int nNF) { return q(FormatarNumeroDocumentoFiscal(std::to_string(nNF))); }

// Keeps the digits and chooses the format by their count: 14 make a CNPJ, anything else is filled
// with zeros to 11 and shown as a CPF. A CPF that lost its leading zero, 1234567890, is read as
// 01234567890. No digits give an empty text instead of a mask of zeros.
QString documento(const std::string &cnpjCpf) {
    const QString d = q(SomenteNumeros(cnpjCpf));
    if (d.isEmpty()) return {};
    return d.size() == 14 ? Formatar_CNPJ(d) : Formatar_CPF(d.rightJustified(11, QLatin1Char('0')));
}

// An unset date gives an empty text, which differs from a real midnight, 00:00:00; destinatario
// treats that one separately.
QString hora(TDataHora v) {
    if (v.Vazia()) return {};
    int h, m, s, ms;
    v.DecodificarHora(h, m, s, ms);
    return QStringLiteral("%1:%2:%3").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

// Status of the note as the identification block and the banner show it.
struct Situacao {
    QString texto;           // status text under the key; empty: hidden
    QString faixa;           // cancelled or denied banner
    bool protocolo = true;   // protocol title and value
    // The note has had no reply yet. dadosAdicionais then sets aside 14 pixels of its box for a
    // warning line.
    bool naoProtocolada = false;
};

// Order matters: the component's cancelled flag overrides whatever status the note holds, then the
// status decides, and the emission type counts when there is no status. A contingency note without
// a status keeps the defaults: no status text, protocol cell shown.
Situacao situacao(const TNFe &nfe, bool cancelada) {
    Situacao s;
    const int cStat = nfe.procNFe.cStat;
    if (cancelada) {
        s.texto = s.faixa = QStringLiteral("NF-e CANCELADA");
        return s;
    }
    switch (cStat) {
    // Authorised: no status text and no banner, and the protocol stays visible.
    case 100: return s;
    // These statuses show the note as cancelled both under the key and in the banner. The protocol
    // remains visible.
    case 101: case 135: case 151: case 155:
        s.texto = s.faixa = QStringLiteral("NF-e CANCELADA");
        return s;
    case 110: case 205: case 301: case 302:
        s.texto = s.faixa = QStringLiteral("NF-e DENEGADA");
        return s;
    default: break;
    }
    // Any other reply is shown with the reason it came with, and the protocol cell is left empty.
    if (cStat > 0) {
        s.texto = q(nfe.procNFe.xMotivo);
        s.protocolo = false;
    } else if (nfe.Ide.tpEmis == TdfeTipoEmissao::teNormal || nfe.Ide.tpEmis == TdfeTipoEmissao::teSCAN) {
        s.texto = QStringLiteral("NF-E NÃO ENVIADA PARA SEFAZ");
        s.protocolo = false;
        s.naoProtocolada = true;
    }
    return s;
}

// The additional text cut where the box ends: the head fits the box, the rest continues.
std::pair<QString, QString> cortarDadosAdicionais(const QString &texto, const FonteRelatorio &f, double largura,
                                                  double altura) {
    const QStringList linhas = Quebrar_Texto(texto, f, largura);
    // The number of lines is rounded down, so a line that would be cut in half moves to the rest:
    // a height of 78 with lines of 8 pixels takes 9. A height too small for one line gives an
    // empty head and sends the whole text to the rest.
    const int cabem = std::max(0, static_cast<int>(altura / alturaLinha(f)));
    if (linhas.size() <= cabem) return {texto, QString()};
    // The printed lines of the head rebuilt from the text itself, so its own line breaks stay.
    int pos = 0;
    // Each wrapped line is searched from the end of the one before, so a line that repeats is
    // matched at its own place and not at its first occurrence. If a wrapped line is not found as
    // it stands in the text, the cut stays after the last one that was found, and no text is lost.
    for (int i = 0; i < cabem; ++i) {
        const int achado = static_cast<int>(texto.indexOf(linhas.at(i), pos));
        if (achado < 0) break;
        pos = achado + static_cast<int>(linhas.at(i).size());
    }
    QString resto = texto.mid(pos);
    // Blanks and line breaks at the cut are dropped, otherwise the continuation would open with an
    // empty line.
    while (!resto.isEmpty() && (resto.front() == QLatin1Char(' ') || resto.front() == QLatin1Char('\r') || resto.front() == QLatin1Char('\n')))
        resto.remove(0, 1);
    return {texto.left(pos), resto};
}

// The DANFE of one note, band by band.
class Danfe {
public:
    // The component, the options and the note are held by reference and must outlive the object.
    // The row height A follows AltLinhaComun but does not fall below 12 pixels.
    Danfe(const TZARuNFeDANFeRL &c, const TZARuNFeDANFEClass &o, const NotaFiscal &nota)
        : c_(c), o_(o), nota_(nota), nfe_(nota.NFe), f_(c.Fonte), A(std::max(12, c.AltLinhaComun)) {}

    // Runs the steps in the order of the bands. The object serves for one call, because the report
    // is moved out at the end.
    std::unique_ptr<Relatorio> montar() {
        Papel papel = Papel::A4();
        TDFeReportFortes::AjustarMargem(papel, c_);
        r_ = std::make_unique<Relatorio>(q(nota_.NumID()), papel);
        // Read after AjustarMargem, since the columns and frames below are measured from this
        // width.
        W = papel.larguraUtilPx();
        // Needed before emitente, faixas and dadosAdicionais, which show the status text, the
        // banner and the unsent warning.
        sit_ = situacao(nfe_, c_.Cancelada);
        TDFeReportFortes::CarregarLogo(logo_, c_.Logo);
        // The file is checked first, so a wrong path leaves the image null and marcaDagua adds
        // nothing.
        if (!c_.MarcadAgua.trimmed().isEmpty() && QFileInfo(c_.MarcadAgua.trimmed()).isFile())
            marcaDagua_.load(c_.MarcadAgua.trimmed());

        // Any setting other than prRodape puts the receipt stub at the top of the page, so the two
        // calls exclude each other.
        if (o_.PosCanhoto != TPosRecibo::prRodape) canhoto(TipoBanda::CabecalhoPagina);
        emitente();
        destinatario();
        local(QStringLiteral("Retirada"), QStringLiteral("INFORMAÇÕES DO LOCAL DE RETIRADA"), nfe_.Retirada);
        local(QStringLiteral("Entrega"), QStringLiteral("INFORMAÇÕES DO LOCAL DE ENTREGA"), nfe_.Entrega);
        fatura();
        duplicatas();
        pagamentos();
        imposto();
        transportador();
        faixas();
        // Fills colunas_, which itens reads; in the other order the item rows would have no cells.
        cabecalhoItens();
        itens();
        // Leaves the text that did not fit in resto_, which continuacao prints, so it has to run
        // first.
        dadosAdicionais();
        // Added after the ISSQN and additional data bands, so the stub is the last of the footers.
        if (o_.PosCanhoto == TPosRecibo::prRodape) canhoto(TipoBanda::RodapePagina);
        continuacao();
        // The explicit move is needed because r_ is a member, and a member is not moved by a plain
        // return.
        return std::move(r_);
    }

private:
    // A framed field: caption at the top, value at the foot.
    Elemento &celula(Banda &b, const QString &nome, double x, double y, double w, double h, const QString &titulo,
                     const QString &valor, Alinhamento al = Alinhamento::Esquerda) {
        // With FormularioContinuo the frames and captions are left out and the value alone is
        // printed, at the same place, so it falls into the form's own boxes.
        if (!o_.FormularioContinuo) {
            b.quadro(nome + QStringLiteral("_q"), x, y, w, h);
            b.rotulo(nome + QStringLiteral("_t"), x + 2, y + 1, w - 4, titulo, f_.legenda());
        }
        const FonteRelatorio fv = f_.valor();
        // The value stands on the cell's foot with one pixel to spare, whatever the row height: in
        // a 24 pixel row with lines of 12 it starts 11 pixels down. The returned element is the
        // value, not the frame.
        return b.rotulo(nome, x + 2, y + h - alturaLinha(fv) - 1, w - 4, valor, fv, al);
    }
    // The title fills the top 11 pixels, so callers place their cells from y 11 on. The title
    // element is named after the band with Titulo appended; medirSalto finds the ISSQN footer by
    // that name.
    Banda &secao(const QString &nome, const QString &titulo, double altura, TipoBanda tipo = TipoBanda::Titulo) {
        Banda &b = r_->adicionarBanda(tipo, nome, altura);
        b.rotulo(nome + QStringLiteral("Titulo"), 0, 1, W, titulo, f_.titulo());
        return b;
    }
    QString dinheiro(Currency v) const { return Formatar_Dinheiro(v); }

    // The tear-off receipt in two layouts: with a bar code of the key between signature and
    // number, or plain. It serves as page header or page footer by the band type handed in.
    void canhoto(TipoBanda tipo) {
        const bool barra = o_.PosCanhotoLayout == TPosReciboLayout::prlBarra;
        const QString recebemos =
            QStringLiteral("RECEBEMOS DE %1 OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO").arg(q(nfe_.Emit.xNome));
        QString resumo;
        // A text set in the options replaces the generated summary of issue date, recipient and
        // total.
        if (o_.ExibeResumoCanhoto)
            resumo = !o_.TextoResumoCanhoto.isEmpty()
                         ? o_.TextoResumoCanhoto
                         : QStringLiteral("EMISSÃO: ") + Data_Texto(nfe_.Ide.dEmi) + QStringLiteral("  -  ")
                               + QStringLiteral("DEST. / REM.: ") + q(nfe_.Dest.xNome) + QStringLiteral("  -  ")
                               + QStringLiteral("VALOR TOTAL: R$ ") + dinheiro(nfe_.Total.ICMSTot.vNF);
        // The fields start lower when the summary takes a line. The plain stub is 40 pixels high
        // without it and 50 with it; the bar code stub 65 or 85.
        const double topoCampos = resumo.isEmpty() ? 15 : 25;
        const double altura = barra ? 65 + (resumo.isEmpty() ? 0 : 20) : topoCampos + 25;
        Banda *divisao = nullptr;
        // The tear line has to lie between the stub and the note. In the footer it is added before
        // the stub, in the header after it, at the end of this method.
        if (tipo == TipoBanda::RodapePagina) divisao = &linhaDivisao(tipo);
        Banda &b = r_->adicionarBanda(tipo, QStringLiteral("Canhoto"), altura);
        b.paginas = PaginasBanda::Primeira;
        // The right 130 pixels are kept for the note's number and series.
        const double wEsq = W - 130;
        if (!o_.FormularioContinuo) {
            b.quadro(QStringLiteral("CanhotoQuadro"), 0, 0, wEsq, altura);
            b.memo(QStringLiteral("CanhotoRecebemos"), 3, 2, wEsq - 6, 9, recebemos, f_.legenda()).quebra = false;
            if (!resumo.isEmpty())
                b.rotulo(QStringLiteral("CanhotoResumo"), 3, 12, wEsq - 6, resumo, f_.legenda());
        }
        const double wData = barra ? 120 : 150;
        celula(b, QStringLiteral("CanhotoData"), 0, topoCampos, wData, altura - topoCampos, QStringLiteral("DATA DE RECEBIMENTO"), {});
        // The bar code layout gives up 250 pixels of the signature cell: 242 for the picture and 4
        // on each side.
        const double wAss = barra ? wEsq - wData - 250 : wEsq - wData;
        celula(b, QStringLiteral("CanhotoAssinatura"), wData, topoCampos, wAss, altura - topoCampos,
               QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), {});
        if (barra)
            b.imagem(QStringLiteral("CanhotoCodigoBarras"), wData + wAss + 4, topoCampos + 2, 242, altura - topoCampos - 4, true)
                .definirImagem(Gerar_Codigo_Barras_128(q(nota_.NumID()), 1));
        if (!o_.FormularioContinuo) {
            b.quadro(QStringLiteral("CanhotoNumeroQuadro"), wEsq, 0, 130, altura);
            if (barra) {
                b.rotulo(QStringLiteral("CanhotoNFe"), wEsq + 4, 4, 40, QStringLiteral("NF-e"), f_(Tag::Titulo, 12, true));
            } else {
                b.rotulo(QStringLiteral("CanhotoNFe"), wEsq, 3, 130, QStringLiteral("NF-e"), f_(Tag::Titulo, 14, true),
                         Alinhamento::Centro);
            }
        }
        const FonteRelatorio fn = f_(Tag::Valor, 10, true);
        if (barra) {
            b.rotulo(QStringLiteral("CanhotoNumero"), wEsq + 40, 6, 88, QStringLiteral("Nº ") + numeroNota(nfe_.Ide.nNF), fn);
            b.rotulo(QStringLiteral("CanhotoSerie"), wEsq + 40, 20, 88, QStringLiteral("SÉRIE ") + zeros(nfe_.Ide.serie, 3), f_.valor());
        } else {
            b.rotulo(QStringLiteral("CanhotoNumero"), wEsq, 22, 130, QStringLiteral("Nº ") + numeroNota(nfe_.Ide.nNF), fn,
                     Alinhamento::Centro);
            b.rotulo(QStringLiteral("CanhotoSerie"), wEsq, 36, 130, QStringLiteral("SÉRIE ") + zeros(nfe_.Ide.serie, 3),
                     f_.valor(), Alinhamento::Centro);
        }
        if (tipo == TipoBanda::CabecalhoPagina) linhaDivisao(tipo);
        (void)divisao;
    }

    // The band keeps its 16 pixels with FormularioContinuo and drops just the dotted line, so what
    // follows does not shift.
    Banda &linhaDivisao(TipoBanda tipo) {
        Banda &d = r_->adicionarBanda(tipo, QStringLiteral("Divisao"), 16);
        d.paginas = PaginasBanda::Primeira;
        if (!o_.FormularioContinuo) d.regua(QStringLiteral("DivisaoLinha"), 0, 8, W, EstiloRegua::Pontilhada);
        return d;
    }

    // The page header: emitter, DANFE block and key in a top part of 132 pixels, then two rows of
    // fields. Unlike the stub, the band is not tied to the first page, and its page number is
    // written for further pages too.
    void emitente() {
        const double hTopo = 132;
        Banda &b = r_->adicionarBanda(TipoBanda::CabecalhoPagina, QStringLiteral("Emitente"), hTopo + 2 * A + 2);
        // The watermark needs this band's height, because its own bands come right below and
        // measure their offsets from there.
        marcaDagua(b, hTopo + 2 * A + 2);
        const bool fc = o_.FormularioContinuo;
        // Three blocks side by side: 300 pixels for the emitter, 122 for the DANFE title, the rest
        // for the key.
        const double wEmit = 300, xDanfe = 300, wDanfe = 122, xChave = 422, wChave = W - 422;
        if (!fc) {
            b.quadro(QStringLiteral("EmitenteQuadro"), 0, 0, wEmit, hTopo);
            b.quadro(QStringLiteral("DanfeQuadro"), xDanfe, 0, wDanfe, hTopo);
            b.quadro(QStringLiteral("ChaveQuadro"), xChave, 0, wChave, hTopo);
        }
        // Emitter: logo, name and address.
        const bool comLogo = !logo_.isNull() && !fc;
        // Defaults for a logo at the left: its box ends at x 84, so the texts start at 88 and keep
        // 4 pixels to the frame.
        double xNome = 88, yNome = 10, wNome = wEmit - 92, xEnd = 88, yEnd = 48, wEnd = wEmit - 92;
        if (comLogo) {
            Elemento &img = b.imagem(QStringLiteral("Logo"), 4, 20, 80, 80, false, true);
            img.definirImagem(logo_.scaled(80, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            // The logo moves above the texts in a flat box, so it is scaled again from the
            // original, not from the 80 pixel copy, which would lose detail.
            if (c_.LogoemCima) {
                img.x = 8, img.y = 4, img.largura = 258 + 30, img.altura = 42;
                img.imagem = logo_.scaled(288, 42, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                xNome = 8, yNome = 48, wNome = 284, xEnd = 8, yEnd = 76, wEnd = 284;
            }
            // The enlarged logo fills the emitter block and takes the place of name and address,
            // which the test further down leaves out. It comes after the placement above the
            // texts, so it wins when both options are set.
            if (o_.ExpandeLogoMarca) {
                img.x = 2, img.y = 14, img.largura = 268, img.altura = 101;
                img.imagem = logo_;
                img.esticar = true;
                TDFeReportFortes::AjustarLogo(img, o_.ExpandeLogoMarcaConfig);
            }
        } else {
            // Without a logo the texts use the full block with a 4 pixel margin.
            xNome = xEnd = 4;
            wNome = wEnd = wEmit - 8;
        }
        if (!fc && !(comLogo && o_.ExpandeLogoMarca)) {
            const QString nome = ManterNomeImpresso(o_, nfe_.Emit.xNome, nfe_.Emit.xFant);
            // A long company name gets smaller rather than run into the address.
            FonteRelatorio fn = f_.nome();
            while (fn.tamanho_px > 7 && Quebrar_Texto(nome, fn, wNome).size() > 2) fn.tamanho_px -= 1;
            // Measured after the font was reduced, otherwise the address would be pushed down by
            // lines that are no longer there.
            const double hNome = alturaTexto(nome, fn, wNome);
            b.memo(QStringLiteral("EmitenteNome"), xNome, yNome, wNome, hNome, nome, fn, Alinhamento::Centro).quebra = true;
            // A name of two 18 pixel lines ends at 46 and leaves the address at 48; a taller one
            // moves the address down. With the logo on top both positions are fixed.
            if (!c_.LogoemCima) yEnd = std::max(yEnd, yNome + hNome + 2);
            b.memo(QStringLiteral("EmitenteEndereco"), xEnd, yEnd, wEnd, hTopo - 15 - yEnd, enderecoEmitente(), f_.endereco(),
                   Alinhamento::Centro)
                .quebra = true;
        }
        // Identification: DANFE, entry or exit, number, series and page.
        if (!fc) {
            b.rotulo(QStringLiteral("DanfeTitulo"), xDanfe, 4, wDanfe, QStringLiteral("DANFE"), f_(Tag::Titulo, 18, true),
                     Alinhamento::Centro);
            b.rotulo(QStringLiteral("DanfeLinha1"), xDanfe, 28, wDanfe, QStringLiteral("DOCUMENTO AUXILIAR DA"), f_.legenda(),
                     Alinhamento::Centro);
            b.rotulo(QStringLiteral("DanfeLinha2"), xDanfe, 37, wDanfe, QStringLiteral("NOTA FISCAL ELETRÔNICA"), f_.legenda(),
                     Alinhamento::Centro);
            b.rotulo(QStringLiteral("DanfeEntrada"), xDanfe + 8, 52, 70, QStringLiteral("0 - ENTRADA"), f_.legenda());
            b.rotulo(QStringLiteral("DanfeSaida"), xDanfe + 8, 62, 70, QStringLiteral("1 - SAÍDA"), f_.legenda());
            b.quadro(QStringLiteral("DanfeTipoQuadro"), xDanfe + 88, 52, 20, 20);
        }
        // 1 for outgoing and 0 for incoming, matching the legend beside the box. It is printed
        // with FormularioContinuo as well, like the number, series and page below.
        b.rotulo(QStringLiteral("DanfeTipo"), xDanfe + 88, 55, 20, nfe_.Ide.tpNF == TdfeTipoNFe::tnSaida ? QStringLiteral("1") : QStringLiteral("0"),
                 f_(Tag::Valor, 12, true), Alinhamento::Centro);
        b.rotulo(QStringLiteral("DanfeNumero"), xDanfe, 80, wDanfe, QStringLiteral("Nº ") + numeroNota(nfe_.Ide.nNF),
                 f_(Tag::Valor, 11, true), Alinhamento::Centro);
        b.rotulo(QStringLiteral("DanfeSerie"), xDanfe, 95, wDanfe, QStringLiteral("SÉRIE ") + zeros(nfe_.Ide.serie, 3),
                 f_(Tag::Valor, 11, true), Alinhamento::Centro);
        // The two page texts are placeholders, since the number of pages is not known until the
        // report is laid out.
        b.rotulo(QStringLiteral("DanfeFolha"), xDanfe, 112, wDanfe,
                 QStringLiteral("fl. ") + kPaginaAtual + QLatin1Char('/') + kUltimaPagina, f_.legenda(), Alinhamento::Centro);
        // Key, its bar code, consultation and status.
        const QString chave = q(nota_.NumID());
        // A key of 44 digits takes 277 modules in code set C: 22 pairs, start and check symbol of
        // 11 modules each, and a stop of 13. In a box of 304 pixels each module is therefore one
        // pixel wide.
        b.imagem(QStringLiteral("ChaveCodigoBarras"), xChave + 8, 4, wChave - 16, 40, false, true)
            .definirImagem(Codigo_Barras_128_Na_Largura(chave, wChave - 16, 40));
        if (!fc) {
            b.quadro(QStringLiteral("ChaveTituloQuadro"), xChave, 47, wChave, 26);
            b.rotulo(QStringLiteral("ChaveTitulo"), xChave + 2, 48, wChave - 4, QStringLiteral("CHAVE DE ACESSO"), f_.legenda());
        }
        const QString chaveTexto = q(FormatarChaveAcesso(chave.toStdString()));
        FonteRelatorio fc9 = f_(Tag::Valor, 11, true);
        if (c_.Fonte.Nome == TNomeFonte::nfCourierNew) fc9.tamanho_px -= 96.0 / 72.0;
        // The key has to stay on one line, so the font shrinks towards 5 pixels until the grouped
        // digits fit.
        fc9 = TDFeReportFortes::DiminuirFonteSeNecessario(chaveTexto, fc9, wChave - 10, 5);
        b.rotulo(QStringLiteral("Chave"), xChave + 2, 58, wChave - 4, chaveTexto, fc9, Alinhamento::Centro);

        const auto tpEmis = nfe_.Ide.tpEmis;
        // For these two types the document carries a second bar code with the contingency key, and
        // that key replaces the protocol in the cell below.
        const bool contingenciaFS = tpEmis == TdfeTipoEmissao::teContingencia || tpEmis == TdfeTipoEmissao::teFSDA;
        QString tituloProtocolo = QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO");
        // A protocol set on the component overrides the note's number and date. Trimming leaves an
        // empty text, not a single blank, when neither is there.
        QString protocolo = !c_.Protocolo.isEmpty()
                                ? c_.Protocolo
                                : (q(nfe_.procNFe.nProt) + QLatin1Char(' ') + Data_Hora_Texto(nfe_.procNFe.dhRecbto)).trimmed();
        bool consulta = false;
        if (contingenciaFS) {
            tituloProtocolo = QStringLiteral("DADOS DA NF-E");
            const QString chaveCont = q(TZARuNFe::GerarChaveContingencia(nfe_));
            b.imagem(QStringLiteral("ChaveContingenciaCodigoBarras"), xChave + 8, 76, wChave - 16, 34, false, true)
                .definirImagem(Codigo_Barras_128_Na_Largura(chaveCont, wChave - 16, 34));
            protocolo = q(FormatarChaveAcesso(chaveCont.toStdString()));
        } else if (tpEmis == TdfeTipoEmissao::teDPEC) {
            // DPEC points to the national portal even before a reply. Until the note has a
            // protocol, the cell shows the component's value as the EPEC registration number.
            consulta = true;
            if (nfe_.procNFe.nProt.empty()) {
                tituloProtocolo = QStringLiteral("NÚMERO DE REGISTRO DO EPEC");
                protocolo = c_.Protocolo;
            }
        } else if (tpEmis == TdfeTipoEmissao::teOffLine) {
            // An offline note keeps the cell's title but shows no number.
            protocolo.clear();
        } else {
            // For the other types the portal text waits for a reply, because a note without a
            // status cannot be looked up yet.
            consulta = nfe_.procNFe.cStat > 0;
        }
        if (consulta && !fc) {
            const QStringList linhas{QStringLiteral("Consulta de autenticidade no portal nacional da NF-e"),
                                     QStringLiteral("www.nfe.fazenda.gov.br/portal"),
                                     QStringLiteral("ou no site da Sefaz Autorizadora")};
            // DPEC leaves out the third line, which names the site of the authorising Sefaz.
            const int n = tpEmis == TdfeTipoEmissao::teDPEC ? 2 : 3;
            for (int i = 0; i < n; ++i)
                b.rotulo(QStringLiteral("Consulta%1").arg(i + 1), xChave, 77 + i * 10, wChave, linhas.at(i), f_(Tag::Portal, 8),
                         Alinhamento::Centro);
        }
        if (!sit_.texto.isEmpty())
            b.rotulo(QStringLiteral("Situacao"), xChave, 110, wChave, sit_.texto, f_(Tag::Valor, 11, true), Alinhamento::Centro);

        const double y2 = hTopo;
        celula(b, QStringLiteral("NaturezaOperacao"), 0, y2, xChave, A, QStringLiteral("NATUREZA DE OPERAÇÃO"), q(nfe_.Ide.natOp));
        // The contingency types fill the cell whatever the status, as it holds their key and not a
        // protocol. Otherwise a hidden protocol leaves an empty frame, so the row has no gap.
        if (sit_.protocolo || contingenciaFS)
            celula(b, QStringLiteral("Protocolo"), xChave, y2, wChave, A, tituloProtocolo, protocolo, Alinhamento::Centro);
        else if (!fc)
            b.quadro(QStringLiteral("Protocolo_q"), xChave, y2, wChave, A);
        const double y3 = hTopo + A, w3 = W / 3;
        celula(b, QStringLiteral("EmitenteIE"), 0, y3, w3, A, QStringLiteral("INSCRIÇÃO ESTADUAL"), q(nfe_.Emit.IE));
        celula(b, QStringLiteral("EmitenteIEST"), w3, y3, w3, A, QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIB."),
               q(nfe_.Emit.IEST));
        // The last cell takes what is left of the width, so rounding in the thirds cannot move the
        // right edge. Other rows here close the same way.
        celula(b, QStringLiteral("EmitenteCNPJ"), 2 * w3, y3, W - 2 * w3, A, QStringLiteral("CNPJ / CPF"),
               documento(nfe_.Emit.CNPJCPF));
    }

    // A house number of "0" stands for none and is left out. Phone, site and e-mail go on lines of
    // their own when present.
    QString enderecoEmitente() const {
        const auto &e = nfe_.Emit.EnderEmit;
        QString r = q(e.xLgr).trimmed();
        if (e.nro != "0") r += QStringLiteral(", ") + q(e.nro);
        if (!q(e.xCpl).trimmed().isEmpty()) r += QLatin1Char(' ') + q(e.xCpl).trimmed();
        r += QStringLiteral(" - ") + q(e.xBairro).trimmed() + QStringLiteral(" - CEP:") + Formatar_CEP(e.CEP)
             + QStringLiteral(" - ") + q(e.xMun) + QStringLiteral(" - ") + q(e.UF);
        if (!e.fone.empty()) r += QStringLiteral("\nTEL: ") + Formatar_Fone(q(e.fone));
        if (!c_.Site.isEmpty()) r += QLatin1Char('\n') + c_.Site;
        if (!c_.Email.isEmpty()) r += QLatin1Char('\n') + c_.Email;
        return r;
    }

    // The watermark behind the items: centred between the headings and the additional data on
    // the first page, 300 pixels from the top on the others.
    void marcaDagua(Banda &emitente, double alturaEmitente) {
        if (marcaDagua_.isNull()) return;
        // The picture is reduced but not enlarged. One of 1000 by 400 on a width of 742 is bounded
        // to 742 by 400 and then scaled in proportion to 742 by 297; one of 300 by 200 stays as it
        // is.
        const QSize tam = marcaDagua_.size().boundedTo(QSize(static_cast<int>(W), 600));
        const QImage img = marcaDagua_.scaled(tam, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const double x = (W - img.width()) / 2;
        // First page: below the title blocks, in the middle of what is left above the footers.
        const double corpo = Mm_Para_Px(r_->papel.altura_mm - r_->papel.margem_superior_mm - r_->papel.margem_inferior_mm);
        // The offset counts from the foot of the emitter band. With a body of 1084, an emitter of
        // 182 and a picture 300 high, half of 1006 less 150 gives 353. The lower bound of 0 keeps
        // a tall picture from climbing into the heading.
        const double yPrimeira = std::max(0.0, (300 + corpo - 66 - alturaEmitente - 130) / 2 - img.height() / 2.0);
        // Both bands have height 0, so the picture takes no room from the page. Two are needed
        // because the offset on the first page differs from that on later ones.
        Banda &primeira = r_->adicionarBanda(TipoBanda::CabecalhoPagina, QStringLiteral("MarcaDaguaPrimeira"), 0);
        primeira.paginas = PaginasBanda::Primeira;
        primeira.imagem(QStringLiteral("MarcaDagua"), x, yPrimeira, img.width(), img.height(), false).definirImagem(img);
        Banda &seguintes = r_->adicionarBanda(TipoBanda::CabecalhoPagina, QStringLiteral("MarcaDaguaSeguintes"), 0);
        seguintes.paginas = PaginasBanda::Seguintes;
        seguintes.imagem(QStringLiteral("MarcaDaguaSeguinte"), x, std::max(0.0, 300 - alturaEmitente), img.width(), img.height(), false)
            .definirImagem(img);
        (void)emitente;
    }

    // Recipient block of three rows under an 11 pixel title. The cells in the last column take the
    // rest of the width, so they close at the right edge.
    void destinatario() {
        const auto &d = nfe_.Dest;
        const auto &e = d.EnderDest;
        Banda &b = secao(QStringLiteral("Destinatario"), QStringLiteral("DESTINATÁRIO / REMETENTE"), 11 + 3 * A + 2);
        const double y1 = 11, y2 = 11 + A, y3 = 11 + 2 * A;
        // A foreign id is printed as it stands, because documento would strip its letters and
        // force it into a CPF or CNPJ.
        const QString doc = !d.idEstrangeiro.empty() ? q(d.idEstrangeiro) : documento(d.CNPJCPF);
        celula(b, QStringLiteral("DestNome"), 0, y1, 470, A, QStringLiteral("NOME / RAZÃO SOCIAL"), q(d.xNome));
        celula(b, QStringLiteral("DestCNPJ"), 470, y1, 160, A, QStringLiteral("CNPJ / CPF"), doc, Alinhamento::Centro);
        celula(b, QStringLiteral("DestEmissao"), 630, y1, W - 630, A, QStringLiteral("DATA DA EMISSÃO"), Data_Texto(nfe_.Ide.dEmi),
               Alinhamento::Centro);
        QString end = q(e.xLgr);
        if (e.nro != "0" && !e.nro.empty()) end += QStringLiteral(", ") + q(e.nro);
        if (!e.xCpl.empty()) end += QLatin1Char(' ') + q(e.xCpl);
        celula(b, QStringLiteral("DestEndereco"), 0, y2, 380, A, QStringLiteral("ENDEREÇO"), end);
        celula(b, QStringLiteral("DestBairro"), 380, y2, 170, A, QStringLiteral("BAIRRO / DISTRITO"), q(e.xBairro));
        // A CEP of 0 means not given and leaves the cell empty instead of printing zeros.
        celula(b, QStringLiteral("DestCEP"), 550, y2, 80, A, QStringLiteral("CEP"), e.CEP > 0 ? Formatar_CEP(e.CEP) : QString(),
               Alinhamento::Centro);
        celula(b, QStringLiteral("DestSaida"), 630, y2, W - 630, A, QStringLiteral("DATA SAÍDA / ENTRADA"),
               Data_Texto(nfe_.Ide.dSaiEnt), Alinhamento::Centro);
        celula(b, QStringLiteral("DestMunicipio"), 0, y3, 300, A, QStringLiteral("MUNICÍPIO"), q(e.xMun));
        celula(b, QStringLiteral("DestFone"), 300, y3, 130, A, QStringLiteral("FONE / FAX"), Formatar_Fone(q(e.fone)));
        celula(b, QStringLiteral("DestUF"), 430, y3, 40, A, QStringLiteral("UF"), q(e.UF), Alinhamento::Centro);
        celula(b, QStringLiteral("DestIE"), 470, y3, 160, A, QStringLiteral("INSCRIÇÃO ESTADUAL"), q(d.IE), Alinhamento::Centro);
        // From layout 3.00 on the exit time is the time of dSaiEnt; 2.00 had its own field.
        const QString horaSaida = nfe_.infNFe.Versao() < 3 ? hora(nfe_.Ide.hSaiEnt)
                                  : hora(nfe_.Ide.dSaiEnt) == QLatin1String("00:00:00") ? QString()
                                                                                         : hora(nfe_.Ide.dSaiEnt);
        // From layout 3.00 on, a time of exactly 00:00:00 leaves the cell blank, because a date
        // stored without a time looks the same as midnight.
        celula(b, QStringLiteral("DestHoraSaida"), 630, y3, W - 630, A, QStringLiteral("HORA DA SAÍDA"), horaSaida,
               Alinhamento::Centro);
    }

    // A template, so that pickup and delivery places share the layout as long as their types have
    // these field names. The name handed in prefixes the elements, which keeps the two blocks
    // apart in the report.
    template <class Local>
    void local(const QString &nome, const QString &titulo, const Local &l) {
        // Without a street the whole section is left out, title included.
        if (q(l.xLgr).trimmed().isEmpty()) return;
        Banda &b = secao(nome, titulo, 11 + 3 * A + 2);
        const double y1 = 11, y2 = 11 + A, y3 = 11 + 2 * A;
        QString end = q(l.xLgr);
        if (l.nro != "0" && !l.nro.empty()) end += QStringLiteral(", ") + q(l.nro);
        if (!l.xCpl.empty()) end += QStringLiteral(" - ") + q(l.xCpl);
        celula(b, nome + QStringLiteral("Nome"), 0, y1, 470, A, QStringLiteral("NOME / RAZÃO SOCIAL"), q(l.xNome));
        celula(b, nome + QStringLiteral("CNPJ"), 470, y1, 160, A, QStringLiteral("CNPJ / CPF"), documento(l.CNPJCPF), Alinhamento::Centro);
        celula(b, nome + QStringLiteral("IE"), 630, y1, W - 630, A, QStringLiteral("INSCRIÇÃO ESTADUAL"), q(l.IE), Alinhamento::Centro);
        celula(b, nome + QStringLiteral("Endereco"), 0, y2, 470, A, QStringLiteral("ENDEREÇO"), end);
        celula(b, nome + QStringLiteral("Bairro"), 470, y2, 160, A, QStringLiteral("BAIRRO / DISTRITO"), q(l.xBairro));
        celula(b, nome + QStringLiteral("CEP"), 630, y2, W - 630, A, QStringLiteral("CEP"), l.CEP > 0 ? Formatar_CEP(l.CEP) : QString(),
               Alinhamento::Centro);
        celula(b, nome + QStringLiteral("Municipio"), 0, y3, 470, A, QStringLiteral("MUNICÍPIO"), q(l.xMun));
        celula(b, nome + QStringLiteral("UF"), 470, y3, 60, A, QStringLiteral("UF"), q(l.UF), Alinhamento::Centro);
        celula(b, nome + QStringLiteral("Fone"), 530, y3, W - 530, A, QStringLiteral("FONE / FAX"), Formatar_Fone(q(l.fone)));
    }

    // Layout 4.00 and later shows the block when there is an invoice number. Older layouts show it
    // also without one, since the payment terms come from indPag; the four columns then stay
    // empty.
    void fatura() {
        if (!c_.ExibeCampoFatura) return;
        const TFat &fat = nfe_.Cobr.Fat;
        const bool v4 = nfe_.infNFe.Versao() >= 4;
        if (v4 && fat.nFat.empty()) return;
        QString texto;
        if (v4) {
            texto = QStringLiteral("DADOS DA FATURA");
        } else {
            switch (nfe_.Ide.indPag) {
            case TdfeIndicadorPagamento::ipVista: texto = QStringLiteral("PAGAMENTO A VISTA"); break;
            case TdfeIndicadorPagamento::ipPrazo: texto = QStringLiteral("PAGAMENTO A PRAZO"); break;
            // Terms other than cash or instalments are named when an invoice exists, otherwise the
            // text stays empty.
            default: texto = fat.nFat.empty() ? QString() : QStringLiteral("OUTROS"); break;
            }
        }
        Banda &b = secao(QStringLiteral("Fatura"), QStringLiteral("FATURA"), 11 + A + 2);
        b.quadro(QStringLiteral("FaturaQuadro"), 0, 11, W, A);
        b.rotulo(QStringLiteral("FaturaTexto"), 4, 11 + A / 2 - 6, 250, texto, f_.valor());
        const bool temFat = !fat.nFat.empty();
        // Column positions for a width of 742 pixels, scaled to the real one below: at 371 the
        // first column would start at 132. The last column runs to the right edge.
        const double xs[] = {264, 439, 541, 652};
        const QString titulos[] = {QStringLiteral("NÚMERO"), QStringLiteral("VALOR ORIGINAL"), QStringLiteral("VALOR DESCONTO"),
                                   QStringLiteral("VALOR LÍQUIDO")};
        const QString valores[] = {q(fat.nFat), dinheiro(fat.vOrig), dinheiro(fat.vDesc), dinheiro(fat.vLiq)};
        for (int i = 0; i < 4; ++i) {
            const double x = xs[i] * W / 742, w = (i < 3 ? xs[i + 1] * W / 742 : W) - x;
            b.rotulo(QStringLiteral("FaturaTitulo%1").arg(i), x, 12, w - 4, temFat ? titulos[i] : QString(), f_.legenda());
            b.rotulo(QStringLiteral("FaturaValor%1").arg(i), x, 11 + A - alturaLinha(f_.valor()) - 1, w - 4,
                     temFat ? valores[i] : QString(), f_.valor());
        }
    }

    // A grid of cells four to a row: the frame grows by one 13-pixel row per further row.
    void grade(const QString &nome, const QString &titulo, const QStringList &legendas, const std::vector<QStringList> &celulas) {
        // Rounds up to full rows and keeps at least one: 5 cells make 2 rows and a frame of 40
        // pixels, 4 cells make 1 row and 27.
        const int linhas = std::max(1, static_cast<int>((celulas.size() + 3) / 4));
        const double altura = 27 + 13.0 * (linhas - 1);
        Banda &b = secao(nome, titulo, altura + 17);
        b.quadro(nome + QStringLiteral("Quadro"), 0, 11, W, altura);
        const double wc = W / 4;
        // A cell is divided evenly among its captions, so each entry of `celulas` should hold as
        // many values as there are captions; a longer one would run into the next cell. With a
        // width of 742 and three captions, a column is 60.5 pixels wide.
        const double wCol = (wc - 4) / legendas.size();
        for (int c = 0; c < 4; ++c) {
            // A frame of width 0 serves as the vertical line between two cells.
            if (c > 0) b.quadro(nome + QStringLiteral("Coluna%1").arg(c), c * wc, 11, 0, altura);
            for (int l = 0; l < legendas.size(); ++l)
                b.rotulo(nome + QStringLiteral("Legenda%1_%2").arg(c).arg(l), c * wc + 2 + l * wCol, 12, wCol, legendas.at(l),
                         f_.legenda(), l == legendas.size() - 1 ? Alinhamento::Direita : Alinhamento::Esquerda);
        }
        const FonteRelatorio fv = f_(Tag::Valor, 8);
        for (size_t i = 0; i < celulas.size(); ++i) {
            // The cells fill from left to right and then downwards: index 5 lands in the second
            // row, second column.
            const int linha = static_cast<int>(i / 4), coluna = static_cast<int>(i % 4);
            for (int l = 0; l < celulas[i].size(); ++l)
                b.rotulo(nome + QStringLiteral("Celula%1_%2").arg(i + 1).arg(l), coluna * wc + 2 + l * wCol, 24 + 13.0 * linha,
                         wCol, celulas[i].at(l), fv, l == celulas[i].size() - 1 ? Alinhamento::Direita : Alinhamento::Esquerda);
        }
    }

    void duplicatas() {
        const auto &dup = nfe_.Cobr.Dup;
        if (dup.Count() == 0) return;
        std::vector<QStringList> celulas;
        // The grid takes up to 60 instalments, which are 15 rows, so that it leaves room on the
        // page for the items.
        for (int i = 0; i < std::min(60, dup.Count()); ++i)
            celulas.push_back({q(dup.GetItem(i).nDup), Data_Texto(dup.GetItem(i).dVenc), dinheiro(dup.GetItem(i).vDup)});
        grade(QStringLiteral("Duplicatas"), QStringLiteral("DUPLICATAS"),
              {QStringLiteral("Nº DUPLICATA"), QStringLiteral("VENC."), QStringLiteral("VALOR")}, celulas);
    }

    void pagamentos() {
        // Payments are printed here when the option asks for the separate box; other values of
        // ExibeCampoDePagamento add no section.
        if (o_.ExibeCampoDePagamento != TdfeInformacoesDePagamento::eipQuadro || nfe_.pag.Count() == 0) return;
        std::vector<QStringList> celulas;
        for (int i = 0; i < std::min(16, nfe_.pag.Count()); ++i) {
            const auto &p = nfe_.pag.GetItem(i);
            QString nomePag = q(FormaPagamentoToDescricao(p.tPag));
            // The general kind "other" is replaced by the note's own description when there is
            // one. The name is then cut to 22 characters to stay within its half of the cell.
            if (p.tPag == TdfeFormaPagamento::fpOutro && !p.xPag.empty()) nomePag = q(p.xPag);
            celulas.push_back({nomePag.left(22), dinheiro(p.vPag)});
        }
        grade(QStringLiteral("Pagamentos"), QStringLiteral("PAGAMENTO"), {QStringLiteral("DESCRIÇÃO"), QStringLiteral("VALOR")},
              celulas);
    }

    // Two rows of amounts. The upper one makes room for the approximate taxes when they are above
    // zero and the option is trbNormal.
    void imposto() {
        const TICMSTot &t = nfe_.Total.ICMSTot;
        Banda &b = secao(QStringLiteral("Imposto"), QStringLiteral("CÁLCULO DO IMPOSTO"), 11 + 2 * A + 2);
        const double y1 = 11, y2 = 11 + A;
        const double xProd = W - 160;
        const bool tributos = t.vTotTrib.raw() > 0 && o_.ImprimeTributos == TdfeTributos::trbNormal;
        // The columns are laid out backwards from xFim and the first takes what is left. With a
        // width of 742 and no tax column they start at 0, 150, 294 and 438 and end at 582. With it
        // they start at 0, 66, 182 and 298 and end at 414, and the tax cell fills the 168 pixels
        // up to 582.
        const double passo = tributos ? 116 : 144;
        const double xFim = tributos ? xProd - 168 : xProd;
        const QString titulos[] = {QStringLiteral("BASE DE CÁLCULO DO ICMS"), QStringLiteral("VALOR DO ICMS"),
                                   QStringLiteral("BASE CÁLC. ICMS SUBST."), QStringLiteral("VALOR DO ICMS SUBST.")};
        const Currency valores[] = {t.vBC, t.vICMS, t.vBCST, t.vST};
        for (int i = 0; i < 4; ++i) {
            const double x = i == 0 ? 0 : xFim - passo * (4 - i);
            const double fim = i == 3 ? xFim : xFim - passo * (3 - i);
            celula(b, QStringLiteral("Imposto%1").arg(i), x, y1, fim - x, A, titulos[i], dinheiro(valores[i]), Alinhamento::Direita);
        }
        if (tributos)
            celula(b, QStringLiteral("ImpostoTributos"), xFim, y1, 168, A, QStringLiteral("VALOR APROX. DOS TRIBUTOS"),
                   dinheiro(t.vTotTrib), Alinhamento::Direita);
        celula(b, QStringLiteral("ImpostoProdutos"), xProd, y1, W - xProd, A, QStringLiteral("VALOR TOTAL DOS PRODUTOS"),
               dinheiro(t.vProd), Alinhamento::Direita);
        const QString titulos2[] = {QStringLiteral("VALOR DO FRETE"), QStringLiteral("VALOR DO SEGURO"), QStringLiteral("DESCONTO"),
                                    QStringLiteral("OUTRAS DESP. ACESS."), QStringLiteral("VALOR DO IPI"),
                                    QStringLiteral("VALOR TOTAL DA NOTA")};
        const Currency valores2[] = {t.vFrete, t.vSeg, t.vDesc, t.vOutro, t.vIPI, t.vNF};
        const double w6 = W / 6;
        for (int i = 0; i < 6; ++i)
            celula(b, QStringLiteral("Imposto2_%1").arg(i), i * w6, y2, i == 5 ? W - 5 * w6 : w6, A, titulos2[i],
                   dinheiro(valores2[i]), Alinhamento::Direita);
    }

    void transportador() {
        const TTransp &t = nfe_.Transp;
        const int volumes = t.Vol.Count();
        // The volumes row grows by 12 pixels for each volume after the first, so three volumes
        // need A plus 24. With none the row keeps its normal height.
        const double hVolumes = A + 12.0 * std::max(0, volumes - 1);
        Banda &b = secao(QStringLiteral("Transportador"), QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"),
                         11 + 2 * A + hVolumes + 2);
        const double y1 = 11, y2 = 11 + A, y3 = 11 + 2 * A;
        bool ok = false;
        TdfeVersaoDF versao = DblToVersaoDF(ok, nfe_.infNFe.Versao());
        // A version number the conversion does not know is treated as 4.00, so the freight
        // description still has a table to use.
        if (!ok) versao = TdfeVersaoDF::ve400;
        celula(b, QStringLiteral("TranspNome"), 0, y1, 260, A, QStringLiteral("RAZÃO SOCIAL"), q(t.Transporta.xNome));
        celula(b, QStringLiteral("TranspFrete"), 260, y1, 120, A, QStringLiteral("FRETE POR CONTA"),
               q(ModalidadeFreteToDescricao(t.modFrete, versao)));
        celula(b, QStringLiteral("TranspANTT"), 380, y1, 80, A, QStringLiteral("CÓDIGO ANTT"), q(t.veicTransp.RNTC));
        celula(b, QStringLiteral("TranspPlaca"), 460, y1, 80, A, QStringLiteral("PLACA DO VEÍCULO"), q(t.veicTransp.placa));
        celula(b, QStringLiteral("TranspPlacaUF"), 540, y1, 30, A, QStringLiteral("UF"), q(t.veicTransp.UF), Alinhamento::Centro);
        celula(b, QStringLiteral("TranspCNPJ"), 570, y1, W - 570, A, QStringLiteral("CNPJ / CPF"), documento(t.Transporta.CNPJCPF),
               Alinhamento::Centro);
        celula(b, QStringLiteral("TranspEndereco"), 0, y2, 380, A, QStringLiteral("ENDEREÇO"), q(t.Transporta.xEnder));
        celula(b, QStringLiteral("TranspMunicipio"), 380, y2, 160, A, QStringLiteral("MUNICÍPIO"), q(t.Transporta.xMun));
        celula(b, QStringLiteral("TranspUF"), 540, y2, 30, A, QStringLiteral("UF"), q(t.Transporta.UF), Alinhamento::Centro);
        celula(b, QStringLiteral("TranspIE"), 570, y2, W - 570, A, QStringLiteral("INSCRIÇÃO ESTADUAL"), q(t.Transporta.IE),
               Alinhamento::Centro);
        const double xs[] = {0, 90, 230, 370, 500, 644, W};
        const QString titulos[] = {QStringLiteral("QUANTIDADE"), QStringLiteral("ESPÉCIE"), QStringLiteral("MARCA"),
                                   QStringLiteral("NUMERAÇÃO"), QStringLiteral("PESO LÍQUIDO"), QStringLiteral("PESO BRUTO")};
        const FonteRelatorio fv = f_.valor();
        for (int i = 0; i < 6; ++i) {
            if (!o_.FormularioContinuo) {
                // One frame per column spans the lines of the volumes, so there are no rules
                // between them.
                b.quadro(QStringLiteral("Volume%1_q").arg(i), xs[i], y3, xs[i + 1] - xs[i], hVolumes);
                b.rotulo(QStringLiteral("Volume%1_t").arg(i), xs[i] + 2, y3 + 1, xs[i + 1] - xs[i] - 4, titulos[i], f_.legenda());
            }
        }
        // Runs once even without volumes and then writes empty values, so the elements of the
        // first line exist in either case.
        for (int v = 0; v < std::max(1, volumes); ++v) {
            QString valores[6];
            if (v < volumes) {
                const TVolCollectionItem &vol = t.Vol.GetItem(v);
                // Zero quantities and weights stay blank, so a missing value does not read as a
                // real zero.
                if (vol.qVol > 0) valores[0] = QString::number(vol.qVol);
                valores[1] = q(vol.esp);
                valores[2] = q(vol.marca);
                valores[3] = q(vol.nVol);
                if (vol.pesoL.raw() > 0) valores[4] = Formatar_Mascara(vol.pesoL, QStringLiteral(",0.000"));
                if (vol.pesoB.raw() > 0) valores[5] = Formatar_Mascara(vol.pesoB, QStringLiteral(",0.000"));
            }
            // The first volume stands where a normal cell has its value; the next ones follow at
            // 12 pixels, the same step the row height was computed with.
            const double y = y3 + A - alturaLinha(fv) - 1 + 12.0 * v;
            for (int i = 0; i < 6; ++i)
                b.rotulo(QStringLiteral("Volume%1_%2").arg(v + 1).arg(i), xs[i] + 2, y, xs[i + 1] - xs[i] - 4, valores[i], fv,
                         i == 0 || i >= 4 ? Alinhamento::Direita : Alinhamento::Esquerda);
        }
    }

    // Adds the large cancelled or denied banner and, independently of it, the contingency notice.
    // A cancelled contingency note gets both.
    void faixas() {
        if (!sit_.faixa.isEmpty()) {
            Banda &b = r_->adicionarBanda(TipoBanda::CabecalhoColuna, QStringLiteral("Faixa"), 40);
            b.rotulo(QStringLiteral("FaixaTexto"), 0, 4, W, sit_.faixa, f_(Tag::Titulo, 28, true), Alinhamento::Centro);
        }
        const auto tpEmis = nfe_.Ide.tpEmis;
        if (tpEmis == TdfeTipoEmissao::teNormal) return;
        QString aviso = QStringLiteral("DANFE em Contingência - Impresso em decorrência de problemas técnicos");
        if (tpEmis == TdfeTipoEmissao::teDPEC) {
            // Once a DPEC note has its protocol it counts as regular and the notice is dropped.
            if (!nfe_.procNFe.nProt.empty()) return;
            aviso = QStringLiteral("DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil");
        }
        Banda &b = r_->adicionarBanda(TipoBanda::CabecalhoColuna, QStringLiteral("Contingencia"), 34);
        b.rotulo(QStringLiteral("ContingenciaAviso"), 0, 2, W, aviso, f_(Tag::Titulo, 14, true), Alinhamento::Centro);
        // The line with start and reason needs both fields; with one missing it is left out, not
        // printed half empty.
        if (!nfe_.Ide.dhCont.Vazia() && !nfe_.Ide.xJust.empty())
            b.rotulo(QStringLiteral("ContingenciaLinha"), 0, 20, W,
                     QStringLiteral("Data / Hora da entrada em contingência: ") + Data_Hora_Texto(nfe_.Ide.dhCont)
                         + QStringLiteral(" Motivo contingência: ") + q(nfe_.Ide.xJust),
                     f_.valor(), Alinhamento::Centro);
    }

    // Item columns: left edge and width.
    struct Coluna {
        // This key links a column to its content: celulaItem compares it, so a new column needs an
        // entry in definirColunas and a branch there.
        QString nome;
        double x = 0, w = 0;
        QString titulo;
        Alinhamento al = Alinhamento::Direita;
    };

    // Computes the item columns for the usable width. Most widths are fixed, the product code
    // follows the setting, and the description takes what remains.
    void definirColunas() {
        const bool desconto = o_.ManterColunaDesconto(nfe_.Total.ICMSTot.vDesc.toDouble());
        const double wCod = std::max(20, c_.LarguraCodProd);
        double wQtd = 45, wUnit = 50, wTotal = 52, wDesc = desconto ? 44 : 0;
        if (!desconto) {
            const double livre = 44;
            // Without a discount column its 44 pixels are shared out: 14 each to quantity and unit
            // price and 16 to the total, giving 59, 64 and 68. The sum is 191 pixels either way,
            // so the description keeps its width.
            wQtd += std::floor(livre / 3);
            wUnit += std::floor(livre / 3);
            wTotal += livre - 2 * std::floor(livre / 3);
        }
        const double direita = 44 + 28 + 28 + 24 + wQtd + wUnit + wTotal + wDesc + 50 + 44 + 40 + 28 + 28;
        // The columns other than code and description add up to 505 pixels. With a width of 742
        // and a code of 50 the description gets 187; a wider code takes its pixels from there.
        const double wDescr = W - wCod - direita;
        const bool simples = nfe_.Emit.CRT == TdfeCRT::crtSimplesNacional;
        auto cod = [&](double w) {
            // The caption follows the width: up to 90 pixels the short form on two lines, below
            // 114 the short form on one line, from there the full words.
            if (w < 114) return w <= 90 ? QStringLiteral("CÓDIGO DO\nPROD. / SERV.") : QStringLiteral("CÓDIGO DO PROD. / SERV.");
            return QStringLiteral("CÓDIGO DO PRODUTO / SERVIÇO");
        };
        auto descr = [&](double w) {
            if (w < 73) return w <= 128 ? QStringLiteral("DESCR. PROD.\n/ SERV.") : QStringLiteral("DESCR. PROD. / SERV.");
            return w <= 128 ? QStringLiteral("DESCRIÇÃO DO PRODUTO\n/ SERVIÇO") : QStringLiteral("DESCRIÇÃO DO PRODUTO / SERVIÇO");
        };
        colunas_.clear();
        double x = 0;
        auto add = [&](const char *nome, double w, const QString &titulo, Alinhamento al = Alinhamento::Direita) {
            // A width of 0 adds no column and does not move x, which is how the discount column
            // disappears.
            if (w <= 0) return;
            colunas_.push_back({QString::fromLatin1(nome), x, w, titulo, al});
            x += w;
        };
        add("cod", wCod, cod(wCod), Alinhamento::Esquerda);
        add("descr", wDescr, descr(wDescr), Alinhamento::Esquerda);
        add("ncm", 44, QStringLiteral("NCM / SH"), Alinhamento::Centro);
        add("cst", 28, simples ? QStringLiteral("CSOSN\n/ CST") : QStringLiteral("CST"), Alinhamento::Centro);
        add("cfop", 28, QStringLiteral("CFOP"), Alinhamento::Centro);
        add("un", 24, QStringLiteral("UNID."), Alinhamento::Centro);
        // The widened columns also get longer captions: at 59, 64 and 68 pixels the three headings
        // fit on one line in full, at 45, 50 and 52 they are shortened or broken.
        add("qtd", wQtd, wQtd < 48 ? QStringLiteral("QUANT.") : QStringLiteral("QUANTIDADE"));
        add("vunit", wUnit, wUnit < 62 ? QStringLiteral("VALOR\nUNITÁRIO") : QStringLiteral("VALOR UNITÁRIO"));
        add("vtotal", wTotal, wTotal < 53 ? QStringLiteral("VALOR\nTOTAL") : QStringLiteral("VALOR TOTAL"));
        add("vdesc", wDesc, QStringLiteral("DESCONTO"));
        add("bc", 50, QStringLiteral("BASE\nCÁLC. ICMS"));
        add("vicms", 44, QStringLiteral("VALOR\nI.C.M.S."));
        add("vipi", 40, QStringLiteral("VALOR\nI.P.I."));
        add("picms", 28, QStringLiteral("ALÍQ.\nICMS"), Alinhamento::Centro);
        // Uses the rest of the width instead of its nominal 28, so the table ends exactly at the
        // right edge.
        add("pipi", W - x, QStringLiteral("ALÍQ.\nIPI"), Alinhamento::Centro);
    }

    void cabecalhoItens() {
        // The columns have to be computed here, before the headings and the item rows that both
        // read them.
        definirColunas();
        const double h = 22;
        // Two headings with the same columns: one for the first page and one, titled as a
        // continuation, for later pages. A note without items gets no second heading.
        for (int pagina = 0; pagina < 2; ++pagina) {
            const bool primeira = pagina == 0;
            if (!primeira && nfe_.Det.Count() == 0) continue;
            Banda &b = r_->adicionarBanda(TipoBanda::CabecalhoColuna, primeira ? QStringLiteral("Itens") : QStringLiteral("ItensContinuacao"),
                                          11 + h);
            b.paginas = primeira ? PaginasBanda::Primeira : PaginasBanda::Seguintes;
            const QString prefixo = primeira ? QStringLiteral("ItensTitulo") : QStringLiteral("ItensContinuacaoTitulo");
            b.rotulo(prefixo, 0, 1, W,
                     primeira ? QStringLiteral("DADOS DO PRODUTO / SERVIÇOS")
                              : QStringLiteral("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"),
                     f_.titulo());
            for (const Coluna &c : colunas_) {
                b.quadro(prefixo + c.nome + QStringLiteral("_q"), c.x, 11, c.w, h);
                b.memo(prefixo + c.nome, c.x + 1, 12, c.w - 2, h - 2, c.titulo, f_.legenda(), Alinhamento::Centro).quebra = true;
            }
        }
    }

    // Gives the text of one cell by the column's key; an unknown key gives an empty cell. The item
    // index counts from 0.
    QString celulaItem(const QString &nome, int i) const {
        const TDetCollectionItem &d = nfe_.Det.GetItem(i);
        const TProd &p = d.Prod;
        const TICMS &icms = d.Imposto.ICMS;
        const bool comercial = o_.ImprimeValor == TImprimirUnidQtdeValor::iuComercial
                               || (o_.ImprimeValor == TImprimirUnidQtdeValor::iuComercialETributavel && p.uCom == p.uTrib);
        // Commercial and taxable values are printed together when the option asks for both and the
        // units differ. With equal units the second would repeat the first, so `comercial` holds
        // and the commercial one stands alone.
        const bool dois = o_.ImprimeValor == TImprimirUnidQtdeValor::iuComercialETributavel && p.uCom != p.uTrib;
        if (nome == QLatin1String("cod")) return ManterCodigo(o_, p.cEAN, p.cProd);
        if (nome == QLatin1String("descr")) return o_.ManterXProd(nfe_, i);
        if (nome == QLatin1String("ncm")) return q(p.NCM);
        if (nome == QLatin1String("cst"))
            return d.Imposto.ISSQN.cListServ.empty()
                       ? q(OrigemMercadoriaToStr(icms.orig)) + ManterCst(nfe_.Emit.CRT, icms.CSOSN, icms.CST)
                       : QString();
        if (nome == QLatin1String("cfop")) return q(p.CFOP);
        if (nome == QLatin1String("un"))
            return dois ? ManterUnidades(p.uCom, p.uTrib) : comercial ? q(p.uCom) : q(p.uTrib);
        if (nome == QLatin1String("qtd"))
            return dois ? ManterQuantidades(o_, p.qCom.toDouble(), p.qTrib.toDouble())
                        : FormatarQuantidade(o_.CasasDecimais, comercial ? p.qCom.toDouble() : p.qTrib.toDouble(), true);
        if (nome == QLatin1String("vunit"))
            return dois ? ManterValoresUnitarios(o_, p.vUnCom, p.vUnTrib)
                        : FormatarValorUnitario(o_.CasasDecimais, comercial ? p.vUnCom : p.vUnTrib);
        if (nome == QLatin1String("vtotal")) return dinheiro(p.vProd);
        if (nome == QLatin1String("vdesc")) return dinheiro(p.vDesc);
        if (nome == QLatin1String("bc")) return dinheiro(icms.vBC);
        if (nome == QLatin1String("vicms")) return dinheiro(icms.vICMS);
        if (nome == QLatin1String("vipi")) return dinheiro(d.Imposto.IPI.vIPI);
        if (nome == QLatin1String("picms")) return dinheiro(icms.pICMS);
        if (nome == QLatin1String("pipi")) return dinheiro(d.Imposto.IPI.pIPI);
        return {};
    }

    // Adds a detail band per item, as high as its tallest cell, and a second band for its
    // additional information when that is printed separately.
    void itens() {
        const FonteRelatorio fi = f_.item();
        // EspacoEntreProdutos counts from 13 pixels on; smaller settings leave the minimum row
        // height at 12.
        const double minimo = c_.EspacoEntreProdutos >= 13 ? c_.EspacoEntreProdutos : 12;
        for (int i = 0; i < nfe_.Det.Count(); ++i) {
            QStringList textos;
            double altura = minimo;
            // The texts are collected in column order and read back by index below, so colunas_
            // must not change in between. The height is measured with the same width the memo
            // gets, the column less 3 pixels; a different width would wrap differently and cut the
            // text.
            for (const Coluna &c : colunas_) {
                textos << celulaItem(c.nome, i);
                altura = std::max(altura, alturaTexto(textos.back(), fi, c.w - 3) + 2);
            }
            Banda &b = r_->adicionarBanda(TipoBanda::Detalhe, QStringLiteral("Item%1").arg(i + 1), altura);
            // The colour is stored as the form stores it: blue in the high byte, red in the low.
            if (c_.AlternaCoresProdutos && i % 2 == 1)
                b.corFundo = QColor(c_.CorDestaqueProdutos & 0xFF, (c_.CorDestaqueProdutos >> 8) & 0xFF,
                                    (c_.CorDestaqueProdutos >> 16) & 0xFF);
            for (int k = 0; k < static_cast<int>(colunas_.size()); ++k) {
                const Coluna &c = colunas_[k];
                b.quadro(QStringLiteral("Item%1_%2_q").arg(i + 1).arg(c.nome), c.x, 0, c.w, altura);
                b.memo(QStringLiteral("Item%1_%2").arg(i + 1).arg(c.nome), c.x + 1.5, 1, c.w - 3, altura - 2, textos.at(k), fi, c.al)
                    .quebra = true;
            }
            // A semicolon in the note marks a line break in the printed text.
            const QString adicional = q(nfe_.Det.GetItem(i).infAdProd).trimmed().replace(QLatin1Char(';'), QStringLiteral("\r\n"));
            if (!adicional.isEmpty() && o_.ExibeInforAdicProduto == TinfAdcProd::infSeparadamente) {
                const double h = alturaTexto(adicional, fi, W - 6) + 2;
                Banda &a = r_->adicionarBanda(TipoBanda::Detalhe, QStringLiteral("ItemAdicional%1").arg(i + 1), h);
                // Takes over the item's colour so that both bands read as one row in the
                // alternating pattern.
                a.corFundo = b.corFundo;
                a.quadro(QStringLiteral("ItemAdicional%1_q").arg(i + 1), 0, 0, W, h);
                a.memo(QStringLiteral("ItemAdicional%1").arg(i + 1), 3, 1, W - 6, h - 2, adicional, fi).quebra = true;
            }
        }
    }

    // The complementary information and the box reserved for the tax authority, as a footer of the
    // first page. The box either grows with the text or keeps its size and sends the surplus to
    // continuacao.
    void dadosAdicionais() {
        const double wCompl = 520, wFisco = W - wCompl;
        const FonteRelatorio fa = f_.adicional();
        QString texto = o_.ManterInformacoesDadosAdicionais(nfe_);
        const double hCaixaPadrao = 92;
        double hCaixa = hCaixaPadrao;
        QString cabeca = texto;
        if (o_.ExpandirDadosAdicionaisAuto) {
            // Height of the wrapped text plus 14 pixels for caption and margins, and 14 more for
            // the unsent warning, but not less than the standard 92.
            hCaixa = std::max(hCaixaPadrao, alturaTexto(texto, fa, wCompl - 6) + 14 + (sit_.naoProtocolada ? 14 : 0));
        } else {
            // The cut uses the same font and width as the memo below. In the standard box 78
            // pixels are left for text, or 64 when the unsent warning needs its line.
            const auto partes = cortarDadosAdicionais(texto, fa, wCompl - 6, hCaixa - 14 - (sit_.naoProtocolada ? 14 : 0));
            cabeca = partes.first;
            resto_ = partes.second;
        }
        // Called before the band below is added, so the ISSQN block comes first among the footers
        // and stands above the additional data.
        issqn();
        // 11 pixels of title, the box, and 26 below it for the test environment notice and the
        // line with user and system.
        Banda &b = r_->adicionarBanda(TipoBanda::RodapePagina, QStringLiteral("DadosAdicionais"), 11 + hCaixa + 26);
        b.paginas = PaginasBanda::Primeira;
        b.rotulo(QStringLiteral("DadosAdicionaisTitulo"), 0, 1, W, QStringLiteral("DADOS ADICIONAIS"), f_.titulo());
        b.quadro(QStringLiteral("InfComplQuadro"), 0, 11, wCompl, hCaixa);
        b.rotulo(QStringLiteral("InfComplTitulo"), 2, 12, wCompl - 4, QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), f_.legenda());
        b.memo(QStringLiteral("InfCompl"), 3, 22, wCompl - 6, hCaixa - 12, cabeca, fa).quebra = true;
        // Stands in the last 14 pixels of the box, which the height computed above kept clear of
        // text.
        if (sit_.naoProtocolada)
            b.rotulo(QStringLiteral("NaoProtocolada"), 3, 11 + hCaixa - 14, wCompl - 6,
                     QStringLiteral("NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL"), f_(Tag::Titulo, 10, true));
        b.quadro(QStringLiteral("FiscoQuadro"), wCompl, 11, wFisco, hCaixa);
        b.rotulo(QStringLiteral("FiscoTitulo"), wCompl + 2, 12, wFisco - 4, QStringLiteral("RESERVADO AO FISCO"), f_.legenda());
        b.memo(QStringLiteral("Fisco"), wCompl + 3, 22, wFisco - 6, hCaixa - 12, q(nfe_.procNFe.xMsg), fa).quebra = true;
        const double yRodape = 11 + hCaixa + 2;
        if (nfe_.Ide.tpAmb == TdfeTipoAmbiente::taHomologacao)
            b.rotulo(QStringLiteral("Homologacao"), 0, yRodape, W, QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"),
                     f_(Tag::Titulo, 10, true), Alinhamento::Centro);
        if (!c_.Usuario.isEmpty())
            b.rotulo(QStringLiteral("Usuario"), 0, yRodape + 13, 450,
                     QStringLiteral("DATA / HORA DA IMPRESSÃO: ")
                         + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral(" - ")
                         + c_.Usuario,
                     f_.legenda());
        if (!c_.Sistema.isEmpty())
            b.rotulo(QStringLiteral("Sistema"), 450, yRodape + 13, W - 450, c_.Sistema, f_(Tag::Legenda, 8), Alinhamento::Direita);
    }

    void issqn() {
        const TISSQNtot &t = nfe_.Total.ISSQNtot;
        // The block appears when the option demands it, or when there are service amounts and the
        // emitter has a municipal registration. A sale of goods alone leaves its space to the
        // items.
        const bool mostrar = o_.ExibeDadosISSQN || ((t.vServ.raw() + t.vBC.raw() + t.vISS.raw()) > 0 && !nfe_.Emit.IM.empty());
        if (!mostrar) return;
        Banda &b = secao(QStringLiteral("Issqn"), QStringLiteral("CÁLCULO DO ISSQN"), 11 + A + 2, TipoBanda::RodapePagina);
        b.paginas = PaginasBanda::Primeira;
        const double w4 = W / 4;
        celula(b, QStringLiteral("IssqnIM"), 0, 11, w4, A, QStringLiteral("INSCRIÇÃO MUNICIPAL"), q(nfe_.Emit.IM));
        celula(b, QStringLiteral("IssqnServicos"), w4, 11, w4, A, QStringLiteral("VALOR TOTAL DOS SERVIÇOS"), dinheiro(t.vServ),
               Alinhamento::Direita);
        celula(b, QStringLiteral("IssqnBase"), 2 * w4, 11, w4, A, QStringLiteral("BASE DE CÁLCULO DO ISSQN"), dinheiro(t.vBC),
               Alinhamento::Direita);
        celula(b, QStringLiteral("IssqnValor"), 3 * w4, 11, W - 3 * w4, A, QStringLiteral("VALOR DO ISSQN"), dinheiro(t.vISS),
               Alinhamento::Direita);
    }

    // The rest of the additional text on a later page (the first, when asked).
    void continuacao() {
        // Nothing is left over when the text fitted or the box was allowed to grow.
        if (resto_.isEmpty()) return;
        const FonteRelatorio fa = f_.adicional();
        const double h = alturaTexto(resto_, fa, W - 6) + 6;
        if (!c_.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina) {
            // Adds an empty band with a mark of zero length where the body ends. Montar_DANFe_A4
            // reads the mark's position after a trial layout and stretches this band down to the
            // footers, which moves the next band to a new page. The names of band and mark are
            // looked up there and must stay in step.
            Banda &salto = r_->adicionarBanda(TipoBanda::Sumario, QStringLiteral("ContinuacaoSalto"), 0);
            salto.paginas = PaginasBanda::Primeira;
            salto.regua(QStringLiteral("ContinuacaoMarca"), 0, 0, 0);
        }
        // A summary band, so the text follows the last item. When the first page is allowed no
        // spacer comes before it, and it starts where the items end.
        Banda &b = r_->adicionarBanda(TipoBanda::Sumario, QStringLiteral("Continuacao"), 11 + h + 2);
        b.rotulo(QStringLiteral("ContinuacaoTitulo"), 0, 1, W, QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"),
                 f_.titulo());
        b.quadro(QStringLiteral("ContinuacaoQuadro"), 0, 11, W, h);
        b.memo(QStringLiteral("ContinuacaoTexto"), 3, 13, W - 6, h - 4, resto_, fa).quebra = true;
    }

    const TZARuNFeDANFeRL &c_;
    const TZARuNFeDANFEClass &o_;
    const NotaFiscal &nota_;
    const TNFe &nfe_;
    Fontes f_;
    const double A;
    // Usable width in pixels; 0 until montar has set the margins, so the layout methods must not
    // run before that.
    double W = 0;
    std::unique_ptr<Relatorio> r_;
    Situacao sit_;
    QImage logo_, marcaDagua_;
    // Filled by definirColunas and read by the item headings and rows, which keeps the two
    // aligned.
    std::vector<Coluna> colunas_;
    // Text cut off by dadosAdicionais and waiting for continuacao; empty when there is none.
    QString resto_;
};

} // namespace

namespace {

// The top of the first page's footers and the mark left where the body ends, in one layout.
bool medirSalto(const Disposicao &d, double &marca, double &rodape) {
    // Looks at the first page alone. If the mark fell on a later page the result is false and no
    // spacer is needed, because the body has already left the first page. The two outputs are
    // meaningful when the result is true.
    if (d.paginas.empty()) return false;
    bool achouMarca = false;
    rodape = 1e9;
    for (const PecaPosta &p : d.paginas.front().pecas) {
        if (p.nome == QLatin1String("ContinuacaoMarca")) {
            marca = p.y;
            achouMarca = true;
        } else if (p.nome == QLatin1String("IssqnTitulo") || p.nome == QLatin1String("DadosAdicionaisTitulo")) {
            // The titles stand one pixel below the top of their bands, so 1 is taken off. The
            // smaller value wins: with an ISSQN block that is the upper footer.
            rodape = std::min(rodape, p.y - 1);
        }
    }
    return achouMarca && rodape < 1e9;
}

} // namespace

std::unique_ptr<Relatorio> Montar_DANFe_A4(const TZARuNFeDANFeRL &c, const TZARuNFeDANFEClass &o, const NotaFiscal &nota) {
    std::unique_ptr<Relatorio> r = Danfe(c, o, nota).montar();
    // The continuation of the additional data starts a page of its own: when the body ends on
    // the first page, the space left there is taken by an empty band.
    if (r->temElemento(QStringLiteral("ContinuacaoMarca"))) {
        double marca = 0, rodape = 0;
        // With the mark at 700 and the footers at 820 the spacer becomes 119.5 pixels high. The
        // half pixel less keeps it on the first page in spite of rounding, and the continuation
        // that follows finds no room there. A body that already reaches the footers gives 0.
        if (medirSalto(Dispor_Relatorio(*r), marca, rodape)) r->banda(QStringLiteral("ContinuacaoSalto")).altura = std::max(0.0, rodape - marca - 0.5);
        // The mark has done its work and is hidden, which must wait until after the measuring
        // layout.
        r->elemento(QStringLiteral("ContinuacaoMarca")).visivel = false;
    }
    return r;
}

// Each note is laid out by itself and the pages are then joined, so page numbers like 1/2 count
// within a note and not across the job. The pointers must not be null; an empty list gives a
// result without pages.
Disposicao Dispor_DANFes(const TZARuNFeDANFeRL &c, const TZARuNFeDANFEClass &o, const std::vector<NotaFiscal *> &notas) {
    Disposicao todas;
    for (const NotaFiscal *nota : notas) {
        const Disposicao d = Dispor_Relatorio(*Montar_DANFe_A4(c, o, *nota));
        if (todas.paginas.empty()) {
            // Width and margin come from the first note. The notes share the component and its
            // margins, so the values hold for the others too.
            todas.larguraUtilPx = d.larguraUtilPx;
            todas.margemEsquerdaPx = d.margemEsquerdaPx;
        }
        todas.paginas.insert(todas.paginas.end(), d.paginas.begin(), d.paginas.end());
    }
    return todas;
}

QString Titulo_PDF_DANFe(const TNFe &nfe) {
    return QStringLiteral("DANFE - Nota fiscal nº ") + numeroNota(nfe.Ide.nNF);
}

// The recipient's name goes in unescaped; xmp does the escaping when it builds the metadata.
QString Palavras_Chave_PDF_DANFe(const TNFe &nfe) {
    return QStringLiteral("Número:") + numeroNota(nfe.Ide.nNF) + QStringLiteral("; Data de emissão: ") + Data_Texto(nfe.Ide.dEmi)
           + QStringLiteral("; Destinatário: ") + q(nfe.Dest.xNome) + QStringLiteral("; CNPJ: ") + q(nfe.Dest.CNPJCPF)
           + QStringLiteral("; Valor total: ") + Formatar_Dinheiro(nfe.Total.ICMSTot.vNF);
}

namespace {

// Title and keywords are escaped because a name such as A & B would otherwise break the XML. Both
// values are filled in by one arg call, so a percent sign with a digit inside the title is not
// taken for the second placeholder.
QByteArray xmp(const QString &titulo, const QString &palavras) {
    const auto e = [](const QString &t) { return t.toHtmlEscaped(); };
    return QStringLiteral(
               "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
               "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
               " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
               "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
               "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
               "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
               "   <pdf:Keywords>%2</pdf:Keywords>\n"
               "   <pdf:Producer>VelkaroFood</pdf:Producer>\n"
               "   <xmp:CreatorTool>Software VelkaroFood</xmp:CreatorTool>\n"
               "  </rdf:Description>\n"
               " </rdf:RDF>\n"
               "</x:xmpmeta>\n"
               "<?xpacket end=\"w\"?>")
        .arg(e(titulo), e(palavras))
        .toUtf8();
}

// The metadata is set before painting starts. The custom XMP block replaces the one Qt would
// generate, so it has to repeat the title. The writer is destroyed on return, which completes the
// document before the callers use the data.
bool escreverPdf(const Disposicao &d, const QString &titulo, const QString &palavras, QIODevice &destino) {
    QPdfWriter pdf(&destino);
    pdf.setTitle(titulo);
    pdf.setCreator(QStringLiteral("Software VelkaroFood"));
    pdf.setDocumentXmpMetadata(xmp(titulo, palavras));
    return Pintar_Disposicao(d, pdf);
}

} // namespace

bool Gravar_PDF_DANFe(const Disposicao &d, const QString &arquivo, const QString &titulo, const QString &palavras) {
    if (d.vazia()) return false;
    // QSaveFile writes to a temporary file and puts it in place on commit. If painting fails,
    // commit is not reached and an existing file with that name stays as it was.
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly)) return false;
    return escreverPdf(d, titulo, palavras, saida) && saida.commit();
}

QByteArray PDF_DANFe_Em_Memoria(const Disposicao &d, const QString &titulo, const QString &palavras) {
    // A result without pages gives empty data, and so does a failed painting, so the caller sees
    // either a whole document or none.
    if (d.vazia()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!escreverPdf(d, titulo, palavras, buffer)) return {};
    return bytes;
}

namespace {

// One print job of every page: the printer by CUPS name (empty: the system's default).
void imprimirPaginas(const Disposicao &d, const QString &impressoraDada, int copias, const QString &titulo) {
    const QString nome = impressoraDada.trimmed().isEmpty() ? QPrinterInfo::defaultPrinterName() : impressoraDada.trimmed();
    // A printer that is switched off, or a job without pages, ends here without a message.
    if (Impressora_Desligada(nome) || d.vazia()) return;
    const QPrinterInfo info = QPrinterInfo::printerInfo(nome);
    // An unknown printer is reported to the user and not thrown, so the caller carries on as if
    // the job had ended.
    if (info.isNull()) {
        dialogos().aviso(QStringLiteral("Impressora \"%1\" não encontrada.\n"
                                        "Verifique o nome da impressora nas configurações.")
                             .arg(nome));
        return;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPrinterName(nome);
    printer.setDocName(titulo);
    // A copy count of zero or less still prints one copy.
    printer.setCopyCount(std::max(1, copias));
    printer.setDuplex(QPrinter::DuplexNone);
    if (!printer.isValid() || !Pintar_Disposicao(d, printer))
        dialogos().aviso(QStringLiteral("Não foi possível imprimir na impressora \"%1\".").arg(nome));
}

// The component's folder, or the program's PDF folder when none is set. The separator at the end
// is required because the caller appends the file name directly; a backslash is accepted too.
QString pastaPdf(const TZARuNFeDANFeRL &c, const TZARuNFeDANFEClass &o) {
    QString pasta = c.PathPDF.trimmed();
    if (pasta.isEmpty()) pasta = Caminho_Programa(QStringLiteral("PDF"));
    if (o.UsaSeparadorPathPDF) pasta = TDFeReportFortes::AjustarPastaPDF(pasta, c.ZARuNFe());
    if (!pasta.endsWith(QLatin1Char('/')) && !pasta.endsWith(QLatin1Char('\\'))) pasta += QLatin1Char('/');
    return pasta;
}

TZARuNFeDANFEClass opcoesDoComponente(const TZARuNFeDANFeRL &c) {
    // Works on its own copy, so taking the decimal places from the component does not alter the
    // shared options.
    TZARuNFeDANFEClass o = Opcoes_DANFe_A4();
    o.CasasDecimais = c.CasasDecimais;
    return o;
}

} // namespace

void Imprimir_DANFe_A4(TZARuNFeDANFeRL &c, const std::vector<NotaFiscal *> &notas, bool pdf) {
    if (notas.empty()) return;
    const TZARuNFeDANFEClass o = opcoesDoComponente(c);
    if (pdf) {
        QStringList arquivos;
        for (NotaFiscal *nota : notas) {
            // Without a name of its own the document is named after the digits of the note's ID,
            // which drops the letters in front of the key, followed by -nfe.pdf.
            const QString nome = !c.NomeDocumento.trimmed().isEmpty()
                                     ? c.NomeDocumento.trimmed()
                                     : q(SomenteNumeros(nota->NFe.infNFe.ID)) + QStringLiteral("-nfe.pdf");
            const QString arquivo = TDFeReportFortes::AjustarFiltroPDF(pastaPdf(c, o) + nome);
            const Disposicao d = Dispor_DANFes(c, o, {nota});
            // A file that cannot be written ends the run with an exception. Files of earlier notes
            // stay on disk, but the component's list of names is not updated.
            if (!Gravar_PDF_DANFe(d, arquivo, Titulo_PDF_DANFe(nota->NFe), Palavras_Chave_PDF_DANFe(nota->NFe)))
                throw EZARuNFeException(("Erro ao gerar PDF. Não foi possível gravar o arquivo " + arquivo).toStdString());
            arquivos << arquivo;
        }
        // The names of the files written are stored as one text, one per line.
        c.DefinirArquivoPDF(arquivos.join(QStringLiteral("\r\n")));
        return;
    }
    // For preview and print the notes form a single document, titled after the first note.
    const Disposicao d = Dispor_DANFes(c, o, notas);
    const TNFe &primeira = notas.front()->NFe;
    if (c.MostraPreview) {
        visualizador().visualizar(PDF_DANFe_Em_Memoria(d, Titulo_PDF_DANFe(primeira), Palavras_Chave_PDF_DANFe(primeira)),
                                  QStringLiteral("DANFe"));
        return;
    }
    imprimirPaginas(d, c.Impressora, c.NumCopias, q(notas.front()->NumID()));
}

// Hooks the DANFE and the event print into their component in one call; it has to run before
// either is printed through these layouts.
void Registrar_Layouts_A4_Impressao() { Registrar_Layout_DANFe_A4(&Imprimir_DANFe_A4, &Imprimir_Evento_A4); }
