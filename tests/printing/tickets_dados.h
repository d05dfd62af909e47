#pragma once
// A restaurant with products in every preparation sector, a table order launched from two
// workstations, a delivery order, a counter sale and an order pad; and a ticket output that keeps
// the printed lines of every ticket it is given instead of printing them.

#include "conta_dados.h"
#include "printing/saida_texto.h"
#include "printing/tickets_setor.h"
#include "support/banco_teste.h"

#include <QSet>

#include <vector>

struct TicketGravado {
    QString setor;
    QString impressora;
    int colunas = 40;
    QStringList linhas;
    // The item names the ticket lists (the text after the quantity of each item line).
    bool lista(const QString &item) const {
        for (const QString &l : linhas)
            if (l.contains(item)) return true;
        return false;
    }
};

class SaidaTicketsTeste final : public SaidaTickets {
public:
    SaidaTicketsTeste() { definirSaidaTickets(this); }
    ~SaidaTicketsTeste() override { definirSaidaTickets(nullptr); }
    bool enviar(const Relatorio &ticket, const TicketEnviado &dados) override {
        if (falhar.contains(dados.impressora)) return false;
        tickets.push_back({dados.setor, dados.impressora, dados.colunas, Linhas_Texto(ticket, dados.colunas)});
        return true;
    }
    std::vector<TicketGravado> tickets;
    QSet<QString> falhar;  // printers that refuse every job

    // "setor@impressora" of every ticket, in print order.
    QStringList rotas() const {
        QStringList r;
        for (const TicketGravado &t : tickets) r << t.setor + QLatin1Char('@') + t.impressora;
        return r;
    }
    const TicketGravado *do_setor(const QString &setor, const QString &impressora = {}) const {
        for (const TicketGravado &t : tickets)
            if (t.setor == setor && (impressora.isEmpty() || t.impressora == impressora)) return &t;
        return nullptr;
    }
};

inline const QString kIpA = QStringLiteral("192.168.0.11");
inline const QString kIpB = QStringLiteral("192.168.0.12");

// A table item launched from a workstation (print state 0).
inline void Lancar_Item(BancoTeste &b, int cd_desc, int pedido, const char *codigo, const char *nome, const char *qtd,
                        const QString &ip, const char *obs = "", const char *garcom = "JOAO", const char *comanda = "") {
    b.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, total, obs, garcom, ip, "
                              "impressao, numero_comanda) values (%1, %2, '%3', '%4', %5, 10, '%6', '%7', '%8', 0, '%9')")
                   .arg(cd_desc)
                   .arg(pedido)
                   .arg(QString::fromUtf8(codigo), QString::fromUtf8(nome), QString::fromLatin1(qtd), QString::fromUtf8(obs),
                        QString::fromUtf8(garcom), ip, QString::fromUtf8(comanda)));
}

inline void Preencher_Setores(BancoTeste &b) {
    // The pad number column comes with the schema upgrade; the test template has the base schema.
    if (b.valor(QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = 'MESAS_DESCRICAO' "
                               "and rdb$field_name = 'NUMERO_COMANDA'")) == QLatin1String("0"))
        b.executar(QStringLiteral("alter table mesas_descricao add numero_comanda D_STRING"));
    const char *grupos[][2] = {{"LANCHES", "Lanche"},   {"BEBIDAS", "Bebidas"}, {"CHURRASCO", "Churrasco"},
                               {"COZINHA", "Cozinha"},  {"CHAPA", "Chapa"},     {"SOBREMESAS", "Dupla1"},
                               {"DRINKS", "Dupla2"},    {"SEM TICKET", "Nenhuma"}, {"PIZZAS", "Nenhuma"}};
    int n = 1;
    for (const auto &g : grupos)
        b.executar(QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao) values (%1, '%2', '%3')")
                       .arg(n++)
                       .arg(QString::fromUtf8(g[0]), QString::fromUtf8(g[1])));
    const char *produtos[][3] = {
        {"10", "X-BURGER", "LANCHES"},       {"11", "X-SALADA", "LANCHES"},      {"20", "SUCO DE LARANJA", "BEBIDAS"},
        {"21", "REFRIGERANTE LATA", "BEBIDAS"}, {"30", "ESPETINHO MISTO", "CHURRASCO"}, {"40", "FILE A PARMEGIANA", "COZINHA"},
        {"50", "BIFE NA CHAPA", "CHAPA"},    {"60", "PUDIM", "SOBREMESAS"},      {"70", "CAIPIRINHA", "DRINKS"},
        {"80", "AGUA MINERAL", "SEM TICKET"}, {"90", "PIZZA BROTO CALABRESA", "PIZZAS"},
    };
    n = 1;
    for (const auto &p : produtos)
        b.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, grupo, tipo) values "
                                  "(%1, '%2', '%3', '%3', '%4', 'Normal')")
                       .arg(n++)
                       .arg(QString::fromUtf8(p[0]), QString::fromUtf8(p[1]), QString::fromUtf8(p[2])));
    b.executar(QStringLiteral("insert into PIZZA_CODIGOS (codigo) values ('PIZZA')"));
    b.executar(QStringLiteral("insert into PIZZA_CODIGOS (codigo) values ('90')"));
    b.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status, data, hora) values (201, 7, 'ABERTO', "
                              "'05.03.2026', '19:40:00')"));
}

// Every sector printer set to a printer of its own name.
inline void Configurar_Impressoras(BancoTeste &b) {
    const char *chaves[][2] = {{"porta_imp_bebidas", "bar"},        {"porta_imp_chapa", "chapa"},
                               {"porta_imp_churrasco", "churrasqueira"}, {"porta_imp_cozinha", "cozinha"},
                               {"porta_imp_lanche", "lanches"},     {"porta_imp_aux1_e_2", "doces1"},
                               {"dupla1_porta2", "doces2"},         {"porta_imp_aux3_e_4", "drinks1"},
                               {"dupla2_porta2", "drinks2"},        {"porta_pizza", "forno"},
                               {"porta_cancelamento", "caixa"}};
    for (const auto &c : chaves) b.pasta().definir(QString::fromLatin1(c[0]), QString::fromLatin1(c[1]));
}

inline VariaveisTicket Variaveis_Estacao(const QString &ip) {
    VariaveisTicket v;
    v.IP_Estacao = ip;
    v.agora = Agora_Teste();
    return v;
}

// Print states of the order's items, "cd_desc:impressao" in key order.
inline QStringList Estados(BancoTeste &b, int pedido) {
    QStringList r;
    auto q = b.dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("select cd_desc, impressao from mesas_descricao where cd_pedido = %1 order by cd_desc").arg(pedido));
    q->Open();
    for (; !q->Eof(); q->Next())
        r << q->Fields(0).AsString() + QLatin1Char(':') + q->Fields(1).AsString();
    return r;
}

inline void Conferir_Golden(const QStringList &linhas, const QString &arquivo) {
    if (qEnvironmentVariableIsSet("VELKARO_GRAVAR_GOLDEN")) {
        QFile f(QStringLiteral(VELKARO_SOURCE_DIR "/tests/printing/golden/") + arquivo);
        if (f.open(QIODevice::WriteOnly)) f.write((linhas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    EXPECT_EQ(linhas, Ler_Golden(arquivo)) << arquivo.toStdString() << "\n" << linhas.join(QLatin1Char('\n')).toStdString();
}
