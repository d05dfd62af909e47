/*
 * Keeps a MySQL connection to the cloud database under the name held in Modo_Nuvem, and drives the
 * start-up steps that use it. Conectar_Nuvem configures and opens it, and Reagir_Dono_Nuvem then
 * checks whose database it is, so it has something to do only after a connection succeeded. Both
 * record their outcome in the shared Modo_Nuvem state: Nivel_Estacao drops to 1 when the cloud
 * cannot be used, and the reason stays there for Texto_Estado_Nuvem to turn into a status line.
 * Verificar_Atualizacao works apart from this, on a short-lived connection to another server.
 * Errors from the driver pass through Mensagem_Erro_Nuvem to become advice the operator can act
 * on.
 */
#include "shell/banco/nuvem.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/banco/dm2.h"

#include "shell/comum/dialogos.h"
#include "shell/comum/mensagem_servidor.h"
#include "shell/banco/tabelas_nuvem.h"
#include "shell/comum/funcoes.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/comum/mensagem_erro.h"

#include <QRegularExpression>
#include <QSqlError>

#include <stdexcept>

namespace {
// Looks the connection up before adding it, because addDatabase with a name already in use would
// replace the existing connection. The false argument stops Qt from opening the connection as a
// side effect of the lookup; opening is left to Abrir_Nuvem.
QSqlDatabase conexaoNuvem() {
    const QString nome = Modo_Nuvem().Conexao;
    if (QSqlDatabase::contains(nome)) return QSqlDatabase::database(nome, false);
    return QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
}

// Closes without removing the connection from Qt's registry, so its host, port and database stay
// readable. Nome_Servidor_Nuvem relies on that to name the server after the link is down.
void fecharNuvem() {
    QSqlDatabase db = Conexao_Nuvem();
    if (db.isValid()) db.close();
}
} // namespace

bool Nuvem_Configurada(const TIniFile &endereco) { return !Ler_Ini(endereco, kEnd_servidor_host).trimmed().isEmpty(); }

// A setting that is empty, not a number or outside 1 to 3 is ignored instead of being clamped. For
// example, "5" gives 2 when endereco.ini names a host and 1 when it does not.
int Nivel_Replicacao_Configurado(const TIniFile &ini, const TIniFile &endereco) {
    bool ok = false;
    const int n = Ler_Ini(ini, kIni_NIVEL_REPLICACAO).trimmed().toInt(&ok);
    if (ok && n >= 1 && n <= 3) return n;
    return Nuvem_Configurada(endereco) ? 2 : 1;
}

// Closes the connection first, since Qt applies changed settings only at the next open. It never
// opens the connection itself, so Abrir_Nuvem has to follow.
void Configurar_Conexao_Nuvem(const TIniFile &endereco) {
    QSqlDatabase db = conexaoNuvem();
    db.close();
    db.setHostName(Ler_Ini(endereco, kEnd_servidor_host).trimmed());
    const QString porta = Ler_Ini(endereco, kEnd_servidor_host_porta).trimmed();
    // An empty port means the MySQL default, 3306. Text that is present must be a whole number
    // from 1 to 65535: "abc", "0" and "70000" all throw instead of falling back to the default.
    if (!porta.isEmpty()) {
        bool ok = false;
        const int p = porta.toInt(&ok);
        if (!ok || p <= 0 || p > 65535)
            throw std::invalid_argument(QStringLiteral("'%1' não é uma porta válida do servidor na nuvem.").arg(porta).toStdString());
        db.setPort(p);
    } else {
        db.setPort(3306);
    }
    db.setUserName(Ler_Ini(endereco, kEnd_servidor_usuario).trimmed());
    // Unlike the other settings the password is not trimmed, since a space at either end can be
    // part of it.
    db.setPassword(Ler_Ini(endereco, kEnd_servidor_senha));
    db.setDatabaseName(Ler_Ini(endereco, kEnd_servidor_banco).trimmed());
    // With the limit of 9 seconds, connecting may take 9 and a read or a write 27 each. The second
    // value fills both %2 places, because arg replaces every occurrence of the same marker.
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2")
                             .arg(kTempoLimiteNuvem)
                             .arg(kTempoLimiteNuvem * 3));
}

