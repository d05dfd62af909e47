// A closing whose writes fail after its fiscal document was issued (NFC-e authorised by the fake
// SEFAZ, CF-e by the SAT emulator): the table, the order pad and the counter sale are left with
// nothing of the closing but the document's record, and the next closing completes with that
// document instead of issuing another; a delivery order stays stored with its document, and the
// board's fiscal coupon then marks its receipts without issuing another. The failure is a
// database trigger that refuses one write of the closing. Last, an NFC-e that failed on each of
// those roads, which leaves no number on the sale.

#include "apoio_sat.h"

#include "../floor/apoio_fechamento.h"
#include "delivery/gravar_entrega.h"
#include "sales/salao.h"
#include "floor/telas.h"
#include "floor/unit_comanda_restaurante_fim.h"
#include "floor/unit_mesas_contas_fechadas.h"
#include "floor/unit_mesas.h"
#include "floor/unit_pdv_comanda_fim.h"
#include "order_board/menu_pedidos.h"
#include "shell/operadores/usuarios.h"
#include "support/dialogos_teste.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace apoio_emissao;

namespace {

constexpr int kNumeroNFCe = 100;
constexpr int kCodigoVenda = 12345678;

class DocumentoEmitido : public FechamentoTeste {
protected:
    bool sat() const { return sat_; }

