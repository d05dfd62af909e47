#include "fiscal_issuing/emissao_nfce.h"

#include "fiscal_engine/webservices/nfe_webservices.h"
#include "fiscal_issuing/documento_emitido.h"
#include "fiscal_issuing/documento_nfce.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "fiscal_issuing/emissao_sat.h"
#include "fiscal_issuing/numeracao_nfce.h"
#include "fiscal_issuing/utilitarios_fiscais.h"
#include "fiscal_model/dfe_exception.h"
#include "fiscal_model/dfe_util.h"
#include "printing/fiscal/danfce.h"
#include "printing/impressora_padrao.h"
#include "printing/relatorio.h"
#include "printing/saida_impressora.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "shell/comum/mensagem_erro.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QThread>

#include <functional>
#include <optional>

namespace {

const QString kPastaFiscal = QStringLiteral("NFe_NFC-e/VelkaroFood/");
const QString kAutorizado = QStringLiteral("Autorizado o uso");
const QString kNaoAutorizou = QStringLiteral("NAO AUTORIZOU..porem parece registrou o numero da nfc-e");
const QString kJustificativaDuplicidade = QStringLiteral("DUPLICIDADE DE NOTA");

std::string s(const QString &t) { return t.toStdString(); }
QString q(const std::string &t) { return QString::fromStdString(t); }
QByteArray bytes(const std::string &t) { return QByteArray(t.data(), static_cast<qsizetype>(t.size())); }

QString ini(const TChaveIni &chave, TLeitorIni leitor = TLeitorIni::Leitores) {
    return Ler_Ini(Ini_Configuracoes(), chave, leitor).trimmed();
}

// The receipt's roll and margins are whole numbers in the settings file; a text that is not one
// stops the issue before anything is asked or written.
int iniInteiro(const TChaveIni &chave) {
    const QString texto = ini(chave);
    bool ok = false;
    const int v = texto.toInt(&ok);
    if (!ok)
        throw ErroEmissaoFiscal(QStringLiteral("Valor inválido na configuração %1: \"%2\" não é um número inteiro.")
                                    .arg(QString::fromLatin1(chave.nome), texto));
    return v;
}

void checkpoint(const char *marca) {
    if (Ini_Ligada(Ini_Configuracoes(), kIni_DEBUG_NFCE1)) dialogos().informacao(QString::fromLatin1(marca));
}

struct TTabela {
    QString tabela, chave;
};

TTabela tabelaDe(const QString &modulo) {
    if (modulo == QLatin1String("COMANDA")) return {QStringLiteral("comanda"), QStringLiteral("cd_pedido")};
    if (modulo == QLatin1String("PDV")) return {QStringLiteral("pdv"), QStringLiteral("cd_pedido")};
    if (modulo == QLatin1String("MESA")) return {QStringLiteral("mesas"), QStringLiteral("cd_pedido")};
    if (modulo == QLatin1String("DELIVERY")) return {QStringLiteral("pedidos"), QStringLiteral("cd_entrega")};
    throw ErroEmissaoFiscal(QStringLiteral("NFC-e NÃO EMITIDA. Módulo de venda desconhecido: \"%1\".").arg(modulo));
}

// The attempt's id in the log: the moment of the attempt, made unique across workstations by a
// key of the shared generator, so that the XML of one attempt never lands on another's row.
QString novoIdTentativa() {
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral(" #") +
           QString::number(Gerar_Chave(QStringLiteral("CD_DESC")));
}

TPerguntaConsumidor &perguntaConsumidor() {
    static TPerguntaConsumidor p;
    return p;
}

QString horaArquivo() { return QTime::currentTime().toString(QStringLiteral("hhmmss")); }

// One log row; an empty id leaves CODIGO unset and an empty XML leaves XML_ARQUIVO unset.
void registrarLog(const QString &id, int numero, const QString &chave, const QString &texto, const std::string &xml = {}) {
    QVariantList p{id.isEmpty() ? QVariant() : QVariant(id), numero, chave, QDate::currentDate(), texto,
                   xml.empty() ? QVariant() : QVariant(bytes(xml))};
    Executar_Comando(QStringLiteral("insert into relacao_nfce (CODIGO, NUMERO_NFCE, CHAVE_ACESSO, DATA_EMISSAO, "
                                    "AUTORIZADA, XML_ARQUIVO) values (?, ?, ?, ?, ?, ?)"),
                     p);
}

// A failure of the receipt's printing; the note itself is fine. `registro` is the print layer's
// own text, kept as it is in the attempts log; `motivo` is what the operator reads, in Portuguese.
class ErroImpressaoCupom : public std::runtime_error {
public:
    ErroImpressaoCupom(const QString &r, const QString &m) : std::runtime_error(r.toStdString()), registro(r), motivo(m) {}
    QString registro, motivo;
};

void imprimirCupom(TZARuNFeDANFCeFortes &componente, NotaFiscal &nota) {
    const QString impressora = componente.Impressora.trimmed();
    // "Nenhuma": the workstation prints no receipt.
    if (impressora == QLatin1String("Nenhuma")) return;
    // An empty setting sends the receipt to the system's default printer: a store that named its
    // queues and has no default must hear which box names the receipt's.
    const bool padrao = Ler_Ini(Ini_Configuracoes(), kIni_SAT_IMPRESSORA).trimmed().isEmpty();
    const QString qual = padrao ? QStringLiteral("a impressora padrão do sistema, \"%1\",").arg(impressora)
                                : QStringLiteral("a impressora \"%1\"").arg(impressora);
    // Checked first: an unknown name would otherwise print nothing and say nothing here.
    if (!Impressora_Existe(impressora))
        throw ErroImpressaoCupom(QStringLiteral("Printer selected is not valid: impressora \"%1\" não encontrada, o cupom "
                                                "da NFC-e não foi impresso.")
                                     .arg(impressora),
                                 padrao && QPrinterInfo::defaultPrinterName().isEmpty()
                                     ? QStringLiteral("nenhuma impressora está escolhida para o cupom e este computador não tem "
                                                      "impressora padrão")
                                     : qual + QStringLiteral(" não foi encontrada"));
    std::unique_ptr<Relatorio> r;
    try {
        r = Montar_DANFCe(componente, &nota, TModoDANFCe::Venda);
    } catch (const std::exception &e) {
        const QString detalhe = Mensagem_Do_Erro(e, QStringLiteral("montar o cupom da NFC-e"));
        throw ErroImpressaoCupom(QStringLiteral("PRINTER: o cupom da NFC-e não foi montado: %1").arg(detalhe),
                                 QStringLiteral("o cupom não pôde ser montado (%1)").arg(detalhe));
    }
    for (int i = 0; i < std::max(1, componente.NumCopias()); ++i)
        if (Imprimir_Relatorio(*r, impressora) != ResultadoImpressao::Impresso)
            throw ErroImpressaoCupom(
                QStringLiteral("PRINTER: não foi possível imprimir o cupom da NFC-e na impressora \"%1\".").arg(impressora),
                qual + QStringLiteral(" não aceitou a impressão"));
}

// What the operator reads when a note exists and its receipt did not come out: why, the box that
// names the receipt's printer, and where the sale's receipt is printed again. `arquivo` is the
// note's file under the program folder.
QString avisoCupomNaoImpresso(const QString &nota, const QString &motivo, const QString &modulo, const QString &arquivo) {
    QString reimprimir;
    if (modulo == QLatin1String("MESA"))
        reimprimir = QStringLiteral("Reimprima-o em \"Mesas Fechadas (F3)\" do mapa de mesas, botão \"Reimprimir cupom fiscal NFC-e\".");
    else if (modulo == QLatin1String("COMANDA"))
        reimprimir = QStringLiteral("Reimprima-o em \"Cupons emitidos (F5)\" da comanda, botão \"Imprimir\".");
    else if (modulo == QLatin1String("PDV"))
        reimprimir = QStringLiteral("Reimprima-o em \"Cupons emitidos (F5)\" do balcão, botão \"Imprimir\".");
    else
        reimprimir = QStringLiteral("Reimprima-o nas configurações, aba \"Manutenção\", botão \"Visualizar NFC-e\", com o arquivo "
                                    "%1 da pasta do programa.")
                         .arg(arquivo);
    return QStringLiteral("%1, mas o cupom não foi impresso: %2.\n\nA impressora do cupom é a de \"Impressora NFC-e / S@T:\" "
                          "(\"Sistema (7)\" → \"Configurações\", aba \"NF-e / NFC-e / S@T\", botão \"Definir impressora\"); "
                          "\"Padrão\" é a impressora padrão do sistema.\n\n%3")
        .arg(nota, motivo, reimprimir);
}

// Everything after SEFAZ authorised a note runs through here: the note exists, so no failure
// may turn the call into an error. Each step's failure is kept and told once at the end.
class PassosSeguros {
public:
    void operator()(const QString &passo, const std::function<void()> &f) {
        try {
            f();
        } catch (const ErroBanco &e) {
            falhas_ << passo + QStringLiteral(": ") + e.mensagem();
        } catch (const std::exception &e) {
            falhas_ << passo + QStringLiteral(": ") + Mensagem_Do_Erro(e, QStringLiteral("concluir o passo ") + passo);
        }
    }
    const QStringList &falhas() const { return falhas_; }

private:
    QStringList falhas_;
};

class TEmissaoNFCe {
public:
    TEmissaoNFCe(const QString &pedido, const QString &reemissao, const QString &ajuste)
        : reemissao_(reemissao), ajuste_(ajuste) {
        venda_.modulo = ::Emissao().Modulo_Venda;
        tabela_ = tabelaDe(venda_.modulo);
        bool ok = false;
        venda_.pedido = pedido.trimmed().toLongLong(&ok);
        if (!ok) throw ErroEmissaoFiscal(QStringLiteral("NFC-e NÃO EMITIDA. Código de venda inválido: \"%1\".").arg(pedido));
    }

