#include "delivery/telas.h"

#include "delivery/entrega.h"
#include "delivery/gravar_entrega.h"
#include "people_purchases/unit_cad_bairros.h"
#include "delivery/unit_delivery.h"
#include "delivery/unit_delivery_espera.h"
#include "delivery/unit_delivery_imprimir.h"
#include "delivery/unit_delivery_fim.h"
#include "delivery/unit_selecionar_cliente.h"
#include "delivery/unit_selecionar_fpagto_delivery.h"
#include "shell/comum/funcoes.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/registro_telas.h"

#include <QLineEdit>

void Registrar_Telas_Delivery() {
    // The delivery order screen: a new one at each opening, freed when it closes. After the order
    // board asked for an order to change ("Pedidos (5)"), the screen opens on that order.
    Registro_Telas().Registrar(QStringLiteral("Tform_delivery"), [](QWidget *pai) {
        Tform_delivery f(pai);
        const QString reabrir = Navegacao_Vars().Pedido_Reabrir.trimmed();
        Navegacao_Vars().Pedido_Reabrir.clear();
        if (E_Numero(reabrir)) {
            f.Carregar_Pedido(reabrir);
            if (Entrega().Cd_Entrega_Atual != QLatin1String("0")) f.edit_cliente->setText(Entrega().Entrega_Cliente_Nome.trimmed());
        }
        return f.exec();
    });
    // Orders on hold, over the delivery screen.
    Registro_Telas().Registrar(QStringLiteral("Tform_delivery_espera"), [](QWidget *pai) {
        Tform_delivery_espera f(Form_Delivery(), pai);
        return f.exec();
    });
    Registro_Telas().Registrar(QStringLiteral("Tform_procurar_cliente_espera"), [](QWidget *pai) {
        Tform_procurar_cliente_espera f(pai);
        return f.exec();
    });
    Registro_Telas().Registrar(QStringLiteral("Tform_recuperar_pedido"), [](QWidget *pai) {
        Tform_recuperar_pedido f(Form_Delivery(), pai);
        return f.exec();
    });
    // The reprint chooser of the delivery screen's F10, on the order loaded there ("0" for a new one).
    Registro_Telas().Registrar(QStringLiteral("Tform_delivery_imprimir"), [](QWidget *pai) {
        Tform_delivery_imprimir f(pai);
        f.Hint = Entrega().Cd_Entrega_Atual;
        return f.exec();
    });
    // A district saved in the district register becomes the order's district.
    Tform_cad_bairros::Bairro_Gravado = [](const QString &bairro) { Entrega().Entrega_Bairro = bairro; };
    // The customer dialog as the save and the payment screen open it: the confirm of the order's
    // customer (the delivery screen opens the quick registration itself).
    Registro_Telas().Registrar(QStringLiteral("Tform_selecionar_cliente"), [](QWidget *pai) {
        Tform_selecionar_cliente f(pai);
        return f.exec();
    });
    // The payment moment of the save; its answer is Entrega().Modalidade_Pagamento.
    Registro_Telas().Registrar(QStringLiteral("Tform_selecionar_fpagto_delivery"), [](QWidget *pai) {
        Tform_selecionar_fpagto_delivery f(pai);
        f.Hint = QStringLiteral("DELIVERY");
        return f.exec();
    });
    // The payment screen of the save, on the order total of the delivery screen (or of
    // Preparar_Pagamento_Entrega); its answer is left in the delivery block.
    Registro_Telas().Registrar(QStringLiteral("Tform_delivery_fim"), [](QWidget *pai) {
        Tform_delivery_fim f(pai);
        f.Preparar(Tform_delivery_fim::Total_Pedido());
        return f.exec();
    });
    // The couriers' app gets the deliveries saved while the cloud was away once it answers
    // again, whoever brought it back.
    Registro_Tarefas().Registrar_Tarefa(kTimer1Segundo, QStringLiteral("Entregas sem cópia do app"), [] { Vigiar_Volta_Da_Nuvem(); });
}

void Reiniciar_Delivery_Estado() {
    Reiniciar_Entrega();
    Reiniciar_Vigia_Nuvem();
}
