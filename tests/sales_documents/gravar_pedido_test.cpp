// The sales order's save and cancel: a new order from a quote through the screen (every row, the
// stock, the quote marked, the pending note linked, the Pix QR picture read back), the checks and
// the answers that write nothing, the re-save and the cancel of an order of the open day and of
// one whose day was closed, and a save that fails half-way leaving nothing locally or in the cloud.
#include "apoio_documentos.h"

#include "sales_documents/gravar_pedido.h"
#include "sales_documents/unit_nota_pendente_carne.h"
#include "sales_documents/unit_pedido_pagamento.h"
#include "sales_documents/unit_pedido_venda.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/controles/unit_qrcode_pix.h"
#include "shell/operadores/usuarios.h"
#include "support/base/prazo_teste.h"
#include "support/janelas_teste.h"
#include "support/mariadb_servidor.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

// The open day of these tests. Movement dates are compared with it and document dates with the
// computer's date or a date given by the test, so a mix-up of the two kinds shows.
const QDate kDiaAberto(2026, 12, 10);

// Fixture for two ways into the save. The screen way types lines and payments with mostrar, lancar
// and linhaPagamento and presses F3; the direct way hands pedidoSimples and the result of checar
// to Gravar_Pedido_Venda. Both are judged by reading the tables back through estoque, vendidos and
// recebimentos. The cloud copy stays off unless a test calls ligarNuvem.
class GravarPedido : public DocumentosTeste {
protected:
    void SetUp() override {
        DocumentosTeste::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before its database is used.
        if (HasFatalFailure()) return;
        Variaveis().movimento.Data_Movimento = QDateTime(kDiaAberto, QTime(8, 0));
        Operador().Usuario_Nome = QStringLiteral("BETO");
        // Every stock figure expected below starts from this 10: a sale of 2 leaves 8, a return of
        // 1 leaves 11.
        executar(QStringLiteral("update produtos set estoque = 10"));
        // The open register's number, 7, is expected again in the receipts' cd_caixa.
        executar(QStringLiteral("update parametros set cd_caixa = 7, caixa_status = 'ABERTO'"));
    }
    void TearDown() override {
        // The cloud mode is global state that would outlive the test, so it is switched off before
        // the named connection is removed. The queries made by nuvem are already gone by then, as
        // Qt requires for removeDatabase.
        if (nuvemLigada_) {
            Modo_Nuvem().Conectado_Nuvem = false;
            Modo_Nuvem().Nivel_Estacao = 0;
            Modo_Nuvem().Nivel_Replicacao = 0;
            Modo_Nuvem().Conexao.clear();
            QSqlDatabase::removeDatabase(kNuvem);
        }
        DocumentosTeste::TearDown();
    }

