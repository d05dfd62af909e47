/*
 * Wraps a coupon cancellation in the operator's dialogs. One routine prints the SAT extract and
 * turns a print exception into a warning; the other asks for a justification, sends the NFC-e
 * event and shows the answer. The operator's confirmation comes back through the shared
 * Emissao().Resposta_Sefaz, not through the result of exec().
 */
#include "floor/unit_cancelamento_cupom.h"

#include "fiscal_issuing/administration/unit_ret_sefaz.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "shell/comum/dialogos.h"

#include <QLatin1Char>

namespace {
const QString kAtencao = QStringLiteral("ATENÇÃO");
}

void Imprimir_Cancelamento_Sat_Avisando() {
    try {
        Imprimir_Cancelamento_Sat();
    } catch (const std::exception &e) {
        dialogos().aviso(QStringLiteral("O CF-e foi cancelado, mas o extrato do cancelamento não foi impresso.\n") + Mensagem_Falha(e),
                         kAtencao);
    }
}

bool Cancelar_NFCe_Com_Justificativa(QWidget *pai, const TCupomVenda &cupom,
                                     const std::function<bool(QString *justificativa)> &pedirJustificativa,
                                     QByteArray *resposta) {
    QString justificativa;
    if (!pedirJustificativa || !pedirJustificativa(&justificativa)) return false;
    // Blanks at either end don't count towards the minimum, though the text is sent as typed.
    if (justificativa.trimmed().size() < kJustificativaMinima) {
        dialogos().informacao(kMsgJustificativaCurta, kAtencao);
        return false;
    }
    const TRespostaCancelamento r = Enviar_Cancelamento_NFCe(cupom, justificativa);
    if (!r.falhas.isEmpty()) dialogos().aviso(r.falhas.join(QLatin1Char('\n')), kAtencao);
    Tform_ret_sefaz d(pai);
    d.Mostrar_Resposta(QString::fromUtf8(r.resposta), r.retornoWS, r.cStat, r.nProt);
    // Emptied before the dialog runs, so a "SIM" left by an earlier cancellation can't pass for
    // this one's confirmation.
    Emissao().Resposta_Sefaz.clear();
    d.exec();
    if (Emissao().Resposta_Sefaz != QLatin1String("SIM")) return false;
    *resposta = r.resposta;
    return true;
}
