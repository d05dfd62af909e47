// The order-pad and counter receipts: the printed lines at both widths against the kept
// printouts, the item texts of both forms, the gates in each kind's order, the CUPS queue with
// the Pix QR code read back from the page, the signature line, the pre-bill and the logo.

#include "apoio_impressao.h"
#include "conta_dados.h"
#include "printing/recibo_pdv.h"
#include "printing/saida_pdf.h"
#include "printing/saida_texto.h"
#include "recibo_exemplo.h"
#include "recibo_pdv_dados.h"
#include "shell/comum/pix.h"
#include "support/cups_teste.h"
#include "support/dialogos_teste.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

VariaveisConta variaveis() {
    VariaveisConta v;
    v.empresa = {QStringLiteral("LANCHONETE DO PORTO"), QStringLiteral("AV. BEIRA MAR, 500 - CENTRO"),
                 QStringLiteral("(13) 3222-1000")};
    return v;
}

QDateTime agora() { return QDateTime(QDate(2026, 3, 5), QTime(21, 2, 3)); }

QStringList linhas(const ReciboPdvMontado &m, bool quarenta) { return Linhas_Texto(*m.relatorio, quarenta ? 40 : 32); }

void chavesPix(PastaTeste &p) {
    p.definir(QStringLiteral("PIX_CHAVE"), QStringLiteral("+5513999999999"));
    p.definir(QStringLiteral("PIX_BENEFICIARIO"), QStringLiteral("Lanchonete do Porto"));
    p.definir(QStringLiteral("PIX_CIDADE"), QStringLiteral("Santos"));
}

void gravarLogo(BancoTeste &b, const QByteArray &bytes) {
    auto q = b.dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("update parametros set logo_40col = :logo"));
    q->ParamByName(QStringLiteral("logo"), bytes);
    q->ExecSQL();
}

// The payload's last four characters are the CRC of everything before them.
void conferirCrc(const QByteArray &lido) {
    ASSERT_GT(lido.size(), 8);
    const QByteArray crc = QByteArray::number(Pix_CRC16(lido.left(lido.size() - 4)), 16).toUpper().rightJustified(4, '0');
    EXPECT_EQ(lido.right(4), crc);
}

struct CasoGolden {
    TipoReciboPdv tipo;
    const char *pedido;
    bool quarenta;
    bool senha;
    const char *arquivo;
};

} // namespace

TEST(ReciboPdv, LinhasIguaisAsGuardadasENoPdf) {
    BancoTeste banco;
    Preencher_Lanchonete(banco);
    const CasoGolden casos[] = {
        {TipoReciboPdv::Comanda, "301", true, false, "comanda_recibo_40.txt"},
        {TipoReciboPdv::Comanda, "301", false, false, "comanda_recibo_32.txt"},
        {TipoReciboPdv::Comanda, "302", true, false, "comanda_pre_40.txt"},
        {TipoReciboPdv::Comanda, "302", false, false, "comanda_pre_32.txt"},
        {TipoReciboPdv::Balcao, "401", true, false, "balcao_recibo_40.txt"},
        {TipoReciboPdv::Balcao, "401", false, false, "balcao_recibo_32.txt"},
        {TipoReciboPdv::Balcao, "401", true, true, "balcao_senha_40.txt"},
        {TipoReciboPdv::Balcao, "401", false, true, "balcao_senha_32.txt"},
    };
    QTemporaryDir pasta;
    for (const CasoGolden &c : casos) {
        SCOPED_TRACE(c.arquivo);
        banco.pasta().definir(QStringLiteral("IMPRIMIR_SENHA_BALCAO"), c.senha ? QStringLiteral("1") : QStringLiteral("0"));
        VariaveisConta v = variaveis();
        const ReciboPdvMontado m = Montar_Recibo_Pdv(c.tipo, QString::fromLatin1(c.pedido), c.quarenta, v, agora());
        ASSERT_TRUE(m.form);
        const QStringList obtidas = linhas(m, c.quarenta);
        Comparar_Golden(obtidas, QString::fromLatin1(c.arquivo));

        const QString pdf = pasta.filePath(QString::fromLatin1(c.arquivo) + QStringLiteral(".pdf"));
        ASSERT_EQ(Gerar_Pdf(*m.relatorio, pdf), ResultadoPdf::Gerado);
        // Compared without blanks: the PDF's text spaces the pieces of a line its own way.
        const QString lido = Texto_Do_Pdf(pdf, true).remove(QRegularExpression(QStringLiteral("\\s")));
        for (const QString &l : obtidas) {
            const QString s = QString(l).remove(QRegularExpression(QStringLiteral("\\s")));
            if (s.isEmpty() || s.startsWith(QStringLiteral("---")) || s.startsWith(QStringLiteral("...")) ||
                s.startsWith(QStringLiteral("Qtd")))
                continue;
            EXPECT_TRUE(lido.contains(s)) << l.toStdString();
        }
    }
}

