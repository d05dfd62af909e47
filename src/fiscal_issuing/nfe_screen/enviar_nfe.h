#pragma once
// The send of a built NF-e and what follows it: the SEFAZ status check, signature and schema
// validation, the authorisation request, the outcome by SEFAZ status code (100 and 150
// authorised, 204 and 539 a number already used), the record in table `nfe` and the note
// counter, the DANFE and the mail. A note left "Aguardando" is asked for at SEFAZ by its key
// before it is sent again, and recorded as authorised when SEFAZ has it so.
//
// The note travels in the engine's buffers and in the note's row (the signed XML is kept there
// while it waits); the work files beside the program (temp0.xml, temp.xml, temp2.xml,
// sefaz.txt) are written for the operator and never read back.

#include <QString>

#include <functional>

class NotaFiscal;
class TZARuNFe;

// What the send asks of the screen.
struct TAcoesEnvioNFe {
    // The SEFAZ answer dialog: the answer message and its SOAP envelope.
    std::function<void(const QString &resposta, const QString &envelope)> mostrarResposta;
    // The saved-notes list, opened after a number SEFAZ already holds.
    std::function<void()> abrirNotasGravadas;
    // Mails the authorised note (the engine's only note).
    std::function<void()> enviarEmail;
};

// SEFAZ statuses of a note.
bool Status_NFe_Autorizada(int cStat);
bool Status_NFe_Duplicada(int cStat);

enum class TResultadoEnvioNFe {
    Autorizada,     // recorded, counter raised, DANFE and mail done
    NaoAutorizada,  // refused or unanswered: the note stays "Aguardando"
    Duplicada,      // SEFAZ holds the number for another note: the counter was raised
};

// Sends the engine's only note (built, not yet generated) of the saved note `cd_nota`. `status`
// is the engine whose status service is asked first. Generation, signature and schema failures
// raise the engine's exception before anything is sent or written.
TResultadoEnvioNFe Enviar_NFe(qint64 cd_nota, TZARuNFe &motor, TZARuNFe &status, const TAcoesEnvioNFe &acoes);

enum class TConferenciaAguardando {
    Livre,       // not waiting, or SEFAZ does not have it authorised: it may be sent
    Autorizada,  // SEFAZ had it authorised: recorded so, nothing is to be sent
    Bloqueada,   // SEFAZ could not be asked, or holds it authorised without its XML: not sent
};

// For a note whose row says "Aguardando": the protocol query by its stored key, on `motor`.
TConferenciaAguardando Conferir_NFe_Aguardando(qint64 cd_nota, TZARuNFe &motor, const TAcoesEnvioNFe &acoes);

// Records `nota` (carrying its protocol) as the authorisation of `cd_nota`: row, counter (once),
// temp2.xml, DANFE and mail. A failure after the record is shown; the note stays authorised.
void Registrar_NFe_Autorizada(qint64 cd_nota, NotaFiscal &nota, const TAcoesEnvioNFe &acoes);
