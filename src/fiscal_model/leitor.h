#pragma once
// The field reader behind every fiscal XML reader. It builds no tree: groups are cut out of the
// document text by plain search for their literal start and end tags (first match, letter case
// kept), and fields are read out of the current group by tag name (letter case ignored).

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal_model/conversao_pcn.h"
#include "fiscal_model/variante.h"

class TLeitor {
public:
    TLeitor();

    const std::string &Arquivo() const { return FArquivo; }
    void SetArquivo(std::string texto) {
        FArquivo = std::move(texto);
        ++FVersao[0];
    }
    const std::string &Grupo() const { return FGrupo; }
    void SetGrupo(std::string texto);
    bool FloatIsIntString = false;

    // Loads a file as lines joined by CR LF. A byte-order mark selects UTF-8 or UTF-16; without
    // one, the bytes are read as UTF-8 when they are valid UTF-8, else as Windows-1252. A file that
    // cannot be read raises EZARuDFeException.
    bool CarregarArquivo(const std::string &CaminhoArquivo);
    // Takes the text of an in-memory stream as it is.
    bool CarregarArquivo(std::istream &Stream);

    std::string rExtrai(int nivel, std::string_view TagInicio, std::string_view TagFim = {}, int item = 1);
    // Dates with non-numeric parts or that do not exist raise EConvertError; the field types
    // without a reading rule raise EZARuDFeException.
    TVariante rCampo(TdfeTipoCampo Tipo, std::string_view TAG, std::string_view TAGparada = {});
    std::string rCampoCNPJCPF(std::string_view TAGparada = {});
    TVariante rAtributo(std::string_view Atributo, std::string_view Tag = {});
    static size_t PosLast(std::string_view SubStr, std::string_view S);
    void GroupStore();
    void GroupRestore(bool ARemoveLast = true);

private:
    const std::string &GrupoMaiusculo();
    std::string LerConteudo(std::string_view tag, std::string_view tagParada);

    std::string FArquivo;
    std::string FGrupo;
    std::vector<std::string> FNivel;
    std::vector<std::string> FGroup;
    std::string FGrupoMaiusculo;
    bool FMaiusculoValido = false;
    // Walking a repeated group asks for occurrence 1, 2, 3...: where the previous call of a level
    // stopped skipping is kept, so that each call does not search again from the start. A level's
    // version changes whenever its text does.
    struct Retomada {
        std::string tagFim;
        int item = 0;
        size_t deslocamento = 0;
        unsigned long long versaoPai = 0;
    };
    std::vector<unsigned long long> FVersao;
    std::vector<Retomada> FRetomada;
};
