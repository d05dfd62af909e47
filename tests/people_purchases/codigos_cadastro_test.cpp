// The code an employee or a supplier register proposes: the first one of an empty table has the
// six digits of every later one, and is the code the save stores, so what the operator reads on
// the screen is what the lists and the searches show afterwards.
#include "apoio_pessoas.h"

#include "people_purchases/unit_cad_fornecedor.h"
#include "people_purchases/unit_cad_funcionarios.h"
#include "support/teclado_operador.h"

#include <QLineEdit>

namespace {

class CodigosCadastro : public PessoasTeste {};

struct Cadastro {
    const char *nome;
    const char *tabela;
    std::function<std::unique_ptr<TFormCadastroPessoa>()> criar;
    std::function<QLineEdit *(TFormCadastroPessoa &)> codigo, nome_caixa;
};

} // namespace

TEST_F(CodigosCadastro, PrimeiroCodigoTemSeisDigitosComoOsSeguintesEOGravado) {
    const Cadastro cadastros[] = {
        {"funcionários", "funcionarios", [] { return std::make_unique<Tform_cad_funcionarios>(); },
         [](TFormCadastroPessoa &f) { return static_cast<Tform_cad_funcionarios &>(f).edit_codigo; },
         [](TFormCadastroPessoa &f) { return static_cast<Tform_cad_funcionarios &>(f).edit_nome; }},
        {"fornecedores", "fornecedor", [] { return std::make_unique<Tform_cad_fornecedor>(); },
         [](TFormCadastroPessoa &f) { return static_cast<Tform_cad_fornecedor &>(f).edit_codigo; },
         [](TFormCadastroPessoa &f) { return static_cast<Tform_cad_fornecedor &>(f).edit_nome; }},
    };
    for (const Cadastro &c : cadastros) {
        SCOPED_TRACE(c.nome);
        auto f = c.criar();
        Mostrar_Ativa(f.get());
        QLineEdit *codigo = c.codigo(*f);
        QStringList propostos, gravados;
        for (const char *nome : {"PRIMEIRO", "SEGUNDO"}) {
            propostos << codigo->text();
            // The operator clicks into the name, types it and presses F3.
            Clicar_Caixa(c.nome_caixa(*f));
            ASSERT_EQ(Focado(), c.nome_caixa(*f));
            Teclar({QLatin1String(nome), QStringLiteral("<F3>")});
            gravados << local(QStringLiteral("select trim(codigo) from %1 where trim(nome) = '%2'").arg(QLatin1String(c.tabela), QLatin1String(nome)));
        }
        propostos << codigo->text();
        EXPECT_EQ(propostos, (QStringList{QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000003")}));
        EXPECT_EQ(gravados, propostos.mid(0, 2));
        f->close();
    }
}
