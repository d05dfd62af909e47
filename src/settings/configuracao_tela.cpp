/*
 * Moves the settings between their stored form (the settings file, endereco.ini, the store-wide
 * rows, the cloud record) and the texts the controls of the screen show. Static tables bind
 * control names to key constants, and small rule functions translate a stored word to a tick, a
 * button or a list position and back. The load walks those tables into a map keyed by key name,
 * and the save receives a map of the same shape. The save also needs the load's result, because
 * comparing the two is how it tells an edited box from an untouched one. Its steps run in a fixed
 * order: scale keys, checks, repairs, one write of the file, rows, then the state the running
 * program holds. A refusal or a failed file write ends it before the rows.
 */
#include "settings/configuracao_tela.h"

#include "online_orders/agendador.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/nuvem.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "shell/principal/registro_telas.h"
#include "shell/comum/mensagem_erro.h"

#include <QFile>
#include <QPrinterInfo>
#include <QSqlDatabase>

#include <iterator>

namespace {

using R = TRegraMarca;

// The rule decides what an empty or unexpected value shows, so it has to agree with how the key's
// readers take it. An empty text is unticked under Um but ticked under NaoZero, and the next save
// would make that "0" or "1" permanent.
const TMarcaTela kMarcas[] = {
    // "Principal"
    {"op_ifood_auto", &kIni_CONFIRMAR_IFOOD_AUTO, R::NaoZero},
    {"check_desativar_ifood", &kIni_DELIVERY_DESATIVAR_IFOOD, R::Um},
    {"op_modo_pdv", &kIni_MODO_PDV, R::Um},
    {"op_ocultar_orcamento", &kIni_OCULTAR_ORCAMENTO, R::Um},
    {"op_estoque_negativo", &kIni_ESTOQUE_NEGATIVO, R::Um},
    {"op_desativar_novidades", &kIni_NOVIDADES, R::NaoZero},
    {"op_desativar_manuais_e_videos", &kIni_MANUAIS_E_VIDEOS, R::NaoZero},
    // "App"
    {"op_precoapp_igual_venda", &kIni_PRECOAPP_IGUAL_VENDA, R::Um},
    {"op_recebe_pedido_app", &kIni_PC_RECEBE_PEDIDO_APP_, R::Um},
    {"op_atualizar_estoque_nuvem", &kIni_SINCRONIZAR_ESTOQUE_NUVEM, R::NaoZero},
    {"op_auto_pedidos_app", &kIni_CONFIRMAR_PEDIDO_APP_AUTO, R::NaoZero},
    {"op_redimensionar_auto", &kIni_FORCAR_IMG115, R::NaoZero},
    {"op_cad_cliente_numero_ncad", &kIni_ABRIR_CAD_CLIENTE_NUMERO_N_CAD, R::NaoZero},
    // "NF-e / NFC-e / S@T"
    {"op_sem_logomarca", &kIni_NFCE_SEM_LOGOMARCA, R::Um},
    {"op_somente_1ENTER", &kIni_SOMENTE_1ENTER_CPF, R::Um},
    {"op_nfe_sem_logomarca", &kIni_NFE_SEM_LOGOMARCA, R::Um},
    {"op_simples_nacional", &kIni_SIMPLES_NACIONAL, R::Sim},
    {"op_modo_contingencia", &kIni_MODO_CONTINGENCIA_ATIVO, R::Um},
    {"op_enviar_nfe_cliente", &kIni_EMAIL_ENVIAR_NFE_CLIENTE, R::NaoZero},
    {"email_TSL", &kIni_EMAIL_AUTENTICAR_TSL, R::NaoZero},
    {"email_ssl", &kIni_EMAIL_AUTENTICAR_SSL, R::NaoZero},
    // "Mesas / Balcão / Comanda"
    {"op_comanda_automatica_mesa", &kIni_IMP_AUTOMATICAMENTE_CI, R::Um},
    {"op_solicitar_cliente_mesa", &kIni_SOLICITAR_CLIENTE_MESA, R::NaoZero},
    {"op_solicitar_cliente_COMANDA", &kIni_SOLICITAR_CLIENTE_COMANDA, R::NaoZero},
    {"op_n_comanda_por_mesa", &kIni_SOLICITAR_N_COMANDA_EM_MESAS, R::NaoZero},
    {"op_complemento_item_comanda", &kIni_COMPLEMENTO_AUTO_COMANDA, R::NaoZero},
    {"op_solicitar_vendedor", &kIni_SOLICITAR_VENDEDOR, R::NaoZero},
    {"op_sem_garcom", &kIni_LANCAMENTO_SEM_GARCOM, R::NaoZero},
    {"op_senha_balcao", &kIni_IMPRIMIR_SENHA_BALCAO, R::NaoZero},
    {"op_registrar_pdv_enter", &kIni_LANCAR_PRODUTO_NO_ENTER_PDV, R::Um},
    // "Logomarca"
    {"op_formato_stretch", &kIni_IMG_PDV_ESTICADO, R::Um},
    {"op_telefone_abaixo", &kIni_40COL_ENTER_TELEFONE, R::Um},
    // "Financeiro"
    {"op_exibir_msg_xml", &kIni_op_exibir_msg_xml, R::Um},
    // "Banco de dados e Outros"
    {"check_bairro", &kIni_CAD_CLIENTE_BAIRRO_CADASTRADO, R::Um},
    {"op_habilitar_campo_unitario", &kIni_HABILITAR_CAMPO_UNITARIO_PDV, R::Um},
    {"op_habilitar_campo_unitario_ORCAMENTO", &kIni_HABILITAR_CAMPO_UNITARIO_ORCAMENTO, R::Um},
    {"op_habilitar_campo_unitario_PEDIDO", &kIni_HABILITAR_CAMPO_UNITARIO_PEDIDO, R::Um},
    {"op_habilitar_campo_unitario_NFE", &kIni_HABILITAR_CAMPO_UNITARIO_NFE, R::Um},
    {"op_habilitar_unitario_mesas", &kIni_HABILITAR_UNITARIO_MESAS, R::NaoZero},
    {"op_unitario_delivery", &kIni_HABILITAR_UNITARIO_DELIVERY, R::Um},
    {"op_quantos_sabores", &kIni_PEDIR_QUANTOS_SABORES, R::NaoZero},
    // "Dispositivos"
    {"op_pesavel_arredondar", &kIni_PESAVEL_ARREDONDAR, R::Um},
    // "Impressoras"
    {"op_outros_relatorios_80mm", &kIni_OUTROS_RELATORIOS_80MM, R::Um},
    {"op_desativar_CI_PDV", &kIni_DESATIVAR_IMPRESSAO_CI_PDV, R::Um},
    {"op_desativar_CI_COMANDA", &kIni_DESATIVAR_IMPRESSAO_CI_COMANDA, R::Um},
    {"op_2vias_delivery", &kIni_2VIAS_DELIVERY, R::Um},
    {"op_delivery_imp_via_producao", &kIni_DELIVEY_IMP_VIA_PRODUCAO, R::Negada},
    {"op_delivery_imp_via_caixa", &kIni_DELIVEY_IMP_VIA_CAIXA, R::NaoZero},
};

// Several control names here are repeated as literals in Verificar_Tela_Configuracao and reparar,
// such as "edtChave" and "edit_n_caixa". Renaming a box means changing both places, or its
// repaired text goes to a name the screen does not have.
const TTextoTela kTextos[] = {
    {"edit_nome_caixa", &kIni_NOME_CAIXA},
    {"edit_n_caixa", &kIni_N_CAIXA},
    {"edit_ID_Loja", &kIni_merchant_ID},
    {"edtChave", &kIni_PIX_CHAVE},
    {"edit_maximo_bromilde", &kIni_valor_max_bromilde},
    {"edit_pasta_imagens", &kIni_pasta_imagens},
    {"edit_tot_itens_por_linha", &kIni_total_itens_porlinha_monitor},
    {"edit_pedido_em_atraso", &kIni_monitor_pedido_em_atraso},
    {"edit_csc", &kIni_TOKEN},
    {"edit_csc_ID", &kIni_IDTOKEN},
    {"edit_n_serie2", &kIni_NUMERO_SERIE_NFCe},
    {"edit_n_serie", &kIni_NUMERO_SERIE_NF},
    {"edit_CFOP", &kIni_CFOP},
    {"edit_CST", &kIni_CST_NFCE},
    {"edtNumSerie", &kIni_SERIE_CERTIFICADO},
    {"edtSenhaCertificado", &kIni_SENHA_CERTIFICADO},
    {"edit_email1", &kIni_XML_EMAIL1},
    {"edit_email2", &kIni_XML_EMAIL2},
    {"edit_cnpj_terceiro1", &kIni_cnpj_terceiro1},
    {"edit_cnpj_terceiro2", &kIni_cnpj_terceiro2},
    {"edit_email_empresa", &kIni_email_da_empresa},
    {"email_remetente", &kIni_EMAIL_REMETENTE},
    {"email_titulo", &kIni_EMAIL_NOME_TITULO},
    {"email_host_smtp", &kIni_EMAIL_SMTP},
    {"email_porta_smtp", &kIni_EMAIL_PORTA_SMTP},
    {"email_senha", &kIni_EMAIL_SENHA_EMAIL},
    {"edit_senha_SAT", &kIni_SAT_CODIGO_ATIVACAO},
    {"edit_versao", &kIni_SAT_VERSAO},
    {"combo_assinatura", &kIni_SAT_ASSINATURA},
    {"edit_porta_gaveta", &kIni_GAVETA_PORTA},
    {"edit_pesavel_inicial", &kIni_PESAVEL_INICIAL},
    {"edit_pesavel_tamanho", &kIni_PESAVEL_TAMANHO},
    {"cmbPortaSerial", &kIni_PORTA_BALANCA},
    {"combo_dia_backup1", &kIni_backup_dia1},
    {"combo_dia_backup2", &kIni_backup_dia2},
};

// These keys store a position, not a text, so their meaning rests on the item order in
// Itens_Indice.
const TIndiceTela kIndices[] = {
    {"cmbBalanca", &kIni_BALANCA},         {"cmbBaudRate", &kIni_rgBaudRate},     {"cmbDataBits", &kIni_rgDataBits},
    {"cmbParity", &kIni_rgParidade},       {"cmbHandShaking", &kIni_HandShaking}, {"cmbStopBits", &kIni_StopBits},
};

// The load reads these like the text boxes, except that valorTela hands back the two porta2 keys
// untrimmed.
const TTextoTela kImpressoras[] = {
    {"combo_impressora_caixa", &kIni_porta_imp_caixa}, {"combo_delivery", &kIni_porta_imp_delivery},
    {"combo_cozinha", &kIni_porta_imp_cozinha},        {"combo_Chapa", &kIni_porta_imp_chapa},
    {"combo_Bebidas", &kIni_porta_imp_bebidas},        {"combo_churrasco", &kIni_porta_imp_churrasco},
    {"combo_Lanche", &kIni_porta_imp_lanche},          {"combo_aux1_e_2", &kIni_porta_imp_aux1_e_2},
    {"combo_dupla1_porta2", &kIni_dupla1_porta2},      {"combo_aux3_e_4", &kIni_porta_imp_aux3_e_4},
    {"combo_dupla2_porta2", &kIni_dupla2_porta2},      {"combo_Pizza", &kIni_porta_pizza},
    {"combo_imp_cancelamento", &kIni_porta_cancelamento},
};

// The keys a load reads besides the controls' own, and the keys the save writes without a
// control of their own.
const TChaveIni *const kOutras[] = {&kIni_IMPRIMIR_DESCRICAO_PRODUTOS,
                                    &kIni_PIX_BENEFICIARIO,
                                    &kIni_PIX_BENEFICIARIO_COMPLETO,
                                    &kIni_PIX_CIDADE,
                                    &kIni_SAT_MODELO,
                                    &kIni_SAT_DLL,
                                    &kIni_SAT_IMPRESSORA,
                                    &kIni_SERV_COMANDA_ELETRONICA,
                                    &kIni_authorizationCode,
                                    &kIni_CFOP_NFe,
                                    &kIni_CST_NFe};

// Both the load's map and the save's map are keyed by this text. Going through this function for
// every access keeps the spelling identical on both sides.
QString nome(const TChaveIni &c) { return QString::fromLatin1(c.nome); }

// The value the screen shows for a key: the file's, or the default the program behaves by when
// the key is missing. The two keys whose readers' default is a word the screen has no button or
// place for (GAVETA_MODELO "OUTRA", SAT_DLL "C:\SAT\SAT.DLL") show the screen's own default,
// which the readers take the same way (no drawer; the program folder's SAT library).
QString valorTela(const TIniFile &ini, const TChaveIni &c) {
    // The special cases below compare addresses, so callers must pass the catalogue constant
    // itself. A copy with the same name would silently get the general readers' default.
    TLeitorIni leitor = TLeitorIni::Leitores;
    if (&c == &kIni_NUMERO_SERIE_NFCe) leitor = TLeitorIni::EmissaoNFCe;  // the series the notes carry
    if (&c == &kIni_GAVETA_MODELO || &c == &kIni_SAT_DLL) leitor = TLeitorIni::Tela;
    const QString v = Ler_Ini(ini, c, leitor);
    // The second printers of the paired sectors are compared as stored.
    if (&c == &kIni_dupla1_porta2 || &c == &kIni_dupla2_porta2) return v;
    // Later comparisons rely on this trim: the save tests the loaded iFood value against "1"
    // without trimming it again.
    return v.trimmed();
}

// The fee box is filled with this text, and the save compares it character by character to see
// whether the operator changed it. A different format on either side would count as an edit.
QString moeda(Currency c) { return c.formatQ(2); }

// Zero fails as well as text that is no number. The E_Numero test comes first, and a text that
// still does not convert gives an empty optional, which also counts as not positive.
bool numeroPositivo(const QString &t) {
    if (!E_Numero(t)) return false;
    const auto m = Texto_Para_Moeda(t);
    return m && *m > Currency{};
}

// Midnight is a valid time and shows as "00:00:00", while a missing time shows as nothing, so the
// two stay distinct on the screen.
QString textoHora(const QTime &t) { return t.isValid() ? t.toString(QStringLiteral("hh:mm:ss")) : QString(); }

// A time mask's text: "hh:mm:ss", or "hh:mm" with the seconds left blank.
QString textoMascaraHora(const QString &t) {
    // A half-filled mask such as "08:30:  " loses its blanks, giving "08:30:", and then the
    // trailing colon, giving "08:30". Only one colon is dropped, so an untouched mask "  :  :  "
    // ends as ":" and not as an empty text.
    QString r = t;
    r.remove(QLatin1Char(' '));
    if (r.endsWith(QLatin1Char(':'))) r.chop(1);
    return r;
}

// A text that cannot be read becomes a null QTime instead of an error. The save calls this only
// for ticked days, after Verificar_Tela_Configuracao has passed their masks through Hora_Valida.
QTime hora(const QString &t) { return Texto_Para_Hora(textoMascaraHora(t)).value_or(QTime()); }

// "Nível: 2 | host - database".
} // namespace