    void executar();

private:
    void emitir();
    bool primeira() const { return reemissao_ == QLatin1String("0"); }
    void prepararComponentes();
    void prepararDocumento();
    bool emitirOnline();   // true when the call is over
    bool emitirOffline();  // true when the call is over
    void renumerar();
    void autorizada();
    void liberarNumero() noexcept;
    void gravarCopia(const QString &pasta, const QString &nome);
    void gravarArquivo(const QString &subpasta, const QString &nome);
    void gravarTemp();
    void atualizarVenda(const QString &sets, QVariantList valores);
    QString chave() const { return q(nota_->NumID()); }

    QString reemissao_, ajuste_;
    TVendaDocumentoNFCe venda_;
    TTabela tabela_;
    TZARuNFe *motor_ = nullptr;
    TZARuNFeDANFCeFortes *cupom_ = nullptr;
    NotaFiscal *nota_ = nullptr;
    bool offline_ = false;
    bool renumerada_ = false;
    int numero_ = 0;
    int codigo_ = 0;
    QString idTentativa_;
    // The number the draw held on the sale row, and what the row held before it: a call that ends
    // without a note gives the row back, so that the number stays free for the next note.
    bool numeroRetido_ = false;
    QVariant nfceAnterior_;
    // SEFAZ answered and did not authorise: the row keeps the number it registered.
    bool numeroRegistrado_ = false;
};

void TEmissaoNFCe::prepararComponentes() {
    const TMotoresFiscais *m = Motores_Fiscais();
    if (!m || !m->ZARuNFe1 || !m->ZARuNFe2 || !m->ZARuNFeDANFCeFortes1)
        throw ErroEmissaoFiscal(QStringLiteral("NFC-e NÃO EMITIDA. Componente fiscal não configurado."));
    motor_ = m->ZARuNFe1;
    cupom_ = m->ZARuNFeDANFCeFortes1;
    const QString falta = Preparar_Motores_Fiscais(*m->ZARuNFe1, *m->ZARuNFe2);
    if (!falta.isEmpty()) throw ErroEmissaoFiscal(QStringLiteral("NFC-e NÃO EMITIDA: ") + falta);
    const QString csc = ini(kIni_TOKEN);
    if (csc.isEmpty())
        throw ErroEmissaoFiscal(QStringLiteral("NFC-e NÃO EMITIDA. O CSC (token) da NFC-e não está configurado: informe o "
                                               "token e o seu ID, fornecidos pela SEFAZ, nas configurações fiscais."));

    TZARuNFeDANFCeFortes &c = *cupom_;
    c.LarguraBobina = iniInteiro(kIni_NFCE_IMPRESSAO_LarguraBobina);
    c.SetMargemSuperior(iniInteiro(kIni_NFCE_IMPRESSAO_Topo));
    c.SetMargemInferior(iniInteiro(kIni_NFCE_IMPRESSAO_Fundo));
    c.SetMargemEsquerda(iniInteiro(kIni_NFCE_IMPRESSAO_Esquerda));
    c.SetMargemDireita(iniInteiro(kIni_NFCE_IMPRESSAO_Direita));
    c.Sistema = Variaveis().principal.Modo_Revenda ? QString() : QStringLiteral("VelkaroFood");
    c.MostraPreview = false;
    motor_->SetDANFE(cupom_);

    motor_->NotasFiscais.Clear();
    TConfiguracoesNFe &cfg = motor_->Configuracoes;
    cfg.Geral.SetModeloDF(TdfeModeloDF::moNFCe);
    cfg.Geral.VersaoDF = TdfeVersaoDF::ve400;
    cfg.Geral.SetIdCSC(s(ini(kIni_IDTOKEN)));
    cfg.Geral.SetCSC(s(csc));
    cfg.RespTec.IdCSRT = 0;
    cfg.RespTec.CSRT.clear();
}

void TEmissaoNFCe::prepararDocumento() {
    Perguntar_Consumidor(venda_.pedido);
    nota_ = &motor_->NotasFiscais.Add();
    bool emOperacao = false;
    if (!::Emissao().Sefaz_Offline) {
        try {
            emOperacao = Sefaz_Em_Operacao(Motores_Fiscais()->ZARuNFe2);
        } catch (const std::exception &) {
            emOperacao = false;
        }
    }
    offline_ = !emOperacao;
    const TVendaNFCe v{venda_.modulo, venda_.pedido};
    {
        auto anterior = Abrir_Consulta(QStringLiteral("select nfce from %1 where %2 = ?").arg(tabela_.tabela, tabela_.chave),
                                       {venda_.pedido});
        nfceAnterior_ = anterior->Eof() || anterior->Fields(0).IsNull() ? QVariant() : QVariant(anterior->Fields(0).AsInteger());
    }
    numero_ = Sortear_Numero_NFCe(v);
    numeroRetido_ = true;
    codigo_ = Codigo_Numerico_Venda(v, numero_);

    venda_.numero = numero_;
    venda_.codigo = codigo_;
    venda_.ajuste = ajuste_;
    venda_.taxaServico = ::Emissao().Taxa_Servico_Venda;
    venda_.emissaoPosterior = ::Emissao().Emissao_Posterior == QLatin1String("1");
    ::Emissao().Emissao_Posterior = QStringLiteral("0");
    try {
        const TResultadoDocumentoNFCe r = Montar_Documento_NFCe(nota_->NFe, venda_);
        cupom_->vTroco = r.troco;
    } catch (const ErroDocumentoNFCe &e) {
        throw ErroEmissaoFiscal(e.mensagem());
    }
    nota_->GerarXML();
}

// The note's copies of the fiscal tree are snapshots: the engine keeps writing the note (signed,
// then with its protocol) to its own file, never over the last copy taken here.
void TEmissaoNFCe::gravarCopia(const QString &pasta, const QString &nome) {
    const std::string arquivoDoMotor = nota_->NomeArq;
    try {
        nota_->GravarXML(s(nome), s(pasta));
    } catch (...) {
        nota_->NomeArq = arquivoDoMotor;
        throw;
    }
    nota_->NomeArq = arquivoDoMotor;
}

void TEmissaoNFCe::gravarArquivo(const QString &subpasta, const QString &nome) {
    gravarCopia(Caminho_Programa(kPastaFiscal + subpasta), nome);
}

void TEmissaoNFCe::gravarTemp() { gravarCopia(Pasta_Programa(), QStringLiteral("temp.xml")); }

void TEmissaoNFCe::atualizarVenda(const QString &sets, QVariantList valores) {
    valores << venda_.pedido;
    Executar_Comando(QStringLiteral("update %1 set %2 where %3 = ?").arg(tabela_.tabela, sets, tabela_.chave), valores);
}

void TEmissaoNFCe::renumerar() {
    const TRenumeracaoNFCe r = Renumerar_Venda_NFCe({venda_.modulo, venda_.pedido});
    numero_ = r.numero;
    codigo_ = r.codigo;
    dfeNFe::TIde &ide = nota_->NFe.Ide;
    ide.nNF = numero_;
    ide.cNF = codigo_;
    const QDateTime d = QDateTime::currentDateTime();
    ide.dEmi = TDataHora::DataHora(d.date().year(), d.date().month(), d.date().day(), d.time().hour(), d.time().minute(),
                                   d.time().second());
    ide.dSaiEnt = ide.dEmi;
    nota_->GerarXML();
}

void TEmissaoNFCe::autorizada() {
    PassosSeguros passo;
    const std::string xml = nota_->XMLOriginal();
    const QString chaveNota = chave();
    // The sale row first: the note exists whatever the printer does.
    passo(QStringLiteral("Venda"), [&] {
        atualizarVenda(QStringLiteral("XML = ?, chave = ?, nfce = ?"), {bytes(xml), chaveNota, numero_});
    });
    std::optional<ErroImpressaoCupom> impressao;
    try {
        imprimirCupom(*cupom_, *nota_);
    } catch (const ErroImpressaoCupom &e) {
        impressao = e;
    }
    const QString arquivo = impressao ? QStringLiteral("NFCe_%1_%2.xml").arg(numero_).arg(horaArquivo())
                                      : QStringLiteral("NFCe_%1.xml").arg(numero_);
    passo(QStringLiteral("Arquivo"), [&] {
        gravarTemp();
        gravarArquivo(QStringLiteral("AUTORIZADOS"), arquivo);
    });
    passo(QStringLiteral("Registro"), [&] {
        registrarLog(idTentativa_, numero_, chaveNota, impressao ? impressao->registro : kAutorizado, xml);
    });
    passo(QStringLiteral("Numeração"), [&] {
        if (primeira() || renumerada_) Passo_Contador_NFCe();
        Numeracao_NFCe().Numero_NFCe_Atual = Proximo_Numero_NFCe();
    });
    if (!passo.falhas().isEmpty())
        dialogos().aviso(QStringLiteral("A NFC-e nº %1 foi AUTORIZADA, mas não foi possível registrar tudo:\n%2")
                             .arg(numero_)
                             .arg(passo.falhas().join(QLatin1Char('\n'))));
    // The sale closes with its note; the customer still needs the receipt.
    if (impressao)
        dialogos().aviso(avisoCupomNaoImpresso(QStringLiteral("A NFC-e nº %1 foi AUTORIZADA").arg(numero_), impressao->motivo,
                                               venda_.modulo, kPastaFiscal + QStringLiteral("AUTORIZADOS/") + arquivo));
}

bool TEmissaoNFCe::emitirOnline() {
    registrarLog({}, numero_, chave(), QStringLiteral("*** Iniciando TENTATIVA de ENVIO"));
    try {
        motor_->Enviar("1", TdfeModeloDF::moNFCe, cupom_, false, true, false);
    } catch (const EZARuDFeException &e) {
        const QString mensagem = QString::fromUtf8(e.what());
        if (mensagem.toUpper().contains(QLatin1String("DUPLICIDADE"))) {
            gravarArquivo(QStringLiteral("DUPLICIDADE"), QStringLiteral("NFCe_%1_%2.xml").arg(numero_).arg(horaArquivo()));
            if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Deseja incrementar nº da nota e tentar envio automático novamente?"
                                                    "\n\nNúmero atual: %1")
                                         .arg(numero_),
                                     QStringLiteral("DUPLICIDADE DE NÚMERO")))
                // The sale has no note: it keeps no number, and the counter stays where it was
                // (the next note meets the same question and may take the next number then).
                throw ErroEmissaoFiscal(QStringLiteral("NFC-e NÃO EMITIDA."));
            registrarLog({}, numero_, chave(), QStringLiteral("Incrementou para tentar enviar com um novo numero de NFC-e"));
            if (primeira()) Cancelar_NFCe(QString::number(numero_), codigo_);
            renumerada_ = true;
            Passo_Contador_NFCe();
            renumerar();
            return false;
        }
        try {
            gravarArquivo(QStringLiteral("TODOS"), QStringLiteral("TODOS_NFCe_%1_%2.xml").arg(numero_).arg(horaArquivo()));
            registrarLog(idTentativa_, numero_, chave(), mensagem);
        } catch (const std::exception &) {
            // The engine's message is what the operator must see; the log is a trace.
        }
        if (mensagem.toUpper().contains(QLatin1String("TIMEOUT")) &&
            dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Não houve reposta da Sefaz. Deseja entrar em modo contingência?"),
                                QStringLiteral("ATENÇÃO"))) {
            ::Emissao().Sefaz_Offline = true;
            offline_ = true;
            return false;
        }
        throw ErroEmissaoFiscal(mensagem);
    }
    if (q(nota_->XMLOriginal()).contains(kAutorizado)) {
        autorizada();
        return true;
    }
    gravarTemp();
    gravarArquivo(QStringLiteral("NAO_AUTORIZADOS"), QStringLiteral("NFCe_%1_%2.xml").arg(numero_).arg(horaArquivo()));
    const std::string xml = nota_->XMLOriginal();
    atualizarVenda(QStringLiteral("motivo = ?, XML = ?, chave = ?, nfce = ?"), {kNaoAutorizou, bytes(xml), chave(), numero_});
    numeroRegistrado_ = true;
    registrarLog(idTentativa_, numero_, chave(), kNaoAutorizou, xml);
    throw ErroEmissaoFiscal(QStringLiteral("NFC-e NÃO AUTORIZADA"));
}

