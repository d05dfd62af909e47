// Start-up only: everything the program does lives in the subsystem folders.

#include "printing/telas.h"
#include "printing/unit_visualizar_relatorio.h"
#include "printing/visualizacao.h"
#include "shell/banco/banco_criacao.h"
#include "shell/banco/chave_primaria.h"
#include "shell/comum/dialogos.h"
#include "shell/banco/dm2.h"
#include "shell/inicio/inicializacao.h"
#include "shell/inicio/instancia_unica.h"
#include "shell/comum/pasta_programa.h"
#include "shell/inicio/restauracao.h"
#include "shell/backup/unit_backup_restore.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/principal/unit_navegacao.h"
#include "shell/principal/registro_telas.h"
#include "shell/principal/unit_principal.h"
#include "shell/operadores/unit_senha.h"
#include "shell/controles/unit_sombra.h"
#include "shell/inicio/unit_tela_servidor.h"
#include "shell/comum/variaveis_globais.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QScreen>

#include <cstdio>

int main(int argc, char *argv[]) {
    // Errors that escape a screen's handler reach the exception policy through the application.
    TAplicacaoVelkaro app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VelkaroFood"));
    QApplication::setApplicationVersion(QStringLiteral(VELKARO_VERSION));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 10));

    TDialogosTela telas;
    definirDialogos(&telas);
    TVisualizadorTela visualizador;
    definirVisualizador(&visualizador);

    const QString pasta = Resolver_Pasta_Programa(QApplication::arguments());
    if (!QDir().mkpath(pasta)) {
        dialogos().aviso(QStringLiteral("Não foi possível criar a pasta do programa: %1").arg(pasta));
        return 1;
    }
    Definir_Pasta_Programa(pasta);

    // One copy per program folder: a second start shows the first one's window and ends.
    TInstanciaUnica instancia(pasta);
    if (!instancia.Adquirir()) return 0;

    // Every subsystem's screens, start-up steps and timer jobs, lowest first.
    Registrar_Telas_Shell();
    Registrar_Telas_Impressao();

    // Backup and restore are the administrator's: the permission prompt asks for it every time.
    Tform_backup_restore::Pedir_Permissao = [](const QString &codigo) { return Pedir_Autorizacao(codigo, 3, 250); };

    Variaveis().inicio.Instalacao_Nova = Detectar_Instalacao_Nova();
    const TResultadoRestauracao restauracao = Restaurar_Backup_Pendente();
    QString erro;
    if (!Abrir_Configuracoes(&erro)) {
        dialogos().aviso(erro);
        return 1;
    }
    Mover_Nomes_Antigos();
    Fixar_Caminho_Banco(Ini_Configuracoes());
    if (!restauracao.mensagem.isEmpty()) dialogos().aviso(restauracao.mensagem);

    const bool revenda = QFile::exists(Caminho_Programa(QStringLiteral("rev.dll")));
    const QString titulo = revenda ? QStringLiteral("Corvisto") : QStringLiteral("VelkaroFood");
    QApplication::setApplicationDisplayName(titulo);

    Preparar_Ambiente_Firebird();
    TDM2 dm;
    DM2 = &dm;
    Verificar_Atualizacao_Inicio();

    int resultado = 0;
    {
        Criar_Sombras();
        std::unique_ptr<Tform_principal> principal;
        TServicosInicio servicos;
        servicos.Configurar_Rede = [&principal] {
            Tform_sombra *sombra = Sombra(1);
            if (sombra) sombra->show();
            Tform_tela_servidor tela(principal->inicializacao().armazem());
            const bool ok = tela.exec() == QDialog::Accepted;
            if (sombra) sombra->hide();
            return ok;
        };
        principal = std::make_unique<Tform_principal>(dm, servicos);
        principal->setWindowTitle(titulo);
        instancia.AoPedirJanela = [&principal] { principal->Trazer_Para_Frente(); };
        if (principal->FormCreate()) {
            principal->showFullScreen();
            resultado = app.exec();
        } else {
            resultado = 1;
        }
        principal.reset();
        Liberar_Sombras();
    }
    Liberar_Queries();
    DM2 = nullptr;
    definirVisualizador(nullptr);
    definirDialogos(nullptr);
    return resultado;
}
