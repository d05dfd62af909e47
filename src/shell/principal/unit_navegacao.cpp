/*
 * Turns button clicks, single-key shortcuts and clicks on the titled blocks of the main window
 * into screens opened by class name. TNavegacaoPrincipal is a child of the window and filters its
 * events and those of the blocks. Menu and entry clicks go through abrir, which handles the centre
 * panel and the shade around a modal screen; sale entries pass the sales gates first.
 * Portao_Inicio runs the login and the opening steps once, and Ativacao reads the cash and day
 * state again when the window is activated. Callbacks set in the constructor let the day services
 * and the exception policy act on the window.
 */
#include "shell/principal/unit_navegacao.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/banco/dm2.h"
#include "shell/principal/encerramento.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/nome_software.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/operadores/login.h"
#include "shell/banco/movimento.h"
#include "shell/comum/pasta_programa.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/portoes_venda.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/unit_abrir_pagina_link.h"
#include "shell/operadores/unit_login.h"
#include "shell/principal/registro_telas.h"
#include "shell/principal/unit_principal.h"
#include "shell/operadores/unit_senha.h"
#include "shell/controles/unit_sombra.h"
#include "shell/inicio/unit_tela_servidor.h"
#include "shell/operadores/usuarios.h"
#include "shell/comum/variaveis_globais.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTimer>

namespace {

// Each tick runs the jobs that subsystems registered for the timer's name.
QTimer *temporizador(QObject *dono, const QString &nome, int intervalo, bool ativo) {
    auto *t = new QTimer(dono);
    t->setObjectName(nome);
    t->setInterval(intervalo);
    // The lambda keeps its own copy of the name, and using the timer as context ends the
    // connection with it.
    QObject::connect(t, &QTimer::timeout, t, [nome] { Proteger([&nome] { Registro_Tarefas().Executar_Tarefas(nome); }); });
    if (ativo) t->start();
    return t;
}

// The flag drops first because the close handling in eventFilter asks its question only while it
// is not 0.
void encerrarPrograma() {
    Variaveis().principal.Programa_Ativo = 0;
    QCoreApplication::quit();
}

}  // namespace

// Looks among direct children only, and gives null when Anexar_Navegacao has not run for this
// window.
TNavegacaoPrincipal *TNavegacaoPrincipal::De(Tform_principal &principal) {
    return principal.findChild<TNavegacaoPrincipal *>(QString(), Qt::FindDirectChildrenOnly);
}

