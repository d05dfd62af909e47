#pragma once
// The base of the fiscal-document engines: it owns the configuration and the security and
// transport facade, saves XML files, sends mail through the mail component, logs and raises the
// engine's errors, looks web-service addresses up in the services table and picks the schema
// file of a version from the schema folder.

#include "fiscal_engine/config/configuracoes.h"
#include "fiscal_engine/security/dfe_ssl.h"
#include "fiscal_model/dfe_exception.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The NF-e engine's own failures.
class EZARuNFeException : public EZARuDFeException {
public:
    using EZARuDFeException::EZARuDFeException;
};

// The mail component the engine sends documents with. Texts are UTF-8; a send that fails
// raises EZARuDFeException with the component's own message.
class TZARuMail {
public:
    virtual ~TZARuMail() = default;
    // Forgets recipients, subject, body and attachments.
    virtual void Limpar() = 0;
    virtual void AdicionarDestinatario(const std::string &endereco) = 0;
    virtual void AdicionarCopia(const std::string &endereco) = 0;
    virtual void AdicionarCopiaOculta(const std::string &endereco) = 0;
    virtual void AdicionarResponderPara(const std::string &endereco) = 0;
    virtual void DefinirAssunto(const std::string &assunto) = 0;
    // An HTML body; the component also sends it as plain text stripped of its tags.
    virtual void DefinirCorpo(const std::string &corpo) = 0;
    virtual void LimparAnexos() = 0;
    virtual void AnexarDados(const std::string &nomeArquivo, const std::string &dados) = 0;
    virtual void AnexarArquivo(const std::string &caminho) = 0;
    virtual void Enviar() = 0;
};

// The services table: INI text whose section and key names compare without regard to case and
// whose keys keep their file order.
class TTabelaServicos {
public:
    void Carregar(const std::vector<std::string> &linhas);
    bool SecaoExiste(const std::string &secao) const { return indice(secao) >= 0; }
    std::string Ler(const std::string &secao, const std::string &chave) const;
    // The keys of a section in file order, each with its value.
    const std::vector<std::pair<std::string, std::string>> *Chaves(const std::string &secao) const;
    size_t QuantidadeSecoes() const { return secoes_.size(); }

private:
    struct Secao {
        std::string nome;
        std::vector<std::pair<std::string, std::string>> chaves;
    };
    int indice(const std::string &secao) const;
    std::vector<Secao> secoes_;
};

// Where the engine shows a text to the user; the program registers its message box. Without
// one nothing is shown.
using TExibidorMensagem = std::function<void(const std::string &)>;
void Registrar_Exibidor_Mensagem(TExibidorMensagem exibidor);

class TZARuDFe {
public:
    using TCriarConfiguracoes = std::function<std::unique_ptr<TConfiguracoes>(TZARuDFe *)>;
    explicit TZARuDFe(const TCriarConfiguracoes &criar = {});
    virtual ~TZARuDFe();
    TZARuDFe(const TZARuDFe &) = delete;
    TZARuDFe &operator=(const TZARuDFe &) = delete;

    TConfiguracoes &ConfiguracoesDFe() { return *configuracoes_; }
    TDFeSSL &SSL() { return ssl_; }

    // The program folder, ending in a separator: the defaults of the folders and of the services
    // file are under it. The start-up gives it.
    std::string PastaPrograma;

    TZARuMail *MAIL() const { return mail_; }
    void SetMAIL(TZARuMail *mail) { mail_ = mail; }

    std::function<void()> OnStatusChange;
    std::function<void(const std::string &, bool &)> OnGerarLog;

    // A web-service request sent in the transport's stead: the envelope, address, action and
    // media type in; the answer, the HTTP status and an internal code (not zero: the send failed)
    // out.
    using TTransmitEvent =
        std::function<void(const std::string &dados, const std::string &url, const std::string &soapAction,
                           const std::string &mimeType, std::string &resposta, int &httpResultCode,
                           int &internalErrorCode)>;
    // Told of a failed send: retentar sends again, tratado drops the error so that the call goes
    // on with an empty answer; neither lets the error through.
    using TTransmitErrorEvent =
        std::function<void(int httpError, int internalError, const std::string &url, const std::string &dadosEnviados,
                           const std::string &soapAction, bool &retentar, bool &tratado)>;
    TTransmitEvent OnTransmit;
    TTransmitErrorEvent OnTransmitError;

