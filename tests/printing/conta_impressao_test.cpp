// The bill and pre-bill routines end to end: asking, the cashier's printer key (a real CUPS
// queue, "Nenhuma", an unknown name), the destination, the logo, the signature line, the Pix QR
// code, the cover line, the paper height and the cases that print nothing.

#include "apoio_impressao.h"
#include "conta_dados.h"
#include "printing/saida_pdf.h"
#include "printing/saida_texto.h"
#include "recibo_exemplo.h"
#include "shell/comum/pix.h"
#include "support/cups_teste.h"
#include "support/dialogos_teste.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QString texto(const TRelatorioContaMesa &f) { return Linhas_Texto(f.RLReport1, f.quarentaColunas() ? 40 : 32).join(QLatin1Char('\n')); }

void gravarLogo(BancoTeste &b, const QByteArray &bytes) {
    auto q = b.dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("update parametros set logo_40col = :logo"));
    q->ParamByName(QStringLiteral("logo"), bytes);
    q->ExecSQL();
}

QByteArray png() {
    QImage img(190, 160, QImage::Format_RGB32);
    img.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

void chavesPix(PastaTeste &p) {
    p.definir(QStringLiteral("PIX_CHAVE"), QStringLiteral("+5511999999999"));
    p.definir(QStringLiteral("PIX_BENEFICIARIO"), QStringLiteral("Pizzaria Bella Nápoli"));
    p.definir(QStringLiteral("PIX_CIDADE"), QStringLiteral("São Paulo"));
}

} // namespace

TEST(ContaImpressao, ContaPeloNomeDaImpressoraChegaAFilaCups) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    BancoTeste banco;
    Preencher_Restaurante(banco);
    banco.pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral(" ") + cups.fila() + QStringLiteral(" "));
    banco.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
    for (bool quarenta : {true, false}) {
        VariaveisConta v = Variaveis_Restaurante();
        const QStringList antes = cups.pdfs();
        const ResultadoConta r = quarenta ? imprimir_pedido_MESA(QStringLiteral("102"), QStringLiteral("0"), v)
                                          : imprimir_pedido_MESA_32(QStringLiteral("102"), QStringLiteral("0"), v);
        ASSERT_EQ(r, ResultadoConta::Enviada);
        const QString pdf = cups.aguardarNovoPdf(antes);
        ASSERT_FALSE(pdf.isEmpty()) << "nenhum PDF em " << cups.pastaSaida().toStdString();
        const QString lido = Texto_Do_Pdf(pdf);
        for (const char *trecho : {"Nº MESA: 012", "PARMEGIANA", "Valor Total R$", "68,00", "Forma de pagamento",
                                   "DINHEIRO R$ 40,00", "PIX R$ 30,00"})
            EXPECT_TRUE(lido.contains(QString::fromUtf8(trecho))) << trecho << "\n" << lido.toStdString();
    }
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

TEST(ContaImpressao, NenhumaRecusaEImpressoraDesconhecida) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    BancoTeste banco;
    Preencher_Restaurante(banco);
    VisualizadorTeste tela;
    const QStringList antes = cups.pdfs();
    const int trabalhos = cups.trabalhos();

    // Default printer key: "Nenhuma". Nothing printed, nothing said, the one-shot flag cleared,
    // the signature flag left for the print that does happen.
    VariaveisConta v = Variaveis_Restaurante();
    v.Imprimir_Sem_Perguntar = true;
    v.Assinatura_Nota_Pendente = true;
    EXPECT_EQ(imprimir_pedido_MESA(QStringLiteral("101"), QStringLiteral("1"), v), ResultadoConta::SemImpressora);
    EXPECT_FALSE(v.Imprimir_Sem_Perguntar);
    EXPECT_TRUE(v.Assinatura_Nota_Pendente);
    EXPECT_TRUE(dialogosTeste().mensagens().empty());

    // Asked and declined.
    banco.pasta().definir(QStringLiteral("porta_imp_caixa"), cups.fila());
    banco.pasta().definir(QStringLiteral("PERGUNTAR_IMPRIMIR"), QStringLiteral("1"));
    dialogosTeste().responder(false);
    EXPECT_EQ(imprimir_pedido_MESA_32(QStringLiteral("101"), QStringLiteral("1"), v), ResultadoConta::Recusada);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja imprimir?")));
    dialogosTeste().limpar();
    // From an explicit print button: not asked.
    v.Imprimir_Sem_Perguntar = true;
    banco.pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("EPSON_CAIXA_INEXISTENTE"));
    banco.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
    // An unknown printer: the operator is told, the caller's work goes on.
    EXPECT_EQ(imprimir_pedido_MESA(QStringLiteral("101"), QStringLiteral("1"), v), ResultadoConta::Enviada);
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Deseja imprimir?")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Impressora \"EPSON_CAIXA_INEXISTENTE\" não encontrada")));
    EXPECT_FALSE(v.Assinatura_Nota_Pendente);
    EXPECT_TRUE(tela.pdfs.empty());
    EXPECT_EQ(cups.trabalhos(), trabalhos);
    EXPECT_EQ(cups.pdfs(), antes);
}

