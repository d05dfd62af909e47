#pragma once
// Files of the program folder settled before anything opens them: the restore left waiting by
// the cloud restore (marker start_restore.bin, files in Backup/), the old file names, and the
// pinned database path.

#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

class TIniFile;

struct TResultadoRestauracao {
    bool pendente = false;     // the marker was there
    bool restaurado = false;   // the three files were swapped in
    QStringList ausentes;      // backup files that were missing (nothing swapped then)
    QStringList guardados;     // names the previous files were kept under
    QString mensagem;          // what the operator must be told; empty when all went well
    // Through the server, other workstations held the database: nothing was swapped and the
    // marker stays, so the next start tries again.
    bool estacoesConectadas = false;
};

// When start_restore.bin exists: moves banco.fdb, endereco.ini and ini_configuracoes.ini aside
// (banco_<hhmmss>.fdb, endereco_<hhmmss>.ini, velkarofood_<hhmmss>.ini) and copies the ones of
// Backup/ in their place, then deletes the marker. A backup lacking any of the three files swaps
// nothing, so the program keeps its database; a copy that fails puts the previous file back.
// `agora` gives the time of each file's name (the current time when empty).
// A database that the settings open through the Firebird server of this computer is swapped by
// the server (troca_banco_servidor.h); while other workstations are attached to it, `tentarDeNovo`
// is asked (with the question naming them) whether to try again, and without a yes nothing is
// swapped.
TResultadoRestauracao Restaurar_Backup_Pendente(QTime (*agora)() = nullptr,
                                                const std::function<bool(const QString &)> &tentarDeNovo = {});

// velkarofood.ini → ini_configuracoes.ini, velkarofood.fdb → banco.fdb, when the new name is free.
void Mover_Nomes_Antigos();

// The database path of this installation: banco.fdb of the program folder, written to
// caminho_banco at every start whatever the key held.
QString Caminho_Banco_Fixo();
void Fixar_Caminho_Banco(TIniFile &ini);
