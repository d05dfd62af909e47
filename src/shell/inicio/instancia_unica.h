#pragma once
// One copy of the program per program folder: a lock file in the folder, and a local socket
// through which a second start asks the first one to bring its window to the front.

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

class TInstanciaUnica : public QObject {
    Q_OBJECT
public:
    explicit TInstanciaUnica(const QString &pasta, QObject *pai = nullptr);
    ~TInstanciaUnica() override;

    // True when this process is now the program's only copy for the folder. False when another
    // copy holds it (that copy has been asked to show its window), or when the folder cannot be
    // written or its lock file cannot be made: Erro() then says so in Portuguese.
    bool Adquirir();
    QString Erro() const { return erro_; }

    // Called in the first copy when a second start asks for the window.
    std::function<void()> AoPedirJanela;

    static QString NomeSocket(const QString &pasta);

private:
    void novaConexao();

    QString pasta_;
    QString erro_;
    std::unique_ptr<QLockFile> trava_;
    QLocalServer *servidor_ = nullptr;
};
