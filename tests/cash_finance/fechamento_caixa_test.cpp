// The blind closing on a seeded day: refused passwords and a declined question write nothing;
// the amount rule; the system side counts only the closed shift of its opener; the difference
// above, below and equal; the count printed by name on the CUPS PDF queue and saved under both
// naming rules; another operator typing the opener's password; an unreadable logo.

#include "cash_finance/apoio_fechamento.h"

#include "cash_finance/fechamento_caixa.h"
#include "cash_finance/movimento_caixa.h"
#include "cash_finance/form_imprimir_relatorios.h"
#include "cash_finance/unit_fechamento_caixa.h"
#include "printing/saida_texto.h"
#include "shell/comum/pasta_programa.h"
#include "support/cups_teste.h"
#include "support/teclado_operador.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace {

class Fechamento : public DiaSemeado {
protected:
    // The screen filled and confirmed; its result. `sim` answers the confirmation question (none:
    // the screen must refuse before asking).
    int fechar(const QString &senha, const QStringList &valores, std::optional<bool> sim = true,
               const QString &obs = QStringLiteral("ok")) {
        Tform_fechamento_caixa f;
        f.show();
        f.edit_senha->setText(senha);
        f.memo_obs->setPlainText(obs);
        QLineEdit *campos[] = {f.edit_dinheiro, f.edit_debito, f.edit_credito, f.edit_pix};
        for (int i = 0; i < 4; ++i) campos[i]->setText(valores.value(i));
        if (sim) dialogosTeste().responder(*sim);
        f.bt_confirmar->click();
        final.clear();
        for (QLineEdit *c : campos) final << c->text();
        operadorTela = f.edit_operador->text();
        return f.result();
    }
    QString retrato() {
        return valor(QStringLiteral("select count(*) from CAIXA_FECHAMENTO")) + QLatin1Char('/') +
               valor(QStringLiteral("select trim(caixa_status) from parametros"));
    }
    QStringList final;
    QString operadorTela;
};

} // namespace

TEST_F(Fechamento, SenhasRecusadasEPerguntaNegadaNadaGravam) {
    db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("Nenhuma"));
    for (const QString &senha : {QString(), QStringLiteral("   "), QStringLiteral("9999"), QStringLiteral("5678")}) {
        SCOPED_TRACE(senha.toStdString());
        dialogosTeste().limpar();
        EXPECT_EQ(fechar(senha, {QString(), QStringLiteral("1.234,5")}, std::nullopt), QDialog::Rejected);
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Senha inválida."))) << dialogosTeste().textos().join('|').toStdString();
        EXPECT_EQ(dialogosTeste().tituloDe(QStringLiteral("Senha inválida.")), QStringLiteral("ATENÇÃO"));
        EXPECT_EQ(retrato(), QStringLiteral("0/ABERTO"));
        // The amount rule ran before the password was checked: an empty count is 0,00.
        EXPECT_EQ(final, (QStringList{QStringLiteral("0,00"), QStringLiteral("1.234,5"), QStringLiteral("0,00"), QStringLiteral("0,00")}));
    }
    dialogosTeste().limpar();
    EXPECT_EQ(fechar(QStringLiteral("1234"), {}, false), QDialog::Rejected);
    EXPECT_EQ(retrato(), QStringLiteral("0/ABERTO"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Confirma o fechamento do caixa em: ")));
    EXPECT_EQ(operadorTela, QStringLiteral("MARIA"));

    // With no shift open nobody's password closes it.
    db.executar(QStringLiteral("update parametros set caixa_status='FECHADO'"));
    dialogosTeste().limpar();
    EXPECT_EQ(fechar(QStringLiteral("1234"), {}, std::nullopt), QDialog::Rejected);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Senha inválida.")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from CAIXA_FECHAMENTO")), QStringLiteral("0"));
}

