#include "bancada/rotinas_estacao.h"

#include "floor/encerramento_mesa.h"
#include "floor/fechamento_mesa.h"
#include "sales/lancamento_mesa.h"
#include "sales/mapa_mesas.h"
#include "sales/pagamento.h"
#include "sales/salao.h"
#include "floor/telas.h"
#include "online_orders/agendador.h"
#include "printing/telas.h"
#include "printing/tickets_setor.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/nuvem.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/registro_telas.h"
#include "shell/registro/sql_pendente.h"


#include <exception>

namespace {

// Runs a routine; whatever it throws becomes a failed outcome with the error's text.
template <class F> TResultadoOp protegido(F &&rotina) {
    try {
        return rotina();
    } catch (const ErroBanco &e) {
        return {TDesfechoOp::Falhou, e.mensagem()};
    } catch (const ErroGravacao &e) {
        return {TDesfechoOp::Falhou, e.mensagem()};
    } catch (const std::exception &e) {
        return {TDesfechoOp::Falhou, QString::fromStdString(e.what())};
    }
}

TResultadoOp pelaMensagem(const QString &mensagem, const QString &etapa = {}) {
    TResultadoOp r;
    r.desfecho = Classificar_Mensagem(mensagem);
    r.mensagem = mensagem;
    r.etapa = etapa;
    return r;
}

} // namespace

TDesfechoOp Classificar_Mensagem(const QString &mensagem) {
    // The texts of a workstation that got there second: the table waits for its bill, is being
    // closed or was closed by another, or its bill changed under the closing screen.
    static const char *kRecusas[] = {"status de conferência", "em fechamento",      "sendo fechad",     "já foi fechad",
                                     "já está fechad",        "fechada por outra",  "fechada em outra", "não está aberta",
                                     "não está mais aberta",  "mudou",              "mudaram",          "novos itens",
                                     "itens foram alterados", "liberado para outras estações", "sendo gravados em outra estação"};
    const QString m = mensagem.toLower();
    for (const char *r : kRecusas)
        if (m.contains(QString::fromUtf8(r))) return TDesfechoOp::Recusado;
    return TDesfechoOp::Falhou;
}

bool Falha_De_Chave(const QString &mensagem) {
    const QString m = mensagem.toLower();
    return m.contains(QLatin1String("ch_primaria")) || m.contains(QLatin1String("gerar chave")) ||
           (m.contains(QStringLiteral("outra estação")) && m.contains(QLatin1String("parametros")));
}

std::vector<TProdutoLoja> Produtos_Da_Loja() {
    std::vector<TProdutoLoja> r;
    auto q = Abrir_Consulta(QStringLiteral("select codigo from produtos order by codigo"));
    for (; !q->Eof(); q->Next())
        if (const auto p = Procurar_Produto_Mesa(q->Fields(0).AsString().trimmed())) r.push_back({p->codigo, Texto_Valor(p->venda)});
    return r;
}

void Iniciar_Estacao() {
    // The cloud as the main window's show opens it: the configured mode, one connection attempt.
    Modo_Nuvem().Nivel_Replicacao = Nivel_Replicacao_Configurado(Ini_Configuracoes(), Ini_Endereco());
    Modo_Nuvem().Nivel_Estacao = 1;
    Reconectar_Nuvem();
    Registro_Telas().Limpar();
    Registro_Tarefas().Limpar();
    Registrar_Telas_Salao();
    Registrar_Telas_Impressao();
    Registro_Tarefas().Executar_Passos(TFaseInicio::Criacao);
    Registro_Tarefas().Executar_Passos(TFaseInicio::Exibicao);
}

TResultadoOp Lancar(int mesa, const TProdutoLoja &produto, const QString &marca, const QString &garcom) {
    return protegido([&] {
        TLancamentoMesa l;
        l.mesa = QString::number(mesa);
        l.codigo = produto.codigo;
        l.quantidade = QStringLiteral("1");
        l.unitario = produto.preco;
        l.obs = marca;
        l.garcom = garcom;
        // No cover charge and no customer name: the store of the harness has neither.
        l.perguntarCouvert = [](Currency) { return 0; };
        l.perguntarCliente = [] { return QString(); };
        const TResultadoLancamento r = Lancar_Item_Mesa(l);
        TResultadoOp o;
        o.cd_pedido = r.cd_pedido;
        o.cd_desc = r.cd_desc;
        o.mensagem = r.mensagem;
        if (r.lancado) o.desfecho = TDesfechoOp::Feito;
        else o.desfecho = r.mensagem.isEmpty() ? TDesfechoOp::Falhou : Classificar_Mensagem(r.mensagem);
        return o;
    });
}

TResultadoOp Imprimir_Ultimos(qint64 cd_pedido) {
    return protegido([&] {
        VariaveisTicket v;
        v.IP_Estacao = Variaveis().principal.IP_Estacao;
        v.Rotulo_Mesa = Salao().Rotulo_Mesa;
        // The map's print after a launch: what that launch claims, nothing of the last batch again.
        const ResultadoLote lote = Imprimir_Ultimos_Mesa(cd_pedido, v, true, LoteMesa::Novos);
        TResultadoOp o;
        o.cd_pedido = cd_pedido;
        o.desfecho = lote.ok() ? TDesfechoOp::Feito : TDesfechoOp::Falhou;
        if (!lote.ok()) o.mensagem = QStringLiteral("Setores sem impressão: ") + lote.setoresComFalha.join(QStringLiteral(", "));
        return o;
    });
}

