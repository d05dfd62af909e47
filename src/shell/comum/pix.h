#pragma once
// The Pix copy-and-paste text (static BR Code: EMV tag-length-value fields closed by a
// CRC-16/CCITT-FALSE) that payment screens show as a QR code and receipts print.

#include "base/currency.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>

// Limits of the BR Code fields. The key is written whole or not at all (a cut key would send
// the money elsewhere); the free texts are cut, which only shortens what the payer's bank shows.
inline constexpr int kPixMaxChave = 77;       // keeps the account field within 99 characters
inline constexpr int kPixMaxNome = 25;
inline constexpr int kPixMaxCidade = 15;
inline constexpr int kPixMaxReferencia = 25;
inline constexpr int kPixMaxTextoValor = 13;  // "9999999999.99"

// CRC-16/CCITT-FALSE (polynomial 0x1021, initial 0xFFFF, no reflection, no final XOR).
std::uint16_t Pix_CRC16(QByteArrayView dados);

// Name, city and reference lose their accents (bank apps read the text as plain ASCII and the
// CRC must match what they read); any other character outside printable ASCII is dropped, then
// they are cut to their limits. The result is pure ASCII, so each length field counts bytes and
// characters alike, and carries no byte-order mark.
// Refused, with an empty result: an empty key, a key longer than kPixMaxChave or with a
// character outside printable ASCII, a name or city left blank, an amount that is zero or
// negative at two decimals or longer than kPixMaxTextoValor characters.
QString Gerar_Pix_Copia_Cola(const QString &chave, const QString &nome, const QString &cidade,
                             const QString &idTransacao, Currency valor);
