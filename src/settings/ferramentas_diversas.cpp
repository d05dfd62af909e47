/*
 * Runs tools of the settings screen against the program's shared objects: the INI file, the
 * connected database, the main window's fiscal components and the dialog service. The mail test
 * saves the typed settings first and builds the mail afterwards. The category calls run one
 * statement each, and the two that change the table commit before returning. The note preview
 * gives the main engine a report component, then loads the file and prints.
 */
#include "settings/ferramentas_diversas.h"

#include "fiscal_engine/nfe/zaru_nfe.h"
#include "settings/linhas_configuracao.h"
#include "settings/banco_conectado.h"
#include "shell/banco/dm2.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/email.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/inicio/configuracao_fiscal.h"

#include <QStringList>

#include <stdexcept>

QString Corpo_Email_Teste(const QString &corpoGravado, const QString &fantasia) {
    // Trimming first drops blank lines at both ends, so they add no breaks to the mail; blank
    // lines inside the text stay and become a bare break.
    const QString corpo = corpoGravado.trimmed();
    if (corpo.isEmpty())
        return QStringList{QStringLiteral("Prezado Cliente<br>"), QStringLiteral("<br>"),
                           QStringLiteral("Segue em anexo XML + PDF da nota fiscal eletrônica.<br>"), QStringLiteral("<br>"),
                           QStringLiteral("Qualquer dúvida estamos a disposição<br>"), QStringLiteral("<br>"),
                           QStringLiteral("<br>"), QStringLiteral("Atenciosamente:<br> "), QStringLiteral("     ") + fantasia}
            .join(QLatin1Char('\n'));
    QStringList linhas;
    // A stored body of the lines a and b becomes a, break, newline, b, break: the last line gets
    // its break too, and the join restores the newline that split() removed.
    for (const QString &l : corpo.split(QLatin1Char('\n'))) linhas << l + QStringLiteral("<br>");
    return linhas.join(QLatin1Char('\n'));
}

void Testar_Email(const TEmailTela &t, const QString &destino) {
    TIniFile &ini = Ini_Configuracoes();
    // The write comes before any mail work, so a settings file that cannot be written stops the
    // test with nothing sent.
    if (!Gravar_Ini(ini, {{&kIni_EMAIL_REMETENTE, t.remetente},
                          {&kIni_EMAIL_NOME_TITULO, t.titulo},
                          {&kIni_EMAIL_SMTP, t.smtp},
                          {&kIni_EMAIL_SENHA_EMAIL, t.senha},
                          {&kIni_EMAIL_PORTA_SMTP, t.porta},
                          {&kIni_email_da_empresa, t.empresa},
                          {&kIni_EMAIL_AUTENTICAR_SSL, t.ssl ? QStringLiteral("1") : QStringLiteral("0")},
                          {&kIni_EMAIL_AUTENTICAR_TSL, t.tls ? QStringLiteral("1") : QStringLiteral("0")}}))
        throw std::runtime_error("Não foi possível gravar o arquivo de configurações.");
    const QString fantasia = Variaveis().empresa.var_empresa_fantasia;
    TEmail mail(Configurar_Email());
    mail.Configuracao().nomeRemetente = QStringLiteral("Teste de email - ") + fantasia;
    mail.DefinirAssunto(Ler_Ini(ini, kIni_EMAIL_NOME_TITULO));
    mail.AdicionarDestinatario(destino, destino);
    // Without a data module there are no store parameters to read; the empty string then makes
    // Corpo_Email_Teste() choose the built-in body.
    const QString gravado = DM2 ? Ler_Parametros_Loja(banco()).corpo_email : QString();
    mail.DefinirCorpo(Corpo_Email_Teste(gravado, fantasia), true);
    if (!mail.Enviar()) throw std::runtime_error(mail.Erro().toStdString());
    dialogos().informacao(QStringLiteral("Envio concluído."), QStringLiteral("ATENÇÃO"));
}

