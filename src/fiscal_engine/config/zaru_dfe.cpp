/*
 * Turns a service name, issuer section and version into a web address by searching an INI table
 * held in memory, following redirects between sections, and then lets the schema files on disk
 * settle the version. The table and the schema name list are filled on first use and kept in the
 * object, so later lookups see those copies until they are reloaded. Versions travel as in/out
 * doubles: the caller passes the highest one it accepts and gets back the one found. Saving,
 * mailing and message display sit beside this, and save failures pass through GerarException,
 * where a log handler may absorb the error.
 */
#include "fiscal_engine/config/zaru_dfe.h"

#include "fiscal_model/cp1252.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Versions compare in hundredths, as they are written.
long centesimos(double v) { return std::lround(v * 100.0); }

std::string aspas(const std::string &s) { return "\"" + s + "\""; }

bool iguaisSemCaixa(const std::string &a, const std::string &b) { return MaiusculasAscii(a) == MaiusculasAscii(b); }

} // namespace

// Always two decimals, so 3.1 becomes "3.10" and matches table keys and schema names as text.
std::string VersaoComPonto(double versao) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", versao);
    return b;
}

// Finds UTF-8 only after the word ENCODING, so a mention of it earlier in the text does not count.
// The test ignores ASCII case.
bool DeclaraUTF8(const std::string &texto) {
    const std::string ini = MaiusculasAscii(texto.substr(0, 50));
    const size_t enc = ini.find("ENCODING");
    return enc != std::string::npos && ini.find("UTF-8", enc) != std::string::npos;
}

std::string ConverterParaUTF8ComDeclaracao(const std::string &texto) {
    if (DeclaraUTF8(texto)) return texto;
    return std::string(kDeclaracaoUTF8) + Cp1252ParaUtf8(texto);
}

// ---------------------------------------------------------------- services table

void TTabelaServicos::Carregar(const std::vector<std::string> &linhas) {
    secoes_.clear();
    // Lines before the first section header have no owner and are dropped by the null test below.
    Secao *atual = nullptr;
    for (const std::string &bruta : linhas) {
        const std::string l = Aparar(bruta);
        if (l.empty() || l[0] == ';' || l[0] == '#') continue;
        if (l.front() == '[' && l.back() == ']') {
            const std::string nome = Aparar(l.substr(1, l.size() - 2));
            const int i = indice(nome);
            // A section name seen again reopens the earlier section, so its keys are merged
            // instead of making a second entry that lookups by name would never reach.
            if (i >= 0) {
                atual = &secoes_[static_cast<size_t>(i)];
            } else {
                // Growing the vector can move every section, so the pointer is taken again right
                // after the insertion; one kept from before would dangle.
                secoes_.push_back({nome, {}});
                atual = &secoes_.back();
            }
            continue;
        }
        const size_t igual = l.find('=');
        if (!atual || igual == std::string::npos) continue;
        const std::string chave = Aparar(l.substr(0, igual));
        const std::string valor = Aparar(l.substr(igual + 1));
        auto it = std::find_if(atual->chaves.begin(), atual->chaves.end(),
                               [&](const auto &p) { return iguaisSemCaixa(p.first, chave); });
        // A repeated key takes the later value but keeps its first position.
        if (it != atual->chaves.end()) it->second = valor;
        else atual->chaves.emplace_back(chave, valor);
    }
}

int TTabelaServicos::indice(const std::string &secao) const {
    for (size_t i = 0; i < secoes_.size(); ++i)
        if (iguaisSemCaixa(secoes_[i].nome, secao)) return static_cast<int>(i);
    return -1;
}

// Gives an empty text alike for an unknown section, an unknown key and a key with no value;
// callers that must tell a missing section apart use SecaoExiste.
std::string TTabelaServicos::Ler(const std::string &secao, const std::string &chave) const {
    const auto *c = Chaves(secao);
    if (!c) return {};
    for (const auto &p : *c)
        if (iguaisSemCaixa(p.first, chave)) return p.second;
    return {};
}

