#include "shell/backup/backup_nuvem.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/banco/banco_criacao.h"
#include "shell/banco/dm2.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <zip.h>

namespace {

const QString kNomeBanco = QStringLiteral("banco.fdb");
const QString kNomeEndereco = QStringLiteral("endereco.ini");
const QString kNomeConfiguracoes = QStringLiteral("ini_configuracoes.ini");

QString mensagemArquivoDanificado() {
    return QStringLiteral("O arquivo de backup está danificado ou não é um arquivo de backup válido. Nada foi alterado.");
}

QString mensagemSenhaIncorreta() {
    return QStringLiteral("Senha do arquivo de backup incorreta. Confira a senha nas configurações. Nada foi alterado.");
}

// The last lines gbak wrote, for the operator: its own error lines when there are any.
QString resumoGbak(const QByteArray &saida) {
    QStringList linhas;
    for (const QString &l : QString::fromLocal8Bit(saida).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (l.contains(QLatin1String("ERROR"), Qt::CaseInsensitive)) linhas << l.trimmed();
    if (linhas.isEmpty()) linhas = QString::fromLocal8Bit(saida).trimmed().split(QLatin1Char('\n')).mid(0, 3);
    return linhas.join(QLatin1Char(' '));
}

bool executarGbak(const QStringList &argumentos, QString &erro) {
    const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    if (gbak.isEmpty()) {
        erro = QStringLiteral("o programa gbak do Firebird não está instalado");
        return false;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(gbak, argumentos);
    if (!p.waitForStarted(15000)) {
        erro = p.errorString();
        return false;
    }
    p.waitForFinished(-1);
    const QByteArray saida = p.readAll();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        erro = resumoGbak(saida);
        if (erro.isEmpty()) erro = QStringLiteral("gbak terminou com erro");
        return false;
    }
    return true;
}

QString erroZip(zip_error_t *e) { return QString::fromUtf8(zip_error_strerror(e)); }

QString senhaArquivo() {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    return Ler_Ini(ini, kIni_backup_senha_arquivo);
}

QString hostWeb() {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    return Ler_Ini(ini, kIni_backup_endereco_WEB).trimmed();
}

QString mensagemFtp(const ConfiguracaoFtp &cfg, const ResultadoFtp &r, const QString &acao) {
    return QStringLiteral("Não foi possível %1 %2:%3.\n%4\nNada foi alterado.")
        .arg(acao, cfg.host)
        .arg(cfg.porta)
        .arg(r.erro);
}

bool substituirArquivo(const QString &origem, const QString &destino) {
    if (QFile::exists(destino) && !QFile::remove(destino)) return false;
    return QFile::rename(origem, destino);
}

}  // namespace

QString Nome_Arquivo_Backup(const QString &cnpj) {
    const QString digitos = SomenteNumeros(cnpj);
    return digitos.isEmpty() ? QString() : digitos + QStringLiteral(".zip");
}

bool Copiar_Banco_Consistente(TBancoLocal &banco, const QString &destino, QString &erro) {
    const QString nome = banco.DatabaseName();
    // "host/port:path" goes through a server; a bare path is the embedded engine's file.
    const bool servidor = nome.contains(QLatin1Char(':'));
    QTemporaryDir tmp(QFileInfo(destino).absolutePath() + QStringLiteral("/copia-XXXXXX"));
    if (!tmp.isValid()) {
        erro = tmp.errorString();
        return false;
    }
    const QString fbk = tmp.filePath(QStringLiteral("banco.fbk"));
    QStringList args{QStringLiteral("-b"), QStringLiteral("-g"), QStringLiteral("-user"), Usuario_Banco()};
    if (servidor) {
        // The password reaches gbak through a file only this user can read, never its command line.
        QFile senha(tmp.filePath(QStringLiteral("senha")));
        if (!senha.open(QIODevice::WriteOnly) || !senha.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
            senha.write(Senha_Banco().toUtf8()) < 0) {
            erro = senha.errorString();
            return false;
        }
        senha.close();
        args << QStringLiteral("-fetch_password") << senha.fileName();
    }
    args << nome << fbk;

    Preparar_Ambiente_Firebird();
    const bool estavaAberto = banco.Connected();
    banco.Close();
    bool ok = executarGbak(args, erro);
    if (ok) {
        QFile::remove(destino);
        ok = executarGbak({QStringLiteral("-c"), QStringLiteral("-user"), Usuario_Banco(), fbk, destino}, erro);
        if (!ok) QFile::remove(destino);
    }
    if (estavaAberto) {
        try {
            banco.Open();
        } catch (const ErroBanco &e) {
            if (ok) erro = e.what();
            else erro += QLatin1Char('\n') + QString::fromUtf8(e.what());
            return false;
        }
    }
    return ok;
}

bool Compactar_Backup(const QString &arquivoZip, const QString &senha,
                      const QList<std::pair<QString, QString>> &entradas, QString &erro) {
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
        zip_source_t *fonte = QFile::exists(arquivo)
                                  ? zip_source_file(z, QFile::encodeName(arquivo).constData(), 0, -1)
                                  : zip_source_buffer(z, nullptr, 0, 0);  // a settings file never written
        const zip_int64_t indice = fonte ? zip_file_add(z, nome.toUtf8().constData(), fonte, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
        if (indice < 0) {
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
        zip_discard(z);
        return false;
    }
    return true;
}

bool Extrair_Backup(const QString &arquivoZip, const QString &senha, const QStringList &nomes, const QString &pasta,
                    QString &erro) {
    int codigo = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivoZip).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!z) {
        erro = mensagemArquivoDanificado();
        return false;
    }
    if (!senha.isEmpty()) zip_set_default_password(z, senha.toUtf8().constData());
    QStringList feitos;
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
        const QString caminho = pasta + QLatin1Char('/') + nome;
        QFile saida(caminho);
        // The settings carry passwords: what comes out of the archive is readable by this user only.
        if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            !saida.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
            zip_fclose(f);
            return falhar(QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, saida.errorString()));
        }
        feitos << caminho;
        char bloco[1 << 16];
        zip_int64_t lidos = 0;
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
        if (!saida.flush()) return falhar(QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, saida.errorString()));
    }
    zip_discard(z);
    return true;
}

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
    QTemporaryDir tmp(pasta + QStringLiteral("/montagem-XXXXXX"));
    if (!tmp.isValid()) {
        r.mensagem = QStringLiteral("Não foi possível criar a pasta temporária do backup: %1").arg(tmp.errorString());
        return r;
    }
    QString erro;
    const QString copia = tmp.filePath(kNomeBanco);
    if (!Copiar_Banco_Consistente(banco_, copia, erro)) {
        r.mensagem = QStringLiteral("Não foi possível copiar o banco de dados para o backup.\n%1").arg(erro);
        return r;
    }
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
    if (!envio.ok()) {
        r.mensagem = QStringLiteral("O backup foi gravado neste computador, mas não foi enviado à nuvem.\n")
                     + mensagemFtp(cfg, envio, QStringLiteral("enviar o backup ao servidor"));
        r.mensagem.remove(QStringLiteral("\nNada foi alterado."));
        return r;
    }
    r.ok = true;
    r.mensagem = QStringLiteral("Operação concluída com êxito.");
    const QString web = hostWeb();
    if (!web.isEmpty() && !cfg.usuario.isEmpty())
        r.link = QStringLiteral("https://%1/~%2/backup_velkaro/%3").arg(web, cfg.usuario, nome);
    return r;
}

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
    const QString pasta = Caminho_Programa(QStringLiteral("Backup"));
    QDir().mkpath(pasta);
    const QString baixado = pasta + QLatin1Char('/') + nome + QStringLiteral(".novo");
    TClienteFtp ftp(cfg);
    ftp.definirProgresso(progresso_);
    const ResultadoFtp download = ftp.Baixar(kPastaBackupRemota + nome, baixado);
    ftp.Desconectar();
    if (download.situacao == ResultadoFtp::ArquivoInexistente) {
        r.mensagem = QStringLiteral("Não existe arquivo de backup na nuvem.");
        r.arquivoInexistente = true;
        return r;
    }
    // A failed download never falls back on an older archive left on this computer: the
    // operator asked for the cloud's copy and is told it could not be had.
    if (!download.ok()) {
        r.mensagem = mensagemFtp(cfg, download, QStringLiteral("baixar o backup do servidor"));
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
    for (const QString &n : nomes) {
        if (!substituirArquivo(tmp.filePath(n), pasta + QLatin1Char('/') + n)) {
            r.mensagem = QStringLiteral("Não foi possível gravar %1 na pasta Backup.").arg(n);
            return r;
        }
    }
    substituirArquivo(baixado, pasta + QLatin1Char('/') + nome);
    QFile marcador(Caminho_Programa(kMarcadorRestauracao));
    if (!marcador.open(QIODevice::WriteOnly | QIODevice::Truncate) || marcador.write("restaurar\n") < 0 || !marcador.flush()) {
        r.mensagem = QStringLiteral("Não foi possível gravar %1: %2").arg(kMarcadorRestauracao, marcador.errorString());
        return r;
    }
    r.ok = true;
    r.mensagem = QStringLiteral("Operação concluída.\n\nAbra o programa novamente para carregar o novo banco de dados.");
    return r;
}
