#include "shell/principal/encerramento.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/banco/resumo_dobra.h"
#include "shell/banco/resumo_garcons.h"
#include "shell/banco/resumo_vendidos.h"
#include "shell/banco/chave_primaria.h"
#include "shell/inicio/inicializacao.h"

#include "shell/comum/dialogos.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/funcoes.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/registro/gravar_registro.h"
#include "shell/banco/movimento.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/portoes_venda.h"
#include "shell/principal/registro_telas.h"

#include <QSqlError>

namespace {

// An evening without SEFAZ keeps the notes waiting and the day open: the refusal names the
// screen that sends them and the one setting that lets the day close without them.
QString atencaoContingencia() {
    return QStringLiteral("Antes de finalizar o movimento é necessário enviar as notas emitidas em contingência.\n\n"
                          "Envie-as em \"%1\" → \"NFC-e contingência\", botão \"Enviar\", assim que a SEFAZ responder.\n\n"
                          "Para encerrar o movimento sem enviá-las, grave FECHAR_MOVIMENTO_CONTINGENCIA=1 no arquivo "
                          "ini_configuracoes.ini da pasta do programa; as notas pendentes vão então para o histórico do dia e "
                          "o programa não as envia mais.")
        .arg(Legenda_Botao(BotaoPrincipal::Sistema));
}
const QString kMesasAbertas = QStringLiteral("Antes de finalizar o movimento é necessário fechar as MESAS EM ABERTO");
const QString kComandasAbertas = QStringLiteral("Antes de finalizar o movimento é necessário fechar as COMANDAS EM ABERTO");
const QString kPedidosAbertos =
    QStringLiteral("Antes de finalizar o movimento é necessário fechar os PEDIDOS DELIVERY EM ABERTO");

// Live tables archived whole by the close, in their order, with their history twins.
const char *const kArquivoInteiro[][2] = {
    {"mesas", "mesas_mov"},
    {"mesas_descricao", "mesas_descricao_mov"},
    {"MESAS_DESCRICAO_ADICION", "MESAS_DESCRICAO_ADICION_MOV"},
    {"MESAS_RECEBIMENTO", "MESAS_RECEBIMENTO_MOV"},
    {"COMANDA", "COMANDA_mov"},
    {"COMANDA_DESCRICAO", "COMANDA_DESCRICAO_mov"},
    {"COMANDA_DESCRICAO_ADICION", "COMANDA_DESCRICAO_ADICION_MOV"},
    {"COMANDA_RECEBIMENTO", "COMANDA_RECEBIMENTO_MOV"},
    {"pdv", "pdv_mov"},
    {"pdv_descricao", "pdv_descricao_mov"},
    {"pdv_RECEBIMENTO", "pdv_RECEBIMENTO_MOV"},
};

// Rows of a delivery order whose order has left `pedidos`.
const char *const kArquivoEntregas[][2] = {
    {"pedidos_descricao", "pedidos_descricao_mov"},
    {"pedidos_descricao_adicion", "pedidos_descricao_adicion_mov"},
    {"pedidos_recebimento", "pedidos_recebimento_mov"},
};

// The app-order tables and what each keeps live at the day close: an order still waiting for
// the store ("01 - AGUARDANDO") is not the day's history but tomorrow's work, so it stays with
// its items, additions and payments. Courier rows carry no status and are archived.
const char *const kAppAguardando = "select cd_pedido from app_pedidos where status = '01 - AGUARDANDO' and cd_pedido is not null";
struct MoveNuvem {
    QString origem, destino, condicao;  // condicao: the rows that move (empty: all)
};
std::vector<MoveNuvem> movesAppPedidos() {
    const QString aguardando = QLatin1String(kAppAguardando);
    const QString porPedido = QStringLiteral("cd_pedido is null or cd_pedido not in (%1)").arg(aguardando);
    return {
        {QStringLiteral("app_pedidos_recebimento"), QStringLiteral("app_pedidos_recebimento_mov"), porPedido},
        {QStringLiteral("app_pedidos"), QStringLiteral("app_pedidos_mov"),
         QStringLiteral("status is null or status <> '01 - AGUARDANDO' or cd_pedido is null")},
        {QStringLiteral("app_pedidos_descricao"), QStringLiteral("app_pedidos_descricao_mov"), porPedido},
        {QStringLiteral("app_pedidos_descricao_adicion"), QStringLiteral("app_pedidos_descricao_adicion_mov"),
         QStringLiteral("cd_desc is null or cd_desc not in (select d.cd_desc from app_pedidos_descricao d where "
                        "d.cd_desc is not null and d.cd_pedido in (%1))")
             .arg(aguardando)},
    };
}

void executar(const QString &sql, const QDate &data = {}) {
    std::unique_ptr<TConsulta> q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    if (data.isValid()) q->ParamByName(QStringLiteral("data"), data);
    q->ExecSQL();
}

qint64 numero(const QString &sql, const QDate &data = {}) {
    std::unique_ptr<TConsulta> q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    if (data.isValid()) q->ParamByName(QStringLiteral("data"), data);
    q->Open();
    if (q->IsEmpty() || q->Fields(0).IsNull()) return 0;
    return q->Fields(0).AsLargeInt();
}

// Runs `trabalho` in one unit of work. Another workstation's change of a row the unit also
// changes (the counters row, most often) makes Firebird refuse it; it is rolled back and run
// again for a while.
template <class F> void emUmBloco(F &&trabalho) {
    if (!Executar_Unidade([&] {
            trabalho();
            return true;
        }))
        throw ErroGravacao(QStringLiteral("O encerramento foi desfeito: uma gravação falhou."));
}

// Cloud moves: every row of the live tables is locked first, so no row can come in between the
// copy and the delete; one transaction for the group. Each table moves the rows of its condition.
void moverNuvem(const std::vector<MoveNuvem> &tabelas) {
    TConexaoDireta &nuvem = Conexao_Direta_Nuvem();
    TBlocoSql bloco(nuvem);
    TConsulta q(nuvem);
    auto rodar = [&q](const QString &sql) {
        q.SetSQL(sql);
        q.ExecSQL();
    };
    auto onde = [](const MoveNuvem &t) {
        return t.condicao.isEmpty() ? QString() : QStringLiteral(" where ") + t.condicao;
    };
    for (const auto &t : tabelas) {
        q.SetSQL(nuvem.dialeto().Bloquear_Linhas(QStringLiteral("select count(*) from %1").arg(t.origem)));
        q.Open();
    }
    for (const auto &t : tabelas) rodar(QStringLiteral("insert into %1 select * from %2").arg(t.destino, t.origem) + onde(t));
    for (auto it = tabelas.rbegin(); it != tabelas.rend(); ++it)
        rodar(QStringLiteral("delete from %1").arg(it->origem) + onde(*it));
    bloco.Confirmar();
}

// A stored amount as money; what is not a number counts as 0. Numeric columns come with a
// decimal point, older text columns in the Brazilian form.
Currency moedaDoCampo(const TCampo &campo) {
    const QString texto = campo.AsString().trimmed();
    if (texto.contains(QLatin1Char(','))) return Texto_Para_Moeda(texto).value_or(Currency());
    // The driver hands a numeric column over as a double, which a million reads as "1e+06".
    return campo.AsCurrency();
}

bool nuvemAtiva() { return Modo_Nuvem().Nivel_Estacao > 1 && Modo_Nuvem().Conectado_Nuvem && Nuvem_Conectada(); }

// The distinct dates of a live table about to be archived: the days (and months) whose running
// sums the archive adds a set to.
std::vector<QDate> datasDe(const QString &tabela, const QString &coluna) {
    std::vector<QDate> datas;
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select distinct %1 from %2 where %1 is not null").arg(coluna, tabela));
    q->Open();
    for (; !q->Eof(); q->Next()) datas.push_back(q->Fields(0).AsDateTime().date());
    return datas;
}

// Returns the dates of the table items it archived, whose running sums got a set of this archive.
std::vector<QDate> arquivarDia() {
    const std::vector<QDate> datas = datasDe(QStringLiteral("mesas_descricao"), QStringLiteral("data_movimento"));
    // Orders without a delivery number (never finished) are kept in the history as well, so
    // that clearing them loses nothing.
    executar(QStringLiteral("insert into pedidos_mov select * from pedidos where numero_entrega > 0 or numero_entrega is null"));
    executar(QStringLiteral("delete from pedidos where numero_entrega > 0 or numero_entrega is null"));
    for (const auto &t : kArquivoInteiro) {
        // The table items with their running sums, which the waiter commission reports read.
        if (qstrcmp(t[0], "mesas_descricao") == 0) {
            for (const QString &sql : Comandos_Arquivar_Itens_Mesa()) executar(sql);
            continue;
        }
        executar(QStringLiteral("insert into %1 select * from %2").arg(QLatin1String(t[1]), QLatin1String(t[0])));
    }
    for (const auto &t : kArquivoEntregas)
        executar(QStringLiteral("insert into %1 select * from %2 where cd_entrega not in (select cd_entrega from pedidos "
                                "where cd_entrega is not null) or cd_entrega is null")
                     .arg(QLatin1String(t[1]), QLatin1String(t[0])));
    for (const auto &t : kArquivoEntregas)
        executar(QStringLiteral("delete from %1 where cd_entrega not in (select cd_entrega from pedidos where cd_entrega is "
                                "not null) or cd_entrega is null")
                     .arg(QLatin1String(t[0])));
    for (const auto &t : kArquivoInteiro) executar(QStringLiteral("delete from %1").arg(QLatin1String(t[0])));
    return datas;
}

} // namespace

