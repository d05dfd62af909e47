/*
 * Reprints and cancels the fiscal coupon of a closed sale by loading the XML stored in its row
 * into the shared fiscal engines. The company's SAT setting picks the engine for a reprint, while
 * cancellation has one function for each kind. An operation checks that its engine is there, loads
 * the document and only then prints or sends. The SAT cancellation leaves a pointer to the device
 * manager behind, which the printing of the cancellation extract needs afterwards. The NFC-e
 * cancellation hands back the answer of SEFAZ without judging it.
 */
#include "floor/cupom_salao.h"

#include "fiscal_engine/nfe/zaru_nfe.h"
#include "fiscal_engine/webservices/nfe_webservices.h"
#include "fiscal_issuing/administration/contingencia.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "fiscal_issuing/emissao_sat.h"
#include "fiscal_issuing/utilitarios_fiscais.h"
#include "fiscal_model/dfe_util.h"
#include "printing/sat/extrato_sat.h"
#include "sat/device/zaru_sat.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "shell/comum/mensagem_erro.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A partial write counts as a failure, because the number of bytes written must match the content.
// With a null falhas the return value is the only sign of trouble; with a list, a readable line is
// added for the operator.
bool gravarArquivo(const QString &caminho, const QByteArray &conteudo, QStringList *falhas) {
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile::remove(caminho);
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size()) return true;
    if (falhas) *falhas << QStringLiteral("o arquivo %1 não foi gravado (%2)").arg(caminho, f.errorString());
    return false;
}

// The row's XML column: the local row, or its cloud copy on a cloud-only workstation.
QByteArray xmlDaVenda(const TCupomVenda &v, const QString &coluna) {
    // Station level 3 reads the sale from the cloud copy; the other levels use the local row.
    const bool nuvem = Modo_Nuvem().Nivel_Estacao == 3;
    return Ler_XML_Venda(v.tabela, QStringLiteral("cd_pedido"), v.cd_pedido, coluna, nuvem);
}

// Demands the receipt component as well as the engine, which is why Reimprimir_Cupom can use
// ZARuNFeDANFCeFortes1 without testing it again.
TZARuNFe &motorNfce() {
    const TMotoresFiscais *m = Motores_Fiscais();
    if (!m || !m->ZARuNFe1 || !m->ZARuNFeDANFCeFortes1) throw ErroEmissaoFiscal(QStringLiteral("Componente fiscal não configurado."));
    return *m->ZARuNFe1;
}

void carregarNota(TZARuNFe &motor, const QByteArray &xml) {
    // The result is ignored on purpose: the note is loaded from memory below, so a failed temp.xml
    // does not stop the operation. In carregarCFe the same write must succeed.
    gravarArquivo(Caminho_Programa(QStringLiteral("temp.xml")), xml, nullptr);
    // The engine is shared and keeps its notes between calls. Without the clear, an earlier note
    // would still be in the list when Imprimir or the event runs.
    motor.NotasFiscais.Clear();
    bool ok = false;
    // A parser exception, a false result and an empty XML all end in the same message for the
    // operator.
    try {
        ok = !xml.isEmpty() && motor.NotasFiscais.LoadFromString(xml.toStdString());
    } catch (const std::exception &) {
        ok = false;
    }
    if (!ok) throw ErroEmissaoFiscal(QStringLiteral("O XML da NFC-e gravado na venda não pôde ser lido."));
}

void carregarCFe(TZARuSAT &sat, const QByteArray &xml) {
    const QString temp = Caminho_Programa(QStringLiteral("temp.xml"));
    // The manager reads the CF-e from a file; it is the one written just now from memory.
    if (xml.isEmpty() || !gravarArquivo(temp, xml, nullptr))
        throw ErroEmissaoFiscal(QStringLiteral("O XML do CF-e gravado na venda não pôde ser lido."));
    sat.CFe.Clear();
    // A file that loads but yields no ID is refused too, so no extract or cancellation starts from
    // a document without its key.
    if (!sat.CFe.LoadFromFile(temp.toStdString()) || sat.CFe.infCFe.ID.empty())
        throw ErroEmissaoFiscal(QStringLiteral("O XML do CF-e gravado na venda não pôde ser lido."));
}

