/*
 * Carries payment data into and out of the shared delivery block: a starting total before
 * tendering, the tenders and their three amounts afterwards, and the removal of provisional rows
 * when payment is abandoned. Both writers clear the tender list first, so tenders of an earlier
 * answer do not mix with the new ones.
 */
#include "delivery/pagamento_entrega.h"

#include "delivery/entrega.h"
#include "sales/pagamento.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/registro/gravar_registro.h"

QString Id_Pix_Entrega(const QString &rotuloPedido) { return QStringLiteral("ENTREGA") + SomenteNumeros(rotuloPedido); }

void Preparar_Pagamento_Entrega(Currency total) {
    TVarEntrega &en = Entrega();
    en.Pagamentos_Entrega.clear();
    en.Base_Pagamento_Entrega = total;
    en.Valor_Total_Pagar_Entrega = total;
    en.Valor_Total_Pago_Entrega = Currency();
}

void Gravar_Resposta_Pagamento(const std::vector<TPagtoLinha> &linhas, Currency base, Currency pagar, Currency pago) {
    TVarEntrega &en = Entrega();
    en.Pagamentos_Entrega.clear();
    for (const TPagtoLinha &l : linhas) en.Pagamentos_Entrega.push_back({l.fpagto, l.bandeira, l.valor, l.recebido});
    en.Base_Pagamento_Entrega = base;
    en.Valor_Total_Pagar_Entrega = pagar;
    en.Valor_Total_Pago_Entrega = pago;
}

void Desfazer_Notas_Entrega() {
    const TValorSql provisorio = TValorSql::Inteiro(Variaveis().principal.Codigo_Provisorio);
    // Both deletions share one unit and one key, read beforehand.
    Executar_Unidade([&] {
        // As the delivery screen's reset removes them: the receivables with their cloud copy.
        Modo_Nuvem().Replicar_Nuvem = 1;
        Excluir_Registro(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("cd_entrega"), provisorio);
        // The counter writes its employee entries under the same placeholder: only the delivery's.
        Complemento_Where(QStringLiteral("modulo"), QStringLiteral("DELIVERY"));
        // The flag is set again before each deletion: 1 for the receivables, 0 here for the
        // employee entries. The module condition must precede the deletion it narrows.
        Modo_Nuvem().Replicar_Nuvem = 0;
        Excluir_Registro(QStringLiteral("LANC_FUNCIONARIOS"), QStringLiteral("cd_pedido"), provisorio);
        return true;
    });
}
