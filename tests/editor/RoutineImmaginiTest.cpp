#include "RoutineImmagini.h"

#include "ui/ScriptedDialogs.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

struct Unita {
    explicit Unita(int u) : previous(UnitaMisura) { UnitaMisura = u; }
    ~Unita() { UnitaMisura = previous; }
    int previous;
};

} // namespace

TEST(RoutineImmagini, ConversionsBetweenTwipsAndDialogText)
{
    struct Case {
        int unit;
        const char* text;
        int twips;
    };
    const Case toTwips[] = {
        {2, "2,5", 1418}, // 1417.5 rounds half to even
        {2, "2.5", 1418},
        {2, "1,5", 850},  // 850.5: half to even
        {1, "1", 1440},
        {1, "0,25", 360},
        {2, "abc", 0},
    };
    for (const Case& c : toTwips) {
        Unita u(c.unit);
        EXPECT_EQ(DlgString2Twips(QString::fromLatin1(c.text)), c.twips) << c.text;
    }
    const Case toText[] = {
        {2, "2,50", 1417},
        {1, "1,00", 1440},
        {2, "1.234,50", 699961}, // 1234.5 cm, with the thousands separator
        {2, "0,00", 0},
    };
    for (const Case& c : toText) {
        Unita u(c.unit);
        EXPECT_EQ(Twips2DlgString(c.twips), QString::fromLatin1(c.text)) << c.twips;
    }
}

TEST(RoutineImmagini, UnknownUnitReportsInternalError)
{
    ui::ScriptedDialogs dialogs;
    Unita u(3);
    EXPECT_EQ(Twips2DlgString(100), QString());
    EXPECT_EQ(DlgString2Twips(QStringLiteral("2")), 0);
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Errore Interno in Twips2DlgString()"),
                                            QStringLiteral("Errore interno in DlgString2Twips()")}));
    EXPECT_EQ(dialogs.beeps(), 0);
}

TEST(RoutineImmagini, StringaInNumeroAcceptsCommaOrPoint)
{
    bool ok = false;
    EXPECT_DOUBLE_EQ(StringaInNumero(QStringLiteral("3,75"), &ok), 3.75);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(StringaInNumero(QStringLiteral("3.75")), 3.75);
    EXPECT_DOUBLE_EQ(StringaInNumero(QStringLiteral("x"), &ok), 0.0);
    EXPECT_FALSE(ok);
}

TEST(RoutineImmagini, InsertsPictureAsCharacterOrReportsFailure)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("logo.png"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(png));
    const QString bad = dir.filePath(QStringLiteral("rotta.png"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("non una immagine");
    f.close();

    ui::ScriptedDialogs dialogs;
    richtext::TextControlModel tx;
    tx.setText(QStringLiteral("ab"));
    tx.setSelStart(1);
    dialogs.setNextFileName(png);
    EXPECT_TRUE(InserisciImmagine(true, tx));
    EXPECT_EQ(dialogs.fileRequests().value(0).caption, QStringLiteral("Insert Image"));
    EXPECT_EQ(dialogs.fileRequests().value(0).filter, tx.imageFilters());
    EXPECT_EQ(tx.textLength(), 3);
    EXPECT_TRUE(tx.document().body()->toHtml().contains(QStringLiteral("<img")));

    dialogs.setNextFileName(bad);
    EXPECT_FALSE(InserisciImmagine(false, tx, 100, 200));
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("Impossibile inserire immagine: ") + bad + QLatin1Char('.'));
    EXPECT_FALSE(InserisciImmagine(true, tx)); // cancelled: nothing happens
    EXPECT_EQ(tx.textLength(), 3);
}
