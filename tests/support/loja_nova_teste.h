#pragma once
// What the new-store walks through the real screens do alike: typing into a box as a person does,
// a value read back from the database, and the company data screen filled in.

#include "shell/banco/dm2.h"
#include "shell/banco/movimento.h"
#include "shell/inicio/unit_dados_empresa.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

// Empties the box (an editable list: its text), types `texto` and presses Enter.
inline void Digitar_E_Enter(QWidget *w, const QString &texto) {
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        c->setEditText(QString());
        w = c->lineEdit();
    } else {
        static_cast<QLineEdit *>(w)->clear();
    }
    QTest::keyClicks(w, texto);
    QTest::keyClick(w, Qt::Key_Return);
}

// The first column of the first row, trimmed; empty when there is no row.
inline QString Valor_Banco(const QString &sql) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    q->Open();
    return q->IsEmpty() ? QString() : q->Fields(0).AsString().trimmed();
}

// Every box of the company data screen from `d`, the state picked in its list; nothing saved.
inline void Preencher_Dados_Empresa(Tform_dados_empresa &f, const TDadosEmpresa &d) {
    f.edit_fantasia->setText(d.fantasia);
    f.edit_razao->setText(d.razao);
    f.edit_cnpj->setText(d.cnpj);
    f.edit_ie->setText(d.ie);
    f.edit_logradouro->setText(d.logradouro);
    f.edit_numero->setText(d.numero);
    f.edit_bairro->setText(d.bairro);
    f.edit_cidade->setText(d.cidade);
    f.combo_uf->setCurrentIndex(f.combo_uf->findText(d.uf));
    f.edit_cep->setText(d.cep);
    f.edit_codigo_cidade->setText(d.codigo_cidade);
    f.edit_telefone->setText(d.telefone);
}
