#pragma once
// The settings screen on a test's own program folder and database: the columns the schema
// upgrade adds, a store record, the screen opened offscreen and its controls reached by name.

#include "settings/configuracao_tela.h"
#include "settings/unit_configuracoes.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/variaveis_globais.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <memory>

// Saves a picture of the widget under the build folder's capturas/, for a person to look at.
inline void Fotografar_Configuracao(QWidget &w, const QString &nome) {
    const QString pasta = QStringLiteral(VELKARO_BINARY_DIR) + QStringLiteral("/capturas");
    QDir().mkpath(pasta);
    EXPECT_TRUE(w.grab().save(pasta + QLatin1Char('/') + nome));
}

class ConfiguracaoTeste : public ::testing::Test {
public:
    void SetUp() override {
        db = std::make_unique<BancoTeste>();
        // Columns the schema upgrade adds at every start.
        db->executar(QStringLiteral("ALTER TABLE PARAMETROS ADD CORPO_EMAIL D_STRING, ADD IP_SERVIDOR_COMANDA D_STRING"));
        TVarEmpresa &e = Variaveis().empresa;
        e.var_empresa_fantasia = QStringLiteral("PIZZARIA BELLA NAPOLI");
        e.var_empresa_cidade = QStringLiteral("SÃO PAULO");
        e.var_empresa_CNPJ = QStringLiteral("11.222.333/0001-81");
        e.var_empresa_CNPJ_fiscal = QStringLiteral("11.222.333/0001-81");
        e.var_empresa_UF = QStringLiteral("SP");
    }
    void TearDown() override {
        tela.reset();
        db.reset();
    }

    // A settings file with nothing in it (the test folder's own keys gone too).
    void iniVazio() { ini().EraseSection(kSecaoIni); }
    TIniFile &ini() { return db->pasta().ini(); }
    void definir(const QString &chave, const QString &valor) { db->pasta().definir(chave, valor); }
    QString ler(const TChaveIni &chave, TLeitorIni leitor = TLeitorIni::Leitores) { return Ler_Ini(Ini_Configuracoes(), chave, leitor); }
    bool existe(const QString &chave) { return Ini_Configuracoes().ValueExists(kSecaoIni, chave); }
    QString valor(const QString &sql) { return db->valor(sql); }
    void executar(const QString &sql) { db->executar(sql); }

    Tform_configuracoes &abrir() {
        tela = std::make_unique<Tform_configuracoes>(db->dm());
        tela->show();
        return *tela;
    }
    // Saves through "Gravar (F3)" of the open screen.
    void gravar() { tela->bt_gravar->click(); }

    template <class T> T *c(const QString &nome) {
        T *w = tela->controle<T>(nome);
        EXPECT_TRUE(w) << nome.toStdString();
        return w;
    }
    QLineEdit *caixa(const QString &nome) { return c<QLineEdit>(nome); }
    QCheckBox *marca(const QString &nome) { return c<QCheckBox>(nome); }
    QRadioButton *opcao(const QString &nome) { return c<QRadioButton>(nome); }
    QComboBox *lista(const QString &nome) { return c<QComboBox>(nome); }

    std::unique_ptr<BancoTeste> db;
    std::unique_ptr<Tform_configuracoes> tela;
};
