/*
 * Lists, counts and sends the NFC-e that were issued offline, working over four sale tables
 * described by one static list. Each query takes its table and column names from that list, while
 * keys and values travel as parameters. A send first collects the waiting rows, then for each one
 * loads the stored XML into the main window's engine, transmits it, judges the note by its
 * protocol status and writes the new state back. Updates of the state apply only to rows still in
 * state 1, so a finished note is not moved again. The engine and its note list are shared with the
 * rest of the program, so the list is emptied before and after each note.
 */
#include "fiscal_issuing/administration/contingencia.h"

#include "fiscal_engine/nfe/zaru_nfe.h"
#include "fiscal_engine/webservices/nfe_webservices.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "fiscal_model/dfe_exception.h"
#include "printing/impressora_padrao.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "shell/comum/mensagem_erro.h"

#include <QFile>

#include <optional>

// Built once and kept for the program's life, so references and pointers to its entries stay
// valid; TPendente relies on that. The order of the entries is also the order of sending.
const std::vector<TTabelaContingencia> &Tabelas_Contingencia() {
    const QString total = QStringLiteral("total");
    // For delivery orders COALESCE is needed because a null term makes an SQL sum null: a subtotal
    // of 50, no delivery fee and 2 of extras gives 52 instead of nothing.
    static const std::vector<TTabelaContingencia> t = {
        {QStringLiteral("pdv"), QStringLiteral("pdv_mov"), QStringLiteral("cd_pedido"), QStringLiteral("PDV"), QStringLiteral("PDV"), total},
        {QStringLiteral("pedidos"), QStringLiteral("pedidos_mov"), QStringLiteral("cd_entrega"), QStringLiteral("DELIVERY"),
         QStringLiteral("DELIVERY"), QStringLiteral("COALESCE(subtotal, 0) + COALESCE(TX_ENTREGA, 0) + COALESCE(TX_ADICIONAIS, 0)")},
        {QStringLiteral("mesas"), QStringLiteral("mesas_mov"), QStringLiteral("cd_pedido"), QStringLiteral("MESA"), QStringLiteral("MESA"),
         total},
        {QStringLiteral("comanda"), QStringLiteral("COMANDA_MOV"), QStringLiteral("cd_pedido"), QStringLiteral("COMANDA"),
         QStringLiteral("COMANDA"), total},
    };
    return t;
}

// Exact, case-sensitive match on modulo. An unknown module throws instead of returning a default,
// so no statement can be built for the wrong table.
const TTabelaContingencia &Tabela_Contingencia(const QString &modulo) {
    for (const TTabelaContingencia &t : Tabelas_Contingencia())
        if (t.modulo == modulo) return t;
    throw std::invalid_argument("módulo de venda desconhecido: " + modulo.toStdString());
}

namespace {

int contar(const QString &tabela) {
    auto q = Abrir_Consulta(QStringLiteral("select count(*) from %1 where nfce_contingencia = 1").arg(tabela));
    return q->IsEmpty() ? 0 : q->Fields(0).AsInteger();
}

QString texto(const TConsulta &q, const char *campo) { return q.FieldByName(QLatin1String(campo)).AsString().trimmed(); }

} // namespace

int Contar_Notas_Contingencia() {
    int n = 0;
    for (const TTabelaContingencia &t : Tabelas_Contingencia()) n += contar(t.tabela);
    return n;
}

