#pragma once
// Routines of the fiscal engine that the NF-e writer calls while it writes a note: the access key
// and its random numeric code, the checks of export, drawback, RECOPI and NVE numbers, the hash of
// the technical responsible's code and the lookups in the municipality table file. They keep no
// state, except the municipality tables, which are loaded once per file for the whole process.

#include "fiscal_model/data_hora.h"

#include <string>
#include <string_view>

// Builds the 44-digit access key: state, YYMM of the emission as seen in that state, the issuer's
// CNPJ/CPF digits in 14 positions (a longer number keeps its leftmost 14), model, series, number,
// emission type, then the numeric code in eight digits or, with a site digit (not -1), that digit
// and the code in seven, and the check digit. A code of 0 or -1 is drawn at random for the note's
// number; a code below -1 counts as 0. A part with more digits than its width keeps its leftmost
// digits. No failure is reported.
std::string GerarChaveAcesso(int codigoUF, TDataHora dataEmissao, std::string_view cnpjCpf, int serie,
                             int numero, int tipoEmissao, int codigoNumerico, int modelo,
                             int digitoExtra = -1);

// A random numeric code of the given digit count (1 to 9; the key uses 8), drawn from 0 up to
// the number written with that many nines, minus one, until it differs from the document number
// and from the forbidden codes of its length. Any other digit count raises std::invalid_argument.
int GerarCodigoNumerico(int numeroDocumento, int digitos = 8);

// Export registration: empty or "000000000000", or twelve digits whose first two (a year) lie
// within one of the current year and whose last three are 001 to 999.
bool NumeroREValido(std::string_view numero);
// Drawback concession: nine digits (an 11-digit number is judged by its last nine), a year within
// two of the current one in the first two, and a mod-11 check digit in the ninth.
bool NumeroDrawbackValido(std::string_view numero);
// RECOPI: twenty digits, the last two being mod-11 check digits of the ones before them.
bool NumeroRECOPIValido(std::string_view numero);
// NVE: two letters followed by four digits.
bool NVEValido(std::string_view nve);

// hashCSRT: SHA-1 of the CSRT followed by the access key, as Windows-1252 bytes, in Base64.
std::string CalcularHashCSRT(std::string_view csrt, std::string_view chave);

// The municipality table file: one municipality a line, "code,state,name" (UTF-8, or
// Windows-1252 bytes), in the given folder or, when the folder is blank, in the program's folder.
inline constexpr std::string_view kArquivoMunicipios = "ZARuIBGE.txt";

// Looks a municipality code up: the state and the name of the first line with that code. Both
// are emptied first and stay empty when the code's state part is not a state code, the table file
// is missing or the code is not in it. A table that cannot be read is an error, raised as
// EZARuDFeException when levantarErro is set and ignored otherwise.
void BuscarMunicipioPorCodigo(int codigo, std::string &uf, std::string_view pasta, std::string &nome,
                              bool levantarErro);
// The code of the first municipality of that name (letter case ignored) in that state; 0 when
// the table cannot be loaded or nothing matches.
int BuscarCodigoMunicipio(std::string_view nome, std::string_view uf, std::string_view pasta);
