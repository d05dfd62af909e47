/*
 * Turns print, mail and set-up requests from the rest of the program into calls on the fiscal
 * components. The print methods draw nothing: they end in a layout function held in a function
 * static, so the Registrar_Layout functions must run before the first print, which otherwise
 * throws. The set-up functions read the settings file and fill the NF-e engines, the SAT and the
 * scale, some by position in the scale lists. The mail adapter gathers attachments and hands them
 * to TEmail only at the send. The registered layouts and the engine pointer are state shared by
 * the whole process, with no locking.
 */
#include "shell/inicio/configuracao_fiscal.h"
#include "shell/inicio/comunicacao_sat.h"

#include "fiscal_model/fiscal_utils.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/email.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"

#include <QFile>


namespace {
[[noreturn]] void impressaoIndisponivel() {
    throw EZARuDFeException("Impressão do documento fiscal ainda não disponível nesta versão.");
}

// Not owned here. Whoever passes a structure to Definir_Motores_Fiscais keeps it alive until it
// passes another one or nullptr; readers must expect null before that.
const TMotoresFiscais *g_motores = nullptr;
} // namespace

namespace {
// A function static is built at its first use, so a registration made while other static objects
// are still being built finds it ready.
TLayoutDANFCe &layoutDanfce() {
    static TLayoutDANFCe layout;
    return layout;
}

// A dot counts only after the last separator of either kind: "C:\v1.2\nota" has no extension,
// "nota.pdf" has one. With neither dot nor separator both searches give -1, and -1 > -1 is false.
bool temExtensao(const QString &nome) {
    const int barra = std::max(nome.lastIndexOf(QLatin1Char('/')), nome.lastIndexOf(QLatin1Char('\\')));
    return nome.lastIndexOf(QLatin1Char('.')) > barra;
}
} // namespace

void Registrar_Layout_DANFCe(TLayoutDANFCe layout) { layoutDanfce() = std::move(layout); }

// Every print of the receipt ends here, the cancellation and stream variants included. Those two
// pass their extra state through members (Cancelada, StreamPDF), which the layout reads from the
// component it receives.
void TZARuNFeDANFCeFortes::imprimir(NotaFiscal *nota, TModoDANFCe modo, bool pdf) {
    // Calling an empty std::function would throw std::bad_function_call; this test gives the
    // operator a readable message instead.
    if (!layoutDanfce()) impressaoIndisponivel();
    layoutDanfce()(*this, nota, modo, pdf);
}

void TZARuNFeDANFCeFortes::ImprimirDANFE(NotaFiscal *nota) { imprimir(nota, TModoDANFCe::Venda, false); }
void TZARuNFeDANFCeFortes::ImprimirDANFEPDF(NotaFiscal *nota) { imprimir(nota, TModoDANFCe::Venda, true); }
void TZARuNFeDANFCeFortes::ImprimirDANFEResumido(NotaFiscal *nota) { imprimir(nota, TModoDANFCe::Resumido, false); }
void TZARuNFeDANFCeFortes::ImprimirDANFEResumidoPDF(NotaFiscal *nota) { imprimir(nota, TModoDANFCe::Resumido, true); }
void TZARuNFeDANFCeFortes::ImprimirEVENTO() { ImprimirDANFECancelado(nullptr); }
void TZARuNFeDANFCeFortes::ImprimirEVENTOPDF(NotaFiscal *nota) { imprimirCancelado(nota, true); }
void TZARuNFeDANFCeFortes::ImprimirDANFECancelado(NotaFiscal *nota) { imprimirCancelado(nota, false); }

// The layout learns that the PDF goes to memory by finding StreamPDF() non-null. The pointer
// refers to the caller's string, so it is dropped on the exception path too; left set, a later
// print to a file would see a string that may no longer exist.
void TZARuNFeDANFCeFortes::imprimirNoStream(std::string &stream, const std::function<void()> &impressao) {
    streamPdf_ = &stream;
    try {
        impressao();
    } catch (...) {
        streamPdf_ = nullptr;
        throw;
    }
    streamPdf_ = nullptr;
}

void TZARuNFeDANFCeFortes::ImprimirDANFEPDF(std::string &stream, NotaFiscal *nota) {
    imprimirNoStream(stream, [&] { imprimir(nota, TModoDANFCe::Venda, true); });
}
void TZARuNFeDANFCeFortes::ImprimirDANFEResumidoPDF(std::string &stream, NotaFiscal *nota) {
    imprimirNoStream(stream, [&] { imprimir(nota, TModoDANFCe::Resumido, true); });
}
void TZARuNFeDANFCeFortes::ImprimirEVENTOPDF(std::string &stream, NotaFiscal *nota) {
    imprimirNoStream(stream, [&] { imprimirCancelado(nota, true); });
}

