/*
 * Expands two macro lists, one for each settings file, into compile-time constants that describe
 * the keys. A caller opens the file a constant belongs to as a TIniFile and passes both to a
 * reader or a writer; a reader turns to the constant's defaults, picked by TLeitorIni, when the
 * file has no value. catalogo_ini.cpp expands the same lists a second time to gather the
 * constants' addresses, on which the search by name and the secrecy test rest. A new key therefore
 * takes one line in its list. The constants never change at run time, so what is stored lives in
 * the TIniFile alone.
 */
#pragma once
// Every key of the two workstation settings files (ini_configuracoes.ini and endereco.ini, one
// section `velkarofood`), each one named constant with its value form, the default of each kind
// of reader, and whether it holds a secret. Code reads and writes the files through these
// constants and the typed readers below, never by spelling a key: so `N_CAIXA` and `n_caixa`
// cannot become two settings, and the file's own spelling `DELIVEY_IMP_VIA_*` is written once.
//
// Readers of one key do not always agree on its default (the settings screen often shows another
// value than the routines use). The default of the ordinary readers is `padrao`; the settings
// screen's load asks for TLeitorIni::Tela; the few routines with a default of their own ask by
// their kind.
//
// Flags are compared as exact text: Ini_Ligada is true only for "1", Ini_Desligada only for "0",
// so any other text takes the other branch of the caller's test. Integer readers give the
// reader's default for a text that is not a number.
//
// Secret keys (passwords, tokens, the CSC) are marked: their values never go into a log, a
// message or a diagnostic file; Valor_Ini_Exibivel gives what may be shown instead.

#include <QString>

#include <initializer_list>
#include <span>
#include <utility>

// The functions below take it by reference, so its name is enough here; code that creates one
// needs ini_file.h. The readers take it const and the writers do not, so a routine that is given a
// const TIniFile can read settings but cannot change them through these functions.
class TIniFile;

// A third file would need more than a new enumerator: its own key list, a pair of wrapper macros,
// an address macro and a place in kTodas. Two places in catalogo_ini.cpp also assume just these
// two values: chaveBusca gives the letter 'e' to whatever is not Configuracoes, so keys of the new
// file would mix with those of Endereco, and Chave_Ini_Secreta names the files it searches one by
// one.
enum class TArquivoIni { Configuracoes, Endereco };

// The form of a key's value.
enum class TFormaIni {
    // Read with Ler_Ini, which does not trim. Codes made of digits belong here when their zeros
    // count: IDTOKEN defaults to "000001", and as an integer it would come back as 1. The same
    // holds for CST_NFe, whose "000" would shrink to 0.
    Texto,       // free text (names, paths, codes, addresses)
    // Two tests over free text leave a third state. SERV_COMANDA_ELETRONICA has an empty default,
    // so while the key is missing both Ini_Ligada and Ini_Desligada are false. Replacing one test
    // by the negation of the other therefore changes the result for an empty or odd text: with
    // "SIM" stored, Ini_Ligada is false but !Ini_Desligada is true.
    Flag,        // "1" / "0"
    // Compared through Ini_Igual, which forgives spaces at the ends but not letter case: " SIM "
    // matches "SIM", "sim" does not. Some of these words are digits, such as "1" in PAPEL_REDE or
    // "40" in IMPRESSAO_TAMANHO; they are still compared as text, so "040" is not "40".
    Palavra,     // one of a few words ("SIM"/"NAO", "FOOD"/"STORE", "IMP"/"TELA"/"IMP+TELA")
    // Read with Ler_Ini_Inteiro, in base ten, so the default "001" of N_CAIXA gives 1. Where the
    // default is empty, as in NUMERO_SERIE_NF, a missing key gives 0, the same as a stored "0"; a
    // caller that must tell them apart has to look at the text from Ler_Ini. Negative numbers pass
    // unchanged, so range checks are up to the caller.
    Inteiro,     // a whole number or an item index
    Decimal,     // an amount or rate with a decimal comma
    // The absence of a printer has two spellings. porta_imp_caixa defaults to "Nenhuma", while
    // SAT_IMPRESSORA and IMPRESSORA_PEDIDO_VENDA default to an empty text, so a test against
    // "Nenhuma" alone takes an unset SAT_IMPRESSORA for a printer with an empty name. Code that
    // handles this form in general has to check both.
    Impressora,  // a printer's name, or "Nenhuma"
};

// The kinds of reader whose default differs from the ordinary readers'.
enum class TLeitorIni {
    // Also the default argument of the reading functions and the initial value of
    // TChaveIni::outroLeitor, where it means that no other reader is set. Because of that double
    // use, Padrao_Ini rules it out before comparing with outroLeitor, so these readers end at
    // `padrao` whatever the other fields hold.
    Leitores,     // the routines that use the setting
    // Has a field of its own, padraoTela, so a key may carry a default for the screen and still
    // name another special reader. With HABILITAR_CAMPO_UNITARIO_PEDIDO missing, Ini_Ligada is
    // true for the screen ("1") and false for the ordinary readers ("0"). Once the key is stored,
    // both get the stored text and the difference is gone.
    Tela,         // the settings screen's load
    // Changes the answer for two keys while they are missing. NUMERO_SERIE_NFCe read as an integer
    // gives 1 for this reader but 0 for the others, whose default is empty, and
    // CONTINGENCIA_MOTIVO gives a ready sentence instead of an empty text. Code that issues has to
    // pass this value explicitly, as leaving the argument out selects Leitores.
    EmissaoNFCe,  // NFC-e issuing
    // Named by the five NFCE_IMPRESSAO_ keys, in the order width, top, bottom, left, right: 302,
    // 5, 5, 2, 8 here against 305, 8, 8, 0, 5 for the ordinary readers. A value stored in the file
    // applies to both kinds, so setting one of these keys for one print-out changes the other as
    // well.
    ReciboSat,    // the SAT receipt set-up
    // Gives "000" for a missing CST_NFe where the others get an empty text. Asking with it for a
    // key that names no other reader does no harm: CST_NFCE has outroLeitor at Leitores, the
    // comparison in Padrao_Ini fails, and the ordinary empty default comes back.
    ItemNFe,      // the NF-e screen's item entry
};

