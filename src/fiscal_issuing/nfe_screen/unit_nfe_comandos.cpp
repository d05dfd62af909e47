#include "fiscal_issuing/nfe_screen/unit_nfe_comandos.h"

#include "fiscal_issuing/nfe_screen/gravar_nfe.h"
#include "fiscal_issuing/nfe_screen/nota_eletronica.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_eletronica.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_venda_pagamento.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/controles/unit_sombra.h"
#include "shell/registro/estoque.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>

namespace {

const QString kAtencao = QStringLiteral("ATENÇÃO");

using T = Tform_nota_fiscal_eletronica;

void selecionar(QLineEdit *e) {
    e->selectAll();
    e->setFocus();
}

// The payment and transport dialog over the shade; true when the operator finished it.
bool pagamentoAceito(T &f) {
    Tform_nota_fiscal_venda_pagamento d(&f);
    d.Definir_Total(Moeda_Nfe(T::Hint(f.edit_total_nota)));
    return Exibir_Sobre_Sombra(d, 3) == QDialog::Accepted;
}

TNfeParaGravar notaDaTela(T &f) {
    const TEstadoNfe &e = Nota_Eletronica();
    TNfeParaGravar n;
    n.cd_nota = e.Cd_Nota_Atual;
    n.cliente = f.edit_cliente->text();
    n.vendedor = f.combo_vendedor->currentText();
    n.natureza_operacao = f.combo_natureza->currentText();
    n.finalidade = f.combo_finalidade->currentIndex() < 0 ? 0 : f.combo_finalidade->currentIndex();
    n.status = f.edit_status->text();
    n.chave = f.edit_chave->text();
    n.seguro = Valor_Nfe(f.edit_seguro->text());
    n.frete = Valor_Nfe(f.edit_frete->text());
    n.icms_bc = Valor_Nfe(f.edit_bc_icms_total->text());
    n.icms_valor = Valor_Nfe(f.edit_valor_icms_total->text());
    n.outras = Valor_Nfe(f.edit_outras_despesas->text());
    n.icms_bc_sub = Valor_Nfe(f.edit_bc_icms_sub_total->text());
    n.icms_sub = Valor_Nfe(f.edit_icms_sub_valor->text());
    n.desconto = Valor_Nfe(f.edit_total_desconto->text());
    n.total_produtos = Valor_Nfe(T::Hint(f.edit_total_produtos));
    n.total = Valor_Nfe(T::Hint(f.edit_total_nota));
    n.itens = f.Itens();
    n.parcelas = e.ClientDataSet1;
    n.transportadora = e.NFe_Transportadora;
    n.volume = e.NFe_Volumes;
    n.especie = e.NFe_Especie;
    n.marca = e.NFe_Marca;
    n.peso_bruto = e.NFe_Peso_Bruto;
    n.peso_liquido = e.NFe_Peso_Liquido;
    n.inf_complementar = e.NFe_Inf_Complementar;
    n.frete_por_conta = e.NFe_Frete_Por_Conta;
    n.cd_orcamento = e.Cd_Orcamento_Nota;
    n.cd_pedido = e.Nota_De_Pedido ? e.Cd_Pedido_Nota : 0;
    n.data_venda = e.Data_Venda;
    return n;
}

} // namespace

void Gravar_Nfe_Tela(T &f) {
    TEstadoNfe &e = Nota_Eletronica();
    f.edit_emissao->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    const QString status = f.edit_status->text().trimmed();
    if (status == QLatin1String("Autorizado") || status == QLatin1String("Cancelado")) {
        dialogos().aviso(Mensagem_Recusa_Nfe(status == QLatin1String("Autorizado") ? TRecusaNfe::Ja_Enviada : TRecusaNfe::Cancelada),
                         kAtencao);
        selecionar(f.edit_cliente);
        return;
    }
    f.Calcular_Total_Produto();
    const TVerificacaoNfe v = Verificar_Nfe(status, f.edit_cliente->text(), f.combo_vendedor->currentText(), f.Itens());
    switch (v.recusa) {
    case TRecusaNfe::Nenhuma: break;
    case TRecusaNfe::Sem_Itens:
        dialogos().informacao(Mensagem_Recusa_Nfe(v.recusa), kAtencao);
        f.mfg->setCurrentCell(0, 0);
        f.mfgDblClick();
        return;
    case TRecusaNfe::Vendedor_Nao_Cadastrado:
        dialogos().aviso(Mensagem_Recusa_Nfe(v.recusa), kAtencao);
        f.combo_vendedor->setFocus();
        return;
    default:
        dialogos().aviso(Mensagem_Recusa_Nfe(v.recusa), kAtencao);
        selecionar(f.edit_cliente);
        return;
    }
    for (QLineEdit *c : {f.edit_total_nota, f.edit_total_produtos}) {
        if (!E_Numero(T::Hint(c).trimmed())) T::Definir_Hint(c, QStringLiteral("0,00"));
        if (!E_Numero(c->text().trimmed())) c->setText(QStringLiteral("0,00"));
    }
    f.Calcular_Total_Produto();

    if (e.Cd_Nota_Atual == 0) {
        const QDateTime servidor = Modo_Nuvem().Data_Servidor;
        e.Data_Venda = servidor.isValid() ? servidor.date() : QDate::currentDate();
        e.NFe_Peso_Bruto = e.NFe_Peso_Liquido = Peso_Itens_Nfe(f.Itens());
        if (!pagamentoAceito(f)) return;
        if (!dialogos().pergunta(QStringLiteral("Deseja finalizar a NF-e?"), kAtencao)) return;
    } else {
        if (!dialogos().pergunta(QStringLiteral("Deseja salvar as alterações?"), kAtencao)) return;
        if (!pagamentoAceito(f)) return;
    }

    try {
        e.Cd_Nota_Atual = TGravar_NFe::Gravar(notaDaTela(f));
    } catch (const ErroGravacao &x) {
        dialogos().aviso(x.mensagem(), kAtencao);
        return;
    } catch (const ErroEstoque &x) {
        dialogos().aviso(x.mensagem() + QStringLiteral("\n\nA NF-e não foi gravada."), kAtencao);
        return;
    }
    // The order and quote the note came from are written; only the rows stand for the note now.
    e.Cd_Orcamento_Nota = 0;
    f.edit_cliente->setFocus();
    if (TGravar_NFe::Enviar_Nota && !TGravar_NFe::Enviar_Nota(f)) return;
    f.bt_novoClick();
}

void Instalar_Comandos_Nfe() {
    T::Gravar_Nota = Gravar_Nfe_Tela;
}
