// The scale price export on a real database: the Toledo and Filizola files compared byte for byte
// with files written by hand from the two field tables, their folders, the Micheletti Prima
// workbook read back, the dialog's messages and progress bar, and the product register's way in.
#include "catalogue/unit_produtos.h"
#include "settings/balanca_exportacao.h"
#include "settings/leitor_xlsx.h"
#include "settings/unit_toledo_e_filizola.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/comum/pasta_programa.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTime>
#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Exports weighable products through the scale dialog and compares what lands on disk: fixed-width
// text lines for TOLEDO and FILIZOLA, and a workbook for MICHELETTI PRIMA. Each test stores
// products in a freshly upgraded database, and exportar then picks a model in the list and presses
// the button, in a dialog of its own or in one the test passes to watch the progress bar. The line
// functions are also called directly with awkward prices, names and shelf lives. The target folder
// comes from the settings file, and the tests that set none look in the program folder.
class ExportacaoBalanca : public ::testing::Test {
protected:
    // The database object comes first, the layout upgrade runs on it, and Criar_Queries follows.
    // If the upgrade reports a failure, the fatal assertion ends SetUp and the test framework
    // skips the test body.
    void SetUp() override {
        db = std::make_unique<BancoTeste>();
        TContextoUpgrade c;
        c.Nome_Computador = QStringLiteral("caixa1");
        c.IP_Estacao = QStringLiteral("127.0.0.1");
        const TResultadoUpgrade r = Criar_Campos_Novos(c);
        ASSERT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
        Criar_Queries();
    }
    void TearDown() override { db.reset(); }

    // The price is passed as text with a decimal point. The shelf life is free text in the table,
    // which is why values such as "abc" or "7,6" can be stored. An empty descricao takes the name,
    // so both columns agree unless a test says otherwise.
    void produto(int cd, const QString &codigo, const QString &nome, const QString &venda, const QString &validade,
                 int pesavel = 1, const QString &descricao = {}) {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, venda, validade2, pesavel) "
                                 "values (?, ?, ?, ?, ?, ?, ?)"));
        q->AddParam(cd);
        q->AddParam(codigo);
        q->AddParam(nome);
        q->AddParam(descricao.isEmpty() ? nome : descricao);
        q->AddParam(venda);
        q->AddParam(validade);
        q->AddParam(pesavel);
        q->ExecSQL();
        // Commits the row but keeps the transaction open, so the following inserts can go on in
        // it.
        DM2->IBTransaction1.CommitRetaining();
    }
    // The products every byte test uses, stored out of code order.
    void produtosDaBalanca() {
        // 30 characters with accents: the Toledo name splits 25 + 5.
        produto(1, QStringLiteral("0003"), QStringLiteral("  Pão de Queijo Mineiro Açúcares"), QStringLiteral("1234.56"),
                QStringLiteral("15"));
        // 10 characters, a price of zero, a shelf life that is no number.
        produto(2, QStringLiteral("0001"), QStringLiteral("Frango Ass"), QStringLiteral("0"), QStringLiteral("abc"));
        // A shelf life with a decimal comma, rounded; an empty one.
        produto(3, QStringLiteral("0002"), QStringLiteral("Queijo Minas Frescal Light Especial Grande Extra"),
                QStringLiteral("12.5"), QStringLiteral("7,6"));
        // No shelf life at all: the files must show 000, and 0.99 must come out as 99 cents.
        produto(4, QStringLiteral("0004"), QStringLiteral("Coxinha"), QStringLiteral("0.99"), QString());
        // Not weighable: never exported.
        produto(5, QStringLiteral("0000"), QStringLiteral("Refrigerante"), QStringLiteral("5"), QStringLiteral("10"), 0);
    }

    // A missing file returns a marker instead of empty bytes, so a test that expects an empty file
    // cannot pass because the file was not written.
    static QByteArray lerArquivo(const QString &nome) {
        QFile f(nome);
        if (!f.open(QIODevice::ReadOnly)) return QByteArray("<sem arquivo>");
        return f.readAll();
    }

    // The dialog with a model chosen and "&OK" clicked.
    void exportar(const QString &modelo, Tform_toledo_e_filizola *tela = nullptr) {
        // A dialog made here lives until the helper returns. A test that needs to connect to the
        // bar or look at the dialog afterwards passes its own, which must already be shown.
        std::unique_ptr<Tform_toledo_e_filizola> propria;
        if (!tela) {
            propria = std::make_unique<Tform_toledo_e_filizola>();
            tela = propria.get();
            tela->show();
        }
        const auto achados = tela->ListBox1->findItems(modelo, Qt::MatchExactly);
        // In this helper a failed assertion leaves only the helper, not the test that called it.
        // It also guards the first() below against an empty result.
        ASSERT_EQ(achados.size(), 1);
        tela->ListBox1->setCurrentItem(achados.first());
        tela->Button1->click();
    }

    std::unique_ptr<BancoTeste> db;
};

