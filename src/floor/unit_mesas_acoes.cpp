// The operations of the tables map: the code box and the launch, the whole-table commands of the
// side column (kitchen print, bill request, reactivation, consumption, closing) and the item
// cancellation on the grid. What they write lives in lancamento_mesa, cancelamento_mesa and
// encerramento_mesa; here are the questions, the dialogs and the order of things on screen.

#include "floor/unit_mesas.h"

#include "floor/cancelamento_mesa.h"
#include "floor/encerramento_mesa.h"
#include "sales/lancamento_mesa.h"
#include "sales/pagamento.h"
#include "sales/preco_venda.h"
#include "sales/reserva_fechamento.h"
#include "sales/salao.h"
#include "sales/unit_dialogos_salao.h"
#include "sales/unit_lancar_complemento_opcional.h"
#include "floor/unit_buscar_cliente.h"
#include "floor/unit_mesas_contas_fechadas.h"
#include "floor/unit_mesas_fim.h"
#include "floor/unit_mesas_imprimir.h"
#include "floor/unit_pagto_parcial.h"
#include "floor/unit_pizza_mesa.h"
#include "floor/unit_transferencia_mesa.h"
#include "catalogue/busca_produtos.h"
#include "printing/conta_mesa.h"
#include "printing/ticket_cancelamento.h"
#include "printing/tickets_setor.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_selecionar_preco.h"
#include "shell/controles/unit_sombra.h"
#include "shell/controles/unit_teclas_adiantadas.h"
#include "shell/operadores/unit_senha.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/comum/unit_dialogos.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

const QString kAtencao = QStringLiteral("ATENÇÃO");
// The map's own dialogs dim the map with this overlay (the map itself sits over overlay 2).
constexpr int kSombraMapa = 3;

QString ini(const TChaveIni &chave) { return Ler_Ini(Ini_Configuracoes(), chave).trimmed(); }

VariaveisTicket variaveisTicket() {
    VariaveisTicket v;
    v.IP_Estacao = Variaveis().principal.IP_Estacao;
    v.Rotulo_Mesa = Salao().Rotulo_Mesa;
    return v;
}

Currency valorHint(const QLabel *l) { return Valor_Texto(l->toolTip()).value_or(Currency{}); }

} // namespace

void Tform_mesas::ligarAcoes() {
    Pedir_Texto = [this](const QString &prompt) -> std::optional<QString> {
        bool ok = false;
        const QString t = Perguntar_Texto(this, kAtencao, prompt, QString(), &ok);
        if (!ok) return std::nullopt;
        return t;
    };
    const auto proteger = [](std::function<void()> f) { return [f] { Proteger(f); }; };
    Definir_Acao(QStringLiteral("F1"), proteger([this] { Label16Click(); }));
    Definir_Acao(QStringLiteral("F2"), proteger([this] { lb_desbloquearClick(); }));
    Definir_Acao(QStringLiteral("F3"), proteger([this] { Mesas_Fechadas(); }));
    Definir_Acao(QStringLiteral("F4"), proteger([this] { Label14Click(); }));
    Definir_Acao(QStringLiteral("F5"), proteger([this] { Lancar_Pizza_Mesa(*this); }));
    Definir_Acao(QStringLiteral("F6"), proteger([this] { Buscar_Cliente(); }));
    Definir_Acao(QStringLiteral("CTRL+P"), proteger([this] { Buscar_Cliente(); }));
    Definir_Acao(QStringLiteral("F7"), proteger([this] { lb_consumoClick(); }));
    Definir_Acao(QStringLiteral("F8"), proteger([this] { bt_transferenciaClick(); }));
    Definir_Acao(QStringLiteral("F9"), proteger([this] { lb_fechar_contaClick(); }));
    Definir_Acao(QStringLiteral("F10"), proteger([this] { Panel8Click(); }));
    Definir_Acao(QStringLiteral("F11"), proteger([this] { Label32Click(); }));
    Definir_Acao(QStringLiteral("CTRL+F9"), proteger([this] { lb_fechar_contaClick(); }));
    Definir_Acao(QStringLiteral("CTRL+ENTER"), proteger([this] { Fechar_Pedido(1); }));
}

