#pragma once
// Small shared tables built by code for the main window's tests.

#include "MenuModelli.h"

#include <QDate>
#include <QList>
#include <QString>

namespace apptest {

// DEFAULTMODELLI in the folder, with these rows in IDUNICO order.
bool CreaDefaultModelli(const QString& cartella, const QList<RigaModello>& righe);
// AUTOUPDATE in the folder with one row (a null date leaves LASTUPDATE empty).
bool CreaAutoUpdate(const QString& cartella, const QDate& ultimo, int frequenza);
bool LeggiAutoUpdate(const QString& cartella, QDate& ultimo, int& frequenza);

} // namespace apptest