TEST_F(ExportacaoBalanca, ArquivosToledoEFilizolaByteAByte) {
    // The products are stored as 0003, 0001, 0002, 0004, so a file in code order shows that the
    // export sorts them and does not rely on the order of insertion.
    produtosDaBalanca();
    exportar(QStringLiteral("TOLEDO"));
    exportar(QStringLiteral("FILIZOLA"));
    // Written by hand from the field tables: code order, Windows-1252 bytes, CR LF.
    const QByteArray toledo =
        "010000001000000000Frango Ass\r\n"
        "010000002001250008Queijo Minas Frescal Ligh"
        "t Especial Grande Extra\r\n"
        "010000003123456015Pao de Queijo Mineiro Acu"
        "cares\r\n"
        "010000004000099000Coxinha\r\n";
    // Here the code is followed by p, a name cut or padded to 22 characters, a price of seven
    // digits and the shelf life. "Queijo Minas Frescal Light..." stops at "Queijo Minas Frescal
    // L", followed by 0001250 and 008.
    const QByteArray filizola =
        "0001pFrango Ass            0000000000\r\n"
        "0002pQueijo Minas Frescal L0001250008\r\n"
        "0003pPao de Queijo Mineiro 0123456015\r\n"
        "0004pCoxinha               0000099000\r\n";
    // Both exports ran before either file is read, which also shows that the second leaves the
    // first one's file alone.
    EXPECT_EQ(lerArquivo(Caminho_Programa(QStringLiteral("TXITENS.TXT"))), toledo);
    EXPECT_EQ(lerArquivo(Caminho_Programa(QStringLiteral("CADTXT.TXT"))), filizola);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Operação concluída com êxito.\n") +
                                      Caminho_Programa(QStringLiteral("TXITENS.TXT"))));
    EXPECT_EQ(dialogosTeste().tituloDe(QStringLiteral("Operação concluída")), QStringLiteral("ATENÇÃO"));
}

TEST_F(ExportacaoBalanca, CamposDasLinhas) {
    struct Caso {
        const char *nome;
        QString venda, validade;
        QByteArray toledo, filizola;
    };
    // The accents of "Maçã" are dropped, while Ñ and º stay as the single bytes D1 and BA. In
    // "1.000" the point separates thousands, so the value is 1000: the Toledo line carries 100 in
    // its three places and the Filizola line carries all four digits.
    const Caso casos[] = {
        {"Maçã Fuji", QStringLiteral("1234,56"), QStringLiteral("5"), "010009123456005Maca Fuji\r\n",
         "9pMaca Fuji             0123456005\r\n"},
        {"Ñandu º", QStringLiteral("0,01"), QStringLiteral("1.000"), "010009000001100\xd1" "andu \xba\r\n",
         "9p\xd1" "andu \xba" "               00000011000\r\n"},
        {"Pudim", QStringLiteral("0"), QStringLiteral("  "), "010009000000000Pudim\r\n", "9pPudim                 0000000000\r\n"},
    };
    for (const Caso &c : casos) {
        TProdutoBalanca p;
        p.codigo = QStringLiteral(" 9 ");
        p.nome = QString::fromUtf8(c.nome);
        p.venda = *Currency::parse(c.venda);
        p.validade2 = c.validade;
        EXPECT_EQ(Linha_Toledo(p), c.toledo) << c.nome;
        EXPECT_EQ(Linha_Filizola(p), c.filizola) << c.nome;
    }
    EXPECT_EQ(Validade_Balanca(QStringLiteral("abc")), QStringLiteral("000"));
    // A half rounds up to 1; rounding halves to the even number would give 000 here.
    EXPECT_EQ(Validade_Balanca(QStringLiteral("0,5")), QStringLiteral("001"));
    EXPECT_EQ(Preco_Centavos_Balanca(*Currency::parse("1234,56")), 123456);
}

