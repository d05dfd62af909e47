// The picture upload thread against a real FTP server on 127.0.0.1 and a real database file.

#include "shell/backup/envio_imagens.h"
#include "support/banco_teste.h"
#include "support/servidor_ftp.h"
#include "support/base/prazo_teste.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class EnvioImagensTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ftp.iniciado()) << ftp.erro().toStdString();
        banco.pasta().definir(QStringLiteral("ftp_endereco_HOST"), QStringLiteral("127.0.0.1"));
        banco.pasta().definir(QStringLiteral("ftp_endereco_PORT"), QString::number(ftp.porta()));
        banco.pasta().definir(QStringLiteral("ftp_endereco_USER"), QStringLiteral("cardapio"));
        banco.pasta().definir(QStringLiteral("ftp_endereco_PASS"), QStringLiteral("s3nha"));
        banco.pasta().definir(QStringLiteral("pasta_imagens"), QStringLiteral("fotos"));
        if (banco.valor(QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = 'PRODUTOS' "
                                       "and rdb$field_name = 'PROCESSAR'")) == QStringLiteral("0"))
            banco.executar(QStringLiteral("alter table produtos add processar D_INTEIRO DEFAULT 0"));
        QDir().mkpath(banco.pasta().arquivo(QStringLiteral("fotos")));
    }

    void produto(const QString &codigo, bool comFoto) {
        banco.executar(QStringLiteral("insert into produtos (codigo, processar) values ('%1', 1)").arg(codigo));
        if (comFoto) gravarFoto(codigo);
    }
    void gravarFoto(const QString &codigo) {
        QFile f(banco.pasta().arquivo(QStringLiteral("fotos/") + codigo + QStringLiteral(".bmp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM foto " + codigo.toUtf8());
    }
    int marcados() { return banco.valor(QStringLiteral("select count(*) from produtos where processar = 1")).toInt(); }
    bool esperarNenhumMarcado(int ms) {
        QDeadlineTimer prazo(ms);
        while (marcados() > 0 && !prazo.hasExpired()) QTest::qWait(50);
        return marcados() == 0;
    }
    QByteArray remoto(const QString &codigo) {
        QFile f(ftp.arquivo(QStringLiteral("www/img_cardapio/12345678000195_") + codigo + QStringLiteral(".bmp")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    ServidorFtpTeste ftp{QStringLiteral("cardapio"), QStringLiteral("s3nha")};
    BancoTeste banco;
};

TEST_F(EnvioImagensTest, UploadsFlaggedPicturesWhileRunningAndClearsTheFlags) {
    produto(QStringLiteral("10"), true);
    produto(QStringLiteral("20"), false);          // no picture: flag cleared, nothing sent
    produto(QStringLiteral("../../fora"), true);   // not a plain name: never used as a path
    TMyThread thread(banco.dm().banco, QStringLiteral("12.345.678/0001-95"));
    thread.Intervalo = 200;
    thread.start();
    ASSERT_TRUE(esperarNenhumMarcado(10000));
    EXPECT_EQ(remoto(QStringLiteral("10")), QByteArray("BM foto 10"));
    EXPECT_TRUE(remoto(QStringLiteral("20")).isEmpty());
    const QStringList enviados = QDir(ftp.arquivo(QStringLiteral("www/img_cardapio"))).entryList(QDir::Files);
    EXPECT_EQ(enviados, QStringList{QStringLiteral("12345678000195_10.bmp")});

    // A product saved while the register is open goes out on a later pass.
    produto(QStringLiteral("30"), true);
    ASSERT_TRUE(esperarNenhumMarcado(10000));
    EXPECT_EQ(remoto(QStringLiteral("30")), QByteArray("BM foto 30"));

    thread.Terminar();
    ASSERT_TRUE(thread.wait(kPrazoTeste));
    EXPECT_TRUE(thread.Erro().isEmpty()) << thread.Erro().toStdString();
}

TEST_F(EnvioImagensTest, AnUnreachableServerEndsTheThreadAndKeepsTheFlag) {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const int porta = s.serverPort();
    s.close();
    banco.pasta().definir(QStringLiteral("ftp_endereco_PORT"), QString::number(porta));
    produto(QStringLiteral("10"), true);
    TMyThread thread(banco.dm().banco, QStringLiteral("12345678000195"));
    thread.Intervalo = 200;
    thread.start();
    ASSERT_TRUE(thread.wait(kPrazoTeste)) << "the thread ends by itself on an error";
    EXPECT_FALSE(thread.Erro().isEmpty());
    EXPECT_EQ(marcados(), 1);
}

}  // namespace
