#pragma once
// Signatures checked by the machine's own openssl and xmlsec1: a command run with its output, and
// a test folder holding a fresh self-signed key and certificate.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace xmlsec_teste {

struct Saida {
    int codigo = -1;
    std::string texto;
};

// Runs a command of the machine; a command that cannot start fails the test (no skip).
inline Saida Executar(const QString &programa, const QStringList &argumentos) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << programa.toStdString() << " não pôde ser iniciado (scripts/install-deps --tests)";
        return {};
    }
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll().toStdString()};
}

// The fixture Base with a temporary folder in which openssl made key.pem and cert.pem.
template <class Base = ::testing::Test>
class ComCertificado : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        ASSERT_TRUE(dir_.isValid());
        const Saida s = Executar("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                             Caminho("key.pem"), "-out", Caminho("cert.pem"), "-days", "2", "-subj",
                                             "/CN=VelkaroFood Teste"});
        ASSERT_EQ(s.codigo, 0) << s.texto;
    }
    QString Caminho(const QString &nome) const { return QDir(dir_.path()).filePath(nome); }
    void Gravar(const QString &nome, const std::string &texto) {
        QFile f(Caminho(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.data(), static_cast<qint64>(texto.size()));
    }
    std::string Ler(const QString &nome) {
        QFile f(Caminho(nome));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll().toStdString();
    }
    // xmlsec1's check of a signed file against the certificate, infNFe's Id being the reference.
    Saida Verificar(const QString &nome) {
        return Executar("xmlsec1", {"--verify", "--trusted-pem", Caminho("cert.pem"), "--id-attr:Id",
                                    "http://www.portalfiscal.inf.br/nfe:infNFe", Caminho(nome)});
    }

    QTemporaryDir dir_;
};

} // namespace xmlsec_teste
