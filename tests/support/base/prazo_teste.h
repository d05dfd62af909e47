#pragma once
// How long a test waits for what it expects (a window, a signal, a row, a child process, a
// server's answer) before it gives up: far above the slowest run seen on a machine whose CPUs
// are all busy, so that only a thing that never comes makes a test fail. Waiting is always for
// the thing itself; this is only the bound.
constexpr int kPrazoTeste = 180000;
