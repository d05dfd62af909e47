/*
 * Keeps the featured list as copies of product rows, so a later change to a product does not alter
 * its entry. Adding checks the list first and the products second, then inserts and commits.
 * Removing commits as well, and reading gives back the copied values without going to produtos.
 */
#include "catalogue/mais_vendidos.h"

#include "shell/banco/dm2.h"

TInclusaoMaisVendido Incluir_Mais_Vendido(const QString &codigo) {
    const QString c = codigo.trimmed().toUpper();
    if (!Abrir_Consulta(QStringLiteral("select codigo from MAIS_VENDIDOS where upper(codigo) = ?"), {c})->IsEmpty())
        return TInclusaoMaisVendido::JaListado;
    auto p = Abrir_Consulta(QStringLiteral("select cd_produto, codigo, nome, estoque, venda, descricao from produtos where upper(codigo) = ?"),
                            {c});
    // Exactly one match is asked for, since with two products under one code there would be no
    // telling which to copy.
    if (p->RecordCount() != 1) return TInclusaoMaisVendido::NaoEncontrado;
    // The values follow the select's order, so the product's stock (field 3) lands in quantidade.
    Executar_Comando(QStringLiteral("insert into MAIS_VENDIDOS (cd_produto,codigo,nome,quantidade,venda,descricao) values (?,?,?,?,?,?)"),
                     {p->Fields(0).AsLargeInt(), p->Fields(1).AsString().trimmed(), p->Fields(2).AsString().trimmed(),
                      QString::fromStdString(p->Fields(3).AsCurrency().toPlain(4)),
                      QString::fromStdString(p->Fields(4).AsCurrency().toPlain(4)), p->Fields(5).AsString().trimmed()});
    DM2->IBTransaction1.CommitRetaining();
    return TInclusaoMaisVendido::Incluido;
}

void Excluir_Mais_Vendido(const QString &codigo) {
    // The code is trimmed but its case is kept: pass it as the list shows it.
    Executar_Comando(QStringLiteral("delete from MAIS_VENDIDOS where codigo = ?"), {codigo.trimmed()});
    DM2->IBTransaction1.CommitRetaining();
}

std::vector<TMaisVendido> Ler_Mais_Vendidos() {
    std::vector<TMaisVendido> r;
    for (auto q = Abrir_Consulta(QStringLiteral("select cd_produto, codigo, nome, quantidade, venda, descricao from mais_vendidos"));
         !q->Eof(); q->Next())
        r.push_back({q->Fields(0).AsLargeInt(), q->Fields(1).AsString().trimmed(), q->Fields(2).AsString().trimmed(),
                     q->Fields(3).AsCurrency(), q->Fields(4).AsCurrency(), q->Fields(5).AsString().trimmed()});
    return r;
}
