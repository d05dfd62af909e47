#include "cash_finance/form_imprimir_relatorios.h"

#include "printing/etapas_impressao.h"
#include "shell/banco/dm2.h"

namespace {

const FonteRelatorio kNormal = FonteRelatorio::px(13);
const FonteRelatorio kNegrito = FonteRelatorio::px(13, true);
const FonteRelatorio kTitulo = FonteRelatorio::px(16, true);

// Logo, trade name and address (each memo growing with its lines in a band of its own), then
// the report's title over a rule.
void cabecalho(Relatorio &r, double w, const QString &sufixo, const QString &titulo) {
    Banda &l = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_logo") + sufixo, 64);
    l.imagem(QStringLiteral("img_logo") + sufixo, (w - 120) / 2, 2, 120, 60, false, true);
    Banda &f = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_fantasia") + sufixo, 20, true);
    f.memo(QStringLiteral("memo_fantasia") + sufixo, 0, 2, w, 18, QString(), kNegrito, Alinhamento::Centro).cresce = true;
    Banda &e = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_endereco") + sufixo, 18, true);
    e.memo(QStringLiteral("memo_endereco") + sufixo, 0, 2, w, 16, QString(), kNormal, Alinhamento::Centro).cresce = true;
    Banda &t = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_titulo") + sufixo, 34);
    t.rotulo(QStringLiteral("lb_titulo") + sufixo, 0, 6, w, titulo, kTitulo, Alinhamento::Centro);
    t.regua(QStringLiteral("RLDraw_cabecalho") + sufixo, 0, 30, w);
}

Elemento &memoCrescente(Banda &b, const QString &nome, double y, double w, Alinhamento al = Alinhamento::Esquerda) {
    Elemento &e = b.memo(nome, 0, y, w, 16, QString(), kNormal, al);
    e.cresce = true;
    return e;
}

} // namespace

Tform_imprimir_relatorios::Tform_imprimir_relatorios()
    : RLReport1(QStringLiteral("Movimento do Caixa"), Papel::Bobina73(4)),
      RLReport4(QStringLiteral("Apuração de Caixa"), Papel::Bobina73(6)) {
    {
        Relatorio &r = RLReport1;
        const double w = r.papel.larguraUtilPx();
        cabecalho(r, w, QStringLiteral("_mov"), QStringLiteral("Relatório de Fechamento de Caixa"));
        Banda &id = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_operador_mov"), 40);
        id.rotulo(QStringLiteral("lb_operador_mov"), 0, 2, w, QString(), kNegrito);
        id.rotulo(QStringLiteral("lb_periodo_mov"), 0, 20, w, QString(), kNegrito);
        Banda &f = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_formas_mov"), 120);
        const char *rotulos[] = {"lb_dinheiro_mov", "lb_cartao_mov", "lb_aplicativos_mov", "lb_pix_mov", "lb_ifood_cartao_mov",
                                 "lb_cortesia_mov"};
        double y = 2;
        for (const char *n : rotulos) {
            f.rotulo(QString::fromLatin1(n), 0, y, w, QString(), kNegrito);
            y += 18;
        }
        f.regua(QStringLiteral("RLDraw_formas_mov"), 0, 114, w, EstiloRegua::Pontilhada, true);
        Banda &fm = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_memo_formas"), 22, true);
        memoCrescente(fm, QStringLiteral("memo_formas"), 2, w);
        Banda &d = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_despesas"), 44, true);
        d.rotulo(QStringLiteral("RLLabel_despesas"), 0, 2, w, QStringLiteral("* * DESPESAS * *"), kNegrito, Alinhamento::Centro);
        memoCrescente(d, QStringLiteral("memo_despesas"), 22, w);
        Banda &m = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_modulos"), 22, true);
        memoCrescente(m, QStringLiteral("memo_modulos"), 2, w);
        Banda &t = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_total_geral"), 24);
        t.rotulo(QStringLiteral("lb_total_geral"), 0, 2, w, QString(), FonteRelatorio::px(15, true));
        Banda &o = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_operadores"), 44, true);
        o.rotulo(QStringLiteral("RLLabel_operadores"), 0, 2, w, QStringLiteral("Valores registrados por atendentes"), kNegrito,
                 Alinhamento::Centro);
        memoCrescente(o, QStringLiteral("memo_operadores"), 22, w);
        Banda &s = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_saldo"), 40, true);
        double ys = 2;
        for (const char *n : {"memo_fundo", "memo_suprimento", "memo_vendas", "memo_total_despesas", "memo_sangria"}) {
            memoCrescente(s, QString::fromLatin1(n), ys, w);
            ys += 36;
        }
        s.altura = ys + 26;
        s.rotulo(QStringLiteral("lb_saldo"), 0, ys + 4, w, QString(), FonteRelatorio::px(15, true));
    }
    {
        Relatorio &r = RLReport4;
        const double w = r.papel.larguraUtilPx();
        cabecalho(r, w, QString(), QStringLiteral("APURAÇÃO DE CAIXA"));
        Banda &id = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_operador"), 40);
        id.rotulo(QStringLiteral("lb_operador"), 0, 2, w, QString(), kNegrito);
        id.rotulo(QStringLiteral("lb_data_movimento"), 0, 20, w, QString(), kNegrito);
        Banda &op = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_apurado"), 44, true);
        op.rotulo(QStringLiteral("RLLabel_apurado"), 0, 2, w, QStringLiteral("Apurado pelo operador:"), kNegrito);
        memoCrescente(op, QStringLiteral("memo_operador"), 22, w);
        Banda &si = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_sistema"), 44, true);
        si.rotulo(QStringLiteral("RLLabel_sistema"), 0, 2, w, QStringLiteral("Registrado pelo sistema:"), kNegrito);
        memoCrescente(si, QStringLiteral("memo_sistema"), 22, w);
        Banda &di = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_diferenca"), 30);
        di.regua(QStringLiteral("RLDraw_diferenca"), 0, 2, w);
        di.rotulo(QStringLiteral("lb_diferenca"), 0, 8, w, QString(), FonteRelatorio::px(15, true));
        Banda &ob = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_obs"), 44, true);
        ob.rotulo(QStringLiteral("RLLabel_obs"), 0, 2, w, QStringLiteral("Obs.:"), kNegrito);
        memoCrescente(ob, QStringLiteral("memo_obs"), 22, w);
        Banda &as = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_assinatura"), 60);
        as.regua(QStringLiteral("RLDraw_assinatura"), 20, 40, w - 40);
    }
}

void Colocar_Logo_Caixa(Relatorio &r, const QString &slot) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select LOGO_40COL from parametros"));
    q->Open();
    const LogoCarregado logo = Carregar_Logo(q->IsEmpty() ? QByteArray() : q->Fields(0).AsBytes());
    const bool mostrar = logo.ok && !logo.imagem.isNull();
    r.elemento(slot).definirImagem(mostrar ? logo.imagem : QImage()).definirVisivel(mostrar);
}
