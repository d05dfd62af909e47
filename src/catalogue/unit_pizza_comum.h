#pragma once
// Pieces the pizza register windows build alike: the title bar, captions, boxes and the row of
// "Novo (F2)", "Gravar (F3)", "Procurar (F4)", "Excluir (F5)" and "Fechar" buttons.

#include "catalogue/unit_cadastro.h"
#include "shell/principal/politica_excecoes.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace pizza_tela {

inline void preparar(TFormCadastro &f, const char *nome, const QString &titulo, int largura, int altura) {
    f.setObjectName(QLatin1String(nome));
    f.setFixedSize(largura, altura);
    f.setWindowTitle(titulo);
    f.setStyleSheet(QStringLiteral("QDialog{background:white;border:1px solid #777;}"
                                   "QLabel,QCheckBox,QRadioButton{font:10pt 'Liberation Sans';color:#222;}"
                                   "QLineEdit,QComboBox,QPlainTextEdit{font:11pt 'Liberation Sans';border:1px solid #aaa;padding:2px;}"
                                   "QPushButton{font:bold 10pt 'Liberation Sans';}"));
    auto *t = new QLabel(titulo, &f);
    t->setGeometry(0, 0, largura, 40);
    t->setAlignment(Qt::AlignCenter);
    t->setStyleSheet(QStringLiteral("background:#7b1f1f;color:white;font:bold 14pt 'Liberation Sans';"));
}

inline QLabel *rotulo(QWidget *pai, const QString &t, int x, int y, int w = 200) {
    auto *l = new QLabel(t, pai);
    l->setGeometry(x, y, w, 20);
    return l;
}

inline QLineEdit *caixa(QWidget *pai, const char *nome, int x, int y, int w) {
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setGeometry(x, y, w, 30);
    return e;
}

// A free-text box with the registered names as choices.
inline QComboBox *lista(QWidget *pai, const char *nome, int x, int y, int w, bool editavel) {
    auto *c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->setEditable(editavel);
    if (editavel) c->setInsertPolicy(QComboBox::NoInsert);
    c->setGeometry(x, y, w, 30);
    return c;
}

// "Pausar venda?" with its "Sim" and "Não" choices, the caption at (x, y).
inline void pausar_venda(QWidget *pai, int x, int y, QRadioButton *&sim, QRadioButton *&nao) {
    rotulo(pai, QStringLiteral("Pausar venda?"), x, y + 2, 110);
    auto *grupo = new QButtonGroup(pai);
    sim = new QRadioButton(QStringLiteral("Sim"), pai);
    sim->setGeometry(x + 110, y, 60, 24);
    nao = new QRadioButton(QStringLiteral("Não"), pai);
    nao->setGeometry(x + 170, y, 60, 24);
    grupo->addButton(sim);
    grupo->addButton(nao);
}

// The button row at the bottom: a button for each handler given (null leaves it out), each run
// under the exception policy, plus "Fechar".
struct Botoes {
    QPushButton *novo = nullptr, *gravar = nullptr, *procurar = nullptr, *excluir = nullptr, *fechar = nullptr;
};

template <class F>
Botoes botoes(F &f, void (F::*novo)(), void (F::*gravar)(), void (F::*procurar)(), void (F::*excluir)()) {
    Botoes b;
    int x = 16;
    const int y = f.height() - 60;
    auto botao = [&](const char *t, void (F::*acao)()) -> QPushButton * {
        if (!acao) return nullptr;
        auto *p = new QPushButton(QString::fromUtf8(t), &f);
        p->setGeometry(x, y, 120, 44);
        x += 128;
        QObject::connect(p, &QPushButton::clicked, &f, [&f, acao] { Proteger([&f, acao] { (f.*acao)(); }); });
        return p;
    };
    b.novo = botao("Novo (F2)", novo);
    b.gravar = botao("Gravar (F3)", gravar);
    b.procurar = botao("Procurar (F4)", procurar);
    b.excluir = botao("Excluir (F5)", excluir);
    b.fechar = new QPushButton(QStringLiteral("Fechar"), &f);
    b.fechar->setGeometry(x, y, 120, 44);
    f.Definir_Botoes(b.novo, b.gravar, b.procurar, b.excluir);
    QObject::connect(b.fechar, &QPushButton::clicked, &f, &QDialog::reject);
    return b;
}

} // namespace pizza_tela
