#pragma once
// A notice that a timer raises (the computer without internet, the app server out of reach, new
// app orders) comes while the operator may be typing: in a closing, a sale, a register. It must
// not take the keyboard there: the keys typed meanwhile belong to the box they were typed for, as
// the type-ahead rule of the closings keeps them (unit_teclas_adiantadas.h).
//
// Exibir_Sem_Tomar_Teclado shows such a notice, when a window other than the main window is in
// use, over that window without activating it and without modality: the window in use keeps the
// keyboard (should the window system activate the notice anyway, the keyboard goes straight back),
// and the notice's buttons answer the mouse. The notice then lives until it is closed, and is
// deleted then; the call returns at once. With the main window (or nothing) in use there is no box
// to keep: false, nothing is shown, and the caller shows the notice modally as before.

class QDialog;

// Takes `aviso` (a window without parent) when it returns true.
bool Exibir_Sem_Tomar_Teclado(QDialog *aviso);
