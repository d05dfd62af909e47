/*
 * Lists the counter sales not yet cancelled and lets the operator reprint, cancel or issue the
 * fiscal document late for the selected one. Whether the document column holds a number picks the
 * path: without one there is just a receipt to print or a sale to reverse; with one, the work goes
 * to the SAT device or the NFC-e engine, as the company is configured. The click handlers catch
 * what the helpers throw and show it as a warning. In a fiscal cancellation, the device or SEFAZ
 * answers first, and only then does estornar reverse the sale in the database.
 */
#include "fiscal_issuing/administration/unit_pdv_notas.h"

#include "fiscal_engine/nfe/zaru_nfe.h"
#include "fiscal_engine/webservices/nfe_webservices.h"
#include "fiscal_issuing/administration/contingencia.h"
#include "fiscal_issuing/administration/unit_ret_sefaz.h"
#include "fiscal_issuing/documento_emitido.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "fiscal_issuing/emissao_sat.h"
#include "fiscal_issuing/utilitarios_fiscais.h"
#include "fiscal_model/dfe_util.h"
#include "printing/recibo_pdv.h"
#include "printing/sat/extrato_sat.h"
#include "sat/device/zaru_sat.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "shell/operadores/unit_senha.h"
#include "shell/registro/estoque.h"
#include "shell/registro/gravar_registro.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/comum/mensagem_erro.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

const QString kAtencao = QStringLiteral("ATENÇÃO");
const QColor kComNota(190, 222, 222);
const QColor kSelecionada(111, 183, 255);
// The shade the permission prompt of the cancellation stands on, fully opaque.
constexpr int kSombra = 4;
constexpr int kJustificativaMinima = 15;

// The test used throughout for "this sale has a fiscal document": "1234" passes, while an empty
// text, one with letters or one too large for 64 bits does not.
bool numero(const QString &t) {
    bool ok = false;
    t.trimmed().toLongLong(&ok);
    return ok;
}

// Creates the folder if needed and replaces an existing file. A failure is appended to falhas,
// which must not be null, so a caller can gather several and decide whether they matter; a short
// write counts as a failure.
bool gravarArquivo(const QString &caminho, const QByteArray &conteudo, QStringList *falhas) {
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size()) return true;
    *falhas << QStringLiteral("o arquivo %1 não foi gravado (%2)").arg(caminho, f.errorString());
    return false;
}

bool nuvemApenas() { return Modo_Nuvem().Nivel_Estacao == 3; }

QByteArray xmlDaVenda(qint64 pedido, const QString &coluna, bool nuvem) {
    return Ler_XML_Venda(QStringLiteral("pdv"), QStringLiteral("cd_pedido"), pedido, coluna, nuvem);
}

TZARuNFe &motorNfce() {
    const TMotoresFiscais *m = Motores_Fiscais();
    // The printing component is checked along with the engine, which is why imprimir can
    // dereference it later without a test of its own.
    if (!m || !m->ZARuNFe1 || !m->ZARuNFeDANFCeFortes1) throw ErroEmissaoFiscal(QStringLiteral("Componente fiscal não configurado."));
    return *m->ZARuNFe1;
}

// Loads the stored note into the first engine, keeping the text in temp.xml of the program
// folder as the reprint and the cancellation always have.
void carregarNota(TZARuNFe &motor, const QByteArray &xml) {
    QStringList falhas;
    // The result is ignored on purpose: the engine loads the note from memory, so a temp.xml that
    // could not be written does not stop the operation.
    gravarArquivo(Caminho_Programa(QStringLiteral("temp.xml")), xml, &falhas);
    motor.NotasFiscais.Clear();
    bool ok = false;
    try {
        // An empty XML, a refusal by the parser and an exception all end in the same error, so
        // callers continue only with a note loaded.
        ok = !xml.isEmpty() && motor.NotasFiscais.LoadFromString(xml.toStdString());
    } catch (const std::exception &) {
        ok = false;
    }
    if (!ok) throw ErroEmissaoFiscal(QStringLiteral("O XML da NFC-e gravado na venda não pôde ser lido."));
}

