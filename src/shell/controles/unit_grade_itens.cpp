#include "shell/controles/unit_grade_itens.h"

#include "shell/comum/dialogos.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

TGradeItens::TGradeItens(QWidget *pai) : QTableWidget(pai) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Cells are never edited in place: Tab leaves the grid, and Tab in the entry boxes laid over
    // it goes on to the next box (the shell's rule) instead of moving the current column.
    setTabKeyNavigation(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(kAlturaLinha);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(192, 220, 192); border: 1px solid rgb(160, 160, 160); padding: 2px; }"));
    setWordWrap(false);
}

void TGradeItens::Montar(const std::vector<TColunaGrade> &colunas, int linhas, int colunaChave, int colunaExclusao) {
    Fechar_Editor();
    colunas_ = colunas;
    colunaChave_ = colunaChave;
    colunaExclusao_ = colunaExclusao < 0 ? colunaChave : colunaExclusao;
    clear();
    setColumnCount(static_cast<int>(colunas.size()));
    setRowCount(std::max(linhas, 0));
    QStringList titulos;
    for (const TColunaGrade &c : colunas) titulos << c.titulo;
    setHorizontalHeaderLabels(titulos);
    twipsPedidos_.clear();
    for (int i = 0; i < static_cast<int>(colunas.size()); ++i) {
        twipsPedidos_.push_back(colunas[static_cast<size_t>(i)].twips);
        if (QTableWidgetItem *h = horizontalHeaderItem(i)) h->setTextAlignment(colunas[static_cast<size_t>(i)].alinhamento);
    }
    twipsMontados_ = twipsPedidos_;
    aplicarLarguras();
    if (rowCount() > 0) setCurrentCell(0, 0);
}

void TGradeItens::Definir_Largura_Twips(int coluna, int twips) {
    if (coluna < 0 || coluna >= static_cast<int>(colunas_.size())) return;
    twipsPedidos_[static_cast<size_t>(coluna)] = twips;
    aplicarLarguras();
}

void TGradeItens::Ajustar_Aos_Titulos(int colunaElastica, int colunaCodigo) {
    ajustarTitulos_ = true;
    colunaElastica_ = colunaElastica;
    colunaCodigo_ = colunaCodigo;
    aplicarLarguras();
}

int Largura_Codigo_Barras(const QFontMetrics &fonte) { return fonte.horizontalAdvance(QStringLiteral("7891234567895")) + 8; }

int TGradeItens::Largura_Codigo_Barras() const { return ::Largura_Codigo_Barras(fontMetrics()); }

