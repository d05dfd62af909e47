#include "floor/encerramento_mesa.h"

#include "floor/fechamento_mesa.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/estoque.h"
#include "shell/registro/gravar_registro.h"

#include <QTime>

namespace {

void comando(const char *sql, qint64 cd_pedido) { Executar_Comando(QLatin1String(sql), {cd_pedido}); }

Currency soma(const char *sql, qint64 cd_pedido) {
    auto q = Abrir_Consulta(QLatin1String(sql), {cd_pedido});
    return q->Eof() ? Currency{} : q->Fields(0).AsCurrency();
}

void mudarStatus(qint64 cd_pedido, const char *status) {
    Executar_Comando(QStringLiteral("update mesas set status = ? where cd_pedido = ?"), {QLatin1String(status), cd_pedido});
}

} // namespace

void Pedir_Conta_Mesa(qint64 cd_pedido) { mudarStatus(cd_pedido, "CONTA"); }
void Reativar_Mesa(qint64 cd_pedido) { mudarStatus(cd_pedido, "ABERTO"); }

TPreparoFechamento Preparar_Fechamento_Mesa(qint64 cd_pedido) {
    TPreparoFechamento p;
    p.parciais = soma("select sum(valor) from pagto_parcial where cd_pedido = ?", cd_pedido);
    auto q = Abrir_Consulta(QStringLiteral("select total from mesas_descricao where codigo = '999991' and cd_pedido = ? order by cd_desc"),
                            {cd_pedido});
    if (!q->Eof()) p.couvert = q->Fields(0).AsCurrency();
    return p;
}

void Limpar_Tentativa_Fechamento(qint64 cd_pedido) {
    Executar_Unidade([&] {
        comando("delete from mesas_recebimento where cd_pedido = ?", cd_pedido);
        comando("delete from recebimento where cd_pedido = ?", cd_pedido);
        return true;
    });
}

TAjusteFechamento Ajuste_Fechamento(Currency subtotal, Currency taxa, Currency total) {
    const Currency s = subtotal + taxa;
    if (total >= s) return {Currency{}, total - s};
    return {s - total, Currency{}};
}

void Gravar_Pedido_Fechado(const TFechamentoPedido &f) {
    const auto ajuste = Ajuste_Fechamento(f.subtotal, f.taxa, f.total);
    const QString operador = Operador().Usuario_Nome.trimmed();
    const QDate movimento = Variaveis().movimento.Data_Movimento.date();
    const QDate servidor = Modo_Nuvem().Data_Servidor.isValid() ? Modo_Nuvem().Data_Servidor.date() : QDate::currentDate();
    const int empresa = Variaveis().principal.Cd_Empresa;
    const bool ok = Executar_Unidade([&] {
        // The electronic pads may feed the table again once it is free (sent after the commit).
        if (Modo_Nuvem().Nivel_Replicacao >= 2 && Modo_Nuvem().Conectado_Nuvem)
            Enviar_Comando_Nuvem(QStringLiteral("delete from app_pedido_eletronico where mesa = ?"), {TValorSql(f.mesa)});

        auto itens = Abrir_Consulta(QStringLiteral("select nome, unitario, qtd, total, obs, codigo from mesas_descricao "
                                                   "where cd_pedido = ? order by cd_desc"),
                                    {f.cd_pedido});
        const QString t = QStringLiteral("PRODUTOS_VENDIDOS");
        for (; !itens->Eof(); itens->Next()) {
            const QString codigo = itens->Fields(5).AsString().trimmed();
            const Currency qtd = itens->Fields(2).AsCurrency();
            Gravar_Registro(t, QStringLiteral("NOME"), itens->Fields(0).AsString().trimmed(), false);
            Gravar_Registro(t, QStringLiteral("UNITARIO"), itens->Fields(1).AsCurrency(), false);
            Gravar_Registro(t, QStringLiteral("QUANTIDADE"), qtd, false);
            Gravar_Registro(t, QStringLiteral("TOTAL"), itens->Fields(3).AsCurrency(), false);
            Gravar_Registro(t, QStringLiteral("COMPLEMENTO"), itens->Fields(4).AsString().trimmed(), false);
            Gravar_Registro(t, QStringLiteral("CD_EMPRESA"), TValorSql::Inteiro(empresa), false);
            Gravar_Registro(t, QStringLiteral("UNIDADE"), QStringLiteral("un"), false);
            Gravar_Registro(t, QStringLiteral("CODIGO"), codigo, false);
            Gravar_Registro(t, QStringLiteral("cd_pedido"), TValorSql::Inteiro(f.cd_pedido), false);
            Gravar_Registro(t, QStringLiteral("operador"), operador, false);
            Gravar_Registro(t, QStringLiteral("DATA_MOVIMENTO"), movimento, false);
            Gravar_Registro(t, QStringLiteral("DATA"), servidor, false);
            const qint64 chave = Gerar_Chave(QStringLiteral("CD_DESC"));
            Modo_Nuvem().Replicar_Nuvem = 1;
            if (!Gravar_Registro(t, QStringLiteral("CD_DESC"), TValorSql::Inteiro(chave), true)) return false;
            Estoque_Saida(codigo, qtd);
        }

        const QString m = QStringLiteral("mesas");
        Gravar_Registro(m, QStringLiteral("HORA_FECHAMENTO"), QTime::fromString(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")),
                                                                                QStringLiteral("hh:mm:ss")), false);
        Gravar_Registro(m, QStringLiteral("status"), QStringLiteral("FECHADO"), false);
        Gravar_Registro(m, QStringLiteral("SUBTOTAL"), f.subtotal, false);
        Gravar_Registro(m, QStringLiteral("TAXA"), f.taxa, false);
        Gravar_Registro(m, QStringLiteral("DESCONTO"), ajuste.desconto, false);
        Gravar_Registro(m, QStringLiteral("ACRESCIMO"), ajuste.acrescimo, false);
        Gravar_Registro(m, QStringLiteral("TOTAL"), f.total, false);
        Gravar_Registro(m, QStringLiteral("TROCO"), f.troco, false);
        Modo_Nuvem().Replicar_Nuvem = 0;
        if (!Gravar_Registro(m, QStringLiteral("cd_pedido"), TValorSql::Inteiro(f.cd_pedido), true)) return false;

        comando("update mesas_descricao set pago = 1 where cd_pedido = ?", f.cd_pedido);
        comando("delete from mesa_descricao_temp where cd_pedido = ?", f.cd_pedido);
        comando("delete from PAGTO_PARCIAL where cd_pedido = ?", f.cd_pedido);
        Executar_Comando(QStringLiteral("update monitor_producao set pronto = 6 where pronto = 0 and modulo = 'MESA' and numero = ?"),
                         {f.mesa});
        return true;
    });
    if (!ok) throw ErroGravacao(QStringLiteral("O fechamento da mesa não foi gravado."));
}

