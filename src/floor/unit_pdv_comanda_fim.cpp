#include "floor/unit_pdv_comanda_fim.h"

Tform_pdv_comanda_fim::Tform_pdv_comanda_fim(QWidget *pai)
    : TFormFechamentoBalcao(pai, QStringLiteral("Fechamento do pedido balcão")) {}

// The sale has no key before it is saved: the placeholder's digits identify the payment.
QString Tform_pdv_comanda_fim::Id_Pix() const { return QStringLiteral("BALCPED") + Digitos_Provisorio_Balcao(); }

qint64 Tform_pdv_comanda_fim::Pedido_Funcionario() const { return Codigo_Provisorio_Balcao(); }

TResultadoBalcao Tform_pdv_comanda_fim::Gravar(const TFechamentoBalcao &f) { return Gravar_Fechamento_Balcao(f); }

void Tform_pdv_comanda_fim::Desfazer_Notas() { Desfazer_Notas_Balcao(lancamentos_); }
