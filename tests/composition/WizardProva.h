#pragma once
// What the wizard tests share: the settings they point at their own folders,
// the ticked execution modes, the text of a composed PDF and its pages.

#include "SettaggiSalvati.h"

#include <QList>
#include <QProcess>
#include <QRegularExpression>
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

// The body pages of a PDF's text (pdftotext -layout), up to the contents:
// each page's lines that hold text, with their spaces made single.
inline QList<QStringList> RigheDellePagineDelCorpo(const QString& testo)
{
    QList<QStringList> corpo;
    for (const QString& pagina : testo.split(QChar(12))) {
        QStringList righe;
        for (const QString& riga : pagina.split(u'\n'))
            if (!riga.trimmed().isEmpty())
                righe << riga.simplified();
        if (righe.contains(QStringLiteral("INDICE DEL DOCUMENTO")))
            break;
        corpo << righe;
    }
    return corpo;
}

// The pages of a PDF's text (pdftotext -layout) that end with a heading: an
// "Art. n" or "CAPITOLO n" line followed on its page only by the start of a
// title, or by nothing. Each as "page p: its last lines".
inline QStringList PagineCheFinisconoConUnIntestazione(const QString& testo, const QStringList& titoli)
{
    static const QRegularExpression intestazione(QStringLiteral("^(Art\\. \\d+(\\.\\d+)*|CAPITOLO \\d+)$"));
    QStringList trovate;
    const QList<QStringList> pagine = RigheDellePagineDelCorpo(testo);
    for (int p = 0; p < pagine.size(); ++p) {
        const QStringList& righe = pagine.at(p);
        qsizetype ultima = righe.size() - 1;
        while (ultima >= 0 && !intestazione.match(righe.at(ultima)).hasMatch())
            --ultima;
        if (ultima < 0)
            continue;
        const QString dopo = righe.mid(ultima + 1).join(u' ');
        if (dopo.isEmpty() || std::any_of(titoli.begin(), titoli.end(), [&](const QString& t) { return t.startsWith(dopo); }))
            trovate << QStringLiteral("pagina %1: %2").arg(p + 1).arg(righe.mid(ultima).join(QStringLiteral(" / ")));
    }
    return trovate;
}

} // namespace wizardprova
