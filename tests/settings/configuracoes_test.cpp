// The settings screen against a real settings file and an embedded Firebird database: a load and
// a save without touching a box change nothing the program reads (from an empty file and from a
// full one), each check stops the save with its message leaving only the scale written, and the
// repairs and edge cases of the boxes.

#include "apoio_configuracoes.h"

#include "fiscal_engine/telas/unit_selecionar_certificado.h"
#include "online_orders/agendador.h"
#include "sales/lancamento_mesa.h"
#include "settings/linhas_configuracao.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "support/base/pki_teste.h"
#include "support/janelas_teste.h"
#include "support/mariadb_servidor.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <vector>

namespace {

// Draws a 40x30 picture of one colour and encodes it in memory, so that the tests can compare the
// exact bytes the database gives back. A format that Qt cannot write fails the expectation and
// leaves the result unusable as a picture.
QByteArray imagem(const char *formato, QColor cor) {
    QImage i(40, 30, QImage::Format_RGB32);
    i.fill(cor);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    EXPECT_TRUE(i.save(&b, formato));
    return bytes;
}

// Every key of the screen as the program reads it, told apart only where two texts mean the same
// to every reader: the drawer ("OUTRA" and "Nenhuma" open none), the SAT library (empty and the
// Windows default both take the program folder's), the order-pad server (every value but "0" is
// "1" to the start-up).
QString efeito(const TChaveIni &k, const QString &v) {
    // Keys are recognised by address, so callers must pass the catalogue's own object and not a
    // copy, which would fall through to the plain return. " PADRAO " gives "PADRAO", while
    // "OUTRA", "Nenhuma" and an empty text all give "nenhuma".
    if (&k == &kIni_GAVETA_MODELO)
        return v.trimmed() == QLatin1String("EPSON_T81") || v.trimmed() == QLatin1String("PADRAO") ? v.trimmed() : QStringLiteral("nenhuma");
    // The default path is compared without regard to case, so "c:\sat\sat.dll" and an empty text
    // count as equal, while "/opt/sat/libsat.so" is kept as it is and any change to it shows.
    if (&k == &kIni_SAT_DLL)
        return v.trimmed().isEmpty() || v.trimmed().compare(QLatin1String("C:\\SAT\\SAT.DLL"), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("pasta do programa")
                   : v.trimmed();
    // An empty text gives "1" and " 0 " gives "0", so a save that turns an absent value into "1"
    // is not reported as a change.
    if (&k == &kIni_SERV_COMANDA_ELETRONICA) return v.trimmed() == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("1");
    return v;
}

// Gathers the keys from the tables that drive the screen, so a key added to one of them is checked
// by the no-change tests without further work. A key listed twice does no harm, because the
// callers collect the results in maps by name.
std::vector<const TChaveIni *> chavesDaTela() {
    std::vector<const TChaveIni *> r;
    for (const TMarcaTela &m : Marcas_Tela()) r.push_back(m.chave);
    for (const TTextoTela &t : Textos_Tela()) r.push_back(t.chave);
    for (const TGrupoTela &g : Grupos_Tela()) r.push_back(g.chave);
    for (const TIndiceTela &i : Indices_Tela()) r.push_back(i.chave);
    for (const TTextoTela &t : Impressoras_Tela()) r.push_back(t.chave);
    // Keys that are not taken from the tables above are listed by hand. One that the screen writes
    // and that is missing both here and in the tables would escape the comparisons before and
    // after a save.
    for (const TChaveIni *k : {&kIni_IMPRIMIR_DESCRICAO_PRODUTOS, &kIni_PIX_BENEFICIARIO, &kIni_PIX_BENEFICIARIO_COMPLETO,
                               &kIni_PIX_CIDADE, &kIni_SAT_MODELO, &kIni_SAT_DLL, &kIni_SAT_IMPRESSORA,
                               &kIni_SERV_COMANDA_ELETRONICA, &kIni_authorizationCode, &kIni_CFOP_NFe, &kIni_CST_NFe,
                               &kIni_IFOOD_TIPO, &kIni_accessToken})
        r.push_back(k);
    return r;
}

// The reader whose default counts for a key.
TLeitorIni leitorDe(const TChaveIni &k) { return &k == &kIni_NUMERO_SERIE_NFCe ? TLeitorIni::EmissaoNFCe : TLeitorIni::Leitores; }

// Base of the tests below: it fills every kind of row the screen loads, so that a save which drops
// or rewrites one shows up. Tests take the snapshots efeitos() and linhas(), open the screen, act,
// save, and compare with fresh snapshots.
class Configuracoes : public ConfiguracaoTeste {
public:
    void SetUp() override {
        // Must come first: it creates the database and adds the CORPO_EMAIL and
        // IP_SERVIDOR_COMANDA columns that the update below fills.
        ConfiguracaoTeste::SetUp();
        // The same trimmed name goes into ip_servidor_comanda and into a QRCODE_CAIXA row, which
        // makes this workstation the order-pad server and gives it a cash point row of its own.
        nome = Nome_Computador().trimmed();
        logoPng = imagem("PNG", Qt::red);
        logoJpg = imagem("JPG", Qt::blue);
        // Two delivery rates, of which the parameters select the second, so a screen that simply
        // fell back to the first entry would change the stored code.
        executar(QStringLiteral("insert into TAXA_ENTREGA (codigo, descricao, valor) values ('000001', 'CENTRO', 4)"));
        executar(QStringLiteral("insert into TAXA_ENTREGA (codigo, descricao, valor) values ('000002', 'BAIRRO', 5.5)"));
        // Couvert rows exist only for Monday and Saturday, which are positions 0 and 5 of the
        // week. The second value passes one thousand, so it also exercises the way large amounts
        // are shown and read back.
        executar(QStringLiteral("insert into couvert (dia, hora_ini, hora_fim, ativo, valor) values ('segunda', '19:00:00', '23:30:00', 1, 12.5)"));
        executar(QStringLiteral("insert into couvert (dia, hora_ini, hora_fim, ativo, valor) values ('sabado', '18:00:00', '23:59:59', 1, 1234.56)"));
        executar(QStringLiteral("insert into GRUPOS (cd_grupo, grupo, categoria_pizza) values (1, 'PIZZAS', 1)"));
        executar(QStringLiteral("insert into pizza_tamanho (cd_tamanho, tamanho) values (1, 'GRANDE')"));
        // The pictures are bound as parameters because they are raw bytes. The doubled quotes in
        // INF_COMP_NFE store the text Info 'NF-e', so the round trip also covers a value that has
        // quotes in it.
        auto q = db->dm().Nova_Consulta();
        q->SetSQL(QStringLiteral("update parametros set nfce = 41, nfe = 7, tx_entrega = 5.5, tx_entrega_cod = '000002', "
                                 "INF_COMP_NFCE = 'Trib. aprox.', INF_COMP_NFE = 'Info ''NF-e''', MSG_40COL = 'Volte sempre', "
                                 "MSG_MESA = 'Mesa: peça ao garçom', corpo_email = 'corpo', ip_servidor_comanda = :ip, "
                                 "LOGO_40COL = :logo, LOGO_PDV = :pdv"));
        q->ParamByName(QStringLiteral("ip"), nome);
        q->ParamByName(QStringLiteral("logo"), logoPng);
        q->ParamByName(QStringLiteral("pdv"), logoJpg);
        q->ExecSQL();
        // The query object is used again, so its parameter is bound after the new text is set. The
        // row for 'CAIXA 2' belongs to another cash point: it must survive saves made under this
        // computer's name, and it serves the test whose NOME_CAIXA is "CAIXA 2".
        q->SetSQL(QStringLiteral("insert into QRCODE_CAIXA (caixa, chave, valor) values (:caixa, 'pix-em-tela', 10)"));
        q->ParamByName(QStringLiteral("caixa"), nome);
        q->ExecSQL();
        q->SetSQL(QStringLiteral("insert into QRCODE_CAIXA (caixa, chave, valor) values ('CAIXA 2', 'outro', 3)"));
        q->ExecSQL();
    }

    // What the rows hold, as text.
    QString linhas() {
        // Builds one text from the store parameters, the couvert week and the cash point rows, so
        // two states compare with a single equality and a failure prints the lines that differ. A
        // new column the screen saves has to be added here to be watched.
        const TParametrosLoja p = Ler_Parametros_Loja(db->dm());
        // Pictures go in as SHA-1 digests: one changed byte still shows, and a failure does not
        // print the whole image.
        auto hash = [](const QByteArray &b) { return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex()); };
        QStringList r = {p.INF_COMP_NFCe, p.INF_COMP_NFe, QString::number(p.nfce), QString::number(p.nfe), p.tx_entrega.formatQ(4),
                         p.tx_entrega_cod, hash(p.LOGO_40COL), hash(p.LOGO_PDV), p.MSG_40COL, p.MSG_MESA, p.ip_servidor_comanda,
                         p.corpo_email};
        const TSemanaCouvert s = Ler_Couvert(db->dm());
        // Days without a row add no line, so a row that appears or disappears changes the text
        // just as an altered value does.
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i])
                r << QStringLiteral("%1 %2 %3 %4")
                         .arg(QLatin1String(kDiasCouvert[i]), s[i]->hora_ini.toString(), s[i]->hora_fim.toString(),
                              s[i]->valor.formatQ(4));
        // Concatenating a null gives null in SQL, and list() skips nulls, so without the coalesce
        // a row with no key or value would vanish from the snapshot. The inner select orders by
        // cash point to keep the text stable between calls.
        r << valor(QStringLiteral("select list(trim(caixa) || ':' || coalesce(trim(chave), '') || ':' || coalesce(valor, 0), '|') "
                                  "from (select * from QRCODE_CAIXA order by caixa)"));
        return r.join(QLatin1Char('\n'));
    }

    // Every key of the screen as the program reads it.
    std::map<QString, QString> efeitos() {
        // An absent key reads as its default, so a save that writes that default out explicitly
        // counts as no change. Each key goes through leitorDe, because the NFC-e series has to be
        // read with the default of the issuing side.
        std::map<QString, QString> r;
        for (const TChaveIni *k : chavesDaTela()) r[QString::fromLatin1(k->nome)] = efeito(*k, ler(*k, leitorDe(*k)));
        return r;
    }

    // This computer's trimmed name, which tests expect wherever the screen fills in or stores the
    // workstation.
    QString nome;
    // The exact bytes stored as the receipt logo and the PDV logo, kept to compare with what a
    // save leaves.
    QByteArray logoPng, logoJpg;
};

