/*
 * Moves the store-wide settings between database rows and plain structs. The readers fill a struct
 * from a row and leave its defaults when the table is empty; Gravar_Linhas_Configuracao takes the
 * screen's values and runs the save steps one after another. Local steps work on the TDM2 handed
 * in, cloud steps on queries from Nova_Consulta_Nuvem. The optional fields of TGravacaoLinhas
 * decide which columns enter an update at all. The parametros update and the message update commit
 * separately, so one can stay written without the other.
 */
#include "settings/linhas_configuracao.h"

#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/nuvem.h"
#include "shell/comum/dialogos.h"
#include "shell/controles/qrcode_caixa.h"
#include "shell/registro/gravar_registro.h"

#include <QStringList>

namespace {

// A picture as loaded, or null for none (an empty picture box).
QVariant imagem(const QByteArray &bytes) {
    // The null carries the QByteArray type, so it is bound as an empty binary column. A cleared
    // picture box therefore erases the stored logo.
    return bytes.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes);
}

// An opening-hours mask: "hh:mm" as typed goes as it is; a blank mask ("  :  ") is no time.
QVariant horaMascara(const QString &texto) {
    QString t = texto;
    // The colon goes only from the copy used for the blank test. "  :  " becomes four spaces,
    // trims to nothing and gives a null; "08:30" becomes "0830", passes, and the original text is
    // returned with its colon.
    t.remove(QLatin1Char(':'));
    if (t.trimmed().isEmpty()) return QVariant(QMetaType::fromType<QString>());
    return texto.trimmed();
}

// Asks for the column before reading it, so a column the result lacks gives empty text. This
// matters for app_parametros, which is read with "select *" and so brings whatever columns the
// cloud table has.
QString texto(const TConsulta &q, const char *campo) {
    const QString nome = QString::fromLatin1(campo);
    return q.FieldExists(nome) ? q.FieldByName(nome).AsString() : QString();
}

} // namespace

TParametrosLoja Ler_Parametros_Loja(TDM2 &dm) {
    TParametrosLoja p;
    auto q = dm.Nova_Consulta();
    q->SetSQL(QStringLiteral("select INF_COMP_NFCE, INF_COMP_NFE, NFCE, NFE, TX_ENTREGA, TX_ENTREGA_COD, LOGO_40COL, "
                             "LOGO_PDV, MSG_40COL, MSG_MESA, IP_SERVIDOR_COMANDA, CORPO_EMAIL from parametros"));
    q->Open();
    if (q->IsEmpty()) return p;
    p.INF_COMP_NFCe = texto(*q, "INF_COMP_NFCE");
    p.INF_COMP_NFe = texto(*q, "INF_COMP_NFE");
    p.nfce = q->FieldByName(QStringLiteral("NFCE")).AsInteger();
    p.nfe = q->FieldByName(QStringLiteral("NFE")).AsInteger();
    p.tx_entrega = q->FieldByName(QStringLiteral("TX_ENTREGA")).AsCurrency();
    // The fee code and the order-pad server name are trimmed; the messages, the complementary
    // texts and the e-mail body keep their spaces.
    p.tx_entrega_cod = texto(*q, "TX_ENTREGA_COD").trimmed();
    p.LOGO_40COL = q->FieldByName(QStringLiteral("LOGO_40COL")).AsBytes();
    p.LOGO_PDV = q->FieldByName(QStringLiteral("LOGO_PDV")).AsBytes();
    p.MSG_40COL = texto(*q, "MSG_40COL");
    p.MSG_MESA = texto(*q, "MSG_MESA");
    p.ip_servidor_comanda = texto(*q, "IP_SERVIDOR_COMANDA").trimmed();
    p.corpo_email = texto(*q, "CORPO_EMAIL");
    return p;
}

// Finds each row's slot by its weekday word, so the order of the rows does not matter: "quarta"
// lands in semana[2]. A word outside kDiasCouvert is ignored, and of two rows for the same day the
// one read last stays.
TSemanaCouvert Ler_Couvert(TDM2 &dm) {
    TSemanaCouvert semana;
    auto q = dm.Nova_Consulta();
    q->SetSQL(QStringLiteral("select DIA, HORA_INI, HORA_FIM, VALOR from couvert"));
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        const QString dia = q->FieldByName(QStringLiteral("DIA")).AsString().trimmed();
        for (size_t i = 0; i < kDiasCouvert.size(); ++i)
            if (dia == QLatin1String(kDiasCouvert[i]))
                semana[i] = TPeriodoCouvert{q->FieldByName(QStringLiteral("HORA_INI")).AsTime(),
                                            q->FieldByName(QStringLiteral("HORA_FIM")).AsTime(),
                                            q->FieldByName(QStringLiteral("VALOR")).AsCurrency()};
    }
    return semana;
}

