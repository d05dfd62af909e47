#pragma once
// A small receipt described the way the program's forms describe theirs: title bands with the
// number line, logo, trade name and address; the date line and column header; item rows that
// grow with their text; the totals; the message and the Pix QR band. Used by the engine and
// printing-step tests.

#include "printing/relatorio.h"

#include <memory>
#include <ostream>

// Readable failures for texts and lists of printed lines.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) {
    *os << "\n";
    for (const QString &s : l) *os << "  |" << s.toStdString() << "|\n";
}

struct ReciboExemplo {
    ConjuntoDados itens{QStringList{QStringLiteral("QTD"), QStringLiteral("NOME"), QStringLiteral("OBS"),
                                    QStringLiteral("TOTAL")}};
    std::unique_ptr<Relatorio> rel;

    // 40 columns on 73 mm paper, or 32 columns on 58 mm paper.
    explicit ReciboExemplo(bool quarenta = true) {
        itens.adicionarCalculado(QStringLiteral("autoDescricao"), 550);
        itens.aoCalcular([](LinhaDados &l) {
            QString t = l.texto(QStringLiteral("NOME")).trimmed();
            const QString obs = l.texto(QStringLiteral("OBS")).trimmed();
            if (!obs.isEmpty()) t += QStringLiteral("\r\nObs: ") + obs;
            l.definir(QStringLiteral("autoDescricao"), t);
        });
        const double w = quarenta ? 265 : 196;
        rel = std::make_unique<Relatorio>(QStringLiteral("Recibo de teste"),
                                          quarenta ? Papel::Bobina73(3) : Papel::Bobina58(6));
        Banda &t1 = rel->adicionarBanda(TipoBanda::Titulo, QStringLiteral("titulo1"), 110, true);
        t1.rotulo(QStringLiteral("lb_numero_pedido"), 0, 0, w, QStringLiteral("Nº MESA: 007"), FonteRelatorio::px(13, true));
        t1.regua(QStringLiteral("regua_numero"), 0, 19, w);
        t1.imagem(QStringLiteral("img_logo"), quarenta ? 0 : 59, 24, 95, 80);
        if (quarenta)
            t1.memo(QStringLiteral("lb_fantasia"), 100, 24, 165, 16, QStringLiteral("PIZZARIA BELLA NAPOLI"),
                    FonteRelatorio::px(13, true), Alinhamento::Centro);
        else
            t1.memo(QStringLiteral("lb_fantasia"), 3, 108, 190, 16, QStringLiteral("PIZZARIA BELLA NAPOLI"),
                    FonteRelatorio::px(13, true), Alinhamento::Centro);
        Banda &t2 = rel->adicionarBanda(TipoBanda::Titulo, QStringLiteral("titulo2"), 18, true);
        t2.memo(QStringLiteral("lb_endereco"), 0, 0, w, 16, QStringLiteral("RUA DAS FLORES, 100 - CENTRO"),
                FonteRelatorio::px(13), Alinhamento::Centro);
        Banda &t3 = rel->adicionarBanda(TipoBanda::Titulo, QStringLiteral("titulo3"), 46);
        t3.regua(QStringLiteral("regua_data1"), 0, 1, w);
        t3.rotulo(QStringLiteral("lb_data_hora"), 0, 4, w, QStringLiteral("Data: 05/03/2026 Hora: 20:15:00"),
                  FonteRelatorio::px(quarenta ? 15 : 12, true), Alinhamento::Centro);
        t3.regua(QStringLiteral("regua_data2"), 0, 24, w);
        t3.rotulo(QStringLiteral("RLLabel5"), 0, 28, w,
                  quarenta ? QStringLiteral("Qtd  Item                               Total R$")
                           : QStringLiteral("Qtd  Item                  Total R$"),
                  FonteRelatorio::px(13, true));
        Banda &d = rel->adicionarBanda(TipoBanda::Detalhe, QStringLiteral("itens"), 25, true);
        d.dados = &itens;
        d.campo(QStringLiteral("QTD"), QStringLiteral("QTD"), 3, 3, 38, FonteRelatorio::px(16, true),
                Alinhamento::Esquerda, FormatoCampo::NumeroSimples);
        d.campoMemo(QStringLiteral("autoDescricao"), QStringLiteral("autoDescricao"), 37, 4, quarenta ? 155 : 92, 16,
                    FonteRelatorio::px(12));
        d.campo(QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), quarenta ? 192 : 132, 4, quarenta ? 70 : 60,
                FonteRelatorio::px(12), Alinhamento::Direita, FormatoCampo::Moeda);
        d.regua(QStringLiteral("regua_item"), 0, 0, w, EstiloRegua::Pontilhada, true);
        rel->definirDadosPrincipais(&itens);