QString Linha_Nuvem_Configuracao() {
    // Conexao_Nuvem is called only when the connection name is registered. Otherwise an invalid
    // handle stands in and the names stay blank: at level 1 the line reads "Nível: 1 |  - ".
    const QSqlDatabase db = QSqlDatabase::contains(Modo_Nuvem().Conexao) ? Conexao_Nuvem() : QSqlDatabase();
    return QStringLiteral("Nível: %1 | %2 - %3")
        .arg(Modo_Nuvem().Nivel_Estacao)
        .arg(db.isValid() ? db.hostName().trimmed() : QString(), db.isValid() ? db.databaseName().trimmed() : QString());
}

// ---------------------------------------------------------------- bindings

std::span<const TMarcaTela> Marcas_Tela() { return {std::begin(kMarcas), std::end(kMarcas)}; }
// Like its siblings, this returns a view of a static table: nothing is copied and the span stays
// valid for the whole run. The load iterates these views, so a new row is read without further
// code.
std::span<const TTextoTela> Textos_Tela() { return {std::begin(kTextos), std::end(kTextos)}; }
std::span<const TIndiceTela> Indices_Tela() { return {std::begin(kIndices), std::end(kIndices)}; }
std::span<const TTextoTela> Impressoras_Tela() { return {std::begin(kImpressoras), std::end(kImpressoras)}; }

