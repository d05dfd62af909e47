#include "printing/saida_texto.h"

#include "printing/relatorio.h"

#include <algorithm>
#include <cmath>

namespace {

struct Entrada {
    double y;
    double altura;
    double x;
    const PecaPosta *peca;
    const LinhaPosta *linha;  // null for a rule
};

int coluna(double px, double escala) { return static_cast<int>(std::lround(px * escala)); }

void pintar(QString &linha, int inicio, const QString &texto) {
    if (texto.isEmpty()) return;
    inicio = std::max(inicio, 0);
    // Never write over what is already on the line: move past it, one blank apart.
    const auto ocupado = [&](int de, int n) {
        for (int i = de; i < de + n && i < linha.size(); ++i)
            if (linha.at(i) != QLatin1Char(' ')) return true;
        return false;
    };
    if (ocupado(inicio, static_cast<int>(texto.size()))) {
        int fim = static_cast<int>(linha.size());
        while (fim > 0 && linha.at(fim - 1) == QLatin1Char(' ')) --fim;
        inicio = std::max(inicio, fim + 1);
    }
    if (linha.size() < inicio + texto.size()) linha = linha.leftJustified(inicio + static_cast<int>(texto.size()), QLatin1Char(' '));
    linha.replace(inicio, texto.size(), texto);
}

QString aparar(const QString &s) {
    int fim = static_cast<int>(s.size());
    while (fim > 0 && s.at(fim - 1) == QLatin1Char(' ')) --fim;
    return s.left(fim);
}

} // namespace

QStringList Linhas_Texto(const Disposicao &d, int colunas, bool comReguas) {
    QStringList saida;
    if (d.vazia() || colunas <= 0 || d.larguraUtilPx <= 0) return saida;
    const double escala = colunas / d.larguraUtilPx;
    for (const PaginaPosta &pagina : d.paginas) {
        std::vector<Entrada> entradas;
        for (const PecaPosta &p : pagina.pecas) {
            if (p.tipo == TipoElemento::Texto) {
                for (const LinhaPosta &l : p.linhas) entradas.push_back({l.y, p.alturaLinha, p.x, &p, &l});
            } else if (p.tipo == TipoElemento::Regua && comReguas) {
                entradas.push_back({p.y, 0, p.x, &p, nullptr});
            }
        }
        std::stable_sort(entradas.begin(), entradas.end(), [](const Entrada &a, const Entrada &b) {
            if (a.y != b.y) return a.y < b.y;
            return a.x < b.x;
        });
        QString atual;
        double topo = 0, alturaAtual = 0;
        bool aberta = false;
        const auto fechar = [&] {
            if (aberta) saida << aparar(atual);
            atual.clear();
            aberta = false;
        };
        for (const Entrada &e : entradas) {
            const PecaPosta &p = *e.peca;
            const double x = p.x - d.margemEsquerdaPx;
            if (!e.linha) {
                fechar();
                const int ini = coluna(x, escala);
                const int fim = std::max(ini + 1, coluna(x + p.largura, escala));
                saida << QString(ini, QLatin1Char(' ')) +
                             QString(fim - ini, p.estilo == EstiloRegua::Pontilhada ? QLatin1Char('.') : QLatin1Char('-'));
                continue;
            }
            // A printed line joins the open text line when it starts within the upper half of it.
            if (!aberta || e.y >= topo + alturaAtual / 2.0) {
                fechar();
                aberta = true;
                topo = e.y;
                alturaAtual = e.altura;
            }
            const QString texto = e.linha->texto.trimmed().isEmpty() ? QString() : e.linha->texto;
            if (texto.isEmpty()) continue;
            const int n = static_cast<int>(texto.size());
            int inicio = coluna(x, escala);
            if (p.alinhamento == Alinhamento::Direita) inicio = coluna(x + p.largura, escala) - n;
            else if (p.alinhamento == Alinhamento::Centro)
                inicio = static_cast<int>(std::lround((x + p.largura / 2.0) * escala - n / 2.0));
            pintar(atual, inicio, texto);
        }
        fechar();
    }
    return saida;
}

QStringList Linhas_Texto(const Relatorio &relatorio, int colunas, bool comReguas) {
    return Linhas_Texto(Dispor_Relatorio(relatorio), colunas, comReguas);
}
