#pragma once
// The delivery customer dialog. Two modes, told apart by the caption of the address frame
// GroupBox1 the opener leaves: "Novo cliente:" is the quick registration of a new customer (the
// delivery screen's phone search and Ctrl+B), anything else the confirm of the order's customer
// and address (the delivery save and the payment screen's CLIENTE). It fills its fields from the
// program-wide delivery block and, on a confirm, writes them back, registers what is new and
// hands the district's fee back to the delivery screen. Accepted on a completed confirm; Esc
// rejects and asks for the fiscal document again.

#include "delivery/cliente_entrega.h"
#include "shell/comum/unit_dialogos.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloGradeEntrega;

class Tform_selecionar_cliente : public QDialog {
    Q_OBJECT
public:
    explicit Tform_selecionar_cliente(QWidget *pai = nullptr);

    static inline const QString kNovoCliente = QStringLiteral("Novo cliente:");
    static inline const QString kEnderecoEntrega = QStringLiteral("Endereço da entrega: ");

    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *edit_nome = nullptr;
    QLineEdit *edit_telefone = nullptr;
    QComboBox *Edit_Endereco = nullptr;
    QLineEdit *edit_numero = nullptr;
    QComboBox *edit_bairro = nullptr;
    QLineEdit *edit_cidade = nullptr;
    QLineEdit *edit_ponto_referencia = nullptr;
    QLineEdit *edit_complemento = nullptr;
    QLineEdit *edit_recebedor = nullptr;  // "Entregar a quem?"
    QLineEdit *edit_obs = nullptr;
    QLineEdit *edit_taxa = nullptr;       // read only
    QComboBox *combo_taxa_entrega = nullptr;
    QLineEdit *edit_torre = nullptr;      // hidden
    QLineEdit *edit_apartamento = nullptr;
    QLineEdit *edit_bloco = nullptr;
    QTableView *DBGrid1 = nullptr;        // "Telefone:", "Cliente:", "Endereço:"
    QPushButton *bt_mapa = nullptr;       // "Ver rota no mapa"
    QPushButton *bt_voltar = nullptr;     // "Voltar"
    QPushButton *bt_confirmar = nullptr;  // "Confirmar (F9)"

    bool Novo_Cliente() const;
    // The grid's rows read so far.
    const TGradeClientesEntrega &Grade() const;

    // The confirm; false when it stopped with the dialog still open.
    bool bt_confirmarClick();
    // Loads the customer named by the name field (code or whole name) into the dialog, the
    // delivery screen and the block.
    void Carregar_Cliente();
    // Picks the grid row (0-based): its code into the name field, then the load.
    bool Escolher(int linha);
    // F11 (letters) and F12 (numbers): the keyboard, then the shared customer search.
    void Procurar(const QString &teclado);
    // The fee field from the district box: its fee, or "0,00" when the district is unknown.
    void Atualizar_Taxa();
    // "Ver rota no mapa": the destination into the block and the link; false without internet.
    bool Preparar_Rota();
    void bt_mapaClick();
    // Esc and "Voltar": a quick registration half typed is dropped only once the operator agrees.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *e) override;

private:
    void carregarListas();
    void filtrarNome();
    void filtrarTelefone();
    bool verificarBairro();
    bool exigirCampos();
    bool registrar(qint64 chave);
    void mostrarEndereco();
    void devolverTaxa();
    bool exibir(QDialog &d, int sombra);
    TModeloGradeEntrega *modelo_ = nullptr;
    TDigitacaoPendente digitacao_{*this};
};
