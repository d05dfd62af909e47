#include "order_board/quadro_pedidos.h"

#include "cash_finance/recebimentos.h"
#include "online_orders/api/ifood_cliente.h"
#include "order_board/nuvem_quadro.h"
#include "order_board/status_pedido.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"

#include <QRegularExpression>
#include <QUrl>

#include <array>

namespace {

const QColor kMarrom(128, 0, 0);
const QColor kVermelho(255, 0, 0);
const QString kCrLf = QStringLiteral("\r\n");

TColunaQuadro col(const char *titulo, const char *campo, int largura, Qt::Alignment al, int pixels = 19,
                  bool negrito = false, QColor cor = {}) {
    return {QString::fromUtf8(titulo), QString::fromLatin1(campo), largura, al, pixels, negrito, cor};
}
TColunaQuadro numEntrega(int largura, Qt::Alignment al) { return col("Nº Entrega", "NUMERO_ENTREGA", largura, al, 21); }
// The order's own number where it came from outside: iFood's, or the ordering app's.
TColunaQuadro numPedido(int largura, Qt::Alignment al, const char *campo = "autoNumero_Pedido", QColor cor = kMarrom) {
    return col("Nº Ped.", campo, largura, al, 21, true, cor);
}
TColunaQuadro totais(const char *titulo = "Total R$") { return col(titulo, "autoTotais", 140, Qt::AlignRight, 13, true); }

std::vector<TColunaQuadro> colunasProducao() {
    return {numEntrega(120, Qt::AlignLeft), numPedido(100, Qt::AlignLeft), col("Cliente", "CLIENTE", 346, Qt::AlignLeft),
            col("Itens Prontos", "autoItens_Prontos", 125, Qt::AlignHCenter, 19, true, kMarrom), totais(),
            col("Tempo", "autoTempo", 165, Qt::AlignHCenter)};
}
std::vector<TColunaQuadro> colunasEntregador() {
    return {numEntrega(110, Qt::AlignHCenter), numPedido(90, Qt::AlignHCenter), col("Cliente", "CLIENTE", 260, Qt::AlignLeft),
            col("Endereço:", "autoEndereco", 215, Qt::AlignLeft), totais(), col("Entregador", "autoEntregador", 180, Qt::AlignRight)};
}
std::vector<TColunaQuadro> colunasItens(int larguraItens, bool itensMarrons) {
    return {numEntrega(110, Qt::AlignHCenter), numPedido(90, Qt::AlignHCenter), col("Cliente", "CLIENTE", 275, Qt::AlignLeft),
            col("Endereço:", "autoEndereco", 300, Qt::AlignLeft), totais(),
            itensMarrons ? col("Itens", "TOTAL_ITENS", larguraItens, Qt::AlignHCenter, 19, true, kMarrom)
                         : col("Itens", "TOTAL_ITENS", larguraItens, Qt::AlignHCenter)};
}
std::vector<TColunaQuadro> colunasIfood() {
    return {numPedido(100, Qt::AlignLeft, "NUMERO_PEDIDO", kVermelho), col("Cliente", "CLIENTE", 300, Qt::AlignLeft),
            col("Endereço", "RUA", 293, Qt::AlignLeft), totais("Totais R$"), col("Tipo entrega", "autoDemais", 165, Qt::AlignHCenter)};
}
std::vector<TColunaQuadro> colunasStatus() {
    return {numEntrega(110, Qt::AlignHCenter), numPedido(90, Qt::AlignHCenter), col("Cliente", "CLIENTE", 275, Qt::AlignLeft),
            col("Endereço:", "autoEndereco", 210, Qt::AlignLeft), totais(),
            col("Status", "autoDemais", 170, Qt::AlignHCenter, 19, false, kMarrom)};
}

std::array<TAbaQuadro, kNumAbasPedidos> montarAbas() {
    const QColor preto(0, 0, 0);
    const QString ce = QStringLiteral("CD_ENTREGA");
    std::array<TAbaQuadro, kNumAbasPedidos> a;
    a[Aba_Producao] = {QStringLiteral("Em produção"), QStringLiteral("DBGrid_Aguardando"),
                       QStringLiteral("Relação de Pedidos - (Produção)"), preto, true, false, false, ce, colunasProducao()};
    a[Aba_Atraso] = {QStringLiteral("Em atraso"), QStringLiteral("DBGrid_Atradaso"), QStringLiteral("Relação de Pedidos - (Em atraso)"),
                     QColor(202, 0, 0), false, false, false, ce, colunasProducao()};
    a[Aba_Prontos] = {QStringLiteral("Prontos"), QStringLiteral("DBGrid_Prontos"), QStringLiteral("Relação de Pedidos - (Prontos)"),
                      QColor(136, 136, 0), true, false, false, ce, colunasItens(70, true)};
    a[Aba_Aguardando_Saida] = {QStringLiteral("Aguardando saída"), QStringLiteral("DBGrid_Aguardando_saida"),
                               QStringLiteral("Relação de Pedidos - (Aguardando saída)"), preto, false, false, false, ce,
                               colunasEntregador()};
    a[Aba_Saiu] = {QStringLiteral("Saiu"), QStringLiteral("DBGrid_SaiuEntrega"), QStringLiteral("Relação de Pedidos - (Saiu para entrega)"),
                   QColor(0, 128, 0), false, false, false, ce, colunasEntregador()};
    a[Aba_Entregues] = {QStringLiteral("Entregues"), QStringLiteral("DBGrid_Entregues"), QStringLiteral("Relação de Pedidos - (Entregues)"),
                        preto, false, false, false, ce, colunasEntregador()};
    a[Aba_Cancelados] = {QStringLiteral("Cancelados"), QStringLiteral("DBGrid_Cancelados"),
                         QStringLiteral("Relação de Pedidos - (Cancelados)"), preto, false, false, false, ce, colunasItens(80, false)};
    a[Aba_Ifood] = {QStringLiteral("Ifood"), QStringLiteral("DBGrid1"), QStringLiteral("Relação de Pedidos - (ifood)"), preto, false,
                    false, false, QStringLiteral("ORDERID"), colunasIfood()};
    std::vector<TColunaQuadro> app = colunasIfood();
    app[0].campo = QStringLiteral("CD_PEDIDO");
    app[2] = col("Endereço", "autoEndereco", 293, Qt::AlignLeft);
    a[Aba_App] = {QStringLiteral("Pedidos App "), QStringLiteral("DBGrid_App"), QStringLiteral("Relação de Pedidos - (App)"), preto, false,
                  true, false, QStringLiteral("CD_PEDIDO"), app};
    a[Aba_Retirada] = {QStringLiteral("Retirada"), QStringLiteral("DBGrid_Aguardando_Retirada"), QStringLiteral("Pedidos aguardando retirada"),
                       preto, false, false, true, ce, colunasStatus()};
    a[Aba_Todos] = {QStringLiteral("Todos Pedidos"), QStringLiteral("DBGrid_Todos"), QStringLiteral("Relação de todos os pedidos"), preto,
                    false, false, true, ce, colunasStatus()};
    a[Aba_Agendados] = {QStringLiteral("Agendados"), QStringLiteral("DBGrid_Agendados"), QStringLiteral("Pedidos agendados"), preto, false,
                        false, true, ce, colunasIfood()};
    return a;
}

QString texto(const TCampoLinha &c, const char *nome) { return c(QLatin1String(nome)).AsString().trimmed(); }
Currency moeda(const TCampoLinha &c, const char *nome) { return c(QLatin1String(nome)).AsCurrency(); }

QString textoTotais(int aba, const TCampoLinha &c) {
    Currency sub, taxa, total;
    if (aba == Aba_App) {
        sub = moeda(c, "TOTAL");
        taxa = moeda(c, "VALOR_TAXA_ENTREGA");
        total = sub + taxa;
    } else {
        sub = moeda(c, "SUBTOTAL");
        taxa = moeda(c, "TX_ENTREGA");
        total = sub + taxa;
        if (aba == Aba_Producao || aba == Aba_Ifood) total = total - moeda(c, "BENEFITS_VALUE");
    }
    return QStringLiteral("SubTotal R$ ") + Formatar_Valor(sub) + kCrLf + QStringLiteral("Taxa R$ ") + Formatar_Valor(taxa) + kCrLf +
           QStringLiteral("Total R$ ") + Formatar_Valor(total) + kCrLf;
}

// Ready of the items to prepare; an order with none counted to prepare (its products need no
// preparation, or it came in without the counts) is read against all its items, so that a cell
// never shows a bare count that reads as items ready.
QString textoItens(const TCampoLinha &c) {
    const qint64 prontos = c(QStringLiteral("ITENS_PRONTOS")).AsLargeInt();
    qint64 total = c(QStringLiteral("ITENS_TOTAL")).AsLargeInt();
    if (prontos == 0 && total == 0) total = c(QStringLiteral("TOTAL_ITENS")).AsLargeInt();
    return QString::number(prontos) + QLatin1Char('/') + QString::number(total);
}

QString textoNumeroPedido(const TCampoLinha &c) {
    const QString ifood = texto(c, "NUMERO_PEDIDO");
    if (!ifood.isEmpty() && ifood != QLatin1String("0")) return ifood;
    const qint64 app = c(QStringLiteral("CD_PEDIDO_APP")).AsLargeInt();
    return app > 0 ? QString::number(app) : QString();
}

QString textoEndereco(int aba, const TCampoLinha &c) {
    if (aba == Aba_App)
        return Endereco_Pedido_App_Texto(texto(c, "ENDERECO"), texto(c, "NUMERO"), texto(c, "BAIRRO"), texto(c, "COMPLEMENTO"),
                                         texto(c, "PONTO_REFERENCIA"), texto(c, "CIDADE"), texto(c, "TIPO_PEDIDO"));
    return Endereco_Pedido(texto(c, "RUA"), texto(c, "NUMERO"), texto(c, "BAIRRO"), texto(c, "CIDADE"), texto(c, "ESTADO"));
}

QString textoEntregador(int aba, const TCampoLinha &c) {
    const QString nome = texto(c, "ENTREGADOR_NOME");
    const Currency troco = moeda(c, "TROCO_PARA");
    if (aba == Aba_Entregues || troco <= Currency()) return nome;
    const Currency volta = troco - (moeda(c, "TX_ENTREGA") + moeda(c, "SUBTOTAL"));
    return nome + kCrLf + QStringLiteral("Troco para R$ ") + Formatar_Valor(troco) + kCrLf + QStringLiteral("R$ ") + Formatar_Valor(volta);
}

QString textoAgendado(const TCampoLinha &c) {
    const QString tipo = texto(c, "TIPO_PEDIDO");
    QString t;
    if (tipo == kTipoTakeout) t = QStringLiteral("Retirar na loja \r\n");
    else if (tipo == kTipoDelivery) t = QStringLiteral("Entrega agendada \r\n");
    else return {};
    const QDate dia = c(QStringLiteral("AGENDAMENTO_DATA")).AsDate();
    const QTime ini = c(QStringLiteral("AGENDAMENTO_HORAINI")).AsTime();
    const QTime fim = c(QStringLiteral("AGENDAMENTO_HORAFIM")).AsTime();
    return t + dia.toString(QStringLiteral("dd/MM/yyyy")) + kCrLf + ini.toString(QStringLiteral("hh:mm")) + QStringLiteral(" - ") +
           fim.toString(QStringLiteral("hh:mm")) + kCrLf;
}

QString textoDemais(int aba, const TCampoLinha &c) {
    if (aba == Aba_Retirada || aba == Aba_Todos) {
        const QString mesa = texto(c, "MESA");
        return texto(c, "STATUS") + (mesa.isEmpty() ? QString() : kCrLf + mesa + kCrLf);
    }
    if (aba == Aba_App) return texto(c, "TIPO_PEDIDO") + QLatin1Char('\r') + texto(c, "F_PAGTO");
    const bool agendado = texto(c, "AGENDADO_OU_IMEDIATO") == QLatin1String("SCHEDULED");
    if (agendado) return textoAgendado(c);
    if (aba != Aba_Ifood) return {};
    const QString tipo = texto(c, "TIPO_PEDIDO");
    if (tipo == kTipoDelivery || tipo.isEmpty()) return QStringLiteral("Delivery\r\nImediato\r\n");
    if (tipo == kTipoTakeout) return QStringLiteral("Retirar na loja\r\nImediato\r\n");
    if (tipo == QLatin1String("INDOOR")) return QStringLiteral("Interno \r\n") + texto(c, "MESA") + kCrLf;
    return {};
}

// A row of the open query as the computations read it.
TCampoLinha leitor(const TConsulta &q) {
    auto indices = std::make_shared<QHash<QString, int>>();
    for (int i = 0; i < q.FieldNames().size(); ++i) indices->insert(q.FieldNames().at(i), i);
    return [&q, indices](const QString &nome) {
        auto it = indices->constFind(nome);
        if (it == indices->cend()) it = indices->constFind(nome.toUpper());
        return it == indices->cend() ? TCampo(nome, QVariant()) : q.Fields(*it);
    };
}

QString digitos(const QString &t) { return SomenteNumeros(t); }

QString enderecoMapa(const TCampoLinha &c) {
    return texto(c, "RUA") + QLatin1Char(',') + digitos(texto(c, "NUMERO")) + QLatin1Char(',') + texto(c, "BAIRRO") + QLatin1Char(',') +
           texto(c, "CIDADE") + QLatin1Char('-') + texto(c, "ESTADO");
}

// The method is stored in iFood's words (CASH, CREDIT, DEBIT: the store's own cash orders too);
// the operator reads it as the receipts name it.
QString formaPagto(const TCampoLinha &c) {
    QStringList partes;
    if (const QString metodo = texto(c, "PAGTO_METODO"); !metodo.isEmpty())
        partes << Forma_Pagamento_IFood(metodo, QString()).fpagto;
    for (const char *n : {"PAGTO_BANDEIRA", "PAGTO_TIPO"})
        if (const QString t = texto(c, n); !t.isEmpty()) partes << t;
    return partes.join(QStringLiteral(" / "));
}

QString cupom(const TCampoLinha &c) {
    const TCampo beneficio = c(QStringLiteral("BENEFITS_VALUE"));
    if (beneficio.IsNull()) return {};
    const Currency v1 = moeda(c, "BENEFITS_SPONSOR_NAME1_VALUE");
    const Currency v2 = moeda(c, "BENEFITS_SPONSOR_NAME2_VALUE");
    const QString inicio = QStringLiteral("Cupom desconto R$ ") + Formatar_Valor(beneficio.AsCurrency());
    const Currency zero;
    if (v1 > zero && v2 == zero) return inicio + QStringLiteral(" (Responsável: ") + texto(c, "BENEFITS_SPONSOR_NAME1") + QLatin1Char(')');
    if (v1 == zero && v2 > zero) return inicio + QStringLiteral(" (Responsável: ") + texto(c, "BENEFITS_SPONSOR_NAME2") + QLatin1Char(')');
    if (v1 > zero && v2 > zero)
        return inicio + QStringLiteral(" (") + texto(c, "BENEFITS_SPONSOR_NAME1") + QStringLiteral(" R$ ") + Formatar_Valor(v1) +
               QStringLiteral(" / ") + texto(c, "BENEFITS_SPONSOR_NAME2") + QStringLiteral(" R$ ") + Formatar_Valor(v2) + QLatin1Char(')');
    return {};
}

QString rotuloData(const TCampoLinha &c) {
    const TCampo np = c(QStringLiteral("NUMERO_PEDIDO"));
    const QString numero = np.IsNull() || np.AsString().trimmed().isEmpty() ? texto(c, "NUMERO_ENTREGA") : np.AsString().trimmed();
    return numero + QStringLiteral(" - ") + c(QStringLiteral("DATA")).AsDate().toString(QStringLiteral("dd/MM/yyyy")) +
           QStringLiteral(" - ") + c(QStringLiteral("HORA")).AsTime().toString(QStringLiteral("hh:mm:ss"));
}

// The context every local grid fills; the rest by the tab's own rule.
void preencherContexto(int aba, const TCampoLinha &c, qint64 cd_entrega) {
    TContextoPedido &x = Contexto_Pedido();
    x = TContextoPedido{};
    x.aba = aba;
    x.cd_entrega = cd_entrega;
    x.Pedido_Atual = texto(c, "ORDERID");
    x.Cd_Entrega_Atual = texto(c, "CD_ENTREGA");
    x.Endereco_Pedido_Atual = enderecoMapa(c);
    x.Forma_Pagto_Atual = formaPagto(c);
    x.Cupom_Desconto_Atual = cupom(c);
    if (aba != Aba_Agendados) x.Pedido_App_Atual = texto(c, "CD_PEDIDO_APP");
    if (aba != Aba_Cancelados) {
        x.Hora_Pedido_Atual = texto(c, "HORA");
        x.Hora_Saida_Atual = texto(c, "HORA_SAIU_ENTREGA");
    }
    if (aba < 0 || aba == Aba_Producao || aba == Aba_Atraso || aba == Aba_Aguardando_Saida || aba == Aba_Agendados)
        x.Tipo_Pedido_Atual = texto(c, "TIPO_PEDIDO");
    x.rotulos.lb_data = rotuloData(c);
}

void semAcoes(TRotulosMenu &r, bool status, bool entregador, bool cancelar, bool alterar) {
    if (status) r.lb_status.clear();
    if (entregador) r.lb_selecionar_entregador.clear();
    if (cancelar) r.lb_cancelar.clear();
    if (alterar) r.lb_alterar_pedido.clear();
}

} // namespace

