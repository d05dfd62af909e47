#pragma once
// The order board's periodic work as plain logic: the deliveries confirmed in the couriers' app
// taken into the local orders, the waiting-order counters, the app pause stored in the cloud
// store's parameters, and the bulk cancellation of the waiting iFood orders.

#include <QString>

#include <optional>

// Takes the deliveries that couriers confirmed in their app (cloud rows visible with
// "2 - ENTREGUE"): each local order still out for delivery becomes "6 - PEDIDO ENTREGUE" (an app
// order found by its app number, any other by its delivery key) with its tenders posted as
// receipts in the same unit (not for an iFood order; never twice), and only then is its cloud row
// marked "2.1 - ENTREGUE", so that a local failure (ErroBanco, to the caller) leaves the rows not
// yet applied for the next tick. Nothing while the cloud is not available. Returns how many rows
// were taken.
int Baixar_Entregas_App();

struct TContadoresQuadro {
    qint64 prontos = 0;
    qint64 aguardando = 0;
    std::optional<qint64> app;  // none while the cloud is not available
    qint64 ifood = 0;
};
TContadoresQuadro Contar_Pedidos_Quadro();
// Only the two counters of the orders leaving (ready, waiting to leave), from the local database.
TContadoresQuadro Contar_Pedidos_Saida();

// The cloud store's pause, or none while the cloud is not available.
struct TPausaApp {
    bool pausado = false;
    QString mensagem;
};
std::optional<TPausaApp> Ler_Pausa_App();
// Stores the pause (its text written by the quoting routine, quotes and all); false when the cloud
// is not available, or went away, and nothing was written (a pause is not kept for later).
// A cloud that goes away during any of these turns the station local only (nuvem_quadro.h).
bool Gravar_Pausa_App(bool pausar, const QString &mensagem);
inline const QString kMensagemPausaPadrao = QStringLiteral("Entregas em pausa, retornaremos apartir das 22hs.");

// Every "1 - ABERTO" iFood order: requestCancellation with the code (empty reason), then its
// inbox row "3 - CANCELADO". An iFood refusal (ErroIfood) stops the run at that order. Returns
// how many were cancelled.
int Cancelar_Todos_Ifood(const QString &codigo);
