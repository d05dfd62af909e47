/*
 * Gives this computer its network role, as server or as station, and keeps the name by which
 * stations reach the server's database. Registering a server opens or creates the local database,
 * records the role and then publishes the file's path under the alias in the Firebird alias file.
 * Registering a station opens the database by that alias and requires it to be marked as a
 * server's. Later, a station compares the identity of the database it opened with the one it
 * recorded, and asks before accepting another. Server errors are turned into operator
 * instructions, which draw on the same alias file and station record to name the database file.
 */
#include "shell/inicio/rede_estacao.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/banco/dm2.h"
#include "shell/comum/ini_file.h"
#include "shell/banco/movimento.h"
#include "shell/comum/pasta_programa.h"
#include "shell/inicio/restauracao.h"
#include "shell/comum/variaveis_globais.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Both markers are removed before one is written, so the folder never keeps the marker of the
// previous role beside the new one.
void trocarMarcador(const char *nome) {
    QFile::remove(Caminho_Programa(QStringLiteral("config_srv.bin")));
    QFile::remove(Caminho_Programa(QStringLiteral("config_est.bin")));
    QFile f(Caminho_Programa(QString::fromLatin1(nome)));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write("VelkaroFood\n");
}
} // namespace

// Makes this computer the server. The settings file, the markers and the alias file are touched
// only after the database has opened, so a failed attempt leaves all three as they were.
bool Registrar_Servidor(TArmazemMovimento &armazem) {
    Variaveis().principal.Papel_Rede = QStringLiteral("1");
    TIniFile &ini = Ini_Configuracoes();
    // A server of this computer listening on another port (ip_servidor "127.0.0.1/3051") keeps it.
    const EnderecoBanco anterior = Endereco_Servidor(Ler_Ini(ini, kIni_ip_servidor), QString());
    const bool loopback = anterior.host == QLatin1String("127.0.0.1") || anterior.host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    QString ip = QStringLiteral("127.0.0.1");
    // Only a loopback setting passes on its port: port 3051 on this computer is kept, while the
    // port of some remote server configured earlier is dropped and the default applies.
    if (loopback && anterior.porta != kPortaFirebirdPadrao) ip += QStringLiteral("/%1").arg(anterior.porta);
    const EnderecoBanco e = Resolver_Endereco_Banco(ip, Caminho_Banco_Fixo());
    // Creation needs both a new installation and a missing file, so an existing database is never
    // created over.
    const bool criar = Variaveis().inicio.Instalacao_Nova && !QFileInfo::exists(e.caminho);
    try {
        if (criar) Criar_Banco_Completo(e, Usuario_Banco(), Senha_Banco());
        armazem.Abrir(e, Usuario_Banco(), Senha_Banco());
    } catch (const ErroBanco &erro) {
        // An installation that lost its database is told so, never given an empty one.
        const QString motivo = !criar && !QFileInfo::exists(e.caminho)
                                   ? QStringLiteral("O banco de dados %1 não existe: restaure nesta pasta a cópia de segurança da loja.").arg(e.caminho)
                                   : Motivo_Recusa_Servidor(erro.textoServidor(), e.caminho);
        dialogos().aviso(QStringLiteral("Não foi possível conectar com servidor em: 127.0.0.1\n") + motivo);
        return false;
    }
    Gravar_Ini(ini, kIni_ip_servidor, ip);
    Gravar_Ini(ini, kIni_PAPEL_REDE, QStringLiteral("1"));
    trocarMarcador("config_srv.bin");
    armazem.Marcar_Papel(true, e.caminho);
    // Comes last because a declined or failed publication only warns: the server registration
    // above stands, and this computer can still work by itself.
    Publicar_Banco_Servidor(e.caminho);
    return true;
}