TEST(ContaImpressao, DestinoTelaEmBrancoEPedidoInexistente) {
    BancoTeste banco;
    Preencher_Restaurante(banco);
    banco.pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("EPSON_CAIXA_INEXISTENTE"));
    VisualizadorTeste tela;
    VariaveisConta v = Variaveis_Restaurante();

    banco.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("TELA"));
    EXPECT_EQ(imprimir_pedido_MESA(QStringLiteral("101"), QStringLiteral("1"), v), ResultadoConta::Enviada);
    ASSERT_EQ(tela.pdfs.size(), 1u);
    EXPECT_TRUE(dialogosTeste().mensagens().empty());  // no print, so no printer was looked for
    QTemporaryDir pasta;
    QFile f(pasta.filePath(QStringLiteral("tela.pdf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tela.pdfs[0]);
    f.close();
    EXPECT_TRUE(Texto_Do_Pdf(f.fileName()).contains(QStringLiteral("* * * PRÉ-CONTA * * *")));

    // Blank destination: neither printed nor previewed.
    banco.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QString());
    EXPECT_EQ(imprimir_pedido_MESA(QStringLiteral("101"), QStringLiteral("1"), v), ResultadoConta::Enviada);
    EXPECT_EQ(tela.pdfs.size(), 1u);
    EXPECT_TRUE(dialogosTeste().mensagens().empty());

    // A key that matches no table order: nothing at all.
    banco.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP+TELA"));
    EXPECT_EQ(imprimir_pedido_MESA(QStringLiteral("999"), QStringLiteral("1"), v), ResultadoConta::NadaAImprimir);
    EXPECT_EQ(imprimir_pedido_MESA_32(QStringLiteral("999"), QStringLiteral("0"), v), ResultadoConta::NadaAImprimir);
    EXPECT_EQ(tela.pdfs.size(), 1u);
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    auto form = Montar_Conta_Mesa(QStringLiteral("999"), true, v, Agora_Teste());
    ASSERT_TRUE(form);
    EXPECT_TRUE(Linhas_Texto(form->RLReport1, 40).isEmpty());
}

TEST(ContaImpressao, LogoGravadoAusenteOuInvalido) {
    BancoTeste banco;
    Preencher_Restaurante(banco);
    VariaveisConta v = Variaveis_Restaurante();
    // No stored logo: the bill prints without one.
    auto sem = Montar_Conta_Mesa(QStringLiteral("102"), true, v, Agora_Teste());
    ASSERT_TRUE(sem);
    const Disposicao semLogo = Dispor_Relatorio(sem->RLReport1);
    EXPECT_TRUE(semLogo.pecas(QStringLiteral("img_logo")).empty());

    gravarLogo(banco, png());
    for (bool quarenta : {true, false}) {
        auto com = Montar_Conta_Mesa(QStringLiteral("102"), quarenta, v, Agora_Teste());
        ASSERT_TRUE(com);
        // The pieces point into the layout: it is kept while they are read.
        const Disposicao d = Dispor_Relatorio(com->RLReport1);
        const auto pecas = d.pecas(QStringLiteral("img_logo"));
        ASSERT_EQ(pecas.size(), 1u);
        EXPECT_EQ(pecas[0]->largura, 95);
        EXPECT_EQ(pecas[0]->altura, 80);
    }
    EXPECT_TRUE(dialogosTeste().mensagens().empty());

    // A stored logo that is no picture: the print is abandoned and the operator told.
    gravarLogo(banco, QByteArray("isto não é uma figura"));
    banco.pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("EPSON_CAIXA_INEXISTENTE"));
    banco.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("TELA"));
    VisualizadorTeste tela;
    EXPECT_EQ(imprimir_pedido_MESA(QStringLiteral("102"), QStringLiteral("0"), v), ResultadoConta::LogoInvalido);
    EXPECT_TRUE(tela.pdfs.empty());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("logotipo")));
}

