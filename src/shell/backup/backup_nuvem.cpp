/*
 * Backs the store's database and two settings files up to an FTP server, and fetches them back. A
 * backup copies the database through the Firebird service, packs everything into an encrypted zip
 * in Backup/ and uploads it. A restore downloads that zip, extracts it into a temporary folder,
 * moves the files into Backup/ and writes a marker; the running database is not replaced here.
 * Both directions share the archive name derived from the CNPJ, the entry names and the password
 * in the settings file, and report through ResultadoBackup, whose ok is set only at the very end.
 */
#include "shell/backup/backup_nuvem.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/banco/dm2.h"
#include "shell/banco/servico_firebird.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/mensagem_servidor.h"
#include "shell/comum/pasta_programa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <zip.h>

namespace {

// These are the entry names inside the archive and also the file names in Backup/ after a restore.
// Changing one makes existing archives fail to extract, since Extrair_Backup demands every name it
// is given.
const QString kNomeBanco = QStringLiteral("banco.fdb");
const QString kNomeEndereco = QStringLiteral("endereco.ini");
const QString kNomeConfiguracoes = QStringLiteral("ini_configuracoes.ini");

// The promise that nothing was changed holds because extraction writes to a temporary folder,
// before any file in Backup/ is replaced.
QString mensagemArquivoDanificado() {
    return QStringLiteral("O arquivo de backup está danificado ou não é um arquivo de backup válido. Nada foi alterado.");
}

QString mensagemSenhaIncorreta() {
    return QStringLiteral("Senha do arquivo de backup incorreta. Confira a senha nas configurações. Nada foi alterado.");
}

QString erroZip(zip_error_t *e) { return QString::fromUtf8(zip_error_strerror(e)); }

// Read from the settings file on each call, so an edited password counts from the next backup or
// restore. It is not trimmed here, unlike the host in hostWeb. Fazer_Backup refuses an empty one,
// while Extrair_Backup then simply sets no password.
QString senhaArquivo() {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    return Ler_Ini(ini, kIni_backup_senha_arquivo);
}

QString hostWeb() {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    return Ler_Ini(ini, kIni_backup_endereco_WEB).trimmed();
}

// Builds the message for a failed transfer and picks its detail in order: the server's own reply
// if there is one, otherwise the error text when codigo is not zero, otherwise none. nadaAlterado
// is true for a download and false for an upload, which has already left a new archive on this
// computer.
QString mensagemFtp(const ConfiguracaoFtp &cfg, const ResultadoFtp &r, const QString &acao, bool nadaAlterado) {
    QString m = QStringLiteral("Não foi possível %1 %2:%3.\n%4").arg(acao, cfg.host).arg(cfg.porta).arg(Explicar_Falha_Ftp(cfg, r));
    if (nadaAlterado) m += QStringLiteral("\nNada foi alterado.");
    if (!r.resposta.isEmpty()) return Mensagem_Servidor(m, r.resposta, QStringLiteral("Resposta do servidor FTP"));
    // A failure before any transfer is told whole by the explanation.
    return Mensagem_Servidor(m, r.codigo ? r.erro : QString(), QStringLiteral("Detalhe"));
}

// Turns the kind of service failure into advice for the operator and attaches the database's own
// text. pasta appears only in the write failure. The closing "Nada foi enviado" holds because the
// copy comes before any upload.
QString mensagemCopia(const FalhaServicoFirebird &f, const QString &pasta) {
    QString causa;
    switch (f.tipo) {
    case FalhaServicoFirebird::Login:
        causa = QStringLiteral("O servidor do banco de dados recusou o usuário ou a senha do programa: confira-os em "
                               "\"Sistema (7)\" → \"Configuração de rede\" e faça o backup de novo.");
        break;
    case FalhaServicoFirebird::Rede:
        causa = QStringLiteral("O servidor do banco de dados não respondeu ou a conexão com ele caiu: confira se o "
                               "computador servidor está ligado e na rede e faça o backup de novo.");
        break;
    case FalhaServicoFirebird::Gravacao:
        causa = QStringLiteral("A cópia não pôde ser gravada na pasta %1: confira o espaço livre no disco e se a pasta "
                               "pode ser gravada, e faça o backup de novo.")
                    .arg(QDir::toNativeSeparators(pasta));
        break;
    default:
        causa = QStringLiteral("Faça o backup de novo; se o erro se repetir, chame o suporte com a mensagem do banco de "
                               "dados abaixo.");
        break;
    }
    return Mensagem_Servidor(QStringLiteral("Não foi possível copiar o banco de dados para o backup. %1\nNada foi enviado.").arg(causa),
                             f.texto, QStringLiteral("Mensagem do banco de dados"));
}

// Through a server, the stations still attached to the store's database would go on writing into
// the file that the restore puts aside: the restore waits for them. Empty when none is attached.
QString estacoesImpedem(TBancoLocal &banco) {
    const QString nome = banco.DatabaseName();
    // Only a name with a host part goes through a server. "/dados/loja.fdb" returns empty at once,
    // as does a name without a colon, while "servidor:/dados/loja.fdb" goes on to the query. The
    // first test also keeps a local path that contains a colon from being taken for a host.
    if (nome.startsWith(QLatin1Char('/')) || !nome.contains(QLatin1Char(':'))) return {};
    const QString conexao = QStringLiteral("restauracao_estacoes_tela");
    QString texto;
    try {
        // A connection of its own: the server's list is read once per transaction.
        QSqlDatabase c = banco.Nova_Conexao(conexao);
        const std::optional<QStringList> estacoes = Estacoes_Conectadas(c);
        // No value means the list could not be had, which blocks the restore just as attached
        // stations do. Only a list that is present and empty leaves texto empty.
        if (!estacoes)
            texto = QStringLiteral("Não foi possível saber no servidor de banco de dados quais estações estão conectadas à loja; "
                                   "a restauração só é feita sem nenhuma. Nada foi alterado.");
        else if (!estacoes->isEmpty())
            texto = QStringLiteral("Feche o programa nas estações conectadas ao banco de dados da loja antes de restaurar o backup:\n"
                                   "- %1\n\nAs vendas delas iriam para o banco de dados que a restauração substitui. "
                                   "Nada foi alterado.")
                        .arg(estacoes->join(QStringLiteral("\n- ")));
        c.close();
    } catch (const ErroBanco &erro) {
        // A failed query blocks the restore too: the caller goes on only when the returned text is
        // empty.
        texto = QStringLiteral("Não foi possível consultar no servidor de banco de dados quais estações estão conectadas à loja. "
                               "Nada foi alterado.\n") + erro.textoServidor();
    }
    // Let go on every way out, so that the next try opens it anew.
    if (QSqlDatabase::contains(conexao)) {
        // Qt wants no QSqlDatabase object using a connection when it is removed. That is why c
        // lives inside the try block and this temporary ends with its statement; the false
        // argument keeps the lookup from opening the connection again.
        QSqlDatabase::database(conexao, false).close();
        QSqlDatabase::removeDatabase(conexao);
    }
    return texto;
}

// QFile::rename does not overwrite, so the old file has to go first. If it cannot be removed, the
// result is false and origem stays where it was.
bool substituirArquivo(const QString &origem, const QString &destino) {
    if (QFile::exists(destino) && !QFile::remove(destino)) return false;
    return QFile::rename(origem, destino);
}

}  // namespace