// Makes this computer a station of the server at `ipInformado`; blank means this same computer.
// The role, the settings and the marker change only after the database has opened and proved to be
// a server's, so each refusal returns with them untouched.
bool Registrar_Estacao(TArmazemMovimento &armazem, const QString &ipInformado) {
    const QString ip = ipInformado.trimmed().isEmpty() ? QStringLiteral("127.0.0.1") : ipInformado.trimmed();
    const EnderecoBanco e = Endereco_Estacao(ip);
    QString motivo;
    bool aberto = false;
    // Probes the port for up to 2000 ms before opening, which separates a server that is absent
    // from one that answers and refuses.
    if (Servidor_Firebird_Responde(e.host, e.porta, 2000)) {
        try {
            armazem.Abrir(e, Usuario_Banco(), Senha_Banco());
            aberto = true;
        } catch (const ErroBanco &erro) {
            motivo = Motivo_Recusa_Servidor(erro.textoServidor(), e.caminho);
        }
    }
    if (!aberto) {
        QString texto = QStringLiteral("Não foi possível conectar com servidor em: ") + ip;
        // Motivo_Recusa_Servidor never returns an empty text, so an empty `motivo` here means the
        // probe got no answer.
        texto += QLatin1Char('\n') + (motivo.isEmpty() ? Motivo_Servidor_Ausente(ip, e.porta) : motivo);
        dialogos().aviso(texto);
        return false;
    }
    // Asked of the database just opened, so this must follow Abrir: a database that opens but
    // carries no server mark is not accepted.
    if (!armazem.E_Servidor()) {
        dialogos().aviso(QStringLiteral("Computador \"") + ip + QStringLiteral("\" não esta registrado como um servidor."));
        return false;
    }
    Variaveis().principal.Papel_Rede = QStringLiteral("0");
    TIniFile &ini = Ini_Configuracoes();
    Gravar_Ini(ini, kIni_ip_servidor, ip);
    Gravar_Ini(ini, kIni_PAPEL_REDE, QStringLiteral("0"));
    trocarMarcador("config_est.bin");
    return true;
}

// ---------------------------------------------------------------- the store a station opens

namespace {
// The station's own record of the store it opened: written by this check alone, never on the
// settings screen.
const QString kChaveIdentidade = QStringLiteral("identidade_banco");
// Holds "name (path)". Besides being shown to the operator, it is parsed by arquivoPublicado, so a
// change of format must be made in both places.
const QString kChaveDescricao = QStringLiteral("descricao_banco");

// The identity drawn when the database was made; empty for a database older than it.
QString identidadeBanco(TDM2 &dm) {
    try {
        // Fetches the identity and the server's own path of the file in one row, returned joined
        // as "ID|path".
        auto q = dm.Nova_Consulta();
        q->SetSQL(QStringLiteral("select i.ID, (select first 1 trim(mon$database_name) from mon$database) "
                                 "from IDENTIDADE_BANCO i where i.CHAVE = 1"));
        q->Open();
        const QString id = q->IsEmpty() ? QString() : q->Fields(0).AsString().trimmed() + QLatin1Char('|') + q->Fields(1).AsString().trimmed();
        q->Close();
        dm.IBTransaction1.CommitRetaining();
        return id;
    } catch (const ErroBanco &erro) {
        // A lost connection must reach the caller. Any other database error, such as the table not
        // existing in an older database, counts as having no identity.
        if (erro.conexaoPerdida()) throw;
        return {};
    }
}
} // namespace

