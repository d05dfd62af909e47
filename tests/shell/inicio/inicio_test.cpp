// The start-up in a temporary program folder: folders, settings holders, the database connection
// with its fallbacks and a new installation, bad settings, the single copy.

#include "shell/apoio/inicio_apoio.h"

#include "shell/inicio/configuracao_fiscal.h"
#include "shell/inicio/instancia_unica.h"
#include "shell/banco/movimento.h"
#include "shell/comum/pastas.h"
#include "shell/registro/empresa.h"
#include "support/empresa_teste.h"
#include "support/base/prazo_teste.h"

#include <QCoreApplication>
#include <cstdlib>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocalServer>
#include <QTcpServer>

TEST_F(InicioTeste, PastaVaziaComecaComBancoNovoEPastasCompletas) {
    // This file gives the folder its network role, so the start does not stop to ask for one;
    // SemPapelDeRedeCancelarEncerra removes it and gets the question.
    marcar(QStringLiteral("config_srv.bin"));
    ASSERT_FALSE(QFile::exists(pasta.arquivo(QStringLiteral("banco.fdb"))));
    // The flag is what lets a database be made.
    // InstalacaoQuePerdeuOBancoTerminaComMensagemSemCriarOutro also starts without banco.fdb, but
    // with the flag false, and there no file may appear.
    Variaveis().inicio.Instalacao_Nova = true;
    ASSERT_TRUE(criar()) << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_TRUE(principal->inicializacao().tela().banco_novo);
    EXPECT_TRUE(QFile::exists(pasta.arquivo(QStringLiteral("banco.fdb"))));
    EXPECT_TRUE(dm->banco.Connected());
    EXPECT_EQ(pasta.ini().ReadString(kSecaoIni, QStringLiteral("caminho_banco"), {}), pasta.arquivo(QStringLiteral("banco.fdb")));
    for (const QString &p : Pastas_Trabalho() + Pastas_Fiscais())
        EXPECT_TRUE(QFileInfo(pasta.arquivo(p)).isDir()) << p.toStdString();
    // Where the company's certificate file is put, and where the settings screen's chooser opens.
    EXPECT_TRUE(QFileInfo(pasta.arquivo(QStringLiteral("certificados"))).isDir());
    // The business day and the company record exist from the first start.
    ASSERT_NE(Armazem_Movimento(), nullptr);
    EXPECT_EQ(Armazem_Movimento()->Ler_Estado().movimento_aberto, 0);
    EXPECT_FALSE(Variaveis().movimento.Movimento_Aberto);
    EXPECT_EQ(Variaveis().movimento.Cd_Caixa_Atual, QStringLiteral("0"));
    EXPECT_TRUE(principal->inicializacao().tela().temporizador_armado);
    EXPECT_NE(Pool_Consultas(), nullptr);

    // The edition, the status text and the label are checked only after FormShow(), which the test
    // calls by hand once criar() has succeeded.
    principal->FormShow();
    EXPECT_EQ(Variaveis().principal.Edicao_Software, QStringLiteral("VELKAROFOOD"));
    EXPECT_TRUE(Variaveis().principal.Texto_Status.endsWith(QStringLiteral("   -   MOVIMENTO FECHADO")));
    EXPECT_TRUE(principal->lb_software->text().contains(QStringLiteral("  - IP: ")));
    auto q = dm->Nova_Consulta();
    // The count must be exactly 1: 0 would mean the new database came without this row, 2 that it
    // was put in twice.
    q->SetSQL(QStringLiteral("select count(*) from PIZZA_CODIGOS where codigo='PIZZA'"));
    q->Open();
    EXPECT_EQ(q->Fields(0).AsInteger(), 1);
}

TEST_F(InicioTeste, CaminhoDoBancoFixadoNaPastaDoProgramaACadaInicio) {
    prepararInstalacao();
    // A path left by another set-up must not win: the start writes the program folder's own
    // banco.fdb over it, and the key read back below shows the replacement.
    pasta.definir(QStringLiteral("caminho_banco"), QStringLiteral("/outro/lugar/qualquer.fdb"));
    ASSERT_TRUE(criar());
    EXPECT_EQ(pasta.ini().ReadString(kSecaoIni, QStringLiteral("caminho_banco"), {}), pasta.arquivo(QStringLiteral("banco.fdb")));
    EXPECT_FALSE(principal->inicializacao().tela().banco_novo);
}

