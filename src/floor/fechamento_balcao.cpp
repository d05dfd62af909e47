#include "floor/fechamento_balcao.h"

#include "shell/banco/movimento.h"

#include "cash_finance/recebimentos.h"
#include "fiscal_issuing/documento_emitido.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "floor/fechamento_mesa.h"
#include "sales/reserva_fechamento.h"
#include "sales/salao.h"
#include "printing/conta_mesa.h"
#include "printing/recibo_pdv.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/estoque.h"
#include "shell/registro/gravar_registro.h"

#include <cstdlib>
#include <utility>

namespace {

const QString kComandaRecebimento = QStringLiteral("COMANDA_RECEBIMENTO");
const QString kPdvRecebimento = QStringLiteral("PDV_RECEBIMENTO");
const QString kProdutosVendidos = QStringLiteral("PRODUTOS_VENDIDOS");

QVariant moeda(Currency valor) { return TValorSql::Moeda(valor).Parametro(); }

struct Contexto {
    QDate movimento = Variaveis().movimento.Data_Movimento.date();
    QDate servidor = Modo_Nuvem().Data_Servidor.isValid() ? Modo_Nuvem().Data_Servidor.date() : QDate::currentDate();
    int empresa = Variaveis().principal.Cd_Empresa;
    QString operador = Operador().Usuario_Nome.trimmed();
};

// Writes the buffered record under a fresh key; a refused insert fails the unit.
void gravarComChave(const QString &tabela, const QString &campoChave, bool espelhar, const QString &falha) {
    const qint64 chave = Gerar_Chave(QStringLiteral("CD_DESC"));
    Modo_Nuvem().Replicar_Nuvem = espelhar ? 1 : 0;
    if (!Gravar_Registro(tabela, campoChave, TValorSql::Inteiro(chave), true)) throw ErroGravacao(falha);
}

void gravarVendido(const Contexto &c, const QString &nome, Currency unitario, Currency quantidade, Currency total,
                   const QString &codigo, const QString &colunaPedido, qint64 pedido) {
    const QString &t = kProdutosVendidos;
    Gravar_Registro(t, QStringLiteral("NOME"), nome, false);
    Gravar_Registro(t, QStringLiteral("UNITARIO"), unitario, false);
    Gravar_Registro(t, QStringLiteral("QUANTIDADE"), quantidade, false);
    Gravar_Registro(t, QStringLiteral("TOTAL"), total, false);
    Gravar_Registro(t, QStringLiteral("COMPLEMENTO"), QString(), false);
    Gravar_Registro(t, QStringLiteral("CD_EMPRESA"), TValorSql::Inteiro(c.empresa), false);
    Gravar_Registro(t, QStringLiteral("UNIDADE"), QStringLiteral("un"), false);
    Gravar_Registro(t, QStringLiteral("CODIGO"), codigo, false);
    Gravar_Registro(t, colunaPedido, TValorSql::Inteiro(pedido), false);
    Gravar_Registro(t, QStringLiteral("operador"), c.operador, false);
    Gravar_Registro(t, QStringLiteral("DATA_MOVIMENTO"), c.movimento, false);
    Gravar_Registro(t, QStringLiteral("DATA"), c.servidor, false);
    gravarComChave(t, QStringLiteral("CD_DESC"), true, QStringLiteral("Os produtos vendidos não foram gravados."));
}

// The sale's header (local only), after any columns of its own the caller stored.
bool gravarCabecalho(const QString &t, const QString &colunaSubtotal, const TFechamentoBalcao &f, const Contexto &c,
                     const TValorSql &chave) {
    Gravar_Registro(t, QStringLiteral("cpf_cnpj"), QString(), false);
    Gravar_Registro(t, QStringLiteral("cliente"), QStringLiteral("AO CONSUMIDOR"), false);
    Gravar_Registro(t, QStringLiteral("vendedor"), f.vendedor, false);
    Gravar_Registro(t, colunaSubtotal, f.subtotal, false);
    Gravar_Registro(t, QStringLiteral("desconto"), Currency(), false);
    Gravar_Registro(t, QStringLiteral("total"), f.total, false);
    Gravar_Registro(t, QStringLiteral("CD_EMPRESA"), TValorSql::Inteiro(c.empresa), false);
    Gravar_Registro(t, QStringLiteral("cancelado"), TValorSql::Inteiro(0), false);
    Gravar_Registro(t, QStringLiteral("NFCE_CANCELADO"), TValorSql::Inteiro(0), false);
    Modo_Nuvem().Replicar_Nuvem = 0;
    return Gravar_Registro(t, QStringLiteral("cd_pedido"), chave, true);
}

void gravarPagamentos(const Contexto &c, const QString &tabela, qint64 pedido, const std::vector<TPagtoLinha> &linhas,
                      bool espelhar) {
    for (const TPagtoLinha &l : linhas) {
        Gravar_Registro(tabela, QStringLiteral("cd_pedido"), TValorSql::Inteiro(pedido), false);
        Gravar_Registro(tabela, QStringLiteral("fpagto"), l.fpagto, false);
        Gravar_Registro(tabela, QStringLiteral("bandeira"), l.bandeira, false);
        Gravar_Registro(tabela, QStringLiteral("valor"), l.valor, false);
        Gravar_Registro(tabela, QStringLiteral("recebido"), l.recebido, false);
        Gravar_Registro(tabela, QStringLiteral("DATA_MOVIMENTO"), c.movimento, false);
        Gravar_Registro(tabela, QStringLiteral("cd_empresa"), TValorSql::Inteiro(c.empresa), false);
        Gravar_Registro(tabela, QStringLiteral("operador"), c.operador, false);
        Gravar_Registro(tabela, QStringLiteral("cf"), TValorSql::Inteiro(0), false);
        gravarComChave(tabela, QStringLiteral("cd_desc"), espelhar, QStringLiteral("Os pagamentos não foram gravados."));
    }
}

// The fiscal document of the sale when the module is on: the one the sale already holds (a
// closing whose writes failed after issuing it), else a new one when asked for. True when a
// document covers the sale. Throws ErroEmissaoFiscal when none results.
bool emitirDocumento(const QString &modulo, qint64 pedido, const TFechamentoBalcao &f, bool jaEmitido) {
    Emissao().Modulo_Venda = modulo;
    Emissao().Taxa_Servico_Venda = Currency();
    // 0 is "Sim" on the settings screen: the fiscal module is on.
    if (Ler_Ini_Inteiro(Ini_Configuracoes(), kIni_HABILITAR_MODULO_NFE) != 0) return false;
    if (jaEmitido) return true;
    if (f.emitir_documento != 1) return false;
    const QString chave = QString::number(pedido);
    if (Variaveis().empresa.SAT_Ativado) {
        Emissao().Sat_Emitido = false;
        Emissor_Fiscal().Emitir_SAT(chave, Texto_Valor(f.troco));
        if (!Emissao().Sat_Emitido) throw ErroEmissaoFiscal(Variaveis().dispositivos.Log_SAT);
    } else {
        Emissor_Fiscal().Emitir_NFCe(chave, Texto_Valor(f.troco), QStringLiteral("0"), Texto_Valor(f.subtotal - f.total));
    }
    return true;
}

// The cash register's receipts of the sale from its stored payment rows, each with its own
// fiscal flag.
void gravarRecebimentos(const QString &tabela, qint64 pedido, const QString &modulo, TChaveVenda tipoChave) {
    std::vector<TRecebimento> recebimentos;
    auto q = Abrir_Consulta(QStringLiteral("select fpagto, bandeira, valor, recebido, cf from ") + tabela +
                                QStringLiteral(" where cd_pedido = ? order by cd_desc"),
                            {pedido});
    for (; !q->Eof(); q->Next()) {
        TRecebimento r;
        r.modulo = modulo;
        r.chave = tipoChave;
        r.valor_chave = pedido;
        r.fpagto = q->Fields(0).AsString().trimmed();
        r.bandeira = q->Fields(1).AsString().trimmed();
        r.valor = q->Fields(2).AsCurrency();
        r.recebido = q->Fields(3).AsCurrency();
        r.cf = q->Fields(4).AsInteger();
        recebimentos.push_back(r);
    }
    Gravar_Recebimentos(recebimentos);
}

// The sale's items leave the stock in the unit that completes the sale, the one that empties the
// buffer or closes the pad: a workstation that dies on the closing's last step ("Tecle enter para
// finalizar") has taken them with it, or left them in ESTOQUE_PENDENTE for the next start, and a
// cancellation of the completed sale gives back what was taken here.
void tirarEstoque(const QString &sql, qint64 pedido) {
    std::vector<std::pair<QString, Currency>> itens;
    for (auto q = Abrir_Consulta(sql, {pedido}); !q->Eof(); q->Next())
        itens.emplace_back(q->Fields(0).AsString().trimmed(), q->Fields(1).IsNull() ? Currency() : q->Fields(1).AsCurrency());
    for (const auto &[codigo, quantidade] : itens) Estoque_Saida(codigo, quantidade);
}

// A receipt that cannot be read from the database does not undo a saved sale: the operator is told.
template <class F> void imprimirDepois(F &&impressao) {
    const QString erro = Falha_Do_Passo(impressao);
    if (!erro.isEmpty()) dialogos().aviso(QStringLiteral("A venda foi gravada, mas o recibo não foi impresso: ") + erro);
}

bool existe(const QString &tabela, const QString &campo, const TValorSql &chave) {
    return !Abrir_Consulta(QStringLiteral("select first 1 1 from %1 where %2 = ?").arg(tabela, campo), {chave.Parametro()})->Eof();
}

// The pad's rows of a closing attempt: its payment rows (local) and sold products (mirrored).
// Only what exists is deleted: an attempt that left nothing sends nothing to the cloud.
void desfazerComanda(const TValorSql &chave) {
    if (existe(kComandaRecebimento, QStringLiteral("CD_PEDIDO"), chave)) {
        Modo_Nuvem().Replicar_Nuvem = 0;
        Excluir_Registro(kComandaRecebimento, QStringLiteral("CD_PEDIDO"), chave);
    }
    if (existe(kProdutosVendidos, QStringLiteral("CD_PEDIDO_COMANDA"), chave)) {
        Modo_Nuvem().Replicar_Nuvem = 1;
        Excluir_Registro(kProdutosVendidos, QStringLiteral("CD_PEDIDO_COMANDA"), chave);
    }
}

QString mensagemComandaFechada() { return QStringLiteral("A comanda já foi fechada."); }

// Takes the pad's header row while the pad is open: a launch on the pad, a second closing and
// this closing's own saves then run one after the other. False when the pad is closed.
bool tomarComandaAberta(qint64 cd_pedido) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("update comanda set aberto = aberto where cd_pedido = ? and aberto = 1"));
    q->AddParam(cd_pedido);
    q->ExecSQL();
    return q->RowsAffected() > 0;
}