// An aggregate that the macros below fill by position, so a field inserted or moved here has to be
// matched in both of them. It holds plain pointers to string literals, which allows constexpr
// constants that own nothing and need no construction at start-up; a QString member would end
// that. The constants are inline variables, one object each for the whole program, so the pointer
// that Buscar_Chave_Ini returns for N_CAIXA equals &kIni_N_CAIXA.
struct TChaveIni {
    // Made from the macro argument and handed to TIniFile exactly so, for reading and for writing;
    // it is converted as Latin-1, so keep it to plain ASCII. Changing the spelling in a list,
    // beyond letter case, cuts off the values that existing files hold under the old one, and
    // their readers fall back to defaults. The final underscore of PC_RECEBE_PEDIDO_APP_ belongs
    // to the key.
    const char *nome;  // as spelled in the file (keys are case-insensitive)
    // Serves the search by name. The readers and writers do not compare it with the TIniFile they
    // receive: reading kEnd_servidor_host from the configuration file just looks for servidor_host
    // there and, not finding it, gives the default with no sign of the mix-up. Pairing the
    // constant with its file is the caller's duty.
    TArquivoIni arquivo;
    // Tells which reader suits the key, but the readers do not enforce it. Ini_Ligada accepts a
    // Palavra key and simply compares its text with "1", and Gravar_Ini stores whatever text it is
    // given, so changing the form in a list does not change how existing callers treat the value.
    TFormaIni forma;
    // The last resort for each kind of reader: one without a default of its own for the key ends
    // here. An empty text is a real default and is returned as such. It is decoded as UTF-8
    // because some defaults carry accents, such as "ACRÉSCIMO" in TX_NFCE_DESC, so the source has
    // to keep that encoding.
    const char *padrao;      // the ordinary readers' default (UTF-8)
    // nullptr and "" are different here. IDTOKEN has "", so the screen shows an empty field while
    // the routines work with "000001"; SAT_DLL does the same with its path. With nullptr, as in
    // N_CAIXA, the screen would get the "001" of the others. Writing "" to mean "the same" would
    // blank the field on the screen.
    const char *padraoTela;  // the settings screen's, or nullptr when the same
    // Has no effect on reading or writing: Ler_Ini returns the plain text of a secret key and
    // Gravar_Ini stores it unchanged. It counts only where code asks through Valor_Ini_Exibivel or
    // Chave_Ini_Secreta before showing a value, so a new password or token needs true as the fifth
    // argument of its line in the list.
    bool secreta;
    // There is room for one such reader per key. K lines leave it at Leitores, which Padrao_Ini
    // never treats as a special reader. If two routines ever needed different defaults of their
    // own for the same key, this pair of fields would have to become a list, and the test in
    // Padrao_Ini a search through it.
    TLeitorIni outroLeitor = TLeitorIni::Leitores;  // a reader with a default of its own
    // Counts only for the reader named in outroLeitor, and nullptr sends even that one back to
    // `padrao`. For integers it also replaces a text that does not parse: with
    // NFCE_IMPRESSAO_LarguraBobina stored as "abc", Ler_Ini_Inteiro gives 302 to ReciboSat and 305
    // to the ordinary readers.
    const char *padraoOutro = nullptr;
};

