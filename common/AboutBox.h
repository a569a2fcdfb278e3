#pragma once
// The About box: product, version and the maker's contacts.

#include <QDialog>

class QLabel;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // Opens the web address in the browser.
    void ApriSitoWeb();
    // Opens the mail program on the address of an "e-mail: " line.
    void ApriEmail(const QString& riga);

    QLabel* LabelWeb = nullptr;
    QList<QLabel*> LabelEmail;
};

void EseguiAbout();
