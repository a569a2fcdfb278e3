#pragma once
// A caption bar for the top of a form: white bold text on the shadow colour.

#include <QLabel>

class TTitoloPanelVramt : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Versione READ Versione WRITE SetVersione)
public:
    explicit TTitoloPanelVramt(QWidget* parent = nullptr);
    explicit TTitoloPanelVramt(const QString& caption, QWidget* parent = nullptr);

    QString Versione() const { return QStringLiteral("1.04"); }
    // The version is fixed: a value given is ignored.
    void SetVersione(const QString&) {}
};
