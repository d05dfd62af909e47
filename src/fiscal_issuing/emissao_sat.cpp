#include "fiscal_issuing/emissao_sat.h"

#include "fiscal_issuing/arquivo_documento.h"
#include "fiscal_issuing/documento_nfce.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "fiscal_issuing/emissao_nfce.h"
#include "fiscal_issuing/utilitarios_fiscais.h"
#include "fiscal_model/cp1252.h"
#include "printing/impressora_padrao.h"
#include "printing/sat/extrato_sat.h"
#include "sat/cfe/cfe.h"
#include "sat/device/biblioteca_sat.h"
#include "sat/device/sat_erro.h"
#include "sat/device/zaru_sat.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "shell/registro/monitor_producao.h"
#include "shell/comum/mensagem_erro.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QHash>

using namespace dfeCFe;

namespace {

std::string s(const QString &t) { return t.toStdString(); }

QString ini(const TChaveIni &chave) { return Ler_Ini(Ini_Configuracoes(), chave).trimmed(); }

QString campo(const TConsulta &q, const char *nome) {
    const QString n = QString::fromLatin1(nome);
    return q.FieldExists(n) ? q.FieldByName(n).AsString().trimmed() : QString();
}

Currency moeda(const TConsulta &q, const char *nome) {
    const QString n = QString::fromLatin1(nome);
    return q.FieldExists(n) && !q.FieldByName(n).IsNull() ? q.FieldByName(n).AsCurrency() : Currency{};
}

void checkpoint(const char *marca) {
    if (Ini_Ligada(Ini_Configuracoes(), kIni_DEBUG_NFCE1)) dialogos().informacao(QString::fromLatin1(marca));
}

struct TTabelasSAT {
    QString itens, pagamentos, venda, chave;
};

// The columns are named: a statement's cost grows with the decimal columns it returns, and
// `select *` of these tables returns many.
TTabelasSAT tabelasDe(const QString &modulo) {
    if (modulo == QLatin1String("COMANDA"))
        return {QStringLiteral("select codigo, descricao as nome, cd_desc, quantidade, unitario, total from comanda_descricao "
                               "where cd_pedido = ?"),
                QStringLiteral("select fpagto, bandeira, recebido, valor from comanda_recebimento where cd_pedido = ?"),
                QStringLiteral("comanda"), QStringLiteral("cd_pedido")};
    if (modulo == QLatin1String("PDV"))
        return {QStringLiteral("select codigo, descricao as nome, cd_desc, quantidade, unitario, total from pdv_descricao "
                               "where cd_pedido = ?"),
                QStringLiteral("select fpagto, bandeira, recebido, valor from pdv_recebimento where cd_pedido = ?"),
                QStringLiteral("pdv"), QStringLiteral("cd_pedido")};
    if (modulo == QLatin1String("MESA"))
        return {QStringLiteral("select codigo, nome, cd_desc, qtd as quantidade, unitario, total from mesas_descricao "
                               "where cd_pedido = ?"),
                QStringLiteral("select fpagto, bandeira, recebido, valor from mesas_recebimento where cd_pedido = ?"),
                QStringLiteral("mesas"), QStringLiteral("cd_pedido")};
    if (modulo == QLatin1String("DELIVERY"))
        return {QStringLiteral("select codigo, nome, cd_desc, quantidade, unitario, total from PEDIDOS_DESCRICAO "
                               "where cd_entrega = ?"),
                QStringLiteral("select fpagto, bandeira, recebido, valor from pedidos_recebimento where cd_entrega = ?"),
                QStringLiteral("pedidos"), QStringLiteral("cd_entrega")};
    throw ErroEmissaoFiscal(QStringLiteral("CF-e SAT NÃO EMITIDO. Módulo de venda desconhecido: \"%1\".").arg(modulo));
}

// NCM of eight digits, else the generic one.
std::string ncmDe(const QString &ncm) {
    return ncm.size() == 8 && E_Numero(ncm) ? s(ncm) : std::string("99999999");
}

// The product's CFOP when it holds a number (written as its digits: "5.102" is 5102), else the
// workstation's.
std::string cfopDe(const QString &cfop) {
    const QString digitos = SomenteNumeros(cfop);
    if (!digitos.isEmpty()) return s(digitos);
    return s(ini(kIni_CFOP));
}

// The ICMS rate in the product's `tributo` ("T118,00": 18,00): the digits from its third
// character on, as four digits or more, the first two the units.
Currency aliquotaDe(const QString &tributo) {
    const QString digitos = SomenteNumeros(tributo.trimmed().mid(2, 10));
    if (digitos.isEmpty()) return Currency{};
    bool ok = false;
    const qint64 n = digitos.toLongLong(&ok);
    if (!ok) return Currency{};
    const QString quatro = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    const auto v = Texto_Para_Moeda(quatro.left(2) + QLatin1Char(',') + quatro.mid(2, 2));
    return v ? *v : Currency{};
}

// `padrao` is INI CST_NFCE.
void icmsItem(TICMS &icms, const QString &codigo, bool simples, const QString &padrao) {
    const bool numerico = E_Numero(codigo);
    if (!simples) {
        icms.CSOSN = TdfeCSOSNIcms::csosnVazio;
        icms.CST = numerico ? SituacaoTributaria(codigo, false).CST : TdfeCSTIcms::cst00;
        if (E_Numero(padrao)) icms.CST = SituacaoTributaria(padrao, false).CST;
        return;
    }
    if (!numerico) icms.CSOSN = TdfeCSOSNIcms::csosn102;
    if (E_Numero(padrao)) icms.CSOSN = SituacaoTributaria(padrao, true).CSOSN;
    if (numerico && codigo.toLongLong() > 100) {
        if (codigo.size() == 3) icms.CSOSN = SituacaoTributaria(codigo, true).CSOSN;
        else if (codigo.size() == 4) icms.CSOSN = SituacaoTributaria(codigo.mid(1, 3), true).CSOSN;
    }
    // A code that names no CSOSN ("060" of the normal regime) takes the default's, else 102.
    if (icms.CSOSN == TdfeCSOSNIcms::csosnVazio) icms.CSOSN = CSOSN_Padrao(padrao);
}

struct TProdutoSAT {
    QString unidade, ncm, cfop, cst, tributo;
};

struct TRegra {
    bool truncar;
};

void regraItem(TProd &p, TRegra regra) {
    p.EhCombustivel = regra.truncar;
    p.indRegra = regra.truncar ? TdfeindRegra::irTruncamento : TdfeindRegra::irArredondamento;
}

void obsFisco(TProd &p) {
    TobsFiscoDetCollectionItem &o = p.obsFiscoDet.New();
    o.xCampoDet = "campo";
    o.xTextoDet = "999999999";
}

void pisCofins(TImposto &imp, bool simples) {
    imp.PIS.CST = simples ? TdfeCstPis::pis49 : TdfeCstPis::pis01;
    imp.COFINS.CST = simples ? TdfeCstCofins::cof49 : TdfeCstCofins::cof01;
    imp.PIS.vBC = imp.PIS.pPIS = Currency{};
    imp.COFINS.vBC = imp.COFINS.pCOFINS = Currency{};
}

TdfeCodigoMP cartao(const QString &bandeira) {
    auto c = Abrir_Consulta(QStringLiteral("select tipo from cadastro_cartoes where upper(administradora) = ?"), {bandeira});
    return !c->IsEmpty() && c->Fields(0).AsString().trimmed() == QLatin1String("1") ? TdfeCodigoMP::mpCartaodeDebito
                                                                                       : TdfeCodigoMP::mpCartaodeCredito;
}

// Every payment row gives one entry, so that the entries add up to what was handed over.
TdfeCodigoMP meioDe(const QString &palavra, const QString &bandeira) {
    if (palavra == QLatin1String("DINHEIRO")) return TdfeCodigoMP::mpDinheiro;
    if (palavra == QLatin1String("TICKET")) return TdfeCodigoMP::mpValeAlimentacao;
    if (palavra == QLatin1String("PIX")) return TdfeCodigoMP::mpPagamentoInstantaneo;
    if (palavra == QLatin1String("CARTAO") || palavra == QStringLiteral("CARTÃO")) return cartao(bandeira);
    if (palavra == QStringLiteral("CRÉDITO")) return TdfeCodigoMP::mpCartaodeCredito;
    if (palavra == QStringLiteral("DÉBITO")) return TdfeCodigoMP::mpCartaodeDebito;
    if (palavra == QLatin1String("NOTA PENDENTE")) return TdfeCodigoMP::mpCreditoLoja;
    return TdfeCodigoMP::mpOutros;  // "APLICATIVOS" and any other word
}

// The sale's reads share one transaction: on their own, each statement would start and commit
// one, and every commit is a forced write of the database file. Inside an open block they are
// already shared, and the block is left to its owner.
class TLeituraVenda {
public:
    TLeituraVenda() : t_(DM2 && !DM2->IBTransaction1.InTransaction() ? &DM2->IBTransaction1 : nullptr) {
        if (t_) t_->StartTransaction();
    }
    ~TLeituraVenda() {
        if (!t_) return;
        try {
            t_->Commit();  // nothing was written: the end of a read has nothing to lose
        } catch (const ErroBanco &) {
            t_->Rollback();
        }
    }
    TLeituraVenda(const TLeituraVenda &) = delete;
    TLeituraVenda &operator=(const TLeituraVenda &) = delete;

private:
    TTransacaoLocal *t_;
};

int iniInteiro(const TChaveIni &chave) {
    const QString texto = ini(chave);
    bool ok = false;
    const int v = texto.toInt(&ok);
    if (!ok)
        throw ErroEmissaoFiscal(QStringLiteral("CF-e SAT NÃO EMITIDO. Valor inválido na configuração %1: \"%2\" não é um "
                                               "número inteiro.")
                                    .arg(QString::fromLatin1(chave.nome), texto));
    return v;
}

} // namespace

