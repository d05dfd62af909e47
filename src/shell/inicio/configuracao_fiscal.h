#pragma once
// Settings holders of the fiscal engines, their print layouts, the SAT component and the scale, as
// the main window carries them. The start-up fills them from the settings file; the fiscal
// engine, SAT and scale code works behind these same properties.

#include "fiscal_engine/nfe/zaru_nfe.h"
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

class TEmail;

// The print layouts of the notes, bound to one engine at a time. They print once the receipt and
// DANFE layouts are built; until then a print request says so.
class TZARuNFeDANFCeFortes : public TZARuDFeDANFeReport {
public:
    bool MostraPreview = true;
    QString Logo;
    TdfeTipoImpressao TipoDANFE() const override { return TdfeTipoImpressao::tiNFCe; }
    void ImprimirDANFE(NotaFiscal *nota) override;
    void ImprimirDANFEPDF(NotaFiscal *nota) override;
    void ImprimirEVENTO() override;
    std::string ArquivoPDF() const override { return {}; }
};

// The A4 DANFE layout.
class TZARuNFeDANFeRL : public TZARuDFeDANFeReport {
public:
    QString Logo;
    QString PathPDF;
    TdfeTipoImpressao TipoDANFE() const override { return TdfeTipoImpressao::tiRetrato; }
    void ImprimirDANFE(NotaFiscal *nota) override;
    void ImprimirDANFEPDF(NotaFiscal *nota) override;
    void ImprimirEVENTO() override;
    std::string ArquivoPDF() const override { return {}; }
};

// The workstation's mail (TEmail) as the engines' mail component.
class TZARuMailEmail : public TZARuMail {
public:
    explicit TZARuMailEmail(TEmail &email) : email_(email) {}
    void Limpar() override;
    void AdicionarDestinatario(const std::string &endereco) override;
    void AdicionarCopia(const std::string &endereco) override;
    void AdicionarCopiaOculta(const std::string &endereco) override;
    void AdicionarResponderPara(const std::string &endereco) override;
    void DefinirAssunto(const std::string &assunto) override;
    void DefinirCorpo(const std::string &corpo) override;
    void LimparAnexos() override;
    void AnexarDados(const std::string &nomeArquivo, const std::string &dados) override;
    void AnexarArquivo(const std::string &caminho) override;
    void Enviar() override;

private:
    TEmail &email_;
    std::vector<std::pair<QString, QByteArray>> dados_;
    QStringList arquivos_;
};

// The fiscal engines and layouts of the main window, for the logic of the fiscal screens and
// the sale closings; null while no main window holds them.
struct TMotoresFiscais {
    TZARuNFe *ZARuNFe1 = nullptr;
    TZARuNFe *ZARuNFe2 = nullptr;
    TZARuNFeDANFeRL *ZARuNFeDANFERave1 = nullptr;
    TZARuNFeDANFCeFortes *ZARuNFeDANFCeFortes1 = nullptr;
};
const TMotoresFiscais *Motores_Fiscais();
void Definir_Motores_Fiscais(const TMotoresFiscais *motores);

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

// The fiscal engines' folders, CSC, model, environment (first pass), back ends and certificate
// settings, and the layouts' logo and PDF folder, from the settings file; the receipt layout ends
// bound to the first engine.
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