// Shows its differences on odd input: for "2" or an empty text, Um and Sim give unticked while
// NaoZero and Negada give ticked. The comparison with "SIM" is case-sensitive.
bool Marca_Ligada(TRegraMarca regra, const QString &valor) {
    const QString v = valor.trimmed();
    switch (regra) {
    case R::Um: return v == QLatin1String("1");
    case R::NaoZero: return v != QLatin1String("0");
    case R::Negada: return v != QLatin1String("1");
    case R::Sim: return v == QLatin1String("SIM");
    }
    // Reached only by a value outside the enumerators. Keeping the switch without a default lets
    // the compiler warn when a rule is added and not handled here.
    return false;
}

// The inverse of Marca_Ligada: feeding its result back under the same rule returns the same tick.
// It also normalises, since a stored "2" under NaoZero shows ticked and is then written as "1".
QString Valor_Marca(TRegraMarca regra, bool ligada) {
    switch (regra) {
    case R::Um:
    case R::NaoZero: return ligada ? QStringLiteral("1") : QStringLiteral("0");
    case R::Negada: return ligada ? QStringLiteral("0") : QStringLiteral("1");
    case R::Sim: return ligada ? QStringLiteral("SIM") : QStringLiteral("NAO");
    }
    return {};
}

// Built on the first call and kept for the whole run, so the returned reference stays valid. The
// last number of a group is an index into its options, not a stored word: for kIni_SAT_PREVIEW the
// 1 selects "op_impressora_SAT", whose word is "0". Mind kIni_HABILITAR_MODULO_NFE, where the Sim
// button writes "0" and the Nao button "1".
const std::vector<TGrupoTela> &Grupos_Tela() {
    static const std::vector<TGrupoTela> g = {
        {&kIni_DELIVERY_FOCOINICIAL, {{"op_delivery_codproduto", "DELIVERY_CODIGO"}, {"op_delivery_cliente", "DELIVERY_NOME"}}, 0},
        {&kIni_SAT_PREVIEW, {{"op_tela_SAT", "1"}, {"op_impressora_SAT", "0"}}, 1},
        {&kIni_HABILITAR_MODULO_NFE, {{"RadioGroup1_Sim", "0"}, {"RadioGroup1_Nao", "1"}}, 0},
        {&kIni_AMBIENTE, {{"rgTipoAmb_Producao", "0"}, {"rgTipoAmb_Homologacao", "1"}}, 0},
        {&kIni_GARCOM_MESA, {{"op_garcom_nome", "CODIGO"}, {"op_garcom_senha", "SENHA"}}, 1},
        {&kIni_LABEL_MESAS, {{"op_label_mesas", "1"}, {"op_label_cartoes", "0"}}, 1},
        {&kIni_preco_pizza,
         {{"op_pizza_preco_fixo", "por_tamanho"}, {"op_pizza_preco_maior", "sabor_maior"}, {"op_pizza_preco_media", "sabor_media"}},
         2},
        {&kIni_SOFTWARE, {{"op_velkaro_food", "FOOD"}, {"op_velkaro_store", "STORE"}}, 1},
        {&kIni_GAVETA_MODELO,
         {{"op_gaveta_nenhuma", "Nenhuma"}, {"op_gaveta_epsont81", "EPSON_T81"}, {"op_gaveta_padrao", "PADRAO"}}, 1},
        {&kIni_DESTINO_IMPRESSAO_40COL,
         {{"op_destino_impressora", "IMP"}, {"op_destino_tela", "TELA"}, {"op_destino_imp_e_tela", "IMP+TELA"}}, 2},
        {&kIni_IMPRESSAO_TAMANHO, {{"op_40colunas", "40"}, {"op_32colunas", "32"}}, 1},
        {&kIni_PERGUNTAR_IMPRIMIR, {{"op_perguntar_imprimir_SIM", "1"}, {"op_perguntar_imprimir_NAO", "0"}}, 1},
    };
    return g;
}

