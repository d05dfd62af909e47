// The closings of the counter sale and the order pad with the program's own registrations: F6
// and the customer choice open the pending note, which writes the customer's receivable; the
// employee choice charges the sale to a registered employee.
#include "floor/apoio_fechamento.h"

#include "floor/unit_comanda_restaurante_fim.h"
#include "floor/unit_pdv_comanda_fim.h"
#include "floor/venda_comanda.h"
#include "people_purchases/unit_cad_funcionarios.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "sales/unit_selecionar_cliente_funcionario.h"
#include "sales_documents/unit_nota_pendente_carne.h"
#include "support/janelas_teste.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Fixture with one open sale per closing window: three COXINHA at 10 on the counter and one
// X-BURGER at 30 on each of two order pads, so every closing in the test is for 30. It also holds
// the one customer and the one employee that notaPendente picks.
class FechamentoComNota : public FechamentoTeste {
protected:
    // The base SetUp goes first, because the inserts below run on its database and the station
    // values are laid over whatever it prepared.
    void SetUp() override {
        FechamentoTeste::SetUp();
        // Has to equal the ip of the pdv_descricao_temp row inserted below, which belongs to this
        // station.
        Variaveis().principal.IP_Estacao = QStringLiteral("127.0.0.1");
        Variaveis().principal.IP_Nome_Estacao = QStringLiteral("127.0.0.1");
        // The key a counter note is stored under while the sale has no number of its own; the test
        // looks for this -777 in contas_receber.
        Variaveis().principal.Codigo_Provisorio = -777;
        for (const char *s : {
                 "update parametros set cd_pedido = 1000, cd_pedido_interno = 50, senha = 42",
                 "insert into comanda (cd_pedido, numero, data, hora, aberto) values (601, '21', '05.03.2026', '19:00:00', 1)",
                 "insert into comanda_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) values "
                 "(31, 601, '10', 'X-BURGER', 1, 30, 30)",
                 "insert into comanda (cd_pedido, numero, data, hora, aberto) values (602, '22', '05.03.2026', '19:00:00', 1)",
                 "insert into comanda_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) values "
                 "(41, 602, '10', 'X-BURGER', 1, 30, 30)",
                 "insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total, obs) values "
                 "('127.0.0.1', 1, '50', 'COXINHA', 3, 10, 30, '')",
                 "insert into clientes (cd_cliente, codigo, nome, classe) values (7, '000007', 'ANA SOUZA', 'Física')",
                 "insert into funcionarios (cd_funcionario, codigo, nome, reduzido, funcao) values (3, '000003', 'JOAO PEREIRA', "
                 "'JOAO', 'GARCOM')",
             })
            db.executar(QString::fromUtf8(s));
    }
    // F6, the customer or the employee, and the chosen one picked.
    static void notaPendente(TFormFechamentoBalcao &f, bool cliente) {
        // The answers to the windows are registered before the F6 at the end, since the windows
        // open while that key is being handled.
        Quando_Abrir<Tform_selecionar_cliente_funcionario>([cliente](Tform_selecionar_cliente_funcionario &c) {
            (cliente ? c.Button1 : c.Button2)->click();
        });
        if (cliente) {
            Quando_Abrir<Tform_procurar_clientes>([](Tform_procurar_clientes &p) {
                p.Edit1->setText(QStringLiteral("ANA"));
                EXPECT_TRUE(p.Escolher(0));
            });
            // The 15 days typed here become the due date that the test expects, today plus 15. F6
            // inside this window confirms the note.
            Quando_Abrir<Tform_nota_pendente_carne>([](Tform_nota_pendente_carne &n) {
                EXPECT_EQ(n.lb_cliente->text(), QStringLiteral("ANA SOUZA"));
                n.edit_prazo->setText(QStringLiteral("15"));
                QTest::keyClick(n.edit_prazo, Qt::Key_F6);
            });
        } else {
            // The employee is searched by the plain key 3, although the stored code is 000003.
            Quando_Abrir<Tform_procurar_funcionario>([](Tform_procurar_funcionario &p) {
                p.Edit1->setText(QStringLiteral("3"));
                QTest::keyClick(p.Edit1, Qt::Key_Return);
                p.DBGrid1DblClick();
                EXPECT_FALSE(p.isVisible()) << p.Hint.toStdString();
                // A window that stayed open after the failed check is closed by force, so that the
                // test can go on to its other checks.
                if (p.isVisible()) p.reject();
            });
        }
        QTest::keyClick(&f, Qt::Key_F6);
    }
};

// Runs the three closings on one database, so the second note's number depends on the first one
// having been issued.
TEST_F(FechamentoComNota, BalcaoEComandaGravamANotaPendenteEOConsumoDoFuncionario) {
    // Counter: the receivable under the provisional number, the tender recorded.
    {
        Tform_pdv_comanda_fim f;
        f.Preparar(R("30"), QStringLiteral("PAULO"), 1, 0);
        f.show();
        notaPendente(f, true);
        // The columns are joined into one text, so a single comparison covers number, key, module,
        // customer, value and due date; trim removes padding that would break the match.
        EXPECT_EQ(valor(QStringLiteral("select trim(numero) || '|' || cd_pedido || '|' || trim(modulo) || '|' || trim(cliente) || '|' "
                                       "|| trim(cod_cliente) || '|' || cast(valor_titulo as numeric(18,2)) || '|' || "
                                       "cast(data_vencimento as varchar(10)) from contas_receber")),
                  QStringLiteral("NP000001_PDV|-777|PDV|ANA SOUZA|000007|30.00|") +
                      QDate::currentDate().addDays(15).toString(Qt::ISODate));
        EXPECT_TRUE(f.Finalizado() || f.isVisible());
    }
    // Order pad: its key and number in the note; then the employee choice on another pad's closing.
    db.executar(QStringLiteral("delete from contas_receber"));
    // Reaches the note as "COMANDA: 21", while the key 601 set below gives both the COM:601 suffix
    // and the CD_PEDIDO_COMANDA line.
    Venda_Comanda().Numero_Comanda_Fechamento = QStringLiteral("21");
    {
        Tform_comanda_restaurante_fim f;
        f.Cd_Comanda_Atual = 601;
        f.Preparar(R("30"), QStringLiteral("PAULO"), 1, 0);
        f.show();
        notaPendente(f, true);
        // The number is NP000002 although the table was emptied above: numbering does not restart
        // from the rows left. The carriage return of the remark is shown as a slash to keep the
        // expected text on one line.
        EXPECT_EQ(valor(QStringLiteral("select trim(numero) || '|' || cd_pedido_comanda || '|' || trim(modulo) || '|' || "
                                       "replace(trim(observacao), ascii_char(13), '/') from contas_receber")),
                  QStringLiteral("NP000002_COM:601|601|COMANDA|COMANDA: 21/CD_PEDIDO_COMANDA: 601"));
    }
    {
        Tform_comanda_restaurante_fim f;
        f.Cd_Comanda_Atual = 602;
        f.Preparar(R("30"), QStringLiteral("PAULO"), 1, 0);
        f.show();
        f.edit_recebido->setText(QStringLiteral("30"));
        notaPendente(f, false);
        // The charge carries the employee's short name, JOAO, and not the full JOAO PEREIRA, with
        // the key of the second pad. On a mismatch the dialogs shown are printed, as a refusal
        // would explain the absent row.
        EXPECT_EQ(valor(QStringLiteral("select trim(funcionario) || '|' || cd_pedido || '|' || trim(modulo) from lanc_funcionarios")),
                  QStringLiteral("JOAO|602|COMANDA"))
            << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
    }
}

} // namespace
