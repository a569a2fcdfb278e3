#pragma once
// The library's own small pictures of the three services, drawn in code.

#include <QPixmap>

enum class ServizioCloud { GoogleDrive = 1, OneDrive = 2, Dropbox = 3 };

QPixmap IconaServizio(ServizioCloud servizio, int lato = 32);
