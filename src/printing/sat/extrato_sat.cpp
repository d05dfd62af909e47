#include "printing/sat/extrato_sat.h"

#include "fiscal_engine/nfe/formatacao_dfe.h"
#include "printing/fiscal/textos_dfe.h"
#include "printing/relatorio.h"
#include "printing/saida_impressora.h"
#include "printing/saida_html.h"
#include "printing/saida_pdf.h"
#include "printing/sat/telas_extrato_sat.h"
#include "printing/sat/codigo_128.h"
#include "printing/visualizacao.h"
#include "sat/cfe/cfe.h"
#include "sat/cfe/cfe_canc.h"
#include "shell/comum/imagens.h"
#include "shell/comum/pasta_programa.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPrinterInfo>

#include <cmath>
#include <stdexcept>

using namespace dfeCFe;

namespace {

QString q(const std::string &s) { return QString::fromStdString(s); }

FonteRelatorio arial(double px, bool negrito = false) { return FonteRelatorio::px(px, negrito); }
const FonteRelatorio k9 = arial(9);

double alturaLinha(const FonteRelatorio &f) { return std::ceil(QFontMetricsF(Fonte_Qt(f)).height()); }
double alturaTexto(const QString &t, const FonteRelatorio &f, double largura) {
    return alturaLinha(f) * static_cast<double>(std::max<qsizetype>(1, Quebrar_Texto(t, f, largura).size()));
}

// Bands one under the other, each growing with its text.
class Bandas {
public:
    Bandas(Relatorio &r, double largura) : r_(r), W(largura) {}

    Banda &banda(double altura = 0) {
        return r_.adicionarBanda(TipoBanda::Titulo, QStringLiteral("b%1").arg(n_++), altura, true);
    }
    QString nome() { return QStringLiteral("e%1").arg(n_++); }
    Elemento &linha(const QString &texto, FonteRelatorio f = k9, Alinhamento al = Alinhamento::Centro) {
        Banda &b = banda(alturaLinha(f));
        return b.memo(nome(), 0, 0, W, alturaLinha(f), texto, f, al);
    }
    // Title on the left, value on the right.
    void par(const QString &titulo, const QString &valor, FonteRelatorio f = k9) {
        Banda &b = banda(alturaLinha(f));
        const double wValor = Largura_Texto(valor, f) + 2;
        b.memo(nome(), 0, 0, W - wValor, alturaLinha(f), titulo, f, Alinhamento::Esquerda);
        b.rotulo(nome(), W - wValor, 0, wValor, valor, f, Alinhamento::Direita);
    }
    void regua() { banda(3).regua(nome(), 0, 1, W); }
    void espaco(double px) {
        if (px > 0) banda(px);
    }