// Returns an empty name when the CNPJ has no digits, and both public operations stop on that. They
// must share this function, since the restore looks for the very name the backup uploaded.
QString Nome_Arquivo_Backup(const QString &cnpj) {
    const QString digitos = SomenteNumeros(cnpj);
    return digitos.isEmpty() ? QString() : digitos + QStringLiteral(".zip");
}

// Works in two steps, a service backup to a .fbk and a restore of it into destino. The folder of
// destino must already exist, because the temporary one is created inside it; the .fbk disappears
// with that folder on return. On failure falha says which kind it was, and mensagemCopia reads it.
bool Copiar_Banco_Consistente(TBancoLocal &banco, const QString &destino, FalhaServicoFirebird &falha) {
    // The engine that holds the database makes the backup (this process's own for a file opened
    // in-process), so every connection of the running program stays open and the copy is of one
    // moment; the backup is then restored as a database file of its own, which is what the
    // archive carries and what the next start swaps in.
    QTemporaryDir tmp(QFileInfo(destino).absolutePath() + QStringLiteral("/copia-XXXXXX"));
    if (!tmp.isValid()) {
        falha = {FalhaServicoFirebird::Gravacao, tmp.errorString()};
        return false;
    }
    const QString fbk = tmp.filePath(QStringLiteral("banco.fbk"));
    if (!Backup_Pelo_Servico(banco.DatabaseName(), banco.Usuario(), banco.Senha(), fbk, falha)) return false;
    // Clears an earlier copy so that the restore creates the file anew. It comes after the backup,
    // so a failed backup leaves an existing destino alone.
    QFile::remove(destino);
    return Restaurar_Pelo_Servico(fbk, destino, banco.Usuario(), falha);
}

