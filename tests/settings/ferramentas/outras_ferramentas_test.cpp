// The settings screen's other tools: the test mail received by the local SMTP server, the scale
// test reading a weight over a pseudo-terminal and over TCP (shown once), the size-category pairs
// holding quotes, the SAT library picker cancelled and the updater that is not available.
#include "catalogue/apoio_catalogo.h"

#include "settings/ferramentas_diversas.h"
#include "settings/unit_configuracoes.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "fiscal_engine/nfe/zaru_nfe.h"
#include "printing/fiscal/danfce.h"
#include "printing/fiscal/danfe_a4.h"
#include "printing/visualizacao.h"
#include "support/cups_teste.h"
#include "support/base/prazo_teste.h"
#include "support/dialogo_arquivo_teste.h"
#include "support/janelas_teste.h"
#include "support/servidor_smtp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

// A scale's end of a line: answers each ENQ with STX, the five digits and ETX.
class BalancaFalsa {
public:
    // A pseudo-terminal pair, or with `tcp` a listening socket on 127.0.0.1.
    BalancaFalsa(const char *digitos, bool tcp) : resposta_(QByteArray("\x02") + digitos + QByteArray("\x03")) {
        // TCP mode is recognised from here on by escuta_ being 0 or more; in pseudo-terminal mode
        // it stays -1 and mestre_ is used instead.
        if (tcp) {
            escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
            // The zeroed address leaves sin_port at 0, so bind takes a free port; getsockname then
            // writes the real number back into this same struct, and porta_ is built from it.
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t n = sizeof a;
            // A failed step returns with porta_ still empty and no thread started. The test
            // asserts on the empty porta(), and the destructor then has nothing to join and just
            // closes what was opened.
            if (::bind(escuta_, reinterpret_cast<sockaddr *>(&a), n) != 0 || ::listen(escuta_, 4) != 0) return;
            ::getsockname(escuta_, reinterpret_cast<sockaddr *>(&a), &n);
            porta_ = QStringLiteral("TCP:127.0.0.1:%1").arg(ntohs(a.sin_port));
        } else {
            // O_NOCTTY keeps the terminal from becoming the controlling one of the test process.
            // This object holds the master end; the program opens the slave end, whose path
            // ptsname gives.
            mestre_ = posix_openpt(O_RDWR | O_NOCTTY);
            if (mestre_ < 0 || grantpt(mestre_) != 0 || unlockpt(mestre_) != 0) return;
            porta_ = QString::fromLatin1(ptsname(mestre_));
        }
        // Started last, because laco() reads mestre_ and escuta_ without a lock: both must have
        // their final values before the thread exists.
        thread_ = std::thread([this] { laco(); });
    }
    ~BalancaFalsa() {
        // The order matters: raise the flag, join, then close. Closing first would leave the
        // thread polling a descriptor that is gone or already reused. The 20 ms poll timeouts let
        // the thread notice the flag soon.
        parar_ = true;
        if (thread_.joinable()) thread_.join();
        for (int fd : {mestre_, escuta_, conexao_})
            if (fd >= 0) ::close(fd);
    }
    QString porta() const { return porta_; }
    int pedidos() const { return pedidos_.load(); }

private:
    // Runs on thread_ until parar_ is set. Over TCP it first needs a connection and serves one at
    // a time; then it reads single bytes and answers the ENQs among them.
    void laco() {
        while (!parar_) {
            if (escuta_ >= 0 && conexao_ < 0) {
                pollfd p{escuta_, POLLIN, 0};
                // The 20 ms limit returns control to the while condition when nobody connects. A
                // failed accept gives -1, which leaves conexao_ as it was, and the next turn tries
                // again.
                if (::poll(&p, 1, 20) > 0) conexao_ = ::accept(escuta_, nullptr, nullptr);
                continue;
            }
            const int fd = escuta_ >= 0 ? conexao_ : mestre_;
            pollfd p{fd, POLLIN, 0};
            // POLLHUP is let through so that the read below meets the end of the connection;
            // waiting on POLLIN alone could miss a peer that has closed.
            if (::poll(&p, 1, 20) <= 0 || !(p.revents & (POLLIN | POLLHUP))) continue;
            char c = 0;
            if (::read(fd, &c, 1) != 1) {
                // The reader closed its connection: wait for the next one.
                if (escuta_ >= 0) {
                    ::close(conexao_);
                    // Back to -1, which sends the next turn of the loop to the accept branch, so
                    // the program can connect again.
                    conexao_ = -1;
                }
                // On a pseudo-terminal the master stays open after a failed read, so the program
                // may close the port and open it again during the test.
                continue;
            }
            if (c != 0x05) continue;
            // Counted before the reply is written: once the program has its weight, pedidos()
            // already includes that request, and the test can compare the count without waiting.
            ++pedidos_;
            [[maybe_unused]] auto n = ::write(fd, resposta_.constData(), resposta_.size());
        }
    }
    QByteArray resposta_;
    // -1 means not open, which both the loop and the destructor test for. After construction
    // conexao_ is changed by the thread alone, until the destructor has joined it.
    int mestre_ = -1, escuta_ = -1, conexao_ = -1;
    QString porta_;
    std::atomic<bool> parar_{false};
    // Atomic because the thread increments it while the test reads it.
    std::atomic<int> pedidos_{0};
    std::thread thread_;
};

