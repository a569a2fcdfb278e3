#include "ParagraphExtras.h"

#include "ControlFormat.h"
#include "RichFormat.h"
#include "TextControlModel.h"

#include <QRegularExpression>
#include <QTextBlock>

#include <algorithm>

namespace richtext {

namespace {

const QString kBullet = QStringLiteral("\u2022");

// The paragraphs the selection touches, or all of them when formats apply
// to the whole text.
template<class F> void forEachBlock(TextControlModel& model, F action)
{
    QTextDocument* doc = model.current();
    int from = model.selStart(), to = model.selStart() + model.selLength();
    if (!model.formatSelection()) {
        from = 0;
        to = model.textLength();
    }
    QTextCursor edit(doc);
    edit.beginEditBlock();
    const QTextBlock last = doc->findBlock(to);
    int index = 0;
    for (QTextBlock b = doc->findBlock(from); b.isValid(); b = b.next()) {
        action(b, index++);
        if (b == last)
            break;
    }
    edit.endEditBlock();
}

// Length of the list mark and its tab at the start of the paragraph, 0 when none.
int markLength(const QString& text, int* kind = nullptr)
{
    static const QRegularExpression mark(QStringLiteral("^(\u2022|\\d+\\.)\t"));
    const QRegularExpressionMatch m = mark.match(text);
    if (!m.hasMatch())
        return 0;
    if (kind)
        *kind = m.captured(1) == kBullet ? ListBullet : ListNumbered;
    return int(m.capturedLength());
}

} // namespace

ParagraphIndents paragraphIndents(TextControlModel& model)
{
    const QTextBlockFormat f = model.current()->findBlock(model.selStart()).blockFormat();
    return {indentToTwips(f.leftMargin()), indentToTwips(f.textIndent()), indentToTwips(f.rightMargin()),
            lengthToTwips(f.topMargin()), lengthToTwips(f.bottomMargin())};
}

void setParagraphIndents(TextControlModel& model, const ParagraphIndents& v)
{
    forEachBlock(model, [&](const QTextBlock& b, int) {
        QTextBlockFormat f = b.blockFormat();
        const int lineStart = firstLineStartTwips(f);
        f.setLeftMargin(twipsToIndent(std::max(0, v.left)));
        f.setTextIndent(twipsToIndent(v.firstLine));
        f.setRightMargin(twipsToIndent(std::max(0, v.right)));
        f.setTopMargin(twipsToLength(std::max(0, v.spaceBefore)));
        f.setBottomMargin(twipsToLength(std::max(0, v.spaceAfter)));
        keepTabStops(f, lineStart);
        QTextCursor(b).setBlockFormat(f);
    });
}

void shiftIndent(TextControlModel& model, int delta)
{
    forEachBlock(model, [&](const QTextBlock& b, int) {
        QTextBlockFormat f = b.blockFormat();
        const int lineStart = firstLineStartTwips(f);
        f.setLeftMargin(twipsToIndent(std::max(0, indentToTwips(f.leftMargin()) + delta)));
        keepTabStops(f, lineStart);
        QTextCursor(b).setBlockFormat(f);
    });
}

int listKind(TextControlModel& model)
{
    int kind = ListNone;
    markLength(model.current()->findBlock(model.selStart()).text(), &kind);
    return kind;
}

void setListKind(TextControlModel& model, int kind)
{
    forEachBlock(model, [&](const QTextBlock& b, int index) {
        int was = ListNone;
        const int old = markLength(b.text(), &was);
        QTextCursor c(b);
        if (old > 0) {
            c.setPosition(b.position() + old, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
        QTextBlockFormat f = b.blockFormat();
        const int lineStart = firstLineStartTwips(f);
        int left = indentToTwips(f.leftMargin());
        if (was != ListNone && kind == ListNone) {
            left = std::max(0, left - kListIndent);
            f.setTextIndent(0);
        } else if (was == ListNone && kind != ListNone) {
            left += kListIndent;
            f.setTextIndent(twipsToIndent(-kListIndent));
        }
        f.setLeftMargin(twipsToIndent(left));
        keepTabStops(f, lineStart);
        if (kind != ListNone) {
            // The text after the mark starts at the indent, as the model counts tab stops.
            auto tabs = f.tabPositions();
            const double at = twipsToTabPosition(left, firstLineStartTwips(f));
            if (std::none_of(tabs.begin(), tabs.end(), [&](const QTextOption::Tab& t) { return qFuzzyCompare(t.position, at); }))
                tabs.prepend(QTextOption::Tab(at, QTextOption::LeftTab));
            std::sort(tabs.begin(), tabs.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
            f.setTabPositions(tabs);
        }
        c.setBlockFormat(f);
        if (kind != ListNone) {
            c.setPosition(b.position());
            const QString mark = kind == ListBullet ? kBullet : QString::number(index + 1) + QLatin1Char('.');
            QTextCharFormat cf = QTextCursor(b).charFormat();
            if (b.length() > 1) {
                QTextCursor first(b);
                first.movePosition(QTextCursor::NextCharacter);
                cf = first.charFormat();
            }
            c.insertText(mark + QLatin1Char('\t'), cf);
        }
    });
}

} // namespace richtext
