// The engine's configuration: the setters' rules, the password held scrambled, the back-end
// presets, and the folder rules with a fixed date.

#include "apoio_motor.h"

#include <QThread>

using apoio_motor::MotorTeste;

namespace {

const TDataHora k5Marco2024 = TDataHora::DataHora(2024, 3, 5, 10, 0, 0);

}  // namespace

TEST(Configuracao, SettersComRegra) {
    TZARuNFe m;
    TConfiguracoesNFe &c = m.Configuracoes;
    EXPECT_EQ(c.WebServices.UF(), "SP");
    EXPECT_EQ(c.WebServices.UFCodigo(), 35);
    struct {
        const char *uf;
        const char *fica;
        int codigo;
    } ufs[] = {{"PR", "PR", 41}, {"pr", "PR", 41}, {"XX", "PR", 41}, {"EX", "PR", 41}, {"RSS", "PR", 41}, {"MG", "MG", 31}};
    for (const auto &u : ufs) {
        c.WebServices.SetUF(u.uf);
        EXPECT_EQ(c.WebServices.UF(), u.fica) << u.uf;
        EXPECT_EQ(c.WebServices.UFCodigo(), u.codigo) << u.uf;
    }
    struct {
        const char *id;
        const char *lido;
    } ids[] = {{"1", "000001"}, {"abc", "000000"}, {"000002", "000002"}, {"12345678", "123456"}, {" 42 ", "000042"}};
    for (const auto &i : ids) {
        c.Geral.SetIdCSC(i.id);
        EXPECT_EQ(c.Geral.IdCSC(), i.lido) << i.id;
    }
    c.Geral.SetCSC("  TOKEN  ");
    EXPECT_EQ(c.Geral.CSC(), "TOKEN");
    c.WebServices.SetTentativas(0);
    EXPECT_EQ(c.WebServices.Tentativas(), 5);
    c.WebServices.SetTentativas(-3);
    EXPECT_EQ(c.WebServices.Tentativas(), 5);
    c.WebServices.SetTentativas(2);
    EXPECT_EQ(c.WebServices.Tentativas(), 2);
    c.WebServices.SetIntervaloTentativas(10);
    EXPECT_EQ(c.WebServices.IntervaloTentativas(), 1000u);
    c.WebServices.SetIntervaloTentativas(2500);
    EXPECT_EQ(c.WebServices.IntervaloTentativas(), 2500u);
    c.Geral.SetModeloDF(TdfeModeloDF::moNFCe);
    EXPECT_EQ(c.Geral.ModeloDFCodigo(), 65);
    EXPECT_EQ(m.GetNomeModeloDFe(), "NFCe");
    EXPECT_FALSE(c.WebServices.Visualizar);

    c.Geral.SetFormatoAlerta("sem marcador");
    EXPECT_EQ(c.Geral.FormatoAlerta(), kFormatoAlertaPadrao);
    c.Geral.SetFormatoAlerta("%MSG%");
    EXPECT_EQ(c.Geral.FormatoAlerta(), "%MSG%");

    c.Certificados.SetNumeroSerie(" 5e 5e ab ");
    EXPECT_EQ(c.Certificados.NumeroSerie(), "5E5EAB");
    EXPECT_EQ(m.SSL().NumeroSerie(), "5E5EAB");
    c.WebServices.SetTimeOut(9000);
    EXPECT_EQ(m.SSL().TimeOut, 9000);
    c.WebServices.SetProxyHost("proxy.loja");
    EXPECT_EQ(m.SSL().ProxyHost, "proxy.loja");
}

TEST(Configuracao, SenhaGuardadaEmbaralhada) {
    TZARuNFe m;
    TCertificadosConf &c = m.Configuracoes.Certificados;
    c.SetSenha("s3nh@ forte");
    const std::string chave = c.ChaveSenha();
    ASSERT_EQ(chave.size(), 9u);
    EXPECT_EQ(c.Senha(), "s3nh@ forte");
    EXPECT_EQ(m.SSL().Senha(), "s3nh@ forte");
    EXPECT_NE(EmbaralharSenha("s3nh@ forte", chave), "s3nh@ forte");
    c.SetSenha("s3nh@ forte");
    EXPECT_EQ(c.ChaveSenha(), chave);
    QThread::msleep(2);
    c.SetSenha("outra");
    EXPECT_NE(c.ChaveSenha(), chave);
    EXPECT_EQ(c.Senha(), "outra");
    EXPECT_EQ(m.SSL().Senha(), "outra");
    // Symmetric, and a character equal to its key character stays.
    EXPECT_EQ(EmbaralharSenha(EmbaralharSenha("abc123", "123456789"), "123456789"), "abc123");
    EXPECT_EQ(EmbaralharSenha("1", "1"), "1");
    EXPECT_EQ(EmbaralharSenha("", "1"), "");
}

