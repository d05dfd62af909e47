// The products-sold reports (A4, with and without an operator, and 40 columns), the detailed
// waiter commission and the customer list printed on a store whose rows test the grouping: one
// code under two names, one name under two codes, a product at two prices and two operators'
// cases, texts longer than any narrow key, accents, quantities and costs with four decimals,
// empty stock and name, live and history rows of the same product. Each preview's text is
// compared line by line with the one kept under tests/cash_finance/golden/, recorded before the statements were
// rewritten for speed: the rows, their order and the totals must stay as they were.

#include "cash_finance/relatorios/apoio_relatorios.h"
#include "cash_finance/guardados.h"

#include <QRegularExpression>

namespace {

// The preview's text as pdftotext lays it out, without trailing blanks and with the day the
// report was issued masked (it is the computer's date).
QStringList linhasDaPrevia(const QString &arquivo) {
    QString texto = Texto_Do_Pdf(arquivo, true);
    texto.replace(QRegularExpression(QStringLiteral("Emitido em: \\d\\d/\\d\\d/\\d{4}")), QStringLiteral("Emitido em: <hoje>"));
    QStringList linhas;
    for (const QString &l : texto.split(QLatin1Char('\n'))) {
        QString s = l;
        while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
        linhas << s;
    }
    while (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    return linhas;
}

// A text as an SQL literal, or null.
QString texto(const QString &t) {
    return t.isNull() ? QStringLiteral("null") : QStringLiteral("'") + QString(t).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

class RelatoriosGuardados : public RelatoriosTeste {
protected:
    void SetUp() override {
        RelatoriosTeste::SetUp();
        // A name past every narrow key (200 letters, some of them two bytes long) and a code
        // past the code's.
        longo = QStringLiteral("PIZZA ESPECIAL DA CASA COM CALABRESA, MUÇARELA, CEBOLA, AZEITONAS PRETAS, ORÉGANO, TOMATE E ");
        while (longo.size() < 200) longo += QStringLiteral("MAIS QUEIJO ");
        longo.truncate(200);
        codigoLongo = QString(70, QLatin1Char('7'));
        const auto vendido = [this](const char *tabela, const QString &cod, const QString &nome, const char *qtd, const char *total,
                                    const char *custo, const char *est, const char *op, const QDate &data) {
            x(QStringLiteral("insert into %1 (codigo, nome, quantidade, total, custo_total, est_atual, operador, data, data_movimento) "
                             "values (%2, %3, %4, %5, %6, %7, '%8', %9, %9)")
                  .arg(QLatin1String(tabela), texto(cod), texto(nome), QLatin1String(qtd), QLatin1String(total), QLatin1String(custo),
                       QLatin1String(est), QLatin1String(op), d(data)));
        };
        const char *mov = "produtos_vendidos_mov";
        const char *ativa = "produtos_vendidos";
        // One code, two names; one name, two codes; two prices; both cases of an operator.
        vendido(mov, QStringLiteral("30"), QStringLiteral("CAFÉ EXPRESSO"), "1", "5", "1.3333", "12", "MARIA", kAnteontem);
        vendido(mov, QStringLiteral("30"), QStringLiteral("CAFÉ EXPRESSO"), "2", "11", "2.6666", "9", "maria", kOntem);
        vendido(ativa, QStringLiteral("30"), QStringLiteral("CAFÉ EXPRESSO"), "1", "6", "1.3333", "7", "Joao", kAberto);
        vendido(mov, QStringLiteral("30"), QStringLiteral("CAFÉ COM LEITE"), "1", "7.5", "2", "20", "MARIA", kOntem);
        vendido(mov, QStringLiteral("31"), QStringLiteral("CAFÉ EXPRESSO"), "0.5", "3.25", "0.75", "4", "MARIA", kOntem);
        // Texts longer than the narrow keys, in both tables.
        vendido(mov, QStringLiteral("40"), longo, "1", "59.9", "21.1", "3", "MARIA", kAnteontem);
        vendido(ativa, QStringLiteral("40"), longo, "2", "119.8", "42.2", "2", "MARIA", kAberto);
        vendido(mov, codigoLongo, QStringLiteral("SUCO DE LARANJA"), "3", "27", "9", "15", "Joao", kOntem);
        // A leading blank makes another code; an empty stock and cost, an empty name.
        vendido(mov, QStringLiteral(" 40"), QStringLiteral("ÁGUA"), "1", "4", "1", "50", "MARIA", kOntem);
        vendido(mov, QStringLiteral("50"), QStringLiteral("GELO"), "1", "2", "null", "null", "MARIA", kOntem);
        vendido(mov, QStringLiteral("51"), QString(), "1", "1", "0.5", "8", "MARIA", kOntem);
        // Outside the period.
        vendido(mov, QStringLiteral("30"), QStringLiteral("CAFÉ EXPRESSO"), "9", "99", "9", "1", "MARIA", kAnteontem.addDays(-1));

        const auto item = [this](const char *tabela, int cd, const char *garcom, const QString &cod, const QString &nome, const char *qtd,
                                 const char *total, const QDate &data) {
            x(QStringLiteral("insert into %1 (cd_pedido, garcom, codigo, nome, qtd, total, data_movimento) values (%2, '%3', '%4', '%5', %6, %7, %8)")
                  .arg(QLatin1String(tabela))
                  .arg(cd)
                  .arg(QLatin1String(garcom), cod, nome, QLatin1String(qtd), QLatin1String(total), d(data)));
        };
        item("mesas_descricao_mov", 51, "ANA", QStringLiteral("30"), QStringLiteral("CAFÉ EXPRESSO"), "2", "10", kAnteontem);
        item("mesas_descricao_mov", 52, "ANA ", QStringLiteral("30"), QStringLiteral("CAFÉ EXPRESSO"), "1", "5.5", kOntem);
        item("mesas_descricao", 53, "ANA", QStringLiteral("30"), QStringLiteral("CAFÉ EXPRESSO"), "0.5", "2.75", kAberto);
        item("mesas_descricao_mov", 52, "ANA", QStringLiteral("31"), QStringLiteral("CAFÉ EXPRESSO"), "1", "5", kOntem);
        item("mesas_descricao_mov", 52, "ANA", QStringLiteral("30"), QStringLiteral("CAFÉ COM LEITE"), "1", "7", kOntem);
        item("mesas_descricao_mov", 51, "ANA", QStringLiteral("40"), longo, "1", "59.9", kAnteontem);
        item("mesas_descricao", 53, "ANA", QStringLiteral("40"), longo, "1", "59.9", kAberto);
        item("mesas_descricao_mov", 52, "ANA", codigoLongo, QStringLiteral("SUCO"), "3", "21", kOntem);
        item("mesas_descricao_mov", 52, "BETO", QStringLiteral("30"), QStringLiteral("CAFÉ EXPRESSO"), "4", "20", kOntem);

        const auto cliente = [this](int codigo, const QString &nome, const QString &endereco, const QString &numero, const QString &compl_,
                                    const QString &bairro, const QString &cidade, const QString &uf) {
            x(QStringLiteral("insert into clientes (codigo, nome, endereco, numero, complemento, bairro, cidade, uf, telefone) values "
                             "('%1', %2, %3, %4, %5, %6, %7, %8, '11')")
                  .arg(codigo, 6, 10, QLatin1Char('0'))
                  .arg(texto(nome), texto(endereco), texto(numero), texto(compl_), texto(bairro), texto(cidade), texto(uf)));
        };
        cliente(3, QStringLiteral("JOSÉ D'ÁVILA"), QStringLiteral("AVENIDA SÃO JOÃO"), QStringLiteral("1200"), QStringLiteral("APTO 31"),
                QStringLiteral("CONSOLAÇÃO"), QStringLiteral("SÃO PAULO"), QStringLiteral("SP"));
        cliente(4, QStringLiteral("SEM ENDEREÇO"), QString(), QString(), QString(), QString(), QString(), QString());
        cliente(5, longo, longo, QStringLiteral("9"), QString(), QStringLiteral("CENTRO"), QStringLiteral("CAMPINAS"), QStringLiteral("SP"));
        cliente(6, QStringLiteral("  ESPAÇOS  "), QStringLiteral(" RUA D "), QStringLiteral(" 7 "), QStringLiteral(" FUNDOS "),
                QStringLiteral(" VILA "), QStringLiteral(" SANTOS "), QStringLiteral("SP"));
    }

    void guardar(const char *nome) {
        ASSERT_FALSE(previas.arquivos.isEmpty());
        Comparar_Guardado(linhasDaPrevia(previas.arquivos.last()), QString::fromLatin1(nome));
    }

    QString longo, codigoLongo;
};

} // namespace

TEST_F(RelatoriosGuardados, ProdutosVendidosLinhasETotaisComoGuardados) {
    ASSERT_TRUE(Relatorio_Produtos_Vendidos(Periodo_De(kAnteontem, kAberto)));
    guardar("produtos_vendidos_todos.txt");
    ASSERT_TRUE(Relatorio_Produtos_Vendidos(Periodo_De(kAnteontem, kAberto, QStringLiteral("maria"))));
    guardar("produtos_vendidos_maria.txt");
    ASSERT_TRUE(Relatorio_Produtos_Vendidos(Periodo_De(kAberto, kAberto)));
    guardar("produtos_vendidos_dia_aberto.txt");
    ASSERT_TRUE(Produtos_Vendidos_40(Periodo_De(kAnteontem, kAberto)));
    guardar("produtos_vendidos_40.txt");
    ASSERT_TRUE(Produtos_Vendidos_40(Periodo_De(kAberto, kAnteontem)));
    guardar("produtos_vendidos_40_vazio.txt");
}

TEST_F(RelatoriosGuardados, ComissaoDetalhadaEClientesComoGuardados) {
    ASSERT_TRUE(Relatorio_Comissao_Garcom_Detalhado(Periodo_De(kAnteontem, kAberto, QStringLiteral("ANA"))));
    guardar("comissao_detalhada_ana.txt");
    ASSERT_TRUE(Relatorio_Comissao_Garcom_Detalhado(Periodo_De(kAberto, kAberto, QStringLiteral("ANA"))));
    guardar("comissao_detalhada_ana_dia_aberto.txt");
    ASSERT_TRUE(Relatorio_Clientes());
    guardar("clientes.txt");
}
