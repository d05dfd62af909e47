#pragma once
// The floor's timers. They run on Qt timers, or, when a manual clock is installed (tests), on
// that clock alone: its time moves only when told, and every timer due fires in time order, so a
// test sees the 14.4 s recolouring without waiting for it.

#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

class TTemporizador : public QObject {
    Q_OBJECT
public:
    explicit TTemporizador(int intervaloMs, bool ativo, QObject *pai = nullptr);
    ~TTemporizador() override;

    int Interval() const { return intervalo_; }
    void SetInterval(int ms);
    bool Enabled() const { return ativo_; }
    void SetEnabled(bool ativo);

    std::function<void()> OnTimer;

    // Manual clock: the time of its next tick.
    qint64 proximo() const { return proximo_; }
    void disparar();

private:
    void armar();
    int intervalo_;
    bool ativo_;
    qint64 proximo_ = 0;
    QTimer timer_;
};

// The manual clock. While one exists every TTemporizador runs on it.
class TRelogioManual {
public:
    TRelogioManual();
    ~TRelogioManual();
    TRelogioManual(const TRelogioManual &) = delete;
    TRelogioManual &operator=(const TRelogioManual &) = delete;

    static TRelogioManual *Atual();
    qint64 agora() const { return agora_; }
    // Moves the time on, firing every tick that falls due, in order.
    void Avancar(qint64 ms);

    void inscrever(TTemporizador *t);
    void retirar(TTemporizador *t);

private:
    qint64 agora_ = 0;
    std::vector<TTemporizador *> timers_;
};