TEST(ContaImpressao, PixDaPreContaEDaContaFechada) {
    BancoTeste banco;
    Preencher_Restaurante(banco);
    chavesPix(banco.pasta());
    QTemporaryDir pasta;

    // Pre-bill: the amount due as printed, "MESA" + the key as the reference.
    VariaveisConta v = Variaveis_Restaurante();
    auto pre = Montar_Conta_Mesa(QStringLiteral("101"), true, v, Agora_Teste());
    ASSERT_TRUE(pre);
    EXPECT_TRUE(pre->RLReport1.elemento(QStringLiteral("img_qrcode")).visivel);
    EXPECT_EQ(v.Texto_Aux, Gerar_Pix_Copia_Cola(QStringLiteral("+5511999999999"), QStringLiteral("Pizzaria Bella Nápoli"),
                                                QStringLiteral("São Paulo"), QStringLiteral("MESA101"),
                                                Currency::fromCents(16034)));
    EXPECT_TRUE(v.Texto_Aux.contains(QStringLiteral("5406160.34")));
    const QString arquivo = pasta.filePath(QStringLiteral("pre.pdf"));
    ASSERT_EQ(Gerar_Pdf(pre->RLReport1, arquivo), ResultadoPdf::Gerado);
    const QList<QByteArray> lidos = Qr_Codes_Do_Pdf(arquivo);
    ASSERT_EQ(lidos.size(), 1);
    EXPECT_EQ(lidos[0], v.Texto_Aux.toUtf8());

    // A total above a thousand: the thousands point is not read as a decimal one.
    banco.executar(QStringLiteral("update mesas_descricao set total = 1105.16 where cd_desc = 5"));
    auto grande = Montar_Conta_Mesa(QStringLiteral("101"), false, v, Agora_Teste());
    ASSERT_TRUE(grande);
    EXPECT_TRUE(texto(*grande).contains(QStringLiteral("1.220,50")));
    EXPECT_TRUE(v.Texto_Aux.contains(QStringLiteral("54071220.50"))) << v.Texto_Aux.toStdString();

    // Closed bill: the PIX part of the payments.
    v.Texto_Aux.clear();
    auto fechada = Montar_Conta_Mesa(QStringLiteral("102"), false, v, Agora_Teste());
    ASSERT_TRUE(fechada);
    EXPECT_EQ(v.Valor_Pix_Pagamentos, Currency::fromUnits(30));
    EXPECT_TRUE(v.Texto_Aux.contains(QStringLiteral("540530.00")));
    EXPECT_TRUE(fechada->RLReport1.elemento(QStringLiteral("img_qrcode")).visivel);
    EXPECT_EQ(fechada->RLReport1.bandaDe(QStringLiteral("img_qrcode")).altura, 150);

    // Paid in cash only: no QR code.
    banco.executar(QStringLiteral("update mesas_recebimento set fpagto = 'DINHEIRO' where cd_pedido = 102"));
    v.Texto_Aux.clear();
    auto dinheiro = Montar_Conta_Mesa(QStringLiteral("102"), true, v, Agora_Teste());
    ASSERT_TRUE(dinheiro);
    EXPECT_FALSE(dinheiro->RLReport1.elemento(QStringLiteral("img_qrcode")).visivel);
    EXPECT_TRUE(v.Texto_Aux.isEmpty());
    const Disposicao semQr = Dispor_Relatorio(dinheiro->RLReport1);
    EXPECT_TRUE(semQr.pecas(QStringLiteral("img_qrcode")).empty());

    // Keys not all set: no QR code on the pre-bill either.
    banco.pasta().definir(QStringLiteral("PIX_CIDADE"), QStringLiteral("  "));
    auto semChave = Montar_Conta_Mesa(QStringLiteral("101"), true, v, Agora_Teste());
    EXPECT_FALSE(semChave->RLReport1.elemento(QStringLiteral("img_qrcode")).visivel);
}

