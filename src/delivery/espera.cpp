/*
 * Parks an order under a hold number, lists and reads back parked orders, removes them, and finds
 * or registers their customer. Gravar_Espera writes item rows, their detail rows and one customer
 * row, all tied by that number; Listar_Esperas reads the customer rows, Itens_Espera the other
 * two, and Excluir_Espera clears all three tables by it. Field values are buffered by
 * Gravar_Registro calls ending in false and go out with the call ending in true, so a record's
 * fields must come before its key. Writes run inside Executar_Unidade, and a failed unit surfaces
 * as an exception.
 */
#include "delivery/espera.h"

#include "delivery/cliente_entrega.h"

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"

namespace {

// Must equal the code that Gravar_Detalhes_Item stores for an option without a code of its own;
// with another value here, a held pizza's extras would be shown among its flavours.
const QString kAdicional = QStringLiteral("ADICIONAL");

// Ends a buffered record: writes it under its key with the cloud flag at 0, since the hold tables
// are local. A refused write throws instead of returning false, so the caller's unit is abandoned
// at the first row that fails.
void gravarLocal(const QString &tabela, const QString &campo, qint64 chave) {
    Modo_Nuvem().Replicar_Nuvem = 0;
    if (!Gravar_Registro(tabela, campo, TValorSql::Inteiro(chave), true))
        throw ErroGravacao(QStringLiteral("O pedido em espera não foi gravado (%1).").arg(tabela));
}

} // namespace

// Copies the business date, company and operator once, so every row of the hold carries the same
// ones. The flavours and options stay in `en` and are matched to each item by its item number,
// which therefore has to agree between the two.
qint64 Gravar_Espera(const std::vector<TItemEntrega> &itens, const TVarEntrega &en, const TClienteEspera &cliente) {
    qint64 numero = 0;
    const QDate movimento = Variaveis().movimento.Data_Movimento.date();
    const int empresa = Variaveis().principal.Cd_Empresa;
    const QString operador = Operador().Usuario_Nome;
    const bool ok = Executar_Unidade([&] {
        numero = Gerar_Chave(QStringLiteral("cd_entrega_temp"));
        // Declared inside the unit, so the sum starts from zero whenever the body runs.
        Currency soma;
        const QString t = QStringLiteral("PEDIDOS_DESCRICAO_temp");
        for (const TItemEntrega &i : itens) {
            soma += i.total;
            // One key for the item row and its detail rows: Itens_Espera finds an item's flavours
            // and options by this value alone.
            const qint64 cdDesc = Gerar_Chave(QStringLiteral("CD_DESC"));
            Gravar_Registro(t, QStringLiteral("DATA_MOVIMENTO"), movimento, false);
            Gravar_Registro(t, QStringLiteral("ITEM"), i.item, false);
            Gravar_Registro(t, QStringLiteral("ITEMID"), QString(), false);
            Gravar_Registro(t, QStringLiteral("ORDERID"), QString::number(numero), false);
            Gravar_Registro(t, QStringLiteral("NOME"), i.nome.trimmed(), false);
            Gravar_Registro(t, QStringLiteral("UNITARIO"), i.unitario, false);
            Gravar_Registro(t, QStringLiteral("QUANTIDADE"), i.Quantidade, false);
            Gravar_Registro(t, QStringLiteral("TOTAL"), i.total, false);
            Gravar_Registro(t, QStringLiteral("COMPLEMENTO"), i.descricao.trimmed(), false);
            Gravar_Registro(t, QStringLiteral("CD_EMPRESA"), empresa, false);
            Gravar_Registro(t, QStringLiteral("UNIDADE"), QStringLiteral("un"), false);
            Gravar_Registro(t, QStringLiteral("CODIGO"), i.codigo.trimmed(), false);
            Gravar_Registro(t, QStringLiteral("CD_ENTREGA"), TValorSql::Inteiro(numero), false);
            Gravar_Registro(t, QStringLiteral("operador"), operador, false);
            gravarLocal(t, QStringLiteral("CD_DESC"), cdDesc);
            // The detail rows also receive the hold number, which lets Excluir_Espera delete them
            // without reading the items first.
            Gravar_Detalhes_Item(QStringLiteral("PEDIDOS_DESCRICAO_ADICION_temp"), numero, cdDesc, i.item, en);
        }
        const QString c = QStringLiteral("PEDIDO_ESPERA_CLIENTE");
        Gravar_Registro(c, QStringLiteral("nome"), cliente.nome.trimmed(), false);
        Gravar_Registro(c, QStringLiteral("telefone"), cliente.telefone.trimmed(), false);
        Gravar_Registro(c, QStringLiteral("DATA_MOVIMENTO"), movimento, false);
        Gravar_Registro(c, QStringLiteral("cd_cliente"), TValorSql::Inteiro(cliente.cd_cliente), false);
        // The held total is the sum of the item totals, with no delivery fee: items of 30,00 and
        // 12,50 give 42,50.
        Gravar_Registro(c, QStringLiteral("TOTAL"), soma, false);
        // The customer row has the hold number itself as its key, so there is one per hold and no
        // separate key is drawn.
        gravarLocal(c, QStringLiteral("cd_entrega"), numero);
        return true;
    });
    if (!ok) throw ErroGravacao(QStringLiteral("O pedido em espera não foi gravado."));
    return numero;
}

