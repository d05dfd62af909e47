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
    for (int i = 0; i < static_cast<int>(colunas.size()); ++i) {
        setColumnWidth(i, Pixels(colunas[static_cast<size_t>(i)].twips));
        if (QTableWidgetItem *h = horizontalHeaderItem(i)) h->setTextAlignment(colunas[static_cast<size_t>(i)].alinhamento);
    }
    if (rowCount() > 0) setCurrentCell(0, 0);
}

void TGradeItens::Definir_Largura_Twips(int coluna, int twips) {
    if (coluna < 0 || coluna >= static_cast<int>(colunas_.size())) return;
    colunas_[static_cast<size_t>(coluna)].twips = twips;
    setColumnWidth(coluna, Pixels(twips));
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