// The system's figure is the shift's sales alone, so the screen tells the operator what to count:
// the drawer less the fund and the supplies, plus the withdrawals and the expenses, in a line that
// reads whole above the buttons.
TEST_F(Fechamento, TelaPedeAContagemSemOFundoDeCaixa) {
    Tform_fechamento_caixa f;
    f.show();
    auto *aviso = f.findChild<QLabel *>(QStringLiteral("lb_sem_fundo"));
    ASSERT_NE(aviso, nullptr);
    EXPECT_TRUE(aviso->isVisible());
    EXPECT_EQ(aviso->text(), QStringLiteral("Informe só o dinheiro das vendas: o da gaveta sem o fundo de caixa e os suprimentos, "
                                             "somadas as sangrias e as despesas."));
    EXPECT_LE(aviso->heightForWidth(aviso->width()), aviso->height());
    EXPECT_LE(aviso->geometry().bottom(), f.bt_confirmar->geometry().top());
    EXPECT_TRUE(f.rect().contains(f.bt_voltar->geometry()));
}

TEST(FechamentoRegras, ValoresPerguntaEDiferenca) {
    const std::pair<QString, QString> valores[] = {{QStringLiteral("1.234,5"), QStringLiteral("1.234,50")},
                                                   {QStringLiteral("12"), QStringLiteral("12,00")},
                                                   {QStringLiteral("1,2,3"), QStringLiteral("1,2,3")},
                                                   {QString(), QStringLiteral("0,00")},
                                                   {QStringLiteral("0,5"), QStringLiteral("0,50")}};
    for (const auto &[entrada, saida] : valores) EXPECT_EQ(Reformatar_Valor(entrada), saida) << entrada.toStdString();
    EXPECT_EQ(Pergunta_Fechamento(QDateTime(QDate(2026, 3, 6), QTime(10, 0))),
              QStringLiteral("Confirma o fechamento do caixa em: SEXTA-FEIRA - 06/03/2026?"));
    // The accented letters of the day's name are raised too.
    EXPECT_EQ(Pergunta_Fechamento(QDateTime(QDate(2026, 3, 3), QTime(10, 0))),
              QStringLiteral("Confirma o fechamento do caixa em: TERÇA-FEIRA - 03/03/2026?"));
    EXPECT_EQ(Pergunta_Abertura(QDateTime(QDate(2026, 3, 7), QTime(10, 0))),
              QStringLiteral("Confirma a abertura do caixa em: SÁBADO - 07/03/2026?"));
    EXPECT_EQ(Texto_Diferenca(Currency::fromUnits(100), Currency::fromUnits(80)), QStringLiteral("Diferença: (+) R$ 20,00"));
    EXPECT_EQ(Texto_Diferenca(Currency::fromUnits(80), Currency::fromUnits(100)), QStringLiteral("Diferença: (-) R$ 20,00"));
    EXPECT_EQ(Texto_Diferenca(Currency::fromUnits(80), Currency::fromUnits(80)), QStringLiteral("Diferença: R$ 0,00"));
}

TEST_F(Fechamento, TotaisDoSistemaSoDoTurnoFechadoDoOperador) {
    const TTotaisFechamento t = Totais_Sistema_Fechamento(QStringLiteral("maria"), kDia, 8);
    // iFood cash counts as cash; iFood card, store debit, pending, boleto and ticket have no line.
    EXPECT_EQ(t.dinheiro.formatQ(2), QStringLiteral("80,00"));
    EXPECT_EQ(t.cartao.formatQ(2), QStringLiteral("50,00"));
    EXPECT_EQ(t.pix.formatQ(2), QStringLiteral("20,00"));
    EXPECT_EQ(t.aplicativos.formatQ(2), QStringLiteral("15,00"));
    EXPECT_EQ(t.cortesia.formatQ(2), QStringLiteral("5,00"));
    EXPECT_EQ(t.total().formatQ(2), QStringLiteral("170,00"));
    EXPECT_EQ(Totais_Sistema_Fechamento(QStringLiteral("MARIA"), kDia, 7).total().formatQ(2), QStringLiteral("100,00"));
    EXPECT_EQ(Totais_Sistema_Fechamento(QStringLiteral("MARIA"), kDia.addDays(1), 8).total().formatQ(2), QStringLiteral("0,00"));
}