// At most one filter applies: the number wins over the dates, and the dates over the name. The
// dates count as a pair; with just one of them set, the name is tried next, and a blank name
// leaves the list unfiltered.
std::vector<TEsperaLinha> Listar_Esperas(const TFiltroEspera &f) {
    QString sql = QStringLiteral("select cd_entrega, nome, telefone, total, data_movimento, cd_cliente from pedido_espera_cliente");
    QVariantList p;
    if (f.numero) {
        sql += QStringLiteral(" where cd_entrega = ?");
        p << *f.numero;
    } else if (f.de && f.ate) {
        sql += QStringLiteral(" where data_movimento between ? and ?");
        p << *f.de << *f.ate;
    } else if (!f.nome.trimmed().isEmpty()) {
        // CONTAINING is Firebird's case-insensitive substring test, with no wildcard characters.
        sql += QStringLiteral(" where upper(nome) containing ?");
        p << f.nome.trimmed().toUpper();
    }
    sql += QStringLiteral(" order by cd_entrega desc");
    auto q = Abrir_Consulta(sql, p);
    std::vector<TEsperaLinha> r;
    for (; !q->Eof(); q->Next()) {
        // A row without a hold number could not be read back or removed, so it is left out of the
        // list.
        if (q->Fields(0).IsNull()) continue;
        // Filled by position: the select's columns and the members of TEsperaLinha must keep the
        // same order.
        r.push_back({q->Fields(0).AsLargeInt(), q->Fields(1).AsString().trimmed(), q->Fields(2).AsString().trimmed(),
                     q->Fields(3).AsCurrency(), q->Fields(4).AsDate(), q->Fields(5).AsLargeInt()});
    }
    return r;
}

// Works in two passes: first the items, then one query per item for its details. An unknown hold
// number gives an empty list.
std::vector<TItemLido> Itens_Espera(qint64 numero) {
    auto q = Abrir_Consulta(QStringLiteral("select item, nome, unitario, quantidade, total, complemento, codigo, cd_desc "
                                           "from pedidos_descricao_temp where cd_entrega = ? order by item, cd_desc"),
                            {numero});
    std::vector<TItemLido> r;
    // Runs parallel to `r`: chaves[i] is the key of r[i], so both must grow together.
    std::vector<qint64> chaves;
    for (; !q->Eof(); q->Next()) {
        TItemLido l;
        l.item.item = q->Fields(0).AsInteger();
        l.item.nome = q->Fields(1).AsString().trimmed();
        l.item.unitario = q->Fields(2).AsCurrency();
        l.item.Quantidade = q->Fields(3).AsCurrency();
        l.item.total = q->Fields(4).AsCurrency();
        l.item.descricao = q->Fields(5).AsString().trimmed();
        l.item.codigo = q->Fields(6).AsString().trimmed();
        chaves.push_back(q->Fields(7).AsLargeInt());
        r.push_back(std::move(l));
    }
    for (size_t i = 0; i < r.size(); ++i) {
        auto d = Abrir_Consulta(QStringLiteral("select nome, codigo, quant, preco from pedidos_descricao_adicion_temp "
                                               "where cd_desc = ? order by codigo, id"),
                                {chaves[i]});
        for (; !d->Eof(); d->Next())
            r[i].detalhes.push_back({d->Fields(0).AsString().trimmed(), d->Fields(1).AsString().trimmed(), d->Fields(2).AsCurrency(),
                                     d->Fields(3).AsCurrency()});
    }
    return r;
}