// Inside the closing's first unit: the pad open and this workstation's closing, its items still
// adding up to the total the screen showed.
void assumirComanda(qint64 cd_pedido, Currency total) {
    if (!tomarComandaAberta(cd_pedido)) throw ErroFechamento(ErroFechamento::Motivo::Fechado, mensagemComandaFechada());
    if (Reservar_Fechamento(Modulo_Fechamento::Comanda, cd_pedido) == TEstadoReserva::Alheia)
        throw ErroFechamento(ErroFechamento::Motivo::Em_Fechamento, Mensagem_Comanda_Em_Fechamento());
    auto q = Abrir_Consulta(QStringLiteral("select coalesce(sum(total), 0) from comanda_descricao where cd_pedido = ?"), {cd_pedido});
    const Currency agora = q->Fields(0).AsCurrency();
    if (agora != total)
        throw ErroFechamento(ErroFechamento::Motivo::Conta_Mudou,
                             QStringLiteral("A conta da comanda mudou desde que foi lida. Novo total: R$ ") + Texto_Valor(agora) +
                                 QStringLiteral("\nFeche a comanda de novo."));
}

// Whether this workstation may remove what a closing of the pad wrote: the pad still open (its
// row taken) and not another workstation's closing.
bool podeDesfazerComanda(qint64 cd_pedido) {
    return tomarComandaAberta(cd_pedido) && Estado_Reserva(Modulo_Fechamento::Comanda, cd_pedido) != TEstadoReserva::Alheia;
}

