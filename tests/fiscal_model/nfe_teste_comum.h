#pragma once
// What every NF-e test document needs whatever it holds: dates written with the states' fixed
// offsets, and signature fields of the right form.

#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/nfe_classes.h"

#include <gtest/gtest.h>

#include <QByteArray>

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

// Well-formed Base64 values in every signature field.
inline void Assinar(dfeNFe::TNFe &nfe) {
    nfe.signature.DigestValue = "aWv6LeEM4X6u4+qBI2OYZ8grigw=";
    nfe.signature.SignatureValue = QByteArray(256, '\x5a').toBase64().toStdString();
    nfe.signature.X509Certificate = QByteArray(700, '\x30').toBase64().toStdString();
}

// Whether libxml2 reads the text as XML at all.
inline bool BemFormado(const std::string &xml) {
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "nfe.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool ok = doc != nullptr;
    xmlFreeDoc(doc);
    return ok;
}

} // namespace nfe_teste_comum
