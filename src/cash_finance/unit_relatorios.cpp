/*
 * Lets the operator pick one management report and runs it. bt_imprimirClick turns the checked
 * radio into a method call; most of those methods hand a global generator to comPeriodo, which
 * asks for the period through pedirPeriodo, puts up a notice and then calls the generator. The
 * client, supplier and product lists need no period and call their generator directly, while the
 * cash movement closes the picker and opens its own screen. Imprimir_Fiscal wraps the same path in
 * the shared Somente_Fiscal flag, which has to be false again before a full run starts.
 */
#include "cash_finance/unit_relatorios.h"

#include "cash_finance/relatorios_gerenciais.h"
#include "printing/aviso_trabalho.h"
#include "shell/controles/unit_parametros.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/controles/unit_sombra.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

void mostrarSombra(int n, bool visivel) {
    if (Tform_sombra *s = Sombra(n)) s->setVisible(visivel);
}

// Keeps Somente_Fiscal set for one run, whatever way the run ends.
struct FiscalSomente {
    FiscalSomente() { Somente_Fiscal() = true; }
    // Writes false instead of putting back an earlier value, so two of these must not be nested:
    // the inner one would end the filter for the rest of the outer run.
    ~FiscalSomente() { Somente_Fiscal() = false; }
};

} // namespace