// For a pizza with flavours Calabresa and Mussarela and the extra Borda, the second line is " -->
// Calabresa | Mussarela | (+Borda)"; a second extra Bacon would make it "(+Borda / +Bacon)". Any
// other item shows just its name and note, without its detail rows.
QString Texto_Item_Espera(const TItemLido &l) {
    const TItemEntrega &i = l.item;
    if (i.codigo != QLatin1String("PIZZA")) return i.nome + QStringLiteral("\r\n") + i.descricao;
    QString t = i.nome + QStringLiteral("\r\n");
    if (!i.descricao.isEmpty()) t += QStringLiteral("Obs: ") + i.descricao + QStringLiteral("\r\n");
    t += QStringLiteral(" --> ");
    std::vector<const TDetalheLido *> sabores, extras;
    // The code alone decides the group: a detail row with any code other than kAdicional is listed
    // with the flavours. The pointers refer into `l`, which outlives them.
    for (const TDetalheLido &d : l.detalhes) (d.codigo == kAdicional ? extras : sabores).push_back(&d);
    // Counting the extras too puts a " | " after the last flavour when extras follow, and none
    // when it ends the text.
    const size_t total = sabores.size() + extras.size();
    size_t n = 0;
    for (const TDetalheLido *d : sabores) {
        t += d->nome;
        if (++n < total) t += QStringLiteral(" | ");
    }
    for (size_t e = 0; e < extras.size(); ++e) t += (e == 0 ? QStringLiteral("(+") : QStringLiteral(" / +")) + extras[e]->nome;
    if (!extras.empty()) t += QLatin1Char(')');
    return t;
}

// All three deletes share one unit, so a failure cannot leave a customer row in the list without
// its items.
void Excluir_Espera(qint64 numero) {
    const bool ok = Executar_Unidade([&] {
        for (const char *t : {"PEDIDOS_DESCRICAO_temp", "PEDIDOS_DESCRICAO_ADICION_temp", "PEDIDO_ESPERA_CLIENTE"}) {
            Modo_Nuvem().Replicar_Nuvem = 0;
            Excluir_Registro(QString::fromLatin1(t), QStringLiteral("CD_ENTREGA"), TValorSql::Inteiro(numero));
        }
        return true;
    });
    if (!ok) throw ErroGravacao(QStringLiteral("O pedido em espera não foi retirado da espera."));
}

// A customer with a null phone matches a blank one through the coalesce, while a null name matches
// nothing. Of several matches, the lowest key is returned.
qint64 Cliente_Espera(const QString &nome, const QString &telefone) {
    auto q = Abrir_Consulta(QStringLiteral("select first 1 cd_cliente from clientes where upper(trim(nome)) = ? and "
                                           "upper(trim(coalesce(telefone, ''))) = ? order by cd_cliente"),
                            {nome.trimmed().toUpper(), telefone.trimmed().toUpper()});
    return q->Eof() ? 0 : q->Fields(0).AsLargeInt();
}