    // Key presses and focus checks need an active window. The ASSERT leaves this function alone,
    // so a caller continues after a failure unless it checks for one.
    static void mostrar(QWidget &f) {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    // Types one line in the grid's row editor as a user would; entrada chooses the return of goods
    // instead of a sale.
    static void lancar(Tform_pedido_venda &f, const QString &codigo, const QString &qtd, bool entrada = false) {
        if (!f.mfg->Editor_Visivel()) {
            // The editor is opened on the row that PROCURAR_LINHA gives, so a new line does not
            // land on one already filled.
            f.mfg->setCurrentCell(f.PROCURAR_LINHA(), 0);
            f.mfgDblClick();
        }
        f.Edit_Codigo->setText(codigo);
        // Setting the text by code does not move the focus, so the exit handler is called by hand
        // for the product to be looked up.
        f.Edit_CodigoExit();
        f.Edit_Qtd->setText(qtd);
        f.combo_operacao->setCurrentIndex(entrada ? 1 : 0);
        // Return on the operation field, the last one filled, is what sends the line to the grid.
        QTest::keyClick(f.combo_operacao, Qt::Key_Return);
    }
    // Enters one payment row; forma is the position in the payment list, where the tests rely on 0
    // for DINHEIRO, 2 for PIX and 4 for NOTA PENDENTE. Return on the issue date closes the row,
    // and for a pending note it leads to the note's own window.
    static void linhaPagamento(Tform_pedidos_pagamento &d, const QString &prazo, const QString &valor, int forma) {
        d.Edit_Prazo->setText(prazo);
        d.Edit_PrazoExit();
        d.Edit_Valor->setText(valor);
        d.combo_pagamento->setCurrentIndex(forma);
        d.mask_emissao->setFocus();
        QTest::keyClick(d.mask_emissao, Qt::Key_Return);
    }
    // The key a receivable is filed under until its order has a number.
    qint64 provisorio() const { return Variaveis().principal.Codigo_Provisorio; }
    // A number selected alone comes back without trailing zeros, as "8", while one joined to text
    // inside the SQL comes as "250.00"; expected values have to follow the form of the query.
    QString estoque(const char *codigo) {
        return valor(QStringLiteral("select cast(estoque as numeric(18,2)) from produtos where codigo = '%1'").arg(QLatin1String(codigo)));
    }
    // "codigo|quantidade|total|data_movimento" per row of the order, in key order.
    QStringList vendidos(const QString &tabela, qint64 numero) {
        QStringList r;
        // The table name goes into the text because SQL cannot bind a name; the order's number is
        // bound.
        auto q = Abrir_Consulta(QStringLiteral("select trim(codigo), quantidade, total, data_movimento from %1 where cd_pedido_venda = ? "
                                               "order by cd_desc")
                                    .arg(tabela),
                                {numero});
        for (q->First(); !q->Eof(); q->Next())
            r << QStringLiteral("%1|%2|%3|%4")
                     .arg(q->Fields(0).AsString(), q->Fields(1).AsCurrency().formatQ(2), q->Fields(2).AsCurrency().formatQ(2),
                          q->Fields(3).AsDate().toString(Qt::ISODate));
        return r;
    }
    // "fpagto|valor|data_movimento|modulo" per receipt of the order, in key order.
    QStringList recebimentos(const QString &tabela, qint64 numero) {
        QStringList r;
        // Same scheme as vendidos: the values come with two decimals after a comma, the date in
        // ISO form, and a reversal shows as a negative value.
        auto q = Abrir_Consulta(QStringLiteral("select trim(fpagto), valor, data_movimento, trim(modulo) from %1 where cd_pedido_venda = ? "
                                               "order by cd_desc")
                                    .arg(tabela),
                                {numero});
        for (q->First(); !q->Eof(); q->Next())
            r << QStringLiteral("%1|%2|%3|%4")
                     .arg(q->Fields(0).AsString(), q->Fields(1).AsCurrency().formatQ(2), q->Fields(2).AsDate().toString(Qt::ISODate),
                          q->Fields(3).AsString());
        return r;
    }

    // An order as the screen hands it over: a sale of two chairs, a return of one table, cash.
    static TPedidoGravar pedidoSimples() {
        TPedidoGravar p;
        p.cliente = QStringLiteral("MERCADO 50% BOM");
        p.vendedor = QStringLiteral("Maria");
        // Each row is the grid's cells as text, in column order, with the operation ninth,
        // followed by cost and product type. The empty last row imitates the blank one of the grid
        // and must not become an item; the cloud test counts on two sold items from these three
        // rows.
        p.linhas = {{"000010", "CADEIRA", "AZUL", "2", "UN", "50,00", "0,00", "100,00", "Saída", "30", "Produto"},
                    {"000020", "MESA", "", "1", "UN", "20,00", "0,00", "20,00", "Entrada", "15", "Produto"},
                    {}};
        // Products and subtotal count the sale alone, 2 x 50 = 100. The returned table's 20 goes
        // to devolucao, which leaves 80 to pay.
        p.total_produtos = p.sub_total = Currency::fromDouble(100);
        p.devolucao = Currency::fromDouble(20);
        p.total = Currency::fromDouble(80);
        // One payment that covers the total of 80; a test that changes the total replaces this
        // list as well.
        p.pagamentos = {{QStringLiteral("0 dias"), Currency::fromDouble(80), QStringLiteral("DINHEIRO"), kDiaAberto}};
        return p;
    }
    // Gravar_Pedido_Venda takes the outcome of the check as its second argument, so a direct save
    // goes through here first. EXPECT is used because a function that returns a value cannot hold
    // an ASSERT.
    TChecagemPedido checar(const TPedidoGravar &p) {
        const TChecagemPedido c = Checar_Pedido(p.cliente, p.vendedor, p.linhas);
        EXPECT_EQ(c.falha, TFalhaPedido::Nenhuma);
        return c;
    }

    // The cloud copy on the test MariaDB: the mirrored tables the save writes.
    static inline const QString kNuvem = QStringLiteral("pedido_venda_nuvem");
    // Prepares the connection and empty tables first and turns the mode on last, so nothing is
    // sent to a half-built cloud. Its ASSERTs return from here alone; the caller must test
    // HasFatalFailure.
    void ligarNuvem() {
        MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        ASSERT_TRUE(s.conexao(kNuvem).isOpen());
        // Set as soon as the connection is open, so TearDown cleans up even if a later step fails.
        nuvemLigada_ = true;
        // The server can outlive a test, so tables left from before are dropped. InnoDB matters
        // because it supports transactions: a failed save can then be rolled back here too.
        nuvem(QStringLiteral("DROP TABLE IF EXISTS recebimento"));
        nuvem(QStringLiteral("CREATE TABLE recebimento (MODULO varchar(255), FEITO_POR varchar(255), DATA_MOVIMENTO date, "
                             "CD_PEDIDO int, CD_PEDIDO_COMANDA int, CD_ENTREGA int, cd_nota int, cd_pedido_venda int, "
                             "FPAGTO varchar(255), BANDEIRA varchar(255), VALOR decimal(18,4), RECEBIDO decimal(18,4), "
                             "CD_EMPRESA int, operador varchar(255), CF int, DATA date, cd_caixa int, N_CAIXA int, "
                             "CD_DESC int) ENGINE=InnoDB"));
        nuvem(QStringLiteral("DROP TABLE IF EXISTS produtos_vendidos"));
        // Quantities have four decimals here, which is why the cloud comparison expects 2.0000 for
        // two chairs.
        nuvem(QStringLiteral("CREATE TABLE produtos_vendidos (CD_DESC int, NOME varchar(255), UNITARIO decimal(18,4), QUANTIDADE "
                             "decimal(18,4), TOTAL decimal(18,4), COMPLEMENTO varchar(255), CD_EMPRESA int, UNIDADE varchar(255), "
                             "CODIGO varchar(255), cd_pedido_venda int, operador varchar(255), DATA_MOVIMENTO date, DATA date) "
                             "ENGINE=InnoDB"));
        Modo_Nuvem().Conexao = kNuvem;
        Modo_Nuvem().Nivel_Estacao = 2;
        Modo_Nuvem().Nivel_Replicacao = 2;
        Modo_Nuvem().Conectado_Nuvem = true;
    }
    // Runs one statement on the cloud connection and returns its rows, columns joined by a bar and
    // rows by a line break. A statement without a result, such as CREATE TABLE, gives an empty
    // text.
    static QString nuvem(const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(kNuvem));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        QStringList linhas;
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i) c << q.value(i).toString();
            linhas << c.join(QLatin1Char('|'));
        }
        return linhas.join(QLatin1Char('\n'));
    }

    // Tells TearDown whether there is a cloud connection to undo; tests that stay local leave it
    // false.
    bool nuvemLigada_ = false;
};

