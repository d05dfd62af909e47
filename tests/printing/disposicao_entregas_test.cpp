// The delivery list laid out on the roll, piece by piece (place, size, font, every line and where
// it stands), compared with the layout kept under golden/: the list of a year is laid out with
// shortcuts for the texts its rows repeat, and these must print exactly what measuring every
// text afresh prints. The rows repeat texts, change them and come back to them, wrap, break a
// word wider than the memo and shrink texts wider than their fields.

#include "conta_dados.h"
#include "printing/form_rpt_delivery.h"
#include "printing/saida_texto.h"
#include "support/banco_teste.h"

#include <gtest/gtest.h>

namespace {

QString numero(double v) { return QString::number(v, 'f', 2); }

QStringList despejar(const Disposicao &d) {
    QStringList r;
    r << QStringLiteral("largura util %1 margem %2").arg(numero(d.larguraUtilPx), numero(d.margemEsquerdaPx));
    for (size_t p = 0; p < d.paginas.size(); ++p) {
        const PaginaPosta &pagina = d.paginas[p];
        r << QStringLiteral("pagina %1 %2 x %3 mm").arg(p + 1).arg(numero(pagina.largura_mm), numero(pagina.altura_mm));
        for (const PecaPosta &pc : pagina.pecas) {
            r << QStringLiteral("%1 tipo %2 x %3 y %4 l %5 a %6 fonte %7%8 al %9 linha %10 estilo %11 fundo %12 tinta %13 contorno %14")
                     .arg(pc.nome)
                     .arg(static_cast<int>(pc.tipo))
                     .arg(numero(pc.x), numero(pc.y), numero(pc.largura), numero(pc.altura), numero(pc.fonte.tamanho_px),
                          pc.fonte.negrito ? QStringLiteral("n") : QString())
                     .arg(static_cast<int>(pc.alinhamento))
                     .arg(numero(pc.alturaLinha))
                     .arg(static_cast<int>(pc.estilo))
                     .arg(pc.corFundo.isValid() ? pc.corFundo.name() : QStringLiteral("-"),
                          pc.cor.isValid() ? pc.cor.name() : QStringLiteral("-"))
                     .arg(pc.contorno ? 1 : 0);
            for (const LinhaPosta &l : pc.linhas)
                r << QStringLiteral("    %1%2 |%3|").arg(numero(l.y), l.justificar ? QStringLiteral(" J") : QString(), l.texto);
        }
    }
    return r;
}

} // namespace

