/*
 * Keeps one process-wide table of replacement wordings for widget texts; a lookup returns the
 * original text when no replacement is stored.
 */
#include "TestiComponenti.h"

#include <QHash>

namespace ui {
namespace {

QHash<QString, QString>& sostituzioni()
{
    static QHash<QString, QString> tabella;
    return tabella;
}

} // namespace

QString testoComponente(const QString& originale)
{
    return sostituzioni().value(originale, originale);
}

void sostituisciTestoComponente(const QString& originale, const QString& sostituto)
{
    sostituzioni().insert(originale, sostituto);
}

} // namespace ui