// Set by Cancelar_Cupom_Sat and read by Imprimir_Cancelamento_Sat. It only points at the manager
// obtained from SAT_Pronto and is not freed here.
TZARuSAT *ultimoSat = nullptr;

} // namespace

bool TCupomVenda::temNumero() const { return E_Numero(nfce.trimmed()); }

// The fiscal and database errors carry their own text for the operator, so they are tried first;
// other exceptions get a general message built around the action that failed.
QString Mensagem_Falha(const std::exception &e) {
    if (auto *f = dynamic_cast<const ErroEmissaoFiscal *>(&e)) return f->mensagem();
    if (auto *b = dynamic_cast<const ErroBanco *>(&e)) return b->mensagem();
    return Mensagem_Do_Erro(e, QStringLiteral("concluir o documento fiscal da venda"));
}

// The company setting as it is now chooses between SAT and NFC-e; the kind of document stored in
// the row is not looked at. An empty result means there is nothing to tell the operator.
QString Reimprimir_Cupom(const TCupomVenda &v) {
    if (Variaveis().empresa.SAT_Ativado) {
        TZARuSAT &sat = SAT_Pronto(QStringLiteral("CF-e SAT NÃO IMPRESSO."));
        // Only what the print itself logs concerns the operator, not the library's loading.
        Variaveis().dispositivos.Log_SAT.clear();
        carregarCFe(sat, xmlDaVenda(v, QStringLiteral("XML")));
        Emissao().Sat_Emitido = true;
        TZARuSATExtratoFortes &extrato = Extrato_Do_SAT(sat);
        Configurar_Extrato(extrato);
        sat.ImprimirExtrato();
        return Variaveis().dispositivos.Log_SAT.trimmed();
    }
    TZARuNFe &motor = motorNfce();
    carregarNota(motor, xmlDaVenda(v, v.contingencia ? QStringLiteral("XML_CONTINGENCIA") : QStringLiteral("XML")));
    TZARuNFeDANFCeFortes &cupom = *Motores_Fiscais()->ZARuNFeDANFCeFortes1;
    cupom.MostraPreview = true;
    // The document model and the receipt component are set at each reprint, before Imprimir,
    // because the engine's configuration is shared with other operations.
    motor.Configuracoes.Geral.SetModeloDF(TdfeModeloDF::moNFCe);
    motor.SetDANFE(&cupom);
    motor.NotasFiscais.Imprimir();
    return {};
}

bool Cancelar_Cupom_Sat(const TCupomVenda &v, QByteArray *xml, QString *mensagem) {
    TZARuSAT &sat = SAT_Pronto(QStringLiteral("CF-e SAT NÃO CANCELADO."));
    ultimoSat = &sat;
    carregarCFe(sat, xmlDaVenda(v, QStringLiteral("XML")));
    // Builds the cancellation from the sale just loaded, so it must follow carregarCFe. The key
    // and the XML sent to the device are then both taken from that cancellation.
    sat.CFe2CFeCanc();
    const QString pedido = QString::fromStdString(sat.CFeCanc.GerarXML(true));
    const QString chave = QString::fromStdString(sat.CFeCanc.infCFe.chCanc);
    sat.CancelarUltimaVenda(chave, pedido);
    // Any code other than 7000 leaves *xml untouched and returns false, so the caller must not
    // mark the sale as cancelled.
    if (sat.Resposta.codigoDeRetorno != 7000) {
        const QString m = Mensagem_Resposta_SAT(sat, QStringLiteral("CF-e SAT NÃO CANCELADO."));
        if (mensagem) *mensagem = m;
        return false;
    }
    const QString arquivo = Caminho_Programa(QStringLiteral("Cancelado.xml"));
    // Removes the file of an earlier cancellation first. If the save below failed, the fallback
    // read would otherwise pick up the XML of another sale.
    QFile::remove(arquivo);
    sat.CFeCanc.SaveToFile(arquivo.toStdString());
    // The XML held by the component is preferred; the saved file is read only when that one is
    // empty.
    QByteArray x = QByteArray::fromStdString(sat.CFeCanc.XMLOriginal());
    if (x.isEmpty()) {
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly)) x = f.readAll();
    }
    if (xml) *xml = x;
    return true;
}