// Returns false only when the operator declines a changed database. Call it after the company data
// is loaded, since var_empresa_fantasia goes into the stored description.
bool Conferir_Banco_Estacao(TDM2 &dm) {
    const QString lido = identidadeBanco(dm);
    const QString id = lido.section(QLatin1Char('|'), 0, 0);
    // Without an identity there is nothing to compare: the database is accepted and the earlier
    // record is left as it is.
    if (id.isEmpty()) return true;
    const QString fantasia = Variaveis().empresa.var_empresa_fantasia.trimmed();
    const QString descricao = (fantasia.isEmpty() ? QStringLiteral("empresa sem cadastro") : fantasia) +
                              QStringLiteral(" (") + lido.section(QLatin1Char('|'), 1) + QLatin1Char(')');
    TIniFile &ini = Ini_Configuracoes();
    const QString anterior = Identidade_Banco_Estacao();
    // The first opening has no record and passes without a question, as does the same identity in
    // another letter case.
    if (!anterior.isEmpty() && anterior.compare(id, Qt::CaseInsensitive) != 0) {
        const QString antes = ini.ReadString(kSecaoIni, kChaveDescricao, {}).trimmed();
        const bool seguir = dialogos().pergunta(BotaoPadrao::Nao,
            QStringLiteral("O servidor %1 abriu para esta estação outro banco de dados, não o da última vez.\n"
                           "Última vez: %2\nAgora: %3\n\n"
                           "Se outra loja foi instalada no servidor, ela pode ter tomado o nome \"%4\" em %5: "
                           "as vendas desta estação iriam para este banco.\n"
                           "Continuar com este banco de dados?")
                .arg(Ler_Ini(ini, kIni_ip_servidor).trimmed(), antes.isEmpty() ? anterior : antes, descricao, Alias_Banco(),
                     kArquivoAliasPadrao));
        if (!seguir) return false;
    }
    // Reached on a first opening, a match or an accepted change. Storing the new identity means an
    // accepted change is not asked about again; after a refusal the old record remains and the
    // question returns next time.
    ini.WriteString(kSecaoIni, kChaveIdentidade, id);
    ini.WriteString(kSecaoIni, kChaveDescricao, descricao);
    return true;
}

QString Identidade_Banco_Estacao() { return Ini_Configuracoes().ReadString(kSecaoIni, kChaveIdentidade, {}).trimmed(); }

// ---------------------------------------------------------------- the published name

namespace {
// A blank value counts as none: the default is taken.
QString lerIni(const TChaveIni &chave, const QString &padrao) {
    const QString v = Ler_Ini(Ini_Configuracoes(), chave).trimmed();
    return v.isEmpty() ? padrao : v;
}

bool aliasValido(const QString &alias) {
    // One letter, then up to 62 letters, digits or underscores: "loja_2" passes, "2loja" and
    // "minha loja" do not. The alias comes from an editable setting and is written unquoted, so it
    // must not contain anything that reads as syntax.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,62}$"));
    return nome.match(alias).hasMatch();
}

// A path the server's configuration reader takes as it stands inside quotes.
bool caminhoValido(const QString &caminho) {
    // Requiring the path to equal its cleaned form refuses "..", doubled slashes and a trailing
    // slash: "/dados//loja.fdb" is rejected, not corrected.
    if (caminho.isEmpty() || caminho.size() > 1024 || !QDir::isAbsolutePath(caminho) || QDir::cleanPath(caminho) != caminho)
        return false;
    for (const QChar c : caminho) {
        // A line break in the path would end the entry and start another line in the server's
        // file; invisible formatting characters would make two different paths look alike.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Format) return false;
        if (QStringLiteral("\"#$=\\{}").contains(c)) return false;
    }
    return true;
}

// The alias a line of databases.conf defines (outside a block), or empty.
QString aliasDaLinha(const QByteArray &linha) {
    const QByteArray t = linha.trimmed();
    const int igual = t.indexOf('=');
    // `igual <= 0` covers both a line without "=" and one with nothing before it. The line `loja =
    // "/dados/loja.fdb"` yields loja.
    if (igual <= 0 || t.startsWith('#')) return {};
    return QString::fromUtf8(t.left(igual).trimmed());
}
} // namespace

QString Alias_Banco() { return lerIni(kIni_alias_banco, kAliasBancoPadrao); }

QString Arquivo_Alias_Firebird() { return lerIni(kIni_arquivo_alias_firebird, kArquivoAliasPadrao); }

// A station asks for the alias instead of a file path, so the server can move its database and
// republish it without any change on the stations.
EnderecoBanco Endereco_Estacao(const QString &ip) { return Endereco_Servidor(ip, Alias_Banco()); }