const TAbaQuadro &Aba_Quadro(int aba) {
    static const std::array<TAbaQuadro, kNumAbasPedidos> abas = montarAbas();
    return abas.at(static_cast<size_t>(aba));
}

QString Sql_Aba_Quadro(int aba) {
    // The grids read only what they show and compute (the text columns trimmed by the server:
    // their blank padding is most of a row); an order opened from a grid is read again whole.
    const auto lista = [](std::initializer_list<const char *> valores, std::initializer_list<const char *> textos) {
        QStringList c{QStringLiteral("CD_ENTREGA"), QStringLiteral("NUMERO_ENTREGA"), QStringLiteral("NUMERO_PEDIDO"),
                      QStringLiteral("CD_PEDIDO_APP"), QStringLiteral("SUBTOTAL"), QStringLiteral("TX_ENTREGA"), QStringLiteral("trim(CLIENTE) as CLIENTE")};
        for (const char *v : valores) c << QLatin1String(v);
        for (const char *t : textos) c << QStringLiteral("trim(%1) as %1").arg(QLatin1String(t));
        return QStringLiteral("select ") + c.join(QStringLiteral(", ")) + QStringLiteral(" from pedidos where ");
    };
    static const QString producao =
        lista({"BENEFITS_VALUE", "DATA", "HORA", "ITENS_PRONTOS", "ITENS_TOTAL", "TOTAL_ITENS"}, {});
    static const QString itens = lista({"TOTAL_ITENS"}, {"RUA", "NUMERO", "BAIRRO", "CIDADE", "ESTADO"});
    static const QString entregador = lista({"TROCO_PARA"}, {"RUA", "NUMERO", "BAIRRO", "CIDADE", "ESTADO", "ENTREGADOR_NOME"});
    static const QString status = lista({}, {"RUA", "NUMERO", "BAIRRO", "CIDADE", "ESTADO", "STATUS", "MESA"});
    static const QString agendados =
        lista({"AGENDAMENTO_DATA", "AGENDAMENTO_HORAINI", "AGENDAMENTO_HORAFIM"}, {"RUA", "TIPO_PEDIDO", "AGENDADO_OU_IMEDIATO", "MESA"});
    switch (aba) {
    case Aba_Producao: return producao + QStringLiteral("numero_entrega > 0 and status='1 - ABERTO' order by numero_entrega");
    case Aba_Atraso: return producao + Sql_Condicao_Atraso() + QStringLiteral(" order by numero_entrega");
    case Aba_Prontos: return itens + QStringLiteral("status='4 - PRONTO' order by numero_entrega");
    case Aba_Aguardando_Saida: return entregador + QStringLiteral("status='4.1 - AGUARDANDO INICIO ENTREGA'");
    case Aba_Saiu: return entregador + QStringLiteral("status = '5 - SAIU PARA ENTREGA' order by NUMERO_ENTREGA");
    case Aba_Entregues: return entregador + QStringLiteral("status='6 - PEDIDO ENTREGUE' order by numero_entrega");
    case Aba_Cancelados: return itens + QStringLiteral("status='3 - CANCELADO' order by NUMERO_ENTREGA");
    case Aba_Ifood: return QStringLiteral("select * from ifood_pedidos where status = '1 - ABERTO' order by hora asc");
    case Aba_App: return QStringLiteral("select * from app_pedidos where status = '01 - AGUARDANDO' order by cd_pedido asc");
    case Aba_Retirada: return status + QStringLiteral("status = '7 - RETIRAR' order by NUMERO_ENTREGA");
    case Aba_Todos: return status + QStringLiteral("numero_entrega > 0 order by NUMERO_ENTREGA DESC");
    case Aba_Agendados: return agendados + QStringLiteral("numero_entrega = 0 order by numero_pedido");
    default: return {};
    }
}

