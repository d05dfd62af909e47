/*
 * Runs the order-pad sales screen: a typed number is resolved to the key of its open pad, the
 * pad's items are drawn, and launching, deleting, printing and closing work on that key. The key
 * lives in the shared Salao().Cd_Comanda_Atual, so it has to be set before Carregar_Pedido reads
 * it. Carregar_Pedido also keeps a snapshot of what it drew, numeroExibido_ and exibida_.
 * Registrar_item, avisarSeFechada and relerComandaExibida work from that snapshot to notice that
 * another workstation has closed or changed the pad.
 */
#include "floor/unit_comanda_restaurante.h"

#include "sales/salao.h"
#include "floor/temporizador.h"
#include "floor/unit_comanda_restaurante_fim.h"
#include "sales/unit_dialogos_salao.h"
#include "sales/unit_lancar_complemento_opcional.h"
#include "printing/conta_mesa.h"
#include "printing/recibo_pdv.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_teclas_adiantadas.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/registro/gravar_registro.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {
const QString kAtencao = QStringLiteral("ATENÇÃO");
} // namespace

Tform_comanda_restaurante::Tform_comanda_restaurante(QWidget *pai) : TFormVendaComanda(pai, TTelaVenda::Comanda) {
    setWindowTitle(QStringLiteral("Comanda"));
    Definir_Painel(QStringLiteral("F1"), QStringLiteral("Excluir item (F1)"), [this] { Excluir_Item(); });
    Definir_Painel(QStringLiteral("F2"), QStringLiteral("Nova comanda (F2)"), [this] { Nova_Comanda(); });
    Definir_Painel(QStringLiteral("F3"), QStringLiteral("Buscar produto (F3)"), [this] { Procurar_Produto(); });
    Definir_Painel(QStringLiteral("F4"), QStringLiteral("Login (F4)"), [this] { Abrir_Tela(QStringLiteral("Tform_login"), 240); });
    Definir_Painel(QStringLiteral("F5"), QStringLiteral("Cupons emitidos  (F5)"),
                   [this] { Abrir_Tela(QStringLiteral("Tform_pdv_notas_restaurante"), 240); });
    Definir_Painel(QStringLiteral("F6"), QStringLiteral("Financeiro (F6)"), [this] { Abrir_Tela(QStringLiteral("Tform_menu_fundo_caixa"), 240); });
    Definir_Painel(QStringLiteral("F7"), QStringLiteral("Imprimir (F7)"), [this] { bt_imprimirClick(); });
    Definir_Painel(QStringLiteral("F9"), QStringLiteral("Fechamento (F9)"), [this] { Fechamento(); });
    Painel(QStringLiteral("F6"))->setObjectName(QStringLiteral("bt_financeiro"));
    Painel(QStringLiteral("F7"))->setObjectName(QStringLiteral("bt_imprimir"));
    Painel(QStringLiteral("F9"))->setObjectName(QStringLiteral("bt_fechamento"));

    Timer2 = new TTemporizador(10000, true, this);
    Timer2->OnTimer = [this] { Proteger([this] { Carregar_Comanda_Abertas(); }); };
    connect(ListView1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *i) { Proteger([this, i] { Selecionar_Comanda(i ? i->text() : QString()); }); });
    // eventFilter depends on both boxes being watched: leaving the pad number triggers the lookup,
    // leaving the quantity its reformatting.
    edit_comanda->installEventFilter(this);
    edit_quantidade->installEventFilter(this);
}

void Tform_comanda_restaurante::FormShow() {
    TFormVendaComanda::FormShow();
    Carregar_Comanda_Abertas();
    Limpar_Form();
    Focar(edit_comanda);
}

// Drops the current key and item number and resets the entry, the total and the grid heading. The
// pad number box isn't set here, so Fechar_Pedido clears it itself after calling this.
void Tform_comanda_restaurante::Limpar_Form() {
    Venda_Comanda().Vendedor_Venda = QStringLiteral("LOJA");
    Item_Atual = 0;
    Salao().Cd_Comanda_Atual = 0;
    Venda_Comanda().Empresa_Frase = Ler_Ini(Ini_Configuracoes(), kIni_FRASE_EMPRESA);
    lb_caixa->setText(QStringLiteral("CAIXA LIVRE"));
    Limpar_Entrada();
    Definir_Total(Currency{});
    Cabecalho();
}

