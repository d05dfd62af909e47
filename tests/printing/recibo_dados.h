#pragma once
// A small delivery kitchen for the receipt tests: a delivery order with a burger (options, an
// extra, a note), a two-flavour pizza with a paid border and a soda, paid in cash and by card;
// a take-out order of a customer without address; two iFood orders (a scheduled delivery with a
// shared coupon paid in cash, and one paid online whose id carries quotes and SQL); the cloud
// tables of the ordering app with one order; a sales order with two items, two payments and a
// stored QR picture.

#include "conta_dados.h"
#include "printing/etapas_impressao.h"
#include "support/banco_teste.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdlib>

// The iFood ids of the two iFood orders.
inline const QString kIfoodAgendado = QStringLiteral("b5e2c0de-7f1a-4c3e-9a44-1d2f3e4a5b6c");
inline const QString kIfoodHostil = QStringLiteral("x' or '1'='1'; delete from pedidos; --");

inline void Preencher_Entregas(BancoTeste &b) {
    // Columns the schema upgrade adds to the iFood orders.
    b.executar(QStringLiteral("alter table ifood_pedidos add ponto_referencia D_STRING, add complemento D_STRING"));
    const char *sql[] = {
        // Delivery order 31, delivery number 7.
        "insert into pedidos (orderid, cd_entrega, numero_entrega, status, data, hora, tipo_pedido, agendado_ou_imediato, "
        "cd_cliente, cliente, cpf_cnpj, rua, numero, bairro, complemento, ponto_referencia, cidade, telefone, recebedor, obs, "
        "subtotal, tx_entrega, desconto, tx_adicionais, troco_para) values ('31', 31, 7, '1 - ABERTO', '05.03.2026', "
        "'19:42:10', 'DELIVERY', 'IMMEDIATE', 12, 'MARIA DAS GRAÇAS', '123.456.789-09', 'RUA DAS ACÁCIAS', '250', 'JARDIM "
        "AMÉRICA', 'APTO 12', 'PERTO DA PADARIA', 'CAMPINAS', '(19) 99876-5432', 'JOSÉ', 'INTERFONE QUEBRADO', 85.5, 6, 0, "
        "0, 100)",
        "insert into pedidos_descricao (item, orderid, cd_entrega, cd_desc, codigo, nome, quantidade, unitario, total, "
        "complemento) values (1, '31', 31, 301, '15', 'X-BURGUER', 1, 25, 25, 'sem cebola')",
        "insert into pedidos_descricao (item, orderid, cd_entrega, cd_desc, codigo, nome, quantidade, unitario, total, "
        "complemento) values (2, '31', 31, 302, 'PIZZA', 'PIZZA GRANDE', 1, 52.5, 52.5, '')",
        "insert into pedidos_descricao (item, orderid, cd_entrega, cd_desc, codigo, nome, quantidade, unitario, total, "
        "complemento) values (3, '31', 31, 303, '40', 'REFRIGERANTE 2L', 1, 8, 8, '')",
        "insert into pedidos_descricao_adicion (cd_desc, cd_entrega, codigo, nome, quant, preco) values "
        "(301, 31, '501', 'BACON', 1, 0)",
        "insert into pedidos_descricao_adicion (cd_desc, cd_entrega, codigo, nome, quant, preco) values "
        "(301, 31, '502', 'OVO', 2, 0)",
        "insert into pedidos_descricao_adicion (cd_desc, cd_entrega, codigo, nome, quant, preco) values "
        "(301, 31, 'ADICIONAL', 'CHEDDAR', 1, 2.5)",
        "insert into pedidos_descricao_adicion (cd_desc, cd_entrega, codigo, nome, quant, preco) values "
        "(302, 31, '801', 'CALABRESA', 0.5, 0)",
        "insert into pedidos_descricao_adicion (cd_desc, cd_entrega, codigo, nome, quant, preco) values "
        "(302, 31, '802', 'QUATRO QUEIJOS', 0.5, 0)",
        "insert into pedidos_descricao_adicion (cd_desc, cd_entrega, codigo, nome, quant, preco) values "
        "(302, 31, 'ADICIONAL', 'BORDA CATUPIRY', 1, 9)",
        "insert into pedidos_recebimento (cd_entrega, fpagto, bandeira, recebido) values (31, 'DINHEIRO', '', 50)",
        "insert into pedidos_recebimento (cd_entrega, fpagto, bandeira, recebido) values (31, 'CARTÃO', 'VISA', 41.5)",

        // Take-out order 32 of a customer registered without address or telephone.
        "insert into pedidos (orderid, cd_entrega, numero_entrega, status, data, hora, tipo_pedido, agendado_ou_imediato, "
        "cd_cliente, cliente, subtotal, tx_entrega, desconto, tx_adicionais, troco_para) values ('32', 32, 1234, "
        "'7 - RETIRAR', '05.03.2026', '20:05:00', 'TAKEOUT', 'IMMEDIATE', 5, 'JOÃO', 18, 0, 0, 0, 0)",
        "insert into pedidos_descricao (item, orderid, cd_entrega, cd_desc, codigo, nome, quantidade, unitario, total, "
        "complemento) values (1, '32', 32, 321, '77', 'PASTEL DE CARNE', 2, 9, 18, '')",
        "insert into pedidos_recebimento (cd_entrega, fpagto, bandeira, recebido) values (32, 'PIX', '', 18)",

        // iFood: a scheduled delivery with a coupon shared by iFood and the store, paid in cash.
        "insert into ifood_pedidos (orderid, numero_pedido, numero_entrega, status, data, hora, tipo_pedido, "
        "agendado_ou_imediato, agendamento_data, agendamento_horafim, cliente, rua, numero, bairro, complemento, "
        "ponto_referencia, cidade, telefone, obs, subtotal, tx_entrega, tx_adicionais, troco_para, "
        "benefits_value, benefits_sponsor_name1, benefits_sponsor_name1_value, benefits_sponsor_name2, "
        "benefits_sponsor_name2_value, pagto_metodo, pagto_bandeira, pagto_tipo) values "
        "('b5e2c0de-7f1a-4c3e-9a44-1d2f3e4a5b6c', 4821, 12, 'CONFIRMED', '19.05.2021', '17:55:00', 'DELIVERY', 'SCHEDULED', "
        "'19.05.2021', '18:30:00', 'CARLOS SOUZA', 'AV. BRASIL', '1000', 'CENTRO', 'CASA 2', '', 'CAMPINAS', "
        "'0800 705 0505 ID: 12345678', 'TROCO PARA 50', 50, 5, 0, 50, 10, 'IFOOD', 6, 'LOJA', 4, 'CASH', '', '')",
        "insert into ifood_pedidos_descricao (item, orderid, cd_desc, codigo, nome, quantidade, unitario, total, complemento) "
        "values (1, 'b5e2c0de-7f1a-4c3e-9a44-1d2f3e4a5b6c', 901, '15', 'X-SALADA', 2, 25, 50, 'bem passado')",
        "insert into pedidos_descricao_adicion (cd_desc, codigo, nome, quant, preco) values (901, '503', 'PAO AUSTRALIANO', 1, 0)",

        // iFood: an order paid online whose id is hostile text.
        "insert into ifood_pedidos (orderid, numero_pedido, numero_entrega, status, data, hora, tipo_pedido, "
        "agendado_ou_imediato, cliente, subtotal, tx_entrega, tx_adicionais, troco_para, pagto_metodo, "
        "pagto_bandeira, pagto_tipo) values ('x'' or ''1''=''1''; delete from pedidos; --', 4822, 13, 'CONFIRMED', "
        "'05.03.2026', '20:30:00', 'TAKEOUT', 'IMMEDIATE', 'ANA', 30, 0, 0, 0, 'CREDIT', 'MASTERCARD', 'ONLINE')",
        "insert into ifood_pedidos_descricao (item, orderid, cd_desc, codigo, nome, quantidade, unitario, total, complemento) "
        "values (1, 'x'' or ''1''=''1''; delete from pedidos; --', 902, '88', 'AÇAÍ 500ML', 1, 30, 30, '')",

        "update parametros set msg_40col = '  Obrigado pela preferência!  '",
    };
    for (const char *s : sql) b.executar(QString::fromUtf8(s));
}

