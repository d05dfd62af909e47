// The NF-e of a saved note as it is built from the NF-e screen: notes that the engine signs and the
// official schema accepts, and the case tables of the build (numbering and its permission,
// destination, XML readers, contributor, tax situation and origin, fuel, exempted ICMS, return
// note, payments, freight on the first item, destination-UF ICMS).
#include "apoio_gerar_nfe.h"

using namespace apoio_gerar_nfe;
using namespace dfeNFe;

namespace {

// Adds nothing to its fixture GerarNfe beyond a suite name of its own. The usual order in a test
// is gravarNota to store note 20, carregar to bring it to the screen, montar to build the NF-e,
// and validar where the schema matters. A change to settings or grid must come before montar to
// have any effect on the note.
class NfeMontagem : public GerarNfe {};

// Both cases are built and validated in one loop, and the checks after the loop read the note left
// by the last case. The customer of another state must therefore stay last in the table.
TEST_F(NfeMontagem, NotasDaLojaPassamNoSchemaOficial) {
    // A company customer paying cash and by card; a person of another state with the state's
    // ICMS share; freight, other costs and a discount.
    struct Caso {
        qint64 cliente;
        QString natureza;
        QStringList pagamentos;
    };
    executar(QStringLiteral("insert into fcp (porcentagem, uf) values (12, 'RJ')"));
    for (const Caso &c : {Caso{1, QStringLiteral("5102 - VENDA DE MERCADORIA"), {QStringLiteral("DINHEIRO=50"), QStringLiteral("CARTÃO=30.5")}},
                          Caso{2, QStringLiteral("6102 - VENDA FORA DO ESTADO"), {QStringLiteral("BOLETO BANCÁRIO=80.5")}}}) {
        SCOPED_TRACE(c.cliente);
        // The same note code 20 is written again in each pass, so its header, items and payments
        // are removed first. Rows left from the previous case would add items and change the
        // total.
        executar(QStringLiteral("delete from nfe where cd_nota = 20"));
        executar(QStringLiteral("delete from nfe_descricao where cd_nota = 20"));
        executar(QStringLiteral("delete from nfe_recebimento where cd_nota = 20"));
        ItemGravado desconto = item(QStringLiteral("000010"), QStringLiteral("3"), QStringLiteral("6102"), QStringLiteral("060"));
        // Three units at 10 make 30, and the discount of 1.5 leaves 28.5. The helper takes both
        // fields as given, so total has to be kept in step with desconto by hand.
        desconto.desconto = QStringLiteral("1.5");
        desconto.total = QStringLiteral("28.5");
        gravarNota(c.cliente, {item(), desconto}, c.pagamentos, c.natureza, 0, QStringLiteral("20"), QStringLiteral("12"));
        f->bt_novoClick();
        carregar();
        NotaFiscal &n = montar();
        validar(n);
        EXPECT_EQ(n.NFe.Det.Count(), 2);
        // Both cases expect the same number. Note 20 is deleted before each pass, so the first
        // build must not use up 4568 for the second. The access key holds the number and the cNF
        // code, hence the check on NumID beside these two.
        EXPECT_EQ(n.NFe.Ide.nNF, 4568);
        EXPECT_EQ(n.NFe.Ide.cNF, kCodigo);
        EXPECT_EQ(n.NumID(), chave(4568));
        // The total is 20 for the first item, 28.5 for the discounted one, 20 of freight and 12 of
        // other costs: 80.5. The payments of each case add up to the same sum, 50 + 30.5 or 80.5
        // in one.
        EXPECT_EQ(n.NFe.Total.ICMSTot.vNF, Currency::parseSql("80.5").value());
    }
    // The person pays no ICMS of her own state: the share group carries the item's value.
    const TICMSUFDest &u = amb->m1.motor.NotasFiscais.Items(0).NFe.Det.GetItem(1).Imposto.ICMSUFDest;
    // The base is the value before the discount: 28.5 + 1.5 = 30, the full price of the three
    // units. Index 1 is the discounted item, the second one stored.
    EXPECT_EQ(u.vBCUFDest, Currency::parseSql("28.5").value() + Currency::parseSql("1.5").value());
    EXPECT_EQ(u.pICMSInter, Currency::fromUnits(12));
    EXPECT_EQ(u.pICMSUFDest, Currency::fromUnits(18));
    EXPECT_EQ(u.pICMSInterPart, Currency::fromUnits(60));
}

// The next number comes from parametros and is compared with the largest one in nfe. When it
// follows directly (119, then 120) it is used without a question; when it leaves a gap (119, then
// 125) the autorizar callback decides, and a refusal gives nullopt instead of a number.
TEST_F(NfeMontagem, NumeracaoPedePermissaoSoNoIntervalo) {
    struct Caso {
        int proximo, maior;
        bool perguntou, concede;
        std::optional<int> numero;
    };
    for (const Caso &c : {Caso{120, 119, false, false, 120}, Caso{125, 119, true, true, 125}, Caso{125, 119, true, false, std::nullopt}}) {
        // Joins both varying values into one trace number: 1200, 1251 and 1250. The two cases with
        // 125 differ only in the answer, so proximo alone would not tell them apart.
        SCOPED_TRACE(c.proximo * 10 + c.concede);
        executar(QStringLiteral("update parametros set nfe = %1").arg(c.proximo));
        executar(QStringLiteral("update nfe set numero = %1 where cd_nota = 7").arg(c.maior));
        // With note 9 at zero, the number given to note 7 cannot be outranked by it as the last
        // one issued.
        executar(QStringLiteral("update nfe set numero = 0 where cd_nota = 9"));
        // The recorded dialog texts outlive a case. Without this, the message of the second case
        // could satisfy the check of the third.
        dialogosTeste().limpar();
        QStringList codigos;
        TPerguntasNFe p;
        p.autorizar = [&](const QString &codigo) {
            codigos << codigo;
            return c.concede;
        };
        EXPECT_EQ(Numero_NFe(p), c.numero);
        // Comparing the whole list also checks how often permission is asked: exactly once with
        // code 99. when there is a gap, and not at all otherwise.
        EXPECT_EQ(codigos, c.perguntou ? QStringList{QStringLiteral("99.")} : QStringList{});
        // The expected text has 119 and 125 written into it, padded to six digits. A new row that
        // asks with other numbers would need its own text here.
        if (c.perguntou)
            EXPECT_TRUE(dialogosTeste().textos().join('|').contains(QStringLiteral("Nº ultima nf-e emitida: 000119\r\rNº configurado para "
                                                                                   "próxima nf-e: 000125")))
                << dialogosTeste().textos().join('|').toStdString();
    }
}

// Follows a refusal through the whole issue, where the numbering test calls Numero_NFe alone.
// Gerar_NFe must stop before anything is sent and leave the stored note and the counter as they
// were.
TEST_F(NfeMontagem, PermissaoRecusadaNaoEnviaNada) {
    // Leaves a gap after the last number issued, which is what makes the permission dialog appear.
    executar(QStringLiteral("update parametros set nfe = 5000"));
    gravarNota(1, {item()});
    carregar();
    QString codigo;
    auto t = senha(QStringLiteral("errada"), &codigo);
    EXPECT_FALSE(Gerar_NFe(*f));
    // Gerar_NFe could return false for other reasons. That the password dialog was used, and with
    // code 99., ties the failure to the refused permission.
    EXPECT_TRUE(t.usado());
    EXPECT_EQ(codigo, QStringLiteral("99."));
    EXPECT_EQ(f->edit_numero_dav->text(), QStringLiteral("ERROR"));
    EXPECT_EQ(amb->sefaz.Total(), 0);
    // The coalesce and trim make a null status and a blank one read the same, so the check holds
    // however an untouched status is stored.
    EXPECT_EQ(valor(QStringLiteral("select trim(coalesce(status, '')) from nfe where cd_nota = 20")), QString());
    EXPECT_EQ(valor(QStringLiteral("select nfe from parametros")), QStringLiteral("5000"));
}

// An interstate destination needs two things at once: a nature that begins with 6 and a customer
// of another state. Each of the first two rows has only one of them and stays internal.
TEST_F(NfeMontagem, DestinoPelaNaturezaEPelaUf) {
    struct Caso {
        QString natureza;
        qint64 cliente;
        TdfeDestinoOperacao destino;
    };
    for (const Caso &c : {Caso{QStringLiteral("5102 - VENDA"), 2, TdfeDestinoOperacao::doInterna},
                          Caso{QStringLiteral("6102 - VENDA"), 1, TdfeDestinoOperacao::doInterna},
                          Caso{QStringLiteral("6102 - VENDA"), 2, TdfeDestinoOperacao::doInterestadual}}) {
        SCOPED_TRACE(c.natureza.toStdString() + std::to_string(c.cliente));
        executar(QStringLiteral("delete from nfe where cd_nota = 20"));
        // No items or payments are passed, as idDest depends on neither. That is why only the nfe
        // row is deleted between cases.
        gravarNota(c.cliente, {}, {}, c.natureza);
        f->bt_novoClick();
        carregar();
        EXPECT_EQ(montar().NFe.Ide.idDest, c.destino);
    }
}

// The note is stored and loaded once, and each case changes only the settings before building
// again. The readers are thus taken at build time, and the exact comparison also shows that they
// do not pile up from one build to the next.
TEST_F(NfeMontagem, LeitoresDoXmlPelaUfEPelasConfiguracoes) {
    struct Caso {
        QString uf, contador, terceiro1;
        std::vector<std::string> cnpjs;
    };
    gravarNota(1, {item()});
    carregar();
    // In BA an empty accountant setting gives a built-in reader, and a configured accountant takes
    // its place. In SP an empty setting gives no reader. The last row shows that spaces around the
    // number are trimmed and that the accountant comes before the third party.
    for (const Caso &c : {Caso{QStringLiteral("BA"), {}, {}, {"13937073000156"}},
                          Caso{QStringLiteral("BA"), QStringLiteral("11111111000191"), {}, {"11111111000191"}},
                          Caso{QStringLiteral("SP"), {}, {}, {}},
                          Caso{QStringLiteral("SP"), QStringLiteral(" 11111111000191 "), QStringLiteral("22222222000191"),
                               {"11111111000191", "22222222000191"}}}) {
        SCOPED_TRACE(c.uf.toStdString() + c.contador.toStdString());
        Variaveis().empresa.var_empresa_UF = c.uf;
        apoio_emissao::Ini(kIni_CNPJ_CONTADOR, c.contador);
        apoio_emissao::Ini(kIni_cnpj_terceiro1, c.terceiro1);
        const TNFe &n = montar().NFe;
        std::vector<std::string> r;
        for (int i = 0; i < n.autXML.Count(); ++i) r.push_back(n.autXML.GetItem(i).CNPJCPF);
        EXPECT_EQ(r, c.cnpjs);
    }
}

// A usable state registration makes the customer a contributor and not a final consumer. Otherwise
// the customer becomes a non-contributor and final consumer, and the registration is left out of
// the note.
TEST_F(NfeMontagem, ContribuinteOuNao) {
    struct Caso {
        qint64 cliente;
        QString ie;
        TdfeindIEDest indIEDest;
        TdfeConsumidorFinal final;
        std::string documento, ieNota;
    };
    // The first two rows use the same company, so only the registration text changes the outcome.
    // The third has a CPF, and its registration 123 is dropped: a person is not made a contributor
    // by having something in that field.
    for (const Caso &c : {Caso{1, QStringLiteral("111.222.333.444"), TdfeindIEDest::inContribuinte, TdfeConsumidorFinal::cfNao,
                               "99888777000166", "111.222.333.444"},
                          Caso{1, QStringLiteral("ISENTO"), TdfeindIEDest::inNaoContribuinte, TdfeConsumidorFinal::cfConsumidorFinal,
                               "99888777000166", ""},
                          Caso{2, QStringLiteral("123"), TdfeindIEDest::inNaoContribuinte, TdfeConsumidorFinal::cfConsumidorFinal,
                               "11144477735", ""}}) {
        SCOPED_TRACE(c.cliente);
        executar(QStringLiteral("update clientes set ie = '%1' where cd_cliente = %2").arg(c.ie).arg(c.cliente));
        executar(QStringLiteral("delete from nfe where cd_nota = 20"));
        gravarNota(c.cliente, {item()});
        f->bt_novoClick();
        carregar();
        const TNFe &n = montar().NFe;
        EXPECT_EQ(n.Dest.indIEDest, c.indIEDest);
        EXPECT_EQ(n.Ide.indFinal, c.final);
        EXPECT_EQ(n.Dest.CNPJCPF, c.documento);
        EXPECT_EQ(n.Dest.IE, c.ieNota);
    }
}

// Under SIMPLES the item's code ends up in CSOSN, under the normal regime in CST. In a four-digit
// code the first digit is the origin and the rest the situation: 2102 gives origin 2 and CSOSN
// 102.
TEST_F(NfeMontagem, SituacaoTributariaEOrigem) {
    struct Caso {
        QString simples, cst, cstNfe;
        TdfeCSTIcms CST;
        TdfeCSOSNIcms CSOSN;
        TdfeOrigemMercadoria orig;
    };
    const auto N = TdfeOrigemMercadoria::oeNacional;
    // Each normal-regime row expects an empty CSOSN, and each SIMPLES row expects CST at cst00.
    // Under SIMPLES that value says nothing about how the item is taxed.
    const auto vazio = TdfeCSOSNIcms::csosnVazio;
    for (const Caso &c : {Caso{QStringLiteral("SIM"), QStringLiteral("102"), {}, TdfeCSTIcms::cst00, TdfeCSOSNIcms::csosn102, N},
                          Caso{QStringLiteral("SIM"), QStringLiteral("0102"), {}, TdfeCSTIcms::cst00, TdfeCSOSNIcms::csosn102, N},
                          Caso{QStringLiteral("SIM"), QStringLiteral("2102"), {}, TdfeCSTIcms::cst00, TdfeCSOSNIcms::csosn102,
                               TdfeOrigemMercadoria::oeEstrangeiraAdquiridaBrasil},
                          // A three-character code's first digit is read as the origin in both regimes.
                          Caso{QStringLiteral("SIM"), QStringLiteral("500"), {}, TdfeCSTIcms::cst00, TdfeCSOSNIcms::csosn500,
                               TdfeOrigemMercadoria::oeNacionalConteudoImportacaoInferiorIgual40},
                          Caso{QStringLiteral("SIM"), QStringLiteral("X"), {}, TdfeCSTIcms::cst00, TdfeCSOSNIcms::csosn102, N},
                          Caso{QStringLiteral("SIM"), QStringLiteral("X"), QStringLiteral("400"), TdfeCSTIcms::cst00,
                               TdfeCSOSNIcms::csosn400, N},
                          // A code of the normal regime names no CSOSN: the default's, else 102.
                          Caso{QStringLiteral("SIM"), QStringLiteral("060"), {}, TdfeCSTIcms::cst00, TdfeCSOSNIcms::csosn102, N},
                          Caso{QStringLiteral("SIM"), QStringLiteral("060"), QStringLiteral("500"), TdfeCSTIcms::cst00,
                               TdfeCSOSNIcms::csosn500, N},
                          Caso{QStringLiteral("SIM"), QStringLiteral("X"), QStringLiteral("060"), TdfeCSTIcms::cst00,
                               TdfeCSOSNIcms::csosn102, N},
                          Caso{QStringLiteral("NAO"), QStringLiteral("60"), {}, TdfeCSTIcms::cst60, vazio, N},
                          Caso{QStringLiteral("NAO"), QStringLiteral("540"), {}, TdfeCSTIcms::cst40,
                               vazio, TdfeOrigemMercadoria::oeNacionalConteudoImportacaoInferiorIgual40}}) {
        SCOPED_TRACE(c.simples.toStdString() + " " + c.cst.toStdString());
        apoio_emissao::Ini(kIni_SIMPLES_NACIONAL, c.simples);
        // Written in every case, even when empty. Otherwise the default 400 of one row would still
        // be set for the next, which expects the fallback 102.
        apoio_emissao::Ini(kIni_CST_NFe, c.cstNfe);
        executar(QStringLiteral("delete from nfe where cd_nota = 20"));
        executar(QStringLiteral("delete from nfe_descricao where cd_nota = 20"));
        gravarNota(1, {item(QStringLiteral("000030"), QStringLiteral("1"), QStringLiteral("5102"), c.cst)});
        f->bt_novoClick();
        carregar();
        NotaFiscal &n = montar();
        const TICMS &icms = n.NFe.Det.GetItem(0).Imposto.ICMS;
        EXPECT_EQ(icms.CST, c.CST);
        EXPECT_EQ(icms.CSOSN, c.CSOSN);
        EXPECT_EQ(icms.orig, c.orig);
        // The issuer's regime has to agree with the group used by the items, so it is checked from
        // the same setting in each row.
        EXPECT_EQ(n.NFe.Emit.CRT, c.simples == QLatin1String("SIM") ? TdfeCRT::crtSimplesNacional : TdfeCRT::crtRegimeNormal);
        validar(n);
    }
}

// The first item has CFOP 5656 and needs an ANP code, which is asked of the operator during the
// build. The second is an ordinary sale, there to show that it is neither asked about nor given
// fuel data.
TEST_F(NfeMontagem, CombustivelPedeOCodigoAnp) {
    // The key is only the beginning of the question, whose full text also names the item. The
    // letters in the answer check that the digits alone become the code: 210203001.
    respostas[QStringLiteral("Informe o código ANP")] = QStringLiteral("ANP 210203001");
    gravarNota(1, {item(QStringLiteral("000030"), QStringLiteral("1"), QStringLiteral("5656")), item()});
    carregar();
    NotaFiscal &n = montar();
    // The exact list proves that a single question was asked, for item 1 only.
    EXPECT_EQ(perguntas, QStringList{QStringLiteral("Informe o código ANP do produto item 1")});
    const TProd &comb = n.NFe.Det.GetItem(0).Prod;
    EXPECT_EQ(comb.comb.cProdANP, 210203001);
    EXPECT_EQ(comb.comb.descANP, "AZEITONA");
    EXPECT_EQ(comb.comb.UFcons, "SP");
    EXPECT_EQ(comb.comb.pGLP, Currency::fromUnits(100));
    const TICMS &icms = n.NFe.Det.GetItem(0).Imposto.ICMS;
    // The retained base is the value of the item, one unit at 10.
    EXPECT_EQ(icms.vBCSTRet, Currency::fromUnits(10));
    EXPECT_EQ(icms.vICMSSTRet, Currency::fromUnits(1));
    EXPECT_EQ(n.NFe.Det.GetItem(1).Prod.comb.cProdANP, 0);
}

// The rate is not applied straight to the item value but grossed up: value / (1 - rate) - value.
// For 100 at 12 percent that is 100 / 0.88 - 100 = 13.6364, kept to four decimals, and not 12.
TEST_F(NfeMontagem, IcmsDesoneradoEhPercentual) {
    struct Caso {
        QString taxa;
        Currency deson;
    };
    for (const Caso &c : {Caso{QStringLiteral("12"), Currency::parseSql("13.6364").value()},
                          Caso{QStringLiteral("7"), Currency::parseSql("7.5269").value()},
                          Caso{QStringLiteral("12.5"), Currency::parseSql("14.2857").value()},
                          Caso{QStringLiteral("0"), Currency{}}}) {
        SCOPED_TRACE(c.taxa.toStdString());
        executar(QStringLiteral("update produtos set icms_desonerado = %1 where codigo = '000030'").arg(c.taxa));
        executar(QStringLiteral("delete from nfe where cd_nota = 20"));
        executar(QStringLiteral("delete from nfe_descricao where cd_nota = 20"));
        gravarNota(1, {item(QStringLiteral("000030"), QStringLiteral("10"))});
        f->bt_novoClick();
        carregar();
        NotaFiscal &n = montar();
        EXPECT_EQ(n.NFe.Det.GetItem(0).Imposto.ICMS.vICMSDeson, c.deson);
        EXPECT_EQ(n.NFe.Total.ICMSTot.vICMSDeson, c.deson);
        // The exempted amount is taken off the note's total: 100 - 13.6364 = 86.3636 in the first
        // case. At rate 0 the total stays 100.
        EXPECT_EQ(n.NFe.Total.ICMSTot.vNF, Currency::fromUnits(100) - c.deson);
    }
    // At 100 percent the divisor 1 - rate becomes zero, so the build must refuse the note. The
    // note of the last case is loaded again without being saved, which shows that the rate comes
    // from the product and is not stored with the note.
    executar(QStringLiteral("update produtos set icms_desonerado = 100 where codigo = '000030'"));
    f->bt_novoClick();
    carregar();
    EXPECT_THROW(montar(), EZARuNFeException);
}

TEST_F(NfeMontagem, NotaDeDevolucaoReferenciaAChaveEscolhida) {
    const QString referenciada = QStringLiteral("35261211222333000181550010000045671000045678");
    // Stands in for the window that lists the notes to return. The chosen key travels through the
    // shared field Texto_Retorno, which the build reads after the window closes.
    Abrir_Notas_Devolucao = [&](QWidget *) { Emissao().Texto_Retorno = referenciada; };
    // The answer is the helper's mark for the default and not the key itself. The key found in the
    // note can therefore only have come from the window's choice.
    respostas[QStringLiteral("Digite o numero da chave")] = QStringLiteral("<padrao>");
    gravarNota(1, {item()}, {QStringLiteral("DINHEIRO=20")}, QStringLiteral("5202 - DEVOLUCAO"), 1);
    carregar();
    // The last argument of gravarNota has to reach the purpose combo, as the build takes the
    // purpose from the screen. If it did not, the checks below would be about an ordinary sale.
    ASSERT_EQ(f->combo_finalidade->currentIndex(), 1);
    NotaFiscal &n = montar();
    EXPECT_TRUE(dialogosTeste().textos().contains(QStringLiteral("Selecione a nota fiscal referenciada")));
    EXPECT_EQ(n.NFe.Ide.finNFe, TdfeFinalidadeNFe::fnDevolucao);
    ASSERT_EQ(n.NFe.Ide.NFref.Count(), 1);
    EXPECT_EQ(n.NFe.Ide.NFref.GetItem(0).refNFe, referenciada.toStdString());
    ASSERT_EQ(n.NFe.pag.Count(), 1);
    // The 20 in cash stored with the note must not appear: a return note carries one entry that
    // says there is no payment.
    EXPECT_EQ(n.NFe.pag.GetItem(0).tPag, TdfeFormaPagamento::fpSemPagamento);
    validar(n);
}

// The note is worth 100 in each case, ten units at 10. Change is what the payments exceed that by:
// 50 + 60 gives 10, while 60 + 30 falls short and gives 0 rather than a negative value.
TEST_F(NfeMontagem, PagamentosETroco) {
    struct Caso {
        QStringList pagamentos;
        std::vector<std::pair<TdfeFormaPagamento, std::string>> detPag;
        std::string troco;
        TdfeIndicadorPagamento indPag;
    };
    using F = TdfeFormaPagamento;
    // Each expected list starts with a cash entry of zero, ahead of the stored payments, and it is
    // the only entry when there are none. CARTÃO and OUTRAS both map to fpCreditoLoja. Only the
    // first row, whose payments cover the total, expects ipVista.
    for (const Caso &c : {Caso{{QStringLiteral("DINHEIRO=50"), QStringLiteral("CARTÃO=60")},
                               {{F::fpDinheiro, "0"}, {F::fpDinheiro, "50"}, {F::fpCreditoLoja, "60"}}, "10",
                               TdfeIndicadorPagamento::ipVista},
                          Caso{{}, {{F::fpDinheiro, "0"}}, "0", TdfeIndicadorPagamento::ipPrazo},
                          Caso{{QStringLiteral("DEPÓSITO EM CONTA=60"), QStringLiteral("OUTRAS=30")},
                               {{F::fpDinheiro, "0"}, {F::fpDepositoBancario, "60"}, {F::fpCreditoLoja, "30"}}, "0",
                               TdfeIndicadorPagamento::ipPrazo}}) {
        SCOPED_TRACE(c.pagamentos.join('+').toStdString());
        executar(QStringLiteral("delete from nfe where cd_nota = 20"));
        executar(QStringLiteral("delete from nfe_recebimento where cd_nota = 20"));
        executar(QStringLiteral("delete from nfe_descricao where cd_nota = 20"));
        gravarNota(1, {item(QStringLiteral("000030"), QStringLiteral("10"))}, c.pagamentos);
        f->bt_novoClick();
        carregar();
        NotaFiscal &n = montar();
        std::vector<std::pair<TdfeFormaPagamento, std::string>> r;
        for (int i = 0; i < n.NFe.pag.Count(); ++i)
            r.emplace_back(n.NFe.pag.GetItem(i).tPag, n.NFe.pag.GetItem(i).vPag.toPlain(0));
        EXPECT_EQ(r, c.detPag);
        EXPECT_EQ(n.NFe.pag.vTroco.toPlain(0), c.troco);
        EXPECT_EQ(n.NFe.Ide.indPag, c.indPag);
        // The size is tested first because the row without payments has no second element to read.
        // The card is at index 2 and not 1, as the zero cash entry comes before the stored
        // payments.
        if (c.pagamentos.size() == 2 && c.pagamentos[1].startsWith(QStringLiteral("CARTÃO"))) {
            const TpagCollectionItem &cartao = n.NFe.pag.GetItem(2);
            EXPECT_EQ(cartao.tpIntegra, TtpIntegra::tiPagNaoIntegrado);
            EXPECT_EQ(cartao.tBand, TdfeBandeiraCartao::bcMasterCard);
            EXPECT_EQ(cartao.CNPJ, apoio_emissao::kCnpj);
        }
        validar(n);
    }
}

TEST_F(NfeMontagem, PrimeiraLinhaApagadaMantemFreteNoPrimeiroItem) {
    gravarNota(1, {item(), item(QStringLiteral("000010"))}, {}, QStringLiteral("5102 - VENDA DE MERCADORIA"), 0, QStringLiteral("20"),
               QStringLiteral("12"));
    carregar();
    // The operator emptied the first row of the grid: the items start on the second.
    for (int c = 0; c < kColunasNfe; ++c) f->mfg->Definir_Celula(0, c, QString());
    // The emptied row is still in the grid, so grid rows and note items no longer share an index.
    // The build has to skip the row and number the remaining product as item 1.
    NotaFiscal &n = montar();
    ASSERT_EQ(n.NFe.Det.Count(), 1);
    const TProd &p = n.NFe.Det.GetItem(0).Prod;
    EXPECT_EQ(p.nItem, 1);
    EXPECT_EQ(p.cProd, "000010");
    // Freight and other costs belong to the first item built, not to the first grid row. Tied to
    // the row, they would vanish from the items while the totals still showed 20 and 12.
    EXPECT_EQ(p.vFrete, Currency::fromUnits(20));
    EXPECT_EQ(p.vOutro, Currency::fromUnits(12));
    EXPECT_EQ(n.NFe.Total.ICMSTot.vFrete, Currency::fromUnits(20));
    EXPECT_EQ(n.NFe.Total.ICMSTot.vOutro, Currency::fromUnits(12));
}

// Bad data must stop the build with an exception whose message names the value or field the
// operator has to correct. Each case spoils one column of the customer and leaves the rest valid.
TEST_F(NfeMontagem, DadosQueNaoFazemNotaParamAntes) {
    struct Caso {
        const char *sql;
        QString mensagem;
    };
    for (const Caso &c : {Caso{"update clientes set cidade = 'ATLANTIDA' where cd_cliente = 1", QStringLiteral("ATLANTIDA")},
                          Caso{"update clientes set cep = 'sem' where cd_cliente = 1", QStringLiteral("o campo \"CEP:\"")}}) {
        SCOPED_TRACE(c.sql);
        executar(QString::fromUtf8(c.sql));
        gravarNota(1, {item()});
        carregar();
        try {
            montar();
            // Reached only when montar does not throw. It records a failure without throwing, so
            // the handler below does not hide it.
            ADD_FAILURE() << "montou";
        } catch (const EZARuNFeException &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.mensagem)) << e.what();
        }
        // Both columns are restored whichever one was spoiled. With the unknown city still there,
        // the second case could fail for that reason and not for its CEP.
        executar(QStringLiteral("update clientes set cidade = 'Sao Paulo', cep = '01001-000' where cd_cliente = 1"));
        executar(QStringLiteral("delete from nfe where cd_nota = 20"));
        executar(QStringLiteral("delete from nfe_descricao where cd_nota = 20"));
        f->bt_novoClick();
    }
    // The customer is valid again by now, so the letter in the series is the only thing left that
    // can make the build throw.
    apoio_emissao::Ini(kIni_NUMERO_SERIE_NF, QStringLiteral("A"));
    gravarNota(1, {item()});
    carregar();
    EXPECT_THROW(montar(), EZARuNFeException);
}

