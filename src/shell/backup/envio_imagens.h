#pragma once
// The picture upload thread: while the food product register is open, every 10 seconds, the
// pictures of the products flagged with processar = 1 go to the FTP server of the settings as
// /www/img_cardapio/<CNPJ digits>_<code>.bmp for the online menu, and the flags are cleared. The
// thread works on a database connection and an FTP connection of its own, so it never shares
// the user-interface thread's transaction.

#include "shell/backup/cliente_ftp.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

class TBancoLocal;
class TConexaoSql;

// One pass over the flagged products: uploads the picture of each (pasta_imagens/<code>.bmp,
// when the file exists) and clears its flag; a product whose upload failed keeps its flag and
// the pass stops there. Codes that are not plain file names are never used as paths: their
// flag is cleared without upload. Returns false when the pass stopped on an error (in `erro`).
bool Enviar_Imagens_Marcadas(TConexaoSql &banco, TClienteFtp &ftp, const QString &cnpj, QString &erro);

class TMyThread : public QThread {
    Q_OBJECT
public:
    // Reads the settings (ftp_endereco_*, pasta_imagens) at each start. `cnpj`: the company's.
    TMyThread(const TBancoLocal &banco, const QString &cnpj, QObject *parent = nullptr);
    ~TMyThread() override;

    // Asks the thread to end: it makes one last pass and ends.
    void Terminar();
    // Milliseconds between passes (10 seconds).
    int Intervalo = 10000;
    // Why the thread ended early, if it did.
    QString Erro() const;

protected:
    void run() override;

private:
    QString nomeBanco_;
    QString cnpj_;
    mutable QMutex mutex_;
    QWaitCondition acordar_;
    bool terminar_ = false;
    QString erro_;
};
