/*
 * Builds the settings dialog entirely in code, fills it from the stored configuration and hands
 * the edited values back for saving. montar() creates each control under a fixed object name, and
 * the loading and collecting code reaches the controls by those names, largely through tables such
 * as Marcas_Tela() and Textos_Tela() that pair a control with a configuration key. On the first
 * show, carregar() reads everything into carregado_ and writes it to the controls. On save,
 * coletar() reads the controls back into one TGravacaoTela, which goes to Gravar_Tela_Configuracao
 * together with carregado_. Some values live outside the visible text: the raw logo bytes, the
 * printer name and the SAT library path are kept in members or dynamic properties, and the screen
 * shows a rendering of them.
 */
#include "settings/unit_configuracoes.h"

#include "shell/banco/modo_nuvem.h"

#include "fiscal_engine/security/dfe_ssl.h"
#include "fiscal_model/conversao_pcn.h"
#include "printing/etapas_impressao.h"
#include "settings/ifood_autorizacao.h"
#include "shell/banco/dm2.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "shell/controles/unit_grade_editavel.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/comum/mensagem_erro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// The dialog has a fixed size and montar() places its parts from these two values: header 0 to 44,
// tabs 48 to 700, footer from 768 - 64 = 704 down. The coordinates inside the tabs are plain
// numbers, so a smaller size here would cut controls off instead of moving them.
constexpr int kLargura = 1024;
constexpr int kAltura = 768;

// The rules with # match object names, so renaming bt_gravar, Panel6 or bt_DLL in montar()
// silently drops their look. The first rule matches the dialog by its class name. The read-only
// rule greys the boxes that montar() locks with setReadOnly.
const char *kEstilo =
    "Tform_configuracoes{background:#f4f1ec;border:1px solid #777;}"
    "QLabel,QCheckBox,QRadioButton{font:9pt 'Liberation Sans';color:#222;}"
    "QGroupBox{font:bold 9pt 'Liberation Sans';color:#7b1f1f;border:1px solid #b9b2a6;border-radius:3px;margin-top:8px;}"
    "QGroupBox::title{subcontrol-origin:margin;left:8px;padding:0 3px;}"
    "QLineEdit,QComboBox,QPlainTextEdit{font:9pt 'Liberation Sans';color:#111;background:white;border:1px solid #aaa;}"
    "QLineEdit:read-only{background:#ece9e4;}"
    "QTabWidget::pane{border:1px solid #b9b2a6;background:#fbfaf8;}"
    "QTabBar::tab{font:8pt 'Liberation Sans';padding:5px 4px;}"
    "QTabBar::tab:selected{background:#fbfaf8;color:#7b1f1f;}"
    "QPushButton{font:9pt 'Liberation Sans';}"
    "QPushButton#bt_gravar,QPushButton#Panel6{font:bold 12pt 'Liberation Sans';color:white;background:#7b1f1f;"
    "border:none;border-radius:4px;}"
    "QPushButton#bt_DLL{text-align:left;}";

// Builders of the tabs: each control is named after the settings catalogue.
QLabel *rotulo(QWidget *pai, const QString &texto, int x, int y, int w = 300, int h = 18) {
    // The parent owns the label, as it does for the controls made by the other builders. A label
    // gets no object name here; the ones that are needed later, such as lImpressora and
    // lb_comando_sql, are named by the caller.
    auto *l = new QLabel(texto, pai);
    l->setGeometry(x, y, w, h);
    return l;
}

// The object name is the key by which controle(), escreverTexto() and lerTexto() find the box
// later. It has to match the name used there letter for letter, because a wrong name is found out
// at run time and not by the compiler.
QLineEdit *caixa(QWidget *pai, const char *nome, int x, int y, int w, int h = 24) {
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setGeometry(x, y, w, h);
    return e;
}

// A caption above its box.
QLineEdit *campo(QWidget *pai, const char *nome, const QString &legenda, int x, int y, int w, int wLegenda = 0) {
    // Without wLegenda the caption is at least 300 wide, so a long caption over a narrow box is
    // not cut: a box of 100 still gets 300. Boxes that stand side by side pass a caption width of
    // their own. The box starts 18 below the caption, so y = 8 puts it at 26.
    rotulo(pai, legenda, x, y, wLegenda > 0 ? wLegenda : std::max(w, 300));
    return caixa(pai, nome, x, y + 18, w);
}

// A caption to the left of its box.
QLineEdit *campoLinha(QWidget *pai, const char *nome, const QString &legenda, int x, int y, int wLegenda, int w) {
    // The caption is 18 high and the box 24, so starting the caption (24 - 18) / 2 = 3 lower
    // centres it on the box. The box begins right where the caption's width ends.
    rotulo(pai, legenda, x, y + 3, wLegenda);
    return caixa(pai, nome, x + wLegenda, y, w);
}

QCheckBox *marca(QWidget *pai, const char *nome, const QString &legenda, int x, int y, int w = 470) {
    auto *c = new QCheckBox(legenda, pai);
    c->setObjectName(QLatin1String(nome));
    c->setGeometry(x, y, w, 22);
    return c;
}

// Qt makes radio buttons exclusive among those with the same parent. Each question therefore needs
// a group box of its own: two sets placed directly on one tab would switch each other off.
QRadioButton *opcao(QWidget *pai, const char *nome, const QString &legenda, int x, int y, int w = 150) {
    auto *r = new QRadioButton(legenda, pai);
    r->setObjectName(QLatin1String(nome));
    r->setGeometry(x, y, w, 22);
    return r;
}

// Children are placed relative to the box, not to the tab, so a whole group moves by changing x
// and y here. The name is optional, since most groups serve just as a frame and as the parent that
// keeps radio buttons exclusive.
QGroupBox *grupo(QWidget *pai, const QString &titulo, int x, int y, int w, int h, const char *nome = nullptr) {
    auto *g = new QGroupBox(titulo, pai);
    if (nome) g->setObjectName(QLatin1String(nome));
    g->setGeometry(x, y, w, h);
    return g;
}

// Whether the list is editable decides how escreverTexto() treats it: an editable one takes the
// text as typed, while a fixed one has to hold an entry for the value and gets one added if it is
// missing.
QComboBox *lista(QWidget *pai, const char *nome, int x, int y, int w, bool editavel = false) {
    auto *c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->setGeometry(x, y, w, 24);
    c->setEditable(editavel);
    return c;
}

QPlainTextEdit *memo(QWidget *pai, const char *nome, int x, int y, int w, int h) {
    auto *m = new QPlainTextEdit(pai);
    m->setObjectName(QLatin1String(nome));
    m->setGeometry(x, y, w, h);
    return m;
}

// The page is created without a parent because addTab() takes it over, and the tab widget then
// owns it. The order of the calls to this function is the order of the tabs.
QWidget *aba(QTabWidget *abas, const char *nome, const QString &titulo) {
    auto *w = new QWidget;
    w->setObjectName(QLatin1String(nome));
    abas->addTab(w, titulo);
    return w;
}

// The position in this array is the day number used throughout: the same 0 to 6 goes to
// Controle_Couvert() and indexes the couvert arrays when loading and collecting. Reordering the
// names would attach stored hours and prices to the wrong day.
const char *const kDiasTela[] = {"Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado", "Domingo"};

// The boxes that change only by the arrows or the mouse.
const char *const kSoSetas[] = {"combo_delivery",      "combo_churrasco",     "combo_Lanche",         "combo_aux1_e_2",
                                "combo_aux3_e_4",      "combo_imp_cancelamento", "combo_Pizza",       "combo_Chapa",
                                "combo_Bebidas",       "combo_cozinha",       "combo_dupla1_porta2",  "combo_dupla2_porta2",
                                "combo_impressora_caixa", "combo_dia_backup1", "combo_dia_backup2",   "combo_taxa_entrega"};

} // namespace

// Creates the controls but reads no settings; the values arrive with the first showEvent(). The
// reconnection hook is registered last, after montar(), so that a call to atualizarLinhaNuvem()
// finds the controls already built.
Tform_configuracoes::Tform_configuracoes(TDM2 &dm, QWidget *parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("form_configuracoes"));
    // Without a frame there is no title bar to close the dialog with. The header label made in
    // montar() stands in its place, and Esc or Panel6 closes the dialog.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Has the stylesheet's background and border painted for the dialog itself and not just for
    // its children.
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(kLargura, kAltura);
    // Centred over the main window also when opened from the system menu, whose own corner put
    // the screen's right side off the screen.
    Centrar_Janela(*this);
    setStyleSheet(QString::fromLatin1(kEstilo));
    montar();
    // The cloud tools tell their result in a message: the line behind it already shows the mode
    // the station works in from then on, not the one before the cloud was reached.
    ganchoNuvem_ = Ao_Reconectar_Nuvem([this] { atualizarLinhaNuvem(); });
}

// The hook captured this dialog's pointer. If it stayed registered, a cloud reconnection after the
// dialog is gone would call into a destroyed object.
Tform_configuracoes::~Tform_configuracoes() { Remover_Ao_Reconectar_Nuvem(ganchoNuvem_); }