// ---- a save without touching a box

// The options that confirm orders on arrival read in correct Portuguese ("automaticamente").
TEST_F(Configuracoes, LegendasDaConfirmacaoAutomatica) {
    abrir();
    const std::pair<const char *, const char *> casos[] = {
        {"op_ifood_auto", "Confirmar automaticamente recebimento dos pedidos ifood"},
        {"op_auto_pedidos_app", "Confirmar automaticamente recebimento dos pedidos link app delivery"},
    };
    // Here nome is the control's name and hides the fixture's field. The caption is compared as
    // UTF-8 bytes, so accents count.
    for (const auto &[nome, legenda] : casos) EXPECT_EQ(marca(QLatin1String(nome))->text().toStdString(), legenda);
}

TEST_F(Configuracoes, SemMexerArquivoVazioNadaMudaParaOsLeitores) {
    iniVazio();
    // Both snapshots are taken before the screen opens, so that a write made while loading would
    // be caught as well as one made by the save.
    const auto antes = efeitos();
    const QString linhasAntes = linhas();
    abrir();
    // The readers' defaults on the screen, where the screen's own design would differ.
    EXPECT_FALSE(marca(QStringLiteral("check_desativar_ifood"))->isChecked());
    EXPECT_TRUE(opcao(QStringLiteral("op_impressora_SAT"))->isChecked());
    for (const char *n : {"op_habilitar_campo_unitario_ORCAMENTO", "op_habilitar_campo_unitario_PEDIDO", "op_habilitar_campo_unitario_NFE"})
        EXPECT_FALSE(marca(QLatin1String(n))->isChecked()) << n;
    EXPECT_EQ(caixa(QStringLiteral("edit_n_serie2"))->text(), QStringLiteral("1"));
    EXPECT_EQ(caixa(QStringLiteral("edit_csc_ID"))->text(), QStringLiteral("000001"));
    EXPECT_EQ(caixa(QStringLiteral("edit_pesavel_inicial"))->text(), QStringLiteral("0"));
    EXPECT_TRUE(opcao(QStringLiteral("op_gaveta_nenhuma"))->isChecked());
    // The box takes the company's city with its accent, but the save writes "SAO PAULO" to the
    // file, as the loop further down expects.
    EXPECT_EQ(caixa(QStringLiteral("edtCidade"))->text(), QStringLiteral("SÃO PAULO"));
    gravar();
    EXPECT_EQ(tela->result(), QDialog::Accepted);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Operação concluída.")));
    const auto depois = efeitos();
    // Goes through the earlier snapshot. Both maps come from the same list of keys, so at() finds
    // each of them and a difference is reported under the key's name.
    for (const auto &[chave, v] : antes) {
        // The Part's two fills of an empty box: the cash point takes this computer's name, the
        // Pix city the company's.
        QString esperado = v;
        if (chave == QLatin1String("NOME_CAIXA")) esperado = nome;
        if (chave == QLatin1String("PIX_CIDADE")) esperado = QStringLiteral("SAO PAULO");
        EXPECT_EQ(depois.at(chave), esperado) << chave.toStdString();
    }
    EXPECT_EQ(linhas(), linhasAntes);
}

