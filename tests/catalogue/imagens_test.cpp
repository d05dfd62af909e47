// Product pictures: PNG, BMP and JPEG files under both FORCAR_IMG115 values, the crop, the files
// of the picture folder, the category's picture as default, an unreadable file, and the upload
// thread that the register starts and stops, against a local FTP server.
#include "apoio_catalogo.h"

#include "catalogue/grupos.h"
#include "catalogue/imagens_produto.h"
#include "catalogue/unit_produtos.h"
#include "support/servidor_ftp.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

namespace {

// Feeds generated pictures to the product register and follows them to the places they end up: the
// product row, the cloud copy, the picture folder and, through the upload thread, a local FTP
// server. The helpers make a test picture on disk and decode the stored one back. The upload tests
// point the settings at the server before a window is shown, save, close the window and wait for
// its thread to go before they look at the server's folder.
class Imagens : public CatalogoTeste {
protected:
    // Blue with a single red pixel in the top-left corner, which later tells a crop from a scaled
    // picture. The name depends only on the format ("PNG" gives figura.png), so a second call with
    // the same format overwrites the first file.
    QString figura(const char *formato, int largura = 1000, int altura = 800) {
        QImage img(largura, altura, QImage::Format_RGB32);
        img.fill(Qt::blue);
        img.setPixel(0, 0, qRgb(255, 0, 0));
        const QString arquivo = pasta().arquivo(QStringLiteral("figura.") + QString::fromLatin1(formato).toLower());
        EXPECT_TRUE(img.save(arquivo, formato));
        return arquivo;
    }
    // Gives a null image when nothing is stored or the bytes do not decode, so a size check on the
    // result fails instead of crashing.
    QImage gravada(const QString &codigo) {
        const auto img = Decodificar_Imagem(localBytes(QStringLiteral("select imagem from produtos where codigo = '%1'").arg(codigo)));
        return img ? *img : QImage();
    }
};

TEST_F(Imagens, PngBmpEJpegNosDoisValoresDeForcarImg115) {
    for (const char *forcar : {"0", "1"}) {
        pasta().definir(QStringLiteral("FORCAR_IMG115"), QLatin1String(forcar));
        for (const char *formato : {"PNG", "BMP", "JPG"}) {
            Tform_produtos f;
            // Read before the save, because the save moves the window on to the next code.
            const QString codigo = f.edit_codigo->text();
            ASSERT_TRUE(f.Selecionar_Imagem(figura(formato))) << formato;
            // With "1" the picture is brought to 400x400 as soon as it is picked; with "0" it
            // stays 1000x800 in the window.
            EXPECT_EQ(f.Imagem().size(), QString(QLatin1String(forcar)) == QLatin1String("1") ? QSize(400, 400) : QSize(1000, 800));
            f.edit_nome->setText(QStringLiteral("Foto"));
            f.bt_gravarClick();
            const QImage img = gravada(codigo);
            // The stored size is the same on both paths: 400x400 and 1000x800 each end as 398x398.
            EXPECT_EQ(img.size(), QSize(398, 398)) << formato << forcar;
            EXPECT_EQ(local(QStringLiteral("select IMG115 from produtos where codigo = '%1'").arg(codigo)),
                      QLatin1String(forcar) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
            // The cloud copy has the same picture, without the local mark.
            EXPECT_EQ(nuvemValor(QStringLiteral("select IMAGEM from produtos where codigo = '%1'").arg(codigo)).toByteArray(),
                      localBytes(QStringLiteral("select imagem from produtos where codigo = '%1'").arg(codigo)));
            // The file in the picture folder is a BMP whatever format was picked.
            EXPECT_TRUE(QFileInfo::exists(pasta().arquivo(QStringLiteral("fotos/") + codigo + QStringLiteral(".bmp"))));
        }
    }
    // Without normalisation the stored picture is the top-left corner of the picked one.
    pasta().definir(QStringLiteral("FORCAR_IMG115"), QStringLiteral("0"));
    // The first of the six products, saved from the PNG with the setting at "0". PNG loses
    // nothing, so exact colours can be compared, which the JPEG would not allow.
    const QImage img = gravada(QStringLiteral("000001"));
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(255, 0, 0));
    // Index 397 is the last pixel of a 398 px side. It is plain blue, and the red corner pixel is
    // unblended, as in a crop; scaling down would have mixed it with its neighbours.
    EXPECT_EQ(QColor(img.pixel(397, 397)), QColor(0, 0, 255));
    // The placeholder the program carries was written into the (missing) picture folder.
    QFile sem(pasta().arquivo(QStringLiteral("fotos/sem_imagem.png")));
    ASSERT_TRUE(sem.open(QIODevice::ReadOnly));
    const auto placeholder = Decodificar_Imagem(sem.readAll());
    ASSERT_TRUE(placeholder.has_value());
    EXPECT_EQ(placeholder->size(), QSize(80, 80));
}

TEST_F(Imagens, ArquivoIlegivelLimparECategoriaComoPadrao) {
    Tform_produtos f;
    const QString ruim = pasta().arquivo(QStringLiteral("nao_e_imagem.png"));
    {
        // The inner block closes the file, which flushes the text to disk before the window tries
        // to read it.
        QFile a(ruim);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write("isto nao e uma imagem");
    }
    EXPECT_FALSE(f.Selecionar_Imagem(ruim));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("não é uma imagem PNG, BMP ou JPEG")));
    EXPECT_TRUE(f.Sem_Imagem());

    // "Limpar" then a save stores no picture and writes no file for the upload to send.
    ASSERT_TRUE(f.Selecionar_Imagem(figura("PNG", 50, 50)));
    f.bt_limparClick();
    const QString codigo = f.edit_codigo->text();
    f.edit_nome->setText(QStringLiteral("Sem foto"));
    f.bt_gravarClick();
    // Proves that the product was saved, as a missing row would also give the empty picture
    // expected next.
    EXPECT_EQ(local(QStringLiteral("select count(*) from produtos where codigo = '%1'").arg(codigo)), QStringLiteral("1"));
    EXPECT_TRUE(localBytes(QStringLiteral("select imagem from produtos where codigo = '%1'").arg(codigo)).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pasta().arquivo(QStringLiteral("fotos/") + codigo + QStringLiteral(".bmp"))));

    // A category with a picture gives it to a new product without one.
    QFile c(figura("JPG", 30, 20));
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    TCategoria cat;
    cat.grupo = QStringLiteral("Doces");
    cat.imagem = c.readAll();
    ASSERT_TRUE(Gravar_Categoria(cat, {}, TCascataCategoria::ProdutosEPizzas));
    // Built after the category was saved, so the new product starts with the category's picture,
    // here at its own 30x20 size.
    Tform_produtos g;
    EXPECT_FALSE(g.Sem_Imagem());
    EXPECT_EQ(g.Imagem().size(), QSize(30, 20));
    // A product showing its own picture keeps it.
    Tform_produtos h;
    ASSERT_TRUE(h.Selecionar_Imagem(figura("PNG", 60, 60)));
    // Runs the category change directly: the 60x60 picture would become 30x20 if the category's
    // replaced it.
    h.Mudar_Categoria();
    EXPECT_EQ(h.Imagem().size(), QSize(60, 60));
}