QString Formatar_Valor(const Currency &c) { return QString::fromStdString(c.format(2)); }

QString Texto_Tempo_Decorrido(const QDate &data, const QTime &hora, const QDateTime &agora) {
    if (!hora.isValid()) return {};
    const QDateTime inicio(data.isValid() ? data : agora.date(), hora);
    const qint64 s = std::max<qint64>(0, inicio.secsTo(agora));
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString Texto_Calculado(int aba, const QString &coluna, const TCampoLinha &campo, const QDateTime &agora) {
    if (coluna == QLatin1String("autoTotais")) return textoTotais(aba, campo);
    if (coluna == QLatin1String("autoItens_Prontos") && (aba == Aba_Producao || aba == Aba_Atraso)) return textoItens(campo);
    if (coluna == QLatin1String("autoNumero_Pedido")) return textoNumeroPedido(campo);
    if (coluna == QLatin1String("autoTempo") && (aba == Aba_Producao || aba == Aba_Atraso))
        return Texto_Tempo_Decorrido(campo(QStringLiteral("DATA")).AsDate(), campo(QStringLiteral("HORA")).AsTime(), agora);
    if (coluna == QLatin1String("autoEndereco") && aba != Aba_Producao && aba != Aba_Atraso && aba != Aba_Ifood && aba != Aba_Agendados)
        return textoEndereco(aba, campo);
    if (coluna == QLatin1String("autoEntregador") && (aba == Aba_Aguardando_Saida || aba == Aba_Saiu || aba == Aba_Entregues))
        return textoEntregador(aba, campo);
    if (coluna == QLatin1String("autoDemais")) return textoDemais(aba, campo);
    return {};
}

QColor Cor_Linha_App(const TCampoLinha &campo) {
    QColor cor;
    if (texto(campo, "F_PAGTO") == QLatin1String("PIX")) cor = QColor(0, 191, 0);
    else if (moeda(campo, "VALOR_TAXA_ENTREGA") == Currency()) cor = QColor(255, 0, 0);
    if (campo(QStringLiteral("PRIMEIRO_PEDIDO")).AsLargeInt() == 1) cor = QColor(0, 255, 0);
    return cor;
}

// ------------------------------------------------------------------ the grid model

TModeloPedidos::TModeloPedidos(int aba, QObject *pai) : QAbstractTableModel(pai), aba_(aba) {
    for (const TColunaQuadro &c : Aba_Quadro(aba).colunas) {
        QFont f;
        f.setPixelSize(c.pixels);
        f.setBold(c.negrito);
        fontes_.push_back(f);
    }
}

TModeloPedidos::~TModeloPedidos() = default;

void TModeloPedidos::Carregar(const QDateTime &agora) {
    const TAbaQuadro &def = Aba_Quadro(aba_);
    std::unique_ptr<TConsulta> q;
    if (def.nuvem) {
        if (Modo_Nuvem().Nivel_Estacao > 1 && Nuvem_Conectada()) {
            try {
                q = Nova_Consulta_Nuvem();
                q->SetSQL(Sql_Aba_Quadro(aba_));
                q->Open();
            } catch (const ErroBanco &e) {
                // The inbox shows again at the next read; a cloud that went away turns the
                // station local only until the reconnection.
                q.reset();
                if (e.conexaoPerdida()) Nuvem_Quadro_Perdida(e);
            }
        }
    } else if (Modo_Nuvem().Nivel_Estacao == 3) {
        // A cloud-only station: the cloud copy of the orders, with the same queries. Gone, it
        // leaves the tab empty with an ordinary message, never the program ended.
        q = Nova_Consulta_Nuvem();
        QString sql = Sql_Aba_Quadro(aba_);
        if (aba_ == Aba_Atraso) sql.replace(Sql_Condicao_Atraso(), Sql_Condicao_Atraso_Nuvem());
        q->SetSQL(sql);
        if (aba_ == Aba_Atraso) q->ParamByName(QStringLiteral("agora"), agora);
        try {
            q->Open();
        } catch (const ErroBanco &e) {
            q.reset();
            Nuvem_Quadro_Perdida(e);
        }
    } else {
        q = DM2->Nova_Consulta();
        q->SetSQL(Sql_Aba_Quadro(aba_));
        if (aba_ == Aba_Atraso) q->ParamByName(QStringLiteral("agora"), agora);
        q->Open();
    }
    std::vector<QStringList> textos;
    std::vector<QColor> cores;
    std::vector<QString> chaves;
    if (q) {
        textos.reserve(static_cast<size_t>(q->RecordCount()));
        const TCampoLinha campo = leitor(*q);
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList linha;
            for (const TColunaQuadro &c : def.colunas)
                linha << (c.campo.startsWith(QLatin1String("auto")) ? Texto_Calculado(aba_, c.campo, campo, agora)
                                                                   : q->FieldByName(c.campo).AsString().trimmed());
            textos.push_back(std::move(linha));
            cores.push_back(aba_ == Aba_App ? Cor_Linha_App(campo) : QColor());
            chaves.push_back(campo(def.chave).AsString().trimmed());
        }
        q->First();
    }
    beginResetModel();
    dados_ = std::move(q);
    textos_ = std::move(textos);
    cores_ = std::move(cores);
    chaves_ = std::move(chaves);
    endResetModel();
}