QString Concluir_Pedido_Fechado(const TFechamentoPedido &f, const std::vector<qint64> &lancamentosFuncionario) {
    const QString erro = Falha_Do_Passo([&] { Gravar_Pedido_Fechado(f); });
    if (erro.isEmpty()) return {};
    // What an undo that fails too leaves is cleared by the table's next closing; the first
    // failure is what to read.
    Falha_Do_Passo([&] { Desfazer_Fechamento_Mesa(f.cd_pedido, lancamentosFuncionario); });
    const std::optional<TDocumentoVenda> documento = Documento_Emitido_Lido(QStringLiteral("MESA"), f.cd_pedido);
    return documento ? Mensagem_Fechamento_Preservado_Mesa(documento, erro) : erro;
}

void Desfazer_Fechamento_Recusado(qint64 cd_pedido) {
    Modo_Nuvem().Replicar_Nuvem = 1;
    Excluir_Registro(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("cd_pedido"), TValorSql::Inteiro(cd_pedido));
    Modo_Nuvem().Replicar_Nuvem = 0;
}

TConsumoMesa Consumo_Mesa(qint64 cd_pedido) {
    TConsumoMesa c;
    auto q = Abrir_Consulta(QStringLiteral("select sum(qtd), codigo, nome, unitario, sum(total) from mesas_descricao "
                                           "where cd_pedido = ? group by codigo, nome, unitario"),
                            {cd_pedido});
    for (; !q->Eof(); q->Next())
        c.itens.push_back({q->Fields(1).AsString().trimmed(), q->Fields(2).AsString().trimmed(), q->Fields(0).AsCurrency(),
                           q->Fields(3).AsCurrency(), q->Fields(4).AsCurrency()});
    auto p = Abrir_Consulta(QStringLiteral("select forma_pagamento, valor from PAGTO_PARCIAL where cd_pedido = ? order by cd_desc"),
                            {cd_pedido});
    for (; !p->Eof(); p->Next()) c.parciais.push_back({p->Fields(0).AsString().trimmed(), p->Fields(1).AsCurrency()});
    c.parcial = soma("select sum(valor) from pagto_parcial where cd_pedido = ?", cd_pedido);
    c.sub = soma("select sum(total) from mesas_descricao where cd_pedido = ?", cd_pedido);
    c.taxa = soma("select sum(tx_servico) from mesas_descricao where cd_pedido = ?", cd_pedido);
    return c;
}
