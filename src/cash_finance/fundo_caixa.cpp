/*
 * Records cash drawer movements with their printed voucher, and keeps the expenses of the register
 * in use. A movement is checked, the drawer is opened, the row is inserted and the voucher is
 * filled and sent, in that order. Expenses are listed and looked up through one shared query
 * limited to the current operator and register, and are written and deleted by key. Operator,
 * register and movement date come from global state, which must be set beforehand.
 */
#include "cash_finance/fundo_caixa.h"

#include "cash_finance/movimento_caixa.h"
#include "printing/etapas_impressao.h"
#include "printing/form_imprimir_mesa.h"
#include "printing/relatorio.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"

#include <QFile>
#include <QTextStream>

namespace {

// Turns the operator's code text into a number: " 12 " gives 12, while empty or non-numeric text
// gives a null QVariant, so that no false code 0 is stored.
QVariant codigoOperador() {
    bool ok = false;
    const qint64 c = Operador().Usuario_Codigo.trimmed().toLongLong(&ok);
    return ok ? QVariant(c) : QVariant();
}

// Withdrawals go to their own table with the time; any other caption goes to fundo_caixa, with the
// caption itself as tipo. The function does not check the caption, so the caller must have done
// so.
void gravarGaveta(const QString &legenda, Currency valor) {
    // The row carries the date of the cash movement, which need not be the clock's date, for
    // example when a shift runs past midnight.
    const QDate data = Variaveis().movimento.Data_Movimento.date();
    auto q = DM2->Nova_Consulta();
    if (legenda == kLegendaSangria) {
        q->SetSQL(QStringLiteral("insert into sangria (hora, caixa, data, valor, operador, cd_operador) "
                                 "values (:h, :c, :d, :v, :o, :co)"));
        q->ParamByName(QStringLiteral("h"), QTime::currentTime());
    } else {
        q->SetSQL(QStringLiteral("insert into fundo_caixa (tipo, caixa, data, valor, operador, cd_operador) "
                                 "values (:t, :c, :d, :v, :o, :co)"));
        q->ParamByName(QStringLiteral("t"), legenda);
    }
    // Both statements use these same parameter names, so the remaining values are bound once for
    // either table.
    q->ParamByName(QStringLiteral("c"), Numero_Caixa_Texto());
    q->ParamByName(QStringLiteral("d"), data);
    q->ParamByName(QStringLiteral("v"), TValorSql::Moeda(valor).Parametro());
    q->ParamByName(QStringLiteral("o"), Operador().Usuario_Nome);
    q->ParamByName(QStringLiteral("co"), codigoOperador());
    q->ExecSQL();
}

} // namespace

// Returns false for an unknown caption, non-numeric text, or a zero or negative amount, before
// anything is opened, saved or printed and with valor untouched. On success valor is rewritten
// with two decimals, and the voucher prints that text rather than what was typed.
bool Lancar_Movimento_Gaveta(const QString &legenda, QString &valor) {
    if (legenda != kLegendaFundoCaixa && legenda != kLegendaSuprimento && legenda != kLegendaSangria) return false;
    if (!E_Numero(valor)) return false;
    const std::optional<Currency> quantia = Texto_Para_Moeda(valor);
    // Withdrawals must be positive too: the table they are stored in marks them as money out, not
    // a minus sign.
    if (!quantia || *quantia <= Currency()) return false;
    valor = quantia->formatQ(2);
    Abrir_Gaveta();
    // The row is saved before the voucher is built, so a failed insert that throws leaves no
    // voucher for a movement that was not recorded.
    gravarGaveta(legenda, *quantia);
    // A new form for each call keeps the changes made to the borrowed layout, such as its name and
    // dataset, from reaching later cancellation tickets.
    Tform_imprimir_MESA form;
    Preencher_Comprovante_Gaveta(form.RL_Cancelamento, legenda, valor);
    Enviar_Ao_Destino(form.RL_Cancelamento, Impressora_Da_Chave(QStringLiteral("porta_imp_caixa")), Destino_Impressao());
    return true;
}

void Preencher_Comprovante_Gaveta(Relatorio &r, const QString &legenda, const QString &valor) {
    // The layout's main dataset is its item query: with no rows the engine would print nothing,
    // so the voucher prints once, on its own, and the item band stays empty.
    r.definirDadosPrincipais(nullptr);
    // The layout is the cancellation ticket's: the job and its preview take the movement's name.
    r.nome = legenda;
    // The clock is read once, so the printed date and time belong together even at midnight.
    const QDateTime agora = QDateTime::currentDateTime();
    r.elemento(QStringLiteral("LB_titulo_C")).definirTexto(legenda == kLegendaSangria ? QStringLiteral("SANGRIA (-)") : legenda);
    // Slots the voucher does not use are emptied, or any text the layout holds for them would
    // print.
    r.elemento(QStringLiteral("lb_impressao_C")).definirTexto(QString());
    r.elemento(QStringLiteral("lb_data_hora_C"))
        .definirTexto(QStringLiteral("Data: ") + agora.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" Hora: ") +
                      agora.time().toString(QStringLiteral("hh:mm:ss")));
    r.elemento(QStringLiteral("lb_titulo1")).definirTexto(QStringLiteral("VALOR R$ ") + valor);
    r.elemento(QStringLiteral("lb_garcom_C")).definirTexto(QStringLiteral("Operador: ") + Operador().Usuario_Nome);
    r.elemento(QStringLiteral("lb_titulo2")).definirTexto(QString());
    r.elemento(QStringLiteral("memo_motivo")).definirTexto(QString());
}

