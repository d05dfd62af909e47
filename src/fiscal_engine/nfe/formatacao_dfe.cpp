/*
 * Rewrites key and number text for display and cuts one element out of an XML text by plain string
 * search, without a parser. The functions share no state and return new strings. ObterDFeXML first
 * looks for the element with its namespace and, failing that, searches without regard to case and
 * supplies the namespace itself.
 */
#include "fiscal_engine/nfe/formatacao_dfe.h"

#include "fiscal_model/fiscal_utils.h"

std::string FormatarChaveAcesso(std::string_view chave) {
    const std::string d = SomenteNumeros(chave);
    std::string r;
    for (size_t i = 0; i < d.size(); i += 4) {
        if (i) r += ' ';
        r += d.substr(i, 4);
    }
    return r;
}

std::string FormatarNumeroDocumentoFiscal(std::string_view numero) {
    // Padding first keeps the substr starts inside the string: "123" becomes "000000123" and is
    // then split in threes.
    const std::string n = PreencherEsquerda(Aparar(numero), 9, '0');
    return n.substr(0, 3) + "." + n.substr(3, 3) + "." + n.substr(6, 3);
}

std::string ObterDFeXML(std::string_view xml, std::string_view tag, std::string_view ns) {
    std::string declaracao;
    if (const size_t d = xml.find("<?"); d != std::string_view::npos) {
        const size_t f = xml.find("?>", d);
        if (f != std::string_view::npos) declaracao = std::string(xml.substr(d, f + 2 - d));
    }
    const std::string abre = "<" + std::string(tag);
    const std::string fecha = "</" + std::string(tag) + ">";
    std::string elemento;
    if (const size_t ini = xml.find(abre + " xmlns"); ini != std::string_view::npos) {
        const size_t fim = xml.find(fecha, ini);
        if (fim != std::string_view::npos) elemento = std::string(xml.substr(ini, fim + fecha.size() - ini));
    } else {
        const std::string grande = MaiusculasAscii(xml);
        const std::string abreM = MaiusculasAscii(abre), fechaM = MaiusculasAscii(fecha);
        for (size_t p = grande.find(abreM); p != std::string::npos; p = grande.find(abreM, p + 1)) {
            const size_t depois = p + abreM.size();
            // A longer name that merely starts with the tag is skipped: for "NFe", "<NFEPROC" has
            // 'P' after "<NFE" and the search moves on.
            if (depois >= grande.size() || (grande[depois] != ' ' && grande[depois] != '>')) continue;
            const size_t gt = grande.find('>', depois);
            const size_t fim = gt == std::string::npos ? gt : grande.find(fechaM, gt);
            if (fim == std::string::npos) break;
            // The opening tag is rebuilt, so its own attributes are dropped and the tag takes the
            // spelling the caller gave.
            elemento = abre + " xmlns=\"" + std::string(ns) + "\">" + std::string(xml.substr(gt + 1, fim - gt - 1)) + fecha;
            break;
        }
    }
    return elemento.empty() ? elemento : declaracao + elemento;
}
