#include "support/base/pki_teste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace pki_teste {
namespace {

const char *kConfig = R"([ req ]
distinguished_name = dn
prompt = no
[ dn ]
CN = ignorado
[ ca ]
default_ca = ca_teste
[ ca_teste ]
dir = %1
database = $dir/index.txt
serial = $dir/serial
new_certs_dir = $dir/novos
default_md = sha256
policy = qualquer
unique_subject = no
email_in_dn = no
[ qualquer ]
commonName = supplied
organizationName = optional
organizationalUnitName = optional
countryName = optional
[ ext_ca ]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[ ext_servidor ]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1
[ ext_empresa ]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation, keyEncipherment
extendedKeyUsage = clientAuth, emailProtection
[ ext_empresa_alternativo ]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation, keyEncipherment
extendedKeyUsage = clientAuth, emailProtection
subjectAltName = otherName:2.16.76.1.3.4;OCTETSTRING:010119801234567890900000000000000000000000000000, otherName:2.16.76.1.3.3;OCTETSTRING:11222333000262
[ ext_ecpf ]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation, keyEncipherment
extendedKeyUsage = clientAuth, emailProtection
subjectAltName = otherName:2.16.76.1.3.1;OCTETSTRING:0101198012345678909000000000000000000000000
)";

class Construtor {
public:
    explicit Construtor(Pki &p) : p_(p) {}

