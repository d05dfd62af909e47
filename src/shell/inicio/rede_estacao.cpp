#include "shell/inicio/rede_estacao.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/banco/dm2.h"
#include "shell/comum/ini_file.h"
#include "shell/banco/movimento.h"
#include "shell/comum/pasta_programa.h"
#include "shell/inicio/restauracao.h"
#include "shell/comum/variaveis_globais.h"

#include <QFile>
#include <QFileInfo>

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
    return true;
}

bool Registrar_Estacao(TArmazemMovimento &armazem, const QString &ipInformado) {
    const QString ip = ipInformado.trimmed().isEmpty() ? QStringLiteral("127.0.0.1") : ipInformado.trimmed();
    bool aberto = false;
    for (const QString &caminho : {Caminho_Banco_Fixo(), QStringLiteral("c:\\sistema\\banco.fdb")}) {
        const EnderecoBanco e = Resolver_Endereco_Banco(ip, caminho);
        if (e.embutido && !QFileInfo::exists(e.caminho)) continue;
        if (!e.embutido && !Servidor_Firebird_Responde(e.host, e.porta, 2000)) break;
        try {
            armazem.Abrir(e, Usuario_Banco(), Senha_Banco());
            aberto = true;
            break;
        } catch (const ErroBanco &) {
        }
    }
    if (!aberto) {
        dialogos().aviso(QStringLiteral("Não foi possível conectar com servidor em: ") + ip);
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
