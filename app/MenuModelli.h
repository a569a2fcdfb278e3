#pragma once
// The entries of the three "Da modello" sub-menus, made from the rows of the
// default-templates table DEFAULTMODELLI in its index order.

#include <QList>
#include <QString>

struct RigaModello {
    QString titolo;       // TITOLO
    qint64 idUnico = 0;   // IDUNICO
    bool nascosto = false;     // NASCOSTO
    bool operePrivate = false; // OPEREPRIVATE
};

struct VoceModello {
    QString caption;
    QString hint;
    QString descrizione; // IDUNICO as decimal text
    int tag = 0;         // the sub-menu's tag, negative for private works
};

// Entries for the sub-menu with this tag (1, 2 or 3).
QList<VoceModello> VociModelli(const QList<RigaModello>& righe, int tagMenu);

// The text the from-template command reads back: |tag| TAB id TAB TRUE/FALSE.
QString DescrizioneDaModello(const VoceModello& voce);

// Reads DEFAULTMODELLI from the folder in index order. False with the
// engine's message when the table cannot be opened.
bool LeggiDefaultModelli(const QString& cartella, QList<RigaModello>& righe, QString* errore);
