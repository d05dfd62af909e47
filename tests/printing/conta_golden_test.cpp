// The table bill and pre-bill of a small restaurant, at both widths, compared line by line with
// the printouts kept under golden/, and the same lines read back from their PDFs.

#include "conta_dados.h"
#include "printing/saida_pdf.h"
#include "printing/saida_texto.h"
#include "recibo_exemplo.h"
#include "support/cups_teste.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct CasoGolden {
    const char *pedido;
    bool quarenta;
    const char *arquivo;
};

const CasoGolden kCasos[] = {
    {"101", true, "conta_pre_40.txt"},
    {"101", false, "conta_pre_32.txt"},
    {"102", true, "conta_fechada_40.txt"},
    {"102", false, "conta_fechada_32.txt"},
};

} // namespace

TEST(ContaGolden, LinhasIguaisAsGuardadasENoPdf) {
    BancoTeste banco;
    Preencher_Restaurante(banco);
    QTemporaryDir pasta;
    for (const CasoGolden &c : kCasos) {
        SCOPED_TRACE(c.arquivo);
        VariaveisConta v = Variaveis_Restaurante();
        auto form = Montar_Conta_Mesa(QString::fromLatin1(c.pedido), c.quarenta, v, Agora_Teste());
        ASSERT_TRUE(form);
        const QStringList linhas = Linhas_Texto(form->RLReport1, c.quarenta ? 40 : 32);
        Comparar_Golden(linhas, QString::fromLatin1(c.arquivo));
        const QStringList esperadas = Ler_Golden(QString::fromLatin1(c.arquivo));

        const QString pdf = pasta.filePath(QString::fromLatin1(c.arquivo) + QStringLiteral(".pdf"));
        ASSERT_EQ(Gerar_Pdf(form->RLReport1, pdf), ResultadoPdf::Gerado);
        QStringList doPdf;
        for (const QString &l : Texto_Do_Pdf(pdf, true).split(QLatin1Char('\n'))) doPdf << l.simplified();
        // Every printed line is on the paper (rules are drawn, not written; a line the memo
        // wrapped may be split otherwise by pdftotext, so its words are looked for in order).
        for (const QString &l : esperadas) {
            const QString s = l.simplified();
            if (s.isEmpty() || s.startsWith(QStringLiteral("---")) || s.startsWith(QStringLiteral("...")) ||
                s.startsWith(QStringLiteral("Qtd")))
                continue;
            EXPECT_TRUE(doPdf.contains(s) || doPdf.join(QLatin1Char(' ')).simplified().contains(s)) << l.toStdString();
        }
        const QString texto = doPdf.join(QLatin1Char(' '));
        EXPECT_TRUE(texto.contains(QStringLiteral("Qtd Item"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Total R$")));
    }
}
