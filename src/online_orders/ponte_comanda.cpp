/*
 * Brings what the waiters' pads write in the cloud into the local tables and prints what they
 * queued. A timer tick runs one pass: it checks that the pads' server is alive and that this
 * computer is the one named for the job, then handles table commands, then items, then the print
 * queue. Items reach the printer through local queue and trigger rows, so printing goes on from
 * those rows even when the cloud is away. Cloud rows are closed only after the local commit, and a
 * record of launched ids keeps a repeated row from being launched twice. The labels and the busy
 * flag live in one shared object that the tick fills before the steps read it.
 */
#include "online_orders/ponte_comanda.h"

#include "floor/encerramento_mesa.h"
#include "sales/lancamento_mesa.h"
#include "sales/reserva_fechamento.h"
#include "sales/salao.h"
#include "online_orders/agendador.h"
#include "printing/conta_mesa.h"
#include "printing/etapas_impressao.h"
#include "printing/tickets_pizza.h"
#include "printing/tickets_setor.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/leitura.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/imagens.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/registro_telas.h"
#include "shell/registro/gravar_registro.h"
#include "shell/registro/monitor_producao.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <memory>

namespace {

// Values bind to the question marks in the order of the list. The query comes back unopened, so
// the caller chooses between Open and ExecSQL.
std::unique_ptr<TConsulta> local(const QString &sql, const QVariantList &parametros = {}) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    for (const QVariant &p : parametros) q->AddParam(p);
    return q;
}
std::unique_ptr<TConsulta> abrirLocal(const QString &sql, const QVariantList &parametros = {}) {
    auto q = local(sql, parametros);
    q->Open();
    return q;
}
// Does not commit: the caller either follows with confirmarLocal() or runs inside
// Executar_Unidade. Statements that belong together rely on this to land in one commit.
void executarLocal(const QString &sql, const QVariantList &parametros = {}) { local(sql, parametros)->ExecSQL(); }

std::unique_ptr<TConsulta> nuvem(const QString &sql, const QVariantList &parametros = {}) {
    auto q = Nova_Consulta_Nuvem();
    q->SetSQL(sql);
    for (const QVariant &p : parametros) q->AddParam(p);
    return q;
}

// A retaining commit keeps the transaction's context, so the print loops can commit after each row
// while their own select is still being walked. A plain commit would close those cursors.
void confirmarLocal() { DM2->IBTransaction1.CommitRetaining(); }

// Trimmed, so good for comparing and showing, but not for finding the same row again by its stored
// value.
QString texto(const TConsulta &q, const char *campo) { return q.FieldByName(QLatin1String(campo)).AsString().trimmed(); }

// The current time as the queue and the items keep it.
QTime agora() { return QTime::fromString(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), QStringLiteral("hh:mm:ss")); }

// Rounds to whole cents, halves away from zero. The raw value counts ten-thousandths: 1.235 is
// 12350, plus 50 gives 12400, and dividing and multiplying by 100 leaves 1.24; 1.2349 gives 12399
// and falls to 1.23. The sign of the added half matters because integer division cuts toward zero,
// so -1.235 becomes -1.24.
Currency centavos(Currency v) {
    const std::int64_t r = v.raw();
    const std::int64_t meio = r >= 0 ? 50 : -50;
    return Currency::fromRaw((r + meio) / 100 * 100);
}

// A device code of a pad as part of a file name: letters, digits, '-' and '_' only.
bool codigoDeArquivo(const QString &ip) {
    // An empty code is refused as well, and with neither dot nor slash accepted the name cannot
    // point to another folder.
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z0-9_-]{1,20}$"));
    return valido.match(ip).hasMatch();
}

// Holds the busy flag for the life of one pass, exceptions included. It does not count: a second
// instance inside the first would clear the flag early, so the flag must be tested before one is
// created.
struct Ocupado {
    Ocupado() { Ponte_Comanda_Vars().Processando_Comanda_Eletronica = true; }
    ~Ocupado() { Ponte_Comanda_Vars().Processando_Comanda_Eletronica = false; }
};

