#include "printing/saida_impressora.h"

#include "printing/pintura.h"
#include "printing/relatorio.h"
#include "shell/comum/dialogos.h"

#include <QPrinter>
#include <QPrinterInfo>

bool Impressora_Desligada(const QString &impressora) {
    const QString nome = impressora.trimmed();
    return nome.isEmpty() || nome == QLatin1String("Nenhuma");
}

bool Impressora_Existe(const QString &impressora) {
    const QString nome = impressora.trimmed();
    return !nome.isEmpty() && QPrinterInfo::availablePrinterNames().contains(nome);
}

ResultadoImpressao Imprimir_Relatorio(const Relatorio &relatorio, const QString &impressora) {
    const QString nome = impressora.trimmed();
    if (Impressora_Desligada(nome)) return ResultadoImpressao::SemImpressora;
    const Disposicao d = Dispor_Relatorio(relatorio);
    if (d.vazia()) return ResultadoImpressao::NadaAImprimir;
    // Checked before the job is built: an unknown name would otherwise end up on whatever
    // printer the system picks.
    const QPrinterInfo info = QPrinterInfo::printerInfo(nome);
    if (info.isNull()) {
        dialogos().aviso(QStringLiteral("Impressora \"%1\" não encontrada.\n"
                                        "Verifique o nome da impressora nas configurações.")
                             .arg(nome));
        return ResultadoImpressao::ImpressoraDesconhecida;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPrinterName(nome);
    printer.setDocName(relatorio.nome.isEmpty() ? QStringLiteral("VelkaroFood") : relatorio.nome);
    printer.setColorMode(QPrinter::GrayScale);
    if (!printer.isValid() || !Pintar_Disposicao(d, printer)) {
        dialogos().aviso(QStringLiteral("Não foi possível imprimir na impressora \"%1\".").arg(nome));
        return ResultadoImpressao::Falha;
    }
    return ResultadoImpressao::Impresso;
}