    void SetUp() override {
        ASSERT_TRUE(CupsTeste::instancia().ativo()) << CupsTeste::instancia().erro().toStdString();
        FechamentoTeste::SetUp();
        ASSERT_TRUE(Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}}).falhas.isEmpty());
        if (sat()) {
            s = std::make_unique<apoio_sat::AmbienteSAT>();
            ASSERT_TRUE(s->pronto);
            Variaveis().empresa.SAT_Ativado = true;
        } else {
            n = std::make_unique<AmbienteNFCe>();
            ASSERT_TRUE(n->ativo());
            n->emOperacao();
            n->sefaz.Responder(Servico::Autorizacao, Protocolo(Chave(kNumeroNFCe, kCodigoVenda)));
            db.executar(QStringLiteral("update parametros set nfce = %1").arg(kNumeroNFCe));
        }
        db.executar(QStringLiteral("insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade, estoque) "
                                   "values ('10', 'ESFIHA', 'Produto', '21069090', '060', '5405', 'UN', 50)"));
        db.executar(QStringLiteral("insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade, estoque) "
                                   "values ('20', 'SUCO', 'Produto', '22029000', '060', '5405', 'UN', 50)"));
        db.executar(QStringLiteral("create exception e_falha_injetada 'falha injetada depois do documento'"));
        dialogosTeste().limpar();
    }
    void TearDown() override {
        s.reset();
        n.reset();
        FechamentoTeste::TearDown();
    }

    // The write the trigger refuses: `condicao` on the new row of `tabela`.
    void falhar(const char *tabela, const char *evento, const char *condicao) {
        db.executar(QStringLiteral("create trigger t_falha for %1 before %2 as begin if (%3) then exception e_falha_injetada; end")
                        .arg(QLatin1String(tabela), QLatin1String(evento), QLatin1String(condicao)));
    }
    void curar() { db.executar(QStringLiteral("drop trigger t_falha")); }

    // Documents issued so far: authorisation requests SEFAZ received, or CF-e the SAT authorised.
    int documentos() const {
        if (sat()) return static_cast<int>(Arquivos(QStringLiteral("AUTORIZADOS"), QStringLiteral("CFe_SAT_*.xml")).size());
        return static_cast<int>(n->envios().size());
    }
    QString numero() const { return sat() ? QStringLiteral("1") : QString::number(kNumeroNFCe); }
    QString documento() const { return sat() ? QStringLiteral("O CF-e SAT nº 1 foi AUTORIZADO") : QStringLiteral("A NFC-e nº 100 foi AUTORIZADA"); }
    QString mensagens() const { return dialogosTeste().textos().join(QLatin1Char('\n')); }

    // Table 12 with its item, open on the tables map.
    void prepararMesa() {
        db.executar(QStringLiteral("delete from produtos_vendidos"));
        db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, pago) "
                                   "values (800, %1, '10', 'ESFIHA', 3, 10, 30, 0)")
                        .arg(kPedido));
        db.executar(QStringLiteral("update mesas set numero_fixo_nfce = '%1' where cd_pedido = %2").arg(kCodigoVenda).arg(kPedido));
        ASSERT_NO_FATAL_FAILURE(entrarComoSupervisora());
        Reiniciar_Salao();
        mapa = Form_Mesas();
        mapa->show();
    }
    // F9 on table 12 (Ctrl+Enter with the document, `documento` false: the map's closing without
    // it), the closing screen paid in cash and confirmed while it stays open.
    void fecharMesa(std::optional<int> documento = std::nullopt) {
        mapa->Combo_Mesa->setEditText(QStringLiteral("12"));
        mapa->Combo_MesaExit();
        auto aberta = std::make_shared<bool>(false);
        Quando_Abrir<Tform_mesas_fim>([aberta](Tform_mesas_fim &f) {
            *aberta = true;
            QTest::keyClick(&f, Qt::Key_F1);
            if (f.isVisible()) QTest::keyClick(&f, Qt::Key_Return);
        });
        if (documento) mapa->Fechar_Pedido(*documento);
        else QTest::keyClick(mapa->edit_Codigo, Qt::Key_F9);
        EXPECT_TRUE(*aberta);
    }
    QString status() { return valor(QStringLiteral("select trim(status) from mesas where cd_pedido = %1").arg(kPedido)); }

    // Order pad 601 and this workstation's counter-sale buffer, with another workstation's.
    void prepararBalcao() {
        Variaveis().principal.IP_Estacao = kEsta;
        Variaveis().principal.IP_Nome_Estacao = kEsta;
        Variaveis().principal.Codigo_Provisorio = -777;
        const char *sql[] = {
            "update parametros set cd_pedido = 1000, cd_pedido_interno = 50",
            "insert into comanda (cd_pedido, numero, data, hora, aberto, numero_fixo_nfce) values "
            "(601, '21', '05.03.2026', '19:00:00', 1, '12345678')",
            "insert into comanda_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) values "
            "(31, 601, '10', 'ESFIHA', 3, 10, 30)",
            "insert into comanda_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) values "
            "(32, 601, '20', 'SUCO', 2, 6, 12)",
            "insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total, obs) values "
            "('127.0.0.1', 1, '10', 'ESFIHA', 2, 10, 20, '')",
            "insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total, obs) values "
            "('127.0.0.1', 2, '20', 'SUCO', 1, 10, 10, '')",
            "insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total, obs) values "
            "('10.0.0.9', 1, '20', 'SUCO', 1, 8, 8, '')",
            // The counter sale is created by the closing: its random code is known beforehand.
            "create trigger t_codigo_venda for pdv before insert as begin new.numero_fixo_nfce = '12345678'; end",
        };
        for (const char *q : sql) db.executar(QString::fromUtf8(q));
    }
    // Paid in cash: true when the screen finished (waiting for Enter).
    template <class Tela> bool pagar(Tela &f) {
        f.show();
        QTest::keyClick(f.edit_recebido, Qt::Key_F1);
        return f.isVisible() && f.Finalizado();
    }
    static inline const QString kEsta = QStringLiteral("127.0.0.1");
    static constexpr qint64 kComanda = 601;

    // Delivery order 700, delivered, with its cash receipt not fiscal yet.
    void prepararEntrega() {
        const char *sql[] = {
            "insert into pedidos (cd_entrega, orderid, numero_entrega, status, modalidade_pagto, subtotal, tx_entrega, "
            "desconto, numero_fixo_nfce) values (700, '700', 12, '6 - PEDIDO ENTREGUE', '01 - CAIXA', 30, 0, 0, '12345678')",
            "insert into pedidos_descricao (cd_desc, cd_entrega, orderid, item, codigo, nome, quantidade, unitario, total) "
            "values (70, 700, '700', 1, '10', 'ESFIHA', 3, 10, 30)",
            "insert into pedidos_recebimento (cd_desc, cd_entrega, fpagto, valor, recebido) values (71, 700, 'DINHEIRO', 30, 30)",
            "insert into recebimento (cd_desc, cd_entrega, modulo, fpagto, valor, recebido, cf) "
            "values (72, 700, 'DELIVERY', 'DINHEIRO', 30, 30, 0)",
        };
        for (const char *q : sql) db.executar(QString::fromUtf8(q));
    }
    static constexpr qint64 kEntrega = 700;

    bool sat_ = false;
    std::unique_ptr<AmbienteNFCe> n;
    std::unique_ptr<apoio_sat::AmbienteSAT> s;
    Tform_mesas *mapa = nullptr;
};

