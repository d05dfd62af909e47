#pragma once
// The pictures of the catalogue: products and categories carry PNG, BMP or JPEG bytes; the
// registers decode them in memory in that order, normalise a product picture to the configured
// size when FORCAR_IMG115 asks for it, and store a product picture as a 398 x 398 bitmap that
// also goes, as "<codigo>.bmp", into the picture folder for the online menu.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

inline constexpr int kLadoImagemProduto = 398;

// PNG first, then BMP, then JPEG; no value when none of them reads the bytes.
std::optional<QImage> Decodificar_Imagem(const QByteArray &bytes);
// The picture resized to tam_img_x x tam_img_y with the box filter.
QImage Normalizar_Imagem(const QImage &imagem);
// The top-left 398 x 398 pixels of the picture on a white bitmap of that size (a null picture
// gives the white bitmap).
QImage Recortar_Imagem(const QImage &imagem);
// The picture as the bytes of a 24-bit BMP file.
QByteArray Bytes_Bmp(const QImage &imagem);

// What a product save stores of the picture in its box: the 398 x 398 crop as BMP bytes, or
// nothing when the box is empty or the crop is blank white (the bitmap earlier saves stored for
// a product without a picture: nothing to show, nothing to upload).
QByteArray Imagem_Para_Gravar(const QImage &imagem);
// A 398 x 398 picture of white pixels only.
bool Imagem_Em_Branco(const QImage &imagem);

// Message for a picture file that none of the decoders reads.
QString Mensagem_Imagem_Invalida(const QString &arquivo);

// The picture files of a saved product: "<pasta_imagens>/<codigo>.bmp" with the stored bytes,
// and the placeholder "sem_imagem.png" when the folder lacks it. The folder is created when
// missing. A product without a picture (no bytes) has no "<codigo>.bmp": one left from a picture
// it had is removed, so the upload thread sends nothing for it. A code that cannot name a file
// writes nothing. False when a file could not be written or removed (the save goes on: the
// record already holds the picture).
bool Gravar_Arquivos_Imagem(const QString &codigo, const QByteArray &bmp);
// The placeholder picture the program carries (80 x 80 PNG).
QByteArray Imagem_Sem_Imagem();
