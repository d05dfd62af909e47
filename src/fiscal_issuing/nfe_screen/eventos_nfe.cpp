/*
 * Sends the correction and cancellation events of an NF-e to SEFAZ and records their outcome in
 * the nfe row. The row is read into a TNfeEvento that already carries the next event sequence; the
 * send functions load its XML into the engine, queue one event and return the answer without
 * touching the database. Judging the status codes is left to the caller, who then passes the same
 * TNfeEvento to the recording functions, which store its sequence. Querying, marking as authorised
 * and deleting need only the note's key or cd_nota.
 */
#include "fiscal_issuing/nfe_screen/eventos_nfe.h"

#include "fiscal_engine/nfe/zaru_nfe.h"
#include "fiscal_engine/webservices/nfe_webservices.h"
#include "fiscal_issuing/nfe_screen/gravar_nfe.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/leitura.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/pasta_programa.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"
#include "shell/comum/mensagem_erro.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The old file is removed before the new one is opened, so a failure leaves no former content that
// could pass for the new. A short write raises the same exception as a failed open.
void gravarArquivo(const QString &caminho, const QByteArray &dados) {
    QFile::remove(caminho);
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size())
        throw EZARuNFeException("Arquivo não pôde ser gravado: " + caminho.toStdString());
}

// The engine reads the note from temp.xml, so that file is written first. A note without stored
// XML is stopped before the engine's list is cleared.
void carregarNota(TZARuNFe &motor, const TNfeEvento &n) {
    if (n.xml.isEmpty()) throw EZARuNFeException("A NF-e não tem XML gravado.");
    const QString temp = Caminho_Programa(QStringLiteral("temp.xml"));
    gravarArquivo(temp, n.xml);
    gravarArquivo(Caminho_Programa(QStringLiteral("temp2.xml")), n.xml);
    motor.NotasFiscais.Clear();
    motor.NotasFiscais.LoadFromFile(temp.toStdString());
}

// The clock is read once, so the date and the time belong to the same instant even around
// midnight.
TDataHora agora() {
    const QDateTime d = QDateTime::currentDateTime();
    return TDataHora::DataHora(d.date().year(), d.date().month(), d.date().day(), d.time().hour(), d.time().minute(), d.time().second());
}

// Copies the answer out of the engine, so it has to run before another event is sent. The batch
// and the event have separate statuses: a batch can be processed while its event is refused. With
// no event in the engine, the event's fields keep their initial values.
TRespostaEventoNfe resposta(TZARuNFe &motor) {
    TWebServicesNFe &ws = motor.WebServicesNFe();
    TRespostaEventoNfe r;
    r.resposta = QString::fromStdString(ws.EnvEvento.RetWS);
    r.envelope = QString::fromStdString(ws.EnvEvento.RetornoWS);
    r.cStatLote = ws.EnvEvento.cStat;
    if (motor.EventoNFe.Evento.Count() > 0) {
        const TRetInfEvento &ret = motor.EventoNFe.Evento.GetItem(0).RetInfEvento;
        r.cStatEvento = ret.cStat;
        r.protocolo = QString::fromStdString(ret.nProt);
        r.xmlEvento = QByteArray::fromStdString(ret.XML);
    }
    return r;
}

} // namespace

std::optional<TNfeEvento> Ler_Nfe_Evento(qint64 cd_nota) {
    auto q = Abrir_Consulta(QStringLiteral("select chave, status, seq_evento, xml, hora from nfe where cd_nota = ?"), {cd_nota});
    if (q->IsEmpty()) return std::nullopt;
    TNfeEvento n;
    n.cd_nota = cd_nota;
    n.chave = SomenteNumeros(Ler_Texto(q->Fields(0).Value()).trimmed());
    n.status = Ler_Texto(q->Fields(1).Value()).trimmed();
    // The column holds the last sequence recorded: null gives 1, and 2 gives 3. Nothing is
    // reserved by reading; until a recording function stores the number, another read gives the
    // same one.
    n.sequencia = q->Fields(2).IsNull() ? 1 : static_cast<int>(Ler_Inteiro(q->Fields(2).Value())) + 1;
    n.xml = q->Fields(3).Value().toByteArray();
    n.hora = q->Fields(4).Value().toTime();
    return n;
}

