#include "sales/lancamento_mesa.h"

#include "shell/banco/movimento.h"

#include "sales/complementos.h"
#include "sales/mapa_mesas.h"
#include "sales/preco_venda.h"
#include "sales/reserva_fechamento.h"
#include "sales/taxas.h"
#include "printing/tickets_combo.h"
#include "printing/tickets_setor.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/espera_trava.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/item_manual.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"
#include "shell/registro/monitor_producao.h"

#include <QDateTime>

namespace {

constexpr int kMesaMaxima = 270;
const QString kCodigoCouvert = QStringLiteral("999991");

QString ini(const TChaveIni &chave) { return Ler_Ini(Ini_Configuracoes(), chave).trimmed(); }

// The waiter rule is each workstation's own setting, and every refusal names both ways on: the
// waiter's registration and the setting that lets this station launch without one. A new station,
// whose settings file does not hold the rule yet, asks for a registered waiter even where the
// server's does not, and its operator is also told why.
QString mensagemGarcomNaoCadastrado() {
    QString m = QStringLiteral("Garçom não cadastrado.\n\n");
    static const QString ausente = QStringLiteral("\n");
    if (Ler_Ini_Ou(Ini_Configuracoes(), kIni_LANCAMENTO_SEM_GARCOM, ausente) == ausente)
        m += QStringLiteral("Esta estação exige garçom cadastrado porque a regra do garçom é uma configuração de cada estação e "
                            "ainda não foi definida nesta. ");
    else
        m += QStringLiteral("Esta estação exige garçom cadastrado nos lançamentos em MESAS. ");
    if (ini(kIni_GARCOM_MESA) == QLatin1String("SENHA"))
        m += QStringLiteral("Confira a senha digitada: é a \"Senha:\" do grupo \"e-Comanda:\" do garçom em \"Cadastros (1)\" → "
                            "\"Funcionários\" (função \"Garçom\"). ");
    else
        m += QStringLiteral("Cadastre o garçom em \"Cadastros (1)\" → \"Funcionários\", com a função \"Garçom\". ");
    m += QStringLiteral("Para aceitar lançamentos sem garçom, marque \"Aceitar lançamento em MESAS sem garçom\" em \"CONFIGURAÇÕES "
                        "DO SISTEMA\", aba \"Mesas / Balcão / Comanda\", nesta estação.");
    return m;
}

std::unique_ptr<TConsulta> consultar(const QString &sql, const std::vector<QVariant> &valores) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    for (const QVariant &v : valores) q->AddParam(v);
    q->Open();
    return q;
}

// The waiter by GARCOM_MESA; an empty optional when not found.
std::optional<QString> identificarGarcom(const QString &texto) {
    const QString modo = ini(kIni_GARCOM_MESA);
    QString t = texto.trimmed().toUpper();
    if (modo == QLatin1String("CODIGO")) {
        auto q = consultar(QStringLiteral("select reduzido from funcionarios where funcao='GARCOM' and upper(reduzido) = ?"), {t});
        if (q->Eof()) {
            if (E_Numero(t)) t = Numero_Com_Digitos(t, 6);
            q = consultar(QStringLiteral("select reduzido from funcionarios where funcao='GARCOM' and codigo = ?"), {t});
        }
        if (q->Eof()) return std::nullopt;
        return q->Fields(0).AsString().trimmed();
    }
    if (modo == QLatin1String("SENHA")) {
        auto q = consultar(QStringLiteral("select reduzido from funcionarios where funcao='GARCOM' and senha = ?"), {texto.trimmed()});
        if (q->Eof()) return std::nullopt;
        return q->Fields(0).AsString().trimmed();
    }
    return texto.trimmed();
}

void abrirPedido(TAberturaMesa &a, int mesa, const QString &nomeCliente);

QString agoraHora() { return QTime::currentTime().toString(QStringLiteral("hh:mm:ss")); }