// The match is exact apart from surrounding blanks. For kIni_preco_pizza, "sabor_maior" gives 1,
// while "SABOR_MAIOR" matches no word and falls to the default, 2.
int Opcao_Do_Valor(const TGrupoTela &g, const QString &valor) {
    QString v = valor.trimmed();
    // The start-up takes the edition's long name as the food edition too.
    if (g.chave == &kIni_SOFTWARE && v == QLatin1String("VELKAROFOOD")) v = QStringLiteral("FOOD");
    for (size_t i = 0; i < g.opcoes.size(); ++i)
        if (v == QLatin1String(g.opcoes[i].palavra)) return static_cast<int>(i);
    // Returned without a range check, so each group must keep padrao below its number of options.
    return g.padrao;
}

// The stored value is the index into the returned list: "2" for kIni_rgParidade means "even".
// Inserting or reordering items would change what existing files mean. Keys are recognised by
// address, and a key that is not a position box gets an empty list.
QStringList Itens_Indice(const TChaveIni &chave) {
    if (&chave == &kIni_BALANCA) return Modelos_Balanca();
    if (&chave == &kIni_rgBaudRate) return Velocidades_Balanca();
    if (&chave == &kIni_rgDataBits) return Bits_Dados_Balanca();
    if (&chave == &kIni_rgParidade)
        return {QStringLiteral("none"), QStringLiteral("odd"), QStringLiteral("even"), QStringLiteral("mark"), QStringLiteral("space")};
    if (&chave == &kIni_HandShaking)
        return {QStringLiteral("Nenhum"), QStringLiteral("XON/XOFF"), QStringLiteral("RTS/CTS"), QStringLiteral("DTR/DSR")};
    // The index is not the number of stop bits: a stored "1" is the one-and-a-half entry, and two
    // stop bits are stored as "2".
    if (&chave == &kIni_StopBits) return {QStringLiteral("s1"), QStringLiteral("s1,5"), QStringLiteral("s2")};
    return {};
}

QStringList Modelos_SAT_Tela() {
    return {QStringLiteral("satNenhum"), QStringLiteral("satDinamico_cdecl"), QStringLiteral("satDinamico_stdcall"),
            QStringLiteral("mfe_Integrador_XML (não funciona no Linux)")};
}

// The two backup boxes are bound in kTextos, so the file holds these words themselves. Respelling
// one would leave a saved day that no longer matches any item.
QStringList Dias_Backup() {
    return {QStringLiteral("segunda-feira"), QStringLiteral("terça-feira"), QStringLiteral("quarta-feira"),
            QStringLiteral("quinta-feira"),  QStringLiteral("sexta-feira"), QStringLiteral("sábado"),
            QStringLiteral("domingo")};
}

