#include "order_board/despacho.h"

#include "online_orders/api/ifood_cliente.h"
#include "online_orders/api/tabelas_app.h"
#include "order_board/nuvem_quadro.h"
#include "order_board/quadro_pedidos.h"
#include "order_board/status_pedido.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/registro/gravar_registro.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTime>

namespace {

struct TPedidoDespacho {
    qint64 cd_entrega = 0;
    qint64 cd_pedido_app = 0;
    bool tem_numero = false;
    QString orderid, feito_por, tipo_pedido;
    TEnderecoApp Endereco() const { return Endereco_Pedido_App(feito_por, cd_pedido_app, cd_entrega); }
    bool Ifood() const { return feito_por == Origem_Pedido::IFood; }
};

TPedidoDespacho lerLinha(const TConsulta &q) {
    TPedidoDespacho p;
    p.cd_entrega = q.FieldByName(QStringLiteral("CD_ENTREGA")).AsLargeInt();
    p.cd_pedido_app = q.FieldByName(QStringLiteral("CD_PEDIDO_APP")).AsLargeInt();
    p.tem_numero = !q.FieldByName(QStringLiteral("NUMERO_ENTREGA")).AsString().trimmed().isEmpty();
    p.orderid = q.FieldByName(QStringLiteral("ORDERID")).AsString().trimmed();
    p.feito_por = q.FieldByName(QStringLiteral("FEITO_POR")).AsString().trimmed();
    p.tipo_pedido = q.FieldByName(QStringLiteral("TIPO_PEDIDO")).AsString().trimmed();
    return p;
}

std::vector<TPedidoDespacho> lerPedidos(const QString &sql, const QVariantList &parametros = {}) {
    auto q = Abrir_Consulta_Quadro(sql, parametros);
    std::vector<TPedidoDespacho> r;
    for (; !q->Eof(); q->Next()) r.push_back(lerLinha(*q));
    return r;
}

TPedidoDespacho lerPedido(qint64 cd_entrega) {
    const auto r = lerPedidos(QStringLiteral("select * from pedidos where cd_entrega=?"), {cd_entrega});
    if (r.empty()) throw ErroGravacao(QStringLiteral("O pedido %1 não foi encontrado.").arg(cd_entrega));
    return r.front();
}

// Whether the order has a row of its own in app_pedidos to change.
bool temLinhaNuvem(const TPedidoDespacho &p) { return p.Endereco().valor > 0; }

// A cloud failure is the cloud's: it must never pass for the loss of the local database server,
// which the program-wide error handling answers by ending the program (nuvem_quadro.h).
void nuvem(const QString &sql, const std::vector<TValorSql> &valores) { Nuvem_Quadro_Executar(sql, valores); }

QString horaMinuto() { return QTime::currentTime().toString(QStringLiteral("hh:mm")); }

std::vector<TItemEntregador> lerEntregadores(const QString &sql, bool doCpf) {
    auto q = Abrir_Consulta(sql);
    std::vector<TItemEntregador> r;
    for (; !q->Eof(); q->Next()) {
        TItemEntregador e;
        e.codigo = SomenteNumeros(q->Fields(0).AsString().trimmed());
        e.nome = q->Fields(1).AsString().trimmed();
        if (!doCpf && e.codigo.isEmpty() && e.nome.isEmpty()) continue;
        r.push_back(e);
    }
    return r;
}

// The courier's finished deliveries leave the couriers' app before his new run shows there.
void esconderEntregues(const QString &codigo) {
    nuvem(QStringLiteral("update app_pedidos set visivel=0 where visivel=1 and status_entrega in (?,?) and ENTREGADOR_CODIGO=?"),
          {Status_Entrega_App::Entregue, Status_Entrega_App::Entregue_Baixado, codigo});
}

} // namespace

std::vector<TItemEntregador> Entregadores_Cadastrados() {
    return lerEntregadores(QStringLiteral("select cpf, reduzido from funcionarios where funcao='ENTREGADOR' order by reduzido"), true);
}

std::vector<TItemEntregador> Entregadores_Aguardando() {
    return lerEntregadores(QStringLiteral("select ENTREGADOR_CODIGO, ENTREGADOR_NOME from PEDIDOS where status='4.1 - AGUARDANDO INICIO "
                                          "ENTREGA' group by ENTREGADOR_CODIGO, ENTREGADOR_NOME"),
                           false);
}

