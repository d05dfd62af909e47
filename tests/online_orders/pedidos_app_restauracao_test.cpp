// App orders and the store's deliveries in the cloud's app_pedidos across a restore and across a
// change on the delivery screen, through the screens' own routines against the embedded local
// database and the cloud app tables on the private MariaDB server (the backup's archive on an
// FTP server on 127.0.0.1): an app order imported after the backup comes back to "Pedidos App"
// to be imported again, no delivery saved afterwards writes over another order's cloud row
// whatever key the restored counters give it, and an app order changed through "Alterar pedido"
// stays the app customer's order.

#include "apoio_pedidos_app.h"

#include "delivery/entrega.h"
#include "delivery/gravar_entrega.h"
#include "delivery/unit_delivery.h"
#include "online_orders/unit_confirmar_pedido_app.h"
#include "order_board/quadro_pedidos.h"
#include "order_board/unit_menu_pedidos.h"
#include "order_board/unit_pedidos.h"
#include "shell/backup/nuvem_restaurada.h"
#include "shell/backup/unit_backup_restore.h"
#include "shell/banco/chave_primaria.h"
#include "shell/inicio/restauracao.h"
#include "shell/principal/registro_telas.h"
#include "support/servidor_ftp.h"

#include <QTableWidget>

#include <set>

namespace {

class PedidosAppRestaurados : public PedidosAppTeste {
protected:
    void SetUp() override {
        PedidosAppTeste::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(ftp.iniciado()) << ftp.erro().toStdString();
        Variaveis().principal.IP_Nome_Estacao = Variaveis().principal.IP_Estacao;
        Variaveis().principal.Papel_Rede = QStringLiteral("1");
        Variaveis().empresa.var_empresa_CNPJ = QStringLiteral("12.345.678/0001-95");
        PastaTeste &p = db.b().pasta();
        p.definir(QStringLiteral("ftp_endereco_HOST"), QStringLiteral("127.0.0.1"));
        p.definir(QStringLiteral("ftp_endereco_PORT"), QString::number(ftp.porta()));
        p.definir(QStringLiteral("ftp_endereco_USER"), QStringLiteral("loja"));
        p.definir(QStringLiteral("ftp_endereco_PASS"), QStringLiteral("ftp-segredo"));
        p.definir(QStringLiteral("backup_senha_arquivo"), QStringLiteral("Senha do backup 1"));
        // No fiscal document for the deliveries.
        p.definir(QStringLiteral("HABILITAR_MODULO_NFE"), QStringLiteral("1"));
        Tform_backup_restore::Pedir_Permissao = [](const QString &) { return true; };
        nuvem(QStringLiteral("update app_parametros set cd_pedido = 600, cd_desc = 9500"));
    }
    void TearDown() override {
        Tform_backup_restore::Pedir_Permissao = nullptr;
        PedidosAppTeste::TearDown();
    }

    void naTelaDeBackup(bool restaurar) {
        Tform_backup_restore t;
        t.Mostrar_Link = [](const QString &) {};
        t.Encerrar_Programa = [] {};
        (restaurar ? t.bt_restaurar : t.bt_backup)->click();
        const QString esperado = restaurar ? QStringLiteral("Abra o programa novamente para carregar o novo banco de dados.")
                                           : QStringLiteral("Operação concluída com êxito.");
        EXPECT_TRUE(dialogosTeste().disse(esperado)) << J(dialogosTeste().textos());
    }
    // The program ends and starts again: the swap of the restored files, then its first cloud
    // connection, whose messages stay recorded.
    void reiniciar() {
        armazem.Fechar();
        Liberar_Queries();
        DM2->banco.Close();
        const TResultadoRestauracao troca = Restaurar_Backup_Pendente();
        ASSERT_TRUE(troca.restaurado) << troca.mensagem.toStdString();
        Marcar_Nuvem_Restaurada(troca);
        DM2->banco.Open();
        EnderecoBanco e;
        e.embutido = true;
        e.caminho = db.b().caminho();
        armazem.Abrir(e, QStringLiteral("SYSDBA"), {});
        dialogosTeste().limpar();
        Avisar_Nuvem_Reconectada();
    }