Currency Valor_Item_SAT(Currency quantidade, Currency unitario, bool truncar) {
    // Mils of a unit times cents: hundred-thousandths, taken to the cent as the device does.
    const std::int64_t q = quantidade.rounded(3).raw() / 10;
    const std::int64_t v = unitario.rounded(2).raw() / 100;
    const std::int64_t p = q * v;
    std::int64_t centavos = p / 1000;
    if (!truncar) {
        const std::int64_t resto = p % 1000;
        if (resto >= 500) ++centavos;
        else if (resto <= -500) --centavos;
    }
    return Currency::fromCents(centavos);
}

TTotaisSAT Montar_Venda_SAT(TCFe &cfe, const TVendaSAT &venda) {
    const TTabelasSAT t = tabelasDe(venda.modulo);
    const TLeituraVenda leitura;
    const auto &empresa = Variaveis().empresa;
    const bool simples = Ini_Igual(Ini_Configuracoes(), kIni_SIMPLES_NACIONAL, QStringLiteral("SIM"));
    const TRegra regra{!Ini_Igual(Ini_Configuracoes(), kIni_ARREDONDAR_TOTAL_CUPOM, QStringLiteral("SIM"))};
    const bool depurar = Ini_Igual(Ini_Configuracoes(), kIni_DEBUG, QStringLiteral("SIM"));
    TTotaisSAT r;

    // Consumer.
    const TConsumidorNFCe &c = Consumidor_NFCe();
    cfe.Dest.CNPJCPF = s(SomenteNumeros(c.Consumidor_Documento.trimmed()));
    cfe.Dest.xNome = s(c.Consumidor_Nome.trimmed());
    if (!c.Consumidor_Rua.trimmed().isEmpty()) {
        cfe.Entrega.xLgr = s(c.Consumidor_Rua.trimmed());
        cfe.Entrega.nro = s(c.Consumidor_Numero.trimmed());
        cfe.Entrega.xBairro = s(c.Consumidor_Bairro.trimmed());
        cfe.Entrega.xMun = s(empresa.var_empresa_cidade);
        cfe.Entrega.UF = s(empresa.var_empresa_UF);
    }

    // Items: the rows first, so that the approximate tax of the whole sale is read at once. The
    // tax comes from the totals of this sale's own item rows, whatever its module.
    struct TLinha {
        QString codigo, nome, cdDesc;
        Currency quantidade, unitario;
    };
    std::vector<TLinha> linhas;
    std::vector<TItemImposto> paraImposto;
    auto itens = Abrir_Consulta(t.itens, {venda.pedido});
    for (; !itens->Eof(); itens->Next()) {
        linhas.push_back({campo(*itens, "codigo"), campo(*itens, "nome"), campo(*itens, "cd_desc"), moeda(*itens, "quantidade"),
                          moeda(*itens, "unitario")});
        paraImposto.push_back({linhas.back().cdDesc.toLongLong(), linhas.back().codigo, moeda(*itens, "total")});
    }
    const QString cstPadrao = ini(kIni_CST_NFCE);

    QHash<qint64, Currency> impostos;
    // A sale repeats its products: they are read together, the first row of a code being its own.
    QHash<QString, TProdutoSAT> produtos;
    {
        QStringList codigos;
        for (const TLinha &l : linhas)
            if (!codigos.contains(l.codigo)) codigos << l.codigo;
        lerPorFatias(QVariantList(codigos.cbegin(), codigos.cend()),
                     QStringLiteral("select codigo, unidade, ncm, cfop, cst, tributo from produtos where codigo in (%1)"),
                     [&](const TConsulta &p) {
                         const QString codigo = campo(p, "codigo");
                         if (!produtos.contains(codigo))
                             produtos.insert(codigo, {campo(p, "unidade"), campo(p, "ncm"), campo(p, "cfop"), campo(p, "cst"),
                                                      campo(p, "tributo")});
                     });
        QHash<QString, QString> ncmDoCodigo;
        for (auto p = produtos.cbegin(); p != produtos.cend(); ++p) ncmDoCodigo.insert(p.key(), p->ncm);
        impostos = ImpostosAproximados(paraImposto, ncmDoCodigo);
        for (const QString &codigo : codigos) {
            TProdutoSAT &pr = produtos[codigo];  // a missing product gives the generic codes
            pr.ncm = QString::fromStdString(ncmDe(pr.ncm));
            pr.cfop = QString::fromStdString(cfopDe(pr.cfop));
        }
    }

    Currency aproximado;
    int numero = 0;
    for (const TLinha &l : linhas) {
        ++numero;
        if (depurar) dialogos().informacao(QStringLiteral("Item: %1").arg(numero));
        const QString &codigo = l.codigo;
        const auto pr = produtos.constFind(codigo);
        const bool pizza = codigo == QLatin1String("PIZZA");

        TDetCollectionItem &det = cfe.Det.New();
        det.nItem = numero;
        TProd &p = det.Prod;
        p.cProd = s(codigo);
        p.xProd = s(pizza ? Descricao_Item_Completa(l.cdDesc, venda.modulo).trimmed() : l.nome);
        p.NCM = s(pizza ? ini(kIni_PIZZA_NCM) : pr->ncm);
        p.CFOP = s(pizza ? ini(kIni_PIZZA_CFOP) : pr->cfop);
        p.uCom = pr->unidade.isEmpty() ? "UN" : s(pr->unidade);
        p.qCom = l.quantidade.rounded(3);
        const Currency unitario = l.unitario.rounded(2);
        p.vUnCom = unitario.toDouble();
        regraItem(p, regra);
        obsFisco(p);
        det.Imposto.vItem12741 = impostos.value(l.cdDesc.toLongLong());
        aproximado += det.Imposto.vItem12741;
        TICMS &icms = det.Imposto.ICMS;
        icms.orig = TdfeOrigemMercadoria::oeNacional;
        icmsItem(icms, pizza ? ini(kIni_PIZZA_CST) : pr->cst, simples, cstPadrao);
        icms.pICMS = aliquotaDe(pr->tributo);
        pisCofins(det.Imposto, simples);
        det.infAdProd.clear();
        r.subtotal += Valor_Item_SAT(p.qCom, unitario, regra.truncar);
    }

    // The table's service charge, as one more item of the sale.
    if (numero > 0 && venda.taxaServico > Currency{}) {
        TDetCollectionItem &det = cfe.Det.New();
        det.nItem = ++numero;
        TProd &p = det.Prod;
        p.cProd = "999992";
        p.uCom = s(ini(kIni_TX_NFCE_UN));
        p.xProd = s(ini(kIni_TX_NFCE_DESC));
        const QString ncm = ini(kIni_TX_NFCE_NCM);
        p.NCM = E_Numero(ncm) ? s(ncm) : "99999999";
        p.CFOP = s(ini(kIni_TX_NFCE_CFOP));
        regraItem(p, regra);
        p.qCom = Currency::fromUnits(1);
        const Currency taxa = venda.taxaServico.rounded(2);
        p.vUnCom = taxa.toDouble();
        obsFisco(p);
        det.Imposto.vItem12741 = Currency{};
        det.Imposto.ICMS.orig = TdfeOrigemMercadoria::oeNacional;
        det.Imposto.ICMS.CSOSN = TdfeCSOSNIcms::csosn102;
        det.Imposto.ICMS.pICMS = Currency{};
        pisCofins(det.Imposto, simples);
        r.subtotal += taxa;
    }

    cfe.Total.vCFeLei12741 = aproximado;

    // Payments.
    auto pagamentos = Abrir_Consulta(t.pagamentos, {venda.pedido});
    for (; !pagamentos->Eof(); pagamentos->Next()) {
        const QString palavra = campo(*pagamentos, "fpagto").toUpper();
        TMPCollectionItem &mp = cfe.Pagto.New();
        mp.cMP = meioDe(palavra, campo(*pagamentos, "bandeira"));
        mp.vMP = moeda(*pagamentos, "recebido");
        r.pagamentos += moeda(*pagamentos, "valor");
    }

    TDescAcrEntr &da = cfe.Total.DescAcrEntr;
    if (r.pagamentos >= r.subtotal) da.vAcresSubtot = r.pagamentos - r.subtotal;
    else da.vDescSubtot = r.subtotal - r.pagamentos;

    cfe.Pagto.vTroco = venda.troco;

    if (Ini_Ligada(Ini_Configuracoes(), kIni_IMPRIMIR_SENHA_BALCAO) && venda.modulo == QLatin1String("PDV") &&
        !venda.emissaoPosterior) {
        const QString senha = QString::number(Valor_Contador(QStringLiteral("SENHA")));
        cfe.InfAdic.infCpl = s(QStringLiteral(" *** SENHA # %1 # ***").arg(senha));
    }
    return r;
}

