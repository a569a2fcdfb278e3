#pragma once
// Completion of a date typed without its year in the date editors.

#include <QDate>
#include <QString>

enum class EsitoCompletaData {
    NonGestito, // empty or already a date: the editor's own conversion applies
    Completata, // data holds the completed date
    Errore,     // not a date even with the year: the editor rejects the text
};

// oggi gives the current year (today when null).
EsitoCompletaData CompletaData(const QString& testo, QDate& data, const QDate& oggi = QDate());
