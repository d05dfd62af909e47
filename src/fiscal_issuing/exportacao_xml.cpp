/*
 * Exports one month of fiscal XML to disk, zips it and can mail the archive. Exportar_XML_Mes
 * drives the run: it reports gaps in the logged numbers, writes the stored XML of the history
 * tables into a month folder, counts what had to stay out, then packs the folder and sends it. The
 * steps share one TResultadoExportacaoXML, which Exportacao_XML_Completa and
 * Mensagem_Exportacao_XML read once the run has ended. Database, document and zip failures are
 * turned into ErroExportacaoXML, which ends the run.
 */
#include "fiscal_issuing/exportacao_xml.h"

#include "fiscal_issuing/arquivo_documento.h"

#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/email.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/variaveis_globais.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <zip.h>

namespace {

// One source of the export: a sale history table (or nfe) and how it names and flags its notes.
struct TFonteXML {
    const char *tabela;
    // Read as an integer, so an absent or null number becomes 0 and the file name is built as, for
    // example, NFCE_0.
    const char *numero;
    const char *prefixoNota;
    const char *prefixoCancelamento;
    // The table's own cancellation flag besides nfce_cancelado: a column that is 1, or a status.
    const char *colunaCancelado;
    // When null, colunaCancelado is tested as an integer equal to 1; when set, the column's
    // trimmed text must equal this status exactly.
    const char *statusCancelado;
};

// The order is part of the contract: kDiaAberto refers to these rows by index. Inserting or moving
// a row means renumbering its pairs, or a live table would be read with another table's
// cancellation rule.
const TFonteXML kFontes[] = {
    {"mesas_mov", "NFCE", "NFCE_", "CANC_NFCE_", nullptr, nullptr},
    {"PDV_MOV", "NFCE", "NFCE_", "CANC_NFCE_", nullptr, nullptr},
    {"nfe", "NUMERO", "NFe_", "CANC_NFe_", "CANCELADO", nullptr},
    {"pedidos_mov", "NFCE", "NFCE_", "CANC_NFCE_", "STATUS", "3 - CANCELADO"},
    {"COMANDA_mov", "NFCE", "NFCE_", "CANC_NFCE_", "CANCELADO", nullptr},
};

// The live twins of the sale sources (by their place in kFontes): the notes of the business day
// still open, which the export leaves for after the day's close.
const std::pair<int, const char *> kDiaAberto[] = {{0, "mesas"}, {1, "PDV"}, {3, "pedidos"}, {4, "COMANDA"}};

// The queries select every column and the tables differ, so blob and inteiro ask this first; that
// lets one loop serve all the sources.
bool existe(const TConsulta &q, const char *coluna) { return q.FieldExists(QString::fromLatin1(coluna)); }

QByteArray blob(const TConsulta &q, const char *coluna) {
    if (!existe(q, coluna)) return {};
    const TCampo &c = q.FieldByName(QString::fromLatin1(coluna));
    return c.IsNull() ? QByteArray() : c.AsBytes();
}

// Absent, null and zero all come back as 0, so a table without a flag column simply reads as flag
// not set.
int inteiro(const TConsulta &q, const char *coluna) {
    if (!existe(q, coluna)) return 0;
    const TCampo &c = q.FieldByName(QString::fromLatin1(coluna));
    return c.IsNull() ? 0 : c.AsInteger();
}

// A note cancelled by the duplicate recovery carries nfce_cancelado 1 in every sale table; the
// table's own flag is the other way a note ends cancelled.
bool cancelada(const TConsulta &q, const TFonteXML &f) {
    // This flag is decisive alone. With it at 0, a pedidos_mov row is still cancelled when STATUS
    // reads "3 - CANCELADO", and a mesas_mov row, having no column of its own, is not.
    if (inteiro(q, "NFCE_CANCELADO") == 1) return true;
    if (!f.colunaCancelado) return false;
    if (f.statusCancelado)
        return existe(q, f.colunaCancelado) &&
               q.FieldByName(QString::fromLatin1(f.colunaCancelado)).AsString().trimmed() == QLatin1String(f.statusCancelado);
    return inteiro(q, f.colunaCancelado) == 1;
}

// Replaces any earlier content; a write that takes fewer bytes than given counts as a failure,
// just like a file that cannot be opened.
void gravar(const QString &caminho, const QByteArray &dados) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size())
        throw ErroExportacaoXML(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, f.errorString()));
}

QString erroZip(zip_error_t *e) { return QString::fromUtf8(zip_error_strerror(e)); }

QString doisDigitos(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// "1 nota emitida" / "3 notas emitidas".
QString quantas(int n, const char *um, const char *varios) {
    // Only exactly 1 takes the singular, so 0 would read as plural. Both texts are UTF-8 because
    // they carry Portuguese accents.
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? um : varios);
}

