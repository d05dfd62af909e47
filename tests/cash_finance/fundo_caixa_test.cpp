// Fund, supply and withdrawal: the drawer, the row and the 40-column voucher printed by name on
// a CUPS queue; amounts that store nothing; the drawer menu. Expenses: hostile descriptions
// locally and on the cloud, the types file, the checks, loading and deleting.

#include "cash_finance/apoio_caixa.h"

#include "cash_finance/fundo_caixa.h"
#include "cash_finance/unit_depesas.h"
#include "cash_finance/unit_fundo_caixa.h"
#include "cash_finance/unit_menu_fundo_caixa.h"
#include "printing/visualizacao.h"
#include "shell/comum/pasta_programa.h"
#include "support/cups_teste.h"
#include "support/mariadb_servidor.h"
#include "support/teclado_operador.h"
#include "shell/controles/item_manual.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

namespace {

const QByteArray kComandoGaveta("\x1b" "p" "\x00" "\x19" "\xfa" "\r\n", 7);

class FundoCaixa : public CaixaTeste {
protected:
    void SetUp() override {
        CaixaTeste::SetUp();
        diaAberto(QDate(2026, 3, 5));
        gaveta = db.b().pasta().arquivo(QStringLiteral("lp_gaveta"));
        db.b().pasta().definir(QStringLiteral("GAVETA_MODELO"), QStringLiteral("EPSON_T81"));
        db.b().pasta().definir(QStringLiteral("GAVETA_PORTA"), gaveta);
        db.b().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
        db.b().pasta().definir(QStringLiteral("n_caixa"), QStringLiteral("004"));
        QFile f(gaveta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The screen with a caption, the amount typed and Enter; whether it closed.
    bool lancar(const QString &legenda, const QString &digitado) {
        Tform_fundo_caixa f;
        f.lb_texto->setText(legenda);
        f.show();
        EXPECT_EQ(f.edit_valor->text(), QStringLiteral("0,00"));
        EXPECT_EQ(f.lb_ola->text(), QStringLiteral("Olá MARIA,"));
        f.edit_valor->clear();
        QTest::keyClicks(f.edit_valor, digitado);
        QTest::keyClick(f.edit_valor, Qt::Key_Return);
        return !f.isVisible();
    }
    QByteArray bytesGaveta() {
        QFile f(gaveta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString gaveta;
};

} // namespace

TEST_F(FundoCaixa, CadaLegendaAbreAGavetaGravaSuaLinhaEImprimeOComprovante) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral(" ") + cups.fila() + QStringLiteral(" "));
    struct Caso {
        QString legenda, titulo;
    } casos[] = {{kLegendaFundoCaixa, QStringLiteral("Fundo de Caixa")},
                 {kLegendaSuprimento, QStringLiteral("Suprimento (+)")},
                 {kLegendaSangria, QStringLiteral("SANGRIA (-)")}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.legenda.toStdString());
        QFile(gaveta).resize(0);
        const QStringList antes = cups.pdfs();
        EXPECT_TRUE(lancar(c.legenda, QStringLiteral("1234.5")));
        EXPECT_EQ(bytesGaveta(), kComandoGaveta);
        const QString pdf = cups.aguardarNovoPdf(antes);
        ASSERT_FALSE(pdf.isEmpty()) << "nenhum PDF em " << cups.pastaSaida().toStdString();
        const QString texto = Texto_Do_Pdf(pdf, true);
        EXPECT_TRUE(texto.contains(c.titulo)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("VALOR R$ 1.234,50"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Operador: MARIA")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Data: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) +
                                   QStringLiteral(" Hora: ")));
        EXPECT_FALSE(texto.contains(QStringLiteral("Cancelamento"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("Motivo")));
    }
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
    // Fund and supply told apart only by their type; the withdrawal in its own table; all on the
    // business date, whatever the clock says.
    EXPECT_EQ(valor(QStringLiteral("select list(trim(tipo)||'|'||trim(caixa)||'|'||data||'|'||valor||'|'||trim(operador)||'|'||cd_operador, ';') "
                                   "from (select * from fundo_caixa order by tipo)")),
              QStringLiteral("Fundo de Caixa|004|2026-03-05|1234.5000|MARIA|3;Suprimento (+)|004|2026-03-05|1234.5000|MARIA|3"));
    EXPECT_EQ(valor(QStringLiteral("select trim(caixa)||'|'||data||'|'||valor||'|'||trim(operador)||'|'||cd_operador from sangria")),
              QStringLiteral("004|2026-03-05|1234.5000|MARIA|3"));
    EXPECT_FALSE(valor(QStringLiteral("select hora from sangria")).isEmpty());

    // "Nenhuma": stored and drawer opened, nothing printed.
    db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("Nenhuma"));
    const int trabalhos = cups.trabalhos();
    EXPECT_TRUE(lancar(kLegendaSangria, QStringLiteral("10")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from sangria")), QStringLiteral("2"));
    EXPECT_EQ(cups.trabalhos(), trabalhos);
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

namespace {

// The title each preview was shown under.
class TitulosPrevias final : public Visualizador {
public:
    TitulosPrevias() { definirVisualizador(this); }
    ~TitulosPrevias() override { definirVisualizador(nullptr); }
    void visualizar(const QByteArray &, const QString &titulo) override { titulos << titulo; }
    QStringList titulos;
};

} // namespace

// The voucher's print job and its preview are named after the movement they record, so the
// operator (and the print queue) never sees a supply or a withdrawal called a cancellation.
TEST_F(FundoCaixa, ComprovanteImprimeEVisualizaComONomeDoMovimento) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), cups.fila());
    db.b().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP+TELA"));
    TitulosPrevias previas;
    struct Caso {
        QString legenda, titulo, arquivo;
    } casos[] = {{kLegendaFundoCaixa, QStringLiteral("Fundo de Caixa"), QStringLiteral("Fundo_de_Caixa")},
                 {kLegendaSuprimento, QStringLiteral("Suprimento (+)"), QStringLiteral("Suprimento")},
                 {kLegendaSangria, QStringLiteral("Sangria (-)"), QStringLiteral("Sangria")}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.legenda.toStdString());
        const QStringList antes = cups.pdfs();
        QString valor = QStringLiteral("12,5");
        ASSERT_TRUE(Lancar_Movimento_Gaveta(c.legenda, valor));
        ASSERT_FALSE(previas.titulos.isEmpty());
        EXPECT_EQ(previas.titulos.last(), c.titulo);
        // cups-pdf names its file after the job's title.
        const QString pdf = cups.aguardarNovoPdf(antes);
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_TRUE(QFileInfo(pdf).fileName().contains(c.arquivo)) << pdf.toStdString();
        EXPECT_FALSE(QFileInfo(pdf).fileName().contains(QStringLiteral("Cancelamento"))) << pdf.toStdString();
    }
    EXPECT_EQ(previas.titulos.size(), 3);
}

