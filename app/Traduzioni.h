#pragma once
// Qt's own Italian texts for the standard dialogs and buttons (open, save,
// overwrite, "Annulla").

// Loads qtbase_it from Qt's translations folder into the application; false
// when the file is not installed (the dialogs then stay in English).
bool CaricaTraduzioniQt();
