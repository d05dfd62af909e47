#pragma once
// The settings screen: every workstation setting of the settings file and the store-wide rows,
// on eleven tabs, loaded when the screen is shown and saved by "Gravar (F3)". Which control
// shows which key, the checks, the repairs and the settings applied at once are in
// configuracao_tela.h; the iFood set-up buttons in ifood_autorizacao.h.

#include "settings/configuracao_tela.h"
#include "settings/migracao.h"
#include "shell/inicio/configuracao_fiscal.h"

#include <QDialog>

#include <functional>
#include <optional>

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
class QTableWidget;
class TDM2;

class Tform_configuracoes : public QDialog {
    Q_OBJECT
public:
    explicit Tform_configuracoes(TDM2 &dm, QWidget *parent = nullptr);
    ~Tform_configuracoes() override;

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
    QPushButton *Button18;  // "Gerar novo token de acesso"
    // Tools (unit_configuracoes_ferramentas.cpp).
    QPushButton *Button10 = nullptr;           // "Alterar": the cloud database switch
    QPushButton *bt_testar_nuvem = nullptr;    // "Testar conexão": the cloud connected at once
    QPushButton *bt_criar_tabelas_nuvem = nullptr;  // "Criar tabelas na nuvem"
    QPushButton *bt_carga_produtos = nullptr;  // "Carregar produtos+grupos nuvem"
    QPushButton *Button22 = nullptr;           // "Carregar grupos nuvem"
    QPushButton *Button34 = nullptr;           // "Set (processar=1) imagens nuvens"
    QPushButton *Button9 = nullptr, *Button16 = nullptr, *Button23 = nullptr, *Button24 = nullptr;  // zeroing tools
    QPushButton *Button11 = nullptr, *Button12 = nullptr, *Button19 = nullptr;  // on the hidden panel
    QPushButton *Button35 = nullptr, *Button17 = nullptr, *Button33 = nullptr;
    QLineEdit *Edit1 = nullptr;      // the statement "Exec." runs
    QPushButton *Button13 = nullptr;  // "Exec."
    QPushButton *Button26 = nullptr, *Button27 = nullptr;                      // mail test, mail body
    QPushButton *Button36 = nullptr, *Button37 = nullptr, *Button38 = nullptr;  // scale test
    QPushButton *Button32 = nullptr, *Button21 = nullptr, *Button25 = nullptr;  // printer and SAT pickers
    QPushButton *Button14 = nullptr;                                           // updater (not available)
    QPushButton *Button20 = nullptr;                                           // migration from a MySQL source
    QPushButton *Button8 = nullptr;                                            // migration from a Firebird file
    QPushButton *Button30 = nullptr;                                           // "Visualizar NFC-e"
    QPushButton *Button31 = nullptr;                                           // "Visualizar NF-e"
    QPushButton *Button28 = nullptr, *Button29 = nullptr;                      // size-category pairs
    QTableWidget *DBGrid1 = nullptr;
    QTableWidget *DBGrid_Aguardando = nullptr;  // PIZZA_CODIGOS, edited in place (a last empty row adds)
    QPushButton *Button5 = nullptr, *Button3 = nullptr, *Button6 = nullptr, *Button7 = nullptr;  // logos
    // How "Deletar tabela comanda" ends the program (the application's quit).
    std::function<void()> Encerrar_Programa;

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
    void Button10Click();
    void bt_testar_nuvemClick();
    void bt_criar_tabelas_nuvemClick();
    void atualizarLinhaNuvem();
    void bt_carga_produtosClick();
    void Button22Click();
    void Button34Click();
    void Button9Click();
    void Button16Click();
    void Button23Click();
    void Button24Click();
    void Button11Click();
    void Button12Click();
    void Button35Click();
    void Button17Click();
    void Button33Click();
    void Button19Click();
    void Button13Click();
    void Button26Click();
    void Button27Click();
    void Button36Click();
    void Button37Click();
    void Button38Click();
    void Button32Click();
    void Button21Click();
    void Button25Click();
    void Button14Click();
    void Button20Click();
    void Button8Click();
    TMigracaoTela telaMigracao();
    void Button30Click();
    void Button31Click();
    void Button28Click();
    void Button29Click();
    void Button5Click();
    void Button3Click();
    void Button6Click();
    void Button7Click();
    // The scale the test set up ("Ativar"), if any.
    const std::optional<TZARuBAL> &Balanca_Teste() const { return balancaTeste_; }

    // The pictures as loaded (their bytes and format kept).
    const QByteArray &logo40() const { return logo40_; }
    const QByteArray &logoPdv() const { return logoPdv_; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // The reconnection's hook that keeps the "Nível" line current (removed with the screen).
    int ganchoNuvem_ = 0;
    void montar();
    void montarFerramentas(QWidget *abaManutencao, QGroupBox *grupoNuvem);
    void mostrarCategoriasTamanhos();
    void mostrarCodigosPizza();
    void linhaCodigoPizza(const QString &codigo);  // a row at the grid's end, its stored code `codigo`
    void codigoPizzaAlterado(int linha);
    void excluirCodigoPizza();
    // The printer chosen in the system's list, empty when cancelled.
    QString escolherImpressora();
    // A picture file chosen and read, empty when cancelled or unreadable.
    QByteArray escolherImagem();
    void visualizarXml(bool nfce);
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
    std::optional<TZARuBAL> balancaTeste_;
};
