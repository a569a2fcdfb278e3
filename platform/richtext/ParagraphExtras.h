#pragma once
// Paragraph settings the view's bars and dialogs change beside the model's
// own properties: indents and spacing, and simple lists. They act on the
// paragraphs the selection touches. Lengths are twips.
//
// A list item is a paragraph that starts with its mark and a tab ("•" or a
// number with a full stop) and has a hanging indent, so it reads the same in
// every format the text is saved in.

#include <QString>

namespace richtext {

class TextControlModel;

struct ParagraphIndents {
    int left = 0;
    int firstLine = 0; // relative to left; negative hangs
    int right = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    bool operator==(const ParagraphIndents&) const = default;
};

ParagraphIndents paragraphIndents(TextControlModel& model);
void setParagraphIndents(TextControlModel& model, const ParagraphIndents& indents);
// Moves the left indent by delta (never below 0).
void shiftIndent(TextControlModel& model, int delta);

enum ListKind : int { ListNone = 0, ListBullet = 1, ListNumbered = 2 };
// The kind of the first paragraph of the selection.
int listKind(TextControlModel& model);
// Makes the paragraphs items of that kind (numbered from 1), or plain again.
void setListKind(TextControlModel& model, int kind);

constexpr int kListIndent = 360;

} // namespace richtext