    // A store delivery of one juice paid to the courier, saved as the delivery screen saves it.
    TResultadoGravacao gravarEntrega(const QString &cliente) {
        TPedidoTela tela;
        TItemEntrega item;
        item.item = 1;
        item.codigo = QStringLiteral("20");
        item.nome = QStringLiteral("SUCO DE LARANJA");
        item.Quantidade = Currency::fromUnits(1);
        item.unitario = item.total = Currency::fromUnits(8);
        tela.itens.push_back(item);
        tela.subtotal = Currency::fromUnits(8);
        TVarEntrega en;
        en.Entrega_Cliente_Nome = cliente;
        en.Entrega_Telefone = QStringLiteral("8130001000");
        en.Modalidade_Pagamento = QStringLiteral("02 - MOTOBOY");
        en.Pagamentos_Entrega.push_back({QStringLiteral("DINHEIRO"), QString(), tela.subtotal, tela.subtotal});
        en.Base_Pagamento_Entrega = en.Valor_Total_Pagar_Entrega = en.Valor_Total_Pago_Entrega = tela.subtotal;
        const TResultadoGravacao r = Gravar_Pedido_Entrega(tela, en);
        EXPECT_TRUE(r.gravado) << r.erro.toStdString();
        EXPECT_TRUE(r.cd_pedido_app.has_value());
        return r;
    }
    // A cloud row as "status|cliente|telefone|feito_por|cd_entrega|numero_entrega|status1|total".
    QString linhaNuvem(const QString &onde) {
        return nuvem(QStringLiteral("select concat_ws('|', coalesce(status, '-'), coalesce(cliente, '-'), coalesce(telefone, '-'), "
                                    "coalesce(feito_por, '-'), coalesce(cd_entrega, '-'), coalesce(numero_entrega, '-'), "
                                    "coalesce(status1, '-'), coalesce(round(total, 2), '-')) from app_pedidos where ") +
                     onde);
    }
    int linhasNuvem(const QString &onde) { return nuvem(QStringLiteral("select count(*) from app_pedidos where ") + onde).toInt(); }
    void confirmarNaTela(qint64 cd_pedido) {
        TContextoPedido &c = Contexto_Pedido();
        c.Pedido_App_Atual = c.Pedido_Atual = QString::number(cd_pedido);
        Tform_confirmar_pedido_APP tela;
        tela.show();
        dialogosTeste().responder(false);  // no receipt
        tela.Button2Click();
        EXPECT_EQ(tela.result(), QDialog::Accepted);
    }

    ServidorFtpTeste ftp{QStringLiteral("loja"), QStringLiteral("ftp-segredo")};
};

} // namespace