// ---- table commands

void responderConta(const QString &mesa, qint64 cdPedido) {
    // Answers a pad's request for the bill by copying the order's items to the cloud, one insert
    // for each. An order without items writes nothing. The rows are flagged as complete later, by
    // Processar_Comandos_Mesa.
    auto itens = abrirLocal(QStringLiteral("select codigo, nome, descricao, obs, unitario, qtd, total from mesas_descricao where cd_pedido = ?"),
                            {cdPedido});
    for (itens->First(); !itens->Eof(); itens->Next()) {
        nuvem(QStringLiteral("insert into app_pedido_eletronico_retorno (mesa,codigo,nome,descricao,obs,unitario,quantidade,total) "
                             "values (?,?,?,?,?,?,?,?)"),
              {mesa, texto(*itens, "codigo"), texto(*itens, "nome"), texto(*itens, "descricao"), texto(*itens, "obs"),
               Parametro_Moeda(itens->FieldByName(QStringLiteral("unitario")).AsCurrency()),
               Parametro_Moeda(itens->FieldByName(QStringLiteral("qtd")).AsCurrency()),
               Parametro_Moeda(itens->FieldByName(QStringLiteral("total")).AsCurrency())})
            ->ExecSQL();
    }
}

// Gives the pad the key of the table's running order, opening one when there is none. Repeating
// the command is harmless to the table: the second time the order is found and only marked again.
void abrirMesa(const QString &mesa) {
    bool ok = false;
    const int numero = mesa.toInt(&ok);
    // Text such as "12a", an empty text, zero and negatives all stop here. The caller still
    // deletes the command, so a bad one is logged once and does not come back on the next pass.
    if (!ok || numero <= 0) {
        Gravar_Log_Agendador(QStringLiteral("1 - comanda eletrônica: mesa inválida '%1'").arg(mesa.left(10)));
        return;
    }
    // A table whose bill was asked for still counts as occupied, so it gets its present order back
    // instead of a second one.
    auto aberta = abrirLocal(QStringLiteral("select cd_pedido from mesas where status in ('CONTA','ABERTO') and mesa = ?"), {numero});
    qint64 cdPedido = 0;
    if (!aberta->IsEmpty()) {
        cdPedido = aberta->FieldByName(QStringLiteral("cd_pedido")).AsLargeInt();
        executarLocal(QStringLiteral("update mesas set PED_ELETRONICO=1 where status in ('CONTA','ABERTO') and mesa = ?"), {numero});
        confirmarLocal();
    } else {
        Modo_Nuvem().Replicar_Nuvem = 0;
        const TAberturaMesa a = Abrir_Pedido_Mesa(numero, QString());
        cdPedido = a.cd_pedido;
        executarLocal(QStringLiteral("update mesas set PED_ELETRONICO=1 where cd_pedido = ?"), {cdPedido});
        confirmarLocal();
        Salao().Cd_Pedido_Mesa = cdPedido;
    }
    // Comes after the local commit in both branches, so the cloud is not given the key of an order
    // that could still be rolled back. If this statement throws, the command stays in the cloud
    // and the next pass finds the table already open.
    nuvem(QStringLiteral("update app_pedido_eletronico set cd_pedido = ? where mesa = ?"), {cdPedido, mesa})->ExecSQL();
}

// ---- items

struct ItemPad {
    // The key of the cloud row, not of the local item. It goes into ECOMANDA_ITENS_LANCADOS to
    // recognise a row already launched.
    qint64 id = 0;
    qint64 cdPedido = 0;
    bool cobrar = true;
    // Unit price without the service charge, and a quantity that may be a fraction when the
    // product is sold by weight.
    Currency venda, quantidade;
    QString mac, codigo, nome, descricao, obs;
};

