#include "fiscal_issuing/nfe_screen/enviar_nfe.h"

#include "fiscal_engine/nfe/zaru_nfe.h"
#include "fiscal_engine/webservices/nfe_webservices.h"
#include "fiscal_issuing/nfe_screen/validacao_nfe.h"
#include "fiscal_model/dfe_exception.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/pasta_programa.h"
#include "shell/registro/gravar_registro.h"
#include "shell/comum/mensagem_erro.h"

#include <QFile>

namespace {

QString q(const std::string &t) { return QString::fromStdString(t); }
QByteArray bytes(const std::string &t) { return QByteArray(t.data(), static_cast<qsizetype>(t.size())); }

// A work file beside the program, replaced whole. It is the operator's copy: a failure to write
// it changes nothing of the send.
void gravarTrabalho(const QString &nome, const QByteArray &conteudo) {
    const QString caminho = Caminho_Programa(nome);
    QFile::remove(caminho);
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly)) f.write(conteudo);
}

QString mensagem(const std::exception &e) {
    if (const auto *b = dynamic_cast<const ErroBanco *>(&e)) return b->mensagem();
    return Mensagem_Do_Erro(e, QStringLiteral("enviar a NF-e"));
}

// The status of what SEFAZ said about the note: its protocol's, else the batch's.
int statusDaNota(const NotaFiscal &nota, const TWebServicesNFe &ws) {
    if (nota.cStat() > 0) return nota.cStat();
    if (ws.Retorno.cStat > 0) return ws.Retorno.cStat;
    return ws.Enviar.cStat;
}

void mostrarResposta(const TAcoesEnvioNFe &acoes, const TWebServicesNFe &ws) {
    const bool retorno = !ws.Retorno.RetWS.empty() || !ws.Retorno.RetornoWS.empty();
    const std::string &resposta = retorno ? ws.Retorno.RetWS : ws.Enviar.RetWS;
    const std::string &envelope = retorno ? ws.Retorno.RetornoWS : ws.Enviar.RetornoWS;
    if (acoes.mostrarResposta) acoes.mostrarResposta(QString::fromUtf8(resposta.c_str()), QString::fromUtf8(envelope.c_str()));
}

// The SEFAZ status service; whatever it says, the send goes on.
void conferirStatus(TZARuNFe &motor, const TAcoesEnvioNFe &acoes) {
    TNFeStatusServico &st = motor.WebServicesNFe().StatusServico;
    try {
        st.Executar();
        if (st.cStat != 107 && acoes.mostrarResposta) acoes.mostrarResposta(QString::fromUtf8(st.RetWS.c_str()), q(st.RetornoWS));
    } catch (const std::exception &e) {
        const QString texto = QStringLiteral("E: ") + mensagem(e) + QStringLiteral("\r\n\r\n") + QString::fromUtf8(st.RetWS.c_str());
        gravarTrabalho(QStringLiteral("sefaz.txt"), texto.toUtf8());
        dialogos().aviso(mensagem(e));
    }
}

} // namespace

bool Status_NFe_Autorizada(int cStat) { return cStat == 100 || cStat == 150; }
bool Status_NFe_Duplicada(int cStat) { return cStat == 204 || cStat == 539; }

