#pragma once
// The texts every fiscal print writes from a note: numbers with "," decimals and "." thousands
// whatever the machine's locale, document masks, item codes and descriptions, observation and
// payment texts, the contingency and referenced-document notes of the A4 DANFE, and the
// spreading of "|"-separated fields over a printed width.

#include "base/currency.h"
#include "fiscal_model/nfe_classes.h"

#include <QString>

#include "shell/inicio/configuracao_fiscal.h"

struct FonteRelatorio;

// The text options of every DANFE print (receipt and A4 page): how details are separated, which
// code and name print, which values count.
struct TOpcoesTextoDFe {
    TOpcoesTextoDFe() = default;
    // The receipt component's own settings.
    TOpcoesTextoDFe(const TZARuNFeDANFCeFortes &c);  // NOLINT: the receipt passes itself

    bool QuebraLinhaEmDetalhamentos = true;
    bool ImprimeTotalLiquido = false;
    TdfeTributos ImprimeTributos = TdfeTributos::trbNormal;
    bool ExibeICMSDesoneradoComoDesconto = false;
    bool ExibeTotalTributosItem = false;
    TinfAdcProd ExibeInforAdicProduto = TinfAdcProd::infDescricao;
    bool ImprimeCodigoEan = false;
    bool ImprimeInfContr = true;
    bool ImprimeNomeFantasia = false;
    bool ImprimeXPedNItemPed = false;
    TCasasDecimais CasasDecimais;
};

// Mask: "," anywhere before the decimal point groups thousands, the zeros after "." are the
// decimals; characters before the first digit place ("-", "+") are printed as they stand.
// An empty mask is ",0.00".
QString Formatar_Mascara(double valor, const QString &mascara);
QString Formatar_Mascara(Currency valor, const QString &mascara);
QString Formatar_Dinheiro(Currency valor);  // ",0.00"
QString Mascara_Decimais(int casas);         // ",0.00" for 2; "0" for 0

// A whole quantity not forced prints its digits alone.
QString FormatarQuantidade(const TCasasDecimais &casas, double valor, bool forcarDecimais);
QString FormatarValorUnitario(const TCasasDecimais &casas, double valor);
QString FormatarAliquota(const TCasasDecimais &casas, double valor);

QString Formatar_CPF(const QString &digitos);   // 999.999.999-99
QString Formatar_CNPJ(const QString &digitos);  // 99.999.999/9999-99
QString Formatar_CEP(int cep);                  // 99999-999
QString Formatar_Fone(const QString &fone);     // (99)9999-9999 / (99)99999-9999
// " CNPJ: " or " CPF: " and the masked document; empty for none.
QString TrataDocumento(const QString &cnpjCpf);

QString SeparadorDetalhamentos(const TOpcoesTextoDFe &c);
QString ManterCodigo(const TOpcoesTextoDFe &c, const std::string &cEAN, const std::string &cProd);
QString ManterinfAdProd(const TOpcoesTextoDFe &c, const dfeNFe::TNFe &nfe, int item);
QString ManterInfContr(const TOpcoesTextoDFe &c, const dfeNFe::TNFe &nfe);
QString ManterObsFisco(const dfeNFe::TNFe &nfe);
QString ManterInfAdFisco(const dfeNFe::TNFe &nfe);
QString ManterProcreferenciado(const dfeNFe::TNFe &nfe);

double CalcularValorDescontoTotal(const TOpcoesTextoDFe &c, const dfeNFe::TNFe &nfe);
double CalcularValorDescontoItem(const TOpcoesTextoDFe &c, const dfeNFe::TNFe &nfe, int item);
enum TValorLiquido : unsigned { TVLFrete = 1, TVLDesconto = 2, TVLOutros = 4, TVLSeguros = 8 };
// No flags: all four apply.
double CalcularValorLiquidoItem(const TOpcoesTextoDFe &c, const dfeNFe::TNFe &nfe, int item,
                                unsigned flags = 0);

// The receipt's payment line: name, card brand and authorisation as DescricaoPagamentos asks.
QString ManterDescricaoPagamentos(const TZARuNFeDANFCeFortes &c, const dfeNFe::TpagCollectionItem &pag);

// Base rules of every DANFE.
// The trade name when asked for and present, else the company name.
QString ManterNomeImpresso(const TOpcoesTextoDFe &c, const std::string &xNome, const std::string &xFant);
// Commercial unit, and the taxable one on a second line when there is one.
QString ManterUnidades(const std::string &uCom, const std::string &uTrib);
QString ManterQuantidades(const TOpcoesTextoDFe &c, double qCom, double qTrib);
QString ManterValoresUnitarios(const TOpcoesTextoDFe &c, double vUnCom, double vUnTrib);
QString ManterInfCompl(const dfeNFe::TNFe &nfe);
QString ManterVprod(const TOpcoesTextoDFe &c, Currency vProd, Currency vDesc);
QString ManterdvTotTrib(const TOpcoesTextoDFe &c, Currency vTotTrib);
// Two-digit CST, or the CSOSN of a Simples Nacional issuer (except CST 02, 15, 53 and 61).
QString ManterCst(TdfeCRT crt, TdfeCSOSNIcms csosn, TdfeCSTIcms cst);
// "dd/MM/yyyy"; empty for an empty date.
QString Data_Texto(TDataHora valor);
// Digits alone.
QString Somente_Digitos(const QString &texto);

// Fields separated by "|" spread with blanks so that the line drawn in that font fills the
// width without reaching it.
QString EspacejarTextoGrafico(const QString &texto, double largura, const FonteRelatorio &fonte);
// "dd/MM/yyyy hh:mm:ss"; empty for an empty date.
QString Data_Hora_Texto(TDataHora valor);