TEST_F(Configuracoes, SemMexerArquivoCheioNadaMuda) {
    // A value for each key that is neither a tick nor a printer, and for some of those. Pairs the
    // save writes from a single box must be equal here: CFOP with CFOP_NFe, and CST_NFCE with
    // CST_NFe; otherwise the save itself would change one. SERV_COMANDA_ELETRONICA is "1" to agree
    // with the server name stored by SetUp. The passwords contain ";" and "#", which settings
    // files often treat as comments, and one printer name keeps its outer blanks.
    const std::vector<std::pair<QString, QString>> cheio = {
        {"NOME_CAIXA", "CAIXA 2"}, {"N_CAIXA", "002"}, {"merchant_ID", "loja-9"}, {"PIX_CHAVE", "12345678909"},
        {"valor_max_bromilde", "150,50"}, {"pasta_imagens", "/srv/imagens"}, {"total_itens_porlinha_monitor", "4"},
        {"monitor_pedido_em_atraso", "15"}, {"TOKEN", "ABCDEF123456"}, {"IDTOKEN", "000002"}, {"NUMERO_SERIE_NFCe", "3"},
        {"NUMERO_SERIE_NF", "2"}, {"CFOP", "5405"}, {"CFOP_NFe", "5405"}, {"CST_NFCE", "500"}, {"CST_NFe", "500"},
        {"SERIE_CERTIFICADO", "1A2B3C"}, {"SENHA_CERTIFICADO", "c3rt;#x"}, {"XML_EMAIL1", "contador@x.com"},
        {"XML_EMAIL2", "dono@x.com"},
        {"cnpj_terceiro1", "11222333000181"}, {"cnpj_terceiro2", "44555666000199"}, {"email_da_empresa", "loja@x.com"},
        {"EMAIL_REMETENTE", "nfe@x.com"}, {"EMAIL_NOME_TITULO", "Pizzaria"}, {"EMAIL_SMTP", "smtp.x.com"},
        {"EMAIL_PORTA_SMTP", "587"}, {"EMAIL_SENHA_EMAIL", "s3nh@;x"}, {"SAT_CODIGO_ATIVACAO", "123456789"},
        {"SAT_VERSAO", "0.08"}, {"SAT_ASSINATURA", "SGR-SAT SISTEMA DE GESTAO"}, {"GAVETA_PORTA", "LPT2"},
        {"PESAVEL_INICIAL", "3"}, {"PESAVEL_TAMANHO", "5"}, {"PORTA_BALANCA", "TCP:127.0.0.1:9000"},
        {"backup_dia1", "terça-feira"}, {"backup_dia2", "sábado"}, {"PIX_BENEFICIARIO", "PIZZARIA BEL"},
        {"PIX_BENEFICIARIO_COMPLETO", "PIZZARIA BELLA NAPOLI"}, {"PIX_CIDADE", "SAO PAULO"}, {"SAT_MODELO", "1"},
        {"SAT_DLL", "/opt/sat/libsat.so"}, {"SAT_IMPRESSORA", "fila_nfce"}, {"SERV_COMANDA_ELETRONICA", "1"},
        {"authorizationCode", "auth-1"}, {"IMPRIMIR_DESCRICAO_PRODUTOS", "1"}, {"IFOOD_TIPO", "D"}, {"accessToken", "tok"},
        {"DELIVERY_FOCOINICIAL", "DELIVERY_CODIGO"}, {"SAT_PREVIEW", "0"}, {"HABILITAR_MODULO_NFE", "1"}, {"AMBIENTE", "1"},
        {"GARCOM_MESA", "SENHA"}, {"LABEL_MESAS", "0"}, {"preco_pizza", "sabor_maior"}, {"SOFTWARE", "STORE"},
        {"GAVETA_MODELO", "PADRAO"}, {"DESTINO_IMPRESSAO_40COL", "TELA"}, {"IMPRESSAO_TAMANHO", "32"},
        {"PERGUNTAR_IMPRIMIR", "1"}, {"BALANCA", "2"}, {"rgBaudRate", "6"}, {"rgDataBits", "3"}, {"rgParidade", "2"},
        {"HandShaking", "1"}, {"StopBits", "2"}, {"dupla1_porta2", " fila dupla "}};
    // Clears the test folder's own keys first, since the loops below fill only the keys that do
    // not exist yet.
    iniVazio();
    for (const auto &[k, v] : cheio) definir(k, v);
    // Every tick the other way from its default.
    for (const TMarcaTela &m : Marcas_Tela()) {
        // Takes the meaning of the default under the box's own rule and inverts it, then lets the
        // rule turn the result back into text. Going through the rule matters because some boxes
        // are stored inverted, with "0" for ticked.
        const bool ligada = !Marca_Ligada(m.regra, Padrao_Ini(*m.chave));
        if (!Ini_Configuracoes().ValueExists(kSecaoIni, QString::fromLatin1(m.chave->nome)))
            definir(QString::fromLatin1(m.chave->nome), Valor_Marca(m.regra, ligada));
    }
    // The counter advances only for printers that are still absent, so names follow the table
    // without gaps: fila_1, fila_2 and so on. The kitchen box is expected to show fila_3, so
    // reordering the table moves that expectation.
    int n = 0;
    for (const TTextoTela &t : Impressoras_Tela())
        if (!Ini_Configuracoes().ValueExists(kSecaoIni, QString::fromLatin1(t.chave->nome)))
            definir(QString::fromLatin1(t.chave->nome), QStringLiteral("fila_%1").arg(++n));
    // Reads the text in the file with no reader defaults, unlike efeitos(), so even a change of
    // spelling with the same meaning counts. The marker tells a missing key from an empty one.
    auto bruto = [&] {
        std::map<QString, QString> r;
        for (const TChaveIni *k : chavesDaTela())
            r[QString::fromLatin1(k->nome)] = Ini_Configuracoes().ReadString(kSecaoIni, QString::fromLatin1(k->nome), QStringLiteral("<ausente>"));
        return r;
    };
    const auto antes = bruto();
    // Guards the data rather than the screen: a key added to the screen without a value in the
    // list above stops the test here, instead of passing unexamined.
    for (const auto &[k, v] : antes) ASSERT_NE(v, QStringLiteral("<ausente>")) << k.toStdString();
    const QString linhasAntes = linhas();
    abrir();
    EXPECT_EQ(lista(QStringLiteral("cmbBalanca"))->currentText(), QStringLiteral("balToledo"));
    EXPECT_EQ(lista(QStringLiteral("combo_cozinha"))->currentText(), QStringLiteral("fila_3"));
    EXPECT_EQ(tela->lImpressora->text(), QStringLiteral("fila_nfce"));
    gravar();
    EXPECT_EQ(tela->result(), QDialog::Accepted);
    // The notice is due because AMBIENTE is "1" in the list. The next line holds because nothing
    // was changed, so there is no reason to ask for a restart.
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("NF-e / NFC-e em homologação")));
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Necessário reiniciar")));
    const auto depois = bruto();
    for (const auto &[k, v] : antes) EXPECT_EQ(depois.at(k), v) << k.toStdString();
    EXPECT_EQ(linhas(), linhasAntes);
}

TEST_F(Configuracoes, FecharSemGravarNaoMudaNada) {
    const QString linhasAntes = linhas();
    const QStringList chaves = Ini_Configuracoes().ReadSection(kSecaoIni);
    abrir();
    // Makes two real changes on a day that has no row, so that a save triggered by closing would
    // leave a mark in the couvert table.
    marca(Controle_Couvert(2, "dia"))->setChecked(true);
    caixa(Controle_Couvert(2, "valor"))->setText(QStringLiteral("9,00"));
    // Esc goes to the window itself and must end it as rejected, with the rows and the set of keys
    // in the file as they were.
    QTest::keyClick(tela.get(), Qt::Key_Escape);
    EXPECT_EQ(tela->result(), QDialog::Rejected);
    EXPECT_EQ(linhas(), linhasAntes);
    EXPECT_EQ(Ini_Configuracoes().ReadSection(kSecaoIni), chaves);
}

// ---- the checks

