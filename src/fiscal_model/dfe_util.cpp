#include "fiscal_model/dfe_util.h"

#include "fiscal_model/cp1252.h"
#include "fiscal_model/dfe_exception.h"
#include "fiscal_model/fiscal_utils.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>

#include <openssl/evp.h>

#include <charconv>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// A numeric part of the key: decimal digits left-padded with zeros to the width; a value with
// more digits keeps its leftmost ones. A sign is no digit and is left out.
std::string ParteChave(long long valor, std::size_t largura) {
    std::string s = std::to_string(valor < 0 ? -valor : valor);
    if (s.size() > largura) return s.substr(0, largura);
    return std::string(largura - s.size(), '0') + s;
}

int AnoAtualDoisDigitos() { return QDate::currentDate().year() % 100; }

bool SoDigitos(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

int LerInteiro(std::string_view s) {
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// ---- municipality table -------------------------------------------------------------------

struct Municipio {
    int codigo = 0;
    std::string uf;
    std::string nome;
};

using TabelaMunicipios = std::vector<Municipio>;

std::mutex g_mutexTabelas;
// One table per file, loaded at its first use for the rest of the run.
std::map<QString, std::shared_ptr<const TabelaMunicipios>> g_tabelas;

QString PastaDoPrograma() {
    const QByteArray env = qgetenv("VELKARO_HOME");
    if (!env.isEmpty()) return QDir(QString::fromLocal8Bit(env)).absolutePath();
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString ArquivoTabela(std::string_view pasta) {
    QString p = QString::fromUtf8(pasta.data(), static_cast<qsizetype>(pasta.size())).trimmed();
    if (p.isEmpty()) p = PastaDoPrograma();
    return QDir(p).filePath(QString::fromUtf8(kArquivoMunicipios.data(),
                                              static_cast<qsizetype>(kArquivoMunicipios.size())));
}

// The table of a file; null when the file does not exist. A file that exists but cannot be read,
// or holds a line that is not "code,state,name", raises EZARuDFeException.
std::shared_ptr<const TabelaMunicipios> CarregarTabela(std::string_view pasta) {
    const QString caminho = ArquivoTabela(pasta);
    std::lock_guard<std::mutex> trava(g_mutexTabelas);
    if (auto it = g_tabelas.find(caminho); it != g_tabelas.end()) return it->second;

    QFile arquivo(caminho);
    if (!arquivo.exists()) return nullptr;
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EZARuDFeException("Não foi possível ler a tabela de municípios " + caminho.toStdString() + ": "
                                + arquivo.errorString().toStdString());
    QByteArray bytes = arquivo.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    std::string texto = bytes.toStdString();
    if (!Utf8Valido(texto)) texto = Cp1252ParaUtf8(texto);

    auto tabela = std::make_shared<TabelaMunicipios>();
    std::size_t inicio = 0;
    int numeroLinha = 0;
    while (inicio < texto.size()) {
        std::size_t fim = texto.find('\n', inicio);
        if (fim == std::string::npos) fim = texto.size();
        const std::string linha = Aparar(std::string_view(texto).substr(inicio, fim - inicio));
        inicio = fim + 1;
        ++numeroLinha;
        if (linha.empty()) continue;

        const std::size_t v1 = linha.find(',');
        const std::size_t v2 = v1 == std::string::npos ? std::string::npos : linha.find(',', v1 + 1);
        const std::string codigo = v1 == std::string::npos ? std::string() : Aparar(linha.substr(0, v1));
        if (v2 == std::string::npos || !SoDigitos(codigo) || codigo.size() > 9)
            throw EZARuDFeException("Linha " + std::to_string(numeroLinha) + " inválida na tabela de municípios "
                                    + caminho.toStdString() + ": esperado \"código,UF,nome\"");
        Municipio m;
        m.codigo = LerInteiro(codigo);
        m.uf = Aparar(linha.substr(v1 + 1, v2 - v1 - 1));
        m.nome = Aparar(linha.substr(v2 + 1));
        tabela->push_back(std::move(m));
    }
    g_tabelas[caminho] = tabela;
    return tabela;
}

} // namespace

std::string GerarChaveAcesso(int codigoUF, TDataHora dataEmissao, std::string_view cnpjCpf, int serie,
                             int numero, int tipoEmissao, int codigoNumerico, int modelo, int digitoExtra) {
    int codigo = codigoNumerico;
    if (codigo == -1) codigo = 0;
    if (codigo == 0)
        codigo = GerarCodigoNumerico(numero, 8);
    else if (codigo < -1)
        codigo = 0;

    int ano = 0, mes = 0, dia = 0;
    DataHoraDaUF(codigoUF, dataEmissao).DecodificarData(ano, mes, dia);

    std::string documento = SomenteNumeros(cnpjCpf);
    if (documento.size() > 14) documento.resize(14);

    std::string chave;
    chave.reserve(44);
    chave += ParteChave(codigoUF, 2);
    chave += ParteChave(ano % 100, 2);
    chave += ParteChave(mes, 2);
    chave += std::string(14 - documento.size(), '0') + documento;
    chave += ParteChave(modelo, 2);
    chave += ParteChave(serie, 3);
    chave += ParteChave(numero, 9);
    chave += ParteChave(tipoEmissao, 1);
    if (digitoExtra == -1) {
        chave += ParteChave(codigo, 8);
    } else {
        chave += ParteChave(digitoExtra, 1);
        chave += ParteChave(codigo, 7);
    }
    int digito = 0;
    DigitoChaveAcesso(digito, chave);
    chave += static_cast<char>('0' + digito);
    return chave;
}

int GerarCodigoNumerico(int numeroDocumento, int digitos) {
    if (digitos < 1 || digitos > 9)
        throw std::invalid_argument("Quantidade de dígitos do código numérico inválida: " + std::to_string(digitos));
    int limite = 1;
    for (int i = 0; i < digitos; ++i) limite *= 10;
    // The draw's upper bound is exclusive of the code written with all nines.
    std::uniform_int_distribution<int> sorteio(0, limite - 2);
    thread_local std::mt19937 gerador{std::random_device{}()};
    for (;;) {
        const int codigo = sorteio(gerador);
        if (codigo == numeroDocumento) continue;
        // Only codes of seven and eight digits have forbidden values.
        if ((digitos == 7 || digitos == 8) && !CodigoNumericoValido(codigo, numeroDocumento, digitos)) continue;
        return codigo;
    }
}

bool NumeroREValido(std::string_view numero) {
    if (numero.empty() || numero == "000000000000") return true;
    if (numero.size() != 12 || !SoDigitos(numero)) return false;
    const int yy = AnoAtualDoisDigitos();
    const int ano = LerInteiro(numero.substr(0, 2));
    const int sequencia = LerInteiro(numero.substr(9, 3));
    return ano >= yy - 1 && ano <= yy + 1 && sequencia >= 1 && sequencia <= 999;
}

bool NumeroDrawbackValido(std::string_view numero) {
    std::string d = SomenteNumeros(numero);
    if (d.size() == 11) d = d.substr(2);
    if (d.size() != 9) return false;
    const int yy = AnoAtualDoisDigitos();
    const int ano = LerInteiro(std::string_view(d).substr(0, 2));
    if (ano < yy - 2 || ano > yy + 2) return false;
    return Modulo11(std::string_view(d).substr(0, 8), 2, 9) == d[8] - '0';
}

bool NumeroRECOPIValido(std::string_view numero) {
    const std::string d = SomenteNumeros(numero);
    if (d.size() != 20) return false;
    const std::string_view v(d);
    return Modulo11(v.substr(0, 18), 1, 18) == d[18] - '0' && Modulo11(v.substr(0, 19), 1, 19) == d[19] - '0';
}

bool NVEValido(std::string_view nve) {
    if (nve.size() != 6) return false;
    for (std::size_t i = 0; i < 2; ++i) {
        const char c = nve[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return SoDigitos(nve.substr(2));
}

std::string CalcularHashCSRT(std::string_view csrt, std::string_view chave) {
    std::string entrada(csrt);
    entrada += chave;
    const std::string bytes = Utf8ParaCp1252(entrada);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &tamanho, EVP_sha1(), nullptr);
    // 20 bytes take 28 Base64 characters, plus the terminator EVP_EncodeBlock writes.
    unsigned char base64[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    const int n = EVP_EncodeBlock(base64, digest, static_cast<int>(tamanho));
    return std::string(reinterpret_cast<const char *>(base64), static_cast<std::size_t>(n));
}

void BuscarMunicipioPorCodigo(int codigo, std::string &uf, std::string_view pasta, std::string &nome,
                              bool levantarErro) {
    uf.clear();
    nome.clear();
    const std::string texto = std::to_string(codigo);
    if (texto.size() < 2 || !SoDigitos(texto.substr(0, 2)) || !CodigoUFValido(LerInteiro(texto.substr(0, 2))))
        return;
    try {
        const auto tabela = CarregarTabela(pasta);
        if (!tabela) return;
        for (const Municipio &m : *tabela) {
            if (m.codigo == codigo) {
                uf = m.uf;
                nome = m.nome;
                return;
            }
        }
    } catch (const std::exception &e) {
        if (levantarErro) throw EZARuDFeException(e.what());
    }
}

int BuscarCodigoMunicipio(std::string_view nome, std::string_view uf, std::string_view pasta) {
    try {
        const auto tabela = CarregarTabela(pasta);
        if (!tabela) return 0;
        const QString procurado = QString::fromUtf8(nome.data(), static_cast<qsizetype>(nome.size())).trimmed();
        const std::string ufProcurada = Aparar(uf);
        for (const Municipio &m : *tabela) {
            if (m.uf == ufProcurada
                && QString::fromStdString(m.nome).compare(procurado, Qt::CaseInsensitive) == 0)
                return m.codigo;
        }
    } catch (const std::exception &) {
    }
    return 0;
}
