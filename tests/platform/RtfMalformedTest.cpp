// Malformed texts are refused with their error and leave the document as it
// was; the inputs the fuzzer found are read without a crash.
#include "richtext/Rtf.h"

#include "RtfTestText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace richtext;

namespace {

struct Bad {
    const char* name;
    QByteArray rtf;
    RtfError error;
};

std::vector<Bad> badInputs()
{
    return {
        {"empty", "", RtfError::NotRtf},
        {"plain text", "Testo semplice", RtfError::NotRtf},
        {"upper case", "{\\RTF1 a}", RtfError::NotRtf},
        {"bad hex", "{\\rtf1 \\'zz}", RtfError::HexInvalid},
        {"negative binary", "{\\rtf1 {\\pict\\bin-5 abc}}", RtfError::UnexpectedEof},
        {"word too long", "{\\rtf1 \\" + QByteArray(33, 'a') + " x}", RtfError::BadControlWord},
        {"number too long", "{\\rtf1 \\fs12345678901 x}", RtfError::BadControlWord},
        {"number too large", "{\\rtf1 \\fs9999999999 x}", RtfError::BadControlWord},
        {"too deep", "{\\rtf1 " + QByteArray(1000, '{') + QByteArray(1000, '}') + "}", RtfError::TooDeep},
    };
}

void fill(RichDocument& doc)
{
    ASSERT_TRUE(readRtf("{\\rtf1\\paperw10000{\\footer piede\\par}{\\b corpo}\\par}", doc));
}

} // namespace

TEST(RtfMalformed, RefusedWithTheirErrorLeavingTheDocumentUnchanged)
{
    for (const Bad& bad : badInputs()) {
        SCOPED_TRACE(bad.name);
        RichDocument doc;
        fill(doc);
        const QByteArray before = writeRtf(doc);
        RtfError error = RtfError::Ok;
        EXPECT_FALSE(readRtf(bad.rtf, doc, &error));
        EXPECT_EQ(int(error), int(bad.error));
        EXPECT_EQ(writeRtf(doc), before);
    }
}

TEST(RtfMalformed, DeepButBoundedNestingIsRead)
{
    RichDocument doc;
    const QByteArray rtf = "{\\rtf1 " + QByteArray(998, '{') + "x" + QByteArray(998, '}') + "}";
    ASSERT_TRUE(readRtf(rtf, doc));
    EXPECT_EQ(doc.body()->toPlainText(), QStringLiteral("x"));
}

TEST(RtfMalformed, OddButReadableInputs)
{
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {"  \r\n{\\rtf1 lead}", QStringLiteral("lead")},
        {"{\\rtf1 a}\r\n\0 ", QStringLiteral("a")},
        {"{\\rtf1 a}{\\rtf1 b}", QStringLiteral("a")},
        // Ended too soon: closed at the end; what follows the root group: ignored.
        {"{\\rtf1 a{\\b b}", QStringLiteral("ab")},
        {"{\\rtf1 a\\par", QStringLiteral("a")},
        {"{\\rtf1 a}}", QStringLiteral("a")},
        {"{\\rtf1 a}}{", QStringLiteral("a")},
        {"{\\rtf1 a}{", QStringLiteral("a")},
        {"{\\rtf1 a\\'4", QStringLiteral("a")},
        {"{\\rtf1 a\\", QStringLiteral("a")},
        {"{\\rtf1 a{\\pict\\bin99999 abc}}", QStringLiteral("a")},
        {"{\\rtf1 a\\- b\\~c\\_d}", QStringLiteral("a\u00ad b\u00a0c\u2011d")},
        {"{\\rtf1 \\'0d\\'0a a\\u13?\\u8233?\\uc0\\u65532 b}", QStringLiteral(" ab")},
        {"{\\rtf1 \\cell x\\row y}", QString()},
        {"{\\rtf1 \\intbl a\\par}", QString()},
        {"{\\rtf1 \\nestrow\\nestcell\\itap5 z}", QString()},
        {"{\\rtf1\\trowd\\trleft-9000\\cellx31680\\cellx99999999\\cellx5 a\\cell b\\cell c\\cell\\row}", QString()},
        {"{\\rtf1 \\f99 sconosciuto\\cf42 colore\\par}", QStringLiteral("sconosciutocolore")},
        {"{\\rtf1 {\\field{\\fldrslt solo risultato}}}", QStringLiteral("solo risultato")},
        {"{\\rtf1 {\\*\\fldinst PAGE} fuori}", QStringLiteral(" fuori")},
    };
    for (const auto& [rtf, expected] : cases) {
        SCOPED_TRACE(rtf.toStdString());
        RichDocument doc;
        RtfError error = RtfError::Ok;
        ASSERT_TRUE(readRtf(rtf, doc, &error)) << int(error);
        if (!expected.isNull()) {
            EXPECT_EQ(doc.body()->toRawText(), expected);
        }
        // Whatever was read can be written and read again the same way.
        const QByteArray once = writeRtf(doc);
        RichDocument again;
        ASSERT_TRUE(readRtf(once, again));
        EXPECT_EQ(writeRtf(again), once);
    }
}

TEST(RtfMalformed, FuzzerFindingsAreReadWithoutCrash)
{
    const QList<QByteArray> seeds = richtexttest::fuzzSeeds();
    for (QByteArray input : seeds) {
        const std::string line = input.toStdString();
        // As the fuzzer does: bytes that are no RTF get the header.
        if (!input.startsWith("{\\rtf"))
            input.prepend("{\\rtf1 ");
        RichDocument doc;
        RtfError error = RtfError::Ok;
        if (readRtf(input, doc, &error)) {
            const QByteArray once = writeRtf(doc);
            RichDocument again;
            EXPECT_TRUE(readRtf(once, again)) << line;
            EXPECT_EQ(writeRtf(again).toStdString(), once.toStdString()) << line;
        } else {
            EXPECT_NE(error, RtfError::Ok);
        }
    }
    EXPECT_FALSE(seeds.isEmpty());
}