TEST_F(FundoCaixa, ValorZeroBrancoOuInvalidoNadaGravaNemAbreNemImprime) {
    db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("impressora_que_nao_existe"));
    for (const QString &digitado : {QStringLiteral("0"), QString(), QStringLiteral("0,00")}) {
        SCOPED_TRACE(digitado.toStdString());
        EXPECT_TRUE(lancar(kLegendaSuprimento, digitado));  // closed all the same
        EXPECT_TRUE(lancar(kLegendaSangria, digitado));
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from fundo_caixa")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from sangria")), QStringLiteral("0"));
    EXPECT_TRUE(bytesGaveta().isEmpty());
    // An unknown printer would have been reported: nothing was sent.
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
    // Letters never reach the box; Esc closes without saving.
    Tform_fundo_caixa f;
    f.lb_texto->setText(kLegendaFundoCaixa);
    f.show();
    f.edit_valor->clear();
    QTest::keyClicks(f.edit_valor, QStringLiteral("5a.2"));
    EXPECT_EQ(f.edit_valor->text(), QStringLiteral("5,2"));
    QTest::keyClick(f.edit_valor, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from fundo_caixa")), QStringLiteral("0"));
}

// The screen opens on its "0,00", focused and selected; the operator clicks into it (at its left
// end, where the cursor would land before the zero) and types the amount: that amount is stored.
// One the keys let through but that is no number is told and typed again, never taken as none.
TEST_F(FundoCaixa, CliqueNoValorPreenchidoEDigitacaoGravamOValorDigitado) {
    db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("Nenhuma"));
    struct Caso {
        QString legenda, tabela;
    } casos[] = {{kLegendaSuprimento, QStringLiteral("fundo_caixa")},
                 {kLegendaSangria, QStringLiteral("sangria")},
                 {kLegendaFundoCaixa, QStringLiteral("fundo_caixa")}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.legenda.toStdString());
        db.executar(QStringLiteral("delete from ") + c.tabela);
        dialogosTeste().limpar();
        Tform_fundo_caixa f;
        f.lb_texto->setText(c.legenda);
        Mostrar_Ativa(&f);
        ASSERT_EQ(Focado(), f.edit_valor);
        Clicar_Caixa(f.edit_valor);
        Teclar({QStringLiteral("50,2,5"), QStringLiteral("<Enter>")});
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O valor \"50,2,5\" não é um número válido. Digite o valor novamente.")))
            << dialogosTeste().textos().join('|').toStdString();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(valor(QStringLiteral("select count(*) from ") + c.tabela), QStringLiteral("0"));
        ASSERT_EQ(Focado(), f.edit_valor);
        Teclar({QStringLiteral("50,25"), QStringLiteral("<Enter>")});
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(valor(QStringLiteral("select list(valor) from ") + c.tabela), QStringLiteral("50.2500"));
        // Clicked and typed straight away, the first time.
        db.executar(QStringLiteral("delete from ") + c.tabela);
        Tform_fundo_caixa g;
        g.lb_texto->setText(c.legenda);
        Mostrar_Ativa(&g);
        Clicar_Caixa(g.edit_valor);
        Teclar({QStringLiteral("50,25"), QStringLiteral("<Enter>")});
        EXPECT_FALSE(g.isVisible());
        EXPECT_EQ(valor(QStringLiteral("select list(valor) from ") + c.tabela), QStringLiteral("50.2500"));
    }
    EXPECT_EQ(valor(QStringLiteral("select list(trim(tipo)) from fundo_caixa")), QStringLiteral("Fundo de Caixa"));
}

