#include "printing/tickets_comum.h"

#include "shell/comum/catalogo_ini.h"
#include "printing/relatorio.h"
#include "printing/bandas_recibo.h"
#include "shell/banco/dm2.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "printing/etapas_impressao.h"
#include "printing/saida_impressora.h"
#include "printing/visualizacao.h"

#include <map>

#include <stdexcept>

namespace tickets {

QString Ler_Config(const QString &chave, const QString &padrao) {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    return ini.ReadString(kSecaoIni, chave, padrao);
}
QString Ler_Config(const TChaveIni &chave) {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    return Ler_Ini(ini, chave);
}

bool Quarenta_Colunas() { return Ler_Config(kIni_IMPRESSAO_TAMANHO) == QLatin1String("40"); }

std::unique_ptr<TConsulta> Abrir(const QString &sql, const Parametros &parametros) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    for (const auto &[nome, valor] : parametros) q->ParamByName(nome, valor);
    q->Open();
    return q;
}

qint64 Contar(const QString &sql, const Parametros &parametros) {
    auto q = Abrir(sql, parametros);
    return q->Eof() ? 0 : q->Fields(0).AsLargeInt();
}

void Abrir(ConsultaRelatorio &consulta, const QString &sql, const Parametros &parametros) {
    consulta.Close();
    consulta.SetSQL(sql);
    for (const auto &[nome, valor] : parametros) consulta.ParamByName(nome, valor);
    consulta.Open();
}

QString Sql_Filtro(const FiltroImpressao &filtro, const QString &tabela, Parametros &parametros) {
    if (!filtro.ativo) return {};
    if (filtro.porChaves)
        return filtro.chaves.empty() ? QStringLiteral(" and 1 = 0") : QStringLiteral(" and ") + tabela + QStringLiteral(".cd_desc") + Lista_Chaves(filtro.chaves);
    QString sql = QStringLiteral(" and ") + tabela + QStringLiteral(".impressao in (0,1,3) and ") + tabela +
                  QStringLiteral(".ip = :filtro_ip");
    parametros.emplace_back(QStringLiteral("filtro_ip"), filtro.ip);
    if (!filtro.tipo.isEmpty()) {
        sql += QStringLiteral(" and ") + tabela + QStringLiteral(".tipo = :filtro_tipo");
        parametros.emplace_back(QStringLiteral("filtro_tipo"), filtro.tipo);
    }
    return sql;
}