int Estado_Pendencias(const QDate &data) {
    int estado = 0;
    const QString contagens[] = {
        QStringLiteral("select count(*) from pedidos where agendado_ou_imediato<>'SCHEDULED' and status = '1 - ABERTO' and "
                       "tipo_pedido='DELIVERY' and data_movimento=:data"),
        QStringLiteral("select count(*) from pedidos where status = '4 - PRONTO' and data_movimento=:data"),
        QStringLiteral("select count(*) from pedidos where status = '4.1 - AGUARDANDO INICIO ENTREGA' and data_movimento=:data"),
        QStringLiteral("select count(*) from ifood_pedidos where status = '1 - ABERTO'"),
        QStringLiteral("select count(*) from ifood_pedidos where status = '1 - ABERTO'"),
        QStringLiteral("select count(*) from pedidos where status = '5 - SAIU PARA ENTREGA'"),
        QStringLiteral("select count(*) from comanda where aberto=1"),
        QStringLiteral("select count(*) from mesas where status in ('ABERTO','CONTA')"),
    };
    for (int i = 0; i < 8; ++i) {
        const bool comData = contagens[i].contains(QLatin1String(":data"));
        if (numero(contagens[i], comData ? data : QDate()) > 0) estado = i + 1;
    }
    return estado;
}

