#include "fiscal_model/assinatura.h"

#include "fiscal_model/fiscal_utils.h"

void TSignature::Clear() {
    URI.clear();
    DigestValue.clear();
    SignatureValue.clear();
    X509Certificate.clear();
}

void TSignature::Assign(const TSignature &origem) {
    if (&origem == this) return;
    URI = origem.URI;
    DigestValue = origem.DigestValue;
    SignatureValue = origem.SignatureValue;
    X509Certificate = origem.X509Certificate;
}

bool TSignature::GerarXML() {
    // Base64 values run to thousands of characters (a certificate chain); no length is imposed.
    constexpr int kSemLimite = 0x7FFFFFFF;
    TGerador &g = Gerador;
    g.LimparDocumento();
    g.Opcoes.TagVaziaNoFormatoResumido = false;
    g.FIgnorarTagIdentacao = std::string("|Reference URI|SignatureMethod|Transform Algorithm=\"") + kAlgoritmoC14N
                             + "\"|/Transforms|/Reference|";

    g.wGrupo(std::string("Signature xmlns=\"") + kNamespaceXMLDSig + "\"", "XS01");
    g.wGrupo("SignedInfo", "XS02");
    g.wGrupo(std::string("CanonicalizationMethod Algorithm=\"") + kAlgoritmoC14N + "\"/", "XS03");
    g.wGrupo(std::string("SignatureMethod Algorithm=\"") + kAlgoritmoRSASHA1 + "\"/", "XS05");
    g.wGrupo("Reference URI=\"" + EscaparXML(URI) + "\"", "XS07");
    g.wGrupo("Transforms", "XS10");
    g.wGrupo(std::string("Transform Algorithm=\"") + kAlgoritmoEnveloped + "\"/", "SX12");
    g.wGrupo(std::string("Transform Algorithm=\"") + kAlgoritmoC14N + "\"/", "SX12");
    g.wGrupo("/Transforms");
    g.wGrupo(std::string("DigestMethod Algorithm=\"") + kAlgoritmoSHA1 + "\"/", "XS15");
    g.wCampo(TdfeTipoCampo::tcStr, "XS17", "DigestValue", 0, kSemLimite, 1, DigestValue, "Digest Value", false);
    g.wGrupo("/Reference");
    g.wGrupo("/SignedInfo");
    g.wCampo(TdfeTipoCampo::tcStr, "XS18", "SignatureValue", 0, kSemLimite, 1, SignatureValue, "Signature Value", false);
    g.wGrupo("KeyInfo", "XS19");
    g.wGrupo("X509Data", "XS20");
    g.wCampo(TdfeTipoCampo::tcStr, "XS21", "X509Certificate", 0, kSemLimite, 1, X509Certificate, "X509 Certificate",
             false);
    g.wGrupo("/X509Data");
    g.wGrupo("/KeyInfo");
    g.wGrupo("/Signature");
    return g.ListaDeAlertas.empty();
}
