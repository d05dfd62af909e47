#pragma once
// Small pieces shared by the finance screens.

#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

// A command button of a finance screen: no default-button behaviour (Enter moves between the
// fields) and, with `semFoco`, never taking the focus from the field being typed.
QPushButton *Botao_Financeiro(QWidget *pai, const QString &nome, const QString &texto, const QRect &area, bool semFoco = true);

// The original grids' widths were given in twips.
constexpr int Twips_Para_Pixels(int twips) { return twips / 15; }
