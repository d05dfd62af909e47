#include "order_board/cancelamento_pedido.h"

#include "online_orders/api/ifood_cliente.h"
#include "online_orders/api/tabelas_app.h"
#include "order_board/nuvem_quadro.h"
#include "order_board/status_pedido.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/funcoes.h"
#include "shell/registro/estoque_pedido.h"
#include "shell/registro/gravar_registro.h"

#include <QTime>

#include <utility>
#include <vector>

namespace {

struct TPedidoCancelar {
    QString orderid, feito_por, cd_entrega_texto;
    qint64 cd_entrega = 0;
    qint64 cd_pedido_app = 0;
    qint64 numero_entrega = 0;
    int etapa_livre = 0;
};

TPedidoCancelar lerPedido(const QString &orderid) {
    auto q = Abrir_Consulta(QStringLiteral("select * from pedidos where orderid=?"), {orderid});
    if (q->IsEmpty()) throw ErroGravacao(QStringLiteral("O pedido %1 não foi encontrado.").arg(orderid));
    TPedidoCancelar p;
    const auto texto = [&](const char *c) { return q->FieldByName(QLatin1String(c)).AsString().trimmed(); };
    p.orderid = orderid;
    p.feito_por = texto("FEITO_POR");
    p.cd_entrega_texto = texto("CD_ENTREGA");
    p.cd_entrega = p.cd_entrega_texto.toLongLong();
    p.cd_pedido_app = q->FieldByName(QStringLiteral("CD_PEDIDO_APP")).AsLargeInt();
    p.numero_entrega = q->FieldByName(QStringLiteral("NUMERO_ENTREGA")).AsLargeInt();
    p.etapa_livre = Primeira_Etapa_Livre(texto("STATUS1"), texto("STATUS2"), texto("STATUS3"), texto("STATUS4"));
    return p;
}

void excluir(const char *tabela, qint64 cd_entrega) {
    Modo_Nuvem().Replicar_Nuvem = 1;
    Excluir_Registro(QLatin1String(tabela), QStringLiteral("cd_entrega"), cd_entrega);
}

// The order's rows of the day out: receivable titles, sales, receipts and cash book, with their
// history twins. The cash book is this station's own book: it is not mirrored.
void removerMovimento(qint64 cd_entrega) {
    excluir("contas_receber", cd_entrega);
    excluir("produtos_vendidos", cd_entrega);
    excluir("recebimento", cd_entrega);
    Executar_Comando(QStringLiteral("delete from livro_caixa where cd_entrega=?"), {cd_entrega});
    excluir("produtos_vendidos_mov", cd_entrega);
    excluir("recebimento_mov", cd_entrega);
    Executar_Comando(QStringLiteral("delete from livro_caixa_mov where cd_entrega=?"), {cd_entrega});
}

void fecharMonitor(qint64 numero_entrega) {
    Executar_Comando(QStringLiteral("update monitor_producao set pronto=6 where pronto=0 and modulo='DELIVERY' and numero=?"),
                     {QString::number(numero_entrega)});
}

// The timeline slot and the status, mirrored as a change of the order (an app order the cloud copy
// does not hold gets no row there); key `chave` (ORDERID or CD_ENTREGA).
void gravarCancelado(const TPedidoCancelar &p, bool marcar_linha_tempo, bool chave_orderid) {
    std::vector<TParSql> pares;
    if (marcar_linha_tempo && p.etapa_livre > 0) {
        pares.push_back({QStringLiteral("STATUS%1").arg(p.etapa_livre), Linha_Tempo_Pedido::Cancelado});
        pares.push_back({QStringLiteral("STATUS%1HORA").arg(p.etapa_livre), QTime::currentTime().toString(QStringLiteral("hh:mm"))});
    }
    pares.push_back({QStringLiteral("STATUS"), Status_Pedido::Cancelado});
    if (chave_orderid) Alterar_Pedido(QStringLiteral("ORDERID"), p.orderid, pares);
    else Alterar_Pedido(QStringLiteral("CD_ENTREGA"), TValorSql::Inteiro(p.cd_entrega), pares);
}

// Only an inbox row that exists: the writer would otherwise make an empty one.
void gravarIfoodCancelado(const QString &orderid) {
    if (Abrir_Consulta(QStringLiteral("select count(*) from ifood_pedidos where orderid=?"), {orderid})->Fields(0).AsLargeInt() == 0) return;
    Gravar_Registro(QStringLiteral("IFOOD_PEDIDOS"), QStringLiteral("STATUS"), Status_Pedido::Cancelado, false);
    Modo_Nuvem().Replicar_Nuvem = 1;
    Gravar_Registro(QStringLiteral("IFOOD_PEDIDOS"), QStringLiteral("ORDERID"), orderid, true);
}

void exigir(bool gravado, const QString &orderid) {
    if (!gravado) throw ErroGravacao(QStringLiteral("O cancelamento do pedido %1 não foi gravado.").arg(orderid));
}

} // namespace