int Entrega_Pendente_Maxima(const QDate &data) {
    const QString consultas[] = {
        QStringLiteral("select max(NUMERO_ENTREGA) from pedidos where status = '1 - ABERTO' and tipo_pedido='DELIVERY' and "
                       "data_movimento=:data"),
        QStringLiteral("select max(NUMERO_ENTREGA) from pedidos where status = '4 - PRONTO' and data_movimento=:data"),
        QStringLiteral("select max(NUMERO_ENTREGA) from pedidos where status = '4.1 - AGUARDANDO INICIO ENTREGA' and "
                       "data_movimento=:data"),
        QStringLiteral("select max(NUMERO_ENTREGA) from ifood_pedidos where status = '1 - ABERTO'"),
    };
    qint64 maior = 0;
    for (const QString &sql : consultas) {
        const bool comData = sql.contains(QLatin1String(":data"));
        maior = std::max(maior, numero(sql, comData ? data : QDate()));
    }
    return static_cast<int>(maior);
}

TResultadoEncerrar Encerrar_Movimento(const TTelasEncerramento &telas) {
    const QDate data = Variaveis().movimento.Data_Movimento.date();
    // Every area's waiting notes, delivery orders' and order pads' too: the close moves them all
    // into the history tables, where they are no longer sent.
    const qint64 contingencia = Notas_Contingencia_Pendentes(true);
    if (contingencia > 0 &&
        Ler_Ini(Ini_Configuracoes(), kIni_FECHAR_MOVIMENTO_CONTINGENCIA) ==
            QLatin1String("0")) {
        dialogos().informacao(atencaoContingencia());
        return TResultadoEncerrar::Recusado;
    }

    const int estado = Estado_Pendencias(data);
    // The same edition rule as the start-up's, read again as every setting is at each use.
    if (estado != 0 && Edicao_Food(Ler_Ini(Ini_Configuracoes(), kIni_SOFTWARE))) {
        if (estado == 8) {
            dialogos().informacao(kMesasAbertas);
            if (telas.Abrir_Mesas) telas.Abrir_Mesas();
        } else if (estado == 7) {
            dialogos().informacao(kComandasAbertas);
            if (telas.Abrir_Comandas) telas.Abrir_Comandas();
        } else {
            dialogos().informacao(kPedidosAbertos);
            if (telas.Abrir_Pedidos) telas.Abrir_Pedidos();
        }
        return TResultadoEncerrar::Recusado;
    }

    if (Variaveis().principal.Confirmar_Encerramento == 1 &&
        !dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Após iniciar o encerramento do movimento, o processo não poderá ser revertido.\n\n"
                                            "Deseja continuar o fechamento do dia?")))
        return TResultadoEncerrar::Cancelado;

    if (!telas.Autorizar || !telas.Autorizar()) return TResultadoEncerrar::NaoAutorizado;

    Procedimentos_encerrar_caixa();
    return TResultadoEncerrar::Encerrado;
}

