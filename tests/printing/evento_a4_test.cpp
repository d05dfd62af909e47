// The A4 print of NF-e events: the correction letter with and without its note, the
// cancellation with its justification, read back from real PDFs, and the note each event of
// the engine is printed with.

#include "printing/fiscal/evento_a4.h"
#include "printing/relatorio.h"
#include "printing/saida_pdf.h"
#include "support/cups_teste.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dfeNFe;

namespace {

// The 44 digits follow the NF-e key layout: 35, 2612, the issuer's CNPJ 12345678000195, 55, 001,
// 000001234, then the closing ten digits. The fixture sets no issue date or number on the note, so
// the "12/26" and "000.001.234" expected on paper have to come out of this key.
const std::string kChave = "35261212345678000195550010000012341000012340";

// One engine and one DANFE object wired together. The engine receives the address of the sibling
// member, so an instance must stay where it was built: a copied or moved one would still refer to
// the first object's danfe.
struct EventoA4 {
    TZARuNFe motor;
    TZARuNFeDANFeRL danfe;

    EventoA4() {
        danfe.Usuario = QStringLiteral("MARIA");
        // Needed by the last test, where ImprimirEVENTO is called on danfe without arguments and
        // has to reach the events and notes held by motor.
        motor.SetDANFE(&danfe);
    }
    // Hands out a reference to the item inside the engine's own list, not a copy, which lets a
    // test compare its address with the pointer the print callback receives.
    NotaFiscal &nota() {
        NotaFiscal &n = motor.NotasFiscais.Add();
        // The note's ID carries the "NFe" prefix while an event's chNFe is the bare key, so
        // pairing an event with its note has to allow for the three extra letters.
        n.NFe.infNFe.ID = "NFe" + kChave;
        n.NFe.Emit.CNPJCPF = "12345678000195";
        n.NFe.Emit.xNome = "PIZZARIA BELLA NAPOLI LTDA";
        n.NFe.Emit.IE = "123456789012";
        n.NFe.Emit.EnderEmit.xLgr = "Rua das Flores";
        n.NFe.Emit.EnderEmit.nro = "120";
        n.NFe.Emit.EnderEmit.xCpl = "Loja 2";
        n.NFe.Emit.EnderEmit.xBairro = "Centro";
        n.NFe.Emit.EnderEmit.xMun = "São Paulo";
        n.NFe.Emit.EnderEmit.UF = "SP";
        // A number drops the leading zero of the postcode: 1310100 has seven digits and must still
        // print as 01310-100.
        n.NFe.Emit.EnderEmit.CEP = 1310100;
        n.NFe.Emit.EnderEmit.fone = "1133334444";
        // Eleven digits make this a CPF, printed 123.456.789-09, while the issuer's fourteen go
        // through the same kind of field as a CNPJ.
        n.NFe.Dest.CNPJCPF = "12345678909";
        n.NFe.Dest.xNome = "JOSÉ DA SILVA";
        n.NFe.Dest.EnderDest.xLgr = "Av. Brasil";
        n.NFe.Dest.EnderDest.nro = "9";
        n.NFe.Dest.EnderDest.xMun = "Campinas";
        n.NFe.Dest.EnderDest.UF = "SP";
        return n;
    }
    // Builds an event that was already accepted, with its reply filled in. Pass another chave to
    // get an event that belongs to no note of the fixture.
    TInfEventoCollectionItem &evento(TdfeTpEvento tipo, const std::string &chave = kChave) {
        TInfEventoCollectionItem &e = motor.EventoNFe.Evento.New();
        e.InfEvento.tpEvento = tipo;
        e.InfEvento.chNFe = chave;
        e.InfEvento.SetcOrgao(35);
        e.InfEvento.tpAmb = TdfeTipoAmbiente::taHomologacao;
        e.InfEvento.dhEvento = TDataHora::DataHora(2026, 12, 11, 9, 30, 5);
        e.InfEvento.nSeqEvento = 1;
        e.InfEvento.versaoEvento = "1.00";
        e.RetInfEvento.cStat = 135;
        e.RetInfEvento.xMotivo = "Evento registrado e vinculado a NF-e";
        e.RetInfEvento.nProt = "135260000012345";
        // Four seconds after dhEvento, so that a page showing the same time in both fields would
        // fail.
        e.RetInfEvento.dhRegEvento = TDataHora::DataHora(2026, 12, 11, 9, 30, 9);
        return e;
    }
};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. The text is read
// before pasta goes out of scope, which deletes the folder and the PDF in it.
QString textoPdf(const Relatorio &r) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("evento.pdf"));
    EXPECT_EQ(Gerar_Pdf(r, arquivo), ResultadoPdf::Gerado);
    return Texto_Do_Pdf(arquivo);
}

} // namespace

