/*
 * Holds the single progress window behind a QPointer, which becomes null when the window is
 * deleted. After Liberar_Form_Progresso the next Criar_Form_Progresso therefore builds a new one,
 * and releasing twice only deletes a null pointer.
 */
#include "floor/unit_progresso.h"

#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
QPointer<Tform_progresso> g_progresso;
}

Tform_progresso::Tform_progresso(QWidget *pai) : QDialog(pai, Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("form_progresso"));
    setFixedSize(439, 33);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    l->addWidget(ProgressBar1);
}

Tform_progresso *Form_Progresso() { return g_progresso; }

Tform_progresso *Criar_Form_Progresso() {
    if (!g_progresso) g_progresso = new Tform_progresso();
    return g_progresso;
}

void Liberar_Form_Progresso() { delete g_progresso.data(); }
