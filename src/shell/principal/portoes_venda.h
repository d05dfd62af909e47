#pragma once
// The three gates in front of every sales screen: pending contingency NFC-e (a question; either
// answer goes on), the business day open (else the cash opening is offered) and the cash
// register open (parametros.caixa_status "ABERTO", else the entry ends silently). The screens
// the gates open come in as actions, so that the main window supplies its overlays and the
// tests answer them.

#include <QString>

#include <functional>

class TArmazemMovimento;

inline const QString kMsgContingenciaPendente = QStringLiteral(
    "Existem notas fiscais emitidas em contingência pendentes de envio, deseja enviar agora?");
inline const QString kMsgCaixaFechado =
    QStringLiteral("Necessário fazer abertura do caixa para iniciar os lançamentos dos pedidos.");
inline const QString kTituloCaixaFechado = QStringLiteral("ATENÇÃO - Caixa fechado");

struct TServicosPortoes {
    // Overlay 2, the contingency screen (sending at once), overlay hidden.
    std::function<void()> Abrir_Contingencia;
    // Overlay 1 and the cash opening (with the centre panel hidden when asked); true when it
    // ended with OK.
    std::function<bool(bool esconderPainel)> Abrir_Caixa;
    // The "ATENÇÃO - Caixa fechado" information box.
    std::function<void(const QString &)> Informar_Caixa_Fechado;
};

// Notes issued offline and waiting in the tables and counter sales (delivery orders do not count),
// or, with `todasAreas`, in the order pads and delivery orders too (the monthly export's question).
int Notas_Contingencia_Pendentes(bool todasAreas = false);
// Trimmed parametros.caixa_status is "ABERTO".
bool Caixa_Aberto();

class TPortoesVenda {
public:
    TPortoesVenda(TArmazemMovimento &armazem, TServicosPortoes servicos)
        : armazem_(armazem), servicos_(std::move(servicos)) {}

    // Gate 1; never stops the entry.
    void Contingencia();
    // Gate 2; false when the day is closed and the cash opening did not end with OK.
    bool Movimento(bool esconderPainel = true);
    // Gate 3.
    bool Caixa();
    // The gates of a sales entry: 1, 2, 3.
    bool Todos();
    // "Pedidos (5)": 2 (the centre panel stays), 3.
    bool Pedidos();
    // "Atendimento (4)": Movimento_Aberto and the cash register, with the cash opening offered,
    // then 3.
    bool Atendimento();

private:
    bool oferecerCaixa(bool esconderPainel);

    TArmazemMovimento &armazem_;
    TServicosPortoes servicos_;
};
