#pragma once
// The texts every fiscal print writes from a note: numbers with "," decimals and "." thousands
// whatever the machine's locale, document masks, item codes and descriptions, observation and
// payment texts, the contingency and referenced-document notes of the A4 DANFE, and the
// spreading of "|"-separated fields over a printed width.

#include "base/currency.h"
#include "fiscal_model/nfe_classes.h"

#include <QString>

class TZARuNFeDANFCeFortes;
struct TCasasDecimais;
struct FonteRelatorio;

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

QString SeparadorDetalhamentos(const TZARuNFeDANFCeFortes &c);
QString ManterCodigo(const TZARuNFeDANFCeFortes &c, const std::string &cEAN, const std::string &cProd);
QString ManterinfAdProd(const TZARuNFeDANFCeFortes &c, const dfeNFe::TNFe &nfe, int item);
QString ManterInfContr(const TZARuNFeDANFCeFortes &c, const dfeNFe::TNFe &nfe);
QString ManterObsFisco(const dfeNFe::TNFe &nfe);
QString ManterInfAdFisco(const dfeNFe::TNFe &nfe);
QString ManterProcreferenciado(const dfeNFe::TNFe &nfe);

double CalcularValorDescontoTotal(const TZARuNFeDANFCeFortes &c, const dfeNFe::TNFe &nfe);
double CalcularValorDescontoItem(const TZARuNFeDANFCeFortes &c, const dfeNFe::TNFe &nfe, int item);
enum TValorLiquido : unsigned { TVLFrete = 1, TVLDesconto = 2, TVLOutros = 4, TVLSeguros = 8 };
// No flags: all four apply.
double CalcularValorLiquidoItem(const TZARuNFeDANFCeFortes &c, const dfeNFe::TNFe &nfe, int item,
                                unsigned flags = 0);

// The receipt's payment line: name, card brand and authorisation as DescricaoPagamentos asks.
QString ManterDescricaoPagamentos(const TZARuNFeDANFCeFortes &c, const dfeNFe::TpagCollectionItem &pag);

// Texts of the A4 DANFE's description and additional-data box. sep ends each entry.
QString ManterContingencia(const dfeNFe::TNFe &nfe);
QString ManterDocreferenciados(const dfeNFe::TNFe &nfe, const QString &sep);
// Chassis, colour, serial, fuel, engine, model and make years; nothing without a chassis.
QString ManterVeiculos(const dfeNFe::TNFe &nfe, int item, const QString &sep);
QString ManterPagamentos(const dfeNFe::TNFe &nfe, const QString &sep);

// Fields separated by "|" spread with blanks so that the line drawn in that font fills the
// width without reaching it.
QString EspacejarTextoGrafico(const QString &texto, double largura, const FonteRelatorio &fonte);
// "dd/MM/yyyy hh:mm:ss"; empty for an empty date.
QString Data_Hora_Texto(TDataHora valor);