// The carrier is looked up by the name on the screen, which here contains an apostrophe and SQL
// text. It must be found, copied to the note unchanged and treated as plain data all the way.
TEST_F(NfeMontagem, TransporteComTransportadoraDeNomeHostil) {
    const QString nome = QStringLiteral("TRANSP O'BRIEN'; DELETE FROM nfe; --");
    {
        auto q = banco_->dm().Nova_Consulta();
        q->SetSQL(QStringLiteral("insert into transportadora (cd_desc, nome, placa, uf_placa, cnpj_cpf, ie_rg, endereco, cidade, uf) "
                                 "values (1, ?, 'ABC1D23', 'SP', '11222333000181', '111111111111', 'RUA X', 'SAO PAULO', 'SP')"));
        // The name goes in as a parameter, since its apostrophe would end a quoted literal in the
        // statement.
        q->AddParam(nome);
        q->ExecSQL();
    }
    struct Caso {
        qint64 cliente;
        int porConta;
        TdfeModalidadeFrete modFrete;
        std::string placa;
    };
    // The screen codes 0, 1 and 2 stand for freight paid by the issuer, by the recipient and no
    // freight. The row without a plate is the one with the customer of another state; it differs
    // from the others in the freight code too.
    for (const Caso &c : {Caso{1, 0, TdfeModalidadeFrete::mfContaEmitente, "ABC1D23"},
                          Caso{2, 1, TdfeModalidadeFrete::mfContaDestinatario, ""},
                          Caso{1, 2, TdfeModalidadeFrete::mfSemFrete, "ABC1D23"}}) {
        SCOPED_TRACE(c.porConta);
        executar(QStringLiteral("delete from nfe where cd_nota = 20"));
        executar(QStringLiteral("delete from nfe_descricao where cd_nota = 20"));
        gravarNota(c.cliente, {item()});
        f->bt_novoClick();
        carregar();
        TEstadoNfe &e = Nota_Eletronica();
        // Given in lower case while the table has it as inserted. The check on xNome expects the
        // stored spelling, so the search ignores case and the note takes the name from the record.
        e.NFe_Transportadora = nome.toLower();
        e.NFe_Frete_Por_Conta = c.porConta;
        e.NFe_Volumes = QStringLiteral("3");
        // Weights are typed in the Brazilian format, with a point for thousands and a comma for
        // decimals: 1.234,500 is 1234.5, and 1,500 is one and a half, not 1500.
        e.NFe_Peso_Bruto = QStringLiteral("1.234,500");
        e.NFe_Peso_Liquido = QStringLiteral("1,500");
        NotaFiscal &n = montar();
        const TTransp &t = n.NFe.Transp;
        EXPECT_EQ(t.modFrete, c.modFrete);
        EXPECT_EQ(t.Transporta.xNome, nome.toStdString());
        EXPECT_EQ(t.Transporta.CNPJCPF, "11222333000181");
        EXPECT_EQ(t.veicTransp.placa, c.placa);
        ASSERT_EQ(t.Vol.Count(), 1);
        EXPECT_EQ(t.Vol.GetItem(0).qVol, 3);
        EXPECT_EQ(t.Vol.GetItem(0).pesoB, Currency::parseSql("1234.5").value());
        EXPECT_EQ(t.Vol.GetItem(0).pesoL, Currency::parseSql("1.5").value());
        EXPECT_EQ(t.Vol.GetItem(0).esp, "CAIXA");
        validar(n);
    }
    // Note 20 and the two notes that were there before it. The count would differ if the DELETE
    // inside the carrier's name had run in a search or an insert.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfe")), QStringLiteral("3"));
}

