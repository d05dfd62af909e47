/*
 * Builds one pizza step by step and hands it to the ordering screen that asked for it. The steps
 * share a single TPedidoPizza held by estado(): Avancar_Tamanho sets the size, its price and the
 * flavour count, Iniciar_Sabores and Escolher_Sabor collect flavours and work out the base price,
 * and Iniciar_Bordas and Escolher_Borda collect extras. Entregar_Pizza then copies the request
 * into a TPizzaPronta and branches on the module: delivery gets the text only, the counter gets a
 * buffer row, and a table gets its order opened and item rows written. Valor_Unitario_Pizza must
 * be filled before that call, because the unit price is read from there and not recomputed.
 */
#include "sales/pizza.h"

#include "shell/banco/movimento.h"

#include "catalogue/pizzas.h"
#include "sales/lancamento_mesa.h"
#include "sales/mapa_mesas.h"
#include "sales/reserva_fechamento.h"
#include "sales/salao.h"
#include "sales/taxas.h"
#include "printing/tickets_comum.h"
#include "printing/tickets_setor.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"
#include "shell/registro/monitor_producao.h"

#include <QTime>

namespace {

// Separates lines inside the item texts. It is a bare carriage return; Texto_Pizza_Entrega adds
// its own line feed after the first one.
const QChar kCR(13);
const QString kPizza = QStringLiteral("PIZZA");

// The one request lives as long as the program. Callers may keep the reference, since a reset
// assigns new contents to the same object.
TPedidoPizza &estado() {
    static TPedidoPizza p;
    return p;
}

// A text that cannot be read as money counts as zero instead of failing, so sums built on it carry
// on.
Currency moeda(const QString &texto) { return Texto_Para_Moeda(texto.trimmed()).value_or(Currency{}); }

// `condicao` is pasted into the statement, so it must be a fixed fragment with exactly one
// placeholder; typed text belongs in `valor`. Parameters bind by position: the value of `condicao`
// first, the size second. Changing the order of the clauses means changing the order of the
// AddParam calls too.
std::vector<TSaborLista> lerSabores(const QString &condicao, const QVariant &valor, const QString &tamanho) {
    auto q = DM2->Nova_Consulta();
    // Trimmed in the statement: the fixed-width texts would otherwise travel and convert whole.
    q->SetSQL(QStringLiteral("select trim(codigo), trim(sabor), trim(categoria), trim(ingredientes), preco, adicional from pizza_sabores_preco where ") +
              condicao + QStringLiteral(" and ativo = 1 and upper(tamanho) = ?"));
    q->AddParam(valor);
    q->AddParam(tamanho.trimmed().toUpper());
    q->Open();
    std::vector<TSaborLista> r;
    r.reserve(q->RecordCount());
    for (q->First(); !q->Eof(); q->Next())
        r.push_back({q->Fields(0).AsString().trimmed(), q->Fields(1).AsString(), q->Fields(2).AsString().trimmed(),
                     q->Fields(3).AsString(), q->Fields(4).AsCurrency(), q->Fields(5).AsCurrency()});
    return r;
}

// The note gets a line of its own through the breaks on both sides. A blank note adds nothing, not
// even the breaks, so callers that need a separator must supply it.
QString parteObs(const QString &obs) {
    if (Obs_Em_Branco(obs)) return {};
    return kCR + QStringLiteral("OBS: ") + obs + kCR;
}

// Two extras "Catupiry" and "Bacon" give " (+Catupiry / +Bacon)"; the leading blank keeps the
// group apart from the last flavour.
QString parteExtras(const QStringList &bordas) {
    if (bordas.isEmpty()) return {};
    QStringList nomes;
    for (const QString &b : bordas) nomes << QLatin1Char('+') + b.trimmed();
    return QStringLiteral(" (") + nomes.join(QStringLiteral(" / ")) + QLatin1Char(')');
}

QStringList nomesSabores(const TPizzaPronta &p) {
    QStringList r;
    for (const TSaborEscolhido &s : p.sabores) r << s.sabor;
    return r;
}

QStringList nomesBordas(const TPizzaPronta &p) {
    QStringList r;
    for (const TBordaEscolhida &b : p.bordas) r << b.adicional;
    return r;
}

// One row per pick, without merging: a flavour chosen twice gives two rows. An extra's quantity is
// fixed at 1, whatever the number of pizzas ordered.
void acumular(const TPizzaPronta &p, int item, std::vector<TPizzaAcumulada> &sabores, std::vector<TAdicionalAcumulado> &bordas) {
    for (const TSaborEscolhido &s : p.sabores) sabores.push_back({item, s.sabor.trimmed(), s.codigo.trimmed(), s.adicional_valor});
    for (const TBordaEscolhida &b : p.bordas)
        bordas.push_back({item, QStringLiteral("ADICIONAL"), b.adicional.trimmed(), b.valor, Currency::fromUnits(1)});
}

// Outcome of a table write. Both flags false means the unit did not complete for a reason other
// than the bill, so `conta` has to be tested before `feito` to pick the right message.
struct TGravacaoMesa {
    bool conta = false;  // the table asks for its bill: refused, nothing written
    bool feito = false;
};

// Writes the pizza to the table's order and fills cd_pedido and cd_desc in `p`. Those two may
// already be set when the write does not complete, so they count only when `feito` is true.
// ErroFechamento is not caught here; Entregar_Pizza turns it into a message.
TGravacaoMesa gravarPizzaMesa(TPizzaPronta &p, int numero) {
    TGravacaoMesa g;
    const QString ip = Variaveis().principal.IP_Estacao.trimmed();
    std::vector<TPizzaAcumulada> sabores;
    std::vector<TAdicionalAcumulado> bordas;
    // Collected in local lists first: the request's accumulated lists grow only once the unit has
    // succeeded, so a refused table leaves no rows behind in them.
    acumular(p, Salao().Item_Delivery, sabores, bordas);
    g.feito = Executar_Unidade([&] {
        Exigir_Movimento_Aberto();
        // Cleared inside the lambda, so each run of it starts without an earlier answer.
        g.conta = false;
        auto q = DM2->Nova_Consulta();
        // This check stands before Abrir_Pedido_Mesa, which would otherwise open or reuse an order
        // on a table that is waiting for its bill. No row found means a free table, and the code
        // goes on to open it.
        q->SetSQL(QStringLiteral("select status from mesas where status in ('ABERTO','CONTA') and mesa = ?"));
        q->AddParam(numero);
        q->Open();
        if (!q->Eof() && q->Fields(0).AsString().trimmed() == QLatin1String("CONTA")) {
            g.conta = true;
            return false;
        }
        // A free table opens here without cover charge or customer name.
        const TAberturaMesa a = Abrir_Pedido_Mesa(numero, QString());
        p.cd_pedido = a.cd_pedido;
        Preparar_Lancamento_Mesa(a.cd_pedido, ip);

        // The key is drawn before the item row because the detail rows and the production monitor
        // refer to the item by it.
        p.cd_desc = Gerar_Chave(QStringLiteral("CD_DESC"));
        // The charge flag is looked up under the code PIZZA, so the same setting covers each size
        // and flavour. The fee goes in its own column and is not added to `total`.
        const Currency taxa = Taxa_Servico_Item(p.valorUnitario, Currency{}, p.qtd, Item_Cobra_Taxa_Servico(kPizza));
        const QString obs = p.observacao.trimmed();
        // The item row names only the size, and the trimmed note fills both `descricao` and `obs`.
        // Flavours and extras are found through the detail rows that share this cd_desc.
        Gravar_Linha_Salao(QStringLiteral("MESAS_DESCRICAO"),
                           {{QStringLiteral("ip"), ip},
                            {QStringLiteral("codigo"), kPizza},
                            {QStringLiteral("nome"), Nome_Pizza_Mesa(p.tamanho)},
                            {QStringLiteral("descricao"), obs},
                            {QStringLiteral("TX_SERVICO"), taxa},
                            {QStringLiteral("qtd"), p.qtd},
                            {QStringLiteral("unitario"), p.valorUnitario},
                            {QStringLiteral("total"), p.total},
                            {QStringLiteral("obs"), obs},
                            {QStringLiteral("garcom"), p.garcom.trimmed()},
                            {QStringLiteral("operador"), Operador().Usuario_Nome.trimmed()},
                            {QStringLiteral("DATA_MOVIMENTO"), TValorSql(Variaveis().movimento.Data_Movimento.date())},
                            {QStringLiteral("CD_EMPRESA"), TValorSql::Inteiro(Variaveis().principal.Cd_Empresa)},
                            {QStringLiteral("impressao"), TValorSql::Inteiro(0)},
                            {QStringLiteral("hora"), TValorSql(QTime::currentTime())},
                            {QStringLiteral("cd_pedido"), TValorSql::Inteiro(a.cd_pedido)}},
                           QStringLiteral("cd_desc"), p.cd_desc);

        // Writes one flavour or extra under the item. CD_DESC links the row to its item, while ID
        // is a fresh number from the same key generator, so the two must not be confused. PRECO
        // records the price of the pick; the item's total is not summed from these rows.
        const auto detalhe = [&](const QString &nome, const QString &codigo, Currency preco) {
            Gravar_Linha_Salao(QStringLiteral("MESAS_DESCRICAO_ADICION"),
                               {{QStringLiteral("ORDERID"), QString::number(a.cd_pedido)},
                                {QStringLiteral("CD_PEDIDO"), TValorSql::Inteiro(a.cd_pedido)},
                                {QStringLiteral("CD_DESC"), TValorSql::Inteiro(p.cd_desc)},
                                {QStringLiteral("NOME"), nome},
                                {QStringLiteral("CODIGO"), codigo},
                                {QStringLiteral("QUANT"), Currency::fromUnits(1)},
                                {QStringLiteral("PRECO"), preco}},
                               QStringLiteral("ID"), Gerar_Chave(QStringLiteral("CD_DESC")));
        };
        // The detail rows go in before Descricao_Item_Completa is called, as that function
        // receives just the item's key and the module, not the picks.
        for (const TPizzaAcumulada &s : sabores) detalhe(s.sabor, s.codigo, s.adicional_valor);
        for (const TAdicionalAcumulado &b : bordas) detalhe(b.adicional, QStringLiteral("ADICIONAL"), b.valor);

        const QString chave = QString::number(p.cd_desc);
        if (Ini_Ligada(Ini_Configuracoes(), kIni_MONITOR_PRODUCAO_MESA)) {
            TItemMonitor m;
            m.cd_desc = chave;
            m.codigo = kPizza;
            m.nome = Descricao_Item_Completa(chave, QStringLiteral("MESA"));
            m.numero = p.mesa;
            m.modulo = QStringLiteral("MESA");
            m.garcom = QStringLiteral("Garçom: ") + p.garcom.trimmed();
            m.quantidade = p.quantidade;
            Lancar_Monitor_Producao(m);
        }
        // Runs whether or not the monitor setting is on; when no monitor row carries this cd_desc
        // the update changes nothing.
        auto u = DM2->Nova_Consulta();
        u->SetSQL(QStringLiteral("update monitor_producao set descricao_completa = ? where cd_desc = ?"));
        u->AddParam(Descricao_Item_Completa(chave, QStringLiteral("MESA")));
        u->AddParam(p.cd_desc);
        u->ExecSQL();
        return true;
    });
    if (g.feito) {
        TPedidoPizza &pp = estado();
        pp.Client_Pizza_Acumulado.insert(pp.Client_Pizza_Acumulado.end(), sabores.begin(), sabores.end());
        pp.Client_Adicionais_Acumulado.insert(pp.Client_Adicionais_Acumulado.end(), bordas.begin(), bordas.end());
    }
    return g;
}

} // namespace

