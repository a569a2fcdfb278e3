// Documents built at random through the editing API: whatever the writer
// makes of them reads back and writes again to the same bytes.
#include "richtext/RichFormat.h"
#include "richtext/Rtf.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace richtext;

namespace {

class RandomDocument {
public:
    explicit RandomDocument(quint32 seed) : m_random(seed) {}

    void build(RichDocument& doc)
    {
        m_doc = doc.body();
        QTextCursor c(doc.body());
        const int items = 1 + pick(8);
        for (int i = 0; i < items; ++i) {
            if (pick(5) == 0)
                table(c, 1);
            else
                paragraph(c, i > 0);
        }
        if (pick(2)) {
            m_doc = doc.footer();
            QTextCursor f(doc.footer());
            paragraph(f, false);
        }
        if (pick(2))
            doc.page.marginTop = 500 + pick(2000);
    }

private:
    int pick(int n) { return int(m_random.bounded(n)); }
    double points() { return pick(400) / 4.0 - 20; }

    QString text()
    {
        static const QString pieces[] = {
            QStringLiteral("testo "), QStringLiteral("città"), QStringLiteral("\u20ac"), QStringLiteral("\u03a9"),
            QStringLiteral("\U0001F600"), QStringLiteral("\t"), QStringLiteral("\\"), QStringLiteral("{"),
            QStringLiteral("}"), QString(QChar::LineSeparator), QStringLiteral("\u00a0"), QStringLiteral("$IMPORTO$"),
            QStringLiteral("1.234,56"), QStringLiteral(" "),
        };
        QString s;
        const int n = pick(6);
        for (int i = 0; i < n; ++i)
            s += pieces[pick(int(std::size(pieces)))];
        return s;
    }

    QTextCharFormat charFormat()
    {
        static const char* families[] = {"Arial", "Times New Roman", "Courier New", "Città Sans", nullptr};
        QTextCharFormat f;
        if (const char* family = families[pick(5)])
            f.setFontFamilies(QStringList{QString::fromUtf8(family)});
        if (pick(3))
            f.setFontPointSize(6 + pick(40) / 3.0);
        f.setFontWeight(pick(3) == 0 ? QFont::Bold : QFont::Normal);
        f.setFontItalic(pick(4) == 0);
        f.setFontUnderline(pick(5) == 0);
        f.setFontStrikeOut(pick(8) == 0);
        if (pick(6) == 0)
            f.setVerticalAlignment(pick(2) ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
        if (pick(4) == 0)
            f.setForeground(QColor::fromRgb(m_random.bounded(0x1000000u)));
        if (pick(6) == 0)
            f.setBackground(QColor::fromRgb(m_random.bounded(0x1000000u)));
        if (pick(10) == 0)
            f.setProperty(PageNumberField, true);
        return f;
    }

    QTextBlockFormat blockFormat()
    {
        QTextBlockFormat f;
        static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
        f.setAlignment(aligns[pick(4)]);
        if (pick(2)) {
            f.setLeftMargin(points());
            f.setRightMargin(points());
            f.setTextIndent(points());
            f.setTopMargin(qAbs(points()));
            f.setBottomMargin(qAbs(points()));
        }
        switch (pick(5)) {
        case 0: f.setLineHeight(5 + pick(400) / 7.0, QTextBlockFormat::FixedHeight); break;
        case 1: f.setLineHeight(5 + pick(400) / 7.0, QTextBlockFormat::MinimumHeight); break;
        case 2: f.setLineHeight(80 + pick(100), QTextBlockFormat::ProportionalHeight); break;
        default: break;
        }
        if (pick(3) == 0) {
            QList<QTextOption::Tab> tabs;
            for (int i = pick(4); i > 0; --i)
                tabs.append(QTextOption::Tab(pick(5000) / 7.0, QTextOption::TabType(pick(3))));
            f.setTabPositions(tabs);
        }
        if (pick(6) == 0)
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        if (pick(6) == 0) {
            f.setProperty(ParagraphBorderSides, 1 + pick(15));
            f.setProperty(ParagraphBorderWidth, pick(60) / 4.0);
            f.setProperty(ParagraphBorderSpace, pick(80) / 4.0);
        }
        return f;
    }

    void picture(QTextCursor& c)
    {
        QImage image(1 + pick(5), 1 + pick(5), QImage::Format_RGB32);
        image.fill(QColor::fromRgb(m_random.bounded(0x1000000u)));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, pick(2) ? "PNG" : "JPEG");
        QTextImageFormat f;
        f.setName(addPictureResource(m_doc, bytes));
        if (pick(2)) {
            f.setWidth(1 + pick(300) / 3.0);
            f.setHeight(1 + pick(300) / 3.0);
        }
        c.insertImage(f);
    }