std::vector<TParSql> colunasItem(std::vector<TParSql> pares, qint64 cdPedido) {
    pares.push_back({QStringLiteral("operador"), TValorSql(Operador().Usuario_Nome.trimmed())});
    pares.push_back({QStringLiteral("DATA_MOVIMENTO"), TValorSql(Variaveis().movimento.Data_Movimento.date())});
    pares.push_back({QStringLiteral("CD_EMPRESA"), TValorSql::Inteiro(Variaveis().principal.Cd_Empresa)});
    pares.push_back({QStringLiteral("impressao"), TValorSql::Inteiro(0)});
    pares.push_back({QStringLiteral("hora"), TValorSql(QTime::currentTime())});
    pares.push_back({QStringLiteral("cd_pedido"), TValorSql::Inteiro(cdPedido)});
    return pares;
}

void gravarCouvert(qint64 cdPedido, int quantidade, Currency valor, const QString &garcom) {
    const Currency q = Currency::fromUnits(quantidade);
    Gravar_Linha_Salao(QStringLiteral("MESAS_DESCRICAO"),
               colunasItem({{QStringLiteral("ip"), TValorSql(Variaveis().principal.IP_Estacao)},
                            {QStringLiteral("codigo"), TValorSql(kCodigoCouvert)},
                            {QStringLiteral("nome"), TValorSql(ini(kIni_COUVERT_DESC))},
                            {QStringLiteral("descricao"), TValorSql(QString())},
                            {QStringLiteral("TX_SERVICO"), TValorSql(Currency{})},
                            {QStringLiteral("qtd"), TValorSql(q)},
                            {QStringLiteral("unitario"), TValorSql(valor)},
                            {QStringLiteral("total"), TValorSql((q * valor).rounded(2))},
                            {QStringLiteral("obs"), TValorSql(QString())},
                            {QStringLiteral("garcom"), TValorSql(garcom.trimmed())}},
                           cdPedido),
               QStringLiteral("cd_desc"), Gerar_Chave(QStringLiteral("CD_DESC")));
}

} // namespace

int Imprimir_Pendentes_Cozinha(bool naPartida) {
    if (ini(kIni_IMP_AUTOMATICAMENTE_CI) != QLatin1String("1")) return 0;
    const QString ip = Variaveis().principal.IP_Estacao.trimmed();
    if (ip.isEmpty()) return 0;
    // At start-up, the customer of an order closed while this workstation was down (maybe hours
    // ago) has left, and so has that of a business day that is over: those items are held back,
    // not sent. The batch job later on prints what a launch left, as the launch's own print
    // would: an order closed between a launch and its print was charged for the item.
    const QDateTime dia = Variaveis().movimento.Data_Movimento;
    if (naPartida) Reter_Comandas_Sem_Mesa(ip, 0, dia.isValid() ? dia.date() : QDate());
    auto q = consultar(QStringLiteral("select cd_pedido from mesas_descricao where ip = ? and impressao in (0,3) and codigo <> '999991' "
                                      "union select c.cd_pedido from IMPRESSAO_ITENS_COMBO c inner join mesas m on "
                                      "(m.cd_pedido = c.cd_pedido) where c.ip = ? and c.impressao in (0,3)"),
                       {ip, ip});
    std::vector<qint64> pedidos;
    for (; !q->Eof(); q->Next()) pedidos.push_back(q->Fields(0).AsLargeInt());
    VariaveisTicket v;
    v.IP_Estacao = ip;
    v.Rotulo_Mesa = Salao().Rotulo_Mesa;
    for (const qint64 pedido : pedidos) {
        Preparar_Lancamento_Mesa(pedido, ip);
        Imprimir_Ultimos_Mesa(pedido, v, false, LoteMesa::Novos);
    }
    return static_cast<int>(pedidos.size());
}

