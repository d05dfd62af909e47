/*
 * Mails one NF-e to its customer. Enviar_NFe_Email passes its conditions in order (customer found,
 * setting on and a callback given, an address with "@", engine assigned) and only then builds the
 * subject, settings and body for the note's own EnviarEmail. For that one call the engine's mail
 * component is replaced by a local one.
 */
#include "fiscal_issuing/nfe_screen/email_nfe.h"

#include "fiscal_engine/nfe/notas_fiscais.h"
#include "fiscal_engine/nfe/zaru_nfe.h"
#include "fiscal_issuing/nfe_screen/nota_eletronica.h"
#include "shell/banco/dm2.h"
#include "shell/banco/leitura.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/email.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/inicio/configuracao_fiscal.h"

#include <QRegularExpression>

namespace {

std::vector<std::string> padrao(const QStringList &l) {
    std::vector<std::string> r;
    for (const QString &s : l) r.push_back(s.toStdString());
    return r;
}

// Binds the mail to the engine for one send and gives the engine its former mail back after it.
class MailDoEnvio {
public:
    // The former mail is read in the initialiser list, before SetMAIL replaces it. The engine then
    // holds a pointer to mail_, so this object has to live until the send ends; the destructor
    // restores the former mail also when the send throws.
    MailDoEnvio(TZARuNFe &motor, TEmail &email) : motor_(motor), mail_(email), anterior_(motor.MAIL()) { motor_.SetMAIL(&mail_); }
    ~MailDoEnvio() { motor_.SetMAIL(anterior_); }

private:
    TZARuNFe &motor_;
    TZARuMailEmail mail_;
    TZARuMail *anterior_;
};

} // namespace

QStringList Corpo_Email_Nfe() {
    auto q = Abrir_Consulta(QStringLiteral("select CORPO_EMAIL from parametros"));
    const QVariant v = q->IsEmpty() ? QVariant() : q->FieldByName(QStringLiteral("CORPO_EMAIL")).Value();
    // A missing parametros row and a null column both lead to the greeting; a column that is
    // filled but blank gets past this test.
    if (v.isNull()) {
        return {QStringLiteral("Prezado Cliente<br>"),
                QStringLiteral("<br>"),
                QStringLiteral("Segue em anexo XML + PDF da nota fiscal eletrônica.<br>"),
                QStringLiteral("<br>"),
                QStringLiteral("Qualquer dúvida estamos a disposição<br>"),
                QStringLiteral("<br>"),
                QStringLiteral("<br>"),
                QStringLiteral("Atenciosamente:<br> "),
                QStringLiteral("     ") + Variaveis().empresa.var_empresa_fantasia};
    }
    const QString corpo = Ler_Texto(v).trimmed();
    if (corpo.isEmpty()) return {};
    QStringList r;
    // The pair \r\n is tried first, so a Windows line end counts once: "A\r\nB" gives "A<br>" and
    // "B<br>". Blank lines inside the text stay as a bare "<br>".
    for (const QString &linha : corpo.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) r << linha + QStringLiteral("<br>");
    return r;
}

bool Enviar_NFe_Email(NotaFiscal &nota, const QString &documento, const QString &numero, const TPedirEmail &pedir) {
    const auto cliente = Cliente_Nfe_Por_Documento(documento);
    if (!cliente) return false;
    QString destino;
    if (Ler_Ini(Ini_Configuracoes(), kIni_EMAIL_ENVIAR_NFE_CLIENTE).trimmed() == QStringLiteral("1") && pedir) {
        const auto resposta = pedir(cliente->email.trimmed());
        if (resposta) destino = resposta->trimmed();
    }
    // destino is still empty when the setting is off, no callback was given or the operator gave
    // up, so those cases end here too.
    if (!destino.contains(QLatin1Char('@'))) return false;
    const TMotoresFiscais *motores = Motores_Fiscais();
    if (!motores || !motores->ZARuNFe1) throw EZARuNFeException("Componente ZARuNFe não atribuído");
    const QString copia = Ler_Ini(Ini_Configuracoes(), kIni_email_da_empresa).trimmed();
    const QString titulo = QStringLiteral("NF-e: ") + numero + QStringLiteral(" XML + PDF ") + Variaveis().empresa.var_empresa_fantasia;
    ConfiguracaoEmail cfg = Configurar_Email();
    cfg.nomeRemetente = titulo;
    TEmail email(cfg);
    MailDoEnvio mail(*motores->ZARuNFe1, email);
    // A blank copy address is no address: the store without one of its own still mails the customer.
    nota.EnviarEmail(destino.toStdString(), titulo.toStdString(), padrao(Corpo_Email_Nfe()), true,
                     copia.isEmpty() ? std::vector<std::string>{} : std::vector<std::string>{copia.toStdString()});
    return true;
}