TNavegacaoPrincipal::TNavegacaoPrincipal(Tform_principal &principal) : QObject(&principal), p_(principal) {
    // Only the ping starts at once. The one-second timer and the comanda timer wait for the login,
    // which starts them through its callbacks.
    timer_ping = temporizador(&p_, kTimerPing, 5000, true);
    timer_1segundo = temporizador(&p_, kTimer1Segundo, 1000, false);
    Timer_Imprimir_ComandaEletronica = temporizador(&p_, kTimerComandaEletronica, 9000, false);
    Timer_End_Thread = temporizador(&p_, kTimerEndThread, 10000, false);

    // Matched by position with p_.botoes, so reordering either side rebinds the buttons. The loop
    // stops at the shorter of the two.
    const BotaoPrincipal ordem[] = {BotaoPrincipal::Cadastros, BotaoPrincipal::Caixa, BotaoPrincipal::Financeiro,
                                    BotaoPrincipal::Atendimento, BotaoPrincipal::Pedidos, BotaoPrincipal::Relatorios,
                                    BotaoPrincipal::Sistema, BotaoPrincipal::Login, BotaoPrincipal::Encerrar};
    for (std::size_t i = 0; i < p_.botoes.size() && i < std::size(ordem); ++i) {
        QPushButton *b = p_.botoes[i];
        if (ordem[i] == BotaoPrincipal::Encerrar) continue;  // the window closes itself (close question below)
        const BotaoPrincipal botao = ordem[i];
        connect(b, &QPushButton::clicked, this, [this, botao] { Proteger([&] { Clicar_Botao(botao); }); });
    }

    for (QFrame *painel : {p_.p_centro_food, p_.p_centro_store}) {
        for (QFrame *bloco : painel->findChildren<QFrame *>(QStringLiteral("bloco"))) {
            auto *titulo = bloco->findChild<QLabel *>(QStringLiteral("titulo_bloco"));
            if (!titulo) continue;
            // The title text becomes the key, trailing spaces included, so "ENCERRAR MOVIMENTO "
            // must be written with its space everywhere. The tables block is recognised by its
            // label object instead, and answers to MESAS whatever it displays.
            const QString nome = titulo == p_.lb_mesas ? QStringLiteral("MESAS") : titulo->text();
            entradas_.emplace(nome, bloco);
            bloco->setProperty("entrada", nome);
            bloco->installEventFilter(this);
            // The children carry the name and the filter too, because a click is delivered first
            // to the widget under the pointer and a child that accepts it would hide it from the
            // block.
            for (QWidget *w : bloco->findChildren<QWidget *>()) {
                w->setProperty("entrada", nome);
                w->installEventFilter(this);
            }
        }
    }
    // Until an operator logs in, the entries that need a permission stay off.
    for (const char *t : {"CADASTRO DE PRODUTOS", "CONFIGURAÇÕES DO SISTEMA", "MOVIMENTO DO CAIXA", "ENCERRAR MOVIMENTO "})
        habilitar(QString::fromUtf8(t), false);

    p_.installEventFilter(this);

    // These callbacks sit in a shared service object and may be called after this one is gone; the
    // QPointer then reads null and they do nothing.
    QPointer<TNavegacaoPrincipal> eu(this);
    Servicos_Dia().Encerrar_Movimento_Principal = [eu] {
        // Goes through the entry like a click, so a disabled entry refuses this route as well.
        if (eu) eu->Clicar_Entrada(QStringLiteral("ENCERRAR MOVIMENTO "));
    };
    Servicos_Dia().Apos_Encerramento = [eu] {
        if (!eu) return;
        // Status line and entry are set here because Ativacao leaves both alone when the stored
        // day state already agrees with the database.
        eu->p_.lb_software->setText(Variaveis().principal.Texto_Status + QStringLiteral("  - IP: ") + IP_Local());
        eu->habilitar(QStringLiteral("ENCERRAR MOVIMENTO "), false);
        eu->Ativacao();
    };
    Servicos_Dia().Apos_Abertura_Movimento = [eu] {
        if (!eu) return;
        eu->p_.lb_software->setText(Variaveis().principal.Texto_Status + QStringLiteral("  - IP: ") + IP_Local());
        eu->habilitar(QStringLiteral("ENCERRAR MOVIMENTO "), Variaveis().movimento.Movimento_Aberto);
    };

    TAcoesPolitica a;
    a.Tem_Internet = [] { return Tem_Internet(); };
    a.Nuvem_Conectada = [] { return Nuvem_Conectada(); };
    a.Conectar_Nuvem = [] { Conexao_Nuvem().open(); };
    a.Fechar_Nuvem = [] { Conexao_Nuvem().close(); };
    a.Mostrar_Sem_Internet = [this] { p_.lb_sem_internet->show(); };
    a.Parar_Timers = [this] {
        p_.timer_sleep_quenzo->stop();
        Timer_Imprimir_ComandaEletronica->stop();
    };
    a.Fechar_Banco_Local = [] {
        if (DM2) DM2->banco.Close();
    };
    a.Reconectar_Banco_Local = [] {
        // A running transaction refuses the reconnection and the database is left untouched. True
        // means Open came back without throwing.
        if (!DM2 || DM2->IBTransaction1.InTransaction()) return false;
        DM2->banco.Open();
        return true;
    };
    a.Encerrar_Aplicacao = [] { QCoreApplication::quit(); };
    Politica_Excecoes().Definir_Acoes(std::move(a));
}

TArmazemMovimento &TNavegacaoPrincipal::armazem() { return p_.inicializacao().armazem(); }

// Any value other than "p_centro_store" selects the food panel.
QWidget *TNavegacaoPrincipal::painelCentro() const {
    return Variaveis().principal.Painel_Centro == QLatin1String("p_centro_store") ? p_.p_centro_store : p_.p_centro_food;
}

// One title may belong to several blocks, for instance one in each centre panel. An unknown title
// gives an empty list, so habilitar then does nothing.
std::vector<QFrame *> TNavegacaoPrincipal::Entradas(const QString &titulo) const {
    std::vector<QFrame *> r;
    auto [a, b] = entradas_.equal_range(titulo);
    for (; a != b; ++a) r.push_back(a->second);
    return r;
}