void Gravar_Linha_Salao(const QString &tabela, const std::vector<TParSql> &pares, const QString &chave, qint64 valor) {
    for (const TParSql &p : pares) Gravar_Registro(tabela, p.campo, p.valor, false);
    Modo_Nuvem().Replicar_Nuvem = 0;
    if (!Gravar_Registro(tabela, chave, TValorSql::Inteiro(valor), true)) TUnidadeTrabalho::Falhar();
}

std::optional<TProdutoMesa> Procurar_Produto_Mesa(const QString &texto) {
    QString t = texto.trimmed().toUpper();
    if (E_Numero(t)) t = Numero_Com_Digitos(t, 6);
    QStringList colunas{QStringLiteral("codigo"), QStringLiteral("nome")};
    if (!t.isEmpty()) colunas << QStringLiteral("codigo_barra");
    for (const QString &c : colunas) {
        auto q = consultar(QStringLiteral("select codigo, nome, venda, preco2 from produtos where upper(%1) = ?").arg(c), {t});
        if (q->RecordCount() != 1) continue;
        return TProdutoMesa{q->Fields(0).AsString().trimmed(), q->Fields(1).AsString().trimmed(), q->Fields(2).AsCurrency(),
                            q->Fields(3).AsCurrency()};
    }
    return std::nullopt;
}

TResultadoCouvert Lancar_Couvert_Manual(const QString &mesa, const QString &garcom, const std::function<int(Currency)> &perguntarQtd) {
    TResultadoCouvert r;
    if (!E_Numero(mesa.trimmed())) {
        r.mensagem = QStringLiteral("Informe o número ") + Salao().Rotulo_Mesa;
        return r;
    }
    const qint64 pedido = Pedido_Aberto_Mesa(Numero_Mesa_000(mesa.trimmed()));
    if (pedido == 0) {
        r.mensagem = QStringLiteral("Não encontrado.");
        return r;
    }
    Salao().Cd_Pedido_Mesa = pedido;
    Salao().Qtd_Couvert = 0;
    const auto valor = Couvert_Manual(QDate::currentDate());
    if (valor && perguntarQtd) Salao().Qtd_Couvert = perguntarQtd(*valor);
    if (Salao().Qtd_Couvert < 1) {
        r.resultado = TCouvertManual::Produto;
        return r;
    }
    const int qtd = Salao().Qtd_Couvert;
    try {
        Executar_Unidade([&] {
            Exigir_Movimento_Aberto();
            Exigir_Mesa_Fora_De_Fechamento(pedido);
            auto d = DM2->Nova_Consulta();
            d->SetSQL(QStringLiteral("delete from mesas_descricao where codigo = '999991' and cd_pedido = ?"));
            d->AddParam(pedido);
            d->ExecSQL();
            gravarCouvert(pedido, qtd, *valor, garcom);
            return true;
        });
    } catch (const ErroFechamento &e) {
        r.mensagem = e.mensagem();
        return r;
    } catch (const ErroMovimentoFechado &e) {
        r.mensagem = e.mensagem();
        return r;
    }
    r.resultado = TCouvertManual::Lancado;
    return r;
}

TAberturaMesa Abrir_Pedido_Mesa(int mesa, const QString &nomeCliente) {
    TAberturaMesa a;
    // Two workstations opening one free table: both find no order, and both take the table's
    // lock. The later of the two waits for the other and meets it as an update conflict, and its
    // whole unit runs again on a fresh snapshot, where it finds the order the first one opened.
    Executar_Unidade([&] {
        a = {};
        Exigir_Movimento_Aberto();
        abrirPedido(a, mesa, nomeCliente);
        return true;
    });
    return a;
}

