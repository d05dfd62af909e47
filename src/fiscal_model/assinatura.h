#pragma once
// The XML-DSig Signature element that a signed fiscal document carries after its signed group.
// Signing itself belongs to the engine; this object only holds and writes the four values.

#include <string>

#include "fiscal_model/gerador.h"

inline constexpr const char *kNamespaceXMLDSig = "http://www.w3.org/2000/09/xmldsig#";
inline constexpr const char *kAlgoritmoC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
inline constexpr const char *kAlgoritmoRSASHA1 = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
inline constexpr const char *kAlgoritmoEnveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
inline constexpr const char *kAlgoritmoSHA1 = "http://www.w3.org/2000/09/xmldsig#sha1";

class TSignature {
public:
    TGerador Gerador;
    std::string URI;
    std::string DigestValue;
    std::string SignatureValue;
    std::string X509Certificate;

    void Clear();
    void Assign(const TSignature &origem);
    // Writes the element into Gerador.ArquivoFormatoXML (text and alerts are emptied first);
    // true when no alert was recorded. Values of any length are accepted.
    bool GerarXML();
};
