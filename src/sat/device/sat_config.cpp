/*
 * Builds the folder a CF-e file goes to and keeps the rules between the settings that shape it.
 * The folder getters fill an empty folder with a default below the program folder; CalcPath starts
 * from the caller's folder or the sale folder and appends the separation folders the flags ask
 * for. The issuer CNPJ and the program folder are read through the owner at the time of the call,
 * so the owner must outlive the file settings.
 */
#include "sat/device/sat_config.h"

#include <QDateTime>
#include <QDir>

#include "sat/device/sat_erro.h"

namespace {

constexpr unsigned short kUtf8 = 65001;

TZARuSATDono *DonoObrigatorio(TZARuSATDono *dono) {
    if (!dono) throw EZARuSATErro("Dono de TZARuSATConfig deve ser TZARuSAT");
    return dono;
}

QString PastaLimpa(const QString &pasta) {
    QString p = pasta.trimmed();
    while (p.endsWith(QLatin1Char('\\')) || p.endsWith(QLatin1Char('/'))) p.chop(1);
    return p;
}

QString ComBarra(const QString &pasta) {
    QString p = pasta.trimmed();
    // An empty path stays empty: adding "/" to it would turn it into the root folder.
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return p;
}

QString Digitos(const QString &texto) {
    QString r;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

} // namespace

TZARuSATConfig::TZARuSATConfig(TZARuSATDono *AOwner) : FDono(DonoObrigatorio(AOwner)) {}

void TZARuSATConfig::SetEhUTF8(bool valor) {
    if (valor) PaginaDeCodigo = kUtf8;
    else if (PaginaDeCodigo == kUtf8) PaginaDeCodigo = 0;
}

TZARuSATConfigArquivos::TZARuSATConfigArquivos(TZARuSATDono *AOwner) : FDono(DonoObrigatorio(AOwner)) {}

void TZARuSATConfigArquivos::SetSepararPorMes(bool valor) {
    FSepararPorMes = valor;
    if (!valor) FSepararPorDia = false;
}

// Both setters keep one rule, day implies month; CalcPath relies on it by adding the day folder
// inside the month branch.
void TZARuSATConfigArquivos::SetSepararPorDia(bool valor) {
    FSepararPorDia = valor;
    if (valor) FSepararPorMes = true;
}

// pasta is the member itself, by reference: the first read of an empty folder stores the default,
// so a later change of the program folder no longer moves it.
QString TZARuSATConfigArquivos::PastaOuPadrao(QString &pasta, const char *padrao) {
    if (pasta.isEmpty()) pasta = PastaLimpa(QDir(FDono->PastaDoPrograma()).filePath(QString::fromLatin1(padrao)));
    return pasta;
}

QString TZARuSATConfigArquivos::PastaCFeVenda() { return PastaOuPadrao(FPastaCFeVenda, "Vendas"); }
void TZARuSATConfigArquivos::SetPastaCFeVenda(const QString &pasta) { FPastaCFeVenda = PastaLimpa(pasta); }
QString TZARuSATConfigArquivos::PastaCFeCancelamento() { return PastaOuPadrao(FPastaCFeCancelamento, "Cancelamentos"); }
void TZARuSATConfigArquivos::SetPastaCFeCancelamento(const QString &pasta) { FPastaCFeCancelamento = PastaLimpa(pasta); }
QString TZARuSATConfigArquivos::PastaEnvio() { return PastaOuPadrao(FPastaEnvio, "Enviado"); }
void TZARuSATConfigArquivos::SetPastaEnvio(const QString &pasta) { FPastaEnvio = PastaLimpa(pasta); }

QString TZARuSATConfigArquivos::CalcPath(const QString &APath, const QString &CNPJ, TDataHora Data) {
    QString p = APath.isEmpty() ? PastaCFeVenda() : APath;
    if (SepararPorCNPJ) {
        QString c = Digitos(CNPJ);
        // Punctuation is dropped before the test, so a CNPJ without digits counts as none and the
        // issuer's is tried; if that is empty too, the level is left out.
        if (c.isEmpty()) c = Digitos(FDono->ConfigDoDono().emit_CNPJ);
        if (!c.isEmpty()) p = ComBarra(p) + c;
    }
    if (SepararPorModelo) p = ComBarra(p) + QStringLiteral("CFe");
    if (SepararPorAno || FSepararPorMes || FSepararPorDia) {
        int ano, mes, dia;
        if (Data.Vazia()) {
            const QDate hoje = QDate::currentDate();
            ano = hoje.year();
            mes = hoje.month();
            dia = hoje.day();
        } else {
            Data.DecodificarData(ano, mes, dia);
        }
        const QString a = QStringLiteral("%1").arg(ano, 4, 10, QLatin1Char('0'));
        const QString m = QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'));
        const QString d = QStringLiteral("%1").arg(dia, 2, 10, QLatin1Char('0'));
        if (SepararPorAno) p = ComBarra(p) + a;
        if (FSepararPorMes) {
            // For 5 March 2024 the year, month and day folders give "2024/03/05/"; without the
            // year folder the month carries the year, "202403/05/", so the same month of two years
            // stays apart.
            p = ComBarra(p) + (SepararPorAno ? m : a + m);
            if (FSepararPorDia) p = ComBarra(p) + d;
        }
    }
    return ComBarra(p);
}
