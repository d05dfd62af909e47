#include "fiscal_issuing/utilitarios_fiscais.h"

#include "fiscal_engine/nfe/zaru_nfe.h"
#include "fiscal_engine/webservices/nfe_webservices.h"
#include "fiscal_model/dfe_exception.h"
#include "fiscal_model/fiscal_utils.h"
#include "shell/banco/dm2.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "shell/comum/mensagem_erro.h"

#include <QFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

namespace {

QString g_ultimaFalha;

// The integer value of a tax-code text, when it has one ("0102" is 102).
std::optional<qint64> valorInteiro(const QString &texto) {
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    if (ok) return v;
    return std::nullopt;
}

TdfeCSOSNIcms csosnDe(qint64 valor) {
    switch (valor) {
    case 101: return TdfeCSOSNIcms::csosn101;
    case 102: return TdfeCSOSNIcms::csosn102;
    case 103: return TdfeCSOSNIcms::csosn103;
    case 201: return TdfeCSOSNIcms::csosn201;
    case 202: return TdfeCSOSNIcms::csosn202;
    case 203: return TdfeCSOSNIcms::csosn203;
    case 300: return TdfeCSOSNIcms::csosn300;
    case 400: return TdfeCSOSNIcms::csosn400;
    case 500: return TdfeCSOSNIcms::csosn500;
    case 900: return TdfeCSOSNIcms::csosn900;
    default: return TdfeCSOSNIcms::csosnVazio;
    }
}

TdfeCSTIcms cstDe(const QString &texto) {
    // Characters 2-3 carry the CST after the origin digit; a text that gives no whole number there
    // (a decimal comma) falls to CST 00 instead of stopping the note.
    const auto meio = valorInteiro(texto.mid(1, 2));
    TdfeCSTIcms cst = TdfeCSTIcms::cst00;
    if (meio) {
        switch (*meio) {
        case 0: cst = TdfeCSTIcms::cst00; break;
        case 10: cst = TdfeCSTIcms::cst10; break;
        case 20: cst = TdfeCSTIcms::cst20; break;
        case 30: cst = TdfeCSTIcms::cst30; break;
        case 40: cst = TdfeCSTIcms::cst40; break;
        case 41: cst = TdfeCSTIcms::cst41; break;
        case 45: cst = TdfeCSTIcms::cst45; break;
        case 50: cst = TdfeCSTIcms::cst50; break;
        case 51: cst = TdfeCSTIcms::cst51; break;
        case 60: cst = TdfeCSTIcms::cst60; break;
        case 70: cst = TdfeCSTIcms::cst70; break;
        case 80: cst = TdfeCSTIcms::cst80; break;
        case 81: cst = TdfeCSTIcms::cst81; break;
        case 90: cst = TdfeCSTIcms::cst90; break;
        default: break;
        }
    }
    if (valorInteiro(texto) == 2) cst = TdfeCSTIcms::cst02;
    if (meio == 15) cst = TdfeCSTIcms::cst15;
    if (meio == 53) cst = TdfeCSTIcms::cst53;
    if (meio == 61) cst = TdfeCSTIcms::cst61;
    return cst;
}

} // namespace

TSituacaoTributaria SituacaoTributaria(const QString &codigo, bool simplesNacional) {
    TSituacaoTributaria r;
    r.simplesNacional = simplesNacional;
    if (simplesNacional) {
        if (!E_Numero(codigo)) return r;
        r.CSOSN = csosnDe(valorInteiro(codigo).value_or(0));
        return r;
    }
    if (!E_Numero(codigo)) return r;
    r.CST = cstDe(codigo);
    return r;
}

TdfeCSOSNIcms CSOSN_Padrao(const QString &padrao) {
    const TdfeCSOSNIcms c = E_Numero(padrao) ? SituacaoTributaria(padrao, true).CSOSN : TdfeCSOSNIcms::csosnVazio;
    return c == TdfeCSOSNIcms::csosnVazio ? TdfeCSOSNIcms::csosn102 : c;
}