int TModeloPedidos::rowCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : static_cast<int>(textos_.size()); }
int TModeloPedidos::columnCount(const QModelIndex &pai) const {
    return pai.isValid() ? 0 : static_cast<int>(Aba_Quadro(aba_).colunas.size());
}

QVariant TModeloPedidos::data(const QModelIndex &i, int papel) const {
    if (!i.isValid() || i.row() >= rowCount()) return {};
    const TColunaQuadro &c = Aba_Quadro(aba_).colunas[static_cast<size_t>(i.column())];
    switch (papel) {
    case Qt::DisplayRole: return textos_[static_cast<size_t>(i.row())][i.column()];
    case Qt::TextAlignmentRole: return QVariant::fromValue(c.alinhamento | Qt::AlignVCenter);
    case Qt::FontRole: return fontes_[static_cast<size_t>(i.column())];
    case Qt::ForegroundRole: return c.cor.isValid() ? QVariant(c.cor) : QVariant();
    case Qt::BackgroundRole: {
        const QColor &cor = cores_[static_cast<size_t>(i.row())];
        return cor.isValid() ? QVariant(cor) : QVariant();
    }
    default: return {};
    }
}

QVariant TModeloPedidos::headerData(int secao, Qt::Orientation o, int papel) const {
    if (o != Qt::Horizontal || papel != Qt::DisplayRole) return {};
    const auto &cols = Aba_Quadro(aba_).colunas;
    return secao >= 0 && secao < static_cast<int>(cols.size()) ? QVariant(cols[static_cast<size_t>(secao)].titulo) : QVariant();
}