// Launches the item on its table: item row, queue and trigger rows, the launched-id record and
// the production monitor row, all in one unit.
void lancarItem(const ItemPad &i, const QString &mesa, qint64 cdPedido) {
    const QString operador = Operador().Usuario_Nome.trimmed();
    const TVariaveis &v = Variaveis();
    // The product's group decides which sector prints the item. A product that is missing or has
    // no group gives an empty destination, which matches none of the sector names, so its queue
    // row is not picked for a ticket.
    const QString destino = [&] {
        auto q = abrirLocal(QStringLiteral("select destino_impressao from grupos inner join produtos on (grupos.grupo=produtos.grupo) "
                                           "where produtos.codigo = ?"),
                            {i.codigo});
        return q->IsEmpty() ? QString() : texto(*q, "destino_impressao");
    }();
    Executar_Unidade([&] {
        // Never across another workstation's closing of the table: the item waits for the next pass.
        Exigir_Mesa_Fora_De_Fechamento(cdPedido, false);
        // One key ties together the item, its queue row, the launched-id record and the monitor
        // row.
        const qint64 cdDesc = Gerar_Chave(QStringLiteral("CD_DESC"));
        // The total is rounded once, after the multiplication: 0.350 at 39.90 is 13.965 and is
        // stored as 13.97.
        executarLocal(QStringLiteral("insert into MESAS_DESCRICAO (PED_ELETRONICO,hora,cd_desc,ip,codigo,nome,descricao,TX_SERVICO,impressao,"
                                     "qtd,unitario,total,obs,garcom,operador,DATA_MOVIMENTO,CD_EMPRESA,cd_pedido) "
                                     "values (1,?,?,?,?,?,?,?,0,?,?,?,?,?,?,?,?,?)"),
                      {agora(), cdDesc, i.mac, i.codigo, i.nome, i.descricao,
                       Parametro_Moeda(Taxa_Servico_Item(i.venda, i.quantidade, i.cobrar)), Parametro_Moeda(i.quantidade),
                       Parametro_Moeda(i.venda), Parametro_Moeda(centavos(i.quantidade * i.venda)), i.obs, operador, operador,
                       v.movimento.Data_Movimento.date(), v.principal.Cd_Empresa, cdPedido});
        // Order, destination, pad and imprimiu=0 are exactly what itensNaFila() filters on; a row
        // lacking one of them would not be found for printing.
        executarLocal(QStringLiteral("insert into ECOMANDA_FILA_IMPRESSAO (cd_desc,ip,hora,imprimiu,tipo,destino,cd_pedido) "
                                     "values (?,?,?,0,'PRODUTO',?,?)"),
                      {cdDesc, i.mac, agora(), destino, cdPedido});
        // This row is what makes the print step visit the pad at all: Imprimir_Fila_Comanda looks
        // for pads here, not in the queue.
        executarLocal(QStringLiteral("insert into ECOMANDA_FILA_IMPRESSAO_DISPARA (ip,IMPRIMIU) values (?,0)"), {i.mac});
        // Must stay in the same unit as the item. If the cloud row cannot be marked afterwards,
        // the next pass finds this id and only marks the row, without charging the table again.
        executarLocal(QStringLiteral("insert into ECOMANDA_ITENS_LANCADOS (ID, CD_DESC, DATA, HORA) values (?,?,CURRENT_DATE,CURRENT_TIME)"),
                      {i.id, cdDesc});
        if (Ler_Ini(Ini_Configuracoes(), kIni_MONITOR_PRODUCAO_MESA) == QLatin1String("1")) {
            TItemMonitor m;
            m.cd_desc = QString::number(cdDesc);
            m.codigo = i.codigo;
            m.nome = i.nome;
            m.descricao = i.descricao;
            m.complemento = i.obs;
            m.quantidade = i.quantidade.formatQ(3);  // a weight keeps its grams
            m.garcom = QStringLiteral("Garçom: ") + operador;
            m.modulo = QStringLiteral("MESA");
            m.numero = mesa;
            m.chave_nova = true;
            Lancar_Monitor_Producao(m);
        }
        return true;
    });
    // Outside the unit, so a launch that throws leaves the current table as it was.
    Salao().Cd_Pedido_Mesa = cdPedido;
}

