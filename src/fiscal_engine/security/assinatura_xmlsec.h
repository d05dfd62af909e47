#pragma once
// The XML-signature back end: enveloped XML-DSig made in process with xmlsec1 over the loaded
// certificate's key, the check of such a signature with the certificate it carries, and XSD
// validation with libxml2 (each schema parsed once per process).

#include "fiscal_engine/security/dfe_ssl.h"

class TDFeSSLXmlSignXmlSec : public TDFeSSLXmlSignClass {
public:
    explicit TDFeSSLXmlSignXmlSec(TDFeSSL &ssl);

    std::string NomeClasse() const override { return "TDFeSSLXmlSignXmlSec"; }
    std::string Assinar(const std::string &conteudoXML, const std::string &docElement, const std::string &infElement,
                        const std::string &signatureNode, const std::string &selectionNamespaces,
                        const std::string &idSignature, const std::string &idAttr) override;
    bool Validar(const std::string &conteudoXML, const std::string &arqSchema, std::string &msgErro) override;
    bool VerificarAssinatura(const std::string &conteudoXML, std::string &msgErro, const std::string &infElement,
                             const std::string &signatureNode, const std::string &selectionNamespaces,
                             const std::string &idSignature, const std::string &idAttr) override;
};
