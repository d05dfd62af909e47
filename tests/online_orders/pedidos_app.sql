-- Waiting orders of the ordering app for the intake tests, in the server's order: a delivery with
-- a pizza (two flavours and a paid extra), a drink with an extra and a note, a combo whose third
-- component is not in the catalogue and two payments; a pick-up order without payment rows; an
-- order whose DATA cannot be read. Statements end with a semicolon at the end of a line.

INSERT INTO app_pedidos (CD_PEDIDO, CLIENTE, STATUS, DATA, HORA, valor_taxa_entrega, total, endereco, numero, bairro, complemento,
  ponto_referencia, cidade, telefone, TIPO_PEDIDO, F_PAGTO, latitude, longitude, OBS, TROCO_PARA, latitude_real, longitude_real, FEITO_POR)
VALUES (501, 'Ana O''Neil', '01 - AGUARDANDO', '05/03/2026', '19:10', 5, 100, 'Rua das Flores', '12A', 'Centro', 'Apto 3',
  'Perto da praça', 'Recife', '(81) 99999-0001', 'DELIVERY', 'PIX', '-8.05', '-34.9', 'Sem cebola', '60,00', '-8.1', '-34.8', 'APP');

INSERT INTO app_pedidos_descricao (CD_DESC, CD_PEDIDO, codigo, nome, obs, qtd, unitario, total, adicionais, UNIDADE)
VALUES (9001, 501, 'PIZZA', 'PIZZA GRANDE', '', 2, 30, 60, 5, 'un');
INSERT INTO app_pedidos_descricao_adicion (cd_desc, CD_PEDIDO, codigo, nome, QUANT, PRECO) VALUES (9001, 501, 'F1', 'CALABRESA', 1, 0);
INSERT INTO app_pedidos_descricao_adicion (cd_desc, CD_PEDIDO, codigo, nome, QUANT, PRECO) VALUES (9001, 501, 'F2', 'MUSSARELA', 1, 0);
INSERT INTO app_pedidos_descricao_adicion (cd_desc, CD_PEDIDO, codigo, nome, QUANT, PRECO) VALUES (9001, 501, 'ADICIONAL', 'BORDA CATUPIRY', 1, 5);

INSERT INTO app_pedidos_descricao (CD_DESC, CD_PEDIDO, codigo, nome, obs, qtd, unitario, total, adicionais, UNIDADE)
VALUES (9002, 501, '20', 'SUCO DE LARANJA', 'sem açúcar', 3, 5, 15, 6, 'un');
INSERT INTO app_pedidos_descricao_adicion (cd_desc, CD_PEDIDO, codigo, nome, QUANT, PRECO) VALUES (9002, 501, '801', 'GELO DE COCO', 2, 1.5);

INSERT INTO app_pedidos_descricao (CD_DESC, CD_PEDIDO, codigo, nome, obs, qtd, unitario, total, adicionais, UNIDADE)
VALUES (9003, 501, '95', 'COMBO LANCHE', 'bem passado', 1, 25, 25, 0, 'un');

INSERT INTO app_pedidos_recebimento (cd_pedido, fpagto, valor, recebido) VALUES (501, 'PIX', 50, 50);
INSERT INTO app_pedidos_recebimento (cd_pedido, fpagto, valor, recebido) VALUES (501, 'DINHEIRO', 54, 60);

INSERT INTO app_pedidos (CD_PEDIDO, CLIENTE, STATUS, DATA, HORA, valor_taxa_entrega, total, endereco, numero, bairro, cidade, telefone,
  TIPO_PEDIDO, F_PAGTO, FEITO_POR)
VALUES (502, 'Bruno; DROP TABLE pedidos', '01 - AGUARDANDO', '2026-03-05 19:30:00', '19:30', 0, 20, '', '', '', 'Recife', '81988887777',
  'RETIRAR', 'DINHEIRO', 'APP');
INSERT INTO app_pedidos_descricao (CD_DESC, CD_PEDIDO, codigo, nome, obs, qtd, unitario, total, adicionais, UNIDADE)
VALUES (9004, 502, '10', 'X-BURGER', '', 1, 20, 20, 0, 'un');

INSERT INTO app_pedidos (CD_PEDIDO, CLIENTE, STATUS, DATA, HORA, valor_taxa_entrega, total, TIPO_PEDIDO, F_PAGTO, FEITO_POR)
VALUES (503, 'Carla', '01 - AGUARDANDO', 'ontem à noite', '20:00', 0, 20, 'DELIVERY', 'PIX', 'APP');
INSERT INTO app_pedidos_descricao (CD_DESC, CD_PEDIDO, codigo, nome, obs, qtd, unitario, total, adicionais, UNIDADE)
VALUES (9005, 503, '10', 'X-BURGER', '', 1, 20, 20, 0, 'un');
