#include "shell/inicio/unit_tela_servidor.h"

#include "shell/comum/dialogos.h"
#include "shell/inicio/rede_estacao.h"
#include "shell/comum/variaveis_globais.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
class RotuloClicavel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> aoClicar;

protected:
    void mousePressEvent(QMouseEvent *) override {
        if (aoClicar) aoClicar();
    }
};
} // namespace

Tform_tela_servidor::Tform_tela_servidor(TArmazemMovimento &armazem, QWidget *pai) : QDialog(pai), armazem_(armazem) {
    setObjectName(QStringLiteral("form_tela_servidor"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(522, 317);
    setStyleSheet(QStringLiteral("QDialog{background:white;border:1px solid #888;} QLabel,QRadioButton{color:#222;}"));
    auto *titulo = new QLabel(QStringLiteral("Configuração de Rede "), this);
    titulo->setGeometry(0, 0, 522, 50);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("background:#7b1f1f;color:white;font:bold 16pt 'Liberation Sans';"));
    // The first choice's caption is longer than the window: it wraps in a label beside the button.
    op_servidor = new QRadioButton(this);
    op_servidor->setGeometry(24, 80, 24, 50);
    auto *rotulo = new RotuloClicavel(
        QStringLiteral("Programa irá rodar apenas neste computador ou este computador será utilizado como servidor "), this);
    rotulo->setGeometry(48, 80, 450, 50);
    rotulo->setWordWrap(true);
    rotulo->setStyleSheet(QStringLiteral("font:10pt 'Liberation Sans';"));
    rotulo->aoClicar = [this] { op_servidor->setChecked(true); };
    op_servidor->setAccessibleName(rotulo->text());
    op_estacao = new QRadioButton(QStringLiteral("Este computador será utilizado como estação de rede"), this);
    op_estacao->setGeometry(24, 150, 480, 40);
    op_estacao->setStyleSheet(QStringLiteral("font:10pt 'Liberation Sans';"));
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    bt_confirmar->setGeometry(120, 240, 130, 45);
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bt_cancelar->setGeometry(272, 240, 130, 45);
    connect(bt_confirmar, &QPushButton::clicked, this, &Tform_tela_servidor::bt_confirmarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    PerguntarIp = [this] {
        bool ok = false;
        const QString ip = QInputDialog::getText(this, QStringLiteral("ATENÇÃO"), QStringLiteral("Informe o ip do servidor:"),
                                                 QLineEdit::Normal, QStringLiteral("127.0.0.1"), &ok);
        return ok ? ip : QStringLiteral("127.0.0.1");
    };
    Variaveis().principal.Rede_Em_Configuracao = 1;
}

Tform_tela_servidor::~Tform_tela_servidor() { Variaveis().principal.Rede_Em_Configuracao = 0; }

void Tform_tela_servidor::showEvent(QShowEvent *e) {
    if (Variaveis().principal.Papel_Rede == QLatin1String("1")) op_servidor->setChecked(true);
    else op_estacao->setChecked(true);
    QDialog::showEvent(e);
}

void Tform_tela_servidor::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_F4) return;
    QDialog::keyPressEvent(e);
}

void Tform_tela_servidor::bt_confirmarClick() {
    TVarPrincipal &p = Variaveis().principal;
    const bool ok = op_servidor->isChecked() ? Registrar_Servidor(armazem_) : Registrar_Estacao(armazem_, PerguntarIp());
    if (!ok) return;
    if (p.Rede_Pelo_Menu == 1) {
        dialogos().informacao(QStringLiteral("Necessário reiniciar o programa."));
        p.Programa_Ativo = 0;
        QApplication::quit();
        reject();
        return;
    }
    accept();
}
