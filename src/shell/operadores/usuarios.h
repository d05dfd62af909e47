#pragma once
// Operators and their permission codes. An operator is identified by the password alone (the
// login and the supervisor prompt look it up among every operator); passwords are kept as salted
// PBKDF2-HMAC-SHA256 hashes in USUARIOS.SENHA, locally and in the cloud copy, and no two
// operators may share one. A permission is a row of USUARIOS_DESCRICAO with the dotted code.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One entry of the fixed permission table, in the order the register lists it.
struct TPermissao {
    int item;
    QString codigo;     // "3.2."
    QString nome_menu;  // "Fechar Conta"
    bool principal;     // a main entry (one number); otherwise a sub-entry
    int left;           // horizontal position of a sub-entry's tick box in the register
};

// The 25 entries, sorted by `item`.
const std::vector<TPermissao> &Tabela_Permissoes();

// The logged operator and the last authoriser of the supervisor prompt.
struct TVarOperador {
    QString Usuario_Nome;
    QString Usuario_Vendedor;
    QString Usuario_Codigo;
    QString Usuario_Senha;      // as typed at the login; kept in memory only
    QString Autorizador_Nome;
    QString Autorizador_Senha;  // the authoriser's stored (hashed) password, never the typed one
};
TVarOperador &Operador();
void Reiniciar_Operador();

// ---- password hashes

// Iterations of PBKDF2 for new hashes. Chosen so that a login scanning 50 operators stays under
// half a second on the store's computers (see bench/login_bench.cpp).
inline constexpr int kIteracoesSenha = 10000;

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" with a random 16-byte salt.
QString Gerar_Hash_Senha(const QString &senha, int iteracoes = kIteracoesSenha);
// True when `senha` is the password of the stored value. A stored value that is not one of our
// hashes (a row of an older installation) is compared as the plain text it is.
bool Conferir_Senha(const QString &senha, const QString &armazenado);

// ---- operators

struct TOperador {
    int cd_usuario = 0;
    QString nome;
    QString vendedor;
    QString senha;  // stored value (hash)
};

// Every operator, in CD_USUARIO order.
std::vector<TOperador> Listar_Operadores();
// The first operator (CD_USUARIO order) whose password is `senha`; none for an empty text.
std::optional<TOperador> Operador_Por_Senha(const QString &senha);
// The operator whose upper-cased trimmed name equals the upper-cased trimmed `nome`.
std::optional<TOperador> Operador_Por_Nome(const QString &nome);
// No operator is registered yet (a new installation).
bool Usuarios_Vazio();
// Another operator than `exceto` already uses this password.
bool Senha_Em_Uso(const QString &senha, int exceto);

// The codes granted to an operator, in code order.
QStringList Codigos_Operador(int cd_usuario);
bool Operador_Tem_Permissao(int cd_usuario, const QString &codigo);
// The logged operator (Usuario_Codigo) holds the code. No prompt, no message.
bool Usuario_Tem_Permissao(const QString &codigo);

// What the register saves for one operator.
struct TDadosOperador {
    int cd_usuario = 0;     // 0: a new operator
    QString nome;
    QString senha;          // empty keeps the stored password of an existing operator
    QString vendedor;
    QStringList codigos;    // granted codes; their captions come from the table
};

// Checks and saves an operator with its permission rows (rewritten from scratch) through the
// record writer. Returns the operator's code, or an empty optional with the operator's message
// in `erro` (password in use by another operator). Database errors are thrown.
std::optional<int> Gravar_Operador(const TDadosOperador &dados, QString *erro = nullptr);
// Deletes the operator's permission rows, then the operator.
void Excluir_Operador(int cd_usuario);

// ---- supervisor prompt

enum class ResultadoAutorizacao { Autorizado, Recusado };
// The check of the prompt: an operator whose password is `senha` holds `codigo`. On success the
// authoriser goes to Autorizador_Nome / Autorizador_Senha and its code to Texto_Aux; the logged
// operator's variables are untouched.
ResultadoAutorizacao Autorizar(const QString &codigo, const QString &senha);
