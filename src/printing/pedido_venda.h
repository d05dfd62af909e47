#pragma once
// The sales-order receipt on an 80 mm roll: the company's name and address, the order number,
// date, customer and note, the items with quantity x price = total and their operation, the
// totals with the returned goods and the discount, the payments and the order's stored Pix QR
// picture. It prints on the sales-order printer of the settings and, by default, is also saved
// as a PDF file.
//
// Settings: IMPRESSORA_PEDIDO_VENDA (the printer's name; empty or "Nenhuma": the cashier's roll
// printer porta_imp_caixa; with neither naming a printer nothing is sent to print, the operator
// is told where one is chosen, and the preview and the PDF go on; never the system's default),
// DESTINO_IMPRESSAO_40COL (default "IMP+TELA"), SALVAR_PDF (default "1") and PASTA_SALVAR_PDF
// (the whole file name; default PDF_Outros/Pedido.pdf in the program folder, whose folder is
// created when missing). The printer is named on every job: whatever another receipt printed on
// last never decides where a sales order goes.

#include "printing/consulta_relatorio.h"
#include "printing/etapas_impressao.h"
#include "printing/relatorio.h"

#include <QString>

#include <memory>

class Tform_fortes_pedido_venda {
public:
    Tform_fortes_pedido_venda();
    Tform_fortes_pedido_venda(const Tform_fortes_pedido_venda &) = delete;
    Tform_fortes_pedido_venda &operator=(const Tform_fortes_pedido_venda &) = delete;

    // The items (DataSource1): the report prints once per row. auto_comp is
    // "<quant> x <unitario> = <total>".
    ConsultaRelatorio Query{QStringLiteral("auto_comp"), 200};
    // The stored QR picture (DataSource2), drawn at the foot when there is one.
    ConsultaRelatorio Qy_QRCODE;
    // The settings row: LOGO_40COL.
    ConsultaRelatorio tb_Parametros;
    // Slots: lb_numero_orcamento, lb_fantasia, lb_endereco, img_logo, lb_vendedor, lb_data,
    // lb_cliente, lb_obs, lb_subtotal, lb_devolucao, lb_desconto, lb_total, memo_pagto, QRCODE.
    Relatorio RLReport1;

    QString QueryCalcFields(const LinhaDados &linha) const;
    // Puts the picture of Qy_QRCODE (opened) at the foot; nothing when it holds none.
    void Mostrar_QrCode();
};

enum class ResultadoPedidoVenda {
    Enviado,        // sent to its destination and/or saved as PDF
    NadaAImprimir,  // no sales order with that key, or one without items
    LogoInvalido,   // the stored logo is no picture: the print was abandoned, the operator told
    PdfNaoGravado,  // the receipt went to its destination but the PDF could not be written; the operator told
    SemImpressora,  // no printer is named for it: nothing went to print (the preview and PDF did); the operator told
};

// The printer of the sales-order receipt; empty when the settings name none.
QString Impressora_Pedido_Venda();
// The PDF file of the sales-order receipt.
QString Arquivo_Pdf_Pedido_Venda();

// The filled receipt of the sales order whose cd_pedido is `str`; null when there is no such
// order or its logo cannot be read (the operator is told).
std::unique_ptr<Tform_fortes_pedido_venda> Montar_Pedido_Venda_80mm(const QString &str, const DadosEmpresaRecibo &empresa,
                                                                    ResultadoPedidoVenda *motivo = nullptr);

ResultadoPedidoVenda Imprimir_Pedido_80mm(const QString &str, const DadosEmpresaRecibo &empresa);
