/*
 * Each band function adds one band to the report it is given, places its rules, labels and fields
 * at fixed heights, and returns a reference to that band so the caller can go on adjusting it.
 * Labels placed with an empty text carry just the slot name that the caller passed. The item band
 * differs in taking its values from the columns of a dataset. The two text helpers touch no
 * report: they only build the waiter and date strings. No state is kept between calls.
 */
#include "printing/bandas_recibo.h"

#include <algorithm>

#include <QDateTime>

Banda &Banda_Data_Cabecalho(Relatorio &rel, const QString &banda, double largura, const QString &slotData,
                            double fonteData, const QString &slotCabecalho, const QString &cabecalho) {
    // The rules at 1 and 24 leave the date, which starts at 4, 20 px of height whatever fonteData
    // is.
    Banda &b = rel.adicionarBanda(TipoBanda::Titulo, banda, 46);
    b.regua(banda + QStringLiteral("_regua1"), 0, 1, largura);
    b.rotulo(slotData, 0, 4, largura, QString(), FonteRelatorio::px(fonteData, true), Alinhamento::Centro);
    b.regua(banda + QStringLiteral("_regua2"), 0, 24, largura);
    // A heading wider than the paper is printed smaller, never past its edge.
    b.rotulo(slotCabecalho, 0, 28, largura, cabecalho, FonteRelatorio::px(13, true)).encolher = true;
    return b;
}

Banda &Banda_Itens(Relatorio &rel, const QString &banda, const ConjuntoDados *dados, double largura,
                   const ColunasItem &c, const QString &colQtd, const QString &colTexto, const QString &colTotal,
                   FormatoCampo formatoQtd) {
    Banda &b = rel.adicionarBanda(TipoBanda::Detalhe, banda, 25, true);
    b.dados = dados;
    // A weighed quantity ("0,455") is printed smaller rather than over the item's name.
    // The quantity's room ends where the item text begins (the layouts' columns overlap by a
    // few pixels).
    const double wQtd = c.xTexto > c.xQtd ? std::min(c.wQtd, c.xTexto - c.xQtd - 2) : c.wQtd;
    // With the default columns the text begins at 37 and the quantity at 3, so the width is
    // min(38, 37 - 3 - 2) = 32. A layout whose text does not lie to the right keeps the full wQtd.
    b.campo(colQtd, colQtd, c.xQtd, 3, wQtd, FonteRelatorio::px(16, true), Alinhamento::Esquerda, formatoQtd).encolher = true;
    b.campoMemo(colTexto, colTexto, c.xTexto, 4, c.wTexto, 16, FonteRelatorio::px(c.fonteTexto));
    // Both a column name and a width are needed: with the default wTotal of 0, passing colTotal
    // alone prints no total.
    if (!colTotal.isEmpty() && c.wTotal > 0)
        b.campo(colTotal, colTotal, c.xTotal, 4, c.wTotal, FonteRelatorio::px(c.fonteTexto), Alinhamento::Direita,
                FormatoCampo::Moeda);
    b.regua(banda + QStringLiteral("_regua"), 0, 0, largura, EstiloRegua::Pontilhada, true);
    return b;
}

Banda &Banda_Cliente(Relatorio &rel, const QString &banda, double largura, const QString &slotTitulo,
                     const QString &titulo, const QString &slotMemo) {
    Banda &b = rel.adicionarBanda(TipoBanda::Sumario, banda, 42, true);
    b.rotulo(slotTitulo, 0, 4, largura, titulo, FonteRelatorio::px(15, true), Alinhamento::Centro);
    b.memo(slotMemo, 0, 24, largura, 16, QString(), FonteRelatorio::px(13), Alinhamento::Justificado);
    return b;
}

QString Linha_Garcom(const QString &garcom) {
    // Trimmed before the test, so a name made only of blanks counts as no waiter.
    const QString nome = garcom.trimmed();
    return QStringLiteral("Garçom: ") + (nome.isEmpty() ? QStringLiteral("SEM GARÇOM") : nome);
}

QString Texto_Data_Hora(const QDateTime &quando) {
    // An invalid date and time leaves both labels with nothing after them.
    return QStringLiteral("Data: ") + quando.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" Hora: ") +
           quando.time().toString(QStringLiteral("hh:mm:ss"));
}

Banda &Banda_Titulo_Ticket(Relatorio &r, double w, const QString &slotSetor, const QString &slotTitulo, double fonteTitulo,
                           const QString &slotSegunda, double fonteSegunda) {
    const double alturaTitulo = fonteTitulo * 1.2;
    const double h = 18 + alturaTitulo + (slotSegunda.isEmpty() ? 0 : fonteSegunda * 1.2) + 2;
    Banda &b = r.adicionarBanda(TipoBanda::Titulo, slotTitulo + QStringLiteral("_banda"), h);
    b.rotulo(slotSetor, 0, 0, w, QString(), FonteRelatorio::px(12, true));
    b.rotulo(slotTitulo, 0, 16, w, QString(), FonteRelatorio::px(fonteTitulo, true), Alinhamento::Centro);
    if (!slotSegunda.isEmpty())
        b.rotulo(slotSegunda, 0, 16 + alturaTitulo, w, QString(), FonteRelatorio::px(fonteSegunda, true), Alinhamento::Centro);
    return b;
}

Banda &Banda_Regua_Linha(Relatorio &r, double w, const QString &slot, Alinhamento al) {
    Banda &b = r.adicionarBanda(TipoBanda::Titulo, slot + QStringLiteral("_banda"), 24);
    b.regua(slot + QStringLiteral("_regua"), 0, 1, w);
    b.rotulo(slot, 0, 5, w, QString(), FonteRelatorio::px(13, true), al);
    return b;
}
