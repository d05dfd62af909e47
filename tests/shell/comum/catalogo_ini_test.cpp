// The settings catalogue over real files: each reader's default, the fallback for a value of the
// wrong form, one entry for both spellings of a key, rewrites that keep what the program does not
// know, Windows-1252 files, and secrets that are never shown.

#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder, removed with the fixture, so no settings pass from one
// test to another. Tests write the file as raw bytes, work on it through TIniFile and the
// catalogue functions, and read the raw bytes back when the exact form on disk matters.
class CatalogoIni : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("ini_configuracoes.ini")); }
    // Replaces the whole file and writes the bytes untouched, without text mode, so CRLF line ends
    // and Windows-1252 bytes get to the disk as given.
    void gravarBruto(const QByteArray &texto) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    // An unopenable file gives an empty array, which then fails the caller's comparison.
    QByteArray lerBruto() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// One expectation for a key as seen by one reader. The same key may appear several times because
// the default belongs to the pair: kIni_IDTOKEN gives "000001" to Leitores but an empty text to
// Tela.
struct CasoLeitor {
    const TChaveIni *chave;
    TLeitorIni leitor;
    const char *ausente;  // what that reader gets from a file without the key
};

// Keys of every tab and of both files, with the readers whose defaults differ.
const CasoLeitor kCasos[] = {
    {&kIni_N_CAIXA, TLeitorIni::Leitores, "001"},
    {&kIni_DELIVERY_DESATIVAR_IFOOD, TLeitorIni::Leitores, "0"},
    {&kIni_DELIVERY_DESATIVAR_IFOOD, TLeitorIni::Tela, "1"},
    {&kIni_pasta_imagens, TLeitorIni::Leitores, "imagens"},
    {&kIni_monitor_pedido_em_atraso, TLeitorIni::Leitores, "10"},
    {&kIni_IDTOKEN, TLeitorIni::Leitores, "000001"},
    {&kIni_IDTOKEN, TLeitorIni::Tela, ""},
    {&kIni_TOKEN, TLeitorIni::Leitores, ""},
    {&kIni_NUMERO_SERIE_NFCe, TLeitorIni::Leitores, ""},
    {&kIni_NUMERO_SERIE_NFCe, TLeitorIni::Tela, ""},
    {&kIni_NUMERO_SERIE_NFCe, TLeitorIni::EmissaoNFCe, "1"},
    {&kIni_SAT_PREVIEW, TLeitorIni::Tela, "1"},
    {&kIni_SAT_PREVIEW, TLeitorIni::ReciboSat, "0"},
    {&kIni_CST_NFe, TLeitorIni::Leitores, ""},
    {&kIni_CST_NFe, TLeitorIni::ItemNFe, "000"},
    {&kIni_SAT_DLL, TLeitorIni::Leitores, "C:\\SAT\\SAT.DLL"},
    {&kIni_SAT_DLL, TLeitorIni::Tela, ""},
    {&kIni_LABEL_MESAS, TLeitorIni::Leitores, "1"},
    {&kIni_40COL_ENTER_TELEFONE, TLeitorIni::Leitores, "1"},
    {&kIni_op_exibir_msg_xml, TLeitorIni::Leitores, "1"},
    {&kIni_HABILITAR_CAMPO_UNITARIO_ORCAMENTO, TLeitorIni::Leitores, "0"},
    {&kIni_HABILITAR_CAMPO_UNITARIO_ORCAMENTO, TLeitorIni::Tela, "1"},
    {&kIni_GAVETA_MODELO, TLeitorIni::Leitores, "OUTRA"},
    {&kIni_GAVETA_MODELO, TLeitorIni::Tela, "Nenhuma"},
    {&kIni_PESAVEL_INICIAL, TLeitorIni::Tela, "2"},
    {&kIni_porta_pizza, TLeitorIni::Leitores, "Nenhuma"},
    {&kIni_IMPRESSAO_TAMANHO, TLeitorIni::Leitores, "40"},
    {&kIni_DELIVEY_IMP_VIA_PRODUCAO, TLeitorIni::Leitores, "1"},
    {&kIni_CONTINGENCIA_MOTIVO, TLeitorIni::Leitores, ""},
    {&kIni_CONTINGENCIA_MOTIVO, TLeitorIni::EmissaoNFCe, "Falta de comunicação com internet"},
    {&kIni_NFCE_IMPRESSAO_LarguraBobina, TLeitorIni::EmissaoNFCe, "305"},
    {&kIni_NFCE_IMPRESSAO_LarguraBobina, TLeitorIni::ReciboSat, "302"},
    {&kIni_TX_NFCE_DESC, TLeitorIni::Leitores, "ACRÉSCIMO"},
    {&kIni_ftp_endereco_HOST, TLeitorIni::Leitores, ""},
    {&kIni_ftp_endereco_USER, TLeitorIni::Leitores, ""},
    {&kIni_clientSecret, TLeitorIni::Leitores, ""},
    {&kEnd_atualizacao_porta, TLeitorIni::Leitores, "3306"},
    {&kEnd_servidor_senha, TLeitorIni::Leitores, ""},
};