// ---- printing

const QStringList kSetoresComanda = {QStringLiteral("Lanche"), QStringLiteral("Bebidas"), QStringLiteral("Chapa"),
                                     QStringLiteral("Churrasco"), QStringLiteral("Cozinha"), QStringLiteral("Dupla1"),
                                     QStringLiteral("Dupla2")};

// Popular_SQL: the queued keys of one order, sector and pad.
std::vector<qint64> itensNaFila(qint64 cdPedido, const QString &destino, const QString &ip) {
    std::vector<qint64> r;
    auto q = abrirLocal(QStringLiteral("select cd_desc from ECOMANDA_FILA_IMPRESSAO where cd_pedido = ? and destino = ? and imprimiu = 0 and ip = ?"),
                        {cdPedido, destino, ip});
    for (q->First(); !q->Eof(); q->Next()) r.push_back(q->Fields(0).AsLargeInt());
    return r;
}

// Needs a list with at least one key, since "in ()" is not valid SQL; both callers skip empty
// lists first. The keys are integers, so they are joined into the text directly: 12 and 15 give
// "in (12,15)".
void marcarImpressos(const std::vector<qint64> &itens) {
    QStringList chaves;
    for (qint64 c : itens) chaves << QString::number(c);
    executarLocal(QStringLiteral("update ECOMANDA_FILA_IMPRESSAO set imprimiu=1 where cd_desc in (%1)").arg(chaves.join(QLatin1Char(','))));
    confirmarLocal();
}

// Prints one pad's queue, a group at a time by order and ticket type, with fresh ticket variables
// for each group. The table label comes from the shared object, so the tick must have set it
// beforehand.
void imprimirTicketsDoPad(const QString &ip) {
    const TVarPonteComanda &p = Ponte_Comanda_Vars();
    const bool quarenta = Ler_Ini(Ini_Configuracoes(), kIni_IMPRESSAO_TAMANHO) == QLatin1String("40");
    auto grupos = abrirLocal(QStringLiteral("select ip,cd_pedido,tipo from ECOMANDA_FILA_IMPRESSAO where imprimiu=0 and ip = ? group by ip,cd_pedido,tipo"),
                             {ip});
    for (grupos->First(); !grupos->Eof(); grupos->Next()) {
        const qint64 cdPedido = grupos->FieldByName(QStringLiteral("cd_pedido")).AsLargeInt();
        const QString tipo = texto(*grupos, "tipo");
        VariaveisTicket v;
        v.Rotulo_Mesa = p.Termo_Da_Mesa;
        v.IP_Estacao = Variaveis().principal.IP_Estacao;
        v.Ecomanda_Pedido = cdPedido;
        if (tipo == QLatin1String("PRODUTO")) {
            try {
                for (const QString &setor : kSetoresComanda) {
                    // The sector name serves both as the destination stored in the queue and as
                    // the ticket to print, so the two spellings have to stay the same.
                    v.Ecomanda_Itens = itensNaFila(cdPedido, setor, ip);
                    if (v.Ecomanda_Itens.empty()) continue;
                    // The two "Dupla" sectors print twice, with Porta_Dupla 1 and then 2; the
                    // others print once with 1.
                    const bool dupla = setor.startsWith(QLatin1String("Dupla"));
                    for (int via = 1; via <= (dupla ? 2 : 1); ++via) {
                        v.Porta_Dupla = via;
                        if (quarenta) Impressao_Comanda_Interna_MESA_ecomanda(setor, v);
                        else Impressao_Comanda_Interna_MESA_32_ecomanda(setor, v);
                    }
                    // Marked sector by sector, and only after its last copy. When a later sector
                    // fails, those already printed are not printed again.
                    marcarImpressos(v.Ecomanda_Itens);
                }
            } catch (...) {
                // A printer that fails ends this group's sectors; the rest stays queued.
            }
        } else if (tipo == QLatin1String("PIZZA")) {
            v.Ecomanda_Itens = itensNaFila(cdPedido, QStringLiteral("PIZZA"), ip);
            // Also guards marcarImpressos(), which cannot take an empty list.
            if (v.Ecomanda_Itens.empty()) continue;
            Impressao_Comanda_Interna_PIZZA_MESA_ecomanda(QStringLiteral("Pizza"), v);
            marcarImpressos(v.Ecomanda_Itens);
        }
    }
    // Runs even when a sector failed. Items left in the queue are then taken up when this pad next
    // has a trigger row with imprimiu=0, not on every pass.
    executarLocal(QStringLiteral("update ECOMANDA_FILA_IMPRESSAO_DISPARA set imprimiu=1 where ip = ?"), {ip});
    confirmarLocal();
}

