#include "cash_finance/telas.h"

#include "cash_finance/unit_abertura_caixa.h"
#include "cash_finance/unit_encerramento_caixa.h"
#include "cash_finance/unit_fechamento_caixa.h"
#include "cash_finance/unit_menu_caixa.h"
#include "cash_finance/unit_menu_financeiro.h"
#include "cash_finance/unit_menu_fundo_caixa.h"
#include "cash_finance/unit_menu_relatorios.h"
#include "cash_finance/unit_movimento_caixa.h"
#include "shell/principal/registro_telas.h"

namespace {

template <class Tela> int abrir(QWidget *pai) {
    Tela f(pai);
    return f.exec();
}

// The closing and the movement summary read the history table: the receipts written up to now
// move there first, whoever opens them.
template <class Tela> int abrirAposMover(QWidget *pai) {
    if (Servicos_Dia().Mover_Dados_Para_TabMov) Servicos_Dia().Mover_Dados_Para_TabMov();
    return abrir<Tela>(pai);
}

} // namespace

void Registrar_Telas_Caixa() {
    TRegistroTelas &r = Registro_Telas();
    r.Registrar(QStringLiteral("Tform_abertura_caixa"), abrir<Tform_abertura_caixa>);
    r.Registrar(QStringLiteral("Tform_menu_fundo_caixa"), abrir<Tform_menu_fundo_caixa>);
    r.Registrar(QStringLiteral("Tform_menu_caixa"), abrir<Tform_menu_caixa>);
    r.Registrar(QStringLiteral("Tform_fechamento_caixa"), abrirAposMover<Tform_fechamento_caixa>);
    r.Registrar(QStringLiteral("Tform_movimento_caixa"), abrirAposMover<Tform_movimento_caixa>);
    r.Registrar(QStringLiteral("Tform_encerramento_caixa"), abrir<Tform_encerramento_caixa>);
    r.Registrar(QStringLiteral("Tform_menu_financeiro"), abrir<Tform_menu_financeiro>);
    // "Relatórios (6)": the reports read the history tables, so the rows written up to now move
    // there before the menu opens.
    r.Registrar(QStringLiteral("Tform_menu_relatorios"), abrirAposMover<Tform_menu_relatorios>);
}