inline VariaveisConta Variaveis_Entrega() {
    VariaveisConta v;
    v.empresa = {QStringLiteral("PIZZARIA BELLA NAPOLI"), QStringLiteral("RUA DAS FLORES, 100 - CENTRO"),
                 QStringLiteral("(11) 4000-1234")};
    return v;
}

inline DadosEmpresaRecibo Empresa_Entrega() { return Variaveis_Entrega().empresa; }

// The cloud tables of the ordering app as the app's server keeps them (dates and change as
// text), with app order 5001: a delivery with an acai (two options and a paid extra) and a juice.
inline bool Preencher_Nuvem_App(QSqlDatabase &db, QString *erro) {
    const char *sql[] = {
        "drop table if exists app_pedidos",
        "drop table if exists app_pedidos_descricao",
        "drop table if exists app_pedidos_descricao_adicion",
        "drop table if exists app_pedidos_recebimento",
        "create table app_pedidos (Id int auto_increment primary key, CD_PEDIDO int, CLIENTE varchar(255), "
        "STATUS varchar(255), DATA varchar(50), HORA varchar(50), valor_taxa_entrega numeric(18,2), total numeric(18,2), "
        "endereco varchar(255), numero text, bairro varchar(255), complemento varchar(400), cidade varchar(100), "
        "telefone varchar(100), NUMERO_ENTREGA int, TIPO_PEDIDO varchar(255), F_PAGTO varchar(255), recebedor varchar(150), "
        "OBS varchar(500), TROCO_PARA varchar(50), CD_ENTREGA int) character set utf8 collate utf8_unicode_ci",
        "create table app_pedidos_descricao (Id int auto_increment primary key, CD_DESC int, CD_PEDIDO int, "
        "codigo varchar(50), nome varchar(255), obs varchar(400), qtd numeric(18,3), unitario numeric(18,2), "
        "total numeric(18,2), adicionais numeric(18,2), UNIDADE varchar(10)) character set utf8 collate utf8_unicode_ci",
        "create table app_pedidos_descricao_adicion (Id int auto_increment primary key, CD_DESC int, CD_PEDIDO int, "
        "codigo varchar(50), nome varchar(255), quant numeric(18,3), preco numeric(18,2)) "
        "character set utf8 collate utf8_unicode_ci",
        "create table app_pedidos_recebimento (Id int auto_increment primary key, CD_PEDIDO int, FPAGTO varchar(100), "
        "RECEBIDO varchar(50)) character set utf8 collate utf8_unicode_ci",
        "insert into app_pedidos (CD_PEDIDO, CLIENTE, STATUS, DATA, HORA, valor_taxa_entrega, total, endereco, numero, "
        "bairro, cidade, telefone, TIPO_PEDIDO, recebedor, OBS, TROCO_PARA) values (5001, 'LUCIANA PRADO', "
        "'01 - AGUARDANDO', '2026-03-05', '19:58:31', 4.00, 37.50, 'RUA SÃO BENTO', '45', 'VILA NOVA', 'CAMPINAS', "
        "'(19) 3232-1010', 'DELIVERY', 'PORTEIRO', 'SEM CANUDO', '50.00')",
        "insert into app_pedidos_descricao (CD_DESC, CD_PEDIDO, codigo, nome, obs, qtd, unitario, total, adicionais) "
        "values (7001, 5001, '45', 'AÇAÍ 500ML', 'pouco gelo', 1, 22.00, 22.00, 3.50)",
        "insert into app_pedidos_descricao (CD_DESC, CD_PEDIDO, codigo, nome, obs, qtd, unitario, total, adicionais) "
        "values (7002, 5001, '46', 'SUCO DE LARANJA', '', 2, 6.00, 12.00, 0)",
        "insert into app_pedidos_descricao_adicion (CD_DESC, CD_PEDIDO, codigo, nome, quant, preco) values "
        "(7001, 5001, '9', 'GRANOLA', 1, 0)",
        "insert into app_pedidos_descricao_adicion (CD_DESC, CD_PEDIDO, codigo, nome, quant, preco) values "
        "(7001, 5001, '10', 'BANANA', 1, 0)",
        "insert into app_pedidos_descricao_adicion (CD_DESC, CD_PEDIDO, codigo, nome, quant, preco) values "
        "(7001, 5001, 'ADICIONAL', 'LEITE NINHO', 1, 3.50)",
        "insert into app_pedidos_recebimento (CD_PEDIDO, FPAGTO, RECEBIDO) values (5001, 'DINHEIRO', '41.50')",
    };
    for (const char *s : sql) {
        QSqlQuery q(db);
        if (!q.exec(QString::fromUtf8(s))) {
            if (erro) *erro = QString::fromUtf8(s) + QStringLiteral(": ") + q.lastError().text();
            return false;
        }
    }
    return true;
}

