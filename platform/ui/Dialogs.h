#pragma once
// The one door through which message boxes and the file, folder and input
// dialogs are shown. The program installs the real widgets; tests install a
// scripted stand-in that answers in their place and records what was asked.

#include <QList>
#include <QString>
#include <QStringList>

class QColor;
class QPrinter;
class QWidget;

namespace ui {

enum class Icon { Question, Information, Warning, Error };
enum class Button { None, Ok, Cancel, Yes, No };

struct MessageRequest {
    QString caption;
    QString text;
    Icon icon = Icon::Information;
    QList<Button> buttons;       // in the order shown
    Button focus = Button::None; // None leaves the first button focused
};

struct FileRequest {
    QString caption;
    QString folder;   // start folder
    QString fileName; // proposed name (save dialogs)
    QString filter;   // "Documenti (*.qk5);;Tutti i file (*)"
};

// The print dialog's settings: page limits, the range shown and chosen, copies.
struct PrintRequest {
    int minPage = 1;
    int maxPage = 1;
    int fromPage = 1;
    int toPage = 1;
    int copies = 1;
};

class DialogProvider {
public:
    virtual ~DialogProvider() = default;
    // Returns the button pressed; closing the box returns Button::Cancel.
    virtual Button message(const MessageRequest& request) = 0;
    // Each returns an empty text when the user cancelled.
    virtual QString openFileName(const FileRequest& request) = 0;
    virtual QString saveFileName(const FileRequest& request) = 0;
    virtual QString folderName(const FileRequest& request) = 0;
    // Returns false when the user cancelled; value holds the proposed text on entry.
    virtual bool inputText(const QString& caption, const QString& label, QString& value) = 0;
    // The colour dialog, preset with the colour; false when cancelled.
    virtual bool chooseColor(QColor& colour) = 0;
    // The print dialog over the printer (page range and print to file
    // offered). On confirming, the request holds the chosen range and copies
    // and the printer is set to print one copy of each page it is given.
    virtual bool print(QPrinter& printer, PrintRequest& request) = 0;
    // A short sound before warnings and errors.
    virtual void beep() = 0;
};

// The provider in use; the widget one unless a test installed its own.
DialogProvider& dialogs();
// Installs a provider (not owned) or, with nullptr, the widget one again.
void setDialogs(DialogProvider* provider);
// Parent window for the widget dialogs (the main window).
void setDialogParent(QWidget* parent);
QWidget* dialogParent();

} // namespace ui
