/*
 * Checks and completes the boxes of a product form, working on the widgets it is handed. The
 * checks stop at the first refusal: some show the message themselves, while Recusa_Codigos_Fiscais
 * only returns it. Price and margin are derived from each other, and which box was left decides
 * which one gives way.
 */
#include "catalogue/campos_produto.h"

#include "catalogue/cadastro.h"
#include "catalogue/produtos.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/controles/unit_sombra.h"
#include "shell/principal/registro_telas.h"

#include <QLineEdit>

// Up to four decimals, without thousands dots or trailing zeros: 1.234,5000 gives "1234,5" and
// 10,0000 gives "10".
QString Texto_Armazenado(Currency v) {
    QString t = QString::fromStdString(v.format(4)).remove(QLatin1Char('.'));
    // Zeros are cut only behind a comma; otherwise a whole "100" would shrink to "1".
    if (t.contains(QLatin1Char(','))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char(','))) t.chop(1);
    }
    return t;
}

// Only the length is tested, and an empty code passes. The flag is true for the CST, which is
// tested first, and false for the CFOP.
std::optional<TRecusaCodigoFiscal> Recusa_Codigos_Fiscais(const QString &cst, const QString &cfop) {
    const QString c = cst.trimmed();
    if (!c.isEmpty() && c.size() < 3) return TRecusaCodigoFiscal{true, QStringLiteral("CST inválido.")};
    const QString f = cfop.trimmed();
    if (!f.isEmpty() && f.size() < 4) return TRecusaCodigoFiscal{false, QStringLiteral("CFOP inválido.")};
    return std::nullopt;
}

std::optional<QString> Conferir_Campos_Produto(const TCamposConferidos &c, const std::function<void()> &focarCodigo) {
    if (c.codigo->text().trimmed().isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe o código."));
        focarCodigo();
        return std::nullopt;
    }
    const QString codigo = Codigo_Seis_Digitos(c.codigo->text());
    // Written back before the remaining checks, so the box shows the six-digit code even when a
    // later field is refused.
    c.codigo->setText(codigo);
    if (c.nome->text().trimmed().isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe o nome do produto."));
        c.nome->setFocus();
        return std::nullopt;
    }
    if (c.outraUnidade && c.unidade->text().trimmed().isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe a unidade."));
        c.unidade->setFocus();
        return std::nullopt;
    }
    // The NCM is eight digits: the separators typed with it do not count.
    const QString ncm = SomenteNumeros(c.ncm->text());
    // Emptiness is judged on the typed text, not on its digits: "abc" leaves no digits and is
    // refused, while a blank box passes.
    if (!c.ncm->text().trimmed().isEmpty() && ncm.size() < 8) {
        dialogos().informacao(QStringLiteral("NCM inválido."));
        return std::nullopt;
    }
    c.ncm->setText(ncm);
    return codigo;
}

bool Codigo_Livre_Produto(const QString &codigo, qint64 cd_produto) {
    if (!Outro_Produto_Com_Codigo(codigo, cd_produto)) return true;
    dialogos().informacao(QStringLiteral("O código %1 já pertence a outro produto. Informe outro código.").arg(codigo));
    return false;
}

// A price other than zero is kept and the margin is worked out again from it. `campo`, the box to
// format, may be null.
void Sair_Preco_Produto(const TCamposPreco &c, QLineEdit *campo) {
    if (campo) campo->setText(Formatar_Valor(campo->text()));
    // A mistyped amount stays for the save to refuse; only an empty box means 0,00.
    for (QLineEdit *e : {c.venda, c.custo, c.lucro})
        if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0,00"));
    const Currency custo = Valor_Ou_Zero(c.custo->text());
    const Currency lucro = Valor_Ou_Zero(c.lucro->text());
    if (Valor_Ou_Zero(c.venda->text()).isZero() && lucro > Currency())
        c.venda->setText(Preco_Pelo_Lucro(custo, lucro).formatQ(2));
    // Reads the price box again, so a price just filled in counts with its two decimals. Without a
    // result the margin stays as it is.
    if (const auto l = Calcular_Lucro(custo, Valor_Ou_Zero(c.venda->text()))) c.lucro->setText(*l);
}

// Here the margin rules: a positive one replaces even a price already typed. A cost that is no
// number leaves the price alone instead of counting as zero.
void Sair_Lucro_Produto(const TCamposPreco &c) {
    const auto custo = Valor_Campo(c.custo->text());
    const auto lucro = Valor_Campo(c.lucro->text());
    if (custo && lucro && *lucro > Currency()) c.venda->setText(Preco_Pelo_Lucro(*custo, *lucro).formatQ(2));
    if (lucro) c.lucro->setText(lucro->formatQ(2));
}

// False covers a zero key, a declined question and a deletion that itself returned false.
bool Excluir_Produto_Carregado(const QString &codigoCarregado, qint64 cd_produto) {
    if (cd_produto == 0) return false;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"))) return false;
    return Excluir_Produto(codigoCarregado, cd_produto);
}

void Abrir_Exportar_Balanca(QWidget *pai) {
    // The shadow may be null; the window opens with or without it.
    Tform_sombra *s = Sombra(3);
    if (s) s->show();
    Registro_Telas().Abrir(QStringLiteral("Tform_toledo_e_filizola"), pai);
    if (s) s->hide();
}
