/*
 * Uploads the pictures of flagged products and clears their flags, once per call or repeatedly
 * from a thread. TMyThread::run opens its own database and FTP connections, then alternates passes
 * of Enviar_Imagens_Marcadas with a timed wait until a pass fails or Terminar is called. The mutex
 * guards the stop flag and the error text, and is not held during a pass.
 */
#include "shell/backup/envio_imagens.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/banco/banco_criacao.h"
#include "shell/banco/dm2.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

namespace {

// A relative setting is taken from the program folder: "fotos\menu" becomes "fotos/menu" below it,
// while "C:\fotos" is used as "C:/fotos".
QString pastaImagens() {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    QString pasta = Ler_Ini(ini, kIni_pasta_imagens).trimmed();
    pasta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::isAbsolutePath(pasta) ? pasta : Caminho_Programa(pasta);
}

// A product code used as a file name, here and on the server, must stay one plain name.
bool codigoSeguro(const QString &codigo) {
    // The first character may not be a dot, and slashes, spaces and empty codes fail: "789.1"
    // passes, ".a" and "a/b" do not, and "a..b" falls to the second test.
    static const QRegularExpression permitido(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
    return permitido.match(codigo).hasMatch() && !codigo.contains(QLatin1String(".."));
}

}  // namespace

bool Enviar_Imagens_Marcadas(TConexaoSql &banco, TClienteFtp &ftp, const QString &cnpj, QString &erro) {
    try {
        TConsulta marcados(banco);
        marcados.SetSQL(QStringLiteral("select codigo from produtos where processar = 1"));
        marcados.Open();
        QStringList codigos;
        // The codes are all collected and the query closed before the loop below updates the same
        // table.
        for (; !marcados.Eof(); marcados.Next()) codigos << marcados.Fields(0).AsString().trimmed();
        marcados.Close();
        const QString pasta = pastaImagens();
        const QString digitos = SomenteNumeros(cnpj);
        TConsulta baixa(banco);
        for (const QString &codigo : codigos) {
            if (codigoSeguro(codigo)) {
                const QString arquivo = pasta + QLatin1Char('/') + codigo + QStringLiteral(".bmp");
                if (QFileInfo::exists(arquivo)) {
                    const ResultadoFtp r = ftp.Enviar(
                        arquivo, QStringLiteral("/www/img_cardapio/") + digitos + QLatin1Char('_') + codigo + QStringLiteral(".bmp"));
                    if (!r.ok()) {
                        erro = r.erro;
                        return false;
                    }
                }
            }
            // Also reached when the code was refused or has no picture; left at 1, such a product
            // would be picked again in every pass.
            baixa.SetSQL(QStringLiteral("update produtos set processar = 0 where codigo = ?"));
            baixa.AddParam(codigo);
            baixa.ExecSQL();
        }
    } catch (const ErroBanco &e) {
        erro = e.textoServidor().isEmpty() ? e.mensagem() : e.textoServidor();
        return false;
    }
    return true;
}

TMyThread::TMyThread(const TBancoLocal &banco, const QString &cnpj, QObject *parent)
    : QThread(parent), nomeBanco_(banco.DatabaseName()), cnpj_(cnpj) {}

// run uses the members, so destruction blocks until the last pass is over, which can take as long
// as its uploads.
TMyThread::~TMyThread() {
    Terminar();
    wait();
}

void TMyThread::Terminar() {
    QMutexLocker trava(&mutex_);
    // Set under the mutex that run holds from its test of the flag until it waits, so the wake-up
    // cannot be lost in between.
    terminar_ = true;
    acordar_.wakeAll();
}

QString TMyThread::Erro() const {
    QMutexLocker trava(&mutex_);
    return erro_;
}

void TMyThread::run() {
    const QString nomeConexao = QStringLiteral("envio_imagens_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString erro;
    {
        // A Qt database connection may be used only in the thread that opened it, hence one
        // created here under a unique name.
        QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nomeConexao);
        banco.setDatabaseName(nomeBanco_);
        banco.setUserName(Usuario_Banco());
        banco.setPassword(Senha_Banco());
        banco.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        Preparar_Chamada_Firebird();
        if (!banco.open()) {
            erro = banco.lastError().text();
        } else {
            ConfiguracaoFtp cfg = Ler_Configuracao_Ftp();
            cfg.ativo = true;
            TClienteFtp ftp(cfg);
            TConexaoDireta conexao(banco, Dialeto_Firebird());
            bool ok = true;
            for (;;) {
                ok = Enviar_Imagens_Marcadas(conexao, ftp, cnpj_, erro);
                // Locked only after the pass, so Terminar and Erro need not wait for uploads. A
                // stop requested during a pass ends the loop without another.
                QMutexLocker trava(&mutex_);
                if (!ok || terminar_) break;
                acordar_.wait(&mutex_, static_cast<unsigned long>(Intervalo));
                if (terminar_) {
                    // The last pass may be long, so the mutex is released before it.
                    trava.unlock();
                    // Asked to end while waiting: one last pass for what was saved meanwhile.
                    ok = Enviar_Imagens_Marcadas(conexao, ftp, cnpj_, erro);
                    break;
                }
            }
            ftp.Desconectar();
            Preparar_Chamada_Firebird();
            banco.close();
        }
    }
    // Must follow the inner block: Qt expects no QSqlDatabase copy to be alive when the connection
    // is removed.
    QSqlDatabase::removeDatabase(nomeConexao);
    QMutexLocker trava(&mutex_);
    erro_ = erro;
}
