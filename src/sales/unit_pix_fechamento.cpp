/*
 * Decides whether a Pix payment may be recorded, by building the payment code from the settings
 * and waiting for the operator to accept its QR dialog.
 */
#include "sales/unit_pix_fechamento.h"

#include "sales/mapa_mesas.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/comum/pix.h"
#include "shell/controles/unit_qrcode_pix.h"
#include "shell/controles/unit_sombra.h"

#include <QDialog>
#include <QPlainTextEdit>

bool Confirmar_Pix_Fechamento(QWidget *pai, int sombra, const QString &id, Currency valor) {
    const QString chave = Ler_Ini(Ini_Configuracoes(), kIni_PIX_CHAVE).trimmed();
    // The key is trimmed first, so one made only of spaces counts as not set and the tender goes
    // through without a dialog.
    if (chave.isEmpty()) return true;
    const QString texto = Gerar_Pix_Copia_Cola(chave, Ler_Ini(Ini_Configuracoes(), kIni_PIX_BENEFICIARIO),
                                               Ler_Ini(Ini_Configuracoes(), kIni_PIX_CIDADE), id, valor);
    if (texto.isEmpty()) {
        dialogos().aviso(QStringLiteral("Não foi possível gerar o QR Code do Pix: confira a chave, o beneficiário e a "
                                        "cidade do Pix nas configurações."));
        return false;
    }
    Tform_qrcode_pix q(pai);
    q.lb_valor->setText(QStringLiteral("R$ ") + Texto_Valor(valor));
    q.lb_valor->Hint = Texto_Valor(valor);
    q.Memo1->setPlainText(texto);
    // Closing the dialog in any way other than accepting it counts as not paid.
    return Exibir_Sobre_Sombra(q, sombra) == QDialog::Accepted;
}