// The same cases with the NFC-e and with the SAT.
class DocumentoEmitidoPorTipo : public DocumentoEmitido, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        sat_ = GetParam();
        DocumentoEmitido::SetUp();
    }
};

std::string nomeDoCaso(const ::testing::TestParamInfo<bool> &i) { return i.param ? "SAT" : "NFCe"; }

// ---- Table, through the tables map: the write refused inside the closing screen (the receipts'
// fiscal mark) or after its OK (the table's closing columns).

struct CasoMesa {
    const char *nome;
    const char *tabela;
    const char *evento;
    const char *condicao;
};
const CasoMesa kCasosMesa[] = {
    {"NaTelaDeFechamento", "recebimento", "update", "new.cf = 1"},
    {"DepoisDoOk", "mesas", "update", "new.status = 'FECHADO'"},
};

class DocumentoEmitidoMesa : public DocumentoEmitido, public ::testing::WithParamInterface<std::tuple<bool, int>> {
protected:
    void SetUp() override {
        sat_ = std::get<0>(GetParam());
        DocumentoEmitido::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(prepararMesa());
    }
    void TearDown() override {
        Reiniciar_Salao();
        DocumentoEmitido::TearDown();
    }
    const CasoMesa &caso() const { return kCasosMesa[std::get<1>(GetParam())]; }
};

TEST_P(DocumentoEmitidoMesa, FalhaDepoisDoDocumentoDeixaSoORegistroEONovoFechamentoUsaOMesmo) {
    const CasoMesa &c = caso();
    falhar(c.tabela, c.evento, c.condicao);
    fecharMesa();
    EXPECT_EQ(documentos(), 1);
    EXPECT_TRUE(dialogosTeste().disse(documento())) << mensagens().toStdString();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Feche-o de novo"))) << mensagens().toStdString();
    // Nothing of the closing but the document's record: the table open with its items and stock.
    EXPECT_EQ(status(), QStringLiteral("CONTA"));
    for (const char *t : {"mesas_recebimento", "recebimento", "produtos_vendidos"})
        EXPECT_EQ(contar(QStringLiteral("select count(*) from %1 where cd_pedido = %2").arg(QLatin1String(t)).arg(kPedido)), 0) << t;
    EXPECT_EQ(valor(QStringLiteral("select nfce from mesas where cd_pedido = %1").arg(kPedido)), numero());
    EXPECT_EQ(valor(QStringLiteral("select cast(estoque as integer) from produtos where codigo = '10'")), QStringLiteral("50"));

    curar();
    dialogosTeste().limpar();
    fecharMesa();
    EXPECT_EQ(documentos(), 1);
    EXPECT_EQ(status(), QStringLiteral("FECHADO"));
    EXPECT_EQ(valor(QStringLiteral("select nfce from mesas where cd_pedido = %1").arg(kPedido)), numero());
    EXPECT_EQ(valor(QStringLiteral("select list(trim(fpagto) || ':' || cf) from recebimento where cd_pedido = %1").arg(kPedido)),
              QStringLiteral("DINHEIRO:1"));
    EXPECT_EQ(contar(QStringLiteral("select count(*) from mesas_recebimento where cd_pedido = %1").arg(kPedido)), 1);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from produtos_vendidos where cd_pedido = %1").arg(kPedido)), 1);
    EXPECT_EQ(valor(QStringLiteral("select cast(estoque as integer) from produtos where codigo = '10'")), QStringLiteral("47"));
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << mensagens().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Documentos, DocumentoEmitidoMesa, ::testing::Combine(::testing::Bool(), ::testing::Values(0, 1)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int>> &i) {
                             return std::string(std::get<0>(i.param) ? "SAT" : "NFCe") + kCasosMesa[std::get<1>(i.param)].nome;
                         });

