#pragma once
// The reads of the saved NF-e list: the notes of table nfe (newest first, or narrowed by a part of
// the customer's name, by number or by emission dates) and the items of one note. What the
// operator types is a bound value: its "%" and "_" are letters, not wildcards.

#include "base/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct TNfeSalva {
    qint64 cd_nota = 0;
    QDate data;
    QString numero;  // Numero_Nfe_Gravada: a note waiting for SEFAZ shows the number of its key
    QString cliente, chave;
    Currency total;
};

std::vector<TNfeSalva> Nfe_Salvas();
// Notes whose customer holds `parte`, whatever its letter case; an empty text lists every note.
std::vector<TNfeSalva> Nfe_Salvas_Por_Cliente(const QString &parte);
// Notes of that number (a waiting note's by its key); nothing when the text is not a number.
std::optional<std::vector<TNfeSalva>> Nfe_Salvas_Por_Numero(const QString &texto);
// Notes issued between the two dates (dd/mm/yyyy); nothing when either is not a valid date.
std::optional<std::vector<TNfeSalva>> Nfe_Salvas_Por_Data(const QString &inicio, const QString &fim);

// Items of a note, in the list's columns: code, description, additional information, quantity,
// unit, unit price, discount, total.
std::vector<QStringList> Itens_Nfe_Salva(qint64 cd_nota);