void Procedimentos_encerrar_caixa() {
    TArmazemMovimento *armazem = Armazem_Movimento();
    if (!armazem || !armazem->Aberto())
        throw ErroBanco(QStringLiteral("O registro do movimento não está aberto; o dia não foi encerrado."), {}, false);
    const QDate data = Variaveis().movimento.Data_Movimento.date();
    if (!data.isValid())
        throw ErroBanco(QStringLiteral("Não há data de movimento para encerrar."), {}, false);

    int pendente = 0;
    std::vector<QDate> arquivadas;
    const QDate servidor = Modo_Nuvem().Data_Servidor.date();
    emUmBloco([&] {
        arquivadas.clear();
        // The day's row first: a sale's save holding it is waited for (and its rows are then in
        // this unit's snapshot, the unit running again after the conflict), and every sale's save
        // from here on finds the day closed. The day is marked closed in the same commit as its
        // archive, so a close that does not land leaves the day open with its rows live.
        {
            std::unique_ptr<TConsulta> e = DM2->Nova_Consulta();
            e->SetSQL(Dialeto_Firebird().Bloquear_Linhas(
                QStringLiteral("select DATA_MOVIMENTO, ULTIMO_MOVIMENTO, ENCERRAMENTO from ESTADO_MOVIMENTO")));
            e->Open();
            if (e->IsEmpty()) throw ErroBanco(QStringLiteral("O registro do movimento está vazio; o dia não foi encerrado."), {}, false);
            const QDateTime dataMovimento = e->Fields(0).Value().toDateTime();
            const QDate ultimo = e->Fields(1).Value().toDate();
            const int encerramento = e->Fields(2).Value().toInt();
            const bool mesmoDia = ultimo.isValid() && servidor.isValid() && ultimo == servidor;
            std::unique_ptr<TConsulta> u = DM2->Nova_Consulta();
            u->SetSQL(QStringLiteral("update ESTADO_MOVIMENTO set MOVIMENTO_ABERTO = 0, ULTIMO_MOVIMENTO = ?, ENCERRAMENTO = ?"));
            u->AddParam(dataMovimento.isValid() ? QVariant(dataMovimento.date()) : QVariant(QMetaType(QMetaType::QDate)));
            u->AddParam(mesmoDia ? encerramento + 1 : 0);
            u->ExecSQL();
        }
        executar(QStringLiteral("update parametros set senha=0"));
        // The counters restart whatever their columns held (a draw does not write them).
        Definir_Contador(QStringLiteral("SENHA"), 0);
        pendente = Entrega_Pendente_Maxima(data);

        const QString mes = QStringLiteral("%1").arg(data.month(), 2, 10, QLatin1Char('0'));
        executar(QStringLiteral("delete from SALDO_ESTOQUE_MES%1 where data_movimento=:data").arg(mes), data);
        executar(QStringLiteral("insert into SALDO_ESTOQUE_MES%1 (codigo,nome,estoque,data_movimento) "
                                "select codigo, nome, estoque, cast(:data as date) from produtos")
                     .arg(mes),
                 data);
        executar(QStringLiteral("delete from LOG_POLLING"));
        executar(QStringLiteral("delete from TEMP_MONITOR_PRODUCAO"));

        executar(QStringLiteral("delete from monitor_producao"));
        // Orders still out for delivery become delivered: the money the couriers bring back is
        // posted as the board's delivered step posts it (never twice), inside the close's unit.
        if (const auto &lancar = Servicos_Dia().Lancar_Recebimentos_Entrega) {
            std::vector<qint64> saidas;
            auto s = Abrir_Consulta(QStringLiteral("select cd_entrega from pedidos where status = '5 - SAIU PARA ENTREGA'"));
            for (; !s->Eof(); s->Next()) saidas.push_back(s->Fields(0).AsLargeInt());
            for (const qint64 cd_entrega : saidas) lancar(cd_entrega);
        }
        executar(QStringLiteral("update pedidos set status= '6 - PEDIDO ENTREGUE' where status='5 - SAIU PARA ENTREGA'"));
        std::unique_ptr<TConsulta> q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("update parametros set cd_seq=0, NUMERO_ENTREGA=:p, CAIXA_STATUS='FECHADO'"));
        q->ParamByName(QStringLiteral("p"), pendente);
        q->ExecSQL();
        Definir_Contador(QStringLiteral("CD_SEQ"), 0);
        Definir_Contador(QStringLiteral("NUMERO_ENTREGA"), pendente);

        if (pendente == 0) arquivadas = arquivarDia();
    });
    Dobrar_Resumos(arquivadas);

    Variaveis().movimento.Movimento_Aberto = false;

    if (nuvemAtiva()) {
        try {
            auto n = Nova_Consulta_Nuvem();
            for (const char *tabela : {"ids_conectados", "app_log_mac"}) {
                try {
                    n->SetSQL(QStringLiteral("delete from ") + QLatin1String(tabela));
                    n->ExecSQL();
                } catch (const ErroBanco &e) {
                    // A station list that cannot be emptied does not stop the close.
                    if (e.conexaoPerdida()) throw;
                }
            }
            n->SetSQL(QStringLiteral("update app_parametros set movimento_aberto=0"));
            n->ExecSQL();
            if (pendente == 0) {
                moverNuvem(movesAppPedidos());
            }
        } catch (const ErroBanco &e) {
            // The local day is closed; the cloud keeps its rows whole for a later close.
            dialogos().aviso(QStringLiteral("O movimento foi encerrado, mas os pedidos do aplicativo não foram arquivados na "
                                            "nuvem:\n") +
                             e.mensagem());
        }
    }

    Variaveis().principal.Texto_Status = Texto_Status_Fechado();
}

