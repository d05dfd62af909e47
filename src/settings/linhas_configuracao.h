#pragma once
// The store-wide settings that all workstations share, kept in database rows: the columns of the
// one-row table `parametros` that the settings screen edits, the cover charge days (`couvert`),
// this cash point's `QRCODE_CAIXA` row, and the cloud store record `app_parametros` with the
// cloud copy of `parametros.nfce`. The settings screen and the e-mail body dialog call these;
// every value reaches the database as a bound parameter, so quotes, backslashes and line breaks
// are stored as typed.

#include "base/currency.h"
#include "shell/banco/nuvem.h"

#include <QByteArray>
#include <QString>
#include <QTime>

#include <array>
#include <optional>

class TDM2;
struct TVarEmpresa;

// ---- parametros

struct TParametrosLoja {
    QString INF_COMP_NFCe;  // default complementary information of NFC-e
    QString INF_COMP_NFe;
    int nfce = 0;           // the number the next NFC-e takes
    int nfe = 0;            // the last NF-e issued
    Currency tx_entrega;    // default delivery fee
    QString tx_entrega_cod; // its code in TAXA_ENTREGA
    QByteArray LOGO_40COL;  // receipt logo, the picture's bytes as loaded (PNG, BMP or JPEG)
    QByteArray LOGO_PDV;    // counter-sale picture
    QString MSG_40COL;      // message printed on receipts
    QString MSG_MESA;       // message of the tables module
    QString ip_servidor_comanda;
    QString corpo_email;    // HTML body of the NF-e e-mail
};

// The settings row as the settings screen loads it; an empty table gives empty values.
TParametrosLoja Ler_Parametros_Loja(TDM2 &dm);

// ---- couvert

// The weekday words of `couvert.dia`, Monday to Sunday.
inline constexpr std::array<const char *, 7> kDiasCouvert = {"segunda", "terca", "quarta", "quinta",
                                                              "sexta",   "sabado", "domingo"};

struct TPeriodoCouvert {
    QTime hora_ini;
    QTime hora_fim;
    Currency valor;
};
// One entry per weekday, Monday first; a day without cover charge is empty.
using TSemanaCouvert = std::array<std::optional<TPeriodoCouvert>, 7>;

TSemanaCouvert Ler_Couvert(TDM2 &dm);
// Replaces the table's rows with one row per ticked day, Monday to Sunday, in one unit of work.
void Gravar_Couvert(TDM2 &dm, const TSemanaCouvert &semana);

// ---- cloud app_parametros

struct TAppParametros {
    QString preco_pizza;  // "por_tamanho", "sabor_maior" or "sabor_media"
    QString qrcodepix_chave;
    QString qrcodepix_beneficiario;
    QString qrcodepix_cidade;
    QString atendimento_hora_ini1;  // "hh:mm" as typed
    QString atendimento_hora_fim1;
    QString atendimento_hora_ini2;
    QString atendimento_hora_fim2;
    QString cnpj;  // the company that owns the cloud database
};

// Whether this save or load talks to the cloud: replication on (Nivel_Replicacao above 1) and
// the cloud connection open.
bool Nuvem_Para_Configuracao();
// The cloud store record when the workstation's mode is above 1 and the cloud is open; nullopt
// otherwise (nothing is asked of the cloud). Cloud errors reach the caller as ErroBanco.
std::optional<TAppParametros> Ler_App_Parametros();

// ---- the save

struct TGravacaoLinhas {
    TSemanaCouvert couvert;
    QString nomeCaixa;  // the cash point's name (INI NOME_CAIXA), already defaulted by the caller

    QString INF_COMP_NFCe;
    QString INF_COMP_NFe;
    // The next NFC-e number, set only when the operator changed it: other workstations advance
    // the counter while the screen is open, and writing back the loaded number would make them
    // reuse numbers already issued.
    std::optional<int> nfce;
    int nfe = 0;
    Currency tx_entrega;
    // The delivery fee code, set only when the caller changes it; otherwise the stored code stays.
    std::optional<QString> tx_entrega_cod;
    QByteArray LOGO_40COL;
    QByteArray LOGO_PDV;

    bool servidorComanda = false;  // "Sim" chosen for the electronic order-pad server
    QString nomeComputador;        // written as ip_servidor_comanda when it is
    QString MSG_MESA;
    QString MSG_40COL;

    TAppParametros app;  // preco_pizza and the Pix and opening-hours columns (cnpj is not written)
    // Whether the screen read the cloud store record: boxes it could not fill would only blank
    // the cloud's opening hours and Pix data, so they are not written then.
    bool appLido = true;
};

struct TResultadoGravacaoLinhas {
    QString erroParametros;  // the failure of the parametros update, shown; the rest went on
    bool nuvemGravada = false;
    std::optional<TResultadoDonoNuvem> dono;  // the ownership check, when it ran
};

// The save of the settings screen, in its order: cover charge, the cash point's row (made when
// missing; an existing one keeps the Pix charge a customer display may be showing), the cloud
// statements (when Nuvem_Para_Configuracao), the parametros columns (a failure there is reported
// in the result and the save goes on), the messages, and the cloud ownership check with its
// reaction (Reagir_Dono_Nuvem). Other database failures reach the caller as ErroBanco, what was
// written before staying written.
TResultadoGravacaoLinhas Gravar_Linhas_Configuracao(TDM2 &dm, const TGravacaoLinhas &g, const TVarEmpresa &empresa);

// The e-mail body dialog's save.
void Gravar_Corpo_Email(TDM2 &dm, const QString &corpo);