TEST_F(Imagens, AbrirORegistroIniciaOEnvioEFecharOEncerra) {
    ServidorFtpTeste ftp(QStringLiteral("cardapio"), QStringLiteral("s3nha"));
    ASSERT_TRUE(ftp.iniciado()) << ftp.erro().toStdString();
    pasta().definir(QStringLiteral("ftp_endereco_HOST"), QStringLiteral("127.0.0.1"));
    pasta().definir(QStringLiteral("ftp_endereco_PORT"), QString::number(ftp.porta()));
    pasta().definir(QStringLiteral("ftp_endereco_USER"), QStringLiteral("cardapio"));
    pasta().definir(QStringLiteral("ftp_endereco_PASS"), QStringLiteral("s3nha"));
    // The digits of this number start the uploaded file's name: 12.345.678/0001-95 and product
    // 000001 give 12345678000195_000001.bmp.
    Variaveis().empresa.var_empresa_CNPJ = QStringLiteral("12.345.678/0001-95");
    // Becomes null by itself when the thread object is deleted, so the test can watch the thread
    // after the window that started it is gone.
    QPointer<QThread> thread;
    {
        Tform_produtos f;
        f.show();
        thread = f.Envio_Imagens().Thread();
        ASSERT_TRUE(thread);
        EXPECT_TRUE(thread->isRunning());
        ASSERT_TRUE(f.Selecionar_Imagem(figura("PNG", 40, 40)));
        f.edit_nome->setText(QStringLiteral("Com foto"));
        f.bt_gravarClick();
        f.reject();  // closing: one last pass, then the thread ends
    }
    // Up to 20 seconds. qWait keeps the event loop running, which a deferred deletion of the
    // thread object in this thread depends on.
    QDeadlineTimer prazo(20000);
    while (thread && !prazo.hasExpired()) QTest::qWait(50);
    EXPECT_FALSE(thread) << "the upload thread did not end";
    EXPECT_TRUE(QFileInfo::exists(ftp.arquivo(QStringLiteral("www/img_cardapio/12345678000195_000001.bmp"))));
    // The mark is cleared once the product has been handled.
    EXPECT_EQ(local(QStringLiteral("select processar from produtos where codigo = '000001'")), QStringLiteral("0"));
}