void carregarCFe(TZARuSAT &sat, const QByteArray &xml) {
    const QString temp = Caminho_Programa(QStringLiteral("temp.xml"));
    QStringList falhas;
    // Here the file matters: the CF-e is loaded from temp.xml, and going on after a failed write
    // could load the document of an earlier sale.
    if (xml.isEmpty() || !gravarArquivo(temp, xml, &falhas))
        throw ErroEmissaoFiscal(QStringLiteral("O XML do CF-e gravado na venda não pôde ser lido."));
    sat.CFe.Clear();
    // A file that loads but yields no ID is refused as well, so it never reaches printing or
    // cancellation.
    if (!sat.CFe.LoadFromFile(temp.toStdString()) || sat.CFe.infCFe.ID.empty())
        throw ErroEmissaoFiscal(QStringLiteral("O XML do CF-e gravado na venda não pôde ser lido."));
}

// The two application exceptions carry text meant for the operator; anything else goes through
// Mensagem_Do_Erro with a description of the task.
QString mensagemDe(const std::exception &e) {
    if (auto *f = dynamic_cast<const ErroEmissaoFiscal *>(&e)) return f->mensagem();
    if (auto *b = dynamic_cast<const ErroBanco *>(&e)) return b->mensagem();
    return Mensagem_Do_Erro(e, QStringLiteral("concluir a operação com a nota"));
}

}  // namespace

