#pragma once
// The prints of a quote and of a sales order: the A4 page of each, shown in the report preview
// (which prints it) and saved as PDF, and the quote's 80 mm roll receipt on the system's default
// printer. The order's 80 mm receipt is the printing layer's Imprimir_Pedido_80mm. The logo comes
// from the settings row in any of the three picture formats; a logo that cannot be read leaves
// its place empty and the print goes on.
//
// Settings read at each print: DESTINO_IMPRESSAO_40COL (the 80 mm quote), SALVAR_PDF and
// PASTA_SALVAR_PDF (default PDF_Outros/Orcamento.pdf or PDF_Outros/Pedido.pdf in the program
// folder), 40COL_ENTER_TELEFONE.

#include "printing/consulta_relatorio.h"
#include "printing/relatorio.h"

#include <QString>

#include <memory>

// The customer's address: street, number, district, city and state joined by " - ".
QString Endereco_Cliente_Documento(const QString &endereco, const QString &numero, const QString &bairro, const QString &cidade,
                                   const QString &uf);
// The CPF of a natural person ("Física"), the CNPJ otherwise.
QString Documento_Cliente(const QString &classe, const QString &cpf, const QString &cnpj);

// The quote on an A4 page.
class Tform_imprimir_orcamento {
public:
    Tform_imprimir_orcamento();
    ConsultaRelatorio qy_descricao;
    Relatorio RLReport1;
};

// The sales order on an A4 page.
class Tform_imprimir_pedido_venda {
public:
    Tform_imprimir_pedido_venda();
    ConsultaRelatorio qy_descricao;
    Relatorio RLReport1;
};

// The quote on the 80 mm roll. auto_comp is "<quant> x <unitario> = <total>".
class Tform_fortes_dav {
public:
    Tform_fortes_dav();
    ConsultaRelatorio Query{QStringLiteral("auto_comp"), 200};
    Relatorio RLReport1;
};

// Filled layouts; null when there is no such document.
std::unique_ptr<Tform_imprimir_orcamento> Montar_Orcamento_A4(qint64 numero);
std::unique_ptr<Tform_imprimir_pedido_venda> Montar_Pedido_A4(qint64 numero);
std::unique_ptr<Tform_fortes_dav> Montar_Orcamento_80mm(qint64 numero);

enum class TLayoutDocumento { A4, Bobina80mm };

// The print of the chosen layout, with its destination and PDF. False when there was nothing to
// print (no document of that number, or 0).
bool Imprimir_Orcamento(qint64 numero, TLayoutDocumento layout);
bool Imprimir_Pedido_Venda(qint64 numero, TLayoutDocumento layout);

// The PDF files of the two A4 prints and the 80 mm quote.
QString Arquivo_Pdf_Orcamento();
QString Arquivo_Pdf_Pedido();
