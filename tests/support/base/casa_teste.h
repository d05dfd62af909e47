#pragma once
// Every test process runs with a home folder of its own: HOME, the XDG folders and Qt's user
// settings (QtProject.conf, where the file dialog keeps its last folder and history) point at a
// new empty temporary folder, removed when the process ends. So no test reads or writes the
// user's own settings, nor one left there by an earlier test program or by the program itself.
// A child process a test starts inherits its parent's folder, as it inherits its environment.

#include <QTemporaryDir>

#include <memory>

class CasaTeste {
public:
    // Called by the tests' main, before the application object is made.
    CasaTeste();
    CasaTeste(const CasaTeste &) = delete;
    CasaTeste &operator=(const CasaTeste &) = delete;

    QString pasta() const;  // the home folder of this process

private:
    std::unique_ptr<QTemporaryDir> dir_;
};