void Registrar_NFe_Autorizada(qint64 cd_nota, NotaFiscal &nota, const TAcoesEnvioNFe &acoes) {
    const QString chave = q(nota.NumID());
    const QByteArray xml = bytes(nota.XMLOriginal());
    const int numero = nota.NFe.Ide.nNF;
    // The row and the counter move together, and the counter only once for a note: a note
    // recorded already (another workstation, an earlier query) leaves it alone.
    // A record that fails is told; the note is authorised at SEFAZ all the same, so its DANFE and
    // mail still go, and the next send of the note finds it by its key.
    QString falha;
    try {
        const bool gravou = Executar_Unidade([&] {
            auto u = DM2->Nova_Consulta();
            u->SetSQL(QStringLiteral("update nfe set status = 'Autorizado', chave = ?, nota_autorizada = 1, numero = ?, XML = ? "
                                     "where cd_nota = ? and coalesce(nota_autorizada, 0) <> 1"));
            for (const QVariant &v : QVariantList{chave, numero, xml, cd_nota}) u->AddParam(v);
            u->ExecSQL();
            if (u->RowsAffected() > 0) Executar_Comando(QStringLiteral("update parametros set nfe = nfe + 1"));
            return true;
        });
        if (!gravou) falha = QStringLiteral("a gravação foi desfeita");
    } catch (const std::exception &e) {
        falha = mensagem(e);
    }
    if (!falha.isEmpty())
        dialogos().aviso(QStringLiteral("A NF-e nº %1 foi autorizada pela SEFAZ (chave %2), mas não foi registrada: %3")
                             .arg(numero)
                             .arg(chave, falha));
    gravarTrabalho(QStringLiteral("temp2.xml"), xml);
    try {
        nota.Imprimir();
    } catch (const std::exception &e) {
        dialogos().aviso(QStringLiteral("A NF-e nº %1 foi autorizada, mas o DANFE não foi impresso: %2").arg(numero).arg(mensagem(e)));
    }
    try {
        if (acoes.enviarEmail) acoes.enviarEmail();
    } catch (const std::exception &e) {
        dialogos().aviso(QStringLiteral("A NF-e nº %1 foi autorizada, mas o e-mail não foi enviado: %2").arg(numero).arg(mensagem(e)));
    }
}

TResultadoEnvioNFe Enviar_NFe(qint64 cd_nota, TZARuNFe &motor, TZARuNFe &status, const TAcoesEnvioNFe &acoes) {
    NotaFiscal &nota = motor.NotasFiscais.Items(0);
    gravarTrabalho(QStringLiteral("temp0.xml"), bytes(nota.GerarXML()));
    conferirStatus(status, acoes);

    motor.Configuracoes.Geral.FormaEmissao = TdfeTipoEmissao::teNormal;
    motor.NotasFiscais.GerarNFe();
    motor.NotasFiscais.Assinar();
    try {
        motor.NotasFiscais.Validar();
    } catch (const EZARuNFeException &) {
        // The engine's text (libxml2's English, or its alerts) stays on the note; the operator
        // reads which field of which part of the note to put right.
        throw EZARuNFeException(Mensagem_Validacao_NFe(nota.ErroValidacaoCompleto, nota.XMLAssinado()).toStdString());
    }
    const std::string assinado = nota.XMLAssinado();
    gravarTrabalho(QStringLiteral("temp.xml"), bytes(assinado));

    // The signed note is kept with its key while it waits: if SEFAZ authorised it without the
    // answer reaching us, the next send asks for it and records this very note.
    const QString chave = q(nota.NumID());
    Executar_Comando(QStringLiteral("update nfe set status = 'Aguardando', chave = ?, XML = ? where cd_nota = ?"),
                     {chave, bytes(assinado), cd_nota});

    TWebServicesNFe &ws = motor.WebServicesNFe();
    QString falha;
    try {
        ws.Envia("0", false, false);
    } catch (const std::exception &e) {
        falha = mensagem(e);
    }
    const int cStat = statusDaNota(nota, ws);
    if (Status_NFe_Autorizada(cStat)) {
        Registrar_NFe_Autorizada(cd_nota, nota, acoes);
        return TResultadoEnvioNFe::Autorizada;
    }
    if (Status_NFe_Duplicada(cStat)) {
        try {
            motor.Consultar();
        } catch (const std::exception &e) {
            dialogos().aviso(QStringLiteral("A SEFAZ recusou a NF-e por duplicidade (%1) e não foi possível consultá-la: %2")
                                 .arg(cStat)
                                 .arg(mensagem(e)));
            gravarTrabalho(QStringLiteral("temp2.xml"), bytes(nota.XMLOriginal()));
            return TResultadoEnvioNFe::NaoAutorizada;
        }
        if (Status_NFe_Autorizada(nota.cStat())) {
            Registrar_NFe_Autorizada(cd_nota, nota, acoes);
            return TResultadoEnvioNFe::Autorizada;
        }
        dialogos().aviso(QStringLiteral("Já existe uma NF-e registrada com o número: %1\r\r"
                                        "Tente fazer o envio da nf-e novamente. O número será incrementado.")
                             .arg(nota.NFe.Ide.nNF, 6, 10, QLatin1Char('0')));
        Executar_Comando(QStringLiteral("update parametros set nfe = nfe + 1"));
        if (acoes.abrirNotasGravadas) acoes.abrirNotasGravadas();
        return TResultadoEnvioNFe::Duplicada;
    }
    // Refused or unanswered: the note waits, its number unspent. A batch only received or in
    // processing is no answer about the note: the failure that cut it short is.
    const bool respostaDaNota = cStat > 0 && cStat != 103 && cStat != 104 && cStat != 105;
    if (respostaDaNota || falha.isEmpty()) mostrarResposta(acoes, ws);
    else
        // The engine's text alone (it begins with an empty line) says neither that the note was
        // not sent nor that it is kept to be sent again.
        dialogos().aviso(QStringLiteral("A NF-e nº %1 não foi enviada: a SEFAZ não respondeu. Ela fica gravada, na situação "
                                        "\"Aguardando\"; grave-a de novo (\"Gravar (F3)\"; \"Abrir (F4)\" a reabre) quando a "
                                        "SEFAZ responder.\n\n%2")
                             .arg(nota.NFe.Ide.nNF, 6, 10, QLatin1Char('0'))
                             .arg(falha.trimmed()));
    gravarTrabalho(QStringLiteral("temp2.xml"), bytes(nota.XMLOriginal()));
    return TResultadoEnvioNFe::NaoAutorizada;
}

