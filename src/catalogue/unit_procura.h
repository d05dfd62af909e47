#pragma once
// What the catalogue's search windows share: a search box that turns what is typed into capitals,
// a grid over one query of the local database, Down to the grid, Enter in the box for the box's
// own search, Enter or a double click in the grid to choose, Esc to close without an answer, and
// the centring over a main window wider than 1024 pixels.

#include "catalogue/busca_produtos.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QLineEdit;
class QTableView;

// A grid's view of a search: the named fields as columns, read a batch at a time as the grid
// scrolls.
class TModeloConsulta : public QAbstractTableModel {
public:
    struct Coluna {
        QString campo;
        QString titulo;
        bool valor = false;  // money: "##,##0.00", right-aligned; other numbers "28,5"
    };
    TModeloConsulta(std::vector<Coluna> colunas, QObject *pai);
    ~TModeloConsulta() override;

    // Runs the statement and shows its rows; the previous statement is kept in Sql().
    void Abrir(const TSqlBusca &sql);
    const TSqlBusca &Sql() const { return sql_; }
    // Trimmed text of a field of a row ("" outside the rows).
    QString Texto(int linha, const QString &campo) const;
    QVariant Valor(int linha, const QString &campo) const;
    // The first row whose field holds the text; -1 when none.
    int Localizar(const QString &campo, const QString &texto);

    bool canFetchMore(const QModelIndex &pai) const override;
    void fetchMore(const QModelIndex &pai) override;
    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override;

private:
    std::vector<Coluna> colunas_;
    TLeituraBusca leitura_;
    TSqlBusca sql_;
    int mostradas_ = 0;
};

class TEnterNaBusca;

class TFormProcura : public QDialog {
    Q_OBJECT
public:
    TFormProcura(std::vector<TModeloConsulta::Coluna> colunas, QWidget *pai);

    QString Hint;
    QLineEdit *Edit1;
    QTableView *DBGrid1;
    TModeloConsulta *Modelo;

    // The current row (-1 on an empty list) and one of its fields.
    int Linha_Atual() const;
    QString Campo_Atual(const QString &campo) const;
    void Ir_Para_Linha(int linha);
    // Enter in the box and the choice in the grid.
    virtual void Buscar_ENTER() = 0;
    virtual void DBGrid1DblClick() = 0;

protected:
    // A change of the box's text (already in capitals).
    virtual void Edit1Change() = 0;
    void Abrir(const TSqlBusca &sql);
    void Selecionar_Edit1();
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    // Centres the window over a main window wider than 1024 pixels; false when it stays maximised.
    bool centralizar();

private:
    TEnterNaBusca *enter_ = nullptr;
};

// The opener a search answers: the window that opens it or one of that window's parents.
template <class Destino>
Destino *Abridor_Da_Busca(QWidget *pai) {
    for (QWidget *w = pai; w; w = w->parentWidget())
        if (auto *d = dynamic_cast<Destino *>(w)) return d;
    return nullptr;
}

// Processes pending window events, selects the control's text and gives it the focus; a failure
// here is no failure of the answer.
void Selecionar_Controle(QWidget *controle);

// An opener of the extras search or the raw-material search: it names its mode word, and a
// choice hands it the row's code and description.
class TDestinoProcura {
public:
    virtual ~TDestinoProcura() = default;
    virtual QString Modo_Procura(const QString &tela) const = 0;
    virtual void Responder_Procura(const QString &tela, const QString &modo, const QString &codigo, const QString &descricao) = 0;
};