// Prints the bills requested with pre_conta=0. Several trigger rows of one order give one bill,
// because the select is distinct.
void imprimirPreContas() {
    const bool quarenta = Ler_Ini(Ini_Configuracoes(), kIni_IMPRESSAO_TAMANHO) == QLatin1String("40");
    auto q = abrirLocal(QStringLiteral("select distinct cd_pedido from ECOMANDA_FILA_IMPRESSAO_DISPARA where pre_conta=0"));
    for (q->First(); !q->Eof(); q->Next()) {
        const qint64 n = q->Fields(0).AsLargeInt();
        try {
            VariaveisConta &v = Variaveis_Conta();
            v.Imprimir_Sem_Perguntar = true;
            v.Rotulo_Mesa = Ponte_Comanda_Vars().Termo_Da_Mesa;
            if (quarenta) imprimir_pedido_MESA(QString::number(n), QStringLiteral("1"), v);
            else imprimir_pedido_MESA_32(QString::number(n), QStringLiteral("1"), v);
        } catch (...) {
        }
        // Reached after a failed print too, so a printer that is down does not bring the same bill
        // back at each tick; the pad has to ask again.
        executarLocal(QStringLiteral("update ECOMANDA_FILA_IMPRESSAO_DISPARA set pre_conta=1 where cd_pedido = ?"), {n});
        confirmarLocal();
    }
}

QByteArray bmp(const QImage &imagem) {
    QByteArray dados;
    QBuffer b(&dados);
    b.open(QIODevice::WriteOnly);
    imagem.save(&b, "BMP");
    return dados;
}

// Serves the requests with pre_conta=2 by making two payment codes for the order, with and without
// the service charge. Items of 50.00 with 5.00 of service give one code for 55.00 and one for
// 50.00.
void prepararPix() {
    auto q = abrirLocal(QStringLiteral("select cd_pedido, ip from ECOMANDA_FILA_IMPRESSAO_DISPARA where pre_conta=2"));
    for (q->First(); !q->Eof(); q->Next()) {
        const qint64 n = q->Fields(0).AsLargeInt();
        const QString ip = q->Fields(1).AsString().trimmed();
        if (Chaves_Pix_Preenchidas()) {
            auto s = abrirLocal(QStringLiteral("select sum(total) as tot, sum(TX_SERVICO) as tx from mesas_descricao where cd_pedido = ?"), {n});
            const Currency tot = s->FieldByName(QStringLiteral("tot")).AsCurrency();
            const Currency tx = s->FieldByName(QStringLiteral("tx")).AsCurrency();
            // Both codes carry the same identifier, for example MESA1234 for order 1234, so a
            // payment leads back to the order whichever code was used.
            const QString id = QStringLiteral("MESA") + QString::number(n);
            const QImage comTaxa = Qr_Code_Pix(Texto_Pix_Das_Configuracoes(tot + tx, id));
            const QImage semTaxa = Qr_Code_Pix(Texto_Pix_Das_Configuracoes(tot, id));
            // Both or none: if either picture could not be made, neither the files nor the table
            // row are touched.
            if (!comTaxa.isNull() && !semTaxa.isNull()) {
                // The pads' server reads the pictures beside the program; a device code that is
                // not a plain name never becomes part of a path.
                if (codigoDeArquivo(ip)) {
                    comTaxa.save(Caminho_Programa(QStringLiteral("qr_com_taxa_") + ip + QStringLiteral(".bmp")), "BMP");
                    semTaxa.save(Caminho_Programa(QStringLiteral("qr_sem_taxa_") + ip + QStringLiteral(".bmp")), "BMP");
                }
                // Not tied to the file name check: an order keeps its pictures even when the pad's
                // code cannot name a file. It is committed together with the trigger row below.
                executarLocal(QStringLiteral("update mesas set qrcode_c_taxa = ?, qrcode_s_taxa = ? where cd_pedido = ?"),
                              {bmp(comTaxa), bmp(semTaxa), n});
            }
        }
        // The request is closed even when the Pix keys are not filled in or a code failed, which
        // keeps it from being repeated at every pass.
        executarLocal(QStringLiteral("update ECOMANDA_FILA_IMPRESSAO_DISPARA set pre_conta=1 where cd_pedido = ?"), {n});
        confirmarLocal();
    }
}

} // namespace