TEST_F(Configuracoes, CadaVerificacaoParaComSuaMensagemSoComABalancaGravada) {
    // One refused save: preparar spoils the boxes of the open screen, then the single message, the
    // control that takes the focus and, if the check rewrites the box, its new text are compared.
    // An empty reparado means there is no rewrite to check.
    struct Caso {
        const char *nome;
        std::function<void(Configuracoes &)> preparar;
        QString mensagem;
        QString foco;
        QString reparado;  // the box's text afterwards, when the check rewrote it
    };
    // Each couvert case leaves valid what is examined before the part under trial, since the first
    // failure stops the save: the value comes before the start time and the start time before the
    // end time.
    const std::vector<Caso> casos = {
        {"valor zero",
         [](Configuracoes &t) {
             t.marca(Controle_Couvert(1, "dia"))->setChecked(true);
             t.caixa(Controle_Couvert(1, "valor"))->setText(QStringLiteral("0,00"));
             t.caixa(Controle_Couvert(1, "ini"))->setText(QStringLiteral("19:00:00"));
             t.caixa(Controle_Couvert(1, "fim"))->setText(QStringLiteral("23:00:00"));
         },
         QStringLiteral("Informe o valor do couvert."), Controle_Couvert(1, "valor"), {}},
        {"valor que não é número",
         [](Configuracoes &t) {
             t.marca(Controle_Couvert(3, "dia"))->setChecked(true);
             t.caixa(Controle_Couvert(3, "valor"))->setText(QStringLiteral("abc"));
         },
         QStringLiteral("Informe o valor do couvert."), Controle_Couvert(3, "valor"), {}},
        {"início em branco depois do valor",
         [](Configuracoes &t) {
             t.marca(Controle_Couvert(4, "dia"))->setChecked(true);
             // A valid value, so that the save gets past it and stops at the blank start time.
             t.caixa(Controle_Couvert(4, "valor"))->setText(QStringLiteral("12,50"));
             t.caixa(Controle_Couvert(4, "ini"))->clear();
             t.caixa(Controle_Couvert(4, "fim"))->setText(QStringLiteral("23:00:00"));
         },
         QStringLiteral("Informe o horário incial."), Controle_Couvert(4, "ini"), {}},
        {"fim inválido",
         [](Configuracoes &t) {
             t.marca(Controle_Couvert(6, "dia"))->setChecked(true);
             t.caixa(Controle_Couvert(6, "valor"))->setText(QStringLiteral("1.234,50"));
             // The thousands dot has to be accepted: the expected complaint is about the end time,
             // which shows that "1.234,50" passed as a value.
             t.caixa(Controle_Couvert(6, "ini"))->setText(QStringLiteral("18:00:00"));
             // There is no hour 25, so a complete but impossible time is refused in the same way
             // as a blank one would be.
             t.caixa(Controle_Couvert(6, "fim"))->setText(QStringLiteral("25:00:00"));
         },
         QStringLiteral("Informe o horário final."), Controle_Couvert(6, "fim"), {}},
        {"chave pix do app",
         [](Configuracoes &t) {
             // A day left unticked is never examined, whatever it holds.
             t.marca(Controle_Couvert(2, "dia"))->setChecked(false);
             t.caixa(Controle_Couvert(2, "valor"))->setText(QStringLiteral("xyz"));
             // The check strips the punctuation before judging the key, and the box keeps
             // "123456789" even though the save stops.
             t.caixa(QStringLiteral("edit_app_chave"))->setText(QStringLiteral("123.456.789"));
         },
         QStringLiteral("Chave pix APP inválida."), QStringLiteral("edit_app_chave"), QStringLiteral("123456789")},
        {"chave pix da loja",
         [](Configuracoes &t) { t.caixa(QStringLiteral("edtChave"))->setText(QStringLiteral("11.222.333/0001")); },
         QStringLiteral("Chave pix inválida."), QStringLiteral("edtChave"), QStringLiteral("112223330001")},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case starts without the scale keys that the previous one saved, so finding them
        // later proves that this save wrote them.
        iniVazio();
        // Forgets the earlier messages, because the comparison below demands a list with exactly
        // one.
        dialogosTeste().limpar();
        const QString linhasAntes = linhas();
        abrir();
        // The scale gets values that can be recognised, to show that it is written before the
        // checks run. The cash number set next to it must not reach the file, because a check
        // stops the save first.
        lista(QStringLiteral("cmbBalanca"))->setCurrentIndex(2);
        lista(QStringLiteral("cmbBaudRate"))->setCurrentIndex(6);
        caixa(QStringLiteral("edit_n_caixa"))->setText(QStringLiteral("005"));
        caso.preparar(*this);
        gravar();
        EXPECT_TRUE(tela->isVisible());
        EXPECT_EQ(dialogosTeste().textos(), QStringList{caso.mensagem});
        // focusWidget() gives the child that last received the focus within this window, so the
        // comparison does not need the window to be the active one on the desktop.
        EXPECT_EQ(tela->focusWidget(), tela->findChild<QWidget *>(caso.foco));
        if (!caso.reparado.isEmpty()) {
            EXPECT_EQ(caixa(caso.foco)->text(), caso.reparado);
        }
        // Only the scale keys reached the file.
        QStringList chaves = Ini_Configuracoes().ReadSection(kSecaoIni);
        // The order of the keys in the file is of no interest. Sorting without regard to case puts
        // the rg keys before StopBits, as the expected list has them; a case-sensitive sort would
        // put them after it.
        chaves.sort(Qt::CaseInsensitive);
        EXPECT_EQ(chaves, (QStringList{"BALANCA", "HandShaking", "PORTA_BALANCA", "rgBaudRate", "rgDataBits", "rgParidade", "StopBits"}));
        EXPECT_EQ(ler(kIni_BALANCA), QStringLiteral("2"));
        EXPECT_EQ(ler(kIni_rgBaudRate), QStringLiteral("6"));
        EXPECT_EQ(linhas(), linhasAntes);
        tela.reset();
    }
}

TEST_F(Configuracoes, DiaMarcadoValidoGravaOCouvertDeSegundaADomingo) {
    abrir();
    // Monday is one of the two rows from SetUp and Saturday, the other, is left alone. After the
    // save the table must hold Friday and Saturday only.
    marca(Controle_Couvert(0, "dia"))->setChecked(false);
    marca(Controle_Couvert(4, "dia"))->setChecked(true);
    caixa(Controle_Couvert(4, "valor"))->setText(QStringLiteral("7,50"));
    caixa(Controle_Couvert(4, "ini"))->setText(QStringLiteral("20:00"));  // the seconds left blank
    caixa(Controle_Couvert(4, "fim"))->setText(QStringLiteral("23:45:00"));
    gravar();
    EXPECT_EQ(tela->result(), QDialog::Accepted);
    const TSemanaCouvert s = Ler_Couvert(db->dm());
    EXPECT_FALSE(s[0] || s[1] || s[2] || s[3] || s[6]);
    // Stops here if either day is missing, since the lines below read the contents of both.
    ASSERT_TRUE(s[4] && s[5]);
    EXPECT_EQ(s[4]->hora_ini, QTime(20, 0));
    EXPECT_EQ(s[4]->hora_fim, QTime(23, 45));
    EXPECT_EQ(s[4]->valor, Currency::parse("7,5").value());
    // Saturday was never touched on the screen, so its value must come back exactly after being
    // formatted into the box and parsed again.
    EXPECT_EQ(s[5]->valor, Currency::parse("1234,56").value());
    // The rows are counted as well, to show that Monday's row was removed and that Friday's was
    // added once.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from couvert")), QStringLiteral("2"));
}

