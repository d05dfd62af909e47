#pragma once
// The production monitor window: one button per preparation sector; each opens that sector's
// page of the production monitor server (host `Ip_Servidor_Comanda`, port 6077, /m?chave=<sector>)
// in the system's web browser, and the window shows which page it opened.

#include <QDialog>
#include <QUrl>

#include <functional>

class QLabel;
class QPushButton;

class Tform_monitor_producao : public QDialog {
    Q_OBJECT
public:
    explicit Tform_monitor_producao(QWidget *parent = nullptr);

    // The address of a sector's page ("cozinha", "bebidas", ...) on the host.
    static QUrl Endereco_Setor(const QString &host, const QString &chave);

    // How a page is opened; the system browser unless replaced (tests).
    std::function<void(const QUrl &)> abrirPagina;

    QLabel *Panel5() const { return panel5_; }
    QLabel *Pagina() const { return pagina_; }
    QPushButton *Botao(const QString &legenda) const;
    QUrl Ultimo_Endereco() const { return ultimo_; }

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void abrirSetor(const QString &legenda, const QString &chave);

    QLabel *panel5_ = nullptr;
    QLabel *pagina_ = nullptr;
    QPushButton *bt_cozinha_ = nullptr;
    QList<QPushButton *> botoes_;
    QUrl ultimo_;
};
