#pragma once
// A fiscal document's file is never written over by another document. Two SATs (or two
// computers) number their documents each from 1, so a name made of the number alone comes again
// for a different document: the one already stored keeps its name, and the new one is kept
// beside it, its access key after the number (NFCE_1.xml, NFCE_1_35261211111111111111599000040190000010000011.xml).
// The same document written again (an export run twice) lands on the file that already holds it.

#include <QByteArray>
#include <QString>

#include <stdexcept>

// A document's file that could not be written or read; what() is the operator's message.
class ErroArquivoDocumento : public std::runtime_error {
public:
    explicit ErroArquivoDocumento(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString &mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

struct TArquivoDocumento {
    QString caminho;     // the file that holds the document now
    bool aoLado = false; // the name asked for held another document: kept beside it
};

// The 44 digits of the document's access key as its XML carries them (the Id of infCFe or
// infNFe, or the key an event or a cancellation names); empty when none is found.
QString Chave_Acesso_Do_Xml(const QByteArray &xml);

// Writes `xml` as `pasta`/`nome`.xml, or beside it as above; `nome` without the extension.
// Throws ErroArquivoDocumento when the file cannot be written.
TArquivoDocumento Gravar_Documento_Fiscal(const QString &pasta, const QString &nome, const QByteArray &xml);
