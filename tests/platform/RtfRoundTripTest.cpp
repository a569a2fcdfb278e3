// Texts in the writer's own form are read and written back byte for byte.
#include "richtext/Rtf.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace richtext;

namespace {

struct Case {
    const char* name;
    QByteArray rtf;
};

QByteArray pngBytes(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray jpegBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

const QByteArray kHead = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}{\\colortbl;}\n";

std::vector<Case> cases()
{
    return {
        {"empty", kHead + "\\pard\\plain\\f0\\fs24\\par }"},
        {"runs",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset0 Times New Roman;}}"
         "{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}\n"
         "\\pard\\plain\\f0\\fs20 Normale \\plain\\f0\\fs20\\b grassetto\\plain\\f0\\fs20\\i  corsivo\\plain\\f1\\fs28\\ul "
         "sottolineato\\plain\\f1\\fs28\\strike  barrato{\\plain\\f0\\fs20\\super 2}{\\plain\\f0\\fs20\\sub i}"
         "\\plain\\f0\\fs20\\cf1  rosso\\plain\\f0\\fs20\\highlight2  giallo\\plain\\f0\\fs20\\b\\i\\ul\\cf1\\highlight2  tutto\\par }"},
        {"accents and unicode",
         kHead + "\\pard\\plain\\f0\\fs24 Citt\\'e0 perch\\'e9 \\'80 100 \\u1488?\\u937? \\'ab\\'bb "
                 "\\{graffe\\} \\\\barra\\tab tab\\line riga \\u-10179?\\u-8704?\\par }"},
        {"keywords stay whole",
         kHead + "\\pard\\plain\\f0\\fs24 Importo: $IMPORTO-LAVORI$ e |DOMANDA.012| fine\\par }"},
        {"paragraphs",
         kHead + "\\pard\\qc\\plain\\f0\\fs24 centro\\par\n"
                 "\\pard\\qr\\li567\\ri283\\fi-283\\sb120\\sa240\\plain\\f0\\fs24 destra\\par\n"
                 "\\pard\\qj\\sl-360\\slmult0\\plain\\f0\\fs24 giustificato esatto\\par\n"
                 "\\pard\\sl300\\slmult0\\plain\\f0\\fs24 almeno\\par\n"
                 "\\pard\\sl360\\slmult1\\plain\\f0\\fs24 multiplo\\par\n"
                 "\\pard\\tx800\\tqc\\tx5000\\tqdec\\tx7000\\tqr\\tx9850\\plain\\f0\\fs24 a\\tab b\\tab c\\par\n"
                 "\\pard\\plain\\f0\\fs16\\par\n"
                 "\\pard\\pagebb\\plain\\f0\\fs24 nuova pagina\\par\n"
                 "\\pard\\brdrt\\brdrs\\brdrw15\\brsp40\\brdrl\\brdrs\\brdrw15\\brsp40\\brdrb\\brdrs\\brdrw15\\brsp40"
                 "\\brdrr\\brdrs\\brdrw15\\brsp40\\plain\\f0\\fs24 riquadro\\par\n"
                 "\\pard\\brdrb\\brdrs\\brdrw10\\plain\\f0\\fs24 sotto\\par }"},
        {"page and footer",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}{\\colortbl;}"
         "\\paperw11906\\paperh16837\\margl907\\margr907\\margt1134\\margb1020\n"
         "{\\footer\\pard\\tqr\\tx10050\\plain\\f0\\fs16 Capitolato\\tab Pagina n. "
         "{\\field{\\*\\fldinst PAGE}{\\fldrslt\\plain\\f0\\fs16 1}}\\par}\n"
         "\\pard\\plain\\f0\\fs24 testo\\par }"},
        {"table",
         kHead + "\\pard\\plain\\f0\\fs24 prima\\par\n"
                 "\\trowd\\trgaph0\\clbrdrt\\brdrs\\brdrw20\\clbrdrl\\brdrs\\brdrw20\\clbrdrb\\brdrs\\brdrw20"
                 "\\clbrdrr\\brdrs\\brdrw20\\clpadt40\\clpadft3\\clpadl60\\clpadfl3\\cellx1000"
                 "\\clbrdrb\\brdrs\\brdrw10\\cellx9000\n"
                 "\\pard\\intbl\\plain\\f0\\fs18 1.1\\cell\n"
                 "\\pard\\intbl\\qr\\plain\\f0\\fs18\\b Titolo\\par\n"
                 "\\pard\\intbl\\plain\\f0\\fs18 seconda riga\\cell\n"
                 "\\row\n"
                 "\\trowd\\trgaph0\\cellx1000\\cellx9000\n"
                 "\\pard\\intbl\\plain\\f0\\fs18\\cell\n"
                 "\\pard\\intbl\\plain\\f0\\fs18 Pag. 3\\cell\n"
                 "\\row\n"
                 "\\pard\\plain\\f0\\fs24 dopo\\par }"},
        {"table first and last",
         kHead + "\\pard\\plain\\f0\\fs24\\par\n"
                 "\\trowd\\trgaph0\\cellx4000\n"
                 "\\pard\\intbl\\plain\\f0\\fs24 sola\\cell\n"
                 "\\row\n"
                 "\\pard\\plain\\f0\\fs24\\par }"},
        {"merged and shaded cells",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"
         "{\\colortbl;\\red192\\green192\\blue192;}\n"
         "\\pard\\plain\\f0\\fs24\\par\n"
         "\\trowd\\trgaph0\\clvmgf\\clmgf\\clvertalc\\clcbpat1\\cellx1000\\clvmgf\\clmrg\\clvertalc\\clcbpat1\\cellx2000"
         "\\clvertalb\\cellx3000\n"
         "\\pard\\intbl\\plain\\f0\\fs24 grande\\cell\n"
         "\\pard\\intbl\\cell\n"
         "\\pard\\intbl\\plain\\f0\\fs24 basso\\cell\n"
         "\\row\n"
         "\\trowd\\trgaph0\\clvmrg\\clvertalc\\clcbpat1\\cellx1000\\clvmrg\\clmrg\\clvertalc\\clcbpat1\\cellx2000\\cellx3000\n"
         "\\pard\\intbl\\cell\n"
         "\\pard\\intbl\\cell\n"
         "\\pard\\intbl\\plain\\f0\\fs24 c\\cell\n"
         "\\row\n"
         "\\pard\\plain\\f0\\fs24\\par }"},
        {"nested table",
         kHead + "\\pard\\plain\\f0\\fs24\\par\n"
                 "\\trowd\\trgaph0\\cellx3000\\cellx6000\n"
                 "\\pard\\intbl\\plain\\f0\\fs24 esterna\\cell\n"
                 "\\pard\\intbl\\plain\\f0\\fs24 sopra\\par\n"
                 "\\pard\\intbl\\itap2\\plain\\f0\\fs24 interna\\nestcell\n"
                 "\\pard\\intbl\\itap2\\plain\\f0\\fs24 due\\nestcell\n"
                 "{\\*\\nesttableprops\\trowd\\trgaph0\\clbrdrb\\brdrs\\brdrw10\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}\n"
                 "\\pard\\intbl\\plain\\f0\\fs24 sotto\\cell\n"
                 "\\row\n"
                 "\\pard\\plain\\f0\\fs24\\par }"},
        {"png picture",
         kHead + "\\pard\\qc\\plain\\f0\\fs24 figura {\\pict\\pngblip\\picw4\\pich3\\picwgoal1200\\pichgoal900 "
                 + pngBytes(4, 3, Qt::red).toHex() + "} fine\\par }"},
        {"jpeg picture alone",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl}{\\colortbl;}\n"
         "\\pard\\qc{\\pict\\jpegblip\\picw5\\pich5\\picwgoal75\\pichgoal75 " + jpegBytes(5, 5).toHex() + "}\\par }"},
    };
}

} // namespace

TEST(RtfRoundTrip, WriterOutputReadsAndWritesBackByteForByte)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        RichDocument doc;
        RtfError error = RtfError::Ok;
        ASSERT_TRUE(readRtf(c.rtf, doc, &error)) << int(error);
        EXPECT_EQ(writeRtf(doc).toStdString(), c.rtf.toStdString());
    }
}
