#include "support/banco_teste.h"

#include "shell/banco/chave_primaria.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ibase.h>
#include <mutex>

namespace {
// Test databases skip the flush to disk at each commit: a test needs its commits seen by other
// connections, not kept through a power cut, and the flushes would dominate the run time.
void desligarGravacaoForcada(const QString &arquivo) {
    const QByteArray nome = QFile::encodeName(arquivo);
    const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A',
                        isc_dpb_force_write, 1, 0};
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    if (isc_attach_database(status, static_cast<short>(nome.size()), nome.constData(), &db, sizeof dpb, dpb)) {
        ADD_FAILURE() << "could not turn forced writes off on the template database";
        return;
    }
    isc_detach_database(status, &db);
}
} // namespace

QString BancoTeste::modelo() {
    static QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/velkaro-modelo-XXXXXX"));
    static std::once_flag feito;
    static QString arquivo;
    std::call_once(feito, [] {
        EnderecoBanco e;
        e.embutido = true;
        e.caminho = pasta.filePath(QStringLiteral("modelo.fdb"));
        Criar_Banco_Completo(e, QStringLiteral("SYSDBA"), QString());
        desligarGravacaoForcada(e.caminho);
        arquivo = e.caminho;
    });
    return arquivo;
}

BancoTeste::BancoTeste() {
    const QString destino = pasta_.arquivo(QStringLiteral("banco.fdb"));
    if (!QFile::copy(modelo(), destino)) throw std::runtime_error("não foi possível copiar o banco modelo");
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
    dm_ = std::make_unique<TDM2>();
    EnderecoBanco e;
    e.embutido = true;
    e.caminho = destino;
    dm_->Conectar(e, QStringLiteral("SYSDBA"), QString());
    anterior_ = DM2;
    DM2 = dm_.get();
}

BancoTeste::~BancoTeste() {
    Liberar_Queries();
    DM2 = anterior_;
    dm_.reset();
}

QString BancoTeste::caminho() const { return pasta_.arquivo(QStringLiteral("banco.fdb")); }

void BancoTeste::executar(const QString &sql) {
    auto q = dm_->Nova_Consulta();
    q->SetSQL(sql);
    try {
        q->ExecSQL();
    } catch (const ErroBanco &e) {
        ADD_FAILURE() << e.mensagem().toStdString();
    }
}

QString BancoTeste::valor(const QString &sql) {
    auto q = dm_->Nova_Consulta();
    q->SetSQL(sql);
    try {
        q->Open();
    } catch (const ErroBanco &e) {
        ADD_FAILURE() << e.mensagem().toStdString();
        return {};
    }
    return q->Eof() ? QString() : q->Fields(0).AsString();
}

void BancoTeste::executarPorOutraConexao(const QString &sql) {
    const QString nome = QStringLiteral("banco_teste_outra_estacao");
    {
        QSqlDatabase db = dm_->banco.Nova_Conexao(nome);
        QSqlQuery q(db);
        if (!q.exec(sql)) ADD_FAILURE() << q.lastError().text().toStdString();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
}
