#pragma once
// The counter-sale closing and payment screen: the order-pad closing's twin. The sale is created
// from this workstation's item buffer when the tenders cover it; until then pending notes and
// the Pix transaction id use the placeholder order number, which the counter screen re-links to
// the new sale (Salao().Cd_Pedido_Mesa after an OK).

#include "floor/unit_comanda_restaurante_fim.h"

class Tform_pdv_comanda_fim : public TFormFechamentoBalcao {
    Q_OBJECT
public:
    explicit Tform_pdv_comanda_fim(QWidget *pai = nullptr);

protected:
    QString Id_Pix() const override;
    QString Hint_Nota_Pendente() const override { return QStringLiteral("NOTA_PENDENTE_PDV"); }
    QString Historico_Funcionario() const override { return QStringLiteral("Consumo em Pedido Balcão"); }
    QString Modulo_Funcionario() const override { return QStringLiteral("PDV"); }
    qint64 Pedido_Funcionario() const override;
    TResultadoBalcao Gravar(const TFechamentoBalcao &f) override;
    void Desfazer_Notas() override;
};