class OutrasFerramentas : public CatalogoTeste {
protected:
    void SetUp() override {
        CatalogoTeste::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone; without this check
        // the screen would be built on a DM2 that may not be ready.
        if (HasFatalFailure()) return;
        // The mail test expects this name in the sender, as "Teste de email - PIZZARIA BELLA
        // NAPOLI".
        Variaveis().empresa.var_empresa_fantasia = QStringLiteral("PIZZARIA BELLA NAPOLI");
        tela = std::make_unique<Tform_configuracoes>(*DM2);
        tela->show();
        // Drops whatever was recorded while the screen opened, so that each test judges just the
        // messages its own clicks cause.
        dialogosTeste().limpar();
    }
    void TearDown() override {
        // The screen was built on *DM2, so it goes before the base class takes down what it set
        // up.
        tela.reset();
        CatalogoTeste::TearDown();
    }
    void texto(const char *nome, const QString &valor) { tela->controle<QLineEdit>(QLatin1String(nome))->setText(valor); }
    QComboBox *lista(const char *nome) { return tela->controle<QComboBox>(QLatin1String(nome)); }

    std::unique_ptr<Tform_configuracoes> tela;
};

TEST_F(OutrasFerramentas, EmailDeTesteChegaAoServidorEGuardaAsChaves) {
    ServidorSmtpTeste smtp({});
    ASSERT_TRUE(smtp.iniciado()) << smtp.erro().toStdString();
    // ascii_char(10) stores a real line feed in the body. The mail must turn it into HTML: "Linha
    // 1", line feed, "Linha 2" arrives as "Linha 1<br>", line feed, "Linha 2<br>".
    executar(QStringLiteral("update parametros set corpo_email = 'Linha 1' || ascii_char(10) || 'Linha 2'"));
    texto("edit_email_empresa", QStringLiteral("loja@exemplo.com.br"));
    texto("email_remetente", QStringLiteral("envio@exemplo.com.br"));
    texto("email_titulo", QStringLiteral("Teste VelkaroFood"));
    texto("email_host_smtp", QStringLiteral("127.0.0.1"));
    texto("email_porta_smtp", QString::number(smtp.porta()));
    texto("email_senha", QString());
    // The destination box cancelled: the company's own address.
    Quando_Abrir<QInputDialog>([](QInputDialog &d) {
        EXPECT_EQ(d.labelText(), QStringLiteral("Informe o email destino:"));
        // The box comes already filled with the address typed in edit_email_empresa, the same one
        // the mail goes to when the box is cancelled.
        EXPECT_EQ(d.textValue(), QStringLiteral("loja@exemplo.com.br"));
        d.reject();
    });
    // The dialog handler has to be armed before this click, since the click opens the box and
    // sends the mail before it returns; the checks below need no waiting.
    tela->Button26->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Envio concluído."))) << dialogosTeste().textos().join(u'|').toStdString();
    const auto msgs = smtp.mensagens();
    // Fatal on a mismatch, because the lines below index msgs[0].
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_TRUE(msgs[0].value(QStringLiteral("para")).toString().contains(QStringLiteral("loja@exemplo.com.br")));
    EXPECT_EQ(msgs[0].value(QStringLiteral("assunto")).toString(), QStringLiteral("Teste VelkaroFood"));
    EXPECT_TRUE(msgs[0].value(QStringLiteral("de")).toString().contains(QStringLiteral("Teste de email - PIZZARIA BELLA NAPOLI")));
    EXPECT_TRUE(msgs[0].value(QStringLiteral("corpo_html")).toString().contains(QStringLiteral("Linha 1<br>\nLinha 2<br>")));
    // The keys were stored by the test itself.
    EXPECT_EQ(Ler_Ini(Ini_Configuracoes(), kIni_EMAIL_SMTP), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(Ler_Ini(Ini_Configuracoes(), kIni_email_da_empresa), QStringLiteral("loja@exemplo.com.br"));

    // A server that refuses: no success message, the keys still stored.
    dialogosTeste().limpar();
    texto("email_porta_smtp", QString::number(1));
    Quando_Abrir<QInputDialog>([](QInputDialog &d) {
        d.setTextValue(QStringLiteral("outro@exemplo.com.br"));
        d.accept();
    });
    tela->Button26->click();
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Envio concluído.")));
    EXPECT_EQ(Ler_Ini(Ini_Configuracoes(), kIni_EMAIL_PORTA_SMTP), QStringLiteral("1"));
    // Still the one mail of the first half: the test server kept running, and the second attempt,
    // aimed at port 1, never reached it.
    EXPECT_EQ(smtp.mensagens().size(), 1);
}

TEST_F(OutrasFerramentas, BalancaLidaPorPtyEPorTcpMostradaUmaVez) {
    // Both transports run against the same screen, so the second round also shows that the port
    // can be activated again after Button38 has deactivated it.
    for (bool tcp : {false, true}) {
        SCOPED_TRACE(tcp ? "TCP" : "pty");
        // The two rounds use different weights, so the TCP round cannot pass on a value left over
        // from the pseudo-terminal one.
        BalancaFalsa balanca(tcp ? "02375" : "01250", tcp);
        ASSERT_FALSE(balanca.porta().isEmpty());
        dialogosTeste().limpar();
        // The model is chosen by its position in Modelos_Balanca(), so the combo box must list the
        // models in that same order.
        lista("cmbBalanca")->setCurrentIndex(static_cast<int>(Modelos_Balanca().indexOf(QStringLiteral("balToledo"))));
        // Typed into the editable box rather than picked, since the port name is known only once
        // the fake scale has been set up.
        lista("cmbPortaSerial")->setEditText(balanca.porta());
        lista("cmbBaudRate")->setCurrentText(QStringLiteral("9600"));
        lista("cmbDataBits")->setCurrentText(QStringLiteral("8"));
        tela->Button36->click();
        ASSERT_TRUE(tela->Balanca_Teste().has_value());
        tela->Button37->click();
        // The second click reads the scale again, which makes two requests, but the weight has not
        // changed and the dialog list below must still hold a single entry.
        tela->Button37->click();
        EXPECT_EQ(balanca.pedidos(), 2);
        // The last three of the five digits are decimals, written after a comma: "01250" becomes
        // "1,250" and "02375" becomes "2,375".
        const QString peso = tcp ? QStringLiteral("2,375") : QStringLiteral("1,250");
        EXPECT_EQ(dialogosTeste().textos(), QStringList{peso});
        EXPECT_EQ(Variaveis().dispositivos.Peso_Balanca, peso);
        tela->Button38->click();
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Desativada")));
        // After the deactivation a click must not reach the scale, so the count stays at 2.
        tela->Button37->click();
        EXPECT_EQ(balanca.pedidos(), 2);
    }
}

TEST_F(OutrasFerramentas, ParesCategoriaTamanhoComAspas) {
    // Added first because setCurrentText on a non-editable combo box selects an existing entry and
    // ignores a text that is not in the list.
    lista("combo_categoria")->addItem(QStringLiteral("Pizza D'Ouro"));
    lista("combo_categoria")->setCurrentText(QStringLiteral("Pizza D'Ouro"));
    lista("combo_tamanho")->addItem(QStringLiteral("Grande 'G'"));
    lista("combo_tamanho")->setCurrentText(QStringLiteral("Grande 'G'"));
    tela->Button28->click();
    // The same pair is inserted twice on purpose: duplicates are accepted, giving two rows in the
    // grid and two in the table.
    tela->Button28->click();
    EXPECT_EQ(tela->DBGrid1->rowCount(), 2);
    EXPECT_EQ(tela->DBGrid1->item(1, 0)->text(), QStringLiteral("Pizza D'Ouro"));
    EXPECT_EQ(tela->DBGrid1->item(1, 1)->text(), QStringLiteral("Grande 'G'"));
    // The quote is doubled here as SQL requires inside a literal; the stored value has a single
    // one, as in the grid.
    EXPECT_EQ(local(QStringLiteral("select count(*) from PIZZA_CATEGORIA_TAMANHO where categoria = 'Pizza D''Ouro'")),
              QStringLiteral("2"));
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    // One click clears both rows, from the grid and from the table.
    tela->Button29->click();
    EXPECT_EQ(tela->DBGrid1->rowCount(), 0);
    EXPECT_EQ(local(QStringLiteral("select count(*) from PIZZA_CATEGORIA_TAMANHO")), QStringLiteral("0"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Ok.")));
}

// The preview as the operator would see it: the PDFs it was shown.
class PreviaGravada final : public Visualizador {
public:
    // Installs itself as the program's viewer for as long as it lives; the destructor puts back
    // nullptr so that no pointer to a destroyed object remains.
    PreviaGravada() { definirVisualizador(this); }
    ~PreviaGravada() override { definirVisualizador(nullptr); }
    void visualizar(const QByteArray &pdf, const QString &) override { pdfs.push_back(pdf); }
    std::vector<QByteArray> pdfs;
};

TEST_F(OutrasFerramentas, VisualizarXmlDaNotaPelosComponentesDeImpressao) {
    Registrar_Layout_DANFCe_Impressao();
    Registrar_Layouts_A4_Impressao();
    TZARuNFe motor;
    TZARuNFeDANFeRL danfe;
    TZARuNFeDANFCeFortes cupom;
    TMotoresFiscais motores;
    motores.ZARuNFe1 = &motor;
    motores.ZARuNFeDANFERave1 = &danfe;
    motores.ZARuNFeDANFCeFortes1 = &cupom;
    Definir_Motores_Fiscais(&motores);
    // Detaches the engines on every way out, including a failed ASSERT that returns early.
    // Declared after the engines, it is destroyed before them, so the global pointer never
    // outlives what it points to.
    struct Restaurar {
        ~Restaurar() { Definir_Motores_Fiscais(nullptr); }
    } restaurar;
    PreviaGravada previa;
    QTemporaryDir pasta;
    const QString nota = QStringLiteral(VELKARO_SOURCE_DIR "/tests/fiscal_model/fixtures/nfe_rica_v400.xml");
    // Arms the handler for the next file dialog; an empty path stands for cancelling. The path is
    // captured by value because the handler runs at the later click, when this call has already
    // returned.
    const auto escolher = [](const QString &arquivo) {
        Quando_Abrir<QFileDialog>([arquivo](QFileDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Selecione a NFE"));
            if (arquivo.isEmpty()) return d.reject();
            EXPECT_TRUE(Escolher_Arquivo_No_Dialogo(d, arquivo));
        });
    };
    const auto textoPdf = [&](const QByteArray &pdf) {
        const QString arquivo = pasta.filePath(QStringLiteral("previa.pdf"));
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(pdf);
        // Closed before the text is extracted, so that the bytes still in the buffer are on disk
        // when Texto_Do_Pdf reads the file.
        f.close();
        return Texto_Do_Pdf(arquivo);
    };

    // Cancelled: nothing printed, nothing loaded.
    escolher(QString());
    tela->Button31->click();
    EXPECT_TRUE(previa.pdfs.empty());
    EXPECT_EQ(motor.NotasFiscais.Count(), 0);

    // The A4 DANFE of the fixture note, shown in the preview; the component stays attached.
    escolher(nota);
    tela->Button31->click();
    // Fatal on a mismatch, because back() on an empty vector is undefined.
    ASSERT_EQ(previa.pdfs.size(), 1u) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
    const QString a4 = textoPdf(previa.pdfs.back());
    EXPECT_TRUE(a4.contains(QStringLiteral("DANFE"))) << a4.toStdString();
    EXPECT_TRUE(a4.contains(QStringLiteral("PIZZARIA AÇAÍ & CIA LTDA"))) << a4.toStdString();
    EXPECT_EQ(motor.DANFE(), &danfe);
    EXPECT_TRUE(danfe.MostraPreview);
    EXPECT_EQ(motor.NotasFiscais.Count(), 1);

    // The same note on the receipt component (the engine configured as the start-up leaves it,
    // with the store's token for a QR code the file lacks): the list holds it once.
    motor.Configuracoes.Geral.SetIdCSC("000001");
    motor.Configuracoes.Geral.SetCSC("TOKEN-DE-TESTE");
    // Switched off beforehand, so that finding it true further down proves that the click on
    // Button30 turned it on.
    cupom.MostraPreview = false;
    escolher(nota);
    tela->Button30->click();
    ASSERT_EQ(previa.pdfs.size(), 2u) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(textoPdf(previa.pdfs.back()).contains(QStringLiteral("PIZZARIA AÇAÍ & CIA LTDA")));
    EXPECT_EQ(motor.DANFE(), &cupom);
    EXPECT_TRUE(cupom.MostraPreview);
    EXPECT_EQ(motor.NotasFiscais.Count(), 1);

    // A file that is not a note: the operator is told, nothing is previewed.
    const QString outro = pasta.filePath(QStringLiteral("pedido.xml"));
    {
        // The inner block closes the file, and so flushes it, before the dialog picks it.
        QFile f(outro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\"?><pedido><numero>1</numero></pedido>");
    }
    dialogosTeste().limpar();
    escolher(outro);
    tela->Button31->click();
    // Still the two previews made above.
    EXPECT_EQ(previa.pdfs.size(), 2u);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("não contém uma nota fiscal eletrônica")))
        << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
}

// A cancelled pick keeps the library chosen before; a picked one replaces it.
TEST_F(OutrasFerramentas, BibliotecaSatCanceladaEAtualizadorIndisponivel) {
    // The path of the library is kept in the button's "Hint" property and repeated in its caption;
    // both are checked after each pick.
    const QString antes = tela->bt_DLL->property("Hint").toString();
    Quando_Abrir<QFileDialog>([](QFileDialog &d) { d.reject(); });
    tela->Button25->click();
    EXPECT_EQ(tela->bt_DLL->property("Hint").toString(), antes);
    EXPECT_EQ(tela->bt_DLL->text(), QStringLiteral("Localizar DLL SAT (") + antes + QLatin1Char(')'));
    QTemporaryDir pasta;
    const QString biblioteca = pasta.filePath(QStringLiteral("libsat_loja.so"));
    {
        // Opening for writing is enough to create the file. It stays empty, since the test looks
        // at the path that is kept and not at the contents.
        QFile f(biblioteca);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Quando_Abrir<QFileDialog>([&](QFileDialog &d) {
        EXPECT_TRUE(Escolher_Arquivo_No_Dialogo(d, biblioteca));
    });
    tela->Button25->click();
    EXPECT_EQ(tela->bt_DLL->property("Hint").toString(), biblioteca);
    EXPECT_EQ(tela->bt_DLL->text(), QStringLiteral("Localizar DLL SAT (") + biblioteca + QLatin1Char(')'));
    tela->Button14->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("não disponível")));
}

} // namespace