bool TEmissaoNFCe::emitirOffline() {
    dfeNFe::TIde &ide = nota_->NFe.Ide;
    ide.tpEmis = TdfeTipoEmissao::teOffLine;
    ide.xJust = s(ini(kIni_CONTINGENCIA_MOTIVO, TLeitorIni::EmissaoNFCe));
    const QDateTime agora = QDateTime::currentDateTime();
    ide.dhCont = TDataHora::DataHora(agora.date().year(), agora.date().month(), agora.date().day(), agora.time().hour(),
                                     agora.time().minute(), agora.time().second());
    // A note that could not be generated, signed or validated is no note: stored as issued it
    // would be sent later and refused, with the sale long closed.
    try {
        motor_->NotasFiscais.GerarNFe();
        motor_->NotasFiscais.Assinar();
        motor_->NotasFiscais.Validar();
    } catch (const EZARuDFeException &e) {
        throw ErroEmissaoFiscal(QStringLiteral("NFC-e NÃO EMITIDA em contingência: %1").arg(QString::fromUtf8(e.what())));
    }
    const QString arquivo = QStringLiteral("NFCe_%1.xml").arg(numero_);
    try {
        imprimirCupom(*cupom_, *nota_);
    } catch (const ErroImpressaoCupom &e) {
        dialogos().aviso(avisoCupomNaoImpresso(QStringLiteral("A NFC-e nº %1 foi emitida em contingência").arg(numero_), e.motivo,
                                               venda_.modulo, kPastaFiscal + QStringLiteral("Contingencia/") + arquivo));
    }
    gravarArquivo(QStringLiteral("Contingencia"), arquivo);
    gravarTemp();
    const std::string xml = nota_->XMLAssinado();
    atualizarVenda(QStringLiteral("nfce_contingencia = 1, XML_contingencia = ?, chave = ?, nfce = ?"),
                   {bytes(xml), chave(), numero_});
    registrarLog(idTentativa_, numero_, chave(), QStringLiteral("Emissão em CONTINGÊNCIA"));
    auto marcas = Abrir_Consulta(
        QStringLiteral("select count(*) from relacao_nfce where AUTORIZADA = '1' and NUMERO_NFCE = ?"), {numero_});
    if (marcas->Fields(0).AsInteger() != 1) {
        Executar_Comando(QStringLiteral("insert into relacao_nfce (NUMERO_NFCE, AUTORIZADA) values (?, '1')"), {numero_});
        Passo_Contador_NFCe();
        dialogos().aviso(QStringLiteral("Cupom fiscal emitido em contingência."), QStringLiteral("ATENÇÃO"));
        return true;
    }
    // An earlier offline note took this number: the sale goes out again under the next one.
    if (primeira()) Passo_Contador_NFCe();
    renumerar();
    return false;
}

