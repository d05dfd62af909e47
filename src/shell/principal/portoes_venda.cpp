/*
 * Decides whether a sales entry may go on, from the business day, the register's status and the
 * notes waiting to be sent. The gates are chained with &&, so a refusal keeps the later ones from
 * being asked. Movimento and Atendimento share oferecerCaixa for the offer of a cash opening. The
 * register's status is queried afresh at each call, so an opening that has just ended is taken
 * into account.
 */
#include "shell/principal/portoes_venda.h"

#include "shell/comum/dialogos.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/movimento.h"
#include "shell/principal/navegacao.h"
#include "shell/comum/variaveis_globais.h"

namespace {

int contar(const QString &sql) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    q->Open();
    return q->IsEmpty() ? 0 : q->Fields(0).AsInteger();
}

}  // namespace

int Notas_Contingencia_Pendentes(bool todasAreas) {
    int n = contar(QStringLiteral("select count(*) as tot from mesas where nfce_contingencia=1")) +
            contar(QStringLiteral("select count(*) as tot from pdv where nfce_contingencia=1"));
    if (!todasAreas) return n;
    // The order pads' and delivery orders' fiscal columns come with a schema upgrade: a database
    // not yet upgraded has no offline note there.
    for (const char *tabela : {"comanda", "pedidos"}) {
        // The try sits inside the loop so that a failure on one table still lets the other be
        // counted; a failed count leaves n as it was.
        try {
            n += contar(QStringLiteral("select count(*) as tot from %1 where nfce_contingencia=1").arg(QLatin1String(tabela)));
        } catch (const ErroBanco &) {
        }
    }
    return n;
}

bool Caixa_Aberto() {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select * from parametros"));
    q->Open();
    // No row in parametros counts as closed. The comparison is case-sensitive.
    return !q->IsEmpty() && q->FieldByName(QStringLiteral("caixa_status")).AsString().trimmed() == QLatin1String("ABERTO");
}

void TPortoesVenda::Contingencia() {
    if (Notas_Contingencia_Pendentes() <= 0) return;
    if (!dialogos().pergunta(BotaoPadrao::Sim, kMsgContingenciaPendente)) return;
    // The contingency screen reads it and sends the pending notes at once.
    Navegacao_Vars().Enviar_Contingencia_Agora = 1;
    if (servicos_.Abrir_Contingencia) servicos_.Abrir_Contingencia();
}

bool TPortoesVenda::oferecerCaixa(bool esconderPainel) {
    if (servicos_.Informar_Caixa_Fechado)
        servicos_.Informar_Caixa_Fechado(kMsgCaixaFechado);
    else
        dialogos().informacao(kMsgCaixaFechado, kTituloCaixaFechado);
    // With no Abrir_Caixa supplied, the operator still gets the message and the gate answers
    // false.
    return servicos_.Abrir_Caixa && servicos_.Abrir_Caixa(esconderPainel);
}

bool TPortoesVenda::Movimento(bool esconderPainel) {
    if (armazem_.Ler_Estado().movimento_aberto != 0) return true;
    return oferecerCaixa(esconderPainel);
}

bool TPortoesVenda::Caixa() { return Caixa_Aberto(); }

bool TPortoesVenda::Todos() {
    Contingencia();
    return Movimento() && Caixa();
}

bool TPortoesVenda::Pedidos() { return Movimento(false) && Caixa(); }

bool TPortoesVenda::Atendimento() {
    // Unlike Movimento, this also offers the opening when the day is open but the register is
    // closed. The final Caixa() queries the status again, because an opening that ended with OK
    // does not by itself prove the register open.
    if (!Variaveis().movimento.Movimento_Aberto || !Caixa_Aberto()) {
        if (!oferecerCaixa(true)) return false;
    }
    return Caixa();
}