// The pointer looks into the table itself, so it holds only until the next Carregar; null means
// there is no such section.
const std::vector<std::pair<std::string, std::string>> *TTabelaServicos::Chaves(const std::string &secao) const {
    const int i = indice(secao);
    return i < 0 ? nullptr : &secoes_[static_cast<size_t>(i)].chaves;
}

// ---------------------------------------------------------------- engine

TZARuDFe::TZARuDFe(const TCriarConfiguracoes &criar) {
    // The factory receives this engine while it is still being constructed: the members exist, but
    // configuracoes_ is null until the factory returns.
    configuracoes_ = criar ? criar(this) : std::make_unique<TConfiguracoesNFe>(this);
    PassarConfiguracaoAoSSL();
}

TZARuDFe::~TZARuDFe() = default;

// Copies values once, with no link back, so a configuration change reaches the facade only through
// another call. When the constructor calls it, the virtual GetNameSpaceURI resolves to this
// class's empty answer; a derived engine's namespace arrives only with a call made after that.
void TZARuDFe::PassarConfiguracaoAoSSL() {
    TConfiguracoes &c = *configuracoes_;
    const TCertificadosConf &cert = c.Certificados;
    // An empty certificate source is not passed on, so the facade keeps whatever it already held
    // for it.
    if (!cert.URLPFX().empty()) ssl_.SetURLPFX(cert.URLPFX());
    if (!cert.ArquivoPFX().empty()) ssl_.SetArquivoPFX(cert.ArquivoPFX());
    if (!cert.DadosPFX().empty()) ssl_.SetDadosPFX(cert.DadosPFX());
    ssl_.NameSpaceURI = GetNameSpaceURI();
    if (!cert.NumeroSerie().empty()) ssl_.SetNumeroSerie(cert.NumeroSerie());
    ssl_.SetSenha(cert.Senha());
    ssl_.PastaCertificados = cert.PastaCertificados();
    ssl_.ArquivoCA = cert.ArquivoCA();
    const TWebServicesConf &w = c.WebServices;
    ssl_.ProxyHost = w.ProxyHost();
    ssl_.ProxyPass = w.ProxyPass();
    ssl_.ProxyPort = w.ProxyPort();
    ssl_.ProxyUser = w.ProxyUser();
    ssl_.TimeOut = w.TimeOut();
    ssl_.TimeOutPorThread = w.TimeOutPorThread();
    ssl_.SSLType = w.SSLType();
    const TGeralConf &g = c.GeralConf();
    ssl_.SetSSLCryptLib(g.SSLCryptLib());
    ssl_.SetSSLHttpLib(g.SSLHttpLib());
    ssl_.SetSSLXmlSignLib(g.SSLXmlSignLib());
}

bool TZARuDFe::Gravar(const std::string &nomeArquivo, std::string conteudo, const std::string &pasta,
                      bool conteudoEhUTF8) {
    try {
        const QFileInfo info(QString::fromStdString(nomeArquivo));
        const std::string nome = info.fileName().toStdString();
        if (nome.empty()) throw EZARuDFeException("Nome de arquivo não informado");
        // QFileInfo gives "." as the path of a bare name, which would hide pasta and PathSalvar;
        // the path is therefore taken only when the name contains a slash.
        std::string dir = nomeArquivo.find('/') != std::string::npos ? info.path().toStdString() : std::string();
        if (dir.empty()) dir = pasta;
        if (dir.empty()) dir = configuracoes_->ArquivosConf().PathSalvar();
        if (dir.back() != '/') dir += '/';

        conteudo = SubstituirTodos(std::move(conteudo), "<-><->", "");
        // Text flagged as UTF-8 without a declaration only gains one, since converting it from
        // Windows-1252 would encode its accents twice. Otherwise the converter decides: declared
        // text passes unchanged, the rest is converted.
        if (conteudoEhUTF8 && !DeclaraUTF8(conteudo)) conteudo = kDeclaracaoUTF8 + conteudo;
        else conteudo = ConverterParaUTF8ComDeclaracao(conteudo);

        if (!QDir().mkpath(QString::fromStdString(dir)))
            throw EZARuDFeException("Pasta não pôde ser criada: " + dir);
        // QSaveFile writes to a temporary file and replaces the target at commit, so a failure
        // midway leaves an earlier file intact. Commit also reports errors from the write above,
        // whose result is not tested.
        QSaveFile f(QString::fromStdString(dir + nome));
        if (!f.open(QIODevice::WriteOnly)) throw EZARuDFeException(f.errorString().toStdString());
        f.write(conteudo.data(), static_cast<qint64>(conteudo.size()));
        if (!f.commit()) throw EZARuDFeException(f.errorString().toStdString());
        return true;
    } catch (const std::exception &e) {
        // Throws again as the engine's error unless the log handler marks it as handled; only then
        // is false returned.
        GerarException("Erro ao salvar.", &e);
    }
    return false;
}

