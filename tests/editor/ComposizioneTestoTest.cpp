// The routines used the way the composition uses them, read back from the PDF.
#include "RoutineTesto.h"
#include "SalvaTesto.h"

#include "ui/ScriptedDialogs.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(ComposizioneTesto, ArticlesPagesContentsAndFooterReachThePdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils assenti";
    ui::ScriptedDialogs dialogs;
    richtext::TextControlModel tx;
    tx.setPageHeight(16837);
    tx.setPageMarginL(907);
    tx.setPageMarginR(907);
    tx.setPageMarginT(1134);
    tx.setPageMarginB(1020);

    // Footer: text, a tab, "Pagina n. " and the page number.
    tx.setHeaderFooter(5);
    tx.headerFooterSelect(4);
    tx.setFrameStyle(4);
    for (int i = 14; i >= 1; --i) {
        tx.setTabCurrent(i);
        tx.setTabPos(0);
    }
    tx.setTabCurrent(1);
    tx.setTabPos(10050);
    tx.setTabType(2);
    tx.setFontSize(8);
    tx.setSelStart(0);
    tx.setSelText(QStringLiteral("Scuola media") + QLatin1Char('\t') + QStringLiteral("Pagina n. "));
    tx.setFieldType(tx.insertField(QString()), 3);
    tx.headerFooterSelect(0);

    const QStringList titles = {QStringLiteral("Oggetto"), QStringLiteral("Ammontare"), QStringLiteral("Garanzie")};
    QList<int> pages;
    int pos = tx.selStart();
    for (int i = 0; i < titles.size(); ++i) {
        if (i == 1)
            pos = InserisciTesto(tx, QStringLiteral("\f"), pos); // this article starts a new page
        pages << tx.pageOfInputPosition();
        const QByteArray rtf = "{\\rtf1\\ansi {\\b Art. " + QByteArray::number(i + 1) + " - " + titles[i].toLatin1()
            + "}\\par Testo dell'articolo.\\par\\pard\\itap0 }";
        pos = InserisciTestoFormattato(tx, rtf, pos);
        pos = InserisciTesto(tx, QStringLiteral("\r\n\r\n"), pos);
        tx.setSelStart(tx.selStart() + 10000);
        pos = tx.selStart();
    }
    EXPECT_EQ(pages, (QList<int>{1, 2, 2}));

    // Contents on a new page, as a table with the page column.
    pos = InserisciTesto(tx, QStringLiteral("\f"), pos);
    tx.setSelStart(tx.selStart() + 10000);
    tx.setFontBold(0);
    tx.setFontSize(9);
    const int id = tx.insertTable(titles.size() + 1, 3, -1, 1);
    ASSERT_EQ(id, 1);
    FormattaColonnaTabella(tx, id, 1, 1000, 0, 0);
    FormattaColonnaTabella(tx, id, 2, 8000, 0, 0);
    FormattaColonnaTabella(tx, id, 3, 1000, 0, 0);
    tx.setSelStart(tx.cellStart(id, 1, 2) - 1);
    tx.setFontBold(1);
    ScriviCellaTabella(tx, id, 1, 2, 0, -1, 0, QStringLiteral("INDICE DEL DOCUMENTO"));
    for (int i = 0; i < titles.size(); ++i) {
        ScriviCellaTabella(tx, id, i + 2, 1, 0, -1, 0, QString::number(i + 1));
        ScriviCellaTabella(tx, id, i + 2, 2, 0, -1, 0, titles[i]);
        ScriviCellaTabella(tx, id, i + 2, 3, 1, -1, 0, QStringLiteral("Pag. %1").arg(pages[i]));
    }
    tx.setSelStart(tx.selStart() + 1000);
    EXPECT_EQ(tx.currentPages(), 3);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("Scuola.PDF"));
    ASSERT_TRUE(SalvaTestoSuFile(pdf, 0, nullptr, tx, false));
    const QStringList pdfPages = pdfText(pdf).split(QLatin1Char('\f'));
    ASSERT_GE(pdfPages.size(), 3);
    EXPECT_TRUE(pdfPages[0].contains(QStringLiteral("Art. 1 - Oggetto")));
    EXPECT_TRUE(pdfPages[1].contains(QStringLiteral("Art. 2 - Ammontare")));
    EXPECT_TRUE(pdfPages[1].contains(QStringLiteral("Art. 3 - Garanzie")));
    EXPECT_TRUE(pdfPages[2].contains(QStringLiteral("INDICE DEL DOCUMENTO")));
    EXPECT_TRUE(pdfPages[2].contains(QStringLiteral("Pag. 2")));
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(pdfPages[p].contains(QStringLiteral("Pagina n. %1").arg(p + 1))) << p;
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.lastText().toStdString();
}