int Tform_mesas::exibir(QDialog &d, int opacidade) { return Exibir_Sobre_Sombra(d, kSombraMapa, opacidade); }

void Tform_mesas::avisar(const QString &mensagem, bool aviso) {
    if (aviso) dialogos().aviso(mensagem, kAtencao);
    else dialogos().informacao(mensagem, kAtencao);
}

qint64 Tform_mesas::checarMesa() {
    const QString texto = Combo_Mesa->currentText().trimmed();
    if (!E_Numero(texto)) {
        avisar(QStringLiteral("Informe o número ") + Salao().Rotulo_Mesa);
        return 0;
    }
    const QString mesa = Numero_Mesa_000(texto);
    Combo_Mesa->setEditText(mesa);
    const qint64 pedido = Pedido_Aberto_Mesa(mesa);
    if (mesa == mesaExibida_ && exibida_.cd_pedido != 0 && pedido != exibida_.cd_pedido) {
        // The order on the grid was closed on another workstation since it was drawn (and the
        // table perhaps opened again): the grid shows what the table holds now, then why.
        TResumoMesa agora;
        agora.cd_pedido = pedido;
        redesenharMesa(agora);
        avisar(Mensagem_Mesa_Fechada(), true);
        Combo_Mesa->setFocus();
        return 0;
    }
    if (pedido == 0) {
        avisar(QStringLiteral("Não encontrado."));
        return 0;
    }
    Salao().Cd_Pedido_Mesa = pedido;
    return pedido;
}

// ---- code box and launch

// A product the register left without a price is told by its name where it is looked up, with
// the entry emptied and the focus back in the code for the next one; a price the operator may
// type is left to the launch, which sends him to its box.
bool Tform_mesas::recusarSemPreco(const QString &nome, const QString &preco) {
    const TRecusaPreco r = Recusar_Preco_Venda(nome, Texto_Para_Moeda(preco).value_or(Currency{}), edit_Unitario->isEnabled());
    if (!r || r.digitarPreco) return false;
    avisar(r.mensagem);
    limparEntrada();
    edit_Codigo->setFocus();
    return true;
}

bool Tform_mesas::aplicarProduto(const TProdutoMesa &p) {
    QString preco = Texto_Valor(p.venda);
    if (p.doisPrecos()) {
        Tform_selecionar_preco f(this);
        f.bt_preco1->setText(QStringLiteral("R$ ") + Texto_Valor(p.venda));
        f.bt_preco1->Hint = Texto_Valor(p.venda);
        f.bt_preco2->setText(QStringLiteral("R$ ") + Texto_Valor(p.preco2));
        f.bt_preco2->Hint = Texto_Valor(p.preco2);
        f.Hint = Texto_Valor(p.venda);
        exibir(f, 220);
        preco = f.Hint;
    }
    if (recusarSemPreco(p.nome, preco)) return false;
    edit_Codigo->setText(p.codigo);
    lb_descricao->setText(p.nome);
    edit_Unitario->setText(preco);
    if (!E_Numero(edit_Qtd->text().trimmed())) edit_Qtd->setText(QStringLiteral("1"));
    return true;
}

void Tform_mesas::edit_CodigoKeyDown() {
    Proteger([this] {
        const QString texto = edit_Codigo->text().trimmed().toUpper();
        if (texto == QLatin1String("COUVERT")) {
            const TResultadoCouvert c = Lancar_Couvert_Manual(Combo_Mesa->currentText(), combo_Garcon->currentText(), [this](Currency) {
                Tform_qtd_couvert f(this);
                exibir(f, 248);
                return Salao().Qtd_Couvert;
            });
            if (c.resultado == TCouvertManual::Recusado) {
                avisar(c.mensagem);
                return;
            }
            if (c.resultado == TCouvertManual::Lancado) {
                Combo_MesaExit();
                edit_Codigo->clear();
                digitacao_.Marcar();
                edit_Codigo->setFocus();
                return;
            }
        }
        if (E_Numero(texto)) edit_Codigo->setText(Numero_Com_Digitos(texto, 6));
        if (const auto p = Procurar_Produto_Mesa(edit_Codigo->text())) {
            if (aplicarProduto(*p)) edit_Qtd->setFocus();
            return;
        }
        Busca_Produto().Preparar(edit_Codigo->text());
        buscaRecusada_ = false;
        Tform_procurar_produtos busca(this);
        exibir(busca, 220);
        show();
        if (buscaRecusada_) edit_Codigo->setFocus();
        else edit_Qtd->setFocus();
    });
}