TEST(EventoA4, CartaDeCorrecaoComNotaMostraEmitenteDestinatarioEQuebraOsTextos) {
    EventoA4 t;
    NotaFiscal &n = t.nota();
    TInfEventoCollectionItem &e = t.evento(TdfeTpEvento::teCCe);
    e.InfEvento.detEvento.xCorrecao = "Onde se lê rua A; leia-se rua B";
    // The marks chosen test the splitting: the text must break after the colon, which stays, and
    // at each semicolon, which disappears from the printed lines.
    e.InfEvento.detEvento.SetxCondUso("A Carta de Correção é disciplinada: I - as variáveis; II - a correção");
    const QString txt = textoPdf(*Montar_Evento_A4(t.danfe, e, &n));
    for (const char *esperado :
         {"CARTA DE CORREÇÃO ELETRÔNICA", "Não possui valor fiscal. Simples representação do evento indicado abaixo.",
          "NOTA FISCAL ELETRÔNICA", "MÊS / ANO DA EMISSÃO", "12/26", "000.001.234", "3526 1212 3456 7800 0195",
          "HOMOLOGAÇÃO - SEM VALOR FISCAL", "11/12/2026 09:30:05", "110110", "135 - Evento registrado e vinculado a NF-e",
          "135260000012345", "11/12/2026 09:30:09", "EMITENTE", "PIZZARIA BELLA NAPOLI LTDA", "12.345.678/0001-95",
          "Rua das Flores, 120 Loja 2", "01310-100", "DESTINATÁRIO / REMETENTE", "JOSÉ DA SILVA", "123.456.789-09",
          "CONDIÇÕES DE USO", "CORREÇÃO", "Software VelkaroFood", "DATA / HORA DA IMPRESSÃO:", " - MARIA"})
        EXPECT_TRUE(txt.contains(QString::fromUtf8(esperado))) << esperado << "\n" << txt.toStdString();
    // Each phrase of the correction and each numbered condition on its own line.
    const QStringList linhas = txt.split(QLatin1Char('\n'));
    // Compares whole trimmed lines instead of searching the text. A contains() for "Onde se lê rua
    // A" would also succeed if the correction had been printed unbroken on a single line.
    auto temLinha = [&](const QString &l) { return linhas.contains(l.trimmed()) || std::any_of(linhas.begin(), linhas.end(), [&](const QString &x) { return x.trimmed() == l; }); };
    EXPECT_TRUE(temLinha(QStringLiteral("Onde se lê rua A"))) << txt.toStdString();
    EXPECT_TRUE(temLinha(QStringLiteral("leia-se rua B")));
    EXPECT_TRUE(temLinha(QStringLiteral("A Carta de Correção é disciplinada:")));
    EXPECT_TRUE(temLinha(QStringLiteral("I - as variáveis")));
    EXPECT_TRUE(temLinha(QStringLiteral("II - a correção")));
    EXPECT_FALSE(txt.contains(QStringLiteral("JUSTIFICATIVA")));
}

