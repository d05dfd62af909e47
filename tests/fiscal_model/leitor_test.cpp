// The field reader: groups by level and occurrence, letter case, conversions and their errors,
// text decoding, attributes, and files with and without a byte-order mark.

#include "fiscal_model/leitor.h"

#include <chrono>
#include <sstream>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "fiscal_model/dfe_exception.h"
#include "fiscal_model/fiscal_utils.h"

namespace {

using T = TdfeTipoCampo;

const char *kDoc =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
    "<infNFe versao=\"4.00\" Id=\"NFe35240511222333000181650010000001231123456708\">"
    "<ide><cUF>35</cUF><NATOP>VENDA</NATOP><dhEmi>2024-05-10T14:30:05-03:00</dhEmi></ide>"
    "<emit><CNPJ>11222333000181</CNPJ><xNome>Pizzaria &amp;lt; Cia</xNome></emit>"
    "<dest><CPF>52998224725</CPF></dest>"
    "<det nItem=\"1\"><prod><cProdANP>999</cProdANP><cProd>A1</cProd><vProd>10.50</vProd></prod></det>"
    "<det nItem=\"2\"><prod><cProd>B2</cProd><vProd>1.234,56</vProd></prod></det>"
    "</infNFe></NFe>";

TLeitor Leitor(const std::string &texto) {
    TLeitor l;
    l.SetArquivo(texto);
    l.SetGrupo(texto);
    return l;
}

TVariante Ler(const std::string &conteudo, T tipo) {
    TLeitor l = Leitor("<g><c>" + conteudo + "</c></g>");
    return l.rCampo(tipo, "c");
}

TEST(Leitor, GroupsByLevelAndOccurrence) {
    TLeitor l = Leitor(kDoc);
    const std::string inf = l.rExtrai(1, "infNFe");
    EXPECT_EQ(inf.rfind("<infNFe versao=", 0), 0u);
    EXPECT_EQ(inf.substr(inf.size() - 9), "</infNFe>");
    EXPECT_EQ(l.rExtrai(2, "det", "", 1).substr(0, 17), "<det nItem=\"1\"><p");
    EXPECT_EQ(l.rCampo(T::tcStr, "cProd").ComoTexto(), "A1");  // not cProdANP
    const std::string det2 = l.rExtrai(2, "det", "", 2);
    EXPECT_EQ(det2, "<det nItem=\"2\"><prod><cProd>B2</cProd><vProd>1.234,56</vProd></prod></det>");
    EXPECT_EQ(l.rCampo(T::tcStr, "cProd").ComoTexto(), "B2");
    // Level 3 searches the group of level 2.
    EXPECT_EQ(l.rExtrai(3, "prod"), "<prod><cProd>B2</cProd><vProd>1.234,56</vProd></prod>");
    // A third occurrence does not exist: empty text, empty group, level kept.
    EXPECT_EQ(l.rExtrai(1, "det", "", 3), "");
    EXPECT_EQ(l.Grupo(), "");
    EXPECT_EQ(l.rCampo(T::tcStr, "cProd").ComoTexto(), "");
    // Group extraction is case-sensitive.
    EXPECT_EQ(l.rExtrai(1, "INFNFE"), "");
    // After a failed extraction at level 2, level 3 searches what level 2 held before.
    l.rExtrai(2, "det", "", 1);
    EXPECT_EQ(l.rExtrai(2, "nada"), "");
    EXPECT_EQ(l.rExtrai(3, "prod").find("<cProd>A1</cProd>") != std::string::npos, true);
    // Levels outside 1 to 10 extract nothing.
    EXPECT_EQ(l.rExtrai(0, "infNFe"), "");
    EXPECT_EQ(l.rExtrai(11, "infNFe"), "");
}

TEST(Leitor, WalkingRepeatedGroupsInAnyOrder) {
    TLeitor l = Leitor("<a><i>1</i><i>2</i><i>3</i></a>");
    EXPECT_EQ(l.rExtrai(1, "i", "", 2), "<i>2</i>");
    EXPECT_EQ(l.rExtrai(1, "i", "", 3), "<i>3</i>");
    EXPECT_EQ(l.rExtrai(1, "i", "", 1), "<i>1</i>");
    EXPECT_EQ(l.rExtrai(1, "i", "", 4), "");
    EXPECT_EQ(l.rExtrai(1, "i", "", 3), "<i>3</i>");
    // A new document, or a new parent group, starts the walk again.
    l.SetArquivo("<a><i>x</i><i>y</i><i>z</i><i>w</i></a>");
    EXPECT_EQ(l.rExtrai(1, "i", "", 4), "<i>w</i>");
    TLeitor n = Leitor("<d><g><i>1</i><i>2</i></g><g><i>3</i><i>4</i></g></d>");
    n.rExtrai(1, "g", "", 1);
    EXPECT_EQ(n.rExtrai(2, "i", "", 2), "<i>2</i>");
    n.rExtrai(1, "g", "", 2);
    EXPECT_EQ(n.rExtrai(2, "i", "", 2), "<i>4</i>");
    EXPECT_EQ(n.rExtrai(2, "i", "", 1), "<i>3</i>");
}

TEST(Leitor, FieldsIgnoreLetterCase) {
    TLeitor l = Leitor(kDoc);
    l.rExtrai(1, "ide");
    EXPECT_EQ(l.rCampo(T::tcStr, "natOp").ComoTexto(), "VENDA");
    EXPECT_EQ(l.rCampo(T::tcInt, " cuf ").ComoInteiro(), 35);
    // The first element anywhere in the group wins; a stop tag before it hides it.
    TLeitor g = Leitor("<a><x>1</x><b><y>2</y></b><y>3</y></a>");
    EXPECT_EQ(g.rCampo(T::tcStr, "y").ComoTexto(), "2");
    EXPECT_EQ(g.rCampo(T::tcStr, "y", "b").ComoTexto(), "");
    EXPECT_EQ(g.rCampo(T::tcStr, "x", "b").ComoTexto(), "1");
    // An element whose start tag carries attributes still yields its content.
    TLeitor d = Leitor("<det nItem=\"1\">conteudo</det>");
    EXPECT_EQ(d.rCampo(T::tcStr, "det").ComoTexto(), "conteudo");
    // Absent element, absent end tag.
    EXPECT_EQ(d.rCampo(T::tcStr, "nada").ComoTexto(), "");
    EXPECT_EQ(Leitor("<a><b>x</a>").rCampo(T::tcStr, "b").ComoTexto(), "");
}

TEST(Leitor, ConversionsByType) {
    EXPECT_EQ(Ler("-15", T::tcInt).ComoInteiro(), 15);
    EXPECT_EQ(Ler("1.500", T::tcInt).ComoInteiro(), 1500);
    EXPECT_EQ(Ler("abc", T::tcInt).ComoInteiro(), 0);
    EXPECT_EQ(Ler("99999999999", T::tcInt).ComoInteiro(), 0);
    EXPECT_EQ(Ler("99999999999", T::tcInt64).ComoInt64(), 99999999999LL);
    EXPECT_EQ(Leitor("<g/>").rCampo(T::tcInt, "c").ComoInteiro(), 0);
    EXPECT_DOUBLE_EQ(Ler("1.234,56", T::tcDe2).ComoDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(Ler("1,234.56", T::tcDe2).ComoDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(Ler("10.50", T::tcDe2).ComoDouble(), 10.5);
    EXPECT_DOUBLE_EQ(Ler("-3,5", T::tcDe4).ComoDouble(), -3.5);
    EXPECT_DOUBLE_EQ(Ler("abc", T::tcDe2).ComoDouble(), 0);
    EXPECT_DOUBLE_EQ(Ler("", T::tcDe10).ComoDouble(), 0);
    EXPECT_EQ(Ler("1234.5678", T::tcDe4).ComoCurrency(), Currency::fromRaw(12345678));
    EXPECT_EQ(Ler("0.1", T::tcDe2).ComoCurrency(), Currency::fromRaw(1000));

    TLeitor inteiro = Leitor("<g><c>12345</c><d>7</d></g>");
    inteiro.FloatIsIntString = true;
    EXPECT_DOUBLE_EQ(inteiro.rCampo(T::tcDe2, "c").ComoDouble(), 123.45);
    EXPECT_DOUBLE_EQ(inteiro.rCampo(T::tcDe3, "d").ComoDouble(), 0.007);

    EXPECT_EQ(Ler("2024-05-10", T::tcDat).ComoDataHora(), TDataHora::Data(2024, 5, 10));
    EXPECT_EQ(Ler("20240510", T::tcDatCFe).ComoDataHora(), TDataHora::Data(2024, 5, 10));
    EXPECT_EQ(Ler("10/05/2024", T::tcDatVcto).ComoDataHora(), TDataHora::Data(2024, 5, 10));
    EXPECT_EQ(Ler("14:30:05", T::tcHor).ComoDataHora(), TDataHora::Hora(14, 30, 5));
    EXPECT_EQ(Ler("143005", T::tcHorCFe).ComoDataHora(), TDataHora::Hora(14, 30, 5));
    const TDataHora esperado = TDataHora::DataHora(2024, 5, 10, 14, 30, 5);
    EXPECT_EQ(Ler("20240510143005", T::tcDatHorCFe).ComoDataHora(), esperado);
    EXPECT_EQ(Ler("2024-05-10T14:30:05-03:00", T::tcDatHor).ComoDataHora(), esperado);
    EXPECT_EQ(Ler("2024-05-10T14:30:05.123Z", T::tcDatHor).ComoDataHora(), esperado);
    EXPECT_EQ(Ler("10/05/2024 14:30:05", T::tcDatHor).ComoDataHora(), esperado);
    EXPECT_EQ(Ler("10/05/2024T14:30:05", T::tcDatHor).ComoDataHora(), esperado);
    EXPECT_EQ(Ler("10/05/202414:30:05", T::tcDatHor).ComoDataHora(), esperado);
    EXPECT_EQ(Ler("2024-05-10T14:30", T::tcDatHor).ComoDataHora(), TDataHora::DataHora(2024, 5, 10, 14, 30, 0));
    EXPECT_TRUE(Ler("", T::tcDatHor).ComoDataHora().Vazia());
    EXPECT_TRUE(Leitor("<g/>").rCampo(T::tcDat, "c").ComoDataHora().Vazia());
}

TEST(Leitor, ImpossibleDatesAndUnreadableTypesRaise) {
    EXPECT_THROW(Ler("2024-13-10T10:00:00", T::tcDatHor), EConvertError);
    EXPECT_THROW(Ler("2023-02-29", T::tcDat), EConvertError);
    EXPECT_THROW(Ler("2024-0x-10", T::tcDat), EConvertError);
    EXPECT_THROW(Ler("25:00:00", T::tcHor), EConvertError);
    EXPECT_THROW(Ler("2024", T::tcDatCFe), EConvertError);
    EXPECT_THROW(Ler("31/04/2024", T::tcDatVcto), EConvertError);
    for (T t : {T::tcBoolStr, T::tcStrOrig, T::tcNumStr, T::tcDe1, T::tcDatBol}) {
        try {
            Leitor("<g><flag>sim</flag></g>").rCampo(t, "flag");
            ADD_FAILURE() << static_cast<int>(t);
        } catch (const EZARuDFeException &e) {
            EXPECT_STREQ(e.what(), "Tag <FLAG> com conteúdo inválido. sim");
        }
    }
    // Even an absent element.
    EXPECT_THROW(Leitor("<g/>").rCampo(T::tcBoolStr, "x"), EZARuDFeException);
}

TEST(Leitor, TextDecoding) {
    // Each entity is replaced once: a literal "&lt;" written as "&amp;lt;" stays "&lt;".
    EXPECT_EQ(Ler("a &amp;lt; b", T::tcStr).ComoTexto(), "a &lt; b");
    EXPECT_EQ(Ler("a &lt; b &amp; c", T::tcStr).ComoTexto(), "a < b & c");
    EXPECT_EQ(Ler("P&atilde;o &#45; &apos;x&apos; &Ccedil;", T::tcStr).ComoTexto(), "Pão - 'x' Ç");
    EXPECT_EQ(Ler("a & b; &nada;", T::tcStr).ComoTexto(), "a & b; &nada;");
    EXPECT_EQ(Ler("&quot;x&quot; &#39;y&#39; &gt;", T::tcStr).ComoTexto(), "\"x\" 'y' >");
    EXPECT_EQ(Ler("<![CDATA[a &amp; b]]>", T::tcStr).ComoTexto(), "a &amp; b");
    EXPECT_EQ(Ler("S&#xE3;o", T::tcStr).ComoTexto(), "São");
    EXPECT_EQ(Ler("&#xZZ;", T::tcStr).ComoTexto(), "ZZ");
    EXPECT_EQ(Ler("&#65;", T::tcStr).ComoTexto(), "&#65;");
    EXPECT_EQ(Ler("a &amp; b", T::tcEsp).ComoTexto(), "a &amp; b");
    EXPECT_EQ(Ler("  x  ", T::tcStr).ComoTexto(), "x");
    // A reference that decodes to another reference is not read again.
    EXPECT_EQ(DecodificarTextoXML("&#x262378;41;"), "&#x41;");
}

// Each "&" ends at the first ";" after it, however far: the same texts as a reference-by-reference
// reading, the "&" without a ";" kept as they are.
TEST(Leitor, DecodificaCampoLongoNumaSoPassada) {
    const struct {
        std::string texto, lido;
    } casos[] = {
        {"a & b & c; &amp;", "a & b & c; &"},
        {"&x&amp;&lt;", "&x&<"},
        {"&#x&#x&#x", "&#x&#x&#x"},
        {"&amp;&#x&lt;", "&&lt"},
        {"&#x41&#x41;", "41&#x41"},
        {"&lt&gt;", "&lt>"},
        {";&;&amp;;", ";&;&;"},
    };
    for (const auto &c : casos) EXPECT_EQ(DecodificarTextoXML(c.texto), c.lido) << c.texto;

    // 5 MB of "&#x" with no ";": read as they stand, in a time that grows with the text (a
    // reading that looks for ";" from every "&" to the end takes minutes).
    std::string longo;
    for (int i = 0; i < 5 * 1024 * 1024 / 3; ++i) longo += "&#x";
    const auto inicio = std::chrono::steady_clock::now();
    const std::string lido = Ler("&amp; " + longo + " y", T::tcStr).ComoTexto();
    const auto segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    EXPECT_TRUE(lido == "& " + longo + " y") << lido.substr(0, 40) << "..." << lido.size();
    EXPECT_LT(segundos, 10.0);
}

TEST(Leitor, Attributes) {
    TLeitor l = Leitor(kDoc);
    l.rExtrai(1, "infNFe");
    EXPECT_EQ(l.rAtributo("versao").ComoTexto(), "4.00");
    EXPECT_EQ(l.rAtributo("Id=").ComoTexto(), "NFe35240511222333000181650010000001231123456708");
    EXPECT_EQ(l.rAtributo("id=").ComoTexto(), "");  // case-sensitive
    EXPECT_EQ(l.rAtributo("nItem").ComoTexto(), "1");
    EXPECT_EQ(l.rAtributo("").ComoTexto(), "");

    TLeitor a = Leitor("<x versao = '4.00'><y Id=\"errado\"/><infNFe Id=\"certo\" b=\"\"/></x>");
    EXPECT_EQ(a.rAtributo("versao").ComoTexto(), "4.00");
    EXPECT_EQ(a.rAtributo("Id=", "infNFe").ComoTexto(), "certo");
    EXPECT_EQ(a.rAtributo("Id=").ComoTexto(), "errado");
    EXPECT_EQ(a.rAtributo("b").ComoTexto(), "");
    EXPECT_EQ(Leitor("<x a=\"&lt;1&gt;\"/>").rAtributo("a").ComoTexto(), "<1>");
    EXPECT_EQ(Leitor("<x a=semaspas/>").rAtributo("a").ComoTexto(), "");
}

TEST(Leitor, CnpjCpfAndGroupStack) {
    TLeitor l = Leitor(kDoc);
    l.rExtrai(1, "dest");
    EXPECT_EQ(l.rCampoCNPJCPF(), "52998224725");
    l.rExtrai(1, "emit");
    EXPECT_EQ(l.rCampoCNPJCPF(), "11222333000181");
    l.GroupStore();
    l.rExtrai(1, "ide");
    l.GroupRestore(false);
    EXPECT_EQ(l.rCampo(T::tcStr, "xNome").ComoTexto(), "Pizzaria &lt; Cia");
    l.GroupRestore(true);
    EXPECT_EQ(l.rCampo(T::tcStr, "xNome").ComoTexto(), "Pizzaria &lt; Cia");
    l.GroupRestore();
    EXPECT_EQ(l.Grupo(), l.Arquivo());
    EXPECT_EQ(TLeitor::PosLast(">", "a>b>c"), 4u);
    EXPECT_EQ(TLeitor::PosLast("x", "abc"), 0u);
}

TEST(Leitor, TextThatIsNotXml) {
    TLeitor l = Leitor("isto não é XML < > </ <a");
    EXPECT_EQ(l.rExtrai(1, "a"), "");
    EXPECT_EQ(l.rCampo(T::tcStr, "a").ComoTexto(), "");
    EXPECT_EQ(l.rCampo(T::tcInt, "a").ComoInteiro(), 0);
    EXPECT_EQ(l.rAtributo("a").ComoTexto(), "");
    TLeitor vazio;
    EXPECT_EQ(vazio.rExtrai(1, "a"), "");
    EXPECT_EQ(vazio.rCampo(T::tcDe2, "a").ComoDouble(), 0);
    TLeitor truncado = Leitor("<a><b>1</b>");
    EXPECT_EQ(truncado.rExtrai(1, "a", "", 2), "");
    EXPECT_EQ(truncado.rExtrai(1, "a"), "<a>");  // no end tag: cut at the tag name's length
}

class LeitorArquivo : public ::testing::Test {
protected:
    std::string Gravar(const QByteArray &bytes) {
        const QString caminho = QDir(dir_.path()).filePath(QString("f%1.xml").arg(++n_));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho.toStdString();
    }
    QTemporaryDir dir_;
    int n_ = 0;
};

TEST_F(LeitorArquivo, WithAndWithoutByteOrderMark) {
    const std::string esperado = "<a>São João</a>\r\n<b>x</b>\r\n";
    TLeitor l;
    ASSERT_TRUE(l.CarregarArquivo(Gravar(QByteArray("\xEF\xBB\xBF<a>S\xC3\xA3o Jo\xC3\xA3o</a>\n<b>x</b>"))));
    EXPECT_EQ(l.Arquivo(), esperado);
    ASSERT_TRUE(l.CarregarArquivo(Gravar(QByteArray("<a>S\xC3\xA3o Jo\xC3\xA3o</a>\r\n<b>x</b>\r\n"))));
    EXPECT_EQ(l.Arquivo(), esperado);
    ASSERT_TRUE(l.CarregarArquivo(Gravar(QByteArray("<a>S\xE3o Jo\xE3o</a>\r<b>x</b>"))));
    EXPECT_EQ(l.Arquivo(), esperado);
    const QString texto = QString::fromUtf8("<a>São João</a>\n<b>x</b>");
    QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        le.append(static_cast<char>(u & 0xFF)).append(static_cast<char>(u >> 8));
        be.append(static_cast<char>(u >> 8)).append(static_cast<char>(u & 0xFF));
    }
    ASSERT_TRUE(l.CarregarArquivo(Gravar(le)));
    EXPECT_EQ(l.Arquivo(), esperado);
    ASSERT_TRUE(l.CarregarArquivo(Gravar(be)));
    EXPECT_EQ(l.Arquivo(), esperado);
    ASSERT_TRUE(l.CarregarArquivo(Gravar(QByteArray())));
    EXPECT_EQ(l.Arquivo(), "");
    l.SetGrupo(l.Arquivo());
    EXPECT_THROW(l.CarregarArquivo(QDir(dir_.path()).filePath("nao_existe.xml").toStdString()), EZARuDFeException);

    std::istringstream ss("<a>1</a>");
    ASSERT_TRUE(l.CarregarArquivo(ss));
    EXPECT_EQ(l.Arquivo(), "<a>1</a>");
}

} // namespace
