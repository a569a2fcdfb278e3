/*
 * Stands in for the dialog provider in tests, answering each request from a queue filled
 * beforehand and recording the request so the test can inspect it afterwards. The constructor
 * installs the object with setDialogs and the destructor reinstalls the provider that was current
 * before, so nested instances restore correctly only when destroyed in reverse order of creation.
 */
#include "ScriptedDialogs.h"

#include <QPrinter>

namespace ui {

// The previous provider is taken before setDialogs runs, because after that call it would be
// replaced by this object.
ScriptedDialogs::ScriptedDialogs()
    : m_previous(&dialogs())
{
    setDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    setDialogs(m_previous);
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const auto& m : m_messages)
        out << m.text;
    return out;
}

void ScriptedDialogs::clear()
{
    m_answers.clear();
    m_files.clear();
    m_inputs.clear();
    m_messages.clear();
    m_fileRequests.clear();
    m_colours.clear();
    m_prints.clear();
    m_colourRequests.clear();
    m_printRequests.clear();
    m_beeps = 0;
}

// The request is recorded even when no answer is queued. A message offering exactly one button
// then gets that button; any other set of buttons gets Cancel.
Button ScriptedDialogs::message(const MessageRequest& request)
{
    m_messages.append(request);
    if (m_answers.isEmpty())
        return request.buttons.size() == 1 ? request.buttons.first() : Button::Cancel;
    return m_answers.dequeue();
}

// The open, save and folder dialogs share this one queue, so names are used in call order whatever
// the kind of dialog. An empty queue gives an empty string.
QString ScriptedDialogs::nextFile(const FileRequest& request)
{
    m_fileRequests.append(request);
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

QString ScriptedDialogs::openFileName(const FileRequest& request) { return nextFile(request); }
QString ScriptedDialogs::saveFileName(const FileRequest& request) { return nextFile(request); }
QString ScriptedDialogs::folderName(const FileRequest& request) { return nextFile(request); }

bool ScriptedDialogs::inputText(const QString&, const QString&, QString& value)
{
    if (m_inputs.isEmpty())
        return false;
    value = m_inputs.dequeue();
    return true;
}

} // namespace ui

namespace ui {

bool ScriptedDialogs::chooseColor(QColor& colour)
{
    m_colourRequests.append(colour);
    if (m_colours.isEmpty())
        return false;
    colour = m_colours.dequeue();
    return true;
}

bool ScriptedDialogs::print(QPrinter& printer, PrintRequest& request)
{
    // The request is recorded before the answer changes it, so printRequests holds what the caller
    // proposed.
    m_printRequests.append(request);
    if (m_prints.isEmpty())
        return false;
    const PrintAnswer answer = m_prints.dequeue();
    // Example: proposed pages 1 to 9 with an answer of fromPage 0 and toPage 5 keeps page 1 as the
    // start and ends at 5.
    if (answer.fromPage > 0)
        request.fromPage = answer.fromPage;
    if (answer.toPage > 0)
        request.toPage = answer.toPage;
    // The copies go back through the request while the printer itself is set to a single copy.
    request.copies = answer.copies;
    printer.setCopyCount(1);
    if (!answer.outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(answer.outputFile);
    }
    if (answer.orientation)
        printer.setPageOrientation(*answer.orientation);
    return true;
}

} // namespace ui
