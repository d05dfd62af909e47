/*
 * Carries a purchase invoice from an XML file into the purchase screen and wires that screen to
 * its import, print and open companions. A chosen file passes through Ler_Xml_Compra and
 * Montar_Nota_Compra, is converted to the screen's own invoice type and lands in the boxes through
 * Preencher_Nota. Registrar_Nota_Compra_Xml has to run before the screen's buttons are used, since
 * it sets the two hooks they call and the name under which the invoice list opens.
 */
#include "people_purchases/unit_importar_xml_compra.h"

#include "people_purchases/imprimir_nota_compra.h"
#include "people_purchases/unit_abrir_nota_compra.h"
#include "people_purchases/unit_cad_fornecedor.h"
#include "people_purchases/unit_nota_fiscal_compra.h"
#include "shell/comum/dialogos.h"
#include "shell/controles/unit_sombra.h"
#include "shell/principal/registro_telas.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

namespace {

// An amount the file lacks is written as a formatted zero, not as an empty text.
QString moeda(const std::optional<Currency> &v) { return v.value_or(Currency()).formatQ(2); }

// The invoice's text columns hold 250 characters: a longer field of the file (an observation may
// have 5,000) is cut there, so that the invoice can be saved.
QString texto(const QString &v) { return v.left(kTamanhoTextoNotaCompra); }

void definir(QLineEdit *e, const QString &v) {
    if (!v.isEmpty()) e->setText(v);
}

} // namespace

TNotaCompra Nota_Compra_Do_Xml(const TNotaCompraXml &x) {
    TNotaCompra n;
    n.fornecedor = texto(x.fornecedor);
    n.numero = texto(x.numero);
    n.serie = texto(x.serie);
    n.natureza = texto(x.natureza);
    n.observacao = texto(x.observacao);
    n.data_emissao = x.data_emissao;
    n.data_chegada = x.data_chegada;
    n.frete = moeda(x.frete);
    n.seguro = moeda(x.seguro);
    n.desconto = moeda(x.desconto);
    n.outras_despesas = moeda(x.outras_despesas);
    n.bc_icms = moeda(x.bc_icms);
    n.valor_icms = moeda(x.valor_icms);
    n.bc_icms_sub = moeda(x.bc_icms_sub);
    n.valor_icms_sub = moeda(std::nullopt);
    n.total_produtos = moeda(x.total_produtos);
    n.total_nota = moeda(x.total_nota);
    // The cells keep the order of the screen's grid columns, which is the order De_Celulas
    // expects.
    for (const TItemXmlCompra &i : x.itens) {
        QStringList c;
        for (const QString &t : i.colunas) c << texto(t);
        n.itens.push_back(TItemNotaCompra::De_Celulas(c));
    }
    for (const TParcelaXmlCompra &p : x.parcelas) n.parcelas.push_back({QString(), p.fpagto, p.valor, p.vencimento});
    return n;
}

void Preencher_Fornecedor_Xml(Tform_cad_fornecedor &f, const TEmitenteXml &e) {
    definir(f.edit_nome, e.nome);
    definir(f.edit_reduzido, e.fantasia);
    // The boxes' masks place the digits.
    definir(f.Mask_CNPJ, e.cnpj);
    definir(f.Edit_Endereco, e.endereco);
    definir(f.edit_numero, e.numero);
    definir(f.Edit_Bairro, e.bairro);
    // The city is set as typed text, so it need not be in the combo's list.
    if (!e.cidade.isEmpty()) f.combo_cidade->setEditText(e.cidade);
    definir(f.edit_uf, e.uf);
    definir(f.Mask_CEP, e.cep);
    definir(f.edit_inscricao_estadual, e.ie);
}

bool Importar_Xml_Na_Tela(Tform_nota_fiscal_compra &tela, const QString &arquivo) {
    // The reset comes before the reading because Preencher_Nota adds its items after the rows
    // already filled and leaves the invoice key alone; on a filled screen the file would be mixed
    // into the old invoice.
    tela.bt_novoClick();
    const TLeituraXml leitura = Ler_Xml_Compra(arquivo);
    if (!leitura.ok()) {
        dialogos().aviso(leitura.erro);
        return false;
    }
    const TNotaCompraXml xml = Montar_Nota_Compra(leitura.linhas);
    // Column 3 is the supplier's code, as in the screen's grid.
    if (Exibir_Mensagem_Item_Xml())
        for (const TItemXmlCompra &i : xml.itens)
            if (!i.associado) dialogos().informacao(Mensagem_Item_Sem_Produto(i.xProd, i.colunas[3]));
    tela.Preencher_Nota(Nota_Compra_Do_Xml(xml));
    // An unauthorised invoice only brings a warning: the screen stays filled and the import still
    // counts as done.
    if (!xml.autorizada) dialogos().aviso(kMensagemXmlNaoAutorizado);
    // The register's result is not looked at. If the supplier is not saved there, the invoice
    // stays on the screen and its save stops at "Fornecedor não cadastrado.".
    if (!Fornecedor_Existe(xml.fornecedor)) {
        Tform_cad_fornecedor f(&tela);
        Preencher_Fornecedor_Xml(f, xml.emitente);
        Exibir_Sobre_Sombra(f, 2);
    }
    return true;
}

QString Escolher_Arquivo_Xml_No_Dialogo(QWidget *pai) {
    QFileDialog d(pai, QStringLiteral("Selecione o arquivo"));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setNameFilter(QStringLiteral("*.xml"));
    d.selectFile(QStringLiteral("*.xml"));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().constFirst();
}

TEscolhaArquivoXml &Escolha_Arquivo_Xml_Compra() {
    // One object for the whole program, returned by reference: assigning to it changes how every
    // later import asks for its file.
    static TEscolhaArquivoXml escolha = &Escolher_Arquivo_Xml_No_Dialogo;
    return escolha;
}

void Importar_Xml_Compra(Tform_nota_fiscal_compra &tela) {
    tela.bt_novoClick();
    const TEscolhaArquivoXml &escolher = Escolha_Arquivo_Xml_Compra();
    // Calling an empty std::function would throw, so an emptied choice falls back to the dialog.
    const QString arquivo = escolher ? escolher(&tela) : Escolher_Arquivo_Xml_No_Dialogo(&tela);
    if (arquivo.isEmpty()) return;
    Importar_Xml_Na_Tela(tela, arquivo);
}

void Registrar_Nota_Compra_Xml() {
    Tform_nota_fiscal_compra::Importar_Xml = &Importar_Xml_Compra;
    Tform_nota_fiscal_compra::Imprimir_Nota = [](Tform_nota_fiscal_compra &) { Imprimir_Nota_Compra(Nota_Compra().Cd_Nota_Compra); };
    // Opened by the purchase screen's "Abrir (F4)": the chosen invoice is loaded into it.
    Registro_Telas().Registrar(QStringLiteral("Tform_abrir_nota_compra"), [](QWidget *pai) {
        Tform_nota_fiscal_compra *tela = nullptr;
        // The list may be opened from a widget inside the purchase screen, so the parents are
        // climbed until one is that screen; with none, the list still runs and nothing is loaded.
        for (QWidget *w = pai; w && !tela; w = w->parentWidget()) tela = qobject_cast<Tform_nota_fiscal_compra *>(w);
        Tform_abrir_nota_compra l(pai);
        const int r = l.exec();
        if (r == QDialog::Accepted && tela) {
            // carregar_nota appends items and a nature to what is there, so the screen must be
            // blank first.
            tela->bt_novoClick();
            tela->carregar_nota(l.Cd_Nota_Escolhida());
        }
        return r;
    });
}