// The nature 5929 makes the build ask for the COO of the receipt and reference it in the note. The
// technical contact comes from the settings alone.
TEST_F(NfeMontagem, CupomReferenciadoEResponsavelTecnicoDasConfiguracoes) {
    respostas[QStringLiteral("Informe o número do COO")] = QStringLiteral("004321");
    // The CNPJ and the phone are set with punctuation on purpose: the note must carry digits only,
    // 11222333000181 and 1140001234.
    apoio_emissao::Ini(kIni_RESP_TEC_CNPJ, QStringLiteral("11.222.333/0001-81"));
    apoio_emissao::Ini(kIni_RESP_TEC_CONTATO, QStringLiteral("SUPORTE VELKARO"));
    apoio_emissao::Ini(kIni_RESP_TEC_EMAIL, QStringLiteral("suporte@velkaro.com.br"));
    apoio_emissao::Ini(kIni_RESP_TEC_FONE, QStringLiteral("(11) 4000-1234"));
    gravarNota(1, {item()}, {}, QStringLiteral("5929 - VENDA COM CUPOM"));
    carregar();
    NotaFiscal &n = montar();
    EXPECT_EQ(perguntas, QStringList{QStringLiteral("Informe o número do COO do cupom fiscal referênciado.")});
    ASSERT_EQ(n.NFe.Ide.NFref.Count(), 1);
    const TRefECF &ecf = n.NFe.Ide.NFref.GetItem(0).RefECF;
    EXPECT_EQ(ecf.modelo, TdfeECFModRef::ECFModRef2B);
    EXPECT_EQ(ecf.nECF, "1");
    // The number is kept as text, so its leading zeros survive.
    EXPECT_EQ(ecf.nCOO, "004321");
    EXPECT_EQ(n.NFe.infRespTec.CNPJ, "11222333000181");
    EXPECT_EQ(n.NFe.infRespTec.xContato, "SUPORTE VELKARO");
    EXPECT_EQ(n.NFe.infRespTec.email, "suporte@velkaro.com.br");
    EXPECT_EQ(n.NFe.infRespTec.fone, "1140001234");
    validar(n);
    // Looks in the signed XML itself, as the checks above only show that the object was filled and
    // not that the group was written out.
    EXPECT_NE(n.XMLAssinado().find("<infRespTec><CNPJ>11222333000181</CNPJ>"), std::string::npos);
}

} // namespace
