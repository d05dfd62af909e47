#pragma once
// "Notas Contingência": the NFC-e issued offline and still waiting, one tab per origin (tables
// and cards, counter, delivery, order pads). On the selected note of a tab the operator re-issues
// the sale as a new NFC-e, which marks the waiting one replaced, or discards it.

#include <QDialog>

#include <vector>

class QMenu;
class QTabWidget;
class QTableWidget;
struct TTabelaContingencia;

class Tform_contingencia_relacao : public QDialog {
    Q_OBJECT
public:
    enum Aba { Mesas = 0, Pdv = 1, Delivery = 2, Comandas = 3 };

    explicit Tform_contingencia_relacao(QWidget *parent = nullptr);

    QTabWidget *PageControl1 = nullptr;
    QTableWidget *Grade(int aba) const { return abas_.at(static_cast<size_t>(aba)).grade; }
    QMenu *Menu(int aba) const { return abas_.at(static_cast<size_t>(aba)).menu; }

    // Reloads the tab's list.
    void Carregar(int aba);
    // "Reprocessar e Enviar Nota Selecionada" and "Deletar Nota Selecionada" of the tab.
    void Reprocessar(int aba);
    void Deletar(int aba);

private:
    struct TAba {
        QString titulo;
        QString modulo;
        QString sql;
        QStringList campos;  // key, number, date, sub-total, total
        QTableWidget *grade = nullptr;
        QMenu *menu = nullptr;
    };
    // The selected row's key, or no value.
    bool selecionado(int aba, qint64 *pedido) const;
    std::vector<TAba> abas_;
};
