#pragma once
// The settings screen's other tools without their windows: the test mail, the scale test with the
// screen's scale settings, and the pizza sizes allowed per pizza category.

#include "shell/inicio/configuracao_fiscal.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The mail settings as typed on the screen.
struct TEmailTela {
    QString empresa, remetente, titulo, smtp, porta, senha;
    bool ssl = false, tls = false;
};

// Stores the eight mail keys at once, then sends a test mail ("Teste de email - " + the trade
// name as the sender's name, the store's e-mail body) to `destino`. "Envio concluído." when it
// went; a failure throws with the server's reason (the keys stay saved).
void Testar_Email(const TEmailTela &tela, const QString &destino);
// The body of the test mail: each line of the stored body followed by "<br>", or the built-in one.
QString Corpo_Email_Teste(const QString &corpoGravado, const QString &fantasia);

// The scale as the screen's lists set it (positions of the model, handshake, parity and stop-bit
// lists; data bits and baud rate as typed; the port). No value when a position is out of range or
// a number is not one.
std::optional<TZARuBAL> Balanca_Da_Tela(int modelo, int handshake, int paridade, int stop, const QString &bits,
                                        const QString &baud, const QString &porta);

// PIZZA_CATEGORIA_TAMANHO: the pairs in the table's order, adding one (a pair may repeat), and
// deleting every row of a pair. Names go as bound values, quotes and all.
std::vector<std::pair<QString, QString>> Categorias_Tamanhos();
void Adicionar_Categoria_Tamanho(const QString &categoria, const QString &tamanho);
void Excluir_Categoria_Tamanho(const QString &categoria, const QString &tamanho);

// Previews the note of an XML file: the consumer receipt through the main window's NFC-e
// component (`nfce`) or the A4 DANFE through its NF-e component. The component is attached to
// the main engine with its preview on and stays so; the engine's list holds only that file's
// notes and the first is printed. Throws when no main window holds the components, when the file
// cannot be read or holds no note.
void Visualizar_XML_Nota(const QString &arquivo, bool nfce);
