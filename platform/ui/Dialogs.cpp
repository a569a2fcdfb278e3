#include "Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace ui {
namespace {

QMessageBox::Icon toIcon(Icon icon)
{
    switch (icon) {
    case Icon::Question: return QMessageBox::Question;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Information: break;
    }
    return QMessageBox::Information;
}

QString buttonText(Button button)
{
    switch (button) {
    case Button::Ok: return QStringLiteral("OK");
    case Button::Cancel: return QStringLiteral("Annulla");
    case Button::Yes: return QStringLiteral("&Si");
    case Button::No: return QStringLiteral("&No");
    case Button::None: break;
    }
    return {};
}

QMessageBox::ButtonRole roleOf(Button button)
{
    switch (button) {
    case Button::Ok:
    case Button::Yes: return QMessageBox::AcceptRole;
    case Button::No: return QMessageBox::NoRole;
    default: return QMessageBox::RejectRole;
    }
}

class WidgetDialogs : public DialogProvider {
public:
    Button message(const MessageRequest& request) override
    {
        QMessageBox box(toIcon(request.icon), request.caption, request.text, QMessageBox::NoButton, dialogParent());
        QList<QPair<QPushButton*, Button>> pushes;
        for (Button b : request.buttons)
            pushes.append({box.addButton(buttonText(b), roleOf(b)), b});
        QPushButton* escape = nullptr;
        for (const auto& [push, b] : pushes) {
            if (b == Button::Cancel || (b == Button::No && !request.buttons.contains(Button::Cancel)))
                escape = push;
            if (b == request.focus)
                box.setDefaultButton(push);
        }
        if (!request.buttons.contains(request.focus) && !pushes.isEmpty())
            box.setDefaultButton(pushes.first().first);
        if (escape)
            box.setEscapeButton(escape);
        else if (pushes.size() == 1)
            box.setEscapeButton(pushes.first().first);
        box.exec();
        for (const auto& [push, b] : pushes)
            if (box.clickedButton() == push)
                return b;
        return Button::Cancel;
    }

    QString openFileName(const FileRequest& r) override
    {
        return QFileDialog::getOpenFileName(dialogParent(), r.caption, r.folder, r.filter);
    }

    QString saveFileName(const FileRequest& r) override
    {
        const QString start = r.fileName.isEmpty() ? r.folder : QDir(r.folder).filePath(r.fileName);
        return QFileDialog::getSaveFileName(dialogParent(), r.caption, start, r.filter);
    }

    QString folderName(const FileRequest& r) override
    {
        return QFileDialog::getExistingDirectory(dialogParent(), r.caption, r.folder);
    }

    bool inputText(const QString& caption, const QString& label, QString& value) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(dialogParent(), caption, label, QLineEdit::Normal, value, &ok);
        if (ok)
            value = text;
        return ok;
    }

    bool chooseColor(QColor& colour) override
    {
        const QColor chosen = QColorDialog::getColor(colour, dialogParent());
        if (!chosen.isValid())
            return false;
        colour = chosen;
        return true;
    }

    bool print(QPrinter& printer, PrintRequest& request) override
    {
        QPrintDialog dialog(&printer, dialogParent());
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setMinMax(request.minPage, request.maxPage);
        dialog.setFromTo(request.fromPage, request.toPage);
        printer.setCopyCount(request.copies);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (printer.printRange() == QPrinter::PageRange) {
            request.fromPage = printer.fromPage();
            request.toPage = printer.toPage();
        } else {
            request.fromPage = request.minPage;
            request.toPage = request.maxPage;
        }
        request.copies = printer.copyCount();
        printer.setCopyCount(1); // the caller prints every copy itself
        return true;
    }

    void beep() override { QApplication::beep(); }
};

WidgetDialogs& widgetDialogs()
{
    static WidgetDialogs instance;
    return instance;
}

DialogProvider* g_provider = nullptr;
QPointer<QWidget> g_parent;

} // namespace

DialogProvider& dialogs() { return g_provider ? *g_provider : widgetDialogs(); }
void setDialogs(DialogProvider* provider) { g_provider = provider; }
void setDialogParent(QWidget* parent) { g_parent = parent; }
QWidget* dialogParent() { return g_parent.data(); }

} // namespace ui