#include "settings/unit_toledo_e_filizola.h"

#include <QDir>
#include <QTabWidget>

namespace {

// Pictures of the scale export window and the maintenance tab with its tools, under the build
// folder's capturas/, for a person to look at.
TEST_F(OutrasFerramentas, CapturasDasFerramentas) {
    const QString pasta = QStringLiteral(VELKARO_BINARY_DIR) + QStringLiteral("/capturas");
    // QPixmap::save does not create folders, so the path must exist first; mkpath also succeeds
    // when it already does.
    QDir().mkpath(pasta);
    Tform_toledo_e_filizola exportar;
    exportar.show();
    QTest::qWaitForWindowExposed(&exportar);
    EXPECT_TRUE(exportar.grab().save(pasta + QStringLiteral("/exportar_balanca.png")));
    // The tab is found by object name, so the picture does not depend on the order of the tabs.
    for (int i = 0; i < tela->PageControl1->count(); ++i)
        if (tela->PageControl1->widget(i)->objectName() == QLatin1String("TabSheet9")) tela->PageControl1->setCurrentIndex(i);
    EXPECT_TRUE(tela->grab().save(pasta + QStringLiteral("/ferramentas_manutencao.png")));
    tela->p_central->show();
    // Raised above its sibling widgets, which could otherwise cover it in the picture.
    tela->p_central->raise();
    EXPECT_TRUE(tela->grab().save(pasta + QStringLiteral("/ferramentas_painel.png")));
}

} // namespace
