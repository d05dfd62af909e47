/*
 * Two search windows over the local database, one listing COMPLEMENTO_PRECO and the other
 * materia_prima. Typing reopens the list with the descriptions that start with the text, and Enter
 * on a numeric code looks up that code alone. A choice passes the window's name, the mode word in
 * Hint and the row's code and description to Destino, then closes the window. Hint must hold a
 * word the window knows by then, or the choice is ignored.
 */
#include "catalogue/unit_procurar_opcionais.h"

#include <QLineEdit>
#include <QTableView>

namespace {
// The searches append their own "where" and "order by" to these two statements, so neither may
// contain one.
const QString kOpcionais = QStringLiteral("select codigo,descricao,preco from COMPLEMENTO_PRECO");
const QString kMaterias = QStringLiteral("select * from materia_prima");
const QString kCodigo = QStringLiteral("CODIGO");
const QString kDescricao = QStringLiteral("DESCRICAO");
const char *const kEstilo = "QTableView{font:11pt 'Liberation Sans';alternate-background-color:rgb(243,242,241);"
                            "background:white;color:black;}QLineEdit{font:18pt 'Liberation Sans';}";

void preparar(TFormProcura &f, const char *nome) {
    f.setObjectName(QLatin1String(nome));
    f.resize(800, 600);
    // Showing the window lifts this state over a main window wider than 1024 pixels, and the 800
    // by 600 set above is then the size that is centred.
    f.setWindowState(Qt::WindowMaximized);
    f.setStyleSheet(QLatin1String(kEstilo));
    f.DBGrid1->setAlternatingRowColors(true);
}
} // namespace

Tform_procurar_opcionais::Tform_procurar_opcionais(QWidget *pai, TDestinoProcura *destino)
    : TFormProcura({{kCodigo, QStringLiteral("Código")},
                    {kDescricao, QStringLiteral("Descrição:")},
                    {QStringLiteral("PRECO"), QStringLiteral("Preço R$"), true}},
                   pai),
      Destino(destino) {
    preparar(*this, "form_procurar_opcionais");
    DBGrid1->setColumnWidth(1, 420);
    Abrir({kOpcionais + QStringLiteral(" order by descricao asc"), {}});
}

void Tform_procurar_opcionais::showEvent(QShowEvent *e) {
    TFormProcura::showEvent(e);
    // Replaces the full list from the constructor with the one matching the box's present text.
    Edit1Change();
    Selecionar_Edit1();
}

void Tform_procurar_opcionais::Edit1Change() {
    // Both sides are in capitals, so "QUE" finds "Queijo" but not "Molho de queijo"; the
    // containing search on Enter finds both.
    Abrir({kOpcionais + QStringLiteral(" where upper(descricao) starting with ? order by descricao"), {Edit1->text().toUpper()}});
}

void Tform_procurar_opcionais::Buscar_ENTER() {
    if (const auto codigo = Codigo_Numero_Digitado(Edit1->text())) {
        // Changing the text fires the prefix search through textChanged, so the search by code has
        // to come after it or its result would be replaced.
        Edit1->setText(*codigo);
        Abrir({kOpcionais + QStringLiteral(" where codigo = ?"), {*codigo}});
    } else {
        Abrir({kOpcionais + QStringLiteral(" where upper(descricao) containing ? order by descricao"), {Edit1->text().toUpper()}});
    }
    Edit1->selectAll();
}

void Tform_procurar_opcionais::DBGrid1DblClick() {
    const QString codigo = Campo_Atual(kCodigo);
    if (codigo.isEmpty() || !Destino || (Hint != kModoOpcionais && Hint != kModoOpcionalProduto)) return;
    // The answer goes out before accept(), so an exception in the opener leaves the window open.
    Destino->Responder_Procura(QStringLiteral("Tform_procurar_opcionais"), Hint, codigo, Campo_Atual(kDescricao));
    accept();
}

// The stock column is not marked as money, so the model shows a floating-point quantity without
// trailing zeros, while the cost gets two decimals.
Tform_procurar_materia_prima::Tform_procurar_materia_prima(QWidget *pai, TDestinoProcura *destino)
    : TFormProcura({{kCodigo, QStringLiteral("Código")},
                    {kDescricao, QStringLiteral("Descrição")},
                    {QStringLiteral("QUANTIDADE"), QStringLiteral("Estoque")},
                    {QStringLiteral("CUSTO"), QStringLiteral("Custo R$"), true}},
                   pai),
      Destino(destino) {
    preparar(*this, "form_procurar_materia_prima");
    DBGrid1->setColumnWidth(1, 420);
    Abrir({kMaterias + QStringLiteral(" order by descricao asc"), {}});
}

void Tform_procurar_materia_prima::Edit1Change() {
    Abrir({kMaterias + QStringLiteral(" where upper(descricao) starting with ? order by descricao"), {Edit1->text().toUpper()}});
}

void Tform_procurar_materia_prima::Buscar_ENTER() {
    // Any other text is the change search's.
    const auto codigo = Codigo_Numero_Digitado(Edit1->text());
    // Returning here leaves the list and the cursor in the box as they are.
    if (!codigo) return;
    // As in the extras search, the text is set first because it sets off the prefix search.
    Edit1->setText(*codigo);
    Abrir({kMaterias + QStringLiteral(" where codigo = ?"), {*codigo}});
    Edit1->selectAll();
}

void Tform_procurar_materia_prima::DBGrid1DblClick() {
    const QString codigo = Campo_Atual(kCodigo);
    // Only one mode word is accepted here, against two in the extras search.
    if (codigo.isEmpty() || !Destino || Hint != kModoMateriaPrima) return;
    Destino->Responder_Procura(QStringLiteral("Tform_procurar_materia_prima"), Hint, codigo, Campo_Atual(kDescricao));
    accept();
}
