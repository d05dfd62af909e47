/*
 * Builds the receipt of an app order from its rows in the cloud database and hands it to the
 * printer chosen for deliveries. Impressao_Pedido_App settles the printer first, then calls
 * Montar_Recibo_App, which reads the order, payments, items and extras before it fills a label.
 * The rows are held in memory, and the items, with a lookup of their extras, become the data that
 * drives the report. The filled form is handed over only on success, and the caller has to keep it
 * alive while the report is in use, because the report points into it.
 */
#include "printing/recibo_app.h"

#include "shell/comum/catalogo_ini.h"
#include "printing/etapas_impressao.h"
#include "printing/saida_impressora.h"
#include "printing/visualizacao.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/leitura.h"

#include <map>
#include <memory>

namespace {

// One row of a cloud select. Columns are found by name in any case: the app writes them either way.
class LinhaNuvem {
public:
    LinhaNuvem(std::shared_ptr<const QStringList> colunas, QVariantList valores)
        : colunas_(std::move(colunas)), valores_(std::move(valores)) {}
    // The name asked for is raised to capitals and then compared exactly, so colunas_ has to hold
    // capitals: "valor_TaXa_ENTREGA" is looked up as "VALOR_TAXA_ENTREGA". An absent column gives
    // -1.
    int indexOf(const QString &coluna) const { return colunas_->indexOf(coluna.toUpper()); }
    // An index outside the row, including the -1 of an absent column, gives an invalid QVariant
    // instead of failing, so value(coluna) needs no check of its own.
    QVariant value(int i) const { return valores_.value(i); }
    QVariant value(const QString &coluna) const { return value(indexOf(coluna)); }
    const QVariantList &valores() const { return valores_; }

private:
    // Shared by the rows of one select, so a long result keeps a single list of names.
    std::shared_ptr<const QStringList> colunas_;
    QVariantList valores_;
};

// Runs a select on the cloud with one bound key; every row. A failed read throws ErroBanco.
std::vector<LinhaNuvem> lerNuvem(const QString &sql, const QVariant &chave, QStringList *colunas = nullptr) {
    auto q = Nova_Consulta_Nuvem();
    q->SetSQL(sql);
    q->AddParam(chave);
    q->Open();
    const auto nomes = std::make_shared<const QStringList>(q->FieldNames());
    // Filled even when the select returns no rows, so the caller can still define the columns of
    // an empty item list.
    if (colunas) *colunas = *nomes;
    std::vector<LinhaNuvem> linhas;
    for (q->First(); !q->Eof(); q->Next()) {
        QVariantList valores;
        for (int i = 0; i < q->FieldCount(); ++i) valores << q->Fields(i).Value();
        linhas.emplace_back(nomes, std::move(valores));
    }
    return linhas;
}

QString texto(const LinhaNuvem &r, const char *coluna) {
    const int i = r.indexOf(QString::fromLatin1(coluna));
    return i < 0 ? QString() : Ler_Texto(r.value(i)).trimmed();
}

// An absent column counts as zero.
Currency moeda(const LinhaNuvem &r, const char *coluna) {
    const int i = r.indexOf(QString::fromLatin1(coluna));
    return i < 0 ? Currency() : Ler_Moeda(r.value(i));
}

// Amounts the app keeps as text ("12.5", "12,50"): points become commas, thousands points go,
// and an empty or unreadable text counts as zero.
Currency valorTexto(const LinhaNuvem &r, const char *coluna) {
    const QString t = texto(r, coluna);
    if (t.isEmpty()) return Currency();
    return Texto_Para_Moeda(Tirar_Pontos_Valor(Ponto_Para_Virgula(t))).value_or(Currency());
}

// A value that does not read as a date is printed as it was stored, so the receipt still shows
// what the app wrote; horaApp does the same for the time.
QString dataApp(const LinhaNuvem &r) {
    const int i = r.indexOf(QStringLiteral("data"));
    if (i < 0) return {};
    const QDate d = Ler_Data(r.value(i));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : Ler_Texto(r.value(i)).trimmed();
}

QString horaApp(const LinhaNuvem &r) {
    const int i = r.indexOf(QStringLiteral("hora"));
    if (i < 0) return {};
    const QTime h = Ler_Hora(r.value(i));
    return h.isValid() ? h.toString(QStringLiteral("hh:mm:ss")) : Ler_Texto(r.value(i)).trimmed();
}

void rotulo(Relatorio &r, const char *slot, const QString &t) { r.elemento(QString::fromLatin1(slot)).definirTexto(t); }

} // namespace