TEST_F(Fechamento, ApuracaoEmQuarentaColunas) {
    db.b().pasta().definir(QStringLiteral("40COL_ENTER_TELEFONE"), QStringLiteral("1"));
    Variaveis().empresa.var_empresa_fantasia = QStringLiteral("PIZZARIA BOA");
    TApuracao a;
    a.operador = QStringLiteral("MARIA");
    a.movimento = kDia;
    a.dinheiro = QStringLiteral("100,00");
    a.debito = QStringLiteral("0,00");
    a.credito = QStringLiteral("50,00");
    a.pix = QStringLiteral("20,00");
    a.sistema = Totais_Sistema_Fechamento(QStringLiteral("MARIA"), kDia, 8);
    a.obs = QStringLiteral("faltou troco");
    Tform_imprimir_relatorios form;
    Preencher_Apuracao(form.RLReport4, a);
    const QStringList linhas = Linhas_Texto(form.RLReport4, 40);
    const QString texto = linhas.join(QLatin1Char('\n'));
    if (qEnvironmentVariableIsSet("VELKARO_MOSTRAR")) qDebug().noquote() << texto;
    const QStringList golden = {
        QStringLiteral("              PIZZARIA BOA"),
        QString(),
        QStringLiteral("            APURAÇÃO DE CAIXA"),
        QString(40, QLatin1Char('-')),
        QStringLiteral("OPERADOR: MARIA"),
        QStringLiteral("DATA MOVIMENTO: 05/03/2026"),
        QStringLiteral("Apurado pelo operador:"),
        QStringLiteral("Dinheiro R$ 100,00"),
        QStringLiteral("Débito R$ 0,00"),
        QStringLiteral("Crédito R$ 50,00"),
        QStringLiteral("Pix R$ 20,00"),
        QStringLiteral("Registrado pelo sistema:"),
        QStringLiteral("Dinheiro R$ 80,00"),
        QStringLiteral("Aplicativos R$ 15,00"),
        QStringLiteral("Cartão R$ 50,00"),
        QStringLiteral("Pix R$ 20,00"),
        QStringLiteral("Cortesia R$ 5,00"),
        QString(40, QLatin1Char('-')),
        QStringLiteral("Diferença: R$ 0,00"),
        QStringLiteral("Obs.:"),
        QStringLiteral("faltou troco"),
        QStringLiteral("   ----------------------------------"),
    };
    EXPECT_EQ(linhas, golden) << texto.toStdString();
    // Counted above and below: the difference line follows.
    a.dinheiro = QStringLiteral("120,00");
    Preencher_Apuracao(form.RLReport4, a);
    EXPECT_TRUE(Linhas_Texto(form.RLReport4, 40).join('\n').contains(QStringLiteral("Diferença: (+) R$ 20,00")));
    a.dinheiro = QStringLiteral("10,00");
    Preencher_Apuracao(form.RLReport4, a);
    EXPECT_TRUE(Linhas_Texto(form.RLReport4, 40).join('\n').contains(QStringLiteral("Diferença: (-) R$ 90,00")));
    // The page: 73 mm roll, 6 mm left margin.
    EXPECT_DOUBLE_EQ(form.RLReport4.papel.largura_mm, 73);
    EXPECT_DOUBLE_EQ(form.RLReport4.papel.margem_esquerda_mm, 6);
    EXPECT_DOUBLE_EQ(form.RLReport1.papel.margem_esquerda_mm, 4);
}