TEST_F(ExportacaoBalanca, PastasDasConfiguracoes) {
    produto(1, QStringLiteral("0001"), QStringLiteral("Frango"), QStringLiteral("10"), QStringLiteral("2"));
    QTemporaryDir toledo, filizola;
    // One folder is given with its closing separator and the other without it, so both ways of
    // typing the setting are covered.
    db->pasta().definir(QStringLiteral("PASTA_TOLEDO"), toledo.path() + QLatin1Char('/'));
    // Typed without the closing separator: the file still goes inside the folder.
    db->pasta().definir(QStringLiteral("PASTA_FILIZOLA"), filizola.path());
    // After each run the other places are checked too: with a folder set for the model, the file
    // must not turn up in the other model's folder, nor CADTXT.TXT in the program folder.
    exportar(QStringLiteral("FILIZOLA"));
    EXPECT_TRUE(QFile::exists(filizola.filePath(QStringLiteral("CADTXT.TXT"))));
    EXPECT_FALSE(QFile::exists(toledo.filePath(QStringLiteral("CADTXT.TXT"))));
    EXPECT_FALSE(QFile::exists(Caminho_Programa(QStringLiteral("CADTXT.TXT"))));
    exportar(QStringLiteral("TOLEDO"));
    EXPECT_TRUE(QFile::exists(toledo.filePath(QStringLiteral("TXITENS.TXT"))));
    EXPECT_FALSE(QFile::exists(filizola.filePath(QStringLiteral("TXITENS.TXT"))));
    EXPECT_TRUE(dialogosTeste().disse(filizola.filePath(QStringLiteral("CADTXT.TXT"))));
}