QString Tform_mesas::Modo_Busca_Produto() const { return kModoMesa; }

void Tform_mesas::Responder_Busca_Produto(const QString &, const TProdutoEscolhido &produto) {
    buscaRecusada_ = recusarSemPreco(produto.nome, produto.preco);
    if (buscaRecusada_) return;
    edit_Codigo->setText(produto.codigo);
    lb_descricao->setText(produto.nome);
    edit_Unitario->setText(produto.preco);
    edit_Qtd->setText(produto.quantidade.isEmpty() ? QStringLiteral("1") : produto.quantidade);
}

void Tform_mesas::combo_GarconKeyDown() {
    Proteger([this] {
        if (Recusar_Quantidade_Mesa()) return;
        TLancamentoMesa l;
        l.mesa = Combo_Mesa->currentText();
        l.codigo = edit_Codigo->text();
        l.quantidade = edit_Qtd->text();
        l.unitario = edit_Unitario->text();
        l.unitarioHabilitado = edit_Unitario->isEnabled();
        l.obs = edit_obs->text();
        l.garcom = combo_Garcon->currentText();
        l.opcionais = Salao().ClientDataSet_Opcionais;
        l.escolherOpcionais = [this](const QString &) {
            Tform_lancar_complemento_opcional f(this);
            f.SetHint(edit_Codigo->text());
            exibir(f, 220);
            return Salao().ClientDataSet_Opcionais;
        };
        l.perguntarCouvert = [this](Currency) {
            Tform_qtd_couvert f(this);
            exibir(f, 248);
            return Salao().Qtd_Couvert;
        };
        l.perguntarCliente = [this] { return Pedir_Texto(QStringLiteral("Informe o nome do CLIENTE:")).value_or(QString()); };
        l.perguntarComanda = [this] {
            Tform_numero_comanda f(this);
            exibir(f, 248);
            return Salao().Numero_Comanda_Mesa;
        };
        const TResultadoLancamento r = Lancar_Item_Mesa(l);
        if (!r.lancado) {
            if (r.foco == QLatin1String("unitario")) {
                edit_Unitario->setFocus();
                edit_Unitario->selectAll();
                return;
            }
            if (r.mensagem.isEmpty()) return;
            avisar(r.mensagem, r.aviso);
            if (r.descartarItem) {
                edit_Codigo->clear();
                lb_descricao->clear();
                edit_Qtd->setText(QStringLiteral("1"));
                edit_Unitario->setText(QStringLiteral("0,00"));
            }
            // As at the look-up: the entry emptied for the next product.
            if (r.semPreco) limparEntrada();
            if (r.foco == QLatin1String("mesa")) Combo_Mesa->setFocus();
            else if (r.foco == QLatin1String("codigo")) edit_Codigo->setFocus();
            else if (r.foco == QLatin1String("garcom")) combo_Garcon->setFocus();
            else if (r.foco == QLatin1String("qtd")) {
                edit_Qtd->setFocus();
                edit_Qtd->selectAll();
            }
            return;
        }
        Combo_Mesa->setEditText(r.mesa);
        if (ini(kIni_LANCAMENTO_SEM_GARCOM) == QLatin1String("0") && ini(kIni_GARCOM_MESA) == QLatin1String("CODIGO"))
            combo_Garcon->setEditText(r.garcom);
        Abrir_Mesa(r.mesa, QStringLiteral("1 - ABRIR"));
        Salao().ClientDataSet_Opcionais.clear();
        Calcular_Total();

        Tform_confirmacao_lancamento confirma(this);
        QString linha = r.quantidade + QLatin1Char(' ') + lb_descricao->text() + QLatin1Char('\n');
        if (!edit_obs->text().trimmed().isEmpty()) linha += QLatin1Char('(') + edit_obs->text().trimmed() + QLatin1Char(')');
        confirma.lb_descricao->setText(linha);
        // A launch without a waiter (the store accepts them) has no waiter line to show.
        if (!r.garcom.trimmed().isEmpty()) confirma.Label1->setText(confirma.Label1->text() + QStringLiteral("\nGarçom: ") + r.garcom);
        exibir(confirma, 220);

        edit_Codigo->clear();
        edit_obs->clear();
        edit_Qtd->setText(QStringLiteral("1"));
        edit_Unitario->setText(QStringLiteral("0,00"));
        digitacao_.Marcar();
        if (ini(kIni_GARCOM_MESA) == QLatin1String("SENHA")) {
            combo_Garcon->setEditText(QString());
            edit_senha->clear();
        }
        Combo_Mesa->setFocus();
        if (ini(kIni_IMP_AUTOMATICAMENTE_CI) == QLatin1String("1")) Label14Click(true);
    });
}

