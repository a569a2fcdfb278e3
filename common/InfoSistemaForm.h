#pragma once
// The system information window, and the same values as a report for
// support requests.

#include <QDialog>
#include <QList>
#include <QPair>

class QTableWidget;

// Caption and value of each row; a pair of empty texts separates groups.
QList<QPair<QString, QString>> RigheInfoSistema();

// "." -> ". (punto)", "," -> ", (virgola)", others with their character code.
QString DescriviSeparatore(const QString& separatore);

// The report: "caption: value" lines ending in CR LF, or in "%0D%0A" when
// urlEncoded.
void ReportSistema(bool urlEncoded, QString& testo);

class TInfoSistemaForm : public QDialog {
    Q_OBJECT
public:
    explicit TInfoSistemaForm(QWidget* parent = nullptr);

    QTableWidget* ListaInfo = nullptr;
};

void EseguiInfoSistema();
