#include "shell/inicio/rede_estacao.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/banco/dm2.h"
#include "shell/comum/ini_file.h"
#include "shell/banco/movimento.h"
#include "shell/comum/pasta_programa.h"
#include "shell/inicio/restauracao.h"
#include "shell/comum/variaveis_globais.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {
void trocarMarcador(const char *nome) {
    QFile::remove(Caminho_Programa(QStringLiteral("config_srv.bin")));
    QFile::remove(Caminho_Programa(QStringLiteral("config_est.bin")));
    QFile f(Caminho_Programa(QString::fromLatin1(nome)));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write("VelkaroFood\n");
}
} // namespace

bool Registrar_Servidor(TArmazemMovimento &armazem) {
    Variaveis().principal.Papel_Rede = QStringLiteral("1");
    const EnderecoBanco e = Resolver_Endereco_Banco(QStringLiteral("127.0.0.1"), Caminho_Banco_Fixo());
    try {
        if (Variaveis().inicio.Instalacao_Nova && !QFileInfo::exists(e.caminho)) Criar_Banco_Completo(e, Usuario_Banco(), Senha_Banco());
        armazem.Abrir(e, Usuario_Banco(), Senha_Banco());
    } catch (const ErroBanco &) {
        dialogos().aviso(QStringLiteral("Não foi possível conectar com servidor em: 127.0.0.1"));
        return false;
    }
    TIniFile &ini = Ini_Configuracoes();
    Gravar_Ini(ini, kIni_ip_servidor, QStringLiteral("127.0.0.1"));
    Gravar_Ini(ini, kIni_PAPEL_REDE, QStringLiteral("1"));
    trocarMarcador("config_srv.bin");
    armazem.Marcar_Papel(true, e.caminho);
    Publicar_Banco_Servidor(e.caminho);
    return true;
}

bool Registrar_Estacao(TArmazemMovimento &armazem, const QString &ipInformado) {
    const QString ip = ipInformado.trimmed().isEmpty() ? QStringLiteral("127.0.0.1") : ipInformado.trimmed();
    const EnderecoBanco e = Endereco_Estacao(ip);
    QString motivo;
    bool aberto = false;
    if (Servidor_Firebird_Responde(e.host, e.porta, 2000)) {
        try {
            armazem.Abrir(e, Usuario_Banco(), Senha_Banco());
            aberto = true;
        } catch (const ErroBanco &erro) {
            motivo = Motivo_Recusa_Servidor(erro.textoServidor(), e.caminho);
        }
    }
    if (!aberto) {
        QString texto = QStringLiteral("Não foi possível conectar com servidor em: ") + ip;
        if (!motivo.isEmpty()) texto += QLatin1Char('\n') + motivo;
        dialogos().aviso(texto);
        return false;
    }
    if (!armazem.E_Servidor()) {
        dialogos().aviso(QStringLiteral("Computador \"") + ip + QStringLiteral("\" não esta registrado como um servidor."));
        return false;
    }
    Variaveis().principal.Papel_Rede = QStringLiteral("0");
    TIniFile &ini = Ini_Configuracoes();
    Gravar_Ini(ini, kIni_ip_servidor, ip);
    Gravar_Ini(ini, kIni_PAPEL_REDE, QStringLiteral("0"));
    trocarMarcador("config_est.bin");
    return true;
}

// ---------------------------------------------------------------- the published name

namespace {
// A blank value counts as none: the default is taken.
QString lerIni(const TChaveIni &chave, const QString &padrao) {
    const QString v = Ler_Ini(Ini_Configuracoes(), chave).trimmed();
    return v.isEmpty() ? padrao : v;
}

bool aliasValido(const QString &alias) {
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,62}$"));
    return nome.match(alias).hasMatch();
}

// A path the server's configuration reader takes as it stands inside quotes.
bool caminhoValido(const QString &caminho) {
    if (caminho.isEmpty() || caminho.size() > 1024 || !QDir::isAbsolutePath(caminho) || QDir::cleanPath(caminho) != caminho)
        return false;
    for (const QChar c : caminho) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Format) return false;
        if (QStringLiteral("\"#$=\\{}").contains(c)) return false;
    }
    return true;
}

// The alias a line of databases.conf defines (outside a block), or empty.
QString aliasDaLinha(const QByteArray &linha) {
    const QByteArray t = linha.trimmed();
    const int igual = t.indexOf('=');
    if (igual <= 0 || t.startsWith('#')) return {};
    return QString::fromUtf8(t.left(igual).trimmed());
}
} // namespace

QString Alias_Banco() { return lerIni(kIni_alias_banco, kAliasBancoPadrao); }

