#pragma once
// "Gerar NF-e": the note on the NF-e screen, saved (its rows written, Cd_Nota_Atual holding it),
// numbered, built, signed, validated and sent to SEFAZ, with its record, DANFE and mail. The
// save hands its notes over here.

#include <functional>

class QWidget;
class Tform_nota_fiscal_eletronica;

// True when the note is authorised (now, or found so at SEFAZ after waiting); false when nothing
// was sent (permission refused, SEFAZ not to be asked) or SEFAZ did not authorise it. Failures of
// the build, the signature or the schema validation reach the caller as the engine's exception
// (EZARuDFeException), the note staying saved as it was.
bool Gerar_NFe(Tform_nota_fiscal_eletronica &tela);

// The saved-notes list in its return mode ("DEVOLUCAO"), shown over `pai`: it leaves the chosen
// note's access key in Emissao().Texto_Retorno. The list sets it at its registration; while it is
// empty the operator types the key.
inline std::function<void(QWidget *pai)> Abrir_Notas_Devolucao;