// ---- Order pad and counter sale, on their closing screen: the second unit refused.

class DocumentoEmitidoBalcao : public DocumentoEmitidoPorTipo {
protected:
    void SetUp() override {
        DocumentoEmitidoPorTipo::SetUp();
        if (HasFatalFailure()) return;
        prepararBalcao();
    }
};

TEST_P(DocumentoEmitidoBalcao, ComandaFicaAbertaSoComODocumentoEFechaDeNovoSemOutro) {
    falhar("comanda", "update", "new.aberto = 0");
    {
        Tform_comanda_restaurante_fim f;
        f.Cd_Comanda_Atual = kComanda;
        f.Preparar(R("42"), QStringLiteral("PAULO"), 2, 1);
        EXPECT_FALSE(pagar(f));
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    EXPECT_EQ(documentos(), 1);
    EXPECT_TRUE(dialogosTeste().disse(documento())) << mensagens().toStdString();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("A comanda continua aberta"))) << mensagens().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select aberto || ':' || nfce from comanda where cd_pedido = 601")), QStringLiteral("1:") + numero());
    EXPECT_EQ(contar(QStringLiteral("select count(*) from comanda_recebimento")), 0);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from produtos_vendidos where cd_pedido_comanda = 601")), 0);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from recebimento")), 0);

    curar();
    dialogosTeste().limpar();
    Tform_comanda_restaurante_fim f;
    f.Cd_Comanda_Atual = kComanda;
    f.Preparar(R("42"), QStringLiteral("PAULO"), 2, 1);
    EXPECT_TRUE(pagar(f)) << mensagens().toStdString();
    EXPECT_EQ(documentos(), 1);
    EXPECT_EQ(valor(QStringLiteral("select aberto || ':' || nfce from comanda where cd_pedido = 601")), QStringLiteral("0:") + numero());
    EXPECT_EQ(valor(QStringLiteral("select list(trim(fpagto) || ':' || cf) from comanda_recebimento")), QStringLiteral("DINHEIRO:1"));
    EXPECT_EQ(valor(QStringLiteral("select list(trim(fpagto) || ':' || cf) from recebimento where cd_pedido_comanda = 601")),
              QStringLiteral("DINHEIRO:1"));
    EXPECT_EQ(contar(QStringLiteral("select count(*) from produtos_vendidos where cd_pedido_comanda = 601")), 2);
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << mensagens().toStdString();
}

