-- The cloud app server's tables as the ordering app and the couriers' app find them, on an empty
-- MariaDB database: the live app-order tables with their history twins, the shared parameters
-- row, the app-site customers and the station lists that the day close empties. The mirror
-- tables of the local records are added after this script from the local layout (nuvem_app.cpp).
-- Statements end with a semicolon at the end of a line.

DROP TABLE IF EXISTS app_pedidos;
DROP TABLE IF EXISTS app_pedidos_descricao;
DROP TABLE IF EXISTS app_pedidos_descricao_adicion;
DROP TABLE IF EXISTS app_pedidos_recebimento;
DROP TABLE IF EXISTS app_pedidos_mov;
DROP TABLE IF EXISTS app_pedidos_descricao_mov;
DROP TABLE IF EXISTS app_pedidos_descricao_adicion_mov;
DROP TABLE IF EXISTS app_pedidos_recebimento_mov;
DROP TABLE IF EXISTS app_parametros;
DROP TABLE IF EXISTS app_site_clientetemp;
DROP TABLE IF EXISTS ids_conectados;
DROP TABLE IF EXISTS app_log_mac;

CREATE TABLE app_pedidos (
  `Id` int(11) NOT NULL AUTO_INCREMENT,
  `CD_PEDIDO` int(11) DEFAULT NULL,
  `CLIENTE` varchar(255) DEFAULT NULL,
  `STATUS` varchar(255) DEFAULT NULL,
  `DATA` varchar(50) DEFAULT NULL,
  `HORA` varchar(50) DEFAULT NULL,
  `valor_taxa_entrega` double DEFAULT NULL,
  `total` double DEFAULT NULL,
  `status2` varchar(50) DEFAULT NULL,
  `endereco` varchar(255) DEFAULT NULL,
  `numero` varchar(20) DEFAULT NULL,
  `bairro` varchar(255) DEFAULT NULL,
  `complemento` varchar(400) DEFAULT NULL,
  `ponto_referencia` varchar(300) DEFAULT NULL,
  `cidade` varchar(100) DEFAULT NULL,
  `telefone` varchar(100) DEFAULT NULL,
  `MAC` varchar(100) DEFAULT NULL,
  `NUMERO_ENTREGA` int(11) DEFAULT NULL,
  `TIPO_PEDIDO` varchar(255) DEFAULT NULL,
  `F_PAGTO` varchar(255) DEFAULT NULL,
  `quem_cancelou` varchar(50) DEFAULT NULL,
  `STATUS1` varchar(50) DEFAULT NULL,
  `status1hora` varchar(50) DEFAULT NULL,
  `recebedor` varchar(150) DEFAULT NULL,
  `latitude` varchar(50) DEFAULT NULL,
  `longitude` varchar(50) DEFAULT NULL,
  `OBS` varchar(500) DEFAULT NULL,
  `TROCO_PARA` varchar(50) DEFAULT NULL,
  `status2hora` varchar(50) DEFAULT NULL,
  `STATUS3` varchar(50) DEFAULT NULL,
  `status3hora` varchar(50) DEFAULT NULL,
  `STATUS4` varchar(50) DEFAULT NULL,
  `status4hora` varchar(50) DEFAULT NULL,
  `primeiro_pedido` int(11) DEFAULT NULL,
  `latitude_real` varchar(50) DEFAULT NULL,
  `longitude_real` varchar(50) DEFAULT NULL,
  `entregando_pedido` varchar(100) DEFAULT NULL,
  `imgMotoboy` mediumblob DEFAULT NULL,
  `visivel` int(11) DEFAULT 0,
  `ENTREGADOR_CODIGO` varchar(255) DEFAULT NULL,
  `status_entrega` varchar(50) DEFAULT NULL,
  `obs_entregador` varchar(500) DEFAULT NULL,
  `FEITO_POR` varchar(255) DEFAULT NULL,
  `CD_ENTREGA` int(11) DEFAULT NULL,
  PRIMARY KEY (`Id`),
  KEY `app_pedidos_cd_pedido` (`CD_PEDIDO`),
  KEY `app_pedidos_cd_entrega` (`CD_ENTREGA`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE app_pedidos_descricao (
  `Id` int(11) NOT NULL AUTO_INCREMENT,
  `CD_DESC` int(11) DEFAULT NULL,
  `CD_PEDIDO` int(11) DEFAULT NULL,
  `codigo` varchar(50) DEFAULT NULL,
  `nome` varchar(255) DEFAULT NULL,
  `obs` varchar(400) DEFAULT NULL,
  `qtd` double DEFAULT NULL,
  `unitario` double DEFAULT NULL,
  `total` double DEFAULT NULL,
  `adicionais` double DEFAULT NULL,
  `UNIDADE` varchar(10) DEFAULT NULL,
  PRIMARY KEY (`Id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE app_pedidos_descricao_adicion (
  `Id` int(11) NOT NULL AUTO_INCREMENT,
  `cd_desc` int(11) DEFAULT NULL,
  `CD_PEDIDO` int(11) DEFAULT NULL,
  `codigo` varchar(50) DEFAULT NULL,
  `nome` varchar(255) DEFAULT NULL,
  `QUANT` double DEFAULT NULL,
  `PRECO` double DEFAULT NULL,
  PRIMARY KEY (`Id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE app_pedidos_recebimento (
  `Id` int(11) NOT NULL AUTO_INCREMENT,
  `cd_pedido` int(11) DEFAULT NULL,
  `fpagto` varchar(100) DEFAULT NULL,
  `valor` double DEFAULT NULL,
  `recebido` double DEFAULT NULL,
  PRIMARY KEY (`Id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- History twins: the same columns in the same order, without keys (a row archived again is kept).
CREATE TABLE app_pedidos_mov ENGINE=InnoDB AS SELECT * FROM app_pedidos WHERE 1=0;
CREATE TABLE app_pedidos_descricao_mov ENGINE=InnoDB AS SELECT * FROM app_pedidos_descricao WHERE 1=0;
CREATE TABLE app_pedidos_descricao_adicion_mov ENGINE=InnoDB AS SELECT * FROM app_pedidos_descricao_adicion WHERE 1=0;
CREATE TABLE app_pedidos_recebimento_mov ENGINE=InnoDB AS SELECT * FROM app_pedidos_recebimento WHERE 1=0;

CREATE TABLE app_parametros (
  `id` int(11) NOT NULL,
  `ping` time DEFAULT NULL,
  `movimento_aberto` int(11) DEFAULT 0,
  `movimento_data` date DEFAULT NULL,
  `loja_em_pausa` int(11) DEFAULT 0,
  `MSG_LOJA_PAUSA` text DEFAULT NULL,
  `cd_pedido` int(11) DEFAULT 0,
  `cd_desc` int(11) DEFAULT 0,
  `atendimento_hora_ini1` varchar(10) DEFAULT NULL,
  `atendimento_hora_fim1` varchar(10) DEFAULT NULL,
  `atendimento_hora_ini2` varchar(10) DEFAULT NULL,
  `atendimento_hora_fim2` varchar(10) DEFAULT NULL,
  `MSG_LOJA_FECHADA` text DEFAULT NULL,
  `preco_pizza` varchar(50) DEFAULT NULL,
  `qrcodepix_chave` varchar(50) DEFAULT NULL,
  `qrcodepix_beneficiario` varchar(100) DEFAULT NULL,
  `qrcodepix_cidade` varchar(100) DEFAULT NULL,
  `empresa_complemento` varchar(255) DEFAULT NULL,
  `empresa_uf` varchar(10) DEFAULT NULL,
  `mesas_em_aberto` decimal(10,2) DEFAULT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

INSERT INTO app_parametros (id, movimento_aberto, loja_em_pausa, cd_pedido, cd_desc) VALUES (1, 1, 0, 0, 0);

CREATE TABLE app_site_clientetemp (
  `Id` int(11) NOT NULL AUTO_INCREMENT,
  `mac` int(11) DEFAULT 0,
  `nome` varchar(255) DEFAULT NULL,
  `rua` varchar(255) DEFAULT NULL,
  `numero` varchar(255) DEFAULT NULL,
  `bairro` varchar(255) DEFAULT NULL,
  `complemento` varchar(255) DEFAULT NULL,
  `ponto_referencia` varchar(255) DEFAULT NULL,
  `telefone` varchar(255) DEFAULT NULL,
  `bairro_index` int(11) DEFAULT NULL,
  `cidade` varchar(255) DEFAULT NULL,
  `com_cordenadas` int(11) DEFAULT NULL,
  `latitude` varchar(255) DEFAULT NULL,
  `longitude` varchar(255) DEFAULT NULL,
  PRIMARY KEY (`Id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE ids_conectados (`id` int(11) DEFAULT NULL, `ip` varchar(255) DEFAULT NULL) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
CREATE TABLE app_log_mac (`mac` varchar(100) DEFAULT NULL, `data` datetime DEFAULT NULL) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