    Relatorio &r_;
    const double W;

private:
    int n_ = 0;
};

// The font drops size by size, down to the minimum, until the text fits the width.
FonteRelatorio fonteQueCabe(const QString &texto, FonteRelatorio f, double largura, double minimo) {
    while (f.tamanho_px > std::max(1.0, minimo) && Largura_Texto(texto, f) > largura) f.tamanho_px -= 1;
    return f;
}

QString digitos(int n, int casas) { return QStringLiteral("%1").arg(n, casas, 10, QLatin1Char('0')); }

QString cep(int numero) {
    QString d = QString::number(numero);
    if (d.size() < 5) d = d.rightJustified(5, QLatin1Char('0'));
    d = d.size() == 5 ? d.leftJustified(8, QLatin1Char('0')) : d.rightJustified(8, QLatin1Char('0'));
    return d.left(5) + QLatin1Char('-') + d.mid(5);
}

QString serieSat(int serie) {
    const QString d = digitos(serie, 9);
    return d.left(3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6);
}

QString dataHora(TDataHora dh) {
    int a = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
    dh.Decodificar(a, m, d, h, n, s);
    return QStringLiteral("%1/%2/%3 - %4:%5:%6")
        .arg(digitos(d, 2), digitos(m, 2), digitos(a, 4), digitos(h, 2), digitos(n, 2), digitos(s, 2));
}

QString documento(const QString &doc) { return doc.size() == 14 ? Formatar_CNPJ(doc) : Formatar_CPF(doc); }

QString chaveEmGrupos(const std::string &id) {
    std::string digitosChave;
    for (char c : id)
        if (c >= '0' && c <= '9') digitosChave += c;
    return q(FormatarChaveAcesso(digitosChave));
}
QString chaveDigitos(const std::string &id) { return chaveEmGrupos(id).remove(QLatin1Char(' ')); }

bool homologacao(const TCFe &c) { return c.ide.tpAmb == TdfeTipoAmbiente::taHomologacao; }

// What the receipt shows of the issuer: the same on the sale and on the cancellation.
struct Emitente {
    QString fantasia, razao, endereco, documentos;
    explicit Emitente(const TCFe &c) : fantasia(q(c.Emit.xFant)), razao(q(c.Emit.xNome)) {
        const auto &e = c.Emit.EnderEmit;
        endereco = q(e.xLgr);
        if (!e.nro.empty()) endereco += QStringLiteral(", ") + q(e.nro);
        if (!e.xCpl.empty()) endereco += QStringLiteral(" - ") + q(e.xCpl);
        endereco += QLatin1Char('\n');
        if (!e.xBairro.empty()) endereco += q(e.xBairro);
        if (!e.xMun.empty()) endereco += QStringLiteral(" - ") + q(e.xMun);
        if (e.CEP != 0) endereco += QStringLiteral(" - ") + cep(e.CEP);
        documentos = QStringLiteral("CNPJ:") + q(c.Emit.CNPJ);
        if (!c.Emit.IE.empty()) documentos += QStringLiteral(" IE:") + q(c.Emit.IE);
        if (!c.Emit.IM.empty()) documentos += QStringLiteral(" IM:") + q(c.Emit.IM);
    }
};

QString textoNumero(const QString &numero) {
    return QStringLiteral("EXTRATO N° <NUMERO> do CUPOM FISCAL ELETRÔNICO - SAT").replace(QStringLiteral("<NUMERO>"), numero);
}

// "CPF/CNPJ Consumidor: " and the document, or the unidentified consumer.
QString linhaCpfCnpj(const TCFe &c) {
    const QString doc = q(c.Dest.CNPJCPF).trimmed();
    return QStringLiteral("CPF/CNPJ Consumidor: <CPF_CNPJ>")
        .replace(QStringLiteral("<CPF_CNPJ>"), doc.isEmpty() ? QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO") : documento(doc));
}

class Extrato {
public:
    Extrato(TZARuSATExtratoFortes &c, Relatorio &r, double largura) : c_(c), m_(r, largura), W(largura) {}

    void venda(const TCFe &cfe) {
        cabecalho(cfe, textoNumero(homologacao(cfe) ? QStringLiteral("000000") : digitos(cfe.ide.nCFe, 6)), false);
        if (homologacao(cfe)) teste(true);
        const bool temDoc = !q(cfe.Dest.CNPJCPF).trimmed().isEmpty();
        if (!c_.ImprimeQRCodeLateral && (temDoc || c_.ImprimeCPFNaoInformado)) {
            m_.regua();
            m_.linha(linhaCpfCnpj(cfe), k9, Alinhamento::Esquerda);
            if (!q(cfe.Dest.xNome).isEmpty())
                m_.linha(QStringLiteral("Razão Social/Nome: ") + q(cfe.Dest.xNome), k9, Alinhamento::Esquerda);
            m_.regua();
        }
        // The summary leaves the item lines out; the totals still add them up.
        if (c_.LayOut != TZARuSATExtratoLayOut::lResumido) {
            m_.linha(QStringLiteral("#|COD|DESC|QTD|UN| VL UN R$|(VLTR R$)*| VL ITEM R$"));
            m_.regua();
            for (int i = 0; i < cfe.Det.Count(); ++i) item(cfe, i);
        }
        m_.espaco(7);
        totais(cfe);
        pagamentos(cfe);
        observacoesFisco(cfe);
        entrega(cfe);
        observacoesContribuinte(cfe);
        rodapeVenda(cfe);
    }

    void cancelamento(const TCFe &cfe, const dfeCFeCanc::TCFeCanc &canc) {
        cabecalho(cfe, textoNumero(homologacao(cfe) ? QStringLiteral("000000") : QString::number(canc.ide.nCFe)), true);
        if (homologacao(cfe)) teste(false);
        m_.linha(QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO"), arial(9, true));
        if (!c_.ImprimeQRCodeLateral && (!q(cfe.Dest.CNPJCPF).trimmed().isEmpty() || c_.ImprimeCPFNaoInformado)) {
            m_.espaco(7);
            m_.linha(linhaCpfCnpj(cfe), k9, Alinhamento::Esquerda);
        }
        metadeDireita(QStringLiteral("TOTAL R$   "), Formatar_Dinheiro(cfe.Total.vCFe), arial(9, true));

        const QString qrVenda = TZARuSATExtratoClass::CalcularConteudoQRCode(
            q(cfe.infCFe.ID), q(cfe.Dest.CNPJCPF), cfe.ide.DataHora(), cfe.Total.vCFe, q(cfe.ide.assinaturaQRCODE));
        bloco(cfe.ide.nserieSAT, cfe.ide.DataHora(), cfe.infCFe.ID, qrVenda, consumidor(cfe), true);
        m_.regua();
        m_.linha(QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"), arial(8, true));
        const QString qrCanc = TZARuSATExtratoClass::CalcularConteudoQRCode(
            q(canc.infCFe.ID), q(canc.Dest.CNPJCPF), canc.ide.DataHora(), canc.Total.vCFe, q(canc.ide.assinaturaQRCODE));
        bloco(canc.ide.nserieSAT, canc.ide.DataHora(), canc.infCFe.ID, qrCanc, std::nullopt, false);
        m_.regua();
        fim();
    }

private:
    // Logo and company texts, the CNPJ/IE/IM line and the receipt number (with the cancellation
    // title on the cancellation receipt).
    void cabecalho(const TCFe &cfe, const QString &numero, bool cancelamento) {
        const Emitente e(cfe);
        const QImage logo = carregarLogo();
        QStringList textos;
        QList<FonteRelatorio> fontes;
        if (!e.fantasia.isEmpty()) textos << e.fantasia, fontes << arial(16, true);
        textos << e.razao << e.endereco;
        fontes << k9 << k9;
        double x = 0, largura = W;
        if (!logo.isNull() && c_.ImprimeLogoLateral) {
            x = c_.LogoWidth + 4;
            largura = W - x;
        } else if (!logo.isNull()) {
            Banda &b = m_.banda(c_.LogoHeigth);
            b.imagem(m_.nome(), (W - c_.LogoWidth) / 2, 0, c_.LogoWidth, c_.LogoHeigth, c_.LogoStretch, c_.LogoCenter)
                .definirImagem(logo);
        }
        Banda &b = m_.banda(0);
        double y = 0;
        for (int i = 0; i < textos.size(); ++i) {
            b.memo(m_.nome(), x, y, largura, alturaLinha(fontes[i]), textos[i], fontes[i], Alinhamento::Centro);
            y += alturaTexto(textos[i], fontes[i], largura);
        }
        if (x > 0) {
            b.imagem(m_.nome(), 0, 0, c_.LogoWidth, c_.LogoHeigth, c_.LogoStretch, c_.LogoCenter).definirImagem(logo);
            y = std::max<double>(y, c_.LogoHeigth);
        }
        b.altura = y;
        m_.linha(e.documentos, fonteQueCabe(e.documentos, arial(11), W, 6));
        m_.espaco(7);
        m_.linha(numero, fonteQueCabe(numero, arial(9, true), W, 6));
        m_.espaco(7);
        if (cancelamento) m_.linha(QStringLiteral("CANCELAMENTO"), arial(11, true));
    }

    QImage carregarLogo() {
        if (!c_.LogoVisible) return {};
        const QString arquivo = c_.Logo.trimmed();
        if (!arquivo.isEmpty() && QFileInfo(arquivo).isFile()) {
            QImage img;
            if (img.load(arquivo)) c_.PictureLogo = img;
        }
        if (c_.PictureLogo.width() + c_.PictureLogo.height() <= 0) return {};
        return c_.LogoAutoSize && !c_.LogoStretch ? c_.PictureLogo
                                                   : c_.PictureLogo.scaled(c_.LogoWidth, c_.LogoHeigth, Qt::KeepAspectRatio,
                                                                           Qt::SmoothTransformation);
    }

    void teste(bool comEspacos) {
        m_.linha(QStringLiteral("= T E S T E ="), arial(9, true));
        if (comEspacos) m_.espaco(9);
        for (int i = 0; i < 3; ++i) m_.linha(QString(45, QLatin1Char('>')));
        if (comEspacos) m_.espaco(9);
    }

    void item(const TCFe &cfe, int i) {
        const TDetCollectionItem &d = cfe.Det.GetItem(i);
        const TProd &p = d.Prod;
        const QString total = Formatar_Dinheiro(p.vProd);
        const double wSeq = Largura_Texto(QStringLiteral("000 "), k9);
        const double wTotal = Largura_Texto(QStringLiteral(" 00.000,00"), k9);
        const double wMemo = W - wSeq - wTotal;
        // As many characters as a row of "*" that stays below the memo's width.
        int porLinha = 0;
        while (Largura_Texto(QString(porLinha + 1, QLatin1Char('*')), k9) < wMemo) ++porLinha;

        const QString codigo = c_.ImprimeCodigoEan && !q(p.cEAN).trimmed().isEmpty() ? q(p.cEAN).trimmed() : q(p.cProd).trimmed();
        const QString qtd = FormatarQuantidade(c_.CasasDecimais, p.qCom.toDouble(), false);
        const QString unitario = p.EhCombustivel ? Formatar_Mascara(p.vUnCom, QStringLiteral(",0.000"))
                                                 : Formatar_Mascara(p.vUnCom, c_.CasasDecimais.MaskvUnCom);
        const QString tributo = d.Imposto.vItem12741.raw() > 0
                                    ? QStringLiteral(" (") + Formatar_Dinheiro(d.Imposto.vItem12741) + QStringLiteral(") ")
                                    : QString();
        QString texto;
        if (c_.ImprimeEmUmaLinha) {
            texto = codigo + QStringLiteral(" [DesProd] ") + qtd + QLatin1Char(' ') + q(p.uCom).trimmed() + QStringLiteral(" X ")
                    + unitario + tributo;
            const int n = std::max<int>(0, porLinha - static_cast<int>(texto.size()));
            texto.replace(QStringLiteral("[DesProd]"), q(p.xProd).trimmed().left(n).leftJustified(n, QLatin1Char(' ')));
        } else {
            texto = codigo + QLatin1Char(' ') + q(p.xProd).trimmed();
            if (!q(d.infAdProd).trimmed().isEmpty()) texto += QLatin1Char('-') + q(d.infAdProd).replace(QLatin1Char(';'), QLatin1Char('\n'));
            texto += QLatin1Char('\n')
                     + justificar((qtd + QLatin1Char('|') + q(p.uCom).trimmed() + QStringLiteral(" X ") + unitario + QLatin1Char('|')
                                   + tributo + QStringLiteral("||"))
                                      .left(porLinha)
                                      .trimmed(),
                                  porLinha);
        }
        const double h = alturaTexto(texto, k9, wMemo);
        Banda &b = m_.banda(h);
        b.rotulo(m_.nome(), 0, 0, wSeq, digitos(d.nItem, 3), k9);
        b.memo(m_.nome(), wSeq, 0, wMemo, h, texto, k9);
        b.rotulo(m_.nome(), W - wTotal, h - alturaLinha(k9), wTotal, total, k9, Alinhamento::Direita);

        bool descontos = false;
        const auto linha = [&](bool quando, const char *titulo, Currency valor, const char *mascara) {
            if (!quando) return;
            m_.par(QString::fromUtf8(titulo), Formatar_Mascara(valor, QString::fromLatin1(mascara)));
            descontos = true;
        };
        linha(c_.ImprimeDescAcrescItem && p.vDesc.raw() > 0, "desconto sobre item", p.vDesc, "-,0.00");
        linha(c_.ImprimeDescAcrescItem && p.vOutro.raw() > 0, "acréscimo sobre item", p.vOutro, "+,0.00");
        linha(c_.ImprimeDescAcrescItem && p.vRatDesc.raw() > 0, "rateio de desconto sobre subtotal", p.vRatDesc, "-,0.00");
        linha(c_.ImprimeDescAcrescItem && p.vRatAcr.raw() > 0, "rateio de acréscimo sobre subtotal", p.vRatAcr, "+,0.00");
        const TISSQN &iss = d.Imposto.ISSQN;
        linha(iss.vDeducISSQN.raw() > 0, "Dedução para ISSQN", iss.vDeducISSQN, "-,0.00");
        if (iss.vDeducISSQN.raw() > 0) m_.par(QStringLiteral("Base de cálculo ISSQN"), Formatar_Dinheiro(iss.vBC));
        if (descontos && i < cfe.Det.Count() - 1) m_.espaco(6);
    }

    // "|" becomes blanks so the line is `largura` characters long, the remainder going to the
    // last separators; with no "|" the line is padded on the right.
    static QString justificar(const QString &texto, int largura) {
        const QStringList partes = texto.split(QLatin1Char('|'));
        const int separadores = static_cast<int>(partes.size()) - 1;
        if (separadores <= 0) return texto.leftJustified(largura, QLatin1Char(' '));
        const int brancos = std::max(separadores, largura - static_cast<int>(texto.size()) + separadores);
        const int base = brancos / separadores, resto = brancos % separadores;
        QString r = partes[0];
        for (int s = 0; s < separadores; ++s) r += QString(base + (s >= separadores - resto ? 1 : 0), QLatin1Char(' ')) + partes[s + 1];
        return r;
    }

    void totais(const TCFe &cfe) {
        const TICMSTot &t = cfe.Total.ICMSTot;
        const TDescAcrEntr &da = cfe.Total.DescAcrEntr;
        const Currency d = t.vOutro - t.vDesc;
        const FonteRelatorio f11 = arial(11);
        if (!d.isZero() || !da.vDescSubtot.isZero() || !da.vAcresSubtot.isZero())
            m_.par(QStringLiteral("Total Bruto de Itens"), Formatar_Dinheiro(t.vProd), f11);
        if (!d.isZero())
            m_.par(QStringLiteral("Total de descontos / acréscimos sobre item"),
                   Formatar_Mascara(d.isNegative() ? -d : d, d.isNegative() ? QStringLiteral("-,0.00") : QStringLiteral("+,0.00")), f11);
        if (da.vDescSubtot.raw() > 0)
            m_.par(QStringLiteral("Desconto sobre subtotal"), Formatar_Mascara(da.vDescSubtot, QStringLiteral("-,0.00")), f11);
        if (da.vAcresSubtot.raw() > 0)
            m_.par(QStringLiteral("Acréscimo sobre subtotal"), Formatar_Mascara(da.vAcresSubtot, QStringLiteral("+,0.00")), f11);
        m_.par(QStringLiteral("TOTAL R$"), Formatar_Dinheiro(cfe.Total.vCFe), arial(13, true));
    }

    void pagamentos(const TCFe &cfe) {
        m_.espaco(6);
        for (int i = 0; i < cfe.Pagto.Count(); ++i) {
            const TMPCollectionItem &mp = cfe.Pagto.GetItem(i);
            m_.par(q(CodigoMPToDescricao(mp.cMP)), Formatar_Dinheiro(mp.vMP));
        }
        if (cfe.Pagto.vTroco.raw() > 0) m_.par(QStringLiteral("Troco R$"), Formatar_Dinheiro(cfe.Pagto.vTroco), arial(13));
    }

    void observacoesFisco(const TCFe &cfe) {
        QStringList linhas;
        if (cfe.Emit.cRegTrib == TdfeRegTrib::RTSimplesNacional)
            linhas << QStringLiteral("ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional");
        // The device writes them inside infAdic up to layout 0.07 and at the root from 0.08.
        for (const TobsFiscoCollection *obs : {&cfe.InfAdic.obsFisco, &cfe.obsFisco})
            for (int i = 0; i < obs->Count(); ++i) linhas << q(obs->GetItem(i).xCampo) + QLatin1Char('-') + q(obs->GetItem(i).xTexto);
        for (const QString &l : linhas) {
            m_.espaco(6);
            m_.linha(l, k9, Alinhamento::Esquerda);
        }
    }

    void entrega(const TCFe &cfe) {
        const TEntrega &e = cfe.Entrega;
        const auto vazio = [](const std::string &s) { return q(s).trimmed().isEmpty(); };
        if (vazio(e.xLgr) && vazio(e.nro) && vazio(e.xCpl) && vazio(e.xBairro) && vazio(e.xMun)) return;
        QString t = QStringLiteral("ENDEREÇO DE ENTREGA: ") + q(e.xLgr);
        if (!e.nro.empty()) t += QStringLiteral(", ") + q(e.nro);
        if (!e.xCpl.empty()) t += QLatin1Char(' ') + q(e.xCpl);
        if (!e.xBairro.empty()) t += QLatin1Char(' ') + q(e.xBairro);
        if (!e.xMun.empty()) t += QLatin1Char(' ') + q(e.xMun) + QLatin1Char('-') + q(e.UF);
        m_.espaco(6);
        m_.linha(t, k9, Alinhamento::Esquerda);
    }

    void observacoesContribuinte(const TCFe &cfe) {
        const Currency tributos = cfe.Total.vCFeLei12741;
        if (cfe.InfAdic.infCpl.empty() && !(c_.ImprimeMsgOlhoNoImposto && tributos.raw() > 0)) return;
        m_.espaco(6);
        m_.linha(QStringLiteral("OBSERVAÇÕES DO CONTRIBUINTE"), k9, Alinhamento::Esquerda);
        m_.linha(q(cfe.InfAdic.infCpl).replace(QLatin1Char(';'), QLatin1Char('\n')), FonteRelatorio::mono(9, true),
                 Alinhamento::Esquerda);
        if (tributos.raw() > 0) {
            const FonteRelatorio f = arial(9, true);
            const QString valor = Formatar_Dinheiro(tributos);
            const double wValor = Largura_Texto(valor, f) + 2;
            Banda &b = m_.banda(2 * alturaLinha(k9));
            b.memo(m_.nome(), 0, 0, W - wValor, 2 * alturaLinha(k9),
                   QStringLiteral("Valor aproximado dos Tributos deste Cupom\n(Conforme Lei Fed. 12.741/2012)"), k9);
            b.rotulo(m_.nome(), W - wValor, 0, wValor, valor, f, Alinhamento::Direita);
        }
        if (!c_.ImprimeQRCodeLateral) m_.linha(textoTributosItens(), k9, Alinhamento::Esquerda);
    }

    static QString textoTributosItens() { return QStringLiteral("* Valor Aproximado dos Tributos dos Itens"); }

    // The consumer beside the QR code: the name, or the unidentified consumer, and the document.
    QString consumidor(const TCFe &cfe) const {
        const QString doc = q(cfe.Dest.CNPJCPF).trimmed();
        QString nome = q(cfe.Dest.xNome).trimmed();
        if (nome.isEmpty() && c_.ImprimeCPFNaoInformado && doc.isEmpty()) nome = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
        if (doc.isEmpty()) return nome;
        return documento(doc) + (nome.isEmpty() ? QString() : QStringLiteral(" - ") + nome);
    }

    void metadeDireita(const QString &rotulo, const QString &valor, const FonteRelatorio &f) {
        Banda &b = m_.banda(alturaLinha(f));
        b.rotulo(m_.nome(), 0, 0, W / 2, rotulo, f, Alinhamento::Direita);
        b.rotulo(m_.nome(), W / 2, 0, W / 2, valor, f, Alinhamento::Esquerda);
    }

    void serieEDataHora(int serie, TDataHora dh) {
        Banda &b = m_.banda(alturaLinha(k9));
        b.rotulo(m_.nome(), 0, 0, W / 2 - 16, QStringLiteral("SAT N°: "), k9, Alinhamento::Direita);
        b.rotulo(m_.nome(), W / 2 - 16, 0, W / 2 + 16, serieSat(serie), arial(9, true));
        m_.linha(dataHora(dh));
    }

    void chaveEBarras(const std::string &id) {
        m_.linha(chaveEmGrupos(id));
        const QString d = chaveDigitos(id);
        for (const QString &parte : {d.left(22), d.mid(22, 22)}) {
            Banda &b = m_.banda(26);
            const QImage barras = Gerar_Codigo_128(parte);
            if (!barras.isNull()) b.imagem(m_.nome(), 0, 0, W, 24, true).definirImagem(barras);
        }
    }

    // The QR code on the left of its 135-pixel panel and, when lateral, the texts on its right:
    // the consumer (on a sale), the serial and the date-time on top, the app message and the
    // tax legend (on a sale) at the foot.
    void painelQr(const QString &conteudo, const std::optional<QString> &consumidorTexto, int serie, TDataHora dh,
                  bool mensagens, bool legenda) {
        constexpr double kAltura = 135;
        Banda &b = m_.banda(kAltura);
        const double ladoQr = c_.ImprimeQRCodeLateral ? std::min(kAltura, W / 2) : kAltura;
        if (c_.ImprimeQRCode) {
            // UTF-8 with its byte-order mark, as the consumer apps have always read it.
            const QImage qr = Gerar_Qr_Code(QChar(0xFEFF) + conteudo);
            if (!qr.isNull()) {
                const double x = c_.ImprimeQRCodeLateral ? 0 : (W - ladoQr) / 2;
                b.imagem(m_.nome(), x, 0, ladoQr, ladoQr, true).definirImagem(qr);
            }
        }
        if (!c_.ImprimeQRCodeLateral) return;
        const double x = W / 2, w = W / 2;
        double y = 0;
        const auto texto = [&](const QString &t, const FonteRelatorio &f, Alinhamento al = Alinhamento::Esquerda) {
            const double h = alturaTexto(t, f, w);
            b.memo(m_.nome(), x, y, w, h, t, f, al);
            y += h;
        };
        if (consumidorTexto && !consumidorTexto->isEmpty()) {
            texto(QStringLiteral("Consumidor"), arial(9, true));
            texto(*consumidorTexto, k9);
        }
        const double h = alturaLinha(k9);
        b.rotulo(m_.nome(), x, y, w / 2, QStringLiteral("N° Série SAT "), arial(9, true), Alinhamento::Direita);
        b.rotulo(m_.nome(), x + w / 2, y, w / 2, serieSat(serie), k9);
        y += h;
        texto(dataHora(dh), k9);
        QStringList pe;
        if (mensagens) pe << c_.MsgAppQRCode;
        if (legenda) pe << textoTributosItens();
        if (pe.isEmpty()) return;
        const FonteRelatorio f7 = arial(7);
        double hPe = 0;
        for (const QString &t : pe) hPe += alturaTexto(t, f7, w);
        y = std::max(y, kAltura - hPe);
        texto(pe.value(0), f7, mensagens ? Alinhamento::Centro : Alinhamento::Esquerda);
        if (pe.size() > 1) texto(pe[1], f7);
        b.altura = std::max(kAltura, y);
    }

    void rodapeVenda(const TCFe &cfe) {
        if (!c_.ImprimeQRCodeLateral) serieEDataHora(cfe.ide.nserieSAT, cfe.ide.DataHora());
        chaveEBarras(cfe.infCFe.ID);
        m_.espaco(9);
        const QString qr = TZARuSATExtratoClass::CalcularConteudoQRCode(
            q(cfe.infCFe.ID), q(cfe.Dest.CNPJCPF), cfe.ide.DataHora(), cfe.Total.vCFe, q(cfe.ide.assinaturaQRCODE));
        painelQr(qr, consumidor(cfe), cfe.ide.nserieSAT, cfe.ide.DataHora(), true, true);
        m_.regua();
        if (!c_.ImprimeQRCodeLateral) m_.linha(c_.MsgAppQRCode);
        fim();
    }

    // One block of the cancellation receipt: the sale's (with its consumer and the app message)
    // or the cancellation's.
    void bloco(int serie, TDataHora dh, const std::string &id, const QString &qr, const std::optional<QString> &consumidorTexto,
               bool mensagem) {
        if (!c_.ImprimeQRCodeLateral) {
            if (mensagem) m_.espaco(7);
            serieEDataHora(serie, dh);
            if (mensagem) m_.espaco(7);
        }
        chaveEBarras(id);
        m_.espaco(10);
        painelQr(qr, consumidorTexto, serie, dh, mensagem, false);
    }

    // The app message when the QR code is not lateral, the credit lines and the end spacer.
    void fim() {
        if (c_.LayOut == TZARuSATExtratoLayOut::lCancelamento && !c_.ImprimeQRCodeLateral) m_.linha(c_.MsgAppQRCode);
        QStringList creditos;
        if (!c_.Sistema.isEmpty()) creditos << c_.Sistema;
        if (!c_.Site.isEmpty()) creditos << c_.Site;
        if (!creditos.isEmpty()) m_.linha(creditos.join(QLatin1Char('\n')), FonteRelatorio::mono(8));
        Banda &b = m_.banda(std::max(0, c_.EspacoFinal) + 1);
        b.regua(m_.nome(), 0, 0, W, EstiloRegua::Solida, true);
    }

    TZARuSATExtratoFortes &c_;
    Bandas m_;
    const double W;
};

QString tituloTrabalho(const TZARuSATExtratoFortes &c) {
    const bool canc = c.LayOut == TZARuSATExtratoLayOut::lCancelamento;
    const std::string &id = canc ? c.CFeCanc->infCFe.ID : c.CFe->infCFe.ID;
    return (canc ? QStringLiteral("CFeCan-") : QStringLiteral("CFe-")) + chaveEmGrupos(id).replace(QLatin1Char(' '), QLatin1Char('_'));
}

} // namespace

TZARuSATExtratoFortes::TZARuSATExtratoFortes() {
    CasasDecimais.Formato = TDetFormato::tdetInteger;
}

QString TZARuSATExtratoFortes::AjustarPastaPDF(const QString &pasta) {
    return (pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/')) + QStringLiteral("SAT");
}

QString TZARuSATExtratoFortes::PathPDF() const {
    QString p = pathPdf_.trimmed();
    if (p.isEmpty()) p = Caminho_Programa(QStringLiteral("pdf"));
    if (UsaSeparadorPathPDF) p = AjustarPastaPDF(p);
    return p.endsWith(QLatin1Char('/')) ? p : p + QLatin1Char('/');
}

void TZARuSATExtratoFortes::ImprimirExtrato(dfeCFe::TCFe *ACFe) {
    TZARuSATExtratoClass::ImprimirExtrato(ACFe);
    imprimir();
}

void TZARuSATExtratoFortes::ImprimirExtratoCancelamento(dfeCFe::TCFe *ACFe, dfeCFeCanc::TCFeCanc *ACFeCanc) {
    TZARuSATExtratoClass::ImprimirExtratoCancelamento(ACFe, ACFeCanc);
    imprimir();
}

void TZARuSATExtratoFortes::ImprimirExtratoResumido(dfeCFe::TCFe *ACFe) {
    TZARuSATExtratoClass::ImprimirExtratoResumido(ACFe);
    imprimir();
}

void TZARuSATExtratoFortes::ImprimirExtrato(QByteArray &AStream, dfeCFe::TCFe *ACFe) {
    TZARuSATExtratoClass::ImprimirExtrato(AStream, ACFe);
    imprimir();
}

void TZARuSATExtratoFortes::ImprimirExtratoResumido(QByteArray &AStream, dfeCFe::TCFe *ACFe) {
    TZARuSATExtratoClass::ImprimirExtratoResumido(AStream, ACFe);
    imprimir();
}

void TZARuSATExtratoFortes::ImprimirExtratoCancelamento(QByteArray &AStream, dfeCFe::TCFe *ACFe,
                                                        dfeCFeCanc::TCFeCanc *ACFeCanc) {
    TZARuSATExtratoClass::ImprimirExtratoCancelamento(AStream, ACFe, ACFeCanc);
    imprimir();
}

void TZARuSATExtratoFortes::imprimir() {
    // A stream is the target of this print only, whether or not it succeeds.
    QByteArray *const stream = Stream;
    Stream = nullptr;
    std::unique_ptr<Tela_Status_Extrato> status;
    if (MostraStatus) status = Tela_Status_Extrato::Abrir(*this);
    const std::unique_ptr<Relatorio> r = Montar_Extrato_SAT(*this);
    if (stream) {
        *stream = Filtro == TZARuSATExtratoFiltro::fiHTML ? Html_Relatorio(*r).toUtf8() : Pdf_Em_Memoria(*r);
        return;
    }
    if (Filtro != TZARuSATExtratoFiltro::fiNenhum) {
        const bool html = Filtro == TZARuSATExtratoFiltro::fiHTML;
        const QString arquivo = PathPDF() + r->nome + (html ? QStringLiteral(".html") : QStringLiteral(".pdf"));
        const QString pasta = QFileInfo(arquivo).absolutePath();
        const QString erroGerar = html ? QStringLiteral("Erro ao gerar HTML. ") : QStringLiteral("Erro ao gerar PDF. ");
        if (!QDir().mkpath(pasta))
            throw std::runtime_error((erroGerar + "Diretório: " + pasta + " não pode ser criado").toStdString());
        if (status) status->Etapa(QStringLiteral("Gravando ") + QFileInfo(arquivo).fileName());
        QString erro;
        const bool gerado = html ? Gerar_Html(*r, arquivo, &erro) == ResultadoHtml::Gerado
                                 : Gerar_Pdf(*r, arquivo, &erro) == ResultadoPdf::Gerado;
        if (!gerado) throw std::runtime_error((erroGerar + erro).toStdString());
        arquivoPdf_ = arquivo;
        return;
    }
    if (MostraPreview) {
        status.reset();
        Visualizar_Relatorio(*r, Impressora);
        return;
    }
    QString impressora = Impressora.trimmed().isEmpty() ? QPrinterInfo::defaultPrinterName() : Impressora.trimmed();
    int copias = std::max(1, NumCopias());
    if (MostraSetup) {
        status.reset();
        // The operator may pick another printer and number of copies, or give up the print.
        if (!Escolher_Impressora_Extrato(impressora, copias)) return;
        if (MostraStatus) status = Tela_Status_Extrato::Abrir(*this);
    }
    if (status) status->Etapa(QStringLiteral("Imprimindo em ") + impressora);
    for (int i = 0; i < copias; ++i)
        if (Imprimir_Relatorio(*r, impressora) != ResultadoImpressao::Impresso) break;
}

std::unique_ptr<Relatorio> Montar_Extrato_SAT(TZARuSATExtratoFortes &c) {
    if (!c.CFe || (c.LayOut == TZARuSATExtratoLayOut::lCancelamento && !c.CFeCanc))
        throw std::runtime_error("Componente ZARuSAT não atribuído");
    Papel papel;
    papel.largura_mm = std::round(c.LarguraBobina / 3.7795275590551181103);
    papel.altura_mm = c.FormularioContinuo ? 20 : 200;
    papel.margem_esquerda_mm = c.MargemEsquerda;
    papel.margem_direita_mm = c.MargemDireita;
    papel.margem_superior_mm = c.MargemSuperior;
    papel.margem_inferior_mm = c.MargemInferior;
    papel.continuo = c.FormularioContinuo;
    auto r = std::make_unique<Relatorio>(tituloTrabalho(c), papel);
    Extrato e(c, *r, papel.larguraUtilPx());
    if (c.LayOut == TZARuSATExtratoLayOut::lCancelamento)
        e.cancelamento(*c.CFe, *c.CFeCanc);
    else
        e.venda(*c.CFe);
    return r;
}

namespace {
// The main window's component: its defaults and the São Paulo app message under the QR code.
std::unique_ptr<TZARuSATExtratoFortes> novoComponente() {
    auto c = std::make_unique<TZARuSATExtratoFortes>();
    c->MsgAppQRCode = kMsgAppQRCodeSP;
    return c;
}
std::unique_ptr<TZARuSATExtratoFortes> &componenteDoPrograma() {
    static std::unique_ptr<TZARuSATExtratoFortes> c;
    return c;
}
} // namespace

TZARuSATExtratoFortes &ZARuSATExtratoFortes1() {
    auto &c = componenteDoPrograma();
    if (!c) c = novoComponente();
    return *c;
}

void Registrar_Extrato_SAT_Impressao() {
    // The former component unlinks itself from its manager as it goes.
    componenteDoPrograma() = novoComponente();
    Registrar_Extrato_SAT([] { return &ZARuSATExtratoFortes1(); });
}
