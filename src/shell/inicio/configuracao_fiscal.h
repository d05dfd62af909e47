#pragma once
// Settings holders of the fiscal engines, their print layouts, the SAT component and the scale, as
// the main window carries them. The start-up fills them from the settings file; the fiscal
// engine, SAT and scale code works behind these same properties.

#include "fiscal_engine/nfe/zaru_nfe.h"
#include "fiscal_model/conversao_nfe.h"
#include "fiscal_model/conversao_pcn.h"
#include "sat/device/sat_config.h"
#include "sat/device/zaru_sat.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class TIniFile;
struct TVarEmpresa;

class TEmail;

// What a SAT store in homologation is told, at start and when its settings are saved: the test
// setting makes its CF-e go out with the test issuer.
inline constexpr const char *kAvisoSatHomologacao =
    "os CF-e saem com o emitente de teste (CNPJ 11.111.111/1111-11).";

// Number formats of the receipt's item lines: a count of decimals or a mask.
struct TCasasDecimais {
    TDetFormato Formato = TDetFormato::tdetInteger;
    int qCom = 2;      // 0..4
    int vUnCom = 2;    // 0..10
    int Aliquota = 2;  // 0..4
    QString MaskqCom = QStringLiteral(",0.00");
    QString MaskvUnCom = QStringLiteral(",0.00");
    QString MaskAliquota = QStringLiteral(",0.00");
    void SetqCom(int v) { qCom = std::clamp(v, 0, 4); }
    void SetvUnCom(int v) { vUnCom = std::clamp(v, 0, 10); }
    void SetAliquota(int v) { Aliquota = std::clamp(v, 0, 4); }
};

enum class TdfeTributos { trbNenhum, trbNormal, trbSeparadamente };
enum class TinfAdcProd { infNenhum, infDescricao, infSeparadamente };
enum TDescricaoPagamento : unsigned { icaTipo = 1, icaBandeira = 2, icaAutorizacao = 4 };

// What the NFC-e receipt prints: sale, summarised sale (no item lines) or cancellation.
enum class TModoDANFCe { Venda, Resumido, Cancelamento };

class TZARuNFeDANFCeFortes;
// The receipt layout lives with the report engine, above the shell; it registers itself at
// start-up. pdf: write the PDF into PathPDF instead of printing or previewing.
using TLayoutDANFCe = std::function<void(TZARuNFeDANFCeFortes &, NotaFiscal *, TModoDANFCe, bool pdf)>;
void Registrar_Layout_DANFCe(TLayoutDANFCe layout);

// The NFC-e consumer receipt component of the main window, with the print settings the start-up
// and the NFC-e issuing give it. The defaults are those the main window's component carries.
class TZARuNFeDANFCeFortes : public TZARuDFeDANFeReport {
public:
    // Print base.
    QString Impressora;  // CUPS name; empty is the system's default printer
    int NumCopias() const { return numCopias_; }
    void SetNumCopias(int v) { if (v >= 0) numCopias_ = v; }
    bool MostraPreview = true;
    bool MostraStatus = false;
    QString Logo;  // a file name, or the picture's bytes
    QString Sistema = QStringLiteral("Software VelkaroFood");
    QString Usuario, Site, Email;
    double MargemInferior = 0.8, MargemSuperior = 0.8, MargemEsquerda = 0.6, MargemDireita = 0.51;
    void SetMargemInferior(double mm) { MargemInferior = mm; }
    void SetMargemSuperior(double mm) { MargemSuperior = mm; }
    void SetMargemEsquerda(double mm) { MargemEsquerda = mm; }
    void SetMargemDireita(double mm) { MargemDireita = mm; }
    bool ExpandeLogoMarca = true;
    TCasasDecimais CasasDecimais;

    // PDF folder: empty (or the stored Windows default) is the program folder's PDF/. A file
    // name given here goes to NomeDocumento and leaves its folder.
    QString PathPDF() const;
    void SetPathPDF(const QString &valor);
    QString NomeDocumento() const { return nomeDocumento_; }
    // A name with a folder leaves the folder in PathPDF; a name without extension gets ".pdf".
    void SetNomeDocumento(const QString &valor);
    std::string ArquivoPDF() const override { return arquivoPdf_.toStdString(); }
    void DefinirArquivoPDF(const QString &arquivo) { arquivoPdf_ = arquivo; }

    // Note texts.
    bool QuebraLinhaEmDetalhamentos = true;
    bool ImprimeTotalLiquido = false;
    TdfeTributos ImprimeTributos = TdfeTributos::trbNormal;
    bool ExibeICMSDesoneradoComoDesconto = false;
    TinfAdcProd ExibeInforAdicProduto = TinfAdcProd::infDescricao;
    bool ImprimeCodigoEan = false;
    bool ImprimeInfContr = true;
    bool ImprimeNomeFantasia = true;
    bool Cancelada = false;
    Currency vTribFed, vTribEst, vTribMun;

