#pragma once
// The settings screen without its window: which control shows which key of the settings file
// and by which rule, what the screen loads (the file, endereco.ini, the store-wide rows and the
// lists its boxes offer), how a save is checked, repaired and written, and the settings that the
// program applies at once (the main window's edition, logo, centre panel and module label, both
// fiscal engines' certificate serial and environment, the fiscal logos, the SAT and the scale,
// the order-pad server, the iFood switch).
//
// A key missing from the file is shown with the default its readers use, so that opening and
// saving the screen without touching a box changes no behaviour of the workstation. Repairs of a
// box (a number that is not one, an empty name) are what the operator typed put right; a box the
// operator did not touch writes back what was loaded.

#include "settings/linhas_configuracao.h"
#include "shell/comum/catalogo_ini.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <span>
#include <vector>

class TDM2;

// ---- what each control shows

// How a tick box shows its key.
enum class TRegraMarca {
    Um,       // ticked when the value is "1"; writes "1" / "0"
    NaoZero,  // ticked unless the value is "0"; writes "1" / "0"
    Negada,   // ticked unless the value is "1"; writes "0" when ticked, "1" otherwise
    Sim,      // ticked when the value is "SIM"; writes "SIM" / "NAO"
};
struct TMarcaTela {
    const char *controle;
    const TChaveIni *chave;
    TRegraMarca regra;
};
std::span<const TMarcaTela> Marcas_Tela();
bool Marca_Ligada(TRegraMarca regra, const QString &valor);
QString Valor_Marca(TRegraMarca regra, bool ligada);

// A text box (or the text of an editable box) written as it stands after the save's repairs.
struct TTextoTela {
    const char *controle;
    const TChaveIni *chave;
};
std::span<const TTextoTela> Textos_Tela();

// A group of radio buttons: each button writes its word; a value that is none of the words ticks
// the group's default button.
struct TOpcaoTela {
    const char *controle;
    const char *palavra;
};
struct TGrupoTela {
    const TChaveIni *chave;
    std::vector<TOpcaoTela> opcoes;
    int padrao;  // the button ticked for a value that is none of the words
};
const std::vector<TGrupoTela> &Grupos_Tela();
// The button of the group that the value ticks.
int Opcao_Do_Valor(const TGrupoTela &g, const QString &valor);

// A box of positions (the scale's lists): the key holds the item index.
struct TIndiceTela {
    const char *controle;
    const TChaveIni *chave;
};
std::span<const TIndiceTela> Indices_Tela();
// The items of each position box, in their order.
QStringList Itens_Indice(const TChaveIni &chave);

// The thirteen printer boxes in the order the save writes them.
std::span<const TTextoTela> Impressoras_Tela();

// The SAT models, by position (the SAT manager's list), as the box shows them: the integrator
// mode needs a component that does not exist on Linux, and says so.
QStringList Modelos_SAT_Tela();
// The days of the cloud backup boxes.
QStringList Dias_Backup();
// The serial ports offered for the scale (a network scale is typed as "TCP:host:port").
QStringList Portas_Balanca();

// ---- the cover charge as the screen holds it

struct TDiaCouvertTela {
    bool marcado = false;
    QString inicio;  // the start mask's text ("hh:mm:ss")
    QString fim;
    QString valor;   // the amount box's text ("##,##0.00")
};
using TCouvertTela = std::array<TDiaCouvertTela, 7>;
// Control names of a day's boxes (Monday is 0): the tick, the two masks and the amount.
QString Controle_Couvert(int dia, const char *parte);

// ---- the load

