#include "printing/pedido_venda.h"

#include "shell/comum/catalogo_ini.h"
#include "printing/saida_impressora.h"
#include "printing/saida_pdf.h"
#include "shell/comum/dialogos.h"
#include "shell/banco/dm2.h"
#include "shell/comum/ini_file.h"
#include "shell/banco/leitura.h"
#include "shell/comum/pasta_programa.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>

namespace {

QString lerIni(const TChaveIni &chave) {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    return Ler_Ini(ini, chave);
}

QString dinheiro(const QVariant &v) { return Ler_Moeda(v).formatQ(2); }

} // namespace

Tform_fortes_pedido_venda::Tform_fortes_pedido_venda() : RLReport1(QStringLiteral("Pedido de venda"), Papel::Bobina73(3)) {
    RLReport1.papel.largura_mm = 80;
    Query.calcular = [this](const LinhaDados &l) { return QueryCalcFields(l); };
    tb_Parametros.SetSQL(QStringLiteral("select * from parametros"));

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
    Banda &vendedor = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_vendedor"), 2, true);
    vendedor.memo(QStringLiteral("lb_vendedor"), 0, 2, w, 0, QString(), FonteRelatorio::px(13));
    Banda &cliente = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_cliente"), 2, true);
    cliente.memo(QStringLiteral("lb_cliente"), 0, 2, w, 0, QString(), FonteRelatorio::px(13));
    Banda &obs = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_obs"), 2, true);
    obs.memo(QStringLiteral("lb_obs"), 0, 2, w, 0, QString(), FonteRelatorio::px(13));

    Banda &colunas = r.adicionarBanda(TipoBanda::CabecalhoColuna, QStringLiteral("RLBand_colunas"), 24);
    colunas.regua(QStringLiteral("RLDraw_colunas1"), 0, 1, w);
    colunas.rotulo(QStringLiteral("RLLabel_descricao"), 0, 4, w / 2, QStringLiteral("Descrição"), FonteRelatorio::px(13, true));
    colunas.rotulo(QStringLiteral("RLLabel_total"), w / 2, 4, w / 2, QStringLiteral("Total R$"), FonteRelatorio::px(13, true),
                   Alinhamento::Direita);
    colunas.regua(QStringLiteral("RLDraw_colunas2"), 0, 22, w);

    // Two bands per item: the description that may wrap, then the amounts under it.
    Banda &descricao = r.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("RLBand_descricao"), 18, true);
    descricao.dados = &Query.dados;
    descricao.campoMemo(QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO"), 0, 2, w, 16, FonteRelatorio::px(13));
    Banda &valores = r.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("RLBand_valores"), 20);
    valores.dados = &Query.dados;
    valores.campo(QStringLiteral("OPERACAO"), QStringLiteral("OPERACAO"), 0, 1, w / 3, FonteRelatorio::px(12));
    valores.campo(QStringLiteral("auto_comp"), QStringLiteral("auto_comp"), w / 3, 1, w - w / 3, FonteRelatorio::px(13, true),
                  Alinhamento::Direita);
    valores.regua(QStringLiteral("RLDraw_item"), 0, 0, w, EstiloRegua::Pontilhada, true);

    Banda &totais = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_totais"), 4 + 4 * 19 + 6);
    double y = 4;
    for (const char *slot : {"lb_subtotal", "lb_devolucao", "lb_desconto", "lb_total"}) {
        const bool total = QLatin1String(slot) == QLatin1String("lb_total");
        totais.memo(QString::fromLatin1(slot), 0, y, w, 16, QString(), FonteRelatorio::px(total ? 16 : 13, total),
                    Alinhamento::Direita);
        y += 19;
    }
    totais.regua(QStringLiteral("RLDraw_totais"), 0, 0, w, EstiloRegua::Solida, true);
    Banda &pagto = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_pagamento"), 22, true);
    pagto.memo(QStringLiteral("memo_pagto"), 0, 4, w, 16, QString(), FonteRelatorio::px(13));

    Banda &qr = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_qrcode"), 4);
    qr.imagem(QStringLiteral("QRCODE"), (w - 150) / 2, 8, 150, 150, true, true).visivel = false;

    r.definirDadosPrincipais(&Query.dados);
}

QString Tform_fortes_pedido_venda::QueryCalcFields(const LinhaDados &l) const {
    return dinheiro(l.valor(QStringLiteral("QUANT"))) + QStringLiteral(" x ") + dinheiro(l.valor(QStringLiteral("UNITARIO"))) +
           QStringLiteral(" = ") + dinheiro(l.valor(QStringLiteral("TOTAL")));
}