void TNavegacaoPrincipal::habilitar(const QString &titulo, bool ativo) {
    for (QFrame *f : Entradas(titulo)) f->setEnabled(ativo);
}

int TNavegacaoPrincipal::abrirTela(const QString &tela) { return Registro_Telas().Abrir(tela, &p_); }

// Opens a modal screen and returns its result. A sombra of 0 means no shade, and an opacidade of 0
// leaves the shade's opacity alone: the registration menu passes 1, 190, true, which is shade 1 at
// 190 with the centre panel hidden.
int TNavegacaoPrincipal::abrir(const QString &tela, int sombra, int opacidade, bool esconderPainel) {
    // Taken once and kept across the call, so the panel that was hidden is the one shown again
    // even if the setting changes meanwhile.
    QWidget *painel = painelCentro();
    if (esconderPainel) painel->hide();
    Tform_sombra *s = sombra > 0 ? Sombra(sombra) : nullptr;
    if (s) {
        s->show();
        if (opacidade > 0) s->definirOpacidade(opacidade);
    }
    int r = QDialog::Rejected;
    try {
        r = abrirTela(tela);
    } catch (...) {
        // The overlay stays, as the screen failed to open; Esc hides it.
        if (esconderPainel) painel->show();
        throw;
    }
    if (s) s->hide();
    if (esconderPainel) painel->show();
    return r;
}

bool TNavegacaoPrincipal::abrirCaixa(bool esconderPainel) {
    return abrir(QStringLiteral("Tform_abertura_caixa"), 1, 0, esconderPainel) == QDialog::Accepted;
}

void TNavegacaoPrincipal::entradaVenda(const QString &tela, int sombra) {
    TServicosPortoes s;
    s.Abrir_Contingencia = [this] { abrir(QStringLiteral("Tform_contingencia"), 2, 0, false); };
    s.Abrir_Caixa = [this](bool esconder) { return abrirCaixa(esconder); };
    TPortoesVenda portoes(armazem(), s);
    if (!portoes.Todos()) return;
    abrir(tela, sombra, 0, false);
}

// Runs the login dialog over shade 1 and tells whether it was accepted. The dialog does not touch
// the main window itself; it calls the actions filled in below for timers, permissions, labels and
// follow-up screens.
bool TNavegacaoPrincipal::login(int opacidade) {
    TAcoesLogin a;
    a.Timer_1segundo = [this](bool ativo) { ativo ? timer_1segundo->start() : timer_1segundo->stop(); };
    a.Ativar_Timer_Comanda = [this] { Timer_Imprimir_ComandaEletronica->start(); };
    // Permissions cover three entries. The fourth one, closing the day, depends on whether a day
    // is open and is set by Aplicar_Fechamento.
    a.Aplicar_Permissoes = [this](const TEntradasPermissao &e) {
        habilitar(QStringLiteral("CADASTRO DE PRODUTOS"), e.produtos);
        habilitar(QStringLiteral("CONFIGURAÇÕES DO SISTEMA"), e.configuracoes);
        habilitar(QStringLiteral("MOVIMENTO DO CAIXA"), e.movimento_caixa);
    };
    a.Mostrar_Operador = [this](const QString &t) { p_.lb_user->setText(t); };
    a.Aplicar_Fechamento = [this](const TFechamentoLogin &f) {
        p_.lb_software->setText(f.lb_software);
        habilitar(QStringLiteral("ENCERRAR MOVIMENTO "), f.movimento_aberto);
    };
    a.Encerramento_Dia_Anterior = [this](const TFechamentoLogin &f) {
        // The texts are stored before the closing screen opens, so they are in place while it
        // runs.
        Servicos_Dia().lb_encerramento = f.lb_encerramento;
        Servicos_Dia().lb_data_nova = f.lb_data_nova;
        abrir(QStringLiteral("Tform_encerramento_caixa"), 2, 0, false);
    };
    a.Abrir_Novidades = [this](const QString &pagina) {
        Tform_abrir_pagina_link f(&p_);
        f.SetHint(pagina);
        f.bt_nao_exibir->show();
        f.exec();
    };
    a.Configurar_Rede = [this] {
        Tform_sombra *s = Sombra(2);
        if (s) s->show();
        // Built directly and not through the registry, since it needs the movement store as an
        // argument.
        Tform_tela_servidor f(armazem(), &p_);
        const bool ok = f.exec() == QDialog::Accepted;
        if (s) s->hide();
        return ok;
    };
    a.Encerrar_Programa = [] { encerrarPrograma(); };

    Tform_sombra *s = Sombra(1);
    if (s) {
        s->show();
        s->definirOpacidade(opacidade);
    }
    bool ok = false;
    {
        // The actions move into the dialog, and the inner block destroys it before the shade is
        // hidden.
        Tform_login f(&p_, std::move(a));
        ok = f.exec() == QDialog::Accepted;
    }
    if (s) s->hide();
    return ok;
}