struct TCarregamentoTela {
    // Every key the screen shows: the file's text (trimmed), or the readers' default.
    QHash<QString, QString> ini;
    // The files' lines of the tab "Banco de dados e Outros".
    QString servidor_banco, servidor_usuario, servidor_host;
    QString banco_dados;        // the local database's path
    QString banco_dados_nuvem;  // "Nível: n | server - database"
    // Rows.
    TParametrosLoja parametros;
    QString numero_nfce, numero_nfe;  // as the boxes show them
    QString taxa_padrao;              // the hidden fee box, "##,##0.00"
    QStringList taxas;                // the hidden fee list, "code - name - R$ value"
    int taxa = 0;                     // the item shown
    bool servidor_comanda = true;     // "Sim" in "Servidor comanda eletrônica: "
    TCouvertTela couvert;
    std::optional<TAppParametros> app;  // the cloud store record, when read
    QString erro_app;                   // why it could not be read, as shown
    // Lists.
    QStringList categorias, tamanhos;  // the maintenance tab's pizza categories and sizes
    QStringList impressoras;           // the printers CUPS lists
    QString nome_computador;
};

// Reads everything the screen shows; the cloud store record only in station mode 2 or more and
// online. Database errors of the local rows reach the caller as ErroBanco; a cloud failure is
// kept in erro_app and the load goes on.
TCarregamentoTela Carregar_Tela_Configuracao(TDM2 &dm);

// The read-only line of the cloud tool: the workstation's mode, the cloud server and database,
// and the cloud's state as the main window shows it.
QString Linha_Nuvem_Configuracao();

// The raw value of a key that a load left, by the catalogue constant.
QString Valor_Carregado(const TCarregamentoTela &c, const TChaveIni &chave);

// ---- the save

struct TGravacaoTela {
    // Every key the screen writes, in the form it writes it (the ticks already turned into their
    // words), before the save's repairs.
    QHash<QString, QString> ini;
    // The boxes that carry no key of their own.
    QString app_chave, app_beneficiario, app_cidade;  // the cloud Pix boxes
    QString mask_ini, mask_fim, mask_dia2_ini, mask_dia2_fim;
    QString preco_pizza;  // the word of the ticked pricing button (also in ini)
    TCouvertTela couvert;
    QString numero_nfce, numero_nfe;
    QString taxa_padrao;
    QString inf_comp_nfce, inf_comp_nfe, msg_40col, msg_mesa;
    QByteArray logo_40col, logo_pdv;
    bool servidor_comanda = false;
    QString nome_computador;
};

// Where a refused save leaves the operator: the message shown and the box that takes the focus.
struct TRecusaTela {
    QString mensagem;
    QString controle;
};

struct TResultadoTela {
    std::optional<TRecusaTela> recusa;  // the save stopped here (only the scale keys written)
    // The boxes put right (control name -> text), for the screen to show.
    QHash<QString, QString> reparos;
    QStringList avisos;  // the messages of the save, in the order they were shown
    bool homologacao = false;
};

// The scale keys, written first and kept even when a later check stops the save.
void Gravar_Balanca_Tela(const TGravacaoTela &g);

// The checks before anything but the scale is saved: the ticked cover charge days, Monday to
// Sunday, then the app's and the store's Pix keys. The Pix boxes are reduced to their digits
// (in `reparos`) whether or not they pass.
std::optional<TRecusaTela> Verificar_Tela_Configuracao(const TGravacaoTela &g, QHash<QString, QString> &reparos);

// The whole save of "Gravar (F3)": scale keys, checks, repairs, every key of the file, the rows
// and the settings applied at once. `carregado` is what the screen loaded (to tell what the
// operator changed). Shows its messages through dialogos(); database failures of the rows reach
// the caller as ErroBanco with what was written before kept.
TResultadoTela Gravar_Tela_Configuracao(TDM2 &dm, TGravacaoTela g, const TCarregamentoTela &carregado,
                                       bool ifoodAutorizado = false);

// ---- the settings applied at once

// Both fiscal engines take the certificate serial and the environment of the settings file, and
// the DANFE and NFC-e receipt their logo; the SAT holder is set up again. Nothing happens while
// no main window holds the engines.
void Aplicar_Fiscal_Configuracao(TDM2 &dm);