// K(name, form, readers' default, screen's default or nullptr, secret)
// KX(name, form, readers' default, screen's default or nullptr, secret, other reader, its default)
// The maker's private credentials default to empty.
#define VELKARO_CHAVES_CONFIGURACOES(K, KX)                                                            \
    /* tab "Principal" */                                                                              \
    K(NOME_CAIXA, Texto, "", nullptr, false)                                                           \
    K(N_CAIXA, Inteiro, "001", nullptr, false)                                                         \
    K(DELIVERY_FOCOINICIAL, Palavra, "DELIVERY_NOME", nullptr, false)                                  \
    K(IMPRIMIR_DESCRICAO_PRODUTOS, Flag, "0", nullptr, false)                                          \
    K(merchant_ID, Texto, "", nullptr, false)                                                          \
    K(CONFIRMAR_IFOOD_AUTO, Flag, "0", nullptr, false)                                                 \
    K(DELIVERY_DESATIVAR_IFOOD, Flag, "0", "1", false)                                                 \
    K(authorizationCode, Texto, "", nullptr, true)                                                     \
    K(MODO_PDV, Flag, "0", nullptr, false)                                                             \
    K(OCULTAR_ORCAMENTO, Flag, "1", nullptr, false)                                                    \
    K(PIX_CHAVE, Texto, "", nullptr, false)                                                            \
    K(PIX_BENEFICIARIO, Texto, "", nullptr, false)                                                     \
    K(PIX_BENEFICIARIO_COMPLETO, Texto, "", nullptr, false)                                            \
    K(PIX_CIDADE, Texto, "", nullptr, false)                                                           \
    K(ESTOQUE_NEGATIVO, Flag, "1", nullptr, false)                                                     \
    K(NOVIDADES, Flag, "0", nullptr, false)                                                            \
    K(MANUAIS_E_VIDEOS, Flag, "0", nullptr, false)                                                     \
    /* tab "App" */                                                                                    \
    K(valor_max_bromilde, Decimal, "0", nullptr, false)                                                \
    K(pasta_imagens, Texto, "imagens", nullptr, false)                                                 \
    K(total_itens_porlinha_monitor, Inteiro, "3", nullptr, false)                                      \
    K(monitor_pedido_em_atraso, Inteiro, "10", nullptr, false)                                         \
    K(PRECOAPP_IGUAL_VENDA, Flag, "1", nullptr, false)                                                 \
    K(PC_RECEBE_PEDIDO_APP_, Flag, "0", nullptr, false)                                                \
    K(SINCRONIZAR_ESTOQUE_NUVEM, Flag, "0", nullptr, false)                                            \
    K(CONFIRMAR_PEDIDO_APP_AUTO, Flag, "0", nullptr, false)                                            \
    K(FORCAR_IMG115, Flag, "0", nullptr, false)                                                        \
    K(ABRIR_CAD_CLIENTE_NUMERO_N_CAD, Flag, "0", nullptr, false)                                       \
    /* tab "NF-e / NFC-e / S@T" */                                                                     \
    K(TOKEN, Texto, "", nullptr, true)                                                                 \
    K(IDTOKEN, Texto, "000001", "", false)                                                             \
    K(SAT_IMPRESSORA, Impressora, "", nullptr, false)                                                  \
    KX(NUMERO_SERIE_NFCe, Inteiro, "", nullptr, false, EmissaoNFCe, "1")                               \
    K(SAT_PREVIEW, Flag, "0", "1", false)                                                              \
    K(SOMENTE_1ENTER_CPF, Flag, "0", nullptr, false)                                                   \
    K(NFCE_SEM_LOGOMARCA, Flag, "1", nullptr, false)                                                   \
    K(NUMERO_SERIE_NF, Inteiro, "", nullptr, false)                                                    \
    K(NFE_SEM_LOGOMARCA, Flag, "1", nullptr, false)                                                    \
    K(SIMPLES_NACIONAL, Palavra, "NAO", nullptr, false)                                                \
    K(CFOP, Texto, "", nullptr, false)                                                                 \
    K(CFOP_NFe, Texto, "", nullptr, false)                                                             \
    K(CST_NFCE, Texto, "", nullptr, false)                                                             \
    KX(CST_NFe, Texto, "", nullptr, false, ItemNFe, "000")                                             \
    K(HABILITAR_MODULO_NFE, Inteiro, "0", nullptr, false)                                              \
    K(SERIE_CERTIFICADO, Texto, "", nullptr, false)                                                    \
    K(AMBIENTE, Inteiro, "0", nullptr, false)                                                          \
    K(MODO_CONTINGENCIA_ATIVO, Flag, "0", nullptr, false)                                              \
    K(XML_EMAIL1, Texto, "", nullptr, false)                                                           \
    K(XML_EMAIL2, Texto, "", nullptr, false)                                                           \
    K(cnpj_terceiro1, Texto, "", nullptr, false)                                                       \
    K(cnpj_terceiro2, Texto, "", nullptr, false)                                                       \
    K(email_da_empresa, Texto, "", nullptr, false)                                                     \
    K(EMAIL_REMETENTE, Texto, "", nullptr, false)                                                      \
    K(EMAIL_NOME_TITULO, Texto, "", nullptr, false)                                                    \
    K(EMAIL_SMTP, Texto, "", nullptr, false)                                                           \
    K(EMAIL_PORTA_SMTP, Inteiro, "", nullptr, false)                                                   \
    K(EMAIL_SENHA_EMAIL, Texto, "", nullptr, true)                                                     \
    K(EMAIL_AUTENTICAR_TSL, Flag, "0", nullptr, false)                                                 \
    K(EMAIL_AUTENTICAR_SSL, Flag, "0", nullptr, false)                                                 \
    K(EMAIL_ENVIAR_NFE_CLIENTE, Flag, "0", nullptr, false)                                             \
    /* tab "Configuração S@T" */                                                                       \
    K(SAT_CODIGO_ATIVACAO, Texto, "", nullptr, true)                                                   \
    K(SAT_VERSAO, Texto, "", nullptr, false)                                                           \
    K(SAT_ASSINATURA, Texto, "", nullptr, false)                                                       \
    K(SAT_MODELO, Inteiro, "0", nullptr, false)                                                        \
    K(SAT_DLL, Texto, "C:\\SAT\\SAT.DLL", "", false)                                                   \
    /* tab "Mesas / Balcão / Comanda" */                                                               \
    K(GARCOM_MESA, Palavra, "CODIGO", nullptr, false)                                                  \
    K(LABEL_MESAS, Flag, "1", nullptr, false)                                                          \
    K(IMP_AUTOMATICAMENTE_CI, Flag, "1", nullptr, false)                                               \
    K(SOLICITAR_CLIENTE_MESA, Flag, "0", nullptr, false)                                               \
    K(SOLICITAR_CLIENTE_COMANDA, Flag, "0", nullptr, false)                                            \
    K(SOLICITAR_N_COMANDA_EM_MESAS, Flag, "0", nullptr, false)                                         \
    K(COMPLEMENTO_AUTO_COMANDA, Flag, "0", nullptr, false)                                             \
    K(SOLICITAR_VENDEDOR, Flag, "0", nullptr, false)                                                   \
    K(LANCAMENTO_SEM_GARCOM, Flag, "0", nullptr, false)                                                \
    K(IMPRIMIR_SENHA_BALCAO, Flag, "0", nullptr, false)                                                \
    K(LANCAR_PRODUTO_NO_ENTER_PDV, Inteiro, "0", nullptr, false)                                       \
    /* tabs "Logomarca" and "Financeiro" */                                                            \
    K(IMG_PDV_ESTICADO, Flag, "0", nullptr, false)                                                     \
    K(40COL_ENTER_TELEFONE, Flag, "1", nullptr, false)                                                 \
    K(op_exibir_msg_xml, Flag, "1", nullptr, false)                                                    \
    /* tab "Banco de dados e Outros" */                                                                \
    K(backup_dia1, Palavra, "", nullptr, false)                                                        \
    K(backup_dia2, Palavra, "", nullptr, false)                                                        \
    K(preco_pizza, Palavra, "por_tamanho", nullptr, false)                                             \
    K(CAD_CLIENTE_BAIRRO_CADASTRADO, Flag, "1", nullptr, false)                                        \
    K(SOFTWARE, Palavra, "FOOD", nullptr, false)                                                       \
    K(SERV_COMANDA_ELETRONICA, Flag, "", nullptr, false)                                               \
    K(HABILITAR_CAMPO_UNITARIO_PDV, Flag, "0", nullptr, false)                                         \
    K(HABILITAR_CAMPO_UNITARIO_ORCAMENTO, Flag, "0", "1", false)                                       \
    K(HABILITAR_CAMPO_UNITARIO_PEDIDO, Flag, "0", "1", false)                                          \
    K(HABILITAR_CAMPO_UNITARIO_NFE, Flag, "0", "1", false)                                             \
    K(HABILITAR_UNITARIO_MESAS, Flag, "0", nullptr, false)                                             \
    K(HABILITAR_UNITARIO_DELIVERY, Flag, "0", nullptr, false)                                          \
    K(PEDIR_QUANTOS_SABORES, Flag, "0", nullptr, false)                                                \
    /* tab "Dispositivos" */                                                                           \
    K(GAVETA_MODELO, Palavra, "OUTRA", "Nenhuma", false)                                               \
    K(GAVETA_PORTA, Texto, "", nullptr, false)                                                         \
    K(PESAVEL_INICIAL, Inteiro, "0", "2", false)                                                       \
    K(PESAVEL_TAMANHO, Inteiro, "0", "4", false)                                                       \
    K(PESAVEL_ARREDONDAR, Flag, "1", nullptr, false)                                                   \
    K(BALANCA, Inteiro, "0", nullptr, false)                                                           \
    K(PORTA_BALANCA, Texto, "", nullptr, false)                                                        \
    K(rgBaudRate, Inteiro, "0", nullptr, false)                                                        \
    K(rgDataBits, Inteiro, "0", nullptr, false)                                                        \
    K(rgParidade, Inteiro, "0", nullptr, false)                                                        \
    K(HandShaking, Inteiro, "0", nullptr, false)                                                       \
    K(StopBits, Inteiro, "0", nullptr, false)                                                          \
    /* tab "Impressoras" */                                                                            \
    K(porta_imp_caixa, Impressora, "Nenhuma", nullptr, false)                                          \
    K(porta_imp_delivery, Impressora, "Nenhuma", nullptr, false)                                       \
    K(porta_imp_cozinha, Impressora, "Nenhuma", nullptr, false)                                        \
    K(porta_imp_chapa, Impressora, "Nenhuma", nullptr, false)                                          \
    K(porta_imp_bebidas, Impressora, "Nenhuma", nullptr, false)                                        \
    K(porta_imp_churrasco, Impressora, "Nenhuma", nullptr, false)                                      \
    K(porta_imp_lanche, Impressora, "Nenhuma", nullptr, false)                                         \
    K(porta_pizza, Impressora, "Nenhuma", nullptr, false)                                              \
    K(porta_imp_aux1_e_2, Impressora, "Nenhuma", nullptr, false)                                       \
    K(dupla1_porta2, Impressora, "Nenhuma", nullptr, false)                                            \
    K(porta_imp_aux3_e_4, Impressora, "Nenhuma", nullptr, false)                                       \
    K(dupla2_porta2, Impressora, "Nenhuma", nullptr, false)                                            \
    K(porta_cancelamento, Impressora, "Nenhuma", nullptr, false)                                       \
    K(DESTINO_IMPRESSAO_40COL, Palavra, "IMP+TELA", nullptr, false)                                    \
    K(IMPRESSAO_TAMANHO, Palavra, "40", nullptr, false)                                                \
    K(PERGUNTAR_IMPRIMIR, Flag, "0", nullptr, false)                                                   \
    K(OUTROS_RELATORIOS_80MM, Flag, "0", nullptr, false)                                               \
    K(DESATIVAR_IMPRESSAO_CI_PDV, Flag, "1", nullptr, false)                                           \
    K(DESATIVAR_IMPRESSAO_CI_COMANDA, Flag, "0", nullptr, false)                                       \
    K(2VIAS_DELIVERY, Flag, "0", nullptr, false)                                                       \
    K(DELIVEY_IMP_VIA_PRODUCAO, Flag, "1", nullptr, false)                                             \
    K(DELIVEY_IMP_VIA_CAIXA, Flag, "1", nullptr, false)                                                \
    /* written by other screens and routines */                                                        \
    K(IFOOD_TIPO, Palavra, "C", nullptr, false)                                                        \
    K(userCode, Texto, "", nullptr, false)                                                             \
    K(authorizationCodeVerifier, Texto, "", nullptr, true)                                             \
    K(verificationUrlComplete, Texto, "", nullptr, false)                                              \
    K(accessToken, Texto, "", nullptr, true)                                                           \
    K(refreshToken, Texto, "", nullptr, true)                                                          \
    K(orc_tipo_imp, Palavra, "0", nullptr, false)                                                      \
    KX(CONTINGENCIA_MOTIVO, Texto, "", nullptr, false, EmissaoNFCe, "Falta de comunicação com internet") \
    K(caminho_banco, Texto, "banco.fdb", nullptr, false)                                               \
    K(ip_servidor, Texto, "127.0.0.1", nullptr, false)                                                 \
    K(compilacao_atual_food, Texto, "0", nullptr, false)                                               \
    K(compilacao_atual_store, Texto, "0", nullptr, false)                                              \
    K(NAO_DESEJA_ATUALIZAR_COMPILACAO, Texto, "0", nullptr, false)                                     \
    K(servidor1_ftp, Texto, "", nullptr, false)                                                        \
    K(servidor2_ftp, Texto, "", nullptr, false)                                                        \
    K(C, Texto, "", nullptr, false)                                                                    \
    K(D, Texto, "", nullptr, false)                                                                    \
    K(E, Texto, "", nullptr, false)                                                                    \
    K(F, Texto, "", nullptr, false)                                                                    \
    /* set by hand or left at their defaults */                                                        \
    K(ftp_endereco_HOST, Texto, "", nullptr, false)                                                    \
    K(ftp_endereco_PORT, Inteiro, "21", nullptr, false)                                                \
    K(ftp_endereco_USER, Texto, "", nullptr, false)                                                    \
    K(ftp_endereco_PASS, Texto, "", nullptr, true)                                                     \
    K(SENHA_CERTIFICADO, Texto, "", nullptr, true)                                                     \
    K(SAT_ATIVAR_AUTO, Flag, "0", nullptr, false)                                                      \
    K(SAT_MODO_EMULADOR, Flag, "0", nullptr, false)                                                    \
    K(SUPORTE_NOME, Texto, "", nullptr, false)                                                         \
    K(SUPORTE_TELEFONE, Texto, "", nullptr, false)                                                     \
    K(DESATIVAR_ATU_AUTO_, Flag, "0", nullptr, false)                                                  \
    K(DEBUG1, Flag, "0", nullptr, false)                                                               \
    K(DEBUG2, Flag, "0", nullptr, false)                                                               \
    K(FECHAR_MOVIMENTO_CONTINGENCIA, Flag, "0", nullptr, false)                                        \
    K(IFOOD_HOMOLOGACAO, Flag, "0", nullptr, false)                                                    \
    K(clienteID, Texto, "", nullptr, false)                                                            \
    K(clientSecret, Texto, "", nullptr, true)                                                          \
    K(agrupar_itens_comanda_eletronicao, Flag, "0", nullptr, false)                                    \
    K(FONTE_ENDERECO, Inteiro, "10", nullptr, false)                                                   \
    K(monitor_modelo_halmor, Flag, "0", nullptr, false)                                                \
    K(MONITOR_PRODUCAO_MESA, Flag, "1", nullptr, false)                                                \
    K(MONITOR_PRODUCAO_COMANDA, Flag, "1", nullptr, false)                                             \
    K(MONITOR_PRODUCAO_PDV, Flag, "1", nullptr, false)                                                 \
    K(MONITOR_PRODUCAO_DELIVERY, Flag, "1", nullptr, false)                                            \
    K(DELETAR_COUVERT_TRANSF_MESA, Flag, "0", nullptr, false)                                          \
    K(FRASE_EMPRESA, Texto, "", nullptr, false)                                                        \
    K(PIZZA_COBRAR_TX_SERVICO, Flag, "1", nullptr, false)                                              \
    K(DELIVERY_MANUAL_INTEGRADO_COM_ENTREGADOR, Flag, "1", nullptr, false)                             \
    K(JSON_COM_TRATAMENTO, Flag, "1", nullptr, false)                                                  \
    K(DEBUG_POLLING, Flag, "0", nullptr, false)                                                        \
    K(FOCUS_SEMPRE_EDIT, Flag, "0", nullptr, false)                                                    \
    K(mostrar_menu_promocoes, Flag, "0", nullptr, false)                                               \
    K(tam_img_x, Inteiro, "400", nullptr, false)                                                       \
    K(tam_img_y, Inteiro, "400", nullptr, false)                                                       \
    K(NUMERO_ITEM_NFE, Flag, "0", nullptr, false)                                                      \
    K(CNPJ_CONTADOR, Texto, "", nullptr, false)                                                        \
    K(cnpj_terceiro3, Texto, "", nullptr, false)                                                       \
    K(CEST, Texto, "", nullptr, false)                                                                 \
    K(FCP, Flag, "1", nullptr, false)                                                                  \
    K(vICMSSTRet, Decimal, "1", nullptr, false)                                                        \
    K(vICMSSTDest, Decimal, "1", nullptr, false)                                                       \
    K(ICMS_UF_DEST, Decimal, "18", nullptr, false)                                                     \
    K(ICMS_INTER, Decimal, "60", nullptr, false)                                                       \
    K(RESP_TEC_CNPJ, Texto, "", nullptr, false)                                                        \
    K(RESP_TEC_CONTATO, Texto, "", nullptr, false)                                                     \
    K(RESP_TEC_EMAIL, Texto, "", nullptr, false)                                                       \
    K(RESP_TEC_FONE, Texto, "", nullptr, false)                                                        \
    K(COUVERT_DESC, Texto, "COUVERT", nullptr, false)                                                  \
    K(COUVERT_NCM, Texto, "23099090", nullptr, false)                                                  \
    K(COUVERT_CFOP, Texto, "5102", nullptr, false)                                                     \
    K(TX_NFCE_DESC, Texto, "ACRÉSCIMO", nullptr, false)                                                \
    K(TX_NFCE_NCM, Texto, "23099090", nullptr, false)                                                  \
    K(TX_NFCE_CFOP, Texto, "5102", nullptr, false)                                                     \
    K(TX_NFCE_UN, Texto, "UN", nullptr, false)                                                         \
    K(TX_NFCE_CEST, Texto, "", nullptr, false)                                                         \
    K(PIZZA_NCM, Texto, "99999999", nullptr, false)                                                    \
    K(PIZZA_CFOP, Texto, "5102", nullptr, false)                                                       \
    K(PIZZA_CST, Texto, "102", nullptr, false)                                                         \
    K(ARREDONDAR_TOTAL_CUPOM, Palavra, "NAO", nullptr, false)                                          \
    K(DEBUG, Palavra, "NAO", nullptr, false)                                                           \
    K(DEBUG_NFCE1, Flag, "0", nullptr, false)                                                          \
    KX(NFCE_IMPRESSAO_LarguraBobina, Inteiro, "305", nullptr, false, ReciboSat, "302")                 \
    KX(NFCE_IMPRESSAO_Topo, Inteiro, "8", nullptr, false, ReciboSat, "5")                              \
    KX(NFCE_IMPRESSAO_Fundo, Inteiro, "8", nullptr, false, ReciboSat, "5")                             \
    KX(NFCE_IMPRESSAO_Esquerda, Inteiro, "0", nullptr, false, ReciboSat, "2")                          \
    KX(NFCE_IMPRESSAO_Direita, Inteiro, "5", nullptr, false, ReciboSat, "8")                           \
    K(NFE_IMPRESSAO_Esquerda, Decimal, "0,7", nullptr, false)                                          \
    K(NFE_IMPRESSAO_Direita, Decimal, "0,7", nullptr, false)                                           \
    K(SALVAR_PDF, Flag, "1", nullptr, false)                                                           \
    K(PASTA_SALVAR_PDF, Texto, "", nullptr, false)                                                     \
    K(PASTA_TOLEDO, Texto, "", nullptr, false)                                                         \
    K(PASTA_FILIZOLA, Texto, "", nullptr, false)                                                       \
    K(CMD, Flag, "0", nullptr, false)                                                                  \
    /* added by this program: database login, network role, cloud mode, backups, certificates */      \
    K(usuario_banco, Texto, "SYSDBA", nullptr, false)                                                  \
    K(senha_banco, Texto, "masterkey", nullptr, true)                                                  \
    K(PAPEL_REDE, Palavra, "1", nullptr, false)                                                        \
    K(alias_banco, Texto, "velkarofood", nullptr, false)                                               \
    K(arquivo_alias_firebird, Texto, "/etc/firebird/3.0/databases.conf", nullptr, false)               \
    K(NIVEL_REPLICACAO, Inteiro, "", nullptr, false)                                                   \
    K(IMPRESSORA_PEDIDO_VENDA, Impressora, "", nullptr, false)                                         \
    K(backup_senha_arquivo, Texto, "", nullptr, true)                                                  \
    K(backup_endereco_WEB, Texto, "", nullptr, false)                                                  \
    K(backup_empresa, Texto, "", nullptr, false)                                                       \
    K(backup_mysql_host, Texto, "", nullptr, false)                                                    \
    K(backup_mysql_porta, Inteiro, "3306", nullptr, false)                                             \
    K(backup_mysql_usuario, Texto, "", nullptr, false)                                                 \
    K(backup_mysql_senha, Texto, "", nullptr, true)                                                    \
    K(backup_mysql_banco, Texto, "", nullptr, false)                                                   \
    K(SAT_CNPJ_SOFTWARE_HOUSE, Texto, "16716114000172", nullptr, false)                                \
    K(PASTA_CERTIFICADOS, Texto, "", nullptr, false)                                                   \
    K(ARQUIVO_CA_HTTPS, Texto, "", nullptr, false)                                                     \
    K(IFOOD_URL_BASE, Texto, "https://merchant-api.ifood.com.br", nullptr, false)                      \
    K(IFOOD_CLIENTE_ID_PRODUCAO, Texto, "", nullptr, false)                                            \
    K(IFOOD_CLIENT_SECRET_PRODUCAO, Texto, "", nullptr, true)                                          \
    K(IFOOD_CLIENTE_ID_HOMOLOGACAO, Texto, "", nullptr, false)                                         \
    K(IFOOD_CLIENT_SECRET_HOMOLOGACAO, Texto, "", nullptr, true)                                       \
    K(SITE_INTERNET, Texto, "https://www.google.com", nullptr, false)                                  \
    /* access codes of the settings screen's maintenance tools; empty: the tool is not available */   \
    K(SENHA_MANUTENCAO, Texto, "", nullptr, true)                                                      \
    K(SENHA_EXCLUIR_PRODUTOS, Texto, "", nullptr, true)                                                \
    K(SENHA_EXCLUIR_CLIENTES, Texto, "", nullptr, true)                                                \
    K(SENHA_QRCODE_CAIXA, Texto, "", nullptr, true)                                                    \
    K(SENHA_MIGRACAO, Texto, "", nullptr, true)                                                        \
    /* sources of the data migration from other restaurant systems */                                \
    K(MIGRACAO_MYSQL_HOST, Texto, "", nullptr, false)                                                  \
    K(MIGRACAO_MYSQL_PORTA, Inteiro, "", nullptr, false)                                               \
    K(MIGRACAO_MYSQL_BANCO, Texto, "", nullptr, false)                                                 \
    K(MIGRACAO_MYSQL_USUARIO, Texto, "", nullptr, false)                                               \
    K(MIGRACAO_MYSQL_SENHA, Texto, "", nullptr, true)                                                  \
    K(MIGRACAO_PLANILHA_CLIENTES, Texto, "", nullptr, false)                                           \
    K(MIGRACAO_FIREBIRD_ARQUIVO, Texto, "", nullptr, false)                                            \
    K(MIGRACAO_FIREBIRD_USUARIO, Texto, "", nullptr, false)                                            \
    K(MIGRACAO_FIREBIRD_SENHA, Texto, "", nullptr, true)

