#include "shell/inicio/restauracao.h"

#include "shell/banco/banco_criacao.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/inicio/troca_banco_servidor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {
struct ArquivoRestaurado {
    const char *atual;
    const char *prefixoGuardado;
    const char *extensao;
};

constexpr ArquivoRestaurado kArquivos[] = {
    {"banco.fdb", "banco_", ".fdb"},
    {"endereco.ini", "endereco_", ".ini"},
    {"ini_configuracoes.ini", "velkarofood_", ".ini"},
};

QString nomeGuardado(const ArquivoRestaurado &a, QTime (*agora)()) {
    const QTime t = agora ? agora() : QTime::currentTime();
    return Caminho_Programa(QLatin1String(a.prefixoGuardado) + t.toString(QStringLiteral("HHmmss")) + QLatin1String(a.extensao));
}

// The database as the former settings open it, when that is through the Firebird server of this
// computer (the store with stations); nothing for a file opened in-process.
std::optional<EnderecoBanco> bancoPeloServidor() {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    const EnderecoBanco e = Resolver_Endereco_Banco(Ler_Ini(ini, kIni_ip_servidor), Caminho_Banco_Fixo());
    if (e.embutido || QDir::cleanPath(e.caminho) != QDir::cleanPath(Caminho_Banco_Fixo())) return std::nullopt;
    return e;
}

// A database file copied in place keeps the account of the one it replaces (a Firebird server's,
// when it ran while its server was away): the next start then opens it as it opened the former.
void manterDono(const QString &arquivo, const struct stat &anterior) {
    if (anterior.st_uid == ::geteuid()) return;
    const QByteArray nome = QFile::encodeName(arquivo);
    if (::chown(nome.constData(), anterior.st_uid, anterior.st_gid) == 0) ::chmod(nome.constData(), anterior.st_mode & 0777);
}

// The database's part of the swap through the server, asked again while other workstations are
// attached and the operator wants to wait for them. False when it was not done (`r` says why).
bool trocarBancoNoServidor(const EnderecoBanco &e, TResultadoRestauracao &r, QTime (*agora)(),
                           const std::function<bool(const QString &)> &tentarDeNovo) {
    const QString origem = Caminho_Programa(QStringLiteral("Backup/banco.fdb"));
    for (;;) {
        const QString guardado = nomeGuardado(kArquivos[0], agora);
        const TTrocaServidor t = Trocar_Banco_No_Servidor(e, origem, guardado, Usuario_Banco(), Senha_Banco());
        if (t.feita) {
            if (QFileInfo::exists(guardado)) r.guardados << guardado;
            return true;
        }
        if (t.estacoesConectadas && tentarDeNovo && tentarDeNovo(t.mensagem)) continue;
        r.estacoesConectadas = t.estacoesConectadas;
        r.mensagem = t.estacoesConectadas
                         ? QStringLiteral("A restauração do backup ficou para a próxima vez que o programa for aberto: "
                                          "estas estações estavam conectadas ao banco de dados da loja:\n- %1\n"
                                          "Feche o programa nelas antes de abri-lo de novo neste computador.")
                               .arg(t.estacoes.join(QStringLiteral("\n- ")))
                         : t.mensagem;
        return false;
    }
}
} // namespace

TResultadoRestauracao Restaurar_Backup_Pendente(QTime (*agora)(), const std::function<bool(const QString &)> &tentarDeNovo) {
    TResultadoRestauracao r;
    const QString marcador = Caminho_Programa(QStringLiteral("start_restore.bin"));
    if (!QFile::exists(marcador)) return r;
    r.pendente = true;

    for (const auto &a : kArquivos) {
        const QString origem = Caminho_Programa(QStringLiteral("Backup/") + QLatin1String(a.atual));
        if (!QFile::exists(origem)) r.ausentes << QStringLiteral("Backup/") + QLatin1String(a.atual);
    }
    if (!r.ausentes.isEmpty()) {
        // Moving the current files aside without anything to put in their place would leave the
        // program without its database.
        QFile::remove(marcador);
        r.mensagem = QStringLiteral("A restauração do backup não foi concluída: faltam os arquivos %1.\n"
                                    "Os arquivos atuais foram mantidos.")
                         .arg(r.ausentes.join(QStringLiteral(", ")));
        return r;
    }

    // Through the server the database goes first: while stations hold it nothing is swapped, and
    // the marker stays for the next start.
    const std::optional<EnderecoBanco> servidor = bancoPeloServidor();
    if (servidor && !trocarBancoNoServidor(*servidor, r, agora, tentarDeNovo)) {
        if (!r.estacoesConectadas) QFile::remove(marcador);
        return r;
    }

    QStringList falhas;
    for (const auto &a : kArquivos) {
        if (servidor && &a == &kArquivos[0]) continue;
        const QString atual = Caminho_Programa(QLatin1String(a.atual));
        const QString origem = Caminho_Programa(QStringLiteral("Backup/") + QLatin1String(a.atual));
        const QString guardado = nomeGuardado(a, agora);
        const bool existia = QFile::exists(atual);
        struct stat anterior {};
        const bool lido = existia && ::stat(QFile::encodeName(atual).constData(), &anterior) == 0;
        if (existia && !QFile::rename(atual, guardado)) {
            falhas << QLatin1String(a.atual);
            continue;
        }
        QCoreApplication::processEvents();
        if (!QFile::copy(origem, atual)) {
            if (existia) QFile::rename(guardado, atual);
            falhas << QLatin1String(a.atual);
            continue;
        }
        QFile::setPermissions(atual, QFile::ReadOwner | QFile::WriteOwner);
        if (&a == &kArquivos[0] && lido) manterDono(atual, anterior);
        if (existia) r.guardados << guardado;
        QCoreApplication::processEvents();
    }
    QFile::remove(marcador);
    r.restaurado = falhas.isEmpty();
    if (!falhas.isEmpty())
        r.mensagem = QStringLiteral("Não foi possível restaurar os arquivos %1; foram mantidos os arquivos atuais.")
                         .arg(falhas.join(QStringLiteral(", ")));
    return r;
}

void Mover_Nomes_Antigos() {
    const QString iniAntigo = Caminho_Programa(QStringLiteral("velkarofood.ini"));
    if (QFile::exists(iniAntigo)) QFile::rename(iniAntigo, Arquivo_Ini_Configuracoes());
    const QString bancoAntigo = Caminho_Programa(QStringLiteral("velkarofood.fdb"));
    if (QFile::exists(bancoAntigo)) QFile::rename(bancoAntigo, Caminho_Programa(QStringLiteral("banco.fdb")));
}

QString Caminho_Banco_Fixo() { return Caminho_Programa(QStringLiteral("banco.fdb")); }

void Fixar_Caminho_Banco(TIniFile &ini) { Gravar_Ini(ini, kIni_caminho_banco, Caminho_Banco_Fixo()); }