// A connection Qt already holds open is accepted as it is, with no query sent to test it. The
// error text is written only on failure, so a caller's string is left unchanged on success.
bool Abrir_Nuvem(QString *erro) {
    QSqlDatabase db = conexaoNuvem();
    if (db.isOpen()) return true;
    if (db.hostName().isEmpty()) {
        if (erro) *erro = QStringLiteral("Servidor da nuvem não configurado.");
        return false;
    }
    if (!db.open()) {
        if (erro) *erro = db.lastError().text();
        db.close();
        return false;
    }
    return true;
}

// Works in two stages with different consequences. If opening the connection or reading
// app_parametros fails with a database error, the workstation drops to level 1 and the connection
// is closed. If the later registration in ids_conectados fails, the error is reported but
// conectado stays true and the level is kept. When the attempt is not allowed, the result comes
// back with tentado false and no error.
TResultadoConexaoNuvem Conectar_Nuvem(const TIniFile &endereco, const QString &identificadorComputador) {
    TResultadoConexaoNuvem r;
    TModoNuvem &m = Modo_Nuvem();
    if (m.Nivel_Estacao < 2 || !m.Conectado_Nuvem) return r;
    r.tentado = true;
    try {
        fecharNuvem();
        Configurar_Conexao_Nuvem(endereco);
        // One attempt on the first host; a failure leaves this workstation local only.
        bool ok = Abrir_Nuvem(&r.erro);
        m.Erro_Conexao = r.erro;
        if (ok) {
            // Reading app_parametros also proves that the database can be used: an error here
            // counts as a failed connection even though the login worked. The query takes every
            // column and then checks for msg_usuario, so a table without that column gives no
            // message instead of an SQL error.
            auto q = Nova_Consulta_Nuvem();
            try {
                q->SetSQL(QStringLiteral("select * from app_parametros"));
                q->Open();
                if (!q->IsEmpty() && q->FieldExists(QStringLiteral("msg_usuario"))) {
                    r.mensagemApp = q->FieldByName(QStringLiteral("msg_usuario")).AsString().trimmed();
                    if (!r.mensagemApp.isEmpty())
                        dialogos().informacao(QStringLiteral("Mensagem para usuários App: ") + r.mensagemApp);
                }
            } catch (const ErroBanco &e) {
                r.erro = e.textoServidor();
                m.Erro_Conexao = r.erro;
                ok = false;
            }
        }
        if (!ok) {
            m.Nivel_Estacao = 1;
            fecharNuvem();
            return r;
        }
        r.conectado = true;
        auto q = Nova_Consulta_Nuvem();
        // CONNECTION_ID() is the number MySQL gave this session, so it has to be asked over the
        // same connection that is being registered. A reconnection would get a different number.
        q->SetSQL(QStringLiteral("select CONNECTION_ID() as tot"));
        q->Open();
        r.idConexao = q->Fields(0).AsString().trimmed();
        // The date comes from the server's clock when that is known and otherwise from this
        // computer, while the time is always this computer's.
        const QDate data = m.Data_Servidor.isValid() ? m.Data_Servidor.date() : QDate::currentDate();
        const QTime agora = QTime::currentTime();
        q->SetSQL(QStringLiteral("insert into ids_conectados (ID_DISPOSITIVO,MAC,TIPO,DATA,HORA) values (?,?,'DESKTOP',?,?)"));
        q->AddParam(r.idConexao);
        q->AddParam(identificadorComputador);
        q->AddParam(data.toString(QStringLiteral("yyyy-MM-dd")));
        q->AddParam(agora.toString(QStringLiteral("hh:m:ss")));
        q->ExecSQL();
    } catch (const ErroBanco &e) {
        // Without a database name in endereco.ini the insert cannot be expected to work, so the
        // error is kept in the result but no dialog is shown.
        r.erro = e.textoServidor();
        if (!Ler_Ini(endereco, kEnd_servidor_banco).trimmed().isEmpty())
            dialogos().aviso(QStringLiteral("Não foi possível registrar esta estação no banco de dados da nuvem (ids_conectados).\n") +
                             Mensagem_Erro_Nuvem(e.textoServidor()));
    } catch (const std::exception &e) {
        // Failures that are not database errors end here, such as the invalid port thrown by
        // Configurar_Conexao_Nuvem.
        r.erro = Mensagem_Do_Erro(e, QStringLiteral("registrar a estação no servidor da nuvem"));
        if (!Ler_Ini(endereco, kEnd_servidor_banco).trimmed().isEmpty()) dialogos().aviso(r.erro);
    }
    return r;
}

