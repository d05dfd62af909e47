/*
 * Checks the text built for a Pix payment in two ways: whole payloads compared character by
 * character, and payloads taken apart again by a small reader written here. The reader's path runs
 * from lerCampos, which cuts the text into fields, through conferirPayload, which checks their
 * order and recomputes the closing CRC with crcBitABit, to a map of values that the table-driven
 * test compares with its expectations. The helpers keep no state between calls. Input that cannot
 * give a valid code has to come back as an empty string.
 */
#include "shell/comum/pix.h"

#include <gtest/gtest.h>

#include <QString>

#include <map>

namespace {

// Bit by bit, independent of the table the program uses.
std::uint16_t crcBitABit(const QByteArray &dados) {
    // With no bytes the loop does not run and this start value is returned, which is what the test
    // with published values expects for empty text.
    std::uint16_t crc = 0xFFFF;
    for (char ch : dados) {
        // The byte goes into the upper half of the register, so the eight shifts below consume it
        // from its highest bit down.
        crc ^= static_cast<std::uint16_t>(static_cast<unsigned char>(ch) << 8);
        // When bit 15 is set, the shift pushes it out and the polynomial is folded in; otherwise
        // the register just shifts. The cast back to 16 bits drops the bit that int arithmetic
        // would keep.
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021) : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

// Reads id-length-value fields as a bank app does, failing on any length that does not fit.
bool lerCampos(const QString &texto, std::vector<std::pair<QString, QString>> &campos) {
    // For "000201" the id is 00, the length 02 and the value 01, so the position moves from 0 to 6
    // and the loop ends.
    qsizetype pos = 0;
    while (pos < texto.size()) {
        // Id and length take four characters; a tail of one to three characters is therefore an
        // error, not a field.
        if (pos + 4 > texto.size()) return false;
        bool ok = false;
        const int n = texto.mid(pos + 2, 2).toInt(&ok);
        if (!ok || pos + 4 + n > texto.size()) return false;
        campos.emplace_back(texto.mid(pos, 2), texto.mid(pos + 4, n));
        pos += 4 + n;
    }
    // Empty text also ends here with true and no fields, which is why conferirPayload checks for
    // an empty payload first. After a false return, the fields read before the error are still in
    // the list.
    return true;
}

// Every structural rule a reader checks; returns the fields by id.
std::map<QString, QString> conferirPayload(const QString &payload) {
    std::map<QString, QString> porId;
    EXPECT_FALSE(payload.isEmpty());
    for (QChar c : payload) EXPECT_TRUE(c.unicode() >= 0x20 && c.unicode() < 0x7F) << payload.toStdString();
    std::vector<std::pair<QString, QString>> campos;
    EXPECT_TRUE(lerCampos(payload, campos)) << payload.toStdString();
    std::vector<QString> ids;
    for (const auto &[id, valor] : campos) {
        ids.push_back(id);
        // A repeated id would overwrite the earlier value here without a trace. The separate list
        // of ids keeps repeats and order visible for the comparison below.
        porId[id] = valor;
    }
    EXPECT_EQ(ids, (std::vector<QString>{"00", "26", "52", "53", "54", "58", "59", "60", "62", "63"})) << payload.toStdString();
    std::vector<std::pair<QString, QString>> conta, adicionais;
    EXPECT_TRUE(lerCampos(porId["26"], conta));
    EXPECT_TRUE(lerCampos(porId["62"], adicionais));
    EXPECT_EQ(conta.size(), 2u);
    // The EXPECT checks before this one do not stop the function, so at() is used: with a field
    // missing it throws instead of reading past the end.
    EXPECT_EQ(conta.at(0), std::pair(QStringLiteral("00"), QStringLiteral("BR.GOV.BCB.PIX")));
    EXPECT_EQ(conta.at(1).first, "01");
    EXPECT_EQ(adicionais.size(), 1u);
    EXPECT_EQ(adicionais.at(0).first, "05");
    // Nested fields get a dotted key, so the caller finds the key of the receiver under 26.01 and
    // the order id under 62.05 in the same map.
    porId["26.01"] = conta.at(1).second;
    porId["62.05"] = adicionais.at(0).second;
    const QByteArray bytes = payload.toUtf8();
    EXPECT_TRUE(bytes.startsWith("000201"));
    EXPECT_EQ(bytes.size(), payload.size());  // one byte per character: lengths hold in bytes too
    // The CRC covers everything except its own four digits, so the "6304" that announces it is
    // included. It is padded to four digits: 4ED must be written 04ED, as in the first full
    // payload below.
    const QString crc = QStringLiteral("%1").arg(crcBitABit(bytes.left(bytes.size() - 4)), 4, 16, QChar(u'0')).toUpper();
    EXPECT_EQ(porId["63"], crc);
    return porId;
}

TEST(Pix, CrcDosVetoresPublicados) {
    EXPECT_EQ(Pix_CRC16("123456789"), 0x29B1);  // check value of CRC-16/CCITT-FALSE
    EXPECT_EQ(Pix_CRC16(""), 0xFFFF);
    // Static example of the central bank's BR Code manual.
    EXPECT_EQ(Pix_CRC16("00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-426655440000"
                        "5204000053039865802BR5913Fulano de Tal6008BRASILIA62070503***6304"),
              0x1D3D);
}

TEST(Pix, PayloadCompletoCampoACampo) {
    // Field 26 has length 36 here: 4 + 14 for the fixed identifier, then 4 + 14 for the key. With
    // the 9-character key of the next case it is 18 + 13 = 31.
    EXPECT_EQ(Gerar_Pix_Copia_Cola("+5511943214321", "EMPRESA", "BRASILIA", "***", Currency::fromCents(6666)),
              "00020126360014BR.GOV.BCB.PIX0114+5511943214321520400005303986540566.665802BR5907EMPRESA"
              "6008BRASILIA62070503***630404ED");
    // Key of 9 characters, amount 7,5, accents stripped before the CRC.
    EXPECT_EQ(Gerar_Pix_Copia_Cola("123456789", QStringLiteral("João Pão Lanches"), QStringLiteral("São Paulo"),
                                   "PED123", Currency::fromCents(750)),
              "00020126310014BR.GOV.BCB.PIX010912345678952040000530398654047.505802BR5916Joao Pao Lanches"
              "6009Sao Paulo62100506PED1236304EC66");
}

TEST(Pix, CamposConformeAEntrada) {
    const QString chaveAleatoria = QStringLiteral("123e4567-e12b-12d1-a456-426655440000");
    // 77 is the longest key that fits: 18 characters for the identifier, 4 for the key's header
    // and 77 for the key make 99, the largest length two digits can hold.
    const QString chave77 = QString(77, u'k');
    const struct {
        QString chave, nome, cidade, id;
        Currency valor;
        const char *valorEsperado, *nomeEsperado, *cidadeEsperada, *idEsperado;
    } casos[] = {
        {chaveAleatoria, "Bar", "Recife", "MESA12", Currency::fromCents(123400), "1234.00", "Bar", "Recife", "MESA12"},
        {chave77, "Bar", "Recife", "", Currency::fromCents(50), "0.50", "Bar", "Recife", ""},
        {"a@b.com", "Pizzaria Bella Napoli do Centro", "Sao Jose dos Campos", "PED1234567890123456789012345",
         Currency::fromCents(1), "0.01", "Pizzaria Bella Napoli do ", "Sao Jose dos Ca", "PED1234567890123456789012"},
        {"a@b.com", "Crème Brûlée Nº 1", "Niterói", "PEDÇ1", Currency::fromRaw(50), "0.01", "Creme Brulee No 1",
         "Niteroi", "PEDC1"},
        {"a@b.com", " Bar\r\n", "Belém\t", "P\U0001F600X", Currency::fromRaw(1234549), "123.45", " Bar", "Belem", "PX"},
        {"a@b.com", "Ação", "Maceió", "MESA1", Currency::fromCents(999999999999), "9999999999.99", "Acao", "Maceio", "MESA1"},
    };
    // The rows cover the limits of each field. Names are cut at 25 characters, keeping a trailing
    // space, cities at 15 and ids at 25. Accents lose their mark, while control characters and
    // emoji disappear. Raw amounts count ten-thousandths: 50 rounds up to 0.01, and 1234549 gives
    // 123.45.
    for (const auto &c : casos) {
        const QString payload = Gerar_Pix_Copia_Cola(c.chave, c.nome, c.cidade, c.id, c.valor);
        SCOPED_TRACE(payload.toStdString());
        auto campos = conferirPayload(payload);
        EXPECT_EQ(campos["00"], "01");
        EXPECT_EQ(campos["26.01"], c.chave);
        EXPECT_EQ(campos["52"], "0000");
        EXPECT_EQ(campos["53"], "986");
        EXPECT_EQ(campos["54"], c.valorEsperado);
        EXPECT_EQ(campos["58"], "BR");
        EXPECT_EQ(campos["59"], QString::fromUtf8(c.nomeEsperado));
        EXPECT_EQ(campos["60"], QString::fromUtf8(c.cidadeEsperada));
        EXPECT_EQ(campos["62.05"], QString::fromUtf8(c.idEsperado));
    }
    // Spot checks of the written lengths.
    EXPECT_TRUE(Gerar_Pix_Copia_Cola(chaveAleatoria, "Bar", "Recife", "", Currency::fromCents(100))
                    .contains("0136" + chaveAleatoria));
    EXPECT_TRUE(Gerar_Pix_Copia_Cola(chave77, "Bar", "Recife", "", Currency::fromCents(100)).startsWith("0002012699"));
    // An empty id still yields field 05 with length 00, so field 62 has length 04 and the CRC
    // field follows directly.
    EXPECT_TRUE(Gerar_Pix_Copia_Cola(chave77, "Bar", "Recife", "", Currency::fromCents(100)).contains("620405006304"));
}

TEST(Pix, QualquerMudancaAntesDoCrcMudaOCrc) {
    const QString a = Gerar_Pix_Copia_Cola("a@b.com", "Bar do Ze", "Recife", "MESA1", Currency::fromCents(1000));
    const QString b = Gerar_Pix_Copia_Cola("a@b.com", "Bar do Zu", "Recife", "MESA1", Currency::fromCents(1000));
    const QString c = Gerar_Pix_Copia_Cola("a@b.com", "Bar do Ze", "Recife", "MESA1", Currency::fromCents(1001));
    // Proves that the two texts differ by that one letter before the CRC, so the different endings
    // checked next come from it alone.
    EXPECT_EQ(a.left(a.size() - 4).replace("Ze", "Zu"), b.left(b.size() - 4));
    EXPECT_NE(a.right(4), b.right(4));
    EXPECT_NE(a.right(4), c.right(4));
}

TEST(Pix, EntradaRecusadaDaResultadoVazio) {
    const Currency dez = Currency::fromCents(1000);
    const struct {
        const char *motivo;
        QString chave, nome, cidade;
        Currency valor;
    } casos[] = {
        {"chave vazia", "", "Bar", "Recife", dez},
        {"chave em branco", "   ", "Bar", "Recife", dez},
        {"chave longa demais", QString(78, u'k'), "Bar", "Recife", dez},
        {"chave com acento", QStringLiteral("joão@b.com"), "Bar", "Recife", dez},
        {"chave com quebra de linha", "a@b.com\n", "Bar", "Recife", dez},
        {"nome vazio", "a@b.com", "", "Recife", dez},
        {"nome em branco", "a@b.com", "  ", "Recife", dez},
        {"nome sem nada legivel", "a@b.com", QStringLiteral("\U0001F355\U0001F355"), "Recife", dez},
        {"cidade vazia", "a@b.com", "Bar", "", dez},
        {"valor zero", "a@b.com", "Bar", "Recife", Currency()},
        {"valor negativo", "a@b.com", "Bar", "Recife", Currency::fromCents(-750)},
        {"valor que arredonda a zero", "a@b.com", "Bar", "Recife", Currency::fromRaw(49)},
        {"valor acima do campo", "a@b.com", "Bar", "Recife", Currency::fromUnits(10000000000)},
    };
    // A key of 78 characters would need length 100 in field 26. A raw amount of 49 rounds to zero
    // cents, and ten billion would take 14 characters where the largest accepted amount takes 13.
    // QString compares null and empty as equal, so the check asks for no text, not for a null
    // string.
    for (const auto &c : casos)
        EXPECT_EQ(Gerar_Pix_Copia_Cola(c.chave, c.nome, c.cidade, "PED1", c.valor), QString()) << c.motivo;
}

} // namespace