TEST_P(DocumentoEmitidoBalcao, VendaDoBalcaoGuardaAChaveComODocumentoEFechaDeNovoSemOutro) {
    falhar("pdv_recebimento", "update", "new.cf = 1");
    qint64 venda = 0;
    {
        Tform_pdv_comanda_fim f;
        f.Preparar(R("30"), QStringLiteral("PAULO"), 2, 1);
        EXPECT_FALSE(pagar(f));
        EXPECT_EQ(f.result(), QDialog::Rejected);
        venda = f.Resultado().cd_pedido;
    }
    ASSERT_GT(venda, 0);
    EXPECT_EQ(documentos(), 1);
    EXPECT_TRUE(dialogosTeste().disse(documento())) << mensagens().toStdString();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Feche a venda de novo"))) << mensagens().toStdString();
    // The sale's header holds the document; nothing else of the attempt; the buffer as it was.
    EXPECT_EQ(valor(QStringLiteral("select list(cd_pedido || ':' || nfce) from pdv")), QStringLiteral("%1:").arg(venda) + numero());
    for (const char *t : {"pdv_descricao", "pdv_recebimento", "produtos_vendidos", "recebimento"})
        EXPECT_EQ(contar(QStringLiteral("select count(*) from %1 where cd_pedido = %2").arg(QLatin1String(t)).arg(venda)), 0) << t;
    EXPECT_EQ(contar(QStringLiteral("select count(*) from pdv_descricao_temp where ip = '127.0.0.1'")), 2);

    curar();
    dialogosTeste().limpar();
    Tform_pdv_comanda_fim f;
    f.Preparar(R("30"), QStringLiteral("PAULO"), 2, 1);
    EXPECT_TRUE(pagar(f)) << mensagens().toStdString();
    EXPECT_EQ(f.Resultado().cd_pedido, venda);
    EXPECT_EQ(documentos(), 1);
    EXPECT_EQ(valor(QStringLiteral("select list(cd_pedido || ':' || nfce) from pdv")), QStringLiteral("%1:").arg(venda) + numero());
    EXPECT_GT(valor(QStringLiteral("select cd_pedido_interno from pdv")).toInt(), 50);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from pdv_descricao where cd_pedido = %1").arg(venda)), 2);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from produtos_vendidos where cd_pedido = %1").arg(venda)), 2);
    EXPECT_EQ(valor(QStringLiteral("select list(trim(fpagto) || ':' || cf) from pdv_recebimento")), QStringLiteral("DINHEIRO:1"));
    EXPECT_EQ(valor(QStringLiteral("select list(trim(modulo) || ':' || cf) from recebimento where cd_pedido = %1").arg(venda)),
              QStringLiteral("PDV_COMANDA:1"));
    // This workstation's buffer emptied; the other's untouched.
    EXPECT_EQ(contar(QStringLiteral("select count(*) from pdv_descricao_temp where ip = '127.0.0.1'")), 0);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from pdv_descricao_temp where ip = '10.0.0.9'")), 1);
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << mensagens().toStdString();
}

// The consumer is asked as soon as the sale is written: nothing that may wait on a peer (the
// SEFAZ status probe or any other exchange, the SAT device, the number draw) runs between the
// closing key and the question, so the question opens at once whatever SEFAZ does.
TEST_P(DocumentoEmitidoBalcao, ConsumidorPerguntadoAntesDeQualquerTrocaComASefazOuOSat) {
    const int requisicoesAntes = sat() ? 0 : n->sefaz.Total();
    int perguntas = 0;
    Definir_Pergunta_Consumidor([&](qint64 pedido) {
        ++perguntas;
        EXPECT_EQ(documentos(), 0);
        if (!sat()) {
            EXPECT_EQ(n->sefaz.Total(), requisicoesAntes) << "a SEFAZ foi chamada antes da pergunta do consumidor";
            EXPECT_EQ(valor(QStringLiteral("select coalesce(nfce, 0) from pdv where cd_pedido = %1").arg(pedido)), QStringLiteral("0"));
        }
        Identificar_Consumidor(pedido);
    });
    Tform_pdv_comanda_fim f;
    f.Preparar(R("30"), QStringLiteral("PAULO"), 2, 1);
    const bool pago = pagar(f);
    Registrar_Telas_Emissao_Fiscal();
    EXPECT_TRUE(pago) << mensagens().toStdString();
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(documentos(), 1);
}

INSTANTIATE_TEST_SUITE_P(Documentos, DocumentoEmitidoBalcao, ::testing::Bool(), nomeDoCaso);

// ---- Delivery: the order is stored before its document; the receipts' mark refused after it.

class DocumentoEmitidoEntrega : public DocumentoEmitidoPorTipo {
protected:
    void SetUp() override {
        DocumentoEmitidoPorTipo::SetUp();
        if (HasFatalFailure()) return;
        prepararEntrega();
    }
};

