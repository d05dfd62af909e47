#pragma once
// What every NF-e test document needs whatever it holds: dates written with the states' fixed
// offsets, and signature fields of the right form.

#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/nfe_classes.h"
#include "nfe_amostra.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <string>

namespace nfe_teste_comum {

// Offsets from the fixed table, so that the dates do not depend on the machine's zone.
class FusoFixo : public ::testing::Test {
protected:
    void SetUp() override {
        anterior_.Assign(&TimeZoneConfGlobal());
        TimeZoneConfGlobal().SetModoDeteccao(tzDFE);
    }
    void TearDown() override { TimeZoneConfGlobal().Assign(&anterior_); }

private:
    TTimeZoneConf anterior_;
};

using nfe_amostra::Assinar;

// Whether libxml2 reads the text as XML at all.
inline bool BemFormado(const std::string &xml) {
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "nfe.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool ok = doc != nullptr;
    xmlFreeDoc(doc);
    return ok;
}

} // namespace nfe_teste_comum