    void runs(QTextCursor& c)
    {
        for (int i = pick(4); i > 0; --i) {
            if (pick(8) == 0)
                picture(c);
            else
                c.insertText(text(), charFormat());
        }
    }

    void paragraph(QTextCursor& c, bool newBlock)
    {
        if (newBlock)
            c.insertBlock(blockFormat(), charFormat());
        else
            c.setBlockFormat(blockFormat());
        runs(c);
    }

    void table(QTextCursor& c, int depth)
    {
        const int rows = 1 + pick(3);
        const int columns = 1 + pick(3);
        QTextTableFormat tf;
        if (pick(2)) {
            QList<QTextLength> widths;
            for (int i = 0; i < columns; ++i)
                widths.append(QTextLength(QTextLength::FixedLength, 20 + pick(2000) / 7.0));
            tf.setColumnWidthConstraints(widths);
        }
        if (pick(2))
            tf.setBorder(pick(3));
        QTextTable* t = c.insertTable(rows, columns, tf);
        if (rows > 1 && columns > 1 && pick(3) == 0)
            t->mergeCells(0, 0, 1 + pick(rows), 1 + pick(columns));
        for (int r = 0; r < rows; ++r) {
            for (int col = 0; col < columns; ++col) {
                QTextTableCell cell = t->cellAt(r, col);
                if (cell.row() != r || cell.column() != col)
                    continue;
                QTextCursor cc = cell.firstCursorPosition();
                runs(cc);
                if (pick(4) == 0) {
                    cc.insertBlock(blockFormat(), charFormat());
                    runs(cc);
                }
                if (depth < 3 && pick(8) == 0)
                    table(cc, depth + 1);
                QTextTableCellFormat f = cell.format().toTableCellFormat();
                if (pick(2)) {
                    f.setTopBorder(pick(8) / 4.0);
                    f.setLeftBorder(pick(8) / 4.0);
                    f.setBottomBorder(pick(8) / 4.0);
                    f.setRightBorder(pick(8) / 4.0);
                    f.setLeftPadding(pick(20) / 2.0);
                    f.setTopPadding(pick(20) / 2.0);
                }
                if (pick(5) == 0)
                    f.setVerticalAlignment(pick(2) ? QTextCharFormat::AlignMiddle : QTextCharFormat::AlignBottom);
                if (pick(6) == 0)
                    f.setBackground(QColor::fromRgb(m_random.bounded(0x1000000u)));
                cell.setFormat(f);
            }
        }
        c.setPosition(t->lastPosition() + 1);
    }

    QRandomGenerator m_random;
    QTextDocument* m_doc = nullptr;
};

} // namespace

TEST(RtfRandomDocument, WrittenTextReadsBackToTheSameBytes)
{
    for (quint32 seed = 1; seed <= 300; ++seed) {
        RichDocument doc;
        doc.body()->setDefaultFont(QFont(QStringLiteral("Arial"), 11));
        RandomDocument(seed).build(doc);
        const QByteArray once = writeRtf(doc);
        RichDocument back;
        RtfError error = RtfError::Ok;
        ASSERT_TRUE(readRtf(once, back, &error)) << "seed " << seed << ": " << int(error);
        const QByteArray twice = writeRtf(back);
        ASSERT_EQ(twice.toStdString(), once.toStdString()) << "seed " << seed;
        EXPECT_EQ(back.body()->toPlainText(), doc.body()->toPlainText()) << "seed " << seed;
    }
}
