#pragma once
// The open dialogs of the saved quotes and sales orders: the list newest first, narrowed by a
// part of the customer's name (at each keystroke), by number (Enter) or by a period (Enter in
// its end date), with the lines of the highlighted document below. Enter or a double click on a
// listed document hands its number to the opener's target (Ao_Escolher) and closes the dialog
// accepted; on an empty list nothing happens. Esc closes it; Down goes to the list.

#include "sales_documents/lista_documentos.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QTableWidget;

class TDialogoAbrirDocumento : public QDialog {
    Q_OBJECT
public:
    // The opener's request word ("PEDIDO", "PDV", "NFE", or empty).
    QString Hint;
    // Loads the chosen document into the opener's screen.
    std::function<void(qint64 numero)> Ao_Escolher;

    QLineEdit *edit_cliente, *edit_numero, *mask_data_ini, *mask_data_fim;
    QTableWidget *DBGrid1, *DBGrid2;

    void Abrir_Lista(const TConsultaDocumentos &c = {});
    void DBGrid1DblClick();
    const std::vector<TLinhaDocumento> &Linhas() const { return linhas_; }

protected:
    TDialogoAbrirDocumento(QWidget *pai, const QString &objeto, const QString &titulo, const QString &tituloNumero);
    virtual std::vector<TLinhaDocumento> listar(const TConsultaDocumentos &c) const = 0;
    virtual std::vector<TLinhaPedido> itens(qint64 numero) const = 0;

    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void mostrarItens();
    std::vector<TLinhaDocumento> linhas_;
};

// The saved quotes: from the counter sale ("PDV") with OCULTAR_ORCAMENTO "1" the quotes already
// turned into a sale or an NF-e are not offered.
class Tform_abrir_orcamento : public TDialogoAbrirDocumento {
    Q_OBJECT
public:
    explicit Tform_abrir_orcamento(QWidget *pai = nullptr);
    bool Oculta_Convertidos() const;

protected:
    std::vector<TLinhaDocumento> listar(const TConsultaDocumentos &c) const override;
    std::vector<TLinhaPedido> itens(qint64 numero) const override;
};

// The sales orders that are not cancelled.
class Tform_abrir_pedido : public TDialogoAbrirDocumento {
    Q_OBJECT
public:
    explicit Tform_abrir_pedido(QWidget *pai = nullptr);

protected:
    std::vector<TLinhaDocumento> listar(const TConsultaDocumentos &c) const override;
    std::vector<TLinhaPedido> itens(qint64 numero) const override;
};
