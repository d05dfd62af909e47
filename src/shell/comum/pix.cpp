/*
 * Turns a key, a payee and an amount into the text of a Pix charge. The inputs are checked and
 * reduced to ASCII first, then campo appends them as id, length and value, and Pix_CRC16 closes
 * the text over what has been built so far. A refusal at any step gives an empty string, never a
 * partial text.
 */
#include "shell/comum/pix.h"

#include "shell/comum/funcoes.h"

#include <array>
#include <string>

namespace {

// Computed at compile time, so that Pix_CRC16 needs one lookup per byte instead of eight shifts.
// Entry 1 is 0x1021: 0x0100 reaches 0x8000 after seven shifts, and the eighth drops the top bit
// and applies the polynomial.
constexpr std::array<std::uint16_t, 256> tabelaCrc() {
    std::array<std::uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t c = static_cast<std::uint16_t>(i << 8);
        for (int b = 0; b < 8; ++b)
            c = (c & 0x8000) ? static_cast<std::uint16_t>((c << 1) ^ 0x1021) : static_cast<std::uint16_t>(c << 1);
        t[i] = c;
    }
    return t;
}
constexpr auto kTabelaCrc = tabelaCrc();

bool asciiImprimivel(char16_t c) { return c >= 0x20 && c < 0x7F; }

// A free text as the payer's bank will read it: Portuguese accents stripped, other letters
// reduced to their compatibility decomposition ("è" -> "e", "º" -> "o"), and whatever is still
// not printable ASCII (line ends, symbols, emoji) dropped; then cut to the field's limit.
QString textoLivre(const QString &texto, int limite) {
    QString r;
    r.reserve(qMin<qsizetype>(texto.size(), limite));
    // The limit counts characters kept, not characters read, so dropped symbols take up no room.
    for (qsizetype i = 0; i < texto.size() && r.size() < limite; ++i) {
        const QChar c = texto[i];
        const char16_t u = c.unicode() < 0x80 ? c.unicode() : Tirar_Acentos(QString(c)).at(0).unicode();
        if (asciiImprimivel(u)) {
            r.append(QChar(u));
        } else if (u >= 0x80 && !c.isSurrogate()) {
            // One character can decompose into several (the "fi" ligature gives "f" and "i"),
            // hence the second check of the limit.
            for (QChar d : QString(c).normalized(QString::NormalizationForm_KD))
                if (asciiImprimivel(d.unicode()) && r.size() < limite) r.append(d);
        }
    }
    return r;
}

// Appends id + two-digit length + value; false when the value cannot have a two-digit length.
bool campo(QString &out, const char *id, const QString &valor) {
    if (valor.size() > 99) return false;
    out.append(QLatin1StringView(id));
    const int n = static_cast<int>(valor.size());
    // Always two digits: a value of 7 characters gets "07".
    out.append(QChar(u'0' + n / 10));
    out.append(QChar(u'0' + n % 10));
    out.append(valor);
    return true;
}

} // namespace

std::uint16_t Pix_CRC16(QByteArrayView dados) {
    std::uint16_t crc = 0xFFFF;
    for (char ch : dados)
        crc = static_cast<std::uint16_t>((crc << 8) ^ kTabelaCrc[((crc >> 8) ^ static_cast<unsigned char>(ch)) & 0xFF]);
    return crc;
}

QString Gerar_Pix_Copia_Cola(const QString &chave, const QString &nome, const QString &cidade,
                             const QString &idTransacao, Currency valor) {
    if (chave.trimmed().isEmpty() || chave.size() > kPixMaxChave) return {};
    for (QChar c : chave)
        if (!asciiImprimivel(c.unicode())) return {};

    const QString nomeCampo = textoLivre(nome, kPixMaxNome);
    const QString cidadeCampo = textoLivre(cidade, kPixMaxCidade);
    const QString referencia = textoLivre(idTransacao, kPixMaxReferencia);
    if (nomeCampo.trimmed().isEmpty() || cidadeCampo.trimmed().isEmpty()) return {};

    // Rounding comes before the test, so 0.004 becomes 0.00 and is refused.
    const Currency centavos = valor.rounded(2);
    if (centavos.raw() <= 0) return {};
    const std::string textoValor = centavos.toPlain(2);
    if (textoValor.size() > static_cast<size_t>(kPixMaxTextoValor)) return {};

    QString conta;
    conta.reserve(22 + chave.size());
    // This part takes 18 characters and the key's id and length 4 more, so a key of 77 fills the
    // account field to exactly 99.
    conta.append(QLatin1StringView("0014BR.GOV.BCB.PIX"));
    campo(conta, "01", chave);

    QString adicionais;
    campo(adicionais, "05", referencia);

    QString texto;
    texto.reserve(200);
    texto.append(QLatin1StringView("000201"));
    bool ok = campo(texto, "26", conta);
    texto.append(QLatin1StringView("52040000" "5303986"));
    ok = ok && campo(texto, "54", QString::fromLatin1(textoValor.data(), static_cast<qsizetype>(textoValor.size())));
    texto.append(QLatin1StringView("5802BR"));
    ok = ok && campo(texto, "59", nomeCampo) && campo(texto, "60", cidadeCampo) && campo(texto, "62", adicionais);
    if (!ok) return {};
    // The checksum covers its own field's id and length, so they must be in the text before the
    // CRC is computed.
    texto.append(QLatin1StringView("6304"));

    const QByteArray bytes = texto.toLatin1();
    const std::uint16_t crc = Pix_CRC16(bytes);
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Goes from the highest four bits down and keeps leading zeros: 0x0A3F is written "0A3F".
    for (int desloc = 12; desloc >= 0; desloc -= 4) texto.append(QChar(kHex[(crc >> desloc) & 0xF]));
    return texto;
}