// Gives callers with lists of their own the same rows as the table and counter paths.
// Entregar_Pizza accumulates nothing for DELIVERY, so that side has to call this if it wants them.
void Acumular_Pizza(const TPizzaPronta &p, int item, std::vector<TPizzaAcumulada> &sabores,
                    std::vector<TAdicionalAcumulado> &bordas) {
    acumular(p, item, sabores, bordas);
}

// The match is exact after trimming, letter case included: "Sabor_Maior" falls to Outra. Under
// Outra, Escolher_Sabor leaves the base price as Iniciar_Sabores set it.
TRegraPreco Regra_Preco_Pizza(const QString &palavra) {
    const QString p = palavra.trimmed();
    if (p == QLatin1String("por_tamanho")) return TRegraPreco::PorTamanho;
    if (p == QLatin1String("sabor_maior")) return TRegraPreco::SaborMaior;
    if (p == QLatin1String("sabor_media")) return TRegraPreco::SaborMedia;
    return TRegraPreco::Outra;
}

TRegraPreco Regra_Preco_Pizza() { return Regra_Preco_Pizza(Ler_Ini(Ini_Configuracoes(), kIni_preco_pizza)); }

TPedidoPizza &Pedido_Pizza() { return estado(); }
// Also empties the accumulated lists and sets Destino to null, so the caller must set its
// destination again afterwards.
void Reiniciar_Pedido_Pizza() { estado() = TPedidoPizza{}; }

