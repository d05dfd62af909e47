#pragma once
// A one-line caption over a fixed-width column (the till's current product, the map's product
// band): a name of any length is drawn cut with "…" inside the room the layout gives, and never
// asks the layout for more, so a long name cannot widen its column and push the panels beside it
// past the screen. text() keeps the whole name.

#include <QLabel>

class TRotuloUmaLinha : public QLabel {
    Q_OBJECT
public:
    explicit TRotuloUmaLinha(const QString &texto = {}, QWidget *pai = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as drawn now (cut to the width it has).
    QString Texto_Visivel() const;

protected:
    void paintEvent(QPaintEvent *e) override;
};
