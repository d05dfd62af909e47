#pragma once
// The people registers (customers, employees, suppliers) and the operation natures, below their
// windows: reading a record by its visible code, the next code to propose, the checks of a save
// and the save and delete themselves. Every typed text reaches SQL as a bound parameter or
// through the record writer, so names such as "D'Ávila" are stored and found like any other.
//
// New keys come from the key generator's counters (never max + 1), so that two workstations
// saving new records at once never write over each other; the visible codes proposed to the
// operator are worked out as they always were.

#include "base/currency.h"
#include "catalogue/busca_produtos.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The people registers' program-wide state.
struct TEstadoPessoas {
    qint64 Cd_Cliente_Atual = 0;
    qint64 Cd_Funcionario_Atual = 0;
    qint64 Cd_Fornecedor_Atual = 0;
    qint64 Cd_Natureza_Atual = 0;
    QString Nome_Cliente_Atual;
    // What a search dialog left for its caller (an employee's nickname, a supplier's code).
    QString Retorno_Pesquisa;
    // A district name handed to the district register by its openers (the delivery dialogs, the
    // customer register), which clear it when the register closes.
    QString Bairro_Novo;
};
TEstadoPessoas &Pessoas();
void Reiniciar_Pessoas();

// A code typed as a number becomes six digits ("7" -> "000007"); other texts come back trimmed.
QString Codigo_Seis(const QString &codigo);
// The cities of a state, trimmed, in table order.
QStringList Cidades_UF(const QString &uf);
// The three tries of the city check: upper case, lower case (both by the text's own rules,
// accented letters included), then as typed; each with the state in upper case.
bool Cidade_Existe(const QString &cidade, const QString &uf);
bool UF_Existe(const QString &uf);

// The statements of the employee and supplier searches over `tabela` ("funcionarios" or
// "fornecedor"; any other name is refused with std::invalid_argument): every row by name, names
// beginning with the text (a keystroke), the six-digit code, and names containing the text.
TSqlBusca Sql_Pesquisa_Todos(const QString &tabela);
TSqlBusca Sql_Pesquisa_Prefixo(const QString &tabela, const QString &texto);
TSqlBusca Sql_Pesquisa_Codigo(const QString &tabela, const QString &codigo);
TSqlBusca Sql_Pesquisa_Contem(const QString &tabela, const QString &texto);

// ---- Customers

struct TCliente {
    qint64 cd_cliente = 0;
    QString codigo, nome, fantasia, classe = QStringLiteral("Física"), cpf, rg, cnpj, ie, cep, endereco, numero, bairro,
        complemento, ponto_referencia, cidade, uf, recebedor, celular, telefone, email, tx_entrega_codigo, operador, obs,
        senha;
    Currency limite, credito_icms;
    QString data;  // "dd/mm/yyyy" as shown
    bool ativo = true;
};

struct TEnderecoCliente {
    qint64 cd_desc = 0;
    bool principal = false;
    QString endereco, numero, bairro, cidade, uf, complemento, ponto_referencia, recebedor, telefone;
    // The grid's three lines, separated by a carriage return.
    QString autoEndereco() const;
};

QString Proximo_Codigo_Cliente();
std::optional<TCliente> Ler_Cliente(const QString &codigo);
// The register's addresses of a customer (the delivery screen reads its own shape of them).
std::vector<TEnderecoCliente> Enderecos_Cadastro_Cliente(qint64 cd_cliente);
// The fee classes as shown ("01 - Centro - R$ 5,00").
QStringList Classes_Taxa_Entrega();
QString Texto_Classe_Taxa(const QString &codigo);
// Saves the customer and its principal address in one unit: the customer row mirrored to the
// cloud, the address row local. A new customer draws its key. False when the writer refused.
bool Gravar_Cliente(TCliente &c, const QDate &dataServidor);
void Excluir_Cliente(qint64 cd_cliente);
// Deletes an address; when exactly one is left it becomes the principal one and is copied into
// the customer row. Returns the address left alone, if any.
std::optional<TEnderecoCliente> Excluir_Endereco_Cliente(qint64 cd_cliente, qint64 cd_desc);
// The directions link of the map window for a customer address.
QString Link_Rota(const QString &origem, const TCliente &c);

// ---- Employees

inline const QStringList kFuncoes = {QStringLiteral("GARCOM"), QStringLiteral("ENTREGADOR"), QStringLiteral("VENDEDOR"),
                                     QStringLiteral("OUTRA")};

struct TFuncionario {
    qint64 cd_funcionario = 0;
    QString codigo, nome, reduzido, cpf, rg, cep, endereco, numero, bairro, uf, cidade, complemento, email, telefone, senha,
        obs, comissao;
    QString funcao = QStringLiteral("GARCOM");
    bool excluir_ecomanda = false, fechar_conta_ecomanda = false, cad_produtos = false;
};

// max(codigo) + 1 in six digits, "000001" for an empty table (as the suppliers').
QString Proximo_Codigo_Funcionario();
std::optional<TFuncionario> Ler_Funcionario(const QString &codigo);
// The CPF of an employee: the typed digits as eleven digits with the dash; empty when none were
// typed (an employee without a CPF keeps none, rather than one made of the code's digits).
QString Cpf_Funcionario(const QString &cpf);
bool Gravar_Funcionario(TFuncionario &f);
// The register's question when a courier is saved without a CPF (the couriers' app's code).
QString Pergunta_Entregador_Sem_Cpf();
// Deleted locally and on the cloud copy (queued while the cloud is away).
void Excluir_Funcionario(qint64 cd_funcionario);
// Where employees are registered, as the menus name it: "Cadastros (1)" → "Funcionários", and,
// with a function, the register's "Função" choice (", com a função "Entregador"").
QString Onde_Cadastrar_Funcionario(const QString &funcao = {});
// "Vendedor não cadastrado." with where salespeople are registered: a new store has none to
// choose, and the quote, the sales order and the NF-e all ask for one. `releAoGravar`: the screen
// reads its salesperson list again at the save, so one registered meanwhile needs no reopening.
QString Mensagem_Vendedor_Nao_Cadastrado(bool releAoGravar = false);

// ---- Suppliers

struct TFornecedor {
    qint64 cd_fornecedor = 0;
    QString codigo, nome, fantasia, cnpj, ie, cep, endereco, numero, bairro, uf, cidade, complemento, email, telefone, obs;
};

QString Proximo_Codigo_Fornecedor();
std::optional<TFornecedor> Ler_Fornecedor(const QString &codigo);
// Local only.
bool Gravar_Fornecedor(TFornecedor &f);
void Excluir_Fornecedor(qint64 cd_fornecedor);

// ---- Operation natures

struct TNatureza {
    qint64 codigo = 0;
    QString descricao, cfop;
    QString tipo = QStringLiteral("SAIDA");
};
QStringList Descricoes_Naturezas();
std::optional<TNatureza> Ler_Natureza(const QString &descricao);
bool Gravar_Natureza(TNatureza &n);
void Excluir_Natureza(qint64 codigo);