void Tform_comanda_restaurante::Carregar_Comanda_Abertas() {
    ListView1->clear();
    // Carriage returns in the legend become line feeds in the icon's text. That same text comes
    // back through Selecionar_Comanda, where Numero_Da_Legenda takes the pad number out of it.
    for (const TComandaAberta &c : Listar_Comandas_Abertas()) ListView1->addItem(c.legenda().replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void Tform_comanda_restaurante::Selecionar_Comanda(const QString &legenda) {
    if (legenda.isEmpty()) return;
    edit_comanda->setText(Numero_Da_Legenda(legenda));
    edit_comandaExit();
}

// The key is zeroed first, so text that is no number selects no pad instead of keeping the
// previous one. A key of 0 stands for "no open pad" throughout this screen.
void Tform_comanda_restaurante::resolver() {
    Salao().Cd_Comanda_Atual = 0;
    if (!E_Numero(edit_comanda->text().trimmed())) return;
    edit_comanda->setText(Numero_Comanda_000(edit_comanda->text()));
    Salao().Cd_Comanda_Atual = Comanda_Aberta(edit_comanda->text());
}

void Tform_comanda_restaurante::edit_comandaExit() {
    resolver();
    Carregar_Pedido();
}

// Draws the pad whose key is already in Salao(), so callers resolve the number first. Each item
// overwrites the caption and the item total, leaving the last one on view: items of 10,00 and 5,50
// give a total of 15,50 and the second one's description. A pad without items skips the loop and
// the caption stays, which is why Nova_Comanda sets it beforehand.
void Tform_comanda_restaurante::Carregar_Pedido() {
    Cabecalho();
    Currency soma;
    const std::vector<TItemVenda> itens = Itens_Comanda(Salao().Cd_Comanda_Atual);
    numeroExibido_ = Numero_Comanda_000(edit_comanda->text().trimmed());
    // The snapshot is made from the same item list that is drawn below, so later comparisons are
    // against what the operator sees and not against a second read.
    exibida_ = Resumo_Comanda(Salao().Cd_Comanda_Atual, itens);
    for (const TItemVenda &i : itens) {
        Item_Atual = i.item;
        Adicionar_Item(i.item, i.codigo, i.descricao, Quantidade_Exibida(i.quantidade), i.unitario, i.total);
        lb_caixa->setText(i.descricao);
        edit_total->setText(i.total.formatQ(2));
        edit_unitario->setText(QStringLiteral("0,00"));
        soma += i.total;
    }
    Definir_Total(soma);
}

// Collects the entry boxes and two callbacks into one request and lets Lancar_Item_Comanda do the
// writing. The callbacks let it ask for the customer's name or the extras without knowing this
// screen. On refusal the result says where the focus belongs and whether the typed item is
// dropped.
void Tform_comanda_restaurante::Registrar_item() {
    if (Recusar_Quantidade()) return;
    TLancamentoComanda l;
    l.comanda = edit_comanda->text();
    l.codigo = edit_codigo->text();
    l.quantidade = edit_quantidade->text();
    l.unitario = edit_unitario->text();
    l.obs = Obs_Proximo_Item;
    l.unitarioHabilitado = edit_unitario->isEnabled();
    // The drawn pad's key goes along only while the box still holds the drawn number; for another
    // number it would name the wrong pad.
    if (Numero_Comanda_000(l.comanda.trimmed()) == numeroExibido_) l.comandaTela = exibida_.cd_pedido;
    l.perguntarCliente = [this] { return Pedir_Texto(QStringLiteral("Informe o nome do CLIENTE:")); };
    l.escolherOpcionais = [this](const QString &codigo) {
        // The extras dialog leaves its picks in a shared list. It is emptied before, so old picks
        // don't count, and again after the copy, so the next item doesn't inherit these.
        Salao().ClientDataSet_Opcionais.clear();
        Tform_lancar_complemento_opcional f(this);
        f.SetHint(codigo);
        Exibir(f, 220);
        std::vector<TOpcionalEscolhido> v = Salao().ClientDataSet_Opcionais;
        Salao().ClientDataSet_Opcionais.clear();
        return v;
    };
    const TResultadoComanda r = Lancar_Item_Comanda(l);
    if (!r.lancado) {
        if (r.foco == QLatin1String("comanda")) edit_comanda->setText(r.comanda);
        // The pad shown was closed elsewhere: the screen shows what the number holds now, then why.
        if (r.comandaFechada) {
            edit_comandaExit();
            Carregar_Comanda_Abertas();
        }
        Recusar(r);
        if (r.descartarItem) Limpar_Entrada();
        return;
    }
    // The note belongs to a single item and is cleared here once that item is written; a refused
    // launch returns before this point.
    Obs_Proximo_Item.clear();
    edit_comanda->setText(r.comanda);
    // Stored before Carregar_Pedido, which draws whatever key it finds here. When this item has
    // just opened the pad, the lookup made on leaving the number box could not have found it.
    Salao().Cd_Comanda_Atual = r.cd_pedido;
    if (r.criada) Carregar_Comanda_Abertas();
    Carregar_Pedido();
    Limpar_Entrada();
    Focar(edit_codigo);
}

// Reads the pad again before closing it, so the total handed to the closing dialog comes from the
// items stored now and not from an older drawing. A pad closed elsewhere stops here with a
// message, and a zero total is refused.
void Tform_comanda_restaurante::Fechar_Pedido() {
    if (avisarSeFechada()) return;
    edit_comandaExit();
    const Currency total = Total();
    if (total == Currency{}) {
        Avisar(QStringLiteral("Adicione um item na comanda antes de finalizar."));
        Focar(edit_comanda);
        return;
    }
    // Key and number are copied so that the dialog and the steps after it work on the same pad,
    // whatever happens to the shared key or the box meanwhile.
    const qint64 chave = Salao().Cd_Comanda_Atual;
    const QString numero = edit_comanda->text();
    Venda_Comanda().Numero_Comanda_Fechamento = numero;
    TTeclasAdiantadas adiantadas(this);
    int ok = QDialog::Rejected;
    {
        Tform_comanda_restaurante_fim f(this);
        // Must be set before the dialog runs, since its Pix identifier, its save and its undo of
        // pending notes all use this key.
        f.Cd_Comanda_Atual = chave;
        f.Preparar(total, Venda_Comanda().Vendedor_Venda, Item_Atual, Emitir_Documento_Fiscal);
        ok = Exibir_Fechamento(f);
    }
    if (ok != QDialog::Accepted) {
        // A closing refused (the bill changed, the pad closed or being closed elsewhere) leaves the
        // screen on what the pad holds now, not on the total it was refused for.
        edit_comandaExit();
        Carregar_Comanda_Abertas();
        Focar(edit_comanda);
        adiantadas.Entregar(edit_comanda);
        return;
    }
    // Comes before Limpar_Form and only after an accepted closing; a cancelled or refused one has
    // returned above.
    Concluir_Fechamento_Comanda(chave, numero);
    Limpar_Form();
    Carregar_Comanda_Abertas();
    edit_comanda->clear();
    edit_comanda->setFocus();
    // The next pad's number, typed while the closing still printed, lands here.
    adiantadas.Entregar(edit_comanda);
}

// Looks the number up afresh, so the receipt is for the number in the box even if the field hasn't
// been left yet. Without an open pad nothing is printed.
void Tform_comanda_restaurante::bt_imprimirClick() {
    Salao().Cd_Comanda_Atual = 0;
    resolver();
    if (Salao().Cd_Comanda_Atual == 0) return;
    Variaveis_Conta().Imprimir_Sem_Perguntar = true;
    Imprimir_Recibo_Pdv_Tamanho(TipoReciboPdv::Comanda, QString::number(Salao().Cd_Comanda_Atual), Variaveis_Conta());
}

void Tform_comanda_restaurante::Nova_Comanda() {
    lb_caixa->setText(QStringLiteral("CAIXA LIVRE"));
    // "000" goes through the ordinary lookup, which replaces the previous pad's rows, total and
    // snapshot in one step.
    edit_comanda->setText(QStringLiteral("000"));
    edit_comandaExit();
    Focar(edit_comanda);
    Limpar_Entrada();
}

void Tform_comanda_restaurante::Excluir_Item() {
    resolver();
    Tform_excluir_item f(this);
    f.SetHint(QStringLiteral("COMANDA"));
    Exibir(f, 240);
    if (f.Comanda_Encerrada) Carregar_Comanda_Abertas();
    // Redrawn whether or not an item was removed; the icons above are reloaded only when the
    // dialog reports that the pad was ended.
    Carregar_Pedido();
}

void Tform_comanda_restaurante::Ao_Sair() {
    // Pending notes of a pad still open are what a closing left behind; a closed pad's stay.
    const qint64 chave = Salao().Cd_Comanda_Atual;
    if (chave != 0) {
        // Asks the database whether the pad is still open, because another workstation may have
        // closed it since it was drawn.
        auto q = Abrir_Consulta(QStringLiteral("select count(*) from comanda where aberto = 1 and cd_pedido = ?"), {chave});
        if (q->Fields(0).AsInteger() > 0) {
            Modo_Nuvem().Replicar_Nuvem = 1;
            Excluir_Registro(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("cd_pedido_comanda"), TValorSql::Inteiro(chave));
        }
    }
}

// Reformats only when the decimal comma is the first or second character: "1,5" and ",5" go
// through Quantidade_Exibida, while "2" and "10,5" stay as typed. Text that is no number is left
// alone.
void Tform_comanda_restaurante::reformatarQuantidade() {
    const QString t = edit_quantidade->text().trimmed();
    if (!E_Numero(t)) return;
    if ((t.size() > 1 && t.at(1) == QLatin1Char(',')) || t.startsWith(QLatin1Char(',')))
        edit_quantidade->setText(Quantidade_Exibida(t));
}

bool Tform_comanda_restaurante::Tecla_Propria(QKeyEvent *e) {
    if ((e->modifiers() & Qt::ControlModifier) && e->key() == Qt::Key_P) {
        Abrir_Tela(QStringLiteral("Tform_buscar_cliente_COMANDA"), 240);
        // The dialog can give a pad a customer name, so the icons are read again.
        Carregar_Comanda_Abertas();
        return true;
    }
    return false;
}

// Compares the key drawn with the one the number has now. If key 340 was drawn, a result of 340
// means nothing happened, 0 means the pad was closed, and 355 means it was closed and the number
// opened again; the message is told which of the two. With no pad drawn, or another number typed,
// there is nothing to compare.
bool Tform_comanda_restaurante::avisarSeFechada() {
    const QString numero = Numero_Comanda_000(edit_comanda->text().trimmed());
    if (exibida_.cd_pedido == 0 || numero != numeroExibido_) return false;
    const qint64 aberta = Comanda_Aberta(numero);
    if (aberta == exibida_.cd_pedido) return false;
    // Redrawing before the message renews the snapshot, so the focus change caused by the message
    // box doesn't report the same closing twice.
    edit_comandaExit();
    Carregar_Comanda_Abertas();
    Avisar(Mensagem_Comanda_Fechada_Outra_Estacao(numero, aberta != 0));
    Focar(edit_comanda);
    return true;
}

void Tform_comanda_restaurante::relerComandaExibida() {
    if (!isVisible() || !isActiveWindow() || numeroExibido_.isEmpty()) return;
    // A number being typed is resolved when its field is left.
    if (Numero_Comanda_000(edit_comanda->text().trimmed()) != numeroExibido_) return;
    const TResumoComanda agora = Ler_Resumo_Comanda(numeroExibido_);
    if (agora == exibida_) return;
    // Worked out, like the copy of the number below, before edit_comandaExit overwrites the
    // snapshot. Changed figures under the same key are redrawn silently; only a drawn pad whose
    // key is gone or replaced brings the message.
    const bool fechada = exibida_.cd_pedido != 0 && agora.cd_pedido != exibida_.cd_pedido;
    const QString numero = numeroExibido_;
    edit_comandaExit();
    if (!fechada) return;
    Carregar_Comanda_Abertas();
    Avisar(Mensagem_Comanda_Fechada_Outra_Estacao(numero, agora.cd_pedido != 0));
}

void Tform_comanda_restaurante::changeEvent(QEvent *e) {
    TFormVendaComanda::changeEvent(e);
    // Qt sends this event on losing activation too, and only coming back to the front calls for a
    // re-read.
    if (e->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    // After the activation has been handled: the message box the re-read may show is a window of
    // its own.
    QTimer::singleShot(0, this, [this] {
        try {
            relerComandaExibida();
        } catch (const ErroBanco &) {
            // The screen stays as it was; the next action reads the pad again.
        }
    });
}

bool Tform_comanda_restaurante::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::FocusOut) {
        if (o == edit_comanda) Proteger([this] {
            // avisarSeFechada has already redrawn the pad when it returns true, so a second lookup
            // is skipped.
            if (!avisarSeFechada()) edit_comandaExit();
        });
        if (o == edit_quantidade) reformatarQuantidade();
    }
    if (o == edit_comanda && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ControlModifier)) {
            // Without a pad number there is nothing a product could go onto. An Enter here is one
            // more than the closing before took (the closing's questions are answered with Enter,
            // often ahead of the screen): it keeps the box, so the next pad number lands in it
            // and not in "Código", where it would be searched as a product.
            if (edit_comanda->text().trimmed().isEmpty()) {
                edit_comanda->selectAll();
                return true;
            }
            // Enter only moves the focus; the lookup follows from the FocusOut that this causes in
            // the number box.
            Focar(edit_codigo);
            return true;
        }
    }
    return TFormVendaComanda::eventFilter(o, e);
}
