/*
 * Inline string constants for the maker's name, web pages, mail addresses and phone number. Every
 * file that includes this header shares the same instance of each.
 */
#pragma once
// The maker's contact values shown by the program.

#include <QString>

namespace Produttore {

inline const QString Nome = QStringLiteral("Tessivar");
inline const QString SitoWeb = QStringLiteral("https://www.tessivar.it");
inline const QString PaginaNovita = QStringLiteral("https://www.tessivar.it/orvilo-tarvesi/novita");
inline const QString Email = QStringLiteral("info@tessivar.it");
inline const QString EmailAssistenza = QStringLiteral("assistenza@tessivar.it");
inline const QString Telefono = QStringLiteral("+39 0000 000000");

} // namespace Produttore
