#pragma once
// Mailing an NF-e to its customer: the XML and the A4 DANFE's PDF, with the store's body text,
// through the workstation's mail settings (Configurar_Email) on the main window's NF-e engine.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class NotaFiscal;

// The body's lines (HTML): parametros.CORPO_EMAIL split into its lines, each followed by "<br>";
// when the column is null, the program's own greeting signed with the trade name. A body that is
// blank gives no line.
QStringList Corpo_Email_Nfe();

// Asks the operator the recipient's address, starting from the customer's stored one; nothing
// when the operator gave up.
using TPedirEmail = std::function<std::optional<QString>(const QString &padrao)>;

// Mails `nota` (held by the main window's first engine, with the A4 DANFE bound to it) to the
// customer whose CPF, else CNPJ, is `documento`. Only with the setting EMAIL_ENVIAR_NFE_CLIENTE
// on and an address holding "@"; the store's own address (email_da_empresa) gets a copy.
// Returns whether a mail went out; a failure of the mail raises the engine's exception.
bool Enviar_NFe_Email(NotaFiscal &nota, const QString &documento, const QString &numero, const TPedirEmail &pedir);