// The counter sale's rows of a closing attempt, also from the cloud: items, payment rows, sold
// products and, with `cabecalho`, the sale's header.
void desfazerBalcao(const TValorSql &chave, bool cabecalho) {
    for (const char *tabela : {"PDV", "PDV_DESCRICAO", "PDV_RECEBIMENTO", "PRODUTOS_VENDIDOS"}) {
        if (!cabecalho && QLatin1String(tabela) == QLatin1String("PDV")) continue;
        Modo_Nuvem().Replicar_Nuvem = 1;
        Excluir_Registro(QString::fromLatin1(tabela), QStringLiteral("CD_PEDIDO"), chave);
    }
}

// What a closing whose writes failed after its document was issued tells the operator.
QString mensagemPreservada(const QString &modulo, qint64 pedido, const QString &erro, const QString &comoConcluir) {
    return Mensagem_Documento_Preservado(Documento_Emitido_Lido(modulo, pedido), Variaveis().empresa.SAT_Ativado,
                                         QStringLiteral("o fechamento não foi gravado:\n") + erro, comoConcluir);
}

// The counter sale this workstation's buffer belongs to, when it already holds a document: a
// closing whose writes failed after issuing it. The buffer rows carry the sale's key negated
// from the first write of a closing until they are emptied (a positive key there is the mark of
// the pads' former reservation rows, which the schema upgrade moves out). 0 when none.
qint64 vendaPendenteBalcao(const QString &ip) {
    auto q = Abrir_Consulta(QStringLiteral("select min(cd_pedido) from pdv_descricao_temp where ip = ? and cd_pedido < 0"), {ip});
    const qint64 venda = q->Eof() || q->Fields(0).IsNull() ? 0 : -q->Fields(0).AsLargeInt();
    return venda > 0 && Documento_Emitido_Venda(QStringLiteral("PDV"), venda) ? venda : 0;
}

} // namespace