const TConsulta *TModeloPedidos::Em(int linha) const {
    if (!dados_ || linha < 0 || linha >= dados_->RecordCount()) return nullptr;
    dados_->MoveBy(linha + 1);
    return dados_.get();
}

TCampo TModeloPedidos::Campo(int linha, const QString &nome) const {
    const TConsulta *q = Em(linha);
    if (!q || !q->FieldExists(nome)) return TCampo(nome, QVariant());
    return q->FieldByName(nome);
}

QString TModeloPedidos::Chave(int linha) const {
    return linha >= 0 && linha < static_cast<int>(chaves_.size()) ? chaves_[static_cast<size_t>(linha)] : QString();
}

int TModeloPedidos::Linha(const QString &chave) const {
    if (chave.isEmpty()) return -1;
    const auto it = std::find(chaves_.begin(), chaves_.end(), chave);
    return it == chaves_.end() ? -1 : static_cast<int>(it - chaves_.begin());
}

// ------------------------------------------------------------------ context and menu labels

TContextoPedido &Contexto_Pedido() {
    static TContextoPedido c;
    return c;
}

QString Parte_Link_Mapa(const QString &texto) { return QString::fromLatin1(QUrl::toPercentEncoding(texto)); }

TServicosQuadro &Servicos_Quadro() {
    static TServicosQuadro s;
    return s;
}