        Banda &s1 = rel->adicionarBanda(TipoBanda::Sumario, QStringLiteral("totais"), 150, true);
        const double xv = quarenta ? 150 : 98;
        const double wv = w - xv;
        double y = 4;
        const struct { const char *legenda; const char *slot; } linhas[] = {
            {"Sub.Total R$", "lb_sub"}, {"Taxa Serviço R$", "lb_taxa"}, {"Desconto R$", "lb_desconto"},
            {"Acréscimo R$", "lb_acrescimo"}, {"Couvert R$", "lb_couvert"}};
        for (const auto &l : linhas) {
            s1.rotulo(QString::fromUtf8(l.slot) + QStringLiteral("_legenda"), 0, y, 140, QString::fromUtf8(l.legenda));
            s1.rotulo(QString::fromUtf8(l.slot), xv, y, wv, QStringLiteral("0,00"), FonteRelatorio::px(13),
                      Alinhamento::Direita);
            y += 17;
        }
        s1.regua(QStringLiteral("regua_totais"), 0, y + 2, w);
        y += 6;
        const FonteRelatorio legendaTotal = quarenta ? FonteRelatorio::px(19) : FonteRelatorio::px(16, true);
        const FonteRelatorio valorTotal = quarenta ? FonteRelatorio::px(21, true) : FonteRelatorio::px(16, true);
        s1.rotulo(QStringLiteral("lb_total_legenda"), 0, y, 150, QStringLiteral("Valor Total R$"), legendaTotal);
        s1.rotulo(QStringLiteral("lb_total"), xv, y, wv, QStringLiteral("0,00"), valorTotal, Alinhamento::Direita);
        y += 26;
        s1.rotulo(QStringLiteral("lb_troco_legenda"), 0, y, 150, QStringLiteral("Troco R$"), legendaTotal);
        s1.rotulo(QStringLiteral("lb_troco"), xv, y, wv, QStringLiteral("0,00"), valorTotal, Alinhamento::Direita);
        y += 28;
        s1.regua(QStringLiteral("regua_pagto"), 0, y, w);
        s1.rotulo(QStringLiteral("lb_forma_pagto"), 0, y + 4, w, QStringLiteral("Forma de pagamento"),
                  quarenta ? FonteRelatorio::px(19) : FonteRelatorio::px(16, true), Alinhamento::Centro);
        s1.memo(QStringLiteral("lb_forma_pagamento"), 0, y + 30, w, 16, QString(), FonteRelatorio::px(13),
                Alinhamento::Justificado);

        Banda &s2 = rel->adicionarBanda(TipoBanda::Sumario, QStringLiteral("mensagem"), 20, true);
        s2.memo(QStringLiteral("lb_msg"), 0, 2, w, 16, QString(), FonteRelatorio::px(13), Alinhamento::Justificado);
        Banda &s3 = rel->adicionarBanda(TipoBanda::Sumario, QStringLiteral("banda_qr"), 4);
        Elemento &qr = s3.imagem(QStringLiteral("img_qrcode"), (w - 130) / 2, 8, quarenta ? 130 : 163, quarenta ? 130 : 122,
                                 true, true);
        qr.visivel = false;
    }

    void item(const QString &qtd, const QString &nome, const QString &obs, const QString &total) {
        itens.adicionarLinha({qtd, nome, obs, total});
    }
};
