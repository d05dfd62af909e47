#include "shell/controles/unit_image_quenzo.h"

#include "shell/comum/pasta_programa.h"

#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTime>
#include <QTimer>

QPixmap Carregar_Imagem_Mesa(const QString &arquivo, const QColor &corReserva) {
    QImage imagem;
    QFile f(Caminho_Programa(arquivo));
    if (f.open(QIODevice::ReadOnly)) imagem.loadFromData(f.readAll(), "PNG");
    if (imagem.isNull()) {
        QPixmap liso(57, 25);
        liso.fill(corReserva);
        return liso;
    }
    return QPixmap::fromImage(imagem);
}

TImage_Quenzo::TImage_Quenzo(QWidget *parent) : QFrame(parent) {
    resize(57, 25);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    setPalette(p);

    img_vermelho = Carregar_Imagem_Mesa(QStringLiteral("vm.dll"), QColor(200, 30, 30));
    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, width(), height());
    Image1->setScaledContents(true);
    Image1->setPixmap(img_vermelho);
    img_verde = Carregar_Imagem_Mesa(QStringLiteral("vd.dll"), QColor(30, 150, 50));
    img_azul = Carregar_Imagem_Mesa(QStringLiteral("az.dll"), QColor(30, 60, 200));

    Timer1 = new QTimer(this);
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &TImage_Quenzo::Piscar);

    Label_Codigo = new QLabel(this);
    Label_Codigo->setGeometry(3, 3, width() - 6, height() - 6);
    Label_Codigo->setAlignment(Qt::AlignCenter);
    QFont fonte(QStringLiteral("Tahoma"), 12);
    fonte.setBold(true);
    Label_Codigo->setFont(fonte);
    Label_Codigo->setAttribute(Qt::WA_TranslucentBackground);
    pintarNumero(Qt::white);
    Label_Codigo->raise();
    Image1->installEventFilter(this);
    Label_Codigo->installEventFilter(this);
    raise();
}

TImage_Quenzo::~TImage_Quenzo() = default;

void TImage_Quenzo::setNumero_Mesa(const QString &t) {
    FANumero = t;
    Label_Codigo->setText(t);
}

void TImage_Quenzo::setPediu_Conta(bool v) {
    FADescricao = v;
    if (v) {
        mostrar('b');
        Timer1->start();
    } else {
        Timer1->stop();
        mostrar('g');
        pintarNumero(Qt::black);
    }
    Image1->setProperty("Hint", QStringLiteral("3"));
}

void TImage_Quenzo::setMesa_Aberta(bool v) {
    FAAberta = v;
    Timer1->stop();
    if (Estado() != QLatin1String("1")) {
        Image1->setProperty("Hint", QStringLiteral("1"));
        mostrar('g');
        pintarNumero(Qt::black);
    }
}

void TImage_Quenzo::setMesa_Fechada(bool v) {
    FAFechada = v;
    Timer1->stop();
    if (Estado() != QLatin1String("2")) {
        Image1->setProperty("Hint", QStringLiteral("2"));
        mostrar('r');
        pintarNumero(Qt::white);
    }
}

void TImage_Quenzo::setDispararEvento(bool v) {
    FDispararEvento = v;
    if (FOnAlterou_Quantidade) FOnAlterou_Quantidade(this);
}

void TImage_Quenzo::setOnClick(TNotifyEvent h) { FOnClick = std::move(h); }

QString TImage_Quenzo::Estado() const { return Image1->property("Hint").toString(); }

QColor TImage_Quenzo::Cor_Numero() const { return Label_Codigo->palette().color(QPalette::WindowText); }

bool TImage_Quenzo::Piscando() const { return Timer1->isActive(); }

std::function<QTime()> TImage_Quenzo::Relogio_Piscar = [] { return QTime::currentTime(); };

void TImage_Quenzo::Piscar() { pintarNumero(Relogio_Piscar().second() % 2 ? Qt::black : Qt::white); }

void TImage_Quenzo::mostrar(char qual) {
    imagemAtual_ = qual;
    Image1->setPixmap(qual == 'g' ? img_verde : qual == 'b' ? img_azul : img_vermelho);
}

void TImage_Quenzo::pintarNumero(const QColor &cor) {
    QPalette p = Label_Codigo->palette();
    if (p.color(QPalette::WindowText) == cor) return;
    p.setColor(QPalette::WindowText, cor);
    Label_Codigo->setPalette(p);
}

bool TImage_Quenzo::eventFilter(QObject *alvo, QEvent *evento) {
    if ((alvo == Image1 || alvo == Label_Codigo) && evento->type() == QEvent::MouseButtonRelease) {
        auto *m = static_cast<QMouseEvent *>(evento);
        if (m->button() == Qt::LeftButton && FOnClick) {
            FOnClick(alvo);
            return true;
        }
    }
    return QFrame::eventFilter(alvo, evento);
}
