/*
 * Turns what is typed in the catalogue's boxes into codes and amounts, and reads the picture
 * settings. Amounts pass through Valor_Campo, which tells a text that is no number from zero;
 * Valor_Ou_Zero drops that difference. Nothing is cached, so a changed setting counts at the next
 * call.
 */
#include "catalogue/cadastro.h"
#include "shell/comum/catalogo_ini.h"

#include "shell/banco/dm2.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"

#include <QDir>
#include <QRegularExpression>

QString Codigo_Seis_Digitos(const QString &codigo) {
    const QString t = codigo.trimmed();
    static const QRegularExpression inteiro(QStringLiteral("^[0-9]{1,18}$"));
    // Eighteen digits always fit a qint64, so the conversion below cannot overflow. Six is a
    // minimum width: "1234567" keeps its seven digits, while "0000123" becomes "000123".
    if (!inteiro.match(t).hasMatch()) return t;
    return QStringLiteral("%1").arg(t.toLongLong(), 6, 10, QLatin1Char('0'));
}

std::optional<Currency> Valor_Campo(const QString &texto) {
    if (!E_Numero(texto.trimmed())) return std::nullopt;
    return Texto_Para_Moeda(texto.trimmed());
}

Currency Valor_Ou_Zero(const QString &texto) { return Valor_Campo(texto).value_or(Currency()); }

QString Formatar_Valor(const QString &texto, const QString &padrao) {
    if (texto.trimmed().isEmpty()) return padrao;
    const auto v = Valor_Campo(texto);
    return v ? v->formatQ(2) : texto.trimmed();
}

bool Codigo_Nome_Arquivo(const QString &codigo) {
    // The first character may not be a dot, and an empty code fails too. "a..b" passes this
    // pattern, hence the separate test for "..".
    static const QRegularExpression permitido(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
    return permitido.match(codigo).hasMatch() && !codigo.contains(QLatin1String(".."));
}

namespace {
// A picture side that is not a positive number keeps the register's size.
int lado(const TChaveIni &chave) {
    const int v = Ler_Ini_Inteiro(Ini_Configuracoes(), chave);
    return v > 0 ? v : 400;
}
} // namespace

QString Pasta_Imagens() {
    QString pasta = Ler_Ini(Ini_Configuracoes(), kIni_pasta_imagens).trimmed();
    if (pasta.isEmpty()) pasta = QStringLiteral("imagens");
    pasta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::isAbsolutePath(pasta) ? pasta : Caminho_Programa(pasta);
}

bool Forcar_Img115() { return Ini_Ligada(Ini_Configuracoes(), kIni_FORCAR_IMG115); }
int Tam_Img_X() { return lado(kIni_tam_img_x); }
int Tam_Img_Y() { return lado(kIni_tam_img_y); }
