/*
 * Carries out the NF-e screen's commands: save and send, cancel or delete, and the correction
 * letter. Instalar_Comandos_Nfe places them in the screen class's function pointers. They work on
 * the note whose key is in Nota_Eletronica().Cd_Nota_Atual, where 0 means not stored yet, and
 * return early when a check or the operator refuses. SEFAZ requests made here get their engine
 * from motorSefaz, and a cancellation or letter is registered only after the operator has answered
 * the SEFAZ dialog.
 */
#include "fiscal_issuing/nfe_screen/unit_nfe_comandos.h"

#include "fiscal_engine/nfe/zaru_nfe.h"
#include "fiscal_issuing/administration/unit_ret_sefaz.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "fiscal_issuing/nfe_screen/eventos_nfe.h"
#include "fiscal_issuing/nfe_screen/gravar_nfe.h"
#include "fiscal_issuing/nfe_screen/nota_eletronica.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_eletronica.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_venda_pagamento.h"
#include "fiscal_issuing/utilitarios_fiscais.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "shell/controles/unit_sombra.h"
#include "shell/registro/estoque.h"
#include "shell/comum/mensagem_erro.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QDate>
#include <QLineEdit>

namespace {

const QString kAtencao = QStringLiteral("ATENÇÃO");

using T = Tform_nota_fiscal_eletronica;

void selecionar(QLineEdit *e) {
    e->selectAll();
    e->setFocus();
}

// The payment and transport dialog over the shade; true when the operator finished it.
bool pagamentoAceito(T &f) {
    Tform_nota_fiscal_venda_pagamento d(&f);
    // The total comes from the box's Hint and not from its visible text, as it does when the note
    // is written.
    d.Definir_Total(Moeda_Nfe(T::Hint(f.edit_total_nota)));
    return Exibir_Sobre_Sombra(d, 3) == QDialog::Accepted;
}

// Collects the note from two places: the header and the tax figures from the screen's boxes, and
// the instalments, transport data and links to the order and quote from the shared state. Call it
// after the payment and transport dialog has been accepted, so that it picks up what was settled
// there.
TNfeParaGravar notaDaTela(T &f) {
    const TEstadoNfe &e = Nota_Eletronica();
    TNfeParaGravar n;
    n.cd_nota = e.Cd_Nota_Atual;
    n.cliente = f.edit_cliente->text();
    n.vendedor = f.combo_vendedor->currentText();
    n.natureza_operacao = f.combo_natureza->currentText();
    // With nothing selected the index is -1, which is stored as 0.
    n.finalidade = f.combo_finalidade->currentIndex() < 0 ? 0 : f.combo_finalidade->currentIndex();
    n.status = f.edit_status->text();
    n.chave = f.edit_chave->text();
    n.seguro = Valor_Nfe(f.edit_seguro->text());
    n.frete = Valor_Nfe(f.edit_frete->text());
    n.icms_bc = Valor_Nfe(f.edit_bc_icms_total->text());
    n.icms_valor = Valor_Nfe(f.edit_valor_icms_total->text());
    n.outras = Valor_Nfe(f.edit_outras_despesas->text());
    n.icms_bc_sub = Valor_Nfe(f.edit_bc_icms_sub_total->text());
    n.icms_sub = Valor_Nfe(f.edit_icms_sub_valor->text());
    n.desconto = Valor_Nfe(f.edit_total_desconto->text());
    n.total_produtos = Valor_Nfe(T::Hint(f.edit_total_produtos));
    n.total = Valor_Nfe(T::Hint(f.edit_total_nota));
    n.itens = f.Itens();
    n.parcelas = e.ClientDataSet1;
    n.transportadora = e.NFe_Transportadora;
    n.volume = e.NFe_Volumes;
    n.especie = e.NFe_Especie;
    n.marca = e.NFe_Marca;
    n.peso_bruto = e.NFe_Peso_Bruto;
    n.peso_liquido = e.NFe_Peso_Liquido;
    n.inf_complementar = e.NFe_Inf_Complementar;
    n.frete_por_conta = e.NFe_Frete_Por_Conta;
    n.cd_orcamento = e.Cd_Orcamento_Nota;
    // The order's key counts only while the note is marked as coming from an order. Otherwise 0
    // goes in, even if a key is still in the state.
    n.cd_pedido = e.Nota_De_Pedido ? e.Cd_Pedido_Nota : 0;
    n.notas_aceitas = e.Notas_Do_Documento_Aceitas;
    n.data_venda = e.Data_Venda;
    return n;
}

} // namespace

