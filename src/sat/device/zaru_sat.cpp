/*
 * Drives a SAT device through a shared library loaded at run time and turns its replies into
 * documents, status and files. SetInicializado resolves the library's functions, and commands are
 * refused before that. A command runs through comando: iniciaComando draws a session number and
 * marks the device busy, the binding calls the library, and finalizaComando parses the reply into
 * Resposta and checks its session. A reply for another session can make verificarSessao query the
 * lost one, which re-enters comando. The sale, cancellation and status methods then read Resposta,
 * which holds the latest reply.
 */
#include "sat/device/zaru_sat.h"
#include "sat/device/biblioteca_sat.h"

#include "fiscal_model/cp1252.h"
#include "sat/device/sat_erro.h"
#include "fiscal_engine/espera_externa.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <utility>

namespace {

// The position in this table identifies a function: carregar stores its address in the same slot
// of fpFuncoes, and the enum below names the positions used by the commands. Inserting a name in
// the middle shifts those after it, so the enum must move with it.
const char *const kExports[] = {"AssociarAssinatura",  "AtivarSAT",          "AtualizarSoftwareSAT",
                                "BloquearSAT",         "CancelarUltimaVenda", "ComunicarCertificadoICPBRASIL",
                                "ConfigurarInterfaceDeRede", "ConsultarNumeroSessao", "ConsultarSAT",
                                "ConsultarStatusOperacional", "DesbloquearSAT", "EnviarDadosVenda",
                                "ExtrairLogs",         "TesteFimAFim",       "TrocarCodigoDeAtivacao",
                                "ConsultarUltimaSessaoFiscal"};
enum {
    iAtivarSAT = 1, iCancelarUltimaVenda = 4, iConsultarNumeroSessao = 7, iConsultarSAT = 8,
    iConsultarStatusOperacional = 9, iEnviarDadosVenda = 11, iConsultarUltimaSessaoFiscal = 15
};

// How many of the run's latest session numbers a new one must differ from.
constexpr size_t kSessoesLembradas = 64;

QString daCp1252(const QByteArray &b) {
    return QString::fromStdString(Cp1252ParaUtf8(std::string_view(b.constData(), static_cast<size_t>(b.size()))));
}
QByteArray paraCp1252(const QString &s) {
    const std::string u = s.toStdString();
    return QByteArray::fromStdString(Utf8ParaCp1252(u));
}
QString comBarra(const QString &p) { return p.isEmpty() || p.endsWith(u'/') ? p : p + u'/'; }

// The model and library path each initialised manager loaded.
std::map<const TZARuSAT *, std::pair<int, QString>> &carregadas() {
    // Keyed by the manager's address, so an entry must go when its manager is released or
    // destroyed; otherwise a later manager at the same address would find it.
    static std::map<const TZARuSAT *, std::pair<int, QString>> m;
    return m;
}

// The sale or cancellation text as the device takes it: UTF-8 with its declaration.
QByteArray emUtf8(const QString &texto) {
    // The usual XML declaration with version and UTF-8 encoding is 38 characters long, so the
    // first 50 are enough to find it, in any letter case. Adding a second declaration would make
    // the XML malformed.
    if (texto.left(50).toLower().contains(QRegularExpression(QStringLiteral("encoding.*utf-8"))))
        return texto.toUtf8();
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + texto.toUtf8();
}

} // namespace

// ---------------------------------------------------------------- binding

TZARuSATClass::TZARuSATClass(TZARuSAT *AOwner, QString modeloStr) : fpOwner(AOwner), fpModeloStr(std::move(modeloStr)) {
    if (!AOwner) throw EZARuSATErro("Essa Classe deve ser instanciada por TZARuSAT");
}

TZARuSATClass::~TZARuSATClass() { DesInicializar(); }

void TZARuSATClass::naoImplementada(const char *operacao) const {
    throw EZARuSATErro(QStringLiteral("Procedure: %1 \r\n não implementada para o SAT: %2\r\n\r\n"
                                      "Peça a inclusão deste recurso ao suporte do VelkaroFood,\r\n"
                                      "informando o modelo do seu SAT.")
                           .arg(QString::fromLatin1(operacao), fpModeloStr)
                           .toStdString());
}