TEST(EventoA4, SemNotaEscondeEmitenteEDestinatarioECancelamentoMostraJustificativa) {
    EventoA4 t;
    TInfEventoCollectionItem &e = t.evento(TdfeTpEvento::teCancelamento);
    e.InfEvento.detEvento.xJust = "Pedido cancelado pelo cliente antes da entrega";
    // With no user name, the line with the date and time of printing must vanish as a whole, which
    // the list of absent texts below checks.
    t.danfe.Usuario.clear();
    // A null note is valid input: the page is built from the event alone, without the issuer and
    // recipient blocks.
    const QString txt = textoPdf(*Montar_Evento_A4(t.danfe, e, nullptr));
    EXPECT_TRUE(txt.contains(QStringLiteral("CANCELAMENTO DE NF-E")));
    EXPECT_TRUE(txt.contains(QStringLiteral("JUSTIFICATIVA")));
    EXPECT_TRUE(txt.contains(QStringLiteral("Pedido cancelado pelo cliente antes da entrega")));
    for (const char *ausente : {"EMITENTE", "DESTINATÁRIO", "CONDIÇÕES DE USO", "CORREÇÃO", "DATA / HORA DA IMPRESSÃO"})
        EXPECT_FALSE(txt.contains(QString::fromUtf8(ausente))) << ausente;
}

TEST(EventoA4, RespostaVaziaDeixaStatusProtocoloERegistroEmBrancoELogoAusenteEIgnorado) {
    EventoA4 t;
    TInfEventoCollectionItem &e = t.evento(TdfeTpEvento::teCancelamento);
    // Drops the accepted reply that evento() filled in, as for an event with no answer yet. Status
    // must then be empty, not a bare code followed by a dash.
    e.RetInfEvento = TRetInfEvento{};
    t.danfe.Logo = QStringLiteral("/nao/existe/logo.png");
    const auto r = Montar_Evento_A4(t.danfe, e, nullptr);
    EXPECT_TRUE(r->elemento(QStringLiteral("Status")).texto.isEmpty());
    EXPECT_TRUE(r->elemento(QStringLiteral("Protocolo")).texto.isEmpty());
    EXPECT_TRUE(r->elemento(QStringLiteral("DataRegistro")).texto.isEmpty());
    EXPECT_DOUBLE_EQ(r->elemento(QStringLiteral("Titulo")).x, 8);  // no logo: the title moves left
    // Fields left blank and a logo path that leads nowhere must still give a PDF with text in it.
    EXPECT_FALSE(textoPdf(*r).isEmpty());
}

TEST(EventoA4, CourierNewImprimeUmPontoMenor) {
    EventoA4 t;
    TInfEventoCollectionItem &e = t.evento(TdfeTpEvento::teCCe);
    t.danfe.Fonte.Nome = TNomeFonte::nfCourierNew;
    const auto r = Montar_Evento_A4(t.danfe, e, nullptr);
    const FonteRelatorio f = r->elemento(QStringLiteral("Protocolo")).fonte;
    EXPECT_EQ(f.familia, FamiliaFonte::Mono);
    // One point is 96/72 = 1.3333 pixels at 96 pixels per inch, so the 12 px field comes down to
    // about 10.6667 px.
    EXPECT_NEAR(f.tamanho_px, 12 - 96.0 / 72.0, 1e-9);
}

TEST(EventoA4, CadaEventoSaiComANotaDaSuaChaveOuSozinho) {
    EventoA4 t;
    NotaFiscal &n = t.nota();
    t.evento(TdfeTpEvento::teCCe);
    // Same issuer and month but number 9999, so no note in the engine has this key.
    t.evento(TdfeTpEvento::teCCe, "35261212345678000195550010000099991000099990");
    std::vector<const NotaFiscal *> notas;
    // The callback draws nothing and just records which note came with the event. The null first
    // argument leaves the DANFE page itself without a layout, hence the exception expected at the
    // end.
    Registrar_Layout_DANFe_A4(nullptr, [&](TZARuNFeDANFeRL &, const TInfEventoCollectionItem &, NotaFiscal *nota) {
        notas.push_back(nota);
    });
    t.danfe.ImprimirEVENTO();
    // Compares pointers, in event order: the first event finds the fixture's note by key, the
    // second is printed with none.
    EXPECT_EQ(notas, (std::vector<const NotaFiscal *>{&n, nullptr}));
    notas.clear();
    t.danfe.ImprimirEVENTO(&n);
    // A note passed in by the caller goes with both events, even the one whose key differs.
    EXPECT_EQ(notas, (std::vector<const NotaFiscal *>{&n, &n}));
    // The DANFE page itself is not drawn by this version.
    EXPECT_THROW(t.danfe.ImprimirDANFE(&n), EZARuDFeException);
}