// ---- size

QStringList Tamanhos_Pizza() { return Nomes_Tamanhos(); }

// A flavour count that is no number is still shown as stored, for example "x sabores"; refusing
// such a size is left to Avancar_Tamanho.
std::optional<TTamanhoEscolha> Rotulos_Tamanho(const QString &tamanho) {
    const auto t = Ler_Tamanho(tamanho.trimmed());
    if (!t) return std::nullopt;
    bool numero = false;
    const int n = t->qtd_sabor.trimmed().toInt(&numero);
    return TTamanhoEscolha{t->tamanho.trimmed(), Texto_Quantidade(t->fatias) + QStringLiteral(" fatia(s)"),
                           numero ? Texto_Sabores(n) : t->qtd_sabor.trimmed() + QStringLiteral(" sabores")};
}

// An empty result means the count is usable. An empty text or "2,5" gets the first message, "0" or
// "-1" the second.
QString Conferir_Qtd_Sabores(const QString &tamanho, const QString &qtdSabor) {
    bool ok = false;
    const int n = qtdSabor.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("O número de sabores do tamanho ") + tamanho.trimmed() + QStringLiteral(" (\"") + qtdSabor.trimmed() +
               QStringLiteral("\") não é um número inteiro.\rCorrija o cadastro de tamanhos de pizza.");
    if (n < 1)
        return QStringLiteral("O tamanho ") + tamanho.trimmed() +
               QStringLiteral(" está cadastrado sem sabores.\rCorrija o cadastro de tamanhos de pizza.");
    return {};
}

