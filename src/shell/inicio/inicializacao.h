#pragma once
// The start-up as plain steps, in the order the program runs them: the main block (single copy,
// restore, settings files, database path, data containers, update check), the main window's
// creation (folders, fiscal settings, network role, databases, company, business day, cloud
// mode) and its show (edition, logos, status line, cloud connection, schema upgrades). The main
// window calls them and shows what they leave in the program-wide variables; what needs a
// screen (the network set-up, the overlays) comes in through TServicosInicio.

#include "shell/inicio/configuracao_fiscal.h"
#include "shell/banco/movimento.h"
#include "shell/comum/nome_software.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

class TDM2;
class TIniFile;

// The fiscal and device components of the main window.
struct TComponentesPrincipal {
    TZARuNFe ZARuNFe1;
    TZARuNFe ZARuNFe2;
    TZARuNFeDANFeRL ZARuNFeDANFERave1;
    TZARuNFeDANFCeFortes ZARuNFeDANFCeFortes1;
    TZARuSAT ZARuSAT1;
    TZARuBAL ZARuBAL1;
};

struct TServicosInicio {
    // Shows the network set-up modally; true when it ended with OK.
    std::function<bool()> Configurar_Rede;
    // Shows (true) and hides (false) the notice that a new database is being made.
    std::function<void(bool)> Aviso_Criando_Banco;
};

// What the creation leaves for the window to show.
struct TEstadoTela {
    bool sem_internet = false;   // lb_sem_internet visible
    QString lb_fantasia;         // "Empresa: ..." line
    QString lb_endereco;         // "Endereço: ..." line
    QString lb_software;         // status line at the top
    QString lb_mesas = QStringLiteral("MESAS");
    bool indicador_ifood = true;
    QString logomarca;           // picture file shown as the logo; empty: the edition's own
    bool temporizador_armado = false;
    bool banco_novo = false;     // a new database was made for this installation
};

// ---- main block

// Opens the two settings files of the program folder into the program-wide objects; false
// (with the Portuguese text in `erro`) when one exists but cannot be read.
bool Abrir_Configuracoes(QString *erro);

// The update check of the main block (only with a reachable internet); sets Conectado_Nuvem.
void Verificar_Atualizacao_Inicio();

// ---- the local database

// True when the program folder holds no database, and not both a settings file and a network-role
// marker (config_srv.bin, config_est.bin): a new installation, whose first start makes the
// database, whatever the settings file holds. Checked before anything is written to the folder.
bool Detectar_Instalacao_Nova();

// The database server answered and would not let the program in (login, a database it does not
// publish, its own refusal): the program could not connect, it did not lose a connection.
class ErroServidorRecusou : public ErroBanco {
public:
    ErroServidorRecusou(const QString &ip, const QString &motivo, const QString &textoServidor)
        : ErroBanco(QStringLiteral("Não foi possível conectar ao servidor %1.\n%2").arg(ip, motivo), textoServidor, false), motivo_(motivo) {}
    const QString &motivo() const { return motivo_; }

private:
    QString motivo_;
};

// A station (`Papel_Rede` "0") connects DM2 to the name its server publishes (Alias_Banco) at
// ip_servidor, and nowhere else. The server role connects at ip_servidor:caminho_banco, then the
// two fixed fallback paths (writing the one that opened to caminho_banco); on a new installation,
// when none opens, a new database is made at the program folder's path (the file being on this
// computer); an installation that lost its database is told so instead of getting an empty one.
// Throws ErroBanco with a Portuguese message: an unreachable server with "Unable to complete
// network request to host", a server that answers and refuses as ErroServidorRecusou.
// `aviso` is called with true before a new database is made and with false after.
EnderecoBanco Conectar_Banco_Local(TDM2 &dm, TIniFile &ini, bool instalacaoNova, bool *criado = nullptr,
                                   const std::function<void(bool)> &aviso = {});

// ---- texts

// The certificate warning text, or empty when no warning is due (more than 30 days left, or no CNPJ).
QString Aviso_Certificado(const QDate &hoje, const QDate &vencimento, const QString &cnpj, const QString &razao);

// The local database server's date and time; invalid when it cannot be read.
QDateTime Data_Hora_Servidor_Local(TDM2 &dm);

// This station's name in a closing claim: its address and computer name (`ipNome`), then the
// program folder, so two program folders on one computer never carry one name; at most 250
// characters (a long folder goes by a digest of its path).
QString Nome_Estacao_Reserva(const QString &ipNome, const QString &pasta);

// Edition from INI SOFTWARE ("FOOD" or "VELKAROFOOD": Food; anything else: Store).
bool Edicao_Food(const QString &software);

class TInicializacao {
public:
    TInicializacao(TDM2 &dm, TComponentesPrincipal &componentes, TServicosInicio servicos);
    ~TInicializacao();

    // The main window's creation; false when the program must end here (Programa_Ativo is 0;
    // the operator has been told why, or chose to end).
    bool Criar();
    // The main window's show.
    void Mostrar();

    TEstadoTela &tela() { return tela_; }
    TArmazemMovimento &armazem() { return *armazem_; }

private:
    bool abrirBancos();
    void carregarEmpresa();
    void prepararSAT();
    void lerCaixa();
    void checkpoint(const QString &texto) const;

    TDM2 &dm_;
    TComponentesPrincipal &c_;
    TServicosInicio servicos_;
    std::unique_ptr<TArmazemMovimento> armazem_;
    TMotoresFiscais motores_;
    TEstadoTela tela_;
};