TdfeCSOSNIcms CSOSN_Do_Codigo(const QString &codigo, const QString &padrao) {
    TdfeCSOSNIcms c = TdfeCSOSNIcms::csosnVazio;
    if (E_Numero(codigo) && codigo.size() == 3) c = SituacaoTributaria(codigo, true).CSOSN;
    else if (E_Numero(codigo) && codigo.size() == 4) c = SituacaoTributaria(codigo.mid(1, 3), true).CSOSN;
    return c == TdfeCSOSNIcms::csosnVazio ? CSOSN_Padrao(padrao) : c;
}

TSituacaoTributaria SituacaoTributaria(const QString &codigo) {
    return SituacaoTributaria(codigo, Ler_Ini(Ini_Configuracoes(), kIni_SIMPLES_NACIONAL) == QLatin1String("SIM"));
}

void lerPorFatias(const QVariantList &valores, const QString &modelo, const std::function<void(const TConsulta &)> &linha) {
    constexpr qsizetype kFatia = 100;
    for (qsizetype inicio = 0; inicio < valores.size(); inicio += kFatia) {
        const QVariantList fatia = valores.mid(inicio, kFatia);
        QStringList marcas;
        for (qsizetype i = 0; i < fatia.size(); ++i) marcas << QStringLiteral("?");
        auto q = Abrir_Consulta(modelo.arg(marcas.join(QLatin1Char(','))), fatia);
        for (; !q->Eof(); q->Next()) linha(*q);
    }
}

QHash<qint64, Currency> ImpostosAproximados(const std::vector<TItemImposto> &itens, const QHash<QString, QString> &ncmConhecido) {
    QHash<qint64, Currency> r;
    if (itens.empty()) return r;
    const Currency padrao = Currency::fromUnits(Variaveis().principal.Aliquota_Imposto_Padrao);
    // Each statement costs far more than its rows, so every step reads the whole sale at once:
    // the products' NCM, then the NCM's rates, each in slices of bound keys.

    // The first product row of a code gives its NCM, as a lookup by code would.
    QHash<QString, QString> ncmDoCodigo;
    QStringList codigos;
    for (const TItemImposto &i : itens) {
        if (codigos.contains(i.codigo) || ncmDoCodigo.contains(i.codigo)) continue;
        if (auto n = ncmConhecido.constFind(i.codigo); n != ncmConhecido.constEnd()) ncmDoCodigo.insert(i.codigo, *n);
        else codigos << i.codigo;
    }
    lerPorFatias(QVariantList(codigos.cbegin(), codigos.cend()),
                 QStringLiteral("select codigo,ncm from produtos where codigo in (%1)"), [&](const TConsulta &q) {
                     const QString codigo = q.Fields(0).AsString().trimmed();
                     if (!ncmDoCodigo.contains(codigo)) ncmDoCodigo.insert(codigo, q.Fields(1).AsString().trimmed());
                 });

    // IMPOSTO keys the NCM as fifteen digits.
    QHash<QString, QString> chaveDoCodigo;
    QStringList chaves;
    for (auto i = ncmDoCodigo.cbegin(); i != ncmDoCodigo.cend(); ++i) {
        const auto valor = E_Numero(*i) ? valorInteiro(*i) : std::nullopt;
        if (!valor || *valor < 0) continue;
        const QString chave = QStringLiteral("%1").arg(*valor, 15, 10, QLatin1Char('0'));
        chaveDoCodigo.insert(i.key(), chave);
        if (!chaves.contains(chave)) chaves << chave;
    }
    QHash<QString, Currency> aliquotaDoNcm;
    lerPorFatias(QVariantList(chaves.cbegin(), chaves.cend()),
                 QStringLiteral("select ncm,nacional from IMPOSTO where ncm in (%1)"), [&](const TConsulta &q) {
                     const QString chave = q.Fields(0).AsString().trimmed();
                     if (!aliquotaDoNcm.contains(chave)) aliquotaDoNcm.insert(chave, q.Fields(1).AsCurrency());
                 });

    for (const TItemImposto &i : itens) {
        Currency aliquota = padrao;
        if (auto c = chaveDoCodigo.constFind(i.codigo); c != chaveDoCodigo.constEnd())
            aliquota = aliquotaDoNcm.value(*c, padrao);
        r.insert(i.cdDesc, i.total * aliquota / Currency::fromUnits(100));
    }
    return r;
}