// Runs the start sequence once: login, company record, cash opening and, in PDV mode, the sale
// screen. False is returned only when the login is refused, and the program is then already told
// to quit.
bool TNavegacaoPrincipal::Portao_Inicio() {
    if (portaoFeito_) return true;
    // Set before the login, whose event loop could bring a second call here; that call returns
    // true at once instead of opening another login.
    portaoFeito_ = true;
    p_.timer_sleep_quenzo->stop();
    p_.setEnabled(true);
    QWidget *painel = painelCentro();
    painel->hide();
    const bool ok = login(240);
    painel->show();
    if (!ok) {
        encerrarPrograma();
        return false;
    }
    // Handles what is pending, such as repainting the panel just shown, before the next modal
    // screen takes over.
    QCoreApplication::processEvents();
    bool seguir = true;
    Proteger([&] {
        // A new installation has an empty company record: it is filled before the cash opening,
        // whose receipts print it.
        if (Variaveis().empresa.var_empresa_fantasia.trimmed().isEmpty()) abrir(QStringLiteral("Tform_dados_empresa"), 1, 0, true);
        // Tested again after the screen: if the name is still blank, the sequence ends and the
        // cash opening is not offered.
        if (Variaveis().empresa.var_empresa_fantasia.trimmed().isEmpty()) {
            seguir = false;
            return;
        }
        // Both conditions are needed. An open day with a closed cash still leads to the cash
        // opening, and dismissing that screen ends the sequence before the PDV step.
        if (!(Variaveis().movimento.Movimento_Aberto && Caixa_Aberto())) {
            dialogos().informacao(kMsgCaixaFechado, kTituloCaixaFechado);
            if (!abrirCaixa(true)) {
                seguir = false;
                return;
            }
        }
        // Only the exact value "1" turns this on. The cash is asked about again because the step
        // above may just have opened it, and the screen opens with no shade and the panel left as
        // it is.
        const bool pdv = Ler_Ini(Ini_Configuracoes(), kIni_MODO_PDV) == QLatin1String("1");
        if (Caixa_Aberto() && pdv) abrirTela(QStringLiteral("Tform_pdv_comanda"));
    });
    return true;
}

// Brings the entries and shared state into line with the database. It returns without changes
// while the local database is not connected.
void TNavegacaoPrincipal::Ativacao() {
    if (!DM2 || !DM2->banco.Connected()) return;
    // The cash and the business day may have been opened or closed on another workstation while
    // this window was behind: both are read again, so the entries, the status line and what the
    // sales gates and the next sale take from them follow.
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select caixa_status, cd_caixa from parametros"));
    q->Open();
    // No row, or any status other than ABERTO after trimming, counts as closed. ABRIR CAIXA and
    // FECHAR CAIXA are then set opposite to each other.
    const bool aberto = !q->IsEmpty() && q->Fields(0).AsString().trimmed() == QLatin1String("ABERTO");
    habilitar(QStringLiteral("ABRIR CAIXA"), !aberto);
    habilitar(QStringLiteral("FECHAR CAIXA"), aberto);
    TVarMovimento &mv = Variaveis().movimento;
    // As the start-up reads it: the shift in use, "0" while the cash is closed.
    const QString caixa = aberto ? q->Fields(1).AsString().trimmed() : QStringLiteral("0");
    // A shift code that is not a number also falls back to "0".
    mv.Cd_Caixa_Atual = E_Numero(caixa) ? caixa : QStringLiteral("0");

    TArmazemMovimento &a = armazem();
    // With the movement store closed the day cannot be read, so the stored day state stays as it
    // is; the cash part above has already been applied.
    if (!a.Aberto()) return;
    const TEstadoMovimento e = a.Ler_Estado();
    const bool diaAberto = e.movimento_aberto == 1;
    // Nothing to do when the day is closed in both, or open in both on the same date. An open day
    // with a different date goes on, so the status line gets the new date.
    if (diaAberto == mv.Movimento_Aberto && (!diaAberto || e.data_movimento == mv.Data_Movimento)) return;
    mv.Movimento_Aberto = diaAberto;
    // A closed day leaves the last date in place.
    if (diaAberto) mv.Data_Movimento = e.data_movimento;
    TVarPrincipal &p = Variaveis().principal;
    p.Texto_Status = Texto_Status_Principal(p.Nome_Software, Versao_Arquivo(QString(), QStringLiteral("%d.%d.%d.%d")), diaAberto,
                                            mv.Data_Movimento);
    p_.lb_software->setText(p.Texto_Status + QStringLiteral("  - IP: ") + IP_Local());
    habilitar(QStringLiteral("ENCERRAR MOVIMENTO "), diaAberto);
}