void *TZARuSATClass::carregar(int indice) {
    if (fpFuncoes[indice]) return fpFuncoes[indice];
    const QString caminho = fpOwner->CaminhoBiblioteca();
    const QString nome = QString::fromLatin1(kExports[indice]);
    // A path with "/" is checked on disk to give a clear message; a bare name such as "libsat.so"
    // is left to dlopen, which searches the system's library folders.
    if (caminho.contains(u'/') && !QFileInfo::exists(caminho))
        throw EZARuSATErro(("Arquivo não encontrado: " + caminho).toStdString());
    if (!fpModulo || fpBiblioteca != caminho) {
        // DesInicializar empties the function slots as well as closing the library, because
        // addresses into a closed library must not be called.
        if (fpModulo) DesInicializar();
        fpModulo = dlopen(QFile::encodeName(caminho).constData(), RTLD_NOW | RTLD_LOCAL);
        fpBiblioteca = caminho;
    }
    // A failed dlopen is not reported by itself: the null module gives a null function, and the
    // error below covers both cases.
    void *f = fpModulo ? dlsym(fpModulo, kExports[indice]) : nullptr;
    fpFuncoes[indice] = f;
    if (!f)
        throw EZARuSATErro(QStringLiteral("Erro ao carregar a função: %1 na Biblioteca: %2").arg(nome, caminho).toStdString());
    return f;
}

void TZARuSATClass::Inicializar() {
    if (fpModeloStr == QLatin1String("Não Definido")) naoImplementada("LoadDLLFunctions");
    // The first missing function raises out of here, so SetInicializado does not reach the point
    // where the manager counts as initialised.
    for (int i = 0; i < kObrigatorias; ++i) carregar(i);
    try {
        carregar(iConsultarUltimaSessaoFiscal);
    } catch (const EZARuSATErro &) {
        // optional: the command alone fails when called
    }
}

void TZARuSATClass::DesInicializar() {
    if (fpModulo) dlclose(fpModulo);
    fpModulo = nullptr;
    fpBiblioteca.clear();
    std::fill(std::begin(fpFuncoes), std::end(fpFuncoes), nullptr);
}

bool TZARuSATClass::Resolvida(const char *nome) const {
    for (int i = 0; i < kTotal; ++i)
        if (qstrcmp(kExports[i], nome) == 0) return fpFuncoes[i] != nullptr;
    return false;
}

// Loads nothing, just hands out what Inicializar resolved. A null slot raises here instead of
// being called, which is how the optional function fails at its own command.
void *TZARuSATClass::funcao(int indice) const {
    if (fpModeloStr == QLatin1String("Não Definido")) naoImplementada(kExports[indice]);
    if (!fpFuncoes[indice])
        throw EZARuSATErro(QStringLiteral("Erro ao carregar a função: %1 na Biblioteca: %2")
                               .arg(QString::fromLatin1(kExports[indice]), fpOwner->CaminhoBiblioteca())
                               .toStdString());
    return fpFuncoes[indice];
}

// The library keeps its buffer; only a copy leaves here.
QByteArray TZARuSATClass::copiar(const char *r) const { return r ? QByteArray(r) : QByteArray(); }

namespace {

// A device command can take seconds: the window is told meanwhile. Only the library call itself
// goes to the runner (its arguments are ready, its reply copied there): the log, the settings and
// the files stay on the caller's thread.
template <class G> QByteArray naEspera(const TZARuSATClass &binding, G &&chamada) {
    // The lambda holds r and, through chamada, the caller's locals by reference, so the runner
    // must have finished the call before Aguardar_Externo returns. The copy is made inside the
    // lambda, while the library's buffer still holds this reply.
    QByteArray r;
    Aguardar_Externo(kAguardandoSAT, [&] { r = binding.Copia(chamada()); });
    return r;
}

} // namespace

QByteArray TZARuSATClass::codigo() const { return fpOwner->codigoDeAtivacao(); }

QByteArray TZARuSATClass::AtivarSAT(int subComando, const QByteArray &cnpj, int cUF) {
    using F = const char *(*)(int, int, const char *, const char *, int);
    // The cast must match the library's C signature argument for argument, as nothing checks it.
    // The function is fetched first, so a missing one raises before the activation code is asked
    // for. The code stays in a local because the pointer passed to the library points into it, and
    // the session is the one iniciaComando has just drawn. The other commands follow the same
    // pattern.
    auto f = reinterpret_cast<F>(funcao(iAtivarSAT));
    const QByteArray c = codigo();
    const int sessao = fpOwner->numeroSessao();
    return naEspera(*this, [&] { return f(sessao, subComando, c.constData(), cnpj.constData(), cUF); });
}

QByteArray TZARuSATClass::CancelarUltimaVenda(const QByteArray &chave, const QByteArray &dados) {
    using F = const char *(*)(int, const char *, const char *, const char *);
    auto f = reinterpret_cast<F>(funcao(iCancelarUltimaVenda));
    const QByteArray c = codigo();
    const int sessao = fpOwner->numeroSessao();
    return naEspera(*this, [&] { return f(sessao, c.constData(), chave.constData(), dados.constData()); });
}

