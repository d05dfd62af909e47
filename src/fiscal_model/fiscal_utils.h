#pragma once
// States, municipalities, registrations, access keys, time zones and the text routines shared by
// the fiscal writers and readers. Everything here is free of state except the time-zone settings.

#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal_model/data_hora.h"

// ---- small text routines ------------------------------------------------------------------
std::string SomenteNumeros(std::string_view texto);
// Left-fills with ch to width; a longer text keeps its first width characters.
std::string PreencherEsquerda(std::string_view texto, size_t largura, char ch = '0');
// Removes characters up to and including blank at both ends.
std::string Aparar(std::string_view texto);
std::string ApararDireita(std::string_view texto);
// ASCII upper case: byte positions stay those of the original text.
std::string MaiusculasAscii(std::string_view texto);
// Text between the first ini and the next fim after it; empty when either is missing.
std::string TextoEntre(std::string_view texto, std::string_view ini, std::string_view fim);
std::string SubstituirTodos(std::string texto, std::string_view de, std::string_view para);
// 1-based position of sub in s at or after from; 0 when absent.
size_t PosAPartirDe(std::string_view sub, std::string_view s, size_t de = 1);
// Accented letters of the code page become their base letters (UTF-8 in and out).
std::string RetirarAcentos(std::string_view texto);
// &, <, >, double quote and apostrophe as entities.
std::string EscaparXML(std::string_view texto);
// The text of an element's content as written: CDATA kept raw, entities and hex references
// decoded, trimmed.
std::string DecodificarTextoXML(std::string_view texto);
// Characters of a UTF-8 text, as a length limit of the layouts counts them.
size_t Caracteres(std::string_view texto);
// Characters de..de+n-1 (1-based), clipped to the text.
std::string_view Copia(std::string_view s, size_t de, size_t n);
// Mod-11 check digit over the digits of texto with weights pesoIni..pesoFim from the right,
// 0 when the remainder is 0 or 1.
int Modulo11(std::string_view digitos, int pesoIni = 2, int pesoFim = 9);

// ---- states ----------------------------------------------------------------------------------
std::string CodigoParaUF(int codigo);
bool CodigoUFValido(int codigo);
bool SiglaUFValida(std::string_view uf);

// ---- codes and registrations ------------------------------------------------------------------
bool CodigoMunicipioValido(int codigo);
int ValidarCodigoPais(int codigo);
bool ItemListaServicoValido(int item);
bool ModeloNFReferenciadaValido(int modelo, double versao);
bool AnoMesValido(std::string_view texto);
bool ApenasDigitos(std::string_view texto);
bool CNPJValido(std::string_view texto);
bool CPFValido(std::string_view texto);
bool CNPJouCPFValido(std::string_view texto);
bool InscricaoEstadualValida(std::string_view ie, std::string_view uf);
// Raises EConvertError when one of the first nine characters is not a digit.
bool InscricaoSUFRAMAValida(std::string_view texto);

// ---- access keys ------------------------------------------------------------------------------
bool ValidarChaveAcesso(std::string_view chave);
bool DigitoChaveAcesso(int &digito, std::string_view texto);
int CodigoUFDaChave(std::string_view chave);
std::string ModeloDaChave(std::string_view chave);
int SerieDaChave(std::string_view chave);
int TipoEmissaoDaChave(std::string_view chave);
int CodigoNumericoDaChave(std::string_view chave);
int DigitoDaChave(std::string_view chave);
std::string CNPJCPFDaChave(std::string_view chave);
bool CodigoNumericoValido(int codigo, int numero, int digitos);

// ---- date-times and time zones ----------------------------------------------------------------
std::string DataHoraToISO(TDataHora dataHora);
std::string DataHoraToISOComFuso(std::string_view fuso, TDataHora dataHora);
std::string DataHoraISOComFusoCodigoUF(int codigo, TDataHora dataHora);
std::string DataHoraISOComFusoSiglaUF(std::string_view uf, TDataHora dataHora);
TDataHora DataHoraDaUF(int codigo, TDataHora dataHora);
TDataHora DataHoraDaSiglaUF(std::string_view uf, TDataHora dataHora);
TDataHora AjustarDataHoraUF(std::string_view uf, std::string &fuso, TDataHora dataHora);
std::string FusoHorarioUF(std::string_view uf, TDataHora dataHora);
std::string FusoHorarioSistema();
std::string FusoHorarioTabelaUF(std::string_view uf, TDataHora dataHora);
bool EmHorarioDeVerao(std::string_view uf, TDataHora dataHora);
TDataHora InicioHorarioDeVerao(int ano);
TDataHora FimHorarioDeVerao(int ano);
TDataHora PrimeiroDomingoDoMes(int ano, int mes);
TDataHora TerceiroDomingoDoMes(int ano, int mes);
TDataHora DataCarnaval(int ano);
TDataHora DataPascoa(int ano);

enum TTimeZoneModoDeteccao : std::uint8_t { tzSistema, tzDFE, tzManual };

class TTimeZoneConf {
public:
    TTimeZoneConf() = default;
    virtual ~TTimeZoneConf() = default;

    // Copies mode and offset text as they are; a null source is ignored.
    virtual void Assign(const TTimeZoneConf *source);

    TTimeZoneModoDeteccao ModoDeteccao() const { return FModoDeteccao; }
    void SetModoDeteccao(TTimeZoneModoDeteccao valor);
    const std::string &TimeZoneStr() const { return FTimeZoneStr; }
    // Raises EZARuDFeException for a malformed offset in manual mode.
    void SetTimeZoneStr(const std::string &valor);

private:
    TTimeZoneModoDeteccao FModoDeteccao = tzSistema;
    std::string FTimeZoneStr;
};

// The one process-wide instance, created on first use.
TTimeZoneConf &TimeZoneConfGlobal();

// ---- element text and small helpers ------------------------------------------------------------
std::string FiltrarTextoXML(bool retirarEspacos, std::string_view texto, bool retirarAcentos = true,
                            std::string_view quebraLinha = "\n", bool substituirQuebraLinha = true);
std::string AjustarNumeroTresDigitos(bool preencher, std::string_view texto);
std::string IntToStrComZeros(long long valor, int largura);
// The lines of a text file as a text file reader gives them: a line ends at CR LF, CR or LF and
// each, the last included, is written back with CR LF.
std::string LinhasComCRLF(std::string_view texto);
template <class T> T IIfVariant(bool condicao, const T &a, const T &b) { return condicao ? a : b; }
bool IniciaComItemDaLista(std::string_view texto, std::string_view lista);
