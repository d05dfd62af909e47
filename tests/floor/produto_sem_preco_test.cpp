// A product the register left at "Preço1 R$" 0,00 is sold on no road of the floor: the tables map
// (by its code and through the product search), the order pad, the counter of the food edition
// and the shop's till. Each refuses it by its name at once, launches nothing, leaves "TOTAL R$"
// as it was and the focus in the code box, where the next product is typed and launched at its
// price. Where the operator may type the price (the map's "UNITÁRIO R$" by setting), the launch
// waits for a price there and takes the one typed. Keys go into the focused widget, as typed.

#include "apoio_fechamento.h"
#include "apoio_venda_comanda.h"

#include "catalogue/busca_produtos.h"
#include "catalogue/unit_procurar_produtos.h"
#include "floor/telas.h"
#include "floor/unit_comanda_restaurante.h"
#include "floor/unit_mesas.h"
#include "floor/unit_pdv_comanda.h"
#include "sales/salao.h"
#include "sales/unit_dialogos_salao.h"
#include "support/busca_produto_teste.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"
#include "support/base/prazo_teste.h"
#include "support/teclado_operador.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <optional>

namespace {

enum class Tela { Mapa, Comanda, Balcao };

class ProdutoSemPreco : public FechamentoTeste {
protected:
    void SetUp() override {
        FechamentoTeste::SetUp();
        Preencher_Loja(db.b());
        db.executar(QStringLiteral("update parametros set cd_pedido = 700, cd_desc = 100, cd_pedido_interno = 50"));
        db.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, venda, preco2, estoque, tipo) "
                                   "values (90, '000050', 'SACOLA', 'SACOLA', 0, 0, 50, 'Normal')"));
        db.executar(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, reduzido, senha, funcao) "
                                   "values (1, '000007', 'JOAO', '4321', 'GARCOM')"));
        Variaveis().movimento.Data_Movimento = QDateTime(QDate::currentDate(), QTime(0, 0));
        Reiniciar_Salao();
        Busca_Produto().Limpar();
        dialogosTeste().limpar();
    }
    void TearDown() override {
        Variaveis().principal.Edicao_Software = QStringLiteral("VELKAROFOOD");
        if (Tform_mesas *m = Form_Mesas_Existente()) m->hide();
        Reiniciar_Salao();
        FechamentoTeste::TearDown();
    }

    // The map shown, its own late focus into the number box come.
    static void abrirMapa(Tform_mesas &m) {
        Mostrar_Ativa(&m);
        QTest::qWaitFor([&] { return Focado() == m.Combo_Mesa || Focado() == m.Combo_Mesa->lineEdit(); }, kPrazoTeste);
    }
    QString mensagens() const { return dialogosTeste().textos().join(QLatin1Char('|')); }

    // Enter on from the box the map focused to the waiter's, and the waiter typed with Enter: the
    // launch, its confirmation answered.
    void garcomLanca(Tform_mesas &m, bool lancado = true) {
        for (int i = 0; i < 4 && Focado() != m.combo_Garcon && Focado() != m.combo_Garcon->lineEdit(); ++i) Teclar({QStringLiteral("<Enter>")});
        ASSERT_TRUE(Focado() == m.combo_Garcon || Focado() == m.combo_Garcon->lineEdit());
        m.combo_Garcon->lineEdit()->selectAll();
        // A refused launch opens no confirmation; one that comes all the same is answered, so
        // that what it wrote is counted instead of holding the test.
        TratadorJanela confirma = Quando_Abrir<Tform_confirmacao_lancamento>(
            [](Tform_confirmacao_lancamento &c) { QTest::keyClick(&c, Qt::Key_Return); }, lancado ? UsoTratador::Obrigatorio : UsoTratador::Opcional);
        Teclar({QStringLiteral("JOAO"), QStringLiteral("<Enter>")});
        if (!lancado) confirma.cancelar();
        // The map is the active window again once the confirmation has gone.
        EXPECT_TRUE(QTest::qWaitFor([] { return Focado() != nullptr; }, kPrazoTeste));
    }
};