QByteArray TZARuSATClass::ConsultarNumeroSessao(int cNumeroDeSessao) {
    using F = const char *(*)(int, const char *, int);
    auto f = reinterpret_cast<F>(funcao(iConsultarNumeroSessao));
    const QByteArray c = codigo();
    const int sessao = fpOwner->numeroSessao();
    return naEspera(*this, [&] { return f(sessao, c.constData(), cNumeroDeSessao); });
}

QByteArray TZARuSATClass::ConsultarSAT() {
    using F = const char *(*)(int);
    auto f = reinterpret_cast<F>(funcao(iConsultarSAT));
    const int sessao = fpOwner->numeroSessao();
    return naEspera(*this, [&] { return f(sessao); });
}

QByteArray TZARuSATClass::ConsultarStatusOperacional() {
    using F = const char *(*)(int, const char *);
    auto f = reinterpret_cast<F>(funcao(iConsultarStatusOperacional));
    const QByteArray c = codigo();
    const int sessao = fpOwner->numeroSessao();
    return naEspera(*this, [&] { return f(sessao, c.constData()); });
}

QByteArray TZARuSATClass::EnviarDadosVenda(const QByteArray &dados) {
    using F = const char *(*)(int, const char *, const char *);
    auto f = reinterpret_cast<F>(funcao(iEnviarDadosVenda));
    const QByteArray c = codigo();
    const int sessao = fpOwner->numeroSessao();
    return naEspera(*this, [&] { return f(sessao, c.constData(), dados.constData()); });
}

QByteArray TZARuSATClass::ConsultarUltimaSessaoFiscal() {
    using F = const char *(*)(int, const char *);
    auto f = reinterpret_cast<F>(funcao(iConsultarUltimaSessaoFiscal));
    const QByteArray c = codigo();
    const int sessao = fpOwner->numeroSessao();
    return naEspera(*this, [&] { return f(sessao, c.constData()); });
}

// ---------------------------------------------------------------- manager

bool Biblioteca_SAT_Alterada(const TZARuSAT &sat) {
    // Without a loaded library there is nothing to be out of date. For an initialised manager the
    // path is worked out again and compared with the recorded one, so a new Modelo or NomeDLL
    // shows at once.
    if (!sat.Inicializado()) return false;
    const auto i = carregadas().find(&sat);
    return i == carregadas().end() || i->second != std::pair<int, QString>(sat.Modelo, sat.CaminhoBiblioteca());
}

// The first binding has an undefined model and refuses its functions; SetInicializado puts a real
// one in its place. Linking the program's receipt here takes it from the manager that had it
// before.
TZARuSAT::TZARuSAT() : fsBinding(std::make_unique<TZARuSATClass>(this, QStringLiteral("Não Definido"))) {
    if (TZARuSATExtratoClass *e = Extrato_SAT_Do_Programa()) e->SetZARuSAT(this);
}

TZARuSAT::~TZARuSAT() {
    carregadas().erase(this);
    // Unlinks the receipt, which may outlive this manager and would otherwise keep a pointer to
    // it.
    Extrato = nullptr;
    fsBinding.reset();
}

TZARuSATLigacaoExtrato &TZARuSATLigacaoExtrato::operator=(TZARuSATExtratoClass *extrato) {
    // Both cases go through SetZARuSAT, which updates the two ends together; writing extrato_
    // alone would leave the receipt pointing to this manager.
    if (extrato) extrato->SetZARuSAT(&dono_);
    else if (extrato_) extrato_->SetZARuSAT(nullptr);
    return *this;
}

QString TZARuSAT::ModeloStr() const { return fsBinding->ModeloStr(); }

QString TZARuSAT::CaminhoBiblioteca() const {
    QString l = NomeDLL.trimmed();
    // A folder stands for the library inside it: "/opt/sat/", or "/opt/sat" when that folder
    // exists, becomes "/opt/sat/libsat.so". The disk is consulted on each call, and an empty name
    // stays empty.
    if (!l.isEmpty() && (l.endsWith(u'/') || QFileInfo(l).isDir())) l = comBarra(l) + QStringLiteral("libsat.so");
    return l;
}

// The code is asked from the handler each time and not kept in the manager; without a handler it
// is empty.
QByteArray TZARuSAT::codigoDeAtivacao() const {
    QByteArray c;
    if (OnGetcodigoDeAtivacao) OnGetcodigoDeAtivacao(c);
    return c;
}

QByteArray TZARuSAT::signAC() const {
    QByteArray c;
    if (OnGetsignAC) OnGetsignAC(c);
    return c;
}

