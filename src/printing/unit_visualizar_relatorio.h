#pragma once
// The preview window of a report: the report's PDF shown page after page, closed with Esc or
// "Fechar (ESC)".

#include "printing/visualizacao.h"

#include <QByteArray>
#include <QDialog>

class QBuffer;
class QPdfDocument;
class QPdfView;
class QPushButton;

class Tform_visualizar_relatorio : public QDialog {
    Q_OBJECT
public:
    Tform_visualizar_relatorio(const QByteArray &pdf, const QString &titulo, QWidget *parent = nullptr);
    ~Tform_visualizar_relatorio() override;

    QPdfDocument *documento() const { return documento_; }
    QPdfView *visao() const { return visao_; }
    QPushButton *bt_fechar() const { return bt_fechar_; }

private:
    QByteArray pdf_;
    QBuffer *buffer_;
    QPdfDocument *documento_;
    QPdfView *visao_;
    QPushButton *bt_fechar_;
};

// The preview service of the screens' layer: shows the window modally.
class TVisualizadorTela final : public Visualizador {
public:
    void visualizar(const QByteArray &pdf, const QString &titulo) override;
};
