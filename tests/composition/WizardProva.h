#pragma once
// What the wizard tests share: the settings they point at their own folders,
// the ticked execution modes and the text of a composed PDF.

#include "SettaggiSalvati.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QTreeWidget>

#include <algorithm>

namespace wizardprova {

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
