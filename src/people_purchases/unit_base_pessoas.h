#pragma once
// What the people registers and their searches share. A register is the catalogue's register
// window (function keys F2..F5 while their buttons are enabled, Esc, Enter to the next field)
// whose observation memo keeps Enter for new lines. A search is the catalogue's search window over
// one table: an upper-case filter whose every change lists the names beginning with it, Enter on
// a number for the six-digit code, rows drawn alternately white and RGB(243, 242, 241); a pick
// answers the opener through TDestinoPesquisa.

#include "catalogue/unit_cadastro.h"
#include "catalogue/unit_procura.h"

#include <array>
#include <functional>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QPlainTextEdit;

// A button of a register's row: its object name, caption and routine (none: no button).
struct TBotaoCadastro {
    const char *nome;
    QString texto;
    std::function<void()> acao;
};

// Esc and "Fechar" ask before a typed record is dropped: each register marks where its fields
// hold nothing unsaved (Digitacao_Gravada).
class TFormCadastroPessoa : public TFormCadastro {
    Q_OBJECT
public:
    explicit TFormCadastroPessoa(QWidget *pai = nullptr);

    // The standard row: "Novo (F2)", "Gravar (F3)", "Procurar (F4)", "Excluir (F5)", "Fechar".
    QPushButton *bt_novo = nullptr, *bt_gravar = nullptr, *bt_procurar = nullptr, *bt_excluir = nullptr, *bt_fechar = nullptr;

protected:
    // Fills the standard row under `v` (an empty `procurar`: no search button).
    void botoesPadrao(QBoxLayout *v, std::function<void()> novo, std::function<void()> gravar, std::function<void()> procurar,
                      std::function<void()> excluir);
    // The delete question, asked only when a record is loaded; true for yes.
    static bool confirmarExclusao(qint64 atual);
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    // A caption and its control on the next free cells of a grid row.
    QLabel *rotulo(QGridLayout *g, int linha, int coluna, const QString &texto, QWidget *controle, int largura = 1);
    QLineEdit *caixa(const QString &nome);
    QLineEdit *caixaMascara(const QString &nome, const QString &mascara);
    QPushButton *botao(const QString &nome, const QString &texto);
    // The window's caption and its title band across the window's top, above `v`.
    void titulo(QBoxLayout *v, const QString &texto);
    void resizeEvent(QResizeEvent *e) override;
    // The row of the F2..F5 buttons (in that order) and the closing one under `v`: each routine
    // runs under the exception policy, the function keys press the buttons. Returns the five
    // buttons (null where there is no routine).
    std::array<QPushButton *, 5> botoesCadastro(QBoxLayout *v, const std::array<TBotaoCadastro, 4> &botoes,
                                                const QString &fechar = QStringLiteral("Fechar"));
    // A state box: two letters, typed in capitals, `aoSair` when left.
    void campoUF(QLineEdit *uf, std::function<void()> aoSair);
    // Blanks every edit, drop-down text and memo of the window.
    void limparCampos();

private:
    static constexpr int kAlturaFaixa = 40;
    QLabel *faixa_ = nullptr;
};

// Who opens a people search: it names its mode (the dialog's Hint) and takes the pick.
class TDestinoPesquisa {
public:
    virtual ~TDestinoPesquisa() = default;
    virtual QString Modo_Pesquisa(const QString &tela) const = 0;
    virtual void Responder_Pesquisa(const QString &tela, const QString &modo, const QString &codigo, const QString &nome) = 0;
};

class TFormPesquisaPessoa : public TFormProcura {
    Q_OBJECT
public:
    // `tabela` is the program's own table name; `documento` the third column (CPF or CNPJ).
    TFormPesquisaPessoa(const QString &tabela, const QString &documento, TDestinoPesquisa *destino, QWidget *pai);
    void Buscar_ENTER() override;
    void DBGrid1DblClick() override;

protected:
    void Edit1Change() override;
    // The answer for the picked row (its code is not blank).
    virtual void Responder(const QString &codigo) = 0;
    TDestinoPesquisa *destino_;
    QString tabela_;
    // Enter on a text that is not a number lists the names containing it (the supplier search).
    bool contemNoEnter_ = false;
};
