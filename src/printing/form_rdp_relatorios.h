#pragma once
// The A4 layout form of the general reports. Each report runs over the rows of its query (the
// generator sets the SQL and opens it; the lists of customers, suppliers, products and stock
// entries carry their design SQL), or, for the sellers' commission, over the form's in-memory
// table. The calculated fields are worked out as the rows are read.

#include "base/currency.h"
#include "printing/consulta_relatorio.h"
#include "printing/relatorio.h"

#include <memory>

class TConsulta;

class Tform_rdp_relatorios {
public:
    Tform_rdp_relatorios();
    ~Tform_rdp_relatorios();

    // Sellers' commission (portrait): lb_periodo; page foot lb_total_vendas, lb_total_comissao.
    ConjuntoDados Tb_Vendedores;  // vendedor, venda, comissao
    void Adicionar_Vendedor(const QString &vendedor, Currency venda, Currency comissao);
    Relatorio RLReport1;

    // Customers (portrait), auto_Endereco.
    ConsultaRelatorio Qy_Clientes{QStringLiteral("auto_Endereco"), 500};
    Relatorio RLReport2;
    // Suppliers (portrait), auto_Nome and auto_Endereco.
    ConsultaRelatorio Qy_Fornecedores{QStringLiteral("auto_Nome"), 500};
    Relatorio RLReport3;
    // Products (portrait), auto_Lucro.
    ConsultaRelatorio Qy_Produtos{QStringLiteral("auto_Lucro"), 30};
    Relatorio RLReport4;
    // Sales orders (portrait): lb_titulo_pedido_venda; summary lb_total_pedido_venda.
    ConsultaRelatorio Qy_Pedido_Venda{QStringLiteral("auto_FPagto"), 500};
    Relatorio RLReport5;
    // Counter sales (portrait): lb_titulo_pedido_venda_PDV; page foot lb_total_PDV.
    ConsultaRelatorio Qy_PDV{QStringLiteral("auto_FPagto"), 500};
    Relatorio RLReport6;
    // Quotes (portrait): lb_titulo_orcamento.
    ConsultaRelatorio Qy_Orcamento;
    Relatorio RLReport7;
    // Stock entries (landscape): memo_dados_empresa_08, RLLabel48, img_logo_08.
    ConsultaRelatorio Qy_Entrada_Estoque;
    Relatorio RLReport8;
    // NF-e (landscape): lb_titulo_NFe_01; page foot lb_total_valida, lb_total_cancelada.
    ConsultaRelatorio Qy_NFe;
    Relatorio RLReport9;
    // NFC-e (landscape): lb_titulo_NFe_10; page foot lb_total_valida_10, lb_total_cancelada_10.
    ConsultaRelatorio Qy_NFCe;
    Relatorio RLReport10;

private:
    // The one query the payment-method fields of every row share.
    std::unique_ptr<TConsulta> formasPedido_;
    std::unique_ptr<TConsulta> formasPdv_;
};
