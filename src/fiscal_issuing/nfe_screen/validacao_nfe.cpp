/*
 * Turns the raw text of a failed NF-e validation into a Portuguese message the operator can act
 * on. The text is split into lines; each is tried first as an alert of the generator, then as a
 * libxml2 schema error, and dropped when it is neither. An alert carries its own path of tags,
 * while for a schema error the note's XML is read again to find where the element stands. Either
 * way the place ends up in a TLocal, from which the group table supplies the wording and, for
 * customer and company data, the screen where it is corrected. Nothing is kept between calls
 * except constant tables and compiled expressions.
 */
#include "fiscal_issuing/nfe_screen/validacao_nfe.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <optional>

namespace {

// The fields an operator can put right, by their tag; any other is named by its tag alone.
const QHash<QString, QString> &nomesCampos() {
    // Built on the first call and shared afterwards. A tag has one name here whatever group it
    // sits in, so xNome is "Nome" for issuer and recipient alike; the group's wording in the
    // sentence tells them apart.
    static const QHash<QString, QString> n = {
        {QStringLiteral("cNF"), QStringLiteral("Código numérico")},
        {QStringLiteral("natOp"), QStringLiteral("Natureza da operação")},
        {QStringLiteral("serie"), QStringLiteral("Série da NF-e")},
        {QStringLiteral("nNF"), QStringLiteral("Número da NF-e")},
        {QStringLiteral("dhEmi"), QStringLiteral("Data de emissão")},
        {QStringLiteral("dhSaiEnt"), QStringLiteral("Data de saída")},
        {QStringLiteral("cMunFG"), QStringLiteral("Município do fato gerador")},
        {QStringLiteral("refNFe"), QStringLiteral("Chave de acesso da nota referenciada")},
        {QStringLiteral("nCOO"), QStringLiteral("COO do cupom referenciado")},
        {QStringLiteral("CNPJ"), QStringLiteral("CNPJ")},
        {QStringLiteral("CPF"), QStringLiteral("CPF")},
        {QStringLiteral("idEstrangeiro"), QStringLiteral("Identificação do estrangeiro")},
        {QStringLiteral("xNome"), QStringLiteral("Nome")},
        {QStringLiteral("xFant"), QStringLiteral("Nome fantasia")},
        {QStringLiteral("IE"), QStringLiteral("Inscrição estadual")},
        {QStringLiteral("email"), QStringLiteral("E-mail")},
        {QStringLiteral("xLgr"), QStringLiteral("Endereço")},
        {QStringLiteral("nro"), QStringLiteral("Número do endereço")},
        {QStringLiteral("xCpl"), QStringLiteral("Complemento")},
        {QStringLiteral("xBairro"), QStringLiteral("Bairro")},
        {QStringLiteral("cMun"), QStringLiteral("Código IBGE da cidade")},
        {QStringLiteral("xMun"), QStringLiteral("Cidade")},
        {QStringLiteral("UF"), QStringLiteral("UF")},
        {QStringLiteral("CEP"), QStringLiteral("CEP")},
        {QStringLiteral("fone"), QStringLiteral("Telefone")},
        {QStringLiteral("cProd"), QStringLiteral("Código do produto")},
        {QStringLiteral("cEAN"), QStringLiteral("Código de barras (GTIN)")},
        {QStringLiteral("cEANTrib"), QStringLiteral("Código de barras tributável (GTIN)")},
        {QStringLiteral("xProd"), QStringLiteral("Descrição do produto")},
        {QStringLiteral("NCM"), QStringLiteral("NCM")},
        {QStringLiteral("CEST"), QStringLiteral("CEST")},
        {QStringLiteral("CFOP"), QStringLiteral("CFOP")},
        {QStringLiteral("uCom"), QStringLiteral("Unidade")},
        {QStringLiteral("uTrib"), QStringLiteral("Unidade tributável")},
        {QStringLiteral("qCom"), QStringLiteral("Quantidade")},
        {QStringLiteral("qTrib"), QStringLiteral("Quantidade tributável")},
        {QStringLiteral("vUnCom"), QStringLiteral("Valor unitário")},
        {QStringLiteral("vUnTrib"), QStringLiteral("Valor unitário tributável")},
        {QStringLiteral("vProd"), QStringLiteral("Valor dos produtos")},
        {QStringLiteral("vFrete"), QStringLiteral("Valor do frete")},
        {QStringLiteral("vSeg"), QStringLiteral("Valor do seguro")},
        {QStringLiteral("vDesc"), QStringLiteral("Desconto")},
        {QStringLiteral("vOutro"), QStringLiteral("Outras despesas")},
        {QStringLiteral("infAdProd"), QStringLiteral("Informação adicional do item")},
        {QStringLiteral("cProdANP"), QStringLiteral("Código ANP")},
        {QStringLiteral("orig"), QStringLiteral("Origem da mercadoria")},
        {QStringLiteral("CST"), QStringLiteral("CST")},
        {QStringLiteral("CSOSN"), QStringLiteral("CSOSN")},
        {QStringLiteral("vBC"), QStringLiteral("Base de cálculo do ICMS")},
        {QStringLiteral("pICMS"), QStringLiteral("Alíquota do ICMS")},
        {QStringLiteral("vICMS"), QStringLiteral("Valor do ICMS")},
        {QStringLiteral("vICMSDeson"), QStringLiteral("ICMS desonerado")},
        {QStringLiteral("vNF"), QStringLiteral("Total da nota")},
        {QStringLiteral("modFrete"), QStringLiteral("Frete por conta")},
        {QStringLiteral("qVol"), QStringLiteral("Volume")},
        {QStringLiteral("esp"), QStringLiteral("Espécie")},
        {QStringLiteral("marca"), QStringLiteral("Marca")},
        {QStringLiteral("pesoL"), QStringLiteral("Peso líquido")},
        {QStringLiteral("pesoB"), QStringLiteral("Peso bruto")},
        {QStringLiteral("placa"), QStringLiteral("Placa do veículo")},
        {QStringLiteral("xEnder"), QStringLiteral("Endereço")},
        {QStringLiteral("tPag"), QStringLiteral("Forma de pagamento")},
        {QStringLiteral("vPag"), QStringLiteral("Valor do pagamento")},
        {QStringLiteral("vTroco"), QStringLiteral("Troco")},
        {QStringLiteral("infCpl"), QStringLiteral("Informação complementar")},
        {QStringLiteral("xContato"), QStringLiteral("Contato")},
    };
    return n;
}

// Where a group stands in the note, innermost first when a path holds several.
struct TGrupo {
    // Compared with whole element names of the path, case included.
    const char *tag;
    const char *onde;  // "no destinatário"
    const char *corrigir;  // where the operator puts it right, or null
};
// The order is a rule: grupoDe returns the first entry found anywhere in the path, so an inner
// group must come before the one that encloses it. For the path dest, enderDest, xBairro the
// answer is "no endereço do destinatário"; with dest listed first, the address would never be
// mentioned. The same holds for NFref before ide, comb before prod, ICMSTot before total, and
// transporta, veicTransp and vol before transp.
constexpr TGrupo kGrupos[] = {
    {"enderDest", "no endereço do destinatário", "no cadastro do cliente (Cadastros (1) → Clientes)"},
    {"dest", "no destinatário", "no cadastro do cliente (Cadastros (1) → Clientes)"},
    {"enderEmit", "no endereço do emitente", "nos dados da empresa (Sistema (7) → Dados da empresa)"},
    {"emit", "no emitente", "nos dados da empresa (Sistema (7) → Dados da empresa)"},
    {"NFref", "na nota referenciada", nullptr},
    {"ide", "na identificação da nota", nullptr},
    {"comb", "no combustível", nullptr},
    {"prod", "no produto", nullptr},
    {"imposto", "nos impostos", nullptr},
    {"ICMSTot", "nos totais", nullptr},
    {"total", "nos totais", nullptr},
    {"transporta", "na transportadora", nullptr},
    {"veicTransp", "no veículo do transporte", nullptr},
    {"vol", "nos volumes", nullptr},
    {"transp", "no transporte", nullptr},
    {"detPag", "no pagamento", nullptr},
    {"pag", "no pagamento", nullptr},
    {"infAdic", "nas informações adicionais", nullptr},
    {"infRespTec", "no responsável técnico", nullptr},
    {"autXML", "nos autorizados a baixar o XML", nullptr},
};

// Where a field stands in the note. Both members stay empty when the place is unknown, and the
// sentences then leave the location out.
struct TLocal {
    QStringList caminho;  // element names from the root
    QString item;         // nItem of the enclosing det
};

// The table's name wins, then the description given by the caller, then the bare tag. xBairro
// becomes "Bairro (xBairro)", while CNPJ, whose name equals its tag, stays "CNPJ" instead of being
// repeated in brackets.
QString nomeCampo(const QString &tag, const QString &descricao = {}) {
    const QString nome = nomesCampos().value(tag, descricao.trimmed().isEmpty() ? tag : descricao.trimmed());
    return nome == tag ? tag : QStringLiteral("%1 (%2)").arg(nome, tag);
}

// Walks the table, not the path, so precedence comes from the order of kGrupos. The pointer refers
// to that constant table and needs no freeing; null means no known group encloses the field.
const TGrupo *grupoDe(const QStringList &caminho) {
    for (const TGrupo &g : kGrupos)
        if (caminho.contains(QLatin1String(g.tag))) return &g;
    return nullptr;
}

// Joins group and item: a path through prod in item 2 gives "no produto do item 2", an item
// without a known group gives "no item 2", and neither gives an empty string. Callers add the
// separating space themselves, and only when the result is not empty.
QString ondeFica(const TLocal &l) {
    QString r;
    if (const TGrupo *g = grupoDe(l.caminho)) r = QString::fromUtf8(g->onde);
    if (!l.item.isEmpty()) r = r.isEmpty() ? QStringLiteral("no item %1").arg(l.item) : r + QStringLiteral(" do item %1").arg(l.item);
    return r;
}

// Begins with a space and ends with a full stop because callers append it straight after a
// finished sentence. It is empty when the group is unknown or has no screen to point to.
QString corrigir(const TLocal &l) {
    const TGrupo *g = grupoDe(l.caminho);
    return g && g->corrigir ? QStringLiteral(" Corrija ") + QString::fromUtf8(g->corrigir) + QLatin1Char('.') : QString();
}

// The first element `tag` of the note (holding `valor`, when one is known) and where it stands.
TLocal localizar(const std::string &xml, const QString &tag, const std::optional<QString> &valor) {
    // A single forward pass over the XML, with pilha and itens pushed and popped together so that
    // their last entries describe the same open element.
    QXmlStreamReader r(QByteArray::fromStdString(xml));
    QStringList pilha;
    QStringList itens;  // nItem of each open element ("" outside det)
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QString nome = r.name().toString();
            // A det brings its own nItem and every other element inherits its parent's, so NCM
            // inside prod inside det nItem="3" gets "3". The root has no parent and starts empty.
            const QString item = nome == QLatin1String("det") ? r.attributes().value(QLatin1String("nItem")).toString()
                                                             : (itens.isEmpty() ? QString() : itens.last());
            pilha << nome;
            itens << item;
            if (nome != tag) continue;
            // Copied before the text is read, while the stack still ends at this element.
            const TLocal achado{pilha, item};
            if (!valor) return achado;
            // The value separates elements that share a tag: with a CNPJ in both emit and dest,
            // the one holding the rejected text is chosen. The read also consumes the element's
            // end tag, so the loop never sees it; the two removals below take its place, and
            // without them every later path would carry a stale element.
            const QString texto = r.readElementText(QXmlStreamReader::IncludeChildElements);
            if (texto == *valor) return achado;
            pilha.removeLast();
            itens.removeLast();
        } else if (r.isEndElement() && !pilha.isEmpty()) {
            pilha.removeLast();
            itens.removeLast();
        }
    }
    // Reached when nothing matched or when the reader stopped at malformed XML, since atEnd() is
    // also true after an error.
    return {};
}