// What the month holds outside this run's files: the open day's notes, which reach the history
// tables only at the day's close, and the offline notes never sent, which have no authorised XML.
void contarForaDaExportacao(TResultadoExportacaoXML &r, const QDate &inicio, const QDate &fim) {
    // The index brings the history row along with the live table: its flags decide cancellation
    // here, and its table name serves the second count below.
    for (const auto &[i, aberta] : kDiaAberto) {
        const TFonteXML &f = kFontes[i];
        auto q = Abrir_Consulta(QStringLiteral("select * from %1 where data between ? and ?").arg(QLatin1String(aberta)), {inicio, fim});
        for (; !q->Eof(); q->Next()) {
            // Tested first and left with continue, so an offline note is counted once, as
            // contingency, even if it already holds an XML.
            if (inteiro(*q, "NFCE_CONTINGENCIA") == 1) {
                ++r.contingencia;
                continue;
            }
            // Same choice of column as the export makes, so this counts just the rows that would
            // give a file if they were already in history.
            if (!blob(*q, cancelada(*q, f) ? "XML_CANCELAMENTO" : "XML").isEmpty()) ++r.diaAberto;
        }
        // Offline notes already moved to history are added up over the four sale tables; nfe has
        // no live twin and is not counted.
        auto h = Abrir_Consulta(
            QStringLiteral("select count(*) from %1 where data between ? and ? and nfce_contingencia = 1").arg(QLatin1String(f.tabela)),
            {inicio, fim});
        if (!h->Eof() && !h->Fields(0).IsNull()) r.contingenciaAnterior += h->Fields(0).AsInteger();
    }
}

} // namespace

// Expects the numbers in ascending order, as the caller's query delivers them. For 5, 6, 9, 12 it
// lists "7,8," and, after a blank line, "10,11,". Numbers missing before the first or after the
// last cannot be seen, and a list without gaps gives an empty string.
QString Relatorio_NFCe_Ausentes(const QList<int> &numeros) {
    if (numeros.isEmpty()) return {};
    QString lista;
    // Starting from the first number keeps the first pass from reporting a gap.
    int anterior = numeros.first();
    for (int n : numeros) {
        if (n > anterior + 1) {
            for (int k = anterior + 1; k < n; ++k) lista += QString::number(k) + QLatin1Char(',');
            lista += QStringLiteral("\r\n\r\n");
        }
        anterior = n;
    }
    return lista.isEmpty() ? QString() : QStringLiteral("NFC-e ausente: \r\n") + lista;
}

// Packs the folder's files under their bare names, without directories. libzip only registers the
// sources while files are added and reads them in zip_close, so they must stay in place until this
// returns.
void Compactar_Pasta_Zip(const QString &pasta, const QString &arquivoZip) {
    int codigo = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivoZip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!z) {
        // A failed open leaves no archive handle to ask, so the text comes from the bare code
        // through a temporary error object, copied out before that object is released.
        zip_error_t e;
        zip_error_init_with_code(&e, codigo);
        const QString m = erroZip(&e);
        zip_error_fini(&e);
        throw ErroExportacaoXML(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(arquivoZip, m));
    }
    // Does not return: it drops the pending archive, removes the output file and throws, so the
    // code after each call can assume success. The message is built by the caller beforehand,
    // because zip_discard frees the handle it is read from.
    auto falhar = [&](const QString &m) {
        zip_discard(z);
        QFile::remove(arquivoZip);
        throw ErroExportacaoXML(QStringLiteral("Não foi possível compactar os arquivos em %1: %2").arg(arquivoZip, m));
    };
    for (const QString &arquivo : Listar_Arquivos(pasta)) {
        // Offset 0 and length -1 mean the whole file.
        zip_source_t *fonte = zip_source_file(z, QFile::encodeName(arquivo).constData(), 0, -1);
        if (!fonte) falhar(erroZip(zip_get_error(z)));
        const zip_int64_t i =
            zip_file_add(z, QFileInfo(arquivo).fileName().toUtf8().constData(), fonte, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        // A successful add hands the source to the archive; after a failed one it still belongs to
        // this code and must be freed here.
        if (i < 0) {
            zip_source_free(fonte);
            falhar(erroZip(zip_get_error(z)));
        }
        if (zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 0) < 0) falhar(erroZip(zip_get_error(z)));
    }
    // The real reading, compressing and writing happen here. When it fails the handle remains
    // valid, which is why falhar may still discard it.
    if (zip_close(z) < 0) falhar(erroZip(zip_get_error(z)));
}

