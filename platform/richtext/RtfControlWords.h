#pragma once
// The control words the reader knows, each with its kind.

#include <QByteArrayView>

namespace richtext::rtf {

enum class Kind {
    Destination, // starts a destination group
    SkipDest,    // starts a destination whose content is dropped
    Toggle,      // on, or off with parameter 0
    Value,       // takes a number
    Flag,        // acts by being there
    Char,        // stands for one character
};

// Grouped by area; areaOf() relies on the order.
enum class Kw {
    None,
    // destinations
    Rtf, FontTbl, ColorTbl, Pict, ShpPict, ShapeProperty, Field, FldInst, FldRslt, NestTableProps, Footnote, ListTable, ListText,
    Object, ObjClass, ObjData, Result, Upr, Ud,
    // the page texts, in the order of PageText
    Header, Footer, HeaderLeft, FooterLeft, HeaderFirst, FooterFirst,
    // tables of the header, Unicode
    Red, Green, Blue, Deff, Uc, U,
    // character format
    Plain, F, Fs, B, I, Ul, UlNone, Strike, Super, Sub, NoSuperSub, Cf, Cb, Highlight, Hidden, Up, Dn, Deleted,
    // paragraph format, paragraph borders, table level
    Pard, Ql, Qr, Qc, Qj, Li, Ri, Fi, Sb, Sa, Sl, SlMult, Tx, Tqr, Tqc, Tqdec, PageBb, KeepN, Keep,
    BrdrT, BrdrB, BrdrL, BrdrR, Box, BrdrStyle, BrdrNone, BrdrW, BrSp, InTbl, Itap,
    // table rows and cells
    TrowD, TrBrdr, TrGaph, TrLeft, CellX, ClBrdrT, ClBrdrB, ClBrdrL, ClBrdrR, ClPadL, ClPadT, ClPadR, ClPadB,
    TrPaddL, TrPaddT, TrPaddR, TrPaddB, ClMgf, ClMrg, ClVmgf, ClVmrg, ClVertalT, ClVertalC, ClVertalB, ClCbPat,
    // pictures
    PngBlip, JpegBlip, OtherBlip, EmfBlip, WmfBlip, MacPict, DibBlip, PicW, PicH, PicWGoal, PicHGoal, PicScaleX, PicScaleY, Bin,
    // ends of paragraphs, cells and rows; the page number
    Par, Page, Sect, Cell, NestCell, Row, NestRow, ChPgn, ChFtn,
    // page
    PaperW, PaperH, MargL, MargR, MargT, MargB, TitlePg, FacingP, DefTab,
    // characters
    Line, Tab,
    // code pages of the document and of fonts
    AnsiCpg, Pc, Pca, Mac, FCharset, Cpg,
    // lists: the tables and a paragraph's list and level
    List, ListLevel, ListId, LevelNfc, LevelStartAt, ListOverride, Ls, Ilvl,
    // the numbering of older word processors (\pn): its group, the texts around the number, level, format, start, font
    Pn, PnTxtA, PnTxtB, PnLvlBody, PnLvlBlt, PnLvlCont, PnLvl, PnDec, PnUcRm, PnLcRm, PnUcLtr, PnLcLtr, PnStart, PnF,
    // how a section starts: its defaults, on the same page or on a new one
    SectD, SbkNone, SbkPage,
};

enum class Area { Other, Char, Para, Table, Picture, Break, Page };

constexpr Area areaOf(Kw kw)
{
    if (kw >= Kw::Plain && kw <= Kw::Deleted)
        return Area::Char;
    if (kw >= Kw::Pard && kw <= Kw::Itap)
        return Area::Para;
    if (kw >= Kw::TrowD && kw <= Kw::ClCbPat)
        return Area::Table;
    if (kw >= Kw::PngBlip && kw <= Kw::Bin)
        return Area::Picture;
    if (kw >= Kw::Par && kw <= Kw::ChFtn)
        return Area::Break;
    if (kw >= Kw::PaperW && kw <= Kw::DefTab)
        return Area::Page;
    return Area::Other;
}

struct ControlWord {
    const char* name;
    Kind kind;
    Kw kw;
    char16_t ch; // for Kind::Char
};

// The entry for a control word, or nullptr when it is not known.
const ControlWord* findControlWord(QByteArrayView name);

} // namespace richtext::rtf