void TZARuDFe::EnviarEmail(const std::string &para, const std::string &assunto, const std::vector<std::string> &mensagem,
                           const std::vector<std::string> &cc, const std::vector<std::string> &anexos,
                           const std::string *stream, const std::string &nomeStream,
                           const std::vector<std::string> &replyTo, const std::vector<std::string> &cco) {
    if (!mail_) throw EZARuDFeException("Componente ZARuMail não associado");
    TZARuMail &m = *mail_;
    // The component is reused between sends, so the previous message's recipients and texts must
    // go before anything is added.
    m.Limpar();
    m.AdicionarDestinatario(para);
    m.DefinirAssunto(assunto);
    if (!mensagem.empty()) {
        std::string corpo;
        // Joins with CRLF between lines and none after the last.
        for (size_t i = 0; i < mensagem.size(); ++i) corpo += (i ? "\r\n" : "") + mensagem[i];
        m.DefinirCorpo(corpo);
    }
    m.LimparAnexos();
    if (stream) m.AnexarDados(nomeStream, *stream);
    for (const auto &a : anexos) m.AnexarArquivo(a);
    for (const auto &e : cc) m.AdicionarCopia(e);
    for (const auto &e : cco) m.AdicionarCopiaOculta(e);
    for (const auto &e : replyTo) m.AdicionarResponderPara(e);
    m.Enviar();
}

void TZARuDFe::FazerLog(const std::string &msg, bool &tratado) {
    // Reset here so that an empty message or an absent handler counts as not handled, whatever the
    // caller passed in.
    tratado = false;
    if (!msg.empty() && OnGerarLog) OnGerarLog(msg, tratado);
}

namespace {
TExibidorMensagem &exibidor() {
    // A local static is built on first use, so registering from another file's static initialiser
    // does not depend on initialisation order.
    static TExibidorMensagem e;
    return e;
}
}  // namespace

void Registrar_Exibidor_Mensagem(TExibidorMensagem e) { exibidor() = std::move(e); }

// Tests only for a text and a registered display; the Visualizar setting is not read here, so that
// choice belongs to the caller.
void TZARuDFe::ExibirMensagem(const std::string &msg) {
    if (!msg.empty() && exibidor()) exibidor()(msg);
}

// Can return normally when the log handler sets tratado, so code after a call must cope with going
// on.
void TZARuDFe::GerarException(const std::string &msg, const std::exception *causa) {
    std::string texto = msg;
    if (causa) texto += "\r\n" + std::string(causa->what());
    bool tratado = false;
    FazerLog("ERRO: " + texto, tratado);
    if (!tratado) throw EZARuDFeException(texto);
}

// ---------------------------------------------------------------- services lookup

void TZARuDFe::CarregarIniParams(bool somenteSeNecessario) {
    // Passing false rebuilds the table from Params as it stands; Params is read anew only if it is
    // empty.
    if (somenteSeNecessario && tabelaPreenchida_) return;
    TWebServicesConf &w = configuracoes_->WebServices;
    if (w.Params.empty()) w.LerParams();
    tabela_.Carregar(w.Params);
    tabelaPreenchida_ = true;
}

