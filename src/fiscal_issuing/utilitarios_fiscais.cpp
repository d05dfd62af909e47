#include "fiscal_issuing/utilitarios_fiscais.h"

#include "fiscal_engine/nfe/zaru_nfe.h"
#include "fiscal_engine/webservices/nfe_webservices.h"
#include "fiscal_model/dfe_exception.h"
#include "shell/banco/dm2.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/inicio/configuracao_fiscal.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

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

TSituacaoTributaria SituacaoTributaria(const QString &codigo) {
    return SituacaoTributaria(codigo, Ler_Ini(Ini_Configuracoes(), kIni_SIMPLES_NACIONAL) == QLatin1String("SIM"));
}

QHash<qint64, Currency> ValoresImpostoAproximado(const QList<qint64> &cdDescs) {
    QHash<qint64, Currency> r;
    if (cdDescs.isEmpty()) return r;
    const Currency padrao = Currency::fromUnits(Variaveis().principal.Aliquota_Imposto_Padrao);
    // A sale repeats its products and their NCM: each rate is read once.
    QHash<QString, Currency> aliquotaDoCodigo;
    QHash<QString, Currency> aliquotaDoNcm;
    auto aliquotaDe = [&](const QString &codigo) {
        if (auto i = aliquotaDoCodigo.constFind(codigo); i != aliquotaDoCodigo.constEnd()) return *i;
        Currency aliquota = padrao;
        auto produto = Abrir_Consulta(QStringLiteral("select ncm from produtos where codigo = ?"), {codigo});
        if (!produto->IsEmpty()) {
            const QString ncm = produto->FieldByName(QStringLiteral("ncm")).AsString().trimmed();
            const auto valor = E_Numero(ncm) ? valorInteiro(ncm) : std::nullopt;
            if (valor && *valor >= 0) {
                const QString chave = QStringLiteral("%1").arg(*valor, 15, 10, QLatin1Char('0'));
                if (auto j = aliquotaDoNcm.constFind(chave); j != aliquotaDoNcm.constEnd()) {
                    aliquota = *j;
                } else {
                    auto taxa = Abrir_Consulta(QStringLiteral("select nacional from IMPOSTO where ncm = ?"), {chave});
                    if (!taxa->IsEmpty()) aliquota = taxa->FieldByName(QStringLiteral("nacional")).AsCurrency();
                    aliquotaDoNcm.insert(chave, aliquota);
                }
            }
        }
        aliquotaDoCodigo.insert(codigo, aliquota);
        return aliquota;
    };
    // The items in slices of bound keys, so that a long sale is read in a few statements.
    constexpr int kFatia = 100;
    for (qsizetype inicio = 0; inicio < cdDescs.size(); inicio += kFatia) {
        const QList<qint64> fatia = cdDescs.mid(inicio, kFatia);
        QStringList marcas;
        QVariantList chaves;
        for (qint64 c : fatia) {
            marcas << QStringLiteral("?");
            chaves << c;
        }
        auto itens = Abrir_Consulta(
            QStringLiteral("select cd_desc,codigo,total from pdv_descricao where cd_desc in (%1)").arg(marcas.join(QLatin1Char(','))),
            chaves);
        for (; !itens->Eof(); itens->Next()) {
            const qint64 cd = itens->FieldByName(QStringLiteral("cd_desc")).AsLargeInt();
            if (r.contains(cd)) continue;
            const Currency total = itens->FieldByName(QStringLiteral("total")).AsCurrency();
            const QString codigo = itens->FieldByName(QStringLiteral("codigo")).AsString().trimmed();
            r.insert(cd, total * aliquotaDe(codigo) / Currency::fromUnits(100));
        }
    }
    return r;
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
