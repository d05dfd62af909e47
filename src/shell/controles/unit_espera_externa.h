#pragma once
// While the program waits for a fiscal device or service (the SAT, SEFAZ), the window it waits in
// is not left frozen without a word: the call runs on a thread of its own while the window keeps
// being drawn, and past about a second a notice says what the program waits for ("Aguardando o
// SAT…"), as the reports' busy notice does. What the operator types meanwhile is kept and reaches
// the windows after the answer, in its order; clicks wait as well. The main window's periodic jobs
// stand down during the wait: every database access stays on the user-interface thread, and none
// runs in the middle of the step that waits.

#include <QString>

#include <functional>

// Installs the runner for every fiscal wait of the program (start-up and the tests' main).
void Instalar_Aviso_Espera();

// The delay before the notice shows (1000 ms unless a test sets another).
void Definir_Atraso_Aviso_Espera(int ms);

// Tests: called with the notice's text each time one is shown.
void Observar_Aviso_Espera(std::function<void(const QString &)> observador);
