-- A waiting app order whose items name a code the catalogue lacks (999999, twice), a known one
-- and one without a code. Statements end with a semicolon at the end of a line.

INSERT INTO app_pedidos (CD_PEDIDO, CLIENTE, STATUS, DATA, HORA, valor_taxa_entrega, total, endereco, numero, bairro, cidade, telefone,
  TIPO_PEDIDO, F_PAGTO, FEITO_POR)
VALUES (504, 'Dora', '01 - AGUARDANDO', '05/03/2026', '19:40', 5, 50, 'Rua do Catete', '10', 'Catete', 'Rio de Janeiro', '21999990000',
  'DELIVERY', 'DINHEIRO', 'APP');
INSERT INTO app_pedidos_descricao (CD_DESC, CD_PEDIDO, codigo, nome, obs, qtd, unitario, total, adicionais, UNIDADE)
VALUES (9011, 504, '999999', 'PRATO DO DIA', '', 5, 6, 30, 0, 'un');
INSERT INTO app_pedidos_descricao (CD_DESC, CD_PEDIDO, codigo, nome, obs, qtd, unitario, total, adicionais, UNIDADE)
VALUES (9012, 504, '10', 'X-BURGER', '', 1, 10, 10, 0, 'un');
INSERT INTO app_pedidos_descricao (CD_DESC, CD_PEDIDO, codigo, nome, obs, qtd, unitario, total, adicionais, UNIDADE)
VALUES (9013, 504, '999999', 'PRATO DO DIA', 'sem sal', 1, 6, 6, 0, 'un');
INSERT INTO app_pedidos_descricao (CD_DESC, CD_PEDIDO, codigo, nome, obs, qtd, unitario, total, adicionais, UNIDADE)
VALUES (9014, 504, '', 'BRINDE', '', 1, 0, 0, 0, 'un');
INSERT INTO app_pedidos_recebimento (cd_pedido, fpagto, valor, recebido) VALUES (504, 'DINHEIRO', 46, 50);