namespace {

void abrirPedido(TAberturaMesa &a, int mesa, const QString &nomeCliente) {
    auto q = consultar(QStringLiteral("select cd_pedido, status from mesas where status in ('ABERTO','CONTA') and mesa = ?"), {mesa});
    if (!q->Eof()) {
        a.cd_pedido = q->Fields(0).AsLargeInt();
        a.status = q->Fields(1).AsString().trimmed();
        // The order's row is taken before anything lands on it: a closing of the table runs
        // before this unit or after it, never across it.
        Exigir_Mesa_Fora_De_Fechamento(a.cd_pedido);
        return;
    }
    Travar_Chave(QStringLiteral("MESA"), QString::number(mesa));
    a.cd_pedido = Gerar_Chave(QStringLiteral("CD_PEDIDO"));
    a.aberta = true;
    a.status = QStringLiteral("ABERTO");
    const QDate dataServidor = Modo_Nuvem().Data_Servidor.isValid() ? Modo_Nuvem().Data_Servidor.date() : QDate::currentDate();
    Gravar_Linha_Salao(QStringLiteral("mesas"),
               std::vector<TParSql>{{QStringLiteral("nome_cliente"), TValorSql(nomeCliente.trimmed())},
                {QStringLiteral("status"), TValorSql(QStringLiteral("ABERTO"))},
                {QStringLiteral("mesa"), TValorSql::Inteiro(mesa)},
                {QStringLiteral("SEQ"), TValorSql::Inteiro(1)},
                {QStringLiteral("NFCE_CANCELADO"), TValorSql::Inteiro(0)},
                {QStringLiteral("DATA"), TValorSql(dataServidor)},
                {QStringLiteral("hora"), TValorSql(QTime::fromString(agoraHora(), QStringLiteral("hh:mm:ss")))},
                {QStringLiteral("operador"), TValorSql(Operador().Usuario_Nome.trimmed())},
                {QStringLiteral("DATA_MOVIMENTO"), TValorSql(Variaveis().movimento.Data_Movimento.date())},
                {QStringLiteral("CD_EMPRESA"), TValorSql::Inteiro(Variaveis().principal.Cd_Empresa)}},
               QStringLiteral("cd_pedido"), a.cd_pedido);
}

} // namespace

