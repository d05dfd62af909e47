// The pizzas-by-size report of pizzas sold through the sale paths: counter pizzas, whose names
// carry their flavours (and a note) on lines of their own, and a table pizza of the same size as
// one of them. Each size is one row, whatever the path it was sold through; the total is the sum of
// every sale. Each row's text stays inside its own band, on the laid-out page and in the PDF read
// back.

#include "floor/apoio_fechamento.h"

#include "apoio_venda_comanda.h"
#include "cash_finance/relatorios_gerenciais.h"
#include "floor/telas.h"
#include "floor/unit_mesas.h"
#include "floor/unit_mesas_fim.h"
#include "floor/unit_pdv_comanda_fim.h"
#include "floor/unit_pdv_comanda.h"
#include "printing/relatorio.h"
#include "printing/saida_pdf.h"
#include "printing/visualizacao.h"
#include "sales/pizza.h"
#include "sales/salao.h"
#include "shell/banco/modo_nuvem.h"
#include "support/base/prazo_teste.h"
#include "support/cups_teste.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Keeps the laid-out pages the preview was given and writes their PDF, as the preview's
// "save as PDF" does.
class GuardaDisposicao final : public Visualizador {
public:
    GuardaDisposicao() { definirVisualizador(this); }
    ~GuardaDisposicao() override { definirVisualizador(nullptr); }
    void visualizar(const QByteArray &, const QString &) override {}
    bool visualizarDisposicao(const Relatorio &r, std::shared_ptr<const Disposicao> d, const QString &) override {
        disposicao = d;
        pdf = pasta.filePath(QStringLiteral("pizzas.pdf"));
        QFile f(pdf);
        const QByteArray bytes = Pdf_Da_Disposicao(*d, r.nome);
        return !bytes.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    std::shared_ptr<const Disposicao> disposicao;
    QString pdf;
    QTemporaryDir pasta;
};

// The table pizza's destination: table 13, waiter ANA.
class DestinoMesa final : public TDestinoPizza {
public:
    QString Modulo_Pizza() const override { return QStringLiteral("MESA"); }
    QString Mesa_Pizza() const override { return QStringLiteral("13"); }
    std::optional<QString> Escolher_Garcom() override { return QStringLiteral("ANA"); }
    void Receber_Pizza(const TPizzaPronta &p) override { cd_pedido = p.cd_pedido; }
    qint64 cd_pedido = 0;
};

struct Palavra {
    QString texto;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pt, from the page's top left
};

// The words of the PDF's first page with their boxes (pdftotext -bbox).
std::vector<Palavra> palavrasDoPdf(const QString &pdf) {
    QProcess pr;
    pr.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    pr.waitForFinished(kPrazoTeste);
    const QString html = QString::fromUtf8(pr.readAllStandardOutput());
    std::vector<Palavra> r;
    const QRegularExpression re(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        r.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return r;
}

class RelatorioPizzas : public FechamentoTeste {
protected:
    void SetUp() override {
        FechamentoTeste::SetUp();
        Preencher_Loja(db.b());
        Variaveis().principal.Codigo_Provisorio = -777;
        db.executar(QStringLiteral("update parametros set cd_pedido = 1000, cd_pedido_interno = 50, senha = 42"));
        db.executar(QStringLiteral("insert into PIZZA_CODIGOS (codigo) values ('PIZZA')"));
        ASSERT_NO_FATAL_FAILURE(entrarComoSupervisora());
        db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("Nenhuma"));
        db.b().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
        Reiniciar_Salao();
        dialogosTeste().limpar();
    }
    void TearDown() override {
        Reiniciar_Salao();
        FechamentoTeste::TearDown();
    }

    // The builder's last step for a pizza of two flavours, as its "Finalizar (F7)" hands it over.
    static void pizza(const QString &modulo, const QString &tamanho = QStringLiteral("MEDIA"), const QString &preco = QStringLiteral("35,00")) {
        Reiniciar_Pedido_Pizza();
        TPedidoPizza &p = Pedido_Pizza();
        p.Modulo_Pizza = modulo;
        p.Tamanho_Escolhido = tamanho;
        p.Valor_Unitario_Pizza = preco;
        p.Client_Pizza = {{QStringLiteral("CALABRESA"), QStringLiteral("000001"), {}},
                          {QStringLiteral("MUSSARELA"), QStringLiteral("000002"), {}}};
    }
    // The closing screen paid in cash at once and confirmed.
    static int pagarEmDinheiro(TFormFechamentoBalcao &f) {
        f.show();
        QTest::keyClick(&f, Qt::Key_F1);
        EXPECT_TRUE(f.Finalizado()) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
        QTest::keyClick(&f, Qt::Key_Return);
        return f.result();
    }

    // A MEDIA and a GRANDE with a note, in one counter sale.
    void venderNoBalcao() {
        auto f = std::make_unique<Tform_pdv_comanda>();
        f->Exibir_Fechamento = pagarEmDinheiro;
        f->Limpar_Form();
        pizza(QStringLiteral("PDV"));
        ASSERT_TRUE(Entregar_Pizza(*f, QStringLiteral("1"), QString()).entregue);
        pizza(QStringLiteral("PDV"), QStringLiteral("GRANDE"), QStringLiteral("50,00"));
        ASSERT_TRUE(Entregar_Pizza(*f, QStringLiteral("1"), QStringLiteral("SEM CEBOLA")).entregue);
        f->Fechamento();
        ASSERT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos where codigo = 'PIZZA' and nome containing 'CALABRESA'")),
                  QStringLiteral("2"))
            << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
    }

