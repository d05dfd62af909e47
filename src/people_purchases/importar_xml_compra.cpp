/*
 * Turns the bytes of a supplier's NF-e XML into flat rows, and those rows into a purchase invoice.
 * Ler_Xml_Compra checks the file and hands its bytes to Ler_Xml_Compra_Bytes, which parses them
 * and lets Caminhada walk the tree from the root. The walk stamps its rows with an order number, a
 * group and an item number, and Montar_Nota_Compra finds instalments, items, issuer and totals by
 * these stamps alone. A read that failed carries a reason and no rows, so the caller checks ok()
 * before the second stage. That stage reads the product table once, to replace supplier codes by
 * product codes.
 */
#include "people_purchases/importar_xml_compra.h"

#include "people_purchases/consultas.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <unordered_map>
#include <memory>

namespace {

QString nomeLocal(const xmlNode *no) { return QString::fromUtf8(reinterpret_cast<const char *>(no->name)); }

// An element whose content is text only (the blanks between elements do not count as text, as
// the document component never kept them). Entity references are not expanded: an NF-e has none,
// and expanding them is how a small file grows without bound.
bool elementoTexto(const xmlNode *no, QString *valor) {
    // An element without children gives false, so the walk handles it as a group and not as a
    // field with an empty value.
    if (!no->children) return false;
    QByteArray texto;
    for (const xmlNode *f = no->children; f; f = f->next) {
        // One child that is neither text nor CDATA, such as an element or a comment, makes the
        // whole element count as a group.
        if (f->type != XML_TEXT_NODE && f->type != XML_CDATA_SECTION_NODE) return false;
        if (f->content) texto += reinterpret_cast<const char *>(f->content);
    }
    const QString t = QString::fromUtf8(texto);
    if (t.trimmed().isEmpty()) return false;
    // The text goes out untrimmed: the row trims it later, while the tree label shows it as it
    // came. A caller that needs just the yes or no passes nullptr.
    if (valor) *valor = t;
    return true;
}

// The state of one walk over one document. The counters and the current group run on through the
// whole recursion, so a second file needs a new object, and linhas must point at the target rows
// before the walk starts.
struct Caminhada {
    std::vector<TLinhaXml> *linhas = nullptr;
    int Item_XML = 0;
    int Id_XML = 0;
    QString Grupo_XML;
    // The first text element beyond the size any NF-e field has; the walk stops there.
    QString grande;

