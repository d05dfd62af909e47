/*
 * Reads and writes the operators and their permission codes, and checks passwords against the
 * stored ones. An operator is one row in USUARIOS plus one row in USUARIOS_DESCRICAO for each code
 * held. Since each hash has its own salt, SQL cannot search for a password: Operador_Por_Senha and
 * Senha_Em_Uso list the operators and try them in turn with Conferir_Senha. The logged-in operator
 * and the last authoriser live in one shared object, which Autorizar and Usuario_Tem_Permissao
 * use.
 */
#include "shell/operadores/usuarios.h"

#include "shell/comum/canais_dialogos.h"
#include "shell/banco/dm2.h"
#include "shell/registro/gravar_registro.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

namespace {

// Marks a hashed password. Stored form: this prefix, the iteration count, 32 hex digits of salt
// and 64 of hash, parted by "$". With another prefix, Conferir_Senha would take the hashes already
// stored for plain text.
const QString kPrefixoHash = QStringLiteral("pbkdf2-sha256$");
constexpr int kBytesSal = 16;
constexpr int kBytesHash = 32;

TVarOperador g_operador;

// The same password, salt and count always give the same 32 bytes, which is what makes checking
// possible. A failure throws, so the zero-filled buffer is never returned as a hash.
QByteArray pbkdf2(const QByteArray &senha, const QByteArray &sal, int iteracoes) {
    QByteArray saida(kBytesHash, '\0');
    if (PKCS5_PBKDF2_HMAC(senha.constData(), senha.size(), reinterpret_cast<const unsigned char *>(sal.constData()),
                          sal.size(), iteracoes, EVP_sha256(), saida.size(),
                          reinterpret_cast<unsigned char *>(saida.data())) != 1)
        throw std::runtime_error("PBKDF2 falhou");
    return saida;
}

// The query comes back unopened, so the caller can add its parameters before Open(). Without a
// connection it throws ErroBanco.
std::unique_ptr<TConsulta> consulta(const QString &sql) {
    if (!DM2) throw ErroBanco(QStringLiteral("Banco de dados não conectado."), QString(), true);
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    return q;
}

// Next free key for a "select max" query: a highest key of 7 gives 8, while an empty table, whose
// max is null, gives 1.
int maximoMaisUm(const QString &sql) {
    auto q = consulta(sql);
    q->Open();
    const int maximo = q->IsEmpty() || q->Fields(0).IsNull() ? 0 : q->Fields(0).AsInteger();
    return maximo <= 0 ? 1 : maximo + 1;
}

}  // namespace

// Built and sorted on the first call, then shared. The order is by item, not by code: "3." has
// item 83 and so comes after "80.3.", item 82.
const std::vector<TPermissao> &Tabela_Permissoes() {
    static const std::vector<TPermissao> tabela = [] {
        std::vector<TPermissao> t = {
            {1, QStringLiteral("1."), QStringLiteral("Cadastrar Clientes"), true, 0},
            {2, QStringLiteral("1.1."), QStringLiteral("Novo"), false, 250},
            {3, QStringLiteral("1.2."), QStringLiteral("Alterar"), false, 350},
            {4, QStringLiteral("1.3."), QStringLiteral("Excluir"), false, 450},
            {5, QStringLiteral("2."), QStringLiteral("Cadastro de Produtos"), true, 0},
            {6, QStringLiteral("2.1."), QStringLiteral("Gravar"), false, 350},
            {7, QStringLiteral("2.2."), QStringLiteral("Excluir"), false, 450},
            {30, QStringLiteral("30."), QStringLiteral("Pedido Delivery"), true, 0},
            {31, QStringLiteral("30.1."), QStringLiteral("Alterar"), false, 350},
            {32, QStringLiteral("30.2."), QStringLiteral("Cancelar"), false, 450},
            {80, QStringLiteral("80."), QStringLiteral("Pedidos App + Ifood"), true, 0},
            {81, QStringLiteral("80.2."), QStringLiteral("Cancelar"), false, 450},
            {82, QStringLiteral("80.3."), QStringLiteral("Bloquear"), false, 550},
            {83, QStringLiteral("3."), QStringLiteral("Módulo Mesas / Cartões"), true, 0},
            {84, QStringLiteral("3.1."), QStringLiteral("Excluir Item"), false, 350},
            {85, QStringLiteral("3.2."), QStringLiteral("Fechar Conta"), false, 450},
            {86, QStringLiteral("3.3."), QStringLiteral("Reabrir"), false, 550},
            {87, QStringLiteral("4."), QStringLiteral("Módulo PDV / Balcão"), true, 0},
            {88, QStringLiteral("4.1."), QStringLiteral("Cancelar Nota"), false, 350},
            {94, QStringLiteral("94."), QStringLiteral("Movimento do Caixa"), true, 0},
            {95, QStringLiteral("95."), QStringLiteral("Acesso Caixa On-Line"), true, 0},
            {96, QStringLiteral("96."), QStringLiteral("Habilitar operador"), true, 0},
            {97, QStringLiteral("97."), QStringLiteral("Configurações de sistema"), true, 0},
            {98, QStringLiteral("98."), QStringLiteral("Encerrar Movimento do Dia"), true, 0},
            {99, QStringLiteral("99."), QStringLiteral("Administrador"), true, 0},
        };
        std::stable_sort(t.begin(), t.end(), [](const TPermissao &a, const TPermissao &b) { return a.item < b.item; });
        return t;
    }();
    return tabela;
}

