/*
 * Lets the user pick one certificate from a listing and hands back its serial number.
 * Instalar_Seletor_Certificado registers the callback that receives the listing; an empty listing
 * only gets a message, any other opens the form modally. The constructor fills the grid in the
 * order of lista_, so a grid row is also an index into lista_, and escolher relies on that to turn
 * the current row into Escolhido. Cancelling and an empty listing both answer an empty string.
 */
#include "fiscal_engine/telas/unit_selecionar_certificado.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Tform_selecionar_certificado::Tform_selecionar_certificado(const std::vector<TItemCertificado> &lista, QWidget *parent)
    : QDialog(parent), lista_(lista) {
    setWindowTitle(QStringLiteral("Selecione um Certificado"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Selecione o Certificado que deseja utilizar:"), this));
    grade = new QTableWidget(static_cast<int>(lista_.size()), 3, this);
    grade->setHorizontalHeaderLabels(
        {QStringLiteral("Emitido para"), QStringLiteral("Nome amigável"), QStringLiteral("Data de validade")});
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < static_cast<int>(lista_.size()); ++i) {
        const TDadosCertificado &d = lista_[static_cast<size_t>(i)].Dados;
        // SubjectName stands in when RazaoSocial is empty, and the CNPJ is joined by a colon only
        // when there is one: Loja with 123 shows as Loja:123, without it as Loja.
        const QString para = QString::fromStdString(d.RazaoSocial().empty() ? d.SubjectName() : d.RazaoSocial()) +
                             (d.CNPJ.empty() ? QString() : QStringLiteral(":") + QString::fromStdString(d.CNPJ));
        grade->setItem(i, 0, new QTableWidgetItem(para));
        grade->setItem(i, 1, new QTableWidgetItem(QString::fromStdString(lista_[static_cast<size_t>(i)].Arquivo)));
        grade->setItem(i, 2, new QTableWidgetItem(d.DataVenc.toString(QStringLiteral("dd/MM/yyyy"))));
    }
    grade->resizeColumnsToContents();
    // With a row already current, OK works at once without a click in the grid.
    if (!lista_.empty()) grade->selectRow(0);
    layout->addWidget(grade);
    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    layout->addWidget(botoes);
    connect(botoes, &QDialogButtonBox::accepted, this, &Tform_selecionar_certificado::escolher);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The signal's row and column can be dropped because the double click has already made that
    // cell current.
    connect(grade, &QTableWidget::cellDoubleClicked, this, [this] { escolher(); });
    resize(640, 320);
}

// Sorting or filtering the grid would break the row to lista_ match used here. With no valid row
// the dialog stays open and Escolhido is unchanged.
void Tform_selecionar_certificado::escolher() {
    const int linha = grade->currentRow();
    if (linha < 0 || linha >= static_cast<int>(lista_.size())) {
        QMessageBox::information(this, QStringLiteral("ATENÇÃO"), QStringLiteral("Selecione um certificado da lista."));
        return;
    }
    Escolhido = lista_[static_cast<size_t>(linha)].Dados.NumeroSerie;
    accept();
}

void Instalar_Seletor_Certificado() {
    Registrar_Seletor_Certificado([](const std::vector<TItemCertificado> &lista) {
        if (lista.empty()) {
            QMessageBox::information(nullptr, QStringLiteral("ATENÇÃO"),
                                     QStringLiteral("Nenhum certificado da pasta de certificados abre com a senha "
                                                    "configurada, e nenhum cartão ou token com certificado está "
                                                    "conectado."));
            return std::string();
        }
        Tform_selecionar_certificado f(lista);
        // Escolhido is set before accept(), so it is filled whenever exec() answers Accepted.
        return f.exec() == QDialog::Accepted ? f.Escolhido : std::string();
    });
}