// Each road: a priced X-BURGER launched, then the price-0 SACOLA refused by name, then X-BURGER
// once more by the keys that follow the refusal. The lines written are read back.
TEST_F(ProdutoSemPreco, RecusadoPeloNomeEmCadaCaminhoDaVendaEOProdutoComPrecoLancado) {
    struct Caso {
        const char *nome;
        Tela tela;
        const char *edicao;
        bool pelaBusca;  // the price-0 product picked in the product search ("SACO" finds no single one)
    } casos[] = {
        {"mapa de mesas, pelo código", Tela::Mapa, "VELKAROFOOD", false},
        {"mapa de mesas, pela busca", Tela::Mapa, "VELKAROFOOD", true},
        {"comanda, pelo código", Tela::Comanda, "VELKAROFOOD", false},
        {"comanda, pela busca", Tela::Comanda, "VELKAROFOOD", true},
        {"balcão, pelo código", Tela::Balcao, "VELKAROFOOD", false},
        {"balcão, pela busca", Tela::Balcao, "VELKAROFOOD", true},
        {"caixa da loja, pelo código", Tela::Balcao, "VELKAROSTORE", false},
    };
    int mesa = 40, comanda = 20;  // the closing fixture holds table 12 in "CONTA"
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Variaveis().principal.Edicao_Software = QString::fromLatin1(c.edicao);
        Limpar_Buffer_Balcao(kNomeEstacaoA);
        dialogosTeste().limpar();

        std::unique_ptr<TFormVendaComanda> venda;
        Tform_mesas *m = nullptr;
        QLabel *total = nullptr;
        QLineEdit *codigo = nullptr;
        QString linhas;  // the lines launched, "code:quantity:total"
        QString numero;
        const auto lidas = [&] {
            const QString colunas = QStringLiteral("list(trim(d.codigo) || ':' || cast(d.%1 as numeric(9,2)) || ':' || "
                                                   "cast(d.total as numeric(9,2)), ',')");
            if (c.tela == Tela::Mapa)
                return valor(QStringLiteral("select %1 from mesas_descricao d join mesas m on m.cd_pedido = d.cd_pedido "
                                            "where m.mesa = %2")
                                 .arg(colunas.arg(QStringLiteral("qtd")), numero));
            if (c.tela == Tela::Comanda)
                return valor(QStringLiteral("select %1 from comanda_descricao d join comanda c on c.cd_pedido = d.cd_pedido "
                                            "where trim(c.numero) = '%2'")
                                 .arg(colunas.arg(QStringLiteral("quantidade")), numero));
            return valor(QStringLiteral("select %1 from pdv_descricao_temp d").arg(colunas.arg(QStringLiteral("quantidade"))));
        };
        // X-BURGER by its code: Enter to the quantity, Enter to launch (the map's launch is the waiter's).
        // After a launch the map stands on the table's number, which it keeps: Enter to the code.
        const auto irAoCodigo = [&] {
            if (m && Focado() != codigo) Teclar({QStringLiteral("<Enter>")});
            ASSERT_EQ(Focado(), codigo);
        };
        const auto lancarXBurger = [&] {
            irAoCodigo();
            if (::testing::Test::HasFatalFailure()) return;
            Teclar({QStringLiteral("10"), QStringLiteral("<Enter>")});
            if (m) {
                garcomLanca(*m);
            } else {
                ASSERT_EQ(Focado(), venda->edit_quantidade);
                Teclar({QStringLiteral("<Enter>")});
            }
            EXPECT_TRUE(dialogosTeste().mensagens().empty()) << mensagens().toStdString();
        };

        if (c.tela == Tela::Mapa) {
            m = Form_Mesas();
            abrirMapa(*m);
            numero = QString::number(++mesa);
            Clicar_Caixa(m->Combo_Mesa->lineEdit());
            m->Combo_Mesa->lineEdit()->selectAll();
            Teclar({numero, QStringLiteral("<Enter>")});
            total = m->lb_total;
            codigo = m->edit_Codigo;
        } else {
            if (c.tela == Tela::Comanda) venda = std::make_unique<Tform_comanda_restaurante>();
            else venda = std::make_unique<Tform_pdv_comanda>();
            Mostrar_Ativa(venda.get());
            if (c.tela == Tela::Comanda) {
                numero = QStringLiteral("%1").arg(++comanda, 3, 10, QLatin1Char('0'));
                Teclar({QString::number(comanda), QStringLiteral("<Enter>")});
            }
            total = venda->lb_total;
            codigo = venda->edit_codigo;
        }
        lancarXBurger();
        if (HasFatalFailure()) return;
        const QString totalAntes = total->text();
        const QString antes = lidas();
        EXPECT_EQ(antes, QStringLiteral("000010:1.00:12.50"));
        // The map's total carries the 10 % service charge.
        const bool mapa = c.tela == Tela::Mapa;
        EXPECT_TRUE(totalAntes.endsWith(mapa ? QStringLiteral("R$ 13,75") : QStringLiteral("R$ 12,50"))) << totalAntes.toStdString();

        irAoCodigo();
        if (HasFatalFailure()) return;
        // A launch of the price-0 product would be confirmed: answered, so that it is counted
        // below instead of holding the test.
        std::optional<TratadorJanela> seLancar;
        if (m)
            seLancar.emplace(Quando_Abrir<Tform_confirmacao_lancamento>([](Tform_confirmacao_lancamento &j) { QTest::keyClick(&j, Qt::Key_Return); },
                                                                        UsoTratador::Opcional));
        if (c.pelaBusca) {
            QString falha;
            Quando_Abrir<Tform_procurar_produtos>([&falha](Tform_procurar_produtos &p) {
                falha = Escolher_Na_Busca(p, QStringLiteral("000050"), EscolhaBusca::Enter).join(QStringLiteral("; "));
            });
            Teclar({QStringLiteral("SACO"), QStringLiteral("<Enter>")});
            EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
            // The screen is the active window again once the search has gone.
            EXPECT_TRUE(QTest::qWaitFor([] { return Focado() != nullptr; }, kPrazoTeste));
        } else {
            Teclar({QStringLiteral("50"), QStringLiteral("<Enter>")});
        }
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O produto \"SACOLA\" está sem preço de venda (R$ 0,00)"))) << mensagens().toStdString();
        EXPECT_EQ(dialogosTeste().mensagens().size(), 1u) << mensagens().toStdString();
        EXPECT_EQ(Focado(), codigo);
        EXPECT_TRUE(codigo->text().isEmpty()) << codigo->text().toStdString();
        EXPECT_EQ(lidas(), antes);
        EXPECT_EQ(total->text(), totalAntes);
        if (m) {
            // The code typed and the waiter's box clicked without the code's Enter: the launch
            // itself refuses the 0,00 the price box holds.
            dialogosTeste().limpar();
            Teclar({QStringLiteral("000050")});
            Clicar_Caixa(m->combo_Garcon->lineEdit());
            m->combo_Garcon->lineEdit()->selectAll();
            Teclar({QStringLiteral("JOAO"), QStringLiteral("<Enter>")});
            EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O produto \"SACOLA\" está sem preço de venda"))) << mensagens().toStdString();
            EXPECT_EQ(Focado(), codigo);
            EXPECT_TRUE(codigo->text().isEmpty()) << codigo->text().toStdString();
        }
        EXPECT_EQ(lidas(), antes);
        EXPECT_EQ(total->text(), totalAntes);
        if (seLancar) seLancar->cancelar();
        dialogosTeste().limpar();

        lancarXBurger();
        if (HasFatalFailure()) return;
        EXPECT_EQ(lidas(), QStringLiteral("000010:1.00:12.50,000010:1.00:12.50"));
        EXPECT_TRUE(total->text().endsWith(mapa ? QStringLiteral("R$ 27,50") : QStringLiteral("R$ 25,00"))) << total->text().toStdString();
        // The map lives on for the next opening, as in the program: the next case goes on in it.
        if (!m) venda->hide();
    }
}

