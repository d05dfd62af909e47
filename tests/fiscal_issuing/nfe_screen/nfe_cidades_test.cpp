// A new database knows Brazil's municipalities: a customer of RJ saved through the customer
// register with a city picked from the state's list, and the NF-e of that customer carrying the
// city's IBGE code from the program's own list.
#include "apoio_gerar_nfe.h"

#include "people_purchases/unit_cad_cliente.h"

#include <QComboBox>
#include <QLineEdit>

using namespace apoio_gerar_nfe;

namespace {

class NfeCidades : public GerarNfe {};

TEST_F(NfeCidades, ClienteGravadoPeloCadastroComCidadeDaListaLevaOCodigoIbgeANota) {
    // Only the list the database came with: the fixture's own two cities go.
    executar(QStringLiteral("delete from cidades where cidade in ('SAO PAULO', 'RIO DE JANEIRO')"));
    ASSERT_EQ(valor(QStringLiteral("select count(*) from cidades")), QStringLiteral("5570"));

    Tform_cad_cliente c;
    c.bt_novoClick();
    c.Edit_Nome->setText(QStringLiteral("BRUNO LIMA"));
    c.Mask_CPF->setText(QStringLiteral("52998224725"));
    c.Edit_Endereco->setText(QStringLiteral("RUA MORAES E VALE"));
    c.edit_numero->setText(QStringLiteral("12"));
    c.Mask_CEP->setText(QStringLiteral("24020000"));
    c.edit_uf->setText(QStringLiteral("RJ"));
    c.edit_ufExit();
    // The state's cities, in name order.
    ASSERT_EQ(c.combo_cidade->count(), 92);
    EXPECT_EQ(c.combo_cidade->itemText(0), QStringLiteral("Angra dos Reis"));
    const int niteroi = c.combo_cidade->findText(QStringLiteral("Niterói"));
    ASSERT_GE(niteroi, 0);
    c.combo_cidade->setCurrentIndex(niteroi);
    c.bt_gravarClick();
    const QString cd = valor(QStringLiteral("select cd_cliente from clientes where nome = 'BRUNO LIMA'"));
    ASSERT_FALSE(cd.isEmpty()) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(valor(QStringLiteral("select trim(uf) || '|' || trim(cidade) from clientes where cd_cliente = ") + cd),
              QStringLiteral("RJ|Niterói"));

    gravarNota(cd.toLongLong(), {item()}, {QStringLiteral("DINHEIRO=20")}, QStringLiteral("6102 - VENDA FORA DO ESTADO"));
    f->bt_novoClick();
    carregar();
    NotaFiscal &n = montar();
    EXPECT_EQ(n.NFe.Dest.EnderDest.cMun, 3303302);
    EXPECT_EQ(n.NFe.Dest.EnderDest.UF, "RJ");
}

} // namespace
