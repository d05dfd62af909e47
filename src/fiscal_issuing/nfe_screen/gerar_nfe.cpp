/*
 * Drives one saved note through the fiscal engine: settings first, then the check of an earlier
 * send still awaiting its answer, then the number, the build from the screen's text and the send.
 * The order matters, because a waiting note has to be settled before another number is drawn for
 * it. The form is both source and display: its fields feed the build, and number, key and status
 * are written back to it. The engine outlives the call, so each run sets the options it depends on
 * and clears the note list before building.
 */
#include "fiscal_issuing/nfe_screen/gerar_nfe.h"

#include "fiscal_engine/nfe/zaru_nfe.h"
#include "fiscal_issuing/administration/unit_ret_sefaz.h"
#include "fiscal_issuing/nfe_screen/enviar_nfe.h"
#include "fiscal_issuing/nfe_screen/montar_nfe.h"
#include "fiscal_issuing/nfe_screen/nota_eletronica.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_eletronica.h"
#include "fiscal_issuing/utilitarios_fiscais.h"
#include "shell/comum/dialogos.h"
#include "shell/controles/unit_sombra.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "shell/operadores/unit_senha.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>

namespace {

constexpr int kSombra = 3;

// Amounts and dates are copied as the text on screen, with no parsing here, so Montar_NFe receives
// what the operator sees. The note's key comes from Nota_Eletronica(), not from a field of the
// form.
TTelaNFe lerTela(Tform_nota_fiscal_eletronica &t) {
    TTelaNFe r;
    r.cd_nota = Nota_Eletronica().Cd_Nota_Atual;
    r.natureza = t.combo_natureza->currentText();
    r.finalidade = t.combo_finalidade->currentIndex();
    r.emissao = t.edit_emissao->text();
    r.uf = t.edit_uf->text();
    r.frete = t.edit_frete->text();
    r.seguro = t.edit_seguro->text();
    r.outras_despesas = t.edit_outras_despesas->text();
    r.total_desconto = t.edit_total_desconto->text();
    r.total_produtos = t.edit_total_produtos->text();
    r.bc_icms_total = t.edit_bc_icms_total->text();
    r.valor_icms_total = t.edit_valor_icms_total->text();
    r.total_nota = t.edit_total_nota->text();
    r.itens = t.Itens();
    return r;
}

void mostrarResposta(QWidget *pai, const QString &resposta, const QString &envelope) {
    Tform_ret_sefaz d(pai);
    d.MemoResp->setPlainText(resposta);
    d.memoRespWS->setPlainText(envelope);
    d.WBResposta->setPlainText(Preparar_Visualizacao_XML(resposta));
    // This hour is the workstation's clock when the answer is shown, not a time read from the
    // answer.
    d.Label3->setText(QStringLiteral("HORA EMISSÃO NF-e: ") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    d.Label1->clear();
    d.Label2->clear();
    d.Button1->hide();
    d.Button2->setEnabled(true);
    d.Button2->setText(QStringLiteral("OK"));
    d.Hint = QStringLiteral("ENVIO");
    Exibir_Sobre_Sombra(d, kSombra);
}

} // namespace

bool Gerar_NFe(Tform_nota_fiscal_eletronica &tela) {
    const qint64 cd_nota = Nota_Eletronica().Cd_Nota_Atual;
    const TMotoresFiscais *m = Motores_Fiscais();
    // Both engines are dereferenced below: ZARuNFe1 holds and sends the note, ZARuNFe2 is prepared
    // with it and handed to Enviar_NFe.
    if (!m || !m->ZARuNFe1 || !m->ZARuNFe2) throw EZARuNFeException("Componente fiscal não configurado.");
    TZARuNFe &motor = *m->ZARuNFe1;
    // The NFC-e issue of a closing may have left its model and receipt on the engine.
    motor.Configuracoes.Geral.SetModeloDF(TdfeModeloDF::moNFe);
    motor.Configuracoes.Geral.VersaoDF = TdfeVersaoDF::ve400;
    motor.Configuracoes.RespTec.IdCSRT = 0;
    motor.Configuracoes.RespTec.CSRT.clear();
    if (m->ZARuNFeDANFERave1) motor.SetDANFE(m->ZARuNFeDANFERave1);
    // The company's authoriser, the environment and the certificate as they stand now: a
    // certificate changed since the start is the one SEFAZ sees, and a missing one stops the send
    // before a number is drawn.
    const QString falta = Preparar_Motores_Fiscais(motor, *m->ZARuNFe2);
    if (!falta.isEmpty()) {
        dialogos().aviso(QStringLiteral("NF-e NÃO EMITIDA: ") + falta);
        return false;
    }

    // These callbacks capture the form by reference, so they must not be kept or called after this
    // function returns.
    TAcoesEnvioNFe acoes;
    acoes.mostrarResposta = [&tela](const QString &resposta, const QString &envelope) { mostrarResposta(&tela, resposta, envelope); };
    acoes.abrirNotasGravadas = [&tela] { tela.bt_abrirClick(); };
    acoes.enviarEmail = [&tela] { tela.Enviar_NFe_Email(); };
    const auto mostrarAutorizada = [&tela](NotaFiscal &nota) {
        // The number is padded to six digits, so 123 shows as 000123; a longer number is shown
        // whole.
        tela.edit_numero_dav->setText(QStringLiteral("%1").arg(nota.NFe.Ide.nNF, 6, 10, QLatin1Char('0')));
        tela.edit_chave->setText(QString::fromStdString(nota.NumID()));
        tela.edit_status->setText(QStringLiteral("Autorizado"));
    };

    // Autorizada relies on the check leaving the note it found as the first one in the engine,
    // since no note has been built here yet.
    switch (Conferir_NFe_Aguardando(cd_nota, motor, acoes)) {
    case TConferenciaAguardando::Autorizada: mostrarAutorizada(motor.NotasFiscais.Items(0)); return true;
    case TConferenciaAguardando::Bloqueada: return false;
    case TConferenciaAguardando::Livre: break;
    }

    TPerguntasNFe perguntas;
    perguntas.texto = tela.Pedir_Texto;
    perguntas.autorizar = [&tela](const QString &codigo) { return Pedir_Autorizacao(codigo, kSombra, 255, &tela); };
    perguntas.escolherReferenciada = [&tela] {
        // The function object may be empty, and calling it then would throw
        // std::bad_function_call.
        if (Abrir_Notas_Devolucao) Abrir_Notas_Devolucao(&tela);
    };
    const auto numero = Numero_NFe(perguntas);
    if (!numero) {
        tela.edit_numero_dav->setText(QStringLiteral("ERROR"));
        return false;
    }
    tela.edit_numero_dav->setText(QStringLiteral("%1").arg(*numero, 6, 10, QLatin1Char('0')));

    // Whatever an earlier run or the waiting check left in the engine must go first, so that the
    // send carries this note alone.
    motor.NotasFiscais.Clear();
    NotaFiscal &nota = motor.NotasFiscais.Add();
    Montar_NFe(nota.NFe, lerTela(tela), *numero, perguntas);
    const TResultadoEnvioNFe r = Enviar_NFe(cd_nota, motor, *m->ZARuNFe2, acoes);
    if (r == TResultadoEnvioNFe::Autorizada) {
        mostrarAutorizada(nota);
        return true;
    }
    // Every result other than Autorizada ends here: the key of the note just built is shown, and
    // the operator sees it as waiting.
    tela.edit_chave->setText(QString::fromStdString(nota.NumID()));
    tela.edit_status->setText(QStringLiteral("Aguardando"));
    return false;
}
