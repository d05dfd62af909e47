#pragma once
// The grids whose cells take typing (a flavour's price per size, a code edited in place), on every
// window: the shell's rule of the boxes, cell by cell, as in a spreadsheet. Tab hands what is typed
// in the open cell to the cell and goes along the row to the next cell that takes typing, on to the
// next row, never stopping on a cell that only shows a value (a size's name), where what is typed
// next would be dropped; Shift+Tab goes back the same way. Tab past the last such cell and
// Shift+Tab before the first leave the grid for the neighbouring box (Caixa_Vizinha). Enter hands
// the cell over and goes down to the next row's cell of the same column that takes typing, so that
// a column of prices is typed with Enter; from a cell that takes no typing it goes on as Tab does.
// Enter on the column's last such cell leaves the grid for the next box that takes typing, never
// staying where the next keys would overwrite the cell. The cell reached is current, with no
// editor open: what is typed replaces its value.
//
// The keys are the shell's entry filter's (unit_selecao_caixas), so no window asks for them. A save
// calls Confirmar_Celulas_Abertas first, so that it takes what is typed in a cell still open.

class QAbstractItemView;
class QKeyEvent;
class QModelIndex;
class QObject;
class QWidget;

// Whether the operator can type into the grid's cell: editable, enabled and shown.
bool Celula_Aceita_Digitacao(const QAbstractItemView *grade, const QModelIndex &celula);

// Whether the rule holds for the grid: a table grid, enabled, that opens an editor on some trigger
// and has a cell that takes typing.
bool Grade_Editavel(const QAbstractItemView *grade);

// The cell after (`proxima`) or before `de`, in the order the grid shows them, row after row, that
// takes typing; invalid when there is none. An invalid `de` stands before the first cell (or, going
// back, after the last).
QModelIndex Celula_Vizinha(const QAbstractItemView *grade, const QModelIndex &de, bool proxima);

// The cell of `de`'s column in the rows below it, in the order the grid shows them, that takes
// typing; invalid when there is none.
QModelIndex Celula_Abaixo(const QAbstractItemView *grade, const QModelIndex &de);

// What is typed in the grid's open cell (its editor holds the window's focus) goes into the cell,
// and the editor closes; false when no cell was open.
bool Confirmar_Celula_Aberta(QAbstractItemView *grade);

// The same for every grid of the window (or the grid given): a save calls it before it reads a
// grid, so it takes what is typed in a cell still open.
void Confirmar_Celulas_Abertas(QWidget *janela);

// The rule's keys, run by the shell's entry filter before the key reaches the focused widget (an
// editable grid or its open cell's editor): true when the key was taken.
bool Tecla_Na_Grade_Editavel(QObject *alvo, QKeyEvent *tecla);