TEST_F(CatalogoIni, ChaveAusenteDaAOPadraoDeCadaLeitor) {
    // The section exists but lacks the catalogue keys; the second TIniFile has no file at all.
    // Both situations must lead to the same defaults.
    gravarBruto("[velkarofood]\nOUTRA_CHAVE=1\n");
    TIniFile ini(path());
    TIniFile semArquivo(dir.filePath(QStringLiteral("nao_existe.ini")));
    for (const CasoLeitor &c : kCasos) {
        const QString esperado = QString::fromUtf8(c.ausente);
        EXPECT_EQ(Ler_Ini(ini, *c.chave, c.leitor), esperado) << c.chave->nome << " leitor " << int(c.leitor);
        EXPECT_EQ(Ler_Ini(semArquivo, *c.chave, c.leitor), esperado) << c.chave->nome;
        // The flag functions use the same default as the text readers, and only the exact text "1"
        // is on: the absent kIni_DELIVERY_DESATIVAR_IFOOD is on for Tela and off for Leitores, and
        // the "001" of kIni_N_CAIXA is off.
        EXPECT_EQ(Ini_Ligada(ini, *c.chave, c.leitor), esperado == QLatin1String("1")) << c.chave->nome;
    }
    EXPECT_EQ(Ler_Ini_Inteiro(ini, kIni_NFCE_IMPRESSAO_Direita, TLeitorIni::ReciboSat), 8);
    // The default text is turned into a number: "1" for EmissaoNFCe gives 1, and the empty default
    // of the usual reader gives 0 on the next line.
    EXPECT_EQ(Ler_Ini_Inteiro(ini, kIni_NUMERO_SERIE_NFCe, TLeitorIni::EmissaoNFCe), 1);
    EXPECT_EQ(Ler_Ini_Inteiro(ini, kIni_NUMERO_SERIE_NFCe), 0);
    // Comparisons also see the default when the key is absent.
    EXPECT_TRUE(Ini_Igual(ini, kIni_SIMPLES_NACIONAL, QStringLiteral("NAO")));
    EXPECT_TRUE(Ini_Igual(ini, kIni_SOFTWARE, QStringLiteral("FOOD")));
}

