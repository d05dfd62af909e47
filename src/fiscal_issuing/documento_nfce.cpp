#include "fiscal_issuing/documento_nfce.h"

#include "fiscal_issuing/utilitarios_fiscais.h"
#include "fiscal_model/conversao_pcn.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/registro/monitor_producao.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

using namespace dfeNFe;

namespace {

TConsumidorNFCe g_consumidor;
TResponsavelTecnico g_responsavel;

std::string s(const QString &t) { return t.toStdString(); }

QString campo(const TConsulta &q, const char *nome) {
    const QString n = QString::fromLatin1(nome);
    return q.FieldExists(n) ? q.FieldByName(n).AsString().trimmed() : QString();
}

Currency moeda(const TConsulta &q, const char *nome) {
    const QString n = QString::fromLatin1(nome);
    return q.FieldExists(n) ? q.FieldByName(n).AsCurrency() : Currency{};
}

QString ini(const TChaveIni &chave) { return Ler_Ini(Ini_Configuracoes(), chave).trimmed(); }

QString dinheiro(Currency v) { return v.formatQ(2); }

struct TModulo {
    QString venda, chave, itens, combos, pagamentos, descricao, somaItens;
};

TModulo modulo(const QString &m) {
    auto montar = [](const QString &tabela, const QString &chave, const QString &extra, const QString &ordem,
                     const QString &venda, const QString &pagamentos, const QString &descricao) {
        TModulo r;
        r.venda = venda;
        r.chave = chave;
        // Every line that is not a combo is an item of its own, with or without a product row:
        // a pizza's code "PIZZA" names no product, and a product without a type is no combo.
        r.itens = QStringLiteral("select %1.*%2 from %1 left join produtos on (produtos.codigo=%1.codigo) "
                                 "where (produtos.tipo is null or produtos.tipo<>'Combo') and %3 = ? order by %4")
                      .arg(tabela, extra, chave, ordem);
        r.somaItens = QStringLiteral("select coalesce(sum(total), 0) from %1 where %2 = ?").arg(tabela, chave);
        QString combo = QStringLiteral("select ");
        for (int k = 1; k <= 5; ++k)
            combo += QStringLiteral("produtos.combo_quant%1, produtos.combo_total%1, produtos.combo_codigo%1, ").arg(k);
        r.combos = combo + QStringLiteral("%1.*%2 from %1 inner join produtos on (produtos.codigo=%1.codigo) "
                                          "where produtos.tipo='Combo' and %3 = ? order by %1.cd_desc")
                               .arg(tabela, extra, chave);
        r.pagamentos = QStringLiteral("select * from %1 where %2 = ?").arg(pagamentos, chave);
        r.descricao = descricao;
        return r;
    };
    if (m == QLatin1String("COMANDA"))
        return montar(QStringLiteral("comanda_descricao"), QStringLiteral("cd_pedido"), {}, QStringLiteral("item"),
                      QStringLiteral("comanda"), QStringLiteral("comanda_recebimento"), QStringLiteral("descricao"));
    if (m == QLatin1String("PDV"))
        return montar(QStringLiteral("pdv_descricao"), QStringLiteral("cd_pedido"), {}, QStringLiteral("cd_desc"),
                      QStringLiteral("pdv"), QStringLiteral("pdv_recebimento"), QStringLiteral("descricao"));
    if (m == QLatin1String("MESA"))
        return montar(QStringLiteral("mesas_descricao"), QStringLiteral("cd_pedido"),
                      QStringLiteral(", mesas_descricao.qtd as quantidade"), QStringLiteral("cd_desc"),
                      QStringLiteral("mesas"), QStringLiteral("mesas_recebimento"), QStringLiteral("nome"));
    if (m == QLatin1String("DELIVERY"))
        return montar(QStringLiteral("pedidos_descricao"), QStringLiteral("cd_entrega"), {}, QStringLiteral("cd_desc"),
                      QStringLiteral("pedidos"), QStringLiteral("pedidos_recebimento"), QStringLiteral("nome"));
    throw ErroDocumentoNFCe(QStringLiteral("Módulo de venda desconhecido: %1").arg(m));
}

bool simplesNacional() { return Ler_Ini(Ini_Configuracoes(), kIni_SIMPLES_NACIONAL) == QLatin1String("SIM"); }

// NCM of an item: the product's, unless it is empty or not a number.
std::string ncmDe(const QString &ncm) { return ncm.isEmpty() || !E_Numero(ncm) ? "12345678" : s(ncm); }

// CFOP: the product's when its digits form a number, else the workstation's; unset when neither.
std::string cfopDe(const QString &cfop) {
    if (!SomenteNumeros(cfop).isEmpty()) return s(cfop);
    return s(ini(kIni_CFOP));
}

void impostos(TDetCollectionItem &det, QString c, bool simples) {
    TICMS &icms = det.Imposto.ICMS;
    if (!simples) {
        icms.CST = TdfeCSTIcms::cst00;
        if (!E_Numero(c)) {
            const QString padrao = ini(kIni_CST_NFCE);
            if (E_Numero(padrao)) {
                icms.CST = SituacaoTributaria(padrao, false).CST;
                c = padrao;
            } else {
                c = QStringLiteral("000");
            }
        }
        bool ok = false;
        const int valor = c.toInt(&ok);
        if (ok && valor < 100) {
            icms.CSOSN = TdfeCSOSNIcms::csosnVazio;
            icms.CST = SituacaoTributaria(c, false).CST;
        }
    } else {
        icms.CSOSN = CSOSN_Do_Codigo(c, ini(kIni_CST_NFCE));
    }
    icms.orig = TdfeOrigemMercadoria::oeNacional;
    icms.modBC = TdfeDeterminacaoBaseIcms::dbiValorOperacao;
    icms.modBCST = TdfeDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
    icms.pICMS = Currency{};
    det.Imposto.PIS.CST = TdfeCstPis::pis99;
    det.Imposto.COFINS.CST = TdfeCstCofins::cof99;
}

TDetCollectionItem &novoItem(TNFe &nfe) {
    TDetCollectionItem &det = nfe.Det.New();
    det.Prod.nItem = nfe.Det.Count();
    return det;
}

void produtoComum(TDetCollectionItem &det, const QString &codigo, const QString &ean, const QString &nome,
                  const QString &unidade, Currency qtd, double unitario, Currency total) {
    TProd &p = det.Prod;
    p.cProd = s(codigo);
    p.cEAN = ean.isEmpty() ? "SEM GTIN" : s(ean);
    p.cEANTrib = p.cEAN;
    p.xProd = s(nome);
    p.EXTIPI.clear();
    p.uCom = unidade.isEmpty() ? "UN" : s(unidade);
    p.uTrib = p.uCom;
    p.qCom = qtd;
    p.qTrib = qtd;
    p.vUnCom = unitario;
    p.vUnTrib = unitario;
    p.vProd = total;
    p.vFrete = p.vSeg = p.vOutro = p.vDesc = Currency{};
}

double real(Currency v) { return static_cast<double>(v.raw()) / Currency::Scale; }

Currency lerAjuste(const QString &texto) {
    const auto v = Texto_Para_Moeda(texto.trimmed());
    if (!v) throw ErroDocumentoNFCe(QStringLiteral("O valor de desconto ou acréscimo \"%1\" não é um número.").arg(texto));
    return *v;
}

TDataHora agora() {
    const QDateTime d = QDateTime::currentDateTime();
    return TDataHora::DataHora(d.date().year(), d.date().month(), d.date().day(), d.time().hour(), d.time().minute(),
                               d.time().second());
}

} // namespace