// Makes `alias` open `caminho` in the alias file while keeping the other entries. The file must
// already exist and be readable; it is read whole, edited in memory and written back only if
// something changed. On failure it returns false and puts the reason in `erro`, which may be null.
bool Gravar_Alias_Firebird(const QString &arquivo, const QString &alias, const QString &caminho, QString *erro) {
    auto falha = [erro](const QString &texto) {
        if (erro) *erro = texto;
        return false;
    };
    if (!aliasValido(alias))
        return falha(QStringLiteral("Nome de publicação do banco inválido: \"%1\" (use letras, números e _).").arg(alias));
    if (!caminhoValido(caminho))
        return falha(QStringLiteral("Caminho do banco de dados impróprio para publicação: %1").arg(caminho));
    QFile leitura(arquivo);
    if (!leitura.open(QIODevice::ReadOnly))
        return falha(QStringLiteral("Não foi possível ler %1: %2").arg(arquivo, leitura.errorString()));
    const QByteArray atual = leitura.readAll();
    leitura.close();
    // Owner and mode are taken before saving, because the save may put a new file in the old one's
    // place.
    struct stat info {};
    if (::stat(QFile::encodeName(arquivo).constData(), &info) != 0)
        return falha(QStringLiteral("Não foi possível ler %1.").arg(arquivo));

    const QByteArray nossa = (alias + QStringLiteral(" = \"") + caminho + QLatin1Char('"')).toUtf8();
    QList<QByteArray> linhas = atual.split('\n');
    bool achou = false;
    // Depth of braces. Lines inside a block are settings of the alias above it, so a key there
    // that happens to equal the alias is left alone.
    int bloco = 0;
    // Splitting at the line feed leaves a carriage return at the end of each line of a CRLF file;
    // the replaced line gets its own back, so line endings stay uniform.
    for (QByteArray &linha : linhas) {
        const QByteArray t = linha.trimmed();
        if (bloco == 0 && aliasDaLinha(linha).compare(alias, Qt::CaseInsensitive) == 0) {
            // A second definition would be ambiguous: the first one is ours, later ones go.
            linha = achou ? QByteArray() : nossa + (linha.endsWith('\r') ? QByteArray("\r") : QByteArray());
            achou = true;
        }
        if (t.startsWith('{')) ++bloco;
        if (t.startsWith('}') && bloco > 0) --bloco;
    }
    QByteArray novo = linhas.join('\n');
    if (!achou) {
        // Without this break, the new entry would be glued to a last line that has no line end.
        if (!novo.isEmpty() && !novo.endsWith('\n')) novo += '\n';
        novo += nossa + '\n';
    }
    // An entry that is already right succeeds without write access, so later runs under an
    // ordinary account do not fail here.
    if (novo == atual) return true;

    QSaveFile saida(arquivo);
    // If the folder does not allow a temporary file beside the original, the file itself is
    // written directly; in that case the replacement is no longer atomic.
    saida.setDirectWriteFallback(true);
    if (!saida.open(QIODevice::WriteOnly) || saida.write(novo) != novo.size() || !saida.commit()) {
        QString texto = QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, saida.errorString());
        if (::geteuid() != 0) texto += QStringLiteral("\nO arquivo pertence ao administrador: é preciso gravá-lo como root.");
        return falha(texto);
    }
    // The server reads the file by its group: the new file takes the old one's owner and mode.
    const QByteArray nome = QFile::encodeName(arquivo);
    // The owner is set before the mode because changing the owner can clear special mode bits. A
    // refused change of owner is not an error here, as the content is already saved; the mask
    // 07777 keeps the permission bits and drops the file type.
    [[maybe_unused]] const int r = ::chown(nome.constData(), info.st_uid, info.st_gid);
    ::chmod(nome.constData(), info.st_mode & 07777);
    return true;
}

// Reads with the same block counting and case-blind match as Gravar_Alias_Firebird, and takes the
// first definition, the one the writer keeps. Empty means either no definition or an unreadable
// file, and the value found need not be an absolute path.
QString Caminho_Alias_Firebird(const QString &arquivo, const QString &alias) {
    QFile leitura(arquivo);
    if (!leitura.open(QIODevice::ReadOnly)) return {};
    int bloco = 0;
    for (const QByteArray &linha : leitura.readAll().split('\n')) {
        const QByteArray t = linha.trimmed();
        if (bloco == 0 && aliasDaLinha(linha).compare(alias, Qt::CaseInsensitive) == 0) {
            QByteArray valor = t.mid(t.indexOf('=') + 1).trimmed();
            if (valor.size() >= 2 && valor.startsWith('"') && valor.endsWith('"')) valor = valor.mid(1, valor.size() - 2);
            return QString::fromUtf8(valor);
        }
        if (t.startsWith('{')) ++bloco;
        if (t.startsWith('}') && bloco > 0) --bloco;
    }
    return {};
}

