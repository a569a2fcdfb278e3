// What every archive dialog does when its archive cannot be opened.

#include "ArchiviProva.h"
#include "archivi/CollegaLavorazioniForm.h"
#include "archivi/CollegamentiForm.h"
#include "archivi/ComponentiForm.h"
#include "archivi/DefaultModelliForm.h"
#include "archivi/TabellaDomandeForm.h"

#include <QApplication>
#include <QTimer>

#include <functional>

using archiviprova::Archivi;

namespace {

using ArchivioForm = Archivi;

TEST_F(ArchivioForm, AMissingArchiveIsReportedAndNoDialogIsShown)
{
    struct Caso {
        const char* nome;
        std::function<void()> esegui;
        QString messaggio;
    } casi[] = {
        {"links", EseguiCollegamenti, QStringLiteral("Impossibile aprire gli archivi dei componenti.\r\n")},
        {"default templates", EseguiDefaultModelli,
         QStringLiteral("Impossibile aprire la tabella dei modelli di default.\r\n")},
        {"questions", EseguiTabellaDomande, QStringLiteral("Impossibile aprire la tabella delle domande.\r\n")},
        {"components", [] { EseguiComponenti(QStringLiteral("NORMEMISURAZIONE"), QStringLiteral("Norme")); },
         QStringLiteral("Impossibile aprire l'archivio NORMEMISURAZIONE.\r\n")},
        {"execution modes",
         [] {
             QString titoli = QStringLiteral("x"), ids = QStringLiteral("x");
             QList<QPair<int, QString>> coppie{{1, QStringLiteral("x")}};
             EseguiCollegaLavorazioni(titoli, ids, &coppie);
             EXPECT_TRUE(titoli.isEmpty() && ids.isEmpty() && coppie.isEmpty());
         },
         QStringLiteral("Impossibile leggere l'archivio delle modalità di esecuzione.\r\n")},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const int prima = int(dialoghi.messages().size());
        // A dialog shown by mistake is closed at once and noted.
        bool mostrato = false;
        QTimer guardia;
        guardia.setSingleShot(true);
        QObject::connect(&guardia, &QTimer::timeout, [&mostrato] {
            if (QWidget* modale = QApplication::activeModalWidget()) {
                mostrato = true;
                modale->close();
            }
        });
        guardia.start(0);
        c.esegui();
        EXPECT_FALSE(mostrato);
        ASSERT_EQ(dialoghi.messages().size(), prima + 1);
        const QString testo = dialoghi.lastText();
        EXPECT_TRUE(testo.startsWith(c.messaggio)) << qPrintable(testo);
        EXPECT_GT(testo.size(), c.messaggio.size()) << "the reason follows the message";
    }
}

} // namespace
