#pragma once
// The tile of one table on the tables map: a coloured picture with the table number, green for
// an open table, red for a table with no open bill and blue, with the number blinking, for a
// table whose bill was asked. Every blinking tile takes its colour from the clock's seconds, so
// all of them flash in step.

#include <QFrame>
#include <QPixmap>

#include <functional>

class QLabel;
class QTime;
class QTimer;

class TImage_Quenzo : public QFrame {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *sender)>;

    explicit TImage_Quenzo(QWidget *parent = nullptr);
    ~TImage_Quenzo() override;

    QString Numero_Mesa() const { return FANumero; }
    void setNumero_Mesa(const QString &t);
    bool Mesa_Aberta() const { return FAAberta; }
    void setMesa_Aberta(bool v);
    bool Mesa_Fechada() const { return FAFechada; }
    void setMesa_Fechada(bool v);
    bool Pediu_Conta() const { return FADescricao; }
    void setPediu_Conta(bool v);
    bool DispararEvento() const { return FDispararEvento; }
    void setDispararEvento(bool v);

    void setOnClick(TNotifyEvent h);
    void set_OnAlterou_Quantidade(TNotifyEvent h) { FOnAlterou_Quantidade = std::move(h); }

    // The state mark: "1" open, "2" no open bill, "3" bill asked, empty right after creation.
    QString Estado() const;
    // The colour the number is painted in now.
    QColor Cor_Numero() const;
    // The picture shown now: 'g' green, 'r' red, 'b' blue.
    char Imagem_Atual() const { return imagemAtual_; }
    bool Piscando() const;
    // One tick of the blink: the number black on odd seconds, white on even ones.
    void Piscar();
    // The clock every tile's blink reads (the wall clock; a test sets its own).
    static std::function<QTime()> Relogio_Piscar;

    QLabel *Image1 = nullptr;
    QLabel *Label_Codigo = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    void mostrar(char qual);
    void pintarNumero(const QColor &cor);

    TNotifyEvent FOnAlterou_Quantidade;
    TNotifyEvent FOnClick;
    QPixmap img_verde, img_vermelho, img_azul;
    bool FDispararEvento = false;
    bool FADescricao = false;
    bool FAAberta = false;
    bool FAFechada = false;
    QString FANumero;
    char imagemAtual_ = 'r';
};

// The tile picture stored under one of the names vm.dll, vd.dll, az.dll in the program folder
// (PNG pictures under those names); a plain tile of the colour given when the file is missing
// or unreadable, so that the tables map still opens.
QPixmap Carregar_Imagem_Mesa(const QString &arquivo, const QColor &corReserva);
