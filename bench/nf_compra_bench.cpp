// The supplier NF-e import on embedded Firebird holding 2,000 products: a 300-item file read,
// walked, matched by supplier code and shown on the purchase invoice screen (cleared first, as
// the button does). Reports the median of one import in microseconds; the target is 500 ms.

#include "people_purchases/unit_importar_xml_compra.h"
#include "people_purchases/unit_nota_fiscal_compra.h"
#include "shell/comum/dialogos.h"

#include "aplicacao_bench.h"
#include "banco_bench_apoio.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

namespace {

// Answers every message without a window (the import of this file asks nothing).
class DialogosMudos final : public Dialogos {
public:
    void aviso(const QString &, const QString &) override {}
    void informacao(const QString &, const QString &) override {}
    // Any question gets "no" at once, so a message can never block the run waiting for a user.
    bool pergunta(BotaoPadrao, const QString &, const QString &) override { return false; }
};

// Builds the invoice as text and returns the path of the written file. Item i carries the supplier
// code F-i, which banco() stores on product i, so up to 2,000 items have a product to match.
QString arquivoNfe(int itens) {
    // Static so that the folder lasts until the program ends; with a local one the returned path
    // would point to a deleted file.
    static QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("nfe_%1.xml").arg(itens));
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                   "<NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><ide><natOp>VENDA</natOp><serie>1</serie><nNF>900</nNF>"
                   "<dhEmi>2026-12-01T09:00:00-03:00</dhEmi><dhSaiEnt>2026-12-02T09:00:00-03:00</dhSaiEnt></ide>"
                   "<emit><CNPJ>11222333000181</CNPJ><xNome>ATACADO BENCH</xNome><enderEmit><xLgr>RUA A</xLgr><nro>1</nro>"
                   "<xBairro>CENTRO</xBairro><xMun>Campinas</xMun><UF>SP</UF><CEP>13010000</CEP></enderEmit><IE>1</IE><CRT>1</CRT></emit>";
    for (int i = 1; i <= itens; ++i) {
        const QByteArray n = QByteArray::number(i);
        x += "<det nItem=\"" + n + "\"><prod><cProd>F-" + n + "</cProd><cEAN>SEM GTIN</cEAN><xProd>PRODUTO DO FORNECEDOR " + n +
             "</xProd><NCM>21032010</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>3.0000</qCom><vUnCom>2.5000000000</vUnCom>"
             "<vProd>7.50</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>3.0000</qTrib><vUnTrib>2.5</vUnTrib>"
             "<vDesc>0.50</vDesc><indTot>1</indTot></prod><imposto><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>"
             "</ICMS><PIS><PISOutr><CST>99</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISOutr></PIS>"
             "<COFINS><COFINSOutr><CST>99</CST><vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS></COFINSOutr></COFINS>"
             "</imposto><infAdProd>LOTE " + n + "</infAdProd></det>";
    }
    // These totals are fixed and fit 300 items only: 300 x 7.50 = 2250.00, less 300 x 0.50 =
    // 150.00, leaves 2100.00, split into two instalments of 1050.00. Another item count needs
    // other figures.
    x += "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vBCST>0.00</vBCST><vProd>2250.00</vProd><vFrete>0.00</vFrete>"
         "<vSeg>0.00</vSeg><vDesc>150.00</vDesc><vOutro>0.00</vOutro><vNF>2100.00</vNF></ICMSTot></total>"
         "<cobr><dup><nDup>001</nDup><dVenc>2027-01-10</dVenc><vDup>1050.00</vDup></dup><dup><nDup>002</nDup>"
         "<dVenc>2027-02-10</dVenc><vDup>1050.00</vDup></dup></cobr><pag><detPag><tPag>15</tPag><vPag>2100.00</vPag></detPag></pag>"
         "</infNFe></NFe><protNFe versao=\"4.00\"><infProt><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>"
         "</protNFe></nfeProc>";
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly)) f.write(x);
    return caminho;
}

// Creates and fills the database on the first call and reuses it afterwards, so each benchmark can
// call it and work when run alone or in either order. DM2 is set again on every call.
void banco() {
    static TDM2 *dm = nullptr;
    if (!dm) {
        dm = Novo_Banco_Bench(QStringLiteral("nf_compra"));
        // One transaction covers all the inserts, which avoids a commit per product.
        dm->IBTransaction1.StartTransaction();
        auto p = dm->Nova_Consulta();
        p->SetSQL(QStringLiteral("insert into produtos (cd_produto, codigo, nome, codigo_fornecedores, tipo) values (?, ?, ?, ?, 'Produto')"));
        for (int i = 1; i <= 2000; ++i) {
            // The same query serves every row; AddParam appends, so the previous row's values must
            // go first.
            p->ClearParams();
            // For i = 300 the row is 300, 000300, PRODUTO 300 and G-300;F-300; so the code sought
            // stands second in the list and the match has to look beyond the first entry.
            for (const QVariant &v : {QVariant(i), QVariant(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))),
                                      QVariant(QStringLiteral("PRODUTO %1").arg(i)), QVariant(QStringLiteral("G-%1;F-%1;").arg(i))})
                p->AddParam(v);
            p->ExecSQL();
        }
        auto f = dm->Nova_Consulta();
        // The name is the same as the xNome of the issuer in the generated file.
        f->SetSQL(QStringLiteral("insert into fornecedor (cd_fornecedor, codigo, nome) values (1, '000001', 'ATACADO BENCH')"));
        f->ExecSQL();
        dm->IBTransaction1.Commit();
    }
    DM2 = dm;
}

// One screen is used for all iterations, so from the second one on the import starts from a filled
// screen and the clearing is part of the measured work.
void BM_ImportarXmlCompra300Itens(benchmark::State &state) {
    banco();
    static DialogosMudos mudos;
    // Must be in place before the import, which could otherwise open a real window.
    definirDialogos(&mudos);
    const QString arquivo = arquivoNfe(300);
    Tform_nota_fiscal_compra tela;
    std::vector<qint64> ns;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const bool ok = Importar_Xml_Na_Tela(tela, arquivo);
        // The time is taken before the check below, so checking the grid does not count in the
        // median.
        ns.push_back(t.nsecsElapsed());
        // Row 299 is the last of the 300 items; its F-300 must have led to product 000300, which
        // shows that the import ran to the end and matched.
        if (!ok || tela.mfg->Celula(299, 0) != QStringLiteral("000300")) state.SkipWithError("import did not fill the screen");
    }
    // Removes the silent dialogs once the loop is over, so they do not stay installed for later
    // benchmarks.
    definirDialogos(nullptr);
    medianaEmMicrossegundos(state, ns);
}
// A fixed count of ten gives the median ten samples, whatever the speed of the machine.
BENCHMARK(BM_ImportarXmlCompra300Itens)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

namespace {

// The same file without the screen: read, walked and matched (the part below the window).
void BM_LerXmlCompra300Itens(benchmark::State &state) {
    // Needed here too, since matching looks up the products in the database.
    banco();
    const QString arquivo = arquivoNfe(300);
    std::vector<qint64> ns;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const TLeituraXml l = Ler_Xml_Compra(arquivo);
        const TNotaCompraXml n = Montar_Nota_Compra(l.linhas);
        ns.push_back(t.nsecsElapsed());
        // Checks the count and that the last item found its product, so a file cut short or left
        // unmatched is not reported as a valid time.
        if (n.itens.size() != 300 || !n.itens.back().associado) state.SkipWithError("file not read");
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_LerXmlCompra300Itens)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
