#include "shell/banco/banco_criacao.h"
#include "shell/banco/aviso_criacao_banco.h"
#include "shell/banco/status_firebird.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QFileInfo>
#include <QTcpSocket>

#include <ibase.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <optional>

QString EnderecoBanco::nomeConexao() const {
    if (embutido) return caminho;
    if (porta == kPortaFirebirdPadrao) return host + ':' + caminho;
    return host + '/' + QString::number(porta) + ':' + caminho;
}

void Preparar_Ambiente_Firebird() {
    static std::once_flag feito;
    std::call_once(feito, [] {
        // The packaged lock folder (/tmp/firebird) belongs to the server's account, so a normal
        // user could not open a database in-process. Every process of the same user shares this
        // one, which is what keeps two of them from working one file blindly.
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
            const QString pasta = QDir::tempPath() + QStringLiteral("/velkarofood-firebird-") + QString::number(getuid());
            QDir().mkpath(pasta);
            QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv("FIREBIRD_LOCK", QFile::encodeName(pasta));
        }
        if (qEnvironmentVariableIsEmpty("FIREBIRD_TMP")) qputenv("FIREBIRD_TMP", QFile::encodeName(QDir::tempPath()));
    });
}

namespace {
// The client library reads its environment once, at its first use, whoever makes it: set it when
// the program loads.
[[maybe_unused]] const bool kAmbientePreparado = (Preparar_Ambiente_Firebird(), true);
} // namespace

void Preparar_Chamada_Firebird() { errno = 0; }

bool Servidor_Firebird_Responde(const QString &host, int porta, int milissegundos) {
    QTcpSocket s;
    s.connectToHost(host, static_cast<quint16>(porta));
    const bool ok = s.waitForConnected(milissegundos);
    s.abort();
    return ok;
}

namespace {
bool nomeLocal(const QString &ip) {
    const QString h = ip.trimmed().toLower();
    return h == QLatin1String("127.0.0.1") || h == QLatin1String("localhost") || h == QLatin1String("::1");
}

// "host" or "host/port": the host, and the port into e.
QString separarPorta(const QString &ipServidor, EnderecoBanco &e) {
    QString ip = ipServidor.trimmed();
    e.porta = kPortaFirebirdPadrao;
    const int barra = ip.indexOf('/');
    if (barra > 0) {
        bool ok = false;
        const int p = ip.mid(barra + 1).toInt(&ok);
        if (ok && p > 0 && p < 65536) e.porta = p;
        ip = ip.left(barra);
    }
    return ip;
}
} // namespace

EnderecoBanco Endereco_Servidor(const QString &ipServidor, const QString &nome) {
    EnderecoBanco e;
    const QString ip = separarPorta(ipServidor, e);
    e.embutido = false;
    e.host = ip.isEmpty() ? QStringLiteral("127.0.0.1") : ip;
    e.caminho = nome.trimmed();
    return e;
}

std::optional<uint> Conta_Servidor_Local(int porta) {
    // The kernel's socket tables name the account of each listening socket (state 0A): that of
    // the server's process, without asking it anything.
    for (const char *tabela : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f(QString::fromLatin1(tabela));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
        f.readLine();  // the heading
        while (!f.atEnd()) {
            const QList<QByteArray> c = f.readLine().simplified().split(' ');
            if (c.size() < 8 || c.at(3) != "0A") continue;
            const QByteArray &local = c.at(1);
            bool ok = false;
            if (local.mid(local.lastIndexOf(':') + 1).toInt(&ok, 16) != porta || !ok) continue;
            const uint conta = c.at(7).toUInt(&ok);
            if (ok) return conta;
        }
    }
    return std::nullopt;
}

namespace {
// A database file of this computer that the server at `porta` could not have made nor may own:
// it belongs to another account than the server's. Such a file was made by the embedded engine
// before the server came (the package installed later, another store's server started) and the
// store goes on opening it so until it is handed to the server's account.
bool arquivoForaDoServidor(const QString &caminho, int porta) {
    const QFileInfo arquivo(caminho);
    if (!arquivo.exists()) return false;
    const std::optional<uint> conta = Conta_Servidor_Local(porta);
    return conta && arquivo.ownerId() != *conta;
}
} // namespace