void TZARuSAT::SetInicializado(bool valor) {
    if (!valor) {
        // Turning off twice does nothing the second time. The reply, status and network data are
        // cleared below because they describe the device just released.
        if (!fsInicializado) return;
        fsBinding->DesInicializar();
        carregadas().erase(this);
        DoLog(QStringLiteral("ZARuSAT.DesInicializado"));
        fsInicializado = false;
        Status.Clear();
        Resposta.Clear();
        Rede.Clear();
        return;
    }
    if (fsInicializado) return;
    if (Modelo == satNenhum) throw EZARuSATErro("Modelo de SAT não definido");
    if (Modelo == mfe_Integrador_XML) throw EZARuSATErro("Componente ZARuIntegrador não atribuido a ZARuSAT");
    if (Modelo != satDinamico_cdecl && Modelo != satDinamico_stdcall) throw EZARuSATErro("Modelo de SAT não definido");
    // The binding is rebuilt when the model has changed. Both dynamic models use the same class
    // and the same calls; here they differ in the name shown in messages.
    if (fsModeloBinding != Modelo) {
        fsBinding = std::make_unique<TZARuSATClass>(
            this, Modelo == satDinamico_cdecl ? QStringLiteral("Emulador_SAT_Dinamico_cdecl") : QStringLiteral("Emulador_SAT_Dinamico"));
        fsModeloBinding = Modelo;
    }
    fsBinding->Inicializar();
    // Recorded after Inicializar has succeeded, with the values used for loading, so that
    // Biblioteca_SAT_Alterada can later compare them with the settings.
    carregadas()[this] = {Modelo, CaminhoBiblioteca()};
    DoLog(QStringLiteral("ZARuSAT.Inicializado"));
    fsInicializado = true;
    fsAguardandoResposta = false;
    // This is a device command, so it needs the initialised flag set and the busy flag cleared
    // above. The version read replaces the setting, and later initialisations do not ask again. If
    // the query raises, the manager stays initialised.
    if (Config.infCFe_versaoDadosEnt <= 0) Config.infCFe_versaoDadosEnt = VerificarVersaoSAT(0);
}

void TZARuSAT::gerarNumeroSessao() {
    int n;
    // Draws from 0 to 999998 until the number is not among the remembered ones. With at most 64 of
    // them the loop rarely repeats, and a late reply to a recent command cannot carry the new
    // number.
    do {
        n = static_cast<int>(QRandomGenerator::global()->bounded(999999));
    } while (std::find(fsSessoesRecentes.begin(), fsSessoesRecentes.end(), n) != fsSessoesRecentes.end());
    fsSessoesRecentes.push_back(n);
    if (fsSessoesRecentes.size() > kSessoesLembradas) fsSessoesRecentes.pop_front();
    fsNumeroSessao = n;
}

void TZARuSAT::iniciaComando() {
    if (!fsInicializado) throw EZARuSATErro("ZARuSAT não foi inicializado corretamente");
    // One command at a time: a second one, for instance from an event handled during the wait,
    // would replace fsNumeroSessao while the first still needs it to check its reply.
    if (fsAguardandoResposta)
        throw EZARuSATErro(QStringLiteral("SAT ocupado!\r\nAguardando resposta da sessão %1").arg(fsNumeroSessao).toStdString());
    // Zero marks an ordinary command; ConsultarNumeroSessao sets it afterwards to the session it
    // looks for. A value left from an earlier query would make verificarSessao accept the wrong
    // reply.
    fsSessaoAVerificar = 0;
    gerarNumeroSessao();
    fsRespostaComando.clear();
    QString l = QStringLiteral("NumeroSessao: %1").arg(fsNumeroSessao);
    if (!fsComandoLog.isEmpty()) l += QStringLiteral(" - Comando: ") + fsComandoLog;
    DoLog(l);
    fsAguardandoResposta = true;
}

void TZARuSAT::finalizaComando(const QByteArray &resposta) {
    fsRespostaComando = Config.PaginaDeCodigo == 65001 ? QString::fromUtf8(resposta) : daCp1252(resposta);
    // Released before the session check, because a recovery query starts a new command and
    // iniciaComando refuses one while the flag is set.
    fsAguardandoResposta = false;
    fsComandoLog.clear();
    QString l = QStringLiteral("NumeroSessao: %1").arg(fsNumeroSessao);
    if (!fsRespostaComando.isEmpty()) l += QStringLiteral(" - Resposta:") + fsRespostaComando;
    DoLog(l);
    Resposta.SetRetornoStr(fsRespostaComando);
    // The error count restarts when the session is accepted. After a recovery query it is left
    // alone here, since the nested finalizaComando has already dealt with it.
    if (!verificarSessao()) fsErrosSessaoCount = 0;
}