TEST_F(CatalogoIni, ValorDeFormaErradaDaOPadraoDoLeitorDeNumeroEFlagsSaoTextoExato) {
    gravarBruto("[velkarofood]\n"
                "N_CAIXA=caixa dois\n"
                "PESAVEL_INICIAL=x\n"
                "ftp_endereco_PORT=vinte e um\n"
                "NFCE_IMPRESSAO_Topo=8mm\n"
                "MODO_PDV=sim\n"
                "ESTOQUE_NEGATIVO=01\n"
                "SERV_COMANDA_ELETRONICA=talvez\n"
                "SIMPLES_NACIONAL=sim\n"
                "FONTE_ENDERECO= 12 \n");
    TIniFile ini(path());
    // "caixa dois" is no number, so the reader's default "001" is used and read as 1.
    EXPECT_EQ(Ler_Ini_Inteiro(ini, kIni_N_CAIXA), 1);
    EXPECT_EQ(Ler_Ini(ini, kIni_N_CAIXA), "caixa dois");  // text readers take it as it is
    // The fallback depends on who reads: the same "x" gives 0 here and 2 for Tela.
    EXPECT_EQ(Ler_Ini_Inteiro(ini, kIni_PESAVEL_INICIAL), 0);
    EXPECT_EQ(Ler_Ini_Inteiro(ini, kIni_PESAVEL_INICIAL, TLeitorIni::Tela), 2);
    EXPECT_EQ(Ler_Ini_Inteiro(ini, kIni_ftp_endereco_PORT), 21);
    // The 8 is this reader's default and not the leading digit of "8mm", as the next line shows:
    // the same text gives 5 to ReciboSat.
    EXPECT_EQ(Ler_Ini_Inteiro(ini, kIni_NFCE_IMPRESSAO_Topo, TLeitorIni::EmissaoNFCe), 8);
    EXPECT_EQ(Ler_Ini_Inteiro(ini, kIni_NFCE_IMPRESSAO_Topo, TLeitorIni::ReciboSat), 5);
    // Spaces around a number do not spoil it.
    EXPECT_EQ(Ler_Ini_Inteiro(ini, kIni_FONTE_ENDERECO), 12);
    // Any text but "1" is off, any text but "0" is not off.
    EXPECT_FALSE(Ini_Ligada(ini, kIni_MODO_PDV));
    EXPECT_FALSE(Ini_Desligada(ini, kIni_MODO_PDV));
    // Flags are compared as text, not as numbers, so "01" is not on although its value is 1.
    EXPECT_FALSE(Ini_Ligada(ini, kIni_ESTOQUE_NEGATIVO));
    EXPECT_FALSE(Ini_Desligada(ini, kIni_SERV_COMANDA_ELETRONICA));
    // The comparison respects case: the file says "sim", not "SIM".
    EXPECT_FALSE(Ini_Igual(ini, kIni_SIMPLES_NACIONAL, QStringLiteral("SIM")));
}

TEST_F(CatalogoIni, AsDuasGrafiasDeUmaChaveChegamAMesmaEntrada) {
    // Section and keys are in a different case from the catalogue's, and every read and write
    // below must still find them.
    gravarBruto("[VELKAROFOOD]\nn_caixa=007\ndelivey_imp_via_producao=0\n");
    TIniFile ini(path());
    EXPECT_EQ(Ler_Ini_Inteiro(ini, kIni_N_CAIXA), 7);
    EXPECT_TRUE(Ini_Desligada(ini, kIni_DELIVEY_IMP_VIA_PRODUCAO));
    // The number is written plainly, so 007 becomes 3 and not 003.
    ASSERT_TRUE(Gravar_Ini_Inteiro(ini, kIni_N_CAIXA, 3));
    ASSERT_TRUE(Gravar_Ini_Flag(ini, kIni_DELIVEY_IMP_VIA_PRODUCAO, true));
    // Written over the spelling already in the file, not as a second key.
    const QByteArray texto = lerBruto();
    EXPECT_EQ(texto.count("caixa"), 1) << texto.constData();
    EXPECT_TRUE(texto.contains("n_caixa=3")) << texto.constData();
    EXPECT_TRUE(texto.contains("delivey_imp_via_producao=1")) << texto.constData();
    // Two entries went in, and after two writes there must still be two.
    EXPECT_EQ(ini.ReadSection(kSecaoIni).size(), 2);
    // Comparing addresses shows that the lookup returns the catalogue entry itself, not a copy.
    EXPECT_EQ(Buscar_Chave_Ini(TArquivoIni::Configuracoes, QStringLiteral("n_caixa")), &kIni_N_CAIXA);
    EXPECT_EQ(Buscar_Chave_Ini(TArquivoIni::Configuracoes, QStringLiteral("Delivey_Imp_Via_Caixa")), &kIni_DELIVEY_IMP_VIA_CAIXA);
    // Only case is forgiven. The key is really spelled DELIVEY, and the spelling with the extra R
    // finds nothing, so correcting the name in the catalogue would cut it off from existing files.
    EXPECT_EQ(Buscar_Chave_Ini(TArquivoIni::Configuracoes, QStringLiteral("DELIVERY_IMP_VIA_CAIXA")), nullptr);
    // Names are looked up within one file: servidor_host is known in Endereco and, on the next
    // line, unknown in Configuracoes.
    EXPECT_EQ(Buscar_Chave_Ini(TArquivoIni::Endereco, QStringLiteral("SERVIDOR_HOST")), &kEnd_servidor_host);
    EXPECT_EQ(Buscar_Chave_Ini(TArquivoIni::Configuracoes, QStringLiteral("servidor_host")), nullptr);
}