TResultadoLancamento Lancar_Item_Mesa(const TLancamentoMesa &l) {
    TResultadoLancamento r;
    const auto recusar = [&r](const QString &mensagem, const char *foco, bool aviso = false) {
        r.mensagem = mensagem;
        r.foco = QString::fromLatin1(foco);
        r.aviso = aviso;
        // The warnings about the table are the ones of a table that takes no launch now.
        r.descartarItem = aviso && r.foco == QLatin1String("mesa");
        return r;
    };
    const QString rotulo = Salao().Rotulo_Mesa;
    if (!E_Numero(l.mesa.trimmed())) return recusar(QStringLiteral("Informe o número ") + rotulo, "mesa");

    // The look-ups below and the unit share one transaction, unless a question to the operator
    // comes between them.
    TLeituraAgrupada leitura;
    // Only the columns the launch reads: the engine describes every column of the result at each
    // preparation, and a product has well over a hundred.
    auto produto = consultar(QStringLiteral("select codigo, nome, descricao, estoque, tipo, COBRAR_TAXA_SERVICO, "
                                            "COMBO_CODIGO1, COMBO_CODIGO2, COMBO_CODIGO3, COMBO_CODIGO4, COMBO_CODIGO5, "
                                            "COMBO_QUANT1, COMBO_QUANT2, COMBO_QUANT3, COMBO_QUANT4, COMBO_QUANT5 "
                                            "from produtos where upper(codigo) = ?"),
                             {l.codigo.trimmed().toUpper()});
    if (produto->Eof()) return recusar(QStringLiteral("Produto não cadastrado."), "codigo");
    const QString codigo = produto->FieldByName(QStringLiteral("codigo")).AsString().trimmed();
    r.nomeProduto = produto->FieldByName(QStringLiteral("nome")).AsString().trimmed();

    r.garcom = l.garcom.trimmed();
    if (ini(kIni_LANCAMENTO_SEM_GARCOM) == QLatin1String("0")) {
        const auto g = identificarGarcom(l.garcom);
        if (!g) return recusar(mensagemGarcomNaoCadastrado(), "garcom");
        r.garcom = *g;
    }

    if (E_Numero(l.quantidade.trimmed()) && !E_Quantidade(l.quantidade))
        return recusar(Texto_Quantidade_Invalida(l.quantidade, QStringLiteral("QUANT.")), "qtd");
    Currency qtd = Texto_Para_Moeda(l.quantidade).value_or(Currency::fromUnits(1));
    if (qtd <= Currency{}) qtd = Currency::fromUnits(1);
    r.quantidade = Texto_Quantidade(qtd);

    r.mesa = Numero_Mesa_000(l.mesa.trimmed());
    const int numero = r.mesa.toInt();
    if (numero < 1 || numero > kMesaMaxima)
        return recusar(QStringLiteral("Número ") + rotulo + QStringLiteral(" inválido."), "mesa");

    if (ini(kIni_ESTOQUE_NEGATIVO) == QLatin1String("0")) {
        auto q = consultar(QStringLiteral("select sum(QUANTIDADE) from mesa_descricao_temp where codigo = ?"), {codigo});
        const Currency reservado = q->Eof() ? Currency{} : q->Fields(0).AsCurrency();
        const Currency estoque = produto->FieldByName(QStringLiteral("estoque")).AsCurrency();
        if (estoque < reservado + qtd)
            return recusar(QStringLiteral("Produto sem estoque suficiente.\rEstoque disponível: ") + Texto_Quantidade(estoque - reservado), "qtd");
    }

    // A product without a price is never put on a table bill for nothing; a price the operator
    // may type goes back to its box. Told before any question about the launch is asked.
    if (const TRecusaPreco preco = Recusar_Preco_Venda(r.nomeProduto, Texto_Para_Moeda(l.unitario).value_or(Currency{}), l.unitarioHabilitado)) {
        r.semPreco = true;
        return recusar(preco.mensagem, preco.digitarPreco ? "unitario" : "codigo");
    }

    Salao().Numero_Comanda_Mesa.clear();
    if (ini(kIni_SOLICITAR_N_COMANDA_EM_MESAS) == QLatin1String("1") && l.perguntarComanda) {
        leitura.Encerrar();
        Salao().Numero_Comanda_Mesa = l.perguntarComanda();
    }

    // A table in "CONTA", or being closed on another workstation, is refused before anything is
    // written; a free table asks its cover charge and customer before the unit, so that no
    // dialog waits inside a transaction.
    Currency valorCouvert;
    QString cliente;
    Salao().Qtd_Couvert = 0;
    const QString emFechamento = Mensagem_Lancamento_Em_Fechamento();
    {
        // The text of the unit's own look-up, whose prepared statement the unit then reuses.
        auto q = consultar(QStringLiteral("select cd_pedido, status from mesas where status in ('ABERTO','CONTA') and mesa = ?"), {numero});
        if (!q->Eof() && q->Fields(1).AsString().trimmed() == QLatin1String("CONTA")) {
            Salao().Numero_Comanda_Mesa.clear();
            return recusar(QStringLiteral("Lançamento não permitido pois ") + Palavra_Mesa(rotulo) +
                               QStringLiteral(" encontra-se com status de conferência."),
                           "mesa", true);
        }
        if (!q->Eof() && Estado_Reserva(Modulo_Fechamento::Mesa, q->Fields(0).AsLargeInt()) == TEstadoReserva::Alheia) {
            Salao().Numero_Comanda_Mesa.clear();
            return recusar(emFechamento, "mesa", true);
        }
        if (q->Eof()) {
            if (const auto v = Couvert_Abertura_Mesa(Variaveis().movimento.Data_Movimento.date(), QTime::currentTime()); v && l.perguntarCouvert) {
                valorCouvert = *v;
                leitura.Encerrar();
                Salao().Qtd_Couvert = l.perguntarCouvert(*v);
            }
            if (ini(kIni_SOLICITAR_CLIENTE_MESA) == QLatin1String("1") && l.perguntarCliente) {
                leitura.Encerrar();
                cliente = l.perguntarCliente();
            }
        }
    }

    std::vector<TOpcionalEscolhido> opcionais = l.opcionais;
    if (l.escolherOpcionais && Produto_Tem_Opcionais(codigo)) {
        leitura.Encerrar();
        opcionais = l.escolherOpcionais(codigo);
    }

    const Currency unitario = Texto_Para_Moeda(l.unitario).value_or(Currency{});
    Currency adicional;
    for (const TOpcionalEscolhido &o : opcionais) adicional += o.quant * o.preco;
    const bool cobraTaxa = Item_Cobra_Taxa_Servico(codigo, produto->FieldByName(QStringLiteral("COBRAR_TAXA_SERVICO")).Value());
    const QString ip = Variaveis().principal.IP_Estacao;
    const QString obs = l.obs.trimmed();

    bool feito = false;
    try {
        feito = Executar_Unidade([&] {
            Exigir_Movimento_Aberto();
            const TAberturaMesa a = Abrir_Pedido_Mesa(numero, cliente);
            r.cd_pedido = a.cd_pedido;
            r.mesaAberta = a.aberta;
            Salao().Cd_Pedido_Mesa = a.cd_pedido;
            Preparar_Lancamento_Mesa(a.cd_pedido, ip);

            if (a.aberta && Salao().Qtd_Couvert > 0) gravarCouvert(a.cd_pedido, Salao().Qtd_Couvert, valorCouvert, r.garcom);

            r.cd_desc = Gerar_Chave(QStringLiteral("CD_DESC"));
            // The item is written once with its final values: extras and service charge included.
            const Currency total = (qtd * unitario + qtd * adicional).rounded(2);
            Gravar_Linha_Salao(QStringLiteral("MESAS_DESCRICAO"),
                       colunasItem({{QStringLiteral("NUMERO_COMANDA"), Salao().Numero_Comanda_Mesa.trimmed()},
                               {QStringLiteral("ip"), ip},
                               {QStringLiteral("codigo"), codigo},
                               {QStringLiteral("nome"), r.nomeProduto},
                               {QStringLiteral("descricao"), produto->FieldByName(QStringLiteral("descricao")).AsString().trimmed()},
                               {QStringLiteral("TX_SERVICO"), Taxa_Servico_Item(unitario, adicional, qtd, cobraTaxa)},
                               {QStringLiteral("qtd"), qtd},
                               {QStringLiteral("unitario"), unitario},
                               {QStringLiteral("total"), total},
                               {QStringLiteral("tx_adicional"), adicional},
                               {QStringLiteral("obs"), obs},
                               {QStringLiteral("garcom"), r.garcom}},
                                   a.cd_pedido),
                       QStringLiteral("cd_desc"), r.cd_desc);

            Gravar_Linha_Salao(QStringLiteral("MESA_DESCRICAO_TEMP"),
                       {{QStringLiteral("CODIGO"), codigo},
                        {QStringLiteral("MESA"), r.mesa},
                        {QStringLiteral("cd_pedido"), TValorSql::Inteiro(a.cd_pedido)},
                        {QStringLiteral("QUANTIDADE"), qtd}},
                       QStringLiteral("cd_desc"), r.cd_desc);

            for (const TOpcionalEscolhido &o : opcionais) {
                Gravar_Linha_Salao(QStringLiteral("MESAS_DESCRICAO_adicion"),
                           {{QStringLiteral("cd_pedido"), TValorSql::Inteiro(a.cd_pedido)},
                            {QStringLiteral("cd_desc"), TValorSql::Inteiro(r.cd_desc)},
                            {QStringLiteral("codigo"), o.codigo.trimmed()},
                            {QStringLiteral("nome"), o.descricao.trimmed()},
                            {QStringLiteral("quant"), o.quant},
                            {QStringLiteral("preco"), o.preco}},
                           QStringLiteral("idx"), Gerar_Chave(QStringLiteral("CD_DESC")));
            }

            if (ini(kIni_monitor_modelo_halmor) == QLatin1String("1")) {
                auto m = DM2->Nova_Consulta();
                m->SetSQL(QStringLiteral("insert into temp_monitor_producao (cd_desc, ip, cd_pedido) values (?, ?, ?)"));
                m->AddParam(r.cd_desc);
                m->AddParam(ip);
                m->AddParam(a.cd_pedido);
                m->ExecSQL();
            } else if (ini(kIni_monitor_modelo_halmor) == QLatin1String("0") && ini(kIni_MONITOR_PRODUCAO_MESA) == QLatin1String("1")) {
                TItemMonitor item;
                item.cd_desc = QString::number(r.cd_desc);
                item.codigo = codigo;
                item.nome = r.nomeProduto;
                item.descricao = produto->FieldByName(QStringLiteral("descricao")).AsString().trimmed();
                item.complemento = obs;
                item.quantidade = r.quantidade;
                item.garcom = QStringLiteral("Garçom: ") + r.garcom;
                item.modulo = QStringLiteral("MESA");
                item.numero = r.mesa;
                Lancar_Monitor_Producao(item);
            }

            if (produto->FieldByName(QStringLiteral("tipo")).AsString().trimmed() == QLatin1String("Combo")) {
                for (int i = 1; i <= 5; ++i) {
                    const QString comp = produto->FieldByName(QStringLiteral("COMBO_CODIGO%1").arg(i)).AsString().trimmed();
                    const Currency quant = produto->FieldByName(QStringLiteral("COMBO_QUANT%1").arg(i)).AsCurrency();
                    if (comp.isEmpty()) continue;
                    auto c = consultar(QStringLiteral("select codigo, nome, descricao from produtos where codigo = ?"), {comp});
                    if (c->Eof()) continue;
                    const ProdutoComponente pc{c->Fields(0).AsString().trimmed(), c->Fields(1).AsString().trimmed(),
                                               c->Fields(2).AsString().trimmed()};
                    if (!Inserir_Combo(Texto_Valor(qtd * quant), l.obs, r.garcom, a.cd_pedido, QString(), r.nomeProduto, pc, ip))
                        return false;
                }
            }
            return true;
        });
    } catch (const ErroMovimentoFechado &e) {
        Salao().Numero_Comanda_Mesa.clear();
        return recusar(e.mensagem(), "mesa", true);
    } catch (const ErroFechamento &e) {
        // Another workstation began closing the table between the look above and this unit.
        Salao().Numero_Comanda_Mesa.clear();
        return recusar(e.motivo() == ErroFechamento::Motivo::Em_Fechamento ? emFechamento : e.mensagem(), "mesa", true);
    } catch (const ErroBanco &e) {
        // The server ended this workstation's connection (another one ended it while this one
        // was silent) or the network cut it: the server undid the unit. Opened again here, so
        // that the operator is told what to do; a server gone whole goes on to the program's
        // policy for a lost server. What the driver said goes to the log, not to the operator.
        if (const QString perdido = Reabrir_Apos_Conexao_Encerrada(e, Mensagem_Lancamento_Perdido()); !perdido.isEmpty()) {
            Salao().Numero_Comanda_Mesa.clear();
            return recusar(perdido, "mesa", true);
        }
        // Another workstation's save held the table past the bounded wait: the unit is undone.
        if (!Espera_Esgotada(e)) throw;
        Salao().Numero_Comanda_Mesa.clear();
        return recusar(Mensagem_Mesa_Sendo_Gravada(), "mesa", true);
    }
    r.lancado = feito;
    // Each launch puts off the batched monitor job, so a waiter's run of items ends up on one card.
    if (feito) Salao().Contador_Monitor = 0;
    return r;
}
