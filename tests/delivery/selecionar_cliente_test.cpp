// The delivery customer dialog as its openers use it: the quick registration from the delivery
// screen (Ctrl+B and the phone search), and the confirm of the order's customer that the save
// and the payment screen open by name.
#include "delivery/apoio_entrega.h"

#include "delivery/cliente_entrega.h"
#include "people_purchases/pessoas.h"
#include "people_purchases/procurar_clientes.h"
#include "people_purchases/unit_cad_bairros.h"
#include "delivery/unit_enderecos.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "delivery/unit_selecionar_cliente.h"
#include "sales/pagamento.h"
#include "shell/comum/canais_dialogos.h"
#include "shell/controles/unit_teclado_alfa.h"
#include "shell/principal/registro_telas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace {

class SelecionarCliente : public EntregaTeste {
protected:
    void SetUp() override {
        EntregaTeste::SetUp();
        Variaveis().empresa.var_empresa_cidade = QStringLiteral("SAO PAULO");
        db.executar(QStringLiteral("insert into taxa_entrega (codigo, descricao, valor) values ('01', 'Perto', 3.5)"));
        db.executar(QStringLiteral("insert into taxa_entrega (codigo, descricao, valor) values ('02', 'Normal - Até 10Km', 5)"));
        // The key generator's customer counter, started past the keys in use as the schema
        // upgrade does.
        db.executar(QStringLiteral("update parametros set CD_CLIENTE = 3"));
    }

    // The customer row as "codigo|nome|classe|cep|endereco|numero|bairro|uf|cidade|ponto|complemento|telefone|
    // limite|tx|credito|data|operador|status|empresa|recebedor".
    QString cliente(qint64 cd) {
        return valor(QStringLiteral(
                         "select trim(codigo) || '|' || trim(nome) || '|' || trim(classe) || '|' || trim(cep) || '|' || trim(endereco) "
                         "|| '|' || trim(numero) || '|' || trim(bairro) || '|' || trim(uf) || '|' || trim(cidade) || '|' || "
                         "trim(ponto_referencia) || '|' || trim(complemento) || '|' || trim(telefone) || '|' || limite || '|' || "
                         "trim(tx_entrega_codigo) || '|' || credito_icms || '|' || data || '|' || trim(operador) || '|' || status "
                         "|| '|' || cd_empresa || '|' || trim(recebedor) from clientes where cd_cliente=%1")
                         .arg(cd));
    }
    // The customer's addresses, "cd_desc|endereco|numero|bairro|principal|telefone|complemento|tx" one per line.
    QString enderecos(qint64 cd) {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("select cd_desc, endereco, numero, bairro, principal, telefone, complemento, tx_entrega_codigo, "
                                 "uf, data, operador from clientes_enderecos where cd_cliente=%1 order by cd_desc")
                      .arg(cd));
        q->Open();
        QStringList r;
        for (; !q->Eof(); q->Next()) {
            QStringList c;
            for (int i = 0; i < 9; ++i) c << q->Fields(i).AsString().trimmed();
            r << c.join(QLatin1Char('|'));
        }
        return r.join(QLatin1Char('\n'));
    }

    // The field holds the dialog's focus (a combo through its line).
    static bool focado(Tform_selecionar_cliente &d, QWidget *campo) {
        QWidget *f = d.focusWidget();
        return f && (f == campo || campo->isAncestorOf(f));
    }

    static void preencher(Tform_selecionar_cliente &d, const QString &telefone, const QString &nome, const QString &rua,
                          const QString &numero, const QString &bairro) {
        d.edit_telefone->setText(telefone);
        d.edit_nome->setText(nome);
        d.Edit_Endereco->setEditText(rua);
        d.edit_numero->setText(numero);
        d.edit_bairro->setEditText(bairro);
    }

    // The confirm as the save opens it: by name, over what the delivery block holds.
    int confirmar(std::function<void(Tform_selecionar_cliente &)> acao) {
        Quando_Abrir<Tform_selecionar_cliente>([acao](Tform_selecionar_cliente &d) {
            EXPECT_FALSE(d.Novo_Cliente());
            acao(d);
            if (d.isVisible()) d.reject();
        });
        return Registro_Telas().Abrir(QStringLiteral("Tform_selecionar_cliente"), form.get());
    }
};