TEST_F(FundoCaixa, MenuAbreCadaEntradaComSuaLegenda) {
    QStringList pedidas;
    Definir_Abertura_Tela_Gaveta([&](const QString &l, QWidget *) { pedidas << l; });
    Variaveis().principal.Texto_Status = QStringLiteral("VelkaroFood - status");
    Tform_menu_fundo_caixa m;
    m.show();
    EXPECT_EQ(m.lb_status->text(), QStringLiteral("VelkaroFood - status"));
    for (const char *n : {"lb_Suprimento", "img_Sangria", "lb_Despesas", "img_Fundo de Caixa"}) {
        auto *l = m.findChild<QLabel *>(QString::fromLatin1(n));
        ASSERT_TRUE(l) << n;
        QTest::mouseClick(l, Qt::LeftButton);
    }
    EXPECT_EQ(pedidas, (QStringList{kLegendaSuprimento, kLegendaSangria, QStringLiteral("Despesas"), kLegendaFundoCaixa}));
    QTest::keyClick(&m, Qt::Key_Escape);
    EXPECT_FALSE(m.isVisible());
    Definir_Abertura_Tela_Gaveta({});
}

// ---- expenses

namespace {

class Despesas : public CaixaTeste {
protected:
    void SetUp() override {
        CaixaTeste::SetUp();
        diaAberto(QDate(2026, 3, 5));
        db.executar(QStringLiteral("update parametros set cd_caixa=12, caixa_status='ABERTO'"));
    }
    void gravar(Tform_depesas &f, const QString &descricao, const QString &valorTexto, int tipo = 0) {
        f.combo_descricao->setEditText(descricao);
        f.edit_valor->setText(valorTexto);
        f.combo_tipo->setCurrentIndex(tipo);
        QTest::keyClick(&f, Qt::Key_F3);
    }
};

const QStringList kHostis = {QStringLiteral("O'Brien \"x\"; drop table despesas; --"),
                             QStringLiteral("barra \\ invertida \\' e 'aspas'"),
                             QStringLiteral("gás, açúcar; ") + QString(236, QLatin1Char('z'))};

} // namespace