// Every check comes before the first write to the request, so a refused size leaves the earlier
// choice intact. Picks already made are not cleared here; Iniciar_Sabores and Iniciar_Bordas do
// that.
QString Avancar_Tamanho(const QString &tamanho) {
    if (tamanho.trimmed().isEmpty()) return QStringLiteral("Nenhum tamanho de pizza cadastrado.");
    const auto t = Ler_Tamanho(tamanho.trimmed());
    if (!t) return QStringLiteral("Tamanho de pizza não cadastrado.");
    const QString erro = Conferir_Qtd_Sabores(t->tamanho, t->qtd_sabor);
    if (!erro.isEmpty()) return erro;
    TPedidoPizza &p = estado();
    p.Tamanho_Escolhido = tamanho.trimmed();
    p.Fatias = Texto_Quantidade(t->fatias) + QStringLiteral(" fatia(s)");
    // Stored back as a plain number, so "02" becomes "2" and Qtd_Sabores_Numero can always read
    // it.
    p.Qtd_Sabores = QString::number(t->qtd_sabor.trimmed().toInt());
    p.Preco_Tamanho = Texto_Valor(t->venda);
    p.Preco_Base_Pizza = p.Preco_Tamanho;
    return {};
}

// ---- flavours

QStringList Categorias_Sabores() { return Categorias_Pizza(); }

std::vector<TSaborLista> Sabores_Categoria(const QString &categoria, const QString &tamanho) {
    return lerSabores(QStringLiteral("upper(categoria) = ?"), categoria.trimmed().toUpper(), tamanho);
}

// The text is passed as typed, without trimming, so a leading or trailing blank is part of the
// search.
std::vector<TSaborLista> Sabores_Nome(const QString &texto, const QString &tamanho) {
    // CONTAINING: the text anywhere in the name, letter case aside, with no wildcard characters.
    return lerSabores(QStringLiteral("sabor containing ?"), texto, tamanho);
}