TEST_P(DocumentoEmitidoEntrega, PedidoFicaComODocumentoEOCupomDoQuadroSoMarcaOsRecebimentos) {
    falhar("recebimento", "update", "new.cf = 1");
    const TFiscalEntrega r = Emitir_Documento_Entrega(kEntrega, Currency(), 1);
    EXPECT_EQ(documentos(), 1);
    EXPECT_FALSE(r.imprimirRecibo);
    EXPECT_TRUE(r.erro.contains(documento())) << r.erro.toStdString();
    EXPECT_TRUE(r.erro.contains(QStringLiteral("Imprimir Cupom Fiscal"))) << r.erro.toStdString();
    EXPECT_EQ(valor(QStringLiteral("select nfce from pedidos where cd_entrega = 700")), numero());
    EXPECT_EQ(valor(QStringLiteral("select cf from recebimento where cd_entrega = 700")), QStringLiteral("0"));

    curar();
    Emitir_Cupom_Menu(kEntrega);
    EXPECT_EQ(documentos(), 1);
    EXPECT_EQ(valor(QStringLiteral("select nfce from pedidos where cd_entrega = 700")), numero());
    EXPECT_EQ(valor(QStringLiteral("select cf from recebimento where cd_entrega = 700")), QStringLiteral("1"));
}