TEST_F(Despesas, TiposDoArquivoOuSoGeral) {
    EXPECT_EQ(Tipos_Despesa(), QStringList{QStringLiteral("GERAL")});
    QFile f(Caminho_Programa(QStringLiteral("despesas.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Fornecedores\n\n   \nLimpeza  \nGás\n");
    f.close();
    EXPECT_EQ(Tipos_Despesa(), (QStringList{QStringLiteral("GERAL"), QStringLiteral("Fornecedores"), QStringLiteral("Limpeza  "),
                                            QStringLiteral("Gás")}));
    Tform_depesas t;
    t.show();
    EXPECT_EQ(t.combo_tipo->count(), 4);
    EXPECT_EQ(t.combo_tipo->currentText(), QStringLiteral("GERAL"));
}

TEST_F(Despesas, ConferenciasAntesDeGravar) {
    Tform_depesas f;
    f.show();
    gravar(f, QStringLiteral("   "), QStringLiteral("10"));
    EXPECT_EQ(dialogosTeste().tituloDe(QStringLiteral("Informe a descrição")), QStringLiteral("ATENÇÃO"));
    for (const QString &v : {QStringLiteral("0"), QStringLiteral("abc"), QString()}) {
        dialogosTeste().limpar();
        gravar(f, QStringLiteral("Gelo"), v);
        // A value that is no number is refused by the box's name; none or zero asks for one.
        EXPECT_TRUE(dialogosTeste().disse(v == QLatin1String("abc") ? Texto_Valor_Invalido(v, QStringLiteral("Valor R$"))
                                                                   : QStringLiteral("Informe o valor da despesa")))
            << v.toStdString();
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from despesas")), QStringLiteral("0"));
}

// An expense typed as the operator does: the description, Tab over the type, the value, Shift+Tab
// and Tab again to retype it whole, F3: the value typed is the value saved.
TEST_F(Despesas, DescricaoEValorDigitadosComTabEShiftTab) {
    Tform_depesas f;
    Mostrar_Ativa(&f);
    Clicar_Caixa(f.combo_descricao->lineEdit());
    Teclar({QStringLiteral("Gelo"), QStringLiteral("<Tab>"), QStringLiteral("<Tab>"), QStringLiteral("12,5"), QStringLiteral("<S-Tab>"),
            QStringLiteral("<Tab>"), QStringLiteral("13"), QStringLiteral("<F3>")});
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informações salvas."))) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select trim(descriminacao)||'|'||valor from despesas")), QStringLiteral("Gelo|13.0000"));
}