// One object for the whole program, created at the first call. Callers get a reference, so what
// the tick writes is what the printing reads.
TVarPonteComanda &Ponte_Comanda_Vars() {
    static TVarPonteComanda v;
    return v;
}

// Resets the busy flag along with the rest, so it must not be called while a pass is running.
void Reiniciar_Ponte_Comanda() { Ponte_Comanda_Vars() = {}; }

// Tells whether the pads' server program is running, from the path in the settings: a regular file
// is read as a lock file and its owner checked, anything else is tried as a socket. An empty
// setting or a path that does not exist means no server.
bool Servidor_Comanda_Presente() {
    const QString alvo = Ini_Configuracoes().ReadString(kSecaoIni, kIniServidorComandaLocal, QString()).trimmed();
    if (alvo.isEmpty()) return false;
    // A bare name is a local socket in the temporary folder, as Qt's local servers make them.
    const QString caminho = alvo.contains(QLatin1Char('/')) ? alvo : QDir::tempPath() + QLatin1Char('/') + alvo;
    const QFileInfo info(caminho);
    if (!info.exists()) return false;
    if (info.isFile()) {
        // A lock file the server program holds: held by a live process.
        QLockFile trava(caminho);
        qint64 pid = 0;
        QString host, app;
        // A pid of zero or less has to be refused here, because kill() would take it as a group of
        // processes.
        if (!trava.getLockInfo(&pid, &host, &app) || pid <= 0) return false;
        // Signal 0 delivers nothing and only asks whether the process exists. EPERM means that it
        // does but belongs to another user.
        return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
    }
    // A socket: someone listens on it.
    const QByteArray nome = QFile::encodeName(caminho);
    sockaddr_un endereco{};
    // The test with >= leaves room for the closing zero, which the zeroed structure already
    // supplies. A longer path is refused instead of being cut to another name.
    if (nome.size() >= static_cast<int>(sizeof(endereco.sun_path))) return false;
    endereco.sun_family = AF_UNIX;
    std::memcpy(endereco.sun_path, nome.constData(), static_cast<size_t>(nome.size()));
    // Non-blocking: a server whose queue of connections is full still counts as there, and the
    // pass never waits on it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // A socket file left behind by a server that ended refuses the connection and gives false. The
    // result is taken before close(), which could change errno.
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&endereco), sizeof(endereco)) == 0 || errno == EAGAIN ||
                    errno == EINPROGRESS;
    ::close(fd);
    return ok;
}

