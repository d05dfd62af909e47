#pragma once
// "Exportar": writes the weighable products into the price file of the chosen scale model, for
// the scale maker's program to import.

#include <QDialog>

class QListWidget;
class QProgressBar;
class QPushButton;

class Tform_toledo_e_filizola : public QDialog {
    Q_OBJECT
public:
    explicit Tform_toledo_e_filizola(QWidget *parent = nullptr);

    QListWidget *ListBox1;      // "TOLEDO", "FILIZOLA", "MICHELETTI PRIMA"
    QPushButton *Button1;       // "&OK"
    QProgressBar *ProgressBar1; // shown while a text file is written

    void Button1Click();
    // The Toledo or Filizola file of the selected item.
    void Gera_Balanca();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};