TEST_F(PedidosAppRestaurados, PedidoAppImportadoDepoisDoBackupVoltaEAsEntregasSeguintesTemLinhaPropria) {
    SaidaTicketsTeste saida;
    // 501 is imported before the backup: the restored store holds it.
    ASSERT_EQ(Confirmar_Pedido_App(501).resultado, TResultadoConfirmacaoApp::Importado);
    naTelaDeBackup(false);
    // After the backup: app order 502 imported, and a store delivery; the restore gives up both.
    const TConfirmacaoApp depois = Confirmar_Pedido_App(502);
    ASSERT_EQ(depois.resultado, TResultadoConfirmacaoApp::Importado);
    const TResultadoGravacao perdida = gravarEntrega(QStringLiteral("ENTREGA PERDIDA"));
    ASSERT_TRUE(perdida.cd_pedido_app.has_value());
    const QString linha501 = linhaNuvem(QStringLiteral("cd_pedido=501"));
    const QString linhaPerdida = linhaNuvem(QStringLiteral("cd_pedido=%1").arg(*perdida.cd_pedido_app));
    ASSERT_EQ(linhaNuvem(QStringLiteral("cd_pedido=502")).section('|', 0, 0), QStringLiteral("03 - CONFIRMADO"));
    naTelaDeBackup(true);

    reiniciar();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(quantos(501), 1);
    EXPECT_EQ(quantos(502), 0);
    // Told at the start with the other counts.
    const QString dito = J(dialogosTeste().textos()).c_str();
    EXPECT_TRUE(dito.contains(QStringLiteral("Banco restaurado: a nuvem agora é uma cópia do banco desta loja."))) << dito.toStdString();
    EXPECT_TRUE(dito.contains(QStringLiteral("1 pedido(s) App que o banco restaurado não tem voltaram a aguardar em \"Pedidos App\" "
                                             "para serem importados de novo: 502.")))
        << dito.toStdString();
    EXPECT_FALSE(Nuvem_Restaurada_Pendente());
    // 502's row as the app left it: waiting, without the store's number, key and timeline; the
    // order the store holds stays as it was.
    EXPECT_EQ(linhaNuvem(QStringLiteral("cd_pedido=502")), QStringLiteral("01 - AGUARDANDO|Bruno; DROP TABLE pedidos|81988887777|APP|-|-|-|20.00"));
    EXPECT_EQ(linhaNuvem(QStringLiteral("cd_pedido=501")), linha501);
    // A second pass finds nothing more to do.
    const TResultadoNuvemRestaurada outra = Igualar_Nuvem_Ao_Banco();
    EXPECT_TRUE(outra.feito) << outra.erro.toStdString();
    EXPECT_TRUE(outra.passos.isEmpty()) << J(outra.passos);

    // The store's next deliveries take the keys the restored counters give back, those of 502's
    // copy and of the given-up delivery: each gets a row of its own, and the others stay.
    const TResultadoGravacao a = gravarEntrega(QStringLiteral("MARIA SILVA")), b = gravarEntrega(QStringLiteral("JOSE SOUZA"));
    ASSERT_TRUE(a.cd_pedido_app && b.cd_pedido_app);
    EXPECT_EQ((std::set<qint64>{a.cd_entrega, b.cd_entrega}), (std::set<qint64>{depois.cd_entrega, perdida.cd_entrega}))
        << "the restore gave the keys back";
    for (const auto &[r, cliente] : {std::pair{a, "MARIA SILVA"}, std::pair{b, "JOSE SOUZA"}}) {
        EXPECT_EQ(linhasNuvem(QStringLiteral("cd_pedido=%1").arg(*r.cd_pedido_app)), 1);
        EXPECT_EQ(linhaNuvem(QStringLiteral("cd_pedido=%1").arg(*r.cd_pedido_app)),
                  QStringLiteral("1 - ABERTO|%1|8130001000|LOJA|%2|%3|Recebido|8.00").arg(QLatin1String(cliente)).arg(r.cd_entrega).arg(r.numero_entrega));
    }
    EXPECT_EQ(linhaNuvem(QStringLiteral("cd_pedido=502")), QStringLiteral("01 - AGUARDANDO|Bruno; DROP TABLE pedidos|81988887777|APP|-|-|-|20.00"));
    EXPECT_EQ(linhaNuvem(QStringLiteral("cd_pedido=%1").arg(*perdida.cd_pedido_app)), linhaPerdida);
    EXPECT_EQ(linhaNuvem(QStringLiteral("cd_pedido=501")), linha501);

    // "Pedidos App" lists 502 again, and its review imports it under a key of its own.
    TModeloPedidos app(Aba_App);
    app.Carregar();
    EXPECT_GE(app.Linha(QStringLiteral("502")), 0);
    confirmarNaTela(502);
    ASSERT_EQ(quantos(502), 1);
    EXPECT_EQ(linhasNuvem(QStringLiteral("cd_pedido=502")), 1);
    EXPECT_EQ(linhaNuvem(QStringLiteral("cd_pedido=502")).section('|', 0, 0), QStringLiteral("03 - CONFIRMADO"));
    EXPECT_EQ(linhaNuvem(QStringLiteral("cd_pedido=502")).section('|', 4, 4), entrega(502));
    EXPECT_EQ(linhasNuvem(QStringLiteral("cd_entrega=%1").arg(entrega(502))), 1);
}

