#pragma once
// The sales documents' database with what the NF-e screen needs to make a note of them: the sale
// nature of their goods and the screen's commands, the note saved and never sent (the send has
// tests of its own).

#include "apoio_documentos.h"

#include "fiscal_issuing/nfe_screen/gravar_nfe.h"
#include "fiscal_issuing/nfe_screen/unit_nfe_comandos.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_eletronica.h"

class NotaDosDocumentosTeste : public DocumentosTeste {
protected:
    void SetUp() override {
        DocumentosTeste::SetUp();
        if (HasFatalFailure()) return;
        executar(QStringLiteral("insert into natureza_operacao (codigo, cfop, descricao, tipo) values (1, '5102', 'VENDA DE MERCADORIA', "
                                "'SAIDA')"));
        limparComandosNfe();
        Instalar_Comandos_Nfe();
        TGravar_NFe::Enviar_Nota = nullptr;
        dialogosTeste().limpar();
    }
    void TearDown() override {
        limparComandosNfe();
        DocumentosTeste::TearDown();
    }

    static void mostrar(QWidget &f) {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }

private:
    static void limparComandosNfe() {
        Tform_nota_fiscal_eletronica::Gravar_Nota = nullptr;
        Tform_nota_fiscal_eletronica::Cancelar_Nota = nullptr;
        Tform_nota_fiscal_eletronica::Carta_Correcao = nullptr;
        TGravar_NFe::Enviar_Nota = nullptr;
    }
};
