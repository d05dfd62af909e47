/*
 * Reads the first sheet of an XLSX workbook into rows of text. The file is a ZIP package of XML
 * parts: the shared strings are loaded first, because cells refer to them by index, then the first
 * sheet is located through the workbook's relationships and walked row by row. Rows and cells are
 * stored by their position in the sheet, with gaps filled by empty entries, so Celula_Planilha()
 * can look them up by number. Failures to open the package or read the sheet are reported in erro.
 */
#include "settings/leitor_xlsx.h"

#include <QByteArray>
#include <QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <memory>

namespace {

struct FecharZip {
    // The package is only read, so it is discarded rather than closed: zip_discard() writes
    // nothing back and has no failure to handle.
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct LiberarXml {
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
using Zip = std::unique_ptr<zip_t, FecharZip>;
using Xml = std::unique_ptr<xmlDoc, LiberarXml>;

// A part of the package; no value when the package has none of that name.
std::optional<QByteArray> parte(zip_t *z, const QString &nome) {
    const QByteArray n = nome.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    // The size must be known, since it sets both the buffer's length and the count the read is
    // checked against.
    if (zip_stat(z, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return std::nullopt;
    // A sheet of a customer register is a few megabytes; anything far beyond is not a workbook.
    if (st.size > 512u * 1024u * 1024u) return std::nullopt;
    zip_file_t *f = zip_fopen(z, n.constData(), 0);
    if (!f) return std::nullopt;
    QByteArray dados(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    const zip_int64_t lidos = zip_fread(f, dados.data(), st.size);
    zip_fclose(f);
    // A short read counts as a missing part, so the parser never sees truncated data or the
    // uninitialized rest of the buffer.
    if (lidos < 0 || static_cast<zip_uint64_t>(lidos) != st.size) return std::nullopt;
    return dados;
}

// The size limit in parte(), 536870912 bytes, keeps the cast to int in range. Malformed XML gives
// a null document, which callers must test.
Xml xml(const QByteArray &dados) {
    // No network and no entity expansion: the file comes from outside.
    return Xml(xmlReadMemory(dados.constData(), static_cast<int>(dados.size()), nullptr, nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT));
}

// The type is tested first because the blanks between elements are nodes too. The name is compared
// without its namespace prefix, so x:row matches row.
bool e(const xmlNode *n, const char *nome) {
    return n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar *>(nome)) == 0;
}

QString atributo(const xmlNode *n, const char *nome) {
    xmlChar *v = xmlGetProp(n, reinterpret_cast<const xmlChar *>(nome));
    if (!v) return {};
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(v));
    xmlFree(v);
    return s;
}

// The attribute of that local name whatever its namespace (the relationship id "r:id").
QString atributoLocal(const xmlNode *n, const char *nome) {
    for (const xmlAttr *a = n->properties; a; a = a->next)
        if (xmlStrcmp(a->name, reinterpret_cast<const xmlChar *>(nome)) == 0 && a->children && a->children->content)
            return QString::fromUtf8(reinterpret_cast<const char *>(a->children->content));
    return {};
}

QString texto(const xmlNode *n) {
    xmlChar *v = xmlNodeGetContent(n);
    if (!v) return {};
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(v));
    xmlFree(v);
    return s;
}

// Text of a string item: its <t> runs, rich-text runs included, phonetic runs left out.
QString textoItem(const xmlNode *si) {
    QString s;
    for (const xmlNode *c = si->children; c; c = c->next) {
        if (e(c, "t")) s += texto(c);
        else if (e(c, "r"))
            for (const xmlNode *t = c->children; t; t = t->next)
                if (e(t, "t")) s += texto(t);
    }
    return s;
}

// "BC12" -> column 55 (from 1); 0 when the reference has no letters.
int colunaDe(const QString &ref) {
    int c = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter()) break;
        // Letters act as base-26 digits running from 1 to 26: for BC12, B gives 2, C gives 2 * 26
        // + 3 = 55, and the digit 1 ends the loop. XFD gives 16384, the last column of the format;
        // the limit also stops c from overflowing on long references.
        c = c * 26 + (ch.toUpper().unicode() - u'A' + 1);
        if (c > 16384) return 0;
    }
    return c;
}

// The first sheet's part: the workbook's first <sheet> through the workbook's relationships;
// the usual name when those parts are not there.
QString primeiraFolha(zip_t *z) {
    const QString padrao = QStringLiteral("xl/worksheets/sheet1.xml");
    const auto wb = parte(z, QStringLiteral("xl/workbook.xml"));
    const auto rels = parte(z, QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!wb || !rels) return padrao;
    Xml dwb = xml(*wb), drels = xml(*rels);
    if (!dwb || !drels) return padrao;
    QString id;
    for (const xmlNode *n = xmlDocGetRootElement(dwb.get())->children; n && id.isEmpty(); n = n->next)
        if (e(n, "sheets"))
            for (const xmlNode *s = n->children; s; s = s->next)
                if (e(s, "sheet")) {
                    id = atributoLocal(s, "id");
                    break;
                }
    if (id.isEmpty()) return padrao;
    for (const xmlNode *r = xmlDocGetRootElement(drels.get())->children; r; r = r->next)
        if (e(r, "Relationship") && atributo(r, "Id") == id) {
            QString alvo = atributo(r, "Target");
            // A target with a leading slash counts from the package root, and ZIP names have no
            // such slash. Otherwise it is relative to the workbook's folder: worksheets/sheet2.xml
            // becomes xl/worksheets/sheet2.xml.
            if (alvo.startsWith(u'/')) return alvo.mid(1);
            return QStringLiteral("xl/") + alvo;
        }
    return padrao;
}

} // namespace