// Shared by button clicks, shortcut keys and the PEDIDOS DELIVERY entry, so a gate placed here
// covers all three.
void TNavegacaoPrincipal::Clicar_Botao(BotaoPrincipal b) {
    switch (b) {
    case BotaoPrincipal::Cadastros: abrir(QStringLiteral("Tform_menu_cadastro"), 1, 190, true); break;
    case BotaoPrincipal::Caixa: abrir(QStringLiteral("Tform_menu_caixa"), 1, 0, true); break;
    case BotaoPrincipal::Financeiro: abrir(QStringLiteral("Tform_menu_financeiro"), 1, 0, true); break;
    case BotaoPrincipal::Atendimento: {
        TServicosPortoes s;
        s.Abrir_Caixa = [this](bool esconder) { return abrirCaixa(esconder); };
        if (!TPortoesVenda(armazem(), s).Atendimento()) return;
        // Any edition name other than the store one is treated as food, here and in the other
        // choices by edition.
        const bool food = Variaveis().principal.Edicao_Software != QLatin1String("VELKAROSTORE");
        abrir(food ? QStringLiteral("Tform_menu_atendimento") : QStringLiteral("Tform_menu_atendimento_store"), 1, 0, true);
        p_.lb_status->setVisible(food);
        break;
    }
    case BotaoPrincipal::Pedidos: {
        TServicosPortoes s;
        s.Abrir_Caixa = [this](bool esconder) { return abrirCaixa(esconder); };
        if (!TPortoesVenda(armazem(), s).Pedidos()) return;
        // Emptied first, so an order left over from earlier use does not reach the screen.
        Navegacao_Vars().Pedido_Reabrir.clear();
        const bool food = Variaveis().principal.Edicao_Software != QLatin1String("VELKAROSTORE");
        abrir(food ? QStringLiteral("Tform_pedidos") : QStringLiteral("Tform_pedido_venda"), 1, 0, false);
        break;
    }
    case BotaoPrincipal::Relatorios: abrir(QStringLiteral("Tform_menu_relatorios"), 1, 0, false); break;
    case BotaoPrincipal::Sistema: abrir(QStringLiteral("Tform_menu_sistema"), 1, 0, false); break;
    case BotaoPrincipal::Login: {
        QWidget *painel = painelCentro();
        painel->hide();
        login(240);  // its result is not examined
        painel->show();
        break;
    }
    // close() raises the Close event, and the question to the user is asked in eventFilter.
    case BotaoPrincipal::Encerrar: p_.close(); break;
    }
}

