/*
 * Runs the login dialog, which holds the program at the password until an operator is accepted or
 * the program ends. Keypad and keyboard feed one masked field, ok() hands its text to the
 * verification object, and an accepted password sets up the main window through the optional
 * actions before the close step and accept(). While there is no operator, a registration panel
 * lies over the keypad and ok() does nothing. Three flags steer this: primeiroAcesso_ picks the
 * mode, encerrando_ lets the dialog close without a password, and fechamentoFeito_ keeps the close
 * step to one run.
 */
#include "shell/operadores/unit_login.h"

#include "shell/comum/edicao.h"
#include "shell/comum/dialogos.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "shell/comum/funcoes.h"
#include "shell/banco/movimento.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/operadores/usuarios.h"
#include "shell/comum/variaveis_globais.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// Non-owning: the constructor sets it and the destructor clears it, so it is null whenever no
// login exists.
Tform_login *g_aberto = nullptr;

const QString kEstiloTecla = QStringLiteral(
    "QPushButton { background: #2b2b2b; color: white; font: bold 22pt 'Liberation Sans'; border: 1px solid #555; }"
    "QPushButton:pressed { background: #555; }");

// Label and field become children of pai, so Qt deletes them with the panel and the caller keeps
// only a plain pointer.
QLineEdit *campo(QWidget *pai, const QString &nome, int y, bool senha) {
    auto *rotulo = new QLabel(nome, pai);
    rotulo->setGeometry(8, y, 120, 30);
    auto *e = new QLineEdit(pai);
    e->setGeometry(130, y, 220, 30);
    if (senha) {
        e->setEchoMode(QLineEdit::Password);
        // The login keypad has digit keys only, so a new password must be one that can be typed on
        // it.
        Filtrar_Teclas(e, RegraTeclas::Digitos);
    }
    return e;
}

}  // namespace

Tform_login *Tform_login::Aberto() { return g_aberto; }

