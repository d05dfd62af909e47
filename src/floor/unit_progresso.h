#pragma once
// The shared progress window: one bar on a small borderless window (439 × 33), created once with
// the tables map; the map sets its range, long jobs of the floor move it.

#include <QDialog>

class QProgressBar;

class Tform_progresso : public QDialog {
    Q_OBJECT
public:
    explicit Tform_progresso(QWidget *pai = nullptr);
    QProgressBar *ProgressBar1 = nullptr;
};

// The one window; null before the tables map is first created.
Tform_progresso *Form_Progresso();
// Made on first call, then the same one.
Tform_progresso *Criar_Form_Progresso();
void Liberar_Form_Progresso();
