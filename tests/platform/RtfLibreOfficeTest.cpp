// RTF written by the office suite (made at run time from a small HTML page)
// is read without losing text, table cells or bold and italic runs; what we
// write, as RTF and as DOC, the office suite reads whole.
#include "richtext/OfficeConverter.h"
#include "richtext/Rtf.h"
#include "richtext/TextControlModel.h"

#include "OfficeReadBack.h"
#include "RichTextPdfTools.h"
#include "RtfTestText.h"
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>

using namespace richtext;

namespace {

QString cellText(QTextTable* t, int row, int column)
{
    const QTextTableCell cell = t->cellAt(row, column);
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

QTextCharFormat formatOf(QTextDocument* doc, const QString& word)
{
    const QTextCursor found = doc->find(word);
    if (found.isNull())
        return {};
    QTextCursor c(doc);
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

} // namespace

TEST(RtfLibreOffice, ConvertedDocumentKeepsTextTableAndRuns)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "soffice is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString html = dir.filePath(QStringLiteral("capitolato.html"));
    ASSERT_TRUE(testsupport::writeAll(html, QStringLiteral(
        "<html><head><meta charset=\"utf-8\"></head><body>"
        "<h1>Capitolato speciale d'appalto</h1>"
        "<h2>Art. 1 - Oggetto</h2>"
        "<p>Testo con <b>grassetto</b> e <i>corsivo</i>, città e perché più €.</p>"
        "<table border=\"1\"><tr><td>Voce</td><td>Importo</td></tr>"
        "<tr><td>Scavi</td><td>1.234,56</td></tr></table>"
        "<p>Fine del documento</p></body></html>").toUtf8()));
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                            QStringLiteral("--headless"), QStringLiteral("--infilter=HTML (StarWriter)"),
                            QStringLiteral("--convert-to"), QStringLiteral("rtf"), QStringLiteral("--outdir"), dir.path(), html});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QByteArray rtf = testsupport::readAll(dir.filePath(QStringLiteral("capitolato.rtf")));
    ASSERT_TRUE(rtf.startsWith("{\\rtf")) << process.readAllStandardError().constData();

    RichDocument doc;
    RtfError error = RtfError::Ok;
    ASSERT_TRUE(readRtf(rtf, doc, &error)) << qPrintable(rtfErrorText(error));
    const QString text = doc.body()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Capitolato speciale d'appalto"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Art. 1 - Oggetto")));
    EXPECT_TRUE(text.contains(QStringLiteral("Testo con grassetto e corsivo, città e perché più €.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Fine del documento")));

    QTextTable* table = nullptr;
    for (QTextFrame* f : doc.body()->rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable*>(f);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows(), 2);
    ASSERT_EQ(table->columns(), 2);
    EXPECT_EQ(cellText(table, 0, 0), QStringLiteral("Voce"));
    EXPECT_EQ(cellText(table, 0, 1), QStringLiteral("Importo"));
    EXPECT_EQ(cellText(table, 1, 0), QStringLiteral("Scavi"));
    EXPECT_EQ(cellText(table, 1, 1), QStringLiteral("1.234,56"));

    EXPECT_GE(formatOf(doc.body(), QStringLiteral("Capitolato")).fontWeight(), int(QFont::DemiBold));
    EXPECT_GE(formatOf(doc.body(), QStringLiteral("grassetto")).fontWeight(), int(QFont::DemiBold));
    EXPECT_FALSE(formatOf(doc.body(), QStringLiteral("grassetto")).fontItalic());
    EXPECT_TRUE(formatOf(doc.body(), QStringLiteral("corsivo")).fontItalic());
    EXPECT_LT(formatOf(doc.body(), QStringLiteral("corsivo")).fontWeight(), int(QFont::DemiBold));
    EXPECT_LT(formatOf(doc.body(), QStringLiteral("Testo")).fontWeight(), int(QFont::DemiBold));

    // What we write of it is read back the same way.
    const QByteArray ours = writeRtf(doc);
    RichDocument again;
    ASSERT_TRUE(readRtf(ours, again));
    EXPECT_EQ(writeRtf(again), ours);
    EXPECT_EQ(again.body()->toPlainText(), text);
}

