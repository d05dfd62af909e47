#pragma once
// The login screen: the operator's password on a touch keypad, three tries, then the close step
// that loads the business day into the main window. On a new installation (no operator yet) it
// first registers the first operator, with every permission.
//
// What the login does to the main window (timers, permission-driven entries, labels) and the
// screens it opens come in as actions; an action left empty is skipped.

#include "shell/operadores/login.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

struct TAcoesLogin {
    std::function<void(bool)> Timer_1segundo;              // enabled / disabled
    std::function<void()> Ativar_Timer_Comanda;            // Timer_Imprimir_ComandaEletronica
    std::function<void(const TEntradasPermissao &)> Aplicar_Permissoes;
    std::function<void(const QString &)> Mostrar_Operador;  // lb_user caption
    std::function<void(const TFechamentoLogin &)> Aplicar_Fechamento;  // status line, day-close entries
    std::function<void(const TFechamentoLogin &)> Encerramento_Dia_Anterior;  // Tform_encerramento_caixa
    std::function<void(const QString &)> Abrir_Novidades;  // the web page screen with "Não exibir"
    std::function<bool()> Configurar_Rede;                 // Tform_tela_servidor; true on OK
    std::function<void()> Encerrar_Programa;               // ask the application to end
};

class Tform_login : public QDialog {
    Q_OBJECT
public:
    explicit Tform_login(QWidget *parent = nullptr, TAcoesLogin acoes = {});
    ~Tform_login() override;

    // The login screen that exists right now (the main window's digit keys are ignored meanwhile).
    static Tform_login *Aberto();

    QLabel *p_display = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *bt_ok = nullptr;
    QPushButton *bt_limpar = nullptr;
    QPushButton *teclas[10] = {};
    QPushButton *p_configurar_rede = nullptr;
    QPushButton *p_finalizar = nullptr;

    // First-operator registration (shown only while USUARIOS is empty).
    QWidget *p_primeiro_operador = nullptr;
    QLineEdit *edit_nome = nullptr;
    QLineEdit *edit_senha_nova = nullptr;
    QLineEdit *edit_conferencia = nullptr;
    QPushButton *bt_cadastrar = nullptr;
    QLabel *lb_edicao = nullptr;  // where a shop chooses its edition

    int var_tentativas() const { return verificacao_.var_tentativas; }
    bool Primeiro_Acesso() const { return primeiroAcesso_; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void ok();
    void cadastrarPrimeiro();
    void etapaFechamento();
    void encerrar();
    void modoPrimeiroAcesso(bool ativo);

    TAcoesLogin acoes_;
    TVerificacaoLogin verificacao_;
    bool primeiroAcesso_ = false;
    bool fechamentoFeito_ = false;
    bool encerrando_ = false;
};
