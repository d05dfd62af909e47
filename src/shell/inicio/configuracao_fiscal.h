#pragma once
// Settings holders of the fiscal engines, their print layouts, the SAT component and the scale, as
// the main window carries them. The start-up fills them from the settings file; the fiscal
// engine, SAT and scale code works behind these same properties.

#include "fiscal_engine/security/dfe_ssl.h"
#include "fiscal_model/conversao_nfe.h"
#include "fiscal_model/conversao_pcn.h"
#include "sat/device/sat_config.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class TIniFile;
struct TVarEmpresa;

class TZARuNFe;

// The NFC-e receipt layout.
struct TZARuNFeDANFCeFortes {
    bool MostraPreview = true;
    QString Logo;
    // The engine the layout is bound to (one at a time).
    TZARuNFe *Motor = nullptr;
};

// The A4 DANFE layout.
struct TZARuNFeDANFeRL {
    QString Logo;
    QString PathPDF;
};

struct TWebServicesNFe {
    // The stored value of the engines is the test environment.
    TdfeTipoAmbiente Ambiente = TdfeTipoAmbiente::taHomologacao;
    bool Visualizar = true;
    QString UF;
    int cUF = 0;  // follows UF
    void SetUF(const QString &uf);
};

struct TConfiguracoesNFe {
    struct {
        struct {
            QString PathDownload;
        } DownloadDFe;
        QString PathNFe, PathInu, PathEvento, PathSalvar, PathSchemas;
    } Arquivos;
    struct {
        QString IdCSC;
        QString CSC;
        bool Salvar = false;
        TdfeModeloDF ModeloDF = TdfeModeloDF::moNFe;
        TdfeVersaoDF VersaoDF = TdfeVersaoDF::ve400;
    } Geral;
    TWebServicesNFe WebServices;
    struct {
        QString NumeroSerie;
        QByteArray Senha;  // 8-bit text
        // The certificate store (a folder of PKCS#12 files) and the authorities trusted for the
        // web services besides the system's.
        QString PastaCertificados;
        QString ArquivoCA;
    } Certificados;
};

class TZARuNFe {
public:
    TZARuNFe();
    TConfiguracoesNFe Configuracoes;

    // The certificate read through the engine's facade, loaded on first use from the
    // certificate settings; each throws EZARuDFeException when it cannot be loaded.
    QDate CertDataVenc() { return SSL().CertDataVenc().date(); }
    QString CertCNPJ() { return QString::fromStdString(SSL().CertCNPJ()); }
    QString CertRazaoSocial() { return QString::fromStdString(SSL().CertRazaoSocial()); }
    // The facade with the certificate settings as they stand now.
    TDFeSSL &SSL();

    TZARuNFeDANFCeFortes *DANFE() const { return danfe_; }
    // Binds the layout to this engine and releases it from the engine it was bound to.
    void SetDANFE(TZARuNFeDANFCeFortes *layout);

private:
    TZARuNFeDANFCeFortes *danfe_ = nullptr;
    TDFeSSL ssl_;
};

// ---- SAT

enum TSATModelo { satNenhum = 0, satDinamico_cdecl = 1, satDinamico_stdcall = 2, mfe_Integrador_XML = 3 };
class TZARuSAT : public TZARuSATDono {
public:
    ~TZARuSAT() override;
    int Modelo = satNenhum;
    QString NomeDLL;
    QString ArqLOG;
    TZARuSATConfig Config{this};
    const TZARuSATConfig &ConfigDoDono() const override { return Config; }
    QString PastaDoPrograma() const override;
    std::function<void(QByteArray &)> OnGetcodigoDeAtivacao;
    std::function<void(QByteArray &)> OnGetsignAC;
    std::function<void(const QString &, bool &)> OnGravarLog;

    bool Inicializado() const { return biblioteca_ != nullptr; }
    // True loads the vendor library of NomeDLL (throws std::runtime_error with a Portuguese
    // message when it cannot); false unloads it.
    void SetInicializado(bool valor);
    // Sends the activation command; returns the device's answer.
    QString AtivarSAT(int subComando, const QString &cnpj, int cUF);

private:
    void *biblioteca_ = nullptr;
    int sessao_ = 0;
};

// ---- Scale

struct TDispositivoBalanca {
    int HandShake = 0, Parity = 0, Stop = 0, Data = 8, Baud = 9600;
    QString Porta = QStringLiteral("COM1");
};

struct TZARuBAL {
    int Modelo = 0;  // position in Modelos_Balanca(); 0 is none
    TDispositivoBalanca Device;
    QString ArqLOG;
    bool Ativo = false;
};

// Model names of the scale driver, by position ("balNenhum" first).
const QStringList &Modelos_Balanca();
const QStringList &Velocidades_Balanca();  // "110" .. "57600"
const QStringList &Bits_Dados_Balanca();   // "5" .. "8"

// ---- What the start-up does with them

// The fiscal engines' folders, CSC, model, environment (first pass) and certificate settings,
// and the layouts' logo and PDF folder, from the settings file; the receipt layout ends bound to
// the first engine.
void Configurar_Motores_Fiscais(const TIniFile &ini, TZARuNFe &nfe1, TZARuNFe &nfe2, TZARuNFeDANFeRL &danfe,
                                TZARuNFeDANFCeFortes &danfce);

// The SAT component from the settings file and the company record. Throws std::invalid_argument
// (Portuguese message) when SAT_MODELO or n_caixa is not an integer.
void Ajustar_SAT(const TIniFile &ini, const TVarEmpresa &empresa, TZARuSAT &sat);

// The scale's settings from the settings file; returns false (scale untouched) when no model is
// configured or a value is unreadable.
bool Configurar_Balanca(const TIniFile &ini, TZARuBAL &balanca);

// The scale's weight event: keeps the weight as "##0,000" in Peso_Balanca and, when Mostrar_Peso
// was set, shows it once.
void Registrar_Peso_Balanca(double peso);

// The software house's CNPJ sent to the SAT (INI SAT_CNPJ_SOFTWARE_HOUSE).
QString Cnpj_Software_House(const TIniFile &ini);