    // Saves an XML text with the UTF-8 declaration; the folder is the file name's own, else
    // pasta, else PathSalvar. Raises "Erro ao salvar." (unless the log handler takes it).
    bool Gravar(const std::string &nomeArquivo, std::string conteudo, const std::string &pasta = {},
                bool conteudoEhUTF8 = true);

    // Sends one mail through the attached mail component.
    virtual void EnviarEmail(const std::string &para, const std::string &assunto, const std::vector<std::string> &mensagem,
                             const std::vector<std::string> &cc = {}, const std::vector<std::string> &anexos = {},
                             const std::string *stream = nullptr, const std::string &nomeStream = {},
                             const std::vector<std::string> &replyTo = {}, const std::vector<std::string> &cco = {});

    void FazerLog(const std::string &msg, bool &tratado);
    // A web-service log text no handler took, shown to the user when WebServices.Visualizar is
    // on (through the program's message box, when one is registered).
    void ExibirMensagem(const std::string &msg);
    // Logs "ERRO: " and the text (with the cause's message on a new line) and raises it.
    void GerarException(const std::string &msg, const std::exception *causa = nullptr);

    // The services table, filled once from WebServices.Params (loaded when empty).
    void CarregarIniParams(bool somenteSeNecessario = true);
    const TTabelaServicos &TabelaServicos() {
        CarregarIniParams(true);
        return tabela_;
    }
    std::string LerServicoChaveDeParams(const std::string &secao, const std::string &servico, double &versao);
    std::string LerDeParams(const std::string &secao, const std::string &servico, double &versao) {
        return LerServicoChaveDeParams(secao, servico, versao);
    }
    void LerServicoDeParams(const std::string &modelo, const std::string &uf, TdfeTipoAmbiente ambiente,
                            const std::string &servico, double &versao, std::string &url, std::string &servicoWSDL,
                            std::string &soapAction);
    void LerServicoDeParams(const std::string &modelo, const std::string &uf, TdfeTipoAmbiente ambiente,
                            const std::string &servico, double &versao, std::string &url);
    virtual double LerVersaoDeParams(const std::string &modelo, const std::string &uf, TdfeTipoAmbiente ambiente,
                                     const std::string &servico, double versaoBase);
    virtual std::string LerURLDeParams(const std::string &modelo, const std::string &uf, TdfeTipoAmbiente ambiente,
                                       const std::string &servico, double versaoBase);

    virtual std::string SchemaDoServico(const std::string &servico) const { return {}; }
    // The schema file of that base name at the version, or the highest one below it (the
    // version becomes the file's); empty when none. Raises when the folder holds no schema.
    virtual std::string ObterVersaoSchemaDisponivel(const std::string &base, double &versao);
    static std::string VersaoToStrSchema(double versao);
    static double StrToVersaoSchema(const std::string &texto);
    static std::string ExtrairVersaoDoNomeSchema(const std::string &arquivo);

    virtual std::string GetNomeModeloDFe() const { return {}; }
    virtual std::string GetNameSpaceURI() const { return {}; }

protected:
    // The facade takes the configuration's current values.
    void PassarConfiguracaoAoSSL();

private:
    TDFeSSL ssl_;
    std::unique_ptr<TConfiguracoes> configuracoes_;
    TZARuMail *mail_ = nullptr;
    TTabelaServicos tabela_;
    bool tabelaPreenchida_ = false;
    std::vector<std::string> schemas_;
    std::string pastaSchemasLida_;
};

// A version as the services table writes it: two decimals and a point ("4.00").
std::string VersaoComPonto(double versao);
// Whether the first 50 characters of a text declare UTF-8.
bool DeclaraUTF8(const std::string &texto);
inline constexpr const char *kDeclaracaoUTF8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// The text in UTF-8 with the declaration: a text that declares UTF-8 stays as it is, any other is
// read as Windows-1252 and gets the declaration in front.
std::string ConverterParaUTF8ComDeclaracao(const std::string &texto);