TRespostaEventoNfe Enviar_Carta_Correcao_Nfe(TZARuNFe &motor, const TNfeEvento &n, const QString &correcao) {
    carregarNota(motor, n);
    // Drops the events of an earlier send, so that item 0, the one resposta reads, is the event
    // added here.
    motor.EventoNFe.Evento.Clear();
    TInfEvento &ev = motor.EventoNFe.Evento.New().InfEvento;
    ev.chNFe = n.chave.toStdString();
    // The access key starts with two digits of state and four of year and month; the fourteen
    // after them are the issuer's CNPJ.
    ev.CNPJ = n.chave.mid(6, 14).toStdString();
    ev.dhEvento = agora();
    ev.tpEvento = TdfeTpEvento::teCCe;
    ev.nSeqEvento = n.sequencia;
    ev.detEvento.xCorrecao = correcao.toStdString();
    motor.EnviarEvento(0);
    return resposta(motor);
}

TRespostaEventoNfe Enviar_Cancelamento_Nfe(TZARuNFe &motor, const TNfeEvento &n, const QString &justificativa) {
    carregarNota(motor, n);
    motor.EventoNFe.Evento.Clear();
    motor.EventoNFe.idLote = 1;
    TInfEvento &ev = motor.EventoNFe.Evento.New().InfEvento;
    ev.dhEvento = agora();
    ev.tpEvento = TdfeTpEvento::teCancelamento;
    ev.detEvento.xJust = justificativa.toStdString();
    ev.nSeqEvento = n.sequencia;
    motor.EnviarEvento(1);
    return resposta(motor);
}

// The sequence is committed before the file and the XML column are tried, so if either fails the
// next letter still gets a new number. A file failure throws; a database error on the column is
// only handed back through falha, and the path is still returned.
QString Gravar_Carta_Correcao_Nfe(const TNfeEvento &n, const QString &numero, const QByteArray &xmlEvento, QString *falha) {
    Modo_Nuvem().Replicar_Nuvem = 0;
    Executar_Comando(QStringLiteral("update nfe set SEQ_EVENTO = ? where cd_nota = ?"), {n.sequencia, n.cd_nota});
    DM2->IBTransaction1.CommitRetaining();
    const QString arquivo =
        Caminho_Programa(QStringLiteral("XML_CARTA_CORRECAO/CARTA_C_NFe%1_EVENTO%2.xml").arg(numero.trimmed()).arg(n.sequencia));
    gravarArquivo(arquivo, xmlEvento);
    // The sequence picks the column: 2 writes XML_CARTA_CORRECAO2. Outside 1 to 4 no column is
    // written and the file alone keeps the event's XML.
    if (n.sequencia >= 1 && n.sequencia <= 4) {
        try {
            Executar_Comando(QStringLiteral("update nfe set XML_CARTA_CORRECAO%1 = ? where cd_nota = ?").arg(n.sequencia), {xmlEvento, n.cd_nota});
            DM2->IBTransaction1.CommitRetaining();
        } catch (const ErroBanco &e) {
            if (falha) *falha = e.mensagem();
        }
    }
    return arquivo;
}

// Stores the answer as it came, in a commit of its own apart from Confirmar_Cancelamento_Nfe, so a
// failure there does not take it away. If the file cannot be written, the exception leaves the
// column untouched.
void Gravar_Resposta_Cancelamento_Nfe(qint64 cd_nota, const QByteArray &resposta) {
    gravarArquivo(Caminho_Programa(QStringLiteral("temp2.xml")), resposta);
    Executar_Comando(QStringLiteral("update nfe set XML_CANCELAMENTO = ? where cd_nota = ?"), {resposta, cd_nota});
    DM2->IBTransaction1.CommitRetaining();
}

void Confirmar_Cancelamento_Nfe(const TNfeEvento &n, const QString &justificativa) {
    const QString operador = Operador().Usuario_Nome;
    const bool ok = Executar_Unidade([&] {
        // The row is claimed first: a second workstation confirming the same cancellation finds
        // it done and returns nothing twice.
        if (Alterar_Registros(QStringLiteral("update nfe set cd_nota = cd_nota where cd_nota = ? and coalesce(cancelado, 0) = 0"),
                              {TValorSql::Inteiro(n.cd_nota)}) == 0)
            throw ErroGravacao(QStringLiteral("A NF-e já está cancelada."));
        // Runs in the same unit as the status change, so the note's effects are not undone without
        // the note being marked as cancelled.
        Desfazer_Efeitos_Nfe(n.cd_nota, TDesfazerNfe::Cancelar);
        const QString t = QStringLiteral("nfe");
        Gravar_Registro(t, QStringLiteral("cancelado"), TValorSql::Inteiro(1), false);
        Gravar_Registro(t, QStringLiteral("status"), QStringLiteral("Cancelado"), false);
        Gravar_Registro(t, QStringLiteral("MOTIVO_CANCELAMENTO"), justificativa, false);
        Gravar_Registro(t, QStringLiteral("operador_cancelou"), operador, false);
        Gravar_Registro(t, QStringLiteral("SEQ_EVENTO"), TValorSql::Inteiro(n.sequencia), false);
        Modo_Nuvem().Replicar_Nuvem = 0;
        // The calls above name the fields; this one, with true, ends the series with cd_nota as
        // the key and gives the unit its result. Further fields belong before it.
        return Gravar_Registro(t, QStringLiteral("cd_nota"), TValorSql::Inteiro(n.cd_nota), true);
    });
    if (!ok) throw ErroGravacao(QStringLiteral("O cancelamento da NF-e não pôde ser gravado."));
}

