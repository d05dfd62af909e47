// A saved NF-e opened again from "Abrir (F4)": saved again, its additional information stays as it
// was, save after save; exported before it was ever sent, it tells why there is nothing to export
// and writes no file.
#include "apoio_nfe_tela.h"

#include "fiscal_engine/nfe/zaru_nfe.h"
#include "fiscal_issuing/nfe_screen/gravar_nfe.h"
#include "fiscal_issuing/nfe_screen/unit_abrir_nota_eletronica.h"
#include "fiscal_issuing/nfe_screen/unit_nfe_comandos.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_venda_pagamento.h"
#include "shell/comum/pasta_programa.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "shell/operadores/usuarios.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace apoio_nfe;

namespace {

// Ends in a semicolon, the form in which the payment page writes the text back, so a save that
// added another one would show. It also goes into an SQL literal below and so must hold no single
// quote.
const QString kInformacao = QStringLiteral("DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL;");

// Sets up saved note 11, the fiscal engines and the NF-e screen, then works through the screen's
// own keys. Each test opens the note with abrirNota and checks what ends up in the database, the
// messages or the folder.
class NfeReaberta : public NfeTela {
protected:
    TZARuNFe motor;
    TZARuNFeDANFeRL danfe;
    // Holds plain pointers to the two engines above and is itself registered by address, so it has
    // to be unregistered while all three still exist.
    TMotoresFiscais motores;
    std::unique_ptr<Tform_nota_fiscal_eletronica> f;

    void SetUp() override {
        NfeTela::SetUp();
        // A fatal failure in the base SetUp returns only from that function; without this check
        // the setup would go on with nothing prepared.
        if (HasFatalFailure()) return;
        Operador().Usuario_Nome = QStringLiteral("CAIXA");
        Variaveis().principal.Cd_Empresa = 1;
        Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 12, 15), QTime(0, 0));
        motor.PastaPrograma = Caminho_Programa(QString()).toStdString();
        motores.ZARuNFe1 = &motor;
        motores.ZARuNFeDANFERave1 = &danfe;
        // The engines and commands are installed before the screen is created, so the screen finds
        // them from the start.
        Definir_Motores_Fiscais(&motores);
        Instalar_Comandos_Nfe();
        TGravar_NFe::Enviar_Nota = nullptr;  // saved, not sent
        // A note saved and never sent: no number, no key, no XML.
        executar(QStringLiteral("insert into clientes (cd_cliente, codigo, nome, classe, cpf, uf) values (3, '000003', 'CARLA DIAS', "
                                "'Física', '22233344405', 'SP')"));
        executar(QStringLiteral("insert into nfe (cd_nota, cd_cliente, cliente, vendedor, data, numero, natureza_operacao, finalidade, "
                                "status, chave, volume, peso_bruto, peso_liquido, frete_por_conta, inf_complementar, total_produtos, "
                                "total, desconto, cancelado, nota_autorizada, baixou_estoque) values (11, 3, 'CARLA DIAS', 'MARIA', "
                                "'2026-12-15', 0, '5102 - VENDA DE MERCADORIA', 0, '', '', '0', '0,200', '0,200', 0, '") +
                 kInformacao + QStringLiteral("', 3.5, 3.5, 0, 0, 0, 1)"));
        executar(QStringLiteral("insert into nfe_descricao (cd_nota, cd_desc, codigo, descricao, quant, unidade, unitario, desconto, "
                                "total, icms_bc, icms_aliquota, icms_valor, cfop, cst, peso) values (11, 11, '000030', 'AZEITONA', 1, "
                                "'UN', 3.5, 0, 3.5, 3.5, 0, 0, '5102', '000', 0.2)"));
        // A single instalment of 3.5, equal to the note's total, so the payment page opens already
        // complete and one F3 can finish it.
        executar(QStringLiteral("insert into nfe_recebimento (cd_nota, cd_desc, prazo, fpagto, valor, vencimento) values (11, 12, "
                                "'0 dias', 'DINHEIRO', 3.5, '2026-12-15')"));
        f = std::make_unique<Tform_nota_fiscal_eletronica>();
        mostrar(*f);
    }
    void TearDown() override {
        // Undoes the setup in reverse: the screen goes first, while the engines it may use are
        // still registered, then the registration and the static commands, which would otherwise
        // stay behind for the next test.
        f.reset();
        Definir_Motores_Fiscais(nullptr);
        Tform_nota_fiscal_eletronica::Gravar_Nota = nullptr;
        Tform_nota_fiscal_eletronica::Cancelar_Nota = nullptr;
        Tform_nota_fiscal_eletronica::Carta_Correcao = nullptr;
        NfeTela::TearDown();
    }

    // A key into the screen's focused box.
    void teclar(Qt::Key tecla) {
        ASSERT_NE(f->focusWidget(), nullptr);
        QTest::keyClick(f->focusWidget(), tecla);
    }
    // "Abrir (F4)", the customer's name typed into the list's filter, Down and Enter.
    void abrirNota(const QString &cliente) {
        // Set before F4 is pressed, because the list is worked from inside this function once it
        // opens. The focused box is asked for again at each key, since a key may move the focus.
        auto lista = aoAbrir<Tform_abrir_nota_eletronica>([&](Tform_abrir_nota_eletronica &d) {
            // The keys go to the list's focused box: the customer filter, where it opens.
            if (d.focusWidget()) {
                QTest::keyClicks(d.focusWidget(), cliente);
                QTest::keyClick(d.focusWidget(), Qt::Key_Down);
                QTest::keyClick(d.focusWidget(), Qt::Key_Return);
            }
            // Enter should have closed the list. If it is still open the failure is recorded and
            // the list rejected, so the test does not stay waiting on it.
            if (d.isVisible()) {
                ADD_FAILURE() << "the saved notes' list did not open the note";
                d.reject();
            }
        });
        teclar(Qt::Key_F4);
        EXPECT_TRUE(lista.usado());
    }
};

