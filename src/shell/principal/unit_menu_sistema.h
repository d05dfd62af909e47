#pragma once
// The system menu: settings, the company data, operators, network role, NFC-e contingency, number voiding, the
// XML export, the cloud backup and the QR-code maker. Every entry opens its screen by class name
// through the screen registry; a name nobody registered says "Em desenvolvimento".

#include <QDialog>

class QLabel;
class QPushButton;

class Tform_menu_sistema : public QDialog {
    Q_OBJECT
public:
    explicit Tform_menu_sistema(QWidget *parent = nullptr);

    QLabel *lb_software = nullptr;
    QPushButton *lb_configuracoes = nullptr;
    QPushButton *lb_habilitar_operador = nullptr;
    QPushButton *Label2 = nullptr;  // "Configuração de rede"
    QPushButton *Label1 = nullptr;  // "NFC-e contingência"
    QPushButton *Label3 = nullptr;  // "Inutilizar NFC-e / NF-e"
    QPushButton *Label4 = nullptr;  // "Gerar XML (NFC-e / NF-e)"
    QPushButton *Label5 = nullptr;  // "Backup / Restore (nuvem)"
    QPushButton *Label6 = nullptr;  // "Gerar QR Code"
    QPushButton *lb_dados_empresa = nullptr;
    QPushButton *img_fechar = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    int abrir(const QString &tela, int opacidade);
    void gerarXml();
};