// Offline, the writers' date comes from the local database server, not the 01/01/2001 placeholder.
TEST_F(InicioTeste, SemNuvemADataDoServidorEADoBancoLocal) {
    prepararInstalacao();
    // Five seconds of slack on each side absorb small differences between the two clock readings.
    // A test begun at 10:00:00 accepts a server date from 09:59:55 up to five seconds after the
    // check.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-5);
    ASSERT_TRUE(criar());
    const QDateTime d = Modo_Nuvem().Data_Servidor;
    EXPECT_GE(d, antes) << d.toString(Qt::ISODate).toStdString();
    EXPECT_LE(d, QDateTime::currentDateTime().addSecs(5));
}

TEST_F(InicioTeste, BancoAusenteUsaOCaminhoReservaQueExiste) {
    marcar(QStringLiteral("config_srv.bin"));
    QDir().mkpath(pasta.arquivo(QStringLiteral("sistema")));
    ASSERT_TRUE(QFile::copy(BancoTeste::modelo(), pasta.arquivo(QStringLiteral("sistema/banco.fdb"))));
    // QFile::copy carries the permissions of the source over to the copy, so a read-only template
    // would give a database that cannot be written. The owner's read and write rights are set
    // explicitly.
    QFile::setPermissions(pasta.arquivo(QStringLiteral("sistema/banco.fdb")), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(criar());
    // The settings keep the fallback in its Windows form, although the file opened here lies in
    // "sistema" under the temporary folder. Code that reads this key cannot take the text for a
    // path that exists as written.
    EXPECT_EQ(pasta.ini().ReadString(kSecaoIni, QStringLiteral("caminho_banco"), {}), QStringLiteral("c:\\sistema\\banco.fdb"));
    // Finding the fallback must also stop the start from making an empty database in the usual
    // place.
    EXPECT_FALSE(QFile::exists(pasta.arquivo(QStringLiteral("banco.fdb"))));
}

TEST_F(InicioTeste, ServidorInacessivelPerguntaENaoTerminaSemTravar) {
    prepararInstalacao();
    // TEST-NET: nothing answers there.
    pasta.definir(QStringLiteral("ip_servidor"), QStringLiteral("192.0.2.1"));
    pasta.definir(QStringLiteral("PAPEL_REDE"), QStringLiteral("0"));
    // The answer has to be set before criar(), because the question about the server comes up
    // inside that call.
    dialogosTeste().responder(false);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(criar());
    // Well below the system's own connect time-out (about two minutes), with room for a loaded
    // machine's start-up.
    EXPECT_LT(t.elapsed(), 30000);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Servidor: 192.0.2.1 não encontrado.")));
    // A refused start shows in several places, checked together: criar() returns false,
    // Programa_Ativo is 0, the database is closed and there is no query pool.
    EXPECT_EQ(Variaveis().principal.Programa_Ativo, 0);
    EXPECT_FALSE(dm->banco.Connected());
    EXPECT_EQ(Pool_Consultas(), nullptr);
}

TEST_F(InicioTeste, InstalacaoQuePerdeuOBancoTerminaComMensagemSemCriarOutro) {
    // The argument false leaves the installation without its database; the other tests call this
    // with the default and find one in place.
    prepararInstalacao(false);
    Variaveis().inicio.Instalacao_Nova = false;
    EXPECT_FALSE(criar());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Não foi possível abrir o banco de dados")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O programa será encerrado.")));
    // An empty database made here would look like a working store whose records had vanished, so
    // the loss has to be reported and nothing created.
    EXPECT_FALSE(QFile::exists(pasta.arquivo(QStringLiteral("banco.fdb"))));
    EXPECT_EQ(Variaveis().principal.Programa_Ativo, 0);
    EXPECT_EQ(Pool_Consultas(), nullptr);
}