TEST(Configuracao, PresetsDasBibliotecas) {
    TZARuNFe m;
    TGeralConfNFe &g = m.Configuracoes.Geral;
    EXPECT_EQ(g.SSLLib(), TSSLLib::libNone);
    g.SetSSLLib(TSSLLib::libOpenSSL);
    EXPECT_EQ(g.SSLCryptLib(), TSSLCryptLib::cryOpenSSL);
    EXPECT_EQ(g.SSLHttpLib(), TSSLHttpLib::httpOpenSSL);
    EXPECT_EQ(g.SSLXmlSignLib(), TSSLXmlSignLib::xsLibXml2);
    EXPECT_EQ(g.SSLLib(), TSSLLib::libOpenSSL);
    // The system's triple is no preset.
    g.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
    g.SetSSLHttpLib(TSSLHttpLib::httpWinINet);
    g.SetSSLXmlSignLib(TSSLXmlSignLib::xsMsXml);
    EXPECT_EQ(g.SSLLib(), TSSLLib::libCustom);
    EXPECT_EQ(m.SSL().SSLCryptLib(), TSSLCryptLib::cryWinCrypt);
    g.SetSSLHttpLib(TSSLHttpLib::httpWinHttp);
    g.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    EXPECT_EQ(g.SSLLib(), TSSLLib::libWinCrypt);
}

TEST(Configuracao, PastasPorDataCnpjELiteral) {
    MotorTeste t;
    TArquivosConfNFe &a = t.motor.Configuracoes.Arquivos;
    // An empty PathSalvar is the program folder's Docs, with a separator at the end.
    EXPECT_EQ(a.PathSalvar(), t.caminho("Docs") + "/");
    const std::string base = t.caminho("Base");

    struct Caso {
        bool ano, mes, dia;
        std::string esperado;
    } casos[] = {
        {false, true, false, base + "/202403"},
        {true, true, false, base + "/2024/03"},
        {true, false, true, base + "/2024/03/05"},  // the day brings the month with it
        {true, false, false, base + "/2024"},
        {false, false, false, base},
    };
    for (const Caso &c : casos) {
        a.OrdenacaoPath.clear();
        a.SepararPorAno = c.ano;
        a.SetSepararPorMes(c.mes);
        a.SetSepararPorDia(c.dia);
        const std::string p = a.GetPath(base, "NFe", {}, {}, k5Marco2024);
        EXPECT_EQ(p, c.esperado);
        EXPECT_TRUE(QDir(QString::fromStdString(p)).exists()) << p;
    }
    a.SetSepararPorMes(false);
    EXPECT_FALSE(a.SepararPorDia());

    // The order is fixed at the first request: a flag set later changes nothing.
    a.OrdenacaoPath.clear();
    a.SepararPorAno = true;
    a.AdicionarLiteral = true;
    EXPECT_EQ(a.GetPath(base, "NFe", "11.222.333/0001-81", {}, k5Marco2024), base + "/2024/NFe");
    a.SepararPorCNPJ = true;
    EXPECT_EQ(a.GetPath(base, "NFe", "11.222.333/0001-81", {}, k5Marco2024), base + "/2024/NFe");
    a.OrdenacaoPath.clear();
    EXPECT_EQ(a.GetPath(base, "NFe", "11.222.333/0001-81", "111.111.111.111", k5Marco2024),
              base + "/11222333000181/2024/NFe");
    // A base already ending in the literal gets no second level.
    a.OrdenacaoPath = {TTagOrdenacaoPath::opLiteral};
    EXPECT_EQ(a.GetPath(base + "/NFe", "NFe"), base + "/NFe");
    a.OrdenacaoPath = {TTagOrdenacaoPath::opIE, TTagOrdenacaoPath::opModelo};
    EXPECT_EQ(a.GetPath(base, "", {}, "111.111.111.111", k5Marco2024), base + "/111111111111/NFCe");

    a.OrdenacaoPath.clear();
    a.SepararPorCNPJ = false;
    a.SepararPorAno = false;
    a.PathNFe = base;
    EXPECT_EQ(a.GetPathNFe(k5Marco2024, {}, {}, 55), base + "/NFe");
    a.PathEvento = base;
    EXPECT_EQ(a.GetPathEvento(TdfeTpEvento::teCancelamento), base + "/Evento/Cancelamento");
}

