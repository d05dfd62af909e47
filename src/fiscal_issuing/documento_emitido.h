#pragma once
// The fiscal document a sale already holds. An NFC-e that SEFAZ authorised, one issued offline
// (waiting to be sent) and a CF-e the SAT authorised cannot be taken back: their record stays on
// the sale row (nfce, chave, XML, nfce_contingencia) whatever happens to the rest of the closing.
// A closing whose writes fail after the document was issued removes what it wrote but that
// record; the next closing of the same sale finds the document here and completes without
// issuing a second one.

#include "base/currency.h"

#include <QString>

#include <optional>

struct TDocumentoVenda {
    enum class Tipo { NFCe, NFCe_Contingencia, CFe_SAT };
    Tipo tipo = Tipo::NFCe;
    int numero = 0;   // 0: unknown
    QString chave;    // the NFC-e's access key; empty for a CF-e
};

// The live document of the sale `pedido` of `modulo` ("MESA", "COMANDA", "PDV", "DELIVERY"; the
// delivery's key is cd_entrega): authorised or issued offline, and not cancelled. Nothing when
// the sale row is missing or holds none (a refused attempt's XML is no document).
std::optional<TDocumentoVenda> Documento_Emitido_Venda(const QString &modulo, qint64 pedido);

// The total the live document of the sale states (the NFC-e's vNF, the CF-e's vCFe), read from
// its stored XML; nothing when the sale holds no document or its XML states no total.
std::optional<Currency> Total_Documento_Venda(const QString &modulo, qint64 pedido);

// The document number a sale row shows in the lists of closed sales: its `nfce` when the row
// holds a document (an authorised NFC-e, one issued offline, or a SAT CF-e, cancelled since or
// not), else empty. A number an attempt drew for a note that never came is no coupon: the sale
// stays free for a late one, and there is nothing to reprint or cancel.
QString Numero_Documento_Linha(const QString &nfce, const QByteArray &xml, bool contingencia);

// What the operator reads when the writes of a closing failed after its document was issued:
// "<the document> foi AUTORIZADA, mas <falha>" and then `comoConcluir`, how to finish the closing.
// Without `documento` (its record could not be read back) the text says a document was issued
// and asks the operator to check it before closing again; `sat` tells which kind it was.
QString Mensagem_Documento_Preservado(const std::optional<TDocumentoVenda> &documento, bool sat, const QString &falha,
                                      const QString &comoConcluir);

// The document of the sale as far as it can be read now: a failed read counts as none.
std::optional<TDocumentoVenda> Documento_Emitido_Lido(const QString &modulo, qint64 pedido) noexcept;
