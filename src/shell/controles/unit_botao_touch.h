#pragma once
// The large product button of the touch product picker: picture, name, code, price, former
// price and a short information text. Clicking anywhere on it reaches the one handler, with the
// part clicked as sender.

#include <QFrame>

#include <functional>

class QLabel;
class QPlainTextEdit;

class TBotaoTouch : public QFrame {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *sender)>;

    explicit TBotaoTouch(QWidget *parent = nullptr);

    QString ADescricao() const { return FADescricao; }
    void setADescricao(const QString &t);
    QString ACodigo() const { return FACodigo; }
    void setACodigo(const QString &t);
    QString AValor() const { return FAValor; }
    void setAValor(const QString &t);
    QString AValorPromocao() const { return FAValorPromocao; }
    void setAValorPromocao(const QString &t);
    QString AInformacaoProduto() const { return FAInformacaoProduto; }
    void setAInformacaoProduto(const QString &t);
    // The product's picture, copied from a picture control of the caller (not owned).
    QLabel *AEnviarImagem() const { return FAImage_Importada; }
    void setAEnviarImagem(QLabel *p);
    QLabel *AEnviarImagem2() const { return FAImage_Importada2; }
    void setAEnviarImagem2(QLabel *p);
    void set_OnClick(TNotifyEvent h) { FOnClick = std::move(h); }

    // Empties the button for reuse; the stored values stay.
    void Limpar();
    // Raises the click handler with the button as sender.
    void Click();

    // The product picker keeps its own data here.
    QString Hint;

    QLabel *Imagem = nullptr;
    QLabel *Imagem_Valor = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QLabel *LabelX = nullptr;
    QLabel *Label_Codigo = nullptr;
    QLabel *Label_Promocao = nullptr;
    QLabel *Label_Valor = nullptr;

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;

private:
    void copiarImagem(QLabel *origem);

    TNotifyEvent FOnClick;
    QString FADescricao, FACodigo, FAInformacaoProduto, FAValorPromocao, FAValor;
    QLabel *FAImage_Importada = nullptr;
    QLabel *FAImage_Importada2 = nullptr;
};
