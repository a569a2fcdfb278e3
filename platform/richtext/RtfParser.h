#pragma once
// Reads RTF tokens into a Sink: keeps the group state stack, dispatches
// control words by kind and sends text to the current destination.

#include "RtfCodePage.h"
#include "RtfControlWords.h"
#include "RtfLists.h"
#include "RtfSink.h"
#include "RtfState.h"
#include "RtfTokenizer.h"

#include <QStringList>
#include <QTextImageFormat>

#include <optional>
#include <vector>

namespace richtext::rtf {

// Hex digits of picture or object data into bytes; other characters are
// skipped; nibble keeps a half byte between calls (-1 for none).
void appendHexDigits(QByteArray& out, int& nibble, const QString& digits);

// A grey frame with a label, as large as the picture it stands for (twips), as PNG.
QByteArray placeholderPicture(const QString& label, int widthTwips, int heightTwips);

class Parser {
public:
    explicit Parser(Sink& sink);
    // Reads the document; false with the error on malformed input.
    bool parse(QByteArrayView input, RtfError& error);

private:
    struct Picture {
        int kind = 0; // 0 unknown, 1 PNG, 2 JPEG, 3 another format, then a MetafileKind
        int blipParam = 0; // \wmetafileN, \dibitmapN
        int width = 0, height = 0, goalWidth = 0, goalHeight = 0;
        int scaleX = 100, scaleY = 100;
        QByteArray data;
        int nibble = -1;
    };
    // The embedded object being read: what is written back around its picture.
    struct Object {
        QString words;
        QString className;
        QByteArray data;
        int nibble = -1;
        int width = 0, height = 0; // \objw, \objh
        bool placed = false;       // a picture of its result carries it
        bool resultShown = false;  // its result showed text
    };
    struct Field {
        QString instruction;
        PageFieldKind page = PageFieldKind::None;
        bool hasResult = false; // its result showed text
    };
    struct RowDefBuilder {
        RowDef def;
        CellDef next;
    };

    GroupState& top() { return m_stack.back(); }
    bool groupOpen(RtfError& error);
    void groupClose();
    void destinationEnd(const GroupState& closed);
    void controlWord(const Token& token);
    void destination(const ControlWord& word);
    void controlSymbol(char symbol);
    void textBytes(QByteArrayView bytes);
    void hexByte(unsigned char byte);
    // The code page of the current font (or of the font table's entry).
    int codePage() const;
    // Decodes the bytes gathered in a code page other than cp1252.
    void flushBytes();
    void text(const QString& text);
    // Text a symbol font's glyphs stand for (see RtfParser.cpp).
    void glyphText(const QString& text);
    void unicode(int value);
    // The symbol encoding of the current font by its name, 0 for others.
    int currentSymbolFont() const;
    void settingWord(Kw kw, bool hasParam, int param);
    void fontNumber(int number);
    void storeFont();

    // RtfParserFields.cpp
    void fieldInstructionEnd(const GroupState& closed);
    void fieldEnd(const GroupState& closed);
    // The character a SYMBOL field stands for; empty for other instructions.
    QString symbolFieldText(const QString& instruction);

    // RtfParserNotes.cpp
    void footnoteStart();
    void footnoteEnd(const GroupState& closed);
    // The notes of the paragraph that ends now, at its end.
    void flushNotes(Flow flow);
    void footnoteMark();
    void listWord(Kw kw, int param);
    // A word of an old-style numbering's \pn group.
    void oldListWord(Kw kw, int param);
    // Before a paragraph ends: its list label when the text did not give one.
    void listLabel(Flow flow);

    // RtfParserWords.cpp
    void charWord(Kw kw, bool hasParam, int param);
    void paraWord(Kw kw, bool hasParam, int param);
    void tableWord(Kw kw, bool hasParam, int param);
    void pictureWord(Kw kw, int param);
    void pageWord(Kw kw, int param);
    void breakWord(Kw kw);
    RowDefBuilder& rowDef();
    int level() const;

    // RtfParserFormats.cpp
    const QTextCharFormat& charFormat();
    // The format text is given: the group's, but for a symbol font's glyph
    // that has a Unicode code of its own, in the nearest font that is no
    // symbol font.
    QTextCharFormat textFormat();
    QTextBlockFormat blockFormat() const;
    void pictureEnd();
    // RtfParserMetafiles.cpp
    bool otherPicture(Picture& pict);

    // RtfParserObjects.cpp
    // An object's own word (\objemb, \objw2000, \rsltpict): kept; false for other words.
    bool objectWord(const Token& token, const ControlWord* word, bool star);
    void objectEnd();
    void attachObject(QTextImageFormat& format, const Object& object);
    // Puts a picture in the text; the first picture of an object's result carries the object.
    void placePicture(QTextImageFormat format, const QByteArray& shown);

    Sink& m_sink;
    std::vector<GroupState> m_stack;
    int m_skip = 0; // fallback characters still to drop after \uN
    int m_fontNumber = -1;
    QString m_fontName;
    bool m_fontCharsetGiven = false; // the font table entry named its charset or code page
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorGiven = false;
    int m_tablesVersion = 0;
    Picture m_picture;
    Object m_object;
    int m_documentCodePage = kCodePageAnsi;
    bool m_otherCodePages = false; // a code page other than cp1252 was named
    QByteArray m_pending;          // bytes of m_pendingCodePage not yet decoded
    int m_pendingCodePage = kCodePageAnsi;
    ByteDecoder m_decoder;
    bool m_glyphsOwnCode = false; // text() is given glyphText()'s characters of their own code
    ListNumbering m_lists;
    bool m_listTextSeen = false; // the paragraph's label came with it
    OldListDef m_oldList;        // the \pn group being read
    bool m_oldListAfter = false; // its text being read follows the number (\pntxta)
    int m_noteCount = 0;
    QString m_noteText;      // the footnote being read
    QStringList m_notes[kFlows]; // notes waiting for the end of their paragraph, by flow
    std::vector<Field> m_fields;
    RowDefBuilder m_rowDefs[kFlows][kMaxTableNesting + 1];
    int m_pageTextsSeen = 0; // bits by PageText: the first group of each is read
    bool m_firstSection = true;
    // The last character format made, for the next run of the same state.
    CharState m_cachedChar;
    const Tables* m_cachedTables = nullptr;
    int m_cachedVersion = -1;
    QTextCharFormat m_cachedFormat;
    // The block format of the last paragraph state asked for: paragraphs
    // alike share one format (Qt then hashes it once).
    mutable std::optional<ParaState> m_cachedPara;
    mutable QTextBlockFormat m_cachedBlock;
};

} // namespace richtext::rtf
