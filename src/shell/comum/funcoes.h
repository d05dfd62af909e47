#pragma once
// Text, number and date routines every screen uses to move money, dates and free text between
// controls, SQL texts and printouts. The program's format settings are Brazilian: "," decimals,
// "." thousands, dates dd/mm/yyyy, times hh:nn[:ss]. None of them raises on any text: a text
// that does not convert gives false, an empty result or no value.

#include "base/currency.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <cstdint>
#include <optional>

// Keeps only "0".."9", in order ('R$ 12,50' -> '1250').
QString SomenteNumeros(const QString &texto);
// Looks at the first 100 characters; keeps digits, "," and ".".
QString Limpar_Numero(const QString &texto);
// Strips the thousands points of an amount text, however many it has: every amount shown as
// "##,##0.00" reads back as the value it shows ('1.234.567,89' -> '1234567,89',
// '19.727.500.000.300,00' -> '19727500000300,00').
QString Tirar_Pontos_Valor(const QString &valor);
// Deletes the first "." and turns the first "," into "." ('1.234,56' -> '1234.56').
// Meant after Tirar_Pontos_Valor: Valor_SQL(Tirar_Pontos_Valor(texto)).
QString Valor_SQL(const QString &valor);
// True when the text, without its first ".", is a currency value ('1.234,56' yes,
// '1.234.567,89' no, '' and 'abc' no).
bool E_Numero(const QString &texto);
// The usual way from an amount typed or shown on a screen to money:
// Tirar_Pontos_Valor, then the strict currency conversion. No value when it is not a number.
std::optional<Currency> Texto_Para_Moeda(const QString &valor);

QString Ponto_Para_Virgula(const QString &texto);   // every "." becomes ","
QString Virgula_Para_Ponto(const QString &texto);   // every "," becomes "."
// Every "'" doubled, as inside a Firebird string literal. Statements built from outside input
// go through bound parameters or the record writer's quoting, not through this.
QString Escapar_Aspas(const QString &texto);
QString Tirar_Aspas(const QString &texto);           // every "'" removed
// "*", "'", "`" and "," become blanks; the length does not change.
QString Trocar_Caracteres_Especiais(const QString &texto);
// The Portuguese accented letters (àâêôûãõáéíóúçü and their capitals) lose their accent; other
// characters pass unchanged and the length does not change.
QString Tirar_Acentos(const QString &texto);
// As Tirar_Acentos, and the double quote, "º", "ª", "'", "`" and "," become blanks.
QString Tirar_Acentos_Especiais(const QString &texto);
// Upper case of Portuguese text: the accented letters are raised with their accents ("terça"
// -> "TERÇA"), as the database's UPPER raises them, so both sides of a comparison agree.
QString Maiusculas(const QString &texto);

// Exactly largura characters, as printf's %-N.Ns and %N.Ns: padded with blanks, a longer text
// keeps its first largura characters (right alignment too loses the end). A width of zero or
// less gives an empty text.
QString Alinhar_Esquerda(const QString &texto, int largura);
QString Alinhar_Direita(const QString &texto, int largura);
// The lines of a text on a view of largura fixed-width columns: a new line at CR, LF or CR LF,
// then at the last blank that fits (a word wider than the view is split); each line trimmed,
// blank lines left out. Nothing of the text is lost, unlike Alinhar_*.
QStringList Quebrar_Em_Colunas(const QString &texto, int largura);
// The text quantidade times; empty for 0 or less.
QString Repetir_Texto(const QString &texto, int quantidade);
// True when every bit of mascara is set in valor.
bool Tem_Bits(std::int64_t valor, std::int64_t mascara);

// A date typed as dd/mm/yyyy (day and month of one or two digits, blanks around the text
// allowed). A year of one or two digits falls in the window of the 50 years before the current
// year up to the 49 after it, as the program's date conversion has always done ('29/02/00' is
// 2000 in 2026). Day and month alone are not a date. No value for an impossible date.
std::optional<QDate> Texto_Para_Data(const QString &texto);
// The same with the year that the two-digit window is counted from.
std::optional<QDate> Texto_Para_Data(const QString &texto, int anoAtual);
// A time typed as hh:nn or hh:nn:ss (00:00 to 23:59:59).
std::optional<QTime> Texto_Para_Hora(const QString &texto);
bool Data_Valida(const QString &texto);
bool Hora_Valida(const QString &texto);
// 'dd/mm/yyyy' with the day replaced by the last day of its month ('15/02/2024' ->
// '29/02/2024'). A text whose month or year is not valid gives an empty text.
QString Ultimo_Dia_Mes(const QString &data);
