#pragma once
// The purchase screen's companions of this folder, wired at registration: the "Importar XML"
// button (file dialog, read, fill, messages, the supplier register for an unknown issuer), the
// invoice list of "Abrir (F4)" and the mirror print of "Imprimir (F6)".

#include "people_purchases/importar_xml_compra.h"
#include "people_purchases/nota_compra.h"

#include <functional>

class QWidget;

class Tform_cad_fornecedor;
class Tform_nota_fiscal_compra;

// The size of the invoice's text columns.
inline constexpr int kTamanhoTextoNotaCompra = 250;

// The invoice of a file as the screen holds it (a new invoice: key 0); texts longer than the
// invoice's columns are cut to their size.
TNotaCompra Nota_Compra_Do_Xml(const TNotaCompraXml &xml);

// The supplier register's fields from the issuer; an element the file lacks leaves its field as
// the register's New left it.
void Preencher_Fornecedor_Xml(Tform_cad_fornecedor &f, const TEmitenteXml &emitente);

// How the button asks for its file: the chosen file's full name, empty when given up. The
// program asks through the file dialog ("Selecione o arquivo", *.xml); a test answers here.
using TEscolhaArquivoXml = std::function<QString(QWidget *pai)>;
TEscolhaArquivoXml &Escolha_Arquivo_Xml_Compra();
// The file dialog itself, as the program opens it.
QString Escolher_Arquivo_Xml_No_Dialogo(QWidget *pai);

// The import of one file into the screen, after its file dialog: the screen is cleared, then
// filled when the file is an NF-e; a file that cannot be read is told and leaves it cleared.
// True when the screen was filled.
bool Importar_Xml_Na_Tela(Tform_nota_fiscal_compra &tela, const QString &arquivo);
// The button: clears the screen, asks for the file (Escolha_Arquivo_Xml_Compra) and imports it.
void Importar_Xml_Compra(Tform_nota_fiscal_compra &tela);

// Sets the screen's import and print, and registers "Tform_abrir_nota_compra".
void Registrar_Nota_Compra_Xml();
