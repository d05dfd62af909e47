// The long form of the multi-workstation harness (scripts/bancada-estacoes):
//   velkaro_bancada_estacoes --processos 8 --minutos 10 --mesas 24 --kills 100 [--cortes 5]
//                            [--retencoes 1] [--retencoes-na-unidade 3] [--piscadas 1]
//                            [--prazo-reserva MS]
//                            [--espera-trava S] [--segundos S] [--semente X]
//                            [--pasta DIR] [--estacao PROGRAMA]
// The held connections keep the program's own lease of a closing claim unless --prazo-reserva
// shortens it; --espera-trava gives the workstations another bounded wait (a check that the
// checker sees a wait past the program's bound: the rules still judge by the program's own).
// Prints the stages on the standard error and the figures on the standard output. Exit status:
// 0 when every rule held at every check, 1 when one broke, 2 when the harness could not run.

#include "bancada/bancada.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TConfigBancada c;
    c.processos = 8;
    c.segundos = 600;
    c.mesas = 24;
    c.kills = 100;
    c.cortes = 5;
    c.retencoes = 1;
    c.retencoesNaUnidade = 3;
    c.piscadas = 1;
    c.programaEstacao = QFileInfo(QApplication::applicationDirPath() + QStringLiteral("/velkaro_estacao")).absoluteFilePath();
    const QStringList a = app.arguments();
    for (qsizetype i = 1; i < a.size(); ++i) {
        const QString &o = a.at(i);
        const QString v = i + 1 < a.size() ? a.at(i + 1) : QString();
        bool ok = true;
        if (o == QLatin1String("--processos")) c.processos = v.toInt(&ok);
        else if (o == QLatin1String("--minutos")) c.segundos = v.toInt(&ok) * 60;
        else if (o == QLatin1String("--segundos")) c.segundos = v.toInt(&ok);
        else if (o == QLatin1String("--mesas")) c.mesas = v.toInt(&ok);
        else if (o == QLatin1String("--kills")) c.kills = v.toInt(&ok);
        else if (o == QLatin1String("--cortes")) c.cortes = v.toInt(&ok);
        else if (o == QLatin1String("--retencoes")) c.retencoes = v.toInt(&ok);
        else if (o == QLatin1String("--retencoes-na-unidade")) c.retencoesNaUnidade = v.toInt(&ok);
        else if (o == QLatin1String("--piscadas")) c.piscadas = v.toInt(&ok);
        else if (o == QLatin1String("--espera-trava")) c.esperaTravaS = v.toInt(&ok);
        else if (o == QLatin1String("--prazo-reserva")) c.prazoReservaMs = v.toInt(&ok);
        else if (o == QLatin1String("--semente")) c.semente = v.toUInt(&ok);
        else if (o == QLatin1String("--pasta")) c.pasta = QDir(v).absolutePath();
        else if (o == QLatin1String("--estacao")) c.programaEstacao = QFileInfo(v).absoluteFilePath();
        else {
            std::fprintf(stderr, "opção desconhecida: %s\n", qPrintable(o));
            return 2;
        }
        if (!ok || c.processos < 1 || c.segundos < 1 || c.mesas < 1 || c.mesas > 270 || c.kills < 0 || c.cortes < 0 || c.retencoes < 0 ||
            c.retencoesNaUnidade < 0 || c.piscadas < 0 || c.esperaTravaS < 0 || c.prazoReservaMs < 0 ||
            (c.retencoes + c.retencoesNaUnidade + c.piscadas > 0 && c.processos < 2)) {
            std::fprintf(stderr, "valor inválido para %s: %s\n", qPrintable(o), qPrintable(v));
            return 2;
        }
        ++i;
    }
    c.progresso = [](const QString &l) {
        std::fprintf(stderr, "[bancada] %s\n", qPrintable(l));
        std::fflush(stderr);
    };
    const TRelatorioBancada r = Executar_Bancada(c);
    std::printf("%s\n", qPrintable(r.texto()));
    if (!r.erro.isEmpty()) return 2;
    for (int k = 0; k < kInvariantes; ++k)
        if (r.vistosDe(static_cast<TInvariante>(k)) > 0) return 1;
    return 0;
}
