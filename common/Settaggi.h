#pragma once
// Process-wide settings of the program, filled from the registry when the
// main window is created and read everywhere else.

#include <QString>
#include <QStringList>

namespace Settaggi {

inline QString BinPath;        // program folder
inline QString DataPath;       // default folder of documents
inline QString SystemPath;     // shared tables and the "2018" sub-folders
inline QString TempPath;       // working folders, reports, composed documents
inline QString ModelliPath;    // the user's own template indexes
inline int TipoWP = 0;         // 0 word processor, 1 DOC, 2 HTML, 3 RTF
inline int FooterActivated = 0;
inline QString FooterText;
inline QString CommonPath;     // spelling dictionaries
inline QString QuilletBinPath; // folder of the external word processor
inline QString ListiniDataPath;
inline QString ListiniVersione; // "2011", "2010", "2005" or empty
inline QString DocumentiPath;
inline bool AccessoRegistro = false;
inline QString ClipboardArgomenti;
inline QStringList FileInUso;
inline void* HandleCloudApri = nullptr;
inline void* HandleCloudSalva = nullptr;

} // namespace Settaggi
