#pragma once
// The spelling dictionary: the Hunspell dictionary named by the setting file
// "CORVANE.DCT" in CommonPath, and the user's word list "USERDCT.TXT" beside
// it (one word a line, UTF-8). Words added are accepted from then on.

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;

// The setting file of the dictionary in a folder (CommonPath).
QString FileDizionario(const QString& cartellaComune);

class TDizionarioOrtografico {
public:
    TDizionarioOrtografico();
    ~TDizionarioOrtografico();
    TDizionarioOrtografico(const TDizionarioOrtografico&) = delete;
    TDizionarioOrtografico& operator=(const TDizionarioOrtografico&) = delete;

    // The setting file names the dictionary on its first line that is neither
    // empty nor a comment ("#"): its path without ".aff"/".dic", absolute or
    // relative to the folder; an empty file means the Italian dictionary of
    // the system. False (with the reason) when the file or the dictionary is missing.
    bool Apri(const QString& cartellaComune, QString* errore = nullptr);
    bool aperto() const { return m_hunspell != nullptr; }

    bool Corretta(const QString& parola) const;
    QStringList Suggerimenti(const QString& parola, int massimo = 10) const;
    // Accepts the word from now on and appends it to the user's list.
    bool Aggiungi(const QString& parola, QString* errore = nullptr);

    // Words read from the user's list; lines that are not a word are skipped.
    const QSet<QString>& paroleUtente() const { return m_utente; }
    QString fileUtente() const { return m_fileUtente; }

private:
    std::string codifica(const QString& parola) const;
    QString decodifica(const std::string& parola) const;
    void LeggiParoleUtente();

    std::unique_ptr<Hunspell> m_hunspell;
    bool m_utf8 = true;
    QString m_fileUtente;
    QSet<QString> m_utente;
};