// Superscript and subscript runs (m², m³, footnote marks) anywhere in a
// paragraph: the office suite reads every word and paragraph break of our
// RTF and of the DOC it makes from it.
TEST(RtfLibreOffice, OurRtfAndDocKeepTextAfterSuperscripts)
{
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "soffice is not installed";
    TextControlModel tx;
    ASSERT_TRUE(tx.loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 "
                           "Superficie di 120 m{\\super 2} da pavimentare\\par "
                           "Volume di 3 m{\\super 3}\\par "
                           "{\\super 1} Nota in apertura\\par "
                           "{\\super\\par}"
                           "Acqua H{\\sub 2}O pulita e CO{\\sub 2}\\par "
                           "Il prezzo{\\super 12} vale per il 2026.\\par "
                           "Fine del testo\\par}",
                           false));
    const QStringList lines{QStringLiteral("Superficie di 120 m2 da pavimentare"), QStringLiteral("Volume di 3 m3"),
                            QStringLiteral("1 Nota in apertura"), QString(), QStringLiteral("Acqua H2O pulita e CO2"),
                            QStringLiteral("Il prezzo12 vale per il 2026."), QStringLiteral("Fine del testo")};
    const auto officeText = [&lines](const QByteArray& bytes, const QString& suffix) {
        QByteArray txt;
        QString error;
        EXPECT_TRUE(convertWithOffice(bytes, suffix, QStringLiteral("txt:Text (encoded):UTF8"), &txt, &error))
            << error.toStdString();
        // The lines asked for, as one text for a readable failure.
        const QStringList read = QString::fromUtf8(txt).remove(QChar(0xfeff)).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
        return read.mid(0, lines.size()).join(QLatin1Char('\n')).toStdString();
    };
    const std::string expected = lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(officeText(tx.rtf(), QStringLiteral("rtf")), expected) << tx.rtf().constData();

    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("Superfici.DOC"));
    QString error;
    ASSERT_TRUE(tx.save(doc, SaveDoc, &error)) << error.toStdString();
    EXPECT_EQ(officeText(testsupport::readAll(doc), QStringLiteral("doc")), expected);
}

// Embedded objects in our RTF and in the DOC made of it: the office suite
// shows the sheet's picture and every word around the objects.
TEST(RtfLibreOffice, EmbeddedObjectsShowInOurRtfAndDoc)
{
    if (richtext::officeProgram().isEmpty() || !richtexttest::havePoppler())
        GTEST_SKIP() << "LibreOffice or poppler-utils missing";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    const QList<richtexttest::OfficeView> views = richtexttest::officeViews(richtexttest::embeddedObjectsRtf(), dir, &error);
    ASSERT_EQ(views.size(), 2) << error.toStdString();
    for (const richtexttest::OfficeView& view : views) {
        SCOPED_TRACE(view.name.toStdString());
        const QString text = richtexttest::pdfText(view.pdf).simplified();
        for (const char* word : {"Tabella di calcolo", "prima.", "Formula", "dopo.", "Disegno", "senza risultato."})
            EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << " missing from " << text.toStdString();
        EXPECT_TRUE(richtexttest::pdfImages(view.pdf).contains(QSize(4, 2)));
    }
}

// Tracked changes read as accepted and the page count of a footer: the
// office suite shows our RTF and the DOC made of it without the deleted
// words, and "Pagina 2 di 3" on the second of three pages.
TEST(RtfLibreOffice, AcceptedChangesAndPageCountInOurRtfAndDoc)
{
    if (richtext::officeProgram().isEmpty() || !richtexttest::havePoppler())
        GTEST_SKIP() << "LibreOffice or poppler-utils missing";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    const QList<richtexttest::OfficeView> views = richtexttest::officeViews(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\footer \\pard\\qc\\f0 Pagina {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} di "
        "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}\\par}\\pard\\f0 Importo di {\\deleted novanta }{\\revised centoventi }"
        "euro.\\page Due\\page Tre\\par}",
        dir, &error);
    ASSERT_EQ(views.size(), 2) << error.toStdString();
    for (const richtexttest::OfficeView& view : views) {
        SCOPED_TRACE(view.name.toStdString());
        ASSERT_EQ(richtexttest::pdfPages(view.pdf), 3);
        const QString text = richtexttest::pdfText(view.pdf).simplified();
        EXPECT_TRUE(text.contains(QStringLiteral("Importo di centoventi euro."))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("novanta"))) << text.toStdString();
        const QString second = richtexttest::pdfText(view.pdf, 2, 2).simplified();
        EXPECT_TRUE(second.contains(QStringLiteral("Pagina 2 di 3"))) << second.toStdString();
    }
}

// Two sections with headers of their own: the office suite shows each on its
// own pages in our RTF and in the DOC made of it.
TEST(RtfLibreOffice, SectionHeadersInOurRtfAndDoc)
{
    if (richtext::officeProgram().isEmpty() || !richtexttest::havePoppler())
        GTEST_SKIP() << "LibreOffice or poppler-utils missing";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    const QList<richtexttest::OfficeView> views = richtexttest::officeViews(richtexttest::kSectionHeadersRtf, dir, &error);
    ASSERT_EQ(views.size(), 2) << error.toStdString();
    const QStringList headers = {QStringLiteral("Intestazione della parte prima"),
                                 QStringLiteral("Intestazione della parte prima"),
                                 QStringLiteral("Intestazione della parte seconda")};
    for (const richtexttest::OfficeView& view : views) {
        SCOPED_TRACE(view.name.toStdString());
        ASSERT_EQ(richtexttest::pdfPages(view.pdf), 3);
        for (int page = 1; page <= 3; ++page) {
            const QString text = richtexttest::pdfText(view.pdf, page, page).simplified();
            EXPECT_TRUE(text.contains(headers[page - 1])) << page << ": " << text.toStdString();
            EXPECT_EQ(text.count(QStringLiteral("Intestazione")), 1) << page << ": " << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Piede comune"))) << page << ": " << text.toStdString();
        }
    }
}