Tform_pdv_notas::Tform_pdv_notas(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Notas do Balcão"));
    setModal(true);
    resize(720, 520);
    auto *l = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(0, 5, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Nº Pedido"), QStringLiteral("Nº NFC-e"), QStringLiteral("Data"),
                                        QStringLiteral("SubTotal R$"), QStringLiteral("Total R$")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setColumnWidth(3, 100);
    DBGrid1->setColumnWidth(4, 100);
    QPalette p = DBGrid1->palette();
    p.setColor(QPalette::Highlight, kSelecionada);
    p.setColor(QPalette::HighlightedText, Qt::black);
    DBGrid1->setPalette(p);
    l->addWidget(DBGrid1, 1);
    auto *botoes = new QHBoxLayout;
    Panel3 = new QPushButton(QStringLiteral("Imprimir"), this);
    Panel6 = new QPushButton(QStringLiteral("Cancelar"), this);
    p_NFce = new QPushButton(QStringLiteral("Imprimir NFC-e"), this);
    Panel1 = new QPushButton(QStringLiteral("Fechar"), this);
    for (QPushButton *b : {Panel3, Panel6, p_NFce, Panel1}) {
        b->setMinimumHeight(56);
        // Keeps Enter from pressing a button, since keyPressEvent gives that key to the reprint
        // when the grid has the focus.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    l->addLayout(botoes);
    connect(Panel3, &QPushButton::clicked, this, &Tform_pdv_notas::Panel3Click);
    connect(Panel6, &QPushButton::clicked, this, &Tform_pdv_notas::Panel6Click);
    connect(p_NFce, &QPushButton::clicked, this, &Tform_pdv_notas::p_NFceClick);
    connect(Panel1, &QPushButton::clicked, this, &QDialog::reject);
    // Kept in a member so that the way of asking can be replaced. It returns false when the
    // operator gives up, and cancelarNfce then stops before touching anything.
    Pedir_Justificativa = [this](QString *texto) {
        bool ok = false;
        *texto = Perguntar_Texto(this, QStringLiteral("WebServices Cancelamento"), QStringLiteral("Justificativa"), QString(), &ok);
        return ok;
    };
    Carregar();
}

void Tform_pdv_notas::Carregar() {
    // Remembers the position, not the sale. With row 9 of ten selected and one sale gone, the
    // clamp below picks row 8; on the first load the -1 becomes row 0.
    const int antes = DBGrid1->currentRow();
    auto q = Abrir_Consulta(QStringLiteral("select cd_pedido, cd_pedido_interno, nfce, nfce_contingencia, data, sub_total, total, xml "
                                           "from pdv where cancelado = 0 order by cd_pedido_interno desc"));
    DBGrid1->setRowCount(0);
    int linha = 0;
    for (; !q->Eof(); q->Next(), ++linha) {
        DBGrid1->insertRow(linha);
        const QString nfce = Numero_Documento_Linha(q->FieldByName(QStringLiteral("nfce")).AsString(),
                                                    q->FieldByName(QStringLiteral("xml")).AsBytes(),
                                                    q->FieldByName(QStringLiteral("nfce_contingencia")).AsInteger() == 1);
        const QDate data = q->FieldByName(QStringLiteral("data")).AsDate();
        auto valor = [&](const char *campo) {
            const TCampo c = q->FieldByName(QLatin1String(campo));
            return c.IsNull() ? QString() : c.AsCurrency().formatQ(2);
        };
        const QStringList textos{q->FieldByName(QStringLiteral("cd_pedido_interno")).AsString().trimmed(), nfce,
                                 data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString(), valor("sub_total"),
                                 valor("total")};
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem(textos[c]);
            // Shades the whole row of a sale that has a document number, by the same test that
            // later chooses between receipt and fiscal paths.
            if (numero(nfce)) item->setBackground(kComNota);
            item->setForeground(Qt::black);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            DBGrid1->setItem(linha, c, item);
        }
        // The first column shows cd_pedido_interno, but commands need the key cd_pedido. Both
        // travel with the contingency state in the cell's user roles, which vendaSelecionada reads
        // back under the same offsets.
        DBGrid1->item(linha, 0)->setData(Qt::UserRole, q->FieldByName(QStringLiteral("cd_pedido")).AsLargeInt());
        DBGrid1->item(linha, 0)->setData(Qt::UserRole + 1, q->FieldByName(QStringLiteral("cd_pedido_interno")).AsLargeInt());
        DBGrid1->item(linha, 0)->setData(Qt::UserRole + 2, q->FieldByName(QStringLiteral("nfce_contingencia")).AsInteger());
    }
    if (DBGrid1->rowCount() > 0) DBGrid1->selectRow(std::clamp(antes, 0, DBGrid1->rowCount() - 1));
}

// Looks the sale up by its key cd_pedido, not by the number displayed. If it is not listed, the
// current selection stays.
bool Tform_pdv_notas::Selecionar(qint64 cdPedido) {
    for (int i = 0; i < DBGrid1->rowCount(); ++i)
        if (DBGrid1->item(i, 0)->data(Qt::UserRole).toLongLong() == cdPedido) {
            DBGrid1->selectRow(i);
            return true;
        }
    return false;
}

// Builds the sale from what the grid holds, without asking the database, so it can be out of date;
// estornar checks the cancelled state again for that reason. The structure is filled only when the
// result is true.
bool Tform_pdv_notas::vendaSelecionada(TVenda *v) const {
    const int linha = DBGrid1->currentRow();
    if (linha < 0 || linha >= DBGrid1->rowCount()) return false;
    const QTableWidgetItem *i = DBGrid1->item(linha, 0);
    v->cd_pedido = i->data(Qt::UserRole).toLongLong();
    v->interno = i->data(Qt::UserRole + 1).toLongLong();
    v->contingencia = i->data(Qt::UserRole + 2).toInt() == 1;
    v->nfce = DBGrid1->item(linha, 1)->text().trimmed();
    return true;
}

void Tform_pdv_notas::keyPressEvent(QKeyEvent *e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && DBGrid1->hasFocus()) {
        Panel3Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---------------------------------------------------------------- reprint

void Tform_pdv_notas::Panel3Click() {
    TVenda v;
    if (!vendaSelecionada(&v)) return;
    try {
        // Exceptions are stopped in the click handler, as in the other two commands, because Qt
        // does not support letting them escape from a slot into its event loop.
        imprimir(v);
    } catch (const std::exception &e) {
        dialogos().aviso(mensagemDe(e), kAtencao);
    }
}

void Tform_pdv_notas::imprimir(const TVenda &v) {
    // A sale without a document number has nothing fiscal to print, so it gets the counter receipt
    // and the engines are not touched.
    if (!numero(v.nfce)) {
        Variaveis_Conta().Imprimir_Sem_Perguntar = true;
        Imprimir_Recibo_Pdv_Tamanho(TipoReciboPdv::Balcao, QString::number(v.cd_pedido), Variaveis_Conta());
        return;
    }
    if (Variaveis().empresa.SAT_Ativado) {
        TZARuSAT &sat = SAT_Pronto(QStringLiteral("CF-e SAT NÃO IMPRESSO."));
        // Only what the print itself logs concerns the operator, not the library's loading.
        Variaveis().dispositivos.Log_SAT.clear();
        carregarCFe(sat, xmlDaVenda(v.cd_pedido, QStringLiteral("xml"), false));
        Emissao().Sat_Emitido = true;
        TZARuSATExtratoFortes &extrato = Extrato_Do_SAT(sat);
        Configurar_Extrato(extrato);
        sat.ImprimirExtrato();
        // Printing can leave its complaint in the log instead of throwing, so the log emptied
        // beforehand is read again here.
        if (!Variaveis().dispositivos.Log_SAT.trimmed().isEmpty()) dialogos().aviso(Variaveis().dispositivos.Log_SAT, kAtencao);
        return;
    }
    TZARuNFe &motor = motorNfce();
    const bool nuvem = nuvemApenas();
    // A note issued in contingency has its XML in a column of its own; reading the ordinary one
    // would print the wrong document or none.
    carregarNota(motor, xmlDaVenda(v.cd_pedido, v.contingencia ? QStringLiteral("XML_CONTINGENCIA") : QStringLiteral("xml"), nuvem));
    TZARuNFeDANFCeFortes &cupom = *Motores_Fiscais()->ZARuNFeDANFCeFortes1;
    cupom.MostraPreview = true;
    motor.Configuracoes.Geral.SetModeloDF(TdfeModeloDF::moNFCe);
    motor.SetDANFE(&cupom);
    motor.NotasFiscais.Imprimir();
}

// ---------------------------------------------------------------- cancellation

void Tform_pdv_notas::Panel6Click() {
    TVenda v;
    if (!vendaSelecionada(&v)) return;
    // Permission comes first, then the confirmation with No as the default. Nothing is sent or
    // written until both have passed.
    if (!Pedir_Autorizacao(QStringLiteral("4.1."), kSombra, 255, this)) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma o cancelamento da nota?"), kAtencao)) return;
    // Contingency notes are turned away before cancelar, so neither the fiscal service nor the
    // sale is touched.
    if (v.contingencia) {
        dialogos().informacao(QStringLiteral("NFC-e emitida em contingência."), kAtencao);
        return;
    }
    try {
        cancelar(v);
    } catch (const std::exception &e) {
        dialogos().aviso(mensagemDe(e), kAtencao);
    }
}

void Tform_pdv_notas::cancelar(const TVenda &v) {
    // With no fiscal document there is nobody to notify: the sale is reversed in the database
    // alone, with no cancellation XML.
    if (!numero(v.nfce)) {
        estornar(v, false, {});
        Carregar();
        dialogos().informacao(QStringLiteral("Nota cancelada."), kAtencao);
        return;
    }
    if (Variaveis().empresa.SAT_Ativado)
        cancelarSat(v);
    else
        cancelarNfce(v);
}

void Tform_pdv_notas::cancelarSat(const TVenda &v) {
    TZARuSAT &sat = SAT_Pronto(QStringLiteral("CF-e SAT NÃO CANCELADO."));
    carregarCFe(sat, xmlDaVenda(v.cd_pedido, QStringLiteral("xml"), false));
    // Derives the cancellation from the CF-e just loaded, so it must come after carregarCFe and
    // before the XML and key are taken from CFeCanc.
    sat.CFe2CFeCanc();
    const QString pedido = QString::fromStdString(sat.CFeCanc.GerarXML(true));
    const QString chave = QString::fromStdString(sat.CFeCanc.infCFe.chCanc);
    sat.CancelarUltimaVenda(chave, pedido);
    // 7000 is the one return code accepted as a cancellation. With any other the sale stays as it
    // was and the device's answer is shown.
    if (sat.Resposta.codigoDeRetorno != 7000) {
        const QString m = Mensagem_Resposta_SAT(sat, QStringLiteral("CF-e SAT NÃO CANCELADO."));
        dialogos().aviso(m, kAtencao);
        return;
    }
    const QString arquivo = Caminho_Programa(QStringLiteral("Cancelado.xml"));
    // Removed first so that, if the save below writes nothing, the XML of an earlier cancellation
    // is not read back and stored with this sale. When the file cannot be opened, the XML held in
    // memory is used.
    QFile::remove(arquivo);
    sat.CFeCanc.SaveToFile(arquivo.toStdString());
    QFile f(arquivo);
    const QByteArray xml = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray::fromStdString(sat.CFeCanc.XMLOriginal());
    // The device has cancelled the CF-e: the sale is reversed whatever the printer does.
    estornar(v, true, xml);
    Carregar();
    // Has its own handler because the cancellation is already recorded: a printer error must not
    // reach the operator as a failed cancellation.
    try {
        TZARuSATExtratoFortes &extrato = Extrato_Do_SAT(sat);
        Configurar_Extrato(extrato);
        sat.ImprimirExtratoCancelamento();
    } catch (const std::exception &e) {
        dialogos().aviso(QStringLiteral("O CF-e foi cancelado, mas o extrato do cancelamento não foi impresso.\n%1").arg(mensagemDe(e)),
                         kAtencao);
    }
}

void Tform_pdv_notas::cancelarNfce(const TVenda &v) {
    QString justificativa;
    if (!Pedir_Justificativa || !Pedir_Justificativa(&justificativa)) return;
    justificativa = justificativa.trimmed();
    // Measured after trimming, so blanks at the ends do not help: 15 characters pass, 14 are
    // refused.
    if (justificativa.size() < kJustificativaMinima) {
        dialogos().informacao(
            QStringLiteral("Tamanho mínimo para descrição do motivo do cancelamento deve ter mais que 15 caracteres."));
        return;
    }
    TZARuNFe &motor = motorNfce();
    // Stops before the sequence is raised, so an engine that is not ready does not use up an event
    // number.
    if (const QString falta = Preparar_Motores_Fiscais(); !falta.isEmpty()) {
        dialogos().aviso(QStringLiteral("A NFC-e não foi cancelada: ") + falta, kAtencao);
        return;
    }
    // The sequence is raised before the send: an event SEFAZ received under a number is never
    // sent again under the same one.
    auto q = Abrir_Consulta(QStringLiteral("select SEQ from pdv where cd_pedido = ?"), {v.cd_pedido});
    const int sequencia = q->IsEmpty() || q->Fields(0).IsNull() ? 0 : q->Fields(0).AsInteger();
    Executar_Comando(QStringLiteral("update pdv set SEQ = ? where cd_pedido = ?"), {sequencia + 1, v.cd_pedido});

    carregarNota(motor, xmlDaVenda(v.cd_pedido, QStringLiteral("xml"), nuvemApenas()));
    motor.Configuracoes.Geral.SetModeloDF(TdfeModeloDF::moNFCe);
    // Leaves the event added below as the only one, which is why the answer can be read from item
    // 0 after the send.
    motor.EventoNFe.Evento.Clear();
    motor.EventoNFe.idLote = 1;
    TInfEvento &ev = motor.EventoNFe.Evento.New().InfEvento;
    // Carries the value that was read, not the raised one: with SEQ at 2, the event goes out as 2
    // and the column already holds 3.
    ev.nSeqEvento = sequencia;
    const QDateTime agora = QDateTime::currentDateTime();
    ev.dhEvento = TDataHora::DataHora(agora.date().year(), agora.date().month(), agora.date().day(), agora.time().hour(),
                                      agora.time().minute(), agora.time().second());
    ev.tpEvento = TdfeTpEvento::teCancelamento;
    ev.detEvento.xJust = justificativa.toStdString();
    motor.EnviarEvento(1);

    TWebServicesNFe &ws = motor.WebServicesNFe();
    const QByteArray resposta = QByteArray::fromStdString(ws.EnvEvento.RetWS);
    const TRetInfEvento &ret = motor.EventoNFe.Evento.GetItem(0).RetInfEvento;
    QStringList falhas;
    // The answer is kept in temp2.xml and in a file named after the note. A failed write gives a
    // warning only; the event has already been sent, and its answer still has to be handled.
    gravarArquivo(Caminho_Programa(QStringLiteral("temp2.xml")), resposta, &falhas);
    gravarArquivo(Caminho_Programa(QStringLiteral("NFe_NFC-e/VelkaroFood/Cancelados/CANC_NFCe_%1.xml").arg(v.nfce)), resposta, &falhas);
    if (!falhas.isEmpty()) dialogos().aviso(falhas.join(QLatin1Char('\n')), kAtencao);

    Tform_ret_sefaz d(this);
    d.Mostrar_Resposta(QString::fromUtf8(resposta), QString::fromStdString(ws.EnvEvento.RetornoWS), ret.cStat,
                       QString::fromStdString(ret.nProt));
    // This shared field brings back the dialog's verdict. Emptying it first keeps a "SIM" from an
    // earlier cancellation from being taken for this one; without a new "SIM" the sale is not
    // reversed.
    Emissao().Resposta_Sefaz.clear();
    d.exec();
    if (Emissao().Resposta_Sefaz != QLatin1String("SIM")) return;
    estornar(v, true, resposta);
    Carregar();
    dialogos().informacao(QStringLiteral("Nota cancelada."), kAtencao);
}

// Reverses a sale as one unit: marks it cancelled, removes its receivable, receipt and
// sold-product records and its production monitor entry, then returns the stock. It throws if the
// sale was already cancelled or the unit was not recorded, so callers report success only after it
// returns.
void Tform_pdv_notas::estornar(const TVenda &v, bool fiscal, const QByteArray &xmlCancelamento) {
    bool jaCancelada = false;
    const bool gravado = Executar_Unidade([&] {
        // Reset inside the unit, so that if the function is run again it does not keep the finding
        // of an earlier attempt.
        jaCancelada = false;
        // The list may be older than another workstation's cancellation of this sale: it is read
        // again here, and the conditional update conflicts with a cancellation running at the
        // same time, so the sale is undone (its stock back included) once.
        auto venda = Abrir_Consulta(QStringLiteral("select coalesce(cancelado, 0), cd_pedido_interno from pdv where cd_pedido = ?"),
                                    {v.cd_pedido});
        // A sale that no longer exists is treated like a cancelled one: the unit ends without
        // writing, and the error is raised after it.
        if (venda->Eof() || venda->Fields(0).AsInteger() != 0) {
            jaCancelada = true;
            return true;
        }
        // The stock leaves in the unit that completes the sale, the one that gives it its number:
        // a sale whose closing never got that far took none, and gives none back.
        const bool estoqueTirado = !venda->Fields(1).IsNull();
        // The query is released before the updates start; what is needed from it has already been
        // copied into estoqueTirado.
        venda.reset();
        // A fiscal cancellation also stores the answer's XML and sets NFCE_CANCELADO. The plain
        // one sets just cancelado, under the same condition that the sale is not cancelled yet.
        if (fiscal) {
            Executar_Comando(QStringLiteral("update pdv set XML_CANCELAMENTO = ?, NFCE_CANCELADO = 1, cancelado = 1 "
                                            "where cd_pedido = ? and coalesce(cancelado, 0) = 0"),
                             {xmlCancelamento, v.cd_pedido});
        } else {
            Executar_Comando(QStringLiteral("update pdv set cancelado = 1 where cd_pedido = ? and coalesce(cancelado, 0) = 0"),
                             {v.cd_pedido});
        }
        for (const char *tabela : {"contas_receber", "RECEBIMENTO", "RECEBIMENTO_MOV", "produtos_vendidos", "produtos_vendidos_mov"}) {
            Modo_Nuvem().Replicar_Nuvem = 1;
            Excluir_Registro(QLatin1String(tabela), QStringLiteral("cd_pedido"), v.cd_pedido);
        }
        Complemento_Where(QStringLiteral("modulo"), QStringLiteral("PDV"));
        Modo_Nuvem().Replicar_Nuvem = 0;
        // The monitor keeps the sale's number as text.
        Excluir_Registro(QStringLiteral("monitor_producao"), QStringLiteral("numero"), QString::number(v.interno));
        // Returning true still records the cancellation and the removals above; only the stock
        // return is skipped.
        if (!estoqueTirado) return true;
        // The items are collected and the query closed before any stock entry is made, so no
        // cursor stays open during those writes. Lines are summed per product: 2 and 3 of the same
        // code come back as one entry of 5.
        std::vector<std::pair<QString, Currency>> itens;
        auto q = Abrir_Consulta(QStringLiteral("select codigo, sum(quantidade) from pdv_descricao where cd_pedido = ? group by codigo"),
                                {v.cd_pedido});
        for (; !q->Eof(); q->Next())
            itens.emplace_back(q->Fields(0).AsString().trimmed(), q->Fields(1).IsNull() ? Currency() : q->Fields(1).AsCurrency());
        q.reset();
        for (const auto &[codigo, quantidade] : itens) Estoque_Entrada(codigo, quantidade);
        return true;
    });
    // Thrown outside the unit, which ended normally and wrote nothing, so the operator learns that
    // another workstation got there first.
    if (gravado && jaCancelada) throw ErroEmissaoFiscal(QStringLiteral("Esta venda já foi cancelada em outra estação."));
    // The texts differ because the fiscal cancellation cannot be taken back at this point: the
    // operator must know that the note is cancelled while the sale is not.
    if (!gravado)
        throw ErroEmissaoFiscal(fiscal ? QStringLiteral("A nota foi cancelada, mas o estorno da venda nº %1 não pôde ser gravado.")
                                             .arg(v.interno)
                                       : QStringLiteral("O cancelamento da venda nº %1 não pôde ser gravado.").arg(v.interno));
}

// ---------------------------------------------------------------- late issue

void Tform_pdv_notas::p_NFceClick() {
    TVenda v;
    if (!vendaSelecionada(&v)) return;
    try {
        emitir(v);
    } catch (const std::exception &e) {
        dialogos().aviso(mensagemDe(e), kAtencao);
    }
}

void Tform_pdv_notas::emitir(const TVenda &v) {
    // Blocks a second document for the same sale, judged by the number shown in the grid.
    if (numero(v.nfce)) {
        dialogos().informacao(QStringLiteral("Cupom fiscal já emitido."), kAtencao);
        return;
    }
    TVarEmissao &em = Emissao();
    em.Modulo_Venda = QStringLiteral("PDV");
    // The emission state is shared with the other sale modules, so a service fee left there by
    // another sale is cleared before the issuer runs.
    em.Taxa_Servico_Venda = Currency{};
    // The note of a sale issued later carries no call number.
    em.Emissao_Posterior = QStringLiteral("1");
    auto q = Abrir_Consulta(QStringLiteral("select troco, sub_total, total from pdv where cd_pedido = ?"), {v.cd_pedido});
    if (q->IsEmpty()) return;
    auto moeda = [&](const char *c) {
        const TCampo f = q->FieldByName(QLatin1String(c));
        return f.IsNull() ? Currency{} : f.AsCurrency();
    };
    const QString troco = moeda("troco").formatQ(2);
    const QString pedido = QString::number(v.cd_pedido);
    if (Variaveis().empresa.SAT_Ativado) {
        // Lowered before the call because a reprint sets it to true; otherwise that old value
        // would pass for a successful issue in the check below. If it is still false afterwards,
        // the SAT log becomes the error message.
        em.Sat_Emitido = false;
        Emissor_Fiscal().Emitir_SAT(pedido, troco);
        if (!em.Sat_Emitido) throw ErroEmissaoFiscal(Variaveis().dispositivos.Log_SAT);
    } else {
        // The adjustment is sub-total minus total, so 30.00 and 27.00 give 3.00. A failure is
        // expected as an exception, which skips the update below.
        Emissor_Fiscal().Emitir_NFCe(pedido, troco, QStringLiteral("0"), (moeda("sub_total") - moeda("total")).formatQ(2));
    }
    // Flags the sale's receipts only after the document was issued; a failed attempt leaves them
    // as they were and the list is not reloaded.
    Executar_Comando(QStringLiteral("update pdv_recebimento set cf = 1 where cd_pedido = ?"), {v.cd_pedido});
    Carregar();
}