void Publicar_Banco_Servidor(const QString &caminho) {
    const QString arquivo = Arquivo_Alias_Firebird();
    // No alias file: the Firebird server package is not installed, this computer runs alone.
    if (!QFileInfo::exists(arquivo)) return;
    // The name already opens another store's database for every station: a second store made on
    // this computer (a trial, another folder) takes it over only when the operator says so.
    const QString atual = Caminho_Alias_Firebird(arquivo, Alias_Banco());
    // Asks only when the alias leads to a different database that exists as a file on this
    // computer. An entry whose file is gone is replaced without a question, and cleaned paths are
    // compared so that "/dados//loja.fdb" and "/dados/loja.fdb" count as the same.
    if (!atual.isEmpty() && QDir::isAbsolutePath(atual) && QDir::cleanPath(atual) != QDir::cleanPath(caminho) &&
        QFileInfo(atual).isFile()) {
        const QString pergunta =
            QStringLiteral("O nome \"%1\" do servidor de banco de dados (%2) já publica outro banco de dados: %3.\n"
                           "As estações abrem esse banco de dados.\n\n"
                           "Publicar em seu lugar o banco de dados desta pasta, %4?\n"
                           "Responda \"Não\" se %3 é o banco da loja em uso.")
                .arg(Alias_Banco(), arquivo, atual, caminho);
        if (!dialogos().pergunta(BotaoPadrao::Nao, pergunta)) {
            dialogos().aviso(QStringLiteral("O banco de dados %1 não foi publicado: as estações continuam abrindo %2 pelo nome \"%3\" (%4).")
                                 .arg(caminho, atual, Alias_Banco(), arquivo));
            return;
        }
    }
    QString erro;
    // True also covers an entry that was already correct, so publishing the same path again is
    // silent. On failure, the warning gives the exact line to add by hand.
    if (Gravar_Alias_Firebird(arquivo, Alias_Banco(), caminho, &erro)) return;
    dialogos().aviso(QStringLiteral("As estações não poderão acessar o banco de dados deste servidor pelo nome \"%1\".\n%2\n\n"
                                    "Acrescente ao arquivo %3, como root, a linha:\n%1 = \"%4\"")
                         .arg(Alias_Banco(), erro, arquivo, caminho));
}

QString Motivo_Servidor_Ausente(const QString &ip, int porta) {
    return QStringLiteral("Servidor: %1 não encontrado.\nNenhum servidor Firebird responde na porta %2: no computador servidor, "
                          "o servidor Firebird deve estar em execução e aceitar conexões de outros computadores "
                          "(RemoteBindAddress em /etc/firebird/3.0/firebird.conf), e a porta %2 deve estar liberada.")
        .arg(ip).arg(porta);
}

namespace {
// The database file behind the name the server was asked for: a published name (an alias, as a
// station asks) is not a path of this computer. The server computer reads it in its alias file; a
// station, in the record of the store it opened last (the server's own path of the file).
QString arquivoPublicado(const QString &citado) {
    if (QDir::isAbsolutePath(citado)) return citado;
    const QString local = Caminho_Alias_Firebird(Arquivo_Alias_Firebird(), citado);
    if (QDir::isAbsolutePath(local)) return local;
    // The station's record describes only the database opened by the configured alias; for any
    // other name it would point to the wrong file.
    if (citado.compare(Alias_Banco(), Qt::CaseInsensitive) != 0) return {};
    TIniFile ini(Arquivo_Ini_Configuracoes());
    const QString descricao = ini.ReadString(kSecaoIni, kChaveDescricao, {}).trimmed();
    // The last "(" is used because the company name may have its own: "Bar (Centro)
    // (/dados/loja.fdb)" gives /dados/loja.fdb. A path with parentheses, such as "/dados/loja
    // (1).fdb", leaves "1).fdb", which the absolute-path test below turns into an empty result.
    const int abre = descricao.lastIndexOf(QLatin1Char('('));
    const QString ultimo = abre >= 0 && descricao.endsWith(QLatin1Char(')')) ? descricao.mid(abre + 1).chopped(1).trimmed() : QString();
    return QDir::isAbsolutePath(ultimo) ? ultimo : QString();
}
} // namespace