TEST(Configuracao, IniGravadoELidoDeVoltaSemSegredos) {
    MotorTeste t;
    TConfiguracoesNFe &c = t.motor.Configuracoes;
    c.WebServices.SetUF("PR");
    c.WebServices.Ambiente = TdfeTipoAmbiente::taProducao;
    c.WebServices.SetTentativas(9);
    c.WebServices.SetIntervaloTentativas(2500);
    c.WebServices.SetTimeOut(12000);
    c.WebServices.SetProxyHost("proxy.local");
    c.WebServices.SetProxyPass("segredo-do-proxy");
    c.Geral.SetModeloDF(TdfeModeloDF::moNFe);
    c.Geral.FormaEmissao = TdfeTipoEmissao::teSVCRS;
    c.Geral.SetIdCSC("42");
    c.Certificados.SetNumeroSerie("ab 12 cd");
    c.Arquivos.SepararPorAno = true;
    c.Arquivos.SetSepararPorDia(true);
    c.Arquivos.OrdenacaoPath = {TTagOrdenacaoPath::opCNPJ, TTagOrdenacaoPath::opData};
    c.Arquivos.DownloadDFe.PathDownload = t.caminho("Baixados");
    c.Arquivos.DownloadDFe.SepararPorNome = true;
    c.Arquivos.PathEvento = t.caminho("Eventos");
    c.RespTec.IdCSRT = 7;
    c.RespTec.CSRT = "token-do-responsavel";

    const std::string ini = t.caminho("conf/motor.ini");
    ASSERT_TRUE(c.GravarIni(ini));
    const std::string texto = apoio_motor::LerArquivo(ini);
    // Passwords and tokens stay out of the file.
    for (const std::string segredo : {t.motor.Configuracoes.Certificados.Senha(), std::string("segredo-do-proxy"),
                                      c.Geral.CSC(), std::string("token-do-responsavel")})
        EXPECT_EQ(texto.find(segredo), std::string::npos) << segredo;

    MotorTeste outro;
    TConfiguracoesNFe &d = outro.motor.Configuracoes;
    ASSERT_TRUE(d.LerIni(ini));
    EXPECT_EQ(d.WebServices.UF(), "PR");
    EXPECT_EQ(d.WebServices.UFCodigo(), 41);
    EXPECT_EQ(d.WebServices.Ambiente, TdfeTipoAmbiente::taProducao);
    EXPECT_EQ(d.WebServices.Tentativas(), 9);
    EXPECT_EQ(d.WebServices.IntervaloTentativas(), 2500u);
    EXPECT_EQ(d.WebServices.TimeOut(), 12000);
    EXPECT_EQ(outro.motor.SSL().TimeOut, 12000);  // forwarded to the facade like a set value
    EXPECT_EQ(d.WebServices.ProxyHost(), "proxy.local");
    EXPECT_TRUE(d.WebServices.ProxyPass().empty());
    EXPECT_EQ(d.Geral.ModeloDF(), TdfeModeloDF::moNFe);
    EXPECT_EQ(d.Geral.ModeloDFCodigo(), 55);
    EXPECT_EQ(d.Geral.FormaEmissao, TdfeTipoEmissao::teSVCRS);
    EXPECT_EQ(d.Geral.IdCSC(), "000042");
    EXPECT_EQ(d.Geral.CSC(), "0123456789ABCDEF0123456789ABCDEF0123");  // its own, untouched
    EXPECT_EQ(d.Certificados.NumeroSerie(), "AB12CD");
    EXPECT_TRUE(d.Arquivos.SepararPorAno);
    EXPECT_TRUE(d.Arquivos.SepararPorMes());
    EXPECT_TRUE(d.Arquivos.SepararPorDia());
    EXPECT_EQ(d.Arquivos.OrdenacaoPath, (std::vector<TTagOrdenacaoPath>{TTagOrdenacaoPath::opCNPJ, TTagOrdenacaoPath::opData}));
    EXPECT_EQ(d.Arquivos.DownloadDFe.PathDownload, t.caminho("Baixados"));
    EXPECT_TRUE(d.Arquivos.DownloadDFe.SepararPorNome);
    EXPECT_EQ(d.Arquivos.PathEvento, t.caminho("Eventos"));
    EXPECT_EQ(d.RespTec.IdCSRT, 7);
    EXPECT_TRUE(d.RespTec.CSRT.empty());
}

