// Footnotes: the reference keeps its number and the note's text follows at
// the end of its paragraph, in brackets after the same number, so that
// nothing of it is lost in a text without footnotes.
#include "RtfParser.h"

namespace richtext::rtf {

namespace {

// Longer notes are cut: a footnote is not a place for a whole text.
constexpr qsizetype kMaxNote = 64 * 1024;

} // namespace

void Parser::footnoteStart()
{
    GroupState& state = top();
    state.dest = Dest::Footnote;
    ++m_noteCount;
    m_noteText.clear();
}

void Parser::footnoteEnd(const GroupState& closed)
{
    const QString text = m_noteText.simplified().left(kMaxNote);
    m_noteText.clear();
    if (!text.isEmpty())
        m_notes[size_t(closed.flow)].append(QString::number(m_noteCount) + QLatin1Char('\n') + text);
}

// \chftn: the number of the note that follows (the note's own copy of the
// mark, inside the note, is left out).
void Parser::footnoteMark()
{
    const GroupState& state = m_stack.back();
    if (state.dest == Dest::Text)
        m_sink.text(state.flow, QString::number(m_noteCount + 1), charFormat());
}

void Parser::flushNotes(Flow flow)
{
    QStringList& notes = m_notes[size_t(flow)];
    if (notes.isEmpty())
        return;
    QTextCharFormat plain = charFormat();
    plain.setVerticalAlignment(QTextCharFormat::AlignNormal);
    QTextCharFormat number = plain;
    number.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    for (const QString& note : std::as_const(notes)) {
        m_sink.text(flow, QStringLiteral(" ["), plain);
        m_sink.text(flow, note.section(QLatin1Char('\n'), 0, 0), number);
        m_sink.text(flow, QLatin1Char(' ') + note.section(QLatin1Char('\n'), 1) + QLatin1Char(']'), plain);
    }
    notes.clear();
}

} // namespace richtext::rtf
