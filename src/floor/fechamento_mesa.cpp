/*
 * Closes a table in stages: a first unit claims the table and writes its tenders, the fiscal
 * document is then found or issued, and a second unit marks the receipts and stores the discount.
 * Gravar_Fechamento_Mesa drives these stages, each run through Falha_Do_Passo, whose non-empty
 * text means failure and leads to the undo. The stages share the Emissao() state, which has to be
 * filled in before the document is issued. The document itself stands outside both units, so the
 * undo never withdraws it.
 */
#include "floor/fechamento_mesa.h"

#include "shell/banco/movimento.h"

#include "cash_finance/recebimentos.h"
#include "fiscal_issuing/documento_emitido.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "sales/reserva_fechamento.h"
#include "sales/salao.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"

namespace {

const QString kMesasRecebimento = QStringLiteral("MESAS_RECEBIMENTO");

// Runs inside the caller's unit and opens none of its own. Each tender gives one receipt and one
// MESAS_RECEBIMENTO row, all under the same cd_pedido: a bill paid part in cash and part by card
// leaves two of each.
void gravarPagamentosMesa(const TFechamentoMesa &f) {
    // The receipts first: the service reads the counters row before drawing its keys, so that every
    // key of the unit is drawn inside the unit's block.
    std::vector<TRecebimento> recebimentos;
    for (const TPagtoLinha &l : f.linhas) {
        TRecebimento r;
        r.modulo = Modulo_Recebimento::Mesas;
        r.chave = TChaveVenda::Pedido;
        r.valor_chave = f.cd_pedido;
        r.fpagto = l.fpagto;
        r.bandeira = l.bandeira;
        r.valor = l.valor;
        r.recebido = l.recebido;
        recebimentos.push_back(r);
    }
    Gravar_Recebimentos(recebimentos);
    const QDate movimento = Variaveis().movimento.Data_Movimento.date();
    const int empresa = Variaveis().principal.Cd_Empresa;
    const QString operador = Operador().Usuario_Nome;
    for (const TPagtoLinha &l : f.linhas) {
        // The calls ending in false each hand over one column; the call ending in true, on the key
        // column, completes the row and is the only one whose result is tested.
        Gravar_Registro(kMesasRecebimento, QStringLiteral("DATA_MOVIMENTO"), movimento, false);
        Gravar_Registro(kMesasRecebimento, QStringLiteral("CD_PEDIDO"), TValorSql::Inteiro(f.cd_pedido), false);
        Gravar_Registro(kMesasRecebimento, QStringLiteral("FPAGTO"), l.fpagto, false);
        Gravar_Registro(kMesasRecebimento, QStringLiteral("BANDEIRA"), l.bandeira, false);
        Gravar_Registro(kMesasRecebimento, QStringLiteral("VALOR"), l.valor, false);
        Gravar_Registro(kMesasRecebimento, QStringLiteral("RECEBIDO"), l.recebido, false);
        Gravar_Registro(kMesasRecebimento, QStringLiteral("CD_EMPRESA"), empresa, false);
        Gravar_Registro(kMesasRecebimento, QStringLiteral("operador"), operador, false);
        const qint64 chave = Gerar_Chave(QStringLiteral("CD_DESC"));
        // These rows are local, so mirroring is switched off right before each row is written.
        Modo_Nuvem().Replicar_Nuvem = 0;
        // Throwing is what stops the unit here: the caller's lambda returns true after this
        // function, so a false result passed over in silence would keep a closing with a tender
        // missing.
        if (!Gravar_Registro(kMesasRecebimento, QStringLiteral("CD_DESC"), TValorSql::Inteiro(chave), true))
            throw ErroGravacao(QStringLiteral("Os pagamentos da mesa não foram gravados."));
    }
}

// The sale's fiscal document: the one the table already holds (a closing whose writes failed
// after issuing it), else a new one when asked for. True when a document covers the sale.
bool emitirDocumento(const TFechamentoMesa &f) {
    // Looked up before emitir_documento is considered, so a repeated closing that asks for no
    // document still returns true when one exists, and its receipts are marked as covered.
    if (Documento_Emitido_Venda(QStringLiteral("MESA"), f.cd_pedido)) return true;
    if (f.emitir_documento != 1) return false;
    const QString pedido = QString::number(f.cd_pedido);
    Emissao().Taxa_Servico_Venda = f.taxa_servico;
    if (Variaveis().empresa.SAT_Ativado) {
        // Success is read back from this flag, so it is cleared first; a true left by an earlier
        // sale would pass for this one's.
        Emissao().Sat_Emitido = false;
        Emissor_Fiscal().Emitir_SAT(pedido, Texto_Valor(f.troco));
        if (!Emissao().Sat_Emitido) throw ErroEmissaoFiscal(Variaveis().dispositivos.Log_SAT);
    } else {
        // On this branch only an exception keeps the function from returning true. The discount
        // travels with the call, which the SAT branch does not do.
        Emissor_Fiscal().Emitir_NFCe(pedido, Texto_Valor(f.troco), QStringLiteral("0"), Texto_Valor(f.desconto));
    }
    return true;
}

// The receipts covered by the document and the discount a note issued offline is re-issued
// with, in one unit.
void gravarDepoisDoDocumento(const TFechamentoMesa &f, bool coberta) {
    const bool ok = Executar_Unidade([&] {
        // Checked again because the first unit's check ended with that unit, and issuing the
        // document came in between.
        Exigir_Movimento_Aberto();
        // Receipts of a sale without a document stay unmarked, while the discount below is stored
        // in both cases.
        if (coberta) Marcar_Recebimentos_Fiscais(TChaveVenda::Pedido, f.cd_pedido);
        Gravar_Registro(QStringLiteral("mesas"), QStringLiteral("EXCLUSIVO_CONTINGENCIA"), f.desconto, false);
        Modo_Nuvem().Replicar_Nuvem = 0;
        return Gravar_Registro(QStringLiteral("mesas"), QStringLiteral("cd_pedido"), TValorSql::Inteiro(f.cd_pedido), true);
    });
    if (!ok) throw ErroGravacao(QStringLiteral("O desconto da mesa não foi gravado."));
}

// Undoes what the closing wrote and gives the claim back; an undo that fails too leaves the rows
// to the next closing's clean-up, the message of the first failure being the one to read.
void desfazerSemFalhar(const TFechamentoMesa &f) {
    // The undo comes before the release: once the claim is free another workstation could take the
    // table, and the rows of this attempt would then no longer be removable from here.
    Falha_Do_Passo([&] {
        Desfazer_Fechamento_Mesa(f.cd_pedido, f.lancamentos_funcionario);
        Liberar_Fechamento(Modulo_Fechamento::Mesa, f.cd_pedido);
    });
}

} // namespace

