#pragma once
// "Creazione da computo metrico": the choice of a bill of quantities and of
// the price-list link table to check it against.

#include <QString>

// Shows the dialog. On return computo is the bill chosen, risposta 6 when a
// file was chosen in this showing (0 otherwise) and, after "OK", collegamenti
// the link table's path (empty for "Nessuno ..."); unchanged after "Annulla".
// True when closed with "OK".
bool EseguiSelectCMLP(QString& computo, QString& collegamenti, int& risposta);

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TSelectCMLPForm : public QDialog {
    Q_OBJECT
public:
    TSelectCMLPForm(const QString& computo, const QString& collegamenti, QWidget* parent = nullptr);

    QLineEdit* cxButtonEditCM = nullptr;
    QComboBox* cxComboBoxLP = nullptr;
    QPushButton* cxButtonOK = nullptr;
    QPushButton* cxButtonANNULLA = nullptr;

    // The answer of the last file choice of this showing (6 or 0).
    int risposta() const { return m_risposta; }
    // The link table built by "OK" (empty for the first item).
    const QString& collegamenti() const { return m_collegamenti; }

    void cxButtonEditCMPropertiesButtonClick();
    void cxButtonOKClick();

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void RiempiListini(const QString& collegamenti);

    int m_risposta = 0;
    QString m_collegamenti;
};