void TEmissaoNFCe::executar() {
    // The adjustment first: a text that is not an amount ends the call before any question.
    if (!Texto_Para_Moeda(ajuste_.trimmed()))
        throw ErroEmissaoFiscal(QStringLiteral("NFC-e NÃO EMITIDA. O valor de desconto ou acréscimo \"%1\" não é um número.")
                                    .arg(ajuste_));
    prepararComponentes();
    try {
        prepararDocumento();
        emitir();
    } catch (...) {
        liberarNumero();
        throw;
    }
}

void TEmissaoNFCe::liberarNumero() noexcept {
    if (!numeroRetido_ || numeroRegistrado_) return;
    // Only while the row still holds this call's number and no note: the number was never used,
    // so the counter was not stepped and the next note takes it.
    try {
        if (Documento_Emitido_Venda(venda_.modulo, venda_.pedido)) return;
        Executar_Comando(QStringLiteral("update %1 set nfce = ? where %2 = ? and nfce = ?").arg(tabela_.tabela, tabela_.chave),
                         {nfceAnterior_.isValid() ? nfceAnterior_ : QVariant(QMetaType(QMetaType::Int)), venda_.pedido, numero_});
    } catch (...) {
        // The number stays held: the next draw goes past it, as it would for any other sale.
    }
}