    // Receipt options.
    int LarguraBobina = 285;  // report pixels (96 per inch)
    bool ImprimeDescAcrescItem = true;
    bool ImprimeItens = true;
    bool ImprimeQRCodeLateral = false;
    bool ImprimeLogoLateral = false;
    int EspacoFinal = 38;
    unsigned DescricaoPagamentos = icaTipo | icaBandeira;
    bool ImprimeEmUmaLinha() const { return umaLinha_; }
    bool ImprimeEmDuasLinhas() const { return duasLinhas_; }
    void SetImprimeEmUmaLinha(bool v) { umaLinha_ = v; if (v) duasLinhas_ = false; }
    void SetImprimeEmDuasLinhas(bool v) { duasLinhas_ = v; if (v) umaLinha_ = false; }
    bool FormularioContinuo = false;
    Currency vTroco;
    bool ViaConsumidor = false;
    int TamanhoLogoHeight = 90, TamanhoLogoWidth = 90;
    double FonteLinhaItemPx = 9;  // the monospace item font

    TdfeTipoImpressao TipoDANFE() const override { return TdfeTipoImpressao::tiNFCe; }
    std::string NomeClasse() const override { return "TZARuNFeDANFCeFortes"; }
    using TZARuDFeDANFeReport::ImprimirDANFEPDF;
    using TZARuDFeDANFeReport::ImprimirDANFEResumidoPDF;
    using TZARuDFeDANFeReport::ImprimirEVENTOPDF;
    void ImprimirDANFE(NotaFiscal *nota) override;
    void ImprimirDANFEPDF(NotaFiscal *nota) override;
    void ImprimirEVENTO() override;
    void ImprimirDANFEResumido(NotaFiscal *nota);
    void ImprimirDANFEResumidoPDF(NotaFiscal *nota);
    // Cancelada is set while it runs, and put back whether or not it raised.
    void ImprimirDANFECancelado(NotaFiscal *nota);
    void ImprimirEVENTOPDF(NotaFiscal *nota);
    // The PDF into the stream; no file is written and ArquivoPDF stays as it was.
    void ImprimirDANFEPDF(std::string &stream, NotaFiscal *nota) override;
    void ImprimirDANFEResumidoPDF(std::string &stream, NotaFiscal *nota) override;
    void ImprimirEVENTOPDF(std::string &stream, NotaFiscal *nota) override;
    // The stream of the PDF being written by a stream variant; null otherwise.
    std::string *StreamPDF() const { return streamPdf_; }

private:
    void imprimir(NotaFiscal *nota, TModoDANFCe modo, bool pdf);
    void imprimirCancelado(NotaFiscal *nota, bool pdf);
    void imprimirNoStream(std::string &stream, const std::function<void()> &impressao);
    std::string *streamPdf_ = nullptr;
    int numCopias_ = 1;
    QString pathPdf_, nomeDocumento_, arquivoPdf_;
    bool umaLinha_ = false, duasLinhas_ = false;
};

class TZARuNFeDANFeRL;
// The A4 layouts live with the report engine too: the DANFE of the notes (one job for the
// list given) and the print of one event, with its note when one is loaded.
using TLayoutDANFeA4 = std::function<void(TZARuNFeDANFeRL &, const std::vector<NotaFiscal *> &notas, bool pdf)>;
using TLayoutEventoA4 = std::function<void(TZARuNFeDANFeRL &, const TInfEventoCollectionItem &, NotaFiscal *)>;
void Registrar_Layout_DANFe_A4(TLayoutDANFeA4 danfe, TLayoutEventoA4 evento);

enum class TNomeFonte { nfTimesNewRoman, nfCourierNew, nfArial };

// The fonts of the A4 layouts.
struct TFonte {
    TNomeFonte Nome = TNomeFonte::nfTimesNewRoman;
    bool Negrito = false;
    int TamanhoFonteRazaoSocial = 8;
    int TamanhoFonteEndereco = 0;
    int TamanhoFonteInformacoesComplementares = 8;
    int TamanhoFonteDemaisCampos = 8;
};

// The A4 DANFE and event print component of the main window.
class TZARuNFeDANFeRL : public TZARuDFeDANFeReport {
public:
    // Print base.
    QString Impressora;  // CUPS name; empty is the system's default printer
    int NumCopias = 1;
    bool MostraPreview = false;
    QString Logo;     // a file name, or the picture's bytes
    QString PathPDF;  // folder of the PDF files
    QString NomeDocumento;
    QString Sistema = QStringLiteral("Software VelkaroFood");
    QString Usuario, Site, Email, Protocolo;
    double MargemInferior = 0.7, MargemSuperior = 0.7, MargemEsquerda = 0.7, MargemDireita = 0.7;
    bool Cancelada = false;
    bool ExibeCampoFatura = false;
    TCasasDecimais CasasDecimais;

