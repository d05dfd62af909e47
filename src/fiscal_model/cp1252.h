#pragma once
// Windows-1252, the single-byte code page of the fiscal texts, by an explicit table so that the
// result never depends on the machine's locale.

#include <string>
#include <string_view>

// The Windows-1252 byte of a Unicode code point, or -1 when the code page has none.
int CodePointParaCp1252(char32_t cp);
// The code point of a Windows-1252 byte (the five unassigned bytes map to the C1 controls).
char32_t Cp1252ParaCodePoint(unsigned char b);

// UTF-8 text to Windows-1252 bytes; characters outside the code page become "?", and so does
// each byte of an invalid UTF-8 sequence.
std::string Utf8ParaCp1252(std::string_view utf8);
// Windows-1252 bytes to UTF-8 text.
std::string Cp1252ParaUtf8(std::string_view bytes);
// UTF-8 text passed through the code page: what a single-byte text can hold of it.
std::string PassarPorCp1252(std::string_view utf8);

bool Utf8Valido(std::string_view bytes);
// Decodes one UTF-8 sequence at pos; advances pos. Invalid sequences give U+FFFD and advance one.
char32_t ProximoCodePoint(std::string_view utf8, size_t &pos);
void AcrescentarUtf8(std::string &out, char32_t cp);