// Files saved beside another of the same number do not make the export incomplete, and neither
// does a mail left unsent; only notes left out or an export with no documents do.
bool Exportacao_XML_Completa(const TResultadoExportacaoXML &r) {
    return r.documentos > 0 && r.diaAberto == 0 && r.contingencia == 0 && r.contingenciaAnterior == 0;
}

QString Mensagem_Exportacao_XML(const TResultadoExportacaoXML &r, int mes, int ano) {
    const QString mesAno = doisDigitos(mes) + QLatin1Char('/') + QString::number(ano);
    QString m;
    if (r.documentos > 0)
        m = QStringLiteral("Operação concluída com êxito.\n\n%1 em %2, %3 em %4.")
                .arg(quantas(r.documentos, "arquivo XML gravado", "arquivos XML gravados"), QDir::toNativeSeparators(r.pasta),
                     QString::fromUtf8(r.documentos == 1 ? "compactado" : "compactados"), QDir::toNativeSeparators(r.arquivoZip));
    else
        m = QStringLiteral("Nenhum arquivo XML foi gravado para %1.").arg(mesAno);
    if (!r.aoLado.isEmpty())
        m += QStringLiteral("\n\n%1 o número de outro documento já gravado (outro SAT ou outro computador): %2 ao lado, com a chave "
                            "de acesso no nome: %3.")
                 .arg(quantas(static_cast<int>(r.aoLado.size()), "documento tem", "documentos têm"),
                      QString::fromUtf8(r.aoLado.size() == 1 ? "ficou" : "ficaram"), r.aoLado.join(QStringLiteral(", ")));
    // Gathers one line per reason for exclusion, so the heading appears only when there is
    // something to list.
    QStringList fora;
    if (r.diaAberto > 0)
        fora << quantas(r.diaAberto, "nota do dia ainda em aberto", "notas do dia ainda em aberto") +
                    QStringLiteral(": entram no XML depois do encerramento do movimento.");
    if (r.contingencia > 0)
        fora << quantas(r.contingencia, "nota emitida em contingência e ainda não enviada", "notas emitidas em contingência e ainda não enviadas") +
                    QStringLiteral(" à SEFAZ: envie em \"Sistema (7)\" → \"NFC-e contingência\", \"Enviar\"; depois do encerramento do "
                                   "movimento entram no XML.");
    if (r.contingenciaAnterior > 0)
        fora << quantas(r.contingenciaAnterior, "nota de dia já encerrado emitida em contingência e nunca enviada",
                        "notas de dias já encerrados emitidas em contingência e nunca enviadas") +
                    QStringLiteral(": não têm XML autorizado; \"Sistema (7)\" → \"NFC-e contingência\" lista em log_cont.txt.");
    // The sentence saying the month has no notes is used only when nothing was left out either;
    // otherwise the list already explains the missing files.
    if (!fora.isEmpty()) m += QStringLiteral("\n\nFicaram de fora:\n- ") + fora.join(QStringLiteral("\n- "));
    else if (r.documentos == 0)
        m += QStringLiteral("\n\nNão há nota autorizada nem cancelamento dos dias encerrados de %1.").arg(mesAno);
    if (r.emailSemAnexo) m += QStringLiteral("\n\nO e-mail não foi enviado: não há arquivo para anexar.");
    return m;
}