Tform_relatorios::Tform_relatorios(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_relatorios"));
    setWindowTitle(QStringLiteral("Relatórios"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(752, 526);
    // The period dialog it opens centres over it: both stand in the middle of the main window.
    Centrar_Janela(*this);
    setStyleSheet(QStringLiteral("Tform_relatorios { background: white; border: 1px solid #061a3a; }"
                                 "QRadioButton { font: 9pt 'Liberation Sans'; color: black; }"
                                 "QRadioButton:disabled { color: silver; }"));
    lb_titulo = new QLabel(QStringLiteral("Relatórios"), this);
    lb_titulo->setGeometry(0, 0, 752, 40);
    lb_titulo->setAlignment(Qt::AlignCenter);
    lb_titulo->setStyleSheet(QStringLiteral("background: #0b2a5b; color: white; font: bold 16px 'Liberation Sans';"));
    img_fechar = new QLabel(QStringLiteral("X"), this);
    img_fechar->setGeometry(712, 6, 30, 28);
    img_fechar->setAlignment(Qt::AlignCenter);
    img_fechar->setStyleSheet(QStringLiteral("color: white; font: bold 14pt 'Liberation Sans';"));
    img_fechar->setCursor(Qt::PointingHandCursor);
    img_fechar->installEventFilter(this);

    // x and y are a running position that grupo and radio move down, so the order of the calls
    // below is the order on screen. A heading takes 26 and a radio 21: "Caixa" stands at y 52, its
    // radios at 78, 99 and 120, and "Delivery" at 141. The left column ends at 455, inside the
    // height of 526.
    int x = 24, y = 52;
    const auto grupo = [&](const QString &texto) {
        auto *l = new QLabel(texto, this);
        l->setGeometry(x, y, 340, 22);
        l->setStyleSheet(QStringLiteral("color: #0b2a5b; font: bold 10pt 'Liberation Sans'; border-bottom: 1px solid #0b2a5b;"));
        y += 26;
    };
    // r is a reference to the member pointer, so the call itself fills the member. A radio
    // declared in the class but not created here would leave bt_imprimirClick with an unset
    // pointer.
    const auto radio = [&](QRadioButton *&r, const char *nome, const QString &texto) {
        // All radios get the dialog as parent, which makes them one exclusive set across the group
        // headings: checking one unchecks the previous one. bt_imprimirClick and textoAviso count
        // on that.
        r = new QRadioButton(texto, this);
        r->setObjectName(QLatin1String(nome));
        r->setGeometry(x + 8, y, 340, 20);
        y += 21;
    };
    grupo(QStringLiteral("Caixa"));
    radio(op_movimento, "op_movimento", QStringLiteral("Relatório de Movimento do Caixa"));
    radio(op_produtos_vendidos, "op_produtos_vendidos", QStringLiteral("Relatório de Produtos Vendidos"));
    radio(op_produtos_cancelados_mesa, "op_produtos_cancelados_mesa", QStringLiteral("Relatório de Produtos Cancelados - Mesa"));
    grupo(QStringLiteral("Delivery"));
    radio(op_pedidos_delivery, "op_pedidos_delivery", QStringLiteral("Relatório de Pedidos"));
    radio(op_pedidos_cancelados, "op_pedidos_cancelados", QStringLiteral("Relatório de Pedidos Cancelados"));
    radio(op_entregas_por_entregador, "op_entregas_por_entregador", QStringLiteral("Relatório de Entregas por Entregador"));
    grupo(QStringLiteral("Pizza"));
    radio(op_pizzas_vendidas_tamanho, "op_pizzas_vendidas_tamanho", QStringLiteral("Relatório de Pizzas Vendidas (Tamanhos)"));
    grupo(QStringLiteral("NF-e"));
    radio(op_nfe_emitidas, "op_nfe_emitidas", QStringLiteral("Relatório de NF-e emitida"));
    radio(op_nfce_emitidas, "op_nfce_emitidas", QStringLiteral("Relatório de NFC-e emitida"));
    grupo(QStringLiteral("Financeiro"));
    radio(op_contas_pagar, "op_contas_pagar", QStringLiteral("Relatório de Contas a Pagar"));
    radio(op_contas_pagas, "op_contas_pagas", QStringLiteral("Relatório de Contas Pagas"));
    radio(op_contas_receber, "op_contas_receber", QStringLiteral("Relatório de Contas a Receber"));
    radio(op_contas_recebidas, "op_contas_recebidas", QStringLiteral("Relatório de Contas Recebidas"));
    x = 388;
    y = 52;
    grupo(QStringLiteral("Comissão"));
    radio(op_comissao_vendedores, "op_comissao_vendedores", QStringLiteral("Relatório de Comissão de Vendedores"));
    radio(op_comissao_garcom, "op_comissao_garcom", QStringLiteral("Relatório de Comissão de Garçons"));
    radio(op_comissao_garcom_detalhado, "op_comissao_garcom_detalhado", QStringLiteral("Relatório de Comissão de Garçom - DETALHADA"));
    radio(op_comissao_entregador, "op_comissao_entregador", QStringLiteral("Relatório de Comissão de Entregador"));
    grupo(QStringLiteral("Outros"));
    radio(op_clientes, "op_clientes", QStringLiteral("Relatório de Clientes"));
    radio(op_fornecedor, "op_fornecedor", QStringLiteral("Relatório de Fornecedores"));
    radio(op_produtos, "op_produtos", QStringLiteral("Relatório de Produtos"));
    radio(op_pedidos_venda, "op_pedidos_venda", QStringLiteral("Relatório de Vendas (Pedido)"));
    radio(op_pedidos_venda_cancelados, "op_pedidos_venda_cancelados", QStringLiteral("Relatório de Vendas (Pedido) - Canceladas"));
    radio(op_pedidos_venda_PDV, "op_pedidos_venda_PDV", QStringLiteral("Relatório de Vendas (PDV)"));
    radio(op_pedidos_venda_PDV_Cancelados, "op_pedidos_venda_PDV_Cancelados", QStringLiteral("Relatório de Vendas (PDV) - Canceladas"));
    radio(op_orcamentos, "op_orcamentos", QStringLiteral("Relatório de Orçamentos"));
    op_movimento->setChecked(true);

    bt_imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    bt_imprimir->setGeometry(582, 462, 150, 46);
    bt_imprimir->setAutoDefault(false);
    bt_imprimir->setStyleSheet(QStringLiteral("font: bold 12pt 'Liberation Sans';"));
    // pedirPeriodo and movimento rethrow what they catch, and Qt does not support exceptions
    // leaving a slot or an event handler, so the button and the keys enter through Proteger.
    connect(bt_imprimir, &QPushButton::clicked, this, [this] { Proteger([this] { bt_imprimirClick(); }); });
}

// Asks for the permission at each show, not once in the constructor, so a picker that is shown
// again follows the rights of the moment.
void Tform_relatorios::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Proteger([this] {
        const bool movimento = Usuario_Tem_Permissao(QStringLiteral("94."));
        if (!movimento) {
            // The selection moves before the movement radio is disabled; otherwise the disabled
            // radio would stay checked and "Imprimir" would do nothing.
            op_produtos_vendidos->setChecked(true);
            op_produtos_vendidos->setFocus();
        }
        op_movimento->setEnabled(movimento);
        (movimento ? op_movimento : op_produtos_vendidos)->setFocus();
    });
}

void Tform_relatorios::keyPressEvent(QKeyEvent *e) {
    switch (e->key()) {
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: Proteger([this] { bt_imprimirClick(); }); return;
    case Qt::Key_F9: {
        // Taken from the event once and passed by value, so letting go of Ctrl during the first
        // run does not cancel the second.
        const bool depois = e->modifiers() & Qt::ControlModifier;
        Proteger([this, depois] { Imprimir_Fiscal(depois); });
        return;
    }
    default: break;
    }
    QDialog::keyPressEvent(e);
}

bool Tform_relatorios::eventFilter(QObject *alvo, QEvent *evento) {
    // A QLabel has no clicked signal, so the cross is watched through this filter, which the
    // constructor installs on it. The release of any mouse button closes the picker.
    if (alvo == img_fechar && evento->type() == QEvent::MouseButtonRelease) {
        reject();
        return true;
    }
    return QDialog::eventFilter(alvo, evento);
}

void Tform_relatorios::Imprimir_Fiscal(bool depoisCompleto) {
    {
        // The inner block ends the guard's life before the second run, which therefore sees the
        // flag as false. If this run throws, the guard still clears the flag and the second run
        // does not start.
        FiscalSomente fiscal;
        bt_imprimirClick();
    }
    // bt_imprimirClick reports nothing back, so cancelling the period of the first run does not
    // stop this one; it asks for its period anew.
    if (depoisCompleto) bt_imprimirClick();
}

void Tform_relatorios::bt_imprimirClick() {
    // The enabled test holds for Enter and F9 as well as for the button: a disabled movement radio
    // matches no branch and nothing runs.
    if (op_movimento->isChecked() && op_movimento->isEnabled()) movimento();
    else if (op_produtos_vendidos->isChecked()) {
        if (Produtos_Vendidos_Em_40_Colunas()) Produtos_Vendidos_40();
        else Relatorio_Produtos_Vendidos();
    } else if (op_produtos_cancelados_mesa->isChecked()) Produtos_Cancelados_Mesa_40();
    else if (op_pedidos_delivery->isChecked()) Relatorio_Pedidos_Delivery();
    else if (op_pedidos_cancelados->isChecked()) Relatorio_Pedidos_Cancelados();
    else if (op_entregas_por_entregador->isChecked()) Relatorio_Entregas_Entregador();
    else if (op_pizzas_vendidas_tamanho->isChecked()) Relatorio_Pizzas_Vendidas_Tamanho();
    else if (op_nfe_emitidas->isChecked()) Relatorio_NFe_Emitidas();
    else if (op_nfce_emitidas->isChecked()) Relatorio_NFCe_Emitidas();
    else if (op_comissao_vendedores->isChecked()) Relatorio_Comissao_Vendedores();
    else if (op_comissao_garcom->isChecked()) Relatorio_Comissao_Garcom();
    else if (op_comissao_garcom_detalhado->isChecked()) Relatorio_Comissao_Garcom_Detalhado();
    else if (op_comissao_entregador->isChecked()) Relatorio_Comissao_Entregador();
    else if (op_clientes->isChecked()) Relatorio_Clientes();
    else if (op_fornecedor->isChecked()) Relatorio_Fornecedores();
    else if (op_produtos->isChecked()) Relatorio_Produtos();
    else if (op_pedidos_venda->isChecked()) Relatorio_Pedidos_Vendas();
    else if (op_pedidos_venda_cancelados->isChecked()) Relatorio_Pedidos_Vendas_Cancelados();
    else if (op_pedidos_venda_PDV->isChecked()) Relatorio_Pedidos_Vendas_PDV();
    else if (op_pedidos_venda_PDV_Cancelados->isChecked()) Relatorio_Pedidos_Vendas_PDV_Cancelados();
    else if (op_orcamentos->isChecked()) Relatorio_Orcamentos();
    else if (op_contas_pagar->isChecked()) Relatorio_Contas_Pagar();
    else if (op_contas_pagas->isChecked()) Relatorio_Contas_Pagas();
    else if (op_contas_receber->isChecked()) Relatorio_Contas_Receber();
    else if (op_contas_recebidas->isChecked()) Relatorio_Contas_Recebidas();
}

// Unlike the other reports, this one ends the picker first and then opens a screen, so the
// picker's parent, not the picker, is passed as the parent of that screen.
void Tform_relatorios::movimento() {
    accept();
    mostrarSombra(2, true);
    try {
        Registro_Telas().Abrir(QStringLiteral("Tform_movimento_caixa"), parentWidget());
    } catch (...) {
        mostrarSombra(2, false);
        throw;
    }
    mostrarSombra(2, false);
}

// Shows the dialog and turns its outcome into a period or nothing. r starts as Rejected and is
// declared outside the try block so that it outlives the dialog.
std::optional<TPeriodoRelatorio> Tform_relatorios::pedirPeriodo(const std::function<void(Tform_parametros &)> &preparar) {
    mostrarSombra(3, true);
    int r = QDialog::Rejected;
    try {
        Tform_parametros d(this);
        // The default preparar is empty, and calling an empty std::function throws, hence the
        // test. It runs before exec, so the combo is filled when the dialog appears.
        if (preparar) preparar(d);
        r = d.exec();
    } catch (...) {
        mostrarSombra(3, false);
        throw;
    }
    mostrarSombra(3, false);
    if (r != QDialog::Accepted) return std::nullopt;
    // By now d is destroyed, so the confirmed values must come from storage outside the dialog
    // object.
    return Periodo_Dos_Parametros();
}

// The common path of the dated reports. The result of gerar is dropped, so a generator that
// returns false ends here like one that returns true.
void Tform_relatorios::comPeriodo(const std::function<bool(const TPeriodoRelatorio &)> &gerar,
                                  const std::function<void(Tform_parametros &)> &preparar) {
    const std::optional<TPeriodoRelatorio> p = pedirPeriodo(preparar);
    if (!p) return;
    // Created after the dialog has closed and kept in a named variable, so that it lives until
    // gerar returns or throws; a temporary would be gone before the work began.
    const AvisoTrabalho aviso(textoAviso());
    gerar(*p);
}

QString Tform_relatorios::textoAviso() const {
    for (const QRadioButton *r : findChildren<QRadioButton *>())
        if (r->isChecked()) return QStringLiteral("Gerando ") + r->text() + QStringLiteral("...");
    return QStringLiteral("Gerando o relatório...");
}

namespace {

// Fills and enables the first combo for a report that takes a choice. An empty texto leaves
// nothing selected, and so does a texto that is not in itens, since indexOf then gives -1; with
// itens A, B, C and texto B the index is 1.
void lista(Tform_parametros &d, const QString &rotulo, const QStringList &itens, const QString &texto) {
    d.lb_parametro_01->setText(rotulo);
    d.combo_parametro1->setEnabled(true);
    d.combo_parametro1->clear();
    d.combo_parametro1->addItems(itens);
    d.combo_parametro1->setCurrentIndex(texto.isEmpty() ? -1 : static_cast<int>(itens.indexOf(texto)));
}

} // namespace

// The leading :: matters in this and the following methods: it names the global generator, while
// the bare name would mean the method itself.
void Tform_relatorios::Relatorio_Produtos_Vendidos() {
    comPeriodo(::Relatorio_Produtos_Vendidos,
               [](Tform_parametros &d) { lista(d, QStringLiteral("Operador:"), Operadores_Relatorio(), QString()); });
}
void Tform_relatorios::Produtos_Vendidos_40() { comPeriodo(::Produtos_Vendidos_40); }
void Tform_relatorios::Produtos_Cancelados_Mesa_40() { comPeriodo(::Produtos_Cancelados_Mesa_40); }
void Tform_relatorios::Relatorio_Pedidos_Delivery() { comPeriodo(::Relatorio_Pedidos_Delivery); }
void Tform_relatorios::Relatorio_Pedidos_Cancelados() { comPeriodo(::Relatorio_Pedidos_Cancelados); }
void Tform_relatorios::Relatorio_Entregas_Entregador() {
    comPeriodo(::Relatorio_Entregas_Entregador, [](Tform_parametros &d) {
        lista(d, QStringLiteral("Entregador:"), Funcionarios_Relatorio(QStringLiteral("ENTREGADOR")), QString());
    });
}
void Tform_relatorios::Relatorio_Pizzas_Vendidas_Tamanho() { comPeriodo(::Relatorio_Pizzas_Vendidas_Tamanho); }
void Tform_relatorios::Relatorio_NFe_Emitidas() { comPeriodo(::Relatorio_NFe_Emitidas); }
void Tform_relatorios::Relatorio_NFCe_Emitidas() { comPeriodo(::Relatorio_NFCe_Emitidas); }
void Tform_relatorios::Relatorio_Comissao_Vendedores() { comPeriodo(::Relatorio_Comissao_Vendedores); }
void Tform_relatorios::Relatorio_Comissao_Garcom() { comPeriodo(::Relatorio_Comissao_Garcom); }
void Tform_relatorios::Relatorio_Comissao_Garcom_Detalhado() {
    comPeriodo(::Relatorio_Comissao_Garcom_Detalhado, [](Tform_parametros &d) {
        const QStringList garcons = Funcionarios_Relatorio(QStringLiteral("GARCOM"));
        // first() must not be called on an empty list, so without waiters the combo is left empty
        // and unselected.
        lista(d, QStringLiteral("Garçom:"), garcons, garcons.isEmpty() ? QString() : garcons.first());
    });
}
void Tform_relatorios::Relatorio_Comissao_Entregador() { comPeriodo(::Relatorio_Comissao_Entregador); }
// No period is asked, so this method and the next two raise the notice themselves instead of
// through comPeriodo.
void Tform_relatorios::Relatorio_Clientes() {
    const AvisoTrabalho aviso(textoAviso());
    ::Relatorio_Clientes();
}
void Tform_relatorios::Relatorio_Fornecedores() {
    const AvisoTrabalho aviso(textoAviso());
    ::Relatorio_Fornecedores();
}
void Tform_relatorios::Relatorio_Produtos() {
    const AvisoTrabalho aviso(textoAviso());
    ::Relatorio_Produtos();
}
void Tform_relatorios::Relatorio_Pedidos_Vendas() { comPeriodo(::Relatorio_Pedidos_Vendas); }
void Tform_relatorios::Relatorio_Pedidos_Vendas_Cancelados() { comPeriodo(::Relatorio_Pedidos_Vendas_Cancelados); }
void Tform_relatorios::Relatorio_Pedidos_Vendas_PDV() { comPeriodo(::Relatorio_Pedidos_Vendas_PDV); }
void Tform_relatorios::Relatorio_Pedidos_Vendas_PDV_Cancelados() { comPeriodo(::Relatorio_Pedidos_Vendas_PDV_Cancelados); }
void Tform_relatorios::Relatorio_Orcamentos() { comPeriodo(::Relatorio_Orcamentos); }
void Tform_relatorios::Relatorio_Contas_Pagar() { comPeriodo(::Relatorio_Contas_Pagar); }
void Tform_relatorios::Relatorio_Contas_Pagas() { comPeriodo(::Relatorio_Contas_Pagas); }
void Tform_relatorios::Relatorio_Contas_Receber() {
    comPeriodo(::Relatorio_Contas_Receber, [](Tform_parametros &d) {
        // lista is not used here because it would enable the combo.
        d.lb_parametro_01->setText(QStringLiteral("Cliente:"));
        // Stays disabled: the customer is chosen only through the search of ". . .".
        d.combo_parametro1->addItem(QStringLiteral("TODOS"));
        d.combo_parametro1->setCurrentIndex(0);
        d.Hint = QStringLiteral("CLIENTES");
    });
}
void Tform_relatorios::Relatorio_Contas_Recebidas() { comPeriodo(::Relatorio_Contas_Recebidas); }
