#pragma once
// An amount box whose text the keys let through but that is no number ("50,250,00", "12,0,5"):
// every window that saves or pays what was typed in an amount box refuses such a text by this one
// rule, instead of taking it as 0,00 or as the whole bill. The operator is told, naming the box by
// its caption, and the box takes the focus back (its tab brought to the front) with its text
// selected, so the amount is typed again. An empty box passes: each window gives it its own meaning.

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QLineEdit;
class QTableWidget;
class QWidget;

using CaixaValor = std::pair<QLineEdit *, QString>;

// The first box whose text is no number (E_Numero, or e_valor when given), refused as above; nullptr
// when every box holds a number or nothing. A null box in the list is skipped.
QLineEdit *Recusar_Valor_Invalido(std::initializer_list<CaixaValor> caixas,
                                  const std::function<bool(const QString &)> &e_valor = {});
QLineEdit *Recusar_Valor_Invalido(const std::vector<CaixaValor> &caixas,
                                  const std::function<bool(const QString &)> &e_valor = {});

// A quantity box holds what some sale has (E_Quantidade): a number that is no quantity, a bar code
// read into the box above all, is refused the same way (a text that is no number at all is left to
// the rule above), the message naming the box and saying what
// a quantity is; the box keeps the focus with its text selected, so the next keys type it again.
QLineEdit *Recusar_Quantidade_Invalida(std::initializer_list<CaixaValor> caixas);
QLineEdit *Recusar_Quantidade_Invalida(const std::vector<CaixaValor> &caixas);
// The same, the message adding `dica_codigo_barras` when what was refused looks like a bar code.
QLineEdit *Recusar_Quantidade_Invalida(std::initializer_list<CaixaValor> caixas, const QString &dica_codigo_barras);

// The same for an amount entered where no text box holds it (a closing screen's keypad display):
// digitado is the entry, rotulo the name it is known by, foco what takes the focus back. True when
// refused.
bool Recusar_Valor_Invalido(const QString &digitado, const QString &rotulo, QWidget *foco,
                            const std::function<bool(const QString &)> &e_valor = {});

// The same for the amount cells of a grid (a price per size): the first cell of the given column
// range, in row order, whose text is no number is refused, the message naming the cell by
// rotulo(row, column), and the grid takes the focus on that cell. True when a cell was refused.
bool Recusar_Valor_Invalido(QTableWidget *grade, int primeiraColuna, int ultimaColuna,
                            const std::function<QString(int, int)> &rotulo,
                            const std::function<bool(const QString &)> &e_valor = {});