void Gravar_Couvert(TDM2 &dm, const TSemanaCouvert &semana) {
    // Delete and inserts share one unit, so a failing insert cannot leave the store without its
    // cover charge days.
    Executar_Unidade([&] {
        auto q = dm.Nova_Consulta();
        q->SetSQL(QStringLiteral("delete from couvert"));
        q->ExecSQL();
        for (size_t i = 0; i < semana.size(); ++i) {
            // An unticked day gets no row, which Ler_Couvert reads back as an empty entry.
            if (!semana[i]) continue;
            // The column ativo is fixed at 1 because only ticked days reach this point. The cast
            // gives the bound amount a declared type with four decimals.
            q->SetSQL(QStringLiteral("insert into couvert (dia, hora_ini, hora_fim, ativo, valor) "
                                     "values (:dia, :ini, :fim, 1, cast(:valor as numeric(18,4)))"));
            q->ParamByName(QStringLiteral("dia"), QString::fromLatin1(kDiasCouvert[i]));
            q->ParamByName(QStringLiteral("ini"), semana[i]->hora_ini);
            q->ParamByName(QStringLiteral("fim"), semana[i]->hora_fim);
            q->ParamByName(QStringLiteral("valor"), semana[i]->valor.toSqlQ());
            q->ExecSQL();
        }
        return true;
    });
}

// Looks at Nivel_Replicacao, while Ler_App_Parametros looks at Nivel_Estacao. A load and a save on
// the same workstation can therefore decide differently about the cloud, which is why the save
// also carries appLido.
bool Nuvem_Para_Configuracao() { return Modo_Nuvem().Nivel_Replicacao > 1 && Nuvem_Conectada(); }

std::optional<TAppParametros> Ler_App_Parametros() {
    if (Modo_Nuvem().Nivel_Estacao < 2 || !Modo_Nuvem().Conectado_Nuvem || !Nuvem_Conectada()) return std::nullopt;
    auto q = Nova_Consulta_Nuvem();
    q->SetSQL(QStringLiteral("select * from app_parametros"));
    q->Open();
    TAppParametros a;
    // An empty table still gives a value, so the caller can tell "asked, nothing stored" from
    // nullopt, "not asked".
    if (q->IsEmpty()) return a;
    a.preco_pizza = texto(*q, "preco_pizza").trimmed();
    a.qrcodepix_chave = texto(*q, "qrcodepix_chave").trimmed();
    a.qrcodepix_beneficiario = texto(*q, "qrcodepix_beneficiario");
    a.qrcodepix_cidade = texto(*q, "qrcodepix_cidade");
    // Times come back "hh:mm:ss"; the masks show "hh:mm".
    auto hora = [&](const char *c) {
        const QString nome = QString::fromLatin1(c);
        if (!q->FieldExists(nome) || q->FieldByName(nome).IsNull()) return QString();
        const QTime t = q->FieldByName(nome).AsTime();
        // A value that cannot be read as a time falls back to the first five characters of its
        // text, so "08:30:00" still shows as "08:30".
        return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : q->FieldByName(nome).AsString().left(5);
    };
    a.atendimento_hora_ini1 = hora("atendimento_hora_ini1");
    a.atendimento_hora_fim1 = hora("atendimento_hora_fim1");
    a.atendimento_hora_ini2 = hora("atendimento_hora_ini2");
    a.atendimento_hora_fim2 = hora("atendimento_hora_fim2");
    a.cnpj = texto(*q, "cnpj").trimmed();
    return a;
}