Tform_login::Tform_login(QWidget *parent, TAcoesLogin acoes) : QDialog(parent), acoes_(std::move(acoes)) {
    g_aberto = this;
    setObjectName(QStringLiteral("form_login"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The keypad part is 439 high; the extra 130 gives room for the two buttons at y 445.
    // showEvent centres on the 439 alone.
    setFixedSize(366, 439 + 130);

    p_display = new QLabel(this);
    p_display->setObjectName(QStringLiteral("p_display"));
    p_display->setGeometry(7, 0, 351, 81);
    p_display->setAlignment(Qt::AlignCenter);
    p_display->setStyleSheet(QStringLiteral("background: #3a3a3a; color: white; font: bold 28pt 'Liberation Sans';"));

    // Behind the display, keeping the focus: the keypad and the keyboard both type into it.
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setGeometry(20, 20, 100, 30);
    Edit1->lower();
    Edit1->installEventFilter(this);
    // The display gets one asterisk per character, so "123" shows as "***" and the typed text
    // itself is never drawn.
    connect(Edit1, &QLineEdit::textChanged, this,
            [this](const QString &t) { p_display->setText(Repetir_Texto(QStringLiteral("*"), t.size())); });
    // bt_ok is still null here and is created in the loop below. The lambda reads it through this
    // when Enter is pressed, by which time it is set.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { bt_ok->click(); });

    const QStringList rotulos = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "Limpar", "0", "OK"};
    for (int i = 0; i < rotulos.size(); ++i) {
        auto *b = new QPushButton(rotulos[i], this);
        // Three columns, four rows. The "0" has i = 10, so column 1 and row 3: x = 7 + 117 = 124,
        // y = 92 + 261 = 353, ending at 434, inside the 439 of the keypad part.
        b->setGeometry(7 + (i % 3) * 117, 92 + (i / 3) * 87, 113, 81);
        // A key that took the focus would pull it from Edit1, and the keyboard would stop typing
        // there.
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(kEstiloTecla);
        const QString r = rotulos[i];
        if (r == QLatin1String("OK")) {
            bt_ok = b;
            b->setObjectName(QStringLiteral("bt_ok"));
            connect(b, &QPushButton::clicked, this, [this] { Proteger([this] { ok(); }); });
        } else if (r == QLatin1String("Limpar")) {
            bt_limpar = b;
            b->setObjectName(QStringLiteral("bt_limpar"));
            connect(b, &QPushButton::clicked, this, [this] { Edit1->clear(); });
        } else {
            // Indexed by the digit, not by creation order: the first button made is teclas[7].
            teclas[r.toInt()] = b;
            b->setObjectName(QStringLiteral("bt_") + r);
            connect(b, &QPushButton::clicked, this, [this, r] {
                // Adds at the end wherever the cursor was. setText emits textChanged, so the
                // display follows without more code.
                Edit1->setText(Edit1->text() + r);
                Edit1->setCursorPosition(Edit1->text().size());
            });
        }
    }

    p_configurar_rede = new QPushButton(QStringLiteral("Configurar estação de rede"), this);
    p_configurar_rede->setGeometry(7, 445, 173, 40);
    p_configurar_rede->setFocusPolicy(Qt::NoFocus);
    connect(p_configurar_rede, &QPushButton::clicked, this, [this] {
        Proteger([this] {
            // An empty action or a false result leaves the login open and unchanged; only true
            // leads to the message and the end of the program.
            if (acoes_.Configurar_Rede && acoes_.Configurar_Rede()) {
                dialogos().informacao(QStringLiteral("Computador registrado com sucesso. Reinicie o programa."));
                encerrar();
            }
        });
    });
    p_finalizar = new QPushButton(QStringLiteral("Finalizar programa"), this);
    p_finalizar->setGeometry(185, 445, 173, 40);
    p_finalizar->setFocusPolicy(Qt::NoFocus);
    connect(p_finalizar, &QPushButton::clicked, this, [this] { encerrar(); });

    // First operator of a new installation.
    p_primeiro_operador = new QWidget(this);
    p_primeiro_operador->setObjectName(QStringLiteral("p_primeiro_operador"));
    // Covers just the keypad part, so the network and finish buttons below stay usable during the
    // first registration.
    p_primeiro_operador->setGeometry(0, 0, 366, 439);
    p_primeiro_operador->setAutoFillBackground(true);
    p_primeiro_operador->setStyleSheet(QStringLiteral("QWidget#p_primeiro_operador { background: white; } QLabel, QLineEdit { font: 11pt 'Liberation Sans'; color: #202020; }"));
    auto *titulo = new QLabel(QStringLiteral("Primeiro acesso: cadastre o operador.\nEle terá todas as permissões."), p_primeiro_operador);
    titulo->setGeometry(8, 8, 350, 60);
    titulo->setWordWrap(true);
    edit_nome = campo(p_primeiro_operador, QStringLiteral("Nome:"), 90, false);
    edit_senha_nova = campo(p_primeiro_operador, QStringLiteral("Senha:"), 140, true);
    edit_conferencia = campo(p_primeiro_operador, QStringLiteral("Conferência:"), 190, true);
    bt_cadastrar = new QPushButton(QStringLiteral("Cadastrar"), p_primeiro_operador);
    bt_cadastrar->setGeometry(130, 250, 220, 50);
    connect(bt_cadastrar, &QPushButton::clicked, this, [this] { Proteger([this] { cadastrarPrimeiro(); }); });
    connect(edit_conferencia, &QLineEdit::returnPressed, bt_cadastrar, &QPushButton::click);
    lb_edicao = new QLabel(kTextoEscolhaEdicao, p_primeiro_operador);
    lb_edicao->setObjectName(QStringLiteral("lb_edicao"));
    lb_edicao->setGeometry(8, 320, 350, 100);
    lb_edicao->setWordWrap(true);
    lb_edicao->setStyleSheet(QStringLiteral("font: 9pt 'Liberation Sans'; color: #555555;"));

    // If the query throws, vazio stays false and the ordinary keypad appears; registration is
    // offered only when the table was read and found empty.
    bool vazio = false;
    Proteger([&] { vazio = Usuarios_Vazio(); });
    modoPrimeiroAcesso(vazio);
}

Tform_login::~Tform_login() {
    // The test leaves the pointer alone when a later login has already taken it over.
    if (g_aberto == this) g_aberto = nullptr;
}

void Tform_login::modoPrimeiroAcesso(bool ativo) {
    // Set before the focus moves: edit_nome taking it makes Edit1 lose it, and eventFilter would
    // pull it back if the flag were still false.
    primeiroAcesso_ = ativo;
    p_primeiro_operador->setVisible(ativo);
    if (ativo) {
        p_primeiro_operador->raise();
        edit_nome->setFocus();
    } else {
        Edit1->setFocus();
    }
}

void Tform_login::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (QScreen *s = screen()) move(s->geometry().center() - QPoint(width() / 2, 439 / 2));
    // The timer stays off while the login shows; etapaFechamento turns it on again.
    if (acoes_.Timer_1segundo) acoes_.Timer_1segundo(false);
    if (!primeiroAcesso_) Edit1->setFocus();
}