EnderecoBanco Resolver_Endereco_Banco(const QString &ipServidor, const QString &caminhoBanco) {
    EnderecoBanco e;
    const QString ip = separarPorta(ipServidor, e);
    QString caminho = caminhoBanco.trimmed();
    if (caminho.isEmpty()) caminho = QStringLiteral("banco.fdb");
    e.embutido = ip.isEmpty() || (nomeLocal(ip) && !Servidor_Firebird_Responde(ip, e.porta));
    if (e.embutido || nomeLocal(ip)) {
        // The file is on this computer: a relative name is under the program folder, for the
        // engine in-process and for a server running here alike.
        caminho.replace('\\', '/');
        // A Windows drive ("c:/velkarofood/banco.fdb") names a folder under the program folder.
        const bool unidade = caminho.size() >= 2 && caminho.at(1) == QLatin1Char(':') && caminho.at(0).isLetter();
        if (unidade) caminho.remove(0, 2);
        e.caminho = !unidade && QDir::isAbsolutePath(caminho) ? QDir::cleanPath(caminho) : Caminho_Programa(caminho);
        if (!e.embutido && arquivoForaDoServidor(e.caminho, e.porta)) e.embutido = true;
    } else {
        e.caminho = caminho;
    }
    if (!e.embutido) e.host = ip;
    return e;
}

namespace {
void adicionarTexto(std::string &dpb, char item, const QByteArray &valor) {
    dpb.push_back(item);
    dpb.push_back(static_cast<char>(valor.size()));
    dpb.append(valor.constData(), static_cast<size_t>(valor.size()));
}

void adicionarInteiro(std::string &dpb, char item, int valor) {
    dpb.push_back(item);
    dpb.push_back(4);
    for (int i = 0; i < 4; ++i) dpb.push_back(static_cast<char>((valor >> (8 * i)) & 0xff));
}
} // namespace