// ---- side column

void Tform_mesas::Label14Click(bool aposLancamento) {
    const qint64 pedido = checarMesa();
    if (pedido == 0) return;
    Imprimir_Ultimos_Mesa(pedido, variaveisTicket(), true, aposLancamento ? LoteMesa::Novos : LoteMesa::Ultimos);
}

void Tform_mesas::Label16Click() {
    const qint64 pedido = checarMesa();
    if (pedido == 0) return;
    Pedir_Conta_Mesa(pedido);
    Abrir_Mesa(Combo_Mesa->currentText(), QStringLiteral("3 - PISCAR"));
    Tform_mesas_imprimir f(this);
    f.Hint = QString::number(pedido);
    exibir(f, 220);
    Combo_Mesa->setFocus();
}

void Tform_mesas::lb_desbloquearClick() {
    const qint64 pedido = checarMesa();
    if (pedido == 0) return;
    Reativar_Mesa(pedido);
    Abrir_Mesa(Combo_Mesa->currentText(), QStringLiteral("1 - ABRIR"));
    Combo_Mesa->setFocus();
}

void Tform_mesas::lb_consumoClick() {
    const qint64 pedido = checarMesa();
    if (pedido == 0) return;
    const TConsumoMesa c = Consumo_Mesa(pedido);
    Tform_consumo_mesa f(this);
    f.lb_mesa->setText(Salao().Titulo_Mesa + QStringLiteral(": ") + Combo_Mesa->currentText());
    const auto celula = [](QTableWidget *g, int linha, int coluna, const QString &texto, bool direita) {
        auto *it = new QTableWidgetItem(texto);
        it->setTextAlignment((direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        g->setItem(linha, coluna, it);
    };
    f.grid_itens->setRowCount(static_cast<int>(c.itens.size()));
    for (int i = 0; i < static_cast<int>(c.itens.size()); ++i) {
        const TLinhaConsumo &l = c.itens[i];
        celula(f.grid_itens, i, 0, l.codigo, false);
        celula(f.grid_itens, i, 1, l.nome, false);
        celula(f.grid_itens, i, 2, Texto_Quantidade(l.qtd), true);
        celula(f.grid_itens, i, 3, Texto_Valor(l.unitario), true);
        celula(f.grid_itens, i, 4, Texto_Valor(l.total), true);
    }
    f.grid_pagamentos->setRowCount(static_cast<int>(c.parciais.size()));
    for (int i = 0; i < static_cast<int>(c.parciais.size()); ++i) {
        celula(f.grid_pagamentos, i, 0, c.parciais[i].forma, false);
        celula(f.grid_pagamentos, i, 1, Texto_Valor(c.parciais[i].valor), true);
    }
    f.lb_subtotal->setText(Texto_Valor(c.sub));
    f.lb_taxa->setText(Texto_Valor(c.taxa));
    f.lb_parcial->setText(Texto_Valor(c.parcial));
    f.lb_total_pagar->setText(Texto_Valor(c.aPagar()));
    exibir(f, 248);
}

void Tform_mesas::lb_fechar_contaClick() {
    // 0 is "Sim" on the settings screen: the fiscal module is on.
    Fechar_Pedido(Ler_Ini_Inteiro(Ini_Configuracoes(), kIni_HABILITAR_MODULO_NFE) == 1 ? 0 : 1);
}

void Tform_mesas::Fechar_Pedido(int emitirDocumento) {
    Proteger([&] {
        Fechamento().Emitir_Documento_Fiscal = emitirDocumento;
        if (!Usuario_Tem_Permissao(QStringLiteral("3.2.")) && !Pedir_Autorizacao(QStringLiteral("3.2."), kSombraMapa, 255, this))
            return;
        const qint64 pedido = checarMesa();
        if (pedido == 0) return;
        Combo_MesaExit();
        Mesa_Fechamento = Combo_Mesa->currentText();
        Combo_Mesa->lineEdit()->selectAll();
        // The table is this workstation's closing from here on, or the closing stops (closed or
        // being closed on another workstation).
        if (const QString recusa = Limpar_Tentativa_Fechamento(pedido); !recusa.isEmpty()) {
            Combo_MesaExit();
            avisar(recusa, true);
            Combo_Mesa->setFocus();
            return;
        }

        // The bill as the table holds it now: a launch of another workstation that landed since
        // the map was drawn is in it, and the map shows it too.
        const TPreparoFechamento p = Preparar_Fechamento_Mesa(pedido);
        if (p.conta.subtotal != valorHint(lb_sub) || p.conta.taxa != valorHint(lb_taxa)) Calcular_Total();
        const Currency sub = p.conta.subtotal;
        const Currency taxa = p.conta.taxa;
        TTeclasAdiantadas adiantadas(this);
        Tform_mesas_fim fim(this);
        fim.Preparar(pedido, sub, taxa, p.couvert, p.parciais, emitirDocumento);
        fim.Conta = p.conta;
        const int resultado = exibir(fim, 220);
        if (resultado != QDialog::Accepted) {
            Desfazer_Fechamento_Recusado(pedido);
            // A closing refused for a changed bill shows the new one.
            Calcular_Total();
            Combo_Mesa->setFocus();
            adiantadas.Entregar(Combo_Mesa);
            return;
        }
        TFechamentoPedido f;
        f.cd_pedido = pedido;
        f.mesa = Mesa_Fechamento;
        f.subtotal = sub;
        f.taxa = Salao().Valor_Taxa_Servico;
        f.total = Fechamento().Valor_Total_Pagar;
        f.troco = Valor_Texto(fim.lb_troco->Hint).value_or(Currency{});
        f.conta = p.conta;
        const QString falha = Concluir_Pedido_Fechado(f, fim.Lancamentos_Funcionario());
        if (!falha.isEmpty()) {
            Calcular_Total();
            avisar(falha, true);
            Combo_Mesa->setFocus();
            adiantadas.Entregar(Combo_Mesa);
            return;
        }

        Abrir_Mesa(Mesa_Fechamento, QStringLiteral("2 - FECHAR"));
        // The map waits for the next table's number: the closed table's number left in the box
        // went on with the operator's next Enter to the code box, and the next number typed
        // there was launched as a product on the table just closed.
        Combo_Mesa->setEditText(QString());
        Calcular_Total();  // zeros and an empty grid
        Combo_Mesa->setFocus();
        if (Ler_Ini_Inteiro(Ini_Configuracoes(), kIni_HABILITAR_MODULO_NFE) != 0 || Fechamento().Emitir_Documento_Fiscal == 0) {
            VariaveisConta &v = Variaveis_Conta();
            v.Rotulo_Mesa = Salao().Rotulo_Mesa;
            if (tickets::Quarenta_Colunas()) imprimir_pedido_MESA(QString::number(pedido), QStringLiteral("0"), v);
            else imprimir_pedido_MESA_32(QString::number(pedido), QStringLiteral("0"), v);
        }
        // The next table's number, typed while the closing still printed, lands in its box.
        adiantadas.Entregar(Combo_Mesa);
    });
}

void Tform_mesas::Mesas_Fechadas() {
    {
        Tform_mesas_contas_fechadas f(this);
        f.Hint = QString::number(Salao().Cd_Pedido_Mesa);
        exibir(f, 220);
    }
    // A reopened table is open again on the tiles.
    Mesas_Abertas();
    Calcular_Total();
}

void Tform_mesas::Buscar_Cliente() {
    Tform_buscar_cliente f(this);
    f.Hint = QString::number(Salao().Cd_Pedido_Mesa);
    f.Ao_Escolher = [this](const QString &numero) {
        Combo_Mesa->setEditText(numero);
        Combo_MesaExit();
        edit_Codigo->setFocus();
        edit_Codigo->selectAll();
    };
    exibir(f, 220);
}

void Tform_mesas::bt_transferenciaClick() {
    // No table can give items (none open, or each one in closing at another workstation): the
    // operator is told why, and no empty screen opens after the message.
    if (const TOrigemInicial inicial = Origem_Inicial_Transferencia(Numeros_Mesas_Abertas()); inicial.indice < 0) {
        Dizer_Sem_Origem(inicial);
        Combo_Mesa->setFocus();
        return;
    }
    {
        Tform_transferencia_mesa f(this);
        exibir(f, 255);
    }
    Mesas_Abertas();
    // The table on screen gave or took items: its grid and totals are read again, so what is
    // shown is what the table holds (an emptied origin shows empty).
    Calcular_Total();
}

void Tform_mesas::Panel8Click() {
    if (!Usuario_Tem_Permissao(QStringLiteral("3.2.")) && !Pedir_Autorizacao(QStringLiteral("3.2."), kSombraMapa, 255, this)) return;
    Tform_pagto_parcial f(this);
    exibir(f, 255);
}

void Tform_mesas::Label32Click() {
    if (!Usuario_Tem_Permissao(QStringLiteral("3.2.")) && !Pedir_Autorizacao(QStringLiteral("3.2."), kSombraMapa, 255, this)) return;
    Tform_opcao_comanda f(this);
    exibir(f, 248);
    Calcular_Total();
}

// ---- grid

void Tform_mesas::DBGrid1KeyDown() {
    Proteger([this] {
        const int linha = DBGrid1->currentRow();
        if (linha < 0 || DBGrid1->rowCount() == 0) return;
        const qint64 cd_desc = DBGrid1->item(linha, 0)->data(Qt::UserRole).toLongLong();
        if (!Pedir_Autorizacao(QStringLiteral("3.1."), kSombraMapa, 255, this)) return;
        if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"), kAtencao)) return;
        const QString motivo = Pedir_Texto(QStringLiteral("Informe o motivo do cancelamento: ")).value_or(QString());
        std::optional<Currency> quantidade;
        while (!quantidade) {
            const auto t = Pedir_Texto(QStringLiteral("Informe a quantidade:"));
            if (t && E_Numero(t->trimmed())) quantidade = Texto_Para_Moeda(t->trimmed());
        }
        const QString mesa = Combo_Mesa->currentText().trimmed();
        const TResultadoCancelamento r = Cancelar_Item_Mesa({cd_desc, *quantidade, motivo, mesa});
        if (!r.feito) return;
        if (r.mesaRemovida) Abrir_Mesa(mesa, QStringLiteral("2 - FECHAR"));
        Combo_Mesa->setFocus();
        Calcular_Total();
        Impressao_Cancelamento(cd_desc, Salao().Titulo_Mesa, variaveisTicket());
    });
}