qint64 Codigo_Provisorio_Balcao() { return Variaveis().principal.Codigo_Provisorio; }

QString Digitos_Provisorio_Balcao() { return QString::number(std::llabs(Codigo_Provisorio_Balcao())); }

void Desfazer_Notas_Comanda(qint64 cd_pedido, const std::vector<qint64> &lancamentos) {
    Executar_Unidade([&] {
        // The pad's receivables are another closing's while another workstation closes it.
        if (podeDesfazerComanda(cd_pedido)) {
            Modo_Nuvem().Replicar_Nuvem = 0;
            Excluir_Registro(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("CD_PEDIDO_COMANDA"), TValorSql::Inteiro(cd_pedido));
        }
        Excluir_Lancamentos_Funcionario(lancamentos);
        return true;
    });
}

QString Mensagem_Comanda_Em_Fechamento() { return QStringLiteral("COMANDA em fechamento em outra estação."); }

void Exigir_Comanda_Fora_De_Fechamento(qint64 cd_pedido) {
    if (Estado_Reserva(Modulo_Fechamento::Comanda, cd_pedido) == TEstadoReserva::Alheia)
        throw ErroFechamento(ErroFechamento::Motivo::Em_Fechamento, Mensagem_Comanda_Em_Fechamento());
}

int Limpar_Comandas_Abandonadas() {
    int limpas = 0;
    for (const TReservaAbandonada &r : Reservas_Abandonadas()) {
        if (r.modulo != Modulo_Fechamento::Comanda) continue;
        bool limpa = false;
        Executar_Unidade([&] {
            limpa = false;
            const TEstadoReserva estado = Estado_Reserva(Modulo_Fechamento::Comanda, r.cd_pedido);
            if (estado == TEstadoReserva::Alheia || estado == TEstadoReserva::Propria) return true;
            limpa = tomarComandaAberta(r.cd_pedido);
            if (limpa) {
                const TValorSql chave = TValorSql::Inteiro(r.cd_pedido);
                desfazerComanda(chave);
                if (existe(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("CD_PEDIDO_COMANDA"), chave)) {
                    Modo_Nuvem().Replicar_Nuvem = 0;
                    Excluir_Registro(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("CD_PEDIDO_COMANDA"), chave);
                }
                Modo_Nuvem().Replicar_Nuvem = 0;
                Complemento_Where(QStringLiteral("modulo"), QStringLiteral("COMANDA"));
                Excluir_Registro(QStringLiteral("LANC_FUNCIONARIOS"), QStringLiteral("cd_pedido"), chave);
            }
            Liberar_Fechamento(Modulo_Fechamento::Comanda, r.cd_pedido);
            return true;
        });
        if (limpa) ++limpas;
    }
    return limpas;
}