ReciboMontado Montar_Recibo_App(const QString &ORDERID, const DadosEmpresaRecibo &empresa) {
    ReciboMontado m;
    bool numero = false;
    // An empty text, letters or a number too big for 64 bits clear `numero`; the function then
    // returns without a form and without telling the operator.
    const qint64 chave = ORDERID.trimmed().toLongLong(&numero);
    if (!numero) return m;

    if (!Nuvem_Conectada()) {
        dialogos().aviso(kMensagemNuvemCaiu);
        m.resultado = ResultadoRecibo::NuvemIndisponivel;
        return m;
    }

    // Owned here until the very end: an early return destroys the half-filled form. The references
    // f and r survive the final move, since that passes on the pointer and leaves the object where
    // it is.
    auto form = std::make_unique<Tform_imprimir_pedido>();
    Tform_imprimir_pedido &f = *form;
    Relatorio &r = f.RLReport_App;
    std::vector<LinhaNuvem> pedido, pagamentos, itens;
    QStringList colunasItens;
    std::map<qint64, std::vector<AdicionalApp>> adicionais;
    // The cloud reads are finished before the first label is set, so a connection lost at any of
    // them ends in one warning and one result.
    try {
        pedido = lerNuvem(QStringLiteral("select * from app_pedidos where cd_pedido = ?"), chave);
        if (pedido.empty()) return m;
        pagamentos = lerNuvem(QStringLiteral("select * from app_pedidos_recebimento where cd_pedido = ?"), chave);
        itens = lerNuvem(QStringLiteral("select * from app_pedidos_descricao where cd_pedido = ?"), chave, &colunasItens);
        for (const LinhaNuvem &item : itens) {
            const qint64 cd_desc = Ler_Inteiro(item.value(QStringLiteral("cd_desc")));
            // Items may share a cd_desc, and its extras are read once: items 7, 7 and 9 cost two
            // selects. The next line creates the entry before reading, so an item without extras
            // also counts as done.
            if (adicionais.count(cd_desc)) continue;
            std::vector<AdicionalApp> &lista = adicionais[cd_desc];
            for (const LinhaNuvem &a :
                 lerNuvem(QStringLiteral("select * from app_pedidos_descricao_adicion where cd_desc = ? order by id"), cd_desc))
                lista.push_back({texto(a, "codigo"), texto(a, "nome"), moeda(a, "preco")});
        }
    } catch (const ErroBanco &) {
        dialogos().aviso(kMensagemNuvemCaiu);
        m.resultado = ResultadoRecibo::NuvemIndisponivel;
        return m;
    }
    const LinhaNuvem &p = pedido.front();

    rotulo(r, "lb_numero_entrega_app", QStringLiteral("Pedido nº ") + texto(p, "cd_pedido") +
                                           QStringLiteral(" App (Aguardando confirmação)"));
    rotulo(r, "lb_n_pedido_app", QString());
    const QString tipo = texto(p, "tipo_pedido");
    QString tipoTexto;
    if (tipo == QLatin1String("DELIVERY")) tipoTexto = QStringLiteral("MOTOBOY / DELIVERY");
    else if (tipo == QLatin1String("INDOOR")) tipoTexto = QStringLiteral("CONSUMO INTERNO ");
    else if (tipo == QLatin1String("RETIRAR")) tipoTexto = QStringLiteral("RETIRAR IMEDIATO");
    // The match above is exact, capitals included; a type outside the three leaves the text empty
    // and prints "**".
    rotulo(r, "lb_tipo_entrega_app", QLatin1Char('*') + tipoTexto + QLatin1Char('*'));

    Preencher_Bloco_Empresa(r, empresa, false, QStringLiteral("lb_fantasia_app"), QStringLiteral("lb_endereco_app"));
    rotulo(r, "lb_data_hora_app", QStringLiteral("Data: ") + dataApp(p) + QStringLiteral(" Hora: ") + horaApp(p));

    const Currency total = moeda(p, "total");
    const Currency taxa = moeda(p, "valor_TaXa_ENTREGA");
    // The stored total is taken without the delivery fee: 50,00 plus a fee of 5,00 prints 55,00 as
    // the amount to pay.
    const Currency totalGeral = total + taxa;
    rotulo(r, "lb_sub_app", total.formatQ(2));
    rotulo(r, "lb_tx_entrega_app", taxa.formatQ(2));
    rotulo(r, "lb_desconto_app", QStringLiteral("0,00"));
    rotulo(r, "lb_acrescimo_app", QStringLiteral("0,00"));
    rotulo(r, "lb_total_app", totalGeral.formatQ(2));
    const Currency trocoPara = valorTexto(p, "troco_para");
    // Change is counted from the amount with the fee: 100,00 handed over for 55,00 prints 45,00.
    // With no amount given the label is not touched.
    if (trocoPara > Currency()) rotulo(r, "lb_troco_app", (trocoPara - totalGeral).formatQ(2));
    rotulo(r, "RLLabel28", kCabecalhoRecibo40);

    // The first row read supplies the line; an order without payment rows leaves it blank.
    rotulo(r, "lb_forma_pagamento_app",
           pagamentos.empty() ? QString()
                              : texto(pagamentos.front(), "fpagto") + QStringLiteral(" R$ ") +
                                    valorTexto(pagamentos.front(), "recebido").formatQ(2));

    QStringList cliente;
    cliente << QStringLiteral("Nome: ") + texto(p, "cliente");
    cliente << QStringLiteral("End.: ") + texto(p, "endereco") + QLatin1Char(' ') + texto(p, "numero") + QStringLiteral(" - ") +
                   texto(p, "bairro") + QStringLiteral(" - ") + texto(p, "cidade");
    if (!texto(p, "telefone").isEmpty()) cliente << QStringLiteral("Telefone: ") + texto(p, "telefone");
    if (!texto(p, "recebedor").isEmpty()) cliente << QStringLiteral("Recebedor: ") + texto(p, "recebedor");
    // The empty string puts a blank line between the customer's details and the note.
    if (!texto(p, "obs").isEmpty()) cliente << QString() << QStringLiteral("--> Obs: ") + texto(p, "obs");
    rotulo(r, "lb_cliente_app", cliente.join(QLatin1Char('\r')));

    f.tb_Parametros.Open();
    const bool semParametros = f.tb_Parametros.IsEmpty();
    // Without a settings row an empty logo is passed on, and the message label is blanked further
    // down.
    const QByteArray logo = semParametros ? QByteArray() : f.tb_Parametros.valor(0, QStringLiteral("LOGO_40COL")).toByteArray();
    if (!Aplicar_Logo(r, logo, QStringLiteral("img_logo2"))) {
        m.resultado = ResultadoRecibo::LogoInvalido;
        return m;
    }
    // Has to follow Aplicar_Logo, which works on img_logo2: the form's other report takes its
    // picture from there.
    f.RLReport1.elemento(QStringLiteral("img_logo")).definirImagem(r.elemento(QStringLiteral("img_logo2")).imagem);
    rotulo(r, "lb_msg_app", semParametros ? QString() : f.tb_Parametros.valor(0, QStringLiteral("MSG_40COL")).toString().trimmed());

    // The items drive the app receipt: an order without items shows nothing.
    ConjuntoDados &d = f.Query_Descricao_My.dados;
    // Columns go in before rows because a row is a bare list of values, matched to the names by
    // position.
    d.definirColunas(colunasItens);
    for (const LinhaNuvem &item : itens) d.adicionarLinha(item.valores());
    // The map is captured by copy, since the form keeps this function after the local map is gone.
    // An unknown cd_desc yields an empty list.
    f.adicionaisApp = [adicionais](const QVariant &cd_desc) {
        const auto it = adicionais.find(Ler_Inteiro(cd_desc));
        return it == adicionais.end() ? std::vector<AdicionalApp>() : it->second;
    };
    f.Calcular_Descricao_My();
    // The report gets a pointer to data inside the form, so the two must live and die together.
    r.definirDadosPrincipais(&d);

    m.form = std::move(form);
    // Here Enviado means only that the form is complete; nothing has been printed yet.
    m.resultado = ResultadoRecibo::Enviado;
    return m;
}

ResultadoRecibo Impressao_Pedido_App(const QString &ORDERID, const DadosEmpresaRecibo &empresa) {
    const QString impressora = Impressora_Da_Chave(kIni_porta_imp_delivery);
    // Checked before the cloud is touched, so a switched-off printer costs no reads and raises no
    // connection warning.
    if (Impressora_Desligada(impressora)) return ResultadoRecibo::SemImpressora;
    ReciboMontado m = Montar_Recibo_App(ORDERID, empresa);
    if (m.resultado != ResultadoRecibo::Enviado) return m.resultado;
    // An order can be found and still have no items; it stops here instead of producing an empty
    // receipt.
    if (!m.form->RLReport_App.temConteudo()) return ResultadoRecibo::NadaAImprimir;
    Visualizar_Relatorio(m.form->RLReport_App, impressora);
    return ResultadoRecibo::Enviado;
}