// Packs each pair of entry name and file path into arquivoZip. An empty senha leaves the entries
// unencrypted; Fazer_Backup rules that out beforehand. On failure erro holds the reason and the
// handle is discarded, so nothing is written over the previous archive.
bool Compactar_Backup(const QString &arquivoZip, const QString &senha,
                      const QList<std::pair<QString, QString>> &entradas, QString &erro) {
    // Asked before the archive is opened, because libzip can be built without AES. The 1 asks
    // about encrypting rather than decrypting.
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1)) {
        erro = QStringLiteral("a biblioteca libzip desta máquina não cifra com AES");
        return false;
    }
    int codigo = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivoZip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, codigo);
        erro = erroZip(&e);
        zip_error_fini(&e);
        return false;
    }
    for (const auto &[nome, arquivo] : entradas) {
        // libzip reads a file source only at zip_close, so the files must stay in place until
        // then. A missing file becomes an empty entry instead of being left out, because
        // extraction fails when a name is absent.
        zip_source_t *fonte = QFile::exists(arquivo)
                                  ? zip_source_file(z, QFile::encodeName(arquivo).constData(), 0, -1)
                                  : zip_source_buffer(z, nullptr, 0, 0);  // a settings file never written
        const zip_int64_t indice = fonte ? zip_file_add(z, nome.toUtf8().constData(), fonte, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
        if (indice < 0) {
            // zip_file_add takes over the source only when it succeeds; after a failure it still
            // belongs to this code.
            if (fonte) zip_source_free(fonte);
            erro = erroZip(zip_get_error(z));
            zip_discard(z);
            return false;
        }
        if (zip_set_file_compression(z, static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, 0) < 0 ||
            (!senha.isEmpty() &&
             zip_file_set_encryption(z, static_cast<zip_uint64_t>(indice), ZIP_EM_AES_256, senha.toUtf8().constData()) < 0)) {
            erro = erroZip(zip_get_error(z));
            zip_discard(z);
            return false;
        }
    }
    // libzip writes into a temporary file and renames it at the end: the previous archive stays
    // until the new one is complete.
    if (zip_close(z) < 0) {
        erro = erroZip(zip_get_error(z));
        // A failed zip_close leaves the handle allocated, so it still has to be discarded.
        zip_discard(z);
        return false;
    }
    return true;
}

// Extracts exactly the entries in nomes into pasta, which must exist. It is all or nothing for the
// files it has begun writing: a failure at the third name also deletes the first two. A wrong
// password and a damaged archive get separate messages.
bool Extrair_Backup(const QString &arquivoZip, const QString &senha, const QStringList &nomes, const QString &pasta,
                    QString &erro) {
    int codigo = 0;
    // ZIP_CHECKCONS adds consistency checks on the archive's structure, so a truncated download is
    // refused here, before any entry is written.
    zip_t *z = zip_open(QFile::encodeName(arquivoZip).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!z) {
        erro = mensagemArquivoDanificado();
        return false;
    }
    if (!senha.isEmpty()) zip_set_default_password(z, senha.toUtf8().constData());
    QStringList feitos;
    // Always returns false, so that each failure can be written as "return falhar(...)". An open
    // entry must be closed before the call, since the archive is discarded inside it.
    auto falhar = [&](const QString &mensagem) {
        for (const QString &f : feitos) QFile::remove(f);
        zip_discard(z);
        erro = mensagem;
        return false;
    };
    auto senhaErrada = [](int c) { return c == ZIP_ER_WRONGPASSWD || c == ZIP_ER_NOPASSWD; };
    for (const QString &nome : nomes) {
        const zip_int64_t indice = zip_name_locate(z, nome.toUtf8().constData(), 0);
        if (indice < 0) return falhar(QStringLiteral("O arquivo de backup não contém %1. Nada foi alterado.").arg(nome));
        zip_file_t *f = zip_fopen_index(z, static_cast<zip_uint64_t>(indice), 0);
        if (!f) {
            const int c = zip_error_code_zip(zip_get_error(z));
            return falhar(senhaErrada(c) ? mensagemSenhaIncorreta() : mensagemArquivoDanificado());
        }
        // The path comes from the name asked for, not from what the archive holds, so other
        // entries never reach the disk.
        const QString caminho = pasta + QLatin1Char('/') + nome;
        QFile saida(caminho);
        // The settings carry passwords: what comes out of the archive is readable by this user only.
        if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            !saida.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
            zip_fclose(f);
            return falhar(QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, saida.errorString()));
        }
        // Listed before the first byte is written, so a half-written file is removed as well.
        feitos << caminho;
        char bloco[1 << 16];
        zip_int64_t lidos = 0;
        // Reads at most 65536 bytes at a time, so the size of the database does not matter to
        // memory. Zero ends the entry and a negative count is an error, told apart after the loop.
        while ((lidos = zip_fread(f, bloco, sizeof bloco)) > 0) {
            if (saida.write(bloco, lidos) != lidos) {
                zip_fclose(f);
                return falhar(QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, saida.errorString()));
            }
        }
        if (lidos < 0) {
            const int c = zip_error_code_zip(zip_file_get_error(f));
            zip_fclose(f);
            return falhar(senhaErrada(c) ? mensagemSenhaIncorreta() : mensagemArquivoDanificado());
        }
        // The checksum (or the AES authentication code) is verified when the entry is closed.
        if (zip_fclose(f) != 0) return falhar(mensagemArquivoDanificado());
        // QFile buffers its writes, so a full disk may only show here; without the check the
        // function could report success for an incomplete file.
        if (!saida.flush()) return falhar(QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, saida.errorString()));
    }
    // The archive was only read, so there is nothing to save and discarding it just frees the
    // handle.
    zip_discard(z);
    return true;
}