// The flag has to be set before the layout runs and cleared when it throws, or the next ordinary
// sale would print with Cancelada still on. In the stream variant this clean-up runs first, then
// the one of imprimirNoStream.
void TZARuNFeDANFCeFortes::imprimirCancelado(NotaFiscal *nota, bool pdf) {
    Cancelada = true;
    try {
        imprimir(nota, TModoDANFCe::Cancelamento, pdf);
    } catch (...) {
        Cancelada = false;
        throw;
    }
    Cancelada = false;
}

// The default folder is worked out at each reading and not stored, so pathPdf_ keeps what was set.
// The result ends in a separator in each case, and a file name can be appended directly.
QString TZARuNFeDANFCeFortes::PathPDF() const {
    QString p = pathPdf_.trimmed();
    // The folder the layout was designed with on Windows means "the usual place" here.
    if (p.isEmpty() || p.compare(QLatin1String("c:\\temp\\"), Qt::CaseInsensitive) == 0)
        return Caminho_Programa(QStringLiteral("PDF")) + QLatin1Char('/');
    if (!p.endsWith(QLatin1Char('/')) && !p.endsWith(QLatin1Char('\\'))) p += QLatin1Char('/');
    return p;
}

// Splits a full file name in two: "/tmp/nota.pdf" gives the name "nota.pdf" and the folder
// "/tmp/". A folder whose last part holds a dot must come with its final separator, otherwise that
// part is taken as the file name.
void TZARuNFeDANFCeFortes::SetPathPDF(const QString &valor) {
    if (valor == pathPdf_) return;
    QString p = valor.trimmed();
    if (temExtensao(p)) {
        const int barra = std::max(p.lastIndexOf(QLatin1Char('/')), p.lastIndexOf(QLatin1Char('\\')));
        // Only the part after the last separator is passed, so SetNomeDocumento finds no folder in
        // it and does not call back here.
        SetNomeDocumento(p.mid(barra + 1));
        // A bare "nota.pdf" leaves the folder empty, which PathPDF() reads as the program's PDF
        // folder.
        p = barra >= 0 ? p.left(barra + 1) : QString();
    }
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')) && !p.endsWith(QLatin1Char('\\'))) p += QLatin1Char('/');
    pathPdf_ = p;
}

void TZARuNFeDANFCeFortes::SetNomeDocumento(const QString &valor) {
    if (valor == nomeDocumento_) return;
    QString n = valor.trimmed();
    const int barra = std::max(n.lastIndexOf(QLatin1Char('/')), n.lastIndexOf(QLatin1Char('\\')));
    if (barra >= 0) {
        // The folder goes with its final separator, so temExtensao is false for it and SetPathPDF
        // does not call this method again, even for "/tmp/v1.2/".
        SetPathPDF(n.left(barra + 1));
        n = n.mid(barra + 1);
    }
    // An empty name stays empty, as after "/tmp/", which sets only the folder; it does not become
    // ".pdf".
    if (!n.isEmpty() && !temExtensao(n)) n += QStringLiteral(".pdf");
    nomeDocumento_ = n;
}
namespace {
struct LayoutsA4 {
    TLayoutDANFeA4 danfe;
    TLayoutEventoA4 evento;
};
LayoutsA4 &layoutsA4() {
    static LayoutsA4 l;
    return l;
}
} // namespace

void Registrar_Layout_DANFe_A4(TLayoutDANFeA4 danfe, TLayoutEventoA4 evento) {
    // Both layouts are replaced together: registering one with the other empty removes the other.
    layoutsA4() = {std::move(danfe), std::move(evento)};
}

// A given note needs no engine; without one, the whole collection of the engine is listed. The
// pointers lead into that collection, so they serve for the print at hand and are not to be kept.
// An empty collection gives an empty list, which still reaches the layout.
std::vector<NotaFiscal *> TZARuNFeDANFeRL::notas(NotaFiscal *nota) {
    if (nota) return {nota};
    if (!ZARuNFe()) throw EZARuNFeException("Componente ZARuNFe não atribuído");
    std::vector<NotaFiscal *> r;
    for (int i = 0; i < ZARuNFe()->NotasFiscais.Count(); ++i) r.push_back(&ZARuNFe()->NotasFiscais.Items(i));
    return r;
}