TEST(ContaImpressao, CasosDaConta) {
    BancoTeste banco;
    Preencher_Restaurante(banco);

    // The status chooses, not the callers' flag: "1" on a closed table prints the bill.
    {
        VariaveisConta v = Variaveis_Restaurante();
        auto f = Montar_Conta_Mesa(QStringLiteral("102"), true, v, Agora_Teste());
        EXPECT_TRUE(texto(*f).contains(QStringLiteral("Forma de pagamento")));
        EXPECT_FALSE(texto(*f).contains(QStringLiteral("PRÉ-CONTA")));
    }
    // Signature line, long on 40 columns and short on 32; the flag is cleared.
    for (bool quarenta : {true, false}) {
        VariaveisConta v = Variaveis_Restaurante();
        v.Assinatura_Nota_Pendente = true;
        auto f = Montar_Conta_Mesa(QStringLiteral("102"), quarenta, v, Agora_Teste());
        const QStringList linhas = Linhas_Texto(f->RLReport1, quarenta ? 40 : 32);
        EXPECT_TRUE(linhas.contains(quarenta ? QStringLiteral("Ass. _______________________________")
                                             : QStringLiteral("Ass. _________________")))
            << linhas.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(v.Assinatura_Nota_Pendente);
    }
    // The order pad word.
    {
        VariaveisConta v = Variaveis_Restaurante();
        v.Rotulo_Mesa = QStringLiteral("do CARTÃO");
        auto f = Montar_Conta_Mesa(QStringLiteral("102"), true, v, Agora_Teste());
        EXPECT_TRUE(Linhas_Texto(f->RLReport1, 40).startsWith(QStringLiteral("Nº CARTÃO: 012")));
    }
    // Pre-bill of 100,00 with 10,00 of service, no cover, 30,00 paid in part.
    banco.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status) values (103, 3, 'CONTA')"));
    banco.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, total, tx_servico) "
                                  "values (31, 103, '10', 'RODIZIO', 2, 100, 10)"));
    banco.executar(QStringLiteral("insert into mesas_descricao_adicion (cd_desc, cd_pedido, codigo, nome, quant, preco) "
                                  "values (31, 103, 'ADICIONAL', 'QUEIJO EXTRA', 1, 5)"));
    banco.executar(QStringLiteral("insert into pagto_parcial (cd_pedido, valor) values (103, 20)"));
    banco.executar(QStringLiteral("insert into pagto_parcial (cd_pedido, valor) values (103, 10)"));
    {
        VariaveisConta v = Variaveis_Restaurante();
        auto f = Montar_Conta_Mesa(QStringLiteral("103"), true, v, Agora_Teste());
        Relatorio &r = f->RLReport1;
        const struct { const char *slot, *valor; } esperados[] = {
            {"lb_sub", "100,00"}, {"lb_taxa", "10,00"}, {"lb_desconto", "0,00"},
            {"lb_acrescimo", "0,00"}, {"lb_pagto_parcial", "30,00"}, {"lb_total", "80,00"}, {"lb_troco", "0,00"}};
        for (const auto &e : esperados) EXPECT_EQ(r.elemento(QString::fromLatin1(e.slot)).texto, QString::fromLatin1(e.valor)) << e.slot;
        // The partial payments are paid, not given: their own line, no discount.
        EXPECT_TRUE(r.elemento(QStringLiteral("lb_pagto_parcial")).visivel);
        EXPECT_TRUE(texto(*f).contains(QStringLiteral("Pagamento Parcial R$"))) << texto(*f).toStdString();
        EXPECT_EQ(r.elemento(QStringLiteral("lb_forma_pagto")).texto, QStringLiteral("* * * PRÉ-CONTA * * *"));
        EXPECT_TRUE(r.elemento(QStringLiteral("lb_forma_pagamento")).texto.isEmpty());
        // No cover: its line is hidden.
        EXPECT_FALSE(r.elemento(QStringLiteral("lb_couvert")).visivel);
        EXPECT_FALSE(texto(*f).contains(QStringLiteral("Couvert")));
        // Extras without option rows in the order: the item prints without its "+R$" line.
        EXPECT_TRUE(texto(*f).contains(QStringLiteral("RODIZIO")));
        EXPECT_FALSE(texto(*f).contains(QStringLiteral("+R$")));
        // One item line: the 40-column page stays at 200 mm.
        EXPECT_EQ(r.papel.altura_mm, 200);
    }
    // Twelve item lines: 157 + 7 x 12 mm on 40 columns; 32 columns keep 200 mm.
    for (int i = 0; i < 11; ++i)
        banco.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, total) "
                                      "values (%1, 103, '11', 'ITEM %1', 1, 1)").arg(40 + i));
    {
        VariaveisConta v = Variaveis_Restaurante();
        auto f40 = Montar_Conta_Mesa(QStringLiteral("103"), true, v, Agora_Teste());
        EXPECT_EQ(f40->Query_Descricao.RecordCount(), 12);
        EXPECT_EQ(f40->RLReport1.papel.altura_mm, 241);
        auto f32 = Montar_Conta_Mesa(QStringLiteral("103"), false, v, Agora_Teste());
        EXPECT_EQ(f32->RLReport1.papel.altura_mm, 200);
    }
    // A key that is not a number is an error for the program-wide handling, not a silent print.
    VariaveisConta v = Variaveis_Restaurante();
    EXPECT_THROW(Montar_Conta_Mesa(QStringLiteral("101 or 1=1"), true, v, Agora_Teste()), ErroBanco);
}
