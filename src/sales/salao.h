#pragma once
// The ordering screens' program-wide state: what the tables map, its dialogs, the order pad, the
// counter, the delivery screen and the pizza builder hand one another. One place, reached through
// Salao().

#include "base/currency.h"

#include <QString>

#include <vector>

// One complement chosen for the next item (the in-memory list the complement picker fills).
struct TOpcionalEscolhido {
    QString codigo;
    QString descricao;
    Currency quant;
    Currency preco;
};

// One option or extra of an item of the order (kept for the save, deleted items included).
struct TAdicionalAcumulado {
    int item = 0;
    QString codigo;
    QString adicional;
    Currency valor;
    Currency quant;
};

// One pizza flavour of an item of the order.
struct TPizzaAcumulada {
    int item = 0;
    QString sabor;
    QString codigo;
    Currency adicional_valor;
};

struct TVarSalao {
    // Order key of the table in the map's number box (0: that table is not open), of the table
    // being closed, and of a counter sale once saved.
    qint64 Cd_Pedido_Mesa = 0;
    // The word for a table by INI LABEL_MESAS: "MESA"/"da MESA" or "CARTÃO"/"do CARTÃO".
    QString Titulo_Mesa = QStringLiteral("MESA");
    QString Rotulo_Mesa = QStringLiteral("da MESA");
    // Service charge handed to the closing screen; Esc on the map zeroes it.
    Currency Valor_Taxa_Servico;
    // Answers of the cover quantity, order-pad number and waiter dialogs.
    int Qtd_Couvert = 0;
    QString Numero_Comanda_Mesa;
    QString Garcom_Selecionado;
    // Order key of the pad on the order-pad screen, 0 when none.
    qint64 Cd_Comanda_Atual = 0;
    // Ticks of the map's 1.7 s timer since this workstation's last table launch; the batched
    // production-monitor job runs at the thirtieth.
    int Contador_Monitor = 0;
    // The complements chosen for the next item; the callers empty it after use.
    std::vector<TOpcionalEscolhido> ClientDataSet_Opcionais;
    // The delivery order's next item number; every pizza hand-over tags its accumulated flavours
    // and extras with it, whichever screen opened the builder.
    int Item_Delivery = 1;
    // Set by the counter and the delivery screen as they open the pizza builder: "PDV" or "DELIVERY".
    QString Modulo_Pizza;
};

TVarSalao &Salao();

// A number typed in a box, written with at least `digitos` digits ("5" -> "005", "15" ->
// "000015", "4,6" -> "005"); a text that is no number comes back unchanged.
QString Numero_Com_Digitos(const QString &numero, int digitos);
// A code or customer text as the lookups take it: trimmed, and a number rewritten with six digits
// ("12" -> "000012").
QString Texto_Codigo_Seis(const QString &texto);
// Back to the values of a run that has not started (tests).
void Reiniciar_Variaveis_Salao();
