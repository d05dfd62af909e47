#pragma once
// One weight read from the scale: the request the model expects, its answer within the time-out,
// the weight handed to the scale's weight event (Registrar_Peso_Balanca), which keeps it in
// Variaveis().dispositivos.Peso_Balanca. The order pad, the counter and the tables map read it
// with Ctrl+B; the settings screen's scale test reads it with Mostrar_Peso set.
//
// The port is a serial device ("COM1".."COM4" stand for /dev/ttyS0../dev/ttyS3; any other text
// is the device's path, /dev/ttyUSB0 for instance) or a network address "TCP:host:port".
//
// Models spoken: balFilizola, balToledo and balGenerica, which share one exchange: the program
// sends ENQ (05h), the scale answers STX (02h), five digits with the weight in grams, ETX (03h).
// An answer of letters in place of the digits (I unstable, N negative, S overload) is no weight.

#include "shell/inicio/configuracao_fiscal.h"

#include <QByteArray>
#include <QString>

#include <optional>

inline constexpr int kTempoBalancaMs = 2000;

// The weight in kilograms of one answer of `modelo` (position in Modelos_Balanca()); nothing when
// the model is not spoken or the answer holds no complete weight.
std::optional<double> Interpretar_Peso_Balanca(int modelo, const QByteArray &resposta);

// True when the model is one the read speaks.
bool Modelo_Balanca_Suportado(int modelo);

// Reads one weight from `balanca`. With a weight in time: Registrar_Peso_Balanca and true. With no
// model ("balNenhum"), a model not spoken, a port that does not open, no answer within `tempoMs`
// or an answer that is no weight: false, and nothing changes.
bool Ler_Peso_Balanca(const TZARuBAL &balanca, int tempoMs = kTempoBalancaMs);

// The same with the scale of the settings file (BALANCA, PORTA_BALANCA and the serial settings,
// read at each call).
bool Ler_Peso_Balanca_Configurada(int tempoMs = kTempoBalancaMs);

// True when the settings file names a scale model (BALANCA other than position 0).
bool Balanca_Configurada();
