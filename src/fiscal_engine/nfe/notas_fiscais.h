#pragma once
// The notes held by the NF-e/NFC-e engine: each item wraps one note of the document model with
// its writer and reader and the texts that belong to it (generated or loaded XML, signed XML,
// file name, writer alerts, last validation error). Through the items the engine generates,
// signs, validates, reads, saves, prints and mails notes.

#include "fiscal_model/nfe_classes.h"
#include "fiscal_model/nfe_r.h"
#include "fiscal_model/nfe_w.h"

#include <memory>
#include <string>
#include <vector>

class TZARuNFe;

class NotaFiscal {
public:
    explicit NotaFiscal(TZARuNFe &motor);
    NotaFiscal(const NotaFiscal &) = delete;
    NotaFiscal &operator=(const NotaFiscal &) = delete;

    dfeNFe::TNFe NFe;
    dfeNFeW::TNFeW Writer{NFe};
    dfeNFeR::TNFeR Reader{NFe};

    const std::string &XMLOriginal() const { return xmlOriginal_; }
    void SetXMLOriginal(const std::string &texto);
    // Signs the note first when it has not been signed.
    const std::string &XMLAssinado();
    std::string NomeArq;
    std::string Alertas;
    std::string ErroValidacao, ErroValidacaoCompleto;

    // The digits of the note's Id: its access key.
    std::string NumID() const;
    int cStat() const { return NFe.procNFe.cStat; }
    std::string Msg() const { return NFe.procNFe.xMotivo; }
    bool Confirmada() const;
    bool Processada() const;

    std::string GerarXML();
    void Assinar();
    void Validar();
    bool LerXML(const std::string &texto);
    bool GravarXML(const std::string &nomeArquivo = {}, const std::string &pasta = {});
    // The bytes of XMLOriginal (generated when empty).
    std::string GravarStream();
    std::string CalcularNomeArquivoCompleto(std::string nomeArquivo = {}, std::string pasta = {});
    void Imprimir();
    void ImprimirPDF();
    void EnviarEmail(const std::string &para, const std::string &assunto, const std::vector<std::string> &mensagem,
                     bool enviaPDF = true, const std::vector<std::string> &cc = {},
                     const std::vector<std::string> &anexos = {}, const std::vector<std::string> &replyTo = {});

private:
    void configurarWriter();
    [[noreturn]] void semDANFE() const;

    TZARuNFe &motor_;
    std::string xmlOriginal_, xmlAssinado_;
};

class TNotasFiscais {
public:
    explicit TNotasFiscais(TZARuNFe &motor) : motor_(motor) {}
    TNotasFiscais(const TNotasFiscais &) = delete;
    TNotasFiscais &operator=(const TNotasFiscais &) = delete;

    NotaFiscal &Add();
    NotaFiscal &Items(int indice) { return *itens_.at(static_cast<size_t>(indice)); }
    int Count() const { return static_cast<int>(itens_.size()); }
    void Clear() { itens_.clear(); }

    void GerarNFe();
    void Assinar();
    void Validar();
    void Imprimir();
    bool LoadFromFile(const std::string &caminho, bool gerarNFe = false);
    bool LoadFromString(std::string texto, bool gerarNFe = false);

private:
    TZARuNFe &motor_;
    std::vector<std::unique_ptr<NotaFiscal>> itens_;
};