TPlanilhaLida Ler_Planilha_Xlsx(const QString &arquivo) {
    TPlanilhaLida r;
    int erro = 0;
    Zip z(zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro));
    if (!z) {
        r.erro = QStringLiteral("Não foi possível abrir a planilha %1.").arg(arquivo);
        return r;
    }
    QStringList compartilhadas;
    // A workbook may have no shared strings, so their absence is not an error. Items with no text
    // are appended as well, since skipping one would shift the index of those after it.
    if (const auto ss = parte(z.get(), QStringLiteral("xl/sharedStrings.xml"))) {
        Xml d = xml(*ss);
        if (d)
            for (const xmlNode *si = xmlDocGetRootElement(d.get())->children; si; si = si->next)
                if (e(si, "si")) compartilhadas << textoItem(si);
    }
    const auto folha = parte(z.get(), primeiraFolha(z.get()));
    Xml d = folha ? xml(*folha) : Xml();
    if (!d || !xmlDocGetRootElement(d.get())) {
        r.erro = QStringLiteral("A planilha %1 não tem uma folha legível.").arg(arquivo);
        return r;
    }
    for (const xmlNode *n = xmlDocGetRootElement(d.get())->children; n; n = n->next) {
        if (!e(n, "sheetData")) continue;
        for (const xmlNode *row = n->children; row; row = row->next) {
            if (!e(row, "row")) continue;
            bool ok = false;
            int numero = atributo(row, "r").toInt(&ok);
            // A row without a usable number goes right after the last one stored.
            if (!ok || numero < 1) numero = static_cast<int>(r.linhas.size()) + 1;
            if (numero > 1048576) break;
            // The list only grows, so skipped rows become empty lists and a repeated number
            // returns to its existing row. Resizing has to happen before the reference below is
            // taken, as it may move the rows.
            if (static_cast<int>(r.linhas.size()) < numero) r.linhas.resize(numero);
            QStringList &linha = r.linhas[numero - 1];
            for (const xmlNode *c = row->children; c; c = c->next) {
                if (!e(c, "c")) continue;
                int col = colunaDe(atributo(c, "r"));
                if (col == 0) col = static_cast<int>(linha.size()) + 1;
                const QString tipo = atributo(c, "t");
                QString valor;
                // Formula elements are passed over, so a formula cell yields its stored result.
                // Numbers and dates stay as the raw text of the file.
                for (const xmlNode *v = c->children; v; v = v->next) {
                    if (tipo == QLatin1String("inlineStr") && e(v, "is")) valor = textoItem(v);
                    else if (e(v, "v")) valor = texto(v);
                }
                if (tipo == QLatin1String("s")) {
                    const int i = valor.toInt(&ok);
                    // For this type the value is an index from 0 into the shared strings; one that
                    // is not a number or is out of range leaves the cell blank.
                    valor = ok && i >= 0 && i < compartilhadas.size() ? compartilhadas.at(i) : QString();
                }
                while (linha.size() < col) linha << QString();
                // The padding above guarantees that this index exists: a first cell at D5 finds an
                // empty row, extends it to four entries and fills index 3.
                linha[col - 1] = valor;
            }
        }
    }
    return r;
}

QString Celula_Planilha(const TPlanilhaLida &p, int linha, int coluna) {
    // Positions count from 1, as in the sheet. Rows can differ in length, so the column is checked
    // against its own row, and a position outside the data reads the same as a blank cell.
    if (linha < 1 || coluna < 1 || linha > static_cast<int>(p.linhas.size())) return {};
    const QStringList &l = p.linhas[linha - 1];
    return coluna <= l.size() ? l.at(coluna - 1) : QString();
}