void Desfazer_Notas_Balcao(const std::vector<qint64> &lancamentos) {
    Executar_Unidade([&] {
        Modo_Nuvem().Replicar_Nuvem = 0;
        Excluir_Registro(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("CD_PEDIDO"),
                         TValorSql::Inteiro(Codigo_Provisorio_Balcao()));
        Excluir_Lancamentos_Funcionario(lancamentos);
        return true;
    });
}

TResultadoBalcao Gravar_Fechamento_Comanda(const TFechamentoBalcao &f) {
    TResultadoBalcao r;
    r.cd_pedido = f.cd_pedido;
    const Contexto c;
    const TValorSql chave = TValorSql::Inteiro(f.cd_pedido);
    const QString modulo = QStringLiteral("COMANDA");
    bool jaEmitido = false;
    r.erro = Falha_Do_Passo([&] {
        jaEmitido = Documento_Emitido_Venda(modulo, f.cd_pedido).has_value();
        const bool ok = Executar_Unidade([&] {
            Exigir_Movimento_Aberto();
            // The pad becomes this workstation's closing; what an earlier attempt left of its own
            // (one cut off, or one that failed after its document) goes first.
            assumirComanda(f.cd_pedido, f.subtotal);
            desfazerComanda(chave);
            if (!gravarCabecalho(QStringLiteral("comanda"), QStringLiteral("subtotal"), f, c, chave)) return false;
            auto itens = Abrir_Consulta(QStringLiteral("select descricao, unitario, quantidade, total, codigo from "
                                                       "comanda_descricao where cd_pedido = ? order by cd_desc"),
                                        {f.cd_pedido});
            for (; !itens->Eof(); itens->Next())
                gravarVendido(c, itens->Fields(0).AsString().trimmed(), itens->Fields(1).AsCurrency(),
                              itens->Fields(2).AsCurrency(), itens->Fields(3).AsCurrency(),
                              itens->Fields(4).AsString().trimmed(), QStringLiteral("CD_PEDIDO_COMANDA"), f.cd_pedido);
            gravarPagamentos(c, kComandaRecebimento, f.cd_pedido, f.linhas, false);
            return true;
        });
        if (!ok) throw ErroGravacao(QStringLiteral("A venda da comanda não foi gravada."));
    });
    if (!r.erro.isEmpty()) {
        // Nothing of the unit stayed; the attempt's pending notes go too (the pad's receivables
        // only when no other workstation is closing it).
        Falha_Do_Passo([&] { Desfazer_Notas_Comanda(f.cd_pedido, f.lancamentos_funcionario); });
        return r;
    }

    // A failure from here on leaves the pad open with its header and items, the attempt's rows
    // gone and, when a document was issued, its record; the claim is given back.
    const auto desfazer = [&] {
        Falha_Do_Passo([&] {
            Executar_Unidade([&] {
                if (podeDesfazerComanda(f.cd_pedido)) desfazerComanda(chave);
                return true;
            });
            Desfazer_Notas_Comanda(f.cd_pedido, f.lancamentos_funcionario);
            Liberar_Fechamento(Modulo_Fechamento::Comanda, f.cd_pedido);
        });
    };
    bool emitido = false;
    r.erro = Falha_Do_Passo([&] { emitido = emitirDocumento(modulo, f.cd_pedido, f, jaEmitido); });
    if (!r.erro.isEmpty()) {
        desfazer();
        return r;
    }

    r.erro = Falha_Do_Passo([&] {
        const bool ok = Executar_Unidade([&] {
            Exigir_Movimento_Aberto();
            // Still this workstation's closing of an open pad, its claim never lost in between
            // (a take-over removed what the first unit wrote).
            if (!tomarComandaAberta(f.cd_pedido)) throw ErroFechamento(ErroFechamento::Motivo::Fechado, mensagemComandaFechada());
            if (Reservar_Fechamento(Modulo_Fechamento::Comanda, f.cd_pedido) == TEstadoReserva::Alheia)
                throw ErroFechamento(ErroFechamento::Motivo::Em_Fechamento, Mensagem_Comanda_Em_Fechamento());
            if (emitido) Executar_Comando(QStringLiteral("update comanda_recebimento set cf = 1 where cd_pedido = ?"), {f.cd_pedido});
            // A surcharge is not stored apart: it shows as the total above the sub-total.
            const Currency d = f.subtotal - f.total;
            Executar_Comando(QStringLiteral("update comanda set aberto = 0, desconto = ?, troco = ? where cd_pedido = ?"),
                             {moeda(d >= Currency() ? d : Currency()), moeda(f.troco), f.cd_pedido});
            gravarRecebimentos(kComandaRecebimento, f.cd_pedido, Modulo_Recebimento::Comanda, TChaveVenda::Pedido_Comanda);
            tirarEstoque(QStringLiteral("select codigo, sum(quantidade) from comanda_descricao where cd_pedido = ? group by codigo"),
                         f.cd_pedido);
            Liberar_Fechamento(Modulo_Fechamento::Comanda, f.cd_pedido);
            return true;
        });
        if (!ok) throw ErroGravacao(QStringLiteral("O fechamento da comanda não foi gravado."));
    });
    if (!r.erro.isEmpty()) {
        desfazer();
        if (emitido || jaEmitido)
            r.erro = mensagemPreservada(modulo, f.cd_pedido, r.erro,
                                        QStringLiteral("A comanda continua aberta. Feche-a de novo para concluir: o documento já "
                                                       "emitido será usado, sem emitir outro."));
        return r;
    }

    if (f.emitir_documento == 0)
        imprimirDepois([&] {
            Imprimir_Recibo_Pdv_Tamanho(TipoReciboPdv::Comanda, QString::number(f.cd_pedido), Variaveis_Conta());
        });
    return r;
}

