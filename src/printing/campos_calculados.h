#pragma once
// The calculated fields of the report layouts, worked out for each row as the report's query
// reads it. Money is fixed-point with four decimals; a number written into a text uses its plain
// form (decimal comma, no grouping, no trailing zeros).

#include "base/currency.h"
#include "printing/relatorio.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class TConsulta;

// A column of the row as money (zero when empty) and as a trimmed text.
Currency Moeda_Da_Linha(const LinhaDados &linha, const QString &coluna);
QString Texto_Da_Linha(const LinhaDados &linha, const QString &coluna);
// A column's plain number text (empty for an empty column; a text that is no number as it is).
QString Numero_Da_Linha(const LinhaDados &linha, const QString &coluna);

// ENDERECO NUMERO COMPLEMENTO - BAIRRO - CIDADE - UF - Telefone: TELEFONE (customers, suppliers).
QString Calc_Endereco(const LinhaDados &linha);
// The same line from column ENDERECO_PARTES: its seven pieces in one text, each as its length in
// characters, ":" and the piece (the customers list's copy keeps them so).
QString Calc_Endereco_Partes(const LinhaDados &linha);
// NOME, a line break, then "CNPJ: " CNPJ " - IE: " IE (suppliers).
QString Calc_Nome_Fornecedor(const LinhaDados &linha);
// LUCRO + "%" (products).
QString Calc_Lucro_Percentual(const LinhaDados &linha);
// TOT_VENDA - TOT_CUSTO (products sold, A4).
Currency Calc_Lucro(const LinhaDados &linha);
// "Quant.: " TOT_QUANT " x R$ " TOT_VENDA (products sold, 40 columns).
QString Calc_Quantidade_Vendida(const LinhaDados &linha);
// "Est. Atual: " EST_ATUAL (products sold, 40 columns).
QString Calc_Estoque_Atual(const LinhaDados &linha);
// QUANT " - " NOME (cancelled items).
QString Calc_Item_Cancelado(const LinhaDados &linha);
// TOTAL / 100 x 10 (waiters).
Currency Calc_Comissao_Garcom(const LinhaDados &linha);
// SUB / 100 x COMISSAO (couriers).
Currency Calc_Comissao_Entregador(const LinhaDados &linha);

// The payment words of the sales of a list, read at once: one look-up per sale took a year's
// list of counter sales most of half a minute. Carregar runs the layout's shared query, prepared
// once with the parameters :de and :ate (select cd_pedido, fpagto from <table> where cd_pedido
// between :de and :ate), over the range of the sales listed; Calc_Formas_Pagamento then gives a
// sale's words joined by " / ", in the order the database returned them ("" for a sale without
// payments or without a key).
class TFormasPagamento {
public:
    void Carregar(TConsulta &consulta, qint64 de, qint64 ate);
    QString Calc_Formas_Pagamento(const QVariant &cd_pedido) const;

private:
    QHash<qint64, QStringList> formas_;
};
