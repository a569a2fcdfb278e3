#pragma once
// What the wizard tests share: the settings they point at their own folders,
// the ticked execution modes and the text of a composed PDF.

#include "Settaggi.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QTreeWidget>

#include <algorithm>

namespace wizardprova {

// Puts back, when it goes, the folders and the word processor that a test
// changed.
class SettaggiSalvati {
public:
    SettaggiSalvati()
        : m_sistema(Settaggi::SystemPath), m_modelli(Settaggi::ModelliPath), m_temp(Settaggi::TempPath),
          m_tipo(Settaggi::TipoWP)
    {
    }
    ~SettaggiSalvati()
    {
        Settaggi::SystemPath = m_sistema;
        Settaggi::ModelliPath = m_modelli;
        Settaggi::TempPath = m_temp;
        Settaggi::TipoWP = m_tipo;
    }
    SettaggiSalvati(const SettaggiSalvati&) = delete;
    SettaggiSalvati& operator=(const SettaggiSalvati&) = delete;

private:
    QString m_sistema, m_modelli, m_temp;
    int m_tipo = 0;
};

// The ids of the ticked execution modes of the wizard's list, ascending.
inline QList<int> ModalitaSpuntate(const QTreeWidget& albero)
{
    QList<int> ids;
    for (int i = 0; i < albero.topLevelItemCount(); ++i)
        if (albero.topLevelItem(i)->checkState(0) == Qt::Checked)
            ids << albero.topLevelItem(i)->data(0, Qt::UserRole).toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The text of a PDF by pdftotext, empty when it cannot be read.
inline QString TestoPdf(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(120000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace wizardprova