// Sales order 42: a customer with address, two items, two payments and a stored QR picture.
inline void Preencher_Pedido_Venda(BancoTeste &b) {
    b.executar(QStringLiteral("alter table clientes add fantasia D_STRING"));
    const char *sql[] = {
        "insert into clientes (cd_cliente, nome, fantasia, endereco, numero, complemento, bairro, cidade, telefone) values "
        "(9, 'MERCADINHO BOM PRECO LTDA', 'MERCADINHO BOM PREÇO', 'AV. JOÃO XXIII', '77', 'LOJA 3', 'TAQUARAL', "
        "'CAMPINAS', '(19) 3251-0000')",
        "insert into pedido_venda (cd_pedido, cd_cliente, data, hora, observacao, sub_total, devolucao, total) values "
        "(42, 9, '05.03.2026', '10:15:00', 'ENTREGAR NA DOCA 2', 100, 10, 85)",
        "insert into pedido_venda_descricao (cd_pedido, cd_desc, codigo, descricao, quant, unitario, total, operacao) "
        "values (42, 1, '000015', 'CAIXA DE REFRIGERANTE LATA 350ML COM 12 UNIDADES', 2, 30, 60, 'VENDA')",
        "insert into pedido_venda_descricao (cd_pedido, cd_desc, codigo, descricao, quant, unitario, total, operacao) "
        "values (42, 2, '000016', 'AGUA MINERAL 500ML', 10, 4, 40, 'VENDA')",
        "insert into pedido_venda_recebimento (cd_pedido, fpagto, valor) values (42, 'DINHEIRO', 50)",
        "insert into pedido_venda_recebimento (cd_pedido, fpagto, valor) values (42, 'PIX', 35)",
    };
    for (const char *s : sql) b.executar(QString::fromUtf8(s));
}

// Compares printed lines with a golden file; with VELKARO_GRAVAR_GOLDEN=1 in the environment
// the file is written from the lines instead (after a deliberate layout change).
inline QStringList Golden_Recibo(const QString &nome, const QStringList &linhas) {
    if (qEnvironmentVariableIntValue("VELKARO_GRAVAR_GOLDEN") == 1) {
        QFile f(QStringLiteral(VELKARO_SOURCE_DIR "/tests/printing/golden/") + nome);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write((linhas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    return Ler_Golden(nome);
}
