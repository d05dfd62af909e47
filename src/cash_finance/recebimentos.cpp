/*
 * Writes, deletes and flags the payment rows of a sale in RECEBIMENTO and sorts them into the
 * method totals. A sale is identified by a TChaveVenda and a number, which Coluna_Chave_Venda
 * turns into the one key column that writing, deleting and flagging all use. Writing and deleting
 * each run in one unit of work, and set Modo_Nuvem().Replicar_Nuvem before each row is sent or
 * deleted. Forma_Pagamento_IFood and Total_Da_Forma touch no database; they only map words.
 */
#include "cash_finance/recebimentos.h"

#include "cash_finance/movimento_caixa.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"

namespace {

const QString kTabela = QStringLiteral("RECEBIMENTO");

TValorSql textoOuNulo(const QString &texto) { return texto.isEmpty() ? TValorSql::Nulo() : TValorSql::Texto(texto); }

} // namespace

QString Coluna_Chave_Venda(TChaveVenda chave) {
    switch (chave) {
    case TChaveVenda::Pedido: return QStringLiteral("CD_PEDIDO");
    case TChaveVenda::Pedido_Comanda: return QStringLiteral("CD_PEDIDO_COMANDA");
    case TChaveVenda::Entrega: return QStringLiteral("CD_ENTREGA");
    case TChaveVenda::Nota: return QStringLiteral("cd_nota");
    case TChaveVenda::Pedido_Venda: return QStringLiteral("cd_pedido_venda");
    }
    // Reached only by a value outside the enumeration; the cases above cover every enumerator.
    return QStringLiteral("CD_PEDIDO");
}

std::vector<qint64> Gravar_Recebimentos(const std::vector<TRecebimento> &linhas) {
    std::vector<qint64> chaves;
    // Nothing to write: no clock is read, no key drawn and no unit opened.
    if (linhas.empty()) return chaves;
    // Read once for the sale, at the moment it is written.
    const QDate data = Data_Servidor_Atual().date();
    const QDate movimento = Variaveis().movimento.Data_Movimento.date();
    const qint64 caixa = Caixa_Em_Uso();
    const int numeroCaixa = Numero_Caixa();
    const QString operador = Operador().Usuario_Nome;
    const int empresa = Variaveis().principal.Cd_Empresa;
    const bool ok = Executar_Unidade([&] {
        // Emptied inside the block so that a repeated run would not keep keys from rows that were
        // undone.
        chaves.clear();
        for (const TRecebimento &l : linhas) {
            // The calls with false only gather columns; the row is sent by the CD_DESC call at the
            // end of the loop body. Columns must therefore be added before that call.
            Gravar_Registro(kTabela, QStringLiteral("MODULO"), textoOuNulo(l.modulo), false);
            Gravar_Registro(kTabela, QStringLiteral("FEITO_POR"), l.feito_por, false);
            Gravar_Registro(kTabela, QStringLiteral("DATA_MOVIMENTO"), movimento, false);
            Gravar_Registro(kTabela, Coluna_Chave_Venda(l.chave), TValorSql::Inteiro(l.valor_chave), false);
            Gravar_Registro(kTabela, QStringLiteral("FPAGTO"), l.fpagto, false);
            Gravar_Registro(kTabela, QStringLiteral("BANDEIRA"), l.bandeira, false);
            Gravar_Registro(kTabela, QStringLiteral("VALOR"), l.valor, false);
            Gravar_Registro(kTabela, QStringLiteral("RECEBIDO"), l.recebido, false);
            Gravar_Registro(kTabela, QStringLiteral("CD_EMPRESA"), empresa, false);
            Gravar_Registro(kTabela, QStringLiteral("operador"), operador, false);
            Gravar_Registro(kTabela, QStringLiteral("CF"), l.cf, false);
            Gravar_Registro(kTabela, QStringLiteral("DATA"), data, false);
            Gravar_Registro(kTabela, QStringLiteral("cd_caixa"), TValorSql::Inteiro(caixa), false);
            Gravar_Registro(kTabela, QStringLiteral("N_CAIXA"), numeroCaixa, false);
            const qint64 chave = Gerar_Chave(QStringLiteral("CD_DESC"));
            // Set for each line right before its row is sent, since lines of the same sale may
            // differ in it.
            Modo_Nuvem().Replicar_Nuvem = l.replicar;
            // One refused row undoes the whole sale: if the third of three payments fails, the
            // first two are not kept either, and the caller gets an exception instead of keys.
            if (!Gravar_Registro(kTabela, QStringLiteral("CD_DESC"), TValorSql::Inteiro(chave), true)) return false;
            chaves.push_back(chave);
        }
        return true;
    });
    if (!ok) throw ErroGravacao(QStringLiteral("Os recebimentos da venda não foram gravados."));
    return chaves;
}

