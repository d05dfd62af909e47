/*
 * Works out where things go in the main window and what its buttons say, without touching a
 * widget. The resize rule takes its offsets from the centring routines, which share one rounding
 * helper. The flags behind Navegacao_Vars are the only state kept here: every caller gets the same
 * object, created at the first call, and may write to it.
 */
#include "shell/principal/navegacao.h"

#include <cmath>
#include <cstdlib>

TVarNavegacao &Navegacao_Vars() {
    static TVarNavegacao v;
    return v;
}

namespace {

int metade(int diferenca) {
    // Halves away from zero: 3 -> 2, -3 -> -2.
    const int q = diferenca / 2;
    // Integer division truncates toward zero, so an odd difference needs one more step outwards: 5
    // gives 2 + 1 = 3. A component larger than its form gets a negative offset.
    return diferenca % 2 == 0 ? q : q + (diferenca > 0 ? 1 : -1);
}

}  // namespace

int top_centro(int AlturaForm, int AlturaComponente) { return metade(AlturaForm - AlturaComponente); }
int left_centro(int larguraForm, int larguraComponente) { return metade(larguraForm - larguraComponente); }

TLayoutPrincipal Layout_Redimensionar(int largura, int altura, int painelLargura, int painelAltura, int logoLargura,
                                      int velkaroLargura, int img1024Largura) {
    TLayoutPrincipal l;
    l.painel_top = top_centro(altura, painelAltura);
    // A jump, not a clamp: height 700 with a panel of 400 gives 150, which becomes 255, while
    // height 800 gives exactly 200 and stays.
    if (l.painel_top < 200) l.painel_top = 255;
    l.painel_left = left_centro(largura, painelLargura);
    l.logo_left = left_centro(largura, logoLargura);
    l.img_velkaro_top = -500;
    l.img_1024_top = 29;
    // Below 1024 neither branch runs, so both visibilities stay unset and both image lefts keep
    // their default 0.
    if (largura == 1024) {
        l.img_velkaro_visivel = false;
        l.img_1024_visivel = true;
        l.img_1024_left = left_centro(largura, img1024Largura);
    } else if (largura > 1024) {
        l.img_velkaro_visivel = true;
        l.img_velkaro_left = left_centro(largura, velkaroLargura);
        l.img_1024_visivel = false;
    }
    return l;
}

QString Legenda_Botao(BotaoPrincipal b) {
    switch (b) {
    case BotaoPrincipal::Cadastros: return QStringLiteral("Cadastros (1)");
    case BotaoPrincipal::Caixa: return QStringLiteral("Caixa (2)");
    case BotaoPrincipal::Financeiro: return QStringLiteral("Financeiro (3)");
    case BotaoPrincipal::Atendimento: return QStringLiteral("Atendimento (4)");
    case BotaoPrincipal::Pedidos: return QStringLiteral("Pedidos (5)");
    case BotaoPrincipal::Relatorios: return QStringLiteral("Relatórios (6)");
    case BotaoPrincipal::Sistema: return QStringLiteral("Sistema (7)");
    case BotaoPrincipal::Login: return QStringLiteral("Login (8)");
    case BotaoPrincipal::Encerrar: return QStringLiteral("Encerrar (9)");
    }
    // Reached only by a value outside the enumeration; the caption is then a null string.
    return {};
}

std::optional<BotaoPrincipal> Botao_Por_Tecla(QChar c) {
    switch (c.unicode()) {
    case '1': return BotaoPrincipal::Cadastros;
    case '2': return BotaoPrincipal::Caixa;
    case '4': return BotaoPrincipal::Atendimento;
    case '5': return BotaoPrincipal::Pedidos;
    case '6': return BotaoPrincipal::Relatorios;
    case '7': return BotaoPrincipal::Sistema;
    case '8': return BotaoPrincipal::Login;
    case '9': return BotaoPrincipal::Encerrar;
    default: return std::nullopt;
    }
}