void TZARuNFeDANFeRL::ImprimirDANFE(NotaFiscal *nota) {
    if (!layoutsA4().danfe) impressaoIndisponivel();
    layoutsA4().danfe(*this, notas(nota), false);
}

void TZARuNFeDANFeRL::ImprimirDANFEPDF(NotaFiscal *nota) {
    if (!layoutsA4().danfe) impressaoIndisponivel();
    // Cleared before the layout runs, so that a print that throws before calling DefinirArquivoPDF
    // does not leave ArquivoPDF() naming the file of an earlier one.
    arquivoPdf_.clear();
    layoutsA4().danfe(*this, notas(nota), true);
}

void TZARuNFeDANFeRL::ImprimirEVENTO() { ImprimirEVENTO(nullptr); }

// Prints one event at a time. A given note goes with every event; with null, each event looks for
// its own note by access key, and one without a match is still printed, with a null note.
void TZARuNFeDANFeRL::ImprimirEVENTO(NotaFiscal *nota) {
    if (!layoutsA4().evento) impressaoIndisponivel();
    if (!ZARuNFe()) throw EZARuNFeException("Componente ZARuNFe não atribuído");
    TNotasFiscais &colecao = ZARuNFe()->NotasFiscais;
    TEventoNFe &eventos = ZARuNFe()->EventoNFe;
    for (int i = 0; i < eventos.Evento.Count(); ++i) {
        const TInfEventoCollectionItem &ev = eventos.Evento.GetItem(i);
        NotaFiscal *daNota = nota;
        if (!nota && colecao.Count() > 0) {
            // The event's key goes through SomenteNumeros before the comparison, while NumID() is
            // compared as it comes.
            const std::string chave = SomenteNumeros(ev.InfEvento.chNFe);
            // The !daNota condition ends the search at the first note with that key.
            for (int n = 0; n < colecao.Count() && !daNota; ++n)
                if (colecao.Items(n).NumID() == chave) daNota = &colecao.Items(n);
        }
        layoutsA4().evento(*this, ev, daNota);
    }
}

const TMotoresFiscais *Motores_Fiscais() { return g_motores; }
void Definir_Motores_Fiscais(const TMotoresFiscais *motores) { g_motores = motores; }

// ---------------------------------------------------------------- mail of the engines

void TZARuMailEmail::Limpar() {
    // Call this before composing each message: Enviar leaves both lists filled, and a second send
    // would attach the same items again.
    email_.Limpar();
    dados_.clear();
    arquivos_.clear();
}
void TZARuMailEmail::AdicionarDestinatario(const std::string &e) { email_.AdicionarDestinatario(QString::fromStdString(e)); }
void TZARuMailEmail::AdicionarCopia(const std::string &e) { email_.AdicionarCopia(QString::fromStdString(e)); }
void TZARuMailEmail::AdicionarCopiaOculta(const std::string &e) { email_.AdicionarCopiaOculta(QString::fromStdString(e)); }
void TZARuMailEmail::AdicionarResponderPara(const std::string &e) { email_.AdicionarResponderPara(QString::fromStdString(e)); }
void TZARuMailEmail::DefinirAssunto(const std::string &a) { email_.DefinirAssunto(QString::fromStdString(a)); }
void TZARuMailEmail::DefinirCorpo(const std::string &c) { email_.DefinirCorpo(QString::fromStdString(c), true); }
void TZARuMailEmail::LimparAnexos() {
    // TEmail keeps attachments with the message: they are handed over at the send.
    dados_.clear();
    arquivos_.clear();
}
void TZARuMailEmail::AnexarDados(const std::string &nome, const std::string &dados) {
    // The size is given explicitly because the data may be binary, such as a PDF: a zero byte
    // inside must not end it.
    dados_.emplace_back(QString::fromStdString(nome), QByteArray(dados.data(), static_cast<qsizetype>(dados.size())));
}
void TZARuMailEmail::AnexarArquivo(const std::string &caminho) { arquivos_ << QString::fromStdString(caminho); }
void TZARuMailEmail::Enviar() {
    for (const auto &[nome, dados] : dados_) email_.AnexarDados(nome, dados);
    for (const QString &a : arquivos_) email_.AnexarArquivo(a);
    // TEmail reports failure by its return value, the engines' mail interface by exception; the
    // text of Erro() is carried over.
    if (!email_.Enviar()) throw EZARuDFeException(email_.Erro().toStdString());
}