QString Arquivo_Alias_Firebird() { return lerIni(kIni_arquivo_alias_firebird, kArquivoAliasPadrao); }

EnderecoBanco Endereco_Estacao(const QString &ip) { return Endereco_Servidor(ip, Alias_Banco()); }

bool Gravar_Alias_Firebird(const QString &arquivo, const QString &alias, const QString &caminho, QString *erro) {
    auto falha = [erro](const QString &texto) {
        if (erro) *erro = texto;
        return false;
    };
    if (!aliasValido(alias))
        return falha(QStringLiteral("Nome de publicação do banco inválido: \"%1\" (use letras, números e _).").arg(alias));
    if (!caminhoValido(caminho))
        return falha(QStringLiteral("Caminho do banco de dados impróprio para publicação: %1").arg(caminho));
    QFile leitura(arquivo);
    if (!leitura.open(QIODevice::ReadOnly))
        return falha(QStringLiteral("Não foi possível ler %1: %2").arg(arquivo, leitura.errorString()));
    const QByteArray atual = leitura.readAll();
    leitura.close();
    struct stat info {};
    if (::stat(QFile::encodeName(arquivo).constData(), &info) != 0)
        return falha(QStringLiteral("Não foi possível ler %1.").arg(arquivo));

    const QByteArray nossa = (alias + QStringLiteral(" = \"") + caminho + QLatin1Char('"')).toUtf8();
    QList<QByteArray> linhas = atual.split('\n');
    bool achou = false;
    int bloco = 0;
    for (QByteArray &linha : linhas) {
        const QByteArray t = linha.trimmed();
        if (bloco == 0 && aliasDaLinha(linha).compare(alias, Qt::CaseInsensitive) == 0) {
            // A second definition would be ambiguous: the first one is ours, later ones go.
            linha = achou ? QByteArray() : nossa + (linha.endsWith('\r') ? QByteArray("\r") : QByteArray());
            achou = true;
        }
        if (t.startsWith('{')) ++bloco;
        if (t.startsWith('}') && bloco > 0) --bloco;
    }
    QByteArray novo = linhas.join('\n');
    if (!achou) {
        if (!novo.isEmpty() && !novo.endsWith('\n')) novo += '\n';
        novo += nossa + '\n';
    }
    if (novo == atual) return true;

    QSaveFile saida(arquivo);
    saida.setDirectWriteFallback(true);
    if (!saida.open(QIODevice::WriteOnly) || saida.write(novo) != novo.size() || !saida.commit()) {
        QString texto = QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, saida.errorString());
        if (::geteuid() != 0) texto += QStringLiteral("\nO arquivo pertence ao administrador: é preciso gravá-lo como root.");
        return falha(texto);
    }
    // The server reads the file by its group: the new file takes the old one's owner and mode.
    const QByteArray nome = QFile::encodeName(arquivo);
    [[maybe_unused]] const int r = ::chown(nome.constData(), info.st_uid, info.st_gid);
    ::chmod(nome.constData(), info.st_mode & 07777);
    return true;
}

void Publicar_Banco_Servidor(const QString &caminho) {
    const QString arquivo = Arquivo_Alias_Firebird();
    // No alias file: the Firebird server package is not installed, this computer runs alone.
    if (!QFileInfo::exists(arquivo)) return;
    QString erro;
    if (Gravar_Alias_Firebird(arquivo, Alias_Banco(), caminho, &erro)) return;
    dialogos().aviso(QStringLiteral("As estações não poderão acessar o banco de dados deste servidor pelo nome \"%1\".\n%2\n\n"
                                    "Acrescente ao arquivo %3, como root, a linha:\n%1 = \"%4\"")
                         .arg(Alias_Banco(), erro, arquivo, caminho));
}

QString Motivo_Recusa_Servidor(const QString &textoServidor, const QString &nome) {
    const QString t = textoServidor.toUpper();
    if (t.contains(QLatin1String("USER NAME AND PASSWORD")) || t.contains(QLatin1String("LOGIN")))
        return QStringLiteral("O servidor recusou o usuário e a senha do banco de dados.");
    if (t.contains(QLatin1String("I/O ERROR")) || t.contains(QLatin1String("NO SUCH FILE")) ||
        t.contains(QLatin1String("ERROR WHILE TRYING TO OPEN")))
        return QStringLiteral("O servidor não publica o banco de dados \"%1\".").arg(nome);
    const QString linha = textoServidor.trimmed().section(QLatin1Char('\n'), 0, 0);
    return linha.isEmpty() ? QStringLiteral("O servidor recusou a conexão.") : QStringLiteral("O servidor recusou a conexão: ") + linha;
}
