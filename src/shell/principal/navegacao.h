#pragma once
// The main window's navigation as plain code: the centring routines every dialog uses, the
// resize rule, the digit keys of the button row, and what each button and centre entry opens.
// The window supplies how a screen is opened (its overlays, its centre panel); an entry whose
// screen is not part of the program yet says "Em desenvolvimento".

#include <QString>

#include <functional>
#include <optional>

// Program-wide flags of the navigation and of the warning screen.
struct TVarNavegacao {
    int Enviar_Contingencia_Agora = 0;  // 1: the contingency screen sends at once
    QString Pedido_Reabrir;             // order the order board asks to reopen
    int Aba_Inicial_Pedidos = 0;        // page the order board opens on from the delivery screen
    bool Aviso_Nao_Exibir = false;
    bool Aviso_Internet_Aberto = false;
    bool Aviso_Servidor_Aberto = false;
    int Aviso_Painel = 1;               // the panel Tform_tela_AVISO opens with: 1 internet, 2 app server
};
TVarNavegacao &Navegacao_Vars();

inline const QString kMsgEmDesenvolvimento = QStringLiteral("Em desenvolvimento");

// (AlturaForm - AlturaComponente) / 2, rounded to the nearest integer, halves away from zero.
int top_centro(int AlturaForm, int AlturaComponente);
int left_centro(int larguraForm, int larguraComponente);

// Where the resize rule puts things for a window of the given size.
struct TLayoutPrincipal {
    int painel_top = 0, painel_left = 0;
    int logo_left = 0;
    int img_velkaro_top = -500, img_1024_top = 29;
    std::optional<bool> img_velkaro_visivel;  // unset: left as it is
    std::optional<bool> img_1024_visivel;
    int img_velkaro_left = 0, img_1024_left = 0;
};
TLayoutPrincipal Layout_Redimensionar(int largura, int altura, int painelLargura, int painelAltura, int logoLargura,
                                      int velkaroLargura, int img1024Largura);

// The button row, left to right.
enum class BotaoPrincipal { Cadastros, Caixa, Financeiro, Atendimento, Pedidos, Relatorios, Sistema, Login, Encerrar };
QString Legenda_Botao(BotaoPrincipal b);
// The button a typed character clicks: "1", "2", "4" to "9"; nothing for any other ("3" too).
std::optional<BotaoPrincipal> Botao_Por_Tecla(QChar c);