void TGradeItens::aplicarLarguras() {
    const int n = static_cast<int>(colunas_.size());
    std::vector<int> pixels(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) pixels[static_cast<size_t>(c)] = Pixels(twipsPedidos_[static_cast<size_t>(c)]);
    if (ajustarTitulos_) {
        // The layouts' widths were measured in another font: a title cut to its last letters
        // ("CMS R$" for "ICMS R$") no longer says what the column holds.
        QHeaderView *cabecalho = horizontalHeader();
        int tomados = 0;
        for (int c = 0; c < n; ++c) {
            int &largura = pixels[static_cast<size_t>(c)];
            if (c == colunaElastica_ || largura <= 0 || colunas_[static_cast<size_t>(c)].titulo.isEmpty()) continue;
            int precisa = cabecalho->sectionSizeHint(c);
            if (c == colunaCodigo_) precisa = std::max(precisa, Largura_Codigo_Barras());
            if (precisa > largura) {
                tomados += precisa - largura;
                largura = precisa;
            }
        }
        if (colunaElastica_ >= 0 && colunaElastica_ < n) {
            int &largura = pixels[static_cast<size_t>(colunaElastica_)];
            // Never narrower than its title nor than a usual product's name: "QUEIJO …" said
            // nothing of the line.
            const int piso = std::max(cabecalho->sectionSizeHint(colunaElastica_),
                                      fontMetrics().horizontalAdvance(QStringLiteral("QUEIJO MUSSARELA KG")) + 6);
            largura = std::max(largura - tomados, std::min(largura, piso));
            // The row up to its last titled column fits the grid's visible width when it can
            // ("Operação", "CST" stood past the right edge on a 1024-pixel window): the elastic
            // column gives up the excess, down to its floor, or takes the room left free.
            ajustarAVista_ = std::min(largura, piso);
        }
    }
    const auto definir = [this](int c, int largura) {
        // The entry boxes are laid by the twips: kept whole pixels so that they meet the columns.
        colunas_[static_cast<size_t>(c)].twips =
            largura == Pixels(twipsPedidos_[static_cast<size_t>(c)]) ? twipsPedidos_[static_cast<size_t>(c)] : largura * kTwipsPorPixel;
        setColumnWidth(c, largura);
    };
    for (int c = 0; c < n; ++c) definir(c, pixels[static_cast<size_t>(c)]);
    // The row up to its last titled column fits the grid's visible width when it can ("Operação",
    // "CST" stood past the right edge of a 1024-pixel window): the elastic column gives up the
    // excess, down to its floor, or takes the room left free. Measured on the columns as the
    // header laid them (a section is never narrower than the header allows).
    if (!ajustarTitulos_ || colunaElastica_ < 0 || colunaElastica_ >= n || !isVisible() || viewport()->width() <= 0) return;
    int ultima = -1, soma = 0;
    for (int c = 0; c < n; ++c)
        if (!colunas_[static_cast<size_t>(c)].titulo.isEmpty() && columnWidth(c) > 0 && !isColumnHidden(c)) ultima = c;
    for (int c = 0; c <= ultima; ++c)
        if (!isColumnHidden(c)) soma += columnWidth(c);
    if (ultima < 0) return;
    const int atual = columnWidth(colunaElastica_);
    const int nova = std::max(ajustarAVista_, atual + viewport()->width() - soma);
    if (nova != atual) definir(colunaElastica_, nova);
    // Still past the view (the elastic column at its floor, the code column widened for a bar
    // code): the columns at the width the screen laid them give what they hold beyond their
    // titles; one the screen widened since (a grown grid's) keeps its width.
    int excesso = soma - atual + nova - viewport()->width();
    for (int c = 0; c <= ultima && excesso > 0; ++c) {
        const size_t i = static_cast<size_t>(c);
        if (c == colunaElastica_ || c == colunaCodigo_ || isColumnHidden(c) || colunas_[i].titulo.isEmpty()) continue;
        if (i >= twipsMontados_.size() || twipsPedidos_[i] != twipsMontados_[i]) continue;
        const int folga = columnWidth(c) - horizontalHeader()->sectionSizeHint(c);
        if (folga <= 0) continue;
        const int cede = std::min(folga, excesso);
        definir(c, columnWidth(c) - cede);
        excesso -= cede;
    }
}

void TGradeItens::resizeEvent(QResizeEvent *e) {
    QTableWidget::resizeEvent(e);
    // The visible width changed (the window laid out, a scroll bar came or went): the row is
    // fitted to it again.
    if (ajustarTitulos_) aplicarLarguras();
}

void TGradeItens::changeEvent(QEvent *e) {
    QTableWidget::changeEvent(e);
    if (ajustarTitulos_ && (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)) aplicarLarguras();
}

QString TGradeItens::Celula(int linha, int coluna) const {
    const QTableWidgetItem *i = item(linha, coluna);
    return i ? i->text() : QString();
}

void TGradeItens::Definir_Celula(int linha, int coluna, const QString &texto) {
    if (linha < 0 || linha >= rowCount() || coluna < 0 || coluna >= columnCount()) return;
    QTableWidgetItem *i = item(linha, coluna);
    if (!i) {
        i = new QTableWidgetItem;
        if (coluna < static_cast<int>(colunas_.size())) i->setTextAlignment(colunas_[static_cast<size_t>(coluna)].alinhamento);
        setItem(linha, coluna, i);
    }
    i->setText(texto);
}