// `codigoUsado` is set before the query runs, so the caller can show the code that was looked up
// even when the list comes back empty. A null pointer skips it.
std::vector<TSaborLista> Sabores_Codigo(const QString &texto, const QString &tamanho, QString *codigoUsado) {
    const QString codigo = Texto_Codigo_Seis(texto).toUpper();
    if (codigoUsado) *codigoUsado = codigo;
    return lerSabores(QStringLiteral("upper(codigo) = ?"), codigo, tamanho);
}

QString Texto_Linha_Sabor(const TSaborLista &s) {
    // The break after the name is unconditional: a flavour without ingredients still has an empty
    // second line.
    QString t = s.sabor.trimmed().toUpper() + kCR + s.ingredientes.trimmed().toLower();
    if (s.preco > Currency{}) t += kCR + QStringLiteral("R$ ") + Texto_Valor(s.preco);
    if (s.adicional > Currency{}) t += kCR + QStringLiteral("+R$ ") + Texto_Valor(s.adicional);
    return t;
}

// Zero takes the plural, "Faltam 0 sabores", which is what Escolher_Sabor returns with the last
// pick.
QString Texto_Faltam(int restantes) {
    return (restantes == 1 ? QStringLiteral("Falta ") : QStringLiteral("Faltam ")) + Texto_Sabores(restantes);
}

QString Texto_Sabores(int quantidade) {
    return quantidade == 1 ? QStringLiteral("1 sabor") : QStringLiteral("%1 sabores").arg(quantidade);
}

// Completion is tested first: 3 of 3 gives the finished picture, while 1 of 3 gives
// "img_3sabor_1". A one-flavour size goes straight to the finished picture, and a size above five
// flavours changes picture only at the last pick.
QString Imagem_Progresso(int qtd, int escolhidos) {
    if (escolhidos == qtd) return QStringLiteral("img_sabor_concluido");
    if (qtd >= 2 && qtd <= 5) return QStringLiteral("img_%1sabor_%2").arg(qtd).arg(escolhidos);
    return {};
}