// A loaded order saved again runs its fiscal step again: the document it holds is never followed
// by a second one. With the same total only the receipts the save wrote anew are marked; with
// another total the operator is told to cancel the document first, and the receipt prints.
TEST_P(DocumentoEmitidoEntrega, PedidoRegravadoNuncaEmiteUmSegundoDocumento) {
    TFiscalEntrega r = Emitir_Documento_Entrega(kEntrega, Currency(), 1);
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    ASSERT_EQ(documentos(), 1);
    const QString chave = valor(QStringLiteral("select coalesce(chave, '') from pedidos where cd_entrega = 700"));

    // The re-save wrote its receipts anew, not fiscal yet; the total is the document's.
    db.executar(QStringLiteral("update recebimento set cf = 0 where cd_entrega = 700"));
    r = Emitir_Documento_Entrega(kEntrega, Currency(), 1);
    EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    EXPECT_FALSE(r.imprimirRecibo);
    EXPECT_EQ(documentos(), 1);
    EXPECT_EQ(valor(QStringLiteral("select cf from recebimento where cd_entrega = 700")), QStringLiteral("1"));

    // Another total: nothing is issued, the order keeps its document, the operator is told how on.
    db.executar(QStringLiteral("update recebimento set cf = 0 where cd_entrega = 700"));
    db.executar(QStringLiteral("update pedidos set subtotal = 40 where cd_entrega = 700"));
    db.executar(QStringLiteral("update pedidos_descricao set quantidade = 4, total = 40 where cd_entrega = 700"));
    r = Emitir_Documento_Entrega(kEntrega, Currency(), 1);
    EXPECT_EQ(documentos(), 1);
    EXPECT_TRUE(r.imprimirRecibo);
    const QString nome = sat() ? QStringLiteral("o CF-e SAT nº 1") : QStringLiteral("a NFC-e nº 100");
    EXPECT_EQ(r.erro, QStringLiteral("O pedido 12 foi gravado com o total de R$ 40,00, mas já tem %1, emitid%2 com o total de R$ 30,00: "
                                     "nenhum outro documento foi emitido. Para documentar o novo total, cancele %1 e depois use "
                                     "\"Imprimir Cupom Fiscal\" no menu do pedido.")
                          .arg(nome, sat() ? QStringLiteral("o") : QStringLiteral("a")));
    EXPECT_EQ(valor(QStringLiteral("select nfce from pedidos where cd_entrega = 700")), numero());
    EXPECT_EQ(valor(QStringLiteral("select coalesce(chave, '') from pedidos where cd_entrega = 700")), chave);
    EXPECT_EQ(valor(QStringLiteral("select cf from recebimento where cd_entrega = 700")), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Documentos, DocumentoEmitidoEntrega, ::testing::Bool(), nomeDoCaso);

// ---- An NFC-e that failed, on every road that issues one: a store with the fiscal module on and
// no certificate set. Nothing reaches SEFAZ, the operator reads one sentence saying what is
// missing and where it is set, and no sale keeps a number: the table, the pad and the counter
// sale stay open to be closed again, the delivery order stays stored and prints its receipt.
// With the certificate then chosen (no restart), the next document of each takes the number the
// failed attempts drew.

const QString kSemCertificado = QStringLiteral(
    "NFC-e NÃO EMITIDA: nenhum certificado digital está configurado; escolha o certificado da empresa na tela de "
    "configurações, aba \"NF-e / NFC-e / S@T\", em \"Número de Série Certificado:\".");

class NFCeQueFalhou : public DocumentoEmitido {
protected:
    void SetUp() override {
        DocumentoEmitido::SetUp();
        if (HasFatalFailure()) return;
        for (auto *m : {&n->m1, &n->m2}) m->motor.Configuracoes.Certificados.SetNumeroSerie("");
    }
    void TearDown() override {
        Reiniciar_Salao();
        DocumentoEmitido::TearDown();
    }
    // The company's certificate as the settings screen stores it.
    void escolherCertificado() {
        const pki_teste::Pki &pki = pki_teste::PKI();
        ASSERT_TRUE(pki.erro.isEmpty()) << pki.erro.toStdString();
        Ini(kIni_SERIE_CERTIFICADO, pki.cnpjNoNome.serie);
        Ini(kIni_PASTA_CERTIFICADOS, pki.pasta + QStringLiteral("/pfx"));
        Ini(kIni_SENHA_CERTIFICADO, pki.senha);
        Ini(kIni_ARQUIVO_CA_HTTPS, pki.ca);
    }
    void semNumero(const char *tabela, const char *chave, qint64 pedido) {
        EXPECT_EQ(valor(QStringLiteral("select coalesce(nfce, 0) from %1 where %2 = %3").arg(QLatin1String(tabela), QLatin1String(chave)).arg(pedido)),
                  QStringLiteral("0"))
            << tabela;
        EXPECT_EQ(valor(QStringLiteral("select nfce from parametros")), QString::number(kNumeroNFCe));
        EXPECT_EQ(n->sefaz.Total(), 0);
    }
};

// Table: closed on the map with the document, then without it; the closed-tables list shows no
// coupon and issues the late one.
TEST_F(NFCeQueFalhou, MesaFicaAbertaSemNumeroEOCupomPosteriorEEmitido) {
    ASSERT_NO_FATAL_FAILURE(prepararMesa());
    fecharMesa();
    EXPECT_TRUE(dialogosTeste().disse(kSemCertificado)) << mensagens().toStdString();
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("contingência"))) << mensagens().toStdString();
    EXPECT_EQ(status(), QStringLiteral("CONTA"));
    semNumero("mesas", "cd_pedido", kPedido);

    fecharMesa(0);
    ASSERT_EQ(status(), QStringLiteral("FECHADO")) << mensagens().toStdString();
    semNumero("mesas", "cd_pedido", kPedido);

    escolherCertificado();
    dialogosTeste().limpar();
    Tform_mesas_contas_fechadas lista;
    lista.show();
    ASSERT_TRUE(lista.Selecionar(kPedido));
    EXPECT_EQ(lista.DBGrid1->item(lista.DBGrid1->currentRow(), 1)->text(), QString());
    lista.bt_imprimir_cupom->click();
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Cupom fiscal já emitido."))) << mensagens().toStdString();
    EXPECT_EQ(documentos(), 1);
    EXPECT_EQ(valor(QStringLiteral("select nfce from mesas where cd_pedido = %1").arg(kPedido)), QString::number(kNumeroNFCe));
    ASSERT_TRUE(lista.Selecionar(kPedido));
    EXPECT_EQ(lista.DBGrid1->item(lista.DBGrid1->currentRow(), 1)->text(), QString::number(kNumeroNFCe));
}