// An empty value is written as the word vazio without quotes, so the sentence never shows a bare
// pair of them.
QString valorCitado(const QString &v) { return v.isEmpty() ? QStringLiteral("vazio") : QStringLiteral("\"%1\"").arg(v); }

// libxml2's reason for one element, in Portuguese; `valor` gets the value it names, if any.
QString motivo(const QString &texto, std::optional<QString> &valor, QString &faltando) {
    // The expressions follow the English wording of libxml2's messages, so a change in that
    // wording makes a line fall through to the generic reason at the end. The captures are greedy,
    // which keeps a value that itself contains an apostrophe whole.
    static const QRegularExpression padrao(QStringLiteral("\\[facet 'pattern'\\] The value '(.*)' is not accepted"));
    static const QRegularExpression enumeracao(QStringLiteral("\\[facet 'enumeration'\\] The value '(.*)' is not an element"));
    static const QRegularExpression minimo(
        QStringLiteral("\\[facet '(?:minLength|length)'\\] The value(?: '(.*)')? has a length of '(\\d+)'; this (underruns|differs from) the allowed (?:minimum )?length of '(\\d+)'"));
    static const QRegularExpression maximo(
        QStringLiteral("\\[facet 'maxLength'\\] The value(?: '(.*)')? has a length of '(\\d+)'; this exceeds the allowed maximum length of '(\\d+)'"));
    static const QRegularExpression invalido(QStringLiteral("^'(.*)' is not a valid value of the"));
    static const QRegularExpression falta(QStringLiteral("Missing child element\\(s\\)\\. Expected is (?:one of )?\\( ([^)]*) \\)"));
    static const QRegularExpression digitos(QStringLiteral("\\[facet '(?:totalDigits|fractionDigits)'\\] The value '(.*)' has more"));
    QRegularExpressionMatch m;
    if ((m = padrao.match(texto)).hasMatch()) {
        valor = m.captured(1);
        return valor->isEmpty() ? QStringLiteral("está vazio") : QStringLiteral("o valor %1 não é aceito").arg(valorCitado(*valor));
    }
    if ((m = enumeracao.match(texto)).hasMatch()) {
        valor = m.captured(1);
        return QStringLiteral("o valor %1 não está entre os permitidos").arg(valorCitado(*valor));
    }
    if ((m = minimo.match(texto)).hasMatch()) {
        // The message may omit the value. valor is then left unset, which makes localizar accept
        // the first element with the tag instead of searching for a particular text.
        if (m.capturedLength(1) > 0) valor = m.captured(1);
        if (m.captured(3) == QLatin1String("differs from"))
            return QStringLiteral("tem %1 caracteres, e deve ter %2").arg(m.captured(2), m.captured(4));
        return m.captured(2) == QLatin1String("0") ? QStringLiteral("está vazio")
                                                   : QStringLiteral("tem %1 caracteres, menos que o mínimo de %2").arg(m.captured(2), m.captured(4));
    }
    if ((m = maximo.match(texto)).hasMatch()) {
        if (m.capturedLength(1) > 0) valor = m.captured(1);
        return QStringLiteral("tem %1 caracteres, mais que o máximo de %2").arg(m.captured(2), m.captured(3));
    }
    if ((m = digitos.match(texto)).hasMatch()) {
        valor = m.captured(1);
        return QStringLiteral("o valor %1 tem dígitos demais").arg(valorCitado(*valor));
    }
    if ((m = invalido.match(texto)).hasMatch()) {
        valor = m.captured(1);
        return valor->isEmpty() ? QStringLiteral("está vazio") : QStringLiteral("o valor %1 não é válido").arg(valorCitado(*valor));
    }
    if ((m = falta.match(texto)).hasMatch()) {
        static const QRegularExpression semNs(QStringLiteral("\\{[^}]*\\}"));
        // The list of expected children may hold several names with their namespaces: "{ns}xLgr,
        // {ns}nro" is reduced to "xLgr", the first one. The empty reason returned next goes
        // unused, because the caller builds a different sentence once faltando is set.
        faltando = m.captured(1).remove(semNs).split(QStringLiteral(", ")).value(0).trimmed();
        return QString();
    }
    if (texto.contains(QLatin1String("This element is not expected"))) return QStringLiteral("não é esperado nesta posição da nota");
    // Keeps the sentence complete for a message none of the cases recognises.
    return QStringLiteral("tem um conteúdo que não é aceito");
}

