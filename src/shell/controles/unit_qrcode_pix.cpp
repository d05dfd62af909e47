#include "shell/controles/unit_qrcode_pix.h"

#include "shell/comum/dialogos.h"
#include "shell/banco/dm2.h"
#include "shell/controles/qrcode_caixa.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

Tform_qrcode_pix::Tform_qrcode_pix(QWidget *parent, TDM2 *dm) : QDialog(parent, Qt::FramelessWindowHint), dm_(dm) {
    setFixedSize(554, 555);
    setStyleSheet(QStringLiteral("Tform_qrcode_pix { background: white; } QLabel { color: black; }"));
    img_qrdcode = new QLabel(this);
    img_qrdcode->setGeometry((554 - 281) / 2, 12, 281, 249);
    lb_valor = new TLabelValor(this);
    lb_valor->setGeometry((554 - 281) / 2, 266, 281, 51);
    lb_valor->setAlignment(Qt::AlignCenter);
    lb_valor->setStyleSheet(QStringLiteral("font: bold 28px 'Liberation Sans';"));
    auto *rotulo = new QLabel(QStringLiteral("Código QrCode (Copia e Cola):"), this);
    rotulo->setGeometry(20, 322, 514, 20);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setGeometry(20, 344, 514, 80);
    bt_copiar = new QPushButton(QStringLiteral("Cópiar"), this);
    bt_copiar->setGeometry(20, 428, 514, 40);
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar (ESC)"), this);
    bt_cancelar->setGeometry(20, 485, 250, 55);
    bt_cancelar->setStyleSheet(QStringLiteral("background: #8b0000; color: white; font: bold 16px 'Liberation Sans';"));
    bt_confirmar_oculto = new QPushButton(this);
    bt_confirmar_oculto->setGeometry(290, 485, 10, 10);
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar (F4)"), this);
    bt_confirmar->setGeometry(284, 485, 250, 55);
    bt_confirmar->setStyleSheet(QStringLiteral("background: #1e8b3a; color: white; font: bold 16px 'Liberation Sans';"));
    bt_confirmar->raise();
    for (QPushButton *b : {bt_copiar, bt_cancelar, bt_confirmar}) b->setAutoDefault(false);
    bt_confirmar_oculto->setAutoDefault(true);
    connect(bt_copiar, &QPushButton::clicked, this, &Tform_qrcode_pix::copiar);
    connect(bt_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(bt_confirmar, &QPushButton::clicked, this, &QDialog::accept);
    connect(bt_confirmar_oculto, &QPushButton::clicked, this, &QDialog::accept);
}

void Tform_qrcode_pix::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    const QString payload = Memo1->toPlainText();
    const ImagensQrCode qr = Desenhar_Qr_Code(payload);
    // Stretched without smoothing, so that every module stays a sharp square for the phone's camera.
    img_qrdcode->setPixmap(QPixmap::fromImage(
        qr.modulo.scaled(img_qrdcode->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    img_d = qr.grande;
    Salvar_Qr_Code_Bmp(img_d);
    TDM2 *dm = dm_ ? dm_ : DM2;
    if (!dm) return;
    try {
        Gravar_QrCode_Caixa(*dm, Nome_Caixa(), payload, lb_valor->Hint);
    } catch (const ErroBanco &e) {
        dialogos().aviso(e.mensagem());
    }
}

void Tform_qrcode_pix::copiar() {
    Memo1->selectAll();
    QApplication::clipboard()->setText(Memo1->toPlainText());
    dialogos().informacao(QStringLiteral("Pix copiado."));
    bt_confirmar_oculto->setFocus();
}

void Tform_qrcode_pix::keyPressEvent(QKeyEvent *evento) {
    if (evento->key() == Qt::Key_F4) {
        accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}