// ---------------------------------------------------------------- quick registration

TEST_F(SelecionarCliente, CadastroRapidoComTabelaVaziaEComClientes) {
    struct Caso {
        const char *nome;
        bool vazia;
        bool nuvem;
        qint64 chave;
    };
    for (const Caso &c : {Caso{"com clientes, nuvem no ar", false, true, 4}, Caso{"tabela vazia, nuvem fora: the counter goes on, no key is reused", true, false, 5}}) {
        SCOPED_TRACE(c.nome);
        if (c.vazia) {
            db.executar(QStringLiteral("delete from clientes_enderecos"));
            db.executar(QStringLiteral("delete from clientes"));
            // A cloud that is configured but down: the customer goes to the outbox.
            Modo_Nuvem().Nivel_Replicacao = 2;
            Modo_Nuvem().Nivel_Estacao = 2;
            Modo_Nuvem().Conexao = QStringLiteral("nuvem_fora_do_ar");
            Modo_Nuvem().Conectado_Nuvem = false;
        } else {
            ligarNuvem();
            nuvem(QStringLiteral("DROP TABLE IF EXISTS clientes"));
            nuvem(QStringLiteral(
                "CREATE TABLE clientes (cd_cliente int, CD_EMPRESA int, codigo varchar(255), nome varchar(255), classe varchar(255), "
                "cep varchar(255), endereco varchar(255), numero varchar(255), bairro varchar(255), uf varchar(255), "
                "cidade varchar(255), complemento varchar(255), ponto_referencia varchar(255), telefone varchar(255), "
                "limite decimal(18,4), tx_entrega_codigo varchar(255), credito_icms decimal(18,4), data date, operador varchar(255), "
                "status int, recebedor varchar(255)) DEFAULT CHARSET=utf8mb4"));
        }
        Modo_Nuvem().Data_Servidor = QDateTime(QDate(2026, 5, 4), QTime(10, 0));
        const QString cdDesc = valor(QStringLiteral("select VALOR + 1 from CH_PRIMARIA_ATUAL('CD_DESC')"));
        Tform_delivery &f = abrir();
        const int pendentesAntes = pendentes();
        Quando_Abrir<Tform_selecionar_cliente>([&](Tform_selecionar_cliente &d) {
            EXPECT_TRUE(d.Novo_Cliente());
            EXPECT_EQ(d.GroupBox1->title(), QStringLiteral("Novo cliente:"));
            EXPECT_EQ(d.edit_cidade->text(), QStringLiteral("SAO PAULO")) << "an empty city is the company's";
            EXPECT_TRUE(d.edit_nome->text().isEmpty());
            preencher(d, QStringLiteral("(11) 9 8765-4321"), QStringLiteral("Carla D'Ávila"), QStringLiteral("RUA DAS FLORES"),
                      QStringLiteral("45"), QStringLiteral("CEN'TRO"));
            d.edit_ponto_referencia->setText(QStringLiteral("PERTO DO MERCADO"));
            d.edit_complemento->setText(QStringLiteral("CASA 2"));
            d.edit_recebedor->setText(QStringLiteral("JOSE"));
            d.combo_taxa_entrega->setCurrentIndex(1);
            EXPECT_EQ(d.Grade().Linhas().size(), 0u) << "typing does not touch the grid in this mode";
            if (c.vazia) Fotografar(d, QStringLiteral("delivery_novo_cliente.png"));
            QTest::keyClick(d.edit_nome, Qt::Key_F9);
        });
        QTest::keyClick(f.edit_codigo, Qt::Key_B, Qt::ControlModifier);
        const QString codigo = Codigo_Cliente(c.chave);
        EXPECT_EQ(Delivery().Escolha_Pesquisa, codigo);
        EXPECT_EQ(cliente(c.chave), QStringLiteral("%1|Carla D'Ávila|Física|00000-000|RUA DAS FLORES|45|CENTRO|SP|SAO PAULO|PERTO DO "
                                                   "MERCADO|CASA 2|11987654321|0.0000|02|0.0000|2026-05-04|MARIA|1|1|JOSE")
                                        .arg(codigo));
        EXPECT_EQ(enderecos(c.chave), QStringLiteral("%1|RUA DAS FLORES|45|CENTRO|1||CASA 2|02|SP").arg(cdDesc));
        // The delivery screen loads the new customer.
        EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("Carla D'Ávila"));
        EXPECT_EQ(Entrega().Cd_Cliente_Entrega, QString::number(c.chave));
        EXPECT_EQ(Entrega().Entrega_Bairro, QStringLiteral("CENTRO"));
        EXPECT_EQ(f.lb_taxa->text(), QStringLiteral("R$ 7,50 "));
        if (c.nuvem) {
            EXPECT_EQ(nuvem(QStringLiteral("SELECT codigo, nome, telefone, bairro, status, data FROM clientes WHERE cd_cliente=%1").arg(c.chave)),
                      QStringLiteral("%1|Carla D'Ávila|11987654321|CENTRO|1|2026-05-04").arg(codigo));
            EXPECT_EQ(pendentes(), pendentesAntes);
        } else {
            EXPECT_EQ(pendentes(), pendentesAntes + 1) << "the customer only: its address is local";
            EXPECT_TRUE(valor(QStringLiteral("select first 1 sql from sql_pendente order by id desc")).contains(QStringLiteral("Carla D''Ávila")));
        }
        form.reset();
    }
}