TEST_F(InicioTeste, ConfiguracaoIlegivelNaoAbre) {
    prepararInstalacao();
    // A settings "file" that is a folder cannot be read, by root or anyone.
    QFile::remove(pasta.arquivo(QStringLiteral("ini_configuracoes.ini")));
    // The file had to be removed first, since mkpath cannot make a folder where a file of the same
    // name stands.
    ASSERT_TRUE(QDir().mkpath(pasta.arquivo(QStringLiteral("ini_configuracoes.ini"))));
    QString erro;
    // Abrir_Configuracoes is called directly, without criar(), so that the text it puts in `erro`
    // can be checked by itself.
    EXPECT_FALSE(Abrir_Configuracoes(&erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível ler o arquivo de configurações")));
}

TEST_F(InicioTeste, SemPapelDeRedeCancelarEncerra) {
    prepararInstalacao();
    // prepararInstalacao() leaves the role file behind; without it the start has to call
    // Configurar_Rede.
    QFile::remove(pasta.arquivo(QStringLiteral("config_srv.bin")));
    int chamadas = 0;
    TServicosInicio s;
    // The replacement service stands for an operator who cancels: it counts the call and returns
    // false. It holds `chamadas` by reference, so the counter must outlive the start.
    s.Configurar_Rede = [&] {
        ++chamadas;
        return false;
    };
    EXPECT_FALSE(criar(s));
    // One call exactly: the cancel is taken as final and the set-up is not offered a second time.
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(Variaveis().principal.Programa_Ativo, 0);
    EXPECT_FALSE(dm->banco.Connected());
}

TEST_F(InicioTeste, ConfiguracoesFiscaisLidasDoIni) {
    prepararInstalacao();
    pasta.definir(QStringLiteral("IDTOKEN"), QStringLiteral("000002"));
    pasta.definir(QStringLiteral("TOKEN"), QStringLiteral("ABCDEF123"));
    pasta.definir(QStringLiteral("AMBIENTE"), QStringLiteral("1"));
    pasta.definir(QStringLiteral("SERIE_CERTIFICADO"), QStringLiteral("5A3F"));
    pasta.definir(QStringLiteral("SENHA_CERTIFICADO"), QStringLiteral("s3nh@"));
    pasta.definir(QStringLiteral("IFOOD_TIPO"), QStringLiteral("D"));
    pasta.definir(QStringLiteral("clienteID"), QStringLiteral("id-da-loja"));
    pasta.definir(QStringLiteral("accessToken"), QStringLiteral("tok"));
    ASSERT_TRUE(criar());
    auto &c = principal->componentes();
    auto texto = [](const QString &q) { return q.toStdString(); };
    // Both engines must receive the same general settings. What differs between them, the download
    // folder and the receipt printer, is checked after the loop.
    for (TZARuNFe *n : {&c.ZARuNFe1, &c.ZARuNFe2}) {
        // The key names do not match the fields: IDTOKEN fills IdCSC and TOKEN fills CSC. Swapping
        // them would still give two non-empty values, so each is compared with its own text.
        EXPECT_EQ(n->Configuracoes.Geral.IdCSC(), "000002");
        EXPECT_EQ(n->Configuracoes.Geral.CSC(), "ABCDEF123");
        EXPECT_EQ(n->Configuracoes.Arquivos.PathNFe, texto(pasta.arquivo(QStringLiteral("NFe_NFC-e/PathNFe"))));
        // The schema folder is read with a separator at the end.
        EXPECT_EQ(n->Configuracoes.Arquivos.PathSchemas(), texto(pasta.arquivo(QStringLiteral("Schemas/NFe"))) + "/");
        EXPECT_EQ(n->Configuracoes.Geral.ModeloDF(), TdfeModeloDF::moNFe);
        EXPECT_EQ(n->Configuracoes.Geral.VersaoDF, TdfeVersaoDF::ve400);
        // AMBIENTE "1" selects homologation for these engines.
        EXPECT_EQ(n->Configuracoes.WebServices.Ambiente, TdfeTipoAmbiente::taHomologacao);
        EXPECT_FALSE(n->Configuracoes.WebServices.Visualizar);
        EXPECT_EQ(n->Configuracoes.Certificados.NumeroSerie(), "5A3F");
        // Held scrambled, read back in clear, and given to the facade in clear.
        EXPECT_EQ(n->Configuracoes.Certificados.Senha(), "s3nh@");
        EXPECT_EQ(n->SSL().Senha(), "s3nh@");
        EXPECT_EQ(n->Configuracoes.WebServices.UF(), "SP");
        EXPECT_EQ(n->Configuracoes.Geral.SSLCryptLib(), TSSLCryptLib::cryWinCrypt);
        EXPECT_EQ(n->Configuracoes.Geral.SSLLib(), TSSLLib::libCustom);
    }
    EXPECT_TRUE(QString::fromStdString(c.ZARuNFe1.Configuracoes.Arquivos.DownloadDFe.PathDownload).endsWith(QStringLiteral("NFe_NFC-e/PathDown")));
    // Only the first engine gets a download folder and a receipt printer; the second one has an
    // empty path and a null DANFE().
    EXPECT_TRUE(c.ZARuNFe2.Configuracoes.Arquivos.DownloadDFe.PathDownload.empty());
    EXPECT_EQ(c.ZARuNFe1.DANFE(), &c.ZARuNFeDANFCeFortes1);
    // The link is checked from both ends, since the engine points to its printer and the printer
    // points back to the engine.
    EXPECT_EQ(c.ZARuNFeDANFCeFortes1.ZARuNFe(), &c.ZARuNFe1);
    EXPECT_EQ(c.ZARuNFe2.DANFE(), nullptr);
    EXPECT_FALSE(c.ZARuNFeDANFCeFortes1.MostraPreview);
    EXPECT_TRUE(c.ZARuNFe1.Configuracoes.Geral.Salvar);
    {
        // The engine's note comes out as the consumer receipt, in the program's PDF folder.
        NotaFiscal &nota = c.ZARuNFe1.NotasFiscais.Add();
        // The ID is "NFe" followed by the 44-digit access key, which begins with 35, the same
        // state code as cUF. The PDF's name drops the prefix and adds "-nfe.pdf" to the key.
        nota.NFe.infNFe.ID = "NFe35261212345678000195650010000012341000012345";
        nota.NFe.Ide.cUF = 35;
        nota.NFe.infNFeSupl.qrCode = "https://www.nfce.fazenda.sp.gov.br/qrcode?p=1";
        nota.ImprimirPDF();
        const QString pdf = pasta.arquivo(QStringLiteral("PDF/35261212345678000195650010000012341000012345-nfe.pdf"));
        EXPECT_EQ(QString::fromStdString(c.ZARuNFeDANFCeFortes1.ArquivoPDF()), pdf);
        EXPECT_TRUE(QFile::exists(pdf));
    }
    ASSERT_NE(Motores_Fiscais(), nullptr);
    // The addresses are compared, not the contents: Motores_Fiscais() must lead to the main
    // window's own engine, so that a setting changed in one place is seen in the other.
    EXPECT_EQ(Motores_Fiscais()->ZARuNFe1, &c.ZARuNFe1);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("NFC-e em homologação")));
    EXPECT_EQ(Variaveis().ifood.IFood_ClienteID, QStringLiteral("id-da-loja"));
    // No client secret was written to the settings, so it stays empty while its two neighbours are
    // filled.
    EXPECT_TRUE(Variaveis().ifood.IFood_ClientSecret.isEmpty());
    EXPECT_EQ(Variaveis().ifood.IFood_AccessToken, QStringLiteral("tok"));
}

