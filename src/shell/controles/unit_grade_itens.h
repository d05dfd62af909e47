#pragma once
// The item grid of the documents typed line by line (purchase invoice, NF-e, sales order, quote,
// their payment lines). Each screen hands it its column set as data: captions, widths in the
// twips of the original layouts (15 twips a pixel) and alignments. The captions sit in a
// light-green header, whole rows are selected and cells are never edited in place: the screen's
// own entry boxes (one per column, any may be missing) are laid over the current row and carry
// the typing. Rows are counted from 0, the first item row.
//
// A row is free while its key cell is empty. The free-row search returns the first free row and,
// when every row is filled, adds one at the end (the screen may then change its layout). Delete on
// a row whose deletion cell is filled asks "Confirma a exclusão?" and, on yes, blanks the row,
// which stays as a free row for the next item; a grid whose empty rows take the question too
// (the payment lines) asks it on any row.

#include <QFontMetrics>
#include <QTableWidget>

#include <functional>
#include <vector>

struct TColunaGrade {
    QString titulo;
    int twips = 1000;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
};

// The width a product code of 13 digits (a bar code used as the code) takes in a cell of a grid
// with these font metrics: the floor of every column that shows product codes.
int Largura_Codigo_Barras(const QFontMetrics &fonte);

class TGradeItens : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kTwipsPorPixel = 15;
    static constexpr int kAlturaLinha = 21;

    explicit TGradeItens(QWidget *pai = nullptr);

    // Lays the grid out anew with `linhas` blank rows: the free-row search looks at the cell of
    // `colunaChave`, Delete at the cell of `colunaExclusao` (-1: the key column).
    void Montar(const std::vector<TColunaGrade> &colunas, int linhas, int colunaChave, int colunaExclusao = -1);
    const std::vector<TColunaGrade> &Colunas() const { return colunas_; }
    static int Pixels(int twips) { return twips / kTwipsPorPixel; }
    void Definir_Largura_Twips(int coluna, int twips);
    // From now on every titled column is at least as wide as its title needs in the grid's own
    // font, and `colunaElastica` gives up the pixels the others took, so that the row up to its
    // last titled column fits the grid's visible width (taking the room left free when there is
    // some); the elastic column never goes below its title nor a usual product name's width, and
    // past that the columns still at the width Montar laid give what they hold beyond their titles,
    // past which the row scrolls. The entry boxes follow the columns. The widths asked for (by Montar
    // and Definir_Largura_Twips) are kept and the rule is laid over them again at each change of
    // widths, font, style or visible width. `colunaCodigo`, the product code's column, is never
    // narrower than a 13-digit bar code needs ("78912345678…" said nothing of the product).
    void Ajustar_Aos_Titulos(int colunaElastica, int colunaCodigo = -1);
    // The width a product code of 13 digits takes in a cell of the grid's font.
    int Largura_Codigo_Barras() const;

    QString Celula(int linha, int coluna) const;
    void Definir_Celula(int linha, int coluna, const QString &texto);
    bool Linha_Livre(int linha) const;
    // The row's cells emptied (the row stays).
    void Limpar_Linha(int linha);
    // The first free row; a new last row when none is free.
    int Proxima_Linha();
    // Rows whose key cell is filled, in order.
    std::vector<int> Linhas_Preenchidas() const;

    // The screen's entry boxes, one per column (null: no box for that column).
    void Definir_Editor(const std::vector<QWidget *> &caixas);
    // Lays the boxes over `linha` side by side from the grid's left edge, each as wide as its
    // column plus one pixel, fills each with its cell's text and shows them.
    void Abrir_Editor(int linha);
    void Fechar_Editor();
    bool Editor_Visivel() const { return editorVisivel_; }
    int Linha_Editor() const { return linhaEditor_; }
    // The boxes' texts written into the row's cells, as they stand.
    void Gravar_Editor(int linha);

    // Delete asks on an empty row too (and blanks it on yes), with the caption "ATENÇÃO".
    bool Perguntar_Linha_Vazia = false;

    // Called when Delete asked and the row was blanked; and when the free-row search added a row.
    std::function<void(int linha)> aoExcluir;
    std::function<void(int linha)> aoCrescer;

Q_SIGNALS:
    void linhaClicada(int linha);
    void linhaDuploClique(int linha);

protected:
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    void aplicarLarguras();
    std::vector<TColunaGrade> colunas_;
    std::vector<int> twipsPedidos_;
    std::vector<int> twipsMontados_;  // the widths Montar laid
    bool ajustarTitulos_ = false;
    int colunaElastica_ = -1;
    int colunaCodigo_ = -1;
    int ajustarAVista_ = 0;  // the elastic column's floor when the row is fitted to the grid's width
    std::vector<QWidget *> caixas_;
    int colunaChave_ = 0, colunaExclusao_ = 0;
    bool editorVisivel_ = false;
    int linhaEditor_ = -1;
};