TResultadoBalcao Gravar_Fechamento_Balcao(const TFechamentoBalcao &f) {
    TResultadoBalcao r;
    const Contexto c;
    const QString ip = Variaveis().principal.IP_Nome_Estacao;  // the buffer rows carry address and computer name
    const QString modulo = QStringLiteral("PDV");
    qint64 pendente = 0;
    r.erro = Falha_Do_Passo([&] {
        pendente = vendaPendenteBalcao(ip);
        const bool ok = Executar_Unidade([&] {
            Exigir_Movimento_Aberto();
            // The sale is what the buffer holds now: the total the screen showed must still be it.
            auto soma = Abrir_Consulta(QStringLiteral("select coalesce(sum(total), 0) from pdv_descricao_temp where IP = ?"), {ip});
            if (soma->Fields(0).AsCurrency() != f.subtotal)
                throw ErroFechamento(ErroFechamento::Motivo::Conta_Mudou,
                                     QStringLiteral("Os itens da venda mudaram desde que o total foi lido. Novo total: R$ ") +
                                         Texto_Valor(soma->Fields(0).AsCurrency()) + QStringLiteral("\nFeche a venda de novo."));
            if (pendente != 0) {
                // The sale that already holds its document, without what its failed closing left.
                r.cd_pedido = pendente;
                desfazerBalcao(TValorSql::Inteiro(r.cd_pedido), false);
            } else {
                r.cd_pedido = Gerar_Chave(QStringLiteral("CD_PEDIDO"));
            }
            const TValorSql chave = TValorSql::Inteiro(r.cd_pedido);
            const QDateTime agora = QDateTime::currentDateTime();
            const QString t = QStringLiteral("PDV");
            Gravar_Registro(t, QStringLiteral("DATA"), agora.date(), false);
            Gravar_Registro(t, QStringLiteral("hora"), agora.time(), false);
            Gravar_Registro(t, QStringLiteral("acrescimo"), Currency(), false);
            if (!gravarCabecalho(t, QStringLiteral("sub_total"), f, c, chave)) return false;

            auto itens = Abrir_Consulta(QStringLiteral("select item, codigo, descricao, obs, unitario, total, quantidade "
                                                       "from pdv_descricao_temp where IP = ? order by item, cd_desc"),
                                        {ip});
            const QString d = QStringLiteral("PDV_DESCRICAO");
            for (; !itens->Eof(); itens->Next()) {
                const QString codigo = itens->Fields(1).AsString().trimmed();
                const QString descricao = itens->Fields(2).AsString().trimmed();
                const Currency unitario = itens->Fields(4).AsCurrency();
                const Currency total = itens->Fields(5).AsCurrency();
                const Currency quantidade = itens->Fields(6).AsCurrency();
                Gravar_Registro(d, QStringLiteral("item"), TValorSql::Inteiro(itens->Fields(0).AsInteger()), false);
                Gravar_Registro(d, QStringLiteral("CODIGO"), codigo, false);
                Gravar_Registro(d, QStringLiteral("DESCRICAO"), descricao, false);
                Gravar_Registro(d, QStringLiteral("obs"), itens->Fields(3).AsString().trimmed(), false);
                Gravar_Registro(d, QStringLiteral("DESCONTO"), Currency(), false);
                Gravar_Registro(d, QStringLiteral("ACRESCIMO"), Currency(), false);
                Gravar_Registro(d, QStringLiteral("UNITARIO"), unitario, false);
                Gravar_Registro(d, QStringLiteral("TOTAL"), total, false);
                Gravar_Registro(d, QStringLiteral("QUANTIDADE"), quantidade, false);
                Gravar_Registro(d, QStringLiteral("cd_pedido"), chave, false);
                gravarComChave(d, QStringLiteral("cd_desc"), false, QStringLiteral("Os itens da venda não foram gravados."));
                gravarVendido(c, descricao, unitario, quantidade, total, codigo, QStringLiteral("CD_PEDIDO"), r.cd_pedido);
            }
            gravarPagamentos(c, kPdvRecebimento, r.cd_pedido, f.linhas, true);
            // The buffer knows its sale until it is emptied, so that a closing whose writes fail
            // after the document finds the sale again.
            Executar_Comando(QStringLiteral("update pdv_descricao_temp set cd_pedido = ? where ip = ?"), {-r.cd_pedido, ip});
            return true;
        });
        if (!ok) throw ErroGravacao(QStringLiteral("A venda do balcão não foi gravada."));
    });
    if (!r.erro.isEmpty()) {
        r.erro = QStringLiteral("1 - ") + r.erro;
        Desfazer_Notas_Balcao(f.lancamentos_funcionario);
        return r;
    }
    Salao().Cd_Pedido_Mesa = r.cd_pedido;
    const TValorSql chave = TValorSql::Inteiro(r.cd_pedido);

    // Every row of the attempt goes; the header stays when it holds the sale's document.
    const auto desfazer = [&](bool manterCabecalho) {
        Falha_Do_Passo([&] {
            Executar_Unidade([&] {
                desfazerBalcao(chave, !manterCabecalho);
                return true;
            });
            Desfazer_Notas_Balcao(f.lancamentos_funcionario);
        });
    };
    bool emitido = false;
    r.erro = Falha_Do_Passo([&] { emitido = emitirDocumento(modulo, r.cd_pedido, f, pendente != 0); });
    if (!r.erro.isEmpty()) {
        r.erro = QStringLiteral("1 - ") + r.erro;
        desfazer(false);
        return r;
    }

    r.erro = Falha_Do_Passo([&] {
        const bool ok = Executar_Unidade([&] {
            Exigir_Movimento_Aberto();
            r.cd_pedido_interno = Gerar_Chave(QStringLiteral("cd_pedido_interno"));
            if (emitido) {
                // The payment rows are mirrored: the cloud copy takes the fiscal mark too.
                Executar_Comando(QStringLiteral("update pdv_recebimento set cf = 1 where cd_pedido = ?"), {r.cd_pedido});
                Enviar_Comando_Nuvem(QStringLiteral("update pdv_recebimento set cf = 1 where cd_pedido = ?"), {TValorSql::Inteiro(r.cd_pedido)});
            }
            const Currency d = f.subtotal - f.total;
            const Currency desconto = d >= Currency() ? d : Currency();
            const Currency acrescimo = d >= Currency() ? Currency() : Currency() - d;
            Executar_Comando(QStringLiteral("update pdv set desconto = ?, acrescimo = ?, troco = ?, cd_pedido_interno = ? "
                                            "where cd_pedido = ?"),
                             {moeda(desconto), moeda(acrescimo), moeda(f.troco), r.cd_pedido_interno, r.cd_pedido});
            Executar_Comando(QStringLiteral("update pdv_descricao set cd_pedido_interno = ? where cd_pedido = ?"),
                             {r.cd_pedido_interno, r.cd_pedido});
            // The payment rows are mirrored: their cloud copies take the number too.
            Modo_Nuvem().Replicar_Nuvem = 1;
            Alterar_Registros(QStringLiteral("update pdv_recebimento set cd_pedido_interno = ? where cd_pedido = ?"),
                              {TValorSql::Inteiro(r.cd_pedido_interno), TValorSql::Inteiro(r.cd_pedido)});
            gravarRecebimentos(kPdvRecebimento, r.cd_pedido, Modulo_Recebimento::Pdv_Comanda, TChaveVenda::Pedido);
            tirarEstoque(QStringLiteral("select codigo, sum(quantidade) from pdv_descricao where cd_pedido = ? group by codigo"),
                         r.cd_pedido);
            Modo_Nuvem().Replicar_Nuvem = 0;
            Excluir_Registro(QStringLiteral("PDV_DESCRICAO_TEMP"), QStringLiteral("IP"), TValorSql(ip));
            return true;
        });
        if (!ok) throw ErroGravacao(QStringLiteral("O fechamento da venda do balcão não foi gravado."));
    });
    if (!r.erro.isEmpty()) {
        r.cd_pedido_interno = 0;
        const bool comDocumento = emitido || pendente != 0;
        desfazer(comDocumento);
        if (comDocumento)
            r.erro = mensagemPreservada(modulo, r.cd_pedido, r.erro,
                                        QStringLiteral("Os itens continuam no balcão. Feche a venda de novo nesta estação para "
                                                       "concluir: o documento já emitido será usado, sem emitir outro."));
        return r;
    }

    if (f.emitir_documento == 0)
        imprimirDepois([&] {
            Imprimir_Recibo_Pdv_Tamanho(TipoReciboPdv::Balcao, QString::number(r.cd_pedido), Variaveis_Conta());
            if (Ler_Ini(Ini_Configuracoes(), kIni_IMPRIMIR_SENHA_BALCAO) == QLatin1String("1")) Imprimir_Senha();
        });
    return r;
}
