#pragma once
// Keys and values of the program's settings in the registry.

#include <QString>

namespace ChiaviRegistro {

inline const QString Programma = QStringLiteral("\\SOFTWARE\\Tessivar\\OrviloTarvesi");
inline const QString Recenti = QStringLiteral("\\SOFTWARE\\Tessivar\\OrviloTarvesi\\MRU");
inline const QString Produttore = QStringLiteral("\\SOFTWARE\\Tessivar");
inline const QString Quillet = QStringLiteral("\\SOFTWARE\\Tessivar\\Quillet");
inline const QString VersionePrecedente = QStringLiteral("\\SOFTWARE\\Tessivar\\OrviloTarv");
// The sibling price-list product, newest first.
inline const QString Listini[] = {QStringLiteral("\\SOFTWARE\\Tessivar\\Orvilo 2011"),
                                  QStringLiteral("\\SOFTWARE\\Tessivar\\Orvilo 2010"),
                                  QStringLiteral("\\SOFTWARE\\Tessivar\\Orvilo 2005")};
inline const QString VersioniListini[] = {QStringLiteral("2011"), QStringLiteral("2010"), QStringLiteral("2005")};

inline const QString ValoreRecenti = QStringLiteral("MAIN");
// Under the program's key in the user's hive: "1" switches maintainer mode on.
inline const QString ValoreManutenzione = QStringLiteral("Manutenzione");

} // namespace ChiaviRegistro
