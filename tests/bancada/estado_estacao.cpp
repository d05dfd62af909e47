/*
 * Gives the steps and the held saves their Portuguese names, and maps a small file of the run
 * folder so that two processes work on the same TBlocoEstado. The constructor opens or creates the
 * file, grows it to the block's size when it is shorter, maps it shared and keeps the pointer that
 * the header's accessors go through. A failure on that way leaves the pointer null, so valido()
 * must be asked before the block is used.
 */
#include "bancada/estado_estacao.h"

#include <QFile>

#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

QString Nome_Fase(TFaseEstacao fase) {
    switch (fase) {
    case TFaseEstacao::Iniciando: return QStringLiteral("início");
    case TFaseEstacao::Ociosa: return QStringLiteral("entre operações");
    case TFaseEstacao::Lancamento: return QStringLiteral("lançamento");
    case TFaseEstacao::Impressao: return QStringLiteral("impressão");
    case TFaseEstacao::Limpeza: return QStringLiteral("limpeza da tentativa");
    case TFaseEstacao::Tela: return QStringLiteral("tela de fechamento");
    case TFaseEstacao::Pagamento: return QStringLiteral("pagamento");
    case TFaseEstacao::Fechamento: return QStringLiteral("fechamento");
    case TFaseEstacao::Replay: return QStringLiteral("nuvem");
    case TFaseEstacao::Retida: return QStringLiteral("retida numa gravação");
    case TFaseEstacao::Piscando: return QStringLiteral("parada enquanto a rede pisca");
    case TFaseEstacao::Pausada: return QStringLiteral("pausada");
    case TFaseEstacao::Encerrada: return QStringLiteral("encerrada");
    }
    return QStringLiteral("?");
}

QString Nome_Save_Retido(TSaveRetido s) {
    switch (s) {
    case TSaveRetido::Nenhum: return QStringLiteral("tela de fechamento");
    case TSaveRetido::Lancamento: return QStringLiteral("lançamento");
    case TSaveRetido::Fechamento: return QStringLiteral("fechamento");
    case TSaveRetido::Impressao: return QStringLiteral("impressão");
    }
    return QStringLiteral("?");
}

TEstadoCompartilhado::TEstadoCompartilhado(const QString &arquivo) {
    const QByteArray caminho = QFile::encodeName(arquivo);
    const int fd = ::open(caminho.constData(), O_RDWR | O_CREAT, 0600);
    if (fd < 0) return;
    const off_t tamanho = static_cast<off_t>(sizeof(TBlocoEstado));
    struct stat st {};
    // A file shorter than the block counts as new. A later opener finds the full size and must not
    // construct over it, or it would zero an order or a step already written.
    const bool novo = ::fstat(fd, &st) == 0 && st.st_size < tamanho;
    if (novo && ::ftruncate(fd, tamanho) != 0) {
        ::close(fd);
        return;
    }
    // The mapping outlives the descriptor, which can be closed at once whether or not mmap worked.
    void *m = ::mmap(nullptr, sizeof(TBlocoEstado), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (m == MAP_FAILED) return;
    // A new file reads as zeros, which is every field's starting value; the atomics are only
    // constructed over them once, by whoever made the file.
    bloco_ = novo ? new (m) TBlocoEstado{} : static_cast<TBlocoEstado *>(m);
}

TEstadoCompartilhado::~TEstadoCompartilhado() {
    if (bloco_) ::munmap(bloco_, sizeof(TBlocoEstado));
}