TEST_F(ExportacaoBalanca, SemProdutoPesavelArquivoVazioEBarraEscondida) {
    produto(1, QStringLiteral("0001"), QStringLiteral("Refrigerante"), QStringLiteral("5"), QStringLiteral("1"), 0);
    // A file of an earlier export is emptied.
    {
        // The inner block closes the file before the export runs, so the old line is really on
        // disk and there is something to empty.
        QFile f(Caminho_Programa(QStringLiteral("TXITENS.TXT")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo\r\n");
    }
    Tform_toledo_e_filizola tela;
    tela.show();
    EXPECT_EQ(tela.ListBox1->currentRow(), 0);
    bool barraVista = false;
    // The flag gathers visibility at each change of value, because looking at the bar only after
    // the run would miss one that was shown briefly and hidden again.
    QObject::connect(tela.ProgressBar1, &QProgressBar::valueChanged, [&] { barraVista |= tela.ProgressBar1->isVisible(); });
    exportar(QStringLiteral("TOLEDO"), &tela);
    // Empty bytes mean the file exists and was truncated; had it been missing, lerArquivo would
    // have returned its marker.
    EXPECT_EQ(lerArquivo(Caminho_Programa(QStringLiteral("TXITENS.TXT"))), QByteArray());
    EXPECT_FALSE(barraVista);
    EXPECT_FALSE(tela.ProgressBar1->isVisible());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Operação concluída com êxito.")));
}

TEST_F(ExportacaoBalanca, BarraAvancaUmPorProduto) {
    produtosDaBalanca();
    Tform_toledo_e_filizola tela;
    tela.show();
    std::vector<int> valores;
    bool sempreVisivel = true;
    // Qt emits valueChanged only when the value really changes, so each step of the bar is
    // recorded once.
    QObject::connect(tela.ProgressBar1, &QProgressBar::valueChanged, [&](int v) {
        if (v == 0) return;  // the bar set back to its start before the run
        valores.push_back(v);
        sempreVisivel &= tela.ProgressBar1->isVisible();
    });
    exportar(QStringLiteral("FILIZOLA"), &tela);
    // Five products are stored but one is not weighable, so the bar counts 1 to 4 and its maximum
    // is 4.
    EXPECT_EQ(valores, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(tela.ProgressBar1->maximum(), 4);
    EXPECT_TRUE(sempreVisivel);
    EXPECT_FALSE(tela.ProgressBar1->isVisible());
}

TEST_F(ExportacaoBalanca, PastaInexistenteParaSemMensagemDeSucesso) {
    produto(1, QStringLiteral("0001"), QStringLiteral("Frango"), QStringLiteral("10"), QStringLiteral("2"));
    // The parent folder is missing as well, so the file cannot be opened. The run must then end
    // with a message that names the file and without the success text.
    db->pasta().definir(QStringLiteral("PASTA_TOLEDO"), db->pasta().caminho() + QStringLiteral("/nao/existe/"));
    exportar(QStringLiteral("TOLEDO"));
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Operação concluída")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("TXITENS.TXT"))) << dialogosTeste().textos().join(u'|').toStdString();
}

TEST_F(ExportacaoBalanca, PlanilhaMichelettiLidaDeVolta) {
    produtosDaBalanca();
    exportar(QStringLiteral("MICHELETTI PRIMA"));
    // The name carries six digits that the test does not fix in advance, so the workbook is found
    // by pattern. Exactly one match is required before first() is used.
    const QStringList planilhas = QDir(Pasta_Programa()).entryList({QStringLiteral("tableaMICHELETTIPRIMA*.xlsx")});
    ASSERT_EQ(planilhas.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tableaMICHELETTIPRIMA\\d{6}\\.xlsx$")).match(planilhas.first()).hasMatch());
    const QString nome = QDir(Pasta_Programa()).filePath(planilhas.first());
    EXPECT_TRUE(dialogosTeste().disse(nome));

    const TPlanilhaLida p = Ler_Planilha_Xlsx(nome);
    ASSERT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
    // One heading row plus the four weighable products.
    ASSERT_EQ(p.linhas.size(), 5u);
    EXPECT_EQ(p.linhas[0], (QStringList{QStringLiteral("Nome"), QStringLiteral("PLU"), QStringLiteral("Código"),
                                        QStringLiteral("Tipo de código de barras"), QStringLiteral("Preço unitário"),
                                        QStringLiteral("Unidade de peso"), QStringLiteral("Tipo de unidades"),
                                        QStringLiteral("Depto"), QStringLiteral("Tara"), QStringLiteral("Validade"),
                                        QStringLiteral("Tipo de embalagem"), QStringLiteral("Peso da embalagem"),
                                        QStringLiteral("Tolerância da embalagem(%)"), QStringLiteral("Receita1"),
                                        QStringLiteral("Receita2"), QStringLiteral("Múltiplas etiquetas"),
                                        QStringLiteral("Promoção"), QStringLiteral("Percentual de gelo")}));
    // Rows in the order the database gives them, numbered by their row in the sheet.
    std::map<QString, QStringList> porCodigo;
    // Celula_Planilha counts rows and columns from 1, while p.linhas counts from 0, so sheet row 2
    // is p.linhas[1]. Its PLU in column 2 must be "2".
    for (int l = 2; l <= 5; ++l) {
        EXPECT_EQ(Celula_Planilha(p, l, 2), QString::number(l));
        // mid(2) drops the name and the PLU, and the next line puts the name back in front. The
        // PLU depends on the row order, so it stays out of the comparison, and the rows are looked
        // up by code.
        porCodigo[Celula_Planilha(p, l, 3)] = p.linhas[l - 1].mid(2);
        porCodigo[Celula_Planilha(p, l, 3)].prepend(Celula_Planilha(p, l, 1));
    }
    const QStringList fixo = {QStringLiteral("0"), QStringLiteral("64"), QStringLiteral("0"), QStringLiteral("0"),
                              QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    // Builds the 17 values expected for a product: nine here and the eight of fixo, which is the
    // 18 columns of the sheet without the PLU.
    auto linha = [&](const char *desc, const char *codigo, const char *preco, const char *validade) {
        return QStringList{QString::fromUtf8(desc), QString::fromUtf8(codigo), QStringLiteral("24"), QString::fromUtf8(preco),
                           QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("0"),
                           QString::fromUtf8(validade)} +
               fixo;
    };
    // Unlike in the text files, the shelf life is not padded here: "abc" gives 0 and "7,6" gives
    // 8.
    EXPECT_EQ(porCodigo[QStringLiteral("0001")], linha("Frango Ass", "0001", "0,00", "0"));
    EXPECT_EQ(porCodigo[QStringLiteral("0002")],
              linha("Queijo Minas Frescal Light Especial Grande Extra", "0002", "12,50", "8"));
    // The workbook keeps the accents and the full name, without its leading blanks, and writes the
    // price with a thousands point and a decimal comma.
    EXPECT_EQ(porCodigo[QStringLiteral("0003")], linha("Pão de Queijo Mineiro Açúcares", "0003", "1.234,56", "15"));
    EXPECT_EQ(porCodigo[QStringLiteral("0004")], linha("Coxinha", "0004", "0,99", "0"));
}

TEST_F(ExportacaoBalanca, ExportarBalancaDoCadastroAbreAJanela) {
    produto(1, QStringLiteral("0001"), QStringLiteral("Frango"), QStringLiteral("10"), QStringLiteral("2"));
    Tform_produtos cadastro;
    cadastro.show();
    bool aberta = false;
    // Registered before the click that opens the dialog. The handler closes it with reject() after
    // the export, so the click in the product register can return.
    Quando_Abrir<Tform_toledo_e_filizola>([&](Tform_toledo_e_filizola &t) {
        aberta = true;
        EXPECT_EQ(t.windowTitle(), QStringLiteral("Exportar"));
        EXPECT_EQ(t.ListBox1->currentItem()->text(), QStringLiteral("TOLEDO"));
        t.Button1->click();
        t.reject();
    });
    cadastro.bt_exportar_balanca->click();
    EXPECT_TRUE(aberta);
    // TOLEDO is the model already selected, so pressing OK alone writes this file: 01000, code
    // 0001, 10.00 as 001000, shelf life 002 and the name.
    EXPECT_EQ(lerArquivo(Caminho_Programa(QStringLiteral("TXITENS.TXT"))), QByteArray("010000001001000002Frango\r\n"));
}

} // namespace