QString Texto_Status_Fechado() {
    return Variaveis().principal.Nome_Software + QStringLiteral(" - compilação: ") +
           Versao_Arquivo(QString(), QStringLiteral("%d.%d.%d.%d")) + QStringLiteral("   -   MOVIMENTO FECHADO");
}

namespace {

// Each sold item takes its product's cost and stock of now. Run inside the archive's unit: two
// statements a product, each its own transaction, cost the close two synchronous writes apiece.
// A product whose rows cannot take them keeps its rows as they were, and its message is
// returned, to be shown once the unit has ended; a conflict or a lost connection goes on to the
// unit, which runs again or is undone.
QStringList custosDosVendidos() {
    QStringList avisos;
    std::unique_ptr<TConsulta> codigos = DM2->Nova_Consulta();
    codigos->SetSQL(QStringLiteral("select codigo from produtos_vendidos group by codigo"));
    codigos->Open();
    for (; !codigos->Eof(); codigos->Next()) {
        const QString codigo = codigos->Fields(0).AsString();
        try {
            std::unique_ptr<TConsulta> p = DM2->Nova_Consulta();
            p->SetSQL(QStringLiteral("select custo,estoque from produtos where codigo=:codigo"));
            p->ParamByName(QStringLiteral("codigo"), codigo);
            p->Open();
            Currency custo, estoque;
            if (!p->IsEmpty()) {
                custo = moedaDoCampo(p->Fields(0));
                estoque = moedaDoCampo(p->Fields(1));
            }
            std::unique_ptr<TConsulta> u = DM2->Nova_Consulta();
            u->SetSQL(QStringLiteral("update produtos_vendidos set est_atual=:estoque, custo_total=quantidade*:custo, "
                                     "custo=:custo2 where codigo=:codigo"));
            u->ParamByName(QStringLiteral("estoque"), TValorSql(estoque).Parametro());
            u->ParamByName(QStringLiteral("custo"), TValorSql(custo).Parametro());
            u->ParamByName(QStringLiteral("custo2"), TValorSql(custo).Parametro());
            u->ParamByName(QStringLiteral("codigo"), codigo);
            u->ExecSQL();
        } catch (const ErroBanco &e) {
            if (e.conflito() || e.conexaoPerdida()) throw;
            avisos << e.mensagem();
        }
    }
    return avisos;
}

} // namespace

void Mover_Dados_Para_TabMov() {
    if (nuvemAtiva()) moverNuvem({{QStringLiteral("recebimento"), QStringLiteral("recebimento_mov"), QString()}});

    std::vector<QDate> arquivadas;
    QStringList avisos;
    emUmBloco([&] {
        avisos = custosDosVendidos();
        arquivadas = datasDe(QStringLiteral("produtos_vendidos"), QStringLiteral("data"));
        executar(QStringLiteral("insert into livro_caixa_mov select * from livro_caixa"));
        executar(QStringLiteral("insert into recebimento_mov select * from recebimento"));
        // With their running sums, which the products-sold reports read.
        Arquivar_Produtos_Vendidos();
        executar(QStringLiteral("delete from livro_caixa"));
        executar(QStringLiteral("delete from recebimento"));
        executar(QStringLiteral("delete from produtos_vendidos"));
    });
    Dobrar_Resumos(arquivadas);
    for (const QString &aviso : avisos) dialogos().aviso(aviso);
}