TAberturaPedido Abrir_Linha(const TModeloPedidos &modelo, int linha) {
    TAberturaPedido r;
    const TConsulta *q = modelo.Em(linha);
    if (!q) return r;
    const TCampoLinha c = leitor(*q);
    const int aba = modelo.aba();
    if (aba == Aba_App) {
        TContextoPedido &x = Contexto_Pedido();
        x = TContextoPedido{};
        x.aba = aba;
        x.Pedido_Atual = x.Pedido_App_Atual = texto(c, "CD_PEDIDO");
        x.Endereco_Pedido_Atual = QStringList{texto(c, "ENDERECO"), digitos(texto(c, "NUMERO")), texto(c, "BAIRRO"), texto(c, "CIDADE")}
                                      .join(QLatin1Char(','));
        if (!x.Pedido_Atual.isEmpty()) r.acao = TAcaoLinha::Revisao_App;
        return r;
    }
    if (aba == Aba_Ifood) {
        if (!Ifood_Ativo()) return r;
        TContextoPedido &x = Contexto_Pedido();
        x = TContextoPedido{};
        x.aba = aba;
        x.Pedido_Atual = texto(c, "ORDERID");
        x.Endereco_Pedido_Atual = enderecoMapa(c);
        if (!x.Pedido_Atual.isEmpty()) r.acao = TAcaoLinha::Revisao_Ifood;
        return r;
    }
    std::shared_ptr<TConsulta> pedido = Abrir_Consulta_Quadro(QStringLiteral("select * from pedidos where cd_entrega=?"),
                                                       {q->FieldByName(QStringLiteral("CD_ENTREGA")).AsLargeInt()});
    if (pedido->IsEmpty()) return r;  // gone since the tab was read
    const TCampoLinha cp = leitor(*pedido);
    preencherContexto(aba, cp, cp(QStringLiteral("CD_ENTREGA")).AsLargeInt());
    TContextoPedido &x = Contexto_Pedido();
    if (x.Pedido_Atual.isEmpty()) return r;
    r.dados = pedido;
    TRotulosMenu &m = x.rotulos;
    const QString status = texto(cp, "STATUS");
    const QString entregador = texto(cp, "ENTREGADOR_NOME");
    switch (aba) {
    case Aba_Producao:
    case Aba_Atraso: m.lb_status = QStringLiteral("Pedido pronto"); break;
    case Aba_Prontos:
        m.lb_status = QStringLiteral("Selecionar entregador");
        m.lb_selecionar_entregador.clear();
        break;
    case Aba_Aguardando_Saida:
        m.lb_feito_por = texto(cp, "FEITO_POR");
        m.lb_entregador = entregador;
        m.lb_status = QStringLiteral("Iniciar entrega");
        break;
    case Aba_Saiu:
    case Aba_Retirada:
        m.lb_entregador = entregador;
        m.lb_status = QStringLiteral("Pedido entregue");
        m.lb_selecionar_entregador.clear();
        break;
    case Aba_Entregues:
        m.lb_entregador = entregador;
        m.Hint = QStringLiteral("ENTREGUE");
        semAcoes(m, true, true, true, status == Status_Pedido::Entregue);
        break;
    case Aba_Cancelados:
        m.lb_entregador = entregador;
        m.Hint = QStringLiteral("ENTREGUE");
        semAcoes(m, true, true, true, true);
        break;
    case Aba_Todos:
        m.lb_entregador = entregador;
        m.Hint = QStringLiteral("ENTREGUE");
        semAcoes(m, true, true, false, false);
        if (status == Status_Pedido::Entregue || status == Status_Pedido::Cancelado) semAcoes(m, false, false, true, true);
        if (status == Status_Pedido::Retirar) {
            m.Hint.clear();
            m.lb_status = QStringLiteral("Pedido entregue");
        }
        break;
    case Aba_Agendados:
        m.Hint = QStringLiteral("AGENDADO");
        semAcoes(m, true, true, true, true);
        r.atualizar_depois = false;
        break;
    default: break;
    }
    r.acao = TAcaoLinha::Menu;
    r.rotulos = m;
    return r;
}