std::vector<TPagtoParcial> Pagamentos_Parciais(qint64 cd_pedido) {
    std::vector<TPagtoParcial> r;
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select * from PAGTO_PARCIAL where cd_pedido=:p order by cd_desc"));
    q->ParamByName(QStringLiteral("p"), cd_pedido);
    q->Open();
    for (; !q->Eof(); q->Next())
        r.push_back({q->FieldByName(QStringLiteral("forma_pagamento")).AsString(),
                     q->FieldByName(QStringLiteral("bandeira")).AsString(),
                     q->FieldByName(QStringLiteral("valor")).AsCurrency()});
    return r;
}

// The claim is given back here only on the failure paths; the successful returns leave the table
// held by this workstation.
QString Gravar_Fechamento_Mesa(const TFechamentoMesa &f) {
    QString erro = Falha_Do_Passo([&] {
        const bool ok = Executar_Unidade([&] {
            Exigir_Movimento_Aberto();
            // The claim comes before the clean-up, so that rows of a closing in progress elsewhere
            // are not removed, and the clean-up before the new rows, which it would otherwise
            // delete. A bill that was not read goes as nullptr, leaving nothing to compare the
            // items with.
            Assumir_Fechamento_Mesa(f.cd_pedido, f.conta.lida() ? &f.conta : nullptr);
            Remover_Tentativa_Mesa(f.cd_pedido, false);
            gravarPagamentosMesa(f);
            return true;
        });
        if (!ok) throw ErroGravacao(QStringLiteral("Os pagamentos da mesa não foram gravados."));
    });
    if (!erro.isEmpty()) {
        // A refused claim comes through here too; Desfazer_Fechamento_Mesa checks who may undo, so
        // the other workstation's rows stay.
        desfazerSemFalhar(f);
        return erro;
    }
    // Set even when the fiscal module is off. The service charge restarts at zero so that none
    // remains from an earlier table; emitirDocumento fills it in only when it issues a document.
    Emissao().Modulo_Venda = QStringLiteral("MESA");
    Emissao().Taxa_Servico_Venda = Currency();
    // 0 is "Sim" on the settings screen: the fiscal module is on.
    if (Ler_Ini_Inteiro(Ini_Configuracoes(), kIni_HABILITAR_MODULO_NFE) != 0) return {};
    // Declared outside the steps because it picks the final message. If issuing throws, it stays
    // false and the plain error is returned; if the document exists and the second unit fails, it
    // is true and the message names the document.
    bool coberta = false;
    erro = Falha_Do_Passo([&] { coberta = emitirDocumento(f); });
    if (!erro.isEmpty()) {
        desfazerSemFalhar(f);
        return erro;
    }
    erro = Falha_Do_Passo([&] { gravarDepoisDoDocumento(f, coberta); });
    if (erro.isEmpty()) return {};
    desfazerSemFalhar(f);
    // The document stays: the table's next closing completes with it.
    return coberta ? Mensagem_Fechamento_Preservado_Mesa(Documento_Emitido_Lido(QStringLiteral("MESA"), f.cd_pedido), erro)
                   : erro;
}

QString Mensagem_Fechamento_Preservado_Mesa(const std::optional<TDocumentoVenda> &documento, const QString &erro) {
    return Mensagem_Documento_Preservado(documento, Variaveis().empresa.SAT_Ativado,
                                         QStringLiteral("o fechamento não foi gravado:\n") + erro,
                                         QStringLiteral("O pedido ") + Salao().Rotulo_Mesa +
                                             QStringLiteral(" continua aberto. Feche-o de novo para concluir: o documento já "
                                                            "emitido será usado, sem emitir outro."));
}

void Desfazer_Fechamento_Mesa(qint64 cd_pedido, const std::vector<qint64> &lancamentosFuncionario) {
    Executar_Unidade([&] {
        // Guards only the rows found by the order's key, which may belong to another workstation's
        // closing or to an order no longer open.
        if (Pode_Desfazer_Fechamento_Mesa(cd_pedido)) {
            Remover_Tentativa_Mesa(cd_pedido, false);
            Modo_Nuvem().Replicar_Nuvem = 0;
            Excluir_Registro(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("CD_PEDIDO"), TValorSql::Inteiro(cd_pedido));
        }
        // Outside the guard because these entries are found by their own keys: with the order
        // being closed elsewhere, its receivables stay but this closing's employee entries still
        // go.
        Excluir_Lancamentos_Funcionario(lancamentosFuncionario);
        return true;
    });
}