// The order is checks, payment dialog and question, write, then send. Nothing is written before
// the operator has accepted both the dialog and the question. A new note shows the payment dialog
// first and asks last, while a stored one asks first.
void Gravar_Nfe_Tela(T &f) {
    TEstadoNfe &e = Nota_Eletronica();
    f.edit_emissao->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    const QString status = f.edit_status->text().trimmed();
    // A note already authorised or cancelled is turned away before the totals are recalculated.
    if (status == QLatin1String("Autorizado") || status == QLatin1String("Cancelado")) {
        dialogos().aviso(Mensagem_Recusa_Nfe(status == QLatin1String("Autorizado") ? TRecusaNfe::Ja_Enviada : TRecusaNfe::Cancelada),
                         kAtencao);
        selecionar(f.edit_cliente);
        return;
    }
    if (f.Totais_Recusados()) return;
    f.Calcular_Total_Produto();
    const TVerificacaoNfe v = Verificar_Nfe(status, f.edit_cliente->text(), f.combo_vendedor->currentText(), f.Itens());
    // Each refusal puts the operator where it can be put right: the first cell of the items grid,
    // opened as by a double click, the seller box, or the customer box for all the others.
    switch (v.recusa) {
    case TRecusaNfe::Nenhuma: break;
    case TRecusaNfe::Sem_Itens:
        dialogos().informacao(Mensagem_Recusa_Nfe(v.recusa), kAtencao);
        f.mfg->setCurrentCell(0, 0);
        f.mfgDblClick();
        return;
    case TRecusaNfe::Vendedor_Nao_Cadastrado:
        dialogos().aviso(Mensagem_Recusa_Nfe(v.recusa), kAtencao);
        f.combo_vendedor->setFocus();
        return;
    default:
        dialogos().aviso(Mensagem_Recusa_Nfe(v.recusa), kAtencao);
        selecionar(f.edit_cliente);
        return;
    }
    // Hint and text are checked apart, because notaDaTela and the payment dialog read the totals
    // from the Hints. Anything that is not a number becomes "0,00" before the totals are worked
    // out again.
    for (QLineEdit *c : {f.edit_total_nota, f.edit_total_produtos}) {
        if (!E_Numero(T::Hint(c).trimmed())) T::Definir_Hint(c, QStringLiteral("0,00"));
        if (!E_Numero(c->text().trimmed())) c->setText(QStringLiteral("0,00"));
    }
    f.Calcular_Total_Produto();

    if (e.Cd_Nota_Atual == 0) {
        // The sale date follows the server's clock when it is known, and this computer's
        // otherwise. It is set only for a new note, so saving changes leaves it alone.
        const QDateTime servidor = Modo_Nuvem().Data_Servidor;
        e.Data_Venda = servidor.isValid() ? servidor.date() : QDate::currentDate();
        // The items' weight is what the payment page proposes; weights the operator typed over it
        // there stay when the page opens again before the note is finished.
        const QString pesoItens = Peso_Itens_Nfe(f.Itens());
        const Currency proposto = Valor_Nfe(e.NFe_Peso_Proposto);
        // A weight counts as the operator's when it is neither zero nor the last proposal. If 10
        // was proposed and the items now weigh 12, a box still at 10 is replaced by 12. If the
        // operator typed 11 in either box, both weights stay and only the remembered proposal
        // becomes 12.
        auto doOperador = [&](const QString &peso) {
            const Currency v = Valor_Nfe(peso);
            return v != Currency{} && v != proposto;
        };
        if (!doOperador(e.NFe_Peso_Bruto) && !doOperador(e.NFe_Peso_Liquido)) e.NFe_Peso_Bruto = e.NFe_Peso_Liquido = pesoItens;
        e.NFe_Peso_Proposto = pesoItens;
        if (!pagamentoAceito(f)) return;
        if (!dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja finalizar a NF-e?"), kAtencao)) return;
    } else {
        if (!dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"), kAtencao)) return;
        if (!pagamentoAceito(f)) return;
    }

    try {
        // The key is taken over only when the write returns. After an exception Cd_Nota_Atual
        // keeps its old value, so a new note is still new at the next attempt.
        e.Cd_Nota_Atual = TGravar_NFe::Gravar(notaDaTela(f));
    } catch (const ErroGravacao &x) {
        dialogos().aviso(x.mensagem(), kAtencao);
        return;
    } catch (const ErroEstoque &x) {
        dialogos().aviso(x.mensagem() + QStringLiteral("\n\nA NF-e não foi gravada."), kAtencao);
        return;
    }
    // The order and quote the note came from are written; only the rows stand for the note now.
    e.Cd_Orcamento_Nota = 0;
    f.edit_cliente->setFocus();
    f.Marcar_Gravada();
    // Sending is an optional hook. When it is not set, the stored note counts as finished and the
    // screen goes on to a new one.
    if (TGravar_NFe::Enviar_Nota && !TGravar_NFe::Enviar_Nota(f)) {
        // Not sent (no certificate, SEFAZ refused or did not answer): the note stays stored as the
        // screen now shows it, its number, key and status included.
        f.Marcar_Gravada();
        return;
    }
    f.bt_novoClick();
}

namespace {

const QString kPortalConsulta =
    QStringLiteral("https://www.nfe.fazenda.gov.br/portal/consulta.aspx?tipoConsulta=completa&tipoConteudo=XbSeqxE8pl8=");

// Throws when the engines or the NF-e component are not there and never returns null, so callers
// need to be inside a try.
TZARuNFe &motor() {
    const TMotoresFiscais *m = Motores_Fiscais();
    if (!m || !m->ZARuNFe1) throw EZARuNFeException("Componente ZARuNFe não atribuído");
    return *m->ZARuNFe1;
}

// The first engine with the company's authoriser, environment and certificate as they stand
// now, for a request to SEFAZ.
TZARuNFe &motorSefaz() {
    TZARuNFe &m = motor();
    // The text returned names what is missing, and an empty one means ready. Throwing here stops
    // the request before it goes out, and the operator sees the reason.
    const QString falta = Preparar_Motores_Fiscais();
    if (!falta.isEmpty()) throw EZARuNFeException((QStringLiteral("Nada foi enviado à SEFAZ: ") + falta).toStdString());
    return m;
}

// The two database errors carry their own text for the operator and are tried first. Any other
// exception gets a message built around the operation that failed.
QString mensagemDe(const std::exception &e) {
    if (const auto *g = dynamic_cast<const ErroGravacao *>(&e)) return g->mensagem();
    if (const auto *b = dynamic_cast<const ErroBanco *>(&e)) return b->mensagem();
    return Mensagem_Do_Erro(e, QStringLiteral("concluir a operação com a NF-e"));
}

// Reads the row again instead of relying on the screen, since the note may have been deleted after
// it was loaded. The operator has been told when the result is empty, so callers just leave.
std::optional<TNfeEvento> notaGravada() {
    auto n = Ler_Nfe_Evento(Nota_Eletronica().Cd_Nota_Atual);
    if (!n) dialogos().aviso(QStringLiteral("A nota fiscal não está mais gravada."), kAtencao);
    return n;
}

// The answer dialog over the shade; the operator's "SIM" or "NAO".
QString respostaOperador(T &f, const TRespostaEventoNfe &r, const QString &label3 = {}) {
    Tform_ret_sefaz d(&f);
    d.Mostrar_Resposta(r.resposta, r.envelope, r.cStatEvento, r.protocolo);
    d.Label1->setText(QString::number(r.cStatLote));
    if (!label3.isEmpty()) d.Label3->setText(label3);
    // Cleared before the dialog opens, so an answer left from an earlier one can't count for this
    // one. Closing without answering therefore gives an empty string.
    Emissao().Resposta_Sefaz.clear();
    Exibir_Sobre_Sombra(d, 3);
    return Emissao().Resposta_Sefaz;
}

void excluir(T &f, const TNfeEvento &n) {
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Essa NF-e ainda não foi enviada. Deseja fazer a exclusão da mesma?"), kAtencao)) return;
    // A note left waiting may have been authorised after all: SEFAZ is asked before it goes.
    if (n.status == QLatin1String("Aguardando") && !n.chave.isEmpty()) {
        // After an exception only mensagem is filled in and situacao keeps its initial value,
        // which then decides whether the deletion goes on.
        TConsultaNfe c;
        try {
            c = Consultar_Nfe_Sefaz(motorSefaz(), n.chave);
        } catch (const std::exception &e) {
            c.mensagem = mensagemDe(e);
        }
        if (c.situacao == TSituacaoSefazNfe::Autorizada) {
            // The stored note is brought in line with SEFAZ first. The screen is then reset and
            // loaded again, so it shows the status just recorded.
            Registrar_Nfe_Autorizada(n.cd_nota, n.chave);
            dialogos().aviso(QStringLiteral("A SEFAZ informa que esta NF-e está autorizada; ela foi registrada como autorizada e não "
                                            "foi excluída."),
                             kAtencao);
            f.bt_novoClick();
            f.carregar_nota(n.cd_nota);
            return;
        }
        // Without an answer from SEFAZ the note is kept. Any other result than this and authorised
        // lets the deletion go ahead.
        if (c.situacao == TSituacaoSefazNfe::Falhou) {
            dialogos().aviso(QStringLiteral("Não foi possível consultar a situação da NF-e na SEFAZ; a exclusão não foi feita.\n\n") +
                                 c.mensagem,
                             kAtencao);
            return;
        }
    }
    try {
        Excluir_Nfe(n.cd_nota);
    } catch (const ErroGravacao &e) {
        dialogos().aviso(e.mensagem(), kAtencao);
        return;
    }
    f.bt_novoClick();
}

void cancelar(T &f, const TNfeEvento &n, const QString &status) {
    // Only an authorised note can be cancelled. Any other status that gets here ends without a
    // message.
    if (status != QLatin1String("Autorizado")) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma o cancelamento da NF-e?"), kAtencao)) return;
    const auto justificativa = f.Pedir_Texto(QStringLiteral("WebServices Cancelamento"), QStringLiteral("Justificativa"), QString());
    if (!justificativa) return;
    // Counted without the blanks at either end, so a text made only of spaces is refused.
    if (justificativa->trimmed().size() < kJustificativaMinimaNfe) {
        dialogos().informacao(QStringLiteral("Tamanho mínimo para descrição do motivo do cancelamento 15 caracteres."), kAtencao);
        return;
    }
    TRespostaEventoNfe r;
    try {
        r = Enviar_Cancelamento_Nfe(motorSefaz(), n, *justificativa);
    } catch (const std::exception &e) {
        dialogos().aviso(mensagemDe(e), kAtencao);
        return;
    }
    // The request has already gone out, so failing to store the answer only warns. The operator
    // still sees the answer and can confirm the cancellation.
    try {
        Gravar_Resposta_Cancelamento_Nfe(n.cd_nota, r.resposta.toUtf8());
    } catch (const std::exception &e) {
        dialogos().aviso(mensagemDe(e), kAtencao);
    }
    const QString hora = QStringLiteral("HORA EMISSÃO NF-e: ") + n.hora.toString(QStringLiteral("HH:mm:ss"));
    // Only "SIM" registers the cancellation. With "NAO", or when the dialog is just closed, the
    // note stays on screen with its status unchanged.
    if (respostaOperador(f, r, hora) != QLatin1String("SIM")) return;
    try {
        Confirmar_Cancelamento_Nfe(n, *justificativa);
    } catch (const ErroGravacao &e) {
        dialogos().aviso(e.mensagem(), kAtencao);
        return;
    }
    f.bt_novoClick();
}

} // namespace

void Cancelar_Nfe_Tela(T &f) {
    const QString status = f.edit_status->text().trimmed();
    if (Nota_Eletronica().Cd_Nota_Atual == 0 || status == QLatin1String("Cancelado")) return;
    const auto n = notaGravada();
    if (!n) return;
    // An empty status or "Aguardando" leads to deletion, and any other to cancellation:
    // "Autorizado" goes to cancelar. The choice follows the status on screen, while excluir looks
    // at the status in the row to decide whether SEFAZ must be asked.
    if (!status.isEmpty() && status != QLatin1String("Aguardando")) cancelar(f, *n, status);
    else excluir(f, *n);
}

void Carta_Correcao_Nfe_Tela(T &f) {
    if (Nota_Eletronica().Cd_Nota_Atual == 0) return;
    if (!dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Confirma a emissão da carta de correção?"), kAtencao)) return;
    const auto n = notaGravada();
    if (!n) return;
    const auto correcao = f.Pedir_Texto(QStringLiteral("WebServices Carta de Correção"), QStringLiteral("Correção a ser considerada"), QString());
    if (!correcao) return;
    TRespostaEventoNfe r;
    try {
        r = Enviar_Carta_Correcao_Nfe(motorSefaz(), *n, *correcao);
    } catch (const std::exception &e) {
        dialogos().aviso(mensagemDe(e), kAtencao);
        return;
    }
    const QString resposta = respostaOperador(f, r);
    // The letter is not recorded when SEFAZ's answer speaks of a duplicate, even if the operator
    // said yes, nor when the operator said no or closed the dialog.
    if (r.resposta.contains(QLatin1String("Duplicidade")) || resposta == QLatin1String("NAO") || resposta.isEmpty()) return;
    // Trouble comes back in two ways. An exception means the letter was not recorded and ends the
    // command, while a text in falha is only shown before the printing goes on.
    QString falha;
    try {
        Gravar_Carta_Correcao_Nfe(*n, f.edit_numero_dav->text(), r.xmlEvento, &falha);
    } catch (const std::exception &e) {
        dialogos().aviso(mensagemDe(e), kAtencao);
        return;
    }
    if (!falha.isEmpty()) dialogos().aviso(falha, kAtencao);
    // The letter just registered is still the engine's event, with the note it corrects loaded.
    // Shown on screen first; the component goes back to how the note prints were set.
    const TMotoresFiscais *m = Motores_Fiscais();
    TZARuNFeDANFeRL *danfe = m ? m->ZARuNFeDANFERave1 : nullptr;
    // The preview setting is remembered here and put back after the try block, so it returns to
    // its old value even when printing fails.
    const bool previa = danfe && danfe->MostraPreview;
    try {
        if (danfe) {
            danfe->MostraPreview = true;
            motor().SetDANFE(danfe);
        }
        motor().ImprimirEvento();
    } catch (const std::exception &e) {
        dialogos().aviso(mensagemDe(e), kAtencao);
    }
    if (danfe) danfe->MostraPreview = previa;
    // Asked even after a failed print, since the letter is registered by then. The access key is
    // put on the clipboard before the portal opens, ready to be pasted there.
    if (dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja fazer a consulta do registro do evento na nf-e?"), kAtencao)) {
        f.bt_novo->setFocus();
        if (QClipboard *c = QGuiApplication::clipboard()) c->setText(f.edit_chave->text());
        Abrir_Arquivo(kPortalConsulta);
    }
}

// Has to run before the screen's save, cancel and correction commands are used, since it connects
// them to the functions above. It doesn't set Enviar_Nota, which is why Gravar_Nfe_Tela tests that
// one before calling it.
void Instalar_Comandos_Nfe() {
    T::Gravar_Nota = Gravar_Nfe_Tela;
    T::Cancelar_Nota = Cancelar_Nfe_Tela;
    T::Carta_Correcao = Carta_Correcao_Nfe_Tela;
}
