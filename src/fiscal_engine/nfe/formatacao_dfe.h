#pragma once
// The access key and the note number as the prints show them, and the document element cut out
// of a larger XML text (a note inside nfeProc, a root without its namespace) for validation.

#include <string>
#include <string_view>

// The digits of the key in groups of four joined by one blank.
std::string FormatarChaveAcesso(std::string_view chave);
// Nine characters, zeros on the left (a longer text keeps its first nine), with a point after the
// third and the sixth: "000.000.123".
std::string FormatarNumeroDocumentoFiscal(std::string_view numero);
// The element named tag with its namespace, preceded by the text's XML declaration; an element
// written without a namespace gets ns as its xmlns. Empty when there is no such element.
std::string ObterDFeXML(std::string_view xml, std::string_view tag, std::string_view ns);