    bool executar(const QStringList &args) {
        QProcess proc;
        proc.setProcessChannelMode(QProcess::MergedChannels);
        proc.start(QStringLiteral("openssl"), args);
        if (!proc.waitForStarted(10000)) {
            p_.erro = QStringLiteral("openssl não pôde ser iniciado");
            return false;
        }
        proc.waitForFinished(60000);
        if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
            p_.erro = QStringLiteral("openssl %1: %2").arg(args.join(' '), QString::fromLocal8Bit(proc.readAll()));
            return false;
        }
        return true;
    }

    QString c(const QString &nome) const { return QDir(p_.pasta).filePath(nome); }

    bool autoridade(const QString &nome, const QString &sujeito) {
        return executar({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", c(nome + ".key"), "-out",
                         c(nome + ".pem"), "-days", "3650", "-subj", sujeito, "-config", c("openssl.cnf"),
                         "-extensions", "ext_ca"});
    }

    // A key and a certificate of the authority; the dates are the validity's ends (UTC).
    bool emitir(const QString &nome, const QString &autoridade, const QString &sujeito, const QString &extensoes,
                const QString &serie, const QDateTime &inicio, const QDateTime &fim) {
        QFile::remove(c("index.txt"));
        QFile idx(c("index.txt"));
        QFile ser(c("serial"));
        if (!idx.open(QIODevice::WriteOnly) || !ser.open(QIODevice::WriteOnly)) {
            p_.erro = QStringLiteral("pasta da PKI de teste não gravável");
            return false;
        }
        idx.close();
        ser.write(serie.toLatin1() + '\n');
        ser.close();
        const QString f = QStringLiteral("yyyyMMddHHmmss'Z'");
        return executar({"req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", c(nome + ".key"), "-out",
                         c(nome + ".csr"), "-subj", sujeito, "-config", c("openssl.cnf")}) &&
               executar({"ca", "-batch", "-notext", "-preserveDN", "-config", c("openssl.cnf"), "-cert",
                         c(autoridade + ".pem"), "-keyfile", c(autoridade + ".key"), "-in", c(nome + ".csr"), "-out",
                         c(nome + ".pem"), "-extensions", extensoes, "-startdate", inicio.toUTC().toString(f),
                         "-enddate", fim.toUTC().toString(f)});
    }

    bool empresa(Empresa &e, const QString &nome, const QString &autoridade, const QString &sujeito,
                 const QString &extensoes, const QString &serie, const QDateTime &inicio, const QDateTime &fim,
                 const QString &documento, const QString &razao) {
        if (!emitir(nome, autoridade, sujeito, extensoes, serie, inicio, fim)) return false;
        e.arquivo = c(QStringLiteral("pfx/") + nome + QStringLiteral(".pfx"));
        e.serie = serie;
        e.documento = documento;
        e.razao = razao;
        e.vencimento = fim.toUTC();
        return executar({"pkcs12", "-export", "-inkey", c(nome + ".key"), "-in", c(nome + ".pem"), "-certfile",
                         c(autoridade + ".pem"), "-out", e.arquivo, "-passout", "pass:" + p_.senha, "-name", razao});
    }

    void construir() {
        QDir().mkpath(c("novos"));
        QDir().mkpath(c("pfx"));
        QFile cfg(c("openssl.cnf"));
        if (!cfg.open(QIODevice::WriteOnly)) {
            p_.erro = QStringLiteral("pasta da PKI de teste não gravável");
            return;
        }
        cfg.write(QString::fromLatin1(kConfig).arg(p_.pasta).toUtf8());
        cfg.close();
        const QDateTime agora = QDateTime::currentDateTimeUtc();
        const QDateTime ontem = agora.addDays(-1), ano = agora.addDays(365);
        p_.ca = c("ca.pem");
        p_.caChave = c("ca.key");
        p_.servidorCert = c("servidor.pem");
        p_.servidorChave = c("servidor.key");
        p_.outraCa = c("outra_ca.pem");
        p_.outraServidorCert = c("outro_servidor.pem");
        p_.outraServidorChave = c("outro_servidor.key");
        const QString dn = QStringLiteral("/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=");
        const bool ok =
            autoridade("ca", "/C=BR/O=ICP-Brasil/OU=Teste/CN=AC VELKARO TESTE RFB v5") &&
            autoridade("outra_ca", "/C=BR/O=Outra/CN=AC DESCONHECIDA") &&
            emitir("servidor", "ca", "/C=BR/O=SEFAZ Teste/CN=127.0.0.1", "ext_servidor", "1001", ontem, ano) &&
            emitir("outro_servidor", "outra_ca", "/C=BR/O=Falso/CN=127.0.0.1", "ext_servidor", "1002", ontem, ano) &&
            empresa(p_.cnpjNoNome, "01_empresa_nome", "ca", dn + "EMPRESA TESTE LTDA:11222333000181", "ext_empresa",
                    "0A1B2C3D4E5F6071", ontem, ano, "11222333000181", "EMPRESA TESTE LTDA") &&
            empresa(p_.cnpjNasAlternativas, "02_empresa_alternativos", "ca", dn + "FILIAL TESTE LTDA",
                    "ext_empresa_alternativo", "8F00AA11BB22CC33", ontem, ano, "11222333000262", "FILIAL TESTE LTDA") &&
            empresa(p_.ecpf, "03_ecpf", "ca", QStringLiteral("/C=BR/O=ICP-Brasil/OU=Certificado PF A1/CN=FULANO DE TAL"),
                    "ext_ecpf", "3C3C3C3C", ontem, ano, "12345678909", "FULANO DE TAL") &&
            empresa(p_.vencido, "04_vencido", "ca", dn + "EMPRESA VENCIDA LTDA:11222333000181", "ext_empresa",
                    "4D4D4D4D", agora.addDays(-400), agora.addDays(-5), "11222333000181", "EMPRESA VENCIDA LTDA") &&
            empresa(p_.quaseVencendo, "05_quase_vencendo", "ca", dn + "EMPRESA QUASE LTDA:11222333000181",
                    "ext_empresa", "5E5E5E5E", agora.addDays(-300), agora.addDays(10).addSecs(3600),
                    "11222333000181", "EMPRESA QUASE LTDA") &&
            empresa(p_.outraRaiz, "06_outra_raiz", "ca", dn + "OUTRA EMPRESA SA:11444777000161", "ext_empresa",
                    "6F6F6F6F", ontem, ano, "11444777000161", "OUTRA EMPRESA SA") &&
            empresa(p_.caDesconhecida, "07_ca_desconhecida", "outra_ca", dn + "EMPRESA FALSA LTDA:11222333000181",
                    "ext_empresa", "7A7A7A7A", ontem, ano, "11222333000181", "EMPRESA FALSA LTDA");
        if (!ok && p_.erro.isEmpty()) p_.erro = QStringLiteral("PKI de teste incompleta");
    }

private:
    Pki &p_;
};

}  // namespace

const Pki &PKI() {
    static std::unique_ptr<QTemporaryDir> dir;
    static Pki pki;
    static bool feita = false;
    if (feita) return pki;
    feita = true;
    dir = std::make_unique<QTemporaryDir>();
    pki.senha = QStringLiteral("1234");
    if (!dir->isValid()) {
        pki.erro = QStringLiteral("pasta temporária da PKI de teste não criada");
        return pki;
    }
    pki.pasta = dir->path();
    Construtor(pki).construir();
    return pki;
}

}  // namespace pki_teste