TResultadoExportacaoXML Exportar_XML_Mes(const TPedidoExportacaoXML &p) {
    TResultadoExportacaoXML r;
    const QString mm = doisDigitos(p.mes);
    const QString yyyy = QString::number(p.ano);
    const QString nomeMes = QStringLiteral("XML_") + mm + QLatin1Char('_') + yyyy;
    const QString raiz = Caminho_Programa(QStringLiteral("XML_CONTADOR"));
    // For month 3 of 2024 this ends in XML_CONTADOR/XML_03_2024. mkpath also succeeds on an
    // existing folder, so a second run for the month writes into the same one.
    r.pasta = raiz + QLatin1Char('/') + nomeMes;
    if (!QDir().mkpath(r.pasta)) throw ErroExportacaoXML(QStringLiteral("Não foi possível criar a pasta %1.").arg(r.pasta));
    // The pattern wants two-digit days and months, hence the padded mm. Both ends are inclusive in
    // the queries: 01/03/2024 to 31/03/2024 for that month.
    const QDate inicio = QDate::fromString(QStringLiteral("01/") + mm + QLatin1Char('/') + yyyy, QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(Ultimo_Dia_Mes(QStringLiteral("01/") + mm + QLatin1Char('/') + yyyy),
                                        QStringLiteral("dd/MM/yyyy"));
    if (!inicio.isValid() || !fim.isValid())
        throw ErroExportacaoXML(QStringLiteral("Mês ou ano inválido: %1/%2.").arg(mm, yyyy));

    try {
        // The gap report from the attempts log.
        QList<int> numeros;
        // The ordering is required by Relatorio_NFCe_Ausentes, which compares each number only
        // with the one before it.
        auto log = Abrir_Consulta(QStringLiteral("select distinct(numero_nfce) as nfce from RELACAO_NFCE where data_emissao "
                                                 "between ? and ? order by 1"),
                                  {inicio, fim});
        for (; !log->Eof(); log->Next())
            if (!log->Fields(0).IsNull()) numeros << log->Fields(0).AsInteger();
        const QString relatorio = Relatorio_NFCe_Ausentes(numeros);
        // With no gap, nothing is written or opened and r.relatorio stays empty.
        if (!relatorio.isEmpty()) {
            r.relatorio = Caminho_Programa(QStringLiteral("log_nfces_ausentes.txt"));
            gravar(r.relatorio, relatorio.toUtf8());
            Abrir_Arquivo(r.relatorio);
        }

        // Each document is a file of its own, and the count said is the files that hold them: a
        // number that comes again (two SATs, two computers) never replaces the file of another.
        QSet<QString> gravados;
        for (const TFonteXML &f : kFontes) {
            auto q = Abrir_Consulta(QStringLiteral("select * from %1 where data between ? and ?").arg(QLatin1String(f.tabela)),
                                    {inicio, fim});
            for (; !q->Eof(); q->Next()) {
                const QString numero = QString::number(inteiro(*q, f.numero));
                const bool canc = cancelada(*q, f);
                // A cancelled note contributes its cancellation XML only; if that is empty the row
                // is skipped and its authorised XML is not used instead.
                const QByteArray xml = blob(*q, canc ? "XML_CANCELAMENTO" : "XML");
                if (xml.isEmpty()) continue;
                TArquivoDocumento a;
                // One document that cannot be written ends the whole export, before any zip is
                // made.
                try {
                    a = Gravar_Documento_Fiscal(r.pasta, QLatin1String(canc ? f.prefixoCancelamento : f.prefixoNota) + numero, xml);
                } catch (const ErroArquivoDocumento &e) {
                    throw ErroExportacaoXML(e.mensagem());
                }
                // The set holds the paths returned by the writer, so rows that end in the same
                // file count once and are listed in aoLado at most once.
                if (gravados.contains(a.caminho)) continue;
                gravados.insert(a.caminho);
                if (a.aoLado) r.aoLado << QFileInfo(a.caminho).fileName();
            }
        }
        r.documentos = static_cast<int>(gravados.size());
        contarForaDaExportacao(r, inicio, fim);
    } catch (const ErroBanco &e) {
        throw ErroExportacaoXML(e.mensagem());
    }

    // The archive sits next to the month folder, not inside it, so it is never packed into itself.
    r.arquivoZip = raiz + QLatin1Char('/') + nomeMes + QStringLiteral(".zip");
    // Clearing the old archive first makes the existence test below speak of this run: a file
    // found there afterwards was made by it.
    if (QFile::exists(r.arquivoZip) && !QFile::remove(r.arquivoZip))
        throw ErroExportacaoXML(QStringLiteral("Não foi possível apagar o arquivo anterior %1.").arg(r.arquivoZip));
    Compactar_Pasta_Zip(r.pasta, r.arquivoZip);

    // An empty folder makes no archive: there is nothing to mail.
    if (p.enviarEmail && !QFile::exists(r.arquivoZip)) r.emailSemAnexo = true;
    else if (p.enviarEmail) {
        TEmail email(Configurar_Email());
        email.Limpar();
        const QString titulo = QStringLiteral("XML Mês ") + mm + QLatin1Char('/') + yyyy;
        email.DefinirAssunto(Ler_Ini(Ini_Configuracoes(), kIni_EMAIL_NOME_TITULO));
        // An address without an @ is passed over silently; the first becomes the recipient and the
        // second a copy.
        if (p.email1.contains(QLatin1Char('@'))) email.AdicionarDestinatario(p.email1.trimmed(), p.email1.trimmed());
        if (p.email2.contains(QLatin1Char('@'))) email.AdicionarCopia(p.email2.trimmed(), p.email2.trimmed());
        // The month title serves as sender name and opens the body, while the subject comes from
        // the settings.
        email.Configuracao().nomeRemetente = titulo;
        email.DefinirCorpo(titulo + QLatin1Char(' ') + Variaveis().empresa.var_empresa_fantasia, true);
        email.AnexarArquivo(r.arquivoZip);
        // A failed send throws, but the XML files and the zip are already on disk and stay there.
        if (!email.Enviar()) throw ErroExportacaoXML(email.Erro());
    }
    return r;
}
