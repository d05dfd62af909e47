#pragma once
// What the program shows while a new store's database is being made, reached from the database
// code without a widget: the screens' layer fills it, the work reports its steps.

#include <QString>

#include <functional>

// The notice of a new database being made. `Mostrar(true)` comes before the file is made and
// `Mostrar(false)` once the start-up that made it has built it whole (schema and first upgrade)
// or failed; `Progresso` between the statements of that work, so the notice keeps being drawn
// while the work holds the user-interface thread. Empty (the default): nothing is shown.
struct TAvisoCriacaoBanco {
    std::function<void(bool)> Mostrar;
    std::function<void()> Progresso;
};
TAvisoCriacaoBanco &Aviso_Criacao_Banco();
// Shows the notice (once; later calls while it is up do nothing).
void Iniciar_Aviso_Criacao_Banco();
// Hides it, when it is up.
void Encerrar_Aviso_Criacao_Banco();
// A step of the work: lets the notice be drawn while it is up.
void Progresso_Criacao_Banco();

// A new database is made without the engine's forced writes: each of its several hundred schema
// statements commits, and with forced writes each commit waits for the disk (tens of seconds on
// a first start instead of one or two). Once the start-up has built it whole, this turns them on
// for good on the database named ("path" or "host/port:path" as the client library takes it),
// so that every later commit is on the disk when it returns. False, with the engine's text in
// `erro`, when the engine refused.
bool Ativar_Gravacao_Forcada(const QString &nomeConexao, const QString &usuario, const QString &senha, QString *erro = nullptr);