TContingenciaAnterior Notas_Contingencia_Anteriores() {
    TContingenciaAnterior r;
    // Tables first, then counter sales, as the warning has always listed them; then the origins
    // whose notes it used to leave out.
    static const char *const ordem[] = {"MESA", "PDV", "DELIVERY", "COMANDA"};
    for (const char *modulo : ordem) {
        const TTabelaContingencia &t = Tabela_Contingencia(QLatin1String(modulo));
        // The alias lets a plain column and the delivery sum be read under the same name below.
        auto q = Abrir_Consulta(QStringLiteral("select nfce, data, hora, %2 as total from %1 where nfce_contingencia = 1 order by nfce")
                                    .arg(t.historico, t.total));
        for (; !q->Eof(); q->Next()) {
            // Counted once per line added, so total equals the number of lines.
            ++r.total;
            const QDate data = q->FieldByName(QStringLiteral("data")).AsDate();
            const QTime hora = q->FieldByName(QStringLiteral("hora")).AsTime();
            // A null total stays blank in the line, so it is not mistaken for a sale of 0.00.
            const QString total = q->FieldByName(QStringLiteral("total")).IsNull()
                                      ? QString()
                                      : q->FieldByName(QStringLiteral("total")).AsCurrency().formatQ(2);
            // Widths 30 + 20 + 20 + 20 make the 90 characters. "MESA | NFC-e: 123" has 17 and is
            // filled up to 30, so the dates line up; an invalid date or time leaves its column
            // blank without shifting the next.
            r.linhas << Alinhar_Esquerda(t.rotulo + QStringLiteral(" | NFC-e: ") + texto(*q, "nfce"), 30) +
                            Alinhar_Esquerda(QStringLiteral(" DATA: ") + (data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString()), 20) +
                            Alinhar_Esquerda(QStringLiteral(" HORA: ") + (hora.isValid() ? hora.toString(QStringLiteral("hh:mm:ss")) : QString()), 20) +
                            Alinhar_Esquerda(QStringLiteral(" TOTAL R$ ") + total, 20);
        }
    }
    return r;
}

