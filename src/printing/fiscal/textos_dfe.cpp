#include "printing/fiscal/textos_dfe.h"

#include "fiscal_engine/nfe/formatacao_dfe.h"
#include "fiscal_model/conversao_pagamento.h"
#include "fiscal_model/conversao_cst.h"
#include "fiscal_model/conversao_pcn.h"
#include "printing/relatorio.h"
#include "shell/inicio/configuracao_fiscal.h"

#include <QRegularExpression>

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

using namespace dfeNFe;

namespace {

QString q(const std::string &s) { return QString::fromStdString(s); }

QString soDigitos(const QString &t) {
    QString r;
    for (QChar c : t)
        if (c.isDigit()) r += c;
    return r;
}

// Digits laid into a pattern of 9s; missing digits leave the pattern short rather than invent.
QString aplicarMascara(const QString &digitos, const QString &padrao) {
    QString r;
    int i = 0;
    for (QChar c : padrao) {
        if (i >= digitos.size()) break;
        r += c == QLatin1Char('9') ? digitos.at(i++) : c;
    }
    return r;
}

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

TOpcoesTextoDFe::TOpcoesTextoDFe(const TZARuNFeDANFCeFortes &c)
    : QuebraLinhaEmDetalhamentos(c.QuebraLinhaEmDetalhamentos), ImprimeTotalLiquido(c.ImprimeTotalLiquido),
      ImprimeTributos(c.ImprimeTributos), ExibeICMSDesoneradoComoDesconto(c.ExibeICMSDesoneradoComoDesconto),
      ExibeInforAdicProduto(c.ExibeInforAdicProduto), ImprimeCodigoEan(c.ImprimeCodigoEan),
      ImprimeInfContr(c.ImprimeInfContr), ImprimeNomeFantasia(c.ImprimeNomeFantasia), CasasDecimais(c.CasasDecimais) {}

QString Formatar_Mascara(double valor, const QString &mascaraDada) {
    const QString mascara = mascaraDada.isEmpty() ? QStringLiteral(",0.00") : mascaraDada;
    int inicio = 0;
    while (inicio < mascara.size() && !QStringLiteral(",0#.").contains(mascara.at(inicio))) ++inicio;
    const QString prefixo = mascara.left(inicio);
    const QString corpo = mascara.mid(inicio);
    const int ponto = corpo.indexOf(QLatin1Char('.'));
    const bool agrupar = corpo.left(ponto < 0 ? corpo.size() : ponto).contains(QLatin1Char(','));
    int casas = 0;
    if (ponto >= 0)
        for (int i = ponto + 1; i < corpo.size() && (corpo.at(i) == QLatin1Char('0') || corpo.at(i) == QLatin1Char('#')); ++i)
            ++casas;
    // Fixed text of the value in C notation, then the separators the receipts print.
    QString fixo = QString::number(std::fabs(valor), 'f', casas);
    const bool negativo = valor < 0 && fixo.contains(QRegularExpression(QStringLiteral("[1-9]")));
    QString inteiro = fixo.section(QLatin1Char('.'), 0, 0);
    const QString fracao = casas > 0 ? fixo.section(QLatin1Char('.'), 1, 1) : QString();
    if (agrupar)
        for (int i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    QString r = inteiro;
    if (casas > 0) r += QLatin1Char(',') + fracao;
    return prefixo + (negativo ? QStringLiteral("-") : QString()) + r;
}

QString Formatar_Mascara(Currency valor, const QString &mascara) { return Formatar_Mascara(valor.toDouble(), mascara); }
QString Formatar_Dinheiro(Currency valor) { return Formatar_Mascara(valor, QStringLiteral(",0.00")); }

QString Mascara_Decimais(int casas) {
    return casas <= 0 ? QStringLiteral("0") : QStringLiteral(",0.") + QString(casas, QLatin1Char('0'));
}

QString FormatarQuantidade(const TCasasDecimais &c, double valor, bool forcarDecimais) {
    if (valor - std::trunc(valor) > 0 || forcarDecimais)
        return Formatar_Mascara(valor, c.Formato == TDetFormato::tdetMascara ? c.MaskqCom : Mascara_Decimais(c.qCom));
    return QString::number(valor, 'f', 0);
}

QString FormatarValorUnitario(const TCasasDecimais &c, double valor) {
    return Formatar_Mascara(valor, c.Formato == TDetFormato::tdetMascara ? c.MaskvUnCom : Mascara_Decimais(c.vUnCom));
}

QString FormatarAliquota(const TCasasDecimais &c, double valor) {
    return Formatar_Mascara(valor, c.Formato == TDetFormato::tdetMascara ? c.MaskAliquota : Mascara_Decimais(c.Aliquota));
}

QString Formatar_CPF(const QString &d) { return aplicarMascara(soDigitos(d), QStringLiteral("999.999.999-99")); }
QString Formatar_CNPJ(const QString &d) { return aplicarMascara(soDigitos(d), QStringLiteral("99.999.999/9999-99")); }
QString Formatar_CEP(int cep) {
    return aplicarMascara(QStringLiteral("%1").arg(cep, 8, 10, QLatin1Char('0')), QStringLiteral("99999-999"));
}
QString Formatar_Fone(const QString &fone) {
    const QString d = soDigitos(fone);
    if (d.size() == 10) return aplicarMascara(d, QStringLiteral("(99)9999-9999"));
    if (d.size() == 11) return aplicarMascara(d, QStringLiteral("(99)99999-9999"));
    return fone.trimmed();
}

QString TrataDocumento(const QString &cnpjCpf) {
    const QString t = cnpjCpf.trimmed();
    if (t.isEmpty()) return {};
    return t.size() == 14 ? QStringLiteral(" CNPJ: ") + Formatar_CNPJ(t) : QStringLiteral(" CPF: ") + Formatar_CPF(t);
}

QString SeparadorDetalhamentos(const TOpcoesTextoDFe &c) {
    return c.QuebraLinhaEmDetalhamentos ? kCrLf : QStringLiteral(" - ");
}

QString ManterCodigo(const TOpcoesTextoDFe &c, const std::string &cEAN, const std::string &cProd) {
    const QString ean = q(cEAN).trimmed();
    if (c.ImprimeCodigoEan && !ean.isEmpty() && ean != QLatin1String("SEM GTIN")) return ean;
    return q(cProd).trimmed();
}

QString ManterinfAdProd(const TOpcoesTextoDFe &c, const TNFe &nfe, int item) {
    if (c.ExibeInforAdicProduto != TinfAdcProd::infDescricao || item < 0 || item >= nfe.Det.Count()) return {};
    const QString sep = SeparadorDetalhamentos(c);
    QString t = q(nfe.Det.GetItem(item).infAdProd).trimmed();
    t.replace(QLatin1Char(';'), sep);
    return t.isEmpty() ? t : sep + t;
}

namespace {
template <typename Lista>
QString juntarObservacoes(const Lista &lista) {
    QString r;
    for (int i = 0; i < lista.Count(); ++i) {
        if (i > 0) r += QLatin1Char(';');
        r += q(lista.GetItem(i).xCampo) + QStringLiteral(": ") + q(lista.GetItem(i).xTexto);
    }
    return r.isEmpty() ? r : r + QStringLiteral("; ");
}
} // namespace

QString ManterInfContr(const TOpcoesTextoDFe &c, const TNFe &nfe) {
    return c.ImprimeInfContr ? juntarObservacoes(nfe.InfAdic.obsCont) : QString();
}
QString ManterObsFisco(const TNFe &nfe) { return juntarObservacoes(nfe.InfAdic.obsFisco); }

QString ManterInfAdFisco(const TNFe &nfe) {
    QString r = q(nfe.InfAdic.infAdFisco);
    if (!r.isEmpty() && !nfe.InfAdic.infCpl.empty() && !r.endsWith(QLatin1Char(';'))) r += QStringLiteral("; ");
    return r;
}

QString ManterProcreferenciado(const TNFe &nfe) {
    static const char *const origens[] = {"SEFAZ", "JUSTIÇA FEDERAL", "JUSTIÇA ESTADUAL", "SECEX / RFB", "OUTROS"};
    QString r;
    const auto &lista = nfe.InfAdic.procRef;
    for (int i = 0; i < lista.Count(); ++i) {
        const auto &p = lista.GetItem(i);
        const int o = std::clamp(static_cast<int>(p.indProc), 0, 4);
        if (i > 0) r += QLatin1Char(';');
        r += QStringLiteral("PROCESSO OU ATO CONCESSÓRIO Nº: ") + q(p.nProc) + QStringLiteral(" - ORIGEM: ")
             + QString::fromUtf8(origens[o]);
    }
    return r.isEmpty() ? r : r + QStringLiteral("; ");
}

double CalcularValorDescontoTotal(const TOpcoesTextoDFe &c, const TNFe &nfe) {
    double v = nfe.Total.ICMSTot.vDesc.toDouble();
    if (c.ExibeICMSDesoneradoComoDesconto) v += nfe.Total.ICMSTot.vICMSDeson.toDouble();
    return v;
}

double CalcularValorDescontoItem(const TOpcoesTextoDFe &c, const TNFe &nfe, int item) {
    if (item < 0 || item >= nfe.Det.Count()) return 0;
    const auto &d = nfe.Det.GetItem(item);
    double v = d.Prod.vDesc.toDouble();
    if (c.ExibeICMSDesoneradoComoDesconto) v += d.Imposto.ICMS.vICMSDeson.toDouble();
    return v;
}

double CalcularValorLiquidoItem(const TOpcoesTextoDFe &c, const TNFe &nfe, int item, unsigned flags) {
    if (item < 0 || item >= nfe.Det.Count()) return 0;
    if (flags == 0) flags = TVLFrete | TVLDesconto | TVLOutros | TVLSeguros;
    const auto &p = nfe.Det.GetItem(item).Prod;
    // In cents, so that the sum prints as the note's own values add up.
    std::int64_t v = p.vProd.raw();
    if (flags & TVLDesconto) v -= static_cast<std::int64_t>(std::llround(CalcularValorDescontoItem(c, nfe, item) * 10000));
    if (flags & TVLOutros) v += p.vOutro.raw();
    if (flags & (TVLFrete | TVLSeguros)) v += p.vFrete.raw() + p.vSeg.raw();
    return Currency::fromRaw(v).toDouble();
}

QString ManterDescricaoPagamentos(const TZARuNFeDANFCeFortes &c, const TpagCollectionItem &pag) {
    QString nome = q(FormaPagamentoToDescricao(pag.tPag));
    if (pag.tPag == TdfeFormaPagamento::fpOutro && !pag.xPag.empty()) nome = q(pag.xPag);
    QString r;
    if (c.DescricaoPagamentos & icaTipo) r += nome + QLatin1Char(' ');
    if (c.DescricaoPagamentos & icaBandeira) {
        const QString bandeira = pag.tBand == TdfeBandeiraCartao::bcNaoInformado ? QString()
                                                                                : q(BandeiraCartaoToDescricao(pag.tBand));
        r += bandeira + QLatin1Char(' ');
    }
    if ((c.DescricaoPagamentos & icaAutorizacao) && !pag.cAut.empty()) r += QStringLiteral("- Aut: ") + q(pag.cAut);
    return r;
}

namespace {
QString espacar(const QStringList &campos, int comprimento) {
    const int seps = static_cast<int>(campos.size()) - 1;
    if (seps <= 0) return campos.join(QString());
    int letras = 0;
    for (const QString &c : campos) letras += static_cast<int>(c.size());
    const int brancos = std::max(seps, comprimento - letras);
    QString r = campos.first();
    for (int i = 0; i < seps; ++i) {
        // The remainder goes to the last separators.
        const int n = brancos / seps + (i >= seps - brancos % seps ? 1 : 0);
        r += QString(n, QLatin1Char(' ')) + campos.at(i + 1);
    }
    return r;
}
} // namespace

QString EspacejarTextoGrafico(const QString &texto, double largura, const FonteRelatorio &fonte) {
    const QStringList campos = texto.split(QLatin1Char('|'));
    QString anterior = espacar(campos, static_cast<int>(texto.size()));
    for (int n = static_cast<int>(texto.size()) + 1; n < 1000; ++n) {
        const QString atual = espacar(campos, n);
        if (Largura_Texto(atual, fonte) >= largura) return anterior;
        anterior = atual;
    }
    return anterior;
}

QString Data_Hora_Texto(TDataHora valor) {
    if (valor.Vazia()) return {};
    int a, m, d, h, mi, s;
    valor.Decodificar(a, m, d, h, mi, s);
    return QStringLiteral("%1/%2/%3 %4:%5:%6")
        .arg(d, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(a, 4, 10, QLatin1Char('0'))
        .arg(h, 2, 10, QLatin1Char('0')).arg(mi, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

QString Data_Texto(TDataHora valor) {
    if (valor.Vazia()) return {};
    int a, m, d;
    valor.DecodificarData(a, m, d);
    return QStringLiteral("%1/%2/%3").arg(d, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(a, 4, 10, QLatin1Char('0'));
}

QString Somente_Digitos(const QString &texto) { return soDigitos(texto); }

QString ManterNomeImpresso(const TOpcoesTextoDFe &c, const std::string &xNome, const std::string &xFant) {
    return c.ImprimeNomeFantasia && !xFant.empty() ? q(xFant) : q(xNome);
}

QString ManterUnidades(const std::string &uCom, const std::string &uTrib) {
    QString r = q(uCom).trimmed();
    const QString trib = q(uTrib).trimmed();
    return trib.isEmpty() ? r : r + kCrLf + trib;
}

QString ManterQuantidades(const TOpcoesTextoDFe &c, double qCom, double qTrib) {
    QString r = FormatarQuantidade(c.CasasDecimais, qCom, true);
    return qTrib > 0 ? r + kCrLf + FormatarQuantidade(c.CasasDecimais, qTrib, true) : r;
}

QString ManterValoresUnitarios(const TOpcoesTextoDFe &c, double vUnCom, double vUnTrib) {
    QString r = FormatarValorUnitario(c.CasasDecimais, vUnCom);
    return vUnTrib > 0 ? r + kCrLf + FormatarValorUnitario(c.CasasDecimais, vUnTrib) : r;
}

QString ManterInfCompl(const TNFe &nfe) { return q(nfe.InfAdic.infCpl); }

QString ManterVprod(const TOpcoesTextoDFe &c, Currency vProd, Currency vDesc) {
    return Formatar_Dinheiro(c.ImprimeTotalLiquido ? Currency::fromRaw(vProd.raw() - vDesc.raw()) : vProd);
}

QString ManterdvTotTrib(const TOpcoesTextoDFe &c, Currency vTotTrib) {
    return c.ExibeTotalTributosItem ? Formatar_Dinheiro(vTotTrib) : QStringLiteral("0");
}

QString ManterCst(TdfeCRT crt, TdfeCSOSNIcms csosn, TdfeCSTIcms cst) {
    const bool cstSempre = cst == TdfeCSTIcms::cst02 || cst == TdfeCSTIcms::cst15 || cst == TdfeCSTIcms::cst53
                           || cst == TdfeCSTIcms::cst61;
    if (crt != TdfeCRT::crtSimplesNacional || cstSempre) return q(CSTIcmsToStr(cst));
    return q(CSOSNIcmsToStr(csosn));
}
