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

enum class Kw {
    None,
    // destinations
    Rtf, FontTbl, ColorTbl, Pict, ShpPict, Field, FldInst, FldRslt, Footer, NestTableProps,
    // character format
    Plain, F, Fs, B, I, Ul, UlNone, Strike, Super, Sub, NoSuperSub, Cf, Cb, Highlight,
    // paragraph format
    Pard, Ql, Qr, Qc, Qj, Li, Ri, Fi, Sb, Sa, Sl, SlMult, Tx, Tqr, Tqc, Tqdec, PageBb,
    BrdrT, BrdrB, BrdrL, BrdrR, Box, BrdrStyle, BrdrNone, BrdrW, BrSp, InTbl, Itap,
    Red, Green, Blue,
    // tables
    TrowD, TrBrdr, TrGaph, TrLeft, CellX, ClBrdrT, ClBrdrB, ClBrdrL, ClBrdrR, ClPadL, ClPadT, ClPadR, ClPadB,
    TrPaddL, TrPaddT, TrPaddR, TrPaddB, ClMgf, ClMrg, ClVmgf, ClVmrg, ClVertalT, ClVertalC, ClVertalB,
    ClCbPat, Cell, NestCell, Row, NestRow,
    // pictures
    PngBlip, JpegBlip, OtherBlip, PicW, PicH, PicWGoal, PicHGoal, PicScaleX, PicScaleY, Bin,
    // text and breaks
    Par, Line, Tab, Page, Sect, ChPgn, U, Uc, Deff,
    // page
    PaperW, PaperH, MargL, MargR, MargT, MargB,
};

struct ControlWord {
    const char* name;
    Kind kind;
    Kw kw;
    char16_t ch; // for Kind::Char
};

// The entry for a control word, or nullptr when it is not known.
const ControlWord* findControlWord(QByteArrayView name);

} // namespace richtext::rtf
