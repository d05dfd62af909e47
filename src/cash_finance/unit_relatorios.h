#pragma once
// The report picker: the management reports as radio buttons under their group labels.
// "Imprimir" (or Enter) runs the selected one; F9 runs it with only the sales that carry a fiscal
// document, Ctrl+F9 that run and then the full one; Esc closes. The picker stays open while
// reports are run one after another. Each generator asks for its period in the shared period
// dialog (a cancelled dialog gives no report).

#include <QDialog>

#include <functional>
#include <optional>

struct TPeriodoRelatorio;
class QLabel;
class QPushButton;
class QRadioButton;
class Tform_parametros;

class Tform_relatorios : public QDialog {
    Q_OBJECT
public:
    explicit Tform_relatorios(QWidget *parent = nullptr);

    QLabel *lb_titulo;
    QLabel *img_fechar;
    QPushButton *bt_imprimir;

    QRadioButton *op_movimento, *op_produtos_vendidos, *op_produtos_cancelados_mesa;
    QRadioButton *op_pedidos_delivery, *op_pedidos_cancelados, *op_entregas_por_entregador;
    QRadioButton *op_pizzas_vendidas_tamanho;
    QRadioButton *op_nfe_emitidas, *op_nfce_emitidas;
    QRadioButton *op_comissao_vendedores, *op_comissao_garcom, *op_comissao_garcom_detalhado, *op_comissao_entregador;
    QRadioButton *op_clientes, *op_fornecedor, *op_produtos, *op_pedidos_venda, *op_pedidos_venda_cancelados,
        *op_pedidos_venda_PDV, *op_pedidos_venda_PDV_Cancelados, *op_orcamentos;
    QRadioButton *op_contas_pagar, *op_contas_pagas, *op_contas_receber, *op_contas_recebidas;

    // "Imprimir": the action of the selected radio.
    void bt_imprimirClick();
    // F9 and Ctrl+F9.
    void Imprimir_Fiscal(bool depoisCompleto);

    // The generators: dialog, then the report.
    void Relatorio_Produtos_Vendidos();
    void Produtos_Vendidos_40();
    void Produtos_Cancelados_Mesa_40();
    void Relatorio_Pedidos_Delivery();
    void Relatorio_Pedidos_Cancelados();
    void Relatorio_Entregas_Entregador();
    void Relatorio_Pizzas_Vendidas_Tamanho();
    void Relatorio_NFe_Emitidas();
    void Relatorio_NFCe_Emitidas();
    void Relatorio_Comissao_Vendedores();
    void Relatorio_Comissao_Garcom();
    void Relatorio_Comissao_Garcom_Detalhado();
    void Relatorio_Comissao_Entregador();
    void Relatorio_Clientes();
    void Relatorio_Fornecedores();
    void Relatorio_Produtos();
    void Relatorio_Pedidos_Vendas();
    void Relatorio_Pedidos_Vendas_Cancelados();
    void Relatorio_Pedidos_Vendas_PDV();
    void Relatorio_Pedidos_Vendas_PDV_Cancelados();
    void Relatorio_Orcamentos();
    void Relatorio_Contas_Pagar();
    void Relatorio_Contas_Pagas();
    void Relatorio_Contas_Receber();
    void Relatorio_Contas_Recebidas();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    // The period dialog over shade form 3, prepared by `preparar`; none when it was not confirmed.
    std::optional<TPeriodoRelatorio> pedirPeriodo(const std::function<void(Tform_parametros &)> &preparar = {});
    // The period dialog, then the report of that period.
    // "Gerando <the selected report's caption>...", the notice shown while it works.
    QString textoAviso() const;
    void comPeriodo(const std::function<bool(const TPeriodoRelatorio &)> &gerar,
                    const std::function<void(Tform_parametros &)> &preparar = {});
    void movimento();
};
