// The import on the purchase screen: the file "Importar XML" asks for (answered by the test, and
// once through the real file dialog, typed as the operator does), the grid, header, totals
// and instalments it fills, the messages, the supplier register prefilled for an unknown issuer
// (and the invoice's save finding it), bad files leaving the screen cleared, a second import
// replacing the first, and the list and print of "Abrir (F4)" and "Imprimir (F6)".
#include "../apoio_pessoas.h"

#include "people_purchases/nota_compra.h"
#include "people_purchases/unit_abrir_nota_compra.h"
#include "people_purchases/unit_cad_fornecedor.h"
#include "people_purchases/unit_importar_xml_compra.h"
#include "people_purchases/unit_nota_fiscal_compra.h"
#include "people_purchases/unit_pagamento_nf_compra.h"
#include "printing/visualizacao.h"
#include "shell/comum/catalogo_ini.h"
#include "support/dialogo_arquivo_teste.h"
#include "support/janelas_teste.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <utility>

namespace {

// The unnamed namespace lets this helper have the same name as the one in the test of the import
// below the screen; both read the same sample files.
QString fixture(const char *nome) {
    return QStringLiteral(VELKARO_SOURCE_DIR "/tests/people_purchases/nf_compra_xml/") + QLatin1String(nome);
}

// A test sets the next file with escolherArquivo and clicks the button; the hook installed in
// SetUp hands that file over and counts the request. The dialogs that the import opens are handled
// by aoAbrir, which has to be called before the click.
class ImportarXmlTela : public PessoasTeste {
protected:
    void SetUp() override {
        PessoasTeste::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the inserts below would still run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        executar(QStringLiteral("insert into natureza_operacao (codigo, cfop, descricao, tipo) values (1, '1102', 'COMPRA PARA "
                                "COMERCIALIZACAO', 'ENTRADA')"));
        // These three cover the codes of both sample files apart from XYZ-9, which is left without
        // a product so that the unmatched item can be tested.
        produto(2, "MUSSARELA", "XX-1;MUS-500;");
        produto(3, "MOLHO DA CASA", "ABC_1;");
        produto(4, "AZEITONA", "AAA;P%2;");
        // The button asks the test for its file: the file dialog's folder model fills in the
        // background, which no test should wait on (its one test below types the name instead).
        Escolha_Arquivo_Xml_Compra() = [this](QWidget *pai) {
            // The hook must receive the purchase screen itself as the parent for the dialog.
            EXPECT_NE(qobject_cast<Tform_nota_fiscal_compra *>(pai), nullptr);
            ++pedidosDeArquivo;
            // The file is handed out once and the field emptied, so another click without a new
            // choice behaves like a dialog given up.
            return std::exchange(proximoArquivo, QString());
        };
    }
    void TearDown() override {
        // The hook is global and its lambda holds this test object, so the real function is put
        // back before the object goes away.
        Escolha_Arquivo_Xml_Compra() = &Escolher_Arquivo_Xml_No_Dialogo;
        PessoasTeste::TearDown();
    }
    void produto(int cd, const char *nome, const char *codigos) {
        // As with the codes in P%2, the two texts are filled in by one call after the numbers,
        // which keeps a percent sign in them from being read as a placeholder.
        executar(QStringLiteral("insert into produtos (codigo, cd_produto, nome, codigo_fornecedores, tipo, estoque) values ('%1', %2, "
                                "'%3', '%4', 'Produto', 0)")
                     .arg(QStringLiteral("%1").arg(cd, 6, 10, QLatin1Char('0')))
                     .arg(cd)
                     .arg(QLatin1String(nome), QLatin1String(codigos)));
    }
    // Just the number, the code and the name are stored, without a CNPJ, so an import that finds
    // this supplier has found it by name.
    void fornecedor(int cd, const char *nome) {
        executar(QStringLiteral("insert into fornecedor (cd_fornecedor, codigo, nome) values (%1, '%2', '%3')")
                     .arg(cd)
                     .arg(QStringLiteral("%1").arg(cd, 6, 10, QLatin1Char('0')), QLatin1String(nome)));
    }
    // The next click of the button is answered with this file (empty: the operator gave up).
    void escolherArquivo(const QString &arquivo) { proximoArquivo = arquivo; }
    QString proximoArquivo;
    // Counts the times the button asked for a file, given up or not.
    int pedidosDeArquivo = 0;
    // Reads columns 0 to 13 of a grid row as text, in the same order as the item's columns: 0 the
    // code, 3 the supplier's code, 4 the quantity, 8 the total and 13 the CST.
    static QStringList linha(const Tform_nota_fiscal_compra &t, int r) {
        QStringList c;
        for (int k = 0; k < 14; ++k) c << t.mfg->Celula(r, k);
        return c;
    }
    // The messages come in the order they were shown and pile up during the test until
    // dialogosTeste() is cleared.
    static QStringList mensagens() {
        QStringList r;
        for (const auto &m : dialogosTeste().mensagens()) r << m.texto;
        return r;
    }
};

TEST_F(ImportarXmlTela, NotaComProtocoloPreencheATelaSemPerguntarFornecedor) {
    fornecedor(7, "LATICINIOS DOURO LTDA");
    Tform_nota_fiscal_compra t;
    t.show();
    escolherArquivo(fixture("nfe_autorizada_um_item.xml"));
    t.bt_importar->click();

    EXPECT_EQ(linha(t, 0), (QStringList{"000002", "MUSSARELA", "LOTE 2026-11", "MUS-500", "4,00", "KG", "25,00", "10,00", "90,00", "0,00",
                                        "0,00", "0,00", "5102", "102"}));
    // Row 0 holds the single item, so the next row must still be free.
    EXPECT_TRUE(t.mfg->Linha_Livre(1));
    EXPECT_EQ(t.edit_fornecedor->text(), QStringLiteral("LATICINIOS DOURO LTDA"));
    EXPECT_EQ(t.edit_numero->text(), QStringLiteral("4567"));
    EXPECT_EQ(t.edit_serie->text(), QStringLiteral("1"));
    // This nature is not in the register, where SetUp put just COMPRA PARA COMERCIALIZACAO, and
    // the combo must show the file's text all the same.
    EXPECT_EQ(t.combo_natureza->currentText(), QStringLiteral("VENDA DE MERCADORIA"));
    EXPECT_EQ(t.mask_emissao->text(), QStringLiteral("01/12/2026"));
    EXPECT_EQ(t.mask_entrada->text(), QStringLiteral("02/12/2026"));
    EXPECT_EQ(t.edit_frete->text(), QStringLiteral("5,50"));
    EXPECT_EQ(t.edit_seguro->text(), QStringLiteral("1,25"));
    EXPECT_EQ(t.edit_desconto_total->text(), QStringLiteral("10,00"));
    EXPECT_EQ(t.edit_outras_despesas->text(), QStringLiteral("2,00"));
    EXPECT_EQ(t.edit_icms_sub_valor->text(), QStringLiteral("0,00"));
    // The totals are the file's, not the grid's sum.
    EXPECT_EQ(t.edit_total_produtos->text(), QStringLiteral("100,00"));
    // The grid's single item adds up to 90,00, so the products total of 100,00 above cannot come
    // from it. The total of the invoice is 90,00 + 5,50 + 1,25 + 2,00 = 98,75.
    EXPECT_EQ(t.edit_total_nota->text(), QStringLiteral("98,75"));
    EXPECT_EQ(Nota_Compra().Obs_Nota_Compra, QStringLiteral("PEDIDO 881 - ENTREGA PELA MANHA"));
    // Zero means that the invoice is not stored yet; once it is opened from the list this holds
    // its number.
    EXPECT_EQ(Nota_Compra().Cd_Nota_Compra, 0);
    ASSERT_EQ(Nota_Compra().ClientDataSet_nf_compra.size(), 1u);
    EXPECT_EQ(Nota_Compra().ClientDataSet_nf_compra[0].fpagto, QStringLiteral("AVISTA"));
    EXPECT_EQ(Nota_Compra().ClientDataSet_nf_compra[0].valor, Currency::fromCents(9875));
    // Authorised, every item matched, the supplier known: nothing to tell.
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();

    // The save lists the imported instalment and stores the invoice.
    aoAbrir<Tform_pagamento_nf_compra>([](Tform_pagamento_nf_compra &p) {
        // Runs while the save is waiting on the payment form. The button at the end closes the
        // step and lets the save go on.
        EXPECT_TRUE(p.Memo1->toPlainText().contains(QStringLiteral("AVISTA")));
        p.bt_finalizar->click();
    });
    t.bt_gravarClick();
    // The 7 shows that the supplier's name on screen was turned into its number. The cast fixes
    // two decimals, so the amount can be compared as text.
    EXPECT_EQ(local(QStringLiteral("select trim(numero) || '|' || cd_fornecedor || '|' || cast(total_nota as numeric(18,2)) from "
                                   "nota_fiscal_compra")),
              QStringLiteral("4567|7|98.75"));
    EXPECT_EQ(local(QStringLiteral("select trim(codigo) || '|' || trim(codigo_fornecedor) || '|' || cast(total as numeric(18,2)) from "
                                   "nota_fiscal_compra_descricao")),
              QStringLiteral("000002|MUS-500|90.00"));
}

TEST_F(ImportarXmlTela, SemProtocoloAvisaAbreCadastroDoEmitenteEAGravacaoOEncontra) {
    Tform_nota_fiscal_compra t;
    t.show();
    escolherArquivo(fixture("nfe_sem_protocolo_tres_itens.xml"));
    aoAbrir<Tform_cad_fornecedor>([](Tform_cad_fornecedor &f) {
        // The form must come up already filled from the issuer in the file, with the CNPJ and CEP
        // in their masks: 18020000 is shown as 18020-000.
        EXPECT_EQ(f.edit_nome->text(), QStringLiteral("DISTRIBUIDORA SOROCABANA"));
        EXPECT_EQ(f.Mask_CNPJ->text(), QStringLiteral("44.555.666/0001-99"));
        EXPECT_EQ(f.Mask_CEP->text(), QStringLiteral("18020-000"));
        EXPECT_EQ(f.Edit_Endereco->text(), QStringLiteral("RUA XV"));
        EXPECT_EQ(f.edit_numero->text(), QStringLiteral("15"));
        EXPECT_EQ(f.Edit_Bairro->text(), QStringLiteral("VILA HORTENCIA"));
        EXPECT_EQ(f.combo_cidade->currentText(), QStringLiteral("Sorocaba"));
        EXPECT_EQ(f.edit_uf->text(), QStringLiteral("SP"));
        EXPECT_EQ(f.edit_inscricao_estadual->text(), QStringLiteral("669111222333"));
        // The supplier is saved first and the form then ended with reject(), because the import
        // goes on when the form returns. The invoice's save further down relies on this record.
        f.bt_gravarClick();
        f.reject();
    });
    t.bt_importar->click();

    // The unmatched item's message, then the not-authorised one.
    const QStringList m = mensagens();
    // ASSERT, because both entries are read by index below.
    ASSERT_EQ(m.size(), 2) << m.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(m[0], QStringLiteral("{ FERMENTO BIOLOGICO }\n\nnão está associado com nenhum produto em código de fornecedor no cadastro "
                                   "de produtos.\n\nEscreva o código do fornecedor, XYZ-9, seguido de \";\" no campo \"Código "
                                   "fornecedores\" do produto em \"Cadastros (1)\" → \"Produtos\", grave o produto e importe o XML de "
                                   "novo."));
    EXPECT_EQ(m[1], QStringLiteral("NF-e / XML não autorizado pela SEFAZ."));
    EXPECT_EQ(local(QStringLiteral("select count(*) from fornecedor where nome = 'DISTRIBUIDORA SOROCABANA'")), QStringLiteral("1"));

    EXPECT_EQ(linha(t, 0)[0], QStringLiteral("000003"));
    // The item without a product stays in the grid, with the supplier's code behind a dash and the
    // description from the file.
    EXPECT_EQ(linha(t, 1), (QStringList{"-XYZ-9", "FERMENTO BIOLOGICO", "VALIDADE 90 DIAS", "XYZ-9", "0,13", "KG", "76,92", "0,00", "10,00",
                                        "0,00", "0,00", "0,00", "5102", "000"}));
    // Discount, total and CST of the third item in one comparison: 2,00 times 3,50 is 7,00, less
    // 1,00 gives 6,00.
    EXPECT_EQ(linha(t, 2)[7] + QLatin1Char('|') + linha(t, 2)[8] + QLatin1Char('|') + linha(t, 2)[13], QStringLiteral("1,00|6,00|102"));
    // A reference to the list held in Nota_Compra(), not a copy, so it is read here before the
    // save has worked on it.
    const auto &p = Nota_Compra().ClientDataSet_nf_compra;
    ASSERT_EQ(p.size(), 3u);
    // The form of payment and the due date are joined without a separator, hence
    // "OUTROS10/01/2027".
    EXPECT_EQ(p[1].fpagto + p[1].vencimento->toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("OUTROS10/01/2027"));

    // The save finds the supplier saved in the register and stores the three instalments.
    aoAbrir<Tform_pagamento_nf_compra>([](Tform_pagamento_nf_compra &d) { d.bt_finalizar->click(); });
    t.bt_gravarClick();
    // The query compares the invoice's supplier number with that of the record saved through the
    // form. If that record were missing, the join would give no row and the text would not be
    // "true".
    EXPECT_EQ(local(QStringLiteral("select n.cd_fornecedor = f.cd_fornecedor from nota_fiscal_compra n join fornecedor f on trim(f.nome) = "
                                   "'DISTRIBUIDORA SOROCABANA'")),
              QStringLiteral("true"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from nota_fiscal_compra_recebimento")), QStringLiteral("3"));
    // The unmatched item is stored too, under its code with the dash; it does not hold up the
    // save.
    EXPECT_EQ(local(QStringLiteral("select count(*) from nota_fiscal_compra_descricao where codigo = '-XYZ-9'")), QStringLiteral("1"));
}

TEST_F(ImportarXmlTela, MensagemDeItemDesligadaESegundaImportacaoSubstitui) {
    // With both issuers registered, neither import opens the supplier form, so no handler for it
    // is needed.
    fornecedor(7, "LATICINIOS DOURO LTDA");
    fornecedor(8, "DISTRIBUIDORA SOROCABANA");
    ASSERT_TRUE(Gravar_Ini(Ini_Configuracoes(), kIni_op_exibir_msg_xml, QStringLiteral("0")));
    Tform_nota_fiscal_compra t;
    t.show();
    escolherArquivo(fixture("nfe_sem_protocolo_tres_itens.xml"));
    t.bt_importar->click();
    // The setting silences the message about the unmatched item and leaves the one about the
    // authorisation.
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("NF-e / XML não autorizado pela SEFAZ.")});
    // Confirms that three rows are filled, so that the free row 1 checked after the second import
    // really shows old items being removed.
    EXPECT_FALSE(t.mfg->Linha_Livre(2));

    escolherArquivo(fixture("nfe_autorizada_um_item.xml"));
    t.bt_importar->click();
    EXPECT_EQ(t.edit_numero->text(), QStringLiteral("4567"));
    EXPECT_EQ(t.mfg->Celula(0, 0), QStringLiteral("000002"));
    EXPECT_TRUE(t.mfg->Linha_Livre(1));
    // The three instalments of the first invoice are replaced by the one of the second, not added
    // to.
    EXPECT_EQ(Nota_Compra().ClientDataSet_nf_compra.size(), 1u);

    // A file dialog given up leaves the screen cleared.
    escolherArquivo(QString());
    t.bt_importar->click();
    // Three clicks and three requests: each import asks for the file once, and giving up does not
    // make it ask again.
    EXPECT_EQ(pedidosDeArquivo, 3);
    // The screen is emptied even though no file was chosen, so the invoice of the import before is
    // gone from the header, the grid and the instalments.
    EXPECT_TRUE(t.edit_numero->text().isEmpty());
    EXPECT_TRUE(t.mfg->Linha_Livre(0));
    EXPECT_TRUE(Nota_Compra().ClientDataSet_nf_compra.empty());
}

TEST_F(ImportarXmlTela, ObservacaoLongaCortadaNaColunaEANotaGrava) {
    fornecedor(7, "LATICINIOS DOURO LTDA");
    QByteArray xml;
    {
        QFile f(fixture("nfe_autorizada_um_item.xml"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        xml = f.readAll();
    }
    // An observation of 4,000 characters and an additional item text of 500, as the layout allows.
    xml.replace("  PEDIDO 881 - ENTREGA PELA MANHA  ", QByteArray(4000, 'O'));
    // Both replacements look for the exact text of the sample file, including the two blanks on
    // each side of the observation. If that text changed, they would replace nothing and the
    // length checks below would fail.
    xml.replace("LOTE 2026-11", QByteArray(500, 'L'));
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("longa.xml"));
    {
        // The block closes the file, which writes out what is still buffered, before the import
        // opens it.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }
    Tform_nota_fiscal_compra t;
    t.show();
    escolherArquivo(arquivo);
    t.bt_importar->click();
    // The cut from 4000 to 250 characters is made at the import, before the save, so what the
    // operator sees is what gets stored. The item text in the grid goes from 500 to 250 in the
    // same way.
    EXPECT_EQ(Nota_Compra().Obs_Nota_Compra, QString(250, QLatin1Char('O')));
    EXPECT_EQ(t.mfg->Celula(0, 2), QString(250, QLatin1Char('L')));
    aoAbrir<Tform_pagamento_nf_compra>([](Tform_pagamento_nf_compra &p) { p.bt_finalizar->click(); });
    t.bt_gravarClick();
    // The blanks at the end are trimmed so that they do not count; 250 letters must have reached
    // the column.
    EXPECT_EQ(local(QStringLiteral("select char_length(trim(observacao)) from nota_fiscal_compra")), QStringLiteral("250"));
    EXPECT_EQ(local(QStringLiteral("select char_length(trim(inf_adicional)) from nota_fiscal_compra_descricao")), QStringLiteral("250"));
}

// The program's own file dialog, as the operator uses it: the file's full name typed into
// "Nome do arquivo" and "Abrir". Neither the folder the dialog shows nor its listing matter, so
// nothing waits on the folder model's background reading.
TEST_F(ImportarXmlTela, DialogoDeArquivoRealComONomeDigitado) {
    fornecedor(7, "LATICINIOS DOURO LTDA");
    // Puts the real dialog in place of the answer that SetUp installed.
    Escolha_Arquivo_Xml_Compra() = &Escolher_Arquivo_Xml_No_Dialogo;
    Tform_nota_fiscal_compra t;
    t.show();
    // With the absolute path typed in, the result does not depend on the folder the dialog happens
    // to open in.
    const QString arquivo = QFileInfo(fixture("nfe_autorizada_um_item.xml")).absoluteFilePath();
    // Set by the handler and checked after the click; without it, a dialog that did not open would
    // skip the expectations inside unnoticed.
    bool aberto = false;
    aoAbrir<QFileDialog>([&](QFileDialog &d) {
        aberto = true;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Selecione o arquivo"));
        EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(d.nameFilters(), QStringList{QStringLiteral("*.xml")});
        EXPECT_TRUE(Escolher_Arquivo_No_Dialogo(d, arquivo));
    });
    t.bt_importar->click();
    EXPECT_TRUE(aberto);
    EXPECT_EQ(t.edit_numero->text(), QStringLiteral("4567"));
    EXPECT_EQ(t.mfg->Celula(0, 0), QStringLiteral("000002"));
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();

    // "Cancelar" leaves the screen cleared.
    aoAbrir<QFileDialog>([](QFileDialog &d) {
        // The button box is looked up by the object name that Qt's own widget dialog gives it, so
        // this needs the dialog drawn by Qt and not the one of the system.
        auto *botoes = d.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        ASSERT_NE(botoes, nullptr);
        botoes->button(QDialogButtonBox::Cancel)->click();
    });
    // The invoice imported above is still on screen, so the empty fields below show that it was
    // cleared.
    t.bt_importar->click();
    EXPECT_TRUE(t.edit_numero->text().isEmpty());
    EXPECT_TRUE(t.mfg->Linha_Livre(0));
}

TEST_F(ImportarXmlTela, ArquivosRuinsAvisamEDeixamATelaLimpa) {
    QTemporaryDir pasta;
    QByteArray nfe;
    {
        QFile f(fixture("nfe_autorizada_um_item.xml"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        nfe = f.readAll();
    }
    // Sized to pass the limit for one field yet stay under the limit for the whole file, whose
    // message begins differently, with "O arquivo é grande demais".
    QByteArray enorme = "<nfeProc><NFe><infNFe><ide><nNF>1</nNF></ide><infAdic><infCpl>" + QByteArray(11 * 1024 * 1024, 'B') +
                        "</infCpl></infAdic></infNFe></NFe></nfeProc>";
    const std::pair<const char *, QByteArray> casos[] = {
        {"texto.xml", "não sou xml"},
        {"html.xml", "<html><body/></html>"},
        {"truncado.xml", nfe.left(nfe.size() * 2 / 3)},
        {"enorme.xml", enorme},
    };
    // One screen serves the four cases, so each bad file also meets whatever the one before left
    // behind.
    Tform_nota_fiscal_compra t;
    t.show();
    for (const auto &[nome, bytes] : casos) {
        SCOPED_TRACE(nome);
        // Something on screen first, which the import must clear.
        t.edit_numero->setText(QStringLiteral("999"));
        const QString arquivo = pasta.filePath(QLatin1String(nome));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The QFile lives until the end of the loop body, so it is closed by hand to get the bytes
        // on disk before the import reads them.
        f.close();
        // Messages pile up from case to case; clearing them here makes the count of exactly one
        // hold for each file.
        dialogosTeste().limpar();
        escolherArquivo(arquivo);
        t.bt_importar->click();
        // One message and no more: a refused file must not go on to the warning about the missing
        // authorisation as well.
        ASSERT_EQ(mensagens().size(), 1);
        // This is the beginning shared by the message for invalid XML and the one for XML that is
        // no NF-e. The output is cut to 200 characters to keep a failure readable.
        EXPECT_TRUE(mensagens()[0].startsWith(QStringLiteral("O arquivo não é um"))) << mensagens()[0].left(200).toStdString();
        EXPECT_TRUE(t.edit_numero->text().isEmpty());
        EXPECT_TRUE(t.mfg->Linha_Livre(0));
        EXPECT_EQ(Nota_Compra().Cd_Nota_Compra, 0);
    }
}

TEST_F(ImportarXmlTela, AbrirPelaListaEImprimirANotaDaTela) {
    fornecedor(7, "LATICINIOS DOURO LTDA");
    Tform_nota_fiscal_compra t;
    t.show();
    escolherArquivo(fixture("nfe_autorizada_um_item.xml"));
    t.bt_importar->click();
    aoAbrir<Tform_pagamento_nf_compra>([](Tform_pagamento_nf_compra &p) { p.bt_finalizar->click(); });
    t.bt_gravarClick();
    // An empty answer turns into 0, which the check below catches before the number is used.
    const qint64 cd = local(QStringLiteral("select cd_nota from nota_fiscal_compra")).toLongLong();
    ASSERT_GT(cd, 0);

    // "Imprimir (F6)" of a new invoice previews nothing.
    struct Contador final : Visualizador {
        int vezes = 0;
        QByteArray pdf;
        void visualizar(const QByteArray &p, const QString &) override {
            // Stands in for the preview window: it counts the calls and keeps the last document,
            // so the test can tell "not called" from "called with a PDF".
            ++vezes;
            pdf = p;
        }
    } v;
    // The program keeps a pointer to this local object, so it has to be taken back before the test
    // ends.
    definirVisualizador(&v);
    // The same key gives one preview further down, after the invoice is opened, so the zero here
    // comes from the state of the screen and not from the key.
    QTest::keyClick(&t, Qt::Key_F6);
    EXPECT_EQ(v.vezes, 0);

    // "Abrir (F4)": the list, Enter on the invoice, loaded into the screen.
    aoAbrir<Tform_abrir_nota_compra>([](Tform_abrir_nota_compra &l) {
        // With exactly one row, Enter can pick no other invoice.
        ASSERT_EQ(l.DBGrid1->rowCount(), 1);
        // Down goes to the search field, as the operator would move from it to the grid, and Enter
        // on the grid then chooses the invoice.
        QTest::keyClick(l.Edit1, Qt::Key_Down);
        QTest::keyClick(l.DBGrid1, Qt::Key_Return);
    });
    QTest::keyClick(&t, Qt::Key_F4);
    // The number of the stored invoice takes the place of the zero of a new one.
    EXPECT_EQ(Nota_Compra().Cd_Nota_Compra, cd);
    EXPECT_EQ(t.edit_numero->text(), QStringLiteral("4567"));
    EXPECT_EQ(t.mfg->Celula(0, 1), QStringLiteral("MUSSARELA"));

    QTest::keyClick(&t, Qt::Key_F6);
    // The pointer is withdrawn while v still exists; the checks after it read just the counter and
    // the bytes kept in v.
    definirVisualizador(nullptr);
    EXPECT_EQ(v.vezes, 1);
    // A PDF file begins with these four characters, so this tells a real document from an empty or
    // different one.
    EXPECT_TRUE(v.pdf.startsWith("%PDF"));
}

} // namespace
