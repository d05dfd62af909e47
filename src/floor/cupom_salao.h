#pragma once
// The fiscal coupon of a closed table or order-pad sale, as the floor's closed-sale lists handle
// it: reprint (SAT extract or NFC-e receipt), SAT cancellation (cancellation CF-e) and NFC-e
// cancellation (cancellation event). Each operation keeps the XML it works on in memory; the work
// files temp.xml, temp2.xml and Cancelado.xml and the cancellation answer in the fiscal tree are
// written beside it for the operator, never read back. The note's XML comes from the local row,
// or from the cloud copy of the row on a cloud-only workstation.

#include <QByteArray>
#include <QString>

struct TCupomVenda {
    QString tabela;  // "mesas" or "comanda" (the program's own names)
    qint64 cd_pedido = 0;
    QString nfce;    // the coupon number as stored; not a number when none was issued
    bool contingencia = false;  // nfce_contingencia 1: issued offline, still waiting
    bool temNumero() const;
};

// Reprint: SAT extract of the stored CF-e, or the NFC-e receipt (preview first) of the stored
// note (the contingency XML for a waiting one). Errors as ErroEmissaoFiscal; a SAT log line left
// after the print is returned for the operator.
QString Reimprimir_Cupom(const TCupomVenda &v);

// Sends the cancellation CF-e of the stored SAT sale. True when the device answered 7000: the
// cancellation XML is in *xml (also saved as Cancelado.xml); otherwise *mensagem says why.
bool Cancelar_Cupom_Sat(const TCupomVenda &v, QByteArray *xml, QString *mensagem);
// The extract of the cancellation just made (after Cancelar_Cupom_Sat returned true).
void Imprimir_Cancelamento_Sat();

// What SEFAZ answered to a cancellation event.
struct TRespostaCancelamento {
    QByteArray resposta;  // the answer XML (temp2.xml and the Cancelados file)
    QString retornoWS;    // the full web-service return
    int cStat = 0;        // the event's status
    QString nProt;        // the event's protocol number
    int sequencia = 0;    // the event sequence number sent
    QStringList falhas;   // answer files that could not be written
};

// The NFC-e cancellation event: the row's SEQ is raised (and committed) before anything is sent;
// the event goes with the sequence read (a missing one counts as 1) and the trimmed
// justification; the answer is saved as temp2.xml and as NFe_NFC-e/VelkaroFood/Cancelados/
// CANC_NFCe_<number>.xml of the program folder. Errors of the engine as exceptions.
TRespostaCancelamento Enviar_Cancelamento_NFCe(const TCupomVenda &v, const QString &justificativa);

// The justification rule of the cancellation: at least 15 characters once trimmed.
inline constexpr int kJustificativaMinima = 15;
inline const QString kMsgJustificativaCurta =
    QStringLiteral("Tamanho mínimo para descrição do motivo do cancelamento deve ter mais que 15 caracteres.");

// Text of a failure for the operator (fiscal, database or other).
QString Mensagem_Falha(const std::exception &e);