TEST(ConfiguracaoFiscal, SatDoIni) {
    PastaTeste pasta;
    TVarEmpresa empresa;
    empresa.var_empresa_CNPJ = QStringLiteral("12.345.678/0001-95");
    empresa.var_empresa_IE = QStringLiteral("123.456.789.110");
    // The spaces are deliberate, here and around the activation code: both values must be trimmed
    // before use, giving model 1 and "123456".
    pasta.definir(QStringLiteral("SAT_MODELO"), QStringLiteral(" 1 "));
    pasta.definir(QStringLiteral("n_caixa"), QStringLiteral("001"));
    pasta.definir(QStringLiteral("SIMPLES_NACIONAL"), QStringLiteral("sim"));
    pasta.definir(QStringLiteral("SAT_CODIGO_ATIVACAO"), QStringLiteral(" 123456 "));
    TZARuSAT sat;
    Ajustar_SAT(pasta.ini(), empresa, sat);
    EXPECT_EQ(sat.Modelo, satDinamico_cdecl);
    EXPECT_EQ(sat.Config.ide_numeroCaixa, 1);
    EXPECT_EQ(sat.Config.ide_tpAmb, TdfeTipoAmbiente::taProducao);
    // Only the digits are kept: 12.345.678/0001-95 becomes the 14 digits 12345678000195, and the
    // state registration loses its dots in the same way.
    EXPECT_EQ(sat.Config.emit_CNPJ, QStringLiteral("12345678000195"));
    EXPECT_EQ(sat.Config.emit_IE, QStringLiteral("123456789110"));
    EXPECT_EQ(sat.Config.emit_cRegTrib, TdfeRegTrib::RTRegimeNormal);  // "sim" is not "SIM"
    // SAT_DLL is not set in this test, so this is the default library path inside the program
    // folder.
    EXPECT_EQ(sat.NomeDLL, pasta.arquivo(QStringLiteral("SAT/libsat.so")));
    EXPECT_EQ(sat.ArqLOG, pasta.arquivo(QStringLiteral("SAT_LOG.txt")));
    QByteArray codigo;
    // The activation code is not a field of the configuration; the component asks for it through
    // this callback, which fills the array passed in.
    sat.OnGetcodigoDeAtivacao(codigo);
    EXPECT_EQ(codigo, QByteArray("123456"));
    // The array starts with content so that an empty result proves the callback cleared it;
    // starting empty, a callback that did nothing would pass too.
    QByteArray assinatura("x");
    sat.OnGetsignAC(assinatura);
    EXPECT_TRUE(assinatura.isEmpty());

    pasta.definir(QStringLiteral("AMBIENTE"), QStringLiteral("1"));
    pasta.definir(QStringLiteral("SIMPLES_NACIONAL"), QStringLiteral("SIM"));
    // The same object is adjusted a second time, so values from the first call must be replaced
    // and not merely filled in when missing.
    Ajustar_SAT(pasta.ini(), empresa, sat);
    // In homologation the company's own numbers give way to a test issuer, 14 ones for the CNPJ
    // and 12 for the state registration, while ide_tpAmb stays at production.
    EXPECT_EQ(sat.Config.emit_CNPJ, QString(14, '1'));
    EXPECT_EQ(sat.Config.emit_IE, QString(12, '1'));
    EXPECT_EQ(sat.Config.ide_tpAmb, TdfeTipoAmbiente::taProducao);
    EXPECT_EQ(sat.Config.emit_cRegTrib, TdfeRegTrib::RTSimplesNacional);

    pasta.definir(QStringLiteral("SAT_MODELO"), QStringLiteral("x"));
    // A model that is not a number is refused with an exception; it does not fall back to a
    // default model.
    EXPECT_THROW(Ajustar_SAT(pasta.ini(), empresa, sat), std::invalid_argument);

    // A library that is not there is an error of the initialisation, not a crash.
    sat.Modelo = satDinamico_cdecl;
    sat.NomeDLL = pasta.arquivo(QStringLiteral("nao_existe.so"));
    EXPECT_THROW(sat.SetInicializado(true), std::runtime_error);
    // After the failed load the component must still report itself as not initialised, so a caller
    // that caught the exception can rely on this state.
    EXPECT_FALSE(sat.Inicializado());
}