// Writes the customer and its address in one unit, so neither is stored without the other. The
// state comes from the company's own data, as the dialog supplies none.
qint64 Cadastrar_Cliente_Espera(const TCadastroEspera &c) {
    qint64 chave = 0;
    const QString uf = Variaveis().empresa.var_empresa_UF.trimmed();
    const QDateTime servidor = Modo_Nuvem().Data_Servidor;
    // The server's date is preferred; the workstation's clock serves when no valid server date is
    // known.
    const QDate data = servidor.isValid() ? servidor.date() : QDate::currentDate();
    const QString operador = Operador().Usuario_Nome;
    const int empresa = Variaveis().principal.Cd_Empresa;
    // Keeps the leading two characters as the fee code: "03 - Centro" is stored as "03".
    const QString categoria = c.categoria.left(2);
    const bool ok = Executar_Unidade([&] {
        chave = Proxima_Chave_Cliente();
        const QString t = QStringLiteral("CLIENTES");
        // Six digits is a minimum width: key 123 becomes "000123", while 1234567 keeps its seven
        // digits.
        Gravar_Registro(t, QStringLiteral("codigo"), QStringLiteral("%1").arg(chave, 6, 10, QLatin1Char('0')), false);
        Gravar_Registro(t, QStringLiteral("nome"), c.nome.trimmed(), false);
        Gravar_Registro(t, QStringLiteral("classe"), QStringLiteral("Física"), false);
        Gravar_Registro(t, QStringLiteral("cep"), QStringLiteral("00000-000"), false);
        Gravar_Registro(t, QStringLiteral("endereco"), c.endereco.trimmed(), false);
        Gravar_Registro(t, QStringLiteral("numero"), c.numero.trimmed(), false);
        Gravar_Registro(t, QStringLiteral("bairro"), c.bairro.trimmed(), false);
        Gravar_Registro(t, QStringLiteral("uf"), uf, false);
        Gravar_Registro(t, QStringLiteral("cidade"), c.cidade.trimmed(), false);
        Gravar_Registro(t, QStringLiteral("ponto_referencia"), c.referencia.trimmed(), false);
        Gravar_Registro(t, QStringLiteral("complemento"), c.complemento.trimmed(), false);
        Gravar_Registro(t, QStringLiteral("telefone"), c.telefone.trimmed(), false);
        Gravar_Registro(t, QStringLiteral("limite"), Currency(), false);
        Gravar_Registro(t, QStringLiteral("tx_entrega_codigo"), categoria, false);
        Gravar_Registro(t, QStringLiteral("credito_icms"), Currency(), false);
        Gravar_Registro(t, QStringLiteral("data"), data, false);
        Gravar_Registro(t, QStringLiteral("operador"), operador, false);
        Gravar_Registro(t, QStringLiteral("status"), 1, false);
        Gravar_Registro(t, QStringLiteral("CD_EMPRESA"), empresa, false);
        Gravar_Registro(t, QStringLiteral("recebedor"), c.recebedor.trimmed(), false);
        // The customer row is mirrored to the cloud, unlike the address row below, which is
        // written with the flag at 0. The flag has to be set before the call that writes the
        // record.
        Modo_Nuvem().Replicar_Nuvem = 1;
        // A refused write leaves the unit with false, which becomes the exception after it; the
        // address is then not attempted.
        if (!Gravar_Registro(t, QStringLiteral("cd_cliente"), TValorSql::Inteiro(chave), true)) return false;
        const QString e = QStringLiteral("CLIENTES_ENDERECOS");
        Gravar_Registro(e, QStringLiteral("cd_cliente"), TValorSql::Inteiro(chave), false);
        Gravar_Registro(e, QStringLiteral("endereco"), c.endereco.trimmed(), false);
        Gravar_Registro(e, QStringLiteral("numero"), c.numero.trimmed(), false);
        Gravar_Registro(e, QStringLiteral("bairro"), c.bairro.trimmed(), false);
        Gravar_Registro(e, QStringLiteral("recebedor"), c.recebedor.trimmed(), false);
        Gravar_Registro(e, QStringLiteral("uf"), uf, false);
        Gravar_Registro(e, QStringLiteral("cidade"), c.cidade.trimmed(), false);
        Gravar_Registro(e, QStringLiteral("ponto_referencia"), c.referencia.trimmed(), false);
        Gravar_Registro(e, QStringLiteral("complemento"), c.complemento.trimmed(), false);
        Gravar_Registro(e, QStringLiteral("tx_entrega_codigo"), categoria, false);
        Gravar_Registro(e, QStringLiteral("data"), data, false);
        Gravar_Registro(e, QStringLiteral("operador"), operador, false);
        Gravar_Registro(e, QStringLiteral("CD_EMPRESA"), empresa, false);
        // Marks this as the customer's principal address; it repeats the address fields of the
        // customer row.
        Gravar_Registro(e, QStringLiteral("principal"), 1, false);
        const qint64 cdDesc = Gerar_Chave(QStringLiteral("CD_DESC"));
        Modo_Nuvem().Replicar_Nuvem = 0;
        return Gravar_Registro(e, QStringLiteral("cd_desc"), TValorSql::Inteiro(cdDesc), true);
    });
    if (!ok) throw ErroGravacao(QStringLiteral("O cliente não foi cadastrado."));
    return chave;
}