TConsumidorNFCe &Consumidor_NFCe() { return g_consumidor; }
TResponsavelTecnico &Responsavel_Tecnico() { return g_responsavel; }

TResultadoDocumentoNFCe Montar_Documento_NFCe(TNFe &nfe, const TVendaDocumentoNFCe &venda) {
    const TModulo m = modulo(venda.modulo);
    const auto &empresa = Variaveis().empresa;
    const bool simples = simplesNacional();
    TResultadoDocumentoNFCe resultado;

    // 1. Adjustment: a discount, or an addition when negative; a delivery's fees are its addition.
    const Currency ajuste = lerAjuste(venda.ajuste);
    Currency D, A;
    if (ajuste >= Currency{}) D = ajuste;
    else A = -ajuste;
    if (venda.modulo == QLatin1String("DELIVERY")) {
        auto p = Abrir_Consulta(QStringLiteral("select * from pedidos where cd_entrega = ?"), {venda.pedido});
        if (!p->IsEmpty()) {
            const Currency taxas = moeda(*p, "tx_adicionais") + moeda(*p, "tx_entrega");
            if (taxas > Currency{}) A = taxas.rounded(2);
        }
    }

    // 3. Identification.
    TIde &ide = nfe.Ide;
    nfe.infNFe.SetVersao(4);
    ide.cUF = SiglaUFToCodigoUF(s(empresa.var_empresa_UF));
    ide.cNF = venda.codigo;
    ide.natOp = "VENDA";
    ide.indPag = TdfeIndicadorPagamento::ipVista;
    ide.modelo = 65;
    ide.serie = Ler_Ini_Inteiro(Ini_Configuracoes(), kIni_NUMERO_SERIE_NFCe, TLeitorIni::EmissaoNFCe);
    ide.nNF = venda.numero;
    ide.dEmi = agora();
    ide.dSaiEnt = ide.dEmi;
    ide.tpNF = TdfeTipoNFe::tnSaida;
    ide.cMunFG = empresa.var_empresa_codigo_cidade;
    ide.tpImp = TdfeTipoImpressao::tiNFCe;
    ide.tpEmis = venda.offline ? TdfeTipoEmissao::teOffLine : TdfeTipoEmissao::teNormal;
    const int ambiente = Ler_Ini_Inteiro(Ini_Configuracoes(), kIni_AMBIENTE);
    ide.tpAmb = ambiente == 0 ? TdfeTipoAmbiente::taProducao : TdfeTipoAmbiente::taHomologacao;
    if (ambiente == 1) dialogos().informacao(QStringLiteral("NFC-e em homologação"));
    ide.finNFe = TdfeFinalidadeNFe::fnNormal;
    ide.indFinal = TdfeConsumidorFinal::cfConsumidorFinal;
    ide.indPres = TdfePresencaComprador::pcPresencial;
    ide.verProc = "3.1.0.0";

    // 4. Issuer.
    TEmit &emit = nfe.Emit;
    emit.CNPJCPF = s(SomenteNumeros(empresa.var_empresa_CNPJ_fiscal));
    emit.xNome = s(empresa.var_empresa_razao);
    emit.xFant = s(empresa.var_empresa_fantasia);
    emit.EnderEmit.xLgr = s(empresa.var_empresa_logradouro);
    emit.EnderEmit.nro = s(empresa.var_empresa_numero);
    emit.EnderEmit.xCpl.clear();
    emit.EnderEmit.xBairro = s(empresa.var_empresa_bairro);
    emit.EnderEmit.cMun = empresa.var_empresa_codigo_cidade;
    emit.EnderEmit.xMun = s(empresa.var_empresa_cidade);
    emit.EnderEmit.UF = s(empresa.var_empresa_UF);
    emit.EnderEmit.CEP = SomenteNumeros(empresa.var_empresa_CEP).toInt();
    emit.EnderEmit.cPais = 1058;
    emit.EnderEmit.xPais = "BRASIL";
    emit.EnderEmit.fone = s(SomenteNumeros(empresa.var_empresa_telefone));
    emit.IE = s(SomenteNumeros(empresa.var_empresa_IE));
    emit.IEST.clear();
    emit.CRT = simples ? TdfeCRT::crtSimplesNacional : TdfeCRT::crtRegimeNormal;

    // 2 and 5. Recipient. Without a street the address group is left out (the schema refuses
    // blank-padded texts); with one, a missing district or city is taken from the company, whose
    // municipality code the address carries anyway.
    const TConsumidorNFCe &c = g_consumidor;
    resultado.Consumidor_Identificado = !c.Consumidor_Documento.trimmed().isEmpty();
    if (resultado.Consumidor_Identificado) {
        TDest &d = nfe.Dest;
        d.indIEDest = TdfeindIEDest::inNaoContribuinte;
        d.CNPJCPF = s(SomenteNumeros(c.Consumidor_Documento.trimmed()));
        d.IE.clear();
        d.xNome = s(c.Consumidor_Nome.trimmed());
        if (!c.Consumidor_Rua.trimmed().isEmpty()) {
            TenderDest &e = d.EnderDest;
            e.xLgr = s(c.Consumidor_Rua.trimmed());
            e.nro = c.Consumidor_Numero.trimmed().isEmpty() ? "S/N" : s(c.Consumidor_Numero.trimmed());
            e.xCpl.clear();
            e.xBairro = c.Consumidor_Bairro.trimmed().isEmpty() ? s(empresa.var_empresa_bairro) : s(c.Consumidor_Bairro.trimmed());
            e.cMun = empresa.var_empresa_codigo_cidade;
            e.xMun = c.Consumidor_Cidade.trimmed().isEmpty() ? s(empresa.var_empresa_cidade) : s(c.Consumidor_Cidade.trimmed());
            e.UF = s(empresa.var_empresa_UF);
            e.CEP = 40000000;
            e.cPais = 1058;
            e.xPais = "BRASIL";
            e.fone.clear();
        }
    }

    // 6 to 8. Items.
    int posicao = 0;
    auto avancar = [&] {
        if (venda.progresso) venda.progresso(++posicao, venda.totalItensProgresso);
    };
    Currency P;
    std::vector<TDetCollectionItem *> comDesconto;

    auto combos = Abrir_Consulta(m.combos, {venda.pedido});
    for (; !combos->Eof(); combos->Next()) {
        const Currency quantidade = combos->FieldByName(QStringLiteral("quantidade")).AsCurrency();
        // Each component is matched to the quantity and value of its own code; a code listed
        // twice gives two items.
        for (int k = 1; k <= 5; ++k) {
            const QString codigo = campo(*combos, QStringLiteral("combo_codigo%1").arg(k).toLatin1().constData());
            if (codigo.isEmpty()) continue;
            auto prod = Abrir_Consulta(QStringLiteral("select * from produtos where codigo = ?"), {codigo});
            if (prod->IsEmpty()) continue;
            const Currency Qk = moeda(*combos, QStringLiteral("combo_quant%1").arg(k).toLatin1().constData());
            const Currency Tk = moeda(*combos, QStringLiteral("combo_total%1").arg(k).toLatin1().constData());
            TDetCollectionItem &det = novoItem(nfe);
            const Currency qtd = quantidade * Qk;
            produtoComum(det, campo(*prod, "codigo"), campo(*prod, "CODIGO_BARRA"), campo(*prod, "nome"),
                         campo(*prod, "unidade"), qtd, real(Tk), qtd * Tk);
            det.Prod.NCM = ncmDe(campo(*prod, "ncm"));
            const QString cest = campo(*prod, "cest");
            det.Prod.CEST = s(cest.isEmpty() ? ini(kIni_CEST) : cest);
            det.Prod.CFOP = cfopDe(campo(*prod, "cfop"));
            impostos(det, campo(*prod, "cst"), simples);
            P += det.Prod.vProd;
            comDesconto.push_back(&det);
        }
        avancar();
    }

    // A sale repeats its products: each one is read once per note.
    struct TFiscalProduto {
        QString ncm, cst, cest, cfop;
    };
    QHash<QString, TFiscalProduto> produtos;
    auto itens = Abrir_Consulta(m.itens, {venda.pedido});
    for (; !itens->Eof(); itens->Next()) {
        const QString codigo = campo(*itens, "codigo");
        if (!produtos.contains(codigo)) {
            auto prod = Abrir_Consulta(QStringLiteral("select ncm,cst,cest,cfop from produtos where codigo = ?"), {codigo});
            produtos.insert(codigo, prod->IsEmpty() ? TFiscalProduto{}
                                                    : TFiscalProduto{campo(*prod, "ncm"), campo(*prod, "cst"),
                                                                     campo(*prod, "cest"), campo(*prod, "cfop")});
        }
        const TFiscalProduto &fp = produtos[codigo];
        auto doProduto = [&](const char *nome) {
            const QLatin1String n(nome);
            return n == QLatin1String("ncm") ? fp.ncm : n == QLatin1String("cst") ? fp.cst : n == QLatin1String("cest") ? fp.cest : fp.cfop;
        };
        const bool pizza = codigo == QLatin1String("PIZZA");
        const QString descricao =
            pizza ? Descricao_Item_Completa(campo(*itens, "cd_desc"), venda.modulo).trimmed() : campo(*itens, m.descricao.toLatin1().constData());
        TDetCollectionItem &det = novoItem(nfe);
        produtoComum(det, codigo, campo(*itens, "ean"), descricao, campo(*itens, "unidade"), moeda(*itens, "quantidade"),
                     real(moeda(*itens, "unitario")), moeda(*itens, "total"));
        det.Prod.NCM = pizza ? s(ini(kIni_PIZZA_NCM)) : ncmDe(doProduto("ncm"));
        const QString cest = doProduto("cest");
        det.Prod.CEST = s(cest.isEmpty() ? ini(kIni_CEST) : cest);
        det.Prod.CFOP = pizza ? s(ini(kIni_PIZZA_CFOP)) : cfopDe(doProduto("cfop"));
        impostos(det, pizza && simples ? ini(kIni_PIZZA_CST) : doProduto("cst"), simples);
        P += det.Prod.vProd;
        comDesconto.push_back(&det);
        avancar();
    }

    const Currency acrescimo = A + venda.taxaServico;
    if (acrescimo > Currency{}) {
        TDetCollectionItem &det = novoItem(nfe);
        produtoComum(det, QStringLiteral("999996"), {}, ini(kIni_TX_NFCE_DESC), ini(kIni_TX_NFCE_UN), Currency::fromUnits(1),
                     real(acrescimo), acrescimo);
        det.Prod.NCM = s(ini(kIni_TX_NFCE_NCM));
        det.Prod.CEST = s(ini(kIni_TX_NFCE_CEST));
        det.Prod.CFOP = s(ini(kIni_TX_NFCE_CFOP));
        TICMS &icms = det.Imposto.ICMS;
        icms.orig = TdfeOrigemMercadoria::oeNacional;
        icms.modBC = TdfeDeterminacaoBaseIcms::dbiValorOperacao;
        icms.modBCST = TdfeDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
        icms.CST = TdfeCSTIcms::cst00;
        icms.CSOSN = simples ? TdfeCSOSNIcms::csosn102 : TdfeCSOSNIcms::csosnVazio;
        det.Imposto.PIS.CST = TdfeCstPis::pis99;
        det.Imposto.COFINS.CST = TdfeCstCofins::cof99;
        P += acrescimo;
    }

    // 9. Discount shares: every item keeps at least one cent; a discount the items cannot take
    // would give shares short of the total and a note of negative value, so it stops here.
    Currency R = D;
    const Currency centavo = Currency::fromCents(1);
    for (TDetCollectionItem *det : comDesconto) {
        if (R <= Currency{}) break;
        Currency parte = R <= det->Prod.vProd - centavo ? R : det->Prod.vProd - centavo;
        if (parte < Currency{}) parte = Currency{};
        det->Prod.vDesc = parte;
        R -= parte;
    }
    if (R > Currency{})
        throw ErroDocumentoNFCe(QStringLiteral("O desconto de R$ %1 é maior do que os itens da venda podem receber "
                                               "(cada item fica com ao menos R$ 0,01).")
                                    .arg(dinheiro(D)));

    // 10. Totals.
    TICMSTot &t = nfe.Total.ICMSTot;
    t = TICMSTot();
    t.vProd = P;
    t.vDesc = D;
    t.vNF = P - D;
    nfe.Total.ISSQNtot = TISSQNtot();
    nfe.Transp.modFrete = TdfeModalidadeFrete::mfSemFrete;

    // The note states the whole sale or is not issued: an item left out understates it, and the
    // store answers for the difference. The sale's side is every line it holds, whatever its
    // product, plus the same additions, less the same discount.
    {
        auto soma = Abrir_Consulta(m.somaItens, {venda.pedido});
        const Currency itensVenda = soma->Fields(0).AsCurrency();
        const Currency totalVenda = itensVenda + acrescimo - D;
        if (t.vNF.rounded(2) != totalVenda.rounded(2))
            throw ErroDocumentoNFCe(QStringLiteral("NFC-e NÃO EMITIDA. A nota não confere com a venda: o total da nota "
                                                   "seria R$ %1 e o total da venda é R$ %2 (itens na nota R$ %3, itens da "
                                                   "venda R$ %4). Nada foi enviado; confira o cadastro dos produtos da "
                                                   "venda (os itens de um combo devem somar o preço do combo).")
                                        .arg(dinheiro(t.vNF), dinheiro(totalVenda), dinheiro(P - acrescimo),
                                             dinheiro(itensVenda)));
    }

    // 11. Payments.
    Currency S;
    const std::string cnpjEmpresa = emit.CNPJCPF;
    auto pagamentos = Abrir_Consulta(m.pagamentos, {venda.pedido});
    for (; !pagamentos->Eof(); pagamentos->Next()) {
        TpagCollectionItem &p = nfe.pag.New();
        p.vPag = moeda(*pagamentos, "recebido");
        S += p.vPag;
        const QString forma = campo(*pagamentos, "fpagto").toUpper();
        if (Tirar_Acentos_Especiais(forma) == QLatin1String("CARTAO")) {
            auto cartao = Abrir_Consulta(QStringLiteral("select tipo from cadastro_cartoes where upper(administradora) = ?"),
                                         {campo(*pagamentos, "bandeira").toUpper()});
            const bool debito = !cartao->IsEmpty() && cartao->Fields(0).AsString().trimmed() == QLatin1String("1");
            p.tPag = debito ? TdfeFormaPagamento::fpCartaoDebito : TdfeFormaPagamento::fpCartaoCredito;
            p.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
            p.tBand = TdfeBandeiraCartao::bcMasterCard;
            p.cAut.clear();
            p.CNPJ = cnpjEmpresa;
        } else if (forma == QLatin1String("APLICATIVOS") || forma == QLatin1String("TICKET")) {
            p.tPag = TdfeFormaPagamento::fpOutro;
            p.xPag = s(forma);
        } else if (forma == QLatin1String("PIX")) {
            p.tPag = TdfeFormaPagamento::fpPagamentoInstantaneo;
            p.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
            p.tBand = TdfeBandeiraCartao::bcMasterCard;
            p.cAut.clear();
            p.CNPJ = cnpjEmpresa;
        } else {
            p.tPag = TdfeFormaPagamento::fpDinheiro;
        }
    }
    // The writer takes a note without payments, which the schema refuses, and short payments
    // would print a negative change: both stop here, before anything is sent.
    if (nfe.pag.Count() == 0) throw ErroDocumentoNFCe(QStringLiteral("A venda não tem pagamento registrado."));
    if (S < t.vNF)
        throw ErroDocumentoNFCe(QStringLiteral("Os pagamentos da venda (R$ %1) não cobrem o total da nota (R$ %2).")
                                    .arg(dinheiro(S), dinheiro(t.vNF)));

    // 12. Additional information: the counter call number.
    nfe.InfAdic.infAdFisco.clear();
    if (Ini_Ligada(Ini_Configuracoes(), kIni_IMPRIMIR_SENHA_BALCAO) && venda.modulo == QLatin1String("PDV") &&
        !venda.emissaoPosterior) {
        const QString senha = QString::number(Valor_Contador(QStringLiteral("SENHA")));
        nfe.InfAdic.infCpl = s(QStringLiteral(";## ## ## ## ## ## ##;     SENHA # %1 #;## ## ## ## ## ## ##").arg(senha));
    }

    // 13. Technical responsible.
    const TResponsavelTecnico &rt = g_responsavel;
    if (!rt.CNPJ.trimmed().isEmpty()) {
        nfe.infRespTec.CNPJ = s(SomenteNumeros(rt.CNPJ));
        nfe.infRespTec.xContato = s(rt.xContato);
        nfe.infRespTec.email = s(rt.email);
        nfe.infRespTec.fone = s(SomenteNumeros(rt.fone));
    }

    // 14. XML download authorisations.
    const QString terceiro3 = Ler_Ini_Ou(Ini_Configuracoes(), kIni_cnpj_terceiro3, SomenteNumeros(rt.CNPJ));
    if (!terceiro3.trimmed().isEmpty()) nfe.autXML.Add().CNPJCPF = s(terceiro3);
    for (const TChaveIni *k : {&kIni_cnpj_terceiro1, &kIni_cnpj_terceiro2}) {
        const QString v = Ler_Ini(Ini_Configuracoes(), *k);
        if (!v.trimmed().isEmpty()) nfe.autXML.Add().CNPJCPF = s(v);
    }

    // 15. Change.
    nfe.pag.vTroco = S - t.vNF;
    resultado.troco = nfe.pag.vTroco;
    return resultado;
}