TEST_F(CatalogoIni, CatalogoNaoRepeteChaveDeUmMesmoArquivo) {
    QSet<QString> vistas;
    for (const TChaveIni *c : Catalogo_Ini()) {
        // The file number is part of the key, so one name may appear in both files, while two
        // names differing only in case within one file count as a repeat.
        const QString k = QString::number(int(c->arquivo)) + QString::fromLatin1(c->nome).toLower();
        EXPECT_FALSE(vistas.contains(k)) << c->nome;
        vistas.insert(k);
        // Each entry must also be reachable by its own name; with a repeated name, one of the two
        // entries would never be returned.
        EXPECT_EQ(Buscar_Chave_Ini(c->arquivo, QString::fromLatin1(c->nome)), c);
    }
}

TEST_F(CatalogoIni, RegravacaoGuardaChavesDesconhecidasDeOutrosProgramasEComentarios) {
    gravarBruto("; ini do VelkaroFood\r\n"
                "[velkarofood]\r\n"
                "; impressoras\r\n"
                "porta_imp_caixa=EPSON\r\n"
                "CHAVE_DO_BROMILDE=abc=def\r\n"
                "\r\n"
                "# monitor\r\n"
                "[monitor]\r\n"
                "intervalo=5\r\n"
                "linha sem igual\r\n");
    TIniFile ini(path());
    // This key is not in the file yet, so it is added after the last key of its section, ahead of
    // the blank line and the next section's comment. The write after it changes an existing key,
    // which keeps its place.
    ASSERT_TRUE(Gravar_Ini(ini, kIni_NOME_CAIXA, QStringLiteral("CAIXA 1")));
    ASSERT_TRUE(Gravar_Ini(ini, kIni_porta_imp_caixa, QStringLiteral("Nenhuma")));
    // Deleting a key that is not there counts as success and changes nothing.
    ASSERT_TRUE(ini.DeleteKey(kSecaoIni, QStringLiteral("nao_existe")));
    // Comments, blank lines, unknown keys, the other section and even the line without an equals
    // sign keep their order. Only the line ends change, from CRLF to LF.
    const QByteArray esperado = "; ini do VelkaroFood\n"
                                "[velkarofood]\n"
                                "; impressoras\n"
                                "porta_imp_caixa=Nenhuma\n"
                                "CHAVE_DO_BROMILDE=abc=def\n"
                                "NOME_CAIXA=CAIXA 1\n"
                                "\n"
                                "# monitor\n"
                                "[monitor]\n"
                                "intervalo=5\n"
                                "linha sem igual\n";
    EXPECT_EQ(lerBruto(), esperado);
    // A second object reads the rewritten file from disk, so the checks do not depend on what the
    // first one holds in memory.
    TIniFile outra(path());
    EXPECT_EQ(outra.ReadString(QStringLiteral("monitor"), QStringLiteral("intervalo"), QString()), "5");
    // The value starts after the first equals sign, so later ones belong to it.
    EXPECT_EQ(outra.ReadString(kSecaoIni, QStringLiteral("chave_do_bromilde"), QString()), "abc=def");
    // Key names come back in file order and in the file's own spelling, without comments and
    // without the keys of [monitor].
    EXPECT_EQ(outra.ReadSection(kSecaoIni), QStringList({"porta_imp_caixa", "CHAVE_DO_BROMILDE", "NOME_CAIXA"}));
}

