// State registrations: the examples each state publishes with its check-digit rule (SINTEGRA
// and the states' own pages), and the same numbers with a changed check digit.

#include "platform/inscricao_estadual.h"

#include <gtest/gtest.h>

#include "fiscal_model/fiscal_utils.h"

namespace {

struct Exemplo {
    const char *uf;
    const char *valida;
    const char *invalida;
};

const Exemplo kExemplos[] = {
    {"AC", "01.004.823/001-12", "01.004.823/001-13"},
    {"AL", "24000004-8", "24000004-9"},
    {"AP", "03.012.345-9", "03.012.345-8"},
    {"AM", "99.999.999-0", "99.999.999-1"},
    {"BA", "123456-63", "123456-64"},
    {"BA", "612345-57", "612345-58"},
    {"BA", "1234567-48", "1234567-49"},
    {"BA", "1000003-06", "1000003-07"},
    {"CE", "06000001-5", "06000001-6"},
    {"DF", "07.300001.001-09", "07.300001.001-08"},
    {"ES", "99999999-0", "99999999-1"},
    {"GO", "10.987.654-7", "10.987.654-6"},
    {"MA", "12000038-5", "12000038-6"},
    {"MT", "0013000001-9", "0013000001-8"},
    {"MS", "28.312.345-1", "28.312.345-2"},
    {"MG", "062.307.904/0081", "062.307.904/0082"},
    {"PA", "15-999999-5", "15-999999-6"},
    {"PB", "06000001-5", "06000001-4"},
    {"PR", "123.45678-50", "123.45678-51"},
    {"PE", "0321418-40", "0321418-41"},
    {"PE", "18.1.001.0000004-9", "18.1.001.0000004-8"},
    {"PI", "01234567-9", "01234567-8"},
    {"RJ", "99.999.99-3", "99.999.99-4"},
    {"RN", "20.040.040-1", "20.040.040-2"},
    {"RN", "20.0.040.040-0", "20.0.040.040-1"},
    {"RS", "224/3658792", "224/3658793"},
    {"RO", "101.62521-3", "101.62521-4"},
    {"RO", "0000000062521-3", "0000000062521-4"},
    {"RR", "24006628-1", "24006628-2"},
    {"SC", "251.040.852", "251.040.853"},
    {"SP", "110.042.490.114", "110.042.490.115"},
    {"SP", "P-01100424.3/002", "P-01100424.4/002"},
    {"SE", "27123456-3", "27123456-4"},
    {"TO", "29.01.022783-6", "29.01.022783-7"},
    {"TO", "29.022.783-6", "29.022.783-7"},
};

TEST(InscricaoEstadual, PublishedExamplesOfEveryState) {
    for (const auto &e : kExemplos) {
        EXPECT_EQ(ConsisteInscricaoEstadual(e.valida, e.uf), 0) << e.uf << " " << e.valida;
        EXPECT_EQ(ConsisteInscricaoEstadual(e.invalida, e.uf), 1) << e.uf << " " << e.invalida;
        EXPECT_TRUE(InscricaoEstadualValida(e.valida, e.uf)) << e.uf << " " << e.valida;
    }
}

TEST(InscricaoEstadual, FormatAndStateRules) {
    // A registration of one state fails in another with a different rule or prefix.
    EXPECT_EQ(ConsisteInscricaoEstadual("110.042.490.114", "MG"), 1);
    EXPECT_EQ(ConsisteInscricaoEstadual("01.004.823/001-12", "DF"), 1);
    // Prefixes: AL needs 24 and a known kind in the third digit; AP 03; PA 15; MA 12; RR 24.
    EXPECT_EQ(ConsisteInscricaoEstadual("241000040", "AL"), 1);
    EXPECT_EQ(ConsisteInscricaoEstadual("13.012.345-9", "AP"), 1);
    // TO's old form allows only the kinds 01, 02, 03 and 99 in digits 3-4.
    EXPECT_EQ(ConsisteInscricaoEstadual("29.04.022783-6", "TO"), 1);
    // Wrong lengths.
    EXPECT_EQ(ConsisteInscricaoEstadual("11004249011", "SP"), 1);
    EXPECT_EQ(ConsisteInscricaoEstadual("999999", "RJ"), 1);
    // Letters other than separators, and the producer's P outside SP.
    EXPECT_EQ(ConsisteInscricaoEstadual("110.042.490.11A", "SP"), 1);
    EXPECT_EQ(ConsisteInscricaoEstadual("P-01100424.3/002", "RJ"), 1);
    // Exempt parties, unknown states and empty text.
    EXPECT_EQ(ConsisteInscricaoEstadual("ISENTO", "SP"), 0);
    EXPECT_EQ(ConsisteInscricaoEstadual(" isento ", "BA"), 0);
    EXPECT_EQ(ConsisteInscricaoEstadual("ISENTO", "XX"), 1);
    EXPECT_EQ(ConsisteInscricaoEstadual("110.042.490.114", "XX"), 1);
    EXPECT_EQ(ConsisteInscricaoEstadual("", "SP"), 1);
    EXPECT_EQ(ConsisteInscricaoEstadual("...", "SP"), 1);
}

} // namespace
