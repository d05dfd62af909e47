#pragma once
// The working and fiscal folders kept in the program folder, made when missing, parents first.

#include <QStringList>

// Relative names, in the order they are made.
const QStringList &Pastas_Trabalho();  // PDF_Outros, files, imagens, CFe, Backup
const QStringList &Pastas_Fiscais();   // CFe_SAT, XML_CARTA_CORRECAO, the NFe_NFC-e tree, certificados

// Makes the folders of the list that do not exist; returns the ones that could not be made.
QStringList Criar_Pastas(const QStringList &relativas);