void Configurar_Extrato(TZARuSATExtratoFortes &e) {
    e.LarguraBobina = iniInteiro(kIni_NFCE_IMPRESSAO_LarguraBobina);
    e.SetMargemSuperior(iniInteiro(kIni_NFCE_IMPRESSAO_Topo));
    e.SetMargemInferior(iniInteiro(kIni_NFCE_IMPRESSAO_Fundo));
    e.SetMargemEsquerda(iniInteiro(kIni_NFCE_IMPRESSAO_Esquerda));
    e.SetMargemDireita(iniInteiro(kIni_NFCE_IMPRESSAO_Direita));
    e.MostraPreview = Ini_Ligada(Ini_Configuracoes(), kIni_SAT_PREVIEW);
    const QString impressora = Ler_Ini(Ini_Configuracoes(), kIni_SAT_IMPRESSORA);
    e.Impressora = impressora.isEmpty() ? Impressora_Padrao() : impressora;
}

namespace {

void sistemaDosCupons(TZARuSATExtratoFortes &extrato) {
    // The food edition, under either of the names the start-up knows it by.
    const QString edicao = Ler_Ini(Ini_Configuracoes(), kIni_SOFTWARE).trimmed();
    const bool food = edicao == QLatin1String("FOOD") || edicao == QLatin1String("VELKAROFOOD");
    QString linha = food ? QStringLiteral("Sistema VelkaroFood") : QStringLiteral("Sistema VelkaroSTORE");
    if (Variaveis().principal.Modo_Revenda) linha.clear();
    if (const TMotoresFiscais *m = Motores_Fiscais(); m && m->ZARuNFeDANFCeFortes1) m->ZARuNFeDANFCeFortes1->Sistema = linha;
    extrato.Sistema = linha;
}

QByteArray lerArquivo(const QString &caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("Não foi possível ler " + caminho).toStdString());
    return f.readAll();
}

} // namespace

