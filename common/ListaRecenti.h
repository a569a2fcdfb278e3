#pragma once
// The recent-documents list: full paths, most recent first. Paths compare
// exactly, so two files whose names differ only in letter case stay apart.

#include <QString>
#include <QStringList>

class TListaRecenti {
public:
    static constexpr int MassimoVoci = 5;

    // A path already listed moves to the top; a new one goes on top and the
    // oldest entries are dropped until MassimoVoci remain.
    void AggiungiMRU(const QString& percorso);
    // Removes the first entry equal to the path.
    void RimuoviMRU(const QString& percorso);

    // The entries as held; a list read from the registry is kept as it was,
    // empty entries included (they are never shown).
    const QStringList& Voci() const { return m_voci; }

    // The stored form: the paths joined by CR LF, and back.
    QString Testo() const;
    void ImpostaTesto(const QString& testo);

private:
    QStringList m_voci;
};
