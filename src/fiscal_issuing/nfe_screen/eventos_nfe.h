#pragma once
// The events of a saved NF-e: the correction letter and the cancellation sent to SEFAZ through
// the first NF-e engine, what each stores in the note's row, and the deletion of a note that
// was never authorised (queried at SEFAZ by its key first, when it has one, so that a note
// SEFAZ did authorise is never deleted). A correction letter and a cancellation share the
// note's event sequence (SEQ_EVENTO + 1, 1 when it holds no number).

#include <QByteArray>
#include <QString>
#include <QTime>

#include <optional>

class TZARuNFe;

// The stored note as an event needs it.
struct TNfeEvento {
    qint64 cd_nota = 0;
    QString chave;      // digits of the stored key
    QString status;
    int sequencia = 1;  // of the next event
    QByteArray xml;     // the authorised note
    QTime hora;
};
std::optional<TNfeEvento> Ler_Nfe_Evento(qint64 cd_nota);

// What SEFAZ answered to one event.
struct TRespostaEventoNfe {
    QString resposta;   // the answer (retEnvEvento), UTF-8
    QString envelope;   // the whole SOAP answer
    int cStatLote = 0;
    int cStatEvento = 0;
    QString protocolo;
    QByteArray xmlEvento;  // the event's result as the letter file keeps it
};

// Loads the stored note into the engine (through temp.xml of the program folder) and sends one
// event of the note. Engine exceptions (no stored XML, certificate, connection) reach the caller
// with nothing of the note changed.
TRespostaEventoNfe Enviar_Carta_Correcao_Nfe(TZARuNFe &motor, const TNfeEvento &nota, const QString &correcao);
TRespostaEventoNfe Enviar_Cancelamento_Nfe(TZARuNFe &motor, const TNfeEvento &nota, const QString &justificativa);

// The minimum justification of a cancellation, after trimming.
inline constexpr int kJustificativaMinimaNfe = 15;

// A correction letter SEFAZ registered: the note's sequence, the letter's file
// XML_CARTA_CORRECAO/CARTA_C_NFe<numero>_EVENTO<sequence>.xml and, for the first four letters,
// its blob column. Returns the file; `falha` receives the message of a blob that could not be
// stored (the rest is kept).
QString Gravar_Carta_Correcao_Nfe(const TNfeEvento &nota, const QString &numero, const QByteArray &xmlEvento, QString *falha);

// The cancellation's answer kept on the note, whatever the operator decides.
void Gravar_Resposta_Cancelamento_Nfe(qint64 cd_nota, const QByteArray &resposta);
// The cancellation confirmed, in one unit: the stock the note took back, the note marked
// cancelled with its reason, operator and sequence, its sold items, receipts and cash-book rows
// removed (locally and in the cloud); its items and instalments stay.
void Confirmar_Cancelamento_Nfe(const TNfeEvento &nota, const QString &justificativa);

// Before a note with a key is deleted: what SEFAZ knows of the key.
enum class TSituacaoSefazNfe { Desconhecida, Autorizada, Falhou };
struct TConsultaNfe {
    TSituacaoSefazNfe situacao = TSituacaoSefazNfe::Falhou;
    int cStat = 0;
    QString mensagem;
};
TConsultaNfe Consultar_Nfe_Sefaz(TZARuNFe &motor, const QString &chave);
// A note SEFAZ reports authorised is recorded so (status, number from its key, the note counter
// past it), so that it is neither deleted nor sent again.
void Registrar_Nfe_Autorizada(qint64 cd_nota, const QString &chave);

// Deletes a note never authorised, in one unit: the stock it took back and every row of the note
// gone.
// Refuses (ErroGravacao) a note that another workstation sent, authorised or removed meanwhile.
void Excluir_Nfe(qint64 cd_nota);
