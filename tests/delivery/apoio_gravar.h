#pragma once
// A delivery order ready to be saved: the business day open with a cash register in use, the
// delivery screen open, the three dialogs of the save answered by stand-ins registered by name
// (customer confirmation, payment moment, payment screen), a recording fiscal issuer, and the
// receipt and kitchen-ticket prints recorded. Optionally the cloud app server on the test MariaDB
// with the mirror tables the save writes.

#include "delivery/apoio_entrega.h"
#include "floor/apoio_fechamento.h"

#include "delivery/gravar_entrega.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/principal/registro_telas.h"
#include "support/dialogos_teste.h"
#include "support/nuvem_app.h"

#include <QDialog>

class GravarEntregaTeste : public EntregaTeste {
protected:
    // The stand-ins' answers.
    struct Respostas {
        bool cliente = true;  // the customer dialog confirmed
        QString modalidade = QStringLiteral("01 - CAIXA");
        std::vector<TPagtoEntrega> pagamentos;  // empty: one cash tender of the total
        std::optional<Currency> devido;         // the amount due after discount or surcharge
        std::optional<Currency> pago;
        bool pagar = true;
        std::optional<Currency> taxaCliente;    // the customer dialog's district fee
    };

    void SetUp() override {
        EntregaTeste::SetUp();
        diaAberto(QDate(2026, 3, 5));
        db.executar(QStringLiteral("update parametros set cd_caixa=7, caixa_status='ABERTO', cd_entrega=700"));
        Variaveis().movimento.Cd_Caixa_Atual = QStringLiteral("7");
        Variaveis().principal.IP_Estacao = QStringLiteral("10.0.0.5");
        Definir_Emissor_Fiscal(&emissor);
        Impressao_Entrega().Recibo = [this](qint64 chave, bool quarenta) {
            impressoes << QStringLiteral("recibo%1|%2").arg(quarenta ? 40 : 32).arg(chave);
        };
        Impressao_Entrega().Comandas = [this](qint64 chave) { impressoes << QStringLiteral("comandas|%1").arg(chave); };
        registrar(QStringLiteral("Tform_selecionar_cliente"), [this] {
            if (r.taxaCliente) {
                form->lb_taxa->Definir(*r.taxaCliente);
                form->Calcular_Total();
            }
            return r.cliente ? QDialog::Accepted : QDialog::Rejected;
        });
        registrar(QStringLiteral("Tform_selecionar_fpagto_delivery"), [this] {
            Entrega().Modalidade_Pagamento = r.modalidade;
            return QDialog::Accepted;
        });
        registrar(QStringLiteral("Tform_delivery_fim"), [this] {
            TVarEntrega &en = Entrega();
            totalNoPagamento = en.Base_Pagamento_Entrega;
            en.Pagamentos_Entrega = r.pagamentos;
            const Currency devido = r.devido.value_or(en.Base_Pagamento_Entrega);
            if (en.Pagamentos_Entrega.empty())
                en.Pagamentos_Entrega.push_back({QStringLiteral("DINHEIRO"), QString(), devido, r.pago.value_or(devido)});
            en.Valor_Total_Pagar_Entrega = devido;
            Currency pago;
            for (const TPagtoEntrega &p : en.Pagamentos_Entrega) pago += p.recebido;
            en.Valor_Total_Pago_Entrega = r.pago.value_or(pago);
            return r.pagar ? QDialog::Accepted : QDialog::Rejected;
        });
    }
    void TearDown() override {
        Definir_Emissor_Fiscal(nullptr);
        Reiniciar_Impressao_Entrega();
        EntregaTeste::TearDown();
    }

    void registrar(const QString &nome, std::function<int()> resposta) {
        Registro_Telas().Registrar(nome, [this, nome, resposta](QWidget *) {
            dialogosAbertos << nome;
            return resposta();
        });
    }

    // The cloud app server with the mirror tables of the save.
    void nuvemApp() {
        ligarNuvem();
        QString erro;
        ASSERT_TRUE(criarNuvemApp(QSqlDatabase::database(kNuvem), &erro)) << erro.toStdString();
        nuvem(QStringLiteral("DROP TABLE IF EXISTS produtos_vendidos"));
        nuvem(QStringLiteral("DROP TABLE IF EXISTS produtos_vendidos_mov"));
        nuvem(QStringLiteral("DROP TABLE IF EXISTS contas_receber"));
        const QString vendidos = QStringLiteral(
            "(CD_DESC int, NOME varchar(250), UNITARIO decimal(18,4), QUANTIDADE decimal(18,4), TOTAL decimal(18,4), "
            "COMPLEMENTO varchar(250), CD_EMPRESA int, UNIDADE varchar(10), CODIGO varchar(100), CD_ENTREGA int, CD_PEDIDO int, "
            "operador varchar(100), DATA_MOVIMENTO date, DATA date)");
        nuvem(QStringLiteral("CREATE TABLE produtos_vendidos ") + vendidos);
        nuvem(QStringLiteral("CREATE TABLE produtos_vendidos_mov ") + vendidos);
        nuvem(QStringLiteral("CREATE TABLE contas_receber (cd_creceber int, cd_entrega int, numero varchar(250), observacao varchar(1000))"));
        nuvem(QStringLiteral("UPDATE app_parametros SET cd_pedido = 80"));
    }

    // An X-BURGER with the two options chosen in the picker.
    void lancarComOpcoes(const QString &quantidade, const std::vector<TOpcionalEscolhido> &opcoes) {
        form->Escolher_Opcionais = [opcoes](const QString &) { Salao().ClientDataSet_Opcionais = opcoes; };
        lancar(QStringLiteral("000015"), quantidade);
    }
    // A pizza as the pizza builder leaves it: the item, its flavours and its extras.
    void lancarPizza(const QString &nome, const QString &unitario, const std::vector<TPizzaAcumulada> &sabores,
                     const std::vector<TAdicionalAcumulado> &extras = {}) {
        const int item = Salao().Item_Delivery;
        for (TPizzaAcumulada s : sabores) {
            s.item = item;
            Entrega().Client_Pizza_Acumulado.push_back(s);
        }
        for (TAdicionalAcumulado a : extras) {
            a.item = item;
            Entrega().Client_Adicionais_Acumulado.push_back(a);
        }
        form->edit_codigo->setText(QStringLiteral("PIZZA"));
        form->edit_descricao->setText(nome);
        form->edit_quantidade->setText(QStringLiteral("1"));
        form->edit_unitario->setText(unitario);
        form->Add_Produto();
    }

    QString ultimoPedido() { return valor(QStringLiteral("select max(cd_entrega) from pedidos")); }
    QString pedido(const QString &colunas, const QString &chave) {
        return valor(QStringLiteral("select %1 from pedidos where cd_entrega=%2").arg(colunas, chave));
    }

    Respostas r;
    EmissorTeste emissor;
    QStringList impressoes;
    QStringList dialogosAbertos;
    Currency totalNoPagamento;
};
