#pragma once
// A dialog provider for tests: answers come from queues filled beforehand,
// every request is recorded. An empty queue answers Cancel / empty text.

#include "Dialogs.h"

#include <QQueue>

namespace ui {

class ScriptedDialogs : public DialogProvider {
public:
    ScriptedDialogs();  // installs itself
    ~ScriptedDialogs() override; // puts the previous provider back

    void setNextAnswer(Button button) { m_answers.enqueue(button); }
    void setNextFileName(const QString& name) { m_files.enqueue(name); }
    void setNextInput(const QString& text) { m_inputs.enqueue(text); }

    const QList<MessageRequest>& messages() const { return m_messages; }
    QStringList texts() const;
    QString lastText() const { return m_messages.isEmpty() ? QString() : m_messages.last().text; }
    const QList<FileRequest>& fileRequests() const { return m_fileRequests; }
    int beeps() const { return m_beeps; }
    void clear();

    Button message(const MessageRequest& request) override;
    QString openFileName(const FileRequest& request) override;
    QString saveFileName(const FileRequest& request) override;
    QString folderName(const FileRequest& request) override;
    bool inputText(const QString& caption, const QString& label, QString& value) override;
    void beep() override { ++m_beeps; }

private:
    QString nextFile(const FileRequest& request);

    DialogProvider* m_previous = nullptr;
    QQueue<Button> m_answers;
    QQueue<QString> m_files;
    QQueue<QString> m_inputs;
    QList<MessageRequest> m_messages;
    QList<FileRequest> m_fileRequests;
    int m_beeps = 0;
};

} // namespace ui
