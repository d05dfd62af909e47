// The receipts on paper, at both widths, read back from the printed PDF: nothing runs past the
// paper's edge, a weighed quantity does not cover the item's name, a payment line prints as it
// was written, and without a logo the trade name is centred on the paper with no empty gap.

#include "conta_dados.h"
#include "printing/conta_mesa.h"
#include "printing/recibo_pdv.h"
#include "printing/recibo_pedido.h"
#include "printing/saida_pdf.h"
#include "recibo_dados.h"
#include "recibo_pdv_dados.h"
#include "support/cups_teste.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct Palavra {
    QString texto;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

struct PaginaLida {
    double largura = 0;
    std::vector<Palavra> palavras;
    QString texto;  // pdftotext -layout
};

// The words of the PDF with their boxes (pdftotext -bbox), and its laid-out text.
PaginaLida lerPdf(const QString &pdf) {
    PaginaLida p;
    QProcess pr;
    pr.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    pr.waitForFinished(-1);
    const QString html = QString::fromUtf8(pr.readAllStandardOutput());
    const QRegularExpression pagina(QStringLiteral("<page width=\"([0-9.]+)\""));
    const auto mp = pagina.match(html);
    if (mp.hasMatch()) p.largura = mp.captured(1).toDouble();
    const QRegularExpression palavra(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = palavra.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        Palavra w;
        w.x0 = m.captured(1).toDouble();
        w.y0 = m.captured(2).toDouble();
        w.x1 = m.captured(3).toDouble();
        w.y1 = m.captured(4).toDouble();
        w.texto = m.captured(5).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        p.palavras.push_back(w);
    }
    p.texto = Texto_Do_Pdf(pdf, true);
    return p;
}

const Palavra *achar(const PaginaLida &p, const QString &texto, int ocorrencia = 0) {
    for (const Palavra &w : p.palavras)
        if (w.texto == texto && ocorrencia-- == 0) return &w;
    return nullptr;
}

QString gerar(const Relatorio &r, QTemporaryDir &pasta, const QString &nome) {
    const QString arquivo = pasta.filePath(nome + QStringLiteral(".pdf"));
    EXPECT_EQ(Gerar_Pdf(r, arquivo), ResultadoPdf::Gerado) << nome.toStdString();
    return arquivo;
}

struct Impresso {
    const char *nome;
    std::function<void(BancoTeste &)> preencher;
    std::function<QString(QTemporaryDir &)> pdf;
};

QString contaMesa(QTemporaryDir &d, const char *pedido, bool quarenta, const char *nome) {
    VariaveisConta v = Variaveis_Restaurante();
    auto f = Montar_Conta_Mesa(QString::fromLatin1(pedido), quarenta, v, Agora_Teste());
    EXPECT_TRUE(f);
    return f ? gerar(f->RLReport1, d, QString::fromLatin1(nome)) : QString();
}

QString reciboPdv(QTemporaryDir &d, TipoReciboPdv tipo, const char *pedido, bool quarenta, const char *nome) {
    VariaveisConta v = Variaveis_Restaurante();
    const ReciboPdvMontado m = Montar_Recibo_Pdv(tipo, QString::fromLatin1(pedido), quarenta, v, Agora_Teste());
    EXPECT_TRUE(m.form);
    return m.form ? gerar(*m.relatorio, d, QString::fromLatin1(nome)) : QString();
}

QString reciboEntrega(QTemporaryDir &d, bool quarenta, const char *nome) {
    VariaveisConta v = Variaveis_Entrega();
    const ReciboMontado m = Montar_Recibo_Pedido(QStringLiteral("31"), QStringLiteral("0"), quarenta, v);
    EXPECT_TRUE(m.form);
    return m.form ? gerar(m.form->RLReport1, d, QString::fromLatin1(nome)) : QString();
}

} // namespace