// Returns true when it has sent a recovery query, false when the reply is accepted. Example:
// 111111 is sent and 222222 comes back, so session 111111 is queried under a new number, say
// 333333. A reply naming 111111 is then the lost one and is accepted; one naming 333333 answers
// the query itself.
bool TZARuSAT::verificarSessao() {
    const int R = Resposta.numeroSessao, S = fsNumeroSessao, V = fsSessaoAVerificar;
    if (R == S) {
        // The query was answered under its own number with code 11003 while a recovery is under
        // way (V set and errors counted), so the lost session has no reply to give and the command
        // fails.
        if (Resposta.codigoDeRetorno == 11003 && V > 0 && fsErrosSessaoCount > 0)
            throw EZARuSATErro(QStringLiteral("ERRO: SAT nao respondeu a sessao [%1]").arg(V).toStdString());
        return false;
    }
    if (V > 0 && R == V) {
        DoLog(QStringLiteral("   Sessao [%1] recuperada com sucesso").arg(V));
        return false;
    }
    // A repeated recovery keeps asking for the session first lost, not for the number of the
    // previous query.
    const int Q = V == 0 ? S : V;
    const QString M = QStringLiteral("ERRO: Sessao retornada pelo SAT [%1], diferente da enviada [%2].").arg(R).arg(S);
    DoLog(QStringLiteral("   ") + M);
    if (!ValidarNumeroSessaoResposta) return false;
    ++fsErrosSessaoCount;
    // With NumeroTentativasValidarSessao at 3, the first three mismatches each send a query and
    // the fourth raises. The count is a member because every query passes through here again, one
    // level deeper; it is reset before raising so the next command starts afresh.
    if (fsErrosSessaoCount > NumeroTentativasValidarSessao) {
        fsErrosSessaoCount = 0;
        throw EZARuSATErro(M.toStdString());
    }
    DoLog(QStringLiteral("   Consultando Sessao [%1], tentativa: %2").arg(Q).arg(fsErrosSessaoCount));
    ConsultarNumeroSessao(Q);
    return true;
}

template <class F> QString TZARuSAT::comando(const QString &log, F &&chamada) {
    fsComandoLog = log;
    try {
        iniciaComando();
    } catch (...) {
        // The command did not start, so its text must not stay behind for the log line of a later
        // one.
        fsComandoLog.clear();
        throw;
    }
    QByteArray r;
    try {
        r = chamada();
    } catch (...) {
        // An empty reply closes the command and releases the busy flag; without this, later
        // commands would be refused as if the device were still working.
        finalizaComando({});
        throw;
    }
    finalizaComando(r);
    // A recovery query may have replaced RespostaComando; the command still answers its own reply.
    return Config.PaginaDeCodigo == 65001 ? QString::fromUtf8(r) : daCp1252(r);
}

QString TZARuSAT::AtivarSAT(int subComando, const QString &CNPJ, int cUF) {
    // The log and the library both receive the CNPJ without punctuation, so "12.345/0001" goes out
    // as "123450001".
    QString digitos;
    for (QChar c : CNPJ)
        if (c.isDigit()) digitos += c;
    const QString log = QStringLiteral("AtivarSAT( %1, %2, %3 )").arg(subComando).arg(digitos).arg(cUF);
    return comando(log, [&] { return fsBinding->AtivarSAT(subComando, digitos.toLatin1(), cUF); });
}

QString TZARuSAT::EnviarDadosVenda(const QString &dadosVendaBruto) {
    const QString dadosVenda = dadosVendaBruto.trimmed();
    if (dadosVenda.isEmpty()) throw EZARuSATErro("Parâmetro: \"dadosVenda\" não informado");
    const QByteArray dados = emUtf8(dadosVenda);
    const QString r = comando(QStringLiteral("EnviarDadosVenda( ") + dadosVenda + QStringLiteral(" )"), [&] {
        // Saved inside the command because the file name carries the session number, which exists
        // once iniciaComando has run: prefix, time stamp, "-" and six digits, as in "-000123",
        // then "-env.xml". A file that cannot be written in full raises before the sale reaches
        // the device.
        if (ConfigArquivos.SalvarEnvio) {
            const QString nome = CalcCFeNomeArq(ConfigArquivos.PastaEnvio(),
                                                ConfigArquivos.PrefixoArqCFe +
                                                    QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
                                                    QStringLiteral("-%1").arg(fsNumeroSessao, 6, 10, QLatin1Char('0')),
                                                QStringLiteral("-env"), QStringLiteral(".xml"));
            QFile f(nome);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size())
                throw EZARuSATErro(("Não foi possível gravar " + nome).toStdString());
            DoLog(QStringLiteral("  Gravando XML Venda enviado: ") + nome);
        }
        DoLog(QStringLiteral("  Inicio do Envio"));
        QElapsedTimer t;
        t.start();
        QByteArray resp = fsBinding->EnviarDadosVenda(dados);
        DoLog(QStringLiteral("  Tempo de Processamento: %1 segundos").arg(t.nsecsElapsed() / 1e9, 0, 'f', 3));
        return resp;
    });
    // Reads Resposta and not r: after a recovery Resposta holds the recovered reply, which carries
    // the CF-e, while r is still the first one.
    decodificarVenda();
    return r;
}