TVarOperador &Operador() { return g_operador; }
// Replaces the whole object, so the authoriser's name and password go along with the logged-in
// operator.
void Reiniciar_Operador() { g_operador = TVarOperador{}; }

QString Gerar_Hash_Senha(const QString &senha, int iteracoes) {
    QByteArray sal(kBytesSal, '\0');
    // A fresh salt on each call makes two hashes of one password differ. If no random bytes can be
    // had it throws, and no hash is made with the zero salt.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(sal.data()), sal.size()) != 1)
        throw std::runtime_error("gerador aleatório indisponível");
    const QByteArray hash = pbkdf2(senha.toUtf8(), sal, iteracoes);
    return kPrefixoHash + QString::number(iteracoes) + QLatin1Char('$') + QString::fromLatin1(sal.toHex()) +
           QLatin1Char('$') + QString::fromLatin1(hash.toHex());
}

bool Conferir_Senha(const QString &senha, const QString &armazenado) {
    const QString guardado = armazenado.trimmed();
    if (!guardado.startsWith(kPrefixoHash)) {
        // A password written by an older installation: the plain text itself.
        const QByteArray a = senha.toUtf8(), b = guardado.toUtf8();
        // The sizes must match before the comparison, which reads a.size() bytes from both sides.
        // An operator with nothing stored matches no password, not even an empty one.
        return !guardado.isEmpty() && a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), a.size()) == 0;
    }
    const QStringList partes = guardado.mid(kPrefixoHash.size()).split(QLatin1Char('$'));
    if (partes.size() != 3) return false;
    bool ok = false;
    const int iteracoes = partes[0].toInt(&ok);
    // A count below 1 is not valid for PBKDF2, and a huge one in a damaged row would stall each
    // password check that reaches it.
    if (!ok || iteracoes < 1 || iteracoes > 10'000'000) return false;
    const QByteArray sal = QByteArray::fromHex(partes[1].toLatin1());
    const QByteArray esperado = QByteArray::fromHex(partes[2].toLatin1());
    // The hash must be exactly 32 bytes, because the comparison below reads that many from both
    // buffers.
    if (sal.isEmpty() || esperado.size() != kBytesHash) return false;
    const QByteArray calculado = pbkdf2(senha.toUtf8(), sal, iteracoes);
    // CRYPTO_memcmp takes the same time wherever the first difference lies.
    return CRYPTO_memcmp(calculado.constData(), esperado.constData(), kBytesHash) == 0;
}

// Sorted by CD_USUARIO, so the searches that stop at the first match prefer the lowest code. Texts
// are trimmed because outer blanks would spoil the comparisons.
std::vector<TOperador> Listar_Operadores() {
    auto q = consulta(QStringLiteral("select CD_USUARIO, NOME, VENDEDOR, SENHA from USUARIOS order by CD_USUARIO"));
    q->Open();
    std::vector<TOperador> lista;
    for (q->First(); !q->Eof(); q->Next()) {
        TOperador o;
        o.cd_usuario = q->FieldByName(QStringLiteral("CD_USUARIO")).AsInteger();
        o.nome = q->FieldByName(QStringLiteral("NOME")).AsString().trimmed();
        o.vendedor = q->FieldByName(QStringLiteral("VENDEDOR")).AsString().trimmed();
        o.senha = q->FieldByName(QStringLiteral("SENHA")).AsString().trimmed();
        lista.push_back(std::move(o));
    }
    return lista;
}