// Every word of every receipt stands on the paper, and the column heading's "Total R$" is there
// whole, to the right of "Item".
TEST(PapelLargura, NadaPassaDaBordaDoPapelEmCadaLargura) {
    const Impresso casos[] = {
        {"pré-conta 40", Preencher_Restaurante, [](QTemporaryDir &d) { return contaMesa(d, "101", true, "pre40"); }},
        {"pré-conta 32", Preencher_Restaurante, [](QTemporaryDir &d) { return contaMesa(d, "101", false, "pre32"); }},
        {"conta 40", Preencher_Restaurante, [](QTemporaryDir &d) { return contaMesa(d, "102", true, "conta40"); }},
        {"conta 32", Preencher_Restaurante, [](QTemporaryDir &d) { return contaMesa(d, "102", false, "conta32"); }},
        {"comanda 40", Preencher_Lanchonete,
         [](QTemporaryDir &d) { return reciboPdv(d, TipoReciboPdv::Comanda, "301", true, "comanda40"); }},
        {"comanda 32", Preencher_Lanchonete,
         [](QTemporaryDir &d) { return reciboPdv(d, TipoReciboPdv::Comanda, "301", false, "comanda32"); }},
        {"balcão 40", Preencher_Lanchonete,
         [](QTemporaryDir &d) { return reciboPdv(d, TipoReciboPdv::Balcao, "401", true, "balcao40"); }},
        {"balcão 32", Preencher_Lanchonete,
         [](QTemporaryDir &d) { return reciboPdv(d, TipoReciboPdv::Balcao, "401", false, "balcao32"); }},
        {"entrega 40", Preencher_Entregas, [](QTemporaryDir &d) { return reciboEntrega(d, true, "entrega40"); }},
        {"entrega 32", Preencher_Entregas, [](QTemporaryDir &d) { return reciboEntrega(d, false, "entrega32"); }},
    };
    for (const Impresso &c : casos) {
        SCOPED_TRACE(c.nome);
        BancoTeste banco;
        c.preencher(banco);
        QTemporaryDir pasta;
        const QString pdf = c.pdf(pasta);
        ASSERT_FALSE(pdf.isEmpty());
        const PaginaLida p = lerPdf(pdf);
        ASSERT_GT(p.largura, 100);
        ASSERT_FALSE(p.palavras.empty());
        for (const Palavra &w : p.palavras) {
            EXPECT_GE(w.x0, 0) << w.texto.toStdString();
            EXPECT_LE(w.x1, p.largura + 0.5) << w.texto.toStdString() << " " << w.x1 << " > " << p.largura;
        }
        // The heading: "Qtd", "Item", then "Total" and "R$" on its line, right of "Item".
        const Palavra *item = achar(p, QStringLiteral("Item"));
        ASSERT_TRUE(item);
        bool total = false;
        for (const Palavra &w : p.palavras)
            if (w.texto == QLatin1String("Total") && std::abs(w.y0 - item->y0) < 2 && w.x0 > item->x1) total = true;
        EXPECT_TRUE(total) << p.texto.toStdString();
    }
}

// A weighed item's quantity ("0,455") and its name stand apart on the pre-bill, at both widths.
TEST(PapelLargura, QuantidadePesadaNaoCobreONomeDoItem) {
    BancoTeste banco;
    Preencher_Restaurante(banco);
    banco.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, total, obs, tx_servico) "
                                  "values (6, 101, '50', 'PICANHA NA CHAPA', 0.455, 40.95, '', 4.10)"));
    for (const bool quarenta : {true, false}) {
        SCOPED_TRACE(quarenta ? "40" : "32");
        QTemporaryDir pasta;
        const PaginaLida p = lerPdf(contaMesa(pasta, "101", quarenta, "pesado"));
        const Palavra *qtd = achar(p, QStringLiteral("0,455"));
        const Palavra *nome = achar(p, QStringLiteral("PICANHA"));
        ASSERT_TRUE(qtd) << p.texto.toStdString();
        ASSERT_TRUE(nome) << p.texto.toStdString();
        EXPECT_LT(qtd->x1, nome->x0) << p.texto.toStdString();
        EXPECT_TRUE(p.texto.contains(QRegularExpression(QStringLiteral("0,455\\s+PICANHA")))) << p.texto.toStdString();
    }
}

