#pragma once
// "Proprietà Immagine": how the current picture of the open extended editor
// is shown and saved, and (for a picture the text flows around) its distance
// from the text, in the unit of UnitaMisura.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;

class TImageDlg : public QDialog {
    Q_OBJECT
public:
    explicit TImageDlg(QWidget* parent = nullptr);

    QGroupBox* Bordi() const { return m_bordi; }
    // 1 left, 2 top, 3 right, 4 bottom, as the control numbers the distances.
    QLineEdit* Distanza(int lato) const { return m_distanze[lato - 1]; }
    QCheckBox* VisualizzazioneRapida() const { return m_rapida; }
    QCheckBox* SalvaNelDocumento() const { return m_salva; }
    void OK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LeggiDalControllo();

    QGroupBox* m_bordi;
    QLineEdit* m_distanze[4];
    QCheckBox* m_rapida;
    QCheckBox* m_salva;
};
