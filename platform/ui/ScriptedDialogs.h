#pragma once
// A dialog provider for tests: answers come from queues filled beforehand,
// every request is recorded. An empty queue answers Cancel / empty text.

#include "Dialogs.h"

#include <QColor>
#include <QPageLayout>
#include <QQueue>

#include <optional>

namespace ui {

// What the print dialog answers: the range (0 keeps the one proposed), the
// copies, a PDF file to print into and the printer's paper orientation.
struct PrintAnswer {
    int copies = 1;
    int fromPage = 0;
    int toPage = 0;
    QString outputFile;
    std::optional<QPageLayout::Orientation> orientation;
};

class ScriptedDialogs : public DialogProvider {
public:
    ScriptedDialogs();  // installs itself
    ~ScriptedDialogs() override; // puts the previous provider back

    void setNextAnswer(Button button) { m_answers.enqueue(button); }
    void setNextFileName(const QString& name) { m_files.enqueue(name); }
    void setNextInput(const QString& text) { m_inputs.enqueue(text); }
    void setNextColor(const QColor& colour) { m_colours.enqueue(colour); }
    void setNextPrint(const PrintAnswer& answer) { m_prints.enqueue(answer); }

    const QList<MessageRequest>& messages() const { return m_messages; }
    QStringList texts() const;
    QString lastText() const { return m_messages.isEmpty() ? QString() : m_messages.last().text; }
    const QList<FileRequest>& fileRequests() const { return m_fileRequests; }
    int beeps() const { return m_beeps; }
    // The colours the colour dialog was preset with, the print dialogs shown.
    const QList<QColor>& colourRequests() const { return m_colourRequests; }
    const QList<PrintRequest>& printRequests() const { return m_printRequests; }
    void clear();

    Button message(const MessageRequest& request) override;
    QString openFileName(const FileRequest& request) override;
    QString saveFileName(const FileRequest& request) override;
    QString folderName(const FileRequest& request) override;
    bool inputText(const QString& caption, const QString& label, QString& value) override;
    bool chooseColor(QColor& colour) override;
    bool print(QPrinter& printer, PrintRequest& request) override;
    void beep() override { ++m_beeps; }

private:
    QString nextFile(const FileRequest& request);

    DialogProvider* m_previous = nullptr;
    QQueue<Button> m_answers;
    QQueue<QString> m_files;
    QQueue<QString> m_inputs;
    QList<MessageRequest> m_messages;
    QList<FileRequest> m_fileRequests;
    QQueue<QColor> m_colours;
    QQueue<PrintAnswer> m_prints;
    QList<QColor> m_colourRequests;
    QList<PrintRequest> m_printRequests;
    int m_beeps = 0;
};

} // namespace ui