    void venderNaMesa() {
        DestinoMesa destino;
        pizza(QStringLiteral("MESA"));
        const TResultadoPizza r = Entregar_Pizza(destino, QStringLiteral("1"), QString());
        ASSERT_TRUE(r.entregue) << r.mensagem.toStdString();
        // Closed from the tables map with F9, paid in cash.
        ASSERT_NO_FATAL_FAILURE(fecharMesaPeloMapa(QStringLiteral("13"), destino.cd_pedido));
    }
};

} // namespace

TEST_F(RelatorioPizzas, UmaLinhaPorTamanhoQualquerQueSejaOCaminhoDaVenda) {
    ASSERT_NO_FATAL_FAILURE(venderNoBalcao());
    ASSERT_NO_FATAL_FAILURE(venderNaMesa());
    // The counter's pizzas keep their flavours in their names; the table's is the size alone.
    ASSERT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos where codigo = 'PIZZA' and nome = 'PIZZA MEDIA'")),
              QStringLiteral("1"));
    ASSERT_EQ(valor(QStringLiteral("select cast(sum(total) * 100 as integer) from produtos_vendidos where codigo = 'PIZZA'")),
              QStringLiteral("12000"));

    GuardaDisposicao previa;
    const QDate hoje = Modo_Nuvem().Data_Servidor.isValid() ? Modo_Nuvem().Data_Servidor.date() : QDate::currentDate();
    ASSERT_TRUE(Relatorio_Pizzas_Vendidas_Tamanho(Periodo_De(hoje, hoje)));
    ASSERT_TRUE(previa.disposicao);
    const Disposicao &d = *previa.disposicao;
    ASSERT_EQ(d.paginas.size(), 1u);

    // One row per size: its quantity, name and total.
    const auto texto = [](const PecaPosta *p) {
        QStringList l;
        for (const LinhaPosta &x : p->linhas) l << x.texto.trimmed();
        return l.join(QLatin1Char('|'));
    };
    const auto nomes = d.pecas(QStringLiteral("NOME"));
    const auto quantidades = d.pecas(QStringLiteral("QUANTIDADE"));
    const auto totais = d.pecas(QStringLiteral("TOTAL"));
    ASSERT_EQ(quantidades.size(), nomes.size());
    ASSERT_EQ(totais.size(), nomes.size());
    QStringList linhas;
    for (size_t i = 0; i < nomes.size(); ++i) linhas << texto(quantidades[i]) + QStringLiteral(" ") + texto(nomes[i]) + QStringLiteral(" = ") + texto(totais[i]);
    linhas.sort();
    EXPECT_EQ(linhas, QStringList({QStringLiteral("1 PIZZA GRANDE = 50,00"), QStringLiteral("2 PIZZA MEDIA = 70,00")}));
    const auto total = d.pecas(QStringLiteral("lb_total_geral_02"));
    ASSERT_EQ(total.size(), 1u);
    EXPECT_EQ(total[0]->linhas.at(0).texto, QStringLiteral("120,00"));

    // Each row's band ends at its dotted rule; the next band starts there.
    const auto reguas = d.pecas(QStringLiteral("RLDraw_pizza"));
    ASSERT_EQ(reguas.size(), nomes.size());
    const auto titulo = d.pecas(QStringLiteral("RLLabel_NOME"));
    ASSERT_EQ(titulo.size(), 1u);
    const auto legenda = d.pecas(QStringLiteral("lb_total_geral_02_legenda"));
    ASSERT_EQ(legenda.size(), 1u);
    struct Faixa {
        double topo, fundo;
    };
    std::vector<Faixa> faixas;
    double topo = titulo[0]->linhas.back().y + titulo[0]->alturaLinha;
    for (const PecaPosta *r : reguas) {
        faixas.push_back({topo, r->y + 1});
        topo = r->y + 1;
    }
    // Every text of row i lies inside its band; the summary starts under the last band.
    const double tolerancia = 0.01;
    for (const char *coluna : {"QUANTIDADE", "NOME", "DATA", "TOTAL"}) {
        const auto pecas = d.pecas(QString::fromLatin1(coluna));
        ASSERT_EQ(pecas.size(), faixas.size()) << coluna;
        for (size_t i = 0; i < faixas.size(); ++i)
            for (const LinhaPosta &l : pecas[i]->linhas) {
                EXPECT_GE(l.y, faixas[i].topo - tolerancia) << coluna << " linha " << i << " [" << l.texto.toStdString() << "]";
                EXPECT_LE(l.y + pecas[i]->alturaLinha, faixas[i].fundo + tolerancia)
                    << coluna << " linha " << i << " [" << l.texto.toStdString() << "]";
            }
    }
    EXPECT_GE(legenda[0]->y, faixas.back().fundo);

    // The PDF as printed: the sizes, no flavour or note, and no two words of the page overlap.
    const std::vector<Palavra> palavras = palavrasDoPdf(previa.pdf);
    ASSERT_FALSE(palavras.empty());
    for (const QString &fora : {QStringLiteral("CALABRESA"), QStringLiteral("MUSSARELA"), QStringLiteral("CEBOLA")})
        EXPECT_TRUE(std::none_of(palavras.begin(), palavras.end(), [&](const Palavra &p) { return p.texto.contains(fora); }))
            << fora.toStdString();
    for (size_t i = 0; i < palavras.size(); ++i)
        for (size_t j = i + 1; j < palavras.size(); ++j) {
            const Palavra &a = palavras[i], &b = palavras[j];
            const double x = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
            const double y = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
            EXPECT_FALSE(x > 0.5 && y > 0.5) << "[" << a.texto.toStdString() << "] sobre [" << b.texto.toStdString() << "]";
        }
    const QString pdf = Texto_Do_Pdf(previa.pdf, true);
    EXPECT_TRUE(pdf.contains(QStringLiteral("120,00"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("PIZZA GRANDE"))) << pdf.toStdString();
}