// Tries the exact version first, then the highest lower one, then the key without a version. Asked
// for 4.00 with keys for 2.00 and 3.10, it answers with 3.10 and sets versao to 3.10. With the
// unversioned key versao becomes 0, and with an unknown section it stays untouched.
std::string TZARuDFe::LerServicoChaveDeParams(const std::string &secao, const std::string &servico, double &versao) {
    CarregarIniParams(true);
    const auto *chaves = tabela_.Chaves(secao);
    if (!chaves) return {};
    const std::string prefixo = MaiusculasAscii(servico) + "_";
    const std::string exata = prefixo + VersaoComPonto(versao);
    std::string valor;
    double v = 0;
    for (const auto &p : *chaves)
        if (MaiusculasAscii(p.first) == exata && !p.second.empty()) {
            valor = p.second;
            v = versao;
        }
    if (v == 0) {
        for (const auto &p : *chaves) {
            const std::string k = MaiusculasAscii(p.first);
            // Other services' keys fail the prefix test, and a key whose remainder is not wholly a
            // number parses as 0 and is passed over below.
            if (k.rfind(prefixo, 0) != 0) continue;
            const double kv = StrToVersaoSchema(k.substr(prefixo.size()));
            if (kv > 0 && centesimos(kv) <= centesimos(versao) && kv > v) {
                v = kv;
                valor = p.second;
            }
        }
    }
    versao = v;
    return v > 0 ? valor : tabela_.Ler(secao, servico);
}

void TZARuDFe::LerServicoDeParams(const std::string &modelo, const std::string &uf, TdfeTipoAmbiente ambiente,
                                  const std::string &servico, double &versao, std::string &url,
                                  std::string &servicoWSDL, std::string &soapAction) {
    if (modelo.empty()) throw EZARuDFeException("ModeloDFe não pode ser vazio");
    if (uf.empty()) throw EZARuDFeException("UF não pode ser vazia");
    CarregarIniParams(true);
    const std::string recurso = aspas(configuracoes_->WebServices.ResourceName);
    std::string secao = modelo + "_" + uf + "_" + (ambiente == TdfeTipoAmbiente::taProducao ? "P" : "H");
    double w = versao;
    // The three lookups share w, so the version found for the address becomes the ceiling for the
    // WSDL and action lookups. The section's WSDL and SoapAction entries name other sections, not
    // the values themselves.
    auto buscar = [&] {
        url = LerServicoChaveDeParams(secao, servico, w);
        const std::string secWsdl = tabela_.Ler(secao, "WSDL");
        servicoWSDL = secWsdl.empty() ? std::string() : LerServicoChaveDeParams(secWsdl, servico, w);
        const std::string secSoap = tabela_.Ler(secao, "SoapAction");
        soapAction = secSoap.empty() ? std::string() : LerServicoChaveDeParams(secSoap, servico, w);
    };
    buscar();
    std::vector<std::string> visitadas;
    while (url.empty()) {
        // With A using B and B using A, the list holds both when A comes up again, and the lookup
        // raises instead of looping forever.
        for (const auto &s : visitadas)
            if (iguaisSemCaixa(s, secao))
                throw EZARuDFeException("Redirecionamento circular detectado: Sessão " + aspas(secao) + " no arquivo " +
                                        recurso);
        visitadas.push_back(secao);
        if (!tabela_.SecaoExiste(secao))
            throw EZARuDFeException("Sessão " + aspas(secao) + ", não encontrada no arquivo " + recurso);
        const std::string usar = tabela_.Ler(secao, "Usar");
        if (usar.empty())
            throw EZARuDFeException("URL para o serviço " + aspas(servico) + " não encontrada na sessão " + aspas(secao) +
                                    " no arquivo " + recurso);
        secao = usar;
        // The failed search may have lowered w, even to 0, so each redirect starts again from the
        // version requested.
        w = versao;
        buscar();
    }
    const std::string schema = SchemaDoServico(servico);
    if (!schema.empty()) {
        // The schema search starts from the requested version, not from w, and a schema found
        // overrides the table's version. If neither gives one, versao keeps the caller's value.
        double vs = versao;
        ObterVersaoSchemaDisponivel(schema, vs);
        if (vs > 0) w = vs;
    }
    if (w > 0) versao = w;
}

void TZARuDFe::LerServicoDeParams(const std::string &modelo, const std::string &uf, TdfeTipoAmbiente ambiente,
                                  const std::string &servico, double &versao, std::string &url) {
    std::string wsdl, soap;
    LerServicoDeParams(modelo, uf, ambiente, servico, versao, url, wsdl, soap);
}