// One message of the schema validator; `campo` gets the field it is about.
QString fraseEsquema(const QString &linha, const std::string &xml, QString &campo) {
    // Captures the element name without its namespace and the reason after the colon. A line of
    // another shape gives an empty sentence, which the caller skips.
    static const QRegularExpression elemento(QStringLiteral("^Element '(?:\\{[^}]*\\})?([^']+)'(?:, attribute '([^']+)')?: (.*)$"));
    const QRegularExpressionMatch m = elemento.match(linha.trimmed());
    if (!m.hasMatch()) return {};
    const QString tag = m.captured(1);
    std::optional<QString> valor;
    QString faltando;
    const QString razao = motivo(m.captured(3), valor, faltando);
    // When a child is missing, the field reported is that child and not the parent named in the
    // message, so it can be matched with an alert about the same field.
    campo = faltando.isEmpty() ? tag : faltando;
    if (!faltando.isEmpty()) {
        // The group is the element named; the field is the child it lacks.
        TLocal l = localizar(xml, tag, std::nullopt);
        // Adding the child lets the group table see it: a det lacking prod is described as "no
        // produto" with its item, although det itself is not in the table.
        l.caminho << faltando;
        const QString onde = ondeFica(l);
        return QStringLiteral("%1%2 não foi informado.%3")
            .arg(nomeCampo(faltando), onde.isEmpty() ? QString() : QLatin1Char(' ') + onde, corrigir(l));
    }
    const TLocal l = localizar(xml, tag, valor);
    const QString onde = ondeFica(l);
    // All four texts go through one arg call, which replaces the markers in a single pass; with
    // chained calls, a rejected value containing "%1" would be taken for a marker.
    return QStringLiteral("%1%2: %3.%4").arg(nomeCampo(tag), onde.isEmpty() ? QString() : QLatin1Char(' ') + onde, razao, corrigir(l));
}

