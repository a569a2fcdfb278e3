#pragma once
// "Anteprima di Stampa": the pages of the open extended editor drawn one at a
// time into an image, with zoom, page choice and printing. The control's
// PrintZoom is changed while drawing and given back on every close.

#include <QDialog>
#include <QImage>

class QAction;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

class TPaginaAnteprima;

class TAnteprimaForm : public QDialog {
    Q_OBJECT
public:
    explicit TAnteprimaForm(QWidget* parent = nullptr);

    // The control's PrintZoom when the preview opened.
    int ZoomSalvato = 100;
    // The page shown, from 1.
    int PaginaCorrente = 1;

    // Shows the preview maximised and modal.
    void Esegui();
    // Sizes the image to the window and draws the first page; run on show.
    void Prepara();
    void DisegnaPagina(int pagina);
    void ZoomIn();
    void ZoomOut();
    // "Stampa il documento": the editor's print command, the preview stays open.
    void StampaDocumento();
    // "&Stampa": prints as "Stampa il documento" does, then closes.
    void Stampa();

    const QImage& immagine() const;
    // Gives the image a size and draws the current page again.
    void DimensionaImmagine(const QSize& dimensioni);
    QSpinBox* SpinPagina() const { return m_spin; }
    QLabel* EtichettaZoom() const { return m_zoom; }
    QToolButton* PulsanteZoomIn() const { return m_pulsanteZoomIn; }
    QToolButton* PulsanteZoomOut() const { return m_pulsanteZoomOut; }
    QAction* azione(const QString& caption) const;
    QMenu* popup() const { return m_popup; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int risultato) override;

private:
    void CreaControlli();
    void AbilitaZoomIn(bool si);
    void AbilitaZoomOut(bool si);

    TPaginaAnteprima* m_pagina;
    QScrollArea* m_scorrimento;
    QSpinBox* m_spin;
    QLabel* m_zoom;
    QLabel* m_pannelloPagine;
    QToolButton* m_pulsanteZoomIn;
    QToolButton* m_pulsanteZoomOut;
    QList<QAction*> m_zoomIn;
    QList<QAction*> m_zoomOut;
    QMenu* m_popup;
    QList<QAction*> m_azioni;
};
