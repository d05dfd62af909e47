#pragma once
// The customer, salesperson and product the two-workstation tests of the sales
// orders share, on the test's own Firebird server, with the sales order row
// each test starts from.

#include "shell/banco/dm2.h"
#include "support/firebird_servidor.h"

inline void Semear_Pedidos_Estacoes(BancoServidorTeste &banco,
                                    const char *pedido) {
  auto q = banco.dm().Nova_Consulta();
  for (const char *sql : {
           "insert into clientes (cd_cliente, codigo, nome) values (7, "
           "'000007', 'ANA')",
           "insert into funcionarios (cd_funcionario, codigo, nome, reduzido, "
           "funcao) values (1, '000001', 'CARLOS S', 'CARLOS', "
           "'VENDEDOR')",
           "insert into produtos (cd_produto, codigo, nome, unidade, venda, "
           "estoque, tipo) values (10, '000010', 'CADEIRA', 'UN', 50, "
           "100, 'Produto')",
           pedido,
       }) {
    q->SetSQL(QString::fromUtf8(sql));
    q->ExecSQL();
  }
  banco.dm().IBTransaction1.CommitRetaining();
}
