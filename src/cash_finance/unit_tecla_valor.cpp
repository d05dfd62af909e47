#include "cash_finance/unit_tecla_valor.h"

#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/controles/item_manual.h"

#include <QKeyEvent>
#include <QLineEdit>

bool Tecla_Valor(QLineEdit *caixa, QKeyEvent *k) {
    // Tab and Shift+Tab move on to the next or previous box, whatever text they carry.
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) return false;
    if (k->text().isEmpty()) return false;
    const std::optional<QChar> tecla = Filtrar_Tecla_Valor(k->text().at(0));
    if (!tecla) return true;
    if (Tecla_Da_Caixa(*tecla)) return false;
    caixa->insert(QString(*tecla));
    return true;
}

QLineEdit *Recusar_Valor_Invalido(std::initializer_list<std::pair<QLineEdit *, QString>> caixas,
                                  const std::function<bool(const QString &)> &e_valor) {
    for (const auto &[caixa, rotulo] : caixas) {
        const QString digitado = caixa->text().trimmed();
        if (digitado.isEmpty() || (e_valor ? e_valor(digitado) : E_Numero(digitado))) continue;
        dialogos().informacao(Texto_Valor_Invalido(digitado, rotulo), QStringLiteral("ATENÇÃO"));
        if (caixa->isEnabled()) {
            caixa->setFocus();
            caixa->selectAll();
        }
        return caixa;
    }
    return nullptr;
}
