#pragma once
// The four title lists: open receivables and payables (a pick returns the title to the title
// screen that opened the list and closes), settled receivables and payables (a pick opens the
// title in a title screen for viewing; the list stays open). Filters by party name at each
// keystroke, by number on Enter, by due dates on Enter in the second date; the strip below the
// grid shows the total of the rows the last filter listed.

#include "cash_finance/titulos.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableView;
class TModeloListaTitulos;

class TTelaListaTitulos : public QDialog {
    Q_OBJECT
public:
    TTelaListaTitulos(TTipoTitulo tipo, int pago, QWidget *parent);

    QString Hint;  // the request, tested at a pick

    QLineEdit *edit_numero;
    QLineEdit *edit_cliente;
    QLineEdit *mask_data_ini;
    QLineEdit *mask_data_fim;
    QTableView *grid;
    QLabel *lb_total;

    // The rows listed now, in the grid's order.
    const TResultadoLista &Resultado() const { return resultado_; }
    const TListaTitulos &Lista() const { return lista_; }
    void Filtrar_Nome();
    void Filtrar_Numero();
    void Filtrar_Vencimento();
    // Picks the grid's row (0-based); nothing when there is no such row.
    void Escolher(int linha);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;
    // What a pick of that title key does.
    virtual void escolhido(qint64 chave) = 0;
    TTipoTitulo tipo() const { return tipo_; }

private:
    void mostrar(TResultadoLista r);
    TTipoTitulo tipo_;
    int pago_;
    TListaTitulos lista_;
    TResultadoLista resultado_;
    TModeloListaTitulos *modelo_;
};

class Tform_abrir_contas_receber : public TTelaListaTitulos {
    Q_OBJECT
public:
    explicit Tform_abrir_contas_receber(QWidget *parent = nullptr);

protected:
    void escolhido(qint64 chave) override;
};

class Tform_abrir_contas_pagar : public TTelaListaTitulos {
    Q_OBJECT
public:
    explicit Tform_abrir_contas_pagar(QWidget *parent = nullptr);

protected:
    void escolhido(qint64 chave) override;
};

class Tform_abrir_contas_recebidas : public TTelaListaTitulos {
    Q_OBJECT
public:
    explicit Tform_abrir_contas_recebidas(QWidget *parent = nullptr);

protected:
    void escolhido(qint64 chave) override;
};

class Tform_abrir_contas_pagas : public TTelaListaTitulos {
    Q_OBJECT
public:
    explicit Tform_abrir_contas_pagas(QWidget *parent = nullptr);

protected:
    void escolhido(qint64 chave) override;
};