// ---- repairs and edge cases

TEST_F(Configuracoes, CaixasReparadasAoGravar) {
    // One box, what is typed in it, and the text expected both in the box and under its key after
    // the save.
    struct Caso {
        const char *controle;
        QString digitado;
        QString reparado;
        const TChaveIni *chave;  // null: a row, checked below
    };
    // The bad texts are blanks, letters, a lone sign and punctuated numbers. Numeric boxes fall
    // back to their own default, so "x1" gives "001" and "-" gives "10", while documents keep
    // their digits, so "11.222.333/0001-81" gives "11222333000181".
    const std::vector<Caso> casos = {
        {"edit_maximo_bromilde", "abc", "0", &kIni_valor_max_bromilde},
        {"edit_pasta_imagens", "  ", "imagens", &kIni_pasta_imagens},
        {"edit_n_caixa", "x1", "001", &kIni_N_CAIXA},
        {"edit_pesavel_inicial", "", "2", &kIni_PESAVEL_INICIAL},
        {"edit_pesavel_tamanho", "a", "4", &kIni_PESAVEL_TAMANHO},
        {"edit_tot_itens_por_linha", "", "3", &kIni_total_itens_porlinha_monitor},
        {"edit_pedido_em_atraso", "-", "10", &kIni_monitor_pedido_em_atraso},
        {"edit_CST", "abc", "102", &kIni_CST_NFCE},
        {"edit_n_serie2", "", "1", &kIni_NUMERO_SERIE_NFCe},
        {"edtChave", "123.456.789-09", "12345678909", &kIni_PIX_CHAVE},
        {"edit_cnpj_terceiro1", "11.222.333/0001-81", "11222333000181", &kIni_cnpj_terceiro1},
        {"edit_nome_caixa", " ", "", &kIni_NOME_CAIXA},
        {"edit_numero_nfce", "", "1", nullptr},
        {"edit_numero_nfe", "0", "1", nullptr},
    };
    abrir();
    // All the boxes are spoiled before a single save, which shows that each of these is repaired
    // and that none of them stops the save.
    for (const Caso &c : casos) caixa(QLatin1String(c.controle))->setText(c.digitado);
    gravar();
    ASSERT_EQ(tela->result(), QDialog::Accepted) << dialogosTeste().textos().join('\n').toStdString();
    for (const Caso &c : casos) {
        // The cash point's name depends on the machine running the test, so its entry in the table
        // is a blank that is replaced here by the fixture's name.
        const QString esperado = QLatin1String(c.controle) == QLatin1String("edit_nome_caixa") ? nome : c.reparado;
        // The box is read after the save was accepted, which works because the fixture still owns
        // the closed screen. The screen and the file must agree on the repaired text.
        EXPECT_EQ(caixa(QLatin1String(c.controle))->text(), esperado) << c.controle;
        if (c.chave) {
            EXPECT_EQ(ler(*c.chave), esperado) << c.controle;
        }
    }
    // The note counters live in the PARAMETROS row and not in the settings file. An empty box and
    // a "0" both end as 1, replacing the 41 and 7 from SetUp.
    EXPECT_EQ(valor(QStringLiteral("select nfce from parametros")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select nfe from parametros")), QStringLiteral("1"));
    // The two keys that repeat a box.
    EXPECT_EQ(ler(kIni_CST_NFe), QStringLiteral("102"));
    EXPECT_EQ(ler(kIni_CFOP_NFe), ler(kIni_CFOP));
    // The cash point's row under this computer's name, kept with its charge.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from QRCODE_CAIXA where caixa = '%1'").arg(nome)), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select trim(chave) from QRCODE_CAIXA where caixa = '%1'").arg(nome)), QStringLiteral("pix-em-tela"));
}

TEST_F(Configuracoes, CasosDeBordaDasTabelasEDoArquivo) {
    // Words the buttons do not know leave the design's button ticked, and the save writes it;
    // a scale model beyond the list is shown as such and written back; an empty CST stays empty;
    // an untouched note counter keeps what another workstation wrote meanwhile.
    definir(QStringLiteral("GAVETA_MODELO"), QStringLiteral("OUTRA_COISA"));
    definir(QStringLiteral("preco_pizza"), QStringLiteral("caro"));
    definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("PAPEL"));
    definir(QStringLiteral("BALANCA"), QStringLiteral("30"));
    definir(QStringLiteral("CST_NFCE"), QString());
    // This box is stored inverted: "1" shows it unticked, and ticking it further down writes "0".
    definir(QStringLiteral("DELIVEY_IMP_VIA_PRODUCAO"), QStringLiteral("1"));
    // Written in lower case on purpose: the screen and the reader of N_CAIXA must find it all the
    // same, and the save must leave it readable as "007".
    definir(QStringLiteral("n_caixa"), QStringLiteral("007"));
    executar(QStringLiteral("update parametros set ip_servidor_comanda = null"));
    abrir();
    EXPECT_TRUE(opcao(QStringLiteral("op_gaveta_epsont81"))->isChecked());
    EXPECT_TRUE(opcao(QStringLiteral("op_pizza_preco_media"))->isChecked());
    EXPECT_TRUE(opcao(QStringLiteral("op_destino_imp_e_tela"))->isChecked());
    EXPECT_EQ(lista(QStringLiteral("cmbBalanca"))->currentText(), QStringLiteral("30 (não disponível)"));
    EXPECT_FALSE(marca(QStringLiteral("op_delivery_imp_via_producao"))->isChecked());
    EXPECT_EQ(caixa(QStringLiteral("edit_n_caixa"))->text(), QStringLiteral("007"));
    // No order-pad server stored: this workstation is offered as the server.
    EXPECT_TRUE(opcao(QStringLiteral("op_comanda_SIM"))->isChecked());
    // Plays the other workstation: the screen has already loaded 41 when the row becomes 45. As
    // the box is not touched, the save must leave 45 and not put 41 back.
    executar(QStringLiteral("update parametros set nfce = 45"));
    marca(QStringLiteral("op_delivery_imp_via_producao"))->setChecked(true);
    gravar();
    ASSERT_EQ(tela->result(), QDialog::Accepted);
    EXPECT_EQ(ler(kIni_GAVETA_MODELO), QStringLiteral("EPSON_T81"));
    EXPECT_EQ(ler(kIni_preco_pizza), QStringLiteral("sabor_media"));
    EXPECT_EQ(ler(kIni_DESTINO_IMPRESSAO_40COL), QStringLiteral("IMP+TELA"));
    EXPECT_EQ(ler(kIni_BALANCA), QStringLiteral("30"));
    EXPECT_EQ(ler(kIni_CST_NFCE), QString());
    EXPECT_EQ(ler(kIni_DELIVEY_IMP_VIA_PRODUCAO), QStringLiteral("0"));
    EXPECT_EQ(ler(kIni_N_CAIXA), QStringLiteral("007"));
    EXPECT_EQ(ler(kIni_SERV_COMANDA_ELETRONICA), QStringLiteral("1"));
    // The save stores this computer as the server, and the variable the running program uses
    // changes with it, with no restart needed for the new name to be seen there.
    EXPECT_EQ(valor(QStringLiteral("select trim(ip_servidor_comanda) from parametros")), nome);
    EXPECT_EQ(Variaveis().movimento.Ip_Servidor_Comanda, nome);
    EXPECT_EQ(valor(QStringLiteral("select nfce from parametros")), QStringLiteral("45"));
    EXPECT_EQ(valor(QStringLiteral("select trim(tx_entrega_cod) from parametros")), QStringLiteral("000002"));
}

TEST_F(Configuracoes, OutraEstacaoServidoraDaComandaENaoGravaONome) {
    // The stored server is another computer, so the screen answers "no" and shows that name. The
    // save writes "0" for this station and must not put its own name over the server's, or the
    // shop would lose track of the real one.
    executar(QStringLiteral("update parametros set ip_servidor_comanda = 'SERVIDOR-LOJA'"));
    abrir();
    EXPECT_TRUE(opcao(QStringLiteral("op_comanda_NAO"))->isChecked());
    EXPECT_EQ(caixa(QStringLiteral("edit_comanda_IP"))->text(), QStringLiteral("SERVIDOR-LOJA"));
    gravar();
    EXPECT_EQ(ler(kIni_SERV_COMANDA_ELETRONICA), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select trim(ip_servidor_comanda) from parametros")), QStringLiteral("SERVIDOR-LOJA"));
}

TEST_F(Configuracoes, FigurasGuardamBytesEFormato) {
    // A BMP takes the place of the JPEG from SetUp, so that a save which encoded the picture again
    // in a fixed format would change its bytes.
    const QByteArray bmp = imagem("BMP", Qt::green);
    auto q = db->dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("update parametros set LOGO_PDV = :b"));
    q->ParamByName(QStringLiteral("b"), bmp);
    q->ExecSQL();
    // Two full rounds of loading and saving: the second starts from what the first wrote, so a
    // loss that builds up from save to save is caught too.
    for (int vez = 0; vez < 2; ++vez) {
        abrir();
        // Without this a picture that failed to load could pass unnoticed, since the comparison of
        // bytes below says nothing about what the screen showed.
        ASSERT_FALSE(tela->img_logo->pixmap().isNull());
        ASSERT_FALSE(tela->img_logo_pdv->pixmap().isNull());
        gravar();
        tela.reset();
    }
    const TParametrosLoja p = Ler_Parametros_Loja(db->dm());
    EXPECT_EQ(p.LOGO_40COL, logoPng);
    EXPECT_EQ(p.LOGO_PDV, bmp);
    // JPEG data starts with the bytes FF D8 FF, so this confirms that the helper really encodes
    // the format it is asked for.
    EXPECT_EQ(imagem("JPG", Qt::blue).left(3), QByteArray("\xff\xd8\xff"));
}

// The SAT's next use loads a new model or library: no restart is asked for.
TEST_F(Configuracoes, ModeloDoSatMudadoSemPedirReinicioEOIntegradorDizQueNaoFunciona) {
    abrir();
    auto *modelo = lista(QStringLiteral("cbxModelo"));
    EXPECT_EQ(modelo->count(), 4);
    EXPECT_TRUE(modelo->itemText(3).contains(QStringLiteral("não funciona no Linux")));
    modelo->setCurrentIndex(1);
    gravar();
    // The whole list is compared, so any further message, such as a request to restart, would fail
    // the test.
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Operação concluída.")});
    EXPECT_EQ(ler(kIni_SAT_MODELO), QStringLiteral("1"));
}

// The ways on that send the operator to this screen name its own captions. The waiter rule, which a
// save writes into the settings file even unchanged, refuses an unregistered waiter afterwards naming
// the box and the tab where it is set; the SAT library's failure names the tab, the button and the
// model's box.
TEST_F(Configuracoes, CaminhosDasMensagensSaoOsTextosDaTela) {
    abrir();
    // Finds the caption of the tab whose page contains the widget, at any depth. For a widget
    // outside the tabs the result is empty, and the expected sentence would then not be found in
    // the message.
    const auto aba = [&](QWidget *w) {
        for (int i = 0; i < tela->PageControl1->count(); ++i)
            if (tela->PageControl1->widget(i)->isAncestorOf(w)) return tela->PageControl1->tabText(i);
        return QString();
    };
    // Looks only at labels with the same direct parent as the widget, so a label that starts with
    // the same word in another group or tab is not picked up.
    const auto rotuloAoLado = [&](QWidget *w, const QString &inicio) {
        for (QLabel *l : w->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            if (l->text().startsWith(inicio)) return l->text();
        return QString();
    };
    QCheckBox *semGarcom = marca(QStringLiteral("op_sem_garcom"));
    ASSERT_TRUE(semGarcom);
    ASSERT_FALSE(semGarcom->isChecked());
    // The key must be missing beforehand, so that the "0" read after the save can only have been
    // written by that save.
    ASSERT_FALSE(existe(QStringLiteral("LANCAMENTO_SEM_GARCOM")));
    gravar();
    ASSERT_EQ(ler(kIni_LANCAMENTO_SEM_GARCOM), QStringLiteral("0"));
    // The product exists and the table and quantity are filled in, which leaves the unregistered
    // waiter as the reason for the refusal.
    executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, venda) values (1, '10', 'ESFIHA', 5)"));
    TLancamentoMesa l;
    l.mesa = QStringLiteral("12");
    l.codigo = QStringLiteral("10");
    l.quantidade = QStringLiteral("1");
    l.garcom = QStringLiteral("PEDRO");
    const TResultadoLancamento r = Lancar_Item_Mesa(l);
    EXPECT_FALSE(r.lancado);
    // The screen as the main window's entry names it.
    const QString entrada = QStringLiteral("CONFIGURAÇÕES DO SISTEMA");
    // Built from the captions on the screen at this moment, so renaming the box or moving it to
    // another tab without changing the refusal's text makes the test fail.
    const QString garcom = QStringLiteral("\"%1\" em \"%2\", aba \"%3\"").arg(semGarcom->text(), entrada, aba(semGarcom));
    EXPECT_TRUE(r.mensagem.contains(garcom)) << garcom.toStdString() << "\n" << r.mensagem.toStdString();

    auto *dll = c<QPushButton>(QStringLiteral("bt_DLL"));
    ASSERT_TRUE(dll);
    // The library message is a fixed text, and each of its three pieces is looked for separately:
    // screen and tab, button, and the label of the model's box. For the button, only the caption
    // before the first "(" is used and "(…)" is put in its place.
    const QString sat = QString::fromUtf8(kOndeEscolherBibliotecaSat);
    for (const QString &t : {QStringLiteral("(\"%1\"), aba \"%2\"").arg(entrada, aba(dll)),
                             QStringLiteral("botão \"%1(…)\"").arg(dll->text().section(QLatin1Char('('), 0, 0)),
                             QStringLiteral("\"%1\" da mesma aba").arg(rotuloAoLado(dll, QStringLiteral("Modelo")))})
        EXPECT_TRUE(sat.contains(t)) << t.toStdString() << "\n" << sat.toStdString();
}

// In homologation a SAT store is told what its CF-e become, not about an NFC-e it does not issue.
TEST_F(Configuracoes, HomologacaoDizOQueALojaEmite) {
    // The flag belongs to variables shared by the whole process, so it is kept here and put back
    // at the end, or later tests would run as whichever kind of store came last.
    const bool antes = Variaveis().empresa.SAT_Ativado;
    const struct {
        bool sat;
        QString aviso;
    } casos[] = {
        {true, QStringLiteral("NF-e / SAT em homologação: os CF-e saem com o emitente de teste (CNPJ 11.111.111/1111-11).")},
        {false, QStringLiteral("NF-e / NFC-e em homologação")},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.sat ? "loja SAT" : "loja NFC-e");
        Variaveis().empresa.SAT_Ativado = caso.sat;
        definir(QStringLiteral("AMBIENTE"), QStringLiteral("1"));
        // Clears the previous round's notice. The comparison below is with the full list, so the
        // notice for this kind of store must be the only dialog the save shows.
        dialogosTeste().limpar();
        abrir();
        gravar();
        EXPECT_EQ(dialogosTeste().textos(), QStringList{caso.aviso});
        EXPECT_EQ(ler(kIni_AMBIENTE), QStringLiteral("1"));
    }
    Variaveis().empresa.SAT_Ativado = antes;
}

