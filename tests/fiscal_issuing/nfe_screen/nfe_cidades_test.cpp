// A new database knows Brazil's municipalities: a customer of RJ saved through the customer
// register with a city picked from the state's list, and the NF-e of that customer carrying the
// city's IBGE code from the program's own list, checked against the official schema. The saved
// note is loaded by its customer's key, so a customer renamed in the register since still gives
// the note its state and city code.
#include "apoio_gerar_nfe.h"

#include "people_purchases/unit_cad_cliente.h"
#include "shell/banco/chave_primaria.h"

#include <QComboBox>
#include <QLineEdit>

using namespace apoio_gerar_nfe;

namespace {

class NfeCidades : public GerarNfe {};

TEST_F(NfeCidades, ClienteGravadoPeloCadastroComCidadeDaListaLevaOCodigoIbgeANota) {
    // Only the list the database came with: the fixture's own two cities go. The fixture wrote
    // its customers under keys of its own; a store's generator stands above the keys it drew.
    executar(QStringLiteral("delete from cidades where cidade in ('SAO PAULO', 'RIO DE JANEIRO')"));
    ASSERT_EQ(valor(QStringLiteral("select count(*) from cidades")), QStringLiteral("5570"));
    Definir_Contador(QStringLiteral("CD_CLIENTE"), 100);
    executar(QStringLiteral("insert into bairros (bairro, valor) values ('ICARAÍ', 5)"));

    Tform_cad_cliente c;
    c.bt_novoClick();
    c.Edit_Nome->setText(QStringLiteral("BRUNO LIMA"));
    c.Mask_CPF->setText(QStringLiteral("52998224725"));
    c.Edit_Endereco->setText(QStringLiteral("RUA MORAES E VALE"));
    c.edit_numero->setText(QStringLiteral("12"));
    c.edit_bairro->setEditText(QStringLiteral("ICARAÍ"));
    c.Mask_CEP->setText(QStringLiteral("24020000"));
    c.edit_uf->setText(QStringLiteral("RJ"));
    c.edit_ufExit();
    // The state's cities.
    ASSERT_EQ(c.combo_cidade->count(), 92);
    const int niteroi = c.combo_cidade->findText(QStringLiteral("Niterói"));
    ASSERT_GE(niteroi, 0);
    c.combo_cidade->setCurrentIndex(niteroi);
    c.bt_gravarClick();
    const QString cd = valor(QStringLiteral("select cd_cliente from clientes where nome = 'BRUNO LIMA'"));
    ASSERT_FALSE(cd.isEmpty()) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(valor(QStringLiteral("select trim(uf) || '|' || trim(cidade) from clientes where cd_cliente = ") + cd),
              QStringLiteral("RJ|Niterói"));
    // The fixture's customers are still there: the new one took a key of its own.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from clientes")), QStringLiteral("3"));

    // The note as the save writes it: the customer's key and name.
    gravarNota(cd.toLongLong(), {item()}, {QStringLiteral("DINHEIRO=20")}, QStringLiteral("6102 - VENDA FORA DO ESTADO"));
    executar(QStringLiteral("update nfe set cliente = 'BRUNO LIMA' where cd_nota = %1").arg(kNota));
    const auto notaDoCliente = [&] {
        f->bt_novoClick();
        carregar();
        EXPECT_EQ(f->edit_uf->text(), QStringLiteral("RJ"));
        NotaFiscal &n = montar();
        EXPECT_EQ(n.NFe.Dest.EnderDest.cMun, 3303302);
        EXPECT_EQ(n.NFe.Dest.EnderDest.xMun, "NITERÓI");
        EXPECT_EQ(n.NFe.Dest.EnderDest.UF, "RJ");
        validar(n);
    };
    notaDoCliente();

    // The customer renamed through the register after the note was saved.
    dialogosTeste().limpar();
    c.Edit_Codigo->setText(valor(QStringLiteral("select codigo from clientes where cd_cliente = ") + cd));
    c.edit_codigoExit();
    ASSERT_EQ(c.Edit_Nome->text().trimmed(), QStringLiteral("BRUNO LIMA"));
    c.Edit_Nome->setText(QStringLiteral("BRUNO LIMA ME"));
    dialogosTeste().responder(true);  // "Deseja salvar as alterações"
    c.bt_gravarClick();
    ASSERT_EQ(valor(QStringLiteral("select trim(nome) from clientes where cd_cliente = ") + cd), QStringLiteral("BRUNO LIMA ME"));
    notaDoCliente();
}

} // namespace
