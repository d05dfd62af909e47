#pragma once
// Helpers shared by the benchmarks.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The one Qt application of the benchmark program. All benchmarks run in one process, in the
// order their files are linked, so the first one to need an application decides its kind for all
// the others: it is always a GUI application (offscreen, no display needed), because the
// layout benchmarks measure text with font metrics and those refuse a plain core application;
// a widgets application, because the purchase import benchmark fills its screen.
// It is never destroyed: among the exit handlers, after Qt's own globals are gone, its
// destructor crashes the program.
inline void garantirAplicacao() {
    if (QCoreApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nome[] = "velkaro_bench";
    static char *argv[] = {nome, nullptr};
    new QApplication(argc, argv);
}

// Reports the median of the timed operations (nanoseconds, reordered in place) as the counter
// mediana_us.
inline void medianaEmMicrossegundos(benchmark::State &state, std::vector<qint64> &ns) {
    if (ns.empty()) return;
    std::nth_element(ns.begin(), ns.begin() + static_cast<long>(ns.size() / 2), ns.end());
    state.counters["mediana_us"] = static_cast<double>(ns[ns.size() / 2]) / 1000.0;
}

// Folders of databases the benchmarks leave open to the end of the process (their owners are never
// destroyed, so their temporary folders would stay behind, a store copy of over a gigabyte among
// them): removed when the process exits.
inline void Remover_Ao_Sair(const QString &pasta) {
    static std::vector<std::string> pastas;
    static const bool registrado = [] {
        std::atexit([] {
            std::error_code erro;
            for (const std::string &p : pastas) std::filesystem::remove_all(p, erro);
        });
        return true;
    }();
    (void)registrado;
    pastas.push_back(QFile::encodeName(pasta).toStdString());
}