TEST_F(Configuracoes, FiltrosDeTeclado) {
    abrir();
    // The tab with the printers has to be current before its box can take the focus and receive
    // keys; the same goes for the couvert tab further down.
    tela->PageControl1->setCurrentIndex(9);
    auto *cozinha = lista(QStringLiteral("combo_cozinha"));
    cozinha->addItems({QStringLiteral("a"), QStringLiteral("b")});
    cozinha->setCurrentIndex(0);
    cozinha->setFocus();
    // Typing a letter would normally jump to the entry that starts with it, and End to the last
    // one. Both must be ignored so that a stray key does not change a printer, while the arrow
    // still moves the choice.
    QTest::keyClicks(cozinha, QStringLiteral("b"));
    QTest::keyClick(cozinha, Qt::Key_End);
    EXPECT_EQ(cozinha->currentIndex(), 0);
    QTest::keyClick(cozinha, Qt::Key_Down);
    EXPECT_EQ(cozinha->currentIndex(), 1);
    tela->PageControl1->setCurrentIndex(4);
    auto *valorCouvert = caixa(Controle_Couvert(0, "valor"));
    valorCouvert->clear();
    valorCouvert->setFocus();
    // Letters are dropped and the dot is turned into the decimal comma, so "1a2.5x0" leaves
    // "12,50".
    QTest::keyClicks(valorCouvert, QStringLiteral("1a2.5x0"));
    EXPECT_EQ(valorCouvert->text(), QStringLiteral("12,50"));
    // The tools panel: a double click on "Comando SQL:" shows it, Esc hides it before closing.
    tela->PageControl1->setCurrentIndex(tela->PageControl1->count() - 1);
    EXPECT_FALSE(tela->p_central->isVisible());
    QTest::mouseDClick(tela->lb_comando_sql, Qt::LeftButton);
    EXPECT_TRUE(tela->p_central->isVisible());
    // The same key has two effects, depending on the panel: with it open, Esc only hides it and
    // the window must stay, so that leaving the tools does not discard the changes on the screen.
    QTest::keyClick(tela.get(), Qt::Key_Escape);
    EXPECT_FALSE(tela->p_central->isVisible());
    EXPECT_TRUE(tela->isVisible());
    QTest::keyClick(tela.get(), Qt::Key_F3);
    EXPECT_EQ(tela->result(), QDialog::Accepted);
}

}  // namespace

