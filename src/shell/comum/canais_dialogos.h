#pragma once
// Program-wide texts through which the on-screen keyboard and the small shared dialogs hand
// their answers to the screens that opened them (and the map window its address). Each holds
// its value until the next use of its dialog.

#include <QString>

struct CanaisDialogos {
    QString Texto_Teclado;           // what was typed on the on-screen keyboard, whenever it closes
    QString Texto_Aux;               // shared scratch text: the numeric keyboard leaves its request word here
    QString Link_Mapa;               // address the map window shows
    QString Relatorio_Data_Inicial;  // report parameters: "dd/mm/yyyy"
    QString Relatorio_Data_Final;
    QString Relatorio_Parametro1;    // text of the optional parameter list
};

CanaisDialogos &Canais();