void TZARuSAT::decodificarVenda() {
    // Just code 6000 brings a sale document, so other replies leave CFe as it was.
    // ConsultarNumeroSessao also calls this for whatever reply it gets.
    if (Resposta.codigoDeRetorno != 6000) return;
    if (Resposta.RetornoLst.size() <= 6) throw EZARuSATErro("Resposta do SAT incompleta: falta o CF-e");
    QByteArray xml = QByteArray::fromBase64(Resposta.RetornoLst.at(6).toLatin1());
    // A document that arrives without an XML declaration gets one before it is parsed.
    const int a = xml.indexOf("<?");
    if (a < 0 || xml.indexOf("?>", a) < 0) xml.prepend("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    CFe.SetAsXMLString(xml.toStdString());
    if (ConfigArquivos.SalvarCFe) {
        // Named after parsing, since the folder depends on the issuer and date of the CF-e and the
        // file name on its ID, all taken from the document just received.
        const QString nome = CalcCFeNomeArq(ConfigArquivos.PastaCFeVenda(), QString(), QString(), QStringLiteral(".xml"));
        CFe.SaveToFile(nome.toStdString());
        DoLog(QStringLiteral("  Gravando XML Venda recebido: ") + nome);
    }
}

QString TZARuSAT::CancelarUltimaVenda(const QString &chaveBruta, const QString &dadosBrutos) {
    const QString log = QStringLiteral("CancelarUltimaVenda( ") + chaveBruta + QStringLiteral(", ") + dadosBrutos + QStringLiteral(" )");
    const QString chave = chaveBruta.trimmed();
    if (chave.isEmpty()) throw EZARuSATErro("Parâmetro: \"chave\" não informado");
    const QString dadosTxt = dadosBrutos.trimmed();
    if (dadosTxt.isEmpty()) throw EZARuSATErro("Parâmetro: \"dadosCancelamento\" não informado");
    const QByteArray dados = emUtf8(dadosTxt);
    // Saved before the command starts, as this name uses the cancellation document and not the
    // session number. A failed write raises here and nothing is sent.
    if (ConfigArquivos.SalvarEnvio) {
        const QString nome = CalcCFeCancNomeArq(ConfigArquivos.PastaEnvio(), QString(), QStringLiteral("-env"), QStringLiteral(".xml"));
        QFile f(nome);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size())
            throw EZARuSATErro(("Não foi possível gravar " + nome).toStdString());
        DoLog(QStringLiteral("  Gravando XML Cancelamento enviado: ") + nome);
    }
    const QString r = comando(log, [&] { return fsBinding->CancelarUltimaVenda(chave.toLatin1(), dados); });
    decodificarCancelamento();
    return r;
}

void TZARuSAT::decodificarCancelamento() {
    // The counterpart of decodificarVenda for code 7000. The two codes exclude each other, so
    // ConsultarNumeroSessao can call both and at most one acts.
    if (Resposta.codigoDeRetorno != 7000) return;
    if (Resposta.RetornoLst.size() <= 6) throw EZARuSATErro("Resposta do SAT incompleta: falta o CF-e de cancelamento");
    const QByteArray xml = QByteArray::fromBase64(Resposta.RetornoLst.at(6).toLatin1());
    CFeCanc.SetAsXMLString(xml.toStdString());
    if (ConfigArquivos.SalvarCFeCanc) {
        const QString nome =
            CalcCFeCancNomeArq(ConfigArquivos.PastaCFeCancelamento(), QString(), QString(), QStringLiteral(".xml"));
        CFeCanc.SaveToFile(nome.toStdString());
        DoLog(QStringLiteral("  Gravando XML Cancelamento recebido: ") + nome);
    }
}

QString TZARuSAT::ConsultarNumeroSessao(int cNumeroDeSessao) {
    // The wrapper's result is dropped on purpose: if this query needs another one to find the
    // session, the nested call's reply is the useful one, and fsRespostaComando holds it.
    comando(QStringLiteral("ConsultarNumeroSessao( %1 )").arg(cNumeroDeSessao), [&] {
        // Set once the command has drawn its own session number.
        fsSessaoAVerificar = cNumeroDeSessao;
        return fsBinding->ConsultarNumeroSessao(cNumeroDeSessao);
    });
    decodificarVenda();
    decodificarCancelamento();
    return fsRespostaComando;
}