// ---- the certificate, the iFood switch, the cloud store record

namespace {

TEST_F(Configuracoes, CertificadoEscolhidoNaPastaVaiParaASerie) {
    const pki_teste::Pki &p = pki_teste::PKI();
    // Stops with the reason when the test certificates could not be created, since nothing below
    // can work without them.
    ASSERT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
    definir(QStringLiteral("PASTA_CERTIFICADOS"), p.pasta + QStringLiteral("/pfx"));
    abrir();
    // The password typed on the screen opens the folder's files, before any save.
    caixa(QStringLiteral("edtSenhaCertificado"))->setText(p.senha);
    QStringList listados;
    // Has to be registered before the click, as it acts on the dialog that the click opens. It
    // notes the serials in column 1, moves to the row whose first column names the other company,
    // and confirms the choice.
    aoAbrir<Tform_selecionar_certificado>([&](Tform_selecionar_certificado &f) {
        for (int i = 0; i < f.grade->rowCount(); ++i) listados << f.grade->item(i, 1)->text();
        for (int i = 0; i < f.grade->rowCount(); ++i)
            if (f.grade->item(i, 0)->text().contains(QStringLiteral("OUTRA EMPRESA"))) f.grade->setCurrentCell(i, 0);
        f.escolher();
    });
    tela->sbtnGetCert->click();
    EXPECT_FALSE(listados.isEmpty());
    // The choice goes into the box only. The serial and the password reach the settings file with
    // the save that follows.
    EXPECT_EQ(caixa(QStringLiteral("edtNumSerie"))->text(), p.outraRaiz.serie);
    gravar();
    EXPECT_EQ(ler(kIni_SERIE_CERTIFICADO), p.outraRaiz.serie);
    EXPECT_EQ(ler(kIni_SENHA_CERTIFICADO), p.senha);

    // Cancelled, the serial on the screen stays; a folder that does not open is told.
    tela.reset();
    abrir();
    EXPECT_EQ(caixa(QStringLiteral("edtSenhaCertificado"))->text(), p.senha);
    EXPECT_EQ(caixa(QStringLiteral("edtSenhaCertificado"))->echoMode(), QLineEdit::Password);
    // Leaves the dialog without choosing; the serial loaded from the file must remain in the box.
    aoAbrir<Tform_selecionar_certificado>([](Tform_selecionar_certificado &f) { f.reject(); });
    tela->sbtnGetCert->click();
    EXPECT_EQ(caixa(QStringLiteral("edtNumSerie"))->text(), p.outraRaiz.serie);
    // The folder changes while the screen is already open, so the next click must read the setting
    // again to notice that it does not exist.
    definir(QStringLiteral("PASTA_CERTIFICADOS"), db->pasta().arquivo(QStringLiteral("nao_existe")));
    dialogosTeste().limpar();
    tela->sbtnGetCert->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("pasta de certificados"))) << dialogosTeste().textos().join('\n').toStdString();
}

TEST_F(Configuracoes, DesativarIfoodLigaEDesligaNaHora) {
    definir(QStringLiteral("DELIVERY_DESATIVAR_IFOOD"), QStringLiteral("0"));
    // Sets the running state to match the file, so that ticking the box is a real change from on
    // to off.
    Variaveis().ifood.Ifood_Ativo = true;
    abrir();
    marca(QStringLiteral("check_desativar_ifood"))->setChecked(true);
    gravar();
    // The save acts on the file, on the variable and on the worker together, so iFood stops
    // without a restart.
    EXPECT_EQ(ler(kIni_DELIVERY_DESATIVAR_IFOOD), QStringLiteral("1"));
    EXPECT_FALSE(Variaveis().ifood.Ifood_Ativo);
    EXPECT_FALSE(Worker_Ativo());
    // Saved again without a change: nothing is switched.
    tela.reset();
    abrir();
    gravar();
    EXPECT_FALSE(Variaveis().ifood.Ifood_Ativo);
    EXPECT_FALSE(Worker_Ativo());
    // Unticked: on, and the worker that polls iFood runs.
    tela.reset();
    abrir();
    // Goes back from off to on, the opposite of the first save: the variable returns to true and
    // the worker has to be running as soon as the save ends.
    marca(QStringLiteral("check_desativar_ifood"))->setChecked(false);
    gravar();
    EXPECT_EQ(ler(kIni_DELIVERY_DESATIVAR_IFOOD), QStringLiteral("0"));
    EXPECT_TRUE(Variaveis().ifood.Ifood_Ativo);
    EXPECT_TRUE(Worker_Ativo());
}