// One alert of the engine's generator: "TAG:<dest><enderDest> ID:E09/xBairro(Bairro) - Nenhum valor informado."
QString fraseAlerta(const QString &linha, QString &campo) {
    // In the example above the captures are the path "<dest><enderDest>", the tag xBairro, the
    // description Bairro and the reason. The final full stop stays out of the reason because the
    // sentence adds its own.
    static const QRegularExpression alerta(QStringLiteral("^TAG:(.*) ID:[^/]*/([^(]*)\\((.*)\\) - (.*?)\\.?$"));
    const QRegularExpressionMatch m = alerta.match(linha.trimmed());
    if (!m.hasMatch()) return {};
    static const QRegularExpression nomes(QStringLiteral("<([A-Za-z0-9_]+)"));
    TLocal l;
    // Takes the tag names in the order written, outermost first, and leaves out attributes such as
    // nItem.
    for (auto it = nomes.globalMatch(m.captured(1)); it.hasNext();) l.caminho << it.next().captured(1);
    static const QRegularExpression item(QStringLiteral("<det nItem=\"?(\\d+)"));
    l.item = item.match(m.captured(1)).captured(1);
    const QString tag = m.captured(2).trimmed();
    campo = tag;
    QString razao = m.captured(4).trimmed();
    // The reason follows a colon, so it starts in lower case; this frequent one is translated into
    // the same words used for a missing child.
    if (razao == QLatin1String("Nenhum valor informado")) razao = QStringLiteral("não foi informado");
    else if (!razao.isEmpty()) razao = razao.at(0).toLower() + razao.mid(1);
    const QString onde = ondeFica(l);
    return QStringLiteral("%1%2: %3.%4")
        .arg(nomeCampo(tag, m.captured(3)), onde.isEmpty() ? QString() : QLatin1Char(' ') + onde, razao, corrigir(l));
}

} // namespace