namespace {

// Whether the cloud database's app_parametros lacks the column cnpj (an older layout), asked of
// the server's catalogue rather than guessed from an error text.
bool colunaCnpjAusente(TConexaoSql &nuvem) {
    TConsulta q(nuvem);
    q.SetSQL(QStringLiteral("select count(*) from information_schema.columns where table_schema = database() "
                            "and table_name = 'app_parametros' and column_name = 'cnpj'"));
    q.Open();
    const bool semColuna = q.Fields(0).AsInteger() == 0;
    // A missing table also yields zero columns, so the table itself is counted too. With no
    // app_parametros both counts are 0 and the answer is false, which keeps the caller from trying
    // to alter a table that does not exist. The first answer is saved before q is reused, because
    // the new query replaces its result.
    q.SetSQL(QStringLiteral("select count(*) from information_schema.tables where table_schema = database() "
                            "and table_name = 'app_parametros'"));
    q.Open();
    return semColuna && q.Fields(0).AsInteger() > 0;
}

// The owner's number of the first row; creates row 1 when the table has none, so that a claim
// has a row to stamp.
QString lerDono(TConexaoSql &nuvem) {
    TConsulta q(nuvem);
    q.SetSQL(QStringLiteral("select cnpj from app_parametros"));
    q.Open();
    if (q.IsEmpty()) {
        TConsulta i(nuvem);
        i.SetSQL(QStringLiteral("insert into app_parametros (id) values (1)"));
        i.ExecSQL();
        // The same select runs again because the result held by q dates from before the row
        // existed.
        q.Open();
    }
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

} // namespace

// Database errors do not leave this function as exceptions: the outer catch turns them into Erro,
// including those rethrown by the inner one. The claim comes last, reached only after the owner
// was read and found blank, so a failed read can never overwrite another company's mark.
TResultadoDonoNuvem Verificar_Dono_Nuvem(TConexaoSql &nuvem, const TVarEmpresa &empresa) {
    TResultadoDonoNuvem r;
    try {
        QString cnpj;
        try {
            cnpj = lerDono(nuvem);
        } catch (const ErroBanco &e) {
            // The lost connection is tested first because asking the catalogue needs a working
            // link. An error with another cause than the missing column is rethrown, so the table
            // is altered only for that one case.
            if (e.conexaoPerdida() || !colunaCnpjAusente(nuvem)) throw;
            // A database of an older layout: the column is added and the database, unclaimed
            // until now, is claimed below.
            TConsulta a(nuvem);
            a.SetSQL(QStringLiteral("ALTER TABLE app_parametros ADD cnpj varchar(250)"));
            a.ExecSQL();
            cnpj = lerDono(nuvem);
        }
        // Comparing digits alone makes punctuation irrelevant: "12.345.678/0001-95" matches
        // "12345678000195". The test for empty digits is needed because a blank owner would
        // otherwise match a company whose own CNPJ is blank, and the database would pass as owned
        // without being claimed.
        const QString digitos = SomenteNumeros(cnpj.trimmed());
        if (!digitos.isEmpty() && (digitos == SomenteNumeros(empresa.var_empresa_CNPJ.trimmed()) ||
                                   digitos == SomenteNumeros(empresa.var_empresa_CNPJ_fiscal.trimmed()))) {
            r.dono = TDonoNuvem::Proprio;
            return r;
        }
        // This tests the text and not its digits, so an owner value with no digits at all, such as
        // "ABC", counts as another company's and is left alone.
        if (!cnpj.trimmed().isEmpty()) {
            r.dono = TDonoNuvem::Alheio;
            return r;
        }
        // The update has no WHERE clause, so every row gets the same owner and lerDono finds it
        // whichever row the server returns first.
        TConsulta u(nuvem);
        u.SetSQL(QStringLiteral("update app_parametros set cnpj = ?"));
        u.AddParam(empresa.var_empresa_CNPJ.trimmed());
        u.ExecSQL();
        r.dono = TDonoNuvem::Reivindicado;
    } catch (const ErroBanco &e) {
        r.dono = TDonoNuvem::Erro;
        r.erro = Mensagem_Erro_Nuvem(e.textoServidor());
        r.textoServidor = e.textoServidor();
        // The text is put in upper case so the match does not depend on the server's capitals.
        // "Table 'loja.app_parametros' doesn't exist" sets the flag, while a refused login or a
        // time-out leaves it false and is handled by Reagir_Dono_Nuvem as an ordinary error.
        const QString texto = e.textoServidor().toUpper();
        r.semBancoApp = texto.contains(QLatin1String("NO DATABASE")) || texto.contains(QLatin1String("DOESN'T EXIST"));
    }
    return r;
}

// Runs at level 2 exactly, so a workstation at level 3 is not checked here. When the database is
// the company's own or has just been claimed, the level and the connection stay as they are and no
// message is shown.
std::optional<TResultadoDonoNuvem> Reagir_Dono_Nuvem(const TVarEmpresa &empresa) {
    TModoNuvem &m = Modo_Nuvem();
    if (!Nuvem_Conectada() || m.Nivel_Estacao != 2) return std::nullopt;
    const TResultadoDonoNuvem r = Verificar_Dono_Nuvem(Conexao_Direta_Nuvem(), empresa);
    // Assigned on every check and not only when true, so that a later check with a matching owner
    // clears the mark Texto_Estado_Nuvem reads.
    m.Banco_Alheio = r.dono == TDonoNuvem::Alheio;
    if (r.dono == TDonoNuvem::Alheio) {
        m.Nivel_Estacao = 1;
        fecharNuvem();
        dialogos().aviso(QStringLiteral("CNPJ do banco de dados na nuvem não confere."));
    } else if (r.dono == TDonoNuvem::Erro && r.semBancoApp) {
        // An empty or incomplete cloud database: the store is told which tables are missing and
        // where the program makes them.
        TTabelasAusentesNuvem ausentes;
        // The list is asked for while the connection is still open, before fecharNuvem below. If
        // the question fails, the list stays empty and the warning falls back to the text in
        // r.erro.
        try {
            ausentes = Tabelas_Ausentes_Nuvem(Conexao_Direta_Nuvem());
        } catch (const ErroBanco &) {
        }
        m.Tabelas_Ausentes = ausentes.app + ausentes.espelho;
        m.Erro_Conexao = r.textoServidor;
        m.Nivel_Estacao = 1;
        const QString servidor = Nome_Servidor_Nuvem();
        fecharNuvem();
        dialogos().aviso(ausentes.app.isEmpty() ? QStringLiteral("Não conectado no banco app.\n\n") + r.erro
                                                : QStringLiteral("Não conectado no banco app.\n\n") +
                                                      Mensagem_Tabelas_Ausentes(ausentes, servidor));
    } else if (r.dono == TDonoNuvem::Erro) {
        // Other errors are only shown: the level stays at 2 and the connection is not closed.
        dialogos().aviso(r.erro);
    }
    return r;
}

int Comparar_Compilacoes(const QString &a, const QString &b) {
    // Splitting keeps empty pieces, so "1..2", "1.2." and an empty text all throw, as does a
    // negative part.
    auto partes = [](const QString &t) {
        QList<qlonglong> l;
        for (const QString &p : t.trimmed().split(QLatin1Char('.'))) {
            bool ok = false;
            const qlonglong n = p.trimmed().toLongLong(&ok);
            if (!ok || n < 0) throw std::invalid_argument(QStringLiteral("Número de compilação inválido: %1").arg(t).toStdString());
            l << n;
        }
        return l;
    };
    const auto pa = partes(a), pb = partes(b);
    for (qsizetype i = 0; i < qMax(pa.size(), pb.size()); ++i) {
        const qlonglong x = i < pa.size() ? pa[i] : 0, y = i < pb.size() ? pb[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Failures while opening or reading the record are returned in erro and no dialog is shown. With
// no host in the settings nothing is tried, and configurado stays false.
TResultadoAtualizacao Verificar_Atualizacao(TIniFile &ini, const TIniFile &endereco, const QString &versaoPrograma) {
    TResultadoAtualizacao r;
    TVarInicio &v = Variaveis().inicio;
    const QString host = Ler_Ini(endereco, kEnd_atualizacao_host).trimmed();
    if (host.isEmpty()) return r;
    r.configurado = true;
    // A connection name of its own keeps the update server's settings away from the cloud
    // connection.
    const QString nome = QStringLiteral("velkaro_atualizacao");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
        db.setHostName(host);
        // An empty port becomes 0, which the MySQL client library takes as its default port.
        db.setPort(Ler_Ini(endereco, kEnd_atualizacao_porta).trimmed().toInt());
        db.setUserName(Ler_Ini(endereco, kEnd_atualizacao_usuario).trimmed());
        db.setPassword(Ler_Ini(endereco, kEnd_atualizacao_senha));
        db.setDatabaseName(Ler_Ini(endereco, kEnd_atualizacao_banco).trimmed());
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(kTempoLimiteNuvem));
        try {
            if (!db.open()) throw Dialeto_MySQL().Erro(QStringLiteral("abrir o servidor de atualização"), db.lastError());
            TConsulta q(std::make_shared<TConexaoDireta>(db, Dialeto_MySQL()));
            q.SetSQL(QStringLiteral("select compilacao_atual_food, compilacao_atual_store, caminho_servidor1_ftp, "
                                    "caminho_servidor2_ftp, compilacao_n_atual from atualizacao"));
            q.Open();
            if (q.IsEmpty()) throw std::runtime_error("Registro de atualização não encontrado.");
            // Fields are read by position, so these indexes must follow the order of the columns
            // in the select above.
            v.Compilacao_Atual_Food = q.Fields(0).AsString().trimmed();
            v.Compilacao_Atual_Store = q.Fields(1).AsString().trimmed();
            v.Servidor1_Ftp = q.Fields(2).AsString().trimmed();
            v.Servidor2_Ftp = q.Fields(3).AsString().trimmed();
            const QString nova = q.Fields(4).AsString().trimmed();
            if (Ler_Ini(ini, kIni_DESATIVAR_ATU_AUTO_) == QLatin1String("0") &&
                Comparar_Compilacoes(nova, versaoPrograma) > 0) {
                v.Compilacao_Nova = nova;
                if (Ler_Ini(ini, kIni_NAO_DESEJA_ATUALIZAR_COMPILACAO).trimmed() != nova) v.Atualizacao_Pendente = true;
            }
            // Blank addresses are not written, so the ones saved by an earlier run survive an
            // incomplete record.
            if (!v.Servidor1_Ftp.isEmpty()) Gravar_Ini(ini, kIni_servidor1_ftp, v.Servidor1_Ftp);
            if (!v.Servidor2_Ftp.isEmpty()) Gravar_Ini(ini, kIni_servidor2_ftp, v.Servidor2_Ftp);
            r.lido = true;
        } catch (const std::exception &e) {
            r.erro = Mensagem_Do_Erro(e, QStringLiteral("ler o registro de atualização"));
            // A failure can come late, for instance from a malformed build number, so both update
            // variables are reset to keep a half-read record from offering an update.
            v.Atualizacao_Pendente = false;
            v.Compilacao_Nova.clear();
        }
        db.close();
    }
    // This has to come after the block above: Qt requires that no QSqlDatabase or query still uses
    // a connection when it is removed, and db and q end with that block.
    QSqlDatabase::removeDatabase(nome);
    return r;
}

// The live connection's settings come first and endereco.ini serves only while the connection has
// no host. The result looks like "servidor:3306/loja", and Mensagem_Erro_Nuvem cuts it at the
// slash, so the format must be kept. Without a host it is empty.
QString Nome_Servidor_Nuvem() {
    const QSqlDatabase db = Conexao_Nuvem();
    QString host, banco;
    int porta = 3306;
    if (db.isValid() && !db.hostName().isEmpty()) {
        host = db.hostName();
        // Qt reports -1 for a port that was never set, which is shown as 3306.
        porta = db.port() > 0 ? db.port() : 3306;
        banco = db.databaseName();
    } else if (Variaveis().inicio.Ini_Endereco) {
        host = Ler_Ini(Ini_Endereco(), kEnd_servidor_host).trimmed();
        porta = Ler_Ini(Ini_Endereco(), kEnd_servidor_host_porta).trimmed().toInt();
        if (porta <= 0) porta = 3306;
        banco = Ler_Ini(Ini_Endereco(), kEnd_servidor_banco).trimmed();
    }
    if (host.isEmpty()) return QString();
    return QStringLiteral("%1:%2/%3").arg(host).arg(porta).arg(banco);
}

namespace {

// The login the server refused, as it names it ('loja'@'localhost': the address it saw tells
// which of its accounts it matched), else the user endereco.ini gives.
QString usuarioRecusado(const QString &textoServidor) {
    // The longer alternative stands first so that 'loja'@'localhost' is captured whole; with the
    // order reversed the match would stop at 'loja' and lose the address.
    static const QRegularExpression usuario(QStringLiteral("for user ('[^']*'@'[^']*'|'[^']*')"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = usuario.match(textoServidor);
    if (m.hasMatch()) return m.captured(1);
    const QSqlDatabase db = Conexao_Nuvem();
    if (db.isValid() && !db.userName().isEmpty()) return QLatin1Char('\'') + db.userName() + QLatin1Char('\'');
    if (Variaveis().inicio.Ini_Endereco) return QLatin1Char('\'') + Ler_Ini(Ini_Endereco(), kEnd_servidor_usuario).trimmed() + QLatin1Char('\'');
    return QString();
}

bool loginRecusado(const QString &textoServidor) { return textoServidor.contains(QLatin1String("ACCESS DENIED"), Qt::CaseInsensitive); }

} // namespace

// The branches are tried in order and the first match wins. Matching uses the upper-case copy, so
// phrases given to contem must be in capitals, while names are captured from the original text to
// keep their own case.
QString Mensagem_Erro_Nuvem(const QString &textoServidor, const QString &outroServidor) {
    const QString t = textoServidor.toUpper();
    const QString servidor = outroServidor.isEmpty() ? Nome_Servidor_Nuvem() : outroServidor;
    // "servidor:3306/loja" is cut at the first slash into the database "loja" and the machine
    // "servidor:3306".
    const QString banco = servidor.section(QLatin1Char('/'), 1);
    const QString maquina = servidor.section(QLatin1Char('/'), 0, 0);
    auto contem = [&t](std::initializer_list<const char *> partes) {
        for (const char *p : partes)
            if (t.contains(QLatin1String(p))) return true;
        return false;
    };
    QString portugues;
    if (contem({"NO DATABASE SELECTED"})) {
        portugues = QStringLiteral("endereco.ini não nomeia o banco de dados da nuvem (servidor_banco).");
    } else if (contem({"ACCESS DENIED"})) {
        portugues = QStringLiteral("O servidor da nuvem %1 recusou o login do usuário %2: a senha não confere ou esse usuário "
                                   "não tem acesso ao banco %3 a partir deste computador. Confira servidor_usuario e "
                                   "servidor_senha em endereco.ini e a permissão desse usuário no servidor (GRANT).")
                        .arg(maquina, usuarioRecusado(textoServidor), banco);
    } else if (contem({"UNKNOWN DATABASE"})) {
        portugues = QStringLiteral("O banco de dados %1 não existe no servidor da nuvem %2. Crie-o no servidor "
                                   "(CREATE DATABASE) ou corrija servidor_banco em endereco.ini; depois crie as tabelas em %3.")
                        .arg(banco, maquina, kCaminhoCriarTabelasNuvem);
    } else if (contem({"CAN'T CONNECT", "UNKNOWN MYSQL SERVER HOST", "UNKNOWN SERVER HOST", "LOST CONNECTION", "GONE AWAY",
                       "CONNECTION REFUSED", "NOT CONNECTED", "TIMED OUT"})) {
        portugues = QStringLiteral("O servidor da nuvem %1 não respondeu. Confira se ele está ligado e alcançável desta rede, "
                                   "e servidor_host e servidor_host_porta em endereco.ini. Enquanto isso as gravações "
                                   "esperam na fila e vão quando ele responder.")
                        .arg(maquina);
    } else if (contem({"DOESN'T EXIST"})) {
        // The optional group drops the database prefix, so "Table 'loja.vendas' doesn't exist"
        // yields "vendas". If no name is found the message says "pedida" in its place.
        static const QRegularExpression tabela(QStringLiteral("TABLE '(?:[^'.]*\\.)?([^']+)'"),
                                               QRegularExpression::CaseInsensitiveOption);
        const QString nome = tabela.match(textoServidor).captured(1);
        portugues = QStringLiteral("O banco de dados da nuvem %1 não tem a tabela %2. Crie as tabelas que faltam em %3.")
                        .arg(servidor, nome.isEmpty() ? QStringLiteral("pedida") : nome, kCaminhoCriarTabelasNuvem);
    } else if (contem({"UNKNOWN COLUMN"})) {
        static const QRegularExpression coluna(QStringLiteral("UNKNOWN COLUMN '([^']+)'"), QRegularExpression::CaseInsensitiveOption);
        portugues = QStringLiteral("Uma tabela do banco de dados da nuvem %1 não tem a coluna %2. Complete as tabelas em %3.")
                        .arg(servidor, coluna.match(textoServidor).captured(1), kCaminhoCriarTabelasNuvem);
    } else {
        portugues = QStringLiteral("O banco de dados da nuvem %1 recusou a operação.").arg(servidor);
    }
    return Mensagem_Servidor(portugues, textoServidor);
}

// Nivel_Replicacao is what was configured and Nivel_Estacao what this run can still do, so a
// configured cloud that was given up reaches the branches giving the reason. Their order matters:
// Reagir_Dono_Nuvem records missing tables together with a connection error, and the tables must
// be tested first or the line would blame a server that did answer.
QString Texto_Estado_Nuvem(int pendentes) {
    const TModoNuvem &m = Modo_Nuvem();
    if (m.Nivel_Replicacao < 2) return QString();
    const QString servidor = Nome_Servidor_Nuvem();
    QString texto;
    if (Nuvem_Conectada() && m.Nivel_Estacao >= 2) {
        texto = QStringLiteral("Nuvem conectada: %1").arg(servidor);
        if (!m.Tabelas_Ausentes.isEmpty())
            texto += QStringLiteral(" (faltam %1 tabela(s): \"Criar tabelas na nuvem\" nas Configurações)").arg(m.Tabelas_Ausentes.size());
    } else if (m.Sem_Internet) {
        texto = QStringLiteral("Sem internet (%1 não respondeu): nuvem %2 não tentada")
                    .arg(Ler_Ini(Ini_Configuracoes(), kIni_SITE_INTERNET).trimmed(), servidor);
    } else if (m.Banco_Alheio) {
        texto = QStringLiteral("Nuvem %1 de outra empresa (CNPJ não confere): só banco local").arg(servidor);
    } else if (!m.Tabelas_Ausentes.isEmpty()) {
        texto = QStringLiteral("Nuvem %1 sem as tabelas do programa: \"Criar tabelas na nuvem\" nas Configurações").arg(servidor);
    } else if (servidor.isEmpty()) {
        texto = QStringLiteral("Nuvem não configurada em endereco.ini (servidor_host)");
    } else if (loginRecusado(m.Erro_Conexao)) {
        texto = QStringLiteral("Servidor da nuvem %1 recusou o login do usuário %2: só banco local").arg(servidor, usuarioRecusado(m.Erro_Conexao));
        if (m.Proxima_Tentativa.isValid())
            texto += QStringLiteral(" (nova tentativa às %1; \"Testar conexão\" nas Configurações tenta agora)")
                         .arg(m.Proxima_Tentativa.toString(QStringLiteral("HH:mm")));
    } else {
        texto = QStringLiteral("Servidor da nuvem %1 não respondeu: só banco local").arg(servidor);
        // The line says so until the scheduler's next try, even when the server is back by then.
        if (m.Proxima_Tentativa.isValid())
            texto += QStringLiteral(" (nova tentativa às %1; \"Testar conexão\" nas Configurações tenta agora)")
                         .arg(m.Proxima_Tentativa.toString(QStringLiteral("HH:mm")));
    }
    // The count is added to whichever state was chosen above, connected or not, with a singular
    // form for 1. Three waiting writes add " - 3 gravações aguardando envio", and zero adds
    // nothing.
    if (pendentes > 0)
        texto += pendentes == 1 ? QStringLiteral(" - 1 gravação aguardando envio") : QStringLiteral(" - %1 gravações aguardando envio").arg(pendentes);
    return texto;
}