// A long card payment prints on one line with its words as written (not spread to the edges,
// not wrapped), on the bill and on the counter receipt.
TEST(PapelLargura, PagamentoComCartaoNumaLinhaComoEscrito) {
    const QString linha = QStringLiteral("CARTÃO DE CRÉDITO MASTERCARD R$ 1.234,56");
    {
        BancoTeste banco;
        Preencher_Restaurante(banco);
        banco.executar(QStringLiteral("delete from mesas_recebimento"));
        banco.executar(QStringLiteral("insert into mesas_recebimento (cd_pedido, fpagto, bandeira, recebido) "
                                      "values (102, 'CARTÃO DE CRÉDITO', 'MASTERCARD', 1234.56)"));
        for (const bool quarenta : {true, false}) {
            SCOPED_TRACE(quarenta ? "conta 40" : "conta 32");
            QTemporaryDir pasta;
            const PaginaLida p = lerPdf(contaMesa(pasta, "102", quarenta, "cartao"));
            EXPECT_TRUE(p.texto.contains(linha)) << p.texto.toStdString();
        }
    }
    {
        BancoTeste banco;
        Preencher_Lanchonete(banco);
        banco.executar(QStringLiteral("delete from pdv_recebimento"));
        banco.executar(QStringLiteral("insert into pdv_recebimento (cd_pedido, fpagto, bandeira, recebido) "
                                      "values (401, 'CARTÃO DE CRÉDITO', 'MASTERCARD', 1234.56)"));
        for (const bool quarenta : {true, false}) {
            SCOPED_TRACE(quarenta ? "balcão 40" : "balcão 32");
            QTemporaryDir pasta;
            const PaginaLida p = lerPdf(reciboPdv(pasta, TipoReciboPdv::Balcao, "401", quarenta, "cartao_pdv"));
            EXPECT_TRUE(p.texto.contains(linha)) << p.texto.toStdString();
        }
    }
}

// No logo stored: the trade name is centred on the paper and the address follows it closely,
// on the bill and on the delivery receipt at both widths.
TEST(PapelLargura, SemLogoNomeFantasiaCentradoSemVao) {
    const Impresso casos[] = {
        {"conta 40", Preencher_Restaurante, [](QTemporaryDir &d) { return contaMesa(d, "102", true, "conta40"); }},
        {"conta 32", Preencher_Restaurante, [](QTemporaryDir &d) { return contaMesa(d, "102", false, "conta32"); }},
        {"balcão 40", Preencher_Lanchonete,
         [](QTemporaryDir &d) { return reciboPdv(d, TipoReciboPdv::Balcao, "401", true, "balcao40"); }},
        {"entrega 40", Preencher_Entregas, [](QTemporaryDir &d) { return reciboEntrega(d, true, "entrega40"); }},
        {"entrega 32", Preencher_Entregas, [](QTemporaryDir &d) { return reciboEntrega(d, false, "entrega32"); }},
    };
    for (const Impresso &c : casos) {
        SCOPED_TRACE(c.nome);
        BancoTeste banco;
        c.preencher(banco);
        banco.executar(QStringLiteral("update parametros set logo_40col = null"));
        QTemporaryDir pasta;
        const PaginaLida p = lerPdf(c.pdf(pasta));
        // The trade name's words and the address's first word.
        std::vector<const Palavra *> nome;
        for (const Palavra &w : p.palavras)
            if ((w.texto == QLatin1String("PIZZARIA") || w.texto == QLatin1String("BELLA") || w.texto == QLatin1String("NAPOLI")) &&
                nome.size() < 3 && (nome.empty() || std::abs(w.y0 - nome.front()->y0) < 2))
                nome.push_back(&w);
        ASSERT_FALSE(nome.empty()) << p.texto.toStdString();
        const double esquerda = nome.front()->x0, direita = nome.back()->x1;
        // Centred on the printable width (the left margin is 3 or 6 mm, the right one 0).
        double margem = 1e9;
        for (const Palavra &w : p.palavras) margem = std::min(margem, w.x0);
        const double centro = (margem + p.largura) / 2.0;
        EXPECT_NEAR((esquerda + direita) / 2.0, centro, 12.0) << p.texto.toStdString();
        // What follows the name starts within two lines of it.
        double seguinte = 1e9;
        for (const Palavra &w : p.palavras)
            if (w.y0 > nome.front()->y1 + 1) seguinte = std::min(seguinte, w.y0);
        EXPECT_LT(seguinte - nome.front()->y1, 20.0) << p.texto.toStdString();
    }
}
