#pragma once
// The settings screen: every workstation setting of the settings file and the store-wide rows,
// on eleven tabs, loaded when the screen is shown and saved by "Gravar (F3)". Which control
// shows which key, the checks, the repairs and the settings applied at once are in
// configuracao_tela.h; the iFood set-up buttons in ifood_autorizacao.h.

#include "settings/configuracao_tela.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TDM2;

class Tform_configuracoes : public QDialog {
    Q_OBJECT
public:
    explicit Tform_configuracoes(TDM2 &dm, QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QPushButton *bt_gravar;  // "Gravar (F3)"
    QPushButton *Panel6;     // "Fechar (ESC)"
    QFrame *p_central;       // the tools panel, shown by a double click on "Comando SQL:"
    QLabel *lb_comando_sql;
    QGroupBox *grupo_software;
    QLabel *img_logo;
    QLabel *img_logo_pdv;
    QLabel *lImpressora;
    QPushButton *bt_DLL;
    QPushButton *sbtnGetCert;
    QPushButton *Button1;   // "1 - Solicitar autorização"
    QPushButton *Button2;   // "2 - Validar"
    QPushButton *Button18;  // "Gerar novo accessToken"

    // A control by its name (the names of the settings catalogue: "op_sem_garcom",
    // "combo_cozinha", "edit_CST").
    template <class T> T *controle(const QString &nome) const { return findChild<T *>(nome); }

    // The handlers.
    void FormShow();
    void bt_gravarClick();
    void sbtnGetCertClick();
    void Button1Click();
    void Button2Click();
    void Button18Click();

    // The pictures as loaded (their bytes and format kept).
    const QByteArray &logo40() const { return logo40_; }
    const QByteArray &logoPdv() const { return logoPdv_; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montar();
    void carregar();
    TGravacaoTela coletar() const;
    void mostrarImagem(QLabel *l, const QByteArray &bytes);
    void focar(const QString &controle);
    void escreverTexto(const QString &controle, const QString &texto);
    QString lerTexto(const QString &controle) const;

    TDM2 &dm_;
    TCarregamentoTela carregado_;
    QByteArray logo40_, logoPdv_;
    bool mostrado_ = false;
    bool ifoodAutorizado_ = false;
};
