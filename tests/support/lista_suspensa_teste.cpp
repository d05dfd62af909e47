#include "support/lista_suspensa_teste.h"

#include "support/base/prazo_teste.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

namespace {

QAbstractItemView *lista(QComboBox *c) { return c->view(); }

bool fechada(QComboBox *c) {
    return QTest::qWaitFor([c] { return !lista(c)->isVisible() && !QApplication::activePopupWidget(); }, kPrazoTeste);
}

QString nome(QComboBox *c) { return c->objectName().isEmpty() ? QStringLiteral("lista") : c->objectName(); }

// The box, once its list has closed, shows `esperado`.
QString conferir(QComboBox *c, const QString &esperado, const QString &como) {
    if (!fechada(c)) return QStringLiteral("%1: a lista não fechou depois de %2").arg(nome(c), como);
    if (c->currentText() != esperado)
        return QStringLiteral("%1: depois de %2 mostra \"%3\" em vez de \"%4\"").arg(nome(c), como, c->currentText(), esperado);
    return {};
}

} // namespace

bool Abrir_Lista(QComboBox *c) {
    c->showPopup();
    return QTest::qWaitFor(
        [c] { return lista(c)->isVisible() && QApplication::activePopupWidget() == lista(c)->window(); }, kPrazoTeste);
}

QString Clicar_Na_Lista(QComboBox *c, int linha, CliqueLista modo) {
    if (!Abrir_Lista(c)) return QStringLiteral("%1: a lista não abriu").arg(nome(c));
    QAbstractItemView *v = lista(c);
    const QModelIndex i = v->model()->index(linha, c->modelColumn(), v->rootIndex());
    if (!i.isValid()) return QStringLiteral("%1: sem a entrada %2").arg(nome(c)).arg(linha);
    const QString esperado = i.data().toString();
    v->scrollTo(i);
    const QPoint ponto = v->visualRect(i).center();
    if (!v->viewport()->rect().contains(ponto)) return QStringLiteral("%1: a entrada \"%2\" não aparece na lista").arg(nome(c), esperado);
    if (modo == CliqueLista::Inteiro) {
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, ponto);
    } else {
        QTest::mousePress(v->viewport(), Qt::LeftButton, {}, ponto);
        QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, ponto);
    }
    return conferir(c, esperado, QStringLiteral("um clique em \"%1\"").arg(esperado));
}

QString Teclar_Na_Lista(QComboBox *c, int linha) {
    if (!Abrir_Lista(c)) return QStringLiteral("%1: a lista não abriu").arg(nome(c));
    QAbstractItemView *v = lista(c);
    const QModelIndex alvo = v->model()->index(linha, c->modelColumn(), v->rootIndex());
    if (!alvo.isValid()) return QStringLiteral("%1: sem a entrada %2").arg(nome(c)).arg(linha);
    const QString esperado = alvo.data().toString();
    // Within the model's rows, so a walk that goes nowhere ends instead of spinning.
    for (int passos = 0; v->currentIndex().row() != linha && passos <= v->model()->rowCount(); ++passos)
        QTest::keyClick(v, v->currentIndex().row() < linha ? Qt::Key_Down : Qt::Key_Up);
    if (v->currentIndex().row() != linha) return QStringLiteral("%1: as setas não chegam a \"%2\"").arg(nome(c), esperado);
    QTest::keyClick(v, Qt::Key_Return);
    return conferir(c, esperado, QStringLiteral("Enter em \"%1\"").arg(esperado));
}

QString Escapar_Da_Lista(QComboBox *c) {
    const QString antes = c->currentText();
    QWidget *janela = c->window();
    if (!Abrir_Lista(c)) return QStringLiteral("%1: a lista não abriu").arg(nome(c));
    QTest::keyClick(lista(c), Qt::Key_Escape);
    QString r = conferir(c, antes, QStringLiteral("Escape"));
    if (r.isEmpty() && !janela->isVisible()) r = QStringLiteral("%1: Escape na lista fechou a janela").arg(nome(c));
    return r;
}