// What the QR code in a picture file reads, through zbarimg.
QString lerQrCode(const QString &arquivo) {
    QProcess p;
    // The raw option prints the content without the name of the code type in front, so the output
    // can be compared with the payload once the final line break is trimmed.
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), arquivo});
    // If the program does not finish in time or cannot start, this text takes the place of the
    // content, and the comparison fails with a readable reason.
    if (!p.waitForFinished(kPrazoTeste)) return QStringLiteral("<zbarimg não terminou>");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Follows one order through the whole screen: a quote is loaded, a return added, three kinds of
// payment entered, and then each table the save touches is read back.
TEST_F(GravarPedido, NovoPedidoDeOrcamentoGravaCadaLinhaEstoqueOrcamentoNotaEPix) {
    pedidoEOrcamento();  // order 5 stored without the counter: the new one goes past it
    banco().pasta().definir(QStringLiteral("PIX_CHAVE"), QStringLiteral("loja@exemplo.com.br"));
    banco().pasta().definir(QStringLiteral("PIX_BENEFICIARIO"), QStringLiteral("MÓVEIS VELKARO"));
    banco().pasta().definir(QStringLiteral("PIX_CIDADE"), QStringLiteral("SÃO PAULO"));
    Tform_pedido_venda f;
    mostrar(f);
    // Quote 9: two sofas and a manual freight line; a returned chair is added.
    f.carregar_nota_orcamento(9);
    // The return of a chair makes the order mix both operations, so stock has to move in both
    // directions in one save.
    lancar(f, QStringLiteral("000010"), QStringLiteral("1"), true);
    f.Invisiveis();
    f.Calcular_Total_Produto();
    // Two sofas at 200 together plus 100 of freight, less the returned chair at 50: 250. The
    // payments below must add up to the same.
    ASSERT_EQ(f.lb_total->Hint, QStringLiteral("250,00"));

    // Registered ahead of the payment window, since the note opens from inside it when the NOTA
    // PENDENTE row is entered.
    auto nota = Quando_Abrir<Tform_nota_pendente_carne>([](Tform_nota_pendente_carne &n) { QTest::keyClick(n.edit_prazo, Qt::Key_F6); });
    auto pagamento = aoAbrir<Tform_pedidos_pagamento>([](Tform_pedidos_pagamento &d) {
        // The rows add up to the total: 100 + 80 + 70 = 250. Their order is checked later, both in
        // the payment lines and in the receipts.
        linhaPagamento(d, QStringLiteral("0"), QStringLiteral("100,00"), 2);   // PIX
        linhaPagamento(d, QStringLiteral("0"), QStringLiteral("80,00"), 0);    // DINHEIRO
        linhaPagamento(d, QStringLiteral("30"), QStringLiteral("70,00"), 4);   // NOTA PENDENTE
    });
    QString payload;
    // The payload shown to the customer is kept here, to be compared later with what the stored
    // picture reads.
    auto pix = Quando_Abrir<Tform_qrcode_pix>([&payload](Tform_qrcode_pix &q) {
        EXPECT_EQ(q.lb_valor->text(), QStringLiteral("R$ 100,00"));
        payload = q.Memo1->toPlainText();
        q.accept();
    });
    // The answers are used in the order they are queued, so the two lines cannot be swapped.
    dialogosTeste().responder(true);   // "Deseja finalizar o pedido?"
    dialogosTeste().responder(false);  // "Deseja imprimir?"
    QTest::keyClick(&f, Qt::Key_F3);
    // Fatal, because without this window the payload stays empty and the later Pix checks would
    // mean nothing.
    ASSERT_TRUE(pix.usado());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja finalizar o pedido?")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja imprimir?")));
    EXPECT_EQ(dialogosTeste().tituloDe(QStringLiteral("Deseja imprimir?")), QStringLiteral("ATENÇÃO"));

    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    // Header: number 6 (past the stored 5), as an integer, with the quote's customer and salesperson.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedido_venda")), QStringLiteral("2"));
    const QString onde = QStringLiteral(" from pedido_venda where cd_pedido = 6");
    // One text covers the whole header. The document date is today's while the movement date is
    // the open day, 2026-12-10; the total of 250.00 is already net of the 50.00 returned.
    EXPECT_EQ(valor(QStringLiteral("select numero || '|' || cd_cliente || '|' || cd_vendedor || '|' || trim(cliente) || '|' || "
                                   "trim(vendedor) || '|' || cancelado || '|' || transformou_nota || '|' || data || '|' || "
                                   "data_movimento || '|' || trim(operador) || '|' || cast(total as numeric(18,2)) || '|' || "
                                   "cast(devolucao as numeric(18,2))") +
                    onde),
              QStringLiteral("6|7|1|ANA D'ÁVILA|CARLOS|0|0|") + hoje + QStringLiteral("|2026-12-10|BETO|250.00|50.00"));
    // Lines, stock by operation, sold items dated today on the open day.
    EXPECT_EQ(valor(QStringLiteral("select list(trim(codigo) || ':' || trim(operacao), ',') from (select codigo, operacao from "
                                   "pedido_venda_descricao where cd_pedido = 6 order by cd_desc)")),
              QStringLiteral("000030:Saída,MANUAL:Saída,000010:Entrada"));
    // Sofas: 10 - 2 = 8. Chairs: 10 + 1 = 11, as the line came in as Entrada.
    EXPECT_EQ(estoque("000030"), QStringLiteral("8"));
    EXPECT_EQ(estoque("000010"), QStringLiteral("11"));
    // The returned chair is listed with a positive quantity and total; its direction is told by
    // the operation in the order's lines, checked above.
    EXPECT_EQ(vendidos(QStringLiteral("produtos_vendidos"), 6),
              (QStringList{"000030|2,00|200,00|2026-12-10", "MANUAL|1,00|100,00|2026-12-10", "000010|1,00|50,00|2026-12-10"}));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos where cd_pedido_venda = 6 and data = current_date")),
              QStringLiteral("3"));
    // Payment lines and the receipts of the sales-order module.
    EXPECT_EQ(valor(QStringLiteral("select list(trim(fpagto), ',') from (select fpagto from pedido_venda_recebimento where cd_pedido = 6 "
                                   "order by cd_desc)")),
              QStringLiteral("PIX,DINHEIRO,NOTA PENDENTE"));
    EXPECT_EQ(recebimentos(QStringLiteral("recebimento"), 6),
              (QStringList{"PIX|100,00|2026-12-10|PEDIDO_VENDA", "DINHEIRO|80,00|2026-12-10|PEDIDO_VENDA",
                           "NOTA PENDENTE|70,00|2026-12-10|PEDIDO_VENDA"}));
    // The distinct list collapses to a single entry only if the three receipts agree on register,
    // cf and feito_por.
    EXPECT_EQ(valor(QStringLiteral("select list(distinct cd_caixa || '/' || cf || '/' || trim(feito_por)) from recebimento")),
              QStringLiteral("7/0/LOJA"));
    // The quote is marked with the order's number; the note is the order's now.
    EXPECT_EQ(valor(QStringLiteral("select transformou_venda || '|' || trim(numero_pedido) from orcamento where cd_orcamento = 9")),
              QStringLiteral("1|6"));
    // Nothing may stay under the provisional key, where a later order could take it for its own
    // note.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contas_receber where cd_pedido_venda = %1").arg(provisorio())), QStringLiteral("0"));
    const QString nota6 = valor(QStringLiteral("select trim(numero) || '|' || trim(observacao) || '|' || trim(cod_client) from "
                                               "(select numero, observacao, cod_cliente as cod_client from contas_receber where "
                                               "cd_pedido_venda = 6)"));
    // The six digits are left open because the note's number has its own sequence; the order's
    // number after PED: and in the remark is what must match.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^NP\\d{6}_PED:6\\|PEDIDO_VENDA: 6\\|000007$")).match(nota6).hasMatch()) << nota6.toStdString();
    // The Pix payload of the order's number and Pix sum, and its stored picture reads back as it.
    EXPECT_TRUE(payload.contains(QStringLiteral("PED000006"))) << payload.toStdString();
    // In the Pix payload the amount is field 54, followed by its length, 06, and the value 100.00.
    // It is the Pix row alone, not the order's 250.
    EXPECT_TRUE(payload.contains(QStringLiteral("5406100.00"))) << payload.toStdString();
    auto q = Abrir_Consulta(QStringLiteral("select qrcode") + onde);
    const QByteArray bmp = q->Fields(0).AsBytes();
    ASSERT_FALSE(bmp.isEmpty());
    const QImage img = QImage::fromData(bmp, "BMP");
    EXPECT_EQ(img.size(), QSize(400, 400));
    // The directory and the picture in it are deleted when this object goes out of scope.
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("qr.bmp"));
    {
        // The inner block closes the file before zbarimg opens it, so the bytes still in the
        // buffer have reached the disk.
        QFile a(arq);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write(bmp);
    }
    EXPECT_EQ(lerQrCode(arq), payload);
    // The screen starts a new order.
    EXPECT_EQ(Documentos().Cd_Nota_Atual, 0);
    // The next number after the saved 6 is already shown, padded to six digits.
    EXPECT_EQ(f.edit_numero_dav->text(), QStringLiteral("000007"));
    // The customer chosen for the saved order is cleared, so that the next order does not inherit
    // it.
    EXPECT_EQ(Delivery().Cliente_Codigo_Selecionado, QString());
}