TEST_F(Despesas, SoAsDoOperadorEDoTurnoCarregarGravaOutraExcluirSoACarregada) {
    db.executar(QStringLiteral("insert into despesas (cd_desc, operador, cd_caixa, descriminacao, valor, tipo) values (9001, 'JOSE', 12, 'Do José', 5, 'GERAL')"));
    db.executar(QStringLiteral("insert into despesas (cd_desc, operador, cd_caixa, descriminacao, valor, tipo) values (9002, 'MARIA', 11, 'Turno velho', 5, 'GERAL')"));
    Tform_depesas f;
    f.show();
    EXPECT_EQ(f.combo_descricao->count(), 0);
    gravar(f, QStringLiteral("Gelo"), QStringLiteral("12,5"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informações salvas.")));
    EXPECT_EQ(f.combo_descricao->count(), 1);
    EXPECT_EQ(valor(QStringLiteral("select trim(operador)||'|'||cd_empresa||'|'||cd_caixa||'|'||data_movimento||'|'||trim(descriminacao)||'|'||"
                                   "valor||'|'||trim(tipo) from despesas where descriminacao='Gelo'")),
              QStringLiteral("MARIA|1|12|2026-03-05|Gelo|12.5000|GERAL"));
    // Loading it and saving adds a second one; deleting removes only the loaded one.
    f.Escolher_Descricao(QStringLiteral("Gelo"));
    EXPECT_EQ(f.edit_valor->text(), QStringLiteral("12,50"));
    const qint64 primeiro = f.Despesa_Atual;
    EXPECT_NE(primeiro, 0);
    gravar(f, QStringLiteral("Gelo"), QStringLiteral("3"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from despesas where descriminacao='Gelo'")), QStringLiteral("2"));
    EXPECT_EQ(f.Despesa_Atual, 0);
    f.Escolher_Descricao(QStringLiteral("Gelo"));
    EXPECT_EQ(f.Despesa_Atual, primeiro);  // the first the database returns
    dialogosTeste().responder(false);
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from despesas where descriminacao='Gelo'")), QStringLiteral("2"));
    f.Escolher_Descricao(QStringLiteral("Gelo"));
    dialogosTeste().responder(true);
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Confirma a exclusão?")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from despesas where descriminacao='Gelo'")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from despesas where cd_desc=%1").arg(primeiro)), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from despesas")), QStringLiteral("3"));
}

TEST_F(Despesas, DescricoesHostisIdaEVoltaLocalENaNuvem) {
    MariaDBServidor &s = mariadbServidor();
    ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
    const QString nome = QStringLiteral("despesas_nuvem");
    ASSERT_TRUE(s.conexao(nome).isOpen());
    auto nuvem = [&](const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(nome));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toString() : QString();
    };
    nuvem(QStringLiteral("DROP TABLE IF EXISTS despesas"));
    nuvem(QStringLiteral("CREATE TABLE despesas (operador varchar(255), CD_EMPRESA int, cd_caixa int, DATA_MOVIMENTO date, hora time, "
                         "DESCRIMINACAO varchar(255), VALOR decimal(10,2), tipo varchar(255), cd_desc int) "
                         "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"));
    TModoNuvem &m = Modo_Nuvem();
    m.Conexao = nome;
    m.Nivel_Estacao = 2;
    m.Nivel_Replicacao = 2;
    m.Conectado_Nuvem = true;

    Tform_depesas f;
    f.show();
    for (const QString &d : kHostis) {
        SCOPED_TRACE(d.toStdString());
        gravar(f, d, QStringLiteral("1"));
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("select cd_desc, descriminacao from despesas where cd_desc=(select max(cd_desc) from despesas)"));
        q->Open();
        EXPECT_EQ(q->Fields(1).AsString(), d);
        QSqlQuery n(QSqlDatabase::database(nome));
        n.prepare(QStringLiteral("SELECT DESCRIMINACAO FROM despesas WHERE cd_desc=?"));
        n.addBindValue(q->Fields(0).AsLargeInt());
        ASSERT_TRUE(n.exec() && n.next());
        EXPECT_EQ(n.value(0).toString(), d);
        // Found again by its description, and deleted here and on the cloud.
        f.Escolher_Descricao(d);
        EXPECT_EQ(f.Despesa_Atual, q->Fields(0).AsLargeInt());
        dialogosTeste().responder(true);
        f.Excluir();
        EXPECT_EQ(nuvem(QStringLiteral("SELECT COUNT(*) FROM despesas WHERE cd_desc=%1").arg(q->Fields(0).AsLargeInt())), QStringLiteral("0"));
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from despesas")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from SQL_PENDENTE")), QStringLiteral("0"));
    // The description box holds no more than the column.
    EXPECT_EQ(f.combo_descricao->lineEdit()->maxLength(), 250);
    Modo_Nuvem() = TModoNuvem{};
    QSqlDatabase::removeDatabase(nome);
}
