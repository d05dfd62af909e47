#pragma once
// What the Food and the Store product registers do alike with their boxes: the checks before a
// save, the price and markup boxes, deleting the loaded product and the scale export. Each
// register hands over its own boxes.

#include "base/currency.h"

#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

// A stock or percent as stored: the amount without trailing zeros ("12,5", "3").
QString Texto_Armazenado(Currency v);

struct TCamposConferidos {
    QLineEdit *codigo = nullptr;
    QLineEdit *nome = nullptr;
    QLineEdit *unidade = nullptr;
    QLineEdit *ncm = nullptr;
    bool outraUnidade = false;  // "Outra" is the unit chosen: the unit box must be filled
};

// The first checks of a save, in this order: a code (left as six digits in its box), a name, a
// unit typed when "Outra" is chosen, an NCM of eight digits (its box left with the digits only).
// The operator is told the first fault and its box takes the focus (the code box through
// `focarCodigo`, each register selecting it its own way). The code, or nothing on a fault.
std::optional<QString> Conferir_Campos_Produto(const TCamposConferidos &c, const std::function<void()> &focarCodigo);

// The tax codes a product carries, and a category hands to its new products: a CST of three
// characters or more (the origin digit, then the situation; or a CSOSN) and a CFOP of four or
// more; an empty one passes. The first one refused, with "CST inválido." or "CFOP inválido.";
// nothing when both pass.
struct TRecusaCodigoFiscal {
    bool cst = true;  // the CST is refused, else the CFOP
    QString mensagem;
};
std::optional<TRecusaCodigoFiscal> Recusa_Codigos_Fiscais(const QString &cst, const QString &cfop);

// False, with the operator told, when another product than `cd_produto` holds the code: saving
// would overwrite that product.
bool Codigo_Livre_Produto(const QString &codigo, qint64 cd_produto);

struct TCamposPreco {
    QLineEdit *custo = nullptr;
    QLineEdit *lucro = nullptr;
    QLineEdit *venda = nullptr;
};

// Leaving a money box (`campo`, formatted; null: the save's pass): empty cost, markup and price
// become "0,00", a zero price takes cost + markup, and the markup follows cost and price (kept as
// it was when there is no cost).
void Sair_Preco_Produto(const TCamposPreco &c, QLineEdit *campo);
// Leaving the markup box: a markup above zero over a cost sets the price.
void Sair_Lucro_Produto(const TCamposPreco &c);

// Asks "Confirma a exclusão?" and deletes the loaded product (`codigoCarregado`, whatever the code
// box holds now). True when it went; false with nothing loaded, on "no" or when refused.
bool Excluir_Produto_Carregado(const QString &codigoCarregado, qint64 cd_produto);

// The scale export ("Exportar Balança") over a shade of the window behind.
void Abrir_Exportar_Balanca(QWidget *pai);
