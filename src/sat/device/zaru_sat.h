#pragma once
// The SAT device: the binding to its vendor library (loaded at run time) and the component that
// frames every device command with a session number, the busy guard, the log and the decoding of
// the signed CF-e or cancellation the device returns.

#include <QByteArray>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

#include "sat/cfe/cfe.h"
#include "sat/cfe/cfe_canc.h"
#include "sat/cfe/rede.h"
#include "sat/device/sat_config.h"
#include "sat/device/sat_extrato.h"
#include "sat/device/sat_resposta.h"

enum TSATModelo { satNenhum = 0, satDinamico_cdecl = 1, satDinamico_stdcall = 2, mfe_Integrador_XML = 3 };

class TZARuSAT;

// The device library's sixteen exports, resolved by name. Linux has one C calling convention, so
// the library models 1 and 2 bind alike.
class TZARuSATClass {
public:
    explicit TZARuSATClass(TZARuSAT *AOwner, QString modeloStr);
    virtual ~TZARuSATClass();
    TZARuSATClass(const TZARuSATClass &) = delete;
    TZARuSATClass &operator=(const TZARuSATClass &) = delete;

    const QString &ModeloStr() const { return fpModeloStr; }
    // Resolves the fifteen required exports in order, resuming after an earlier partial load, then
    // tries the optional one. Raises EZARuSATErro naming the first export that is missing.
    virtual void Inicializar();
    virtual void DesInicializar();

    QByteArray AtivarSAT(int subComando, const QByteArray &cnpj, int cUF);
    QByteArray CancelarUltimaVenda(const QByteArray &chave, const QByteArray &dadosCancelamento);
    QByteArray ConsultarNumeroSessao(int cNumeroDeSessao);
    QByteArray ConsultarSAT();
    QByteArray ConsultarStatusOperacional();
    QByteArray EnviarDadosVenda(const QByteArray &dadosVenda);
    QByteArray ConsultarUltimaSessaoFiscal();

    bool Resolvida(const char *nome) const;
    // A copy of a reply the library keeps in its own buffer.
    QByteArray Copia(const char *r) const { return copiar(r); }

private:
    enum { kTotal = 16, kObrigatorias = 15 };
    void *carregar(int indice);
    [[noreturn]] void naoImplementada(const char *operacao) const;
    void *funcao(int indice) const;
    QByteArray copiar(const char *r) const;
    QByteArray codigo() const;

    TZARuSAT *fpOwner;
    QString fpModeloStr;
    QString fpBiblioteca;  // the path the module was opened from
    void *fpModulo = nullptr;
    void *fpFuncoes[kTotal] = {};
};

// The manager's receipt component (not owned), which points back at the manager. Every change of
// the link goes through the receipt's SetZARuSAT, so the two pointers always name each other and
// whichever object goes first clears the other's: neither is left pointing at a destroyed one.
class TZARuSATLigacaoExtrato {
public:
    explicit TZARuSATLigacaoExtrato(TZARuSAT &dono) : dono_(dono) {}
    TZARuSATLigacaoExtrato(const TZARuSATLigacaoExtrato &) = delete;
    TZARuSATLigacaoExtrato &operator=(const TZARuSATLigacaoExtrato &) = delete;
    // Links the receipt to this manager (a null one unlinks the current receipt).
    TZARuSATLigacaoExtrato &operator=(TZARuSATExtratoClass *extrato);

    TZARuSATExtratoClass *get() const { return extrato_; }
    operator TZARuSATExtratoClass *() const { return extrato_; }
    TZARuSATExtratoClass *operator->() const { return extrato_; }

private:
    friend class TZARuSATExtratoClass;
    TZARuSAT &dono_;
    TZARuSATExtratoClass *extrato_ = nullptr;
};

class TZARuSAT : public TZARuSATDono {
public:
    TZARuSAT();
    ~TZARuSAT() override;
    TZARuSAT(const TZARuSAT &) = delete;
    TZARuSAT &operator=(const TZARuSAT &) = delete;