TEST_F(Fechamento, FechaImprimeNaFilaESalvaPdfPelasDuasRegras) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral(" ") + cups.fila() + QStringLiteral(" "));
    db.b().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
    // JOAO is logged in; MARIA, the opener, types her password.
    Operador().Usuario_Nome = QStringLiteral("JOAO");
    Operador().Usuario_Codigo = QStringLiteral("4");
    // An unreadable logo: the count prints without it, no error after the shift was closed.
    {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("update parametros set LOGO_40COL=:l"));
        q->ParamByName(QStringLiteral("l"), QByteArray("isto nao e uma imagem"));
        q->ExecSQL();
    }
    const QStringList antes = cups.pdfs();
    EXPECT_EQ(fechar(QStringLiteral("1234"), {QStringLiteral("200"), QStringLiteral("5,5"), QString(), QString()}),
              QDialog::Accepted);
    EXPECT_EQ(final, (QStringList{QStringLiteral("200,00"), QStringLiteral("5,50"), QStringLiteral("0,00"), QStringLiteral("0,00")}));
    EXPECT_TRUE(dialogosTeste().mensagens().empty() ||
                !dialogosTeste().textos().join('|').contains(QStringLiteral("imagem")))
        << dialogosTeste().textos().join('|').toStdString();
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("não foi impressa")));
    EXPECT_EQ(retrato(), QStringLiteral("1/FECHADO"));
    EXPECT_EQ(valor(QStringLiteral("select cd_operador||'|'||trim(operador)||'|'||trim(obs)||'|'||dinheiro||'|'||debito||'|'||"
                                   "credito||'|'||pix||'|'||movimento from CAIXA_FECHAMENTO")),
              QStringLiteral("4|JOAO|ok|200.0000|5.5000|0.0000|0.0000|2026-03-05"));
    EXPECT_FALSE(valor(QStringLiteral("select hora from CAIXA_FECHAMENTO")).isEmpty());
    // The shift key and the business day stay.
    EXPECT_EQ(valor(QStringLiteral("select cd_caixa from parametros")), QStringLiteral("8"));
    EXPECT_EQ(armazem.Ler_Estado().movimento_aberto, 1);

    const QString impresso = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(impresso.isEmpty());
    const QString texto = Texto_Do_Pdf(impresso, true);
    EXPECT_TRUE(texto.contains(QStringLiteral("APURAÇÃO DE CAIXA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("OPERADOR: MARIA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Diferença: (+) R$ 35,50"))) << texto.toStdString();

    const QString salvo = QDir(Caminho_Programa(QStringLiteral("PDF_Outros"))).filePath(QStringLiteral("Apuracao_Caixa_MARIA_05032026.pdf"));
    ASSERT_TRUE(QFile::exists(salvo)) << salvo.toStdString();
    EXPECT_TRUE(Texto_Do_Pdf(salvo, true).contains(QStringLiteral("Registrado pelo sistema:")));

    // A second shift of MARIA, closed with the file name of the settings.
    db.executar(QStringLiteral("update parametros set caixa_status='ABERTO', cd_caixa=9"));
    const QString configurado = db.b().pasta().arquivo(QStringLiteral("apuracao.pdf"));
    db.b().pasta().definir(QStringLiteral("PASTA_SALVAR_PDF"), configurado);
    db.b().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("NADA"));
    EXPECT_EQ(fechar(QStringLiteral("1234"), {QStringLiteral("0")}), QDialog::Accepted);
    ASSERT_TRUE(QFile::exists(configurado));
    // Shift 9 has no receipts: the system side is zero, not the earlier shifts'.
    EXPECT_TRUE(Texto_Do_Pdf(configurado, true).contains(QStringLiteral("Diferença: R$ 0,00")));
}

// The cash opened again on the same business date and closed a second time: each closing keeps
// its own count on disk, the later one under its shift's number.
TEST_F(Fechamento, DoisFechamentosDoMesmoDiaGuardamOsDoisPdfs) {
    db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("Nenhuma"));
    db.b().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("NADA"));
    const QDir pasta(Caminho_Programa(QStringLiteral("PDF_Outros")));
    const QString primeiro = pasta.filePath(QStringLiteral("Apuracao_Caixa_MARIA_05032026.pdf"));
    const QString segundo = pasta.filePath(QStringLiteral("Apuracao_Caixa_MARIA_05032026_9.pdf"));
    EXPECT_EQ(fechar(QStringLiteral("1234"), {QStringLiteral("200")}), QDialog::Accepted);
    ASSERT_TRUE(QFile::exists(primeiro)) << primeiro.toStdString();
    EXPECT_FALSE(QFile::exists(segundo));

    db.executar(QStringLiteral("update parametros set caixa_status='ABERTO', cd_caixa=9"));
    EXPECT_EQ(fechar(QStringLiteral("1234"), {QStringLiteral("37,5")}), QDialog::Accepted);
    EXPECT_EQ(retrato(), QStringLiteral("2/FECHADO"));
    ASSERT_TRUE(QFile::exists(primeiro));
    ASSERT_TRUE(QFile::exists(segundo)) << pasta.entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    const QString a = Texto_Do_Pdf(primeiro, true);
    const QString b = Texto_Do_Pdf(segundo, true);
    EXPECT_TRUE(a.contains(QStringLiteral("Dinheiro R$ 200,00"))) << a.toStdString();
    EXPECT_FALSE(a.contains(QStringLiteral("Dinheiro R$ 37,50"))) << a.toStdString();
    EXPECT_TRUE(b.contains(QStringLiteral("Dinheiro R$ 37,50"))) << b.toStdString();
    EXPECT_TRUE(b.contains(QStringLiteral("DATA MOVIMENTO: 05/03/2026"))) << b.toStdString();
    EXPECT_EQ(pasta.entryList({QStringLiteral("Apuracao_Caixa_*.pdf")}, QDir::Files).size(), 2);
}

