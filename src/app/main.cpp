// Start-up only: everything the program does lives in the subsystem folders.

#include "catalogue/telas.h"
#include "floor/telas.h"
#include "cash_finance/telas.h"
#include "online_orders/telas.h"
#include "delivery/telas.h"
#include "fiscal_issuing/telas.h"
#include "people_purchases/telas.h"
#include "order_board/telas.h"
#include "printing/telas.h"
#include "printing/unit_visualizar_relatorio.h"
#include "printing/visualizacao.h"
#include "sales/telas.h"
#include "sales_documents/telas.h"
#include "settings/telas.h"
#include "shell/banco/banco_criacao.h"
#include "shell/banco/chave_primaria.h"
#include "shell/comum/dialogos.h"
#include "shell/banco/dm2.h"
#include "shell/inicio/inicializacao.h"
#include "shell/inicio/instancia_unica.h"
#include "shell/comum/pasta_programa.h"
#include "shell/inicio/restauracao.h"
#include "shell/inicio/sinais.h"
#include "shell/inicio/traducoes.h"
#include "shell/inicio/unit_criando_banco.h"
#include "shell/backup/nuvem_restaurada.h"
#include "shell/backup/unit_backup_restore.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/controles/unit_espera_externa.h"
#include "shell/principal/unit_navegacao.h"
#include "shell/principal/registro_telas.h"
#include "shell/principal/unit_principal.h"
#include "shell/operadores/unit_senha.h"
#include "shell/controles/unit_selecao_caixas.h"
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
    // Qt's own buttons and dialogs (Yes/No, Cancel, the file dialogs) in Portuguese.
    Carregar_Traducoes_Qt();
    // Every window's text boxes are entered the same way: see unit_selecao_caixas.h.
    instalarSelecaoAoEntrar();
    // And every dialog the program does not place itself opens centred: see unit_dialogos.h.
    Instalar_Centragem_Dialogos();
    Instalar_Aviso_Espera();
    // And no question is answered by a letter typed without Alt: see unit_dialogos.h.
    Instalar_Respostas_De_Proposito();
    Instalar_Passagem_Do_Teclado();

    TDialogosTela telas;
    definirDialogos(&telas);
    TVisualizadorTela visualizador;
    definirVisualizador(&visualizador);

    // SIGTERM and SIGINT end the run as "Encerrar (9)" does, without the question; also while a
    // message of the start-up waits for its OK.
    // exit(), not quit(): every loop ends, a modal screen's too, with no close question.
    TSinaisEncerramento sinais([] {
        Variaveis().principal.Programa_Ativo = 0;
        QCoreApplication::exit(0);
    });
    sinais.Instalar();

    const QString pasta = Resolver_Pasta_Programa(QApplication::arguments());
    if (!QDir().mkpath(pasta)) {
        const QString texto = QStringLiteral("Não foi possível criar a pasta do programa: %1").arg(pasta);
        std::fprintf(stderr, "%s\n", qPrintable(texto));
        dialogos().aviso(texto);
        return 1;
    }
    Definir_Pasta_Programa(pasta);

    // One copy per program folder: a second start shows the first one's window and ends. A
    // folder that cannot be written is told, and the program ends with a failure status.
    TInstanciaUnica instancia(pasta);
    if (!instancia.Adquirir()) {
        if (instancia.Erro().isEmpty()) return 0;
        std::fprintf(stderr, "%s\n", qPrintable(instancia.Erro()));
        dialogos().aviso(instancia.Erro());
        return 1;
    }


    // Every subsystem's screens, start-up steps and timer jobs, lowest first.
    Registrar_Telas_Shell();
    Registrar_Telas_Impressao();
    Registrar_Telas_Catalogo();
    Registrar_Telas_Vendas();
    Registrar_Telas_Salao();
    Registrar_Telas_Caixa();
    Registrar_Telas_Pedidos_Online();
    Registrar_Telas_Delivery();
    Registrar_Telas_Emissao_Fiscal();
    Registrar_Telas_Pessoas();
    Registrar_Telas_Quadro_Pedidos();
    Registrar_Telas_Configuracoes();
    Registrar_Telas_Documentos();

    // Backup and restore are the administrator's: the permission prompt asks for it every time.
    Tform_backup_restore::Pedir_Permissao = [](const QString &codigo) { return Pedir_Autorizacao(codigo, 3, 250); };

    Variaveis().inicio.Instalacao_Nova = Detectar_Instalacao_Nova();
    // A restore through the server waits for the stations still attached to the store's database.
    const TResultadoRestauracao restauracao =
        Restaurar_Backup_Pendente(nullptr, [](const QString &pergunta) { return dialogos().pergunta(BotaoPadrao::Sim, pergunta); });
    // The cloud still holds what was written after the backup: brought back to the restored
    // store at this workstation's first cloud connection.
    Marcar_Nuvem_Restaurada(restauracao);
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
        // From the network set-up's "Confirmar" (which makes a new store's database) to the
        // login, the notice is up and drawn.
        Instalar_Aviso_Criando_Banco();
        Ao_Conectar_Banco([&sinais] { sinais.Instalar(); });
        principal = std::make_unique<Tform_principal>(dm, servicos);
        principal->setWindowTitle(titulo);
        instancia.AoPedirJanela = [&principal] { principal->Trazer_Para_Frente(); };
        const bool criado = principal->FormCreate();
        // The database engine, loaded by now, put its own signal handlers in place of ours.
        sinais.Instalar();
        if (criado && !TSinaisEncerramento::Recebido()) {
            principal->showFullScreen();
            resultado = app.exec();
        } else if (!criado) {
            // A start-up ended by SIGTERM or SIGINT (at the network screen, the login) ends as asked.
            resultado = TSinaisEncerramento::Recebido() ? 0 : 1;
        }
        principal.reset();
        Remover_Aviso_Criando_Banco();
        Liberar_Sombras();
    }
    Liberar_Queries();
    Ao_Conectar_Banco({});
    DM2 = nullptr;
    definirVisualizador(nullptr);
    definirDialogos(nullptr);
    Remover_Traducoes_Qt();
    return resultado;
}