QHash<qint64, Currency> ValoresImpostoAproximado(const QList<qint64> &cdDescs, const QHash<QString, QString> &ncmConhecido) {
    std::vector<TItemImposto> itens;
    QSet<qint64> vistos;
    lerPorFatias(QVariantList(cdDescs.cbegin(), cdDescs.cend()),
                 QStringLiteral("select cd_desc,codigo,total from pdv_descricao where cd_desc in (%1)"),
                 [&](const TConsulta &q) {
                     const qint64 cd = q.Fields(0).AsLargeInt();
                     if (vistos.contains(cd)) return;
                     vistos.insert(cd);
                     itens.push_back({cd, q.Fields(1).AsString().trimmed(), q.Fields(2).AsCurrency()});
                 });
    return ImpostosAproximados(itens, ncmConhecido);
}

Currency ValorImpostoAproximado(qint64 cdDesc) { return ValoresImpostoAproximado({cdDesc}).value(cdDesc); }

bool Sefaz_Em_Operacao(TZARuNFe *motor) {
    if (!motor) {
        const TMotoresFiscais *m = Motores_Fiscais();
        motor = m ? m->ZARuNFe2 : nullptr;
    }
    if (!motor) throw EZARuDFeException("Componente fiscal não configurado.");
    TNFeStatusServico &status = motor->WebServicesNFe().StatusServico;
    try {
        status.Executar();
    } catch (const EZARuDFeException &e) {
        g_ultimaFalha = QStringLiteral("E: ") + QString::fromStdString(e.what()) + QStringLiteral("\r\n\r\n") +
                        QString::fromStdString(status.RetWS);
        QFile arquivo(Caminho_Programa(QStringLiteral("sefaz.txt")));
        if (arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) arquivo.write(g_ultimaFalha.toUtf8());
        return false;
    }
    const QString corpo = QString::fromStdString(status.RetWS);
    return corpo.contains(QLatin1String("Servico em Operacao")) ||
           corpo.toUpper().contains(QLatin1String("SERVICO EM OPERACAO")) ||
           corpo.toUpper().contains(QLatin1String("107"));
}

const QString &Ultima_Falha_Sefaz() { return g_ultimaFalha; }

QString Preparar_Visualizacao_XML(const QString &xml) {
    QFile arquivo(Caminho_Programa(QStringLiteral("temp.xml")));
    if (arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) arquivo.write(xml.toUtf8());
    QString saida;
    QXmlStreamReader leitor(xml);
    QXmlStreamWriter escritor(&saida);
    escritor.setAutoFormatting(true);
    while (!leitor.atEnd()) {
        leitor.readNext();
        if (leitor.isWhitespace()) continue;
        escritor.writeCurrentToken(leitor);
    }
    return leitor.hasError() ? xml : saida;
}

namespace {

const QString kOndeCertificado = QStringLiteral(
    "na tela de configurações, aba \"NF-e / NFC-e / S@T\", em \"Número de Série Certificado:\"");

// The engine's refusal, told as what the store must do.
QString faltaCertificado(const std::string &erro, const QString &serie, const QString &pasta) {
    const QString e = QString::fromStdString(erro);
    const QString qual = serie.isEmpty() ? QStringLiteral("o certificado digital") : QStringLiteral("o certificado digital de série %1").arg(serie);
    if (e.contains(QStringLiteral("não abriram com a senha")))
        return qual + QStringLiteral(" não abriu com a senha configurada; confira a senha do certificado na tela de "
                                     "configurações, aba \"NF-e / NFC-e / S@T\", em \"Senha do Certificado:\".");
    if (e.contains(QStringLiteral("não encontrado")) || e.contains(QStringLiteral("pasta de certificados")))
        return qual + QStringLiteral(" não está na pasta de certificados (%1); copie para lá o arquivo .pfx da empresa ou "
                                     "escolha outro certificado %2.")
                          .arg(pasta, kOndeCertificado);
    return qual + QStringLiteral(" não pôde ser carregado (%1); confira o certificado %2.").arg(e, kOndeCertificado);
}

} // namespace

