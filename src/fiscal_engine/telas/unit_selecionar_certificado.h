#pragma once
// The certificate selection over the store's listing: whom each certificate was issued to, its
// file and its expiry; Enter or a double click picks the row, Esc cancels.

#include "fiscal_engine/security/dfe_ssl.h"

#include <QDialog>

class QTableWidget;

class Tform_selecionar_certificado : public QDialog {
    Q_OBJECT
public:
    explicit Tform_selecionar_certificado(const std::vector<TItemCertificado> &lista, QWidget *parent = nullptr);
    QTableWidget *grade = nullptr;
    // The chosen certificate's serial number; empty until one is picked.
    std::string Escolhido;

    void escolher();

private:
    std::vector<TItemCertificado> lista_;
};

// Makes the facades' certificate selection use this screen.
void Instalar_Seletor_Certificado();
