#pragma once
// The web page screen: the page in the form's Hint (toolTip) is opened in the system browser;
// the bar keeps "Não exibir" (the news of a build), "Voltar página" and "Fechar".

#include <QDialog>

#include <functional>

class QPushButton;
class QUrl;

class Tform_abrir_pagina_link : public QDialog {
    Q_OBJECT
public:
    explicit Tform_abrir_pagina_link(QWidget *parent = nullptr);

    QString Hint() const { return toolTip(); }
    void SetHint(const QString &endereco) { setToolTip(endereco); }

    QPushButton *bt_nao_exibir = nullptr;
    QPushButton *bt_voltar = nullptr;
    QPushButton *bt_fechar = nullptr;

    // Opens the address; the desktop's browser unless a caller (a test) replaces it.
    std::function<bool(const QUrl &)> Abrir_Endereco;
    bool Pagina_Aberta() const { return aberta_; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void naoExibir();
    bool aberta_ = false;
};