void Tform_fortes_pedido_venda::Mostrar_QrCode() {
    if (Qy_QRCODE.IsEmpty()) return;
    const QByteArray bytes = Qy_QRCODE.valor(0, QStringLiteral("QRCODE")).toByteArray();
    QImage imagem;
    if (bytes.isEmpty() || !imagem.loadFromData(bytes)) return;
    RLReport1.elemento(QStringLiteral("QRCODE")).definirImagem(imagem).definirVisivel(true);
    RLReport1.bandaDe(QStringLiteral("QRCODE")).altura = 166;
}

QString Impressora_Pedido_Venda() {
    const QString configurada = lerIni(kIni_IMPRESSORA_PEDIDO_VENDA).trimmed();
    if (!Impressora_Desligada(configurada)) return configurada;
    // The roll printer of the counter, as the settings' "Impressoras" tab names it; never the
    // system's default printer, which may be an A4 one, or none at all.
    const QString caixa = lerIni(kIni_porta_imp_caixa).trimmed();
    return Impressora_Desligada(caixa) ? QString() : caixa;
}

QString Arquivo_Pdf_Pedido_Venda() {
    const QString arquivo = lerIni(kIni_PASTA_SALVAR_PDF).trimmed();
    if (!arquivo.isEmpty()) return arquivo;
    return QDir(Pasta_Programa()).filePath(QStringLiteral("PDF_Outros/Pedido.pdf"));
}

std::unique_ptr<Tform_fortes_pedido_venda> Montar_Pedido_Venda_80mm(const QString &str, const DadosEmpresaRecibo &empresa,
                                                                    ResultadoPedidoVenda *motivo) {
    const auto falha = [&](ResultadoPedidoVenda m) {
        if (motivo) *motivo = m;
        return std::unique_ptr<Tform_fortes_pedido_venda>();
    };
    bool numero = false;
    const qint64 chave = str.trimmed().toLongLong(&numero);
    if (!numero) return falha(ResultadoPedidoVenda::NadaAImprimir);

    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select * from pedido_venda where cd_pedido = :chave"));
    q->ParamByName(QStringLiteral("chave"), chave);
    q->Open();
    if (q->Eof()) return falha(ResultadoPedidoVenda::NadaAImprimir);
    const auto campo = [&](const char *c) { return q->FieldByName(QString::fromLatin1(c)); };

    auto form = std::make_unique<Tform_fortes_pedido_venda>();
    Relatorio &r = form->RLReport1;
    const auto texto = [&](const char *slot, const QString &t) { r.elemento(QString::fromLatin1(slot)).definirTexto(t); };

    texto("lb_numero_orcamento", QStringLiteral("PEDIDO Nº ") + QStringLiteral("%1").arg(campo("CD_PEDIDO").AsLargeInt(), 6, 10,
                                                                                         QLatin1Char('0')));
    const Currency subtotal = campo("SUB_TOTAL").AsCurrency();
    const Currency devolucao = campo("DEVOLUCAO").AsCurrency();
    const Currency total = campo("TOTAL").AsCurrency();
    texto("lb_subtotal", QStringLiteral("SUBTOTAL R$ ") + subtotal.formatQ(2));
    texto("lb_devolucao", QStringLiteral("DEVOLUCAO R$ ") + devolucao.formatQ(2));
    texto("lb_desconto", QStringLiteral("DESCONTO R$ ") + (subtotal - total - devolucao).formatQ(2));
    texto("lb_total", QStringLiteral("TOTAL R$ ") + total.formatQ(2));

    const QDate data = campo("DATA").AsDate();
    const QTime hora = campo("HORA").AsTime();
    texto("lb_data", QStringLiteral("DATA: ") + (data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString()) +
                         QStringLiteral(" HORA: ") + (hora.isValid() ? hora.toString(QStringLiteral("hh:mm:ss")) : QString()));
    const QString observacao = campo("OBSERVACAO").AsString().trimmed();
    if (!observacao.isEmpty()) texto("lb_obs", QStringLiteral("OBS: ") + observacao);

    texto("lb_fantasia", empresa.fantasia);
    texto("lb_endereco", empresa.endereco);

    if (!campo("CD_CLIENTE").IsNull()) {
        auto c = DM2->Nova_Consulta();
        c->SetSQL(QStringLiteral("select * from clientes where cd_cliente = :cliente"));
        c->ParamByName(QStringLiteral("cliente"), campo("CD_CLIENTE").AsLargeInt());
        c->Open();
        if (!c->Eof()) {
            const auto t = [&](const char *col) {
                const QString nome = QString::fromLatin1(col);
                return c->FieldExists(nome) ? c->FieldByName(nome).AsString().trimmed() : QString();
            };
            QStringList linhas;
            linhas << QStringLiteral("CLIENTE: ") + t("FANTASIA");
            linhas << t("ENDERECO") + QStringLiteral(" N. ") + t("NUMERO") + QLatin1Char(' ') + t("COMPLEMENTO") +
                          QStringLiteral(" - ") + t("BAIRRO") + QStringLiteral(" - ") + t("CIDADE");
            if (!t("TELEFONE").isEmpty()) linhas << QStringLiteral("TELEFONE: ") + t("TELEFONE");
            texto("lb_cliente", linhas.join(QLatin1Char('\r')));
        }
    }

    form->Query.SetSQL(QStringLiteral("select * from pedido_venda_descricao where cd_pedido = :chave order by cd_desc"));
    form->Query.ParamByName(QStringLiteral("chave"), chave);
    form->Query.Open();

    form->Qy_QRCODE.SetSQL(QStringLiteral("select qrcode from pedido_venda where cd_pedido = :chave"));
    form->Qy_QRCODE.ParamByName(QStringLiteral("chave"), chave);
    form->Qy_QRCODE.Open();
    form->Mostrar_QrCode();

    auto pagamentos = DM2->Nova_Consulta();
    pagamentos->SetSQL(QStringLiteral("select * from pedido_venda_recebimento where cd_pedido = :chave"));
    pagamentos->ParamByName(QStringLiteral("chave"), chave);
    pagamentos->Open();
    QStringList linhas;
    for (pagamentos->First(); !pagamentos->Eof(); pagamentos->Next())
        linhas << pagamentos->FieldByName(QStringLiteral("FPAGTO")).AsString().trimmed() + QStringLiteral(" | Valor R$ ") +
                      pagamentos->FieldByName(QStringLiteral("VALOR")).AsCurrency().formatQ(2);
    texto("memo_pagto", linhas.join(QLatin1Char('\r')));

    form->tb_Parametros.Open();
    const QByteArray logo =
        form->tb_Parametros.IsEmpty() ? QByteArray() : form->tb_Parametros.valor(0, QStringLiteral("LOGO_40COL")).toByteArray();
    if (!Aplicar_Logo(r, logo)) return falha(ResultadoPedidoVenda::LogoInvalido);
    if (motivo) *motivo = ResultadoPedidoVenda::Enviado;
    return form;
}