// Refusals first, each on a fresh screen, then a confirmed payment whose final question is
// answered no. After each of them the order table must still be empty.
TEST_F(GravarPedido, ChecagensERespostasNaoGravamNada) {
    struct Caso {
        const char *nome;
        QString cliente, vendedor;
        bool comItem;
        const char *mensagem;
    };
    // A new store has no salesperson: the refusal says where they are registered.
    const char *kSemVendedor = "Vendedor não cadastrado.\n\nOs vendedores são cadastrados em \"Cadastros (1)\" → \"Funcionários\"";
    // Each case breaks one condition and leaves the others valid. The second writes the customer
    // in lower case and still gets as far as the salesperson's refusal, so the customer is found
    // whatever the case of the letters.
    const Caso casos[] = {
        {"cliente desconhecido", QStringLiteral("ZECA"), QStringLiteral("CARLOS"), true, "Cliente não cadastrado."},
        {"vendedor desconhecido", QStringLiteral("ana d'ávila"), QStringLiteral("PEDRO"), true, kSemVendedor},
        {"sem vendedor", QStringLiteral("ANA D'ÁVILA"), QString(), true, kSemVendedor},
        {"grade vazia", QStringLiteral("ANA D'ÁVILA"), QStringLiteral("CARLOS"), false, "Adicione pelo menos um item a lista."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Messages of the previous case are dropped; two cases in a row expect the same text, and
        // an old one would satisfy the check.
        dialogosTeste().limpar();
        Tform_pedido_venda f;
        mostrar(f);
        if (c.comItem) lancar(f, QStringLiteral("000010"), QStringLiteral("1"));
        f.Invisiveis();
        f.edit_cliente->setText(c.cliente);
        // The list accepts registered names only, so it is made editable for a name that is not in
        // it, or none, to be typed.
        f.combo_vendedor->setEditable(true);
        f.combo_vendedor->setEditText(c.vendedor);
        QTest::keyClick(&f, Qt::Key_F3);
        EXPECT_TRUE(dialogosTeste().disse(QString::fromUtf8(c.mensagem))) << dialogosTeste().textos().join(';').toStdString();
        EXPECT_EQ(dialogosTeste().tituloDe(QString::fromUtf8(c.mensagem)), QStringLiteral("ATENÇÃO"));
        // With nothing in the grid the refusal also opens the editor on the first row, ready for
        // the item that is asked for.
        if (!c.comItem) {
            EXPECT_TRUE(f.mfg->Editor_Visivel());
            EXPECT_EQ(f.mfg->Linha_Editor(), 0);
        }
        EXPECT_EQ(valor(QStringLiteral("select count(*) from pedido_venda")), QStringLiteral("0"));
    }

    // A confirmed payment entry with a note, then "Deseja finalizar o pedido?" answered no:
    // nothing written, the note gone, the stock untouched.
    dialogosTeste().limpar();
    Tform_pedido_venda f;
    mostrar(f);
    // 2 x 50 = 100, the amount that the payment row below has to cover.
    lancar(f, QStringLiteral("000010"), QStringLiteral("2"));
    f.Invisiveis();
    f.edit_cliente->setText(QStringLiteral("ANA D'ÁVILA"));
    f.combo_vendedor->setCurrentIndex(0);
    auto nota = Quando_Abrir<Tform_nota_pendente_carne>([](Tform_nota_pendente_carne &n) { QTest::keyClick(n.edit_prazo, Qt::Key_F6); });
    auto pagamento = aoAbrir<Tform_pedidos_pagamento>(
        [](Tform_pedidos_pagamento &d) { linhaPagamento(d, QStringLiteral("30"), QStringLiteral("100,00"), 4); });
    dialogosTeste().responder(false);
    QTest::keyClick(&f, Qt::Key_F3);
    // Shows that the note's window really opened, so the zero in contas_receber below stands for a
    // note that was removed and not for one never made.
    EXPECT_TRUE(nota.usado());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja finalizar o pedido?")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedido_venda")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contas_receber")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento")), QStringLiteral("0"));
    EXPECT_EQ(estoque("000010"), QStringLiteral("10"));
    // The note took the customer's visible code, not its key.
    EXPECT_EQ(Delivery().Cliente_Codigo_Selecionado, QStringLiteral("000007"));
}