// endereco.ini: the cloud database and the maker's update record.
#define VELKARO_CHAVES_ENDERECO(K, KX)                                                                 \
    K(servidor_host, Texto, "", nullptr, false)                                                        \
    K(servidor_host_porta, Inteiro, "", nullptr, false)                                                \
    K(servidor_usuario, Texto, "", nullptr, false)                                                     \
    K(servidor_senha, Texto, "", nullptr, true)                                                        \
    K(servidor_banco, Texto, "", nullptr, false)                                                       \
    K(atualizacao_host, Texto, "", nullptr, false)                                                     \
    K(atualizacao_porta, Inteiro, "3306", nullptr, false)                                              \
    K(atualizacao_usuario, Texto, "", nullptr, false)                                                  \
    K(atualizacao_senha, Texto, "", nullptr, true)                                                     \
    K(atualizacao_banco, Texto, "", nullptr, false)

// Defines one constant from a K line. K(N_CAIXA, Inteiro, "001", nullptr, false) ends as
// kIni_N_CAIXA{"N_CAIXA", TArquivoIni::Configuracoes, TFormaIni::Inteiro, "001", nullptr, false},
// with the last two fields at their initial values. Pasting the prefix is also what makes keys
// such as 2VIAS_DELIVERY possible, since a C++ name cannot begin with a digit. "inline" lets each
// source file that includes the header share the same object.
#define VELKARO_CHAVE_INI_(arq, prefixo, nome, forma, padrao, tela, secreta)                            \
    inline constexpr TChaveIni prefixo##nome{#nome, TArquivoIni::arq, TFormaIni::forma, padrao, tela, secreta};
