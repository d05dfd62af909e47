#include "printing/recibo_pdv.h"

#include "printing/fonte_venda.h"
#include "printing/bandas_recibo.h"
#include "printing/form_imprimir_mesa.h"
#include "printing/linhas_pagamento.h"
#include "printing/saida_impressora.h"
#include "printing/visualizacao.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"

namespace {

QString lerIni(const TChaveIni &chave) {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    return Ler_Ini(ini, chave);
}

void valor(Relatorio &r, const QString &slot, Currency v) { r.elemento(slot).definirTexto(v.formatQ(2)); }

} // namespace

void Aplicar_Logo_Ou_Omitir(Relatorio &relatorio, const QByteArray &logo, const QString &slot) {
    const LogoCarregado carregado = Carregar_Logo(logo);
    if (!carregado.ok) {
        dialogos().aviso(QStringLiteral("O logotipo gravado nas configurações não é uma imagem PNG, BMP ou JPEG "
                                        "e o recibo foi impresso sem ele."));
        Fechar_Espaco_Logo(relatorio, slot);
        return;
    }
    relatorio.elemento(slot).definirImagem(carregado.imagem);
    if (carregado.imagem.isNull()) Fechar_Espaco_Logo(relatorio, slot);
}

ReciboPdvMontado Montar_Recibo_Pdv(TipoReciboPdv tipo, const QString &n_pedido, bool quarenta, VariaveisConta &v,
                                   const QDateTime &agora) {
    const qint64 chave = Chave_Pedido(n_pedido);
    const QString pedido = QString::number(chave);
    const bool comanda = tipo == TipoReciboPdv::Comanda;
    ReciboPdvMontado m;
    // A sale of an earlier business day is read from the history tables.
    const QString venda = comanda ? QStringLiteral("comanda") : QStringLiteral("pdv");
    const TLeituraHistorico historico(Venda_Arquivada(venda, QStringLiteral("cd_pedido"), chave));

    auto linha = DM2->Nova_Consulta();
    linha->SetSQL(QStringLiteral("select * from ") + Tabela_Venda(venda) + QStringLiteral(" where cd_pedido = :chave"));
    linha->ParamByName(QStringLiteral("chave"), chave);
    linha->Open();
    if (linha->Eof()) return m;
    const auto campo = [&](const char *nome) { return linha->FieldByName(QString::fromLatin1(nome)); };

    if (quarenta) m.form = std::make_unique<Tform_imprimir_PDV>();
    else m.form = std::make_unique<Tform_imprimir_PDV_32>();
    Relatorio &r = comanda ? m.form->RLReport2 : m.form->RLReport1;
    m.relatorio = &r;
    const QString s = comanda ? QStringLiteral("_03") : QString();
    const auto slot = [&](const char *nome) { return QString::fromLatin1(nome) + s; };

    r.elemento(slot("lb_numero_pedido"))
        .definirTexto(comanda ? QStringLiteral("Nº PEDIDO: ") + pedido + QStringLiteral("  -  COMANDA: ") +
                                    campo("NUMERO").AsString().trimmed()
                              : QStringLiteral("Nº PEDIDO: ") + campo("CD_PEDIDO_INTERNO").AsString().trimmed());
    Preencher_Bloco_Empresa(r, v.empresa, !comanda, slot("lb_fantasia"), slot("lb_endereco"));
    r.elemento(slot("lb_data_hora")).definirTexto(Texto_Data_Hora(QDateTime(campo("DATA").AsDate(), campo("HORA").AsTime())));

    m.form->tb_Parametros.Open();
    const auto parametro = [&](const char *nome) {
        return m.form->tb_Parametros.IsEmpty() ? QVariant() : m.form->tb_Parametros.valor(0, QString::fromLatin1(nome));
    };
    if (!comanda && lerIni(kIni_IMPRIMIR_SENHA_BALCAO) == QLatin1String("1")) {
        r.banda(QStringLiteral("rl_senha")).visivel = true;
        r.elemento(QStringLiteral("lb_senha"))
            .definirTexto(QStringLiteral("Senha # ") + parametro("SENHA").toString().trimmed() + QStringLiteral(" #"));
    }

    valor(r, slot("lb_sub"), campo(comanda ? "SUBTOTAL" : "SUB_TOTAL").AsCurrency());
    valor(r, slot("lb_desconto"), campo("DESCONTO").AsCurrency());
    valor(r, slot("lb_acrescimo"), campo("ACRESCIMO").AsCurrency());
    valor(r, slot("lb_troco"), campo("TROCO").AsCurrency());
    valor(r, slot("lb_total"), campo("TOTAL").AsCurrency());
    r.elemento(slot("RLLabel_cabecalho")).definirTexto(quarenta ? kCabecalhoReciboPdv40 : kCabecalhoReciboPdv32);

    const QString pagamentos = comanda ? BUSCAR_FPAGTO_COMANDA(pedido, v.Valor_Pix_Pagamentos)
                                       : BUSCAR_FPAGTO_PDV(pedido, v.Valor_Pix_Pagamentos);
    r.elemento(slot("lb_forma_pagamento")).definirTexto(pagamentos);
    if (v.Valor_Pix_Pagamentos > Currency() && Chaves_Pix_Preenchidas())
        Imprimir_Qr_Pix_Das_Configuracoes(r, v.Valor_Pix_Pagamentos,
                                          (comanda ? QStringLiteral("COMANDA") : QStringLiteral("BALCAO")) + pedido,
                                          v.Texto_Aux, comanda ? QStringLiteral("img_qrcode_REST") : QStringLiteral("img_qrcode"));

    Aplicar_Logo_Ou_Omitir(r, parametro("LOGO_40COL").toByteArray(), slot("img_logo"));
    r.elemento(slot("lb_msg")).definirTexto(Mensagem_Com_Assinatura(parametro("MSG_40COL").toString(), v.Assinatura_Nota_Pendente));

    if (comanda) {
        m.form->Qy_Descricao_Comanda.SetSQL(
            QStringLiteral("select * from ") + Tabela_Venda(QStringLiteral("comanda_descricao")) +
            QStringLiteral(" where cd_pedido = :chave order by cd_desc"));
        m.form->Qy_Descricao_Comanda.ParamByName(QStringLiteral("chave"), chave);
        m.form->Qy_Descricao_Comanda.Open();
    } else {
        m.form->Query_Descricao.SetSQL(
            QStringLiteral("select codigo, descricao, unitario, sum(quantidade) as quantidade, obs, sum(total) as total "
                           "from ") + Tabela_Venda(QStringLiteral("pdv_descricao")) +
            QStringLiteral(" where cd_pedido = :chave group by codigo, descricao, unitario, obs"));
        m.form->Query_Descricao.ParamByName(QStringLiteral("chave"), chave);
        m.form->Query_Descricao.Open();
    }

    m.preConta = comanda && campo("ABERTO").AsString().trimmed() == QLatin1String("1");
    if (m.preConta) {
        r.elemento(slot("lb_data_hora")).definirTexto(Texto_Data_Hora(agora));
        auto soma = DM2->Nova_Consulta();
        soma->SetSQL(QStringLiteral("select sum(total) from ") + Tabela_Venda(QStringLiteral("comanda_descricao")) +
                     QStringLiteral(" where cd_pedido = :chave"));
        soma->ParamByName(QStringLiteral("chave"), chave);
        soma->Open();
        const Currency total = soma->Eof() ? Currency() : soma->Fields(0).AsCurrency();
        valor(r, slot("lb_sub"), total);
        valor(r, slot("lb_total"), total);
        for (const char *zero : {"lb_desconto", "lb_acrescimo", "lb_troco"}) valor(r, slot(zero), Currency());
        r.elemento(slot("lb_forma_pagamento")).definirTexto(kPreContaComanda);
    }
    return m;
}