// Sentences keep the order of the engine's lines, and identical ones appear once.
QString Mensagem_Validacao_NFe(const std::string &erroMotor, const std::string &xml) {
    QStringList frases, avisados;
    for (const QString &linha : QString::fromStdString(erroMotor).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QString campo;
        if (const QString f = fraseAlerta(linha, campo); !f.isEmpty()) {
            if (!frases.contains(f)) frases << f;
            // Recorded even when the sentence was a repeat. The comparison uses the bare tag and
            // affects only schema lines that come later in the text.
            avisados << campo;
            continue;
        }
        // The validator's word on a field the generator named already says no more.
        const QString f = fraseEsquema(linha, xml, campo);
        // If the generator already reported xBairro as not informed, the validator's "Missing
        // child element(s)" for enderDest also yields xBairro and is dropped here.
        if (!f.isEmpty() && !avisados.contains(campo) && !frases.contains(f)) frases << f;
    }
    // With no line recognised the operator still gets a reason, not just the heading.
    if (frases.isEmpty()) frases << QStringLiteral("a nota tem um dado que o leiaute da NF-e não aceita.");
    return QStringLiteral("A NF-e não foi enviada: a validação encontrou dados que a SEFAZ não aceita.\n\n") + frases.join(QLatin1Char('\n'));
}
