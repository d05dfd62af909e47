#pragma once
// The typing rule of the amount and quantity entries of the delivery screens: a "." typed becomes
// ",", digits, "," and the editing keys pass, any other character is dropped.

#include <QObject>

class QLineEdit;

class TFiltroValor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Installs the rule on the entry (the filter belongs to it).
    static void Instalar(QLineEdit *campo);

protected:
    bool eventFilter(QObject *alvo, QEvent *e) override;
};
