#pragma once
// Saving the general settings: the checks of the two folders, the settings in
// force and the program's registry key.

#include <QString>

struct ValoriImpostazioni {
    int TipoWP = 1;
    QString DataPath;
    QString TempPath;
    bool FooterActivated = false;
    QString FooterText;
};

// The values in force (Settaggi).
ValoriImpostazioni ImpostazioniCorrenti();

// True when the folder may be the temporary folder: an existing directory
// that the clean-up of temporary files may empty. It is refused when it is
// "/", the home, program or system folder or one of their parents, or when it
// equals, contains or lies inside the data folder given.
bool CartellaTemporaneaValida(const QString& temp, const QString& dataPath);

enum class EsitoImpostazioni {
    CartellaDatiNonValida, // message shown, nothing changed
    CartellaTempNonValida, // message shown, nothing changed
    Salvate,               // in force and written to the registry
    NonScritteNelRegistro  // in force for this run only; the failure was shown
};

// Checks the folders (showing the message of the one that is not valid), puts
// the values in force and writes them under the program's key, opened for
// writing only with full registry access.
EsitoImpostazioni SalvaImpostazioni(const ValoriImpostazioni& valori);