TEST_F(SelecionarCliente, CamposObrigatoriosNaOrdemEBuscaPorTelefoneSemClienteAbreOCadastro) {
    Tform_delivery &f = abrir();
    QStringList mensagens;
    Quando_Abrir<Tform_selecionar_cliente>([&](Tform_selecionar_cliente &d) {
        EXPECT_EQ(d.edit_telefone->text(), QStringLiteral("(21) 5555-0000")) << "the typed phone";
        d.edit_telefone->clear();
        const std::vector<std::function<void()>> preencher = {
            [&] { d.edit_telefone->setText(QStringLiteral("2155550000")); },
            [&] { d.edit_nome->setText(QStringLiteral("BRUNO")); },
            [&] { d.Edit_Endereco->setEditText(QStringLiteral("RUA C")); },
            [&] { d.edit_numero->setText(QStringLiteral("3")); },
            [&] { d.edit_bairro->setEditText(QStringLiteral("JARDIM")); },
        };
        QWidget *const foco[] = {d.edit_telefone, d.edit_nome, d.Edit_Endereco, d.edit_numero, d.edit_bairro};
        d.edit_nome->clear();
        for (size_t i = 0; i < preencher.size(); ++i) {
            dialogosTeste().limpar();
            EXPECT_FALSE(d.bt_confirmarClick());
            ASSERT_EQ(dialogosTeste().mensagens().size(), 1u);
            mensagens << dialogosTeste().mensagens()[0].texto;
            EXPECT_EQ(dialogosTeste().mensagens()[0].titulo, QStringLiteral("ATENÇÃO"));
            EXPECT_TRUE(focado(d, foco[i])) << i;
            EXPECT_EQ(valor(QStringLiteral("select count(*) from clientes")), QStringLiteral("3"));
            preencher[i]();
        }
        EXPECT_TRUE(d.bt_confirmarClick());
    });
    f.Buscar_Telefone_Texto(QStringLiteral("(21) 5555-0000"));
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral("Informe o número do telefone."), QStringLiteral("Informe o nome do cliente."),
                                      QStringLiteral("Informe o endereço."), QStringLiteral("Informe o número da residência."),
                                      QStringLiteral("Informe o bairro.")}));
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("BRUNO"));
    EXPECT_EQ(f.lb_taxa->text(), QStringLiteral("R$ 9,00 "));

    // A registration left with Esc registers nothing and asks for the fiscal document again.
    Fechamento().Emitir_Documento_Fiscal = 0;
    Quando_Abrir<Tform_selecionar_cliente>([](Tform_selecionar_cliente &d) { QTest::keyClick(d.edit_nome, Qt::Key_Escape); });
    f.Buscar_Telefone_Texto(QStringLiteral("8080"));
    EXPECT_EQ(Fechamento().Emitir_Documento_Fiscal, 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from clientes")), QStringLiteral("4"));
}

