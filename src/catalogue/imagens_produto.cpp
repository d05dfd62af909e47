/*
 * Turns picture bytes into images and back for the catalogue, and keeps the picture folder in step
 * with what a product stores. Bytes are decoded by trying one format after another. For storage
 * the image is cropped to a fixed square, tested for being blank and encoded as BMP, where an
 * empty byte array means no picture. That same empty array later tells the file step to remove the
 * product's file.
 */
#include "catalogue/imagens_produto.h"

#include "catalogue/cadastro.h"
#include "shell/comum/imagens.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>

std::optional<QImage> Decodificar_Imagem(const QByteArray &bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    if (auto png = Png_Para_Bitmap(bytes)) return png;
    QImage bmp;
    if (bmp.loadFromData(bytes, "BMP")) return bmp.convertToFormat(QImage::Format_RGB32);
    if (auto jpeg = Jpeg_Para_Bitmap(bytes)) return jpeg;
    return std::nullopt;
}

QImage Normalizar_Imagem(const QImage &imagem) {
    QImage destino;
    Redimensionar_Bitmap(imagem.convertToFormat(QImage::Format_RGB32), destino, Tam_Img_X(), Tam_Img_Y());
    return destino;
}

QImage Recortar_Imagem(const QImage &imagem) {
    QImage r(kLadoImagemProduto, kLadoImagemProduto, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the white has to be laid down first. It is what
    // remains around a smaller picture: one of 300 x 200 leaves 98 white columns at the right and
    // 198 white rows below.
    r.fill(Qt::white);
    if (!imagem.isNull()) {
        QPainter p(&r);
        // Copied without scaling: of an 800 x 600 picture the right 402 columns and the lower 202
        // rows are lost.
        p.drawImage(QPoint(0, 0), imagem, QRect(0, 0, kLadoImagemProduto, kLadoImagemProduto));
    }
    return r;
}

QByteArray Bytes_Bmp(const QImage &imagem) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    imagem.convertToFormat(QImage::Format_RGB888).save(&b, "BMP");
    return bytes;
}

bool Imagem_Em_Branco(const QImage &imagem) {
    // A picture of another size is never blank here, even if all white; the caller therefore crops
    // before asking.
    if (imagem.width() != kLadoImagemProduto || imagem.height() != kLadoImagemProduto) return false;
    const QImage rgb = imagem.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        // The mask in the test below drops the top byte of each pixel, so only red, green and blue
        // count. The first pixel that is not pure white ends the scan.
        const auto *linha = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if ((linha[x] & 0xFFFFFF) != 0xFFFFFF) return false;
    }
    return true;
}

QByteArray Imagem_Para_Gravar(const QImage &imagem) {
    if (imagem.isNull()) return {};
    const QImage recorte = Recortar_Imagem(imagem);
    return Imagem_Em_Branco(recorte) ? QByteArray() : Bytes_Bmp(recorte);
}

QString Mensagem_Imagem_Invalida(const QString &arquivo) {
    return QStringLiteral("Não foi possível ler a imagem \"%1\": o arquivo não é uma imagem PNG, BMP ou JPEG.")
        .arg(QFileInfo(arquivo).fileName());
}

QByteArray Imagem_Sem_Imagem() {
    QFile f(QStringLiteral(":/catalogo/sem_imagem.png"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

namespace {
bool gravar(const QString &caminho, const QByteArray &bytes) {
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves the earlier picture whole. commit also reports an error met during write.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(bytes);
    return f.commit();
}
} // namespace

bool Gravar_Arquivos_Imagem(const QString &codigo, const QByteArray &bmp) {
    const QString pasta = Pasta_Imagens();
    if (!QDir().mkpath(pasta)) return false;
    bool ok = true;
    const QString semImagem = pasta + QStringLiteral("/sem_imagem.png");
    if (!QFileInfo::exists(semImagem)) ok = gravar(semImagem, Imagem_Sem_Imagem()) && ok;
    if (!Codigo_Nome_Arquivo(codigo)) return ok;
    const QString arquivo = pasta + QLatin1Char('/') + codigo + QStringLiteral(".bmp");
    // QFile::remove fails on a missing file, so the existence test comes first and a file already
    // gone counts as success.
    if (bmp.isEmpty()) return (!QFileInfo::exists(arquivo) || QFile::remove(arquivo)) && ok;
    // The write stands before `&& ok` so that it still runs when the placeholder failed; the
    // earlier failure stays in the result.
    ok = gravar(arquivo, bmp) && ok;
    return ok;
}