// "Alterar pedido" on an imported app order, from the board the new-order notice opens: the
// delivery screen opens on it, the combo is taken out with Delete, F9 asks neither customer nor
// payment moment, and the order stays the app customer's, locally and in its cloud row, with only
// its items and amounts changed.
TEST_F(PedidosAppRestaurados, AlterarPedidoAppMantemNumeroOrigemClienteTelefoneEStatus) {
    SaidaTicketsTeste saida;
    const TConfirmacaoApp c = Confirmar_Pedido_App(501);
    ASSERT_EQ(c.resultado, TResultadoConfirmacaoApp::Importado);
    const QString antes = linhaNuvem(QStringLiteral("cd_pedido=501"));
    ASSERT_EQ(antes, QStringLiteral("03 - CONFIRMADO|Ana O'Neil|(81) 99999-0001|APP|%1|%2|Confirmado|100.00").arg(c.cd_entrega).arg(c.numero_entrega));
    const QString itensAntes = nuvem(QStringLiteral("select group_concat(concat(CD_DESC, ':', codigo) order by Id) from app_pedidos_descricao where cd_pedido=501"));
    ASSERT_EQ(itensAntes, QStringLiteral("9001:PIZZA,9002:20,9003:95"));

    QStringList abertas;
    for (const char *tela : {"Tform_selecionar_cliente", "Tform_selecionar_fpagto_delivery"})
        Registro_Telas().Registrar(QLatin1String(tela), [&abertas, tela](QWidget *) {
            abertas << QLatin1String(tela);
            return int(QDialog::Rejected);
        });
    Registro_Telas().Registrar(QStringLiteral("Tform_delivery_fim"), [](QWidget *) {
        TVarEntrega &en = Entrega();
        en.Pagamentos_Entrega = {{QStringLiteral("PIX"), QString(), en.Base_Pagamento_Entrega, en.Base_Pagamento_Entrega}};
        en.Valor_Total_Pago_Entrega = en.Base_Pagamento_Entrega;
        return int(QDialog::Accepted);
    });

    bool noQuadro = false, naEntrega = false;
    Quando_Abrir<Tform_pedidos>([&](Tform_pedidos &q) {
        noQuadro = true;
        q.PageControl1->setCurrentIndex(Aba_Producao);
        QApplication::processEvents();
        const int l = q.modelos[Aba_Producao]->Linha(QString::number(c.cd_entrega));
        ASSERT_GE(l, 0);
        q.grades[Aba_Producao]->setCurrentIndex(q.modelos[Aba_Producao]->index(l, 0));
        Quando_Abrir<Tform_menu_pedidos>([](Tform_menu_pedidos &m) {
            m.Autorizar = [](const QString &) { return true; };
            m.lb_alterar_pedidoClick();
        });
        q.Abrir_Pedido_Da_Grade(Aba_Producao);
    });
    Quando_Abrir<Tform_delivery>([&](Tform_delivery &f) {
        naEntrega = true;
        EXPECT_EQ(f.lb_pedido->text(), QStringLiteral("Entrega Nº: %1").arg(c.numero_entrega, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("Ana O'Neil"));
        ASSERT_EQ(f.Itens.ClientDataSet1.size(), 3u);
        // The combo, the third row, out with Delete as the operator takes a line out.
        f.StringGrid1->setFocus();
        f.StringGrid1->setCurrentCell(2, 0);
        dialogosTeste().responder(true);
        QTest::keyClick(f.StringGrid1, Qt::Key_Delete);
        ASSERT_EQ(f.Itens.ClientDataSet1.size(), 2u) << J(dialogosTeste().textos());
        QTest::keyClick(f.StringGrid1, Qt::Key_F9);
        EXPECT_EQ(Entrega().Cd_Entrega_Atual, QStringLiteral("0")) << "saved, the screen is ready for the next order";
        QTest::keyClick(f.edit_cliente, Qt::Key_Escape);
    });
    // The new-order notice's way into the board.
    Abrir_Quadro_Pedidos(nullptr, QStringLiteral("8"));
    EXPECT_TRUE(noQuadro);
    EXPECT_TRUE(naEntrega);
    EXPECT_TRUE(abertas.isEmpty()) << J(abertas);

    // The local order: still the app's, open, its customer and phone; only the items and amounts.
    EXPECT_EQ(linhas(QStringLiteral("select feito_por, status, cliente, telefone, cd_pedido_app, numero_entrega, pagto_metodo, "
                                    "cast(subtotal as numeric(18,2)) from pedidos where cd_entrega=%1")
                         .arg(c.cd_entrega)),
              J({QStringLiteral("APP|1 - ABERTO|Ana O'Neil|(81) 99999-0001|501|%1|PIX|86").arg(c.numero_entrega)}));
    EXPECT_EQ(local(QStringLiteral("select count(*) from pedidos_descricao where cd_entrega=%1").arg(c.cd_entrega)), QStringLiteral("2"));
    // The cloud row: the same number, origin, customer, phone, status and timeline, the new total.
    EXPECT_EQ(linhasNuvem(QStringLiteral("cd_pedido=501")), 1);
    EXPECT_EQ(linhaNuvem(QStringLiteral("cd_pedido=501")),
              QStringLiteral("03 - CONFIRMADO|Ana O'Neil|(81) 99999-0001|APP|%1|%2|Confirmado|86.00").arg(c.cd_entrega).arg(c.numero_entrega));
    EXPECT_EQ(linhasNuvem(QStringLiteral("feito_por='LOJA'")), 0) << "no store row was made of it";
    // Its items: the pizza and the juice as the app wrote them, the combo gone.
    EXPECT_EQ(nuvem(QStringLiteral("select group_concat(concat(CD_DESC, ':', codigo) order by Id) from app_pedidos_descricao where cd_pedido=501")),
              QStringLiteral("9001:PIZZA,9002:20"));
    EXPECT_EQ(nuvem(QStringLiteral("select count(*) from app_pedidos_descricao_adicion where cd_desc in (9001, 9002)")), QStringLiteral("4"));
}