    // An ordinal of TSATModelo; read when the library is loaded.
    int Modelo = satNenhum;
    // Trimmed when loaded; a folder alone gets "libsat.so".
    QString NomeDLL;
    QString ArqLOG;
    // The program folder, where the default CF-e folders are; the start-up sets it.
    QString PastaPrograma;
    TZARuSATConfig Config{this};
    TZARuSATConfigArquivos ConfigArquivos{this};
    TRede Rede;
    dfeCFe::TCFe CFe;
    dfeCFeCanc::TCFeCanc CFeCanc;
    TZARuSATStatus Status;
    TZARuSATResposta Resposta;
    // On by default: a reply of another session could carry another sale's CF-e.
    bool ValidarNumeroSessaoResposta = true;
    int NumeroTentativasValidarSessao = 1;

    // The receipt component; not owned. A new manager starts with the program's receipt
    // (Registrar_Extrato_SAT); assigning another here, or the receipt's SetZARuSAT, links it.
    TZARuSATLigacaoExtrato Extrato{*this};

    std::function<void(QByteArray &)> OnGetcodigoDeAtivacao;
    std::function<void(QByteArray &)> OnGetsignAC;
    std::function<void(const QString &, bool &)> OnGravarLog;

    const TZARuSATConfig &ConfigDoDono() const override { return Config; }
    QString PastaDoPrograma() const override { return PastaPrograma; }

    bool Inicializado() const { return fsInicializado; }
    void SetInicializado(bool valor);
    QString ModeloStr() const;
    // The library path as it is opened.
    QString CaminhoBiblioteca() const;
    int numeroSessao() const { return fsNumeroSessao; }
    QByteArray codigoDeAtivacao() const;
    QByteArray signAC() const;
    const QString &RespostaComando() const { return fsRespostaComando; }
    bool AguardandoResposta() const { return fsAguardandoResposta; }
    QString PrefixoCFe() const { return QStringLiteral("CFe"); }
    QString GetNomeModeloCFe() const { return PrefixoCFe(); }
    TZARuSATClass &Binding() { return *fsBinding; }

    QString AtivarSAT(int subComando, const QString &CNPJ, int cUF);
    QString EnviarDadosVenda(const QString &dadosVenda);
    QString CancelarUltimaVenda(const QString &chave, const QString &dadosCancelamento);
    QString ConsultarNumeroSessao(int cNumeroDeSessao);
    QString ConsultarStatusOperacional();
    double VerificarVersaoSAT(double VersaoLayout = 0);
    void InicializaCFe(dfeCFe::TCFe *ACFe = nullptr);
    void CFe2CFeCanc();
    QString CalcCFeNomeArq(const QString &Pasta, QString NomeArquivo, const QString &Sufixo, const QString &Extensao);
    QString CalcCFeCancNomeArq(const QString &Pasta, QString NomeArquivo, const QString &Sufixo, const QString &Extensao);

    // Print the receipts of the documents in memory through Extrato.
    void ImprimirExtrato();
    void ImprimirExtratoCancelamento();

    void DoLog(const QString &linha);

private:
    void gerarNumeroSessao();
    void iniciaComando();
    void finalizaComando(const QByteArray &resposta);
    // True when it started a recovery query.
    bool verificarSessao();
    void decodificarVenda();
    void decodificarCancelamento();
    template <class F> QString comando(const QString &log, F &&chamada);

    std::unique_ptr<TZARuSATClass> fsBinding;
    int fsModeloBinding = -1;
    bool fsInicializado = false;
    bool fsAguardandoResposta = false;
    int fsNumeroSessao = 0;
    QString fsRespostaComando;
    QString fsComandoLog;
    int fsSessaoAVerificar = 0;
    int fsErrosSessaoCount = 0;
    std::deque<int> fsSessoesRecentes;
};
