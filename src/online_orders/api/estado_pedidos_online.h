#pragma once
// Program-wide values of the online-order screens: the app customer on the register, the code
// the customer search hands back, the iFood cancellation reason the picker chose, and the flag
// that says an order still in the iFood tables is being printed.

#include <QSet>
#include <QString>

struct TVarPedidosOnline {
    qint64 Cliente_App_Atual = 0;     // Id of the app customer on the register; 0: none
    QString Codigo_Selecionado;       // the app customer search's choice
    QString Codigo_Cancelamento_Ifood = QStringLiteral("501");
    int Imprimindo_Ifood = 0;
    // App orders whose unreadable DATA the automatic acceptance has already told in this run.
    QSet<qint64> Datas_App_Avisadas;
};

TVarPedidosOnline &Pedidos_Online_Vars();
// Back to the values of a run that has not started (tests).
void Reiniciar_Pedidos_Online_Vars();