TEST(ReciboPdv, TextosDosItensDasDuasFormas) {
    BancoTeste banco;
    Preencher_Lanchonete(banco);
    VariaveisConta v = variaveis();
    // Options before extras whatever the table order; the delivery area's extras when the pad's
    // table has none for the item; a lone item is its name.
    const ReciboPdvMontado c = Montar_Recibo_Pdv(TipoReciboPdv::Comanda, QStringLiteral("301"), true, v, agora());
    ASSERT_TRUE(c.form);
    QStringList comanda;
    for (const LinhaDados &l : c.form->Qy_Descricao_Comanda.dados.buscarTodas()) comanda << l.texto(QStringLiteral("autoNome"));
    EXPECT_EQ(comanda, (QStringList{QStringLiteral("X-BURGER\r\nObs: SEM CEBOLA\r1 - PAO BRIOCHE\r+R$2,00 OVO"),
                                    QStringLiteral("SUCO DE LARANJA"), QStringLiteral("BATATA FRITA\r1 - CHEDDAR\r+R$3,00 BACON")}));
    // Counter lines: equal ones merged, the note under the name.
    const ReciboPdvMontado b = Montar_Recibo_Pdv(TipoReciboPdv::Balcao, QStringLiteral("401"), false, v, agora());
    ASSERT_TRUE(b.form);
    QStringList balcao;
    for (const LinhaDados &l : b.form->Query_Descricao.dados.buscarTodas())
        balcao << l.texto(QStringLiteral("autoNome")) + QLatin1Char('|') + Currency::parseSql(l.texto(QStringLiteral("QUANTIDADE")).toStdString()).value_or(Currency()).formatQ(0) + QLatin1Char('|') +
                      Currency::parseSql(l.texto(QStringLiteral("TOTAL")).toStdString()).value_or(Currency()).formatQ(2);
    EXPECT_EQ(balcao, (QStringList{QStringLiteral("COXINHA|3|15,00"), QStringLiteral("PASTEL DE CARNE\r\nObs: SEM CEBOLA|2|16,00"),
                                   QStringLiteral("CALDO DE CANA|2|16,00")}));
}