TZARuSAT &SAT_Pronto(const QString &prefixo) {
    const TMotoresFiscais *m = Motores_Fiscais();
    if (!m || !m->ZARuSAT1) throw ErroEmissaoFiscal(prefixo + QStringLiteral(" Componente SAT não configurado."));
    TZARuSAT &sat = *m->ZARuSAT1;
    if (sat.Modelo == mfe_Integrador_XML)
        throw ErroEmissaoFiscal(prefixo + QStringLiteral(" O modelo de SAT configurado (MF-e Integrador XML) "
                                               "não funciona neste sistema: escolha a biblioteca do SAT (modelo 1 ou 2) "
                                               "nas configurações."));
    // A library or model chosen on the settings screen since the load is the one this use takes:
    // between two commands nothing of the old library is still running.
    if (Biblioteca_SAT_Alterada(sat) && !sat.AguardandoResposta()) sat.SetInicializado(false);
    if (!sat.Inicializado()) {
        try {
            sat.SetInicializado(true);
        } catch (const std::exception &e) {
            QString causa = Mensagem_Do_Erro(e, QStringLiteral("inicializar o SAT")).trimmed();
            if (!causa.endsWith(QLatin1Char('.'))) causa += QLatin1Char('.');
            throw ErroEmissaoFiscal(prefixo + QStringLiteral(" O SAT não pôde ser inicializado (biblioteca \"%1\"): "
                                                   "%2\n%3")
                                        .arg(sat.CaminhoBiblioteca(), causa, QString::fromUtf8(kOndeEscolherBibliotecaSat)));
        }
    }
    return sat;
}