// With "UNITÁRIO R$" open on the map, the price-0 product goes as far as the launch, which sends
// the operator to the price box instead of launching 0,00; the price typed there is launched.
TEST_F(ProdutoSemPreco, MapaComUnitarioAbertoEsperaOPrecoDigitado) {
    db.b().pasta().definir(QStringLiteral("HABILITAR_UNITARIO_MESAS"), QStringLiteral("1"));
    Tform_mesas *m = Form_Mesas();
    abrirMapa(*m);
    ASSERT_TRUE(m->edit_Unitario->isEnabled());
    Clicar_Caixa(m->Combo_Mesa->lineEdit());
    m->Combo_Mesa->lineEdit()->selectAll();
    Teclar({QStringLiteral("31"), QStringLiteral("<Enter>"), QStringLiteral("50"), QStringLiteral("<Enter>")});
    EXPECT_EQ(m->edit_Unitario->text(), QStringLiteral("0,00"));
    garcomLanca(*m, false);
    EXPECT_EQ(Focado(), m->edit_Unitario);
    EXPECT_EQ(m->edit_Unitario->selectedText(), QStringLiteral("0,00"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas_descricao")), QStringLiteral("0"));
    Teclar({QStringLiteral("3,50")});
    garcomLanca(*m);
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << mensagens().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select trim(codigo) || ':' || cast(unitario as numeric(9,2)) || ':' || cast(total as numeric(9,2)) "
                                   "from mesas_descricao")),
              QStringLiteral("000050:3.50:3.50"));
    m->hide();
}

} // namespace