TEST(Configuracao, IniAusenteOuComValoresRuinsNaoEstragaAConfiguracao) {
    MotorTeste t;
    TConfiguracoesNFe &c = t.motor.Configuracoes;
    EXPECT_FALSE(c.LerIni(t.caminho("nao-existe.ini")));
    EXPECT_FALSE(c.GravarIni(""));

    const std::string ini = t.caminho("ruim.ini");
    QFile f(QString::fromStdString(ini));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[WebService]\nUF=sp\nAmbiente=7\nTentativas=0\nIntervaloTentativas=10\nTimeOut=abc\n"
            "[Geral]\nModeloDF=9\nIdCSC=xyz\n[Arquivos]\nOrdenacaoPath=1,99,x,3\nSepararPorNome=true\n");
    f.close();
    c.WebServices.SetUF("RJ");
    ASSERT_TRUE(c.LerIni(ini));
    EXPECT_EQ(c.WebServices.UF(), "RJ");  // a lower-case state is no state
    EXPECT_EQ(c.WebServices.Ambiente, TdfeTipoAmbiente::taHomologacao);
    EXPECT_EQ(c.WebServices.Tentativas(), 5);
    EXPECT_EQ(c.WebServices.IntervaloTentativas(), 1000u);
    EXPECT_EQ(c.WebServices.TimeOut(), 5000);
    EXPECT_EQ(c.Geral.ModeloDF(), TdfeModeloDF::moNFCe);
    EXPECT_EQ(c.Geral.IdCSC(), "000000");
    EXPECT_EQ(c.Arquivos.OrdenacaoPath, (std::vector<TTagOrdenacaoPath>{TTagOrdenacaoPath::opCNPJ, TTagOrdenacaoPath::opData}));
    EXPECT_TRUE(c.Arquivos.DownloadDFe.SepararPorNome);
}

TEST(Configuracao, PastasDeDownload) {
    MotorTeste t;
    TArquivosConfNFe &a = t.motor.Configuracoes.Arquivos;
    a.SetPathSalvar(t.caminho("Docs"));
    // Without a download folder the files go under PathSalvar.
    EXPECT_EQ(a.GetPathDownload(), t.caminho("Docs") + "/");

    const std::string base = t.caminho("Baixados");
    a.DownloadDFe.PathDownload = base;
    a.SepararPorAno = true;
    a.SetSepararPorMes(true);
    struct Caso {
        bool porNome;
        std::string nome, esperado;
    } casos[] = {
        {false, "Padaria Pão Quente", base + "/2024/03"},
        {true, "Padaria Pão Quente", base + "/Padaria Pão Quente/2024/03"},
        {true, "../../etc/passwd", base + "/etcpasswd/2024/03"},  // never leaves the folder
        {true, "   ", base + "/2024/03"},
    };
    for (const Caso &c : casos) {
        a.OrdenacaoPath.clear();
        a.DownloadDFe.SepararPorNome = c.porNome;
        const std::string p = a.GetPathDownload(c.nome, {}, {}, k5Marco2024);
        EXPECT_EQ(p, c.esperado) << c.nome;
        EXPECT_TRUE(QDir(QString::fromStdString(p)).exists()) << p;
    }
    a.DownloadDFe.SepararPorNome = true;
    const std::string ev = a.GetPathDownloadEvento(TdfeTpEvento::teCCe, "Padaria", {}, {}, k5Marco2024);
    EXPECT_EQ(ev, base + "/Padaria/2024/03/CCe");
    EXPECT_TRUE(QDir(QString::fromStdString(ev)).exists());
}
