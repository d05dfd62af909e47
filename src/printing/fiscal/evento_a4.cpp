/*
 * Builds the A4 print of an NF-e event, laid out either as a correction letter or as a
 * cancellation, and sends it to the preview or the printer. Imprimir_Evento_A4 asks
 * Montar_Evento_A4 for a finished report, which is filled band by band: header, note data cut out
 * of the access key, event data, the text that belongs to the event type, and footer. The emitter
 * and recipient blocks come from the note itself, so they appear only when the caller has one.
 * Bandas holds the report and the component's font for the whole build, so that the blocks share
 * one cell layout.
 */
#include "printing/fiscal/evento_a4.h"

#include "fiscal_engine/nfe/formatacao_dfe.h"
#include "fiscal_model/fiscal_utils.h"
#include "printing/fiscal/codigo_barras.h"
#include "printing/fiscal/relatorio_dfe.h"
#include "printing/fiscal/textos_dfe.h"
#include "printing/relatorio.h"
#include "printing/saida_impressora.h"
#include "printing/visualizacao.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPrinterInfo>

namespace {

QString q(const std::string &s) { return QString::fromStdString(s); }

// Full width of the layout. The cells of a full row add up to it, for example 560 + 182 in the
// first row of pessoa, so widening one cell means narrowing another.
constexpr double kLargura = 742;

// The font name picks the family, while size and weight come from the caller. A 12 px Courier text
// comes out at 12 - 1.33 = 10.67 px.
FonteRelatorio fonteDe(const TFonte &f, double px, bool negrito) {
    FonteRelatorio r{px, negrito};
    switch (f.Nome) {
    case TNomeFonte::nfTimesNewRoman: r.familia = FamiliaFonte::Serif; break;
    case TNomeFonte::nfCourierNew:
        r.familia = FamiliaFonte::Mono;
        r.tamanho_px = px - 96.0 / 72.0;  // one point smaller
        break;
    case TNomeFonte::nfArial: r.familia = FamiliaFonte::Sans; break;
    }
    return r;
}

// Cells of one band: a caption over its value, each framed by the rules around the row.
class Bandas {
public:
    // Keeps references, not copies: the report and the font must both outlive this object.
    Bandas(Relatorio &r, const TFonte &f) : r_(r), f_(f) {}

    Banda &banda(const QString &nome, double altura, bool cresce = false, TipoBanda tipo = TipoBanda::Titulo) {
        return r_.adicionarBanda(tipo, nome, altura, cresce);
    }
    void secao(Banda &b, const QString &nome, const QString &titulo) {
        b.rotulo(nome, 0, 2, kLargura, titulo, fonteDe(f_, 13, true));
    }
    // The value starts 10 px below its caption, and both are inset 2 px on each side. The suffixes
    // _r and _t keep the rule and the caption apart from the value, which carries the plain name.
    void celula(Banda &b, const QString &nome, double x, double y, double largura, const QString &titulo,
                const QString &valor) {
        b.regua(nome + QStringLiteral("_r"), x, y, largura);
        b.rotulo(nome + QStringLiteral("_t"), x + 2, y + 1, largura - 4, titulo, fonteDe(f_, 8, false));
        b.rotulo(nome, x + 2, y + 11, largura - 4, valor, fonteDe(f_, 12, f_.Negrito));
    }
    FonteRelatorio fonte(double px, bool negrito) const { return fonteDe(f_, px, negrito); }

private:
    Relatorio &r_;
    const TFonte &f_;
};

// Anything that is not 14 digits long is treated as a CPF and padded on the left, so 1234567890 is
// formatted as 01234567890. Empty input returns early, otherwise the padding would print a CPF
// made of zeros.
QString documento(const std::string &cnpjCpf) {
    const QString d = q(SomenteNumeros(cnpjCpf));
    if (d.isEmpty()) return {};
    return d.size() == 14 ? Formatar_CNPJ(d) : Formatar_CPF(d.rightJustified(11, QLatin1Char('0')));
}

// A template because emitter and recipient addresses have different types; all it needs from them
// is xLgr, nro and xCpl.
template <class Ender>
QString endereco(const Ender &e) {
    QString r = q(e.xLgr) + QStringLiteral(", ") + q(e.nro);
    if (!e.xCpl.empty()) r += QLatin1Char(' ') + q(e.xCpl);
    return r;
}

// One party's block: title, then rows at 20, 55 and 90 in a band 127 high. The prefix goes into
// every element name, so the emitter and recipient blocks do not clash in one report.
template <class Ender>
void pessoa(Bandas &m, const QString &prefixo, const QString &titulo, const std::string &nome,
            const std::string &cnpjCpf, const Ender &e, const std::string &ie) {
    Banda &b = m.banda(prefixo, 127);
    m.secao(b, prefixo + QStringLiteral("Titulo"), titulo);
    m.celula(b, prefixo + QStringLiteral("Nome"), 0, 20, 560, QStringLiteral("NOME / RAZÃO SOCIAL"), q(nome));
    m.celula(b, prefixo + QStringLiteral("Documento"), 560, 20, 182, QStringLiteral("CNPJ / CPF"), documento(cnpjCpf));
    m.celula(b, prefixo + QStringLiteral("Endereco"), 0, 55, 440, QStringLiteral("ENDEREÇO"), endereco(e));
    m.celula(b, prefixo + QStringLiteral("Bairro"), 440, 55, 200, QStringLiteral("BAIRRO / DISTRITO"), q(e.xBairro));
    m.celula(b, prefixo + QStringLiteral("Cep"), 640, 55, 102, QStringLiteral("CEP"), Formatar_CEP(e.CEP));
    m.celula(b, prefixo + QStringLiteral("Municipio"), 0, 90, 400, QStringLiteral("MUNICÍPIO"), q(e.xMun));
    m.celula(b, prefixo + QStringLiteral("Fone"), 400, 90, 140, QStringLiteral("FONE / FAX"), Formatar_Fone(q(e.fone)));
    m.celula(b, prefixo + QStringLiteral("Uf"), 540, 90, 40, QStringLiteral("UF"), q(e.UF));
    m.celula(b, prefixo + QStringLiteral("Ie"), 580, 90, 162, QStringLiteral("INSCRIÇÃO ESTADUAL"), q(ie));
}

QImage imagemDeArquivo(const QString &arquivo) {
    QImage img;
    TDFeReportFortes::CarregarLogo(img, arquivo);
    return img;
}

} // namespace