// Titles are compared exactly. An unknown or disabled entry does nothing; the test is needed here
// because calls also come from the day services and not only from the mouse. isEnabled is false as
// well while the whole window is disabled.
void TNavegacaoPrincipal::Clicar_Entrada(const QString &titulo) {
    const std::vector<QFrame *> f = Entradas(titulo);
    if (f.empty() || !f.front()->isEnabled()) return;
    const bool food = Variaveis().principal.Edicao_Software != QStringLiteral("VELKAROSTORE");
    // Both titles share one screen, opened with no shade. Sale entries all pass entradaVenda and
    // its gates; the cash and registration entries further down open directly.
    if (titulo == QStringLiteral("BALCÃO") || titulo == QStringLiteral("PDV")) return entradaVenda(QStringLiteral("Tform_pdv_comanda"), 0);
    if (titulo == QStringLiteral("MESAS")) return entradaVenda(QStringLiteral("Tform_mesas"), 2);
    if (titulo == QStringLiteral("COMANDA")) return entradaVenda(QStringLiteral("Tform_comanda_restaurante"), 2);
    if (titulo == QStringLiteral("DELIVERY")) return entradaVenda(QStringLiteral("Tform_delivery"), 6);
    if (titulo == QStringLiteral("ORÇAMENTO")) return entradaVenda(QStringLiteral("Tform_orcamento"), 2);
    if (titulo == QStringLiteral("PEDIDO DE VENDA")) return entradaVenda(QStringLiteral("Tform_pedido_venda"), 2);
    // Taken through the button's path so that the same orders gate applies.
    if (titulo == QStringLiteral("PEDIDOS DELIVERY")) return Clicar_Botao(BotaoPrincipal::Pedidos);
    if (titulo == QStringLiteral("ABRIR CAIXA")) { abrir(QStringLiteral("Tform_abertura_caixa"), 2, 0, true); return; }
    if (titulo == QStringLiteral("FECHAR CAIXA")) { abrir(QStringLiteral("Tform_fechamento_caixa"), 2, 0, true); return; }
    if (titulo == QStringLiteral("MOVIMENTO DO CAIXA")) { abrir(QStringLiteral("Tform_movimento_caixa"), 2, 0, false); return; }
    if (titulo == QStringLiteral("FUNDO CAIXA / SANGRIA /")) { abrir(QStringLiteral("Tform_menu_fundo_caixa"), 1, 0, false); return; }
    if (titulo == QStringLiteral("CONFIGURAÇÕES DO SISTEMA")) { abrir(QStringLiteral("Tform_configuracoes"), 2, 0, false); return; }
    if (titulo == QStringLiteral("CADASTRO DE PRODUTOS")) {
        abrir(food ? QStringLiteral("Tform_produtos") : QStringLiteral("Tform_produtos_store"), 2, 0, true);
        return;
    }
    if (titulo == QStringLiteral("CADASTRO DE BAIRROS")) { abrir(QStringLiteral("Tform_cad_bairros"), 2, 0, false); return; }
    if (titulo == QStringLiteral("CADASTRO DE CLIENTES")) { abrir(QStringLiteral("Tform_cad_cliente"), 2, 0, false); return; }
    if (titulo == QStringLiteral("CADASTRO DE PIZZA")) { abrir(QStringLiteral("Tform_menu_cadastro_pizza"), 2, 0, true); return; }
    if (titulo == QStringLiteral("NOTA FISCAL ELETRÔNICA ")) { abrir(QStringLiteral("Tform_nota_fiscal_eletronica"), 2, 0, false); return; }
    if (titulo == QStringLiteral("ENCERRAR MOVIMENTO ")) {
        // Gives the closing routine ways to open the tables, comandas and orders screens, and to
        // ask for permission "98.".
        TTelasEncerramento t;
        t.Abrir_Mesas = [this] { abrir(QStringLiteral("Tform_mesas"), 2, 0, false); };
        t.Abrir_Comandas = [this] { abrir(QStringLiteral("Tform_comanda_restaurante"), 2, 0, false); };
        t.Abrir_Pedidos = [this] { abrirTela(QStringLiteral("Tform_pedidos")); };
        t.Autorizar = [this] {
            const bool autorizado = Pedir_Autorizacao(QStringLiteral("98."), 1, 255, &p_);
            // Off before the close starts, and off still if it fails: the next login decides.
            if (autorizado) habilitar(QStringLiteral("ENCERRAR MOVIMENTO "), false);
            return autorizado;
        };
        if (Encerrar_Movimento(t) == TResultadoEncerrar::Encerrado)
            p_.lb_software->setText(Variaveis().principal.Texto_Status + QStringLiteral("  - IP: ") + IP_Local());
        // Runs whatever the outcome. After a failed close it does not turn the entry back on: the
        // day is still open on the stored date, so Ativacao returns before reaching it.
        Ativacao();
        return;
    }
    if (titulo == QStringLiteral("MANUAIS E DOWNLOADS") || titulo == QStringLiteral("HISTÓRICO ATUALIZAÇÃO")) {
        const bool manuais = titulo == QStringLiteral("MANUAIS E DOWNLOADS");
        if (food && Variaveis().principal.Modo_Revenda) {
            dialogos().informacao(QStringLiteral("Função indisponível no momento."));
            return;
        }
        // The manuals open only when the setting is exactly "0"; any other value ends here without
        // a message. The update history ignores this setting.
        if (manuais && Ler_Ini(Ini_Configuracoes(), kIni_MANUAIS_E_VIDEOS) != QStringLiteral("0"))
            return;
        const QString host = Ler_Ini(Ini_Endereco(), kEnd_atualizacao_host).trimmed();
        if (host.isEmpty()) {
            // No screen has this box: the message names the file and the key the store writes.
            dialogos().informacao(QStringLiteral("Endereço do site não configurado.\n\nInforme o servidor do site em "
                                                 "atualizacao_host, seção [velkarofood] do arquivo %1 (o mesmo servidor "
                                                 "de onde vem o aviso de nova versão), e abra de novo.")
                                      .arg(QDir::toNativeSeparators(Arquivo_Ini_Endereco())));
            return;
        }
        // The manuals in the store edition give manuais_store.html, the history in the food
        // edition compilacao_food.html.
        const QString pagina = (manuais ? QStringLiteral("manuais_") : QStringLiteral("compilacao_")) +
                               (food ? QStringLiteral("food.html") : QStringLiteral("store.html"));
        Abrir_Arquivo(QStringLiteral("https://%1:8082/%2").arg(host, pagina));
    }
}

