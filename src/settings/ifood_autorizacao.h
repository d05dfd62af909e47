#pragma once
// The iFood authorisation set-up of the settings screen: the store's own (distributed) iFood
// application in two steps, the user code with its confirmation page and the validation of the
// authorization code obtained there, and the program's own (centralized) application by its
// client credentials. Requests go through the program's iFood client (its host, its trust
// settings, the server verified), form-encoded; the tokens go to the settings file and to the
// program-wide iFood variables, where the polling takes them.
//
// INI IFOOD_TIPO is written before the request leaves, so it keeps the new value when the request
// fails. A failed request, an answer that is not JSON and an answer without the values asked for
// change nothing else: tokens that work are never replaced by empty ones.

#include <QString>

struct TResultadoIfood {
    bool ok = false;
    QString mensagem;  // what the operator is told (empty: nothing)
};

// "1 - Solicitar autorização": IFOOD_TIPO "D", the user code asked for with the client id in
// effect, its three values kept, and the confirmation page opened in the system browser (only an
// https address).
TResultadoIfood Solicitar_Autorizacao_Ifood();

// "2 - Validar": the authorization code typed by the merchant exchanged for tokens, with the code
// verifier of the last request; the five authorisation values reloaded from the file.
TResultadoIfood Validar_Autorizacao_Ifood(const QString &codigo);

// "Gerar novo token de acesso": IFOOD_TIPO "C" and a token by the client credentials in effect (the
// built-in pair of the centralized application takes over from the next start).
TResultadoIfood Gerar_Token_Ifood();
