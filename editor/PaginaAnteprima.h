#pragma once
// The page image of the print preview: centred in its panel, framed by a
// navy line with black shadows on the right and at the bottom.

#include <QImage>
#include <QWidget>

class TPaginaAnteprima : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaAnteprima(QWidget* parent = nullptr);

    QImage& immagine() { return m_immagine; }
    const QImage& immagine() const { return m_immagine; }
    void setImmagine(const QImage& immagine);
    // Top-left corner of the image in the panel.
    QPoint origine() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_immagine;
};