// The receipt component the manager prints through: the program's, linked when none is.
TZARuSATExtratoFortes &Extrato_Do_SAT(TZARuSAT &sat) {
    if (auto *e = dynamic_cast<TZARuSATExtratoFortes *>(sat.Extrato.get())) return *e;
    ZARuSATExtratoFortes1().SetZARuSAT(&sat);
    return ZARuSATExtratoFortes1();
}

QString Mensagem_Resposta_SAT(const TZARuSAT &sat, const QString &prefixo) {
    return prefixo + QStringLiteral(" O SAT respondeu %1: %2").arg(sat.Resposta.codigoDeRetorno).arg(sat.Resposta.mensagemRetorno.trimmed());
}

void Emitir_SAT(const QString &pedidoTexto, const QString &trocoTexto) {
    TVarEmissao &em = Emissao();
    TVendaSAT venda;
    venda.modulo = em.Modulo_Venda;
    const TTabelasSAT tabelas = tabelasDe(venda.modulo);
    bool ok = false;
    venda.pedido = pedidoTexto.trimmed().toLongLong(&ok);
    if (!ok) throw ErroEmissaoFiscal(QStringLiteral("CF-e SAT NÃO EMITIDO. Código de venda inválido: \"%1\".").arg(pedidoTexto));
    const auto troco = Texto_Para_Moeda(trocoTexto.trimmed().isEmpty() ? QStringLiteral("0") : trocoTexto.trimmed());
    if (!troco) throw ErroEmissaoFiscal(QStringLiteral("CF-e SAT NÃO EMITIDO. O troco \"%1\" não é um valor.").arg(trocoTexto));
    venda.troco = *troco;

    TZARuSAT &sat = SAT_Pronto();
    TZARuSATExtratoFortes &extrato = Extrato_Do_SAT(sat);
    sistemaDosCupons(extrato);
    TCFe &cfe = sat.CFe;
    cfe.IdentarXML = true;
    cfe.TamanhoIdentacao = 3;
    sat.InicializaCFe();
    cfe.ide.numeroCaixa = iniInteiro(kIni_N_CAIXA);

    Perguntar_Consumidor(venda.pedido);

    venda.taxaServico = em.Taxa_Servico_Venda;
    venda.emissaoPosterior = em.Emissao_Posterior == QLatin1String("1");
    try {
        Montar_Venda_SAT(cfe, venda);
    } catch (...) {
        em.Emissao_Posterior = QStringLiteral("0");
        throw;
    }
    em.Emissao_Posterior = QStringLiteral("0");
    // A table's charge belongs to that table's sale only.
    em.Taxa_Servico_Venda = Currency{};

    const std::string xml = cfe.GerarXML(true);
    {
        QFile temp(Caminho_Programa(QStringLiteral("temp.xml")));
        if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            temp.write(xml.data(), static_cast<qint64>(xml.size())) != static_cast<qint64>(xml.size()))
            throw ErroEmissaoFiscal(QStringLiteral("CF-e SAT NÃO EMITIDO. Não foi possível gravar %1.").arg(temp.fileName()));
    }
    checkpoint("A.1");
    // What the device's single-byte code page can hold of the message.
    sat.EnviarDadosVenda(QString::fromStdString(PassarPorCp1252(xml)));
    em.Sat_Emitido = false;
    checkpoint("A.2");

    if (sat.Resposta.codigoDeRetorno != 6000) {
        checkpoint("A.4");
        throw ErroEmissaoFiscal(Mensagem_Resposta_SAT(sat, QStringLiteral("CF-e SAT NÃO EMITIDO.")));
    }
    checkpoint("A.3");
    const int n = sat.CFe.ide.nCFe;
    const QString pasta = Caminho_Programa(QStringLiteral("NFe_NFC-e/VelkaroFood/AUTORIZADOS"));
    const QString nome = QStringLiteral("CFe_SAT_%1").arg(n, 6, 10, QLatin1Char('0'));
    QStringList falhas;
    try {
        // The number alone names the file, and it comes again (a second SAT, a device replaced):
        // the CF-e stored under it stays, and this one is kept beside it and logged.
        QByteArray xml;
        {
            QTemporaryFile provisorio(pasta + QStringLiteral("/.CFe_SAT_XXXXXX.xml"));
            if (!provisorio.open()) throw std::runtime_error(("Não foi possível gravar em " + pasta).toStdString());
            provisorio.close();
            sat.CFe.SaveToFile(s(provisorio.fileName()));
            xml = lerArquivo(provisorio.fileName());
        }
        const TArquivoDocumento arquivo = Gravar_Documento_Fiscal(pasta, nome, xml);
        if (arquivo.aoLado)
            sat.DoLog(QStringLiteral("  CF-e nº %1 gravado em %2: %3.xml já guarda outro CF-e de mesmo número")
                          .arg(n)
                          .arg(QFileInfo(arquivo.caminho).fileName(), nome));
        Executar_Comando(QStringLiteral("update %1 set NFCE = ?, XML = ? where %2 = ?").arg(tabelas.venda, tabelas.chave),
                         {n, xml, venda.pedido});
    } catch (const ErroBanco &e) {
        falhas << e.mensagem();
    } catch (const ErroArquivoDocumento &e) {
        falhas << e.mensagem();
    } catch (const std::exception &e) {
        falhas << Mensagem_Do_Erro(e, QStringLiteral("gravar o CF-e na venda"));
    }
    // The device has authorised the CF-e: the sale is fiscally closed whatever comes next.
    em.Sat_Emitido = true;
    if (!falhas.isEmpty()) dialogos().aviso(falhas.join(QLatin1Char('\n')));
    try {
        Configurar_Extrato(extrato);
        sat.ImprimirExtrato();
    } catch (const ErroEmissaoFiscal &e) {
        dialogos().aviso(QStringLiteral("O CF-e nº %1 foi emitido, mas o extrato não foi impresso.\n%2").arg(n).arg(e.mensagem()));
    } catch (const std::exception &e) {
        dialogos().aviso(
            QStringLiteral("O CF-e nº %1 foi emitido, mas o extrato não foi impresso.\n%2").arg(n).arg(Mensagem_Do_Erro(e, QStringLiteral("imprimir o extrato"))));
    }
}
