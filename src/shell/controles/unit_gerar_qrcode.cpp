#include "shell/controles/unit_gerar_qrcode.h"

#include "shell/comum/dialogos.h"
#include "shell/comum/pasta_programa.h"
#include "shell/controles/qrcode_caixa.h"
#include "shell/controles/unit_sombra.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tform_gerar_qrcode::Tform_gerar_qrcode(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Gerar QR Code"));
    setFixedSize(499, 407);
    setStyleSheet(QStringLiteral("Tform_gerar_qrcode { background: white; } QLabel { color: black; }"));
    auto *rotulo = new QLabel(QStringLiteral("Texto:"), this);
    rotulo->setGeometry(20, 40, 200, 20);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(20, 64, 459, 32);
    bt_gerar = new QPushButton(QStringLiteral("Gerar QRCode"), this);
    bt_gerar->setGeometry(20, 110, 459, 45);
    bt_gerar->setAutoDefault(false);
    connect(bt_gerar, &QPushButton::clicked, this, &Tform_gerar_qrcode::gerar);
    Escolher_Arquivo = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Salvar QR Code"), QString(),
                                            QStringLiteral("Bitmap (*.bmp)"), nullptr);
    };
    Colocar_Faixa_Titulo(*this);
}

void Tform_gerar_qrcode::gerar() {
    const ImagensQrCode qr = Desenhar_Qr_Code(Edit1->text());
    if (qr.grande.isNull()) {
        dialogos().aviso(Edit1->text().isEmpty() ? QStringLiteral("Informe o texto do QR Code.")
                                                 : QStringLiteral("Texto longo demais para um QR Code."));
        return;
    }
    if (!Salvar_Qr_Code_Bmp(qr.grande)) {
        dialogos().aviso(QStringLiteral("Não foi possível gravar qrcode.bmp na pasta do programa."));
        return;
    }
    QString destino = Escolher_Arquivo ? Escolher_Arquivo() : QString();
    if (destino.isEmpty()) return;
    if (!destino.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) destino += QStringLiteral(".bmp");
    if (QFile::exists(destino)) QFile::remove(destino);
    if (!QFile::copy(Caminho_Programa(QStringLiteral("qrcode.bmp")), destino))
        dialogos().aviso(QStringLiteral("Não foi possível salvar o QR Code em %1.").arg(destino));
}
