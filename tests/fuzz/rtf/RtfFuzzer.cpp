// libFuzzer target for the RTF reader: any bytes must give true or false,
// never a crash or a hang; what was read is laid out in pages (the run's
// -timeout bounds it) and must write and read back the same.
#include "richtext/PageLayout.h"
#include "richtext/Rtf.h"

#include <QGuiApplication>
#include <QTextCursor>

#include <cstdint>
#include <cstdlib>

using namespace richtext;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "rtf_fuzzer";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    // Most random bytes are no RTF; give them the header so the parser sees them.
    if (!input.startsWith("{\\rtf"))
        input.prepend("{\\rtf1 ");
    RichDocument doc;
    if (readRtf(input, doc)) {
        PageLayout::pageCount(doc);
        const QByteArray once = writeRtf(doc);
        RichDocument again;
        if (!readRtf(once, again) || writeRtf(again) != once)
            std::abort();
    }
    RichDocument host;
    readRtf("{\\rtf1 AB\\par CD\\par}", host);
    QTextCursor cursor(host.body());
    cursor.setPosition(1);
    insertRtf(input, cursor);
    writeRtf(host);
    return 0;
}
