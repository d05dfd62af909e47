#pragma once
// Small routines shared by the fiscal issuing and its prints: the ICMS situation of a product's
// tax code under the company's regime, the approximate tax of a counter-sale item, the SEFAZ
// probe that decides between online and offline issuing, and the XML view.

#include "base/currency.h"
#include "fiscal_model/conversao_cst.h"
#include "printing/impressora_padrao.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

class TConsulta;
class TZARuNFe;

// The ICMS situation of an item: a CST in the normal regime, a CSOSN in Simples Nacional.
struct TSituacaoTributaria {
    bool simplesNacional = false;
    TdfeCSTIcms CST = TdfeCSTIcms::cst00;
    TdfeCSOSNIcms CSOSN = TdfeCSOSNIcms::csosnVazio;
};

// The regime is read from the workstation's settings (SIMPLES_NACIONAL "SIM") at every call.
TSituacaoTributaria SituacaoTributaria(const QString &codigo);
// The same for a regime given by the caller.
TSituacaoTributaria SituacaoTributaria(const QString &codigo, bool simplesNacional);
// The CSOSN of an item in Simples Nacional whose own code names none (not a number, or a code of
// the normal regime such as CST "060"): the one the workstation's default code `padrao` (INI
// CST_NFe or CST_NFCE) names, else 102. An item is never sent without one: SEFAZ and the SAT
// refuse a note whose ICMS group has no CSOSN.
TdfeCSOSNIcms CSOSN_Padrao(const QString &padrao);
// The CSOSN of an item's code in Simples Nacional as the NF-e and the NFC-e read it: a code of three
// digits, or of four (the origin first), names its own; any other, or one that names none, takes
// CSOSN_Padrao(padrao).
TdfeCSOSNIcms CSOSN_Do_Codigo(const QString &codigo, const QString &padrao);

// Approximate tax of one counter-sale item (pdv_descricao.cd_desc): its total times the national
// rate of its product's NCM in IMPOSTO, or the program's default rate when the product, its NCM
// or the NCM's row is missing. 0 when there is no such item.
Currency ValorImpostoAproximado(qint64 cdDesc);
// The same for many counter-sale items, by cd_desc (items that are not found are left out).
// `ncmConhecido` holds the NCM of product codes the caller has read already (the first product
// row of the code); the others are read here.
QHash<qint64, Currency> ValoresImpostoAproximado(const QList<qint64> &cdDescs,
                                                 const QHash<QString, QString> &ncmConhecido = {});

// One item of a sale of any module, as its own item table holds it.
struct TItemImposto {
    qint64 cdDesc = 0;
    QString codigo;  // trimmed
    Currency total;
};
// The approximate tax of items the caller has read from their sale (a table, an order pad, a
// delivery order or a counter sale), by cd_desc, with the rule of ValorImpostoAproximado.
QHash<qint64, Currency> ImpostosAproximados(const std::vector<TItemImposto> &itens,
                                            const QHash<QString, QString> &ncmConhecido = {});

// Runs `modelo`, whose "%1" stands for a list of marks, over `valores` in slices of bound keys, so
// that a long list is read in a few statements; every row goes to `linha`.
void lerPorFatias(const QVariantList &valores, const QString &modelo, const std::function<void(const TConsulta &)> &linha);

// Asks the status service of `motor` (the main window's second engine when null) whether SEFAZ
// is in operation. A failure of the engine gives false and leaves its trace in "sefaz.txt" of the
// program folder and in Ultima_Falha_Sefaz(); other exceptions go on to the caller.
bool Sefaz_Em_Operacao(TZARuNFe *motor = nullptr);
// The trace of the last failed probe ("E: " + message, two line breaks, the answer body).
const QString &Ultima_Falha_Sefaz();

// The engines as they must stand for whatever goes to SEFAZ (NFC-e, NF-e, the offline batch,
// cancellations and other events, number voiding), handed to both before every note or request:
// the authoriser of the company's state as the company record has it now (a store registers its
// company after the start-up, from the company screen) and the environment of the settings file
// (AMBIENTE "1" homologation, anything else production); and the company's certificate, its
// serial, password and folder (and the authorities' file), so that a certificate or password
// changed since the start is the one used, and the certificate is loaded. Empty when all is
// ready; otherwise one sentence for the operator saying what is missing and where it is set. A
// settings file that names no serial leaves the engines' own certificate as it is.
QString Preparar_Motores_Fiscais(TZARuNFe &principal, TZARuNFe &consulta);
// The same for the main window's engines (the second when there is one). Empty also without the
// first: the caller's own check of the engines tells that.
QString Preparar_Motores_Fiscais();

// Saves `xml` as "temp.xml" in the program folder and returns it indented for display; a text
// that is not well-formed XML is returned as it is.
QString Preparar_Visualizacao_XML(const QString &xml);
