#pragma once
// The month's fiscal XML files for the accountant: every NFC-e of tables, counter sales, delivery
// orders and order pads, every NF-e, and their cancellations, written from the history tables
// (and nfe) into XML_CONTADOR/XML_mm_yyyy of the program folder, the report of the NFC-e numbers
// missing from the attempts log, the folder packed into XML_mm_yyyy.zip beside it and, when
// asked, the archive mailed to up to two addresses.

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

struct TPedidoExportacaoXML {
    int mes = 1;
    int ano = 2000;
    bool enviarEmail = false;
    QString email1, email2;
};

struct TResultadoExportacaoXML {
    QString pasta;       // the month folder
    QString arquivoZip;  // the archive
    QString relatorio;   // the gap report written, empty when there was no gap
    int documentos = 0;  // files written by this run (notes and cancellations), each document once
    // Files of documents whose name (the number) another document already held, e.g. a second
    // SAT numbering from 1: kept beside it with the access key in the name.
    QStringList aoLado;
    // What the month holds that this run could not write, and why:
    int diaAberto = 0;             // authorised notes (or cancellations) of the business day still open
    int contingencia = 0;          // notes of the open day issued offline and not yet sent
    int contingenciaAnterior = 0;  // notes of closed days issued offline and never sent
    bool emailSemAnexo = false;    // the e-mail was asked, but no archive was made to attach: not sent
};

// A step that failed; the message is the operator's. Files written before it stay.
class ErroExportacaoXML : public std::runtime_error {
public:
    explicit ErroExportacaoXML(const QString &m) : std::runtime_error(m.toStdString()), mensagem(m) {}
    QString mensagem;
};

// The gap report of the month's numbers, in ascending order: "NFC-e ausente: " and, for each gap,
// its missing numbers each followed by ",", the groups separated by an empty line, CR LF line
// ends. Empty when nothing is missing.
QString Relatorio_NFCe_Ausentes(const QList<int> &numeros);

// Packs the files of `pasta` (not its sub-folders) into `arquivoZip` under their bare names,
// deflated. Throws ErroExportacaoXML.
void Compactar_Pasta_Zip(const QString &pasta, const QString &arquivoZip);

// The end message: how many files were written and where, and what the month holds that was left
// out, with the reason and the way on. "Operação concluída com êxito." only when files were written.
QString Mensagem_Exportacao_XML(const TResultadoExportacaoXML &r, int mes, int ano);
// Whether the end message is only good news (files written, nothing left out).
bool Exportacao_XML_Completa(const TResultadoExportacaoXML &r);

// Runs the export; the gap report, when there is one, is opened with the desktop's program.
// Throws ErroExportacaoXML.
TResultadoExportacaoXML Exportar_XML_Mes(const TPedidoExportacaoXML &pedido);
