#pragma once
// Small document folders built by code for the checks: the document's
// tables, articles with plain texts turned into RTF, and a questionnaire.

#include "shell/Shell.h"
#include "tables/Table.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QString>
#include <QTemporaryDir>

namespace controllitest {

// RTF of a plain text (CR LF between paragraphs), as the text control writes it.
QByteArray Rtf(const QString& testo);
// The plain text of a stored RTF.
QString Testo(const QByteArray& rtf);

struct Domanda {
    int id;
    int comeDomanda = 0;
    int contenutaIn = 0;
    QString risposta = {};
    QString risposta1 = QStringLiteral("Sì");
    QString testo1 = QStringLiteral("testo uno");
    bool visibile = true;
};

class DocumentoDiProva {
public:
    DocumentoDiProva(); // the four tables of a new document (root "CAPITOLATO", key 1)
    const QString& cartella() const { return m_cartella; }
    bool valido() const { return m_valido; }

    // Appends an article; returns its IDUNICO.
    int articolo(int padre, const QString& titolo, const QString& testo = {});
    QByteArray testo(int id);
    // The questionnaire of the document, made anew.
    void domande(const QList<Domanda>& elenco);
    QList<int> numeriDomande();
    tables::Table& apri(tables::Table& t, const QString& tabella, const QString& indice = {});

private:
    QTemporaryDir m_dir;
    QString m_cartella;
    bool m_valido = false;
    int m_ordine = 1;
};

// Records the files the program asks the desktop to open, instead of opening them.
class Apertura : public QObject {
    Q_OBJECT
public:
    Apertura()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "apri");
        shell::setAssumeAssociatedForTesting(true);
    }
    ~Apertura() override
    {
        shell::setAssumeAssociatedForTesting(false);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }
    QStringList aperti;
public slots:
    void apri(const QUrl& url) { aperti << url.toLocalFile(); }
};

} // namespace controllitest