TEST(DisposicaoEntregas, PaginaIgualAGuardadaPecaAPeca) {
    BancoTeste b;
    const QString comprido = QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA DE ALBUQUERQUE CAVALCANTI");
    const QString palavra = QString(70, QLatin1Char('W'));
    struct Pedido {
        const char *status, *data, *cliente, *rua, *numero, *complemento, *cidade, *telefone, *subtotal, *taxa, *entregador;
    };
    const Pedido comum{"6 - PEDIDO ENTREGUE", "05.03.2026", "CLIENTE 12", "RUA", "1", "", "SAO PAULO", "1130000012", "40", "5", "MOTOBOY 1"};
    std::vector<Pedido> pedidos{comum, comum, comum};
    pedidos.push_back({"3 - CANCELADO", "05.03.2026", "CLIENTE 49", "RUA", "1", "", "SAO PAULO", "1130000049", "40", "5", nullptr});
    pedidos.push_back(comum);
    // A long name wraps in the memo and grows the row; a word wider than the memo is broken.
    const QByteArray longo = comprido.toUtf8();
    const QByteArray semEspaco = palavra.toUtf8();
    pedidos.push_back({"6 - PEDIDO ENTREGUE", "06.03.2026", longo.constData(), "AVENIDA BRIGADEIRO FARIA LIMA", "3477",
                       "CONJUNTO 12 BLOCO B", "SAO PAULO", "11987654321", "1234.56", "12.5", "MOTOBOY 2"});
    pedidos.push_back({"6 - PEDIDO ENTREGUE", "06.03.2026", semEspaco.constData(), "RUA", "1", "", "", "", "0", "0", "MOTOBOY 2"});
    // Texts wider than their fields print smaller; the next row's fit again.
    pedidos.push_back({"4.1 - AGUARDANDO INICIO ENTREGA DO PEDIDO MUITO GRANDE DE FESTA", "07.03.2026", "CLIENTE 12", "RUA",
                       "1", "", "SAO PAULO", "1130000012", "99999.99", "5",
                       "MOTOBOY COM UM NOME MUITO COMPRIDO QUE NAO CABE NO CAMPO"});
    pedidos.push_back(comum);
    pedidos.push_back({"6 - PEDIDO ENTREGUE", "07.03.2026", "CLIENTE 12", "RUA", "1", "", "SAO PAULO", "1130000012", "40", "5",
                       "MOTOBOY COM UM NOME MUITO COMPRIDO QUE NAO CABE NO CAMPO"});
    pedidos.push_back({"6 - PEDIDO ENTREGUE", "07.03.2026", longo.constData(), "AVENIDA BRIGADEIRO FARIA LIMA", "3477",
                       "CONJUNTO 12 BLOCO B", "SAO PAULO", "11987654321", "1234.56", "12.5", "MOTOBOY 2"});
    pedidos.push_back(comum);
    const auto valor = [](const char *t) {
        return t ? QStringLiteral("'%1'").arg(QString::fromUtf8(t).replace(QLatin1Char('\''), QStringLiteral("''"))) : QStringLiteral("null");
    };
    for (size_t i = 0; i < pedidos.size(); ++i) {
        const Pedido &p = pedidos[i];
        b.executar(QStringLiteral("insert into pedidos_mov (cd_entrega, numero_entrega, status, data, cliente, rua, numero, complemento, "
                                  "cidade, telefone, subtotal, tx_entrega, entregador_nome) values (%1, %1, %2, %3, %4, %5, %6, %7, "
                                  "%8, %9, %10, %11, %12)")
                       .arg(i + 1)
                       .arg(valor(p.status), valor(p.data), valor(p.cliente), valor(p.rua), valor(p.numero), valor(p.complemento),
                            valor(p.cidade), valor(p.telefone), QString::fromLatin1(p.subtotal))
                       .arg(QString::fromLatin1(p.taxa), valor(p.entregador)));
    }
    Tform_rpt_delivery f;
    f.Qy_Pedidos.SetSQL(QStringLiteral("select * from pedidos_mov order by cd_entrega"));
    f.Qy_Pedidos.Open();
    ASSERT_EQ(f.Qy_Pedidos.RecordCount(), static_cast<int>(pedidos.size()));
    Relatorio &r = f.RLReport1;
    r.elemento(QStringLiteral("lb_fantasia")).definirTexto(QStringLiteral("PIZZARIA BELLA NAPOLI DO BAIRRO DA MOOCA E REGIAO"));
    r.elemento(QStringLiteral("lb_Titulo")).definirTexto(QStringLiteral("Relatório de Pedidos Delivery"));
    r.elemento(QStringLiteral("lb_data")).definirTexto(QStringLiteral("05/03/2026 a 07/03/2026"));
    r.elemento(QStringLiteral("lb_tot_entregas")).definirTexto(QStringLiteral("12"));
    r.elemento(QStringLiteral("lb_total_taxa")).definirTexto(QStringLiteral("93,00"));
    r.elemento(QStringLiteral("lb_total_geral")).definirTexto(QStringLiteral("103.000,55"));

    const Disposicao d = Dispor_Relatorio(r);
    ASSERT_EQ(d.pecas(QStringLiteral("auto_cliente")).size(), pedidos.size());
    Comparar_Golden(despejar(d), QStringLiteral("disposicao_entregas.txt"));
    // Laid out a second time (the shortcuts kept from the first layout), the same pages.
    EXPECT_EQ(despejar(Dispor_Relatorio(r)), despejar(d));
}
