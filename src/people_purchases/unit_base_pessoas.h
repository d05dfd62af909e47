#pragma once
// What the people registers and their searches share. A register is the catalogue's register
// window (function keys F2..F5 while their buttons are enabled, Esc, Enter to the next field)
// whose observation memo keeps Enter for new lines. A search is the catalogue's search window over
// one table: an upper-case filter whose every change lists the names beginning with it, Enter on
// a number for the six-digit code, rows drawn alternately white and RGB(243, 242, 241); a pick
// answers the opener through TDestinoPesquisa.

#include "catalogue/unit_cadastro.h"
#include "catalogue/unit_procura.h"

class QGridLayout;
class QLabel;
class QPlainTextEdit;

class TFormCadastroPessoa : public TFormCadastro {
    Q_OBJECT
public:
    explicit TFormCadastroPessoa(QWidget *pai = nullptr);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    // A caption and its control on the next free cells of a grid row.
    QLabel *rotulo(QGridLayout *g, int linha, int coluna, const QString &texto, QWidget *controle, int largura = 1);
    QLineEdit *caixa(const QString &nome);
    QLineEdit *caixaMascara(const QString &nome, const QString &mascara);
    QPushButton *botao(const QString &nome, const QString &texto);
    // Blanks every edit, drop-down text and memo of the window.
    void limparCampos();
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