bool Tform_login::eventFilter(QObject *o, QEvent *e) {
    // The zero timer lets the current focus change finish before Edit1 takes the focus back. The
    // mode is tested again inside, as it may have changed meanwhile, and Edit1 as context drops
    // the call if the field is gone.
    if (o == Edit1 && e->type() == QEvent::FocusOut && !primeiroAcesso_ && isVisible())
        QTimer::singleShot(0, Edit1, [this] { if (!primeiroAcesso_) Edit1->setFocus(); });
    return QDialog::eventFilter(o, e);
}

void Tform_login::keyPressEvent(QKeyEvent *e) {
    // Esc does nothing and Alt+F4 cannot close the login.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_F4) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Tform_login::closeEvent(QCloseEvent *e) {
    // Only an accepted password or the end of the program closes the login.
    if (!encerrando_ && result() != QDialog::Accepted) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void Tform_login::encerrar() {
    // Goes first, so that a close event arriving during the steps below gets past closeEvent.
    encerrando_ = true;
    Variaveis().principal.Programa_Ativo = 0;
    if (acoes_.Encerrar_Programa)
        acoes_.Encerrar_Programa();
    else
        QCoreApplication::quit();
    reject();
}

void Tform_login::cadastrarPrimeiro() {
    // An empty text means success. On an error the fields keep what was typed, so the user can
    // correct it.
    const QString erro = Cadastrar_Primeiro_Operador(edit_nome->text(), edit_senha_nova->text(), edit_conferencia->text());
    if (!erro.isEmpty()) {
        dialogos().informacao(erro);
        return;
    }
    dialogos().informacao(QStringLiteral("Operador cadastrado. Informe a senha para entrar."));
    edit_nome->clear();
    edit_senha_nova->clear();
    edit_conferencia->clear();
    // Registering does not log anyone in: the new operator still types the password on the keypad.
    modoPrimeiroAcesso(false);
}

void Tform_login::ok() {
    if (primeiroAcesso_) return;
    // The verification object decides when the tries are used up; this method only clears the
    // field and, on Encerrar, ends the program.
    const TVerificacaoLogin::Resultado r = verificacao_.Verificar(Edit1->text());
    if (r != TVerificacaoLogin::Resultado::Aceito) {
        Edit1->clear();
        if (r == TVerificacaoLogin::Resultado::Encerrar) encerrar();
        return;
    }
    // Set ahead of the actions, since closeEvent tests result() and would otherwise refuse a close
    // while they run.
    setResult(QDialog::Accepted);
    if (acoes_.Ativar_Timer_Comanda) acoes_.Ativar_Timer_Comanda();
    if (acoes_.Aplicar_Permissoes) acoes_.Aplicar_Permissoes(Entradas_Por_Permissao());
    if (const std::optional<QString> pagina = Pagina_Novidades(); pagina && acoes_.Abrir_Novidades)
        acoes_.Abrir_Novidades(*pagina);
    if (acoes_.Mostrar_Operador) acoes_.Mostrar_Operador(QStringLiteral("Operador: ") + Operador().Usuario_Nome);
    Liberar_Memoria();
    etapaFechamento();
    accept();
}

void Tform_login::etapaFechamento() {
    // Once per dialog object, even if ok() is accepted again.
    if (fechamentoFeito_) return;
    fechamentoFeito_ = true;
    // Errors here go to the policy and never keep the login from closing.
    Proteger([this] {
        TArmazemMovimento *armazem = Armazem_Movimento();
        // Without a store the close step is skipped, but the timer and the ping below still run.
        if (armazem) {
            const TFechamentoLogin f = Etapa_Fechamento_Login(*armazem, QDate::currentDate(), IP_Local());
            if (acoes_.Aplicar_Fechamento) acoes_.Aplicar_Fechamento(f);
            if (f.encerrar_dia_anterior && acoes_.Encerramento_Dia_Anterior) acoes_.Encerramento_Dia_Anterior(f);
        }
    });
    // Outside the guarded block, so the timer comes back even when the close step failed. The ping
    // has its own guard for the same reason.
    if (acoes_.Timer_1segundo) acoes_.Timer_1segundo(true);
    Proteger([] { Ping_Nuvem_Login(); });
}