TEST(ReciboPdv, PortoesNaOrdemDeCadaTipo) {
    BancoTeste banco;
    Preencher_Lanchonete(banco);
    banco.pasta().definir(QStringLiteral("PERGUNTAR_IMPRIMIR"), QStringLiteral("1"));
    VisualizadorTeste tela;
    struct Caso {
        const char *nome;
        TipoReciboPdv tipo;
        const char *pedido;
        const char *impressora;
        bool semPerguntar;
        int resposta;  // -1: not asked
        ResultadoConta esperado;
        bool flagDepois;
    } casos[] = {
        // Pad: asked first, then the printer; the one-shot flag cleared either way.
        {"comanda sem impressora pergunta antes", TipoReciboPdv::Comanda, "301", "Nenhuma", false, 1,
         ResultadoConta::SemImpressora, false},
        {"comanda recusada", TipoReciboPdv::Comanda, "301", "EPSON_X", false, 0, ResultadoConta::Recusada, false},
        {"comanda sem perguntar", TipoReciboPdv::Comanda, "301", "Nenhuma", true, -1, ResultadoConta::SemImpressora, false},
        // Counter: the printer first; "Nenhuma" stops before asking and keeps the flag.
        {"balcão sem impressora não pergunta", TipoReciboPdv::Balcao, "401", "Nenhuma", false, -1,
         ResultadoConta::SemImpressora, false},
        {"balcão sem impressora mantém a marca", TipoReciboPdv::Balcao, "401", " Nenhuma ", true, -1,
         ResultadoConta::SemImpressora, true},
        {"balcão recusado", TipoReciboPdv::Balcao, "401", "EPSON_X", false, 0, ResultadoConta::Recusada, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogosTeste().limpar();
        banco.pasta().definir(QStringLiteral("porta_imp_caixa"), QString::fromUtf8(c.impressora));
        if (c.resposta >= 0) dialogosTeste().responder(c.resposta == 1);
        VariaveisConta v = variaveis();
        v.Imprimir_Sem_Perguntar = c.semPerguntar;
        v.Assinatura_Nota_Pendente = true;
        EXPECT_EQ(Imprimir_Recibo_Pdv(c.tipo, QString::fromLatin1(c.pedido), true, v, agora()), c.esperado);
        EXPECT_EQ(dialogosTeste().disse(QStringLiteral("Deseja imprimir?")), c.resposta >= 0);
        EXPECT_EQ(v.Imprimir_Sem_Perguntar, c.flagDepois);
        // Nothing printed: the signature line waits for the receipt that does print.
        EXPECT_TRUE(v.Assinatura_Nota_Pendente);
    }
    EXPECT_TRUE(tela.pdfs.empty());
}

TEST(ReciboPdv, PeloNomeNaFilaCupsComQrPixLido) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    BancoTeste banco;
    Preencher_Lanchonete(banco);
    chavesPix(banco.pasta());
    // The counter sale paid partly by Pix, too.
    banco.executar(QStringLiteral("update pdv_recebimento set fpagto = 'PIX', bandeira = '' where cd_desc = 1"));
    banco.pasta().definir(QStringLiteral("porta_imp_caixa"), cups.fila());
    banco.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
    struct Caso {
        TipoReciboPdv tipo;
        const char *pedido;
        bool quarenta;
        const char *id;
        Currency pix;
        const char *trechos[3];
    } casos[] = {
        {TipoReciboPdv::Comanda, "301", true, "COMANDA301", Currency::fromCents(2000),
         {"Nº PEDIDO: 301 - COMANDA: 15", "DINHEIRO R$ 40,00", "PIX R$ 20,00"}},
        {TipoReciboPdv::Comanda, "301", false, "COMANDA301", Currency::fromCents(2000),
         {"Nº PEDIDO: 301 - COMANDA: 15", "BATATA FRITA", "PIX R$ 20,00"}},
        {TipoReciboPdv::Balcao, "401", true, "BALCAO401", Currency::fromCents(3000),
         {"PEDIDO BALCÃO", "Nº PEDIDO: 77", "PIX R$ 30,00"}},
        {TipoReciboPdv::Balcao, "401", false, "BALCAO401", Currency::fromCents(3000), {"Nº PEDIDO: 77", "COXINHA", "PIX R$ 30,00"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.id + std::string(c.quarenta ? " 40" : " 32"));
        VariaveisConta v = variaveis();
        const QStringList antes = cups.pdfs();
        ASSERT_EQ(Imprimir_Recibo_Pdv(c.tipo, QString::fromLatin1(c.pedido), c.quarenta, v, agora()), ResultadoConta::Enviada);
        EXPECT_EQ(v.Valor_Pix_Pagamentos, c.pix);
        const QString pdf = cups.aguardarNovoPdf(antes);
        ASSERT_FALSE(pdf.isEmpty()) << "nenhum PDF em " << cups.pastaSaida().toStdString();
        const QString lido = Texto_Do_Pdf(pdf).simplified();
        for (const char *t : c.trechos) EXPECT_TRUE(lido.contains(QString::fromUtf8(t))) << t << "\n" << lido.toStdString();
        const QList<QByteArray> qr = Qr_Codes_Do_Pdf(pdf);
        ASSERT_EQ(qr.size(), 1);
        EXPECT_EQ(qr[0], Gerar_Pix_Copia_Cola(QStringLiteral("+5513999999999"), QStringLiteral("Lanchonete do Porto"),
                                              QStringLiteral("Santos"), QString::fromLatin1(c.id), c.pix)
                             .toUtf8());
        EXPECT_FALSE(qr[0].startsWith("\xEF\xBB\xBF"));
        conferirCrc(qr[0]);
    }
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

TEST(ReciboPdv, SemPixConfiguradoOuSemPagamentoPixNaoHaQr) {
    BancoTeste banco;
    Preencher_Lanchonete(banco);
    VariaveisConta v = variaveis();
    // Two of the three settings only.
    banco.pasta().definir(QStringLiteral("PIX_CHAVE"), QStringLiteral("+5513999999999"));
    banco.pasta().definir(QStringLiteral("PIX_CIDADE"), QStringLiteral("Santos"));
    const ReciboPdvMontado a = Montar_Recibo_Pdv(TipoReciboPdv::Comanda, QStringLiteral("301"), true, v, agora());
    EXPECT_FALSE(a.relatorio->elemento(QStringLiteral("img_qrcode_REST")).visivel);
    // All three, but the counter sale has no Pix payment.
    chavesPix(banco.pasta());
    const ReciboPdvMontado b = Montar_Recibo_Pdv(TipoReciboPdv::Balcao, QStringLiteral("401"), true, v, agora());
    EXPECT_EQ(v.Valor_Pix_Pagamentos, Currency());
    EXPECT_FALSE(b.relatorio->elemento(QStringLiteral("img_qrcode")).visivel);
}

TEST(ReciboPdv, AssinaturaSoNoProximoRecibo) {
    BancoTeste banco;
    Preencher_Lanchonete(banco);
    VariaveisConta v = variaveis();
    v.Assinatura_Nota_Pendente = true;
    // On 32 columns the line wraps after "Ass.".
    const QString linha = QStringLiteral("Ass.");
    for (const auto &[tipo, pedido, esperado] :
         {std::tuple{TipoReciboPdv::Balcao, "401", true}, std::tuple{TipoReciboPdv::Comanda, "301", false}}) {
        const ReciboPdvMontado m = Montar_Recibo_Pdv(tipo, QString::fromLatin1(pedido), false, v, agora());
        EXPECT_EQ(linhas(m, false).join(QLatin1Char('\n')).contains(linha), esperado) << pedido;
    }
    EXPECT_FALSE(v.Assinatura_Nota_Pendente);
}

TEST(ReciboPdv, PreContaSoNaTelaEDestinosDoRecibo) {
    BancoTeste banco;
    Preencher_Lanchonete(banco);
    banco.pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("EPSON_CAIXA_INEXISTENTE"));
    banco.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
    VisualizadorTeste tela;
    VariaveisConta v = variaveis();
    // The open pad is previewed whatever the destination, and never printed.
    EXPECT_EQ(Imprimir_Recibo_Pdv(TipoReciboPdv::Comanda, QStringLiteral("302"), true, v, agora()), ResultadoConta::Enviada);
    ASSERT_EQ(tela.pdfs.size(), 1u);
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    QTemporaryDir pasta;
    QFile f(pasta.filePath(QStringLiteral("pre.pdf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tela.pdfs[0]);
    f.close();
    const QString lido = Texto_Do_Pdf(f.fileName());
    EXPECT_TRUE(lido.contains(QStringLiteral("* * * PRÉ-CONTA * * *")));
    EXPECT_TRUE(lido.contains(QStringLiteral("30,50")));

    // Any other destination: the counter receipt neither printed nor previewed.
    banco.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMPRESSORA"));
    EXPECT_EQ(Imprimir_Recibo_Pdv(TipoReciboPdv::Balcao, QStringLiteral("401"), false, v, agora()), ResultadoConta::Enviada);
    EXPECT_EQ(tela.pdfs.size(), 1u);
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    // No such order: nothing.
    EXPECT_EQ(Imprimir_Recibo_Pdv(TipoReciboPdv::Balcao, QStringLiteral("999"), true, v, agora()), ResultadoConta::NadaAImprimir);
}

TEST(ReciboPdv, LogoIlegivelImprimeSemEleEFonteDoEndereco) {
    BancoTeste banco;
    Preencher_Lanchonete(banco);
    VariaveisConta v = variaveis();
    QImage img(190, 160, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    for (const char *formato : {"PNG", "BMP", "JPG"}) {
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, formato);
        gravarLogo(banco, bytes);
        const ReciboPdvMontado m = Montar_Recibo_Pdv(TipoReciboPdv::Comanda, QStringLiteral("301"), true, v, agora());
        const Disposicao d = Dispor_Relatorio(*m.relatorio);
        EXPECT_EQ(d.pecas(QStringLiteral("img_logo_03")).size(), 1u) << formato;
    }
    EXPECT_TRUE(dialogosTeste().mensagens().empty());

    gravarLogo(banco, QByteArray("isto não é uma figura"));
    const ReciboPdvMontado m = Montar_Recibo_Pdv(TipoReciboPdv::Balcao, QStringLiteral("401"), true, v, agora());
    ASSERT_TRUE(m.form);
    const Disposicao d = Dispor_Relatorio(*m.relatorio);
    EXPECT_TRUE(d.pecas(QStringLiteral("img_logo")).empty());
    EXPECT_TRUE(linhas(m, true).join(QLatin1Char('\n')).contains(QStringLiteral("CALDO DE CANA")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("impresso sem ele")));

    // The counter's address takes FONTE_ENDERECO; a value that is no whole number the default.
    const auto fonte = [&](const char *valor) {
        banco.pasta().definir(QStringLiteral("FONTE_ENDERECO"), QString::fromLatin1(valor));
        VariaveisConta w = variaveis();
        return Montar_Recibo_Pdv(TipoReciboPdv::Balcao, QStringLiteral("401"), true, w, agora())
            .relatorio->elemento(QStringLiteral("lb_endereco"))
            .fonte.tamanho_px;
    };
    EXPECT_DOUBLE_EQ(fonte("14"), FonteRelatorio::pontos(14).tamanho_px);
    EXPECT_DOUBLE_EQ(fonte("doze"), FonteRelatorio::pontos(10).tamanho_px);
}
