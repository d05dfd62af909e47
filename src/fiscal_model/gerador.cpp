#include "fiscal_model/gerador.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "fiscal_model/cp1252.h"
#include "fiscal_model/dfe_exception.h"
#include "fiscal_model/fiscal_utils.h"

namespace {

constexpr std::string_view kNenhumValor = "Nenhum valor informado";
constexpr std::string_view kMenor = "Tamanho menor que o mínimo permitido";
constexpr std::string_view kMaior = "Tamanho maior que o máximo permitido";
constexpr std::string_view kInvalido = "Conteúdo inválido";

std::string Dois(int v) {
    std::string s(2, '0');
    s[0] = static_cast<char>('0' + v / 10 % 10);
    s[1] = static_cast<char>('0' + v % 10);
    return s;
}

std::string Quatro(int v) {
    std::string s(4, '0');
    for (int i = 3; i >= 0; --i) {
        s[static_cast<size_t>(i)] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    return s;
}

int CasasDecimais(TdfeTipoCampo t) {
    switch (t) {
    case TdfeTipoCampo::tcDe1: return 1;
    case TdfeTipoCampo::tcDe2: return 2;
    case TdfeTipoCampo::tcDe3: return 3;
    case TdfeTipoCampo::tcDe4: return 4;
    case TdfeTipoCampo::tcDe5: return 5;
    case TdfeTipoCampo::tcDe6: return 6;
    case TdfeTipoCampo::tcDe8: return 8;
    case TdfeTipoCampo::tcDe10: return 10;
    default: return -1;
    }
}

bool TextoInteiro(const std::string &t, long long minimo, long long maximo, long long &v) {
    if (t.empty()) return false;
    const char *ini = t.data();
    const char *fim = t.data() + t.size();
    if (*ini == '+') ++ini;
    long long r = 0;
    auto res = std::from_chars(ini, fim, r);
    if (res.ec != std::errc() || res.ptr != fim || r < minimo || r > maximo) return false;
    v = r;
    return true;
}

} // namespace

void TGerador::LimparDocumento() {
    ArquivoFormatoXML.clear();
    ArquivoFormatoTXT.clear();
    ListaDeAlertas.clear();
    // Self-closing groups never leave the path; a new document starts without the last one's.
    FTagNivel.clear();
    Opcoes.FNivelIdentacao = 0;
}

void TGerador::Identacao(std::string &destino) const {
    const int n = Opcoes.TamanhoIdentacao * Opcoes.FNivelIdentacao;
    if (n > 0) destino.append(static_cast<size_t>(n), ' ');
}

void TGerador::wGrupo(std::string_view TAG, std::string_view ID, bool Identar) {
    std::string tag;
    if (!TAG.empty() && TAG[0] == '/') {
        tag.reserve(TAG.size() + Prefixo.size());
        tag.push_back('/');
        tag += Prefixo;
        tag.append(TAG.substr(1));
    } else {
        tag = Prefixo;
        tag.append(TAG);
    }
    gtNivel(ID);
    const bool fecha = !tag.empty() && tag[0] == '/';
    if (!IniciaComItemDaLista(tag, FIgnorarTagNivel)) {
        if (!fecha) {
            FTagNivel.push_back('<');
            FTagNivel += tag;
            FTagNivel.push_back('>');
        }
        if (tag.compare(1, 3, "det") == 0 && fecha) {
            const size_t p = FTagNivel.find("<det");
            FTagNivel.resize(p == std::string::npos ? 0 : p);
        } else {
            std::string alvo = "<";
            alvo.append(tag, tag.empty() ? 0 : 1, std::string::npos);
            alvo.push_back('>');
            const size_t p = FTagNivel.find(alvo);
            if (p != std::string::npos) FTagNivel.erase(p, alvo.size());
        }
    }
    if (Identar && fecha) --Opcoes.FNivelIdentacao;
    if (IniciaComItemDaLista(tag, FIgnorarTagIdentacao)) --Opcoes.FNivelIdentacao;
    if (Opcoes.IdentarXML) {
        Identacao(ArquivoFormatoXML);
        ArquivoFormatoXML.push_back('<');
        ArquivoFormatoXML += tag;
        ArquivoFormatoXML += ">\r\n";
    } else {
        ArquivoFormatoXML.push_back('<');
        ArquivoFormatoXML += tag;
        ArquivoFormatoXML.push_back('>');
    }
    if (Identar && !fecha) ++Opcoes.FNivelIdentacao;
}

void TGerador::wCampo(TdfeTipoCampo Tipo, std::string_view ID, std::string_view TAG, int min, int max,
                      int ocorrencias, const TVariante &valor, std::string_view Descricao, bool ParseTextoXML,
                      std::string_view Atributo) {
    if (ocorrencias < 0) return;
    const std::string id = Aparar(ID);
    std::string atributo = Aparar(Atributo);
    std::string tag = Prefixo;
    tag += Aparar(TAG);

    std::string texto;
    bool vazio = false;
    std::string mensagem;

    switch (Tipo) {
    case TdfeTipoCampo::tcStr:
        texto = Aparar(valor.ComoTexto());
        vazio = texto.empty();
        break;
    case TdfeTipoCampo::tcStrOrig:
        texto = valor.ComoTexto();
        vazio = texto.empty();
        break;
    case TdfeTipoCampo::tcEsp:
        texto = Aparar(valor.ComoTexto());
        vazio = texto.empty();
        if (!ApenasDigitos(texto)) mensagem = std::string(kInvalido);
        break;
    case TdfeTipoCampo::tcNumStr:
        texto = Aparar(valor.ComoTexto());
        vazio = texto.empty();
        if (min > 0 && texto.size() < static_cast<size_t>(min)) texto = PreencherEsquerda(texto, static_cast<size_t>(min), '0');
        break;
    case TdfeTipoCampo::tcInt:
    case TdfeTipoCampo::tcInt64: {
        long long v = 0;
        const bool de32 = Tipo == TdfeTipoCampo::tcInt;
        const std::string t = valor.ComoTexto();
        if (!TextoInteiro(t, de32 ? INT32_MIN : INT64_MIN, de32 ? INT32_MAX : INT64_MAX, v)) v = 0;
        texto = std::to_string(v);
        vazio = texto == "0" && ocorrencias == 0;
        if (min > 0 && texto.size() < static_cast<size_t>(min)) texto = PreencherEsquerda(texto, static_cast<size_t>(min), '0');
        break;
    }
    case TdfeTipoCampo::tcDat:
    case TdfeTipoCampo::tcDatCFe:
    case TdfeTipoCampo::tcDatVcto:
    case TdfeTipoCampo::tcDatHor:
    case TdfeTipoCampo::tcDatHorCFe: {
        const TDataHora dh = valor.ComoDataHora();
        int a, m, d, h, n, s;
        dh.Decodificar(a, m, d, h, n, s);
        vazio = std::trunc(dh.Valor) == 0;
        if (Tipo == TdfeTipoCampo::tcDat) texto = Quatro(a) + "-" + Dois(m) + "-" + Dois(d);
        else if (Tipo == TdfeTipoCampo::tcDatCFe) texto = Quatro(a) + Dois(m) + Dois(d);
        else if (Tipo == TdfeTipoCampo::tcDatVcto) texto = Dois(d) + "/" + Dois(m) + "/" + Quatro(a);
        else if (Tipo == TdfeTipoCampo::tcDatHor)
            texto = Quatro(a) + "-" + Dois(m) + "-" + Dois(d) + "T" + Dois(h) + ":" + Dois(n) + ":" + Dois(s);
        else texto = Quatro(a) + Dois(m) + Dois(d) + Dois(h) + Dois(n) + Dois(s);
        break;
    }
    case TdfeTipoCampo::tcHor:
    case TdfeTipoCampo::tcHorCFe: {
        const TDataHora dh = valor.ComoDataHora();
        int h, n, s, ms;
        dh.DecodificarHora(h, n, s, ms);
        vazio = h == 0 && n == 0 && s == 0;
        texto = Tipo == TdfeTipoCampo::tcHor ? Dois(h) + ":" + Dois(n) + ":" + Dois(s) : Dois(h) + Dois(n) + Dois(s);
        break;
    }
    case TdfeTipoCampo::tcBoolStr:
        texto = valor.ComoBool() ? "true" : "false";
        vazio = false;
        break;
    case TdfeTipoCampo::tcDe1:
    case TdfeTipoCampo::tcDe2:
    case TdfeTipoCampo::tcDe3:
    case TdfeTipoCampo::tcDe4:
    case TdfeTipoCampo::tcDe5:
    case TdfeTipoCampo::tcDe6:
    case TdfeTipoCampo::tcDe8:
    case TdfeTipoCampo::tcDe10: {
        const int casas = CasasDecimais(Tipo);
        if (!Opcoes.SuprimirDecimais) {
            ++min;
            ++max;
        }
        bool neg = false;
        std::string inteiro, fracao;
        bool zero = true;
        if (valor.ComoDecimal(neg, inteiro, fracao)) {
            texto = FormatarDecimalFixo(neg, inteiro, fracao, casas, Opcoes.DecimalChar);
            for (char c : inteiro + fracao)
                if (c != '0') zero = false;
        } else {
            texto = "0.00";
        }
        // Decimals beyond the type's: only a formatting with more places could leave them.
        const size_t pSep = texto.find(Opcoes.DecimalChar);
        const size_t inicio = pSep == std::string::npos ? static_cast<size_t>(casas) : pSep + 1 + casas;
        if (inicio < texto.size()) {
            const std::string resto = texto.substr(inicio, 10);
            long long excesso = 0;
            if (TextoInteiro(resto, 0, INT64_MAX, excesso) && excesso > 0)
                mensagem = "Numero máximo de casas decimais permitidas " + std::to_string(casas);
        }
        if (Opcoes.SuprimirDecimais && pSep != std::string::npos) {
            bool semFracao = true;
            for (size_t k = pSep + 1; k < texto.size(); ++k)
                if (texto[k] != '0') semFracao = false;
            if (semFracao) {
                texto.resize(pSep);
                if (texto == "-0") texto = "0";
            }
        }
        vazio = zero && ocorrencias == 0;
        if (min > 0 && texto.size() < static_cast<size_t>(min)) texto = PreencherEsquerda(texto, static_cast<size_t>(min), '0');
        break;
    }
    default:
        texto = Aparar(valor.ComoTexto());
        vazio = texto.empty();
        break;
    }

    const size_t tamanho = Caracteres(texto);
    if (ocorrencias == 1 && vazio && min > 0) mensagem = std::string(kNenhumValor);
    if (!texto.empty() && tamanho < static_cast<size_t>(min < 0 ? 0 : min) && mensagem.empty())
        mensagem = std::string(kMenor);
    if (tamanho > static_cast<size_t>(max < 0 ? 0 : max)) mensagem = std::string(kMaior);
    if (!mensagem.empty()) {
        std::string &m = mensagem;
        if (mensagem != kNenhumValor && !vazio) {
            m += " [";
            m += valor.ComoTexto();
            m += "]";
        }
        wAlerta(id, tag, Descricao, m);
    }

    if (Opcoes.SomenteValidar) return;
    gtCampo(tag, vazio ? std::string_view() : std::string_view(texto));
    if (!atributo.empty()) atributo.insert(atributo.begin(), ' ');

    std::string &out = ArquivoFormatoXML;
    if (ocorrencias == 1 && vazio) {
        if (Opcoes.IdentarXML) {
            Identacao(out);
            out.push_back('<');
            out += tag;
            if (Opcoes.TagVaziaNoFormatoResumido) out += "/>";
            else {
                out += "></";
                out += tag;
                out.push_back('>');
            }
            out += "\r\n";
        } else {
            out.push_back('<');
            out += tag;
            out += atributo;
            if (Opcoes.TagVaziaNoFormatoResumido) out += "/>";
            else {
                out += "></";
                out += tag;
                out.push_back('>');
            }
        }
        return;
    }
    if (ocorrencias == 1 || !vazio) {
        if (Opcoes.IdentarXML) Identacao(out);
        out.push_back('<');
        out += tag;
        out += atributo;
        out.push_back('>');
        if (ParseTextoXML)
            out += FiltrarTextoXML(Opcoes.RetirarEspacos, texto, Opcoes.RetirarAcentos, Opcoes.QuebraLinha, true);
        else out += texto;
        out += "</";
        out += tag;
        out.push_back('>');
        if (Opcoes.IdentarXML) out += "\r\n";
    }
}

void TGerador::wCampoCNPJCPF(std::string_view ID1, std::string_view ID2, std::string_view CNPJCPF, bool obrigatorio,
                             bool PreencheZeros) {
    std::string digitos = SomenteNumeros(Aparar(CNPJCPF));
    size_t l = digitos.size();
    const int ocorr = obrigatorio ? 1 : 0;
    if (l >= 1 && l <= 11) {
        if (PreencheZeros && l != 11) {
            digitos = PreencherEsquerda(digitos, 11, '0');
            l = 11;
        }
        wCampo(TdfeTipoCampo::tcStr, ID2, "CPF", 0, 11, ocorr, digitos, "", true, "");
        if (!CPFValido(digitos)) wAlerta(ID2, "CPF", "CPF", kInvalido);
    } else {
        if (PreencheZeros && (obrigatorio || l > 0) && l != 14) {
            digitos = l > 14 ? digitos.substr(0, 14) : PreencherEsquerda(digitos, 14, '0');
            l = 14;
        }
        wCampo(TdfeTipoCampo::tcStr, ID1, "CNPJ", 0, 14, ocorr, digitos, "", true, "");
        if (l > 0 && !CNPJValido(digitos)) wAlerta(ID1, "CNPJ", "CNPJ", kInvalido);
    }
    if (l != 0 && l != 11 && l != 14) {
        std::string id(ID1);
        id += "-";
        id += ID2;
        wAlerta(id, "CNPJ-CPF", "CNPJ/CPF", kInvalido);
    }
}

void TGerador::wCampoCNPJ(std::string_view ID, std::string_view CNPJ, int cPais, bool obrigatorio) {
    if (cPais != 1058) {
        wCampo(TdfeTipoCampo::tcStr, ID, "CNPJ", 0, 0, 1, "", "", true, "");
        return;
    }
    const std::string d = SomenteNumeros(Aparar(CNPJ));
    wCampo(TdfeTipoCampo::tcEsp, ID, "CNPJ", 14, 14, obrigatorio ? 1 : 0, d, "CNPJ(MF)", true, "");
    if (!CNPJValido(d)) wAlerta(ID, "CNPJ", "CNPJ(MF)", kInvalido);
}

void TGerador::wCampoCPF(std::string_view ID, std::string_view CPF, int cPais, bool obrigatorio) {
    if (cPais != 1058) {
        wCampo(TdfeTipoCampo::tcStr, ID, "CPF", 0, 0, 1, "", "", true, "");
        return;
    }
    const std::string d = SomenteNumeros(Aparar(CPF));
    wCampo(TdfeTipoCampo::tcEsp, ID, "CPF", 11, 11, obrigatorio ? 1 : 0, d, "CPF", true, "");
    if (!CPFValido(d)) wAlerta(ID, "CPF", "CPF", kInvalido);
}

void TGerador::wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao, std::string_view Alerta) {
    if (Aparar(Alerta).empty()) return;
    std::string linha = Opcoes.FormatoAlerta;
    linha = SubstituirTodos(std::move(linha), "%TAGNIVEL%", FTagNivel);
    linha = SubstituirTodos(std::move(linha), "%TAG%", TAG);
    linha = SubstituirTodos(std::move(linha), "%ID%", ID);
    linha = SubstituirTodos(std::move(linha), "%MSG%", Alerta);
    linha = SubstituirTodos(std::move(linha), "%DESCRICAO%", Aparar(Descricao));
    ListaDeAlertas.push_back(std::move(linha));
}

void TGerador::wTexto(std::string_view Texto) { ArquivoFormatoXML.append(Texto); }

void TGerador::gtNivel(std::string_view ID) { IDNivel = MaiusculasAscii(ID); }

void TGerador::gtCampo(std::string_view, std::string_view) {}

void TGerador::gtAjustarRegistros(std::string_view) {}

bool TGerador::SalvarArquivo(const std::string &CaminhoArquivo, TdfeFormatoGravacao FormatoGravacao) {
    std::ofstream f(CaminhoArquivo, std::ios::binary | std::ios::trunc);
    if (!f) throw EZARuDFeException("Não foi possível gravar o arquivo " + CaminhoArquivo);
    const std::string &texto = FormatoGravacao == TdfeFormatoGravacao::fgTXT ? ArquivoFormatoTXT : ArquivoFormatoXML;
    f << texto << "\r\n";
    if (!f.flush()) throw EZARuDFeException("Não foi possível gravar o arquivo " + CaminhoArquivo);
    return true;
}
