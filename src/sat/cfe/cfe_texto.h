#pragma once
// What the CF-e and the cancellation CF-e share between model, writer and reader: the UTF-8
// declaration test, the file rules, the signature element, the fiscal notes and the versions.

#include <string>
#include <string_view>

#include "base/currency.h"
#include "fiscal_model/assinatura.h"
#include "fiscal_model/conversao_pcn.h"
#include "fiscal_model/gerador.h"
#include "fiscal_model/leitor.h"
#include "sat/cfe/cfe.h"

namespace dfeCFe {

inline constexpr std::string_view kDeclaracaoUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The first 50 characters, lower-cased, name "encoding" and after it "utf-8".
bool DeclaraUtf8(std::string_view texto);
// The text without its first "<?" ... "?>" declaration.
std::string SemDeclaracao(std::string texto);

// A file read as a text file and given back as Windows-1252 bytes: a byte-order mark (UTF-8,
// UTF-16) selects the encoding, without one the bytes stay as they are; every line, the last
// included, ends in CR LF. A file that cannot be read raises EZARuDFeException.
std::string LerArquivoComoAnsi(const std::string &caminho);
// Writes the bytes, creating or truncating the file; the folder is not created. A file that
// cannot be written raises EZARuDFeException.
void GravarBytes(const std::string &caminho, std::string_view bytes);

// An access key as stored after reading: upper-cased with every "CFE" taken out.
std::string ChaveSemPrefixo(std::string_view id);

// The version as a decimal with four places: a point or a comma as separator; false when the
// text is not a number.
bool LerDecimal(std::string_view texto, Currency &valor);

// The issuer's IE: its digits, blank-padded to twelve for the length check only.
void EscreverIE(TGerador &g, std::string_view IE);
// The six fields of enderEmit from the reader's current group.
void LerEnderEmit(TLeitor &l, TenderEmit &end);

// Appends the Signature element under the rule, its reference URI being the digits of the key.
void EscreverAssinatura(TGerador &g, TSignature &sig, TdfeTagAssinatura regra, std::string_view chave);
// Reads the four signature values from anywhere in the text.
void LerAssinatura(std::string_view texto, TSignature &sig);

// One obsFisco group per note (start tag with the trimmed xCampo), each holding xTexto; the
// alerts of more than ten notes and of a bad field name.
void EscreverObsFisco(TGerador &g, const TobsFiscoCollection &notas, const char *idGrupo, const char *idXCampo,
                      const char *idXTexto);

} // namespace dfeCFe