    // Goes depth first, so rows come out in document order. A text element becomes one row and one
    // leaf; another element becomes the current group and its element children are walked in turn.
    void Ler_No_XML(const xmlNode *no, TNoXml &pai) {
        if (no->type != XML_ELEMENT_NODE) return;
        const QString nome = nomeLocal(no);
        // This reference points into pai.filhos and stays valid during the recursion, because
        // deeper calls add to noArvore.filhos and pai.filhos grows again only after this call has
        // returned.
        TNoXml &noArvore = pai.filhos.emplace_back();
        QString valor;
        if (elementoTexto(no, &valor)) {
            // The name left in grande is the stop signal: the callers up the recursion test it
            // after their child returns, and the reader then discards what was collected so far.
            if (valor.size() > kTamanhoMaximoCampoXml) {
                grande = nome;
                return;
            }
            // Counted before the row is stored, so the first text element gets 1 and neighbouring
            // text elements have consecutive numbers. The search for the amount of a cash payment
            // depends on that.
            ++Id_XML;
            linhas->push_back({nome, Tirar_Aspas(valor).trimmed(), Id_XML, Grupo_XML, Item_XML});
            noArvore.rotulo = nome + QLatin1Char('=') + valor;
            return;  // a text element has no element children
        }
        // The group is not put back when an element ends. Rows that follow a closed subgroup
        // therefore still carry the name of that subgroup, and the second stage looks them up
        // there.
        Grupo_XML = nome;
        noArvore.rotulo = nome;
        for (const xmlNode *f = no->children; f; f = f->next) {
            if (f->type != XML_ELEMENT_NODE) continue;
            const QString filho = nomeLocal(f);
            // The count rises before the child is walked, so the cProd row already belongs to its
            // own item. With two products, the rows from the second cProd on carry item 2.
            if (filho.compare(QLatin1String("cProd"), Qt::CaseInsensitive) == 0) ++Item_XML;
            // Reset before the totals are walked; otherwise their vProd and vDesc would carry the
            // number of the last item and overwrite its amounts.
            if (!elementoTexto(f, nullptr) && filho.trimmed() == QLatin1String("ICMSTot")) Item_XML = 0;
            Ler_No_XML(f, noArvore);
            if (!grande.isEmpty()) return;
        }
    }
};

// Frees the parsed document on each way out of the reader. The parser context does not own the
// document it returned, so the two deleters do not free the same memory twice.
struct LiberarDoc {
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
struct LiberarCtxt {
    void operator()(xmlParserCtxt *c) const { xmlFreeParserCtxt(c); }
};

} // namespace

// Refuses in steps, from cheap to costly: size, well-formed XML, root name, field size, and last
// the presence of an invoice number. A refusal after the walk has begun clears rows and tree, so a
// caller never sees half an invoice.
TLeituraXml Ler_Xml_Compra_Bytes(const QByteArray &conteudo) {
    TLeituraXml r;
    // Besides sparing the parser, this limit keeps the later cast of the size to int in range: 20
    // * 1024 * 1024 is 20,971,520.
    if (conteudo.size() > kTamanhoMaximoXmlCompra) {
        r.erro = QStringLiteral("O arquivo é grande demais para um XML de NF-e.");
        return r;
    }
    xmlInitParser();
    std::unique_ptr<xmlParserCtxt, LiberarCtxt> ctxt(xmlNewParserCtxt());
    if (!ctxt) {
        r.erro = QStringLiteral("Não foi possível ler o arquivo XML.");
        return r;
    }
    // No network, no external entities, no messages on the console; the size limits of the
    // parser stay on (a text element above them ends the read).
    const int opcoes = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, LiberarDoc> doc(
        xmlCtxtReadMemory(ctxt.get(), conteudo.constData(), static_cast<int>(conteudo.size()), nullptr, nullptr, opcoes));
    if (!doc || !ctxt->wellFormed) {
        QString motivo;
        // The error belongs to the parser context, so its text is copied here while ctxt is alive.
        // Without a recorded error the operator gets the general sentence alone.
        if (const xmlError *e = xmlCtxtGetLastError(ctxt.get()); e && e->message) {
            motivo = QString::fromUtf8(e->message).trimmed();
            if (e->line > 0) motivo = QStringLiteral("linha %1: %2").arg(e->line).arg(motivo);
        }
        r.erro = QStringLiteral("O arquivo não é um XML válido.");
        if (!motivo.isEmpty()) r.erro += QStringLiteral("\n\n") + motivo;
        return r;
    }
    // A document without a root gives an empty name, which fails the test below like a foreign
    // root does. That test respects case, so "nfe" is refused.
    const xmlNode *raiz = xmlDocGetRootElement(doc.get());
    const QString nomeRaiz = raiz ? nomeLocal(raiz) : QString();
    if (nomeRaiz != QLatin1String("NFe") && nomeRaiz != QLatin1String("nfeProc")) {
        r.erro = QStringLiteral("O arquivo não é um XML de NF-e.");
        return r;
    }
    Caminhada c;
    c.linhas = &r.linhas;
    // The root becomes the first child of r.arvore, whose own label stays empty.
    c.Ler_No_XML(raiz, r.arvore);
    if (!c.grande.isEmpty()) {
        r.linhas.clear();
        r.arvore = {};
        r.erro = QStringLiteral("O arquivo não é um XML de NF-e: o campo %1 é grande demais.").arg(c.grande);
        return r;
    }
    // The deciding mark is an nNF row in whatever group. A file with the right root but no invoice
    // number is refused here.
    const bool temInfNFe = std::any_of(r.linhas.begin(), r.linhas.end(), [](const TLinhaXml &l) { return l.campo == QLatin1String("nNF"); });
    if (!temInfNFe) {
        r.linhas.clear();
        r.arvore = {};
        r.erro = QStringLiteral("O arquivo não é um XML de NF-e.");
    }
    return r;
}

TLeituraXml Ler_Xml_Compra(const QString &arquivo) {
    QFile f(arquivo.trimmed());
    if (!f.open(QIODevice::ReadOnly)) {
        TLeituraXml r;
        r.erro = QStringLiteral("Não foi possível abrir o arquivo.\n\n") + f.errorString();
        return r;
    }
    // Tested before readAll, so an oversized file is not loaded into memory. The same test in
    // Ler_Xml_Compra_Bytes covers callers that bring the bytes themselves.
    if (f.size() > kTamanhoMaximoXmlCompra) {
        TLeituraXml r;
        r.erro = QStringLiteral("O arquivo é grande demais para um XML de NF-e.");
        return r;
    }
    return Ler_Xml_Compra_Bytes(f.readAll());
}

// Cuts by position: characters 0 to 3 are the year, 5 and 6 the month, 8 and 9 the day. Nothing is
// validated here, and an empty text gives "//", so a caller that needs a real date tests the
// result, as the instalments do with Data_Valida.
QString Data_Xml_Para_Texto(const QString &valor) {
    return valor.mid(8, 2) + QLatin1Char('/') + valor.mid(5, 2) + QLatin1Char('/') + valor.left(4);
}

Currency Valor_Xml(const QString &valor) {
    return Texto_Para_Moeda(Ponto_Para_Virgula(valor)).value_or(Currency());
}

std::unordered_map<QString, TProdutoFornecedor> Produtos_Por_Codigo_Fornecedor() {
    // One read of the products that list supplier codes: a file of hundreds of items looks each
    // code up here instead of scanning the products once per item.
    std::unordered_map<QString, TProdutoFornecedor> r;
    auto q = consultaAberta(QStringLiteral("select codigo, nome, codigo_fornecedores from produtos where codigo_fornecedores is not null"));
    for (; !q->Eof(); q->Next()) {
        const QString lista = q->Fields(2).AsString();
        if (lista.trimmed().isEmpty()) continue;
        const TProdutoFornecedor p{q->Fields(0).AsString().trimmed(), q->Fields(1).AsString().trimmed()};
        // Every entry ends with ";"; what follows the last one is no entry.
        const QStringList entradas = lista.split(QLatin1Char(';'));
        // "A;B;" splits into "A", "B" and an empty rest, and the loop stops before that rest.
        // Entries are kept with their case and blanks, because the item lookup compares the code
        // exactly.
        for (qsizetype i = 0; i + 1 < entradas.size(); ++i)
            if (!entradas[i].isEmpty()) r.try_emplace(entradas[i], p);  // the first product read keeps a code
    }
    return r;
}

QString Mensagem_Item_Sem_Produto(const QString &xProd, const QString &codigoFornecedor) {
    return QStringLiteral("{ ") + xProd + QStringLiteral(" }\n\nnão está associado com nenhum produto em código de fornecedor no "
                                                         "cadastro de produtos.\n\nEscreva o código do fornecedor, ") +
           codigoFornecedor +
           QStringLiteral(", seguido de \";\" no campo \"Código fornecedores\" do produto em \"Cadastros (1)\" → \"Produtos\", grave o "
                          "produto e importe o XML de novo.");
}

bool Exibir_Mensagem_Item_Xml() { return Ini_Ligada(Ini_Configuracoes(), kIni_op_exibir_msg_xml); }

bool Fornecedor_Existe(const QString &nome) {
    return !consultaAberta(QStringLiteral("select first 1 cd_fornecedor from fornecedor where upper(nome) = ?"), {nome.trimmed().toUpper()})
                ->IsEmpty();
}

namespace {

bool igual(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Builds one grid row from the rows of one item. The vector comes by value because it is sorted
// here. The column numbers are those of TItemNotaCompra::Celulas, so a change of order must be
// made in both places.
TItemXmlCompra montarItem(std::vector<const TLinhaXml *> linhas, const std::unordered_map<QString, TProdutoFornecedor> &produtos) {
    TItemXmlCompra it;
    auto &c = it.colunas;
    // These defaults stand when the item has no CSOSN or no vDesc.
    c[13] = QStringLiteral("000");
    c[7] = QStringLiteral("0,00");
    Currency desconto, quantidade;
    // In ascending order of the element name (cProd before xProd, qCom and vDesc before vProd).
    std::stable_sort(linhas.begin(), linhas.end(), [](const TLinhaXml *a, const TLinhaXml *b) { return a->campo < b->campo; });
    // The branches lean on the sorted order: xProd looks up the code that cProd left in column 3,
    // and vProd uses the quantity and discount read before it. In document order the unit price
    // would miss a discount or quantity that comes later.
    for (const TLinhaXml *l : linhas) {
        const QString &n = l->campo;
        if (igual(n, "cProd")) {
            c[3] = l->valor;
        } else if (igual(n, "xProd")) {
            // A known supplier code puts the registered name and code in the row. An unknown one
            // keeps the supplier's description, and a code of 789 becomes "-789" in column 0.
            const auto achado = produtos.find(c[3]);
            if (achado != produtos.end()) {
                c[1] = achado->second.nome;
                c[0] = achado->second.codigo;
            } else {
                c[1] = l->valor;
                c[0] = QStringLiteral("-") + c[3];
                it.associado = false;
                it.xProd = l->valor;
            }
        } else if (igual(n, "infAdProd")) {
            c[2] = l->valor;
        } else if (igual(n, "qCom")) {
            // Rounded before it is used, so the unit price fits the quantity on screen. A qCom of
            // 0.0010 becomes 0,00 and takes the zero branch under vProd.
            const Currency q = Valor_Xml(l->valor).rounded(2);
            c[4] = q.formatQ(2);
            quantidade = q;  // the quantity as shown
        } else if (igual(n, "uCom")) {
            c[5] = l->valor;
        } else if (igual(n, "CFOP")) {
            c[12] = l->valor;
        } else if (igual(n, "CSOSN")) {
            c[13] = l->valor;
        } else if (igual(n, "vDesc")) {
            desconto = Valor_Xml(l->valor);
            c[7] = desconto.formatQ(2);
        } else if (igual(n, "vProd")) {
            const Currency v = Valor_Xml(l->valor);
            // The discount lowers the line total but not the unit price. With qCom 4, vDesc 10.00
            // and vProd 100.00 the total is 90,00 and the unit price 100 / 4 = 25,00.
            c[8] = (v - desconto).formatQ(2);
            // A quantity shown as 0,00 has no unit price to divide into.
            c[6] = quantidade.isZero() ? QStringLiteral("0,00") : (v / quantidade).formatQ(2);
            desconto = Currency();
            quantidade = Currency();
            c[9] = c[10] = c[11] = QStringLiteral("0,00");
        }
    }
    return it;
}

} // namespace

// Makes separate passes over the same rows for payments, duplicates, items, header, issuer, totals
// and authorisation. What the file lacks stays at its default, so the result has to be checked by
// the caller, autorizada included.
TNotaCompraXml Montar_Nota_Compra(const std::vector<TLinhaXml> &linhas) {
    TNotaCompraXml n;

    // Cash payments: the element right after a tPag of 01 carries the amount.
    for (size_t i = 0; i < linhas.size(); ++i) {
        const TLinhaXml &l = linhas[i];
        if (l.campo != QLatin1String("tPag") || l.valor != QLatin1String("01")) continue;
        // Looks for the next order number, not the next position in the vector. A tPag with id 40
        // takes its amount from the row with id 41; as the last row it adds no instalment.
        for (const TLinhaXml &seguinte : linhas)
            if (seguinte.id == l.id + 1) {
                n.parcelas.push_back({QStringLiteral("AVISTA"), Valor_Xml(seguinte.valor), std::nullopt});
                break;
            }
    }

    // Duplicates, in document order: nDup starts an instalment; a dVenc or vDup before any nDup
    // has no instalment to go into and is passed over.
    {
        std::vector<const TLinhaXml *> dup;
        for (const TLinhaXml &l : linhas)
            if (l.grupo == QLatin1String("dup")) dup.push_back(&l);
        std::stable_sort(dup.begin(), dup.end(), [](const TLinhaXml *a, const TLinhaXml *b) { return a->id < b->id; });
        TParcelaXmlCompra *atual = nullptr;
        for (const TLinhaXml *l : dup) {
            if (l->campo == QLatin1String("nDup")) {
                // The pointer leads into n.parcelas, which may move when it grows. It is set anew
                // with each added instalment, and nothing else is added while it is in use.
                atual = &n.parcelas.emplace_back(TParcelaXmlCompra{QStringLiteral("OUTROS"), Currency(), std::nullopt});
            } else if (!atual) {
                continue;
            } else if (l->campo == QLatin1String("dVenc")) {
                const QString d = Data_Xml_Para_Texto(l->valor);
                // An invalid due date leaves the instalment without one, and its amount is still
                // read.
                if (Data_Valida(d)) atual->vencimento = Texto_Para_Data(d);
            } else if (l->campo == QLatin1String("vDup")) {
                atual->valor = Valor_Xml(l->valor);
            }
        }
    }

    // Items, by item number.
    {
        int total = 0;
        for (const TLinhaXml &l : linhas) total = std::max(total, l.item);
        // One slot more than the highest item number, so item n sits at index n. Slot 0 stays
        // empty, since rows outside the items are skipped.
        std::vector<std::vector<const TLinhaXml *>> porItem(static_cast<size_t>(total) + 1);
        for (const TLinhaXml &l : linhas)
            if (l.item > 0) porItem[static_cast<size_t>(l.item)].push_back(&l);
        // Without items the product table is not queried at all.
        const auto produtos = total > 0 ? Produtos_Por_Codigo_Fornecedor() : std::unordered_map<QString, TProdutoFornecedor>();
        for (int i = 1; i <= total; ++i) n.itens.push_back(montarItem(porItem[static_cast<size_t>(i)], produtos));
    }

    // Compares the group in upper case, so the name passed in must be upper case too. The pointers
    // lead into linhas and hold as long as the caller's rows do.
    const auto grupo = [&](const char *g) {
        std::vector<const TLinhaXml *> r;
        for (const TLinhaXml &l : linhas)
            if (l.grupo.toUpper() == QLatin1String(g)) r.push_back(&l);
        return r;
    };

    for (const TLinhaXml *l : grupo("IDE")) {
        if (igual(l->campo, "natOp")) n.natureza = l->valor;
        else if (igual(l->campo, "nNF")) n.numero = l->valor;
        else if (igual(l->campo, "serie")) n.serie = l->valor;
        else if (igual(l->campo, "dhEmi")) n.data_emissao = Data_Xml_Para_Texto(l->valor);
        else if (igual(l->campo, "dhSaiEnt")) n.data_chegada = Data_Xml_Para_Texto(l->valor);
    }

    for (const TLinhaXml *l : grupo("INFADIC"))
        if (igual(l->campo, "infCpl")) {
            n.observacao = l->valor.trimmed();
            // The first infCpl counts; a later one does not replace it.
            break;
        }

    for (const TLinhaXml *l : grupo("EMIT")) {
        if (igual(l->campo, "xNome")) n.fornecedor = n.emitente.nome = l->valor;
        else if (igual(l->campo, "xFant")) n.emitente.fantasia = l->valor;
        else if (igual(l->campo, "CNPJ")) n.emitente.cnpj = l->valor;
    }
    for (const TLinhaXml *l : grupo("ENDEREMIT")) {
        if (igual(l->campo, "xLgr")) n.emitente.endereco = l->valor;
        else if (igual(l->campo, "nro")) n.emitente.numero = l->valor;
        else if (igual(l->campo, "xBairro")) n.emitente.bairro = l->valor;
        else if (igual(l->campo, "xMun")) n.emitente.cidade = l->valor;
        else if (igual(l->campo, "UF")) n.emitente.uf = l->valor;
        else if (igual(l->campo, "CEP")) n.emitente.cep = l->valor;
        else if (igual(l->campo, "IE")) n.emitente.ie = l->valor;
    }

    // Pairs an element name with the member it fills, so a further total needs one more line here
    // and no new branch.
    const std::pair<const char *, std::optional<Currency> TNotaCompraXml::*> totais[] = {
        {"vFrete", &TNotaCompraXml::frete},        {"vSeg", &TNotaCompraXml::seguro},
        {"vDesc", &TNotaCompraXml::desconto},      {"vOutro", &TNotaCompraXml::outras_despesas},
        {"vBC", &TNotaCompraXml::bc_icms},         {"vICMS", &TNotaCompraXml::valor_icms},
        {"vBCST", &TNotaCompraXml::bc_icms_sub},   {"vProd", &TNotaCompraXml::total_produtos},
        {"vNF", &TNotaCompraXml::total_nota},
    };
    for (const TLinhaXml *l : grupo("ICMSTOT"))
        for (const auto &[campo, membro] : totais)
            if (igual(l->campo, campo)) n.*membro = Valor_Xml(l->valor);

    // The whole text must match, not a part of it. A bare "NFe" root comes without the protocol,
    // has no xMotivo row and stays unauthorised.
    n.autorizada = std::any_of(linhas.begin(), linhas.end(), [](const TLinhaXml &l) {
        return l.campo.toUpper() == QLatin1String("XMOTIVO") && l.valor.toUpper() == QStringLiteral("AUTORIZADO O USO DA NF-E");
    });
    return n;
}