void Criar_Arquivo_Banco(const EnderecoBanco &endereco, const QString &usuario, const QString &senha) {
    Preparar_Ambiente_Firebird();
    if (endereco.embutido) {
        if (QFileInfo::exists(endereco.caminho))
            throw ErroBanco(QStringLiteral("O arquivo do banco de dados já existe: %1").arg(endereco.caminho), {}, false);
        QDir().mkpath(QFileInfo(endereco.caminho).absolutePath());
    }
    const QByteArray nome = QFile::encodeName(endereco.nomeConexao());
    const QByteArray u = usuario.toUtf8(), s = senha.toUtf8();
    if (nome.size() > 4000 || u.size() > 255 || s.size() > 255)
        throw ErroBanco(QStringLiteral("Nome ou usuário do banco de dados longo demais."), {}, false);

    std::string dpb(1, static_cast<char>(isc_dpb_version1));
    adicionarTexto(dpb, isc_dpb_user_name, u);
    if (!endereco.embutido) adicionarTexto(dpb, isc_dpb_password, s);
    adicionarInteiro(dpb, isc_dpb_page_size, 8192);
    adicionarInteiro(dpb, isc_dpb_sql_dialect, 3);
    adicionarTexto(dpb, isc_dpb_set_db_charset, QByteArrayLiteral("UTF8"));
    adicionarTexto(dpb, isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
    // Built without forced writes, turned on once the base schema is in (Definir_Gravacao_Forcada).
    adicionarInteiro(dpb, isc_dpb_force_write, 0);

    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    Preparar_Chamada_Firebird();
    if (isc_create_database(status, static_cast<short>(nome.size()), nome.constData(), &db,
                            static_cast<short>(dpb.size()), dpb.data(), 0)) {
        const QString texto = Texto_Status_Firebird(status);
        throw ErroBanco(QStringLiteral("Não foi possível criar o banco de dados %1.\n%2").arg(endereco.nomeConexao(), texto),
                        texto, texto.toUpper().contains(QLatin1String("NETWORK REQUEST")));
    }
    Preparar_Chamada_Firebird();
    isc_detach_database(status, &db);
}

namespace {
bool g_avisoAtivo = false;
} // namespace

namespace {
QStringList g_bancosCriados;
} // namespace
bool Banco_Criado_Nesta_Execucao(const QString &nomeConexao) { return g_bancosCriados.contains(nomeConexao); }
void Marcar_Banco_Criado(const QString &nomeConexao) {
    if (!g_bancosCriados.contains(nomeConexao)) g_bancosCriados << nomeConexao;
}

bool Definir_Gravacao_Forcada(const QString &nomeConexao, const QString &usuario, const QString &senha, bool ligada, QString *erro) {
    Preparar_Ambiente_Firebird();
    const QByteArray nome = QFile::encodeName(nomeConexao);
    const QByteArray u = usuario.toUtf8(), s = senha.toUtf8();
    if (nome.size() > 4000 || u.size() > 255 || s.size() > 255) {
        if (erro) *erro = QStringLiteral("Nome ou usuário do banco de dados longo demais.");
        return false;
    }
    // The embedded engine takes no password; a server name is "host:path" or "host/port:path".
    const bool servidor = !nomeConexao.startsWith(QLatin1Char('/'));
    std::string dpb(1, static_cast<char>(isc_dpb_version1));
    adicionarTexto(dpb, isc_dpb_user_name, u);
    if (servidor) adicionarTexto(dpb, isc_dpb_password, s);
    adicionarInteiro(dpb, isc_dpb_force_write, ligada ? 1 : 0);
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    Preparar_Chamada_Firebird();
    if (isc_attach_database(status, static_cast<short>(nome.size()), nome.constData(), &db, static_cast<short>(dpb.size()),
                            dpb.data())) {
        if (erro) *erro = Texto_Status_Firebird(status);
        return false;
    }
    Preparar_Chamada_Firebird();
    isc_detach_database(status, &db);
    return true;
}

TAvisoCriacaoBanco &Aviso_Criacao_Banco() {
    static TAvisoCriacaoBanco a;
    return a;
}

void Iniciar_Aviso_Criacao_Banco() {
    if (g_avisoAtivo || !Aviso_Criacao_Banco().Mostrar) return;
    g_avisoAtivo = true;
    Aviso_Criacao_Banco().Mostrar(true);
}

void Encerrar_Aviso_Criacao_Banco() {
    if (!g_avisoAtivo) return;
    g_avisoAtivo = false;
    if (Aviso_Criacao_Banco().Mostrar) Aviso_Criacao_Banco().Mostrar(false);
}

void Progresso_Criacao_Banco() {
    if (g_avisoAtivo && Aviso_Criacao_Banco().Progresso) Aviso_Criacao_Banco().Progresso();
}

void Avisar_Etapa_Banco(const QString &texto) {
    // The text first: the notice's first drawing already says what is being done.
    if (Aviso_Criacao_Banco().Texto) Aviso_Criacao_Banco().Texto(texto);
    Iniciar_Aviso_Criacao_Banco();
}

QString Usuario_Banco() {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    const QString v = Ler_Ini(ini, kIni_usuario_banco).trimmed();
    return v.isEmpty() ? QStringLiteral("SYSDBA") : v;
}

QString Senha_Banco() {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    return Ler_Ini(ini, kIni_senha_banco);
}

QString Senha_Banco_Gravada() {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    return Ler_Ini_Ou(ini, kIni_senha_banco, QString());
}

void Gravar_Login_Banco(const QString &usuario, const QString &senha) {
    if (usuario == Usuario_Banco() && senha == Senha_Banco()) return;
    TIniFile ini(Arquivo_Ini_Configuracoes());
    Gravar_Ini(ini, {{&kIni_usuario_banco, usuario}, {&kIni_senha_banco, senha}});
}
