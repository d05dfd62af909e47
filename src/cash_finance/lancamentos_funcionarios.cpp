/*
 * Reads, totals, adds and deletes the entries of employee accounts in LANC_FUNCIONARIOS. The short
 * names from Funcionarios_Lancamentos are the keys that the period list, the balance and new
 * entries use. Reads go through Abrir_Consulta with parameters bound by position. A new entry is
 * handed over field by field to Gravar_Financeiro, and only the last call, with its final true,
 * writes the row.
 */
#include "cash_finance/lancamentos_funcionarios.h"

#include "cash_finance/titulos.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/registro/gravar_registro.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"

QStringList Funcionarios_Lancamentos() {
    auto q = Abrir_Consulta(QStringLiteral("select reduzido from funcionarios order by reduzido"));
    QStringList r;
    for (q->First(); !q->Eof(); q->Next()) r << q->Fields(0).AsString().trimmed();
    return r;
}

std::vector<TLancamentoFuncionario> Lancamentos_Funcionario(const QString &funcionario, const QDate &inicio, const QDate &fim) {
    // `between` takes in both end dates. There is no `order by`, so callers must not count on an
    // order. The Fields(n) calls below follow this column list: moving a column here means
    // renumbering them.
    auto q = Abrir_Consulta(QStringLiteral("select cd_desc, data, historico, tipo, valor, modulo, cd_pedido from LANC_FUNCIONARIOS "
                                           "where funcionario = ? and data between ? and ?"),
                            {funcionario, inicio, fim});
    std::vector<TLancamentoFuncionario> r;
    for (q->First(); !q->Eof(); q->Next()) {
        TLancamentoFuncionario l;
        l.cd_desc = q->Fields(0).AsLargeInt();
        l.data = q->Fields(1).AsDate();
        l.historico = q->Fields(2).AsString().trimmed();
        l.tipo = q->Fields(3).AsString().trimmed();
        l.valor = q->Fields(4).AsCurrency();
        l.modulo = q->Fields(5).AsString().trimmed();
        l.pedido = q->Fields(6).AsLargeInt();
        r.push_back(std::move(l));
    }
    return r;
}

Currency Saldo_Funcionario(const QString &funcionario, const QDate &inicio, const QDate &fim) {
    // One sum per entry type over the same employee and period. With credits of 100,00 and debits
    // of 130,00 the result is -30,00; an entry whose type is neither word counts in neither sum.
    const auto soma = [&](const QString &tipo) {
        return Abrir_Consulta(QStringLiteral("select sum(valor) as tot from LANC_FUNCIONARIOS where funcionario = ? and TIPO = ? "
                                             "and data between ? and ?"),
                              {funcionario, tipo, inicio, fim})
            ->Fields(0)
            .AsCurrency();
    };
    return soma(kCredito) - soma(kDebito);
}

qint64 Lancar_Funcionario(const QString &funcionario, const QDate &data, const QString &historico, const QString &tipo,
                          Currency valor) {
    const QString t = QStringLiteral("LANC_FUNCIONARIOS");
    Gravar_Financeiro(t, QStringLiteral("data"), data);
    // The entry keeps two dates: `data` as passed in, which the period reads filter by, and the
    // business date. Without a valid business date the column is written as null.
    const QDate movimento = Variaveis().movimento.Data_Movimento.date();
    Gravar_Financeiro(t, QStringLiteral("DATA_MOVIMENTO"), movimento.isValid() ? TValorSql::Data(movimento) : TValorSql::Nulo());
    Gravar_Financeiro(t, QStringLiteral("operador"), Operador().Usuario_Nome.left(250));
    Gravar_Financeiro(t, QStringLiteral("historico"), historico.left(250));
    Gravar_Financeiro(t, QStringLiteral("tipo"), tipo);
    Gravar_Financeiro(t, QStringLiteral("funcionario"), funcionario.left(250));
    Gravar_Financeiro(t, QStringLiteral("valor"), valor);
    // The key is drawn last and passed with true, which sends the fields gathered above as one
    // row. A field added after this call would miss the row.
    const qint64 chave = Gerar_Chave(QStringLiteral("CD_DESC"));
    return Gravar_Financeiro(t, QStringLiteral("cd_desc"), chave, true) ? chave : 0;
}

void Excluir_Lancamento_Funcionario(qint64 cd_desc) {
    // Must be set just before the delete, which reads this shared flag; 0 keeps the deletion
    // local.
    Modo_Nuvem().Replicar_Nuvem = 0;
    Excluir_Registro(QStringLiteral("LANC_FUNCIONARIOS"), QStringLiteral("cd_desc"), cd_desc);
}
