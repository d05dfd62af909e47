#pragma once
// The settings screens in the screen registry (called once from main() and by the tests'
// reset): the settings screen, the counter-sale settings and the e-mail body; and the
// certificate chooser the settings screen's certificate button opens.

void Registrar_Telas_Configuracoes();