// Costs one PBKDF2 run for each hashed row until one matches, so it slows as operators are added.
// An empty password finds nobody.
std::optional<TOperador> Operador_Por_Senha(const QString &senha) {
    if (senha.isEmpty()) return std::nullopt;
    for (TOperador &o : Listar_Operadores())
        if (Conferir_Senha(senha, o.senha)) return std::move(o);
    return std::nullopt;
}

// Case and outer blanks do not count: " ana " finds "ANA". A blank name finds nobody.
std::optional<TOperador> Operador_Por_Nome(const QString &nome) {
    const QString procurado = nome.trimmed().toUpper();
    if (procurado.isEmpty()) return std::nullopt;
    for (TOperador &o : Listar_Operadores())
        if (o.nome.toUpper() == procurado) return std::move(o);
    return std::nullopt;
}

bool Usuarios_Vazio() {
    auto q = consulta(QStringLiteral("select count(*) from USUARIOS"));
    q->Open();
    return q->Fields(0).AsInteger() == 0;
}

// The password alone tells who is logging in, so no two operators may share one. exceto leaves out
// the operator being edited, who may type the current password again; codes given here start at 1,
// so 0 leaves out nobody.
bool Senha_Em_Uso(const QString &senha, int exceto) {
    for (const TOperador &o : Listar_Operadores())
        if (o.cd_usuario != exceto && Conferir_Senha(senha, o.senha)) return true;
    return false;
}

QStringList Codigos_Operador(int cd_usuario) {
    auto q = consulta(QStringLiteral("select CODIGO from USUARIOS_DESCRICAO where CD_USUARIO = ? order by CODIGO"));
    q->AddParam(cd_usuario);
    q->Open();
    QStringList codigos;
    for (q->First(); !q->Eof(); q->Next()) codigos << q->Fields(0).AsString().trimmed();
    return codigos;
}

// Matches the exact code only: holding "1." does not grant "1.1.".
bool Operador_Tem_Permissao(int cd_usuario, const QString &codigo) {
    auto q = consulta(QStringLiteral("select count(*) from USUARIOS_DESCRICAO where CODIGO = ? and CD_USUARIO = ?"));
    q->AddParam(codigo);
    q->AddParam(cd_usuario);
    q->Open();
    return q->Fields(0).AsInteger() > 0;
}

bool Usuario_Tem_Permissao(const QString &codigo) {
    bool ok = false;
    // Usuario_Codigo is text. When it is empty or not a number, ok is false and the answer is no,
    // without a query.
    const int cd = g_operador.Usuario_Codigo.trimmed().toInt(&ok);
    return ok && Operador_Tem_Permissao(cd, codigo);
}