void TEmissaoNFCe::emitir() {
    for (;;) {
        const QString impressora = ini(kIni_SAT_IMPRESSORA);
        cupom_->Impressora = impressora.isEmpty() ? Impressora_Padrao() : impressora;
        idTentativa_ = novoIdTentativa();
        gravarTemp();
        gravarCopia(Pasta_Programa(), QStringLiteral("temp0.xml"));
        gravarArquivo(QStringLiteral("TODOS"), QStringLiteral("TODOS_NFCe_%1_%2.xml").arg(numero_).arg(horaArquivo()));
        gravarArquivo(QStringLiteral("Antes"), QStringLiteral("ANTES_NFCe_%1.xml").arg(numero_));
        ::Emissao().Taxa_Servico_Venda = Currency{};
        const bool online =
            (!offline_ && !Ini_Ligada(Ini_Configuracoes(), kIni_MODO_CONTINGENCIA_ATIVO)) || !primeira();
        if (online ? emitirOnline() : emitirOffline()) return;
    }
}

// ---------------------------------------------------------------- cancellation

// The cancellation's answer as kept beside the program and in the Cancelados folder. A file that
// cannot be written is reported; the cancellation itself is recorded anyway.
QStringList gravarRespostaCancelamento(const QByteArray &resposta, const QString &numeroNota) {
    QStringList falhas;
    const QString temp2 = Caminho_Programa(QStringLiteral("temp2_cancelamento.xml"));
    QFile::remove(temp2);
    for (const QString &caminho :
         {temp2, Caminho_Programa(kPastaFiscal + QStringLiteral("Cancelados/CANC_NFCe_") + numeroNota + QStringLiteral(".xml"))}) {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(resposta) != resposta.size())
            falhas << QStringLiteral("o arquivo %1 não foi gravado (%2)").arg(caminho, f.errorString());
    }
    return falhas;
}

