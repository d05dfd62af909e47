#pragma once
// The two configuration parts of the SAT component: the defaults every new CF-e takes (issuer,
// device, layout and reply code page) and where CF-e files go. Both belong to the component and
// refuse to exist without it.

#include <QString>

#include "fiscal_model/conversao_pcn.h"
#include "fiscal_model/conversao_sat.h"
#include "fiscal_model/data_hora.h"

class TZARuSATConfig;

// What the configuration parts need of the SAT component that owns them.
class TZARuSATDono {
public:
    virtual ~TZARuSATDono() = default;
    // The configuration whose issuer CNPJ names a file's folder when the caller gives none.
    virtual const TZARuSATConfig &ConfigDoDono() const = 0;
    // The program folder, where the default file folders are.
    virtual QString PastaDoPrograma() const = 0;
};

class TZARuSATConfig {
public:
    // Raises EZARuSATErro when there is no owner.
    explicit TZARuSATConfig(TZARuSATDono *AOwner);

    // Layout of the sale data; 0 or less asks the device at initialisation.
    double infCFe_versaoDadosEnt = 0.07;
    QString ide_CNPJ;
    int ide_numeroCaixa = 0;
    TdfeTipoAmbiente ide_tpAmb = TdfeTipoAmbiente::taHomologacao;
    QString emit_CNPJ;
    QString emit_IE;
    QString emit_IM;
    TdfeRegTrib emit_cRegTrib = TdfeRegTrib::RTSimplesNacional;
    TdfeRegTribISSQN emit_cRegTribISSQN = TdfeRegTribISSQN::RTISSMicroempresaMunicipal;
    TdfeindRatISSQN emit_indRatISSQN = TdfeindRatISSQN::irSim;
    // Code page of the device's replies; 0 is the system's single-byte code page.
    unsigned short PaginaDeCodigo = 0;
    QString ArqSchema;

    // The UTF-8 view of PaginaDeCodigo (65001). Turning it off leaves another code page alone.
    bool EhUTF8() const { return PaginaDeCodigo == 65001; }
    void SetEhUTF8(bool valor);

private:
    TZARuSATDono *FDono;
};

class TZARuSATConfigArquivos {
public:
    // Raises EZARuSATErro when there is no owner.
    explicit TZARuSATConfigArquivos(TZARuSATDono *AOwner);

    bool SalvarCFe = false;
    bool SalvarCFeCanc = false;
    bool SalvarEnvio = false;
    bool SepararPorCNPJ = false;
    bool SepararPorModelo = false;
    bool SepararPorAno = false;
    QString PrefixoArqCFe = QStringLiteral("AD");
    QString PrefixoArqCFeCanc = QStringLiteral("ADC");

    bool SepararPorMes() const { return FSepararPorMes; }
    // Off also turns the day folders off.
    void SetSepararPorMes(bool valor);
    bool SepararPorDia() const { return FSepararPorDia; }
    // On also turns the month folders on: a day folder only lives inside a month folder.
    void SetSepararPorDia(bool valor);

    // Written trimmed, without trailing separators; an empty folder reads as the program
    // folder's "Vendas", "Cancelamentos" or "Enviado".
    QString PastaCFeVenda();
    void SetPastaCFeVenda(const QString &pasta);
    QString PastaCFeCancelamento();
    void SetPastaCFeCancelamento(const QString &pasta);
    QString PastaEnvio();
    void SetPastaEnvio(const QString &pasta);

    // The folder of a file, ending in "/": APath (or the sale folder) with the separation
    // folders below it. Data 0 is today. Nothing is created.
    QString CalcPath(const QString &APath, const QString &CNPJ, TDataHora Data);

private:
    QString PastaOuPadrao(QString &pasta, const char *padrao);
    TZARuSATDono *FDono;
    bool FSepararPorMes = false;
    bool FSepararPorDia = false;
    QString FPastaCFeVenda, FPastaCFeCancelamento, FPastaEnvio;
};
