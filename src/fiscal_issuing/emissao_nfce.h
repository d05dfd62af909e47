#pragma once
// NFC-e issuing from a closed sale and the cancellation of a note by its number.
//
// Emitir_NFCe asks for the consumer, probes SEFAZ, numbers the note, builds it from the sale of
// Emissao().Modulo_Venda and has the main window's first engine sign, validate and send it; the
// consumer receipt is printed once SEFAZ authorised it. When SEFAZ cannot be reached (probe,
// time-out answered yes, or the workstation's contingency switch) the note is issued offline
// (tpEmis 9) for the contingency screens to send later. A duplicate-number refusal renumbers the
// sale after cancelling this sale's own earlier note of that number. Every outcome is written
// into the sale row, the attempt log relacao_nfce and the fiscal folder tree of the program
// folder.
//
// Cancelar_NFCe works on the second engine so that the note in preparation on the first is left
// alone.

#include <QString>

#include <functional>

// Returns normally when the note was authorised (its receipt printed or not) or issued offline;
// otherwise throws ErroEmissaoFiscal with the operator's message ("NFC-e NÃO EMITIDA.", "NFC-e NÃO
// AUTORIZADA" or the engine's own). `pedido` is cd_pedido (cd_entrega for a delivery), `troco`
// is not used (the change comes from the payments), `reemissao` "1" re-issues a sale whose
// offline note is pending (never offline), `ajuste` a Brazilian amount (>= 0 a discount).
void Emitir_NFCe(const QString &pedido, const QString &troco, const QString &reemissao, const QString &ajuste);

// Whether an event answer's status means SEFAZ registered the event: 135, or 155 for a late
// cancellation. The answer's text is no guide: a reason may be spelled with or without accents,
// and an event registered but not linked (136) cancels nothing.
bool Evento_Registrado(int cStat);

// Looks up the keys logged under `numero` and cancels, with the justification "DUPLICIDADE DE
// NOTA", the first one SEFAZ reports authorised. With `codigoVenda` (the sale's random code
// cNF, 8 digits) only keys carrying that code are considered: a note of another sale under the
// same number is never cancelled. Nothing happens when no key has a protocol. The event's status
// decides (Evento_Registrado); a refused event is recorded as not cancelled and its status and
// reason are shown. Exceptions of the query and of the event go on to the caller.
void Cancelar_NFCe(const QString &numero, int codigoVenda = -1);

// Installs the real issuer as the fiscal hand-over's issuer in force.
void Instalar_Emissor_NFCe();

// How the consumer is asked for before the note is built: the screens' layer installs the
// consumer identification dialog. While none is installed the consumer stays unidentified.
using TPerguntaConsumidor = std::function<void(qint64 pedido)>;
void Definir_Pergunta_Consumidor(TPerguntaConsumidor pergunta);
// Clears the consumer's answers and asks them for the sale `pedido` (both documents do).
void Perguntar_Consumidor(qint64 pedido);