// Creates the controls tab by tab, then the footer, and finally the connections and key filters,
// which look controls up by name or pointer and so need them to exist. It is meant to run once: a
// second run would create a second set under the same names.
void Tform_configuracoes::montar() {
    auto *cabecalho = new QLabel(QStringLiteral("Configurações do sistema"), this);
    cabecalho->setObjectName(QStringLiteral("lb_cabecalho"));
    cabecalho->setGeometry(0, 0, kLargura, 44);
    cabecalho->setAlignment(Qt::AlignCenter);
    cabecalho->setStyleSheet(QStringLiteral("background:#7b1f1f;color:white;font:bold 16pt 'Liberation Sans';"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(4, 48, kLargura - 8, 652);
    PageControl1->setFocusPolicy(Qt::NoFocus);

    // ---- "Principal"
    QWidget *t = aba(PageControl1, "TabSheet1", QStringLiteral("Principal"));
    // The variable t is reassigned at each new tab, so a control lands on the page of the latest
    // aba() call above it. Moving a block to another tab means moving it below that tab's call.
    campo(t, "edit_nome_caixa", QStringLiteral("Nome do Caixa:"), 10, 8, 220);
    campo(t, "edit_n_caixa", QStringLiteral("Número do Caixa:"), 240, 8, 100, 120);
    {
        QGroupBox *g = grupo(t, QStringLiteral("Delivery: "), 10, 60, 350, 90);
        QGroupBox *f = grupo(g, QStringLiteral("Foco inicial: "), 8, 20, 324, 56);
        opcao(f, "op_delivery_codproduto", QStringLiteral("Código do produto"), 10, 24, 150);
        opcao(f, "op_delivery_cliente", QStringLiteral("Nome do cliente"), 170, 24, 150);
        // The design hides the default fee and the side-dish printing: they keep what was loaded.
        caixa(g, "edit_taxa_padrao", 8, 60, 80)->hide();
        // Hidden, but still required: carregar() fills this list and sets op_imp_acompanhamento
        // without testing the pointers, so removing either control would make loading dereference
        // null.
        lista(g, "combo_taxa_entrega", 96, 60, 200)->hide();
        marca(g, "op_imp_acompanhamento", QStringLiteral("Impressão com nome + descrição (acompanhamentos)"), 8, 60)->hide();
    }
    marca(grupo(t, QStringLiteral("PDV "), 10, 156, 350, 50), "op_modo_pdv",
          QStringLiteral("Abrir em modo PDV automaticamente neste computador"), 10, 20, 335);
    marca(grupo(t, QStringLiteral("Orçamento - DAV"), 10, 212, 350, 50), "op_ocultar_orcamento",
          QStringLiteral("Ocultar orçamento após transformar em venda (PDV)"), 10, 20, 320);
    {
        QGroupBox *g = grupo(t, QStringLiteral("Pix:"), 10, 268, 350, 160);
        campo(g, "edtChave", QStringLiteral("Chave PIX - (CPF ou CNPJ):"), 10, 18, 200);
        campo(g, "edtBeneficiario", QStringLiteral("Beneficiário:"), 10, 62, 320);
        campo(g, "edtCidade", QStringLiteral("Cidade:"), 10, 106, 320);
    }
    marca(t, "op_estoque_negativo", QStringLiteral("Trabalhar com estoque negativo"), 10, 438);
    marca(t, "op_desativar_novidades", QStringLiteral("Desativar exibição de página sobre novidades"), 10, 462);
    marca(t, "op_desativar_manuais_e_videos", QStringLiteral("Desativar exibição de página manuais e vídeos"), 10, 486);
    {
        QGroupBox *g = grupo(t, QStringLiteral("App / Ifood: "), 370, 8, 630, 300);
        campo(g, "edit_ID_Loja", QStringLiteral("ID da loja:"), 10, 20, 400);
        marca(g, "op_ifood_auto", QStringLiteral("Confirmar automaticamente recebimento dos pedidos ifood"), 10, 70, 600);
        marca(g, "check_desativar_ifood", QStringLiteral("Desativar ifood"), 10, 94, 300);
        // The distributed authorization takes two steps: Button1 requests it, and Button2
        // validates the code held in edit_codigo_ifood. The centralized group beside it has a
        // single button that generates a token and reads no field.
        QGroupBox *d = grupo(g, QStringLiteral("Ifood - Distribuido: "), 10, 124, 300, 166);
        Button1 = new QPushButton(QStringLiteral("1 - Solicitar autorização"), d);
        Button1->setObjectName(QStringLiteral("Button1"));
        Button1->setGeometry(10, 22, 280, 32);
        rotulo(d, QStringLiteral("Código:"), 10, 64, 80);
        caixa(d, "edit_codigo_ifood", 10, 82, 280);
        Button2 = new QPushButton(QStringLiteral("2 - Validar"), d);
        Button2->setObjectName(QStringLiteral("Button2"));
        Button2->setGeometry(10, 120, 280, 32);
        QGroupBox *c = grupo(g, QStringLiteral("Ifood - Centralizado: "), 320, 124, 300, 70);
        Button18 = new QPushButton(QStringLiteral("Gerar novo token de acesso"), c);
        Button18->setObjectName(QStringLiteral("Button18"));
        Button18->setGeometry(10, 24, 280, 32);
    }

    // ---- "App"
    t = aba(PageControl1, "TabSheet2", QStringLiteral("App"));
    campo(t, "edit_maximo_bromilde", QStringLiteral("Valor máximo R$ ao lançar Bromilde:"), 10, 8, 120, 300);
    campo(t, "edit_pasta_imagens", QStringLiteral("Pasta das imagens do Bromilde (na rede, ex.: \\\\SERVIDOR\\imagens):"), 10, 58,
          400, 480);
    campo(t, "edit_tot_itens_por_linha", QStringLiteral("Total de itens por linha (Monitor de Produção)"), 10, 108, 120, 400);
    campo(t, "edit_pedido_em_atraso", QStringLiteral("Quantos minutos para pedido em atraso? (Monitor de Produção)"), 10, 158, 120,
          480);
    {
        QGroupBox *g = grupo(t, QStringLiteral("Horário de funcionamento:"), 10, 214, 480, 96);
        // Each row is one period, with its start in the first column and its end in the second.
        // Row i sits at 24 + i * 34, that is at 24 and 58. The captions in dias follow the same
        // order.
        const char *nomes[2][2] = {{"mask_ini", "mask_fim"}, {"mask_dia2_ini", "mask_dia2_fim"}};
        const QString dias[] = {QStringLiteral("Dia inicial"), QStringLiteral("Dia final")};
        for (int i = 0; i < 2; ++i) {
            const int y = 24 + i * 34;
            rotulo(g, dias[i], 10, y + 3, 90);
            rotulo(g, QStringLiteral("Das"), 110, y + 3, 30);
            // With this mask Qt keeps the separator in the text, so an untouched box reads as ":"
            // and not as an empty string. Code that receives the hours from coletar() has to treat
            // ":" as no hour given.
            caixa(g, nomes[i][0], 145, y, 70)->setInputMask(QStringLiteral("99:99"));
            rotulo(g, QStringLiteral("às"), 225, y + 3, 20);
            caixa(g, nomes[i][1], 250, y, 70)->setInputMask(QStringLiteral("99:99"));
        }
    }
    marca(t, "op_precoapp_igual_venda", QStringLiteral("Replicar Preço Venda para Preço Venda App em Cadastro de Produtos"), 510, 10);
    marca(t, "op_recebe_pedido_app", QStringLiteral("Este computador recebe pedidos APP "), 510, 34);
    marca(t, "op_atualizar_estoque_nuvem", QStringLiteral("Sincronizar estoque com banco de dados nas nuvens"), 510, 58);
    marca(t, "op_auto_pedidos_app", QStringLiteral("Confirmar automaticamente recebimento dos pedidos link app delivery"), 510, 82);
    marca(t, "op_redimensionar_auto", QStringLiteral("Redimensionar imagem automaticamente em Cadastro de Produtos"), 510, 106);
    {
        QGroupBox *g = grupo(t, QStringLiteral("Qr Code PIX App Delivery:"), 510, 140, 480, 150);
        campo(g, "edit_app_chave", QStringLiteral("Chave PIX - (CPF ou CNPJ):"), 10, 18, 220);
        campo(g, "edit_app_beneficiario", QStringLiteral("Beneficiário:"), 10, 62, 460);
        campo(g, "edit_app_cidade", QStringLiteral("Cidade:"), 10, 104, 460);
    }
    marca(grupo(t, QStringLiteral("Módulo Delivery: "), 510, 300, 480, 52), "op_cad_cliente_numero_ncad",
          QStringLiteral("Abrir cadastro cliente após informar número de telefone não cadastrado "), 10, 20, 460);

    // ---- "NF-e / NFC-e / S@T"
    t = aba(PageControl1, "TabSheet3", QStringLiteral("NF-e / NFC-e / S@T"));
    {
        QGroupBox *g = grupo(t, QStringLiteral("Exclusivo NFC-e: "), 8, 4, 494, 236);
        campo(g, "edit_csc", QStringLiteral("CSC:"), 10, 18, 300);
        campo(g, "edit_csc_ID", QStringLiteral("CSC - ID:"), 320, 18, 160, 160);
        campo(g, "edit_numero_nfce", QStringLiteral("Nº NFC-e:"), 10, 62, 120, 120);
        campo(g, "edit_n_serie2", QStringLiteral("Nº Série:"), 140, 62, 80, 80);
        rotulo(g, QStringLiteral("Impressora NFC-e / S@T:"), 230, 62, 250);
        // The printer's name beside "Definir impressora", both above "Destino impressão:".
        lImpressora = rotulo(g, QStringLiteral("Padrão"), 230, 83, 124, 20);
        // The label's text is for display. The printer name that gets saved is in the dynamic
        // property "impressora", which carregar() sets and coletar() reads.
        lImpressora->setObjectName(QStringLiteral("lImpressora"));
        lImpressora->setStyleSheet(QStringLiteral("font:bold 9pt 'Liberation Sans';"));
        marca(g, "op_sem_logomarca", QStringLiteral("NFC-e sem logomarca"), 10, 112, 200);
        QGroupBox *d = grupo(g, QStringLiteral("Destino impressão:"), 230, 102, 254, 46);
        opcao(d, "op_tela_SAT", QStringLiteral("Tela"), 10, 20, 80);
        opcao(d, "op_impressora_SAT", QStringLiteral("Impressora"), 100, 20, 120);
        marca(g, "op_somente_1ENTER", QStringLiteral("Finalizar cupom fiscal com apenas 1 ENTER no campo CPF"), 10, 152, 470);
        rotulo(g, QStringLiteral("Informação complementar padrão:"), 10, 176, 300);
        memo(g, "memo_comple_nfce", 10, 194, 474, 36);
    }
    {
        QGroupBox *g = grupo(t, QStringLiteral("Exclusivo NF-e: "), 510, 4, 494, 236);
        campo(g, "edit_numero_nfe", QStringLiteral("Nº NF-e:"), 10, 18, 120, 120);
        campo(g, "edit_n_serie", QStringLiteral("Nº Série:"), 140, 18, 80, 80);
        marca(g, "op_nfe_sem_logomarca", QStringLiteral("NF-e sem logomarca"), 10, 66, 200);
        marca(g, "op_enviar_nfe_cliente", QStringLiteral("Enviar NF-e  por email para o cliente."), 10, 90, 300);
        rotulo(g, QStringLiteral("Informação complementar padrão:"), 10, 120, 300);
        memo(g, "memo_comple_nfe", 10, 138, 474, 90);
    }
    {
        QGroupBox *g = grupo(t, QStringLiteral("Ambos (NFC-e / NF-e / S@T): "), 8, 244, 996, 372);
        campo(g, "edit_CFOP", QStringLiteral("CFOP:"), 10, 18, 90, 90);
        campo(g, "edit_CST", QStringLiteral("CST:"), 110, 18, 90, 90);
        marca(g, "op_simples_nacional", QStringLiteral("Optante do Simples Nacional"), 210, 38, 220);
        QGroupBox *m = grupo(g, QStringLiteral("Habilitar Modulo NFC-e / S@T: "), 10, 70, 280, 50, "RadioGroup1");
        opcao(m, "RadioGroup1_Sim", QStringLiteral("Sim"), 10, 22, 80);
        opcao(m, "RadioGroup1_Nao", QStringLiteral("Não"), 110, 22, 80);
        QGroupBox *a = grupo(g, QStringLiteral("Selecione o ambiente de destino: "), 10, 126, 280, 50, "rgTipoAmb");
        opcao(a, "rgTipoAmb_Producao", QStringLiteral("Produção"), 10, 22, 100);
        opcao(a, "rgTipoAmb_Homologacao", QStringLiteral("Homologação"), 130, 22, 130);
        rotulo(g, QStringLiteral("Número de Série Certificado:"), 300, 74, 300);
        QLineEdit *serie = caixa(g, "edtNumSerie", 300, 92, 260);
        // Not typed by hand: sbtnGetCertClick() writes the serial number of the chosen certificate
        // here.
        serie->setReadOnly(true);
        sbtnGetCert = new QPushButton(QStringLiteral("..."), g);
        sbtnGetCert->setObjectName(QStringLiteral("sbtnGetCert"));
        sbtnGetCert->setToolTip(QStringLiteral("Selecionar o certificado da pasta de certificados"));
        sbtnGetCert->setGeometry(564, 92, 36, 24);
        // Typed here before "...": the chooser lists the files that open with it.
        campoLinha(g, "edtSenhaCertificado", QStringLiteral("Senha do Certificado:"), 300, 120, 140, 160)
            ->setEchoMode(QLineEdit::Password);
        marca(g, "op_modo_contingencia", QStringLiteral("Ativar modo contingência"), 300, 152, 280);
        campoLinha(g, "edit_email1", QStringLiteral("Enviar Xml EMAIL 1: "), 10, 190, 170, 420);
        campoLinha(g, "edit_email2", QStringLiteral("Enviar Xml EMAIL 2:"), 10, 220, 170, 420);
        campoLinha(g, "edit_cnpj_terceiro1", QStringLiteral("CNPJ Terceiro Baixar XML 1:"), 10, 260, 170, 200);
        campoLinha(g, "edit_cnpj_terceiro2", QStringLiteral("CNPJ Terceiro Baixar XML 2:"), 10, 290, 170, 200);
        QGroupBox *e = grupo(g, QStringLiteral("Email:"), 620, 14, 366, 350);
        campoLinha(e, "edit_email_empresa", QStringLiteral("Email empresa (seu email):"), 8, 22, 160, 190);
        campoLinha(e, "email_remetente", QStringLiteral("Email remetente:"), 8, 54, 160, 190);
        campoLinha(e, "email_titulo", QStringLiteral("Email título:"), 8, 86, 160, 190);
        campoLinha(e, "email_host_smtp", QStringLiteral("Email host SMTP:"), 8, 118, 160, 190);
        campoLinha(e, "email_porta_smtp", QStringLiteral("Email porta SMTP:"), 8, 150, 160, 80);
        campoLinha(e, "email_senha", QStringLiteral("Email senha:"), 8, 182, 160, 190)->setEchoMode(QLineEdit::Password);
        marca(e, "email_TSL", QStringLiteral("Autenticar TSL"), 8, 218, 160);
        marca(e, "email_ssl", QStringLiteral("Autenticar SSL"), 180, 218, 160);
    }

    // ---- "Configuração S@T"
    t = aba(PageControl1, "TabSheet7", QStringLiteral("Configuração S@T"));
    // The activation code and the CSC are the store's secrets: shown only while typed.
    campo(t, "edit_senha_SAT", QStringLiteral("Senha S@T:"), 10, 8, 200)->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    // edit_csc belongs to the NF-e tab built above, so this line has to stay after that block; the
    // lookup result is used without a null test.
    controle<QLineEdit>(QStringLiteral("edit_csc"))->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    campo(t, "edit_versao", QStringLiteral("Versão:"), 230, 8, 120, 120);
    // Despite its name this is a plain line edit. escreverTexto() and lerTexto() look for a
    // QLineEdit first, so the name does no harm, but a lookup as QComboBox would find nothing.
    campo(t, "combo_assinatura", QStringLiteral("Assinatura:"), 10, 58, 990);
    rotulo(t, QStringLiteral("Modelo S@T:"), 10, 108);
    // The position in this list is the value stored under kIni_SAT_MODELO, so its order is part of
    // the saved format. carregar() may append one more entry for a stored value that the list does
    // not cover.
    lista(t, "cbxModelo", 10, 126, 340)->addItems(Modelos_SAT_Tela());
    rotulo(t, QStringLiteral("No Linux, satDinamico_cdecl e satDinamico_stdcall carregam a biblioteca do SAT (.so) indicada "
                             "abaixo (sem nenhuma indicada, SAT/libsat.so da pasta do programa); mfe_Integrador_XML não "
                             "funciona no Linux."),
           10, 156, 990, 36)
        ->setWordWrap(true);
    bt_DLL = new QPushButton(t);
    bt_DLL->setObjectName(QStringLiteral("bt_DLL"));
    bt_DLL->setGeometry(10, 198, 900, 30);
    bt_DLL->setFlat(true);
    bt_DLL->setFocusPolicy(Qt::NoFocus);

    // ---- "Mesas / Balcão / Comanda"
    t = aba(PageControl1, "TabSheet5", QStringLiteral("Mesas / Balcão / Comanda"));
    rotulo(t, QStringLiteral("Mensagem:"), 10, 8);
    memo(t, "memo_msg_mesa", 10, 26, 480, 70);
    {
        QGroupBox *g = grupo(t, QStringLiteral("Selecionar garçom por:"), 10, 104, 235, 50);
        opcao(g, "op_garcom_nome", QStringLiteral("Nome e Código"), 10, 22, 120);
        opcao(g, "op_garcom_senha", QStringLiteral("Senha"), 140, 22, 80);
        // g now points to a second group box. The label options need a parent other than that of
        // the waiter options, or picking one of them would clear the choice in the other pair.
        g = grupo(t, QStringLiteral("Label módulo:"), 255, 104, 235, 50);
        opcao(g, "op_label_mesas", QStringLiteral("MESAS"), 10, 22, 90);
        opcao(g, "op_label_cartoes", QStringLiteral("CARTÕES"), 110, 22, 100);
    }
    const std::pair<const char *, const char *> mesas[] = {
        {"op_comanda_automatica_mesa", "Imprimir automaticamente comanda interna após lançamento "},
        {"op_solicitar_cliente_mesa", "Solicitar nome cliente na abertura da MESA"},
        {"op_solicitar_cliente_COMANDA", "Solicitar nome do cliente na abertura Módulo COMANDA"},
        {"op_n_comanda_por_mesa", "Solicitar número da COMANDA ao lançar item na mesa"},
        {"op_complemento_item_comanda", "Solicitar complemento ao lançar item Módulo BALCÃO"},
        {"op_solicitar_vendedor", "Solicitar Vendedor PDV (Balcão)"},
        {"op_sem_garcom", "Aceitar lançamento em MESAS sem garçom"},
        {"op_senha_balcao", "Imprimir senha módulo Balcão"},
        {"op_registrar_pdv_enter", "Registrar produto após ENTER no campo CÓDIGO - PDV (Balcão)"}};
    // The bound is written by hand: a tenth pair in the array needs a 10 here or it is not
    // created. Rows are 24 apart, so the ninth box stands at 166 + 8 * 24 = 358.
    for (int i = 0; i < 9; ++i) marca(t, mesas[i].first, QString::fromUtf8(mesas[i].second), 10, 166 + i * 24);
    {
        QGroupBox *g = grupo(t, QStringLiteral("Couvert:"), 510, 8, 490, 290);
        rotulo(g, QStringLiteral("Início"), 130, 20, 70);
        rotulo(g, QStringLiteral("Fim"), 220, 20, 70);
        rotulo(g, QStringLiteral("Valor R$"), 310, 20, 90);
        // One row per day, 34 apart: Monday at 40, Sunday at 40 + 6 * 34 = 244. The names come
        // from Controle_Couvert(), the same helper that carregar() and coletar() use, so both
        // sides agree without listing 28 names.
        for (int i = 0; i < 7; ++i) {
            const int y = 40 + i * 34;
            auto *dia = new QCheckBox(QString::fromUtf8(kDiasTela[i]), g);
            dia->setObjectName(Controle_Couvert(i, "dia"));
            dia->setGeometry(10, y, 110, 24);
            // Start and end differ in name part and x position alone. The first element spells out
            // std::pair to fix the element type; the second can then be a bare brace list.
            for (const auto &[parte, x] : {std::pair{"ini", 130}, {"fim", 220}}) {
                auto *h = new QLineEdit(g);
                h->setObjectName(Controle_Couvert(i, parte));
                h->setGeometry(x, y, 80, 24);
                // Here the hours carry seconds, unlike the "99:99" boxes of the App tab. An empty
                // box reads as "::".
                h->setInputMask(QStringLiteral("99:99:99"));
            }
            auto *v = new QLineEdit(g);
            v->setObjectName(Controle_Couvert(i, "valor"));
            v->setGeometry(310, y, 100, 24);
        }
    }

    // ---- "Logomarca"
    t = aba(PageControl1, "TabSheet6", QStringLiteral("Logomarca"));
    {
        QGroupBox *g = grupo(t, QStringLiteral("Logo PDV (435 altura x 535 largura)"), 10, 8, 560, 500);
        img_logo_pdv = new QLabel(g);
        img_logo_pdv->setObjectName(QStringLiteral("img_logo_pdv"));
        // This size is also the limit for the preview: mostrarImagem() scales the picture to the
        // label's own size. Changing it changes what is shown, not the bytes that are stored.
        img_logo_pdv->setGeometry(12, 24, 535, 435);
        img_logo_pdv->setAlignment(Qt::AlignCenter);
        img_logo_pdv->setStyleSheet(QStringLiteral("background:white;border:1px solid #ccc;"));
        marca(g, "op_formato_stretch", QStringLiteral("Formato stretch"), 12, 466, 200);
        g = grupo(t, QStringLiteral("Logo impressão"), 580, 8, 420, 500);
        rotulo(g, QStringLiteral("(115 x 115)"), 12, 22, 120);
        img_logo = new QLabel(g);
        img_logo->setObjectName(QStringLiteral("img_logo"));
        img_logo->setGeometry(12, 42, 115, 115);
        img_logo->setAlignment(Qt::AlignCenter);
        img_logo->setStyleSheet(QStringLiteral("background:white;border:1px solid #ccc;"));
        rotulo(g, QStringLiteral("Mensagem:"), 12, 170, 200);
        memo(g, "memo_msg", 12, 188, 396, 110);
        marca(g, "op_telefone_abaixo", QStringLiteral("Nº telefone em linha abaixo do endereço"), 12, 306, 390);
    }

    // ---- "Financeiro"
    t = aba(PageControl1, "Financeiro", QStringLiteral("Financeiro"));
    marca(t, "op_exibir_msg_xml",
          QStringLiteral("NOTA FISCAL DE COMPRA. Exibir mensagem: Produto não está associado com nenhum produto em código de "
                         "fornecedor no cadastro de produtos."),
          10, 10, 990);

    // ---- "Banco de dados e Outros"
    t = aba(PageControl1, "TabSheet4", QStringLiteral("Banco de dados e Outros"));
    // Declared outside the block below because montarFerramentas() receives the group near the end
    // of montar(), when the Manutenção tab is built.
    QGroupBox *grupoNuvem = nullptr;
    campo(t, "edit_banco_dados", QStringLiteral("Banco de dados:"), 10, 8, 480)->setReadOnly(true);
    caixa(t, "edit_banco_dados_nuvem", 10, 56, 480)->setReadOnly(true);
    {
        grupoNuvem = grupo(t, QStringLiteral("Alterar para novo banco de dados nuvem:"), 10, 90, 480, 118);
        // Typed here and applied by "Alterar" once the database proves to be the company's.
        campoLinha(grupoNuvem, "edit_novo_banco_nuvem", QStringLiteral("Banco de dados:"), 10, 22, 110, 250);
        campoLinha(grupoNuvem, "edit_user", QStringLiteral("Usuário:"), 10, 52, 110, 250);
        campoLinha(grupoNuvem, "edit_servidor_nuvem", QStringLiteral("Servidor:"), 10, 82, 110, 250);
    }
    rotulo(t, QStringLiteral("Dia de backup nuvem 1: "), 10, 220, 160);
    lista(t, "combo_dia_backup1", 170, 217, 160);
    rotulo(t, QStringLiteral("Dia de backup nuvem 2: "), 10, 250, 160);
    lista(t, "combo_dia_backup2", 170, 247, 160);
    {
        QGroupBox *g = grupo(t, QStringLiteral("Calculo preço de pizza:"), 10, 282, 480, 50);
        opcao(g, "op_pizza_preco_fixo", QStringLiteral("Por tamanho"), 10, 22, 110);
        opcao(g, "op_pizza_preco_maior", QStringLiteral("Preço do sabor mais caro"), 125, 22, 190);
        opcao(g, "op_pizza_preco_media", QStringLiteral("Média dos sabores"), 320, 22, 150);
    }
    marca(t, "check_bairro", QStringLiteral("Permitir cadastro de clientes somente com bairro pré cadastrado"), 10, 342);
    // Kept in a member because carregar() hides the whole group when Modo_Revenda is set. The
    // radio buttons inside keep their checked state while hidden.
    grupo_software = grupo(t, QStringLiteral("Software:"), 510, 8, 480, 50, "grupo_software");
    opcao(grupo_software, "op_velkaro_food", QStringLiteral("VelkaroFood"), 10, 22, 140);
    opcao(grupo_software, "op_velkaro_store", QStringLiteral("VelkaroSTORE"), 160, 22, 140);
    {
        QGroupBox *g = grupo(t, QStringLiteral("Servidor comanda eletrônica: "), 510, 66, 480, 56);
        opcao(g, "op_comanda_SIM", QStringLiteral("Sim"), 10, 24, 60);
        opcao(g, "op_comanda_NAO", QStringLiteral("Não"), 80, 24, 60);
        caixa(g, "edit_comanda_IP", 150, 22, 320)->setReadOnly(true);
    }
    const std::pair<const char *, const char *> unitarios[] = {
        {"op_habilitar_campo_unitario", "Habilitar campo unitário PDV"},
        {"op_habilitar_campo_unitario_ORCAMENTO", "Habilitar campo unitário ORÇAMENTO"},
        {"op_habilitar_campo_unitario_PEDIDO", "Habilitar campo unitário PEDIDO VENDA"},
        {"op_habilitar_campo_unitario_NFE", "Habilitar campo unitário NF-e"},
        {"op_habilitar_unitario_mesas", "Habilitar campo unitário MESAS"},
        {"op_unitario_delivery", "Habilitar campo unitário DELIVERY"},
        {"op_quantos_sabores", "Pedir quantidade de sabores ao lançar pizza"}};
    // Seven rows, matching the seven pairs above; the bound has to grow with the array.
    for (int i = 0; i < 7; ++i) marca(t, unitarios[i].first, QString::fromUtf8(unitarios[i].second), 510, 134 + i * 24);

    // ---- "Dispositivos"
    t = aba(PageControl1, "TabSheet10", QStringLiteral("Dispositivos"));
    {
        QGroupBox *g = grupo(t, QStringLiteral("Gaveta conectada em: "), 10, 8, 480, 90);
        opcao(g, "op_gaveta_nenhuma", QStringLiteral("Nenhuma"), 10, 22, 100);
        opcao(g, "op_gaveta_epsont81", QStringLiteral("Epson T81"), 120, 22, 100);
        opcao(g, "op_gaveta_padrao", QStringLiteral("Padrão"), 230, 22, 100);
        campoLinha(g, "edit_porta_gaveta", QStringLiteral("Porta Gaveta:"), 10, 54, 100, 250);
        g = grupo(t, QStringLiteral("Código de barras de produto pesável:"), 10, 108, 480, 90);
        campoLinha(g, "edit_pesavel_inicial", QStringLiteral("Posição inicial:"), 10, 24, 100, 60);
        campoLinha(g, "edit_pesavel_tamanho", QStringLiteral("Tamanho:"), 190, 24, 70, 60);
        marca(g, "op_pesavel_arredondar", QStringLiteral("Arredondar valor total "), 10, 58, 250);
        g = grupo(t, QStringLiteral("Balança:"), 510, 8, 480, 260);
        const std::pair<const char *, const char *> balanca[] = {{"cmbBalanca", "Modelo:"},      {"cmbPortaSerial", "Porta Serial"},
                                                                 {"cmbBaudRate", "Baud rate"},   {"cmbDataBits", "Data Bits"},
                                                                 {"cmbParity", "Parity"},        {"cmbHandShaking", "Handshaking"},
                                                                 {"cmbStopBits", "Stop Bits"}};
        for (int i = 0; i < 7; ++i) {
            rotulo(g, QString::fromUtf8(balanca[i].second), 10, 27 + i * 32, 110);
            // Row 1 is cmbPortaSerial, the one editable list here, so that a port missing from
            // Portas_Balanca() can be typed. The remaining rows are fixed lists whose stored value
            // is a position.
            lista(g, balanca[i].first, 120, 24 + i * 32, 250, i == 1);
        }
        controle<QComboBox>(QStringLiteral("cmbPortaSerial"))->addItems(Portas_Balanca());
        // Fills the lists whose setting is stored as a position. Each entry carries its own
        // position as text in the item data: the third entry holds "2". carregar() searches that
        // data and coletar() writes it back, so the visible captions can change freely while their
        // order cannot.
        for (const TIndiceTela &i : Indices_Tela())
            if (auto *c = controle<QComboBox>(QLatin1String(i.controle))) {
                const QStringList itens = Itens_Indice(*i.chave);
                for (int n = 0; n < itens.size(); ++n) c->addItem(itens[n], QString::number(n));
            }
    }

    // ---- "Impressoras"
    t = aba(PageControl1, "TabSheet11", QStringLiteral("Impressoras"));
    const std::pair<const char *, const char *> impressoras[] = {
        {"combo_impressora_caixa", "Impressora Caixa"},
        {"combo_delivery", "Impressora Delivery"},
        {"combo_cozinha", "Impressora Cozinha"},
        {"combo_Chapa", "Impressora Chapa"},
        {"combo_Bebidas", "Impressora Bebidas"},
        {"combo_churrasco", "Impressora Churrasco"},
        {"combo_Lanche", "Impressora Lanche"},
        {"combo_Pizza", "Impressora Pizza"},
        {"combo_aux1_e_2", "Bidirecional 1 (1ª Impressora)"},
        {"combo_dupla1_porta2", "Bidirecional 1 (2ª Impressora)"},
        {"combo_aux3_e_4", "Bidirecional 2 (1ª Impressora)"},
        {"combo_dupla2_porta2", "Bidirecional 2 (2ª Impressora)"},
        {"combo_imp_cancelamento", "Impressora Cancelamento"}};
    // The first seven printers go in the left column and the other six in the right one, which
    // restarts at the top: i = 6 gives x = 10, y = 8 + 6 * 46 = 284, and i = 7 gives x = 510, y =
    // 8. The left column ends at 284 + 18 + 24 = 326, just above the group at 336. The lists stay
    // empty until carregar() adds the printers.
    for (int i = 0; i < 13; ++i) {
        const int x = i < 7 ? 10 : 510, y = 8 + (i < 7 ? i : i - 7) * 46;
        rotulo(t, QString::fromUtf8(impressoras[i].second), x, y, 300);
        lista(t, impressoras[i].first, x, y + 18, 480);
    }
    {
        QGroupBox *g = grupo(t, QStringLiteral("Destino impressão: "), 10, 336, 480, 50);
        opcao(g, "op_destino_impressora", QStringLiteral("Impressora"), 10, 22, 110);
        opcao(g, "op_destino_tela", QStringLiteral("Tela"), 130, 22, 80);
        opcao(g, "op_destino_imp_e_tela", QStringLiteral("Impressora + Tela"), 220, 22, 160);
        g = grupo(t, QStringLiteral("Papel:"), 10, 392, 235, 50);
        opcao(g, "op_40colunas", QStringLiteral("80mm"), 10, 22, 90);
        opcao(g, "op_32colunas", QStringLiteral("58mm "), 110, 22, 90);
        g = grupo(t, QStringLiteral("Perguntar se deseja imprimir:"), 255, 392, 235, 50);
        opcao(g, "op_perguntar_imprimir_SIM", QStringLiteral("Sim"), 10, 22, 80);
        opcao(g, "op_perguntar_imprimir_NAO", QStringLiteral("Não"), 100, 22, 80);
    }
    const std::pair<const char *, const char *> impressao[] = {
        {"op_outros_relatorios_80mm", "Imprimir em 80mm quando disponível"},
        {"op_desativar_CI_PDV", "Desativar impressão da comanda interna no módulo BALCÃO"},
        {"op_desativar_CI_COMANDA", "Desativar impressão da comanda interna no módulo COMANDA"},
        {"op_2vias_delivery", "Imp. 2 vias"},
        {"op_delivery_imp_via_producao", "Desativar impressão da comanda interna no módulo DELIVERY"},
        {"op_delivery_imp_via_caixa", "Ao finalizar pedido delivery imprimir via caixa"}};
    for (int i = 0; i < 6; ++i) marca(t, impressao[i].first, QString::fromUtf8(impressao[i].second), 510, 336 + i * 24);

    // ---- "Manutenção"
    t = aba(PageControl1, "TabSheet9", QStringLiteral("Manutenção"));
    {
        QGroupBox *g = grupo(t, QStringLiteral("Tamanhos de pizza por categoria:"), 10, 8, 480, 90);
        rotulo(g, QStringLiteral("Categoria:"), 10, 22, 200);
        lista(g, "combo_categoria", 10, 40, 220);
        rotulo(g, QStringLiteral("Tamanho:"), 240, 22, 200);
        lista(g, "combo_tamanho", 240, 40, 220);
    }
    lb_comando_sql = rotulo(t, QStringLiteral("Comando SQL:"), 10, 112, 120);
    lb_comando_sql->setObjectName(QStringLiteral("lb_comando_sql"));
    // A QLabel has no double-click signal, so eventFilter() watches this label and opens p_central
    // from there.
    lb_comando_sql->installEventFilter(this);
    // A child of the Manutenção page, so it shows only while that tab is in front. It starts
    // hidden; a double click on lb_comando_sql opens it and Esc closes it.
    p_central = new QFrame(t);
    p_central->setObjectName(QStringLiteral("p_central"));
    p_central->setGeometry(10, 140, 990, 470);
    p_central->setStyleSheet(QStringLiteral("QFrame#p_central{background:#fff8e6;border:2px solid #c9a227;}"));
    rotulo(p_central, QStringLiteral("Ferramentas (Esc fecha este painel)"), 10, 8, 400)
        ->setStyleSheet(QStringLiteral("font:bold 10pt 'Liberation Sans';color:#7b1f1f;"));
    p_central->hide();
    // Called after p_central exists and before the findChildren loop below, so that push buttons
    // added here under the dialog also lose their auto-default behaviour.
    montarFerramentas(t, grupoNuvem);

    // ---- bottom
    auto *rodape = new QFrame(this);
    rodape->setObjectName(QStringLiteral("rodape"));
    rodape->setGeometry(0, kAltura - 64, kLargura, 64);
    rodape->setStyleSheet(QStringLiteral("QFrame#rodape{background:#e5e0d8;}"));
    Panel6 = new QPushButton(QStringLiteral("Fechar (ESC)"), rodape);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    // Both buttons are 190 wide: this one spans 604 to 794 and bt_gravar 814 to 1004, leaving 20
    // between them and 20 to the right edge.
    Panel6->setGeometry(kLargura - 420, 10, 190, 44);
    bt_gravar = new QPushButton(QStringLiteral("Gravar (F3)"), rodape);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_gravar->setGeometry(kLargura - 210, 10, 190, 44);

    // In a QDialog push buttons are auto-default, so Enter in a text field would press one of
    // them. The loop has to come after the last button is created, since it changes those that
    // exist at this moment.
    for (QPushButton *b : findChildren<QPushButton *>()) b->setAutoDefault(false);
    // Neither button takes the focus, so a click leaves it in the field being edited. For that
    // reason an open grid cell does not close by itself on a save, and bt_gravarClick() has to
    // confirm it.
    for (QPushButton *b : {bt_gravar, Panel6}) b->setFocusPolicy(Qt::NoFocus);
    connect(Panel6, &QPushButton::clicked, this, &QDialog::reject);
    // Qt does not support exceptions that leave a slot, so the handlers that read or write data
    // run inside Proteger. A new handler of that kind should be connected the same way.
    connect(bt_gravar, &QPushButton::clicked, this, [this] { Proteger([this] { bt_gravarClick(); }); });
    connect(sbtnGetCert, &QPushButton::clicked, this, [this] { Proteger([this] { sbtnGetCertClick(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { Proteger([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Proteger([this] { Button2Click(); }); });
    connect(Button18, &QPushButton::clicked, this, [this] { Proteger([this] { Button18Click(); }); });

    // Keyboard filters.
    for (const char *n : kSoSetas)
        if (auto *c = controle<QComboBox>(QLatin1String(n))) c->installEventFilter(this);
    // The fields that accept a value typed as a number: three of the App tab plus the seven
    // couvert prices, ten in all. A name that finds no box is skipped without notice.
    QStringList numericos = {QStringLiteral("edit_maximo_bromilde"), QStringLiteral("edit_tot_itens_por_linha"),
                             QStringLiteral("edit_pedido_em_atraso")};
    for (int i = 0; i < 7; ++i) numericos << Controle_Couvert(i, "valor");
    for (const QString &n : numericos)
        if (auto *e = controle<QLineEdit>(n)) {
            // This mark is what eventFilter() tests. Installing the filter without it would leave
            // the field's keys unfiltered.
            e->setProperty("filtro_numerico", true);
            e->installEventFilter(this);
        }
}

// Serves four kinds of watched object: the label that opens the tools panel, the pizza code grid,
// the lists of kSoSetas and the numeric fields. Returning true swallows the event, returning false
// lets the control handle it. The order matters: the mouse test comes before everything but key
// presses is passed on, and the cast to QKeyEvent is valid only after that.
bool Tform_configuracoes::eventFilter(QObject *o, QEvent *e) {
    if (o == lb_comando_sql && e->type() == QEvent::MouseButtonDblClick) {
        p_central->show();
        // Raised as well as shown, because other controls of the same page may lie above the panel
        // in the stacking order and would show through it.
        p_central->raise();
        return true;
    }
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    // While a cell is edited its editor takes the keys; this is Delete on the grid itself.
    if (o == DBGrid_Aguardando && k->key() == Qt::Key_Delete) {
        // The pizza code is deleted by excluirCodigoPizza(), and returning true keeps the grid
        // from handling the same Delete key itself.
        Proteger([this] { excluirCodigoPizza(); });
        return true;
    }
    // Only lists that had this filter installed get here, so the other combo boxes keep their
    // normal keyboard behaviour. Without the filter, a letter typed by accident would jump to
    // another entry: with the focus on a printer list, "H" would select the first printer
    // beginning with H.
    if (qobject_cast<QComboBox *>(o)) {
        // A printer, a backup day or the fee changes only by the arrows or the mouse.
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) return false;
        // Esc and F3 have to get through to reach keyPressEvent() of the dialog, and Tab and
        // Shift+Tab to leave the list. Any other key, Enter and Space included, is dropped by the
        // return true below.
        if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_F3 || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
            return false;
        return true;
    }
    // An object without the property yields an invalid QVariant, which converts to false, so
    // unmarked controls fall through to the base class. For the marked ones the result of
    // Tecla_Valor() decides whether the key is swallowed.
    if (o->property("filtro_numerico").toBool()) return Tecla_Valor(qobject_cast<QLineEdit *>(o), k);
    return QDialog::eventFilter(o, e);
}

// Loads the settings on the first show and not in the constructor. Showing the same dialog again
// must not reload, since that would overwrite whatever was typed and not yet saved.
void Tform_configuracoes::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (mostrado_) return;
    // Set before loading starts, so a show event that arrives during FormShow(), or after it
    // failed, does not start a second load.
    mostrado_ = true;
    Proteger([this] { FormShow(); });
}

// Handles Esc and F3 for the whole dialog; key presses get here when the focused control does not
// consume them. Esc is taken before QDialog sees it, because the base class would close the dialog
// at once even with the tools panel open.
void Tform_configuracoes::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        // The first Esc closes the panel and the next one the dialog. isVisible() is also false
        // while another tab is in front, so from there Esc closes the dialog even if the panel was
        // left open.
        if (p_central->isVisible()) p_central->hide();
        else reject();
        return;
    }
    if (e->key() == Qt::Key_F3) {
        // Going through click() gives F3 the same path as the mouse, Proteger included, and a
        // disabled button blocks both.
        if (bt_gravar->isEnabled()) bt_gravar->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The settings come first. The pizza lists run in a Proteger call of their own, so an error in
// them is handled apart from the loading of the settings; an exception in carregar() leaves this
// method before they are reached.
void Tform_configuracoes::FormShow() {
    carregar();
    Proteger([this] {
        mostrarCategoriasTamanhos();
        mostrarCodigosPizza();
    });
}

// Writes a text into a control known just by its name, trying line edit, combo box and plain text
// box in turn. This lets one table drive controls of different types. A name that matches none of
// them is ignored silently, so a typing error in a name shows up as a field that stays empty.
void Tform_configuracoes::escreverTexto(const QString &controle, const QString &texto) {
    if (auto *e = findChild<QLineEdit *>(controle)) {
        e->setText(texto);
    } else if (auto *c = findChild<QComboBox *>(controle)) {
        if (c->isEditable()) {
            c->setEditText(texto);
            return;
        }
        // The search is exact and respects upper and lower case, so "hp" does not match an entry
        // "HP" and is added as a separate one.
        int i = c->findText(texto);
        // A value the list does not offer (a printer removed, a day typed by hand) stays as it was.
        if (i < 0 && !texto.isEmpty()) {
            c->addItem(texto);
            i = c->count() - 1;
        }
        // An empty text missing from the list arrives here with i = -1, which clears the
        // selection. lerTexto() then reads an empty string back, so an unset value stays unset.
        c->setCurrentIndex(i);
    } else if (auto *m = findChild<QPlainTextEdit *>(controle)) {
        m->setPlainText(texto);
    }
}

// The counterpart of escreverTexto(), with the same order of types. An unknown name gives an empty
// string, which coletar() would pass on as the new value: renaming a control without its table
// entry would blank that setting on the next save.
QString Tform_configuracoes::lerTexto(const QString &controle) const {
    if (auto *e = findChild<QLineEdit *>(controle)) return e->text();
    if (auto *c = findChild<QComboBox *>(controle)) return c->currentText();
    if (auto *m = findChild<QPlainTextEdit *>(controle)) return m->toPlainText();
    return {};
}

// Shows a preview with three outcomes: bytes that cannot be decoded give a message, a result
// without a picture leaves the label blank, and a picture is scaled to fit. The bytes themselves
// are not changed.
void Tform_configuracoes::mostrarImagem(QLabel *l, const QByteArray &bytes) {
    const LogoCarregado logo = Carregar_Logo(bytes);
    l->clear();
    if (!logo.ok) {
        l->setText(QStringLiteral("Imagem ilegível"));
        return;
    }
    if (logo.imagem.isNull()) return;
    // The proportions are kept, so the picture may not fill the label: 1070 x 400 in the 535 x 435
    // label becomes 535 x 200, centred by the label's alignment.
    l->setPixmap(QPixmap::fromImage(logo.imagem.scaled(l->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Reads the whole configuration once and spreads it over the controls. Most controls are used
// without a null test, so each name in the tables has to exist in montar() with the expected type.
// Where a stored value does not fit a list, an extra entry is added for it, so that saving without
// touching the field does not change it.
void Tform_configuracoes::carregar() {
    TVarPrincipal &p = Variaveis().principal;
    grupo_software->setVisible(!p.Modo_Revenda);
    // The loaded state is kept for as long as the dialog lives: coletar() takes from it what the
    // controls cannot express, and Gravar_Tela_Configuracao receives it next to the new values.
    carregado_ = Carregar_Tela_Configuracao(dm_);
    const TCarregamentoTela &c = carregado_;

    for (const TIndiceTela &i : Indices_Tela()) {
        auto *box = controle<QComboBox>(QLatin1String(i.controle));
        const QString v = Valor_Carregado(c, *i.chave);
        // Searched by the item data and not by the caption: "2" finds the third entry. With a
        // stored "99" and no such entry, the list gains "99 (não disponível)" with "99" as its
        // data, and currentData() gives "99" back on save. A later load finds that entry and does
        // not add another.
        const int n = box->findData(v);
        if (n >= 0) {
            box->setCurrentIndex(n);
        } else {
            // A position this list does not have (a scale model not offered here) is shown as
            // such and written back unchanged.
            box->addItem(QStringLiteral("%1 (não disponível)").arg(v), v);
            box->setCurrentIndex(box->count() - 1);
        }
    }
    escreverTexto(QStringLiteral("cmbPortaSerial"), Valor_Carregado(c, kIni_PORTA_BALANCA));

    // Emptied first, since addItems() appends and a repeated load would otherwise list each
    // category and size twice.
    for (const QString &n : {QStringLiteral("combo_categoria"), QStringLiteral("combo_tamanho")}) controle<QComboBox>(n)->clear();
    controle<QComboBox>(QStringLiteral("combo_categoria"))->addItems(c.categorias);
    controle<QComboBox>(QStringLiteral("combo_tamanho"))->addItems(c.tamanhos);

    for (int i = 0; i < 7; ++i) {
        const TDiaCouvertTela &d = c.couvert[static_cast<size_t>(i)];
        controle<QCheckBox>(Controle_Couvert(i, "dia"))->setChecked(d.marcado);
        controle<QLineEdit>(Controle_Couvert(i, "ini"))->setText(d.inicio);
        controle<QLineEdit>(Controle_Couvert(i, "fim"))->setText(d.fim);
        controle<QLineEdit>(Controle_Couvert(i, "valor"))->setText(d.valor);
    }

    // Marca_Ligada() turns the stored text into a checked state by the rule of each entry, and
    // Valor_Marca() does the reverse in coletar(). A new check box needs the rule whose two words
    // match what is stored.
    for (const TMarcaTela &m : Marcas_Tela())
        controle<QCheckBox>(QLatin1String(m.controle))->setChecked(Marca_Ligada(m.regra, Valor_Carregado(c, *m.chave)));
    // Set outside the table and without a rule: exactly "1" turns it on, while an empty or any
    // other value leaves it off.
    controle<QCheckBox>(QStringLiteral("op_imp_acompanhamento"))
        ->setChecked(Valor_Carregado(c, kIni_IMPRIMIR_DESCRICAO_PRODUTOS) == QLatin1String("1"));

    for (const TTextoTela &t : Textos_Tela()) {
        // The port was already written above from kIni_PORTA_BALANCA.
        if (QLatin1String(t.controle) == QLatin1String("cmbPortaSerial")) continue;
        // The two backup day lists leave montar() empty, so they are filled just before their
        // value is written; otherwise the stored day would become the sole entry. The count() test
        // keeps a repeated load from adding the days again.
        if (auto *b = controle<QComboBox>(QLatin1String(t.controle)); b && !b->isEditable() && b->count() == 0)
            b->addItems(Dias_Backup());
        escreverTexto(QLatin1String(t.controle), Valor_Carregado(c, *t.chave));
    }
    // The full name has a key of its own. Where that key is blank, the box starts with the value
    // of the other beneficiary key, and the next save stores what the box shows under the full
    // key.
    const QString completo = Valor_Carregado(c, kIni_PIX_BENEFICIARIO_COMPLETO);
    escreverTexto(QStringLiteral("edtBeneficiario"),
                  completo.trimmed().isEmpty() ? Valor_Carregado(c, kIni_PIX_BENEFICIARIO) : completo);
    // Without a stored city the company's own city is proposed. It is no more than a suggestion on
    // the screen until the user saves.
    const QString cidade = Valor_Carregado(c, kIni_PIX_CIDADE);
    escreverTexto(QStringLiteral("edtCidade"),
                  cidade.trimmed().isEmpty() ? Variaveis().empresa.var_empresa_cidade.trimmed() : cidade);

    // First drops an extra entry that an earlier load may have added, so the list has its original
    // length again. The range test below depends on that, and so does coletar(), which recognises
    // the extra entry by its position.
    auto *modelo = controle<QComboBox>(QStringLiteral("cbxModelo"));
    while (modelo->count() > Modelos_SAT_Tela().size()) modelo->removeItem(modelo->count() - 1);
    const QString sat = Valor_Carregado(c, kIni_SAT_MODELO);
    bool ok = false;
    const int nSat = sat.toInt(&ok);
    // Accepts the stored model only if it is a whole number within the list. A text such as "abc",
    // a negative number or one past the end goes to the else branch and is shown as not available
    // instead of falling back to some other model.
    if (ok && nSat >= 0 && nSat < modelo->count()) {
        modelo->setCurrentIndex(nSat);
    } else {
        modelo->addItem(QStringLiteral("%1 (não disponível)").arg(sat));
        modelo->setCurrentIndex(modelo->count() - 1);
    }
    const QString dll = Valor_Carregado(c, kIni_SAT_DLL);
    bt_DLL->setToolTip(dll);
    // The path to save is this property. The caption wraps it in other words, so reading the path
    // back from the button's text would store the wrong value.
    bt_DLL->setProperty("Hint", dll);
    bt_DLL->setText(QStringLiteral("Localizar DLL SAT (") + dll + QLatin1Char(')'));

    // Opcao_Do_Valor() picks one option for the stored value, and checking it clears its siblings.
    // Each group therefore leaves here with one button checked, which coletar() relies on to find
    // a word to store.
    for (const TGrupoTela &g : Grupos_Tela()) {
        const int i = Opcao_Do_Valor(g, Valor_Carregado(c, *g.chave));
        controle<QRadioButton>(QLatin1String(g.opcoes[static_cast<size_t>(i)].controle))->setChecked(true);
    }

    escreverTexto(QStringLiteral("edit_novo_banco_nuvem"), c.servidor_banco);
    escreverTexto(QStringLiteral("edit_user"), c.servidor_usuario);
    escreverTexto(QStringLiteral("edit_servidor_nuvem"), c.servidor_host);
    escreverTexto(QStringLiteral("edit_banco_dados"), c.banco_dados);
    escreverTexto(QStringLiteral("edit_banco_dados_nuvem"), c.banco_dados_nuvem);

    // The raw name goes into the property and the friendly one into the text. With no printer
    // stored the label reads "Padrão" while the property stays empty, so saving does not turn
    // "Padrão" into a printer name.
    const QString impressora = Valor_Carregado(c, kIni_SAT_IMPRESSORA);
    lImpressora->setProperty("impressora", impressora);
    lImpressora->setText(impressora.trimmed().isEmpty() ? QStringLiteral("Padrão") : impressora);
    lImpressora->setToolTip(lImpressora->text());

    PageControl1->setCurrentIndex(0);

    // The app's hours and PIX data may be missing. A missing record with a reason shows that
    // reason; without one the fields simply stay as they were built. coletar() reads these fields
    // in either case.
    if (c.app) {
        escreverTexto(QStringLiteral("mask_ini"), c.app->atendimento_hora_ini1);
        escreverTexto(QStringLiteral("mask_fim"), c.app->atendimento_hora_fim1);
        escreverTexto(QStringLiteral("mask_dia2_ini"), c.app->atendimento_hora_ini2);
        escreverTexto(QStringLiteral("mask_dia2_fim"), c.app->atendimento_hora_fim2);
        escreverTexto(QStringLiteral("edit_app_chave"), c.app->qrcodepix_chave);
        escreverTexto(QStringLiteral("edit_app_beneficiario"), c.app->qrcodepix_beneficiario.trimmed());
        escreverTexto(QStringLiteral("edit_app_cidade"), c.app->qrcodepix_cidade.trimmed());
    } else if (!c.erro_app.isEmpty()) {
        dialogos().aviso(c.erro_app);
    }

    auto *taxas = controle<QComboBox>(QStringLiteral("combo_taxa_entrega"));
    taxas->clear();
    taxas->addItems(c.taxas);
    // addItems() selects the first entry of an empty list by itself, so the stored position has to
    // be set afterwards; with no fees the selection is cleared with -1.
    taxas->setCurrentIndex(c.taxas.isEmpty() ? -1 : c.taxa);

    // "Nenhuma" comes first in each printer list, followed by the printers found at loading.
    const QStringList impressoras = QStringList{QStringLiteral("Nenhuma")} + c.impressoras;
    for (const TTextoTela &t : Impressoras_Tela()) {
        auto *box = controle<QComboBox>(QLatin1String(t.controle));
        box->clear();
        box->addItems(impressoras);
        const QString v = Valor_Carregado(c, *t.chave);
        int i = box->findText(v);
        // Keeps a printer that this computer does not list at the moment, so saving does not
        // replace it. An empty value also gets an entry here, unlike in escreverTexto(), so it is
        // saved as empty and does not become "Nenhuma".
        if (i < 0) {
            box->addItem(v);
            i = box->count() - 1;
        }
        box->setCurrentIndex(i);
    }

    escreverTexto(QStringLiteral("edit_codigo_ifood"), Valor_Carregado(c, kIni_authorizationCode));

    // The original bytes are kept beside the scaled previews and are what coletar() returns.
    // Saving therefore does not shrink a logo, and one shown as unreadable is passed on unchanged.
    logo40_ = c.parametros.LOGO_40COL;
    logoPdv_ = c.parametros.LOGO_PDV;
    mostrarImagem(img_logo, logo40_);
    mostrarImagem(img_logo_pdv, logoPdv_);

    escreverTexto(QStringLiteral("memo_msg"), c.parametros.MSG_40COL.trimmed());
    escreverTexto(QStringLiteral("memo_msg_mesa"), c.parametros.MSG_MESA.trimmed());
    escreverTexto(QStringLiteral("edit_comanda_IP"), c.parametros.ip_servidor_comanda);
    controle<QRadioButton>(c.servidor_comanda ? QStringLiteral("op_comanda_SIM") : QStringLiteral("op_comanda_NAO"))->setChecked(true);
    escreverTexto(QStringLiteral("edit_taxa_padrao"), c.taxa_padrao);
    escreverTexto(QStringLiteral("memo_comple_nfce"), c.parametros.INF_COMP_NFCe.trimmed());
    escreverTexto(QStringLiteral("memo_comple_nfe"), c.parametros.INF_COMP_NFe.trimmed());
    escreverTexto(QStringLiteral("edit_numero_nfce"), c.numero_nfce);
    escreverTexto(QStringLiteral("edit_numero_nfe"), c.numero_nfe);
}

// Reads the controls into one structure and stores nothing itself. It walks the same tables as
// carregar(), so a setting listed there is loaded and saved without code of its own; the lines
// after the loops cover the values that need special handling. It relies on carregar() having run,
// because some values come from carregado_ and from dynamic properties.
TGravacaoTela Tform_configuracoes::coletar() const {
    TGravacaoTela g;
    auto nome = [](const TChaveIni &k) { return QString::fromLatin1(k.nome); };
    for (const TMarcaTela &m : Marcas_Tela())
        g.ini.insert(nome(*m.chave), Valor_Marca(m.regra, controle<QCheckBox>(QLatin1String(m.controle))->isChecked()));
    for (const TTextoTela &t : Textos_Tela()) g.ini.insert(nome(*t.chave), lerTexto(QLatin1String(t.controle)));
    // Stores the word of the checked option under the group's key. A group with nothing checked
    // would add no entry at all, rather than an empty one.
    for (const TGrupoTela &gr : Grupos_Tela())
        for (const TOpcaoTela &o : gr.opcoes)
            if (controle<QRadioButton>(QLatin1String(o.controle))->isChecked()) g.ini.insert(nome(*gr.chave), QLatin1String(o.palavra));
    // Takes the item data and not the caption, so an entry marked as not available gives back its
    // original value.
    for (const TIndiceTela &i : Indices_Tela())
        g.ini.insert(nome(*i.chave), controle<QComboBox>(QLatin1String(i.controle))->currentData().toString());
    for (const TTextoTela &t : Impressoras_Tela()) g.ini.insert(nome(*t.chave), controle<QComboBox>(QLatin1String(t.controle))->currentText());

    // A position inside the list is stored as its number. The extra entry comes right after the
    // last model, so its index equals the list size; the loaded text is then returned as it was,
    // for example "99" and not "99 (não disponível)".
    auto *modelo = controle<QComboBox>(QStringLiteral("cbxModelo"));
    g.ini.insert(nome(kIni_SAT_MODELO), modelo->currentIndex() < Modelos_SAT_Tela().size()
                                            ? QString::number(modelo->currentIndex())
                                            : Valor_Carregado(carregado_, kIni_SAT_MODELO));
    g.ini.insert(nome(kIni_SAT_DLL), bt_DLL->property("Hint").toString());
    g.ini.insert(nome(kIni_SAT_IMPRESSORA), lImpressora->property("impressora").toString());
    // Stored under the key that carregar() prefers, so from the next load on the name comes from
    // here and the other key is no longer consulted unless this one is blank.
    g.ini.insert(nome(kIni_PIX_BENEFICIARIO_COMPLETO), lerTexto(QStringLiteral("edtBeneficiario")));
    g.ini.insert(nome(kIni_PIX_CIDADE), lerTexto(QStringLiteral("edtCidade")));

    g.app_chave = lerTexto(QStringLiteral("edit_app_chave"));
    g.app_beneficiario = lerTexto(QStringLiteral("edit_app_beneficiario"));
    g.app_cidade = lerTexto(QStringLiteral("edit_app_cidade"));
    g.mask_ini = lerTexto(QStringLiteral("mask_ini"));
    g.mask_fim = lerTexto(QStringLiteral("mask_fim"));
    g.mask_dia2_ini = lerTexto(QStringLiteral("mask_dia2_ini"));
    g.mask_dia2_fim = lerTexto(QStringLiteral("mask_dia2_fim"));
    // Same day index as in montar() and carregar(). The hours are passed on as the masked boxes
    // give them, so an empty one arrives as "::".
    for (int i = 0; i < 7; ++i) {
        TDiaCouvertTela &d = g.couvert[static_cast<size_t>(i)];
        d.marcado = controle<QCheckBox>(Controle_Couvert(i, "dia"))->isChecked();
        d.inicio = lerTexto(Controle_Couvert(i, "ini"));
        d.fim = lerTexto(Controle_Couvert(i, "fim"));
        d.valor = lerTexto(Controle_Couvert(i, "valor"));
    }
    g.numero_nfce = lerTexto(QStringLiteral("edit_numero_nfce"));
    g.numero_nfe = lerTexto(QStringLiteral("edit_numero_nfe"));
    g.taxa_padrao = lerTexto(QStringLiteral("edit_taxa_padrao"));
    g.inf_comp_nfce = lerTexto(QStringLiteral("memo_comple_nfce"));
    g.inf_comp_nfe = lerTexto(QStringLiteral("memo_comple_nfe"));
    g.msg_40col = lerTexto(QStringLiteral("memo_msg"));
    g.msg_mesa = lerTexto(QStringLiteral("memo_msg_mesa"));
    g.logo_40col = logo40_;
    g.logo_pdv = logoPdv_;
    g.servidor_comanda = controle<QRadioButton>(QStringLiteral("op_comanda_SIM"))->isChecked();
    // Not on the screen: the computer name found at loading is handed back, so the save refers to
    // the same station.
    g.nome_computador = carregado_.nome_computador;
    return g;
}

// Brings a control into view before focusing it, since a widget on a hidden tab could not show the
// cursor. The page is found by ancestry, so it works through any depth of group boxes. An unknown
// name does nothing.
void Tform_configuracoes::focar(const QString &nome) {
    QWidget *w = findChild<QWidget *>(nome);
    if (!w) return;
    for (int i = 0; i < PageControl1->count(); ++i)
        if (PageControl1->widget(i)->isAncestorOf(w)) PageControl1->setCurrentIndex(i);
    w->setFocus();
}

void Tform_configuracoes::bt_gravarClick() {
    // A pizza code typed in a cell still open is stored as the cell's own change is.
    Confirmar_Celulas_Abertas(this);
    // coletar() has to run after the open cells are confirmed. ifoodAutorizado_ tells the saving
    // code whether an authorization or a token was obtained while this dialog was open.
    const TResultadoTela r = Gravar_Tela_Configuracao(dm_, coletar(), carregado_, ifoodAutorizado_);
    // Corrected values are written to the screen before the refusal is looked at, so the user sees
    // them in both cases. Keys are control names, values the new texts.
    for (auto it = r.reparos.cbegin(); it != r.reparos.cend(); ++it) escreverTexto(it.key(), it.value());
    // A refusal leaves the dialog open with everything typed still in place and moves the focus to
    // the control at fault. The dialog is accepted only when there is none.
    if (r.recusa) {
        focar(r.recusa->controle);
        return;
    }
    accept();
}

// Lets the user pick a certificate and puts its serial number in edtNumSerie. Nothing is stored
// here; the number is saved with the other fields by bt_gravarClick().
void Tform_configuracoes::sbtnGetCertClick() {
    // The company's certificates are the PKCS#12 files of the certificate folder, opened with the
    // certificate's password on the screen; the chooser lists those that open.
    const TIniFile &ini = Ini_Configuracoes();
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
    // The configured folder is used, with "certificados" under the program's folder as the
    // alternative.
    ssl.PastaCertificados = Ler_Ini_Ou(ini, kIni_PASTA_CERTIFICADOS, Caminho_Programa(QStringLiteral("certificados"))).toStdString();
    ssl.ArquivoCA = Ler_Ini(ini, kIni_ARQUIVO_CA_HTTPS).toStdString();
    // Taken from the screen and not from the stored settings, so a password just typed works
    // before it is saved. It is passed as Latin-1 bytes with an explicit length, and it is not
    // trimmed: a space at the end counts.
    const QByteArray senha = lerTexto(QStringLiteral("edtSenhaCertificado")).toLatin1();
    ssl.SetSenha(std::string(senha.constData(), static_cast<size_t>(senha.size())));
    std::string serie;
    try {
        // A failure is reported here and ends the method, so the serial number already on the
        // screen stays.
        serie = ssl.SelecionarCertificado();
    } catch (const std::exception &e) {
        dialogos().aviso(Mensagem_Do_Erro(e, QStringLiteral("selecionar o certificado digital")));
        return;
    }
    // An empty result means nothing was chosen, and the current number is kept.
    if (!serie.empty()) controle<QLineEdit>(QStringLiteral("edtNumSerie"))->setText(QString::fromStdString(serie));
}

// First step of the distributed authorization. It changes no field and no flag; the code obtained
// is then entered in edit_codigo_ifood for Button2Click().
void Tform_configuracoes::Button1Click() {
    const TResultadoIfood r = Solicitar_Autorizacao_Ifood();
    if (!r.mensagem.isEmpty()) dialogos().aviso(r.mensagem);
}

// Second step: validates the code in the box as it stands, whether typed now or loaded from the
// settings. The box that turns the service off is unchecked before the validation, whatever its
// result, but that reaches the configuration only with a save.
void Tform_configuracoes::Button2Click() {
    controle<QCheckBox>(QStringLiteral("check_desativar_ifood"))->setChecked(false);
    const TResultadoIfood r = Validar_Autorizacao_Ifood(lerTexto(QStringLiteral("edit_codigo_ifood")));
    if (r.ok) {
        // Remembered for bt_gravarClick(). A later failed attempt does not clear it, because the
        // authorization already obtained still has to be taken into account on save.
        ifoodAutorizado_ = true;
        dialogos().informacao(r.mensagem);
    } else if (!r.mensagem.isEmpty()) {
        dialogos().aviso(r.mensagem);
    }
}

// Asks for a new token without any typed code. It shares the flag with Button2Click(), so either
// way of authorizing counts on save. A failure without a message is passed over silently.
void Tform_configuracoes::Button18Click() {
    const TResultadoIfood r = Gerar_Token_Ifood();
    if (r.ok) {
        ifoodAutorizado_ = true;
        dialogos().informacao(r.mensagem);
    } else if (!r.mensagem.isEmpty()) {
        dialogos().aviso(r.mensagem);
    }
}