int Primeira_Etapa_Livre(const QString &status1, const QString &status2, const QString &status3, const QString &status4) {
    const QString etapas[] = {status1, status2, status3, status4};
    for (int i = 0; i < 4; ++i)
        if (etapas[i].trimmed().isEmpty()) return i + 1;
    return 0;
}

TFimCancelamento Cancelar_Pedido_Loja(const QString &orderid) {
    const TPedidoCancelar p = lerPedido(orderid);
    if (!E_Numero(p.cd_entrega_texto)) return TFimCancelamento::Chave_Invalida;
    const bool app = p.feito_por == Origem_Pedido::App;
    if (app && !Nuvem_Conectada()) return TFimCancelamento::Sem_Nuvem;
    if (Modo_Nuvem().Nivel_Estacao > 1 && Nuvem_Conectada()) {
        // The cloud row's "Cancelado" takes the slot the local timeline takes (none when the
        // four are filled).
        const TEnderecoApp e = Endereco_Pedido_App(p.feito_por, p.cd_pedido_app, p.cd_entrega);
        if (e.valor > 0) {
            const QString etapa = p.etapa_livre > 0 ? QStringLiteral("STATUS%1=?, status%1hora=?, ").arg(p.etapa_livre) : QString();
            std::vector<TValorSql> valores;
            if (p.etapa_livre > 0) {
                valores.emplace_back(Linha_Tempo_App::Cancelado);
                valores.emplace_back(QTime::currentTime().toString(QStringLiteral("hh:mm")));
            }
            valores.emplace_back(Status_App::Cancelado);
            valores.emplace_back(e.valor);
            // An app order is cancelled where its customer sees it, or not at all; a store order's
            // cloud row follows from the outbox when the cloud went away.
            if (!Nuvem_Quadro_Executar(QStringLiteral("update app_pedidos set %1status=? where %2=?").arg(etapa, e.coluna), valores, !app) &&
                app)
                return TFimCancelamento::Sem_Nuvem;
        }
    }
    exigir(Executar_Unidade([&] {
               removerMovimento(p.cd_entrega);
               Devolver_Estoque_Pedido(p.cd_entrega);
               fecharMonitor(p.numero_entrega);
               gravarCancelado(p, true, false);
               return true;
           }),
           orderid);
    return TFimCancelamento::Cancelado;
}

void cancelar_pedido(const QString &orderid, bool marcar_linha_tempo) {
    exigir(Executar_Unidade([&] {
               gravarIfoodCancelado(orderid);
               if (Abrir_Consulta(QStringLiteral("select count(*) from pedidos where orderid=?"), {orderid})->Fields(0).AsLargeInt() == 0)
                   return true;
               const TPedidoCancelar p = lerPedido(orderid);
               removerMovimento(p.cd_entrega);
               fecharMonitor(p.numero_entrega);
               Devolver_Estoque_Pedido(p.cd_entrega);
               gravarCancelado(p, marcar_linha_tempo, true);
               return true;
           }),
           orderid);
}

QString Cancelar_Pedido_Ifood(const QString &orderid, const QString &codigo_cancelamento) {
    QString recusa;
    try {
        Ifood_Solicitar_Cancelamento(orderid, codigo_cancelamento);
    } catch (const ErroIfood &e) {
        recusa = e.mensagem();
    }
    // iFood's answer does not keep the order open here: the store stopped making it.
    cancelar_pedido(orderid, !recusa.isEmpty());
    return recusa;
}