// Creates an operator when cd_usuario is 0 or less, otherwise updates that one, and returns the
// code. The password checks come before any write, so a refusal leaves the tables as they were. A
// null result with *erro filled is such a refusal; if the USUARIOS row cannot be written the
// result is null too, but *erro is not set.
std::optional<int> Gravar_Operador(const TDadosOperador &dados, QString *erro) {
    const bool novo = dados.cd_usuario <= 0;
    if (!dados.senha.isEmpty() && Senha_Em_Uso(dados.senha, dados.cd_usuario)) {
        if (erro) *erro = QStringLiteral("Senha já utilizada por outro operador. Informe outra senha.");
        return std::nullopt;
    }
    QString senhaGravada;
    if (!dados.senha.isEmpty()) {
        senhaGravada = Gerar_Hash_Senha(dados.senha);
    } else if (novo) {
        if (erro) *erro = QStringLiteral("Informe a senha do operador");
        return std::nullopt;
    } else {
        auto q = consulta(QStringLiteral("select SENHA from USUARIOS where CD_USUARIO = ?"));
        q->AddParam(dados.cd_usuario);
        q->Open();
        // An empty password on an existing operator means "keep it": the stored text is written
        // back as it is, since hashing it again would make the password unusable.
        senhaGravada = q->IsEmpty() ? QString() : q->Fields(0).AsString().trimmed();
    }
    const int cd = novo ? maximoMaisUm(QStringLiteral("select max(CD_USUARIO) from USUARIOS")) : dados.cd_usuario;

    // The permission rows are rewritten from scratch, so an unticked entry disappears.
    Modo_Nuvem().Replicar_Nuvem = 1;
    Excluir_Registro(QStringLiteral("USUARIOS_DESCRICAO"), QStringLiteral("CD_USUARIO"), cd);

    const QString t = QStringLiteral("USUARIOS");
    Gravar_Registro(t, QStringLiteral("NOME"), dados.nome, false);
    Gravar_Registro(t, QStringLiteral("SENHA"), senhaGravada, false);
    Gravar_Registro(t, QStringLiteral("CD_EMPRESA"), 1, false);
    Gravar_Registro(t, QStringLiteral("vendedor"), dados.vendedor, false);
    Modo_Nuvem().Replicar_Nuvem = 1;
    // The key goes last, with true, and this is the one result tested: permission rows are added
    // only if the operator's own row was written.
    if (!Gravar_Registro(t, QStringLiteral("CD_USUARIO"), cd, true)) return std::nullopt;

    // In the table's order, whatever order the caller gave.
    for (const TPermissao &p : Tabela_Permissoes()) {
        // Codes missing from the table are dropped without a message: "80.1." would never be
        // stored.
        if (!dados.codigos.contains(p.codigo)) continue;
        const QString d = QStringLiteral("USUARIOS_DESCRICAO");
        Gravar_Registro(d, QStringLiteral("CD_USUARIO"), cd, false);
        Gravar_Registro(d, QStringLiteral("CODIGO"), p.codigo, false);
        Gravar_Registro(d, QStringLiteral("MENU"), p.nome_menu, false);
        // Code and name joined, such as "1.1.Novo".
        Gravar_Registro(d, QStringLiteral("COD_MENU"), p.codigo + p.nome_menu, false);
        // Only the online cash access is read from the cloud copy.
        Modo_Nuvem().Replicar_Nuvem = p.nome_menu == QStringLiteral("Acesso Caixa On-Line") ? 1 : 0;
        // Read again for each row, after the previous one was written: with a highest ID of 40,
        // two permissions get 41 and 42.
        const int id = maximoMaisUm(QStringLiteral("select max(ID) from USUARIOS_DESCRICAO"));
        Gravar_Registro(d, QStringLiteral("ID"), id, true);
    }
    // The mode is shared, so it goes back to 0 before other code writes.
    Modo_Nuvem().Replicar_Nuvem = 0;
    return cd;
}

void Excluir_Operador(int cd_usuario) {
    Modo_Nuvem().Replicar_Nuvem = 1;
    // Permission rows go first, so none is left pointing at an operator already deleted.
    Excluir_Registro(QStringLiteral("USUARIOS_DESCRICAO"), QStringLiteral("CD_USUARIO"), cd_usuario);
    Modo_Nuvem().Replicar_Nuvem = 1;
    Excluir_Registro(QStringLiteral("USUARIOS"), QStringLiteral("CD_USUARIO"), cd_usuario);
    Modo_Nuvem().Replicar_Nuvem = 0;
    // Makes both deletions permanent while keeping the transaction open for further use.
    if (DM2) DM2->IBTransaction1.CommitRetaining();
}

ResultadoAutorizacao Autorizar(const QString &codigo, const QString &senha) {
    const std::optional<TOperador> o = Operador_Por_Senha(senha);
    if (!o) return ResultadoAutorizacao::Recusado;
    // From here on the authoriser is recorded, even if the permission is then refused; an unknown
    // password leaves the former values in place. Callers must go by the returned result, not by
    // these fields. The logged-in operator's own fields are not touched.
    Canais().Texto_Aux = QString::number(o->cd_usuario);
    g_operador.Autorizador_Nome = o->nome;
    g_operador.Autorizador_Senha = o->senha;
    return Operador_Tem_Permissao(o->cd_usuario, codigo) ? ResultadoAutorizacao::Autorizado
                                                         : ResultadoAutorizacao::Recusado;
}