QByteArray Foto_Entregador() {
    static const QByteArray foto = [] {
        QImage img(96, 96, QImage::Format_RGB32);
        img.fill(QColor(223, 112, 0));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(48, 30), 16, 16);
        p.drawRoundedRect(QRectF(24, 50, 48, 30), 10, 10);
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPointF(26, 82), 9, 9);
        p.drawEllipse(QPointF(70, 82), 9, 9);
        p.end();
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "BMP");
        return bytes;
    }();
    return foto;
}

void Confirmar_Entregador(const TItemEntregador &entregador, const std::vector<qint64> &pedidos) {
    TVarQuadro &v = Quadro_Vars();
    v.Codigo_Entregador = entregador.codigo;
    v.Nome_Entregador = entregador.nome;
    for (const qint64 cd : pedidos) {
        const TPedidoDespacho p = lerPedido(cd);
        Contexto_Pedido().Pedido_Atual = p.orderid;
        Contexto_Pedido().Pedido_App_Atual = QString::number(p.cd_pedido_app);
        Gravar_Pedido_Local(p.orderid, {{QStringLiteral("ENTREGADOR_CODIGO"), entregador.codigo},
                                        {QStringLiteral("ENTREGADOR_NOME"), entregador.nome},
                                        {QStringLiteral("STATUS"), Status_Pedido::Aguardando_Inicio}});
        const bool espelhado = p.feito_por.isEmpty() || Pedido_Espelhado(p.feito_por);
        // Sent now, or waiting in the outbox while the cloud is away: the courier's app gets the
        // same change either way.
        if (espelhado && temLinhaNuvem(p)) {
            const TEnderecoApp e = p.Endereco();
            nuvem(QStringLiteral("update app_pedidos set ENTREGADOR_CODIGO=? where %1=?").arg(e.coluna), {entregador.codigo, e.valor});
        }
    }
}

bool Iniciar_Entrega_Pedidos(const TItemEntregador &entregador, const std::vector<qint64> &pedidos, const QByteArray &foto) {
    TVarQuadro &v = Quadro_Vars();
    v.Codigo_Entregador = entregador.codigo;
    v.Nome_Entregador = entregador.nome;
    v.Entregador_Escolhido = entregador.Texto();
    bool ifood = false;
    for (const qint64 cd : pedidos) {
        const TPedidoDespacho p = lerPedido(cd);
        if (p.Ifood()) {
            ifood = true;
            continue;
        }
        if (!p.tem_numero) continue;
        Contexto_Pedido().Pedido_Atual = p.orderid;
        // The step decodes the courier by position: the code padded to its 12 characters.
        Chamar_pedido_saiu_para_entrega(cd, entregador.codigo.leftJustified(12, QLatin1Char(' '), true) + QStringLiteral(" - ") +
                                                entregador.nome,
                                        foto);
    }
    return ifood;
}

int Iniciar_Entregas_Entregador(const QString &codigo, const QByteArray &foto) {
    const std::vector<TPedidoDespacho> pedidos = lerPedidos(
        QStringLiteral("select * from pedidos where status='4.1 - AGUARDANDO INICIO ENTREGA' and ENTREGADOR_CODIGO=?"), {codigo});
    const auto espelhado = [](const TPedidoDespacho &p) { return Pedido_Espelhado(p.feito_por); };
    if (std::any_of(pedidos.begin(), pedidos.end(), espelhado)) esconderEntregues(codigo);
    int saidas = 0;
    for (const TPedidoDespacho &p : pedidos) {
        Contexto_Pedido().Pedido_Atual = p.orderid;
        Contexto_Pedido().Pedido_App_Atual = QString::number(p.cd_pedido_app);
        const QString hora = horaMinuto();
        if (espelhado(p)) {
            if (temLinhaNuvem(p)) {
                const TEnderecoApp e = p.Endereco();
                nuvem(QStringLiteral("update app_pedidos set STATUS3=?, status3hora=?, status=?, visivel=1, ENTREGADOR_CODIGO=? where %1=?")
                          .arg(e.coluna),
                      {Linha_Tempo_App::Saiu_Para_Entrega, hora, Status_App::Saiu_Para_Entrega, codigo, e.valor});
            }
            Garantir_Linha_Entregador(codigo, foto);
        }
        std::vector<TParSql> pares;
        if (p.Ifood() && Ifood_Ativo()) {
            if (p.tipo_pedido == kTipoDelivery) Ifood_Despachar(p.orderid);
        } else {
            pares = {{QStringLiteral("STATUS3"), Linha_Tempo_Pedido::Saiu_Para_Entrega}, {QStringLiteral("STATUS3HORA"), hora}};
        }
        const QDateTime agora = QDateTime::currentDateTime();
        pares.push_back({QStringLiteral("DATA_SAIU_ENTREGA"), agora.date()});
        pares.push_back({QStringLiteral("HORA_SAIU_ENTREGA"), QTime(agora.time().hour(), agora.time().minute(), agora.time().second())});
        pares.push_back({QStringLiteral("STATUS"), Status_Pedido::Saiu_Para_Entrega});
        Gravar_Pedido_Local(p.orderid, pares);
        ++saidas;
    }
    return saidas;
}