std::optional<TZARuBAL> Balanca_Da_Tela(int modelo, int handshake, int paridade, int stop, const QString &bits,
                                        const QString &baud, const QString &porta) {
    bool okBits = false, okBaud = false;
    const int b = bits.trimmed().toInt(&okBits);
    const int v = baud.trimmed().toInt(&okBaud);
    // Position -1, a list with nothing selected, fails the lower bounds. With positions in range,
    // bits 8 and baud 9600 pass, while bits 4, baud 0 or an empty text give no value. The port is
    // not tested, just trimmed.
    if (modelo < 0 || modelo >= Modelos_Balanca().size() || handshake < 0 || handshake > 3 || paridade < 0 || paridade > 4 ||
        stop < 0 || stop > 2 || !okBits || b < 5 || b > 8 || !okBaud || v <= 0)
        return std::nullopt;
    TZARuBAL r;
    r.Modelo = modelo;
    r.Device.HandShake = handshake;
    r.Device.Parity = paridade;
    r.Device.Stop = stop;
    r.Device.Data = b;
    r.Device.Baud = v;
    r.Device.Porta = porta.trimmed();
    return r;
}

std::vector<std::pair<QString, QString>> Categorias_Tamanhos() {
    auto q = banco().Nova_Consulta();
    q->SetSQL(QStringLiteral("select categoria, tamanho from PIZZA_CATEGORIA_TAMANHO"));
    q->Open();
    std::vector<std::pair<QString, QString>> r;
    // Fields are read by position, so the select list must keep categoria first and tamanho
    // second.
    for (q->First(); !q->Eof(); q->Next())
        r.emplace_back(q->Fields(0).AsString().trimmed(), q->Fields(1).AsString().trimmed());
    return r;
}

void Adicionar_Categoria_Tamanho(const QString &categoria, const QString &tamanho) {
    TDM2 &dm = banco();
    auto q = dm.Nova_Consulta();
    q->SetSQL(QStringLiteral("insert into PIZZA_CATEGORIA_TAMANHO (categoria, tamanho) values (?, ?)"));
    q->AddParam(categoria);
    q->AddParam(tamanho);
    q->ExecSQL();
    // Makes the insert permanent while leaving the transaction open for further work; an exception
    // from ExecSQL() skips it.
    dm.IBTransaction1.CommitRetaining();
}

void Excluir_Categoria_Tamanho(const QString &categoria, const QString &tamanho) {
    TDM2 &dm = banco();
    auto q = dm.Nova_Consulta();
    q->SetSQL(QStringLiteral("delete from PIZZA_CATEGORIA_TAMANHO where categoria = ? and tamanho = ?"));
    q->AddParam(categoria);
    q->AddParam(tamanho);
    q->ExecSQL();
    dm.IBTransaction1.CommitRetaining();
    dialogos().informacao(QStringLiteral("Ok."));
}

void Visualizar_XML_Nota(const QString &arquivo, bool nfce) {
    const TMotoresFiscais *m = Motores_Fiscais();
    TZARuDFeDANFeReport *componente = nullptr;
    if (m && nfce && m->ZARuNFeDANFCeFortes1) {
        m->ZARuNFeDANFCeFortes1->MostraPreview = true;
        componente = m->ZARuNFeDANFCeFortes1;
    } else if (m && !nfce && m->ZARuNFeDANFERave1) {
        m->ZARuNFeDANFERave1->MostraPreview = true;
        componente = m->ZARuNFeDANFERave1;
    }
    // A missing main window and a missing report component both leave componente null, so one test
    // covers them. It also guards m, which is non-null whenever componente was set.
    if (!componente || !m->ZARuNFe1) throw std::runtime_error("Componente fiscal não configurado.");
    TZARuNFe &motor = *m->ZARuNFe1;
    motor.SetDANFE(componente);
    // Without this, a note loaded earlier could still sit at position 0 and be printed in place of
    // this file's.
    motor.NotasFiscais.Clear();
    if (!motor.NotasFiscais.LoadFromFile(arquivo.toStdString()))
        throw std::runtime_error(QStringLiteral("O arquivo %1 não contém uma nota fiscal eletrônica.").arg(arquivo).toStdString());
    motor.NotasFiscais.Items(0).Imprimir();
}
