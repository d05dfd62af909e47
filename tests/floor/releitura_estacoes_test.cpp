// Two workstations as two program processes on one Firebird server, the tables map and the order
// pad on screen here while the other workstation launches and closes: the screen shows what the
// store holds when it comes back to the front, and a command on what the other workstation closed
// says so instead of acting on it (or on a new sale of the same number).

#include "support/base/prazo_teste.h"
#include "floor/apoio_estacoes.h"
#include "floor/encerramento_mesa.h"
#include "floor/fechamento_balcao.h"
#include "floor/fechamento_mesa.h"
#include "floor/telas.h"
#include "floor/temporizador.h"
#include "floor/unit_comanda_restaurante.h"
#include "floor/unit_comanda_restaurante_fim.h"
#include "floor/unit_mesas.h"
#include "floor/venda_comanda.h"
#include "sales/lancamento_mesa.h"
#include "sales/salao.h"
#include "shell/banco/dm2.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "support/dialogos_teste.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

const QString kIpA = QStringLiteral("192.168.0.51");
const QString kIpB = QStringLiteral("192.168.0.52");
const QColor kLivre(149, 0, 0);
const QColor kAberta(0, 128, 0);

void prepararEstacao(const QString &ip) { prepararEstacaoMesa(ip); }

void preencher() {
    Executar_Comando(QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao) values (1, 'LANCHES', 'Nenhuma')"));
    Executar_Comando(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, grupo, tipo, venda, preco2, estoque, "
                                    "cobrar_taxa_servico) "
                                    "values (1, '000010', 'X-BURGER', 'X-BURGER', 'LANCHES', 'Normal', 12.5, 0, 1000, 0)"));
}

QString valor(const QString &sql) { return Abrir_Consulta(sql)->Fields(0).AsString().trimmed(); }

QString tres(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

void lancarMesa(int mesa) {
    TLancamentoMesa l;
    l.mesa = QString::number(mesa);
    l.codigo = QStringLiteral("000010");
    l.quantidade = QStringLiteral("1");
    l.unitario = QStringLiteral("12,50");
    const TResultadoLancamento r = Lancar_Item_Mesa(l);
    ASSERT_TRUE(r.lancado) << r.mensagem.toStdString();
}

// A table closed as the map closes it, without its screens, paid in cash.
void fecharMesa(int mesa) {
    const qint64 pedido = Pedido_Aberto_Mesa(tres(mesa));
    ASSERT_NE(pedido, 0);
    ASSERT_EQ(Limpar_Tentativa_Fechamento(pedido), QString());
    const TPreparoFechamento p = Preparar_Fechamento_Mesa(pedido);
    const Currency total = p.conta.subtotal + p.conta.taxa;
    TFechamentoMesa f;
    f.cd_pedido = pedido;
    f.linhas = {{QStringLiteral("DINHEIRO"), total, total, QString()}};
    f.conta = p.conta;
    ASSERT_EQ(Gravar_Fechamento_Mesa(f), QString());
    ASSERT_EQ(Concluir_Pedido_Fechado({pedido, tres(mesa), p.conta.subtotal, p.conta.taxa, total, {}, p.conta}, {}), QString());
}

TLancamentoComanda itemComanda(int numero) {
    TLancamentoComanda l;
    l.comanda = QString::number(numero);
    l.codigo = QStringLiteral("000010");
    l.quantidade = QStringLiteral("1");
    l.unitario = QStringLiteral("12,50");
    l.imprimir = false;
    return l;
}

// An order pad closed as its closing screen and then the pad screen close it, paid in cash.
void fecharComanda(int numero) {
    const qint64 pedido = Comanda_Aberta(tres(numero));
    ASSERT_NE(pedido, 0);
    TFechamentoBalcao f;
    f.cd_pedido = pedido;
    f.vendedor = QStringLiteral("LOJA");
    f.subtotal = f.total = Abrir_Consulta(QStringLiteral("select sum(total) from comanda_descricao where cd_pedido = ?"), {pedido})
                               ->Fields(0)
                               .AsCurrency();
    f.linhas = {{QStringLiteral("DINHEIRO"), f.total, f.total, QString()}};
    f.emitir_documento = 1;
    ASSERT_EQ(Gravar_Fechamento_Comanda(f).erro, QString());
    Concluir_Fechamento_Comanda(pedido, tres(numero));
}

// The other workstation, step by step at this one's signals.
[[maybe_unused]] const bool kOutra = SegundaEstacao::Registrar("MudaOQueAOutraMostra", [] {
    prepararEstacao(kIpB);
    const auto passo = [](const char *espera, const char *feito, const std::function<void()> &acao) {
        ASSERT_TRUE(SegundaEstacao::Aguardar(QString::fromLatin1(espera)));
        acao();
        SegundaEstacao::Sinalizar(QString::fromLatin1(feito));
    };
    passo("lancar-mesa", "mesa-lancada", [] { lancarMesa(30); });
    passo("fechar-mesa", "mesa-fechada", [] { fecharMesa(30); });
    passo("fechar-mesa-31", "mesa-31-fechada", [] { fecharMesa(31); });
    passo("fechar-comanda", "comanda-fechada", [] { fecharComanda(14); });
    passo("fechar-comanda-15", "comanda-15-fechada", [] {
        fecharComanda(15);
        ASSERT_TRUE(Lancar_Item_Comanda(itemComanda(15)).lancado);  // and a new sale on the number
    });
    passo("lancar-comanda-16", "comanda-16-lancada", [] { ASSERT_TRUE(Lancar_Item_Comanda(itemComanda(16)).lancado); });
});

// The window goes behind another one and comes back to the front, as the operator's click does.
void voltarAFrente(QWidget &w) {
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&w);
}

