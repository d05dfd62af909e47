#pragma once
// The maintenance tools of the settings screen: routines that empty, zero or repair whole tables
// of the local database and, for some, of the cloud copy. Each tool's local statements run as one
// unit (all or nothing); its cloud statements run only when the cloud is connected, online and
// this company's (Verificar_Dono_Nuvem), so no tool can empty another company's database; a
// foreign one turns the workstation local only for the run.
// The access codes are asked for by the screen before it calls these.

#include <QString>
#include <QStringList>

#include <functional>

// "Zerar movimento": sales, cash, order and iFood tables and the twelve monthly stock snapshots,
// locally; the app's order and sale tables in the cloud. Products, customers, parametros and the
// business day stay.
void Zerar_Movimento();
// "Zerar orçamentos, pedidos vendas, nf-e, nota fiscal compra" (local).
void Zerar_Documentos();
// "Zerar Estoque": every product's stock 0 (local).
void Zerar_Estoque();
// "Zerar Caixa Display QRCODE eComanda": the Pix charges published for the customer displays.
void Zerar_QRCode_Caixa();
// "Excluir todos produtos local e internet": the catalogue, the pizza registers, districts,
// employees, raw materials and customers; the pizza codes but "ADICIONAL" and "PIZZA"; the product
// code counter back to 0. Then the cloud's, when it may be touched.
void Excluir_Todos_Produtos();
// "Excluir todos clientes local e internet (App)": customers with their addresses and suppliers;
// the cloud's customers when it may be touched.
void Excluir_Todos_Clientes();
// "Deletar tabela comanda": drops the four order-pad tables (the schema upgrade of the next start
// makes them anew) and asks the program to end through `encerrar`.
void Excluir_Tabelas_Comanda(const std::function<void()> &encerrar);
// "Preço App = Venda": an app price that is empty or 0 takes the sale price, here and in the
// cloud.
void Preco_App_Igual_Venda();
// "Retirar taxa de serviço de todos os produtos" (local).
void Retirar_Taxa_Servico();
// "Código de produtos parametros": the product code counter set to the highest product code.
// False (counter unchanged, the operator told) when there is no product or the highest code is
// not a number.
bool Codigo_Produtos_Parametros();
// "Exec.": the typed statement run on the local database and committed.
void Executar_Comando_Local(const QString &sql);

// The pizza kitchen tickets' product codes (PIZZA_CODIGOS), edited in place on the maintenance
// tab: the codes in order; a changed code (`antigo` to `novo`), a new one (`antigo` empty) or a
// deleted one (`novo` empty), committed at once.
QStringList Codigos_Pizza();
void Gravar_Codigo_Pizza(const QString &antigo, const QString &novo);
