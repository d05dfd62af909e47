#include "printing/impressora_padrao.h"

#include <QPrinterInfo>

QString Impressora_Padrao() {
    const QString padrao = QPrinterInfo::defaultPrinterName();
    return padrao.isEmpty() ? QStringLiteral("Nenhuma impressora Padrão foi detectada") : padrao;
}