TEST(ConfiguracaoFiscal, BalancaDoIni) {
    PastaTeste pasta;
    TZARuBAL bal;
    EXPECT_FALSE(Configurar_Balanca(pasta.ini(), bal));  // BALANCA "0": untouched
    pasta.definir(QStringLiteral("BALANCA"), QStringLiteral("2"));
    pasta.definir(QStringLiteral("PORTA_BALANCA"), QStringLiteral(" COM3 "));
    // These two keys hold the position of a choice, not the value itself: "6" becomes 9600 baud
    // and "3" becomes 8 data bits.
    pasta.definir(QStringLiteral("rgBaudRate"), QStringLiteral("6"));
    pasta.definir(QStringLiteral("rgDataBits"), QStringLiteral("3"));
    ASSERT_TRUE(Configurar_Balanca(pasta.ini(), bal));
    // BALANCA is an index into Modelos_Balanca(), so reordering that list would change the scale
    // of every saved installation.
    EXPECT_EQ(Modelos_Balanca().at(bal.Modelo), QStringLiteral("balToledo"));
    EXPECT_EQ(bal.Device.Porta, QStringLiteral("COM3"));
    EXPECT_EQ(bal.Device.Baud, 9600);
    EXPECT_EQ(bal.Device.Data, 8);
    // A position outside the list of speeds makes the configuration fail; no default speed is
    // chosen in its place.
    pasta.definir(QStringLiteral("rgBaudRate"), QStringLiteral("99"));
    EXPECT_FALSE(Configurar_Balanca(pasta.ini(), bal));
}