QString Lista_Chaves(const std::vector<qint64> &chaves) {
    QStringList partes;
    for (qint64 c : chaves) partes << QString::number(c);
    return QStringLiteral(" in (") + partes.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString Juncao_Grupos(const QString &tabela) {
    return QStringLiteral(" inner join produtos on (") + tabela +
           QStringLiteral(".codigo = produtos.codigo) inner join grupos on (grupos.grupo = produtos.grupo) ");
}

QString Tres_Digitos(const QString &numero) {
    bool ok = false;
    const qlonglong n = numero.trimmed().toLongLong(&ok);
    if (!ok) return numero.trimmed();
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

ResultadoTicket Enviar(const Relatorio &ticket, const QString &setor, const QString &impressora, int colunas) {
    if (!ticket.temConteudo()) return ResultadoTicket::SemItens;
    return saidaTickets().enviar(ticket, {setor, impressora, colunas}) ? ResultadoTicket::Enviado : ResultadoTicket::Falha;
}

void Limpar_Cliente(Relatorio &r, const QString &slotTitulo, const QString &slotMemo) {
    r.elemento(slotTitulo).definirTexto(QString());
    r.elemento(slotMemo).definirTexto(QString());
}

namespace {

QString tipoEntrega(const TConsulta &p) {
    const auto texto = [&](const char *c) {
        const QString n = QString::fromLatin1(c);
        return p.FieldExists(n) ? p.FieldByName(n).AsString().trimmed() : QString();
    };
    const auto agendamento = [&]() {
        const QString d = p.FieldExists(QStringLiteral("AGENDAMENTO_DATA"))
                              ? p.FieldByName(QStringLiteral("AGENDAMENTO_DATA")).AsDate().toString(QStringLiteral("dd/MM/yyyy"))
                              : QString();
        const QString h = p.FieldExists(QStringLiteral("AGENDAMENTO_HORAFIM"))
                              ? p.FieldByName(QStringLiteral("AGENDAMENTO_HORAFIM")).AsTime().toString(QStringLiteral("hh:mm:ss"))
                              : QString();
        return d + QLatin1Char(' ') + h;
    };
    const QString tipo = texto("TIPO_PEDIDO");
    const QString quando = texto("AGENDADO_OU_IMEDIATO");
    if (tipo == QLatin1String("DELIVERY") && quando == QLatin1String("IMMEDIATE")) return QStringLiteral("MOTOBOY / DELIVERY");
    if (tipo == QLatin1String("DELIVERY") && quando == QLatin1String("SCHEDULED"))
        return QStringLiteral("DELIVERY AGENDADO ") + agendamento();
    if (tipo == QLatin1String("INDOOR")) return QStringLiteral("CONSUMO INTERNO ") + texto("MESA");
    if (tipo == QLatin1String("TAKEOUT") && quando == QLatin1String("IMMEDIATE")) return QStringLiteral("RETIRAR IMEDIATO");
    if (tipo == QLatin1String("TAKEOUT") && quando == QLatin1String("SCHEDULED"))
        return QStringLiteral("RETIRAR AGENDADO ") + agendamento();
    return {};
}

} // namespace

void Cabecalho_Entrega(Relatorio &r, const TConsulta &p) {
    if (p.Eof()) return;
    const QString numeroPedido = p.FieldExists(QStringLiteral("NUMERO_PEDIDO"))
                                     ? p.FieldByName(QStringLiteral("NUMERO_PEDIDO")).AsString().trimmed()
                                     : QString();
    r.elemento(QStringLiteral("lb_numero_entrega_02"))
        .definirTexto(QStringLiteral("Nº ENTREGA: ") + Tres_Digitos(p.FieldByName(QStringLiteral("NUMERO_ENTREGA")).AsString()));
    r.elemento(QStringLiteral("lb_numero_pedido_02"))
        .definirTexto(numeroPedido.isEmpty() ? QString() : QStringLiteral("PEDIDO #") + numeroPedido);
    r.elemento(QStringLiteral("lb_tipo_entrega_02")).definirTexto(QLatin1Char('*') + tipoEntrega(p) + QLatin1Char('*'));
    r.elemento(QStringLiteral("lb_data_hora_02"))
        .definirTexto(Texto_Data_Hora(QDateTime(p.FieldByName(QStringLiteral("DATA")).AsDate(),
                                                p.FieldByName(QStringLiteral("HORA")).AsTime())));
}

} // namespace tickets

using tickets::kNenhuma;
using tickets::Ler_Config;

namespace {

class SaidaPadrao final : public SaidaTickets {
public:
    bool enviar(const Relatorio &ticket, const TicketEnviado &dados) override {
        const DestinoImpressao destino = Destino_Impressao();
        bool ok = true;
        if (destino.imprimir) {
            const ResultadoImpressao r = Imprimir_Relatorio(ticket, dados.impressora);
            ok = r == ResultadoImpressao::Impresso || r == ResultadoImpressao::NadaAImprimir;
        }
        // The preview ("TELA", or "IMP+TELA" after the print) offers the sector's printer the
        // ticket belongs to, never the station's default one.
        if (destino.visualizar) Visualizar_Relatorio(ticket, dados.impressora);
        return ok;
    }
};

SaidaPadrao g_saidaPadrao;
SaidaTickets *g_saida = nullptr;

QString chave(const TChaveIni &nome) { return Ler_Config(nome).trimmed(); }

} // namespace

SaidaTickets &saidaTickets() { return g_saida ? *g_saida : g_saidaPadrao; }
void definirSaidaTickets(SaidaTickets *servico) { g_saida = servico; }

QString Palavra_Mesa(const QString &Rotulo_Mesa) { return Rotulo_Mesa.mid(2).trimmed(); }

QString Impressora_Setor(const QString &Destino, RegraRota regra, int Porta_Dupla) {
    static const std::map<QString, const TChaveIni *> simples = {
        {QStringLiteral("Bebidas"), &kIni_porta_imp_bebidas},
        {QStringLiteral("Chapa"), &kIni_porta_imp_chapa},
        {QStringLiteral("Churrasco"), &kIni_porta_imp_churrasco},
        {QStringLiteral("Cozinha"), &kIni_porta_imp_cozinha},
        {QStringLiteral("Lanche"), &kIni_porta_imp_lanche},
    };
    const auto s = simples.find(Destino);
    if (s != simples.end()) return chave(*s->second);
    if (Destino == QLatin1String("Pizza")) return regra == RegraRota::A ? kNenhuma : chave(kIni_porta_pizza);
    const TChaveIni *primeira = nullptr, *segunda = nullptr;
    if (Destino == QLatin1String("Dupla1")) {
        primeira = &kIni_porta_imp_aux1_e_2;
        segunda = &kIni_dupla1_porta2;
    } else if (Destino == QLatin1String("Dupla2")) {
        primeira = &kIni_porta_imp_aux3_e_4;
        segunda = &kIni_dupla2_porta2;
    } else {
        return kNenhuma;
    }
    switch (regra) {
    case RegraRota::A: {
        const QString p1 = chave(*primeira);
        if (p1 == kNenhuma) return kNenhuma;
        return Porta_Dupla == 2 ? chave(*segunda) : p1;
    }
    case RegraRota::B:
        return chave(Porta_Dupla == 2 ? *segunda : *primeira);
    case RegraRota::C:
        return chave(*primeira);
    }
    return kNenhuma;
}
