#pragma once
// Where a receipt reads its sale. The day close moves a day's sales into their history tables;
// a later reprint (a title's sale, an employee's consumption) reads the sale there. Inside a
// TLeituraHistorico the receipt routines' sale tables are their history twins.

#include <QString>
#include <QVariant>

class TLeituraHistorico {
public:
    explicit TLeituraHistorico(bool ativa);
    ~TLeituraHistorico();
    TLeituraHistorico(const TLeituraHistorico &) = delete;
    TLeituraHistorico &operator=(const TLeituraHistorico &) = delete;

private:
    bool ativa_;
};

// The sale table to read: inside an active TLeituraHistorico its history twin when it has one,
// else the table itself.
QString Tabela_Venda(const QString &tabela);

// Whether the sale with that key is no longer in the live table but in its history twin.
bool Venda_Arquivada(const QString &tabela, const QString &colunaChave, const QVariant &chave);