// Adds a MariaDB server in the role of the cloud, with the app's store record and a copy of the
// note counter, and puts the station in cloud mode. The embedded database of the base fixture is
// still the local one.
class ConfiguracoesNuvem : public Configuracoes {
public:
    // The Qt connection name under which the helpers open their queries and which TearDown
    // removes.
    static inline const QString kNuvem = QStringLiteral("MyConnection_Servidor");
    void SetUp() override {
        MariaDBServidor &s = mariadbServidor();
        // A failure here ends SetUp before any cloud table is touched. GoogleTest then skips the
        // test body but still runs TearDown.
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        ASSERT_TRUE(s.conexao(kNuvem).isOpen());
        Configuracoes::SetUp();
        // The tables are dropped and created again, so what one test writes is not seen by the
        // next. The record's CNPJ has the same digits as the company's in the base fixture. Its
        // first opening span is 00:00 to 00:00 and the second is a real one, to cover both cases
        // on loading.
        for (const char *sql :
             {"DROP TABLE IF EXISTS app_parametros", "DROP TABLE IF EXISTS parametros",
              "CREATE TABLE app_parametros (id int, cnpj varchar(250), preco_pizza varchar(20), qrcodepix_chave varchar(100), "
              "qrcodepix_beneficiario varchar(100), qrcodepix_cidade varchar(100), atendimento_hora_ini1 time, "
              "atendimento_hora_fim1 time, atendimento_hora_ini2 time, atendimento_hora_fim2 time)",
              "CREATE TABLE parametros (id int, nfce int)", "INSERT INTO parametros VALUES (1, 41)",
              "INSERT INTO app_parametros VALUES (1, '11222333000181', 'sabor_maior', '12345678909', 'LOJA APP', 'CAMPINAS', "
              "'00:00:00', '00:00:00', '18:00:00', '23:00:00')"})
            nuvem(QString::fromLatin1(sql));
        TModoNuvem &m = Modo_Nuvem();
        m.Nivel_Estacao = 2;
        m.Nivel_Replicacao = 2;
        m.Conectado_Nuvem = true;
    }
    void TearDown() override {
        // The order matters: the screen and the local database go first, then the shared mode
        // returns to its initial values for other tests, and the connection is removed last, when
        // the screen can no longer use it.
        Configuracoes::TearDown();
        Modo_Nuvem() = TModoNuvem{};
        QSqlDatabase::removeDatabase(kNuvem);
    }
    static void nuvem(const QString &sql) {
        // The query and the connection handle are locals, so they are gone when the function
        // returns. Qt requires this before removeDatabase(), which TearDown calls.
        QSqlQuery q(QSqlDatabase::database(kNuvem));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    static QString nuvemValor(const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(kNuvem));
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        // Gives the first column of the first row. The marker keeps a missing row apart from an
        // empty value, which would otherwise look the same.
        return q.next() ? q.value(0).toString() : QStringLiteral("<sem linha>");
    }
};

TEST_F(ConfiguracoesNuvem, HorarioEPixDoAppLidosEGravados) {
    abrir();
    // A span never set opens the whole day.
    EXPECT_EQ(caixa(QStringLiteral("mask_ini"))->text(), QStringLiteral("06:00"));
    EXPECT_EQ(caixa(QStringLiteral("mask_fim"))->text(), QStringLiteral("23:59"));
    EXPECT_EQ(caixa(QStringLiteral("mask_dia2_ini"))->text(), QStringLiteral("18:00"));
    EXPECT_EQ(caixa(QStringLiteral("mask_dia2_fim"))->text(), QStringLiteral("23:00"));
    EXPECT_EQ(caixa(QStringLiteral("edit_app_chave"))->text(), QStringLiteral("12345678909"));
    EXPECT_EQ(caixa(QStringLiteral("edit_app_beneficiario"))->text(), QStringLiteral("LOJA APP"));
    // The city has an accent and an apostrophe, so the save must pass it on without breaking the
    // statement or the character set.
    caixa(QStringLiteral("edit_app_cidade"))->setText(QStringLiteral("Santa Bárbara d'Oeste"));
    caixa(QStringLiteral("edit_numero_nfce"))->setText(QStringLiteral("50"));
    opcao(QStringLiteral("op_pizza_preco_maior"))->setChecked(true);
    gravar();
    ASSERT_EQ(tela->result(), QDialog::Accepted) << dialogosTeste().textos().join('\n').toStdString();
    // The fields are joined into one text to be compared at once. The first span comes out as
    // 06:00:00 to 23:59:00, because the save stores the hours the screen offered in place of the
    // zeros.
    EXPECT_EQ(nuvemValor(QStringLiteral("select concat_ws('|', preco_pizza, qrcodepix_chave, qrcodepix_beneficiario, qrcodepix_cidade, "
                                        "atendimento_hora_ini1, atendimento_hora_fim1, atendimento_hora_ini2, atendimento_hora_fim2) "
                                        "from app_parametros")),
              QStringLiteral("sabor_maior|12345678909|LOJA APP|Santa Bárbara d'Oeste|06:00:00|23:59:00|18:00:00|23:00:00"));
    // The counter typed on the screen replaces the 41 in the cloud's own parametros table as well.
    EXPECT_EQ(nuvemValor(QStringLiteral("select nfce from parametros")), QStringLiteral("50"));
    EXPECT_EQ(Modo_Nuvem().Nivel_Estacao, 2);
}

TEST_F(ConfiguracoesNuvem, RegistroDoAppIlegivelNaoEApagadoPelaGravacao) {
    // Renaming the table makes the load fail while its record stays intact, so it can come back
    // later and be examined.
    nuvem(QStringLiteral("RENAME TABLE app_parametros TO app_parametros_fora"));
    abrir();
    // Stops unless there was exactly one message, because the next line reads the first of the
    // list.
    ASSERT_EQ(dialogosTeste().mensagens().size(), 1u);
    EXPECT_TRUE(dialogosTeste().textos().front().contains(QStringLiteral("Banco: "))) << dialogosTeste().textos().front().toStdString();
    EXPECT_TRUE(caixa(QStringLiteral("edit_app_chave"))->text().isEmpty());
    // Back in place by the time of the save: the boxes that could not be filled write nothing.
    nuvem(QStringLiteral("RENAME TABLE app_parametros_fora TO app_parametros"));
    // By now the table answers again, so the save could write to it. The boxes are empty only
    // because the load failed, and storing them would wipe the shop's key and city.
    gravar();
    // These are still the values inserted by SetUp; a save of the unfilled boxes would show here
    // as blanks between the bars.
    EXPECT_EQ(nuvemValor(QStringLiteral("select concat_ws('|', preco_pizza, qrcodepix_chave, qrcodepix_cidade, atendimento_hora_ini2) "
                                        "from app_parametros")),
              QStringLiteral("sabor_maior|12345678909|CAMPINAS|18:00:00"));
}

}  // namespace
