/*
 * Asks whether this computer is the database server or a station, together with the database
 * login, and registers the answer. The boxes are filled at each show from the stored settings;
 * confirming stores the login first and then registers the chosen role. How the dialog ends
 * depends on where it was opened: from the menu the program is shut down and the result is a
 * rejection, otherwise it is accepted. A shared flag marks the set-up as under way for as long as
 * the object lives.
 */
#include "shell/inicio/unit_tela_servidor.h"

#include "shell/comum/edicao.h"
#include "shell/banco/banco_criacao.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/inicio/rede_estacao.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/comum/unit_dialogos.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// QLabel has no click signal, so a plain callback stands in for one and the class needs no
// Q_OBJECT.
class RotuloClicavel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> aoClicar;

protected:
    // Reacts to the press, with whichever mouse button. An empty callback is skipped, since
    // calling an empty std::function would throw.
    void mousePressEvent(QMouseEvent *) override {
        if (aoClicar) aoClicar();
    }
};
} // namespace

Tform_tela_servidor::Tform_tela_servidor(TArmazemMovimento &armazem, QWidget *pai) : QDialog(pai), armazem_(armazem) {
    setObjectName(QStringLiteral("form_tela_servidor"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(522, 410);
    setStyleSheet(QStringLiteral("QDialog{background:white;border:1px solid #888;} QLabel,QRadioButton{color:#222;}"));
    auto *titulo = new QLabel(QStringLiteral("Configuração de Rede "), this);
    titulo->setGeometry(0, 0, 522, 50);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("background:#7b1f1f;color:white;font:bold 16pt 'Liberation Sans';"));
    // The first choice's caption is longer than the window: it wraps in a label beside the button.
    op_servidor = new QRadioButton(this);
    op_servidor->setGeometry(24, 80, 24, 50);
    // Starts at x 48, where the 24-pixel button placed at 24 ends, and has the same top and
    // height, so the two look like one radio button with a wrapped caption.
    auto *rotulo = new RotuloClicavel(
        QStringLiteral("Programa irá rodar apenas neste computador ou este computador será utilizado como servidor "), this);
    rotulo->setGeometry(48, 80, 450, 50);
    rotulo->setWordWrap(true);
    rotulo->setStyleSheet(QStringLiteral("font:10pt 'Liberation Sans';"));
    // Checking this button unchecks op_estacao too: radio buttons with the same parent exclude
    // each other, so both must remain direct children of the dialog.
    rotulo->aoClicar = [this] { op_servidor->setChecked(true); };
    // The button carries no text of its own, so assistive tools would otherwise have nothing to
    // read out.
    op_servidor->setAccessibleName(rotulo->text());
    op_estacao = new QRadioButton(QStringLiteral("Este computador será utilizado como estação de rede"), this);
    op_estacao->setGeometry(24, 150, 480, 40);
    op_estacao->setStyleSheet(QStringLiteral("font:10pt 'Liberation Sans';"));
    // A Firebird server checks the database login (the embedded engine does not): the server's
    // and each station's first start needs it before anything can be made or opened.
    const auto rotuloLogin = [this](const QString &texto, int x, int largura) {
        auto *l = new QLabel(texto, this);
        l->setGeometry(x, 200, largura, 24);
        l->setStyleSheet(QStringLiteral("font:10pt 'Liberation Sans';"));
        return l;
    };
    rotuloLogin(QStringLiteral("Usuário do banco:"), 24, 124);
    edt_usuario_banco = new QLineEdit(this);
    edt_usuario_banco->setObjectName(QStringLiteral("edt_usuario_banco"));
    edt_usuario_banco->setGeometry(150, 200, 100, 24);
    rotuloLogin(QStringLiteral("Senha do banco:"), 262, 112);
    edt_senha_banco = new QLineEdit(this);
    edt_senha_banco->setObjectName(QStringLiteral("edt_senha_banco"));
    edt_senha_banco->setGeometry(376, 200, 122, 24);
    edt_senha_banco->setEchoMode(QLineEdit::Password);
    auto *ajuda = new QLabel(QStringLiteral("Somente com o servidor Firebird instalado: o usuário SYSDBA e a senha dele,\n"
                                            "a que está em /etc/firebird/3.0/SYSDBA.password no computador servidor."),
                             this);
    ajuda->setGeometry(24, 228, 474, 36);
    ajuda->setStyleSheet(QStringLiteral("font:9pt 'Liberation Sans';color:#555;"));
    // A new store starts as the restaurants' edition; a shop finds here where its own is chosen.
    lb_edicao = new QLabel(kTextoEscolhaEdicao, this);
    lb_edicao->setObjectName(QStringLiteral("lb_edicao"));
    lb_edicao->setGeometry(24, 272, 474, 48);
    lb_edicao->setWordWrap(true);
    lb_edicao->setStyleSheet(QStringLiteral("font:9pt 'Liberation Sans';color:#555;"));
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    bt_confirmar->setGeometry(120, 338, 130, 45);
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bt_cancelar->setGeometry(272, 338, 130, 45);
    connect(bt_confirmar, &QPushButton::clicked, this, &Tform_tela_servidor::bt_confirmarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    PerguntarIp = [this] {
        // The address the settings file already names (typed before the first start, or the
        // station's former server), its port included: "192.168.0.10/3051" stays as written.
        QString padrao = Ler_Ini(Ini_Configuracoes(), kIni_ip_servidor).trimmed();
        if (padrao.isEmpty()) padrao = QStringLiteral("127.0.0.1");
        bool ok = false;
        const QString ip = Perguntar_Texto(this, QStringLiteral("ATENÇÃO"), QStringLiteral("Informe o ip do servidor:"), padrao, &ok);
        return ok ? ip : padrao;
    };
    // Raised here and lowered in the destructor, so it covers the time before the first show and
    // after the dialog closes, until the object is destroyed.
    Variaveis().principal.Rede_Em_Configuracao = 1;
}

Tform_tela_servidor::~Tform_tela_servidor() { Variaveis().principal.Rede_Em_Configuracao = 0; }

// Runs at every show, so entries left unconfirmed earlier are replaced by the stored ones. Role
// "1" selects the server; a role not set yet, or one with another value, selects the station.
void Tform_tela_servidor::showEvent(QShowEvent *e) {
    if (Variaveis().principal.Papel_Rede == QLatin1String("1")) op_servidor->setChecked(true);
    else op_estacao->setChecked(true);
    edt_usuario_banco->setText(Usuario_Banco());
    edt_senha_banco->setText(Senha_Banco_Gravada());
    QDialog::showEvent(e);
}

// F4 is swallowed with or without modifiers, since key() does not include them. Other keys keep
// the usual dialog behaviour, Esc included.
void Tform_tela_servidor::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_F4) return;
    QDialog::keyPressEvent(e);
}

void Tform_tela_servidor::bt_confirmarClick() {
    TVarPrincipal &p = Variaveis().principal;
    // Stored before the role is registered, so that the registration finds the new login in place;
    // it stays stored if the registration then fails. The user name is trimmed, but the password
    // is kept exactly as typed because blanks may belong to it.
    Gravar_Login_Banco(edt_usuario_banco->text().trimmed(), edt_senha_banco->text());
    // Only the chosen branch is evaluated: a server is never asked for an address. On failure the
    // dialog just stays open for another try.
    const bool ok = op_servidor->isChecked() ? Registrar_Servidor(armazem_) : Registrar_Estacao(armazem_, PerguntarIp());
    if (!ok) return;
    // A running program has to start again to use the new role. quit() returns to this method, so
    // reject() still runs and closes the dialog; the caller sees a rejection although the set-up
    // was stored.
    if (p.Rede_Pelo_Menu == 1) {
        dialogos().informacao(QStringLiteral("Necessário reiniciar o programa."));
        p.Programa_Ativo = 0;
        QApplication::quit();
        reject();
        return;
    }
    accept();
}
