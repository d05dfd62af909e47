#include "catalogue/cadastro.h"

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
    if (!inteiro.match(t).hasMatch()) return t;
    return QStringLiteral("%1").arg(t.toLongLong(), 6, 10, QLatin1Char('0'));
}

std::optional<Currency> Valor_Campo(const QString &texto) {
    if (!E_Numero(texto.trimmed())) return std::nullopt;
    return Texto_Para_Moeda(texto.trimmed());
}

Currency Valor_Ou_Zero(const QString &texto) { return Valor_Campo(texto).value_or(Currency()); }

QString Formatar_Valor(const QString &texto, const QString &padrao) {
    const auto v = Valor_Campo(texto);
    return v ? v->formatQ(2) : padrao;
}

QString Filtrar_Valor_Digitado(const QString &texto) {
    QString r;
    for (QChar c : texto) {
        if (c == QLatin1Char('.')) c = QLatin1Char(',');
        if (c.isDigit() && c.unicode() < 128) r += c;
        else if (c == QLatin1Char(',')) r += c;
    }
    return r;
}

bool Codigo_Nome_Arquivo(const QString &codigo) {
    static const QRegularExpression permitido(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
    return permitido.match(codigo).hasMatch() && !codigo.contains(QLatin1String(".."));
}

namespace {
QString ler(const char *chave, const QString &padrao) {
    return Ini_Configuracoes().ReadString(kSecaoIni, QLatin1String(chave), padrao).trimmed();
}
int lerInteiro(const char *chave, int padrao) {
    bool ok = false;
    const int v = ler(chave, QString::number(padrao)).toInt(&ok);
    return ok && v > 0 ? v : padrao;
}
} // namespace

QString Pasta_Imagens() {
    QString pasta = ler("pasta_imagens", QStringLiteral("imagens"));
    if (pasta.isEmpty()) pasta = QStringLiteral("imagens");
    pasta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::isAbsolutePath(pasta) ? pasta : Caminho_Programa(pasta);
}

bool Forcar_Img115() { return ler("FORCAR_IMG115", QStringLiteral("0")) == QLatin1String("1"); }
int Tam_Img_X() { return lerInteiro("tam_img_x", 400); }
int Tam_Img_Y() { return lerInteiro("tam_img_y", 400); }

std::unique_ptr<TConsulta> Consulta_Local(const QString &sql, const QVariantList &valores) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    for (const QVariant &v : valores) q->AddParam(v);
    q->Open();
    return q;
}

void Executar_Local(const QString &sql, const QVariantList &valores) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    for (const QVariant &v : valores) q->AddParam(v);
    q->ExecSQL();
}