// A new store opens the order with no salesperson to choose; one registered while the order is
// open (here on the employee register, as the refusal says) is found by the next save, which reads
// the list again: the order is saved with that salesperson, the screen never reopened.
TEST_F(GravarPedido, VendedorCadastradoComOPedidoAbertoEEncontradoAoGravar) {
    // Emptied before the screen is created, since the test needs it to open with an empty list of
    // salespeople.
    executar(QStringLiteral("delete from funcionarios"));
    Tform_pedido_venda f;
    mostrar(f);
    ASSERT_EQ(f.combo_vendedor->count(), 0);
    f.edit_cliente->setText(QStringLiteral("ANA D'ÁVILA"));
    // Return confirms the typed customer, so the refusal that follows can concern the salesperson
    // alone.
    QTest::keyClick(f.edit_cliente, Qt::Key_Return);
    lancar(f, QStringLiteral("000010"), QStringLiteral("2"));
    f.Invisiveis();
    QTest::keyClick(&f, Qt::Key_F3);
    // Fatal, because front() on the next line is undefined for an empty list.
    ASSERT_EQ(dialogosTeste().mensagens().size(), 1u) << dialogosTeste().textos().join('|').toStdString();
    const QString recusa = dialogosTeste().mensagens().front().texto;
    EXPECT_TRUE(recusa.startsWith(QStringLiteral("Vendedor não cadastrado.\n\n"))) << recusa.toStdString();
    EXPECT_TRUE(recusa.contains(QStringLiteral("encontrado ao gravar de novo"))) << recusa.toStdString();
    // The refusal leaves the cursor on the field to be corrected.
    EXPECT_EQ(QApplication::focusWidget(), f.combo_vendedor);

    Tform_cad_funcionarios cadastro;
    // The helper's own ASSERT would end the helper alone; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(cadastrarVendedor(cadastro, QStringLiteral("PAULA")));
    cadastro.close();

    // The order screen has to be active again to receive F3; it is still the same object, with its
    // customer and line in place.
    mostrar(f);
    dialogosTeste().limpar();
    auto pagamento = aoAbrir<Tform_pedidos_pagamento>(
        [](Tform_pedidos_pagamento &d) { linhaPagamento(d, QStringLiteral("0"), QStringLiteral("100,00"), 0); });
    dialogosTeste().responder(true);   // "Deseja finalizar o pedido?"
    dialogosTeste().responder(false);  // "Deseja imprimir?"
    QTest::keyClick(&f, Qt::Key_F3);
    EXPECT_TRUE(dialogosTeste().textos().filter(QStringLiteral("Vendedor não cadastrado.")).isEmpty())
        << dialogosTeste().textos().join('|').toStdString();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja finalizar o pedido?"))) << dialogosTeste().textos().join('|').toStdString();
    // The join goes through cd_vendedor, so it proves that the new employee's key was stored with
    // the order and not just the name.
    EXPECT_EQ(valor(QStringLiteral("select trim(p.vendedor) || '|' || trim(f.reduzido) from pedido_venda p join funcionarios f on "
                                   "f.cd_funcionario = p.cd_vendedor")),
              QStringLiteral("PAULA|PAULA"));
}

