#pragma once
// What the program shows while a new store's database is being made, reached from the database
// code without a widget: the screens' layer fills it, the work reports its steps.

#include <QString>

#include <functional>

// The notice of a new database being made. `Mostrar(true)` comes before the file is made and
// `Mostrar(false)` once the start-up that made it has built it whole (schema and first upgrade)
// or failed; `Progresso` between the statements of that work, so the notice keeps being drawn
// while the work holds the user-interface thread; `Texto` what it says from then on (drawn at once
// when it is up). Empty (the default): nothing is shown.
struct TAvisoCriacaoBanco {
    std::function<void(bool)> Mostrar;
    std::function<void()> Progresso;
    std::function<void(const QString &)> Texto;
};
TAvisoCriacaoBanco &Aviso_Criacao_Banco();
// Shows the notice (once; later calls while it is up do nothing).
void Iniciar_Aviso_Criacao_Banco();
// Hides it, when it is up.
void Encerrar_Aviso_Criacao_Banco();
// A step of the work: lets the notice be drawn while it is up.
void Progresso_Criacao_Banco();
// A long step of the work on a database that already exists (a schema upgrade that sums the
// history): the same notice, saying what is being done, up and drawn before the step begins. The
// start-up hides it with Encerrar_Aviso_Criacao_Banco once the upgrade is over.
void Avisar_Etapa_Banco(const QString &texto);

// A new database is made without the engine's forced writes: each of its several hundred schema
// statements commits, and with forced writes each commit waits for the disk (tens of seconds on
// a first start instead of a few). Criar_Banco_Completo turns them on once the base schema is
// in; the start-up that made the database turns them off again for the first schema upgrade and
// on when it is done. This sets them on the database named ("path" or "host/port:path" as the
// client library takes it). False, with the engine's text in `erro`, when the engine refused.
bool Definir_Gravacao_Forcada(const QString &nomeConexao, const QString &usuario, const QString &senha, bool ligada,
                              QString *erro = nullptr);
// True when this run made (Criar_Banco_Completo) the database of that name.
bool Banco_Criado_Nesta_Execucao(const QString &nomeConexao);
void Marcar_Banco_Criado(const QString &nomeConexao);
