#pragma once
// The blind cash closing: the operator types what he counted for cash, debit, credit and Pix;
// only the password of the operator who opened the shift closes it; the shift is closed and the
// closing row stored before anything is printed; then the cash count ("APURAÇÃO DE CAIXA") shows
// both sides and the difference, goes to the cash printer and is saved as PDF.

#include "base/currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class Relatorio;

// The shift open now: its opener (trimmed CAIXA_OPERADOR) and key; empty and 0 when none is open.
struct TTurnoAberto {
    QString operador;
    qint64 cd_caixa = 0;
};
TTurnoAberto Turno_Aberto();

// What the system registered for the shift, from RECEBIMENTO_MOV by the receipts' reader rule:
// the business date, the opener's name (upper-cased on both sides) and the shift's own key, so
// that an earlier shift of the same operator on the same day is not counted again.
struct TTotaisFechamento {
    Currency dinheiro, aplicativos, cartao, pix, cortesia;
    Currency total() const { return dinheiro + aplicativos + cartao + pix + cortesia; }
};
TTotaisFechamento Totais_Sistema_Fechamento(const QString &operador, const QDate &movimento, qint64 cd_caixa);

// "Confirma o fechamento do caixa em: SEXTA-FEIRA - 06/03/2026?"
QString Pergunta_Fechamento(const QDateTime &servidor);

// The cash count's values, as the closing fills them.
struct TApuracao {
    QString operador;             // the opener
    QDate movimento;
    QString dinheiro, debito, credito, pix;  // the counted fields, "##,##0.00"
    TTotaisFechamento sistema;
    QString obs;
};
Currency Total_Apurado(const TApuracao &a);
// "Diferença: (+) R$ 20,00" when counted is above the system, "Diferença: (-) R$ ..." with what
// is missing when below, "Diferença: R$ 0,00" when they match.
QString Texto_Diferenca(Currency apurado, Currency sistema);
// Fills RLReport4 of the 40-column form (company block from the program's company values, the
// logo when it can be read: an unreadable logo leaves the count without one).
void Preencher_Apuracao(Relatorio &relatorio, const TApuracao &a);
// PASTA_SALVAR_PDF when set (the whole file name), else PDF_Outros/Apuracao_Caixa_<opener>_<ddmmyyyy>.pdf
// in the program folder; when an earlier closing of that opener and date (the cash opened again)
// holds that name, the shift's number follows the date (..._<ddmmyyyy>_<shift>.pdf), so that no
// closing's count replaces another's.
QString Arquivo_Pdf_Apuracao(const QString &operador, const QDate &movimento, qint64 turno);

// What the closing screen hands in.
struct TDadosFechamento {
    QString senha;
    QString obs;
    QString dinheiro, debito, credito, pix;
};

enum class TResultadoFechamento {
    SenhaInvalida,  // told "Senha inválida.": nothing written
    Recusada,       // the question was not answered yes: nothing written
    Fechado,        // the shift is closed and the count printed and saved
};

struct TRetornoFechamento {
    TResultadoFechamento resultado = TResultadoFechamento::SenhaInvalida;
    QString dinheiro, debito, credito, pix;  // the fields after the amount rule
    QString pdf;                             // the file saved ("" when it could not be written)
};

// "Confirmar" of the closing screen. The closing row and the shift's state land in one unit of
// work; a print or a PDF that fails afterwards is told and leaves them as they are. Database
// errors before that are thrown (ErroBanco).
TRetornoFechamento Fechar_Caixa(const TDadosFechamento &dados);
