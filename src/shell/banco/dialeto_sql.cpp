#include "shell/banco/dialeto_sql.h"

#include "shell/banco/conexao_encerrada.h"

#include <QDateTime>
#include <QSqlError>

#include <cstdio>

namespace {

bool contem(const QString &texto, std::initializer_list<const char *> partes) {
    for (const char *p : partes)
        if (texto.contains(QLatin1String(p))) return true;
    return false;
}

ErroBanco montar(const QString &acao, const QString &textoDriver, bool perdida, bool conflito) {
    QString mensagem;
    if (perdida)
        mensagem = QStringLiteral("A conexão com o banco de dados foi perdida (%1). Verifique o servidor e a rede.").arg(acao);
    else if (conflito)
        mensagem = QStringLiteral("O registro está sendo alterado por outra estação (%1). Tente novamente.").arg(acao);
    else
        mensagem = QStringLiteral("Erro no banco de dados (%1).").arg(acao);
    if (!textoDriver.trimmed().isEmpty()) mensagem += QLatin1Char('\n') + textoDriver.trimmed();
    return ErroBanco(mensagem, textoDriver, perdida, conflito);
}

class TDialetoFirebird final : public TDialetoSql {
public:
    QString Nome() const override { return QStringLiteral("Firebird"); }
    QString Valor(const TValorSql &valor) const override { return Sql_Firebird(valor); }
    QString Opcoes_Tabela() const override { return {}; }
    QString Insert_Se_Ausente(const QString &tabela, const QStringList &colunas, const QStringList &valores,
                              const QString &condicao) const override {
        return QStringLiteral("insert into %1 (%2) select %3 from rdb$database where not exists (select 1 from %1 where %4)")
            .arg(tabela, colunas.join(QLatin1Char(',')), valores.join(QLatin1Char(',')), condicao);
    }
    QString Bloquear_Linhas(const QString &select) const override { return select + QStringLiteral(" with lock"); }
    ErroBanco Erro(const QString &acao, const QSqlError &erro) const override { return Erro_Banco_De(acao, erro.text()); }
    // 452 is Firebird's CHAR (the low bit marks a nullable column).
    bool Texto_Fixo(int tipoDriver) const override { return (tipoDriver & ~1) == 452; }
};

class TDialetoMySQL final : public TDialetoSql {
public:
    QString Nome() const override { return QStringLiteral("MySQL"); }
    QString Valor(const TValorSql &valor) const override { return Sql_MySQL(valor); }
    // Converted first, so that the binary collation fits the literal whatever the connection's
    // character set; a utf8 (utf8mb3) column is compared in utf8mb4 then. The binary collation
    // pads with blanks, as Firebird compares CHAR.
    QString Valor_Comparado(const TValorSql &valor) const override {
        if (valor.tipo() != TipoValorSql::Texto) return Valor(valor);
        return QStringLiteral("convert(%1 using utf8mb4) collate utf8mb4_bin").arg(Valor(valor));
    }
    QString Opcoes_Tabela() const override {
        return QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_unicode_ci");
    }
    QString Insert_Se_Ausente(const QString &tabela, const QStringList &colunas, const QStringList &valores,
                              const QString &condicao) const override {
        return QStringLiteral("insert into %1 (%2) select %3 from dual where not exists (select 1 from %1 where %4)")
            .arg(tabela, colunas.join(QLatin1Char(',')), valores.join(QLatin1Char(',')), condicao);
    }
    QString Bloquear_Linhas(const QString &select) const override { return select + QStringLiteral(" for update"); }
    ErroBanco Erro(const QString &acao, const QSqlError &erro) const override {
        // The client library's numbers: 2002/2003 cannot connect, 2006 server gone, 2013 lost
        // during the query, 2055 lost at a system call; 1205 lock wait time-out, 1213 deadlock.
        const QString codigo = erro.nativeErrorCode();
        const QString t = erro.text().toUpper();
        const bool perdida = codigo == QLatin1String("2002") || codigo == QLatin1String("2003") ||
                             codigo == QLatin1String("2006") || codigo == QLatin1String("2013") ||
                             codigo == QLatin1String("2055") ||
                             contem(t, {"SERVER HAS GONE AWAY", "LOST CONNECTION", "CAN'T CONNECT", "NOT CONNECTED"}) ||
                             (erro.type() == QSqlError::ConnectionError);
        const bool conflito = codigo == QLatin1String("1205") || codigo == QLatin1String("1213") ||
                              contem(t, {"DEADLOCK", "LOCK WAIT TIMEOUT"});
        return montar(acao, erro.text(), perdida, conflito);
    }
    bool Texto_Fixo(int) const override { return false; }
};

}  // namespace

ErroBanco Erro_Banco_De(const QString &acao, const QString &textoDriver) {
    const QString t = textoDriver.toUpper();
    const bool perdida = contem(t, {"NETWORK REQUEST", "ERROR READING DATA", "ERROR WRITING DATA", "CONNECTION SHUTDOWN",
                                    "CONNECTION LOST", "CONNECTION REJECTED", "DATABASE SHUTDOWN", "NOT CONNECTED",
                                    "CONNECTION IS NOT OPEN", "INVALID DATABASE HANDLE", "NO ACTIVE CONNECTION"});
    // A wait for another transaction's row, ended by the server (a lock time-out) or not, is a
    // conflict; whether the whole wait ran out is told by Classificar_Espera.
    const bool conflito = contem(t, {"UPDATE CONFLICTS", "LOCK CONFLICT", "DEADLOCK", "CONCURRENT UPDATE", "LOCK TIME-OUT"});
    return montar(acao, textoDriver, perdida, conflito);
}

bool Conexao_Encerrada_No_Servidor(const ErroBanco &erro) {
    // A write that fails at once found the socket closed by the other end: a network that went
    // silent takes writes and only lets reads wait.
    return erro.conexaoPerdida() && contem(erro.textoServidor().toUpper(), {"CONNECTION SHUTDOWN", "INVALID DATABASE HANDLE",
                                                                            "NO ACTIVE CONNECTION", "ERROR WRITING DATA"});
}

QString Mensagem_Conexao_Reaberta() {
    return QStringLiteral("A conexão com o banco de dados foi perdida e já foi aberta de novo. "
                          "A última gravação não foi feita; confira e faça de novo.");
}

void Registrar_Erro_Banco(const ErroBanco &erro) {
    std::fprintf(stderr, "%s %s [%s]\n", qPrintable(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))),
                 qPrintable(erro.mensagem().simplified()), qPrintable(erro.textoServidor().simplified()));
}

const TDialetoSql &Dialeto_Firebird() {
    static const TDialetoFirebird d;
    return d;
}

const TDialetoSql &Dialeto_MySQL() {
    static const TDialetoMySQL d;
    return d;
}