// Returning true consumes the event; false lets it continue to its receiver.
bool TNavegacaoPrincipal::eventFilter(QObject *o, QEvent *e) {
    if (o == &p_) {
        if (e->type() == QEvent::KeyPress) {
            // While the login is open its keys must pass untouched, so this test comes before the
            // one that swallows keys.
            if (Tform_login::Aberto()) return false;
            // Until the start's login is done nothing behind it takes keys: an operator typing
            // the password as a message of the start closes would open menus under the pad.
            if (!p_.Inicio_Concluido()) return true;
            const auto *k = static_cast<QKeyEvent *>(e);
            // Keys without text, such as the arrows, and characters with no button continue to the
            // window. A matched key is consumed.
            if (!k->text().isEmpty()) {
                if (const auto b = Botao_Por_Tecla(k->text().at(0))) {
                    Proteger([&] { Clicar_Botao(*b); });
                    return true;
                }
            }
        } else if (e->type() == QEvent::Close) {
            auto *c = static_cast<QCloseEvent *>(e);
            // No question is asked once Programa_Ativo is 0. On refusal both steps are needed:
            // ignore() tells Qt the close was declined, and returning true keeps the window's own
            // handler from running.
            if (Variaveis().principal.Programa_Ativo != 0 && !dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Deseja finalizar o sistema?"))) {
                c->ignore();
                return true;
            }
            // Stopped only after the close is confirmed, so a refusal leaves comanda printing
            // running.
            Timer_Imprimir_ComandaEletronica->stop();
            QCoreApplication::processEvents();
            // The program ends with its main window, whatever else stands on the screen (a notice
            // shown without the keyboard is a window of its own and would keep it running).
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        } else if (e->type() == QEvent::WindowActivate) {
            Proteger([this] { Ativacao(); });
        }
        return false;
    }
    if (e->type() == QEvent::MouseButtonRelease) {
        const QString nome = o->property("entrada").toString();
        if (!nome.isEmpty()) {
            Proteger([&] { Clicar_Entrada(nome); });
            // Consuming the release keeps it from travelling up to the parent block, which has the
            // same filter and name and would open the entry a second time.
            return true;
        }
    }
    return false;
}

// Last catch for exceptions that escape an event handler, since they must not travel through Qt's
// event loop. Tratar_Atual works on the exception in flight and so has to be called inside the
// catch; the event is then reported as not handled.
bool TAplicacaoVelkaro::notify(QObject *receptor, QEvent *evento) {
    try {
        return QApplication::notify(receptor, evento);
    } catch (...) {
        Politica_Excecoes().Tratar_Atual();
        return false;
    }
}

// The window is the parent and deletes the object, so no pointer is kept here.
void Anexar_Navegacao(Tform_principal &principal) { new TNavegacaoPrincipal(principal); }

// Also false when no navigation was attached to the window.
bool Portao_Inicio_Principal(Tform_principal &principal) {
    TNavegacaoPrincipal *n = TNavegacaoPrincipal::De(principal);
    return n && n->Portao_Inicio();
}