class EmissorNFCe final : public TEmissorFiscal {
public:
    void Emitir_NFCe(const QString &pedido, const QString &troco, const QString &reemissao,
                     const QString &ajuste) override {
        ::Emitir_NFCe(pedido, troco, reemissao, ajuste);
    }
    // The closings read the outcome from Sat_Emitido and the operator's message from Log_SAT.
    void Emitir_SAT(const QString &pedido, const QString &troco) override {
        QString falha;
        try {
            ::Emitir_SAT(pedido, troco);
            return;
        } catch (const ErroEmissaoFiscal &e) {
            falha = e.mensagem();
        } catch (const ErroBanco &e) {
            falha = QStringLiteral("CF-e SAT NÃO EMITIDO. ") + e.mensagem();
        } catch (const std::exception &e) {
            falha = QStringLiteral("CF-e SAT NÃO EMITIDO. ") + Mensagem_Do_Erro(e, QStringLiteral("emitir o CF-e SAT"));
        }
        Emissao().Sat_Emitido = false;
        Variaveis().dispositivos.Log_SAT = falha;
    }
};

} // namespace

void Emitir_NFCe(const QString &pedido, const QString &, const QString &reemissao, const QString &ajuste) {
    try {
        TEmissaoNFCe e(pedido, reemissao, ajuste);
        e.executar();
    } catch (const ErroBanco &e) {
        throw ErroEmissaoFiscal(e.mensagem());
    } catch (const std::invalid_argument &e) {
        throw ErroEmissaoFiscal(Mensagem_Do_Erro(e, QStringLiteral("emitir o documento fiscal")));
    } catch (const EZARuDFeException &e) {
        // Raised outside the send (the probe's engine, the cancellation of a duplicate).
        throw ErroEmissaoFiscal(QString::fromUtf8(e.what()));
    }
}

