#include "printing/saida_pdf.h"

#include "printing/escrita_pdf.h"
#include "printing/pintura.h"
#include "printing/relatorio.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

bool escrever(const Disposicao &d, const QString &titulo, QIODevice &destino) {
    if (const auto proprio = Escrever_Pdf_Proprio(d, titulo)) return destino.write(*proprio) == proprio->size();
    QPdfWriter pdf(&destino);
    pdf.setTitle(titulo);
    pdf.setCreator(QStringLiteral("VelkaroFood"));
    return Pintar_Disposicao(d, pdf);
}

} // namespace

ResultadoPdf Gerar_Pdf(const Relatorio &relatorio, const QString &arquivo, QString *erro) {
    const Disposicao d = Dispor_Relatorio(relatorio);
    if (d.vazia()) return ResultadoPdf::NadaAImprimir;
    // Written aside and moved in place, so a failed print never leaves half a PDF behind.
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly)) {
        if (erro) *erro = QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(arquivo, saida.errorString());
        return ResultadoPdf::Falha;
    }
    if (!escrever(d, relatorio.nome, saida) || !saida.commit()) {
        if (erro) *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, saida.errorString());
        return ResultadoPdf::Falha;
    }
    return ResultadoPdf::Gerado;
}

QByteArray Pdf_Em_Memoria(const Relatorio &relatorio) { return Pdf_Da_Disposicao(Dispor_Relatorio(relatorio), relatorio.nome); }

QByteArray Pdf_Da_Disposicao(const Disposicao &d, const QString &titulo) {
    if (d.vazia()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!escrever(d, titulo, buffer)) return {};
    buffer.close();
    return bytes;
}