TEST(ConfiguracaoFiscal, PesoDaBalancaMostradoUmaVez) {
    // This test has no fixture, and the dialogs and global variables are shared by the whole
    // process, so it clears them before and after itself.
    dialogosTeste().limpar();
    Variaveis().dispositivos.Mostrar_Peso = true;
    Registrar_Peso_Balanca(2.5);
    EXPECT_EQ(Variaveis().dispositivos.Peso_Balanca, QStringLiteral("2,500"));
    // The weight is kept with three decimals and a comma, so 0.1234 becomes "0,123".
    Registrar_Peso_Balanca(0.1234);
    EXPECT_EQ(Variaveis().dispositivos.Peso_Balanca, QStringLiteral("0,123"));
    // The second weight replaced the stored one but opened no dialog: showing a weight once uses
    // up the Mostrar_Peso request.
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("2,500")});
    dialogosTeste().limpar();
    Reiniciar_Variaveis();
}

TEST(InstanciaUnica, SegundaCopiaRecusadaEPedeAJanela) {
    PastaTeste pasta;
    // Held by pointer so that the first copy can be ended in the middle of the test, which is how
    // the last step gets the folder free again.
    auto primeira = std::make_unique<TInstanciaUnica>(pasta.caminho());
    ASSERT_TRUE(primeira->Adquirir());
    int pedidos = 0;
    primeira->AoPedirJanela = [&] { ++pedidos; };
    {
        // The refused copy is gone before the wait below starts, as a real second start would be;
        // its request must still reach the first copy.
        TInstanciaUnica segunda(pasta.caminho());
        EXPECT_FALSE(segunda.Adquirir());
    }
    // The request arrives through the event loop of this same thread, so the loop has to process
    // events while it waits. The time limit turns a lost request into a failed check and not a
    // hang.
    QElapsedTimer t;
    t.start();
    while (pedidos == 0 && t.elapsed() < kPrazoTeste) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(pedidos, 1);
    // Another folder is another installation.
    PastaTeste outra;
    TInstanciaUnica terceira(outra.caminho());
    EXPECT_TRUE(terceira.Adquirir());
    // Once the first copy ends, the next start is the only copy.
    primeira.reset();
    TInstanciaUnica quarta(pasta.caminho());
    EXPECT_TRUE(quarta.Adquirir());
}

namespace {
// The company of a São Paulo store that issues SAT CF-e, saved in the installation's database.
void Gravar_Empresa_Sat(const QString &banco) {
    TArmazemMovimento armazem;
    EnderecoBanco e;
    // Opens the file in-process, with no host or port, as the tests against a real server do with
    // this flag false.
    e.embutido = true;
    e.caminho = banco;
    armazem.Abrir(e, QStringLiteral("SYSDBA"), QString());
    TDadosEmpresa d = Empresa_Valida();
    d.inf_adicionais.clear();
    QStringList erros;
    // A fatal assertion only returns from this function. The callers wrap it in
    // ASSERT_NO_FATAL_FAILURE so that their test stops too.
    ASSERT_TRUE(Salvar_Dados_Empresa(armazem, d, &erros)) << erros.join('\n').toStdString();
    // The connection is closed here, before the caller's criar() opens the same file.
    armazem.Fechar();
}
} // namespace