// Checks the name, password and server first, so that a missing setting is reported before the
// long database copy starts. Each later step needs the file made by the one before: copy, archive,
// upload.
ResultadoBackup TBackupNuvem::Fazer_Backup() {
    ResultadoBackup r;
    const QString nome = Nome_Arquivo_Backup(cnpj_);
    if (nome.isEmpty()) {
        r.mensagem = QStringLiteral("CNPJ da empresa não informado: o backup é guardado pelo CNPJ.");
        return r;
    }
    const QString senha = senhaArquivo();
    if (senha.isEmpty()) {
        // No settings screen has this box: the message names the file and the key to write.
        r.mensagem = QStringLiteral("Informe a senha do arquivo de backup antes de enviar o backup. Nenhuma tela de configurações "
                                    "a mostra: escreva no arquivo de configurações %1, seção [%2], a linha %3= seguida da senha.")
                         .arg(QDir::toNativeSeparators(Arquivo_Ini_Configuracoes()), kSecaoIni, QString::fromLatin1(kIni_backup_senha_arquivo.nome));
        return r;
    }
    const ConfiguracaoFtp cfg = Ler_Configuracao_Ftp();
    if (cfg.host.isEmpty()) {
        r.mensagem = QStringLiteral("Servidor FTP de backup não configurado.");
        return r;
    }
    const QString pasta = Caminho_Programa(QStringLiteral("Backup"));
    QDir().mkpath(pasta);
    // Holds the raw database copy and deletes it on every return. It must live until
    // Compactar_Backup is done, which reads the copy only when closing the archive.
    QTemporaryDir tmp(pasta + QStringLiteral("/montagem-XXXXXX"));
    if (!tmp.isValid()) {
        r.mensagem = QStringLiteral("Não foi possível criar a pasta temporária do backup: %1").arg(tmp.errorString());
        return r;
    }
    const QString copia = tmp.filePath(kNomeBanco);
    FalhaServicoFirebird falha;
    if (!Copiar_Banco_Consistente(banco_, copia, falha)) {
        r.mensagem = mensagemCopia(falha, pasta);
        return r;
    }
    QString erro;
    const QString arquivoZip = pasta + QLatin1Char('/') + nome;
    if (!Compactar_Backup(arquivoZip, senha,
                          {{kNomeBanco, copia},
                           {kNomeEndereco, Arquivo_Ini_Endereco()},
                           {kNomeConfiguracoes, Arquivo_Ini_Configuracoes()}},
                          erro)) {
        r.mensagem = QStringLiteral("Não foi possível criar o arquivo de backup.\n%1").arg(erro);
        return r;
    }
    TClienteFtp ftp(cfg);
    ftp.definirProgresso(progresso_);
    const ResultadoFtp envio = ftp.Enviar(arquivoZip, kPastaBackupRemota + nome);
    ftp.Desconectar();
    // The local archive is kept when the upload fails, and the message says so.
    if (!envio.ok()) {
        r.mensagem = QStringLiteral("O backup foi gravado neste computador, mas não foi enviado à nuvem.\n")
                     + mensagemFtp(cfg, envio, QStringLiteral("enviar o backup ao servidor"), false);
        return r;
    }
    r.ok = true;
    r.mensagem = QStringLiteral("Operação concluída com êxito.");
    const QString web = hostWeb();
    // The link is optional: without a web address or an FTP user it stays empty and the backup
    // still counts as done.
    if (!web.isEmpty() && !cfg.usuario.isEmpty())
        r.link = QStringLiteral("https://%1/~%2/backup_velkaro/%3").arg(web, cfg.usuario, nome);
    return r;
}

