#pragma once
// The field writer behind every fiscal XML writer: formats each value by its field type, checks
// its length and occurrence, records readable alerts instead of failing, and appends elements to
// the text being built.

#include <string>
#include <string_view>
#include <vector>

#include "fiscal_model/conversao_pcn.h"
#include "fiscal_model/variante.h"

class TGerador;

class TGeradorOpcoes {
public:
    char DecimalChar = '.';
    bool SomenteValidar = false;
    bool IdentarXML = false;
    bool RetirarEspacos = true;
    bool RetirarAcentos = true;
    int TamanhoIdentacao = 3;
    bool SuprimirDecimais = false;
    bool TagVaziaNoFormatoResumido = true;
    std::string FormatoAlerta = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
    std::string QuebraLinha;

    int NivelIdentacao() const { return FNivelIdentacao; }

private:
    friend class TGerador;
    int FNivelIdentacao = 0;
};

class TGerador {
public:
    std::string ArquivoFormatoXML;
    // The TXT side is never given a layout here; its operations do nothing.
    std::string ArquivoFormatoTXT;
    std::vector<std::string> LayoutArquivoTXT;
    std::vector<std::string> ListaDeAlertas;
    std::string IDNivel;
    TGeradorOpcoes Opcoes;
    std::string Prefixo;
    // Lists of tag beginnings between bars ("|NFe xmlns|infNFe versao|").
    std::string FIgnorarTagNivel;
    std::string FIgnorarTagIdentacao;

    // Path of the groups currently open, "<tag1><tag2>...".
    const std::string &TagNivel() const { return FTagNivel; }

    // What a writer does before each document: empties the text, the TXT output and the alert
    // list, so that one document's alerts never count against the next.
    void LimparDocumento();

    void wGrupo(std::string_view TAG, std::string_view ID = {}, bool Identar = true);
    void wCampo(TdfeTipoCampo Tipo, std::string_view ID, std::string_view TAG, int min, int max, int ocorrencias,
                const TVariante &valor, std::string_view Descricao = {}, bool ParseTextoXML = true,
                std::string_view Atributo = {});
    void wCampoCNPJCPF(std::string_view ID1, std::string_view ID2, std::string_view CNPJCPF, bool obrigatorio = true,
                       bool PreencheZeros = true);
    void wCampoCNPJ(std::string_view ID, std::string_view CNPJ, int cPais, bool obrigatorio);
    void wCampoCPF(std::string_view ID, std::string_view CPF, int cPais, bool obrigatorio);
    void wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao, std::string_view Alerta);
    void wTexto(std::string_view Texto);
    void gtNivel(std::string_view ID);
    void gtCampo(std::string_view Tag, std::string_view ConteudoProcessado);
    void gtAjustarRegistros(std::string_view ID);
    // Saves the XML or TXT text; a file error raises EZARuDFeException.
    bool SalvarArquivo(const std::string &CaminhoArquivo, TdfeFormatoGravacao FormatoGravacao = TdfeFormatoGravacao::fgXML);

private:
    void Identacao(std::string &destino) const;
    std::string FTagNivel;
};