// Takes one order through its life on a single open day: saved, saved again with other contents,
// cancelled, and then refused for both operations.
TEST_F(GravarPedido, RegravarECancelarNoDiaAberto) {
    // Stands in for a note made in the payment window: filed under the provisional key, its number
    // ending in _PED with no order yet.
    executar(QStringLiteral("insert into contas_receber (cd_creceber, numero, cd_pedido_venda, modulo) values (900, 'NP000001_PED', %1, "
                            "'PEDIDO_VENDA')")
                 .arg(provisorio()));
    TPedidoGravar p = pedidoSimples();
    // The keys listed here tell the save which receivables to move to the order's number.
    p.notas = {900};
    const TResultadoPedido r = Gravar_Pedido_Venda(p, checar(p));
    ASSERT_TRUE(r.gravado) << r.erro.toStdString();
    // The first order of an empty table gets 1; fatal because the queries below have that number
    // written into them.
    ASSERT_EQ(r.numero, 1);
    EXPECT_EQ(estoque("000010"), QStringLiteral("8"));
    EXPECT_EQ(estoque("000020"), QStringLiteral("11"));
    EXPECT_EQ(valor(QStringLiteral("select trim(numero) from contas_receber where cd_creceber = 900")), QStringLiteral("NP000001_PED:1"));

    // Re-saved with one chair sold and a card payment: the open day's rows rewritten, the stock
    // undone and applied again, the sold items keep the order's date.
    TPedidoGravar n = pedidoSimples();
    // A number already set makes this a re-save of that order, while pedidoSimples leaves it unset
    // for a new one.
    n.numero = 1;
    // One day before the open day, to show which column takes which date: data becomes 09/12 and
    // data_movimento stays 10/12.
    n.data_venda = QDate(2026, 12, 9);
    n.linhas = {{"000010", "CADEIRA", "", "1", "UN", "50,00", "0,00", "50,00", "Saída", "30", "Produto"}};
    n.total = n.sub_total = n.total_produtos = Currency::fromDouble(50);
    // The table is no longer returned, so its 20 must leave the totals together with its line.
    n.devolucao = Currency();
    n.pagamentos = {{QStringLiteral("0 dias"), Currency::fromDouble(50), QStringLiteral("CARTÃO"), kDiaAberto}};
    const TResultadoPedido r2 = Gravar_Pedido_Venda(n, checar(n));
    ASSERT_TRUE(r2.gravado) << r2.erro.toStdString();
    EXPECT_EQ(r2.numero, 1);
    // The first save is undone before the new one is applied. Chairs: 8 + 2 - 1 = 9; tables: 11 -
    // 1 = 10.
    EXPECT_EQ(estoque("000010"), QStringLiteral("9"));
    EXPECT_EQ(estoque("000020"), QStringLiteral("10"));
    EXPECT_EQ(vendidos(QStringLiteral("produtos_vendidos"), 1), QStringList{"000010|1,00|50,00|2026-12-10"});
    // A date selected alone comes back as day/month/year, unlike the ISO form it takes when joined
    // to text in the SQL.
    EXPECT_EQ(valor(QStringLiteral("select data from produtos_vendidos where cd_pedido_venda = 1")), QStringLiteral("09/12/2026"));
    EXPECT_EQ(recebimentos(QStringLiteral("recebimento"), 1), QStringList{"CARTÃO|50,00|2026-12-10|PEDIDO_VENDA"});
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedido_venda_descricao where cd_pedido = 1")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedido_venda_recebimento where cd_pedido = 1")), QStringLiteral("1"));
    // The receivables of the order went with the re-save (the new entry had none).
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contas_receber")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedido_venda")), QStringLiteral("1"));

    // Cancelled: header, lines and payment lines stay; stock back; the rest gone.
    executar(QStringLiteral("insert into livro_caixa (cd_livro_caixa, historico, cd_pedido_venda) values (1, 'PAGTO', 1)"));
    // An empty text means the cancel succeeded; otherwise it holds the reason.
    EXPECT_EQ(Cancelar_Pedido_Venda(1), QString());
    EXPECT_EQ(valor(QStringLiteral("select cancelado || '|' || trim(operador_cancelou) from pedido_venda where cd_pedido = 1")),
              QStringLiteral("1|BETO"));
    // The one chair of the re-saved order returns: 9 + 1 = 10, the starting stock.
    EXPECT_EQ(estoque("000010"), QStringLiteral("10"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedido_venda_descricao where cd_pedido = 1")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedido_venda_recebimento where cd_pedido = 1")), QStringLiteral("1"));
    for (const char *t : {"produtos_vendidos", "recebimento", "livro_caixa", "contas_receber"})
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1 where cd_pedido_venda = 1").arg(QLatin1String(t))), QStringLiteral("0")) << t;
    // A cancelled order is neither cancelled nor saved again.
    EXPECT_FALSE(Cancelar_Pedido_Venda(1).isEmpty());
    // The check still passes for this order, as checar expects no failure; the refusal comes from
    // the save itself.
    EXPECT_FALSE(Gravar_Pedido_Venda(n, checar(n)).gravado);
    EXPECT_EQ(estoque("000010"), QStringLiteral("10"));
}

