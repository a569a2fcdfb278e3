#pragma once
// Puts what the reader gathered (RtfModel) into a QTextDocument at a cursor.

#include "RtfModel.h"

#include <QTextCursor>

class QTextTable;

namespace richtext::rtf {

// Adds the pictures of the model as resources of the document.
void addPictures(QTextDocument* doc, const Model& model);

// Inserts the items at the cursor. With `whole` the cursor stands in an empty
// document or cell that the items fill: n paragraphs make n blocks. Otherwise
// the first paragraph continues the cursor's block and a paragraph ended by
// \par breaks it, as a paste does. The cursor ends after the inserted content.
// The tables made are added to `tables` when given.
void insertItems(QTextCursor& cursor, const QList<Item>& items, bool whole, QList<QTextTable*>* tables = nullptr);

} // namespace richtext::rtf