TEST_F(CatalogoIni, ArquivoWindows1252LeAcentosEGravaUtf8) {
    // "Padaria São João", "Ação" and "R$ 5,00 – promoção" in Windows-1252 (0xE3 ã, 0xC3 Ã, 0xE7 ç,
    // 0x96 en dash), beside a line already in UTF-8.
    gravarBruto("[velkarofood]\r\n"
                "PIX_BENEFICIARIO=Padaria S\xE3o Jo\xE3o\r\n"
                "; A\xC7\xC3O\r\n"
                "FRASE_EMPRESA=R$ 5,00 \x96 promo\xE7\xE3o\r\n"
                "PIX_CIDADE=S\xC3\xA3o Paulo\r\n");
    TIniFile ini(path());
    EXPECT_EQ(Ler_Ini(ini, kIni_PIX_BENEFICIARIO), QStringLiteral("Padaria São João"));
    EXPECT_EQ(Ler_Ini(ini, kIni_FRASE_EMPRESA), QStringLiteral("R$ 5,00 – promoção"));
    // The encoding has to be settled line by line: this line is already UTF-8, and if the whole
    // file were taken as Windows-1252 its bytes C3 A3 would read as "Ã£" instead of "ã".
    EXPECT_EQ(Ler_Ini(ini, kIni_PIX_CIDADE), QStringLiteral("São Paulo"));
    // Writing one key saves the whole file again, which is what converts the lines that were not
    // touched.
    ASSERT_TRUE(Gravar_Ini(ini, kIni_NOME_CAIXA, QStringLiteral("Balcão")));
    const QByteArray texto = lerBruto();
    // Bytes that are not valid UTF-8 would decode to replacement characters and encode
    // differently, so equality shows that no Windows-1252 byte is left.
    EXPECT_EQ(QString::fromUtf8(texto).toUtf8(), texto);  // all UTF-8 now
    EXPECT_TRUE(texto.contains("PIX_BENEFICIARIO=Padaria S\xC3\xA3o Jo\xC3\xA3o\n"));
    // Comments are converted as well: C7 and C3 become C3 87 and C3 83.
    EXPECT_TRUE(texto.contains("; A\xC3\x87\xC3\x83O\n"));
    // Reading the converted file again shows that the accents are not converted a second time.
    TIniFile outra(path());
    EXPECT_EQ(Ler_Ini(outra, kIni_NOME_CAIXA), QStringLiteral("Balcão"));
    EXPECT_EQ(Ler_Ini(outra, kIni_FRASE_EMPRESA), QStringLiteral("R$ 5,00 – promoção"));
}

TEST_F(CatalogoIni, ChavesSecretasNuncaMostramOValor) {
    // A new secret key should be added to this list, which checks its flag, its masked display and
    // the lookup by name, across both files.
    for (const TChaveIni *c : {&kIni_TOKEN, &kIni_EMAIL_SENHA_EMAIL, &kIni_ftp_endereco_PASS, &kIni_SENHA_CERTIFICADO,
                               &kIni_SAT_CODIGO_ATIVACAO, &kIni_accessToken, &kIni_refreshToken, &kIni_clientSecret,
                               &kIni_senha_banco, &kIni_backup_senha_arquivo, &kIni_backup_mysql_senha,
                               &kEnd_servidor_senha, &kEnd_atualizacao_senha}) {
        EXPECT_TRUE(c->secreta) << c->nome;
        // The mask has a fixed eight asterisks for a value of five characters, so it does not give
        // away the length.
        EXPECT_EQ(Valor_Ini_Exibivel(*c, QStringLiteral("s3nh@")), QStringLiteral("********")) << c->nome;
        // Upper case is used on purpose: a name typed in another case must still be recognised as
        // secret.
        EXPECT_TRUE(Chave_Ini_Secreta(QString::fromLatin1(c->nome).toUpper())) << c->nome;
    }
    EXPECT_EQ(Valor_Ini_Exibivel(kIni_N_CAIXA, QStringLiteral("002")), QStringLiteral("002"));
    EXPECT_FALSE(Chave_Ini_Secreta(QStringLiteral("N_CAIXA")));
    // A name the catalogue does not know is reported as not secret, so callers showing other
    // programs' keys get no masking from this function.
    EXPECT_FALSE(Chave_Ini_Secreta(QStringLiteral("chave_de_outro_programa")));
}

} // namespace
