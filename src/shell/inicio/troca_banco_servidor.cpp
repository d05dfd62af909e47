/*
 * Replaces a database behind a Firebird server with the contents of a backup's database file, in
 * steps ordered so that a failure can be undone. The source is first turned into a temporary .fbk,
 * then the current database is closed, renamed and reopened under its kept name, and the .fbk is
 * restored at the original path. When the close fails because the database is in use, a separate
 * connection lists the stations for the operator's question.
 */
#include "shell/inicio/troca_banco_servidor.h"

#include "shell/banco/servico_firebird.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>

namespace {

EnderecoBanco noServidor(const EnderecoBanco &atual, const QString &caminho) {
    EnderecoBanco e = atual;
    e.caminho = caminho;
    return e;
}

// Who holds the database, read through a connection of its own.
QStringList quemEstaConectado(const EnderecoBanco &e, const QString &usuario, const QString &senha) {
    const QString nome = QStringLiteral("restauracao_estacoes");
    QStringList estacoes;
    {
        // The handle lives in an inner block because removeDatabase needs every QSqlDatabase copy
        // of the connection gone first.
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
        c.setDatabaseName(e.nomeConexao());
        c.setUserName(usuario);
        c.setPassword(senha);
        Preparar_Chamada_Firebird();
        if (c.open()) {
            // A failed open or an unreadable list leaves the result empty; the caller then puts a
            // generic entry in its place.
            if (const auto lidas = Estacoes_Conectadas(c)) estacoes = *lidas;
            Preparar_Chamada_Firebird();
            c.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return estacoes;
}

// The line break comes with the text, so a failure without text adds no blank line to the message.
QString motivo(const FalhaServicoFirebird &f) { return f.texto.isEmpty() ? QString() : QStringLiteral("\n") + f.texto; }

} // namespace

QString Pergunta_Estacoes_Conectadas(const QStringList &estacoes) {
    return QStringLiteral("O backup não pode ser restaurado agora: estas estações estão conectadas ao banco de dados da loja:\n"
                          "%1\n\n"
                          "As vendas delas iriam para o banco de dados que a restauração substitui. Feche o programa "
                          "nessas estações e responda \"Sim\" para restaurar.\n"
                          "\"Não\": o programa abre com o banco de dados atual e a restauração fica para a próxima vez "
                          "que ele for aberto.")
        .arg(QStringLiteral("- ") + estacoes.join(QStringLiteral("\n- ")));
}

TTrocaServidor Trocar_Banco_No_Servidor(const EnderecoBanco &atual, const QString &origem, const QString &guardado,
                                        const QString &usuario, const QString &senha) {
    TTrocaServidor r;
    // The backup's file is read by this computer's own engine first: a damaged one stops here,
    // before the store's database is touched.
    QTemporaryDir tmp(QFileInfo(origem).absolutePath() + QStringLiteral("/troca-XXXXXX"));
    if (!tmp.isValid()) {
        r.mensagem = QStringLiteral("Não foi possível criar a pasta temporária da restauração: %1").arg(tmp.errorString());
        return r;
    }
    // The .fbk lives in the temporary folder, which tmp deletes on every return, whether the swap
    // succeeded or not.
    const QString fbk = tmp.filePath(QStringLiteral("banco.fbk"));
    FalhaServicoFirebird falha;
    if (!Backup_Pelo_Servico(QFileInfo(origem).absoluteFilePath(), usuario, QString(), fbk, falha)) {
        r.mensagem = QStringLiteral("O banco de dados do backup (%1) não pôde ser lido.%2").arg(origem, motivo(falha));
        return r;
    }

    // With no current file there is nothing to close, rename or reopen: the restore simply creates
    // it and no kept file appears.
    const bool existia = QFileInfo::exists(atual.caminho);
    if (existia && !Fechar_Banco_No_Servidor(atual.nomeConexao(), usuario, senha, falha)) {
        // Only this case sets estacoesConectadas, on which the caller bases asking again and
        // keeping the restore pending.
        if (falha.tipo == FalhaServicoFirebird::EmUso) {
            r.estacoesConectadas = true;
            r.estacoes = quemEstaConectado(atual, usuario, senha);
            if (r.estacoes.isEmpty()) r.estacoes << QStringLiteral("uma estação que o servidor não identificou");
            r.mensagem = Pergunta_Estacoes_Conectadas(r.estacoes);
        } else {
            r.mensagem = QStringLiteral("O servidor de banco de dados não fechou o banco %1 para a restauração.%2")
                             .arg(atual.caminho, motivo(falha));
        }
        return r;
    }
    // Off line the server holds no handle of it any more, and no station can attach: the file
    // can take its kept name.
    if (existia && !QFile::rename(atual.caminho, guardado)) {
        // The file still has its own name but is off line, so it is reopened before giving up.
        Reabrir_Banco_No_Servidor(atual.nomeConexao(), usuario, senha, falha);
        r.mensagem = QStringLiteral("Não foi possível renomear %1 para %2.").arg(atual.caminho, guardado);
        return r;
    }
    // The shutdown state is stored in the database file and follows the rename, so the reopening
    // must address the new name: banco.fdb kept as banco_143005.fdb is reopened as
    // banco_143005.fdb.
    const EnderecoBanco anterior = noServidor(atual, guardado);
    // The kept file stays a database anyone can open again, as it was.
    if (existia) Reabrir_Banco_No_Servidor(anterior.nomeConexao(), usuario, senha, falha);
    if (!Restaurar_No_Servidor(fbk, atual.nomeConexao(), usuario, senha, falha)) {
        const FalhaServicoFirebird restauracao = falha;
        // A failed restore can leave a partial file here, and QFile::rename does not overwrite an
        // existing target, so it is removed before the former database takes its name back.
        QFile::remove(atual.caminho);
        if (existia) QFile::rename(guardado, atual.caminho);
        r.mensagem = QStringLiteral("O servidor de banco de dados não restaurou o backup em %1; o banco de dados atual foi mantido.%2")
                         .arg(atual.caminho, motivo(restauracao));
        return r;
    }
    r.feita = true;
    return r;
}
