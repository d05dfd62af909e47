#pragma once
// SIGTERM (a logout, a shutdown, `kill`) and SIGINT end the program as "Encerrar (9)" does, on the
// user-interface thread: the signal only wakes the message loop through a pipe, and the loop
// ends; the main block then closes the database and releases the program folder's lock. The
// embedded database engine installs its own handlers when it loads, so the handlers are
// installed again once the database is open.

#include <QObject>

#include <functional>

class QSocketNotifier;

class TSinaisEncerramento : public QObject {
    Q_OBJECT
public:
    explicit TSinaisEncerramento(std::function<void()> aoEncerrar, QObject *pai = nullptr);
    ~TSinaisEncerramento() override;

    // Installs (again) the handlers of SIGTERM and SIGINT; false when the system refused.
    bool Instalar();
    // A signal arrived (also before the message loop ran).
    static bool Recebido();

private:
    std::function<void()> aoEncerrar_;
    QSocketNotifier *aviso_ = nullptr;
};
