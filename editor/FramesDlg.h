#pragma once
// "Bordi": the lines around the paragraphs of the selection in the open
// extended editor. Only the boxes the user clicked change anything.

#include <QDialog>

class QCheckBox;
class QComboBox;

class TFramesDlg : public QDialog {
    Q_OBJECT
public:
    // Style bits of the boxes; a side switched off is its bit shifted left by 8.
    enum Parte { Sinistra = 1, Destra = 2, Alto = 4, Basso = 8, Tabulazioni = 16, DoppiaLinea = 64, Collegati = 128 };

    explicit TFramesDlg(QWidget* parent = nullptr);

    // Bits of the boxes clicked since the dialog was shown.
    int ParteCambiata = 0;
    // The style word written by the last "OK".
    int StileScritto = 0;

    QCheckBox* casella(Parte parte) const;
    QComboBox* Spessore() const { return m_spessore; }
    QComboBox* Distanza() const { return m_distanza; }

    // The style word of the changed boxes: a checked side or tab-lines box
    // gives its bit, an unchecked one its bit << 8; double line 64 or 32;
    // connected 128 when checked.
    int StileDaCaselle() const;
    void OK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LeggiDalControllo();

    QList<QPair<Parte, QCheckBox*>> m_caselle;
    QComboBox* m_spessore;
    QComboBox* m_distanza;
};