QString Preparar_Motores_Fiscais(TZARuNFe &principal, TZARuNFe &consulta) {
    const TIniFile &ini = Ini_Configuracoes();
    // The notes carry the company's state and the environment in their key and identification:
    // the request goes where they say, never to the engine's default state.
    const std::string uf = Variaveis().empresa.var_empresa_UF.trimmed().toUpper().toStdString();
    if (!SiglaUFValida(uf) || uf == "EX")
        return QStringLiteral("o estado (UF) da empresa não está informado; preencha os dados da empresa em \"Sistema (7)\" → "
                              "\"Dados da empresa\".");
    const TdfeTipoAmbiente ambiente = Ler_Ini(ini, kIni_AMBIENTE).trimmed() == QLatin1String("1") ? TdfeTipoAmbiente::taHomologacao
                                                                                                  : TdfeTipoAmbiente::taProducao;
    for (TZARuNFe *m : {&principal, &consulta}) {
        m->Configuracoes.WebServices.SetUF(uf);
        m->Configuracoes.WebServices.Ambiente = ambiente;
    }
    const QString serie = Ler_Ini(ini, kIni_SERIE_CERTIFICADO).trimmed();
    const QString pasta = Ler_Ini_Ou(ini, kIni_PASTA_CERTIFICADOS, Caminho_Programa(QStringLiteral("certificados"))).trimmed();
    if (!serie.isEmpty()) {
        // 8-bit text, as the certificate store takes it.
        const QByteArray senha = Ler_Ini(ini, kIni_SENHA_CERTIFICADO).toLatin1();
        const std::string ca = Ler_Ini(ini, kIni_ARQUIVO_CA_HTTPS).toStdString();
        for (TZARuNFe *m : {&principal, &consulta}) {
            TCertificadosConf &c = m->Configuracoes.Certificados;
            // Another folder holds other files: what was read from the old one goes.
            if (c.PastaCertificados() != pasta.toStdString()) {
                c.SetPastaCertificados(pasta.toStdString());
                if (m->SSL().CertificadoLido()) m->SSL().DescarregarCertificado();
            }
            if (c.ArquivoCA() != ca) c.SetArquivoCA(ca);
            // Each setter lets the loaded certificate go only when its value changed.
            c.SetNumeroSerie(serie.toStdString());
            c.SetSenha(std::string(senha.constData(), static_cast<size_t>(senha.size())));
        }
    }
    const TCertificadosConf &c = principal.Configuracoes.Certificados;
    if (c.NumeroSerie().empty() && c.ArquivoPFX().empty() && c.DadosPFX().empty() && c.URLPFX().empty())
        return QStringLiteral("nenhum certificado digital está configurado; escolha o certificado da empresa ") +
               kOndeCertificado + QStringLiteral(".");
    for (TZARuNFe *m : {&principal, &consulta}) {
        if (m->SSL().CertificadoLido()) continue;
        try {
            m->SSL().CarregarCertificado();
        } catch (const std::exception &e) {
            return faltaCertificado(Mensagem_Do_Erro(e, QStringLiteral("carregar o certificado digital")).toStdString(), QString::fromStdString(m->Configuracoes.Certificados.NumeroSerie()),
                                    QString::fromStdString(m->Configuracoes.Certificados.PastaCertificados()));
        }
    }
    return {};
}

QString Preparar_Motores_Fiscais() {
    const TMotoresFiscais *m = Motores_Fiscais();
    if (!m || !m->ZARuNFe1) return {};
    return Preparar_Motores_Fiscais(*m->ZARuNFe1, m->ZARuNFe2 ? *m->ZARuNFe2 : *m->ZARuNFe1);
}