// The same for a KX line, with the last two fields filled in. KX(CST_NFe, Texto, "", nullptr,
// false, ItemNFe, "000") ends as kIni_CST_NFe with outroLeitor TLeitorIni::ItemNFe and padraoOutro
// "000". The reader is written without its enum name in the list because the macro adds
// TLeitorIni:: itself, as it does for the file and the form.
#define VELKARO_CHAVE_INI_X_(arq, prefixo, nome, forma, padrao, tela, secreta, leitor, outro)           \
    inline constexpr TChaveIni prefixo##nome{#nome, TArquivoIni::arq, TFormaIni::forma, padrao, tela, secreta, \
                                             TLeitorIni::leitor, outro};
// The lists do not say which file they describe; this layer adds the file and the prefix in front
// of the line's own arguments. Passing through __VA_ARGS__ expands macros in those arguments
// before the name is turned into text, so a key must not share its name with a macro in force
// where this header is included: a DEBUG defined as 1 would yield kIni_1 with the name "1".
#define VELKARO_CHAVE_CFG_(...) VELKARO_CHAVE_INI_(Configuracoes, kIni_, __VA_ARGS__)
// Takes the seven arguments of a KX line and, with the two added here, supplies the nine that
// VELKARO_CHAVE_INI_X_ expects. A KX line that lacks its reader or its default therefore stops the
// build instead of giving a half-filled constant.
#define VELKARO_CHAVE_CFG_X_(...) VELKARO_CHAVE_INI_X_(Configuracoes, kIni_, __VA_ARGS__)
// The kEnd_ prefix keeps the constants of the two files apart, so both could hold a key of the
// same name without a clash in C++. VELKARO_ENDERECO_END_ in catalogo_ini.cpp pastes the same
// prefix when it takes the addresses, so the two have to change together.
#define VELKARO_CHAVE_END_(...) VELKARO_CHAVE_INI_(Endereco, kEnd_, __VA_ARGS__)
// VELKARO_CHAVES_ENDERECO takes two macros, as the other list does, and this one is handed in as
// its KX. A key of endereco.ini can thus get a reader with its own default by changing its line
// from K to KX and adding the two arguments, with no change to the macros.
#define VELKARO_CHAVE_END_X_(...) VELKARO_CHAVE_INI_X_(Endereco, kEnd_, __VA_ARGS__)