TAberturaPedido Abrir_Pedido_Localizado(const TConsulta &q) {
    TAberturaPedido r;
    if (q.IsEmpty()) return r;
    const TCampoLinha c = leitor(q);
    preencherContexto(-1, c, c(QStringLiteral("CD_ENTREGA")).AsLargeInt());
    TContextoPedido &x = Contexto_Pedido();
    if (x.Pedido_Atual.isEmpty()) return r;
    TRotulosMenu &m = x.rotulos;
    const QString status = texto(c, "STATUS");
    if (status == Status_Pedido::Retirar) {
        m.Hint.clear();
        m.lb_selecionar_entregador.clear();
        m.lb_status = QStringLiteral("Pedido entregue");
    } else if (status == Status_Pedido::Aberto) {
        m.lb_status = QStringLiteral("Pedido pronto");
    } else if (status == Status_Pedido::Cancelado) {
        semAcoes(m, false, false, true, true);
    } else if (status == Status_Pedido::Pronto) {
        m.lb_selecionar_entregador.clear();
        m.lb_status = QStringLiteral("Selecionar entregador");
    } else if (status == Status_Pedido::Aguardando_Inicio) {
        m.lb_status = QStringLiteral("Iniciar entrega");
    } else if (status == Status_Pedido::Saiu_Para_Entrega) {
        m.lb_selecionar_entregador.clear();
        m.lb_status = QStringLiteral("Pedido entregue");
    }
    if (status == Status_Pedido::Entregue || status == Status_Pedido::Cancelado) {
        m.Hint = QStringLiteral("ENTREGUE");
        semAcoes(m, true, true, true, false);
    }
    r.acao = TAcaoLinha::Menu;
    r.rotulos = m;
    return r;
}