void Cancelar_NFCe(const QString &numero, int codigoVenda) {
    checkpoint("2");
    const TMotoresFiscais *m = Motores_Fiscais();
    if (!m || !m->ZARuNFe2) throw EZARuDFeException("Componente fiscal não configurado.");
    TZARuNFe &motor = *m->ZARuNFe2;
    TWebServicesNFe &ws = motor.WebServicesNFe();

    const int n = numero.trimmed().toInt();
    QString chave = numero.trimmed();
    QString protocolo;
    auto linhas = Abrir_Consulta(QStringLiteral("select chave_acesso from relacao_nfce where NUMERO_NFCE = ?"), {n});
    const QString codigo = QStringLiteral("%1").arg(codigoVenda, 8, 10, QLatin1Char('0'));
    for (; !linhas->Eof(); linhas->Next()) {
        const QString candidata = linhas->Fields(0).AsString().trimmed();
        // Only a note of this sale: its key carries the sale's own random code.
        if (candidata.size() != 44) continue;
        if (codigoVenda >= 0 && candidata.mid(35, 8) != codigo) continue;
        motor.NotasFiscais.Clear();
        ws.Consulta.SetNFeChave(s(candidata));
        ws.Consulta.Executar();
        protocolo = q(ws.Consulta.Protocolo).trimmed();
        chave = candidata;
        if (!protocolo.isEmpty()) break;
        QThread::msleep(500);
    }
    chave = SomenteNumeros(chave);
    const QString cnpj = chave.mid(6, 14);
    const QString numeroNota = chave.mid(25, 9);

    motor.EventoNFe.Evento.Clear();
    TInfEvento &ev = motor.EventoNFe.Evento.New().InfEvento;
    ev.chNFe = s(chave);
    ev.CNPJ = s(cnpj);
    const QDateTime agora = QDateTime::currentDateTime();
    ev.dhEvento = TDataHora::DataHora(agora.date().year(), agora.date().month(), agora.date().day(), agora.time().hour(),
                                      agora.time().minute(), agora.time().second());
    ev.tpEvento = TdfeTpEvento::teCancelamento;
    ev.detEvento.xJust = s(kJustificativaDuplicidade);
    ev.detEvento.nProt = s(protocolo);
    if (protocolo.isEmpty()) return;

    motor.EnviarEvento(1);
    checkpoint("3");
    const QByteArray resposta = bytes(ws.EnvEvento.RetWS);
    Preparar_Visualizacao_XML(QString::fromUtf8(resposta));
    checkpoint("4");
    QStringList falhas = gravarRespostaCancelamento(resposta, numeroNota);

    // Recorded whatever happened to the files: SEFAZ has registered (or refused) the event.
    const TRetInfEvento &ret = motor.EventoNFe.Evento.GetItem(0).RetInfEvento;
    const bool cancelada = Evento_Registrado(ret.cStat);
    const QString texto = cancelada ? QStringLiteral("Cancelamento pela CHAVE + Evento registrado e vinculado a NF-e")
                                    : QStringLiteral("Não cancelado. Verificar retorno dentro do XML");
    const TTabela t = tabelaDe(Emissao().Modulo_Venda);
    try {
        Executar_Comando(QStringLiteral("update %1 set motivo_cancelamento = ?, nfce_cancelado = ?, XML_CANCELAMENTO = ? "
                                        "where nfce = ?")
                             .arg(t.tabela),
                         {cancelada ? kJustificativaDuplicidade : QString(), cancelada ? 1 : 0, resposta, numeroNota.toInt()});
    } catch (const ErroBanco &e) {
        dialogos().aviso(e.mensagem());
    }
    try {
        registrarLog(novoIdTentativa(), Numeracao_NFCe().Numero_NFCe_Atual, chave, texto, resposta.toStdString());
    } catch (const ErroBanco &e) {
        falhas << e.mensagem();
    }
    if (!falhas.isEmpty())
        dialogos().aviso(QStringLiteral("Cancelamento da NFC-e %1 (%2): %3")
                             .arg(numeroNota, cancelada ? QStringLiteral("registrado") : QStringLiteral("não registrado"),
                                  falhas.join(QStringLiteral("; "))));
    // The note stays authorised at SEFAZ under the old number: the operator must know why.
    if (!cancelada)
        dialogos().aviso(QStringLiteral("A NFC-e %1 não foi cancelada: %2")
                             .arg(numeroNota, ret.cStat > 0 ? QStringLiteral("%1 - %2").arg(ret.cStat).arg(q(ret.xMotivo))
                                                            : QStringLiteral("a SEFAZ não devolveu o resultado do evento.")));
    checkpoint("6");
}

bool Evento_Registrado(int cStat) { return cStat == 135 || cStat == 155; }

void Definir_Pergunta_Consumidor(TPerguntaConsumidor pergunta) { perguntaConsumidor() = std::move(pergunta); }

void Perguntar_Consumidor(qint64 pedido) {
    Consumidor_NFCe() = TConsumidorNFCe{};
    if (perguntaConsumidor()) perguntaConsumidor()(pedido);
}

void Instalar_Emissor_NFCe() {
    static EmissorNFCe emissor;
    Definir_Emissor_Fiscal(&emissor);
}