// A quick registration half typed is not dropped by Esc (or "Voltar") without a question: "Não"
// keeps the dialog and the typing, "Sim" leaves registering nothing. The phone the search handed
// in is not typing: left as it came, Esc leaves at once.
TEST_F(SelecionarCliente, EscPerguntaAntesDeDescartarCadastroRapidoDigitado) {
    const QString pergunta = QStringLiteral("Os dados digitados não foram gravados. Deseja sair sem gravar?");
    Tform_delivery &f = abrir();
    bool visto = false;
    Quando_Abrir<Tform_selecionar_cliente>([&](Tform_selecionar_cliente &d) {
        visto = true;
        ASSERT_TRUE(d.Novo_Cliente());
        QTest::keyClicks(d.edit_nome, QStringLiteral("CARLA"));
        dialogosTeste().responder(false);
        QTest::keyClick(d.edit_nome, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.edit_nome->text(), QStringLiteral("CARLA"));
        EXPECT_TRUE(dialogosTeste().disse(pergunta));
        d.Edit_Endereco->setEditText(QStringLiteral("RUA D"));
        dialogosTeste().responder(true);
        d.bt_voltar->click();
        EXPECT_FALSE(d.isVisible());
    });
    f.Buscar_Telefone_Texto(QStringLiteral("(21) 5555-0101"));
    EXPECT_TRUE(visto);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from clientes where nome='CARLA'")), QStringLiteral("0"));
    dialogosTeste().limpar();
    Quando_Abrir<Tform_selecionar_cliente>([](Tform_selecionar_cliente &d) {
        EXPECT_EQ(d.edit_telefone->text(), QStringLiteral("(21) 5555-0102"));
        QTest::keyClick(d.edit_nome, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    f.Buscar_Telefone_Texto(QStringLiteral("(21) 5555-0102"));
    EXPECT_FALSE(dialogosTeste().disse(pergunta));
}

TEST_F(SelecionarCliente, BairroNaoCadastradoSimCadastraNaHoraENaoMantemODialogo) {
    Tform_delivery &f = abrir();
    int registros = 0;
    Quando_Abrir<Tform_selecionar_cliente>([&](Tform_selecionar_cliente &d) {
        preencher(d, QStringLiteral("11 4000-1000"), QStringLiteral("LIA"), QStringLiteral("RUA Z"), QStringLiteral("1"),
                  QStringLiteral("VILA NOVA"));
        // No: the district takes the focus and nothing is written.
        dialogosTeste().responder(false);
        EXPECT_FALSE(d.bt_confirmarClick());
        EXPECT_EQ(dialogosTeste().tituloDe(QStringLiteral("Bairro não cadastrado. Deseja cadastrar agora?")), QStringLiteral("ATENÇÃO"));
        EXPECT_TRUE(focado(d, d.edit_bairro));
        EXPECT_EQ(valor(QStringLiteral("select count(*) from clientes")), QStringLiteral("3"));
        // Yes: the district register opens with the name; what it saves comes back with its fee.
        Quando_Abrir<Tform_cad_bairros>([&](Tform_cad_bairros &b) {
            ++registros;
            EXPECT_EQ(b.combo_bairro->currentText(), QStringLiteral("VILA NOVA"));
            b.edit_valor->setText(QStringLiteral("12,50"));
            b.Gravar();
            b.reject();
        });
        dialogosTeste().responder(true);
        EXPECT_FALSE(d.bt_confirmarClick()) << "the confirm ends with the dialog open";
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.edit_bairro->currentText(), QStringLiteral("VILA NOVA"));
        EXPECT_EQ(d.edit_taxa->text(), QStringLiteral("12,50"));
        EXPECT_GE(d.edit_bairro->findText(QStringLiteral("VILA NOVA")), 0) << "the list is read again";
        EXPECT_TRUE(Pessoas().Bairro_Novo.isEmpty());
        EXPECT_TRUE(d.bt_confirmarClick());
    });
    QTest::keyClick(f.edit_codigo, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(registros, 1);
    EXPECT_EQ(valor(QStringLiteral("select trim(bairro) from clientes where cd_cliente=4")), QStringLiteral("VILA NOVA"));
    EXPECT_EQ(f.lb_taxa->text(), QStringLiteral("R$ 12,50 "));
}

// ---------------------------------------------------------------- confirm mode

TEST_F(SelecionarCliente, ConfirmacaoIdentificaOClienteEGuardaSoOQueENovo) {
    db.executar(QStringLiteral("update clientes_enderecos set telefone='1122225555' where cd_desc=51"));
    struct Caso {
        const char *nome;
        QString cdCliente, cliente, telefone, rua, numero, bairro;
        bool pergunta;       // "Cliente não cadastrado. Deseja cadastra-lo?"
        bool resposta;
        int novosClientes;
        QString novosEnderecos;  // rows added, "cliente:principal" each
        bool avisoEndereco;
    };
    const Caso casos[] = {
        {"consumidor pelo nome", QStringLiteral("0"), kAoConsumidor, {}, QStringLiteral("RUA X"), QStringLiteral("1"), QStringLiteral("JARDIM"),
         false, false, 0, {}, false},
        {"nome vazio é o consumidor", QStringLiteral("0"), {}, QStringLiteral("11 2222"), QStringLiteral("RUA X"), QStringLiteral("1"),
         QStringLiteral("JARDIM"), false, false, 0, {}, false},
        {"conhecido em rua e número novos", QStringLiteral("1"), QStringLiteral("JOAO DA SILVA"), {}, QStringLiteral("RUA NOVA"),
         QStringLiteral("77"), QStringLiteral("JARDIM"), false, false, 0, QStringLiteral("1:0"), true},
        {"o mesmo endereço outra vez", QStringLiteral("1"), QStringLiteral("JOAO DA SILVA"), {}, QStringLiteral("rua nova"),
         QStringLiteral("77"), QStringLiteral("JARDIM"), false, false, 0, {}, false},
        {"conhecido pelo telefone do endereço", QStringLiteral("2"), QStringLiteral("ANA COSTA"), QStringLiteral("1130303030"),
         QStringLiteral("AV DO TRABALHO"), QStringLiteral("900"), QStringLiteral("JARDIM"), false, false, 0, {}, false},
        {"mesmo nome e endereço de um cadastrado", QStringLiteral("0"), QStringLiteral("JOAO DA SILVA"), {}, QStringLiteral("RUA A"),
         QStringLiteral("10"), QStringLiteral("CENTRO"), false, false, 0, {}, false},
        {"desconhecido, cadastrar não", QStringLiteral("0"), QStringLiteral("RITA"), QStringLiteral("1190001000"), QStringLiteral("RUA R"),
         QStringLiteral("5"), QStringLiteral("CENTRO"), true, false, 0, {}, false},
        {"desconhecido, cadastrar sim", QStringLiteral("0"), QStringLiteral("RITA"), QStringLiteral("1190001000"), QStringLiteral("RUA R"),
         QStringLiteral("5"), QStringLiteral("CENTRO"), true, true, 1, QStringLiteral("4:1"), false},
        {"todos os endereços com telefone, rua diferente", QStringLiteral("2"), QStringLiteral("ANA COSTA"), {},
         QStringLiteral("RUA OUTRA"), QStringLiteral("20"), QStringLiteral("CENTRO"), true, true, 1, QStringLiteral("5:1"), false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogosTeste().limpar();
        const int clientesAntes = valor(QStringLiteral("select count(*) from clientes")).toInt();
        const QString maxEndereco = valor(QStringLiteral("select coalesce(max(cd_desc), 0) from clientes_enderecos"));
        Limpar_Bloco_Cliente();
        Entrega().Cd_Cliente_Entrega = c.cdCliente;
        Entrega().Entrega_Cliente_Nome = c.cliente;
        Entrega().Entrega_Endereco = c.rua;
        Entrega().Entrega_Numero = c.numero;
        Entrega().Entrega_Bairro = c.bairro;
        if (c.pergunta) dialogosTeste().responder(c.resposta);
        const int r = confirmar([&](Tform_selecionar_cliente &d) {
            EXPECT_EQ(d.GroupBox1->title(), QStringLiteral("Endereço da entrega: "));
            EXPECT_TRUE(d.edit_telefone->text().isEmpty()) << "the phone is not filled on opening";
            d.edit_telefone->setText(c.telefone);
            EXPECT_TRUE(d.bt_confirmarClick());
        });
        EXPECT_EQ(r, QDialog::Accepted);
        EXPECT_EQ(dialogosTeste().disse(QStringLiteral("Cliente não cadastrado. Deseja cadastra-lo?")), c.pergunta);
        EXPECT_EQ(dialogosTeste().disse(QStringLiteral("Novo endereço cadastrado para este cliente.")), c.avisoEndereco);
        EXPECT_EQ(valor(QStringLiteral("select count(*) from clientes")).toInt(), clientesAntes + c.novosClientes);
        QStringList novos;
        auto q = Abrir_Consulta(QStringLiteral("select cd_cliente, principal from clientes_enderecos where cd_desc > ? order by cd_desc"),
                                {maxEndereco.toLongLong()});
        for (; !q->Eof(); q->Next()) novos << QStringLiteral("%1:%2").arg(q->Fields(0).AsLargeInt()).arg(q->Fields(1).AsInteger());
        EXPECT_EQ(novos.join(QLatin1Char(',')), c.novosEnderecos);
        if (c.novosClientes) EXPECT_EQ(Entrega().Cd_Cliente_Entrega, Codigo_Cliente(valor(QStringLiteral("select max(cd_cliente) from clientes")).toLongLong()));
        if (QString::fromUtf8(c.nome) == QLatin1String("nome vazio é o consumidor")) {
            EXPECT_EQ(Entrega().Entrega_Cliente_Nome, kAoConsumidor);
            EXPECT_EQ(Entrega().Entrega_Telefone, QStringLiteral("112222"));
        }
    }
    // The extra address carries the block's phone and category, not the complement.
    EXPECT_EQ(valor(QStringLiteral("select trim(endereco) || '|' || trim(numero) || '|' || trim(coalesce(complemento, '')) || '|' || trim(uf) "
                                   "|| '|' || trim(operador) from clientes_enderecos where cd_cliente=1 and principal=0")),
              QStringLiteral("RUA NOVA|77||SP|MARIA"));
}

TEST_F(SelecionarCliente, BairroCadastradoMudaATaxaEOTotalDaTelaDeDelivery) {
    Tform_delivery &f = abrir();
    lancar(QStringLiteral("000018"), QStringLiteral("2"));
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("R$ 21,00 "));
    for (const auto &[bairro, taxa, total] : {std::tuple{"JARDIM", "R$ 9,00 ", "R$ 25,00 "}, std::tuple{"SEM TAXA", "R$ 9,00 ", "R$ 25,00 "},
                                             std::tuple{"centro", "R$ 7,50 ", "R$ 23,50 "}}) {
        SCOPED_TRACE(bairro);
        if (QLatin1String(bairro) == QLatin1String("SEM TAXA")) dialogosTeste().responder(false);
        confirmar([b = QString::fromLatin1(bairro)](Tform_selecionar_cliente &d) {
            d.edit_bairro->setEditText(b);
            d.Atualizar_Taxa();
            d.bt_confirmarClick();
        });
        EXPECT_EQ(f.lb_taxa->text(), QString::fromLatin1(taxa));
        EXPECT_EQ(f.lb_total->text(), QString::fromLatin1(total));
    }
    // A fee switched off is charged again with the district's fee, and the box says so.
    f.op_tx_entrega->click();
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("R$ 16,00 "));
    confirmar([](Tform_selecionar_cliente &d) {
        d.edit_bairro->setEditText(QStringLiteral("JARDIM"));
        d.bt_confirmarClick();
    });
    EXPECT_TRUE(f.op_tx_entrega->isChecked());
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("R$ 25,00 "));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from clientes")), QStringLiteral("3")) << "the consumer registers nothing";
}

TEST_F(SelecionarCliente, GradeFiltraAoDigitarEEscolherCarregaOClienteComSeusEnderecos) {
    Tform_delivery &f = abrir();
    confirmar([&](Tform_selecionar_cliente &d) {
        // The opening fill: the consumer's name lists nobody; the block's city is the company's.
        EXPECT_EQ(d.edit_nome->text(), kAoConsumidor);
        EXPECT_TRUE(d.Grade().Linhas().empty());
        EXPECT_EQ(d.combo_taxa_entrega->count(), 2);
        EXPECT_EQ(d.combo_taxa_entrega->itemText(1), QStringLiteral("02 - Normal - Até 10Km - R$ 5,00"));
        d.edit_nome->setText(QStringLiteral("co"));
        ASSERT_EQ(d.Grade().Linhas().size(), 1u);
        EXPECT_EQ(d.Grade().Linhas()[0].nome, QStringLiteral("ANA COSTA"));
        EXPECT_EQ(d.Grade().Linhas()[0].endereco, QStringLiteral("RUA B"));
        EXPECT_EQ(d.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Telefone:"));
        // Anywhere in the name, and the text taken literally.
        d.edit_nome->setText(QStringLiteral("ost"));
        ASSERT_EQ(d.Grade().Linhas().size(), 1u);
        EXPECT_EQ(d.Grade().Linhas()[0].codigo, QStringLiteral("000013"));
        for (const QString &t : {QStringLiteral("A%"), QStringLiteral("_NA"), QStringLiteral("' or 1=1 --")}) {
            d.edit_nome->setText(t);
            EXPECT_TRUE(d.Grade().Linhas().empty()) << t.toStdString();
        }
        d.edit_telefone->setText(QStringLiteral("9999"));  // JOAO's mobile only
        ASSERT_EQ(d.Grade().Linhas().size(), 1u);
        EXPECT_EQ(d.Grade().Linhas()[0].codigo, QStringLiteral("000012"));
        d.edit_telefone->setText(QStringLiteral("5555"));
        ASSERT_EQ(d.Grade().Linhas().size(), 1u);
        // Down, then Enter on ANA (two addresses): the list opens and the chosen one is loaded.
        Quando_Abrir<Tform_enderecos>([](Tform_enderecos &l) { l.Escolher(1); });
        QTest::keyClick(d.edit_telefone, Qt::Key_Down);
        EXPECT_TRUE(focado(d, d.DBGrid1));
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
        EXPECT_EQ(Delivery().Escolha_Pesquisa, QStringLiteral("000013"));
        EXPECT_EQ(d.edit_nome->text(), QStringLiteral("ANA COSTA"));
        EXPECT_EQ(d.Edit_Endereco->currentText(), QStringLiteral("AV DO TRABALHO"));
        EXPECT_EQ(d.edit_complemento->text(), QStringLiteral("SALA 4"));
        EXPECT_EQ(d.edit_telefone->text(), QStringLiteral("1130303030"));
        EXPECT_EQ(d.edit_taxa->text(), QStringLiteral("9,00"));
        EXPECT_TRUE(d.combo_taxa_entrega->currentText().isEmpty()) << "category 03 is not registered";
        EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("ANA COSTA"));
        EXPECT_EQ(f.memo_endereco->toPlainText(),
                  QStringLiteral("AV DO TRABALHO,900 SALA 4, JARDIM, SAO PAULO - SP\nTelefone: 1130303030\nRecebedor: PORTARIA"));
        EXPECT_EQ(Entrega().Cd_Cliente_Entrega, QStringLiteral("2"));
        EXPECT_EQ(Entrega().Entrega_Destino_Mapa, QStringLiteral("AV DO TRABALHO,900,JARDIM,SAO PAULO-SP"));

        // F11: the letter keyboard, then the shared search with the dialog's tag; a pick loads it.
        Quando_Abrir<Tform_teclado_alfa>([](Tform_teclado_alfa &k) {
            EXPECT_EQ(k.Hint, QStringLiteral("ABC"));
            k.Edit1->setText(QStringLiteral("JOAO"));
            k.accept();
        });
        Quando_Abrir<Tform_procurar_clientes>([](Tform_procurar_clientes &p) {
            EXPECT_EQ(p.Hint, QStringLiteral("SELECIONAR_CLIENTE"));
            EXPECT_EQ(p.Edit1->text(), QStringLiteral("JOAO"));
            p.Escolher(0);
        });
        QTest::keyClick(d.edit_nome, Qt::Key_F11);
        EXPECT_EQ(d.edit_nome->text(), QStringLiteral("JOAO DA SILVA"));
        EXPECT_EQ(d.combo_taxa_entrega->currentText(), QStringLiteral("02 - Normal - Até 10Km - R$ 5,00"));
        EXPECT_TRUE(focado(d, d.Edit_Endereco));
        Fotografar(d, QStringLiteral("delivery_selecionar_cliente.png"));
        d.reject();
    });
}

TEST_F(SelecionarCliente, RotaNoMapaLevaOEnderecoDigitadoCodificado) {
    abrir();
    confirmar([](Tform_selecionar_cliente &d) {
        Modo_Nuvem().Conectado_Nuvem = false;
        EXPECT_FALSE(d.Preparar_Rota());
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Computador sem internet")));
        Modo_Nuvem().Conectado_Nuvem = true;
        d.Edit_Endereco->setEditText(QStringLiteral("RUA SÃO JOÃO & CIA"));
        d.edit_numero->setText(QStringLiteral("12-B"));
        d.edit_bairro->setEditText(QStringLiteral("JARDIM"));
        d.edit_cidade->setText(QStringLiteral("ITU"));
        ASSERT_TRUE(d.Preparar_Rota());
        EXPECT_EQ(Entrega().Entrega_Destino_Mapa, QStringLiteral("RUA SAO JOAO & CIA,12,JARDIM,ITU-SP"));
        const QUrlQuery q(QUrl(Canais().Link_Mapa, QUrl::StrictMode));
        EXPECT_EQ(q.queryItems().size(), 4);
        EXPECT_EQ(q.queryItemValue(QStringLiteral("destination"), QUrl::FullyDecoded), QStringLiteral("RUA SAO JOAO & CIA,12,JARDIM,ITU-SP"));
        // Esc: no result, and the fiscal document is asked for again.
        Fechamento().Emitir_Documento_Fiscal = 0;
        QTest::keyClick(d.edit_nome, Qt::Key_Escape);
        EXPECT_EQ(Fechamento().Emitir_Documento_Fiscal, 1);
    });
}

} // namespace