std::unique_ptr<TConsulta> Localizar_Pedido_Dia(const QString &numero) {
    bool ok = false;
    const qint64 n = numero.trimmed().toLongLong(&ok);
    if (!ok) return nullptr;
    auto q = Abrir_Consulta_Quadro(QStringLiteral("select * from pedidos where numero_entrega=? and data_movimento=?"),
                                   {n, Variaveis().movimento.Data_Movimento.date()});
    if (q->IsEmpty()) return nullptr;
    return q;
}

TVarQuadro &Quadro_Vars() {
    static TVarQuadro v;
    return v;
}

void Reiniciar_Quadro_Pedidos() {
    Quadro_Vars() = TVarQuadro{};
    Contexto_Pedido() = TContextoPedido{};
}

QString Endereco_Pedido_App_Texto(const QString &rua, const QString &numero, const QString &bairro, const QString &complemento,
                                  const QString &referencia, const QString &cidade, const QString &tipo) {
    const auto juntar = [](const QStringList &partes, const QString &entre) {
        QStringList cheias;
        for (const QString &p : partes)
            if (!p.trimmed().isEmpty()) cheias << p.trimmed();
        return cheias.join(entre);
    };
    const QString via = juntar({rua, numero, bairro}, QStringLiteral(", "));
    // A pick-up order comes from the app without an address: the city alone would read as one.
    if (via.isEmpty() && tipo.trimmed() == QLatin1String("RETIRAR")) return QStringLiteral("Retirar na loja");
    QString t = via;
    if (const QString resto = juntar({complemento, referencia}, QStringLiteral(" ")); !resto.isEmpty())
        t += (t.isEmpty() ? QString() : QStringLiteral(" - ")) + resto;
    if (!cidade.trimmed().isEmpty()) t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + cidade.trimmed();
    return t;
}

QString Endereco_Pedido(const QString &rua, const QString &numero, const QString &bairro, const QString &cidade,
                        const QString &estado) {
    static const QRegularExpression comTipo(
        QStringLiteral("^(rua|r\\.|avenida|av\\.?|alameda|al\\.|travessa|tv\\.?|estrada|estr?\\.|rodovia|rod\\.|pra[cç]a|p[cç]\\.|"
                       "largo|viela|beco|via|ladeira|passagem|servid[aã]o)(\\s|$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString r = rua.trimmed();
    QString via = r.isEmpty() || comTipo.match(r).hasMatch() ? r : QStringLiteral("Rua ") + r;
    via = (via + QLatin1Char(' ') + numero.trimmed()).trimmed();
    const QString local = estado.trimmed().isEmpty() ? cidade.trimmed()
                          : cidade.trimmed().isEmpty() ? estado.trimmed()
                                                       : cidade.trimmed() + QLatin1Char('-') + estado.trimmed();
    QString t = via;
    if (!bairro.trimmed().isEmpty()) t += (t.isEmpty() ? QString() : QStringLiteral(", ")) + bairro.trimmed();
    if (!local.isEmpty()) t += (t.isEmpty() ? QString() : QStringLiteral(" - ")) + local;
    return t;
}
