/*
 * Both flags pass through the shared INI object on each call, so the struct is a plain copy that
 * changes nothing until Gravar_Config_Pdv() receives it. The e-mail body is chosen after trimming
 * the column, so one holding blanks alone also gives way to the built-in text.
 */
#include "settings/dialogos_configuracao.h"

#include "settings/linhas_configuracao.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/variaveis_globais.h"

#include <QStringList>

TConfigPdv Ler_Config_Pdv() {
    const TIniFile &ini = Ini_Configuracoes();
    TConfigPdv c;
    c.solicitar_vendedor = Ini_Ligada(ini, kIni_SOLICITAR_VENDEDOR);
    c.modo_pdv = Ini_Ligada(ini, kIni_MODO_PDV);
    return c;
}

void Gravar_Config_Pdv(const TConfigPdv &c) {
    Gravar_Ini_Flag(Ini_Configuracoes(), kIni_SOLICITAR_VENDEDOR, c.solicitar_vendedor);
    Gravar_Ini_Flag(Ini_Configuracoes(), kIni_MODO_PDV, c.modo_pdv);
}

QString Corpo_Email_Padrao(const QString &fantasia) {
    // The entries are joined by bare newlines; just the first one carries an HTML break of its
    // own.
    return QStringList{QStringLiteral("Prezado Cliente<br>"),
                       QString(),
                       QStringLiteral("Segue em anexo XML + PDF da nota fiscal eletrônica."),
                       QString(),
                       QStringLiteral("Qualquer dúvida estamos a disposição"),
                       QString(),
                       QString(),
                       QStringLiteral("Atenciosamente: "),
                       QStringLiteral("     ") + fantasia}
        .join(QLatin1Char('\n'));
}

QString Carregar_Corpo_Email(TDM2 &dm, const QString &fantasia) {
    const QString corpo = Ler_Parametros_Loja(dm).corpo_email.trimmed();
    return corpo.isEmpty() ? Corpo_Email_Padrao(fantasia) : corpo;
}