// The four counts typed as a hurried operator does, from the password on, with the keys that move
// between the boxes; F3 and "Sim" close the shift; the four counts are read back as saved.
TEST_F(Fechamento, ContagensDigitadasComTabEnterEShiftTabChegamAsQuatroCaixas) {
    db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("Nenhuma"));
    struct Caso {
        const char *nome;
        QStringList passos;  // after a click into "Dinheiro R$"
        QString gravado;     // dinheiro|debito|credito|pix
    };
    const std::vector<Caso> casos = {
        {"Tab entre as quatro",
         {QStringLiteral("237,05"), QStringLiteral("<Tab>"), QStringLiteral("0"), QStringLiteral("<Tab>"), QStringLiteral("84,24"),
          QStringLiteral("<Tab>"), QStringLiteral("50,5")},
         QStringLiteral("237.0500|0.0000|84.2400|50.5000")},
        {"Enter entre as quatro",
         {QStringLiteral("100"), QStringLiteral("<Enter>"), QStringLiteral("5"), QStringLiteral("<Enter>"), QStringLiteral("7.5"),
          QStringLiteral("<Enter>"), QStringLiteral("1")},
         QStringLiteral("100.0000|5.0000|7.5000|1.0000")},
        // Back with Shift+Tab the count is selected and typed again whole.
        {"Shift+Tab corrige o dinheiro",
         {QStringLiteral("237,05"), QStringLiteral("<Tab>"), QStringLiteral("10"), QStringLiteral("<S-Tab>"), QStringLiteral("240")},
         QStringLiteral("240.0000|10.0000|0.0000|0.0000")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        db.executar(QStringLiteral("delete from CAIXA_FECHAMENTO"));
        db.executar(QStringLiteral("update parametros set caixa_status='ABERTO'"));
        dialogosTeste().limpar();
        Tform_fechamento_caixa f;
        Mostrar_Ativa(&f);
        ASSERT_EQ(Focado(), f.edit_senha);
        Teclar({QStringLiteral("1234")});
        Clicar_Caixa(f.edit_dinheiro);
        Teclar(c.passos);
        dialogosTeste().responder(true);
        Teclar({QStringLiteral("<F3>")});
        EXPECT_EQ(f.result(), QDialog::Accepted) << dialogosTeste().textos().join('|').toStdString();
        EXPECT_EQ(valor(QStringLiteral("select dinheiro||'|'||debito||'|'||credito||'|'||pix from CAIXA_FECHAMENTO")), c.gravado);
    }
}

// A count the keys let through but that is no number is refused with the box's name, nothing is
// asked or written, and the count typed again closes the shift.
TEST_F(Fechamento, ContagemQueNaoENumeroERecusadaEDigitadaDeNovo) {
    db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("Nenhuma"));
    Tform_fechamento_caixa f;
    Mostrar_Ativa(&f);
    Teclar({QStringLiteral("1234")});
    Clicar_Caixa(f.edit_dinheiro);
    Teclar({QStringLiteral("50"), QStringLiteral("<Tab>"), QStringLiteral("<Tab>"), QStringLiteral("<Tab>"), QStringLiteral("1,2,3"),
            QStringLiteral("<F3>")});
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Pix R$: O valor \"1,2,3\" não é um número válido. Digite o valor novamente.")))
        << dialogosTeste().textos().join('|').toStdString();
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Confirma o fechamento")));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(retrato(), QStringLiteral("0/ABERTO"));
    EXPECT_EQ(Focado(), f.edit_pix);
    dialogosTeste().responder(true);
    Teclar({QStringLiteral("12,3"), QStringLiteral("<F3>")});
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(valor(QStringLiteral("select dinheiro||'|'||debito||'|'||credito||'|'||pix from CAIXA_FECHAMENTO")),
              QStringLiteral("50.0000|0.0000|0.0000|12.3000"));
}
