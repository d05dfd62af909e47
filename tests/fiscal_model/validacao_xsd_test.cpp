// The schema validation the fiscal tests rely on must itself refuse what it should.

#include "support/base/validacao_xsd.h"

#include <gtest/gtest.h>

namespace {

const char *kStatServ =
    "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
    "<tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>";

TEST(ValidacaoXsd, AcceptsAValidMessageInBothPackages) {
    for (const auto &pacote : Pacotes_NFe400()) {
        const auto r = Validar_Xsd(kStatServ, pacote + "/consStatServ_v4.00.xsd");
        EXPECT_TRUE(r.valido) << pacote << "\n" << r.texto();
    }
}

TEST(ValidacaoXsd, ReportsLineAndElementOfEachError) {
    const std::string xml =
        "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">\n"
        "<tpAmb>7</tpAmb>\n<cUF>35</cUF><xServ>STATUS</xServ></consStatServ>";
    const auto r = Validar_Xsd(xml, "nfe-4.00/consStatServ_v4.00.xsd");
    ASSERT_FALSE(r.valido);
    ASSERT_FALSE(r.erros.empty());
    EXPECT_EQ(r.erros[0].linha, 2);
    EXPECT_EQ(r.erros[0].elemento, "tpAmb");
}

TEST(ValidacaoXsd, RefusesTextThatIsNotXmlAndUnknownSchemas) {
    EXPECT_FALSE(Validar_Xsd("<consStatServ", "nfe-4.00/consStatServ_v4.00.xsd").valido);
    EXPECT_FALSE(Validar_Xsd("", "nfe-4.00/consStatServ_v4.00.xsd").valido);
    EXPECT_FALSE(Validar_Xsd(kStatServ, "nfe-4.00/nao_existe.xsd").valido);
}

} // namespace