// Events run until the condition holds (or the bound passes); what the test expects, not a time.
bool esperar(const std::function<bool()> &condicao) {
    const QDeadlineTimer prazo(kPrazoTeste);
    while (!condicao()) {
        if (prazo.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class ReleituraEstacoes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
        preencher();
        prepararEstacao(kIpA);
        TDadosOperador d;
        d.nome = QStringLiteral("CAIXA");
        d.senha = QStringLiteral("1234");
        d.codigos << QStringLiteral("3.2.");
        const std::optional<int> cd = Gravar_Operador(d);
        ASSERT_TRUE(cd.has_value());
        Operador().Usuario_Codigo = QString::number(*cd);
        Reiniciar_Salao();
        Salao().Rotulo_Mesa = QStringLiteral("da MESA");
        Salao().Titulo_Mesa = QStringLiteral("MESA");
        dialogosTeste().limpar();
        ASSERT_TRUE(outra.Iniciar()) << outra.saida();
        outra.Largar();
    }
    void TearDown() override {
        EXPECT_TRUE(outra.Terminar()) << outra.saida();
        Reiniciar_Salao();
    }
    // The other workstation's next step, waited for.
    void passo(const char *sinal, const char *feito) {
        outra.Dar_Sinal(QString::fromLatin1(sinal));
        ASSERT_TRUE(outra.Esperar_Sinal(QString::fromLatin1(feito))) << outra.saida();
    }

    // The screens' own timers stand still: what changes them here is the other workstation.
    TRelogioManual relogio;
    BancoServidorTeste banco{QStringLiteral("releitura.fdb")};
    SegundaEstacao outra{QStringLiteral("MudaOQueAOutraMostra"), banco};
};

TEST_F(ReleituraEstacoes, MapaEComandaMostramOQueOutraEstacaoLancouEFechou) {
    ASSERT_NO_FATAL_FAILURE(lancarMesa(30));
    ASSERT_NO_FATAL_FAILURE(lancarMesa(30));
    ASSERT_NO_FATAL_FAILURE(lancarMesa(31));

    // ---- the tables map
    Tform_mesas *f = Form_Mesas();
    f->show();
    voltarAFrente(*f);
    const auto cor = [&](int mesa) { return f->Tile(tres(mesa))->palette().color(QPalette::Window); };
    f->Combo_Mesa->setEditText(QStringLiteral("30"));
    f->Combo_MesaExit();
    ASSERT_EQ(f->DBGrid1->rowCount(), 2);
    ASSERT_EQ(f->lb_total->text(), QStringLiteral("TOTAL R$ 25,00"));

    // An item launched on the other workstation shows when the map comes back to the front.
    passo("lancar-mesa", "mesa-lancada");
    voltarAFrente(*f);
    EXPECT_TRUE(esperar([&] { return f->DBGrid1->rowCount() == 3; })) << f->DBGrid1->rowCount();
    EXPECT_EQ(f->lb_total->text(), QStringLiteral("TOTAL R$ 37,50"));

    // The table closed there: empty grid, nothing to pay, a free tile.
    passo("fechar-mesa", "mesa-fechada");
    EXPECT_EQ(f->DBGrid1->rowCount(), 3);  // nothing changes while the map stays in front
    voltarAFrente(*f);
    EXPECT_TRUE(esperar([&] { return f->DBGrid1->rowCount() == 0; })) << f->DBGrid1->rowCount();
    EXPECT_EQ(f->lb_total->text(), QStringLiteral("TOTAL R$ 0,00"));
    EXPECT_EQ(cor(30), kLivre);

    // F9 on a table the other workstation closed while this map showed it: the closing's own
    // message, and the map drawn again.
    f->Combo_Mesa->setEditText(QStringLiteral("31"));
    f->Combo_MesaExit();
    ASSERT_EQ(f->DBGrid1->rowCount(), 1);
    ASSERT_EQ(cor(31), kAberta);
    passo("fechar-mesa-31", "mesa-31-fechada");
    dialogosTeste().limpar();
    f->lb_fechar_contaClick();
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("O pedido da MESA já foi fechado.")});
    EXPECT_EQ(f->DBGrid1->rowCount(), 0);
    EXPECT_EQ(f->lb_total->text(), QStringLiteral("TOTAL R$ 0,00"));
    EXPECT_EQ(cor(31), kLivre);
    // A number nobody showed keeps the map's own answer.
    dialogosTeste().limpar();
    f->lb_fechar_contaClick();
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Não encontrado.")});
    f->hide();

    // ---- the order pad
    ASSERT_TRUE(Lancar_Item_Comanda(itemComanda(14)).lancado);
    ASSERT_TRUE(Lancar_Item_Comanda(itemComanda(15)).lancado);
    ASSERT_TRUE(Lancar_Item_Comanda(itemComanda(16)).lancado);
    Tform_comanda_restaurante c;
    c.show();
    voltarAFrente(c);
    const auto lancarNaTela = [&](int numero) {
        c.edit_comanda->setText(QString::number(numero));
        c.edit_codigo->setText(QStringLiteral("10"));
        c.Buscar_produto();
        c.Registrar_item();
    };
    const auto comandas = [](int numero) { return valor(QStringLiteral("select count(*) from comanda where numero = '%1'").arg(tres(numero))); };
    c.edit_comanda->setText(QStringLiteral("14"));
    c.edit_comandaExit();
    ASSERT_EQ(c.lb_total->text(), QStringLiteral("TOTAL R$ 12,50"));
    c.edit_codigo->setFocus();

    // The pad closed there: this screen's next item is no new sale on the number until the
    // operator was told and sees the number empty.
    passo("fechar-comanda", "comanda-fechada");
    dialogosTeste().limpar();
    lancarNaTela(14);
    EXPECT_EQ(dialogosTeste().textos(),
              QStringList{QStringLiteral("A comanda 014 foi fechada em outra estação.\nO próximo item abrirá uma nova comanda com este número.")});
    EXPECT_EQ(comandas(14), QStringLiteral("1"));
    EXPECT_EQ(c.lb_total->text(), QStringLiteral("TOTAL R$ 0,00"));
    EXPECT_EQ(c.edit_comanda->text(), QStringLiteral("014"));
    // The refused item left the entry: nothing of it goes onto the next pad by a mere Enter.
    EXPECT_TRUE(c.edit_codigo->text().isEmpty()) << c.edit_codigo->text().toStdString();
    // Told, the operator launches again: the new sale on the number.
    dialogosTeste().limpar();
    lancarNaTela(14);
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(comandas(14), QStringLiteral("2"));
    EXPECT_EQ(c.lb_total->text(), QStringLiteral("TOTAL R$ 12,50"));

    // Closed there and opened again by the other workstation, seen as the screen comes back to
    // the front: the new pad's items, and why the old ones went.
    c.edit_comanda->setText(QStringLiteral("15"));
    c.edit_comandaExit();
    const qint64 antiga = Salao().Cd_Comanda_Atual;
    passo("fechar-comanda-15", "comanda-15-fechada");
    dialogosTeste().limpar();
    voltarAFrente(c);
    EXPECT_TRUE(esperar([&] { return Salao().Cd_Comanda_Atual != antiga; }));
    EXPECT_EQ(dialogosTeste().textos(),
              QStringList{QStringLiteral("A comanda 015 foi fechada em outra estação.\nOutra comanda já está aberta com este número.")});
    EXPECT_EQ(Salao().Cd_Comanda_Atual, Comanda_Aberta(QStringLiteral("015")));
    EXPECT_EQ(c.lb_total->text(), QStringLiteral("TOTAL R$ 12,50"));

    // A closing refused because the other workstation added to the pad meanwhile leaves the
    // screen on the pad's new total, not on the one refused.
    c.edit_comanda->setText(QStringLiteral("16"));
    c.edit_comandaExit();
    c.Exibir_Fechamento = [&](TFormFechamentoBalcao &fim) {
        passo("lancar-comanda-16", "comanda-16-lancada");
        fim.edit_recebido->setText(QStringLiteral("12,50"));
        fim.Lancar_forma_pagto(QStringLiteral("DINHEIRO"));
        return fim.Finalizado() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    dialogosTeste().limpar();
    c.Fechar_Pedido();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("A conta da comanda mudou desde que foi lida. Novo total: R$ 25,00")))
        << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valor(QStringLiteral("select aberto from comanda where numero = '016'")), QStringLiteral("1"));
    EXPECT_EQ(c.lb_total->text(), QStringLiteral("TOTAL R$ 25,00"));
}

} // namespace
