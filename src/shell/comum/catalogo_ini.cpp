/*
 * Collects the address of every key constant into one table, finds keys by file and name through a
 * hash built from it, and reads and writes their values through TIniFile. The typed readers all go
 * through Ler_Ini, which falls back on Padrao_Ini for a missing key; the single-key writers all
 * end in the one-key Gravar_Ini.
 */
#include "shell/comum/catalogo_ini.h"

#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"

#include <QHash>

#include <iterator>

namespace {

// The trailing "..." swallows everything after the name, so one macro serves both the
// five-argument K lines and the seven-argument KX lines.
#define VELKARO_ENDERECO_CFG_(nome, ...) &kIni_##nome,
#define VELKARO_ENDERECO_END_(nome, ...) &kEnd_##nome,
const TChaveIni *const kTodas[] = {VELKARO_CHAVES_CONFIGURACOES(VELKARO_ENDERECO_CFG_, VELKARO_ENDERECO_CFG_)
                                       VELKARO_CHAVES_ENDERECO(VELKARO_ENDERECO_END_, VELKARO_ENDERECO_END_)};
#undef VELKARO_ENDERECO_CFG_
#undef VELKARO_ENDERECO_END_

// The first letter keeps equal names of the two files apart: N_CAIXA becomes "cn_caixa",
// servidor_host becomes "eservidor_host".
QString chaveBusca(TArquivoIni arquivo, const QString &nome) {
    return (arquivo == TArquivoIni::Configuracoes ? QLatin1Char('c') : QLatin1Char('e')) + nome.toLower();
}

// Built at the first lookup. Two names of one file that differ only in case would share an entry,
// the later replacing the earlier.
const QHash<QString, const TChaveIni *> &indice() {
    static const QHash<QString, const TChaveIni *> h = [] {
        QHash<QString, const TChaveIni *> r;
        for (const TChaveIni *c : kTodas) r.insert(chaveBusca(c->arquivo, QString::fromLatin1(c->nome)), c);
        return r;
    }();
    return h;
}

QString nome(const TChaveIni &c) { return QString::fromLatin1(c.nome); }

} // namespace

std::span<const TChaveIni *const> Catalogo_Ini() { return {std::begin(kTodas), std::end(kTodas)}; }

const TChaveIni *Buscar_Chave_Ini(TArquivoIni arquivo, const QString &nome) {
    return indice().value(chaveBusca(arquivo, nome.trimmed()), nullptr);
}

QString Padrao_Ini(const TChaveIni &chave, TLeitorIni leitor) {
    // Tests the pointer, not the text: an empty screen default still wins over `padrao`.
    if (leitor == TLeitorIni::Tela && chave.padraoTela) return QString::fromUtf8(chave.padraoTela);
    if (leitor != TLeitorIni::Leitores && leitor == chave.outroLeitor && chave.padraoOutro)
        return QString::fromUtf8(chave.padraoOutro);
    return QString::fromUtf8(chave.padrao);
}

QString Ler_Ini(const TIniFile &ini, const TChaveIni &chave, TLeitorIni leitor) {
    // A value is one line of the file, so a line break marks the missing key; the reader's
    // default is only worked out then.
    static const QString ausente = QStringLiteral("\n");
    const QString v = ini.ReadString(kSecaoIni, nome(chave), ausente);
    return v == ausente ? Padrao_Ini(chave, leitor) : v;
}

// The constant's own defaults are ignored here.
QString Ler_Ini_Ou(const TIniFile &ini, const TChaveIni &chave, const QString &padrao) {
    return ini.ReadString(kSecaoIni, nome(chave), padrao);
}

bool Ini_Ligada(const TIniFile &ini, const TChaveIni &chave, TLeitorIni leitor) {
    return Ler_Ini(ini, chave, leitor) == QLatin1String("1");
}

bool Ini_Desligada(const TIniFile &ini, const TChaveIni &chave, TLeitorIni leitor) {
    return Ler_Ini(ini, chave, leitor) == QLatin1String("0");
}

bool Ini_Igual(const TIniFile &ini, const TChaveIni &chave, const QString &palavra, TLeitorIni leitor) {
    return Ler_Ini(ini, chave, leitor).trimmed() == palavra;
}

int Ler_Ini_Inteiro(const TIniFile &ini, const TChaveIni &chave, TLeitorIni leitor) {
    bool ok = false;
    // toInt also fails on "3,5" or a number too large for int, which leads to the default below.
    const int n = Ler_Ini(ini, chave, leitor).trimmed().toInt(&ok);
    if (ok) return n;
    const int padrao = Padrao_Ini(chave, leitor).trimmed().toInt(&ok);
    return ok ? padrao : 0;
}

bool Gravar_Ini(TIniFile &ini, const TChaveIni &chave, const QString &valor) {
    return ini.WriteString(kSecaoIni, nome(chave), valor);
}

bool Gravar_Ini(TIniFile &ini, std::initializer_list<std::pair<const TChaveIni *, QString>> valores) {
    QList<QPair<QString, QString>> pares;
    // The pointers are followed unchecked, so none may be null.
    for (const auto &[chave, valor] : valores) pares.append({nome(*chave), valor});
    return ini.WriteStrings(kSecaoIni, pares);
}

bool Gravar_Ini_Flag(TIniFile &ini, const TChaveIni &chave, bool ligada) {
    return Gravar_Ini(ini, chave, ligada ? QStringLiteral("1") : QStringLiteral("0"));
}

bool Gravar_Ini_Inteiro(TIniFile &ini, const TChaveIni &chave, int valor) {
    return Gravar_Ini(ini, chave, QString::number(valor));
}

bool Chave_Ini_Secreta(const QString &nome) {
    for (TArquivoIni a : {TArquivoIni::Configuracoes, TArquivoIni::Endereco})
        if (const TChaveIni *c = Buscar_Chave_Ini(a, nome); c && c->secreta) return true;
    return false;
}

QString Valor_Ini_Exibivel(const TChaveIni &chave, const QString &valor) {
    // An empty secret stays empty, which shows that it is not set; the mask's fixed length hides
    // the real one.
    if (!chave.secreta || valor.isEmpty()) return valor;
    return QStringLiteral("********");
}
