#pragma once
// The online orders' start-up step and timer job: the iFood state checked once the settings are
// read, and the main window's iFood label kept in step with it.

class QWidget;

void Registrar_Telas_Pedidos_Online();

// Writes the iFood label text of the run into the main window's label `lb_status` (nothing when
// the window has none).
void Mostrar_Status_Ifood(QWidget *janela_principal);