// GERAL comes first even when the file cannot be opened. Blank lines are skipped and the others
// keep their spaces: lines "LUZ", "" and " GAS" give GERAL, "LUZ" and " GAS".
QStringList Tipos_Despesa() {
    QStringList tipos{QStringLiteral("GERAL")};
    QFile f(Caminho_Programa(QStringLiteral("despesas.txt")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return tipos;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString linha = in.readLine();
        if (!linha.trimmed().isEmpty()) tipos << linha;
    }
    return tipos;
}

namespace {

// The condition is joined to the SQL as it stands, so it needs its leading space. Pass descricao
// exactly when the condition contains :d, since only a valid value is bound.
std::unique_ptr<TConsulta> despesasDoCaixa(const QString &condicao, const QVariant &descricao = {}) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select * from despesas where operador=:o and cd_caixa=:c") + condicao +
              QStringLiteral(" order by cd_desc"));
    q->ParamByName(QStringLiteral("o"), Operador().Usuario_Nome.trimmed());
    q->ParamByName(QStringLiteral("c"), Caixa_Em_Uso());
    if (descricao.isValid()) q->ParamByName(QStringLiteral("d"), descricao);
    q->Open();
    return q;
}

} // namespace

QStringList Descricoes_Despesas() {
    QStringList r;
    for (auto q = despesasDoCaixa(QString()); !q->Eof(); q->Next())
        r << q->FieldByName(QStringLiteral("DESCRIMINACAO")).AsString().trimmed();
    return r;
}

// An empty description returns nothing without querying. If several expenses share the
// description, the ordering by cd_desc makes the one with the lowest key win.
std::optional<TDespesa> Buscar_Despesa(const QString &descricao) {
    const QString d = descricao.trimmed();
    if (d.isEmpty()) return std::nullopt;
    auto q = despesasDoCaixa(QStringLiteral(" and DESCRIMINACAO=:d"), d);
    if (q->IsEmpty()) return std::nullopt;
    TDespesa r;
    r.cd_desc = q->FieldByName(QStringLiteral("cd_desc")).AsLargeInt();
    r.descricao = q->FieldByName(QStringLiteral("DESCRIMINACAO")).AsString().trimmed();
    r.valor = q->FieldByName(QStringLiteral("VALOR")).AsCurrency();
    r.tipo = q->FieldByName(QStringLiteral("tipo")).AsString().trimmed();
    return r;
}

qint64 Gravar_Despesa(const QString &descricao, Currency valor, const QString &tipo) {
    const QString t = QStringLiteral("DESPESAS");
    // The operator is trimmed and the register taken from Caixa_Em_Uso, just as in
    // despesasDoCaixa, so that the lookups find this expense again.
    Gravar_Registro(t, QStringLiteral("operador"), Operador().Usuario_Nome.trimmed(), false);
    Gravar_Registro(t, QStringLiteral("CD_EMPRESA"), Variaveis().principal.Cd_Empresa, false);
    Gravar_Registro(t, QStringLiteral("cd_caixa"), TValorSql::Inteiro(Caixa_Em_Uso()), false);
    Gravar_Registro(t, QStringLiteral("DATA_MOVIMENTO"), Variaveis().movimento.Data_Movimento.date(), false);
    Gravar_Registro(t, QStringLiteral("hora"), QTime::currentTime(), false);
    Gravar_Registro(t, QStringLiteral("DESCRIMINACAO"), descricao, false);
    Gravar_Registro(t, QStringLiteral("VALOR"), valor, false);
    Gravar_Registro(t, QStringLiteral("tipo"), tipo, false);
    const qint64 chave = Gerar_Chave(QStringLiteral("CD_DESC"));
    // The flag is set before the last call, the one that passes true and whose result decides
    // between returning the new key and throwing.
    Modo_Nuvem().Replicar_Nuvem = 1;
    if (!Gravar_Registro(t, QStringLiteral("cd_desc"), TValorSql::Inteiro(chave), true))
        throw ErroGravacao(QStringLiteral("A despesa não foi gravada."));
    return chave;
}

void Excluir_Despesa(qint64 cd_desc) {
    // The cloud copy goes too: the movement read from the cloud must not keep a deleted expense.
    Modo_Nuvem().Replicar_Nuvem = 1;
    // The key alone selects the record; unlike the lookups, no operator or register condition
    // applies.
    Excluir_Registro(QStringLiteral("despesas"), QStringLiteral("cd_desc"), TValorSql::Inteiro(cd_desc));
}