// Zero stands for no usable count, as before a size is chosen, and makes Escolher_Sabor refuse the
// pick.
int Qtd_Sabores_Numero() {
    bool ok = false;
    const int n = estado().Qtd_Sabores.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The base price returns to the size's price because an earlier round may have replaced it with a
// flavour price. Extras and the accumulated lists are left alone.
void Iniciar_Sabores() {
    TPedidoPizza &p = estado();
    p.Soma_Preco_Sabores = p.Maior_Preco_Sabor = p.Soma_Adicional_Sabores = Currency{};
    p.Sabores_Escolhidos = 0;
    p.Client_Pizza.clear();
    p.Preco_Base_Pizza = p.Preco_Tamanho;
}

// Surcharges are added in full under each price rule and never averaged: a base of 45.00 with
// surcharges of 3.00 and 2.00 gives 50.00. Extras are not included.
Currency Valor_Pizza_Sabores() {
    const TPedidoPizza &p = estado();
    return moeda(p.Preco_Base_Pizza) + p.Soma_Adicional_Sabores;
}

// Records one pick and reprices the pizza. With two flavours at 40.00 and 50.00 and no surcharge,
// SaborMaior gives 40.00 and then 50.00; SaborMedia keeps the size's price after the first pick
// and gives 45.00 after the second. PorTamanho and Outra stay at the size's price throughout.
TEscolhaSabor Escolher_Sabor(const TSaborLista &s, TRegraPreco regra) {
    TPedidoPizza &p = estado();
    TEscolhaSabor r;
    const int qtd = Qtd_Sabores_Numero();
    // Tested before anything changes, so a surplus pick leaves counter, sums and list untouched
    // and returns `aceita` false.
    if (qtd < 1 || p.Sabores_Escolhidos >= qtd) return r;
    r.aceita = true;
    ++p.Sabores_Escolhidos;
    const int k = p.Sabores_Escolhidos;
    r.faltam = Texto_Faltam(qtd - k);
    r.imagem = Imagem_Progresso(qtd, k);
    const QString nome = s.sabor.trimmed();
    if (s.adicional > Currency{}) {
        // The name is joined after arg() has run, so a percent sign in it cannot be taken for a
        // placeholder.
        r.linhaMemo = QStringLiteral("%1 - ").arg(k) + nome + QStringLiteral(" +R$ ") + Texto_Valor(s.adicional);
        p.Soma_Adicional_Sabores += s.adicional;
    } else {
        r.linhaMemo = QStringLiteral("%1 - ").arg(k) + nome;
    }
    switch (regra) {
    case TRegraPreco::PorTamanho: p.Preco_Base_Pizza = Texto_Valor(moeda(p.Preco_Tamanho)); break;
    // The maximum starts from zero, not from the size's price, so from the first pick on the
    // size's price no longer counts under this rule.
    case TRegraPreco::SaborMaior:
        p.Maior_Preco_Sabor = std::max(p.Maior_Preco_Sabor, s.preco);
        p.Preco_Base_Pizza = Texto_Valor(p.Maior_Preco_Sabor);
        break;
    // Only the sum grows here. The average waits for the last pick, and until then the label shows
    // the size's price plus surcharges.
    case TRegraPreco::SaborMedia: p.Soma_Preco_Sabores += s.preco; break;
    case TRegraPreco::Outra: break;
    }
    // The flavour's full price is kept with the pick; its surcharge survives only in
    // Soma_Adicional_Sabores.
    p.Client_Pizza.push_back({nome, s.codigo.trimmed(), s.preco});
    if (k == qtd) {
        r.completa = true;
        // Here `qtd` equals the number of picks and is at least 1 thanks to the guard above, so
        // the division cannot be by zero.
        if (regra == TRegraPreco::SaborMedia) p.Preco_Base_Pizza = Texto_Valor(p.Soma_Preco_Sabores / static_cast<std::int64_t>(qtd));
    }
    // After the average is known, so that the label shows the value the next step receives.
    r.preco = QStringLiteral("R$ ") + Texto_Valor(Valor_Pizza_Sabores());
    return r;
}

// ---- borders

std::vector<TBordaLista> Bordas_Pizza(const QString &texto) {
    auto q = DM2->Nova_Consulta();
    // Only a truly empty text lists everything; a single blank already counts as a search.
    if (texto.isEmpty()) {
        q->SetSQL(QStringLiteral("select cd_borda, borda, preco from pizza_bordas"));
    } else {
        q->SetSQL(QStringLiteral("select cd_borda, borda, preco from pizza_bordas where borda containing ?"));
        q->AddParam(texto);
    }
    q->Open();
    std::vector<TBordaLista> r;
    for (q->First(); !q->Eof(); q->Next())
        r.push_back({q->Fields(0).AsLargeInt(), q->Fields(1).AsString().trimmed(), q->Fields(2).AsCurrency()});
    return r;
}

// Leaves the flavours and their price alone, so the extras can be chosen again without repeating
// the flavour step.
void Iniciar_Bordas() {
    estado().Soma_Bordas = Currency{};
    estado().Client_Adicionais.clear();
}

// Picking the same extra twice charges it twice. Soma_Bordas is only a running sum: neither
// Valor_Pizza_Sabores nor Entregar_Pizza adds it, so the text put in Valor_Unitario_Pizza has to
// include it already.
QString Escolher_Borda(const TBordaLista &b) {
    TPedidoPizza &p = estado();
    p.Soma_Bordas += b.preco;
    p.Client_Adicionais.push_back({b.borda.trimmed(), b.preco});
    return QStringLiteral("+R$ ") + Texto_Valor(b.preco) + QLatin1Char(' ') + b.borda.trimmed();
}

// ---- texts

bool Obs_Em_Branco(const QString &obs) {
    // An empty note never enters the loop and is blank. Only these four characters count as blank;
    // any other, such as a non-breaking space, makes it a real note.
    for (const QChar c : obs)
        if (c != QLatin1Char(' ') && c != QChar(13) && c != QChar(10) && c != QLatin1Char('\t')) return false;
    return true;
}

QString Texto_Pizza_Entrega(const QString &tamanho, const QString &obs, const QStringList &sabores, const QStringList &bordas) {
    // The note part brings its own leading break, so with a note the size is followed by CR, LF
    // and another CR. Unlike the counter text, the result is not trimmed.
    QStringList f;
    for (const QString &s : sabores) f << s.trimmed();
    return QStringLiteral("PIZZA ") + tamanho + kCR + QChar(10) + parteObs(obs) + QStringLiteral(" --> ") + f.join(QStringLiteral(" | ")) +
           parteExtras(bordas);
}

QString Texto_Pizza_Balcao(const QString &tamanho, const QString &obs, const QStringList &sabores, const QStringList &bordas) {
    QStringList f;
    for (const QString &s : sabores) f << s.trimmed();
    // A blank note would glue the size to the first flavour: a line break keeps them apart.
    const QString separador = Obs_Em_Branco(obs) ? QString(kCR) : parteObs(obs);
    // Size GRANDE with flavours A and B and no note reads "PIZZA GRANDE", "A " and "B" on three
    // lines. The extras follow the last flavour on its own line.
    return (QStringLiteral("PIZZA ") + tamanho + separador + f.join(QStringLiteral(" ") + kCR) + parteExtras(bordas)).trimmed();
}

QString Nome_Pizza_Mesa(const QString &tamanho) { return (QStringLiteral("PIZZA ") + tamanho).trimmed(); }

// ---- hand-over

bool Gravar_Pizza_Balcao(const TPizzaPronta &p, int item, const QString &ipEstacao) {
    // Returns the unit's result; Entregar_Pizza accumulates and hands over the counter pizza only
    // when it is true.
    return Executar_Unidade([&] {
        Exigir_Movimento_Aberto();
        const std::vector<TParSql> pares = {{QStringLiteral("IP"), ipEstacao},
                                            {QStringLiteral("CODIGO"), kPizza},
                                            {QStringLiteral("DESCRICAO"), p.texto},
                                            {QStringLiteral("obs"), QString()},
                                            {QStringLiteral("DESCONTO"), Currency{}},
                                            {QStringLiteral("ACRESCIMO"), Currency{}},
                                            {QStringLiteral("QUANTIDADE"), p.qtd},
                                            {QStringLiteral("UNITARIO"), p.valorUnitario},
                                            {QStringLiteral("TOTAL"), p.total}};
        for (const TParSql &par : pares) Gravar_Registro(QStringLiteral("PDV_DESCRICAO_TEMP"), par.campo, par.valor, false);
        // The row is identified by ITEM together with IP, so this condition and the switch that
        // keeps the row local must both be in place before the closing Gravar_Registro call. That
        // call alone passes true, and its result decides the unit.
        Complemento_Where(QStringLiteral("IP"), TValorSql(ipEstacao));
        Modo_Nuvem().Replicar_Nuvem = 0;
        return Gravar_Registro(QStringLiteral("PDV_DESCRICAO_TEMP"), QStringLiteral("ITEM"), TValorSql::Inteiro(item), true);
    });
}

QStringList Linhas_Lista_Balcao(const TPizzaPronta &p) {
    // The size, each flavour and the border on lines of their own, as the counter's list shows them.
    QStringList nomes = Quebrar_Em_Colunas(p.texto, 23);
    // takeFirst below needs at least one element, so an empty text still yields a first line.
    if (nomes.isEmpty()) nomes << QString();
    // Item 7 prints as "007". The widths 3 + 2 + 14 + 23 make 42, which is why the continuation
    // lines are right-aligned to 42: they end under the first line's text.
    QStringList r{QStringLiteral("%1").arg(p.item, 3, 10, QLatin1Char('0')) + QStringLiteral("  ") + Alinhar_Esquerda(kPizza, 14) +
                  Alinhar_Direita(nomes.takeFirst(), 23)};
    for (const QString &n : nomes) r << Alinhar_Direita(n, 42);
    r << Alinhar_Direita(p.quantidade, 15) + QStringLiteral("  x  ") + Alinhar_Esquerda(p.unitario, 8) +
             Alinhar_Direita(Texto_Valor(p.total), 15);
    return r;
}


// Receber_Pizza is called only after the module's own writing has succeeded. When `entregue` is
// false, a filled `mensagem` is to be shown, while an empty one means the operator gave up, the
// write did not complete or the module is unknown.
TResultadoPizza Entregar_Pizza(TDestinoPizza &destino, const QString &quantidade, const QString &observacao) {
    TPedidoPizza &pp = estado();
    // Kept in the request before any check, so the typed quantity and note survive a refusal.
    pp.Quantidade_Pizza = quantidade;
    pp.Observacao_Pizza = observacao;

    TPizzaPronta p;
    p.modulo = destino.Modulo_Pizza();
    p.tamanho = pp.Tamanho_Escolhido;
    p.quantidade = E_Numero(quantidade.trimmed()) ? quantidade.trimmed() : QStringLiteral("1");
    const QString unitario = E_Numero(pp.Valor_Unitario_Pizza.trimmed()) ? pp.Valor_Unitario_Pizza.trimmed() : QStringLiteral("1");
    p.qtd = moeda(p.quantidade);
    p.valorUnitario = moeda(unitario);
    p.unitario = Texto_Valor(p.valorUnitario);
    // Rounded to cents once, here, so the stored row and the receiving screen carry the same
    // total: 2 x 45.50 gives 91.00.
    p.total = (p.qtd * p.valorUnitario).rounded(2);
    p.observacao = observacao;
    // The picks are copied, not moved, so the request stays complete and the delivery can be tried
    // again after a refusal.
    p.sabores = pp.Client_Pizza;
    p.bordas = pp.Client_Adicionais;

    TResultadoPizza r;
    if (p.modulo == QLatin1String("DELIVERY")) {
        p.texto = Texto_Pizza_Entrega(p.tamanho, p.observacao, nomesSabores(p), nomesBordas(p));
        // No row is written for delivery; storing the pizza is up to the receiving screen.
        destino.Receber_Pizza(p);
        r.entregue = true;
        return r;
    }
    if (p.modulo == QLatin1String("PDV")) {
        p.texto = Texto_Pizza_Balcao(p.tamanho, p.observacao, nomesSabores(p), nomesBordas(p));
        // The number is needed before the write because it is part of the buffer row's key.
        p.item = destino.Proximo_Item_Pizza();
        // The counter buffer is keyed by the workstation's address and computer name.
        if (!Gravar_Pizza_Balcao(p, p.item, Variaveis().principal.IP_Nome_Estacao)) return r;
        acumular(p, Salao().Item_Delivery, pp.Client_Pizza_Acumulado, pp.Client_Adicionais_Acumulado);
        destino.Receber_Pizza(p);
        r.entregue = true;
        return r;
    }
    if (p.modulo == QLatin1String("MESA")) {
        const auto garcom = destino.Escolher_Garcom();
        // No value stops silently, whereas an empty name is a valid answer and goes on without a
        // waiter.
        if (!garcom) return r;
        Salao().Garcom_Selecionado = *garcom;
        p.garcom = garcom->trimmed();
        const QString mesa = destino.Mesa_Pizza().trimmed();
        const QString rotulo = Salao().Rotulo_Mesa;
        if (!E_Numero(mesa)) {
            r.mensagem = QStringLiteral("Informe o número ") + rotulo;
            return r;
        }
        p.mesa = Numero_Mesa_000(mesa);
        // A text that is not a whole number converts to 0, which the range check below refuses.
        // "5" becomes "005" for display and 5 for the query.
        const int numero = p.mesa.toInt();
        if (numero < 1 || numero > kTotalMesas) {
            r.mensagem = QStringLiteral("Número ") + rotulo + QStringLiteral(" inválido.");
            return r;
        }
        p.texto = Nome_Pizza_Mesa(p.tamanho);
        TGravacaoMesa g;
        // Only ErroFechamento becomes a message; any other exception passes on to the caller.
        try {
            g = gravarPizzaMesa(p, numero);
        } catch (const ErroFechamento &e) {
            // The table is being closed on another workstation (or was closed meanwhile).
            r.mensagem = e.motivo() == ErroFechamento::Motivo::Em_Fechamento ? Mensagem_Lancamento_Em_Fechamento() : e.mensagem();
            return r;
        }
        if (g.conta) {
            r.mensagem = QStringLiteral("Lançamento não permitido pois ") + Palavra_Mesa(rotulo) +
                         QStringLiteral(" encontra-se com status de conferência.");
            return r;
        }
        if (!g.feito) return r;
        // Published after success and before Receber_Pizza, so the screen finds the current order
        // number when it is called.
        Salao().Cd_Pedido_Mesa = p.cd_pedido;
        destino.Receber_Pizza(p);
        r.entregue = true;
    }
    return r;
}