// Unlike most of the scale boxes, the port is stored as its text through cmbPortaSerial, so the
// order of this list carries no meaning.
QStringList Portas_Balanca() { return {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4")}; }

// dia must be 0 to 6, because it indexes kDiasCouvert unchecked and a negative one would turn into
// a huge index. With "ini" the name is "op_couvert_ini_" followed by that day's word.
QString Controle_Couvert(int dia, const char *parte) {
    return QStringLiteral("op_couvert_%1_%2").arg(QLatin1String(parte), QLatin1String(kDiasCouvert[static_cast<size_t>(dia)]));
}

// ---------------------------------------------------------------- load

TCarregamentoTela Carregar_Tela_Configuracao(TDM2 &dm) {
    TCarregamentoTela c;
    const TIniFile &ini = Ini_Configuracoes();
    // A key missing from the file enters the map with its default, so the screen never has to know
    // the defaults. A key that no table lists is not in the map, and Valor_Carregado then answers
    // with an empty text.
    auto ler = [&](const TChaveIni &k) { c.ini.insert(nome(k), valorTela(ini, k)); };
    for (const TMarcaTela &m : Marcas_Tela()) ler(*m.chave);
    for (const TTextoTela &t : Textos_Tela()) ler(*t.chave);
    for (const TGrupoTela &g : Grupos_Tela()) ler(*g.chave);
    for (const TIndiceTela &i : Indices_Tela()) ler(*i.chave);
    for (const TTextoTela &t : Impressoras_Tela()) ler(*t.chave);
    // Leaving a key out of kOutras can reach the file: the save writes IMPRIMIR_DESCRICAO_PRODUTOS
    // back from this map and would write it empty.
    for (const TChaveIni *k : kOutras) ler(*k);

    // These three come from endereco.ini and are for display: TGravacaoTela has no field to carry
    // them back.
    const TIniFile &endereco = Ini_Endereco();
    c.servidor_banco = Ler_Ini(endereco, kEnd_servidor_banco);
    c.servidor_usuario = Ler_Ini(endereco, kEnd_servidor_usuario);
    c.servidor_host = Ler_Ini(endereco, kEnd_servidor_host);
    c.banco_dados = dm.banco.DatabaseName();
    c.banco_dados_nuvem = Linha_Nuvem_Configuracao();
    // Has to be set before the order-pad server test further down, which compares the stored name
    // with it.
    c.nome_computador = Nome_Computador().trimmed();

    // The maintenance tab's pizza lists.
    auto q = dm.Nova_Consulta();
    // One query object serves the three lists in turn, so each result must be read to its end
    // before the next SetSQL replaces it.
    q->SetSQL(QStringLiteral("select grupo from GRUPOS where categoria_pizza = 1"));
    q->Open();
    for (; !q->Eof(); q->Next()) c.categorias << q->Fields(0).AsString().trimmed();
    q->SetSQL(QStringLiteral("select tamanho from pizza_tamanho"));
    q->Open();
    for (; !q->Eof(); q->Next()) c.tamanhos << q->Fields(0).AsString().trimmed();

    const TSemanaCouvert semana = Ler_Couvert(dm);
    for (size_t i = 0; i < semana.size(); ++i) {
        // A day with no stored period keeps the defaults of TDiaCouvertTela: unticked, with empty
        // texts.
        if (!semana[i]) continue;
        TDiaCouvertTela &d = c.couvert[i];
        d.marcado = true;
        d.inicio = textoHora(semana[i]->hora_ini);
        d.fim = textoHora(semana[i]->hora_fim);
        d.valor = moeda(semana[i]->valor);
    }

    // The whole record is kept, not just the texts made from it, because the save writes the
    // original nfe and tx_entrega back when their boxes were not touched.
    c.parametros = Ler_Parametros_Loja(dm);
    const TParametrosLoja &p = c.parametros;
    c.numero_nfce = QString::number(p.nfce);
    c.numero_nfe = QString::number(p.nfe);
    c.taxa_padrao = moeda(p.tx_entrega);
    // No stored name is this workstation's; another one's name is another workstation's.
    c.servidor_comanda = p.ip_servidor_comanda.isEmpty() || p.ip_servidor_comanda == c.nome_computador;

    // The hidden delivery fee list, with the stored code's row shown.
    q->SetSQL(QStringLiteral("select codigo, descricao, valor from TAXA_ENTREGA"));
    q->Open();
    // n follows the position of each row in c.taxas, so c.taxa is an index into that list. It
    // stays 0, the first item, when no code is stored or none matches. If two rows carry the code,
    // the later one wins.
    int n = 0;
    for (; !q->Eof(); q->Next(), ++n) {
        const QString codigo = q->Fields(0).AsString().trimmed();
        c.taxas << QStringLiteral("%1 - %2 - R$ %3").arg(codigo, q->Fields(1).AsString().trimmed(), moeda(q->Fields(2).AsCurrency()));
        if (!p.tx_entrega_cod.isEmpty() && codigo == p.tx_entrega_cod) c.taxa = n;
    }

    // When either condition fails, app and erro_app both stay empty. The save then sees that no
    // record was read and passes that on as appLido.
    if (Modo_Nuvem().Nivel_Estacao > 1 && Modo_Nuvem().Conectado_Nuvem) {
        try {
            c.app = Ler_App_Parametros();
        } catch (const ErroBanco &e) {
            // The connection may be gone by the time the error is handled, so its name is checked
            // again before the database name is added to the message.
            const QString banco = QSqlDatabase::contains(Modo_Nuvem().Conexao) ? Conexao_Nuvem().databaseName() : QString();
            c.erro_app = e.mensagem() + QStringLiteral("\n\nBanco: ") + banco;
        }
        if (c.app) {
            // A span that was never set opens the whole day.
            auto vazio = [](const QString &h) { return h.left(5) == QLatin1String("00:00") || h.trimmed().isEmpty(); };
            // Each end is tested alone, and five characters cover both "00:00" and "00:00:00".
            // With all four unset, the first span becomes 06:00 to 23:59 and the second 23:59 to
            // 23:59, which has no length. Midnight therefore counts as unset.
            if (vazio(c.app->atendimento_hora_fim1)) c.app->atendimento_hora_fim1 = QStringLiteral("23:59");
            if (vazio(c.app->atendimento_hora_ini1)) c.app->atendimento_hora_ini1 = QStringLiteral("06:00");
            if (vazio(c.app->atendimento_hora_fim2)) c.app->atendimento_hora_fim2 = QStringLiteral("23:59");
            if (vazio(c.app->atendimento_hora_ini2)) c.app->atendimento_hora_ini2 = QStringLiteral("23:59");
        }
    }

    // Only names are taken. The stored printer choices are already in c.ini and are not compared
    // with this list.
    for (const QPrinterInfo &i : QPrinterInfo::availablePrinters()) c.impressoras << i.printerName();
    return c;
}

// A key the load did not read gives an empty text, not an error.
QString Valor_Carregado(const TCarregamentoTela &c, const TChaveIni &chave) { return c.ini.value(nome(chave)); }

// ---------------------------------------------------------------- save

void Gravar_Balanca_Tela(const TGravacaoTela &g) {
    // A key absent from g.ini goes out as an empty value, so the caller must have filled all
    // seven. They stay in g.ini and are written once more with the rest of the file when the save
    // gets that far.
    QList<QPair<QString, QString>> pares;
    for (const TChaveIni *k : {&kIni_BALANCA, &kIni_PORTA_BALANCA, &kIni_HandShaking, &kIni_rgParidade, &kIni_StopBits,
                               &kIni_rgDataBits, &kIni_rgBaudRate})
        pares.append({nome(*k), g.ini.value(nome(*k))});
    Ini_Configuracoes().WriteStrings(kSecaoIni, pares);
    // Called after the write, so that a service reading the file finds the new values. The hook
    // may be unset, in which case only the file changes.
    if (Servicos_Principal().Configurar_Balanca) Servicos_Principal().Configurar_Balanca();
}

// Stops at the first refusal and never changes g, so corrected texts leave only through reparos. A
// refused cover charge day returns before either Pix box is looked at, leaving reparos untouched.
std::optional<TRecusaTela> Verificar_Tela_Configuracao(const TGravacaoTela &g, QHash<QString, QString> &reparos) {
    for (int i = 0; i < 7; ++i) {
        const TDiaCouvertTela &d = g.couvert[static_cast<size_t>(i)];
        // Text left over in the boxes of an unticked day cannot block the save.
        if (!d.marcado) continue;
        if (!numeroPositivo(d.valor))
            return TRecusaTela{QStringLiteral("Informe o valor do couvert."), Controle_Couvert(i, "valor")};
        if (!Hora_Valida(textoMascaraHora(d.inicio)))
            return TRecusaTela{QStringLiteral("Informe o horário incial."), Controle_Couvert(i, "ini")};
        if (!Hora_Valida(textoMascaraHora(d.fim))) return TRecusaTela{QStringLiteral("Informe o horário final."), Controle_Couvert(i, "fim")};
    }
    // An empty key passes, and so does one of 11 or 14 digits. "123.456.789-00" reduces to 11
    // digits and is accepted, while "+55 11 91234-5678" gives 13 and is refused. The digits are
    // recorded before the test, so a refused box also shows its reduced text.
    auto pix = [&](const QString &texto, const char *controle, const QString &mensagem) -> std::optional<TRecusaTela> {
        const QString digitos = SomenteNumeros(texto);
        reparos.insert(QLatin1String(controle), digitos);
        if (!digitos.trimmed().isEmpty() && digitos.size() != 11 && digitos.size() != 14)
            return TRecusaTela{mensagem, QLatin1String(controle)};
        return std::nullopt;
    };
    if (auto r = pix(g.app_chave, "edit_app_chave", QStringLiteral("Chave pix APP inválida."))) return r;
    if (auto r = pix(g.ini.value(nome(kIni_PIX_CHAVE)), "edtChave", QStringLiteral("Chave pix inválida."))) return r;
    return std::nullopt;
}

namespace {

// The repairs of the boxes the save writes, each written back into its box.
void reparar(TGravacaoTela &g, const TCarregamentoTela &c, QHash<QString, QString> &reparos) {
    // Indexing creates an empty entry for a key the caller did not supply, and that entry is then
    // written to the file. Do not hold the reference across another call, since an insertion may
    // move the entries.
    auto valor = [&](const TChaveIni &k) -> QString & { return g.ini[nome(k)]; };
    // Records a repair only when the text really changes, so the screen is asked to refresh just
    // those boxes.
    auto trocar = [&](const TChaveIni &k, const char *controle, const QString &novo) {
        if (valor(k) == novo) return;
        valor(k) = novo;
        reparos.insert(QLatin1String(controle), novo);
    };
    // A text that E_Numero accepts is kept exactly as typed, leading zeros included. "abc" in the
    // box of kIni_N_CAIXA becomes "001".
    auto numeroOu = [&](const TChaveIni &k, const char *controle, const char *padrao) {
        if (!E_Numero(valor(k))) trocar(k, controle, QLatin1String(padrao));
    };
    numeroOu(kIni_valor_max_bromilde, "edit_maximo_bromilde", "0");
    if (valor(kIni_pasta_imagens).trimmed().isEmpty()) trocar(kIni_pasta_imagens, "edit_pasta_imagens", QStringLiteral("imagens"));
    numeroOu(kIni_N_CAIXA, "edit_n_caixa", "001");
    numeroOu(kIni_PESAVEL_INICIAL, "edit_pesavel_inicial", "2");
    numeroOu(kIni_PESAVEL_TAMANHO, "edit_pesavel_tamanho", "4");
    if (valor(kIni_NOME_CAIXA).trimmed().isEmpty()) trocar(kIni_NOME_CAIXA, "edit_nome_caixa", g.nome_computador);
    numeroOu(kIni_total_itens_porlinha_monitor, "edit_tot_itens_por_linha", "3");
    numeroOu(kIni_monitor_pedido_em_atraso, "edit_pedido_em_atraso", "10");
    // An empty CST is no default CST, as the fiscal documents read it; only a typed text that is
    // not a code is put right.
    if (!valor(kIni_CST_NFCE).trimmed().isEmpty() && !E_Numero(valor(kIni_CST_NFCE)))
        trocar(kIni_CST_NFCE, "edit_CST", QStringLiteral("102"));
    // Every NFC-e carries a series: an empty or unreadable one would refuse them all.
    if (!E_Numero(valor(kIni_NUMERO_SERIE_NFCe))) trocar(kIni_NUMERO_SERIE_NFCe, "edit_n_serie2", QStringLiteral("1"));
    // The note counters: what the operator typed is put right; an untouched box keeps the row.
    auto contador = [&](QString &texto, const QString &carregado, const char *controle) {
        // The untouched test comes first, so a loaded number that would fail the next check, such
        // as 0, is left alone.
        if (texto == carregado) return;
        // Accepts positive whole numbers only: "12,5" differs from its rounded value and becomes
        // "1", as does "0". numeroPositivo must stay on the left, because it guarantees that the
        // two conversions after it hold a value.
        if (!numeroPositivo(texto) || Texto_Para_Moeda(texto)->rounded(0) != *Texto_Para_Moeda(texto)) {
            texto = QStringLiteral("1");
            reparos.insert(QLatin1String(controle), texto);
        }
    };
    contador(g.numero_nfce, c.numero_nfce, "edit_numero_nfce");
    contador(g.numero_nfe, c.numero_nfe, "edit_numero_nfe");
    // Unlike the counters, a fee may be zero. An untouched text is again left as loaded.
    if (g.taxa_padrao != c.taxa_padrao && !E_Numero(g.taxa_padrao)) {
        g.taxa_padrao = QStringLiteral("0");
        reparos.insert(QStringLiteral("edit_taxa_padrao"), g.taxa_padrao);
    }
    // "12.345.678/0001-90" is stored as "12345678000190". The Pix key needs this although it was
    // already checked: Verificar_Tela_Configuracao put the digits in reparos only, and g.ini still
    // holds what was typed.
    for (const auto &[k, controle] : {std::pair{&kIni_cnpj_terceiro1, "edit_cnpj_terceiro1"}, {&kIni_cnpj_terceiro2, "edit_cnpj_terceiro2"},
                                      {&kIni_PIX_CHAVE, "edtChave"}})
        trocar(*k, controle, SomenteNumeros(valor(*k)));
    // Changes only what the box shows. The rows get the name through nomeComputador together with
    // servidorComanda.
    if (g.servidor_comanda) reparos.insert(QStringLiteral("edit_comanda_IP"), g.nome_computador);
}

// Text that is not a plain whole number gives padrao, and so does one beyond the range of int:
// "3000000000" with padrao 1 gives 1.
int inteiroDe(const QString &t, int padrao) {
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : padrao;
}

// An unreadable amount turns into zero without a message, so callers must have checked or repaired
// the text before.
Currency moedaDe(const QString &t) { return Texto_Para_Moeda(t).value_or(Currency{}); }

// The engines take a path, so the stored image is first written out to the program folder. It is
// read from the store's row, which means a new logo has to be saved there before this runs.
void gravarLogosFiscais(TDM2 &dm, const TMotoresFiscais &m) {
    const QByteArray imagem = Ler_Parametros_Loja(dm).LOGO_40COL;
    QString logo;
    if (!imagem.isEmpty()) {
        logo = Caminho_Programa(QStringLiteral("logo_nfe.bmp"));
        QFile f(logo);
        // A failed or short write clears the path, so the engines get no logo instead of a damaged
        // one. The file closes at the end of this block, before its path is handed over.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(imagem) != imagem.size()) logo.clear();
    }
    const TIniFile &ini = Ini_Configuracoes();
    // The "no logo" settings win over a stored image, separately for each document. Either report
    // object may be absent.
    if (m.ZARuNFeDANFERave1) m.ZARuNFeDANFERave1->Logo = Ini_Ligada(ini, kIni_NFE_SEM_LOGOMARCA) ? QString() : logo;
    if (m.ZARuNFeDANFCeFortes1) m.ZARuNFeDANFCeFortes1->Logo = Ini_Ligada(ini, kIni_NFCE_SEM_LOGOMARCA) ? QString() : logo;
}

} // namespace

// Takes its values from the settings file and the rows, not from the screen, so the save calls it
// only after both are written.
void Aplicar_Fiscal_Configuracao(TDM2 &dm) {
    const TMotoresFiscais *m = Motores_Fiscais();
    if (!m) return;
    const TIniFile &ini = Ini_Configuracoes();
    const std::string serie = Ler_Ini(ini, kIni_SERIE_CERTIFICADO).trimmed().toStdString();
    // Only "1" selects the test environment; any other text, an empty one included, means
    // production.
    const bool homologacao = Ler_Ini(ini, kIni_AMBIENTE).trimmed() == QLatin1String("1");
    // The NFC-e issuing uses the first engine, the status probe and the duplicate cancellation
    // the second: both follow the settings.
    for (TZARuNFe *n : {m->ZARuNFe1, m->ZARuNFe2}) {
        if (!n) continue;
        n->Configuracoes.Certificados.SetNumeroSerie(serie);
        n->Configuracoes.WebServices.Ambiente = homologacao ? TdfeTipoAmbiente::taHomologacao : TdfeTipoAmbiente::taProducao;
    }
    gravarLogosFiscais(dm, *m);
    if (m->ZARuSAT1) {
        // A SAT failure is shown and stops here, so the rest of the save still runs. The database
        // read for the logos lies outside this try, and its error does reach the caller.
        try {
            Ajustar_SAT(ini, Variaveis().empresa, *m->ZARuSAT1);
        } catch (const std::exception &e) {
            dialogos().aviso(Mensagem_Do_Erro(e, QStringLiteral("configurar o SAT")));
        }
    }
}

// g is taken by value because the repairs and derived keys change it. The caller's copy stays as
// typed and learns of the repairs through reparos.
TResultadoTela Gravar_Tela_Configuracao(TDM2 &dm, TGravacaoTela g, const TCarregamentoTela &c, bool ifoodAutorizado) {
    TResultadoTela r;
    auto aviso = [&](const QString &texto) {
        r.avisos << texto;
        dialogos().informacao(texto);
    };
    Gravar_Balanca_Tela(g);
    if (auto recusa = Verificar_Tela_Configuracao(g, r.reparos)) {
        dialogos().aviso(recusa->mensagem);
        r.avisos << recusa->mensagem;
        r.recusa = recusa;
        return r;
    }
    // Must come before the derived keys below: the NF-e CST is copied from the NFC-e one and would
    // otherwise carry the unrepaired text.
    reparar(g, c, r.reparos);

    TIniFile &ini = Ini_Configuracoes();
    auto valor = [&](const TChaveIni &k) { return g.ini.value(nome(k)); };
    // A new SAT model or library is loaded at its next use (the fiscal issuing's SAT_Pronto): no
    // restart to ask for.

    // Every key of the screen in one write of the file.
    const QString beneficiario = Tirar_Acentos_Especiais(valor(kIni_PIX_BENEFICIARIO_COMPLETO));
    // The short name is cut from the text already freed of accents, so it is always the start of
    // the full one: "MERCADO CENTRAL LTDA" gives "MERCADO CENT".
    g.ini[nome(kIni_PIX_BENEFICIARIO)] = beneficiario.left(12);
    g.ini[nome(kIni_PIX_BENEFICIARIO_COMPLETO)] = beneficiario;
    g.ini[nome(kIni_PIX_CIDADE)] = Tirar_Acentos_Especiais(valor(kIni_PIX_CIDADE));
    g.ini[nome(kIni_SERV_COMANDA_ELETRONICA)] = g.servidor_comanda ? QStringLiteral("1") : QStringLiteral("0");
    // One pair of boxes serves both documents, so each save replaces the NF-e CFOP and CST with
    // the NFC-e ones.
    g.ini[nome(kIni_CFOP_NFe)] = valor(kIni_CFOP);
    g.ini[nome(kIni_CST_NFe)] = valor(kIni_CST_NFCE);
    // Shown but written only by the iFood set-up, and the hidden side-dish box, which keeps what
    // was loaded.
    g.ini.remove(nome(kIni_authorizationCode));
    g.ini[nome(kIni_IMPRIMIR_DESCRICAO_PRODUTOS)] = Valor_Carregado(c, kIni_IMPRIMIR_DESCRICAO_PRODUTOS);
    QList<QPair<QString, QString>> pares;
    // The hash gives its entries in no fixed order, so nothing may depend on the order in which
    // the keys reach WriteStrings. Each key appears once.
    for (auto it = g.ini.cbegin(); it != g.ini.cend(); ++it) pares.append({it.key(), it.value()});
    if (!ini.WriteStrings(kSecaoIni, pares)) {
        // Nothing else is saved: the rows would disagree with a file that kept its old values.
        r.recusa = TRecusaTela{QStringLiteral("Não foi possível gravar o arquivo de configurações: %1").arg(ini.FileName()), {}};
        // This refusal names no control, so there is no box for the focus to go to. The scale keys
        // had their own, earlier write.
        dialogos().aviso(r.recusa->mensagem);
        r.avisos << r.recusa->mensagem;
        return r;
    }

    // The rows.
    TGravacaoLinhas l;
    // Only ticked days are filled in; the others stay as TGravacaoLinhas creates them.
    for (size_t i = 0; i < g.couvert.size(); ++i) {
        const TDiaCouvertTela &d = g.couvert[i];
        if (d.marcado) l.couvert[i] = TPeriodoCouvert{hora(d.inicio), hora(d.fim), moedaDe(d.valor)};
    }
    l.nomeCaixa = valor(kIni_NOME_CAIXA);
    l.INF_COMP_NFCe = g.inf_comp_nfce;
    l.INF_COMP_NFe = g.inf_comp_nfe;
    // An untouched NFC-e number is not assigned at all, while the NF-e line below always gets one,
    // the loaded row's when its box was not changed. With "120" loaded and "121" typed, either
    // counter receives 121.
    if (g.numero_nfce != c.numero_nfce) l.nfce = inteiroDe(g.numero_nfce, 1);
    l.nfe = g.numero_nfe == c.numero_nfe ? c.parametros.nfe : inteiroDe(g.numero_nfe, 1);
    // An untouched fee goes back as the loaded amount and not as its text, which shows two
    // decimals and could lose the rest.
    l.tx_entrega = g.taxa_padrao == c.taxa_padrao ? c.parametros.tx_entrega : moedaDe(g.taxa_padrao);
    l.LOGO_40COL = g.logo_40col;
    l.LOGO_PDV = g.logo_pdv;
    l.servidorComanda = g.servidor_comanda;
    l.nomeComputador = g.nome_computador;
    l.MSG_MESA = g.msg_mesa;
    l.MSG_40COL = g.msg_40col;
    l.app.preco_pizza = valor(kIni_preco_pizza);
    // Reduced again here because the check left g.app_chave as typed.
    l.app.qrcodepix_chave = SomenteNumeros(g.app_chave);
    l.app.qrcodepix_beneficiario = g.app_beneficiario;
    l.app.qrcodepix_cidade = g.app_cidade;
    l.app.atendimento_hora_ini1 = g.mask_ini;
    l.app.atendimento_hora_fim1 = g.mask_fim;
    l.app.atendimento_hora_ini2 = g.mask_dia2_ini;
    l.app.atendimento_hora_fim2 = g.mask_dia2_fim;
    // The app fields above are filled whether or not a cloud record was loaded, so this flag is
    // what tells the two cases apart.
    l.appLido = c.app.has_value();
    // An ErroBanco leaves from here with the file already written. Nothing below then runs, so the
    // fiscal engines and the iFood flag keep their earlier state.
    Gravar_Linhas_Configuracao(dm, l, Variaveis().empresa);
    if (g.servidor_comanda) Variaveis().movimento.Ip_Servidor_Comanda = g.nome_computador;

    // What the program keeps in memory follows at once.
    if (Servicos_Principal().Aplicar_Configuracao) Servicos_Principal().Aplicar_Configuracao();
    Aplicar_Fiscal_Configuracao(dm);
    const bool desligado = valor(kIni_DELIVERY_DESATIVAR_IFOOD) == QLatin1String("1");
    const bool estava = Valor_Carregado(c, kIni_DELIVERY_DESATIVAR_IFOOD) == QLatin1String("1");
    // Acts when iFood was just switched back on, or when it is on and the caller passes
    // ifoodAutorizado; in that second case it may have been active already. Switching it off
    // clears the flag only, and leaving the box as it was without a new authorisation does
    // nothing.
    if (!desligado && (estava || ifoodAutorizado)) {
        Variaveis().ifood.Ifood_Ativo = true;
        Iniciar_Worker();
    } else if (desligado && !estava) {
        Variaveis().ifood.Ifood_Ativo = false;
    }

    r.homologacao = Ler_Ini(ini, kIni_AMBIENTE).trimmed() == QLatin1String("1");
    // A SAT store issues no NFC-e: it is told what the test setting does to its CF-e, as at start.
    const QString teste = Variaveis().empresa.SAT_Ativado
                              ? QStringLiteral("NF-e / SAT em homologação: ") + QString::fromUtf8(kAvisoSatHomologacao)
                              : QStringLiteral("NF-e / NFC-e em homologação");
    // In the test environment the warning takes the place of the success message, so a finished
    // save shows one or the other, and it is the last entry of avisos.
    aviso(r.homologacao ? teste : QStringLiteral("Operação concluída."));
    return r;
}