TConsultaNfe Consultar_Nfe_Sefaz(TZARuNFe &motor, const QString &chave) {
    TConsultaNfe r;
    try {
        motor.NotasFiscais.Clear();
        motor.Consultar(chave.toStdString());
        r.cStat = motor.WebServicesNFe().Consulta.cStat;
        r.mensagem = QString::fromStdString(motor.WebServicesNFe().Consulta.XMotivo);
        // An answer other than these two groups leaves situacao at its initial value and puts the
        // code in front of the text, so the operator sees both.
        if (r.cStat == 100 || r.cStat == 150) r.situacao = TSituacaoSefazNfe::Autorizada;
        else if (r.cStat == 217) r.situacao = TSituacaoSefazNfe::Desconhecida;
        // Any other answer (a denial, a rejection of the query) says nothing sure of the note.
        else r.mensagem = QString::number(r.cStat) + QStringLiteral(" - ") + r.mensagem;
    } catch (const std::exception &e) {
        // The engine raises for an answer it does not take as a success too: a key SEFAZ does
        // not know is the one answer that lets the note go.
        r.cStat = motor.WebServicesNFe().Consulta.cStat;
        r.mensagem = Mensagem_Do_Erro(e, QStringLiteral("consultar a NF-e na SEFAZ"));
        r.situacao = r.cStat == 217 ? TSituacaoSefazNfe::Desconhecida : TSituacaoSefazNfe::Falhou;
    }
    return r;
}

void Registrar_Nfe_Autorizada(qint64 cd_nota, const QString &chave) {
    const QString digitos = SomenteNumeros(chave);
    // In a 44-digit key the note number is the nine digits after the first 25: "000000123" gives
    // 123. The counter then becomes 124 if it stood at 123 or lower, and stays if it was higher. A
    // key of another length gives 0, which is stored as the number and leaves the counter alone.
    const qint64 numero = digitos.size() == 44 ? digitos.mid(25, 9).toLongLong() : 0;
    const bool ok = Executar_Unidade([&] {
        Executar_Comando(QStringLiteral("update nfe set status = 'Autorizado', nota_autorizada = 1, chave = ?, numero = ? where cd_nota = ?"),
                         {digitos, numero, cd_nota});
        // The counter goes past the number SEFAZ authorised, never back.
        if (numero > 0) Executar_Comando(QStringLiteral("update parametros set nfe = ? where coalesce(nfe, 0) <= ?"), {numero + 1, numero});
        return true;
    });
    if (!ok) throw ErroGravacao(QStringLiteral("A autorização da NF-e não pôde ser gravada."));
}

void Excluir_Nfe(qint64 cd_nota) {
    const bool ok = Executar_Unidade([&] {
        // Changes no value, but holds the row for this transaction, so the status read next cannot
        // be altered by another workstation before the note goes. Zero rows means the note is
        // already gone.
        if (Alterar_Registros(QStringLiteral("update nfe set cd_nota = cd_nota where cd_nota = ?"), {TValorSql::Inteiro(cd_nota)}) == 0)
            throw ErroGravacao(QStringLiteral("A nota fiscal não está mais gravada."));
        auto q = Abrir_Consulta(QStringLiteral("select status from nfe where cd_nota = ?"), {cd_nota});
        const QString status = Ler_Texto(q->Fields(0).Value()).trimmed();
        // Only a blank status or "Aguardando" gets through; "Autorizado" or "Cancelado", for
        // example, throws and ends the unit before any effect is undone.
        if (!status.isEmpty() && status != QLatin1String("Aguardando"))
            throw ErroGravacao(QStringLiteral("A NF-e está com a situação \"%1\" e não pode ser excluída.").arg(status));
        Desfazer_Efeitos_Nfe(cd_nota, TDesfazerNfe::Excluir);
        return true;
    });
    if (!ok) throw ErroGravacao(QStringLiteral("A exclusão da NF-e não pôde ser gravada."));
}