int Marcar_Todos_Entregues() {
    const std::vector<TPedidoDespacho> pedidos =
        lerPedidos(QStringLiteral("select * from pedidos where status = '5 - SAIU PARA ENTREGA' order by NUMERO_ENTREGA"));
    for (const TPedidoDespacho &p : pedidos) Chamar_pedido_entregue(p.cd_entrega);
    return static_cast<int>(pedidos.size());
}

bool Voltar_Para_Aguardando(qint64 cd_entrega) {
    if (Modo_Nuvem().Nivel_Estacao == 1) return false;
    const TPedidoDespacho p = lerPedido(cd_entrega);
    if (p.Ifood()) return false;
    Gravar_Pedido_Local(p.orderid, {{QStringLiteral("STATUS"), Status_Pedido::Aguardando_Inicio}});
    if (!temLinhaNuvem(p)) return true;
    const TEnderecoApp e = p.Endereco();
    return Nuvem_Quadro_Executar(
        QStringLiteral("update app_pedidos set visivel=0, status_entrega=?, status=?, entregando_pedido=? where %1=?").arg(e.coluna),
        {Status_Entrega_App::Aguardando, Status_App::Pronto, kEntregandoPedidoPronto, e.valor});
}

void Iniciar_Entrega_Menu(qint64 cd_entrega, const QByteArray &foto) {
    const TPedidoDespacho p = lerPedido(cd_entrega);
    if (p.Ifood() && Ifood_Ativo() && p.tipo_pedido == kTipoDelivery) Ifood_Despachar(p.orderid);
    const QDateTime agora = QDateTime::currentDateTime();
    const QString hora = agora.toString(QStringLiteral("hh:mm"));
    // From the menu every order leaves with its timeline slot, iFood and take-out orders too.
    Gravar_Pedido_Local(p.orderid, {{QStringLiteral("STATUS3"), Linha_Tempo_Pedido::Saiu_Para_Entrega},
                                    {QStringLiteral("STATUS3HORA"), hora},
                                    {QStringLiteral("DATA_SAIU_ENTREGA"), agora.date()},
                                    {QStringLiteral("HORA_SAIU_ENTREGA"), QTime(agora.time().hour(), agora.time().minute(), agora.time().second())},
                                    {QStringLiteral("STATUS"), Status_Pedido::Saiu_Para_Entrega}});
    if (Pedido_Espelhado(p.feito_por)) {
        const QString codigo =
            Abrir_Consulta(QStringLiteral("select ENTREGADOR_CODIGO from pedidos where cd_entrega=?"), {cd_entrega})->Fields(0).AsString().trimmed();
        esconderEntregues(codigo);
        if (temLinhaNuvem(p)) {
            const TEnderecoApp e = p.Endereco();
            nuvem(QStringLiteral("update app_pedidos set STATUS3=?, status3hora=?, status=?, visivel=1 where %1=?").arg(e.coluna),
                  {Linha_Tempo_App::Saiu_Para_Entrega, hora, Status_App::Saiu_Para_Entrega, e.valor});
        }
        Garantir_Linha_Entregador(codigo, foto);
    }
    if (!p.Ifood()) Lancar_Recebimentos_Pedido(cd_entrega);
}

void Definir_Entregador_Pedido(qint64 cd_entrega, const TItemEntregador &entregador) {
    const TPedidoDespacho p = lerPedido(cd_entrega);
    TVarQuadro &v = Quadro_Vars();
    v.Codigo_Entregador = entregador.codigo;
    v.Nome_Entregador = entregador.nome;
    Gravar_Pedido_Local(p.orderid, {{QStringLiteral("ENTREGADOR_CODIGO"), entregador.codigo}, {QStringLiteral("ENTREGADOR_NOME"), entregador.nome}});
    if (p.Ifood() || !temLinhaNuvem(p)) return;
    if (!Pedido_Espelhado(p.feito_por) && !p.feito_por.isEmpty()) return;
    const TEnderecoApp e = p.Endereco();
    nuvem(QStringLiteral("update app_pedidos set ENTREGADOR_CODIGO=? where %1=?").arg(e.coluna), {entregador.codigo, e.valor});
}