TResultadoOp Fechar_Mesa(int mesa, const std::function<void(TFaseEstacao)> &passo) {
    const QString texto = Numero_Mesa_000(QString::number(mesa));
    qint64 pedido = 0;
    QString etapa = QStringLiteral("limpeza");
    TResultadoOp r = protegido([&]() -> TResultadoOp {
        // The map: the table's open order, the clean-up of an earlier attempt, the totals it shows.
        pedido = Pedido_Aberto_Mesa(texto);
        if (pedido == 0) {
            TResultadoOp vazio;
            vazio.semPedido = true;
            return vazio;
        }
        Salao().Cd_Pedido_Mesa = pedido;
        passo(TFaseEstacao::Limpeza);
        // The table becomes this workstation's closing, or the closing stops with the map's
        // message; the bill shown is the one the table holds once the closing has it.
        if (const QString recusa = Limpar_Tentativa_Fechamento(pedido); !recusa.isEmpty()) return pelaMensagem(recusa);
        const TPreparoFechamento preparo = Preparar_Fechamento_Mesa(pedido);
        const Currency sub = preparo.conta.subtotal;
        const Currency taxa = preparo.conta.taxa;

        // The closing screen as the map prepares it, and one cash tender of what is due.
        TPagamento pag;
        const Currency devido = sub + taxa - preparo.parciais;
        pag.Abrir(devido, sub - preparo.parciais, taxa, preparo.couvert, preparo.couvert > Currency());
        Fechamento().Emitir_Documento_Fiscal = 0;
        Fechamento().Valor_Total_Pagar = pag.Total_Pagar();
        Salao().Valor_Taxa_Servico = pag.Taxa_Servico();
        pag.Preparar_Valor();
        if (!pag.Registrar(QStringLiteral("DINHEIRO"))) return {TDesfechoOp::Falhou, QStringLiteral("O pagamento não cobriu a conta.")};
        pag.Anexar_Parciais(Pagamentos_Parciais(pedido));
        // The screen waits here for the operator's last key, the table claimed.
        passo(TFaseEstacao::Tela);

        etapa = QStringLiteral("pagamento");
        passo(TFaseEstacao::Pagamento);
        TFechamentoMesa f;
        f.cd_pedido = pedido;
        f.linhas = pag.Linhas();
        f.emitir_documento = 0;
        f.troco = pag.Troco();
        f.desconto = pag.Desconto_Fiscal();
        f.taxa_servico = pag.Taxa_Servico();
        f.conta = preparo.conta;
        const QString erroPagamento = Gravar_Fechamento_Mesa(f);
        if (!erroPagamento.isEmpty()) {
            // The screen closes with the message and the map undoes what a refused closing leaves.
            Desfazer_Fechamento_Recusado(pedido);
            return pelaMensagem(erroPagamento);
        }

        etapa = QStringLiteral("fechamento");
        passo(TFaseEstacao::Fechamento);
        TFechamentoPedido fp;
        fp.cd_pedido = pedido;
        fp.mesa = texto;
        fp.subtotal = sub;
        fp.taxa = pag.Taxa_Servico();
        fp.total = pag.Total_Pagar();
        fp.troco = pag.Troco();
        fp.conta = preparo.conta;
        const QString falha = Concluir_Pedido_Fechado(fp, {});
        if (!falha.isEmpty()) return pelaMensagem(falha);
        return {TDesfechoOp::Feito, QString()};
    });
    r.cd_pedido = pedido;
    if (r.desfecho != TDesfechoOp::Feito && r.etapa.isEmpty()) r.etapa = etapa;
    return r;
}

TResultadoOp Trabalho_Periodico() {
    return protegido([] {
        TResultadoOp o;
        if (!Verificar_Nuvem_Viva()) Reconectar_Nuvem();
        const TResultadoReplay replay = Replicar_SQL_Pendente();
        for (const QString &timer : {kTimer1Segundo, kTimerPing, kTimerComandaEletronica, kTimerEndThread})
            Registro_Tarefas().Executar_Tarefas(timer);
        o.desfecho = replay.falhas == 0 ? TDesfechoOp::Feito : TDesfechoOp::Falhou;
        o.executados = replay.executados;
        o.falhas = replay.falhas;
        o.mensagem = replay.conectado ? replay.ultimoErro : QStringLiteral("nuvem desconectada");
        return o;
    });
}

TResultadoOp Replicar_Outbox() {
    return protegido([] {
        const TResultadoReplay replay = Replicar_SQL_Pendente();
        TResultadoOp o;
        o.desfecho = replay.conectado && replay.falhas == 0 ? TDesfechoOp::Feito : TDesfechoOp::Falhou;
        o.executados = replay.executados;
        o.falhas = replay.falhas;
        o.mensagem = replay.conectado ? replay.ultimoErro : QStringLiteral("nuvem desconectada");
        return o;
    });
}