// kIni_<key> for ini_configuracoes.ini (kIni_N_CAIXA, kIni_2VIAS_DELIVERY), kEnd_<key> for
// endereco.ini (kEnd_servidor_host).
VELKARO_CHAVES_CONFIGURACOES(VELKARO_CHAVE_CFG_, VELKARO_CHAVE_CFG_X_)
VELKARO_CHAVES_ENDERECO(VELKARO_CHAVE_END_, VELKARO_CHAVE_END_X_)

// Every key of both files, in the order above.
std::span<const TChaveIni *const> Catalogo_Ini();
// The catalogue's entry for a key of that file, whatever its letter case; nullptr for a key the
// program does not know (a companion program's, or one typed by hand).
const TChaveIni *Buscar_Chave_Ini(TArquivoIni arquivo, const QString &nome);

// The default of that kind of reader.
QString Padrao_Ini(const TChaveIni &chave, TLeitorIni leitor = TLeitorIni::Leitores);

// The key's text, or the reader's default when the key (or the file) is missing.
QString Ler_Ini(const TIniFile &ini, const TChaveIni &chave, TLeitorIni leitor = TLeitorIni::Leitores);
// For the few readers whose default is worked out at run time (a path under the program folder).
QString Ler_Ini_Ou(const TIniFile &ini, const TChaveIni &chave, const QString &padrao);
// True only for the text "1" ("0" for Ini_Desligada); the reader's default when missing.
bool Ini_Ligada(const TIniFile &ini, const TChaveIni &chave, TLeitorIni leitor = TLeitorIni::Leitores);
// The test for something that stays on unless it was expressly turned off. For FCP, whose default
// is "1", a missing key gives false and a stored "0" gives true. Unlike Ini_Igual it does not
// trim, so a space left around the digit in the text that ReadString returns makes this test
// false, and Ini_Ligada too.
bool Ini_Desligada(const TIniFile &ini, const TChaveIni &chave, TLeitorIni leitor = TLeitorIni::Leitores);
// The trimmed text is exactly `palavra` ("SIM", "FOOD", "IMP+TELA").
bool Ini_Igual(const TIniFile &ini, const TChaveIni &chave, const QString &palavra,
               TLeitorIni leitor = TLeitorIni::Leitores);
