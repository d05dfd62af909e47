#pragma once
// The program-wide variables of the start-up and the main window, grouped by owner. Screens and
// shared routines reach them through Variaveis(); the cloud mode and the cloud clock live with the
// record writer (Modo_Nuvem()), the settings files here.

#include "shell/comum/ini_file.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

// Program start-up: the two settings files and the maker's build numbers.
struct TVarInicio {
    std::unique_ptr<TIniFile> Ini_Configuracoes;
    std::unique_ptr<TIniFile> Ini_Endereco;
    bool Atualizacao_Pendente = false;
    bool Instalacao_Nova = false;  // the program folder held no settings and no database
    QString Compilacao_Atual_Food;
    QString Compilacao_Atual_Store;
    QString Compilacao_Nova;
    QString Servidor1_Ftp;  // repository addresses received from the update server
    QString Servidor2_Ftp;
};

// The main window's own variables.
struct TVarPrincipal {
    int Programa_Ativo = 1;
    int Confirmar_Encerramento = 1;
    QString Painel_Centro = QStringLiteral("p_centro_food");
    int Aliquota_Imposto_Padrao = 25;
    int Codigo_Provisorio = 0;
    int Cd_Empresa = 1;
    QString Hora_Padrao = QStringLiteral("00:10:00");
    QString Nome_Software = QStringLiteral("VelkaroFood");
    bool Modo_Revenda = false;
    QString Edicao_Software = QStringLiteral("VELKAROFOOD");
    QString Texto_Status;
    int Pagina_Grupo_Touch = 1;
    std::vector<int> Inicio_Pagina_Grupo;  // index = page - 1
    QString IP_Estacao;
    QString IP_Nome_Estacao;
    QString Papel_Rede = QStringLiteral("1");
    int Rede_Em_Configuracao = 0;
    int Rede_Pelo_Menu = 0;
    QString Suporte;  // text of lb_suporte
};

// The company record, loaded once at start-up.
struct TVarEmpresa {
    QString var_empresa_CNPJ;
    QString var_empresa_CNPJ_fiscal;
    QString var_empresa_IE;
    QString var_empresa_CEP;
    int var_empresa_codigo_cidade = 0;
    QString var_empresa_UF;
    QString var_empresa_cidade;
    QString var_empresa_bairro;
    QString var_empresa_logradouro;
    QString var_empresa_numero;
    QString var_empresa_complemento;
    QString var_empresa_telefone;
    QString var_empresa_fantasia;
    QString var_empresa_razao;
    QString var_empresa_inf_adicionais;
    QString var_empresa_endereco;
    QString var_empresa_endereco_completo;
    bool var_emitir_NFCe = false;
    bool SAT_Ativado = false;
};

// The business day and the cash register as this workstation last read them.
struct TVarMovimento {
    bool Movimento_Aberto = false;
    QDateTime Data_Movimento;
    QString Cd_Caixa_Atual = QStringLiteral("0");
    QString Ip_Servidor_Comanda;
};

// iFood application credentials and the authorisation state kept between runs.
struct TVarIFood {
    QString IFood_ClienteID;
    QString IFood_ClientSecret;
    QString IFood_UserCode;
    QString IFood_VerificationUrlComplete;
    QString IFood_AuthorizationCode;
    QString IFood_AuthorizationCodeVerifier;
    QString IFood_AccessToken;
    // The run's iFood state: the refresh token of the last renewal, the last answers (the raw
    // answer of the last POST, and the last one kept for display in square brackets, tokens
    // masked), the merchant's state ("OK" open, "FECHADA" when unknown or off) and whether the
    // iFood work may run (cleared for the run when a renewal is refused).
    QString IFood_RefreshToken;
    QString Resposta_Ifood;
    QString Ultima_Resposta_Ifood;
    QString Estado_Loja_Ifood;
    bool Ifood_Ativo = true;
    // The main window's iFood label text.
    QString Texto_Status_Ifood = QStringLiteral("ifood loja fechada");
};

// Devices of the main window: the scale and the SAT log.
struct TVarDispositivos {
    QString Peso_Balanca;
    bool Mostrar_Peso = false;
    QString Log_SAT;
};

struct TVariaveis {
    TVarInicio inicio;
    TVarPrincipal principal;
    TVarEmpresa empresa;
    TVarMovimento movimento;
    TVarIFood ifood;
    TVarDispositivos dispositivos;
};

TVariaveis &Variaveis();
// Back to the values of a process that has not started (tests).
void Reiniciar_Variaveis();

// The settings file objects; opened on first use when the start-up has not opened them (tests,
// tools).
TIniFile &Ini_Configuracoes();
TIniFile &Ini_Endereco();
