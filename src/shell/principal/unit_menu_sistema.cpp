/*
 * Builds a frameless dialog with a column of nine buttons, each leading to another screen opened
 * by class name. A click runs inside Proteger and reaches abrir, which shows shade 2 around the
 * modal call and hides it again whichever way the call ends. Settings, operator registration and
 * XML export close this menu with Accepted when their screen is accepted; the other entries leave
 * it open. Permissions are read on every show, so a change of operator takes effect the next time
 * the menu appears.
 */
#include "shell/principal/unit_menu_sistema.h"

#include "shell/comum/dialogos.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/portoes_venda.h"
#include "shell/principal/registro_telas.h"
#include "shell/banco/movimento.h"
#include "shell/controles/unit_sombra.h"
#include "shell/operadores/usuarios.h"
#include "shell/comum/variaveis_globais.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

Tform_menu_sistema::Tform_menu_sistema(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_menu_sistema"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(390, 753);
    setStyleSheet(QStringLiteral("Tform_menu_sistema { background: white; }"
                                 "QPushButton { font: bold 13pt 'Liberation Sans'; background: #f2f2f2; border: 1px solid #ccc; }"
                                 "QPushButton:disabled { color: silver; }"));
    auto *barra = new QLabel(this);
    barra->setGeometry(0, 0, 390, 24);
    barra->setStyleSheet(QStringLiteral("background: #c0c0c0;"));
    lb_software = new QLabel(barra);
    lb_software->setGeometry(0, 0, 360, 24);
    lb_software->setAlignment(Qt::AlignCenter);
    img_fechar = new QPushButton(QStringLiteral("X"), this);
    img_fechar->setGeometry(364, 0, 26, 24);
    connect(img_fechar, &QPushButton::clicked, this, &QDialog::reject);

    const QStringList legendas = {QStringLiteral("Configurações"), QStringLiteral("Habilitar operador"),
                                  QStringLiteral("Configuração de rede"), QStringLiteral("NFC-e contingência"),
                                  QStringLiteral("Inutilizar NFC-e / NF-e"), QStringLiteral("Gerar XML (NFC-e / NF-e)"),
                                  QStringLiteral("Backup / Restore (nuvem)"), QStringLiteral("Gerar QR Code"),
                                  QStringLiteral("Dados da empresa")};
    // legendas, destinos and nomes are matched by index, so an entry added or moved in one must
    // move in all three. The label numbers do not follow the order on screen: index 2 is Label2
    // and index 3 is Label1.
    QPushButton **destinos[] = {&lb_configuracoes, &lb_habilitar_operador, &Label2, &Label1, &Label3, &Label4, &Label5, &Label6, &lb_dados_empresa};
    const char *nomes[] = {"lb_configuracoes", "lb_habilitar_operador", "Label2", "Label1", "Label3", "Label4", "Label5", "Label6", "lb_dados_empresa"};
    for (int i = 0; i < 9; ++i) {
        auto *b = new QPushButton(legendas[i], this);
        b->setObjectName(QLatin1String(nomes[i]));
        // Rows are 80 apart and 76 high, leaving a gap of 4. The last one (i = 8) starts at 28 +
        // 640 = 668 and ends at 744, inside the fixed height of 753; a tenth row would not fit.
        b->setGeometry(2, 28 + i * 80, 385, 76);
        b->setFocusPolicy(Qt::NoFocus);
        *destinos[i] = b;
    }
    connect(lb_configuracoes, &QPushButton::clicked, this, [this] {
        Proteger([this] { if (abrir(QStringLiteral("Tform_configuracoes"), 220) == QDialog::Accepted) accept(); });
    });
    connect(lb_habilitar_operador, &QPushButton::clicked, this, [this] {
        Proteger([this] { if (abrir(QStringLiteral("Tform_cadastrar_operador"), 255) == QDialog::Accepted) accept(); });
    });
    connect(Label2, &QPushButton::clicked, this, [this] {
        Proteger([this] {
            // Raised only while the network screen is open from this menu. Both exits put it back
            // to 0, and the rethrow lets Proteger still see the exception.
            Variaveis().principal.Rede_Pelo_Menu = 1;
            try {
                abrir(QStringLiteral("Tform_tela_servidor"), 220);
            } catch (...) {
                Variaveis().principal.Rede_Pelo_Menu = 0;
                throw;
            }
            Variaveis().principal.Rede_Pelo_Menu = 0;
        });
    });
    connect(Label1, &QPushButton::clicked, this, [this] { Proteger([this] { abrir(QStringLiteral("Tform_contingencia"), 220); }); });
    connect(Label3, &QPushButton::clicked, this, [this] { Proteger([this] { abrir(QStringLiteral("Tform_inutilizar_nota"), 220); }); });
    connect(Label4, &QPushButton::clicked, this, [this] { Proteger([this] { gerarXml(); }); });
    connect(Label5, &QPushButton::clicked, this, [this] { Proteger([this] { abrir(QStringLiteral("Tform_backup_restore"), 255); }); });
    connect(Label6, &QPushButton::clicked, this, [this] { Proteger([this] { abrir(QStringLiteral("Tform_gerar_qrcode"), 255); }); });
    connect(lb_dados_empresa, &QPushButton::clicked, this, [this] { Proteger([this] { abrir(QStringLiteral("Tform_dados_empresa"), 220); }); });
}

void Tform_menu_sistema::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    lb_software->setText(Variaveis().principal.Texto_Status);
    Proteger([this] {
        // Permission "96." governs operator registration, "97." the settings. The argument is
        // evaluated first, so a lookup that throws here leaves all three buttons as they were.
        lb_habilitar_operador->setEnabled(Usuario_Tem_Permissao(QStringLiteral("96.")));
        lb_configuracoes->setEnabled(Usuario_Tem_Permissao(QStringLiteral("97.")));
        // The company record is part of the settings.
        lb_dados_empresa->setEnabled(lb_configuracoes->isEnabled());
    });
}

void Tform_menu_sistema::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Returns the result of the screen. Only an opacity of 255 is passed on to the shade; with 220 the
// shade keeps the opacity it already has. A null shade is tolerated and the screen opens without
// one.
int Tform_menu_sistema::abrir(const QString &tela, int opacidade) {
    Tform_sombra *sombra = Sombra(2);
    if (sombra) {
        sombra->show();
        if (opacidade == 255) sombra->definirOpacidade(255);
    }
    int r = QDialog::Rejected;
    try {
        r = Registro_Telas().Abrir(tela, this);
    } catch (...) {
        // Without this the shade would stay over the menu after a screen failed to open.
        if (sombra) sombra->hide();
        throw;
    }
    if (sombra) sombra->hide();
    return r;
}

// With offline notes pending, refusing the question abandons the export. Accepting sets the
// send-now flag before the contingency screen opens, and the export screen follows whatever that
// screen returned.
void Tform_menu_sistema::gerarXml() {
    // Offline notes are issued in all four sale areas.
    if (Notas_Contingencia_Pendentes(true) > 0) {
        if (!dialogos().pergunta(BotaoPadrao::Sim, kMsgContingenciaPendente)) return;
        Navegacao_Vars().Enviar_Contingencia_Agora = 1;
        abrir(QStringLiteral("Tform_contingencia"), 220);
    }
    if (abrir(QStringLiteral("Tform_gerar_xml"), 255) == QDialog::Accepted) accept();
}
