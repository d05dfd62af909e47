#pragma once
// The settings screens in the screen registry (called once from main() and by the tests'
// reset): the settings screen, the counter-sale settings, the e-mail body and the scale price
// export; and the certificate chooser the settings screen's certificate button opens.

void Registrar_Telas_Configuracoes();