QString TZARuSAT::ConsultarStatusOperacional() {
    const QString r = comando(QStringLiteral("ConsultarStatusOperacional"), [&] { return fsBinding->ConsultarStatusOperacional(); });
    // Any other code returns before Status and Rede are touched, so they still show the last
    // successful query.
    if (Resposta.codigoDeRetorno != 10000) return r;
    const QStringList &l = Resposta.RetornoLst;
    // A missing element raises in the middle of the assignments, leaving Status and Rede partly
    // filled; they should not be read after this fails.
    auto at = [&](int i) -> QString {
        if (i >= l.size()) throw EZARuSATErro("Resposta do SAT incompleta: falta o elemento " + std::to_string(i));
        return l.at(i);
    };
    Status.Clear();
    Status.NSERIE = at(5);
    bool ok = false;
    Rede.tipoLan = StrToTipoLan(ok, at(6).toStdString());
    Rede.lanIP = at(7).toStdString();
    Status.LAN_MAC = at(8);
    Rede.lanMask = at(9).toStdString();
    Rede.lanGW = at(10).toStdString();
    Rede.lanDNS1 = at(11).toStdString();
    Rede.lanDNS2 = at(12).toStdString();
    Status.STATUS_LAN = StrToStatusLan(at(13));
    Status.NIVEL_BATERIA = StrToNivelBateria(at(14));
    Status.MT_TOTAL = at(15);
    Status.MT_USADA = at(16);
    Status.DH_ATUAL = StrToDataHoraStatus(at(17));
    Status.VER_SB = at(18);
    Status.VER_LAYOUT = at(19);
    Status.ULTIMO_CFe = at(20);
    Status.LISTA_INICIAL = at(21);
    int i = 22;
    // Replies come with or without the final list number. With 28 elements it is at 22 and the
    // operation state at 27; with 27 elements it is absent, the dates start at 22 and the state is
    // at 26.
    if (l.size() >= 28) Status.LISTA_FINAL = at(i++);
    Status.DH_CFe = StrToDataHoraStatus(at(i++));
    Status.DH_ULTIMA = StrToDataHoraStatus(at(i++));
    Status.CERT_EMISSAO = StrToDataHoraStatus(at(i++));
    Status.CERT_VENCIMENTO = StrToDataHoraStatus(at(i++));
    const QString est = at(i).trimmed();
    bool numero = !est.isEmpty() && std::all_of(est.begin(), est.end(), [](QChar c) { return c.isDigit(); });
    // The state comes as a number or as text. Numbers are clamped to the enum's range, so "2" is
    // opBLOQUEIO_CONTRIBUINTE and "7" becomes 4, opBLOQUEIO_DESATIVACAO.
    Status.ESTADO_OPERACAO = numero ? static_cast<TZARuSATEstadoOperacao>(std::clamp(est.toInt(), 0, 4)) : StrToEstadoOperacao(est);
    return r;
}

double TZARuSAT::VerificarVersaoSAT(double VersaoLayout) {
    // The version comes from a fresh status query, which also refreshes Status and Rede. A
    // VersaoLayout of 0 skips the comparison and just returns what the device reports.
    ConsultarStatusOperacional();
    if (Resposta.codigoDeRetorno != 10000) throw EZARuSATErro("VerificarVersaoSAT: Erro ao ConsultarStatusOperacional");
    QString v = Status.VER_LAYOUT.trimmed();
    // A decimal comma is accepted: "0,07" reads as 0.07. An empty or unreadable text becomes -1
    // and is refused below together with zero.
    v.replace(u',', u'.');
    bool ok = false;
    double versao = v.toDouble(&ok);
    if (!ok) versao = -1;
    if (versao <= 0) throw EZARuSATErro("VerificarVersaoSAT: Falha ao ler versão do SAT");
    if (VersaoLayout > 0 && versao < VersaoLayout)
        throw EZARuSATErro(QStringLiteral("VerificarVersaoSAT: SAT não suporta a versão [%1]").arg(VersaoLayout, 0, 'f', 2).toStdString());
    return versao;
}

void TZARuSAT::InicializaCFe(dfeCFe::TCFe *ACFe) {
    dfeCFe::TCFe &c = ACFe ? *ACFe : CFe;
    // Starts from an empty document, so whatever the CF-e held is lost. The settings are copied:
    // changing Config afterwards does not reach a CF-e already prepared.
    c.Clear();
    c.ide.CNPJ = Config.ide_CNPJ.toStdString();
    c.ide.tpAmb = Config.ide_tpAmb;
    c.ide.numeroCaixa = Config.ide_numeroCaixa;
    c.ide.signAC = signAC().toStdString();
    c.ide.modelo = 59;
    c.Emit.CNPJ = Config.emit_CNPJ.toStdString();
    c.Emit.IE = Config.emit_IE.toStdString();
    c.Emit.IM = Config.emit_IM.toStdString();
    c.Emit.cRegTrib = Config.emit_cRegTrib;
    c.Emit.cRegTribISSQN = Config.emit_cRegTribISSQN;
    c.Emit.indRatISSQN = Config.emit_indRatISSQN;
    c.infCFe.versaoDadosEnt = Currency::fromDouble(Config.infCFe_versaoDadosEnt);
}

