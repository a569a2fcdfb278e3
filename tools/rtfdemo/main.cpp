// Opens an RTF file in the text control with its button bar, ruler and
// status bar, for looking at the control by hand.
//   rtfdemo [file.rtf] [--zoom N] [--view N] [--footer] [--chars] [--grab image.png]
// --grab saves a picture of the window and quits.

#include "richtext/ButtonBar.h"
#include "richtext/Ruler.h"
#include "richtext/StatusBar.h"
#include "richtext/TextControl.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QFile>
#include <QMainWindow>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

namespace {

// Calls back once, right after the first paint of the widget it watches.
class FirstPaint : public QObject {
public:
    FirstPaint(QObject* parent, std::function<void()> done)
        : QObject(parent)
        , m_done(std::move(done))
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_done) {
            // Queued: it runs once the paint itself is over.
            QTimer::singleShot(0, this, [this] {
                if (m_done)
                    std::exchange(m_done, nullptr)();
            });
        }
        return false;
    }

private:
    std::function<void()> m_done;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("RTF file"));
    parser.addOption({QStringLiteral("zoom"), QStringLiteral("Zoom percent"), QStringLiteral("N"), QStringLiteral("100")});
    parser.addOption({QStringLiteral("view"), QStringLiteral("View mode"), QStringLiteral("N"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("footer"), QStringLiteral("Open the footer for editing")});
    parser.addOption({QStringLiteral("chars"), QStringLiteral("Show control characters")});
    parser.addOption({QStringLiteral("grab"), QStringLiteral("Save the window to an image and quit"), QStringLiteral("image")});
    parser.addOption({QStringLiteral("time"), QStringLiteral("Show in the title how long the first page took to show")});
    parser.process(app);
    QElapsedTimer opening;
    opening.start();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Testo"));
    auto* central = new QWidget(&window);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new richtext::TTXButtonBar(central);
    auto* ruler = new richtext::TTXRuler(central);
    auto* control = new richtext::TTXTextControl(central);
    auto* status = new richtext::TTXStatusBar(central);
    layout->addWidget(bar);
    layout->addWidget(ruler);
    layout->addWidget(control, 1);
    layout->addWidget(status);
    window.setCentralWidget(central);
    bar->setTextControl(control);
    ruler->setTextControl(control);
    status->setTextControl(control);

    richtext::TextControlModel& model = control->model();
    model.setPageWidth(11906);
    model.setPageHeight(16837);
    model.setPageMarginL(907);
    model.setPageMarginR(907);
    model.setPageMarginT(1134);
    model.setPageMarginB(1020);
    if (!parser.positionalArguments().isEmpty()) {
        QFile file(parser.positionalArguments().constFirst());
        QString error;
        if (!file.open(QIODevice::ReadOnly) || !model.loadRtf(file.readAll(), false, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error.isEmpty() ? file.errorString() : error));
            return 1;
        }
    }
    control->setScrollBars(3);
    control->setViewMode(parser.value(QStringLiteral("view")).toInt());
    control->setZoomFactor(parser.value(QStringLiteral("zoom")).toInt());
    control->setControlChars(parser.isSet(QStringLiteral("chars")) ? 1 : 0);
    if (parser.isSet(QStringLiteral("footer")))
        control->headerFooterSelect(4);
    window.resize(1300, 980);
    window.show();
    control->setFocus();
    if (parser.isSet(QStringLiteral("time"))) {
        // Timed when the text's first paint is done; the pages are counted after that.
        auto* firstPaint = new FirstPaint(control->viewport(), [&] {
            const qint64 shownMs = opening.elapsed();
            const QString shown = QStringLiteral("Testo - prima pagina in %1 ms, %2 pagine")
                                      .arg(shownMs)
                                      .arg(model.currentPages());
            window.setWindowTitle(shown);
            std::printf("%s\n", qPrintable(shown));
            std::fflush(stdout);
        });
        control->viewport()->installEventFilter(firstPaint);
    }

    if (parser.isSet(QStringLiteral("grab"))) {
        const QString image = parser.value(QStringLiteral("grab"));
        QTimer::singleShot(800, &window, [&] {
            QPixmap shot = window.grab();
            if (parser.isSet(QStringLiteral("time"))) {
                // The title is not part of the window's own picture: written on it.
                QPainter p(&shot);
                p.fillRect(QRect(0, 0, shot.width(), 22), QColor(255, 255, 200));
                p.drawText(QRect(6, 0, shot.width() - 12, 22), Qt::AlignVCenter, window.windowTitle());
            }
            const bool saved = shot.save(image);
            app.exit(saved ? 0 : 2);
        });
    }
    return app.exec();
}