// The rule under test: rows of a closed day are never changed. A re-save or a cancel writes their
// opposite on the open day, so that both days together give the right sum.
TEST_F(GravarPedido, DiaFechadoFicaComoEstavaEOEstornoCaiNoDiaAberto) {
    // Order 5 of 01/12, whose day was closed: its sold items, receipts and a cash-book row are in
    // the history tables. Its second line has no operation.
    pedidoEOrcamento();
    // The closed day counted 2 chairs for 90 and 1 table for 20, and took in 20 + 40 = 60. These
    // are the figures the reversals must mirror.
    for (const char *sql : {
             "insert into produtos_vendidos_mov (cd_desc, codigo, nome, quantidade, unitario, total, cd_pedido_venda, data_movimento) "
             "values (601, '000010', 'CADEIRA', 2, 50, 90, 5, '2026-12-01')",
             "insert into produtos_vendidos_mov (cd_desc, codigo, nome, quantidade, unitario, total, cd_pedido_venda, data_movimento) "
             "values (602, '000020', 'MESA', 1, 20, 20, 5, '2026-12-01')",
             "insert into recebimento_mov (cd_desc, fpagto, valor, recebido, cd_pedido_venda, data_movimento, modulo) values "
             "(701, 'DINHEIRO', 20, 20, 5, '2026-12-01', 'PEDIDO_VENDA')",
             "insert into recebimento_mov (cd_desc, fpagto, valor, recebido, cd_pedido_venda, data_movimento, modulo) values "
             "(702, 'BOLETO BANCÁRIO', 40, 40, 5, '2026-12-01', 'PEDIDO_VENDA')",
             "insert into livro_caixa_mov (cd_livro_caixa, historico, valor, cd_pedido_venda) values (801, 'PAGTO', 40, 5)",
         })
        executar(QString::fromUtf8(sql));
    // Puts the contents of the three history tables into one text, so any changed row shows in a
    // single comparison. Firebird's rdb$database has one row and serves here as the table to
    // select from.
    const auto historico = [this] {
        return valor(QStringLiteral("select (select list(cd_desc || ':' || quantidade || ':' || total || ':' || data_movimento) from "
                                    "produtos_vendidos_mov) || '/' || (select list(cd_desc || ':' || valor || ':' || data_movimento) "
                                    "from recebimento_mov) || '/' || (select list(cd_livro_caixa || ':' || valor) from livro_caixa_mov) "
                                    "from rdb$database"));
    };
    const QString antes = historico();

    TPedidoGravar p = pedidoSimples();
    p.numero = 5;
    p.data_venda = QDate(2026, 12, 1);
    p.linhas = {{"000010", "CADEIRA", "", "3", "UN", "50,00", "0,00", "150,00", "Saída", "30", "Produto"}};
    p.total = Currency::fromDouble(150);
    p.pagamentos = {{QStringLiteral("0 dias"), Currency::fromDouble(150), QStringLiteral("DINHEIRO"), kDiaAberto}};
    const TResultadoPedido r = Gravar_Pedido_Venda(p, checar(p));
    ASSERT_TRUE(r.gravado) << r.erro.toStdString();
    EXPECT_EQ(historico(), antes);
    // Stock: the 2 chairs of the stored sale back, 3 out; the line without operation moves nothing.
    EXPECT_EQ(estoque("000010"), QStringLiteral("9"));
    EXPECT_EQ(estoque("000020"), QStringLiteral("10"));
    // The closed day's goods and money given back on the open day, then the order as it is now.
    QStringList abertos = vendidos(QStringLiteral("produtos_vendidos"), 5);
    // Sorted as text, since this check is about which rows exist and not about the order they were
    // written in.
    abertos.sort();
    EXPECT_EQ(abertos, (QStringList{"000010|-2,00|-90,00|2026-12-10", "000010|3,00|150,00|2026-12-10", "000020|-1,00|-20,00|2026-12-10"}));
    // Read in key order: the reversals of the closed day's receipts come before the new receipt of
    // 150.
    EXPECT_EQ(recebimentos(QStringLiteral("recebimento"), 5),
              (QStringList{"BOLETO BANCÁRIO|-40,00|2026-12-10|PEDIDO_VENDA", "DINHEIRO|-20,00|2026-12-10|PEDIDO_VENDA",
                           "DINHEIRO|150,00|2026-12-10|PEDIDO_VENDA"}));
    // Saved again the same day: the open day holds the same, not a second reversal.
    const TResultadoPedido r2 = Gravar_Pedido_Venda(p, checar(p));
    ASSERT_TRUE(r2.gravado) << r2.erro.toStdString();
    // 150 - 40 - 20 = 90; a second reversal would bring it down to 30.
    EXPECT_EQ(valor(QStringLiteral("select cast(sum(valor) as numeric(18,2)) from recebimento where cd_pedido_venda = 5")),
              QStringLiteral("90"));
    EXPECT_EQ(estoque("000010"), QStringLiteral("9"));

    // Cancelled: the history stays, the open day ends up giving back all the closed day counted.
    EXPECT_EQ(Cancelar_Pedido_Venda(5), QString());
    EXPECT_EQ(historico(), antes);
    // The 3 chairs of the re-saved order return: 9 + 3 = 12, which is the 10 at the start plus the
    // 2 sold on the closed day.
    EXPECT_EQ(estoque("000010"), QStringLiteral("12"));
    // The receipt of 150 is gone and the reversals remain: -60 here against the 60 in the history.
    EXPECT_EQ(recebimentos(QStringLiteral("recebimento"), 5),
              (QStringList{"BOLETO BANCÁRIO|-40,00|2026-12-10|PEDIDO_VENDA", "DINHEIRO|-20,00|2026-12-10|PEDIDO_VENDA"}));
    // -2 chairs and -1 table, the opposite of the 3 items in the history.
    EXPECT_EQ(valor(QStringLiteral("select cast(sum(quantidade) as numeric(18,2)) from produtos_vendidos where cd_pedido_venda = 5")),
              QStringLiteral("-3"));
}