// A product saved without a picture sends none: not a new one, not one whose picture was taken
// out (its old file goes from the picture folder), and not one that an earlier build saved with
// the blank white bitmap.
TEST_F(Imagens, ProdutoSemImagemNaoEnviaImagem) {
    ServidorFtpTeste ftp(QStringLiteral("cardapio"), QStringLiteral("s3nha"));
    ASSERT_TRUE(ftp.iniciado()) << ftp.erro().toStdString();
    pasta().definir(QStringLiteral("ftp_endereco_HOST"), QStringLiteral("127.0.0.1"));
    pasta().definir(QStringLiteral("ftp_endereco_PORT"), QString::number(ftp.porta()));
    pasta().definir(QStringLiteral("ftp_endereco_USER"), QStringLiteral("cardapio"));
    pasta().definir(QStringLiteral("ftp_endereco_PASS"), QStringLiteral("s3nha"));
    Variaveis().empresa.var_empresa_CNPJ = QStringLiteral("12.345.678/0001-95");
    const auto enviada = [&ftp](const QString &codigo) {
        return QFileInfo::exists(ftp.arquivo(QStringLiteral("www/img_cardapio/12345678000195_") + codigo + QStringLiteral(".bmp")));
    };
    const auto arquivoLocal = [this](const QString &codigo) {
        return QFileInfo::exists(pasta().arquivo(QStringLiteral("fotos/") + codigo + QStringLiteral(".bmp")));
    };
    // Waits for the thread object to disappear, then checks that no product is still marked for
    // processing. Without that second check, a file missing from the server could simply mean that
    // its turn had not come.
    const auto aguardarEnvio = [this](QPointer<QThread> thread) {
        QDeadlineTimer prazo(20000);
        while (thread && !prazo.hasExpired()) QTest::qWait(50);
        EXPECT_FALSE(thread) << "the upload thread did not end";
        EXPECT_EQ(local(QStringLiteral("select count(*) from produtos where processar = 1")), QStringLiteral("0"));
    };

    QString semFoto, tirada;
    {
        Tform_produtos f;
        f.show();
        QPointer<QThread> thread = f.Envio_Imagens().Thread();
        semFoto = f.edit_codigo->text();
        f.edit_nome->setText(QStringLiteral("Sem foto"));
        f.bt_gravarClick();
        // The save before this line left the window on the next free code, which the product with
        // a picture will take.
        tirada = f.edit_codigo->text();
        ASSERT_TRUE(f.Selecionar_Imagem(figura("PNG", 40, 40)));
        f.edit_nome->setText(QStringLiteral("Com foto"));
        f.bt_gravarClick();
        f.reject();
        aguardarEnvio(thread);
    }
    EXPECT_FALSE(enviada(semFoto));
    EXPECT_FALSE(arquivoLocal(semFoto));
    ASSERT_TRUE(enviada(tirada));
    // Removed from the server, so that finding it there later could only mean a second upload.
    ASSERT_TRUE(QFile::remove(ftp.arquivo(QStringLiteral("www/img_cardapio/12345678000195_") + tirada + QStringLiteral(".bmp"))));

    // The picture taken out, and the one saved blank before: neither goes up again.
    QImage branca(kLadoImagemProduto, kLadoImagemProduto, QImage::Format_RGB32);
    branca.fill(Qt::white);
    {
        // Written by SQL, since saving through the register would not leave such a bitmap in the
        // row. The commit makes it visible to other transactions.
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("update produtos set imagem = ? where codigo = ?"));
        q->AddParam(Bytes_Bmp(branca));
        q->AddParam(semFoto);
        q->ExecSQL();
        DM2->IBTransaction1.CommitRetaining();
    }
    {
        Tform_produtos f;
        f.show();
        QPointer<QThread> thread = f.Envio_Imagens().Thread();
        f.edit_codigo->setText(tirada);
        // Leaving the code field is what loads the product; setting the text alone does not.
        f.edit_codigoExit();
        // Makes sure there is a picture to take out; otherwise the checks at the end would pass
        // without testing anything.
        ASSERT_FALSE(f.Imagem().isNull());
        f.bt_limparClick();
        dialogosTeste().responder(true);
        f.bt_gravarClick();
        f.edit_codigo->setText(semFoto);
        f.edit_codigoExit();
        // The blank bitmap loads as a picture like any other. It is the save that follows, with
        // nothing edited, that must drop it.
        ASSERT_FALSE(f.Imagem().isNull());
        dialogosTeste().responder(true);
        f.bt_gravarClick();
        f.reject();
        aguardarEnvio(thread);
    }
    EXPECT_FALSE(enviada(tirada));
    EXPECT_FALSE(enviada(semFoto));
    EXPECT_FALSE(arquivoLocal(tirada));
    // The plain save emptied the stored picture, so the white bitmap is gone from the row as well
    // as not being sent.
    EXPECT_TRUE(localBytes(QStringLiteral("select imagem from produtos where codigo = '%1'").arg(semFoto)).isEmpty());
}

} // namespace
