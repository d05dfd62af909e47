#include "printing/layout_a4.h"

#include "shell/banco/leitura.h"

namespace {

const FonteRelatorio kNormal = FonteRelatorio::px(12);
const FonteRelatorio kNegrito = FonteRelatorio::px(12, true);
const FonteRelatorio kTitulo = FonteRelatorio::px(18, true);
const double kLinha = 18;

} // namespace

Banda &Montar_Lista_A4(Relatorio &r, const QString &sufixo, const QString &nomeTitulo, const QString &titulo,
                       const QString &nomePeriodo, const std::vector<ColunaA4> &colunas) {
    const double w = r.papel.larguraUtilPx();
    Banda &empresa = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_empresa") + sufixo, 96, true);
    empresa.imagem(QStringLiteral("img_logo") + sufixo, 0, 4, 150, 86, false, true);
    Elemento &dados = empresa.memo(QStringLiteral("memo_dados_empresa") + sufixo, 160, 4, w - 160, 86, QString(), kNormal);
    dados.cresce = true;

    Banda &t = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_titulo") + sufixo, nomePeriodo.isEmpty() ? 32 : 52);
    t.regua(QStringLiteral("RLDraw_titulo") + sufixo, 0, 2, w);
    t.rotulo(nomeTitulo, 0, 8, w, titulo, kTitulo, Alinhamento::Centro);
    if (!nomePeriodo.isEmpty()) t.rotulo(nomePeriodo, 0, 32, w, QString(), kNormal, Alinhamento::Centro);

    double total = 0;
    for (const ColunaA4 &c : colunas) total += c.peso;
    Banda &cab = r.adicionarBanda(TipoBanda::CabecalhoColuna, QStringLiteral("RLBand_colunas") + sufixo, kLinha + 6);
    Banda &det = r.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("RLBand_detalhe") + sufixo, kLinha + 2, true);
    double x = 0;
    for (const ColunaA4 &c : colunas) {
        const double largura = w * c.peso / total;
        const double texto = largura - 6;
        cab.rotulo(QStringLiteral("RLLabel_") + c.campo + sufixo, x, 3, texto, c.legenda, kNegrito, c.alinhamento);
        // A text too wide for its column prints smaller, as before, and what still does not fit
        // goes on under it: cut at the column's edge, a name read as another ("JOAO VENDEDOI").
        if (c.memo || c.formato == FormatoCampo::Texto) {
            Elemento &e = det.campoMemo(QStringLiteral("RLDBText_") + c.campo + sufixo, c.campo, x, 1, texto, kLinha - 2, kNormal,
                                        c.alinhamento);
            e.formato = c.formato;
            e.encolher = !c.memo;
        } else {
            det.campo(QStringLiteral("RLDBText_") + c.campo + sufixo, c.campo, x, 1, texto, kNormal, c.alinhamento, c.formato);
        }
        x += largura;
    }
    cab.regua(QStringLiteral("RLDraw_colunas") + sufixo, 0, kLinha + 4, w);
    det.regua(QStringLiteral("RLDraw_detalhe") + sufixo, 0, kLinha + 1, w, EstiloRegua::Pontilhada, true);
    return det;
}

Banda &Adicionar_Totais_A4(Relatorio &r, TipoBanda tipo, const QString &nomeBanda, const std::vector<TotalA4> &totais) {
    const double w = r.papel.larguraUtilPx();
    Banda &b = r.adicionarBanda(tipo, nomeBanda, 8 + kLinha * static_cast<double>(totais.size()));
    b.regua(nomeBanda + QStringLiteral("_regua"), 0, 2, w);
    double y = 5;
    for (const TotalA4 &t : totais) {
        if (t.legenda.isEmpty()) {
            b.rotulo(t.nome, 0, y, w, t.texto, kNegrito, Alinhamento::Direita);
        } else {
            b.rotulo(QStringLiteral("RLLabel_") + t.nome, w - 360, y, 230, t.legenda, kNegrito, Alinhamento::Direita);
            b.rotulo(t.nome, w - 120, y, 120, t.texto, kNegrito, Alinhamento::Direita);
        }
        y += kLinha;
    }
    return b;
}

QString Exibir_Data(ConsultaRelatorio &q, const QString &coluna) {
    const QString nome = coluna + QStringLiteral("_DATA");
    q.adicionarCalculado(nome, [coluna](const LinhaDados &l) -> QVariant {
        const QDate d = Ler_Data(l.valor(coluna));
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    });
    return nome;
}

QString Exibir_Numero_Seis_Digitos(ConsultaRelatorio &q, const QString &coluna) {
    const QString nome = coluna + QStringLiteral("_000000");
    q.adicionarCalculado(nome, [coluna](const LinhaDados &l) -> QVariant {
        const QVariant v = l.valor(coluna);
        if (v.isNull()) return QString();
        return QStringLiteral("%1").arg(Ler_Inteiro(v), 6, 10, QLatin1Char('0'));
    });
    return nome;
}

