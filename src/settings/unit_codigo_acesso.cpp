/*
 * Gate in front of a settings tool: reads the expected code from the workstation settings on each
 * call, then compares it with what the operator types into a masked modal box.
 */
#include "settings/unit_codigo_acesso.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/variaveis_globais.h"

#include <QInputDialog>
#include <QLineEdit>

bool Conferir_Codigo_Acesso(const TChaveIni &chave, const QString &pergunta, QWidget *pai) {
    const QString codigo = Ler_Ini(Ini_Configuracoes(), chave);
    // An unset code has to stop here: the box opens blank, so confirming it untouched would equal
    // an empty code and let the tool run.
    if (codigo.isEmpty()) {
        dialogos().aviso(QStringLiteral("Ferramenta desativada: o código de acesso %1 não está definido no arquivo de "
                                        "configurações.")
                             .arg(QLatin1String(chave.nome)));
        return false;
    }
    QInputDialog d(pai);
    d.setObjectName(QStringLiteral("form_codigo_acesso"));
    d.setWindowTitle(QStringLiteral("ATENÇÃO"));
    d.setLabelText(pergunta);
    d.setInputMode(QInputDialog::TextInput);
    // A code typed in the clear could be read over the operator's shoulder.
    d.setTextEchoMode(QLineEdit::Password);
    d.setTextValue(QString());
    if (d.exec() != QDialog::Accepted) return false;
    return d.textValue() == codigo;
}