void Excluir_Recebimentos(TChaveVenda chave, qint64 valor) {
    const QString coluna = Coluna_Chave_Venda(chave);
    // The live and history tables are cleared in one unit, so the caller need not know which of
    // them holds the sale.
    Executar_Unidade([&] {
        for (const QString &tabela : {QStringLiteral("recebimento"), QStringLiteral("recebimento_mov")}) {
            // Set again for each table, so the second delete does not depend on what the first
            // left in the flag.
            Modo_Nuvem().Replicar_Nuvem = 1;
            Excluir_Registro(tabela, coluna, TValorSql::Inteiro(valor));
        }
        return true;
    });
}

void Marcar_Recebimentos_Fiscais(TChaveVenda chave, qint64 valor) {
    auto q = DM2->Nova_Consulta();
    // A column name cannot be a bound parameter, so it is put into the text; it comes from the
    // fixed words of Coluna_Chave_Venda, and the key's value is bound.
    q->SetSQL(QStringLiteral("update recebimento set CF=1 where %1=:v").arg(Coluna_Chave_Venda(chave)));
    q->ParamByName(QStringLiteral("v"), valor);
    q->ExecSQL();
    // The receipts are mirrored: their cloud copies take the mark too.
    Enviar_Comando_Nuvem(QStringLiteral("update recebimento set CF=1 where %1=?").arg(Coluna_Chave_Venda(chave)),
                         {TValorSql::Inteiro(valor)});
}

TFormaIFood Forma_Pagamento_IFood(const QString &metodo, const QString &bandeira) {
    // The brand is dropped for cash even if one was passed. The comparison is exact, so "cash" in
    // small letters would fall through to the last line and be kept as it is.
    if (metodo == QLatin1String("CASH")) return {Forma_Pagto::Dinheiro, QString()};
    if (metodo == QLatin1String("CREDIT")) return {Forma_Pagto::Credito, bandeira};
    if (metodo == QLatin1String("DEBIT")) return {Forma_Pagto::Debito, bandeira};
    return {metodo, bandeira};
}

TTotalForma Total_Da_Forma(const QString &feitoPor, const QString &fpagto) {
    const QString f = fpagto.trimmed();
    const QString por = feitoPor.trimmed();
    using namespace Forma_Pagto;
    // Cash is tested before who took the order, so it goes to the same total from any origin. The
    // order of tests matters: IFOOD with PIX gives Cartao_IFood, LOJA with PIX gives Pix, and APP
    // with PIX gives Nenhum.
    if (f == Dinheiro) return TTotalForma::Dinheiro;
    if (por == Feito_Por::IFood)
        return f == Credito || f == Debito || f == Pix ? TTotalForma::Cartao_IFood : TTotalForma::Nenhum;
    if (por != Feito_Por::Loja) return TTotalForma::Nenhum;
    // The words with and without the accent are different strings to this comparison, so both are
    // listed.
    if (f == Cartao || f == Cartao_App || f == Credito) return TTotalForma::Cartao;
    if (f == Aplicativos) return TTotalForma::Aplicativos;
    if (f == Pix) return TTotalForma::Pix;
    if (f == Ticket) return TTotalForma::Ticket;
    if (f == Cortesia) return TTotalForma::Cortesia;
    // Two different words share the pending total.
    if (f == Nota_Pendente || f == Faturar) return TTotalForma::Pendente;
    if (f == Transferencia) return TTotalForma::Transferencia;
    if (f == Boleto) return TTotalForma::Boleto;
    return TTotalForma::Nenhum;
}