ResultadoPedidoVenda Imprimir_Pedido_80mm(const QString &str, const DadosEmpresaRecibo &empresa) {
    ResultadoPedidoVenda motivo = ResultadoPedidoVenda::NadaAImprimir;
    std::unique_ptr<Tform_fortes_pedido_venda> form = Montar_Pedido_Venda_80mm(str, empresa, &motivo);
    if (!form) return motivo;
    const Relatorio &r = form->RLReport1;
    if (!r.temConteudo()) return ResultadoPedidoVenda::NadaAImprimir;
    DestinoImpressao destino = Destino_Impressao();
    const QString impressora = Impressora_Pedido_Venda();
    ResultadoPedidoVenda resultado = ResultadoPedidoVenda::Enviado;
    if (destino.imprimir && impressora.isEmpty()) {
        dialogos().aviso(QStringLiteral("O pedido de venda não foi impresso: nenhuma impressora está escolhida para ele. Escolha a "
                                        "\"Impressora Caixa\" em Configurações, aba \"Impressoras\", e imprima de novo."),
                         QStringLiteral("ATENÇÃO"));
        destino.imprimir = false;
        resultado = ResultadoPedidoVenda::SemImpressora;
    }
    Enviar_Ao_Destino(r, impressora, destino);

    if (lerIni(kIni_SALVAR_PDF) != QLatin1String("1")) return resultado;
    const QString arquivo = Arquivo_Pdf_Pedido_Venda();
    QString erro;
    if (!QDir().mkpath(QFileInfo(arquivo).absolutePath())) {
        erro = QStringLiteral("a pasta não pôde ser criada");
    } else if (Gerar_Pdf(r, arquivo, &erro) == ResultadoPdf::Gerado) {
        return resultado;
    }
    dialogos().aviso(QStringLiteral("Não foi possível salvar o PDF do pedido em \"%1\": %2").arg(arquivo, erro));
    return ResultadoPedidoVenda::PdfNaoGravado;
}