// ---------------------------------------------------------------- SAT

// ---------------------------------------------------------------- scale lists

const QStringList &Modelos_Balanca() {
    // The settings file stores the position in this list, not the name: 2 is balToledo, 16 is
    // balGenerica. Inserting or reordering entries would change the scale of stores already set
    // up; new models go at the end.
    static const QStringList m = {QStringLiteral("balNenhum"), QStringLiteral("balFilizola"), QStringLiteral("balToledo"),
                                  QStringLiteral("balToledo2090"), QStringLiteral("balToledo2180"), QStringLiteral("balUrano"),
                                  QStringLiteral("balLucasTec"), QStringLiteral("balMagna"), QStringLiteral("balDigitron"),
                                  QStringLiteral("balMagellan"), QStringLiteral("balUranoPOP"), QStringLiteral("balLider"),
                                  QStringLiteral("balRinnert"), QStringLiteral("balMuller"), QStringLiteral("balSaturno"),
                                  QStringLiteral("balAFTS"), QStringLiteral("balGenerica"), QStringLiteral("balLibratek")};
    return m;
}

const QStringList &Velocidades_Balanca() {
    // Also chosen by stored position: 6 is "9600". Each entry must stay a plain integer, since
    // Configurar_Balanca converts it with toInt.
    static const QStringList v = {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000", "57600"};
    return v;
}

const QStringList &Bits_Dados_Balanca() {
    static const QStringList v = {"5", "6", "7", "8"};
    return v;
}

// ---------------------------------------------------------------- start-up settings

namespace {

// For settings the program can't go on without: a text that is no integer, an empty one included,
// throws with the value and the label. Configurar_Balanca's own reader gives -1 instead.
int inteiro(const TIniFile &ini, const TChaveIni &chave, const char *rotulo) {
    bool ok = false;
    const QString v = Ler_Ini(ini, chave).trimmed();
    const int n = v.toInt(&ok);
    if (!ok) throw std::invalid_argument(QStringLiteral("'%1' não é um valor inteiro válido (%2).").arg(v, QLatin1String(rotulo)).toStdString());
    return n;
}
} // namespace

void Registrar_Peso_Balanca(double peso) {
    TVarDispositivos &d = Variaveis().dispositivos;
    // QString::number writes a point whatever the locale, hence the replacement: 1.5 is kept as
    // "1,500".
    d.Peso_Balanca = QString::number(peso, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
    if (d.Mostrar_Peso) dialogos().informacao(d.Peso_Balanca);
    // Mostrar_Peso serves a single reading; whoever wants the next weight shown sets it again.
    d.Mostrar_Peso = false;
}

QString Cnpj_Software_House(const TIniFile &ini) {
    return SomenteNumeros(Ler_Ini(ini, kIni_SAT_CNPJ_SOFTWARE_HOUSE));
}

void Configurar_Motores_Fiscais(const TIniFile &ini, TZARuNFe &nfe1, TZARuNFe &nfe2, TZARuNFeDANFeRL &danfe,
                                TZARuNFeDANFCeFortes &danfce) {
    auto texto = [](const QString &q) { return q.toStdString(); };
    // A log text the engines show (only with WebServices.Visualizar on) is an information box.
    Registrar_Exibidor_Mensagem([](const std::string &m) { dialogos().informacao(QString::fromStdString(m)); });
    nfe1.Configuracoes.Arquivos.DownloadDFe.PathDownload = texto(Caminho_Programa(QStringLiteral("NFe_NFC-e/PathDown")));
    for (TZARuNFe *m : {&nfe1, &nfe2}) {
        m->PastaPrograma = texto(Pasta_Programa());
        // The separator is added only to a non-empty folder, since an empty one would otherwise
        // become "/", the root.
        if (!m->PastaPrograma.empty() && m->PastaPrograma.back() != '/') m->PastaPrograma += '/';
        // The back ends the engines were designed with: certificate store, HTTPS, XML signature.
        m->Configuracoes.Geral.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
        m->Configuracoes.Geral.SetSSLHttpLib(TSSLHttpLib::httpWinINet);
        m->Configuracoes.Geral.SetSSLXmlSignLib(TSSLXmlSignLib::xsMsXml);
        auto &a = m->Configuracoes.Arquivos;
        a.PathNFe = texto(Caminho_Programa(QStringLiteral("NFe_NFC-e/PathNFe")));
        a.PathInu = texto(Caminho_Programa(QStringLiteral("NFe_NFC-e/PathInu")));
        a.PathEvento = texto(Caminho_Programa(QStringLiteral("NFe_NFC-e/PathEvento")));
        a.SetPathSalvar(texto(Caminho_Programa(QStringLiteral("NFe_NFC-e/PathSalvar"))));
        a.SetPathSchemas(texto(Caminho_Programa(QStringLiteral("Schemas/NFe"))));
    }
    // The CSC is the store's own secret: no built-in token, an empty default.
    for (TZARuNFe *m : {&nfe1, &nfe2}) {
        // The two keys are easily swapped: IDTOKEN holds the identifier of the CSC, TOKEN the code
        // itself.
        m->Configuracoes.Geral.SetIdCSC(texto(Ler_Ini(ini, kIni_IDTOKEN)));
        m->Configuracoes.Geral.SetCSC(texto(Ler_Ini(ini, kIni_TOKEN)));
    }
    danfe.Logo = Caminho_Programa(QStringLiteral("logo_nfe.bmp"));
    danfe.PathPDF = Caminho_Programa(QStringLiteral("PDF")) + QLatin1Char('/');
    nfe1.Configuracoes.Geral.Salvar = true;
    for (TZARuNFe *m : {&nfe1, &nfe2}) {
        // Both engines start on the NF-e model, the first one too, although it is bound to the
        // receipt layout below.
        m->Configuracoes.Geral.SetModeloDF(TdfeModeloDF::moNFe);
        m->Configuracoes.Geral.VersaoDF = TdfeVersaoDF::ve400;
    }
    // Only "0" selects production. Any other text, or none, leaves Ambiente as the engine already
    // had it.
    if (Ler_Ini(ini, kIni_AMBIENTE).trimmed() == QLatin1String("0"))
        for (TZARuNFe *m : {&nfe1, &nfe2}) m->Configuracoes.WebServices.Ambiente = TdfeTipoAmbiente::taProducao;
    for (TZARuNFe *m : {&nfe1, &nfe2}) {
        auto &c = m->Configuracoes.Certificados;
        m->Configuracoes.WebServices.Visualizar = false;
        c.SetPastaCertificados(texto(Ler_Ini_Ou(ini, kIni_PASTA_CERTIFICADOS, Caminho_Programa(QStringLiteral("certificados")))));
        c.SetArquivoCA(texto(Ler_Ini(ini, kIni_ARQUIVO_CA_HTTPS)));
        c.SetNumeroSerie(texto(Ler_Ini(ini, kIni_SERIE_CERTIFICADO)));
        // 8-bit text, as the certificate store takes it.
        const QByteArray senha = Ler_Ini(ini, kIni_SENHA_CERTIFICADO).toLatin1();
        c.SetSenha(std::string(senha.constData(), static_cast<size_t>(senha.size())));
    }
    danfce.MostraPreview = false;
    // The engine receives the address of danfce, which must therefore live as long as nfe1 may
    // print. nfe2 gets no layout here.
    nfe1.SetDANFE(&danfce);
}

// An invalid SAT_MODELO or n_caixa throws halfway, with the fields before it already changed, so
// after an exception the component must not be taken as configured.
void Ajustar_SAT(const TIniFile &ini, const TVarEmpresa &empresa, TZARuSAT &sat) {
    // Both callbacks hold a reference to ini and read it each time the SAT asks, so ini must
    // outlive sat's use of them.
    sat.OnGetcodigoDeAtivacao = [&ini](QByteArray &t) { t = Ler_Ini(ini, kIni_SAT_CODIGO_ATIVACAO).trimmed().toLatin1(); };
    sat.OnGetsignAC = [&ini](QByteArray &t) { t = Ler_Ini(ini, kIni_SAT_ASSINATURA).trimmed().toLatin1(); };
    sat.Modelo = inteiro(ini, kIni_SAT_MODELO, "SAT_MODELO");
    sat.ArqLOG = Caminho_Programa(QStringLiteral("SAT_LOG.txt"));
    sat.PastaPrograma = Pasta_Programa();
    sat.NomeDLL = Ler_Ini(ini, kIni_SAT_DLL).trimmed();
    // The Windows default of older settings files names no library of this machine.
    if (sat.NomeDLL.isEmpty() || sat.NomeDLL.compare(QLatin1String("C:\\SAT\\SAT.DLL"), Qt::CaseInsensitive) == 0)
        sat.NomeDLL = Caminho_Programa(QStringLiteral("SAT/libsat.so"));
    sat.Config.ide_numeroCaixa = inteiro(ini, kIni_N_CAIXA, "n_caixa");
    // Production under either setting; the test setting shows only in the issuer chosen below.
    sat.Config.ide_tpAmb = TdfeTipoAmbiente::taProducao;
    sat.Config.ide_CNPJ = Cnpj_Software_House(ini);
    // Only "1" selects the test issuer, whose CNPJ of fourteen ones is the one
    // kAvisoSatHomologacao announces. Other values take the company's record.
    if (Ler_Ini(ini, kIni_AMBIENTE).trimmed() == QLatin1String("1")) {
        sat.Config.emit_CNPJ = QString(14, QLatin1Char('1'));
        sat.Config.emit_IE = QString(12, QLatin1Char('1'));
    } else {
        sat.Config.emit_CNPJ = SomenteNumeros(empresa.var_empresa_CNPJ);
        sat.Config.emit_IE = SomenteNumeros(empresa.var_empresa_IE);
    }
    sat.Config.emit_IM.clear();
    sat.Config.emit_cRegTrib =
        Ler_Ini(ini, kIni_SIMPLES_NACIONAL) == QLatin1String("SIM") ? TdfeRegTrib::RTSimplesNacional : TdfeRegTrib::RTRegimeNormal;
    sat.Config.emit_cRegTribISSQN = TdfeRegTribISSQN::RTISSNenhum;
    sat.Config.emit_indRatISSQN = TdfeindRatISSQN::irNao;
    sat.Config.infCFe_versaoDadosEnt = 0.07;
    Configurar_Comunicacao_SAT(sat);
}

// The log callback captures nothing and looks up Variaveis() at each call, so it depends on no
// object of this set-up. Each line replaces the one before.
void Configurar_Comunicacao_SAT(TZARuSAT &sat) {
    // The device answers in UTF-8, as the SAT layout has it; read as an 8-bit page, every accent
    // of its messages reached the operator garbled.
    sat.Config.SetEhUTF8(true);
    // Whichever set-up loaded the SAT (the start or a settings save), its last line is kept.
    sat.OnGravarLog = [](const QString &linha, bool &) { Variaveis().dispositivos.Log_SAT = linha; };
}

// Everything is read and checked before the first assignment, which is what keeps the scale
// untouched when the result is false.
bool Configurar_Balanca(const TIniFile &ini, TZARuBAL &balanca) {
    // An unreadable value becomes -1, which the range tests below refuse together with positions
    // that are out of range.
    auto posicao = [&](const TChaveIni &chave) {
        bool ok = false;
        const int n = Ler_Ini(ini, chave).trimmed().toInt(&ok);
        return ok ? n : -1;
    };
    const int modelo = posicao(kIni_BALANCA);
    if (modelo <= 0 || modelo >= Modelos_Balanca().size()) return false;
    const int baud = posicao(kIni_rgBaudRate), bits = posicao(kIni_rgDataBits);
    const int par = posicao(kIni_rgParidade), stop = posicao(kIni_StopBits), hs = posicao(kIni_HandShaking);
    // The list sizes are exclusive limits, as positions start at 0. Parity, stop and handshake
    // have no list here: their positions go to the device as they are, so these fixed limits are
    // their only check.
    if (baud < 0 || baud >= Velocidades_Balanca().size() || bits < 0 || bits >= Bits_Dados_Balanca().size() ||
        par < 0 || par > 4 || stop < 0 || stop > 2 || hs < 0 || hs > 3)
        return false;
    // The scale is left inactive, and this function does not turn it on again.
    balanca.Ativo = false;
    balanca.Modelo = modelo;
    balanca.Device.HandShake = hs;
    balanca.Device.Parity = par;
    balanca.Device.Stop = stop;
    // Data bits and speed are translated from position to value: bits 3 gives 8, baud 6 gives
    // 9600.
    balanca.Device.Data = Bits_Dados_Balanca().at(bits).toInt();
    balanca.Device.Baud = Velocidades_Balanca().at(baud).toInt();
    // The port is not checked: an empty text is accepted and the result is still true.
    balanca.Device.Porta = Ler_Ini(ini, kIni_PORTA_BALANCA).trimmed();
    balanca.ArqLOG.clear();
    return true;
}
