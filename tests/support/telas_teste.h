#pragma once
// Stand-in screens for the screen registry: each name given opens nothing, records that it was
// asked for and answers `resposta`. The test main puts the real registrations back before the
// next test.

#include <QDialog>
#include <QStringList>

// The screens the main window, its menus and the system menu open by name.
QStringList Telas_Da_Navegacao();

class TelasGravadas {
public:
    explicit TelasGravadas(const QStringList &nomes = Telas_Da_Navegacao());
    QStringList abertas;
    int resposta = QDialog::Rejected;
};

// What the test main does before every test: program-wide variables, cloud mode, navigation
// flags, the dialogs service's record, and the registry holding exactly the program's own
// screens with no start-up step or timer job.
void Reiniciar_Estado_Programa();
