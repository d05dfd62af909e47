#pragma once
// A SAT manager bound to the device emulator library: the emulator's state folder (named by the
// environment) with the activation code configured, and the manager's library, folders, callbacks
// and issuer as the start-up leaves them. Needs SAT_EMULADOR, the emulator library's path.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdlib>

#include "sat/device/zaru_sat.h"

namespace sat_teste {

// The activation code configured in the emulator.
inline constexpr const char *kCodigoAtivacao = "Velk4ro#SAT";

// False when the emulator's configuration could not be written.
inline bool Preparar_Emulador(TZARuSAT &sat, const QString &pastaEstado, const QString &pastaPrograma) {
    setenv("VELKARO_SAT_EMULADOR", QFile::encodeName(pastaEstado).constData(), 1);
    QFile cfg(pastaEstado + QStringLiteral("/emulador.cfg"));
    if (!cfg.open(QIODevice::WriteOnly)) return false;
    cfg.write(QByteArray("codigo_ativacao=") + kCodigoAtivacao + "\n");
    cfg.close();
    sat.Modelo = satDinamico_cdecl;
    sat.NomeDLL = QStringLiteral(SAT_EMULADOR);
    sat.PastaPrograma = pastaPrograma;
    sat.OnGetcodigoDeAtivacao = [](QByteArray &c) { c = kCodigoAtivacao; };
    sat.OnGetsignAC = [](QByteArray &c) { c = "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT"; };
    sat.Config.ide_CNPJ = QStringLiteral("11111111111111");
    sat.Config.ide_numeroCaixa = 1;
    sat.Config.emit_CNPJ = QStringLiteral("61099008000141");
    sat.Config.emit_IE = QStringLiteral("111111111111");
    sat.Config.emit_cRegTribISSQN = TdfeRegTribISSQN::RTISSNenhum;
    return true;
}

} // namespace sat_teste