void TZARuSAT::CFe2CFeCanc() {
    // Built from the sale in CFe, which must therefore still be the one to cancel. The issuer is
    // not copied here; while it is empty, CalcPath uses the configured CNPJ for the folder.
    CFeCanc.Clear();
    CFeCanc.infCFe.versao = CFe.infCFe.versao.toDouble();
    CFeCanc.infCFe.chCanc = PrefixoCFe().toStdString() + CFe.infCFe.ID;
    CFeCanc.infCFe.SetdEmi(CFe.ide.dEmi());
    CFeCanc.infCFe.SethEmi(CFe.ide.hEmi());
    CFeCanc.ide.CNPJ = CFe.ide.CNPJ;
    CFeCanc.ide.signAC = CFe.ide.signAC;
    CFeCanc.ide.numeroCaixa = CFe.ide.numeroCaixa;
    CFeCanc.Dest.CNPJCPF = CFe.Dest.CNPJCPF;
}

QString TZARuSAT::CalcCFeNomeArq(const QString &Pasta, QString NomeArquivo, const QString &Sufixo, const QString &Extensao) {
    const QString pasta = ConfigArquivos.CalcPath(Pasta, QString::fromStdString(CFe.Emit.CNPJ), CFe.ide.dEmi());
    // CalcPath creates nothing, so the folders are made here; asking for a name already changes
    // the disk.
    if (!pasta.isEmpty()) QDir().mkpath(pasta);
    if (NomeArquivo.isEmpty()) NomeArquivo = ConfigArquivos.PrefixoArqCFe + QString::fromStdString(CFe.infCFe.ID);
    return pasta + NomeArquivo + Sufixo + Extensao;
}

QString TZARuSAT::CalcCFeCancNomeArq(const QString &Pasta, QString NomeArquivo, const QString &Sufixo, const QString &Extensao) {
    const QString pasta = ConfigArquivos.CalcPath(Pasta, QString::fromStdString(CFeCanc.Emit.CNPJ), CFeCanc.ide.dEmi());
    if (!pasta.isEmpty()) QDir().mkpath(pasta);
    if (NomeArquivo.isEmpty()) {
        // Before the device replies the cancellation has no ID of its own, so the sent file takes
        // the digits of the key being cancelled: "CFe3524" gives "3524". The received file uses
        // the new ID.
        QString id = QString::fromStdString(CFeCanc.infCFe.ID);
        if (id.isEmpty())
            for (char c : CFeCanc.infCFe.chCanc)
                if (c >= '0' && c <= '9') id += QLatin1Char(c);
        NomeArquivo = ConfigArquivos.PrefixoArqCFeCanc + id;
    }
    return pasta + NomeArquivo + Sufixo + Extensao;
}

void TZARuSAT::ImprimirExtrato() {
    if (!Extrato) throw EZARuSATErro("Nenhum componente \"ZARuSATExtrato\" associado");
    // An empty ID means that no authorised sale has been loaded, and the receipt would have
    // nothing to show.
    if (CFe.infCFe.ID.empty()) throw EZARuSATErro("Nenhum CFe carregado na memória");
    Extrato->ImprimirExtrato(&CFe);
}

void TZARuSAT::ImprimirExtratoCancelamento() {
    if (!Extrato) throw EZARuSATErro("Nenhum componente \"ZARuSATExtrato\" associado");
    // One of the two IDs is enough, though both documents are passed, so the receipt may get one
    // that is still empty.
    if (CFeCanc.infCFe.ID.empty() && CFe.infCFe.ID.empty()) throw EZARuSATErro("Nenhum CFeCanc ou CFe carregado na memória");
    Extrato->ImprimirExtratoCancelamento(&CFe, &CFeCanc);
}

void TZARuSAT::DoLog(const QString &linha) {
    // The handler sees each line first and can set tratado to keep it out of the file; otherwise
    // the line goes to both.
    bool tratado = false;
    if (OnGravarLog) OnGravarLog(linha, tratado);
    if (tratado || ArqLOG.isEmpty()) return;
    QFile f(ArqLOG);
    // A log that cannot be opened is skipped silently, so logging trouble does not stop a sale.
    // The file is opened and closed for each line.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write(paraCp1252(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm:ss:zzz")) + QStringLiteral(" - ") +
                       linha + QStringLiteral("\r\n")));
}