double TZARuDFe::LerVersaoDeParams(const std::string &modelo, const std::string &uf, TdfeTipoAmbiente ambiente,
                                   const std::string &servico, double versaoBase) {
    std::string url;
    // The by-value versaoBase doubles as the in/out argument, so the caller's own variable is not
    // changed.
    LerServicoDeParams(modelo, uf, ambiente, servico, versaoBase, url);
    return versaoBase;
}

std::string TZARuDFe::LerURLDeParams(const std::string &modelo, const std::string &uf, TdfeTipoAmbiente ambiente,
                                     const std::string &servico, double versaoBase) {
    std::string url;
    LerServicoDeParams(modelo, uf, ambiente, servico, versaoBase, url);
    return url;
}

// ---------------------------------------------------------------- schemas

std::string TZARuDFe::VersaoToStrSchema(double versao) { return versao > 0 ? VersaoComPonto(versao) : std::string(); }

double TZARuDFe::StrToVersaoSchema(const std::string &texto) {
    const std::string t = Aparar(texto);
    if (t.empty()) return 0;
    char *fim = nullptr;
    const double v = std::strtod(t.c_str(), &fim);
    // The whole text must be a number: "4.00" gives 4, while "4.00a" gives 0, which callers treat
    // as no version.
    return fim && *fim == '\0' ? v : 0;
}

std::string TZARuDFe::ExtrairVersaoDoNomeSchema(const std::string &arquivo) {
    const size_t v = arquivo.find("_v");
    if (v == std::string::npos) return {};
    const size_t ext = arquivo.find(".xsd", v + 2);
    if (ext == std::string::npos) return arquivo.size() > v + 3 ? arquivo.substr(v + 2, arquivo.size() - v - 3) : std::string();
    // For "nfe_v4.00.xsd" the mark is at 3 and the extension at 9, so four characters from
    // position 5 give "4.00".
    return arquivo.substr(v + 2, ext - v - 2);
}

std::string TZARuDFe::ObterVersaoSchemaDisponivel(const std::string &base, double &versao) {
    if (base.empty()) return {};
    const std::string pasta = configuracoes_->ArquivosConf().PathSchemas();
    // The name list belongs to one folder; a changed setting empties it and forces a new listing.
    // Files added to the same folder after a successful listing are not noticed.
    if (pasta != pastaSchemasLida_) {
        schemas_.clear();
        pastaSchemasLida_ = pasta;
    }
    if (schemas_.empty()) {
        const QStringList nomes = QDir(QString::fromStdString(pasta)).entryList({QStringLiteral("*.xsd")}, QDir::Files, QDir::Name);
        for (const QString &n : nomes) schemas_.push_back(n.toStdString());
        std::sort(schemas_.begin(), schemas_.end());
        if (schemas_.empty()) throw EZARuDFeException("Nenhum arquivo de Schema encontrado na pasta: \n" + pasta);
    }
    // Version 0 asks for the plain name, "base.xsd", with no fallback to versioned files.
    const std::string candidato = base + (versao != 0 ? "_v" + VersaoToStrSchema(versao) : std::string()) + ".xsd";
    std::string escolhido;
    for (const auto &n : schemas_)
        if (iguaisSemCaixa(n, candidato)) {
            escolhido = n;
            break;
        }
    double v = escolhido.empty() ? 0 : versao;
    if (escolhido.empty() && versao > 0) {
        // The authorities name their files in their own letter case; the base names come from
        // the layouts' member names.
        const std::string prefixo = MaiusculasAscii(base + "_v");
        for (const auto &n : schemas_) {
            if (MaiusculasAscii(n).rfind(prefixo, 0) != 0) continue;
            const double nv = StrToVersaoSchema(ExtrairVersaoDoNomeSchema(n));
            // Keeps the highest version not above the request: with 2.00 and 3.10 on disk, a
            // request for 4.00 picks 3.10.
            if (nv > 0 && centesimos(nv) <= centesimos(versao) && nv > v) {
                v = nv;
                escolhido = n;
            }
        }
    }
    versao = v;
    // Joined without adding a separator, so PathSchemas has to end in one.
    return escolhido.empty() ? std::string() : pasta + escolhido;
}