// Order pad and counter sale: the closing screen closes without OK, the pad open and the counter's
// items still on this workstation's buffer; closed again once the certificate is chosen.
TEST_F(NFCeQueFalhou, ComandaEBalcaoFicamAbertosSemNumeroEFechamDeNovo) {
    prepararBalcao();
    {
        Tform_comanda_restaurante_fim f;
        f.Cd_Comanda_Atual = kComanda;
        f.Preparar(R("42"), QStringLiteral("PAULO"), 2, 1);
        EXPECT_FALSE(pagar(f));
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(dialogosTeste().disse(kSemCertificado)) << mensagens().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select aberto from comanda where cd_pedido = 601")), QStringLiteral("1"));
    semNumero("comanda", "cd_pedido", kComanda);

    dialogosTeste().limpar();
    {
        Tform_pdv_comanda_fim f;
        f.Preparar(R("30"), QStringLiteral("PAULO"), 2, 1);
        EXPECT_FALSE(pagar(f));
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("1 - ") + kSemCertificado)) << mensagens().toStdString();
    EXPECT_EQ(contar(QStringLiteral("select count(*) from pdv")), 0);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from pdv_descricao_temp where ip = '127.0.0.1'")), 2);
    EXPECT_EQ(n->sefaz.Total(), 0);

    escolherCertificado();
    dialogosTeste().limpar();
    {
        Tform_comanda_restaurante_fim f;
        f.Cd_Comanda_Atual = kComanda;
        f.Preparar(R("42"), QStringLiteral("PAULO"), 2, 1);
        EXPECT_TRUE(pagar(f)) << mensagens().toStdString();
    }
    EXPECT_EQ(valor(QStringLiteral("select aberto || ':' || nfce from comanda where cd_pedido = 601")),
              QStringLiteral("0:%1").arg(kNumeroNFCe));
    n->sefaz.Responder(Servico::Autorizacao, Protocolo(Chave(kNumeroNFCe + 1, kCodigoVenda)));
    {
        Tform_pdv_comanda_fim f;
        f.Preparar(R("30"), QStringLiteral("PAULO"), 2, 1);
        EXPECT_TRUE(pagar(f)) << mensagens().toStdString();
    }
    EXPECT_EQ(valor(QStringLiteral("select list(nfce) from pdv")), QString::number(kNumeroNFCe + 1));
    EXPECT_EQ(documentos(), 2);
}

// Delivery: the order is stored and its receipt prints; the board's "Imprimir Cupom Fiscal" fails
// the same way and marks nothing, then issues the document once the certificate is chosen.
TEST_F(NFCeQueFalhou, EntregaGuardadaSemNumeroEOCupomDoQuadroEmiteDepois) {
    prepararEntrega();
    const TFiscalEntrega r = Emitir_Documento_Entrega(kEntrega, Currency(), 1);
    EXPECT_EQ(r.erro, kSemCertificado);
    EXPECT_TRUE(r.imprimirRecibo);
    semNumero("pedidos", "cd_entrega", kEntrega);

    QString erro;
    try {
        Emitir_Cupom_Menu(kEntrega);
    } catch (const ErroEmissaoFiscal &e) {
        erro = e.mensagem();
    }
    EXPECT_EQ(erro, kSemCertificado);
    semNumero("pedidos", "cd_entrega", kEntrega);
    EXPECT_EQ(valor(QStringLiteral("select cf from recebimento where cd_entrega = 700")), QStringLiteral("0"));

    escolherCertificado();
    EXPECT_TRUE(Emitir_Cupom_Menu(kEntrega));
    EXPECT_EQ(documentos(), 1);
    EXPECT_EQ(valor(QStringLiteral("select nfce from pedidos where cd_entrega = 700")), QString::number(kNumeroNFCe));
    EXPECT_EQ(valor(QStringLiteral("select cf from recebimento where cd_entrega = 700")), QStringLiteral("1"));
}

} // namespace