// Prepares a restore without touching the running database. Up to the end of the extraction a
// failure leaves the files in Backup/ under their final names as they were; after that they are
// replaced one by one, and the marker is written last.
ResultadoBackup TBackupNuvem::Iniciar_Restauracao() {
    ResultadoBackup r;
    const QString nome = Nome_Arquivo_Backup(cnpj_);
    if (nome.isEmpty()) {
        r.mensagem = QStringLiteral("CNPJ da empresa não informado: o backup é guardado pelo CNPJ.");
        return r;
    }
    const ConfiguracaoFtp cfg = Ler_Configuracao_Ftp();
    if (cfg.host.isEmpty()) {
        r.mensagem = QStringLiteral("Servidor FTP de backup não configurado.");
        return r;
    }
    // Asked before the download, so the operator does not wait for a transfer that could not be
    // used.
    if (const QString impedem = estacoesImpedem(banco_); !impedem.isEmpty()) {
        r.mensagem = impedem;
        return r;
    }
    const QString pasta = Caminho_Programa(QStringLiteral("Backup"));
    QDir().mkpath(pasta);
    // The ".novo" suffix keeps the download apart from this computer's own archive, which is
    // replaced only after the new one has been extracted whole.
    const QString baixado = pasta + QLatin1Char('/') + nome + QStringLiteral(".novo");
    TClienteFtp ftp(cfg);
    ftp.definirProgresso(progresso_);
    const ResultadoFtp download = ftp.Baixar(kPastaBackupRemota + nome, baixado);
    ftp.Desconectar();
    // Told apart from other failures through arquivoInexistente, so that a caller can distinguish
    // "no backup yet" from a transfer that went wrong.
    if (download.situacao == ResultadoFtp::ArquivoInexistente) {
        r.mensagem = QStringLiteral("Não existe arquivo de backup na nuvem.");
        r.arquivoInexistente = true;
        return r;
    }
    // A failed download never falls back on an older archive left on this computer: the
    // operator asked for the cloud's copy and is told it could not be had.
    if (!download.ok()) {
        r.mensagem = mensagemFtp(cfg, download, QStringLiteral("baixar o backup do servidor"), true);
        return r;
    }
    QTemporaryDir tmp(pasta + QStringLiteral("/restauracao-XXXXXX"));
    if (!tmp.isValid()) {
        QFile::remove(baixado);
        r.mensagem = QStringLiteral("Não foi possível criar a pasta temporária da restauração: %1").arg(tmp.errorString());
        return r;
    }
    const QStringList nomes{kNomeBanco, kNomeEndereco, kNomeConfiguracoes};
    QString erro;
    if (!Extrair_Backup(baixado, senhaArquivo(), nomes, tmp.path(), erro)) {
        QFile::remove(baixado);
        r.mensagem = erro;
        return r;
    }
    // Everything was read whole: only now do the files take their places in Backup/, and the
    // marker comes last, so an interruption leaves nothing for the next start to swap in.
    QFile::remove(Caminho_Programa(kMarcadorRestauracao));
    // The earlier marker is already gone at this point, so stopping halfway cannot leave an old
    // marker beside a mix of old and new files. The temporary folder lies inside Backup/, which
    // keeps these moves within one folder tree.
    for (const QString &n : nomes) {
        if (!substituirArquivo(tmp.filePath(n), pasta + QLatin1Char('/') + n)) {
            r.mensagem = QStringLiteral("Não foi possível gravar %1 na pasta Backup.").arg(n);
            return r;
        }
    }
    substituirArquivo(baixado, pasta + QLatin1Char('/') + nome);
    QFile marcador(Caminho_Programa(kMarcadorRestauracao));
    // The flush is part of the test because a buffered write can succeed and still not reach the
    // file; ok is set only after the marker has been handed to the system.
    if (!marcador.open(QIODevice::WriteOnly | QIODevice::Truncate) || marcador.write("restaurar\n") < 0 || !marcador.flush()) {
        r.mensagem = QStringLiteral("Não foi possível gravar %1: %2").arg(kMarcadorRestauracao, marcador.errorString());
        return r;
    }
    r.ok = true;
    r.mensagem = QStringLiteral("Operação concluída.\n\nAbra o programa novamente para carregar o novo banco de dados.");
    return r;
}