ResultadoConta Imprimir_Recibo_Pdv(TipoReciboPdv tipo, const QString &n_pedido, bool quarenta, VariaveisConta &v,
                                   const QDateTime &agora) {
    QString impressora;
    if (tipo == TipoReciboPdv::Comanda) {
        if (!Perguntar_Imprimir(v.Imprimir_Sem_Perguntar)) return ResultadoConta::Recusada;
        impressora = Impressora_Da_Chave(kIni_porta_imp_caixa);
        if (Impressora_Desligada(impressora)) return ResultadoConta::SemImpressora;
    } else {
        impressora = Impressora_Da_Chave(kIni_porta_imp_caixa);
        if (Impressora_Desligada(impressora)) return ResultadoConta::SemImpressora;
        if (!Perguntar_Imprimir(v.Imprimir_Sem_Perguntar)) return ResultadoConta::Recusada;
    }
    ReciboPdvMontado m = Montar_Recibo_Pdv(tipo, n_pedido, quarenta, v, agora);
    if (!m.form || !m.relatorio->temConteudo()) return ResultadoConta::NadaAImprimir;
    if (m.preConta) {
        // The operator prints from the preview.
        Visualizar_Relatorio(*m.relatorio, impressora);
        return ResultadoConta::Enviada;
    }
    Enviar_Ao_Destino(*m.relatorio, impressora, Destino_Impressao());
    return ResultadoConta::Enviada;
}

ResultadoConta imprimir_pedido_COMANDA(const QString &n_pedido, VariaveisConta &v) {
    return Imprimir_Recibo_Pdv(TipoReciboPdv::Comanda, n_pedido, true, v);
}

ResultadoConta imprimir_pedido_COMANDA_32(const QString &n_pedido, VariaveisConta &v) {
    return Imprimir_Recibo_Pdv(TipoReciboPdv::Comanda, n_pedido, false, v);
}

ResultadoConta imprimir_pedido_PDV(const QString &n_pedido, VariaveisConta &v) {
    return Imprimir_Recibo_Pdv(TipoReciboPdv::Balcao, n_pedido, true, v);
}

ResultadoConta imprimir_pedido_PDV_32(const QString &n_pedido, VariaveisConta &v) {
    return Imprimir_Recibo_Pdv(TipoReciboPdv::Balcao, n_pedido, false, v);
}

ResultadoConta Imprimir_Recibo_Pdv_Tamanho(TipoReciboPdv tipo, const QString &n_pedido, VariaveisConta &v) {
    return Imprimir_Recibo_Pdv(tipo, n_pedido, lerIni(kIni_IMPRESSAO_TAMANHO) == QLatin1String("40"), v);
}

ResultadoConta Imprimir_Senha(const QDateTime &agora) {
    const QString impressora = Impressora_Da_Chave(kIni_porta_imp_caixa);
    if (Impressora_Desligada(impressora)) return ResultadoConta::SemImpressora;
    Tform_imprimir_MESA form;
    form.Qy_Parametros.Open();
    const QString senha = QString::number(Valor_Contador(QStringLiteral("SENHA")));
    form.RL_pizza.elemento(QStringLiteral("lb_pizza_data_hora")).definirTexto(Texto_Data_Hora(agora));
    form.RL_pizza.elemento(QStringLiteral("lb_senha")).definirTexto(QStringLiteral("Senha Nº ") + senha.trimmed());
    Enviar_Ao_Destino(form.RL_pizza, impressora, Destino_Impressao());
    return ResultadoConta::Enviada;
}