// The whole number; the reader's default (0 when that is empty) for a missing key or a text that
// is not a number.
int Ler_Ini_Inteiro(const TIniFile &ini, const TChaveIni &chave, TLeitorIni leitor = TLeitorIni::Leitores);

// Writes reach the file at once; false when it could not be written.
bool Gravar_Ini(TIniFile &ini, const TChaveIni &chave, const QString &valor);
// Several keys in one write of the file.
bool Gravar_Ini(TIniFile &ini, std::initializer_list<std::pair<const TChaveIni *, QString>> valores);
// Writes exactly the "1" or "0" that Ini_Ligada and Ini_Desligada compare with, so a flag saved
// here reads back the same for each kind of reader. It does not suit the yes/no keys kept as
// words: SIMPLES_NACIONAL would hold "1", which Ini_Igual does not take for "SIM".
bool Gravar_Ini_Flag(TIniFile &ini, const TChaveIni &chave, bool ligada);
// Writes plain decimal digits, with no padding or thousands separator, which Ler_Ini_Inteiro reads
// back unchanged. Leading zeros are lost on the way: N_CAIXA read from "001" gives 1 and is saved
// as "1", so code that needs the padded text has to store it with Gravar_Ini.
bool Gravar_Ini_Inteiro(TIniFile &ini, const TChaveIni &chave, int valor);

// What a log, a message or a diagnostic file may show of a key's value: the value itself, or a
// mask for a secret key (also for a key of either file that only differs in letter case).
QString Valor_Ini_Exibivel(const TChaveIni &chave, const QString &valor);
// For callers that have only a name and do not know its file: both files are searched, and one
// secret entry is enough for true. "Servidor_Senha" is not found among the configuration keys but
// is in endereco.ini, so the answer is true. A name the catalogue does not know gives false, the
// same as a known key that is not secret; Buscar_Chave_Ini tells the two apart, as it returns
// nullptr for the unknown one.
bool Chave_Ini_Secreta(const QString &nome);
