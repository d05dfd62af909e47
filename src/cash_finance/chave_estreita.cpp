#include "cash_finance/chave_estreita.h"

#include "shell/banco/erro_banco.h"

QString Chave_De_Grupo(bool estreita, const char *coluna, int bytes, const char *conjunto) {
    if (!estreita) return QString::fromLatin1(coluna);
    return QStringLiteral("cast(%1 as varchar(%2) character set %3)").arg(QLatin1String(coluna)).arg(bytes).arg(QLatin1String(conjunto));
}

void Abrir_Em_Larguras(int estreitos, const std::function<void(int nivel)> &abrir) {
    for (int nivel = 0; nivel < estreitos; ++nivel) {
        try {
            abrir(nivel);
            return;
        } catch (const ErroBanco &e) {
            if (e.conexaoPerdida()) throw;
        }
    }
    abrir(estreitos);
}

void Abrir_Estreito_Ou_Inteiro(const std::function<void(bool estreita)> &abrir) {
    Abrir_Em_Larguras(1, [&](int nivel) { abrir(nivel == 0); });
}