TEST_F(NfeReaberta, RegravarDuasVezesMantemAInformacaoComplementar) {
    // The second pass opens what the first one saved. A semicolon added or a character changed on
    // each save would show there even if the first save looked right.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        abrirNota(QStringLiteral("CARLA"));
        ASSERT_EQ(Nota_Eletronica().Cd_Nota_Atual, 11);
        // F3, "Deseja salvar as alterações?" yes, the payment page finished as it opens (F3).
        dialogosTeste().responder(true);
        QString mostrada;
        auto pagamento = aoAbrir<Tform_nota_fiscal_venda_pagamento>([&](Tform_nota_fiscal_venda_pagamento &p) {
            mostrada = p.memo_inf_complementar->toPlainText();
            // Goes to the focused box, as a real key would, or to the page itself when no box has
            // the focus.
            QTest::keyClick(p.focusWidget() ? p.focusWidget() : static_cast<QWidget *>(&p), Qt::Key_F3);
            if (p.isVisible()) {
                ADD_FAILURE() << "the payment page did not finish";
                p.reject();
            }
        });
        teclar(Qt::Key_F3);
        EXPECT_TRUE(pagamento.usado());
        // Checks the text on its way in, which tells a fault in loading from a fault in saving;
        // the next check reads the column back from the database.
        EXPECT_EQ(mostrada.toStdString(), kInformacao.toStdString());
        EXPECT_EQ(valor(QStringLiteral("select inf_complementar from nfe where cd_nota = 11")).toStdString(), kInformacao.toStdString())
            << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(NfeReaberta, ExportarNotaNuncaEnviadaDizPorqueENaoGravaArquivo) {
    QTemporaryDir destino;
    int pastasPedidas = 0;
    // Stands in for the folder choice: it counts the requests and answers with an empty temporary
    // folder, so a file written by mistake would be found there.
    f->Escolher_Pasta = [&] {
        ++pastasPedidas;
        return destino.path();
    };
    // A note can be unsent with an empty status or while waiting, and both must give the same
    // answer. The note is opened again in each pass so that the screen works with the status just
    // written.
    for (const char *status : {"", "Aguardando"}) {
        SCOPED_TRACE(status);
        executar(QStringLiteral("update nfe set status = '%1' where cd_nota = 11").arg(QLatin1String(status)));
        abrirNota(QStringLiteral("CARLA"));
        ASSERT_EQ(Nota_Eletronica().Cd_Nota_Atual, 11);
        dialogosTeste().limpar();
        QTest::mouseClick(f->Panel22, Qt::LeftButton);
        // Exactly one message, which also makes front() below valid.
        ASSERT_EQ(dialogosTeste().mensagens().size(), 1u);
        const QString texto = dialogosTeste().textos().front();
        EXPECT_TRUE(texto.contains(QStringLiteral("não foi enviada"))) << texto.toStdString();
        // Pieces of the C++ library's own range error text: the operator must get an explanation,
        // not the text of an exception.
        for (const char *tecnico : {"vector", "_M_range_check", "this->size()", "std::"})
            EXPECT_FALSE(texto.contains(QLatin1String(tecnico))) << texto.toStdString();
        // The count is not reset between passes, so it covers both statuses.
        EXPECT_EQ(pastasPedidas, 0) << "no folder is asked for what cannot be exported";
        EXPECT_TRUE(QDir(destino.path()).entryList(QDir::Files).isEmpty()) << QDir(destino.path()).entryList(QDir::Files).join(' ').toStdString();
    }
}

} // namespace