TConferenciaAguardando Conferir_NFe_Aguardando(qint64 cd_nota, TZARuNFe &motor, const TAcoesEnvioNFe &acoes) {
    auto r = Abrir_Consulta(QStringLiteral("select status, chave, XML from nfe where cd_nota = ?"), {cd_nota});
    if (r->IsEmpty() || r->Fields(0).AsString().trimmed() != QLatin1String("Aguardando")) return TConferenciaAguardando::Livre;
    const QString chave = r->Fields(1).AsString().trimmed();
    const QByteArray xml = r->Fields(2).Value().toByteArray();
    if (chave.size() != 44) return TConferenciaAguardando::Livre;
    try {
        motor.NotasFiscais.Clear();
        if (xml.isEmpty()) {
            motor.Consultar(chave.toStdString());
            if (Status_NFe_Autorizada(motor.WebServicesNFe().Consulta.cStat)) {
                dialogos().aviso(QStringLiteral("A NF-e de chave %1 já está autorizada na SEFAZ, mas o XML enviado não está "
                                                "guardado nesta nota: ela não será enviada de novo.")
                                     .arg(chave));
                return TConferenciaAguardando::Bloqueada;
            }
            return TConferenciaAguardando::Livre;
        }
        motor.NotasFiscais.LoadFromString(std::string(xml.constData(), static_cast<size_t>(xml.size())));
        motor.Consultar();
    } catch (const std::exception &e) {
        dialogos().aviso(QStringLiteral("A NF-e aguarda a resposta da SEFAZ (chave %1) e não foi possível consultá-la: %2\r\r"
                                        "Ela não foi enviada de novo.")
                             .arg(chave, mensagem(e)));
        return TConferenciaAguardando::Bloqueada;
    }
    NotaFiscal &nota = motor.NotasFiscais.Items(0);
    if (!Status_NFe_Autorizada(nota.cStat())) return TConferenciaAguardando::Livre;
    Registrar_NFe_Autorizada(cd_nota, nota, acoes);
    dialogos().informacao(QStringLiteral("A NF-e nº %1 já estava autorizada pela SEFAZ e foi registrada como autorizada.")
                              .arg(nota.NFe.Ide.nNF, 6, 10, QLatin1Char('0')),
                          QStringLiteral("ATENÇÃO"));
    return TConferenciaAguardando::Autorizada;
}