    // A4 options.
    QString MarcadAgua;
    int LarguraCodProd = 54;
    TFonte Fonte;
    bool ExibeEAN() const { return false; }
    // The portrait layout has no EAN column.
    void SetExibeEAN(bool) {}
    int AltLinhaComun = 30;
    int EspacoEntreProdutos = 7;
    bool AlternaCoresProdutos = false;
    unsigned CorDestaqueProdutos = 0xFFFFFF;
    int TamanhoLogoHeight = 0, TamanhoLogoWidth = 0;
    int RecuoEndereco = 0, RecuoEmpresa = 0, RecuoLogo = 0;
    bool LogoemCima = false;
    bool ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;

    TdfeTipoImpressao TipoDANFE() const override { return TdfeTipoImpressao::tiRetrato; }
    std::string NomeClasse() const override { return "TZARuNFeDANFeRL"; }
    // The A4 prints have no stream variant: those of the base raise.
    using TZARuDFeDANFeReport::ImprimirDANFEPDF;
    void ImprimirDANFE(NotaFiscal *nota) override;
    void ImprimirDANFEPDF(NotaFiscal *nota) override;
    // Every event of the engine's EventoNFe, each with its note when the collection holds it.
    void ImprimirEVENTO() override;
    void ImprimirEVENTO(NotaFiscal *nota);
    std::string ArquivoPDF() const override { return arquivoPdf_.toStdString(); }
    void DefinirArquivoPDF(const QString &arquivo) { arquivoPdf_ = arquivo; }

private:
    std::vector<NotaFiscal *> notas(NotaFiscal *nota);
    QString arquivoPdf_;
};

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
    // The SAT manager, as Ajustar_SAT left it.
    TZARuSAT *ZARuSAT1 = nullptr;
};
const TMotoresFiscais *Motores_Fiscais();
void Definir_Motores_Fiscais(const TMotoresFiscais *motores);

// ---- SAT

// The SAT manager TZARuSAT (sat/device/zaru_sat.h).

// Where the SAT library is chosen, as the settings screen shows it: the way on that follows each
// failure to load the library.
inline constexpr const char *kOndeEscolherBibliotecaSat =
    "A biblioteca do SAT é escolhida em \"Sistema (7)\" → \"Configurações\" (\"CONFIGURAÇÕES DO SISTEMA\"), aba "
    "\"Configuração S@T\", botão \"Localizar DLL SAT (…)\", e o modelo em \"Modelo S@T:\" da mesma aba.";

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

// ---- The weight read (leitura_balanca.cpp)
//
// One weight read from the scale: the request the model expects, its answer within the time-out,
// the weight handed to the scale's weight event (Registrar_Peso_Balanca), which keeps it in
// Variaveis().dispositivos.Peso_Balanca. The order pad, the counter and the tables map read it
// with Ctrl+B; the settings screen's scale test reads it with Mostrar_Peso set.
//
// The port is a serial device ("COM1".."COM4" stand for /dev/ttyS0../dev/ttyS3; any other text
// is the device's path, /dev/ttyUSB0 for instance) or a network address "TCP:host:port".
//
// Models spoken: balFilizola, balToledo and balGenerica, which share one exchange: the program
// sends ENQ (05h), the scale answers STX (02h), five digits with the weight in grams, ETX (03h).
// An answer of letters in place of the digits (I unstable, N negative, S overload) is no weight.

inline constexpr int kTempoBalancaMs = 2000;

// The weight in kilograms of one answer of `modelo` (position in Modelos_Balanca()); nothing when
// the model is not spoken or the answer holds no complete weight.
std::optional<double> Interpretar_Peso_Balanca(int modelo, const QByteArray &resposta);

// True when the model is one the read speaks.
bool Modelo_Balanca_Suportado(int modelo);

// Reads one weight from `balanca`. With a weight in time: Registrar_Peso_Balanca and true. With no
// model ("balNenhum"), a model not spoken, a port that does not open, no answer within `tempoMs`
// or an answer that is no weight: false, and nothing changes.
bool Ler_Peso_Balanca(const TZARuBAL &balanca, int tempoMs = kTempoBalancaMs);

// The same with the scale of the settings file (BALANCA, PORTA_BALANCA and the serial settings,
// read at each call).
bool Ler_Peso_Balanca_Configurada(int tempoMs = kTempoBalancaMs);

// True when the settings file names a scale model (BALANCA other than position 0).
bool Balanca_Configurada();

// The software house's CNPJ sent to the SAT (INI SAT_CNPJ_SOFTWARE_HOUSE).
QString Cnpj_Software_House(const TIniFile &ini);
