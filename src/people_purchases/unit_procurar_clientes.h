#pragma once
// The one customer search of the program. The caller writes its tag into Hint and, optionally,
// a search text into Edit1, then runs exec(): Accepted means a customer was picked, and
// Delivery().Cliente_Codigo_Selecionado / Cliente_Nome_Selecionado (and Escolha_Pesquisa for
// the tags that use it) hold the pick, which is also returned by Escolhido(). Each caller applies
// the pick to its own fields by its tag; the dialog writes nothing to the database.

#include "people_purchases/procurar_clientes.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;
class QTableView;
class TModeloClientes;
class TEnterNaBusca;

class Tform_procurar_clientes : public QDialog {
    Q_OBJECT
public:
    explicit Tform_procurar_clientes(QWidget *pai = nullptr);
    QString Hint;
    QLineEdit *Edit1 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPushButton *bt_fechar = nullptr;  // "  X  "

    // The rows read so far (more are read as the grid scrolls).
    const std::vector<TClienteBusca> &Lista() const;
    // Picks the row (0-based); false when its code is empty (the dialog stays open).
    bool Escolher(int linha);
    const std::optional<TClienteBusca> &Escolhido() const { return escolhido_; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *e) override;

private:
    void listar(TBuscaClientes busca);
    TModeloClientes *modelo_ = nullptr;
    TEnterNaBusca *enter_ = nullptr;
    std::optional<TClienteBusca> escolhido_;
    bool abrindo_ = false;
};