// Picks the operator's instruction by searching the server's text for known phrases, first match
// winning. `nome` is the path or alias that was asked for, used when the text names no file.
QString Motivo_Recusa_Servidor(const QString &textoServidor, const QString &nome) {
    const QString t = textoServidor.toUpper();
    if (t.contains(QLatin1String("USER NAME AND PASSWORD")) || t.contains(QLatin1String("LOGIN")))
        return QStringLiteral("O servidor recusou o usuário e a senha do banco de dados.\n"
                              "Informe em \"Configuração de Rede\" o \"Usuário do banco:\" (SYSDBA) e a \"Senha do banco:\", a do "
                              "servidor Firebird (no computador servidor, a de /etc/firebird/3.0/SYSDBA.password); ficam em %1, "
                              "seção [velkarofood], usuario_banco e senha_banco.")
            .arg(Arquivo_Ini_Configuracoes());
    // Must be tested before the I/O cases below: Firebird reports a permission failure together
    // with "I/O error" and "Error while trying to open file", which would otherwise be explained
    // as a database that is not published.
    if (t.contains(QLatin1String("PERMISSION DENIED")) || t.contains(QLatin1String("ACCESS DENIED"))) {
        // The file the server names, else the one asked for.
        static const QRegularExpression arquivo(QStringLiteral("for file \"([^\"]+)\""));
        // Searches the original text, not the upper-case copy, because the captured path is
        // case-sensitive and goes into a command the operator will run.
        const QRegularExpressionMatch m = arquivo.match(textoServidor);
        const QString citado = m.hasMatch() ? m.captured(1) : nome;
        const QString caminho = arquivoPublicado(citado);
        if (caminho.isEmpty())
            return QStringLiteral("O servidor de banco de dados não tem acesso ao arquivo do banco de dados que publica como \"%1\": "
                                  "o arquivo pertence a outra conta.\n"
                                  "Com o programa encerrado, no computador servidor, como root: chown firebird:firebird seguido do "
                                  "caminho do arquivo, o da linha %1 de %2 do servidor.")
                .arg(citado, kArquivoAliasPadrao);
        const QString pasta = QFileInfo(caminho).absolutePath();
        return QStringLiteral("O servidor de banco de dados não tem acesso ao arquivo %1: o arquivo ou a pasta %2 pertence a outra conta.\n"
                              "Com o programa encerrado, no computador servidor, como root: chown firebird:firebird %2 %1")
            .arg(caminho, pasta);
    }
    // The database taken off line (the restore of a backup does so while it swaps the file), not
    // the server itself stopping.
    static const QRegularExpression foraDoAr(QStringLiteral("DATABASE .*SHUTDOWN"));
    // The dot does not cross line breaks, so both words must stand on one line of the server's
    // text; a message about the server alone shutting down does not match.
    if (foraDoAr.match(t).hasMatch())
        return QStringLiteral("O banco de dados da loja está fechado no servidor, como durante a restauração de um backup. "
                              "Nada foi gravado nesta estação.\nAguarde o fim da restauração no computador servidor e "
                              "abra o programa de novo.");
    if (t.contains(QLatin1String("I/O ERROR")) || t.contains(QLatin1String("NO SUCH FILE")) ||
        t.contains(QLatin1String("ERROR WHILE TRYING TO OPEN")))
        return QStringLiteral("O servidor não publica o banco de dados \"%1\".\n"
                              "Inicie o programa no computador servidor e confirme a primeira opção de \"Configuração de Rede\": "
                              "o banco é publicado em %2 do servidor.")
            .arg(nome, kArquivoAliasPadrao);
    // For an unrecognised error, only the first line of the server's text is shown, and a blank
    // text still gives a complete sentence.
    const QString linha = textoServidor.trimmed().section(QLatin1Char('\n'), 0, 0);
    return linha.isEmpty() ? QStringLiteral("O servidor recusou a conexão.") : QStringLiteral("O servidor recusou a conexão: ") + linha;
}
