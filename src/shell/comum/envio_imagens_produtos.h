#pragma once
// The product-picture upload as the product register sees it: started when the register is
// shown, told to stop when it closes. The thread then makes one last pass and frees itself; the
// application waits for it at the end of the run.

#include <QPointer>
#include <QThread>

class TEnvioImagensProdutos {
public:
    // Starts the upload thread on the local database of DM2 with the company's CNPJ; nothing
    // when the database is not connected. `intervaloMs`: the wait between passes.
    void Iniciar(int intervaloMs = 10000);
    // Asks the running thread to end (one more pass first); it frees itself when it has ended.
    void Terminar();
    // The thread, null once it has ended and freed itself (tests wait on it).
    QThread *Thread() const { return thread_.data(); }
    ~TEnvioImagensProdutos() { Terminar(); }

private:
    QPointer<QThread> thread_;
};