// Does nothing until a SAT cancellation has been tried in this run of the program. It relies on
// the manager still holding the data of that cancellation, so call it before another SAT
// operation.
void Imprimir_Cancelamento_Sat() {
    if (!ultimoSat) return;
    TZARuSATExtratoFortes &extrato = Extrato_Do_SAT(*ultimoSat);
    Configurar_Extrato(extrato);
    ultimoSat->ImprimirExtratoCancelamento();
}

TRespostaCancelamento Enviar_Cancelamento_NFCe(const TCupomVenda &v, const QString &justificativa) {
    TZARuNFe &motor = motorNfce();
    // The company's authoriser, environment and certificate as they stand now, before a
    // sequence is spent on the event.
    if (const QString falta = Preparar_Motores_Fiscais(); !falta.isEmpty())
        throw ErroEmissaoFiscal(QStringLiteral("A NFC-e não foi cancelada: ") + falta);
    TRespostaCancelamento r;
    // The sequence is raised before the send: an event SEFAZ received under a number is never
    // sent again under the same one.
    auto q = Abrir_Consulta(QStringLiteral("select SEQ from %1 where cd_pedido = ?").arg(v.tabela), {v.cd_pedido});
    const QString lida = q->IsEmpty() || q->Fields(0).IsNull() ? QString() : q->Fields(0).AsString().trimmed();
    // A SEQ of null, text or 0 sends event 1 and stores 2; a SEQ of 3 sends event 3 and stores 4.
    // The table name is placed into the SQL text because a name cannot be a parameter, so v.tabela
    // must stay one of the program's own names.
    r.sequencia = E_Numero(lida) && lida.toInt() > 0 ? lida.toInt() : 1;
    Executar_Comando(QStringLiteral("update %1 set SEQ = ? where cd_pedido = ?").arg(v.tabela), {r.sequencia + 1, v.cd_pedido});

    carregarNota(motor, xmlDaVenda(v, QStringLiteral("XML")));
    motor.Configuracoes.Geral.SetModeloDF(TdfeModeloDF::moNFCe);
    // Leaves the new event as the only one in the list, which is what lets GetItem(0) below find
    // its answer.
    motor.EventoNFe.Evento.Clear();
    motor.EventoNFe.idLote = 1;
    TInfEvento &ev = motor.EventoNFe.Evento.New().InfEvento;
    ev.nSeqEvento = r.sequencia;
    const QDateTime agora = QDateTime::currentDateTime();
    ev.dhEvento = TDataHora::DataHora(agora.date().year(), agora.date().month(), agora.date().day(), agora.time().hour(),
                                      agora.time().minute(), agora.time().second());
    ev.tpEvento = TdfeTpEvento::teCancelamento;
    // Only trimmed here. The minimum length in kJustificativaMinima is for the caller to check
    // before calling, as a sequence number has been spent by now.
    ev.detEvento.xJust = justificativa.trimmed().toStdString();
    motor.EnviarEvento(1);

    TWebServicesNFe &ws = motor.WebServicesNFe();
    r.resposta = QByteArray::fromStdString(ws.EnvEvento.RetWS);
    r.retornoWS = QString::fromStdString(ws.EnvEvento.RetornoWS);
    const TRetInfEvento &ret = motor.EventoNFe.Evento.GetItem(0).RetInfEvento;
    // A refusal by SEFAZ also returns normally, so the caller has to look at cStat before
    // recording the sale as cancelled.
    r.cStat = ret.cStat;
    r.nProt = QString::fromStdString(ret.nProt);
    // The answer has already arrived, so a file that cannot be written is reported in falhas
    // instead of thrown; an exception here would lose the protocol.
    gravarArquivo(Caminho_Programa(QStringLiteral("temp2.xml")), r.resposta, &r.falhas);
    gravarArquivo(Caminho_Programa(QStringLiteral("NFe_NFC-e/VelkaroFood/Cancelados/CANC_NFCe_%1.xml").arg(v.nfce.trimmed())),
                  r.resposta, &r.falhas);
    return r;
}