void Contingencia_nao_enviada() {
    const TContingenciaAnterior a = Notas_Contingencia_Anteriores();
    if (a.total <= 0) return;
    // Shown before the file is written, so the operator learns the count even if the file cannot
    // be created.
    dialogos().aviso(QStringLiteral("Existem %1 NFC-e emitidas em contingência em movimento anterior e não enviadas.").arg(a.total));
    const QString arquivo = Caminho_Programa(QStringLiteral("log_cont.txt"));
    QFile f(arquivo);
    // Truncate replaces the list of the previous warning instead of adding to it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        dialogos().aviso(QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, f.errorString()));
        return;
    }
    f.write((a.linhas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // Closed before it is opened for viewing, so that buffered text has reached the file.
    f.close();
    Abrir_Arquivo(arquivo);
}

QByteArray Ler_XML_Venda(const QString &tabela, const QString &chave, qint64 id, const QString &coluna, bool nuvem) {
    const QString sql = QStringLiteral("select %1 from %2 where %3 = ?").arg(coluna, tabela, chave);
    std::unique_ptr<TConsulta> q;
    if (nuvem) {
        q = Nova_Consulta_Nuvem();
        // Lowercases table and column names along with the keywords, so XML_CONTINGENCIA is asked
        // for as xml_contingencia. The id is a parameter and is not affected.
        q->SetSQL(sql.toLower());
        q->AddParam(id);
        q->Open();
    } else {
        q = Abrir_Consulta(sql, {id});
    }
    // A missing row and a null value both come back empty; the caller cannot tell them apart.
    return q->IsEmpty() ? QByteArray() : q->Fields(0).AsBytes();
}

void Marcar_Contingencia(const TTabelaContingencia &t, qint64 pedido, int estado) {
    // The test for state 1 keeps final states final: marking a note already in 2, 3 or 4 changes
    // no row and raises nothing. The value of estado is not checked here, so callers must pass 3
    // or 4.
    Executar_Comando(QStringLiteral("update %1 set nfce_contingencia = ? where %2 = ? and nfce_contingencia = 1").arg(t.tabela, t.chave),
                     {estado, pedido});
}

namespace {

// 100 is the ordinary authorisation and 150 the one given after the deadline; both make the note
// valid.
bool autorizada(int cStat) { return cStat == 100 || cStat == 150; }
// A status of 0 is neither authorised nor denied, so a note without an answer falls into the
// batch's last branch and stays waiting.
bool denegada(int cStat) { return cStat == 110 || (cStat >= 301 && cStat <= 303); }

struct TRespostaSefaz {
    int cStat = 0;
    QString motivo;
};

// What SEFAZ answered about the note just sent: its protocol's status when the answer carried
// one, else the refusal of the batch itself (a batch only received, processed or still in
// processing says nothing of the note). Nothing when no answer came (a transport failure).
std::optional<TRespostaSefaz> respostaDaNota(TZARuNFe &motor, const NotaFiscal &nota) {
    // The note's own protocol comes first, as it is the one answer that concerns this note and not
    // the batch around it.
    if (nota.cStat() > 0) return TRespostaSefaz{nota.cStat(), QString::fromStdString(nota.Msg())};
    TWebServicesNFe &ws = motor.WebServicesNFe();
    // The receipt's result is looked at before the send's, since it is the later answer. 104 is
    // passed over because a processed batch is not a refusal.
    if (ws.Retorno.cStat > 0 && ws.Retorno.cStat != 104)
        return TRespostaSefaz{ws.Retorno.cStat, QString::fromStdString(ws.Retorno.xMotivo)};
    const int lote = ws.Enviar.cStat;
    // Confirmed codes are excluded too, or a batch status of 100 without a protocol would be told
    // as "não autorizada: 100". A 225 is returned as a refusal, while 103 falls through to no
    // answer.
    if (lote > 0 && lote != 103 && lote != 104 && !TZARuNFe::CstatConfirmada(lote))
        return TRespostaSefaz{lote, QString::fromStdString(ws.Enviar.xMotivo)};
    return std::nullopt;
}

QString naoAutorizada(const QString &qual, const TRespostaSefaz &r) {
    return QStringLiteral("A %1 não foi autorizada: %2 - %3").arg(qual).arg(r.cStat).arg(r.motivo);
}

struct TPendente {
    // Points into the static table list, so it stays valid for the whole batch.
    const TTabelaContingencia *tabela;
    qint64 pedido;
    QString nfce;
};

// The engine as a first NFC-e issue leaves it: model, CSC and the receipt component.
TZARuNFe &prepararMotor() {
    const TMotoresFiscais *m = Motores_Fiscais();
    // Checked before a sale is read, so a station without the engine or the receipt component
    // stops with nothing sent.
    if (!m || !m->ZARuNFe1 || !m->ZARuNFeDANFCeFortes1) throw ErroLoteContingencia(QStringLiteral("Componente fiscal não configurado."));
    TZARuNFe &motor = *m->ZARuNFe1;
    TZARuNFeDANFCeFortes &cupom = *m->ZARuNFeDANFCeFortes1;
    cupom.MostraPreview = false;
    // A blank setting falls back to the default printer.
    const QString impressora = Ler_Ini(Ini_Configuracoes(), kIni_SAT_IMPRESSORA).trimmed();
    cupom.Impressora = impressora.isEmpty() ? Impressora_Padrao() : impressora;
    motor.SetDANFE(&cupom);
    // A reference to the engine's own settings: model, version and CSC set here remain on the
    // shared engine after the batch ends.
    TConfiguracoesNFe &cfg = motor.Configuracoes;
    cfg.Geral.SetModeloDF(TdfeModeloDF::moNFCe);
    cfg.Geral.VersaoDF = TdfeVersaoDF::ve400;
    // The CSC and its id go into the NFC-e QR code, whose hash changes with a stray blank, hence
    // the trimming.
    cfg.Geral.SetIdCSC(Ler_Ini(Ini_Configuracoes(), kIni_IDTOKEN).trimmed().toStdString());
    cfg.Geral.SetCSC(Ler_Ini(Ini_Configuracoes(), kIni_TOKEN).trimmed().toStdString());
    motor.NotasFiscais.Clear();
    return motor;
}

} // namespace

TResultadoLote Enviar_Contingencia(bool imprimir, const std::function<void(int)> &progresso) {
    TResultadoLote r;
    TZARuNFe &motor = prepararMotor();
    // The list is read first: the updates below must not move the rows under the reading.
    std::vector<TPendente> pendentes;
    for (const TTabelaContingencia &t : Tabelas_Contingencia()) {
        // Rows in state 1 without a stored XML are left out, though Contar_Notas_Contingencia
        // counts them, so the batch can process fewer notes than that count.
        auto q = Abrir_Consulta(QStringLiteral("select %1, nfce from %2 where XML_CONTINGENCIA is not null and nfce_contingencia = 1 "
                                               "order by %1")
                                    .arg(t.chave, t.tabela));
        for (; !q->Eof(); q->Next()) pendentes.push_back({&t, q->Fields(0).AsLargeInt(), q->Fields(1).AsString().trimmed()});
    }
    // Only the pdv table is read from the cloud copy, and only at this station level; the other
    // three are read locally.
    const bool nuvemPdv = Modo_Nuvem().Nivel_Estacao == 3;
    for (const TPendente &p : pendentes) {
        // Counted before the outcome is known, so progress starts at 1. When the batch runs to its
        // end, processadas equals autorizadas plus recusadas.
        ++r.processadas;
        // The caller repaints; no other event runs meanwhile, so nothing can touch the notes
        // being sent.
        if (progresso) progresso(r.processadas);
        const bool nuvem = nuvemPdv && p.tabela->tabela == QLatin1String("pdv");
        const QByteArray xml = Ler_XML_Venda(p.tabela->tabela, p.tabela->chave, p.pedido, QStringLiteral("XML_CONTINGENCIA"), nuvem);
        const QString qual = QStringLiteral("NFC-e nº %1 (%2, pedido %3)").arg(p.nfce, p.tabela->rotulo).arg(p.pedido);
        motor.NotasFiscais.Clear();
        bool lida = false;
        try {
            // Exactly one note is required, because item 0 alone is judged below and its result is
            // written to a single sale. An empty blob, an exception and a file with two notes all
            // end the same way.
            lida = motor.NotasFiscais.LoadFromString(xml.toStdString()) && motor.NotasFiscais.Count() == 1;
        } catch (const std::exception &) {
            lida = false;
        }
        if (!lida) {
            // Emptied before throwing, so a half-loaded note does not stay in the shared engine.
            motor.NotasFiscais.Clear();
            throw ErroLoteContingencia(QStringLiteral("O XML gravado da %1 não pôde ser lido. O envio foi interrompido; as notas "
                                                      "já enviadas ficaram registradas.")
                                           .arg(qual));
        }
        // Refers into the engine's list and is valid only until the Clear at the end of the loop.
        NotaFiscal &nota = motor.NotasFiscais.Items(0);
        std::optional<QString> falha;  // the engine's message when the send raised
        try {
            motor.NotasFiscais.GerarNFe();
            // Each note travels alone, so the batch number can be "1" every time.
            motor.Enviar("1", TdfeModeloDF::moNFCe, motor.DANFE(), imprimir, true, false);
        } catch (const std::exception &e) {
            // Kept as text instead of ending the loop: the send may raise after SEFAZ has
            // answered, so the note's status is examined first.
            falha = Mensagem_Do_Erro(e, QStringLiteral("enviar a NFC-e emitida em contingência"));
        }
        const int cStat = nota.cStat();
        if (autorizada(cStat)) {
            // What fails after SEFAZ authorised the note (its receipt's print) does not take the
            // authorisation back: left waiting, the note would be sent or issued again.
            const std::string autorizado = nota.XMLOriginal();
            // The same file name is used each time, so temp.xml holds the last authorised note.
            nota.GravarXML("temp.xml", Pasta_Programa().toStdString());
            // State and XML change in one statement, so the row cannot reach state 2 while still
            // lacking the authorised XML.
            Executar_Comando(QStringLiteral("update %1 set nfce_contingencia = 2, xml = ? where %2 = ? and nfce_contingencia = 1")
                                 .arg(p.tabela->tabela, p.tabela->chave),
                             {QByteArray::fromStdString(autorizado), p.pedido});
            ++r.autorizadas;
            // The note still counts as authorised; the operator is only told that a later step
            // failed.
            if (falha)
                dialogos().aviso(QStringLiteral("A %1 foi autorizada pela SEFAZ, mas houve uma falha depois da autorização:\n%2").arg(qual, *falha));
        } else if (denegada(cStat)) {
            // The row is not updated, so it stays in state 1 and a later batch would pick it up
            // again unless the operator settles it first.
            ++r.recusadas;
            dialogos().aviso(QStringLiteral("A %1 foi DENEGADA pela SEFAZ: %2 - %3\nEla continua pendente: reemita ou descarte a "
                                            "nota em \"Reprocessar / Cancelar\".")
                                 .arg(qual)
                                 .arg(cStat)
                                 .arg(QString::fromStdString(nota.Msg())));
        } else {
            ++r.recusadas;
            // A refusal is told by SEFAZ's status and reason; anything else by the engine's message.
            const auto resposta = respostaDaNota(motor, nota);
            // With a connection failure and no status at all, resposta is empty and the engine's
            // message is shown; the last text is for a send that ended without either.
            if (resposta) dialogos().aviso(naoAutorizada(qual, *resposta));
            else if (falha) dialogos().aviso(QStringLiteral("%1: %2").arg(qual, *falha));
            else dialogos().aviso(QStringLiteral("A %1 não foi autorizada: a SEFAZ não devolveu o protocolo desta nota.").arg(qual));
        }
        motor.NotasFiscais.Clear();
    }
    return r;
}
