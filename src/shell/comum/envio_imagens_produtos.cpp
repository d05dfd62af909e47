#include "shell/comum/envio_imagens_produtos.h"

#include "shell/backup/envio_imagens.h"
#include "shell/banco/dm2.h"
#include "shell/comum/variaveis_globais.h"

#include <QCoreApplication>

void TEnvioImagensProdutos::Iniciar(int intervaloMs) {
    Terminar();
    if (!DM2 || !DM2->banco.Connected()) return;
    // Owned by the application so that a thread still on its last pass is waited for at exit.
    auto *t = new TMyThread(DM2->banco, Variaveis().empresa.var_empresa_CNPJ, QCoreApplication::instance());
    t->Intervalo = intervaloMs;
    QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
    thread_ = t;
    t->start();
}

void TEnvioImagensProdutos::Terminar() {
    if (auto *t = qobject_cast<TMyThread *>(thread_.data())) t->Terminar();
}
