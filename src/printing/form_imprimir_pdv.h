#pragma once
// The receipt forms of the counter sales and the order pads: Tform_imprimir_PDV on 73 mm roll
// paper (40 columns) and Tform_imprimir_PDV_32 on 58 mm (32 columns). RLReport1 is the counter
// receipt (caption "PEDIDO BALCÃO" on 40 columns, an optional queue band, per item the name and
// under it quantity x unit price R$ total), RLReport2 the order-pad receipt (quantity, item text
// with its options and extras, total). A form lives for one print.

#include "printing/consulta_relatorio.h"
#include "printing/relatorio.h"

class TRelatorioPDV {
public:
    explicit TRelatorioPDV(bool quarenta);
    virtual ~TRelatorioPDV() = default;
    TRelatorioPDV(const TRelatorioPDV &) = delete;
    TRelatorioPDV &operator=(const TRelatorioPDV &) = delete;

    bool quarentaColunas() const { return quarenta_; }

    // Counter items (codigo, descricao, unitario, quantidade, obs, total); autoNome is the name
    // with its note.
    ConsultaRelatorio Query_Descricao{QStringLiteral("autoNome"), 550};
    // Order-pad items (comanda_descricao rows); autoNome adds the options and extras.
    ConsultaRelatorio Qy_Descricao_Comanda{QStringLiteral("autoNome"), 550};
    // The settings row: LOGO_40COL, MSG_40COL and senha.
    ConsultaRelatorio tb_Parametros;

    // Slots: lb_numero_pedido, lb_fantasia, img_logo, RLLabel_balcao (40 columns), rl_senha
    // (band) with lb_senha, lb_endereco, lb_data_hora, RLLabel_cabecalho, lb_sub, lb_acrescimo,
    // lb_desconto, lb_total, lb_troco, lb_forma_pagamento, lb_msg, img_qrcode.
    Relatorio RLReport1;
    // The same with the suffix _03 (lb_numero_pedido_03 ... lb_msg_03) and img_qrcode_REST.
    Relatorio RLReport2;

    QString Query_DescricaoCalcFields(const LinhaDados &linha);
    QString Qy_Descricao_ComandaCalcFields(const LinhaDados &linha);

private:
    bool quarenta_;
};

class Tform_imprimir_PDV : public TRelatorioPDV {
public:
    Tform_imprimir_PDV() : TRelatorioPDV(true) {}
};

class Tform_imprimir_PDV_32 : public TRelatorioPDV {
public:
    Tform_imprimir_PDV_32() : TRelatorioPDV(false) {}
};

// Column headers the forms are designed with (the receipt routines set their own).
inline const QString kCabecalhoPdvBalcao40 = QStringLiteral("Qtd  Item                               Total R$");
inline const QString kCabecalhoPdvComanda40 = QStringLiteral("Qtd  Item                                Total R$");
inline const QString kCabecalhoPdvBalcao32 = QStringLiteral("Qtd  Item                  Total R$");
inline const QString kCabecalhoPdvComanda32 = QStringLiteral("Qtd  Item              Total R$");