// nota may be null: the report then takes a fixed name and has no emitter or recipient band. The
// event's own data comes from ev alone.
std::unique_ptr<Relatorio> Montar_Evento_A4(const TZARuNFeDANFeRL &c, const TInfEventoCollectionItem &ev,
                                           const NotaFiscal *nota) {
    const TInfEvento &inf = ev.InfEvento;
    const TRetInfEvento &ret = ev.RetInfEvento;
    // Chooses the title, the watermark position and the text bands. Every event type other than
    // teCCe follows the cancellation path.
    const bool carta = inf.tpEvento == TdfeTpEvento::teCCe;
    Papel papel = Papel::A4();
    // The margins have to be set before the report is created, because its constructor is given
    // this paper.
    TDFeReportFortes::AjustarMargem(papel, c);
    auto r = std::make_unique<Relatorio>(nota ? q(nota->NumID()) : QStringLiteral("Danfe Retrato "), papel);
    Bandas m(*r, c.Fonte);
    const QString titulo = carta ? QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA") : QStringLiteral("CANCELAMENTO DE NF-E");

    // Header.
    {
        // On every page, as the footer below.
        Banda &b = m.banda(QStringLiteral("Cabecalho"), 98, false, TipoBanda::CabecalhoPagina);
        const QImage logo = imagemDeArquivo(c.Logo);
        b.imagem(QStringLiteral("Logo"), 4, 16, 100, 66, false, true).definirImagem(logo);
        // Without a logo the texts use the room it would take. Both variants end at the same right
        // edge: 8 + 730 = 88 + 650 = 738.
        const double x = logo.isNull() ? 8 : 88, w = logo.isNull() ? 730 : 650;
        b.rotulo(QStringLiteral("Titulo"), x, 14, w, titulo, m.fonte(16, true), Alinhamento::Centro);
        b.rotulo(QStringLiteral("Linha1"), x, 44, w,
                 QStringLiteral("Não possui valor fiscal. Simples representação do evento indicado abaixo."),
                 m.fonte(12, false), Alinhamento::Centro);
        b.rotulo(QStringLiteral("Linha2"), x, 64, w,
                 QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."), m.fonte(12, false),
                 Alinhamento::Centro);
        b.regua(QStringLiteral("CabecalhoFim"), 0, 96, kLargura);
        // The watermark behind the event's blocks, centred across the page.
        const QString marca = c.MarcadAgua.trimmed();
        QImage img;
        // An empty setting, a path that is not a file or an image that fails to load just leaves
        // the watermark out.
        if (!marca.isEmpty() && QFileInfo(marca).isFile() && img.load(marca)) {
            img = img.scaled(353, 245, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            // topo is the vertical middle of the stacked bands, and half the image height is taken
            // off below. For a letter the heights add up to 601, so the middle is 300.5 and the
            // image starts at 178; for a cancellation they give 608, 304 and 181.5. The numbers
            // repeat the heights passed to banda, so a change there has to be made here too.
            const double topo = carta ? (98 + 98 + 111 + 223 + 71) / 2.0 : (98 + 98 + 111 + 47 + 127 + 127) / 2.0;
            b.imagem(QStringLiteral("MarcaDagua"), (kLargura - 353) / 2, topo - 245 / 2.0, 353, 245, false, true)
                .definirImagem(img);
        }
    }
    // The note, from its key.
    {
        const std::string chave = SomenteNumeros(inf.chNFe);
        // de counts from 1, as key positions are usually given: parte(21, 2) reads substr(20, 2).
        // A key too short for the piece gives an empty text, which also keeps substr from throwing
        // on a start past the end.
        auto parte = [&](size_t de, size_t n) { return chave.size() >= de - 1 + n ? q(chave.substr(de - 1, n)) : QString(); };
        Banda &b = m.banda(QStringLiteral("Nota"), 98);
        m.secao(b, QStringLiteral("NotaTitulo"), QStringLiteral("NOTA FISCAL ELETRÔNICA"));
        m.celula(b, QStringLiteral("Modelo"), 0, 20, 80, QStringLiteral("MODELO"), parte(21, 2));
        m.celula(b, QStringLiteral("Serie"), 80, 20, 80, QStringLiteral("SÉRIE"), parte(23, 3));
        m.celula(b, QStringLiteral("Numero"), 160, 20, 120, QStringLiteral("NÚMERO"),
                 parte(26, 3) + QLatin1Char('.') + parte(29, 3) + QLatin1Char('.') + parte(32, 3));
        // The key stores the year before the month, so the two pieces are swapped: 2403 at
        // positions 3 to 6 prints as 03/24.
        m.celula(b, QStringLiteral("MesAno"), 280, 20, 130, QStringLiteral("MÊS / ANO DA EMISSÃO"),
                 parte(5, 2) + QLatin1Char('/') + parte(3, 2));
        m.celula(b, QStringLiteral("Chave"), 0, 55, 410, QStringLiteral("CHAVE DE ACESSO"),
                 q(FormatarChaveAcesso(chave)));
        // Fills the space to the right of the cells, which stop at 410. The bar code is generated
        // for the same width as its frame, 742 - 424 = 318, so both must change together.
        b.imagem(QStringLiteral("CodigoBarras"), 420, 24, kLargura - 424, 62, false, true)
            .definirImagem(Codigo_Barras_128_Na_Largura(q(chave), kLargura - 424, 50));
    }
    // The event.
    {
        Banda &b = m.banda(QStringLiteral("Evento"), 111);
        m.secao(b, QStringLiteral("EventoTitulo"), titulo);
        const bool homologacao = inf.tpAmb == TdfeTipoAmbiente::taHomologacao;
        m.celula(b, QStringLiteral("Orgao"), 0, 20, 120, QStringLiteral("ORGAO"), QString::number(inf.cOrgao()));
        m.celula(b, QStringLiteral("Ambiente"), 120, 20, 380, QStringLiteral("AMBIENTE"),
                 homologacao ? QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL") : QStringLiteral("PRODUÇÃO"));
        m.celula(b, QStringLiteral("DataEvento"), 500, 20, 242, QStringLiteral("DATA / HORA DO EVENTO"),
                 Data_Hora_Texto(inf.dhEvento));
        m.celula(b, QStringLiteral("TipoEvento"), 0, 50, 120, QStringLiteral("EVENTO"), q(inf.TipoEvento()));
        m.celula(b, QStringLiteral("DescEvento"), 120, 50, 380, QStringLiteral("DESCRIÇÃO DO EVENTO"), q(inf.DescEvento()));
        m.celula(b, QStringLiteral("Sequencia"), 500, 50, 130, QStringLiteral("SEQUÊNCIA DO EVENTO"),
                 QString::number(inf.nSeqEvento));
        m.celula(b, QStringLiteral("Versao"), 630, 50, 112, QStringLiteral("VERSÃO DO EVENTO"), q(inf.versaoEvento));
        // A cStat of zero means there is no answer to show, and the cell stays blank instead of
        // printing "0 - ".
        const QString status = ret.cStat > 0 ? QString::number(ret.cStat) + QStringLiteral(" - ") + q(ret.xMotivo) : QString();
        m.celula(b, QStringLiteral("Status"), 0, 80, 380, QStringLiteral("STATUS"), status);
        m.celula(b, QStringLiteral("Protocolo"), 380, 80, 140, QStringLiteral("PROTOCOLO"), q(ret.nProt));
        m.celula(b, QStringLiteral("DataRegistro"), 520, 80, 222, QStringLiteral("DATA / HORA DO REGISTRO"),
                 Data_Hora_Texto(ret.dhRegEvento));
    }
    // Justification of a cancellation.
    {
        // The band is added for both layouts and merely hidden for a letter.
        Banda &b = m.banda(QStringLiteral("Justificativa"), 47, true);
        b.visivel = !carta;
        b.rotulo(QStringLiteral("JustificativaTitulo"), 0, 2, kLargura, QStringLiteral("JUSTIFICATIVA"), m.fonte(13, true));
        b.memo(QStringLiteral("JustificativaTexto"), 2, 20, kLargura - 4, 20, q(inf.detEvento.xJust), m.fonte(12, false))
            .quebra = true;
        // back() is the memo added just above; an element inserted between the two statements
        // would receive the flag instead. Band and memo are both marked to grow, since the
        // justification's length varies.
        b.elementos.back().cresce = true;
    }
    if (nota) {
        const auto &n = nota->NFe;
        pessoa(m, QStringLiteral("Emitente"), QStringLiteral("EMITENTE"), n.Emit.xNome, n.Emit.CNPJCPF,
               n.Emit.EnderEmit, n.Emit.IE);
        pessoa(m, QStringLiteral("Destinatario"), QStringLiteral("DESTINATÁRIO / REMETENTE"), n.Dest.xNome,
               n.Dest.CNPJCPF, n.Dest.EnderDest, n.Dest.IE);
    }
    if (carta) {
        Banda &b = m.banda(QStringLiteral("Condicoes"), 223, true);
        b.rotulo(QStringLiteral("CondicoesTitulo"), 0, 2, kLargura, QStringLiteral("CONDIÇÕES DE USO"), m.fonte(13, true));
        // Splits the running text into one line per item. "com: I - a; II - b" becomes "com:", "I
        // - a" and " II - b"; the second replacement is needed because no semicolon precedes the
        // first item.
        QString cond = q(inf.detEvento.xCondUso());
        cond.replace(QLatin1Char(';'), QLatin1Char('\n'));
        cond.replace(QStringLiteral(": I"), QStringLiteral(":\nI"));
        Elemento &memo = b.memo(QStringLiteral("CondicoesTexto"), 2, 20, kLargura - 4, 180, cond, m.fonte(10, false));
        memo.quebra = true;
        memo.cresce = true;
        // Heading for the text in the next band, placed below a memo that is designed to end at
        // 200 but may grow; hence noFundo in addition to the fixed position.
        b.rotulo(QStringLiteral("CorrecaoTitulo"), 0, 205, kLargura, QStringLiteral("CORREÇÃO"), m.fonte(13, true))
            .noFundo = true;

        Banda &c2 = m.banda(QStringLiteral("Correcao"), 71, true);
        // Semicolons typed in the correction become line breaks as well, so "a; b" prints on two
        // lines.
        QString correcao = q(inf.detEvento.xCorrecao);
        correcao.replace(QLatin1Char(';'), QLatin1Char('\n'));
        Elemento &memo2 = c2.memo(QStringLiteral("CorrecaoTexto"), 2, 4, kLargura - 4, 60, correcao, m.fonte(12, false));
        memo2.quebra = true;
        memo2.cresce = true;
    }
    // Footer.
    {
        Banda &b = m.banda(QStringLiteral("Rodape"), 14, false, TipoBanda::RodapePagina);
        b.regua(QStringLiteral("RodapeInicio"), 0, 0, kLargura);
        // The print time shares this label with the user, so an empty Usuario removes both. The
        // time is taken when the report is built, not when a previewed report is finally printed.
        if (!c.Usuario.isEmpty())
            b.rotulo(QStringLiteral("Usuario"), 0, 2, 450,
                     QStringLiteral("DATA / HORA DA IMPRESSÃO: ")
                         + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                         + QStringLiteral(" - ") + c.Usuario,
                     m.fonte(7, false));
        if (!c.Sistema.isEmpty())
            b.rotulo(QStringLiteral("Sistema"), 450, 2, kLargura - 450, c.Sistema, m.fonte(8, false), Alinhamento::Direita);
    }
    return r;
}

// The report lives only until this function returns, so the preview and the printing must be done
// with it by then. NumCopias is passed on only when printing directly.
void Imprimir_Evento_A4(TZARuNFeDANFeRL &c, const TInfEventoCollectionItem &ev, NotaFiscal *nota) {
    const std::unique_ptr<Relatorio> r = Montar_Evento_A4(c, ev, nota);
    if (c.MostraPreview) {
        Visualizar_Relatorio(*r, c.Impressora);
        return;
    }
    TDFeReportFortes::Imprimir(*r, c.Impressora, c.NumCopias);
}
