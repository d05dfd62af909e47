/*
 * Works out the product caption from the INI setting and two files in the program folder, and
 * builds the status line from a caption handed in. When either file is missing, or the text file
 * cannot be opened or gives no name, the caption taken from the INI stands.
 */
#include "shell/comum/nome_software.h"
#include "shell/comum/catalogo_ini.h"

#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"

#include <QFile>

namespace {

bool edicaoFood(const QString &software) {
    const QString s = software.trimmed();
    return s == QLatin1String("FOOD") || s == QLatin1String("VELKAROFOOD");
}

} // namespace

TNomeSoftware Nome_Software_Configurado() {
    const QString software = Ler_Ini(Ini_Configuracoes(), kIni_SOFTWARE);
    TNomeSoftware r;
    r.nome = edicaoFood(software) ? QStringLiteral("VelkaroFood") : QStringLiteral("VelkaroSTORE");
    const QString marcador = Caminho_Programa(QStringLiteral("rev.dll"));
    const QString arquivoNome = Caminho_Programa(QStringLiteral("nm_default.dll"));
    if (!QFile::exists(marcador) || !QFile::exists(arquivoNome)) return r;
    QFile f(arquivoNome);
    if (!f.open(QIODevice::ReadOnly)) return r;
    const QString nome = QString::fromUtf8(f.readLine()).trimmed();
    if (nome.isEmpty()) return r;
    r.nome = nome;
    // A file holding one of the two stock captions still sets the name, but does not count as a
    // reseller's.
    r.revenda = nome != QLatin1String("VelkaroFood") && nome != QLatin1String("VelkaroSTORE");
    return r;
}

QString Texto_Status_Principal(const QString &nomeSoftware, const QString &versao, bool movimentoAberto,
                               const QDateTime &dataMovimento) {
    // dataMovimento is read only in this branch, so its value does not matter while the cash is
    // closed.
    if (movimentoAberto)
        return nomeSoftware + QStringLiteral(" - compilação: ") + versao + QStringLiteral("   -   Data Mov.: ") +
               dataMovimento.date().toString(QStringLiteral("dd/MM/yyyy"));
    return nomeSoftware + QStringLiteral(" - compilação: ") + versao + QStringLiteral("   -   MOVIMENTO FECHADO");
}