TEST_F(GravarPedido, AtualizacaoDoBancoLevaOContadorAlemDosPedidosGuardados) {
    // A database of the program before the order counter, with orders up to 40.
    executar(QStringLiteral("insert into pedido_venda (cd_pedido, numero, cancelado) values (40, 40, 0)"));
    // An older version number makes the upgrade run its later steps again, the one that sets the
    // order counter among them.
    executar(QStringLiteral("update VERSAO_ESQUEMA set VERSAO = 25"));
    TContextoUpgrade c;
    c.Nome_Computador = QStringLiteral("caixa1");
    const TResultadoUpgrade r = Criar_Campos_Novos(c);
    ASSERT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.versao, kVersaoEsquemaAtual);
    EXPECT_EQ(Valor_Contador(QStringLiteral("CD_PEDIDO_VENDA")), 40);
    // Asking for the next number does not use it up: the save below still gets 41.
    EXPECT_EQ(Proximo_Numero_Pedido_Venda(), 41);
    TPedidoGravar p = pedidoSimples();
    const TResultadoPedido g = Gravar_Pedido_Venda(p, checar(p));
    ASSERT_TRUE(g.gravado) << g.erro.toStdString();
    EXPECT_EQ(g.numero, 41);
    // Read again by the upgrade, the counter never goes back.
    executar(QStringLiteral("update VERSAO_ESQUEMA set VERSAO = 25"));
    // After the second upgrade the counter still stands at the saved 41, so the next number is 42.
    ASSERT_TRUE(Criar_Campos_Novos(c).falhas.isEmpty());
    EXPECT_EQ(Proximo_Numero_Pedido_Venda(), 42);
}

// Breaks the save in the middle with a database trigger, checks that neither side kept anything,
// then repeats the same save to show that the failure left nothing in its way.
TEST_F(GravarPedido, FalhaNoMeioNaoDeixaNadaLocalNemNaNuvem) {
    ligarNuvem();
    // ligarNuvem can fail fatally without ending this test, so the test has to stop here by
    // itself.
    if (HasFatalFailure()) return;
    executar(QStringLiteral("insert into contas_receber (cd_creceber, numero, cd_pedido_venda, modulo) values (900, 'NP000001_PED', %1, "
                            "'PEDIDO_VENDA')")
                 .arg(provisorio()));
    // The payment lines' table refuses every row: the header, lines, stock and sold items came
    // before it in the same save.
    executar(QStringLiteral("create exception E_TESTE_PAGAMENTO 'pagamento recusado no teste'"));
    // The trigger raises the exception before each insert, so the save fails at its payment lines,
    // with earlier writes already made.
    executar(QStringLiteral("create trigger T_TESTE_PAGAMENTO for pedido_venda_recebimento before insert as begin "
                            "exception E_TESTE_PAGAMENTO; end"));
    TPedidoGravar p = pedidoSimples();
    p.notas = {900};
    const TResultadoPedido r = Gravar_Pedido_Venda(p, checar(p));
    EXPECT_FALSE(r.gravado);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("não foi gravado"))) << r.erro.toStdString();
    // The two pending tables are included because a rolled-back save must not leave work queued
    // for later either.
    for (const char *t : {"pedido_venda", "pedido_venda_descricao", "produtos_vendidos", "recebimento", "estoque_pendente", "sql_pendente"})
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), QStringLiteral("0")) << t;
    EXPECT_EQ(estoque("000010"), QStringLiteral("10"));
    // The note is back under the provisional key, where the repeated save finds it.
    EXPECT_EQ(valor(QStringLiteral("select cd_pedido_venda from contas_receber where cd_creceber = 900")), QString::number(provisorio()));
    // Both cloud tables are added up in one number, so a row left in either of them shows.
    EXPECT_EQ(nuvem(QStringLiteral("select (select count(*) from produtos_vendidos) + (select count(*) from recebimento)")),
              QStringLiteral("0"));

    // The same save once the table takes rows: the cloud gets the sold items and the receipts.
    executar(QStringLiteral("drop trigger T_TESTE_PAGAMENTO"));
    // The same object is saved again, unchanged, with its note still listed.
    const TResultadoPedido r2 = Gravar_Pedido_Venda(p, checar(p));
    ASSERT_TRUE(r2.gravado) << r2.erro.toStdString();
    // Both places marked %1 take the order's number, since arg replaces every occurrence of the
    // marker. Two items and no third confirm that the blank grid row was skipped.
    EXPECT_EQ(nuvem(QStringLiteral("select group_concat(concat(trim(codigo), ':', quantidade, ':', cd_pedido_venda) order by cd_desc) "
                                   "from produtos_vendidos")),
              QStringLiteral("000010:2.0000:%1,000020:1.0000:%1").arg(r2.numero));
    EXPECT_EQ(nuvem(QStringLiteral("select group_concat(concat(fpagto, ':', valor, ':', modulo, ':', data_movimento)) from recebimento")),
              QStringLiteral("DINHEIRO:80.0000:PEDIDO_VENDA:2026-12-10"));
    // With the cloud connected the rows went straight there, so none waits to be sent.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from sql_pendente")), QStringLiteral("0"));
}

} // namespace
