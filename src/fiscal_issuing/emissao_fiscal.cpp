/*
 * Keeps one shared emission state and one pointer to the installed issuer, and falls back to a
 * refusing issuer while that pointer is null.
 */
#include "fiscal_issuing/emissao_fiscal.h"

#include "fiscal_issuing/nfe_screen/nota_eletronica.h"
#include "shell/comum/variaveis_globais.h"

namespace {

class TEmissorIndisponivel final : public TEmissorFiscal {
public:
    void Emitir_NFCe(const QString &, const QString &, const QString &, const QString &) override {
        throw ErroEmissaoFiscal(QStringLiteral("NFC-e NÃO EMITIDA. A emissão de NFC-e ainda não está disponível nesta "
                                               "versão: desative o módulo fiscal nas configurações."));
    }
    void Emitir_SAT(const QString &, const QString &) override {
        // A SAT refusal returns normally instead of throwing, so clearing the flag keeps an
        // earlier success from being read as this call's result.
        Emissao().Sat_Emitido = false;
        Variaveis().dispositivos.Log_SAT =
            QStringLiteral("CF-e SAT NÃO EMITIDO. A emissão do SAT ainda não está disponível nesta versão: "
                           "desative o módulo fiscal nas configurações.");
    }
};

TEmissorIndisponivel &indisponivel() {
    static TEmissorIndisponivel e;
    return e;
}

TEmissorFiscal *g_emissor = nullptr;

} // namespace

TVarEmissao &Emissao() {
    static TVarEmissao v;
    return v;
}

// The pointer is read on each call, so a reference kept from before an installation still reaches
// the previous issuer.
TEmissorFiscal &Emissor_Fiscal() { return g_emissor ? *g_emissor : indisponivel(); }

TEmissorFiscal &Emissor_Indisponivel() { return indisponivel(); }

void Definir_Emissor_Fiscal(TEmissorFiscal *emissor) { g_emissor = emissor; }

void Reiniciar_Emissao() {
    // Assigns into the existing object, so references already obtained from Emissao() stay valid.
    Emissao() = TVarEmissao{};
    Reiniciar_Nota_Eletronica();
    g_emissor = nullptr;
}