// Compares only the first 15 characters, ignoring case: "Caixa-Principal-01" matches
// "CAIXA-PRINCIPAL". An empty setting matches no computer, not even one whose name is empty.
bool E_Servidor_Comanda(const QString &ipServidorComanda, const QString &nomeComputador) {
    const QString a = ipServidorComanda.trimmed().left(15);
    const QString b = nomeComputador.trimmed().left(15);
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// Ten per cent of the unit price, cut to whole cents before multiplying. For 2 at 12.59 the unit
// charge is 1.25 and the result 2.50, where ten per cent of the whole 25.18 would round to 2.52.
// Changing the order of the steps changes what customers pay.
Currency Taxa_Servico_Item(Currency venda, Currency quantidade, bool cobrar) {
    if (!cobrar) return {};
    const Currency unitaria = Currency::fromRaw(venda.raw() / 10 / 100 * 100);
    return centavos(unitaria * quantidade);
}

void Processar_Comandos_Mesa() {
    auto comandos = nuvem(QStringLiteral("select comando, mesa, cd_pedido, retorno from app_pedido_eletronico_comandos"));
    comandos->Open();
    if (comandos->IsEmpty()) return;
    // With no key in the select, a handled command is found again by its values: <=> also matches
    // null with null, and limit 1 removes just one of two identical commands. The delete binds the
    // untrimmed text, because a trimmed value might not match the stored one. An exception while
    // handling leaves the command for the next pass.
    for (comandos->First(); !comandos->Eof(); comandos->Next()) {
        const QString comando = texto(*comandos, "comando");
        const QString mesa = texto(*comandos, "mesa");
        if (comando == QLatin1String("CONTA")) responderConta(mesa, comandos->FieldByName(QStringLiteral("cd_pedido")).AsLargeInt());
        else if (comando == QLatin1String("ABRIR")) abrirMesa(mesa);
        // The command just handled, and only it: one arriving meanwhile waits for the next pass.
        nuvem(QStringLiteral("delete from app_pedido_eletronico_comandos where comando <=> ? and mesa <=> ? and cd_pedido <=> ? "
                             "and retorno <=> ? limit 1"),
              {comandos->FieldByName(QStringLiteral("comando")).AsString(), comandos->FieldByName(QStringLiteral("mesa")).AsString(),
               comandos->FieldByName(QStringLiteral("cd_pedido")).IsNull() ? QVariant() : QVariant(comandos->FieldByName(QStringLiteral("cd_pedido")).AsLargeInt()),
               comandos->FieldByName(QStringLiteral("retorno")).IsNull() ? QVariant() : QVariant(comandos->FieldByName(QStringLiteral("retorno")).AsString())})
            ->ExecSQL();
    }
    // Flags the bill rows only after all commands of the pass have written theirs, so a bill is
    // not marked complete while its items are still being inserted.
    nuvem(QStringLiteral("update app_pedido_eletronico_retorno set processado=1"))->ExecSQL();
}

void Processar_Itens_Comanda() {
    // Going by id keeps the items in the order of their cloud rows.
    auto itens = nuvem(QStringLiteral("select * from app_pedido_eletronico_comandos2 where processado=0 order by id"));
    itens->Open();
    if (itens->IsEmpty()) return;
    for (itens->First(); !itens->Eof(); itens->Next()) {
        ItemPad i;
        i.id = itens->FieldByName(QStringLiteral("id")).AsLargeInt();
        i.cdPedido = itens->FieldByName(QStringLiteral("cd_pedido")).AsLargeInt();
        // Only "0" waives the service charge; an empty field still charges it.
        i.cobrar = texto(*itens, "cobrar_taxa_servico") != QLatin1String("0");
        i.venda = itens->FieldByName(QStringLiteral("venda")).AsCurrency();
        i.quantidade = itens->FieldByName(QStringLiteral("quantidade")).AsCurrency();
        i.mac = texto(*itens, "mac");
        i.codigo = texto(*itens, "codigo");
        i.nome = texto(*itens, "nome");
        i.descricao = texto(*itens, "descricao");
        i.obs = texto(*itens, "obs");
        // Catches a row whose launch was committed locally but whose mark in the cloud did not go
        // through. It skips the launch and goes straight to the mark.
        const bool lancado = !abrirLocal(QStringLiteral("select ID from ECOMANDA_ITENS_LANCADOS where ID = ?"), {i.id})->IsEmpty();
        if (!lancado) {
            auto mesa = abrirLocal(QStringLiteral("select mesa, status, cd_pedido from mesas where cd_pedido = ?"), {i.cdPedido});
            // An item of an unknown order is logged, and one for a table already in CONTA is not
            // launched; both are still marked as processed and so leave the cloud. Only a table
            // being closed elsewhere keeps its item waiting.
            if (mesa->IsEmpty()) {
                Gravar_Log_Agendador(QStringLiteral("1 - comanda eletrônica: item %1 sem mesa aberta (pedido %2)").arg(i.id).arg(i.cdPedido));
            } else if (texto(*mesa, "status") != QLatin1String("CONTA")) {
                try {
                    lancarItem(i, texto(*mesa, "mesa"), i.cdPedido);
                } catch (const ErroFechamento &) {
                    continue;  // left unprocessed: launched once the closing ends
                }
            }
        }
        // Must follow the launch: marking first would lose the item if the local unit then failed.
        nuvem(QStringLiteral("update app_pedido_eletronico_comandos2 set processado=1 where id = ?"), {i.id})->ExecSQL();
    }
    // Removes only marked rows, so the items skipped because of a closing remain for the next
    // pass.
    nuvem(QStringLiteral("delete from app_pedido_eletronico_comandos2 where processado=1"))->ExecSQL();
}

// Three kinds of work share the trigger table: imprimiu=0 asks for kitchen tickets, pre_conta=0
// for a bill and pre_conta=2 for the Pix codes. Each step changes its flag when done, which is
// what makes the next pass idle.
void Imprimir_Fila_Comanda() {
    // One look first: an idle pass, the usual one, reads the trigger table once.
    if (abrirLocal(QStringLiteral("select first 1 1 from ECOMANDA_FILA_IMPRESSAO_DISPARA where imprimiu=0 or pre_conta in (0,2)"))->IsEmpty())
        return;
    auto pads = abrirLocal(QStringLiteral("select distinct ip from ECOMANDA_FILA_IMPRESSAO_DISPARA where imprimiu=0"));
    for (pads->First(); !pads->Eof(); pads->Next()) imprimirTicketsDoPad(pads->Fields(0).AsString());
    imprimirPreContas();
    prepararPix();
}

void Timer_Imprimir_ComandaEletronica_Tick() {
    TVarPonteComanda &p = Ponte_Comanda_Vars();
    // A timer event can arrive while a pass is still running, for instance from a window opened by
    // printing. Without this test the same queue would be walked twice and its tickets doubled.
    if (p.Processando_Comanda_Eletronica) return;
    if (!Servidor_Comanda_Presente()) {
        // Without the server the timer is stopped in whichever top-level window holds it, found by
        // object name. No further tick comes until something starts it again.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = w->findChild<QTimer *>(kTimerComandaEletronica)) t->stop();
        return;
    }
    // Read at every tick, so naming another computer in the parameters takes effect without a
    // restart.
    p.Servidor_Comanda = Abrir_Consulta(QStringLiteral("select ip_servidor_comanda from parametros"))->Fields(0).AsString().trimmed();
    if (!E_Servidor_Comanda(p.Servidor_Comanda, Nome_Computador())) return;
    const bool mesa = Ler_Ini(Ini_Configuracoes(), kIni_LABEL_MESAS) == QLatin1String("1");
    p.Termo_Mesa = mesa ? QStringLiteral("MESA") : QStringLiteral("CARTÃO");
    p.Termo_Da_Mesa = mesa ? QStringLiteral("da MESA") : QStringLiteral("do CARTÃO");
    // Released however the pass ends, so a failure never stops the bridge for the rest of the run.
    Ocupado ocupado;
    // Commands go before items so that an order opened by ABRIR is already committed when the
    // items look for it. Without the cloud both are skipped and the local queue is still printed.
    if (Modo_Nuvem().Nivel_Estacao >= 2 && Nuvem_Conectada()) {
        Processar_Comandos_Mesa();
        Processar_Itens_Comanda();
    }
    Imprimir_Fila_Comanda();
}