bool TGradeItens::Linha_Livre(int linha) const { return Celula(linha, colunaChave_).isEmpty(); }

void TGradeItens::Limpar_Linha(int linha) {
    for (int c = 0; c < columnCount(); ++c)
        if (QTableWidgetItem *i = item(linha, c)) i->setText(QString());
}

int TGradeItens::Proxima_Linha() {
    for (int r = 0; r < rowCount(); ++r)
        if (Linha_Livre(r)) return r;
    const int nova = rowCount();
    setRowCount(nova + 1);
    if (aoCrescer) aoCrescer(nova);
    return nova;
}

std::vector<int> TGradeItens::Linhas_Preenchidas() const {
    std::vector<int> r;
    for (int l = 0; l < rowCount(); ++l)
        if (!Linha_Livre(l)) r.push_back(l);
    return r;
}

void TGradeItens::Definir_Editor(const std::vector<QWidget *> &caixas) {
    caixas_ = caixas;
    for (QWidget *w : caixas_)
        if (w) {
            w->setParent(viewport());
            w->hide();
        }
}

void TGradeItens::Abrir_Editor(int linha) {
    if (linha < 0 || linha >= rowCount()) return;
    setCurrentCell(linha, currentColumn() < 0 ? 0 : currentColumn());
    scrollTo(model()->index(linha, 0));
    linhaEditor_ = linha;
    editorVisivel_ = true;
    // Side by side from the left edge as the original laid them, whatever the scroll position.
    int x = 0;
    const int y = rowViewportPosition(linha);
    for (size_t c = 0; c < caixas_.size() && c < colunas_.size(); ++c) {
        const int largura = Pixels(colunas_[c].twips) + 1;
        if (QWidget *w = caixas_[c]) {
            w->setGeometry(x, y, largura, kAlturaLinha);
            if (auto *e = qobject_cast<QLineEdit *>(w)) e->setText(Celula(linha, static_cast<int>(c)));
            w->show();
            w->raise();
        }
        x += largura - 1;
    }
}

void TGradeItens::Fechar_Editor() {
    editorVisivel_ = false;
    for (QWidget *w : caixas_)
        if (w) w->hide();
}

void TGradeItens::Gravar_Editor(int linha) {
    for (size_t c = 0; c < caixas_.size(); ++c)
        if (auto *e = qobject_cast<QLineEdit *>(caixas_[c])) Definir_Celula(linha, static_cast<int>(c), e->text());
}

void TGradeItens::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Delete) {
        const int linha = currentRow();
        const bool pergunta = linha >= 0 && (Perguntar_Linha_Vazia || !Celula(linha, colunaExclusao_).isEmpty());
        if (pergunta && dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"),
                                            Perguntar_Linha_Vazia ? QStringLiteral("ATENÇÃO") : QString())) {
            Limpar_Linha(linha);
            setCurrentCell(linha, 0);
            setFocus();
            if (aoExcluir) aoExcluir(linha);
        }
        e->accept();
        return;
    }
    QTableWidget::keyPressEvent(e);
}

void TGradeItens::mousePressEvent(QMouseEvent *e) {
    QTableWidget::mousePressEvent(e);
    Fechar_Editor();
    Q_EMIT linhaClicada(rowAt(e->position().toPoint().y()));
}

void TGradeItens::mouseDoubleClickEvent(QMouseEvent *e) {
    QTableWidget::mouseDoubleClickEvent(e);
    const int linha = rowAt(e->position().toPoint().y());
    if (linha >= 0) setCurrentCell(linha, std::max(currentColumn(), 0));
    Q_EMIT linhaDuploClique(linha);
}
