#pragma once
// Reading one member of a JSON answer as text, as the iFood code and the settings screen need it.

#include <QJsonValue>
#include <QString>

// The member at `caminho` of the JSON text: names separated by dots, a number picking an array
// element ("0.operations.0.state"). A text member gives its text, a number its shortest decimal
// form, true/false as words, an object or array its compact JSON. A missing member, a null, an
// empty path step or a text that is not JSON give `padrao`.
QString Valor_JSON(const QString &json, const QString &caminho, const QString &padrao = {});
// The same on a value already read, for a reader that takes many members of one answer.
QString Valor_JSON(const QJsonValue &raiz, const QString &caminho, const QString &padrao = {});
// The value at `caminho` itself (undefined when missing), by the same path rules.
QJsonValue No_JSON(const QJsonValue &raiz, const QString &caminho);