// A São Paulo company with SAT: the start-up loads the emulator library, activates the device
// and keeps the last SAT log line.
TEST_F(InicioTeste, SatAtivadoComEmulador) {
    prepararInstalacao();
    // This must follow prepararInstalacao(), which puts in place the database being written, and
    // precede criar(), which reads the company from it.
    ASSERT_NO_FATAL_FAILURE(Gravar_Empresa_Sat(pasta.arquivo(QStringLiteral("banco.fdb"))));
    QDir().mkpath(pasta.arquivo(QStringLiteral("emulador")));
    setenv("VELKARO_SAT_EMULADOR", QFile::encodeName(pasta.arquivo(QStringLiteral("emulador"))).constData(), 1);
    pasta.definir(QStringLiteral("SAT_MODELO"), QStringLiteral("1"));
    pasta.definir(QStringLiteral("SAT_DLL"), QStringLiteral(SAT_EMULADOR));
    pasta.definir(QStringLiteral("SAT_ATIVAR_AUTO"), QStringLiteral("1"));
    pasta.definir(QStringLiteral("SAT_MODO_EMULADOR"), QStringLiteral("0"));
    pasta.definir(QStringLiteral("SAT_CODIGO_ATIVACAO"), QStringLiteral("12345678"));  // the emulator's own default
    const bool criado = criar();
    // Removed before the assertion on `criado`: a failed ASSERT leaves the test at once and would
    // pass the variable on to the tests that follow.
    unsetenv("VELKARO_SAT_EMULADOR");
    ASSERT_TRUE(criado) << dialogosTeste().textos().join('\n').toStdString();
    ASSERT_TRUE(Variaveis().empresa.SAT_Ativado);
    TZARuSAT &sat = principal->componentes().ZARuSAT1;
    EXPECT_TRUE(sat.Inicializado()) << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_EQ(sat.Resposta.codigoDeRetorno, 4000);
    EXPECT_TRUE(Variaveis().dispositivos.Log_SAT.startsWith(QStringLiteral("NumeroSessao: ")));
    EXPECT_TRUE(Variaveis().dispositivos.Log_SAT.contains(QStringLiteral(" - Resposta:")));
    // The same return code appears in two forms: the number 4000 in Resposta and five digits,
    // "04000", between bars in the raw reply.
    EXPECT_TRUE(Variaveis().dispositivos.Log_SAT.contains(QStringLiteral("|04000|")));
    QFile log(pasta.arquivo(QStringLiteral("SAT_LOG.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray texto = log.readAll();
    EXPECT_TRUE(texto.contains("AtivarSAT( 1, 11222333000181, 35 )"));
    // The log names the call and the CNPJ but must not carry the activation code, which is
    // 12345678 in this test.
    EXPECT_FALSE(texto.contains("12345678"));
}

// A SAT store whose library does not load at the start: the message names the file and where the
// library and the model are chosen, and the program starts all the same, its SAT not initialised.
TEST_F(InicioTeste, SatComBibliotecaQueNaoCarregaDizOndeSeEscolhe) {
    prepararInstalacao();
    ASSERT_NO_FATAL_FAILURE(Gravar_Empresa_Sat(pasta.arquivo(QStringLiteral("banco.fdb"))));
    const QString biblioteca = pasta.arquivo(QStringLiteral("SAT/nao_existe.so"));
    pasta.definir(QStringLiteral("SAT_MODELO"), QStringLiteral("1"));
    pasta.definir(QStringLiteral("SAT_DLL"), biblioteca);
    pasta.definir(QStringLiteral("SAT_ATIVAR_AUTO"), QStringLiteral("1"));
    dialogosTeste().limpar();
    ASSERT_TRUE(criar()) << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_FALSE(principal->componentes().ZARuSAT1.Inicializado());
    // Keeps only the messages that name this file; exactly one must remain, so the failure is
    // neither silent nor repeated.
    const QStringList ditos = dialogosTeste().textos().filter(QStringLiteral("Arquivo não encontrado: ") + biblioteca);
    ASSERT_EQ(ditos.size(), 1) << dialogosTeste().textos().join('|').toStdString();
    for (const char *t : {"\"Sistema (7)\" → \"Configurações\"", "aba \"Configuração S@T\"", "botão \"Localizar DLL SAT (…)\"",
                          "\"Modelo S@T:\""})
        EXPECT_TRUE(ditos.front().contains(QString::fromUtf8(t))) << t << "\n" << ditos.front().toStdString();
}

// The device's replies are UTF-8: a refused activation reads as the device wrote it, on the
// screens and in the SAT log file (kept in the 8-bit page).
TEST_F(InicioTeste, SatComCodigoErradoRespondeComAcentos) {
    prepararInstalacao();
    ASSERT_NO_FATAL_FAILURE(Gravar_Empresa_Sat(pasta.arquivo(QStringLiteral("banco.fdb"))));
    QDir().mkpath(pasta.arquivo(QStringLiteral("emulador")));
    setenv("VELKARO_SAT_EMULADOR", QFile::encodeName(pasta.arquivo(QStringLiteral("emulador"))).constData(), 1);
    pasta.definir(QStringLiteral("SAT_MODELO"), QStringLiteral("1"));
    pasta.definir(QStringLiteral("SAT_DLL"), QStringLiteral(SAT_EMULADOR));
    pasta.definir(QStringLiteral("SAT_ATIVAR_AUTO"), QStringLiteral("1"));
    // Differs from the code used in SatAtivadoComEmulador, which the emulator accepts, so the
    // activation is refused with 4001 while the start itself goes on.
    pasta.definir(QStringLiteral("SAT_CODIGO_ATIVACAO"), QStringLiteral("87654321"));
    const bool criado = criar();
    unsetenv("VELKARO_SAT_EMULADOR");
    ASSERT_TRUE(criado) << dialogosTeste().textos().join('\n').toStdString();
    TZARuSAT &sat = principal->componentes().ZARuSAT1;
    EXPECT_EQ(sat.Resposta.codigoDeRetorno, 4001);
    EXPECT_EQ(sat.Resposta.mensagemRetorno, QStringLiteral("Emulador SAT: código de ativação inválido"));
    EXPECT_TRUE(Variaveis().dispositivos.Log_SAT.endsWith(QStringLiteral("|04001|Emulador SAT: código de ativação inválido|||")))
        << Variaveis().dispositivos.Log_SAT.toStdString();
    QFile log(pasta.arquivo(QStringLiteral("SAT_LOG.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // These are the Latin-1 bytes of ó, ç, ã and á. The literal is split after \xf3 because a
    // hexadecimal escape takes in every hex digit that follows, and the "d" of "digo" is one.
    EXPECT_TRUE(log.readAll().contains("c\xf3" "digo de ativa\xe7\xe3o inv\xe1lido"));
}

// A SAT store in homologation is told about its SAT, not about an NFC-e it does not issue.
TEST_F(InicioTeste, LojaSatEmHomologacaoOuveFalarDoSat) {
    prepararInstalacao();
    ASSERT_NO_FATAL_FAILURE(Gravar_Empresa_Sat(pasta.arquivo(QStringLiteral("banco.fdb"))));
    pasta.definir(QStringLiteral("AMBIENTE"), QStringLiteral("1"));
    ASSERT_TRUE(criar()) << dialogosTeste().textos().join('\n').toStdString();
    // No SAT key was written to the settings: the store counts as a SAT store because of the
    // company saved in its database.
    ASSERT_TRUE(Variaveis().empresa.SAT_Ativado);
    EXPECT_TRUE(dialogosTeste().textos().contains(
        QStringLiteral("SAT em homologação: os CF-e saem com o emitente de teste (CNPJ 11.111.111/1111-11).")))
        << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("NFC-e")));
    // The notice speaks of the SAT only, yet the NF-e engines are set to homologation as well.
    for (TZARuNFe *n : {&principal->componentes().ZARuNFe1, &principal->componentes().ZARuNFe2})
        EXPECT_EQ(n->Configuracoes.WebServices.Ambiente, TdfeTipoAmbiente::taHomologacao);
}