namespace {

// The updates have no where clause and rely on each cloud table holding one store's record. An
// error here is not caught by Gravar_Linhas_Configuracao, so it ends the whole save.
void gravarNuvem(const TGravacaoLinhas &g) {
    auto q = Nova_Consulta_Nuvem();
    if (g.nfce) {
        q->SetSQL(QStringLiteral("update parametros set nfce = ?"));
        q->AddParam(*g.nfce);
        q->ExecSQL();
    }
    // The nfce update stands before this test because it depends on what the operator typed, not
    // on the record having been read.
    if (!g.appLido) return;
    q->SetSQL(QStringLiteral("update app_parametros set preco_pizza = ?"));
    q->AddParam(g.app.preco_pizza);
    q->ExecSQL();
    q->SetSQL(QStringLiteral("update app_parametros set qrcodepix_cidade = ?, qrcodepix_beneficiario = ?, qrcodepix_chave = ?, "
                             "atendimento_hora_ini1 = ?, atendimento_hora_fim1 = ?, atendimento_hora_ini2 = ?, "
                             "atendimento_hora_fim2 = ?"));
    // These parameters go by position: their order must follow the question marks, city,
    // beneficiary and key first, then the four times.
    q->AddParam(g.app.qrcodepix_cidade);
    q->AddParam(g.app.qrcodepix_beneficiario);
    q->AddParam(g.app.qrcodepix_chave);
    q->AddParam(horaMascara(g.app.atendimento_hora_ini1));
    q->AddParam(horaMascara(g.app.atendimento_hora_fim1));
    q->AddParam(horaMascara(g.app.atendimento_hora_ini2));
    q->AddParam(horaMascara(g.app.atendimento_hora_fim2));
    q->ExecSQL();
}

void gravarParametros(TDM2 &dm, const TGravacaoLinhas &g) {
    // The column list is built from what is set. For nfce and tx_entrega_cod the test here and the
    // one at the bind below belong together: a marker without a value, or a value without a
    // marker, breaks the statement.
    QStringList campos = {QStringLiteral("INF_COMP_NFCe = :inf_nfce"), QStringLiteral("INF_COMP_NFe = :inf_nfe")};
    if (g.nfce) campos << QStringLiteral("nfce = :nfce");
    campos << QStringLiteral("nfe = :nfe");
    if (g.tx_entrega_cod) campos << QStringLiteral("tx_entrega_cod = :tx_cod");
    campos << QStringLiteral("tx_entrega = cast(:tx as numeric(18,4))") << QStringLiteral("LOGO_40COL = :_nome_arq")
           << QStringLiteral("LOGO_PDV = :_nome_arq2");
    auto q = dm.Nova_Consulta();
    q->SetSQL(QStringLiteral("update parametros set ") + campos.join(QStringLiteral(", ")));
    q->ParamByName(QStringLiteral("inf_nfce"), g.INF_COMP_NFCe);
    q->ParamByName(QStringLiteral("inf_nfe"), g.INF_COMP_NFe);
    if (g.nfce) q->ParamByName(QStringLiteral("nfce"), *g.nfce);
    q->ParamByName(QStringLiteral("nfe"), g.nfe);
    if (g.tx_entrega_cod) q->ParamByName(QStringLiteral("tx_cod"), *g.tx_entrega_cod);
    q->ParamByName(QStringLiteral("tx"), g.tx_entrega.toSqlQ());
    q->ParamByName(QStringLiteral("_nome_arq"), imagem(g.LOGO_40COL));
    q->ParamByName(QStringLiteral("_nome_arq2"), imagem(g.LOGO_PDV));
    q->ExecSQL();
    // Committed here so that a failure in the messages that follow does not undo these columns.
    dm.IBTransaction1.CommitRetaining();
}

void gravarMensagens(TDM2 &dm, const TGravacaoLinhas &g) {
    auto q = dm.Nova_Consulta();
    // When this computer is not the order-pad server, the column stays out of the statement and
    // the name stored by another one is kept.
    if (g.servidorComanda) {
        q->SetSQL(QStringLiteral("update parametros set ip_servidor_comanda = :ip, MSG_MESA = :mesa, MSG_40COL = :msg"));
        q->ParamByName(QStringLiteral("ip"), g.nomeComputador);
    } else {
        q->SetSQL(QStringLiteral("update parametros set MSG_MESA = :mesa, MSG_40COL = :msg"));
    }
    q->ParamByName(QStringLiteral("mesa"), g.MSG_MESA);
    q->ParamByName(QStringLiteral("msg"), g.MSG_40COL);
    q->ExecSQL();
    dm.IBTransaction1.CommitRetaining();
}

void garantirCaixa(TDM2 &dm, const QString &caixa) {
    auto q = dm.Nova_Consulta();
    q->SetSQL(QStringLiteral("select count(*) from QRCODE_CAIXA where caixa = :caixa"));
    q->ParamByName(QStringLiteral("caixa"), caixa);
    q->Open();
    // A count gives one row even over an empty table, so the field can be read without testing for
    // an empty result.
    if (q->Fields(0).AsInteger() > 0) return;
    Garantir_QrCode_Caixa(dm, caixa);
}

} // namespace

TResultadoGravacaoLinhas Gravar_Linhas_Configuracao(TDM2 &dm, const TGravacaoLinhas &g, const TVarEmpresa &empresa) {
    TResultadoGravacaoLinhas r;
    Gravar_Couvert(dm, g.couvert);
    garantirCaixa(dm, g.nomeCaixa);
    // The cloud comes before the local parametros: if it fails, the exception leaves with couvert
    // and the cash point's row written and parametros untouched.
    if (Nuvem_Para_Configuracao()) {
        gravarNuvem(g);
        r.nuvemGravada = true;
    }
    try {
        gravarParametros(dm, g);
    } catch (const ErroBanco &e) {
        // Stays empty on success, so the text also tells the caller whether the update worked.
        r.erroParametros = e.mensagem();
        dialogos().aviso(e.mensagem());
    }
    gravarMensagens(dm, g);
    r.dono = Reagir_Dono_Nuvem(empresa);
    return r;
}

// The column corpo_email is not among those Gravar_Linhas_Configuracao writes, so saving the
// settings screen leaves this text alone.
void Gravar_Corpo_Email(TDM2 &dm, const QString &corpo) {
    auto q = dm.Nova_Consulta();
    q->SetSQL(QStringLiteral("update parametros set corpo_email = :corpo"));
    q->ParamByName(QStringLiteral("corpo"), corpo);
    q->ExecSQL();
    dm.IBTransaction1.CommitRetaining();
}
