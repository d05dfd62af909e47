#pragma once
// The finance screens' fixture: the cash fixture's database and operator, with titles and
// employee entries written straight into the tables as other screens would have left them.

#include "cash_finance/apoio_caixa.h"
#include "shell/apoio/inicio_apoio.h"

#include "cash_finance/titulos.h"
#include "shell/banco/leitura.h"

#include <QApplication>
#include <QTest>

class FinanceiroTeste : public CaixaTeste {
protected:
    void SetUp() override {
        CaixaTeste::SetUp();
        diaAberto(QDate(2026, 3, 5));
    }
    void executar(const QString &sql) { db.executar(sql); }
    // A money column's text as the screens show it.
    static QString moeda(const QString &texto) { return Ler_Moeda(QVariant(texto)).formatQ(2); }
    // A title row; `valor` in SQL form.
    void titulo(TTipoTitulo tipo, qint64 chave, const QString &numero, const QString &parte, const QString &vencimento,
                const QString &valor, int pago = 0, const QString &documento = QStringLiteral("BOLETO BANCÁRIO")) {
        const TDefinicaoTitulo &d = Definicao_Titulo(tipo);
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("insert into %1 (%2, cd_empresa, numero, %3, f_pagto, data_emissao, data_vencimento, "
                                 "valor_titulo, pago) values (?, 1, ?, ?, ?, '01.03.2026', ?, ?, ?)")
                      .arg(d.tabela, d.chave, d.parte));
        q->AddParam(chave);
        q->AddParam(numero);
        q->AddParam(parte);
        q->AddParam(documento);
        q->AddParam(vencimento.isEmpty() ? QVariant() : QVariant(QDate::fromString(vencimento, QStringLiteral("dd/MM/yyyy"))));
        q->AddParam(valor);
        q->AddParam(pago);
        q->ExecSQL();
    }
    // Sends a key to whatever has the focus in the window.
    static void tecla(QWidget &w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget *alvo = w.focusWidget() ? w.focusWidget() : &w;
        QTest::keyClick(alvo, k, m);
    }
};
