// Control words that change formats, tables, pictures and page, and the
// words that end paragraphs, cells and rows.
#include "RtfParser.h"

#include "RichFormat.h"

namespace richtext::rtf {

namespace {

int twips(int v) { return qBound(-kMaxTwips, v, kMaxTwips); }
int positiveTwips(int v) { return qBound(0, v, kMaxTwips); }

// A row's cell boundaries are positions: each cell is at most kMaxTwips wide,
// so that a row as wide as its cells allow is written and read back the same.
// A boundary not past the one before leaves the cell's width open.
RowDef boundedRow(RowDef def)
{
    int left = def.left;
    for (CellDef& cell : def.cells) {
        if (cell.right > left) {
            cell.right = qMin(cell.right, left + kMaxTwips);
            left = cell.right;
        }
    }
    return def;
}

} // namespace

int Parser::level() const
{
    const ParaState& p = m_stack.back().para;
    const int l = p.nesting > 0 ? p.nesting : (p.inTable ? 1 : 0);
    return qMin(l, kMaxTableNesting);
}

Parser::RowDefBuilder& Parser::rowDef()
{
    const GroupState& state = m_stack.back();
    const int l = state.dest == Dest::NestProps ? qMax(2, level()) : 1;
    return m_rowDefs[size_t(state.flow)][l];
}

void Parser::charWord(Kw kw, bool hasParam, int param)
{
    CharState& c = top().chr;
    const bool on = !hasParam || param != 0;
    switch (kw) {
    case Kw::Plain: {
        const PageFieldKind field = c.pageField;
        c = CharState();
        c.pageField = field;
        break;
    }
    case Kw::F:
        c.font = hasParam ? param : 0;
        break;
    case Kw::Fs:
        // Half points; Word's own range is 1 to 1638 points.
        c.size = hasParam ? qBound(2, param, 3276) : 24;
        break;
    case Kw::B:
        c.bold = on;
        break;
    case Kw::I:
        c.italic = on;
        break;
    case Kw::Ul:
        c.underline = on;
        break;
    case Kw::UlNone:
        c.underline = false;
        break;
    case Kw::Strike:
        c.strike = on;
        break;
    case Kw::Super:
        c.vertical = 1;
        break;
    case Kw::Sub:
        c.vertical = 2;
        break;
    case Kw::NoSuperSub:
        c.vertical = 0;
        break;
    case Kw::Up:
    case Kw::Dn: {
        // Half points; without a number, 3 points.
        const int by = hasParam ? qBound(-3276, param, 3276) : 6;
        c.raise = kw == Kw::Up ? by : -by;
        break;
    }
    case Kw::Cf:
        c.foreground = qMax(0, param);
        break;
    case Kw::Cb:
    case Kw::Highlight:
        c.background = qMax(0, param);
        break;
    case Kw::Hidden:
        c.hidden = on;
        break;
    case Kw::Deleted:
        c.deleted = on;
        break;
    default:
        break;
    }
}

void Parser::paraWord(Kw kw, bool hasParam, int param)
{
    GroupState& state = top();
    ParaState& p = state.para;
    switch (kw) {
    case Kw::Pard: {
        p = ParaState();
        state.border = BorderTarget::None;
        break;
    }
    case Kw::Ql: p.align = 0; break;
    case Kw::Qr: p.align = 1; break;
    case Kw::Qc: p.align = 2; break;
    case Kw::Qj: p.align = 3; break;
    case Kw::Li: p.leftIndent = twips(param); break;
    case Kw::Ri: p.rightIndent = twips(param); break;
    case Kw::Fi: p.firstIndent = twips(param); break;
    case Kw::Sb: p.spaceBefore = positiveTwips(param); break;
    case Kw::Sa: p.spaceAfter = positiveTwips(param); break;
    case Kw::Sl: p.lineSpacing = twips(param); break;
    case Kw::SlMult: p.lineMultiple = hasParam && param != 0; break;
    case Kw::Tqr: p.nextTab = TabKind::Right; break;
    case Kw::Tqc: p.nextTab = TabKind::Center; break;
    case Kw::Tqdec: p.nextTab = TabKind::Decimal; break;
    case Kw::Tx:
        // More tab stops than this are garbage.
        if (p.tabs.size() < 64)
            p.tabs.append(TabStop{positiveTwips(param), p.nextTab});
        p.nextTab = TabKind::Left;
        break;
    case Kw::PageBb: p.pageBreakBefore = !hasParam || param != 0; break;
    case Kw::KeepN: p.keepNext = !hasParam || param != 0; break;
    case Kw::Keep: p.keepLines = !hasParam || param != 0; break;
    case Kw::InTbl: p.inTable = true; break;
    case Kw::Itap: p.nesting = qBound(0, param, kMaxTableNesting); break;
    case Kw::BrdrT: p.borderSides |= 2; state.border = BorderTarget::Paragraph; break;
    case Kw::BrdrL: p.borderSides |= 1; state.border = BorderTarget::Paragraph; break;
    case Kw::BrdrR: p.borderSides |= 4; state.border = BorderTarget::Paragraph; break;
    case Kw::BrdrB: p.borderSides |= 8; state.border = BorderTarget::Paragraph; break;
    case Kw::Box: p.borderSides = 15; state.border = BorderTarget::Paragraph; break;
    case Kw::BrdrW:
    case Kw::BrSp:
    case Kw::BrdrNone:
    case Kw::BrdrStyle:
        tableWord(kw, hasParam, param);
        break;
    default:
        break;
    }
}

void Parser::tableWord(Kw kw, bool hasParam, int param)
{
    GroupState& state = top();
    (void)hasParam;
    auto cellSide = [&](BorderTarget t, int side) {
        state.border = t;
        rowDef().next.border[side] = 10; // a thin line until \brdrw says otherwise
    };
    switch (kw) {
    case Kw::TrowD:
        rowDef() = RowDefBuilder();
        state.border = BorderTarget::None;
        break;
    case Kw::TrBrdr:
        state.border = BorderTarget::Row;
        break;
    case Kw::TrGaph: rowDef().def.gap = positiveTwips(param); break;
    case Kw::TrLeft: rowDef().def.left = twips(param); break;
    case Kw::TrPaddL: rowDef().def.padding[0] = positiveTwips(param); break;
    case Kw::TrPaddT: rowDef().def.padding[1] = positiveTwips(param); break;
    case Kw::TrPaddR: rowDef().def.padding[2] = positiveTwips(param); break;
    case Kw::TrPaddB: rowDef().def.padding[3] = positiveTwips(param); break;
    case Kw::ClPadL: rowDef().next.padding[0] = positiveTwips(param); break;
    case Kw::ClPadT: rowDef().next.padding[1] = positiveTwips(param); break;
    case Kw::ClPadR: rowDef().next.padding[2] = positiveTwips(param); break;
    case Kw::ClPadB: rowDef().next.padding[3] = positiveTwips(param); break;
    case Kw::ClMgf: rowDef().next.merge |= MergeFirst; break;
    case Kw::ClMrg: rowDef().next.merge |= Merged; break;
    case Kw::ClVmgf: rowDef().next.merge |= MergeDownFirst; break;
    case Kw::ClVmrg: rowDef().next.merge |= MergedDown; break;
    case Kw::ClVertalT: rowDef().next.valign = 0; break;
    case Kw::ClVertalC: rowDef().next.valign = 1; break;
    case Kw::ClVertalB: rowDef().next.valign = 2; break;
    case Kw::ClCbPat: {
        const QList<QColor>& colors = state.tables->colors;
        rowDef().next.background = param > 0 && param < colors.size() ? colors[param] : QColor();
        break;
    }
    case Kw::ClBrdrL: cellSide(BorderTarget::CellLeft, 0); break;
    case Kw::ClBrdrT: cellSide(BorderTarget::CellTop, 1); break;
    case Kw::ClBrdrR: cellSide(BorderTarget::CellRight, 2); break;
    case Kw::ClBrdrB: cellSide(BorderTarget::CellBottom, 3); break;
    case Kw::CellX: {
        RowDefBuilder& r = rowDef();
        r.next.right = qBound(0, param, kMaxCells * kMaxTwips);
        if (r.def.cells.size() < kMaxCells)
            r.def.cells.append(r.next);
        r.next = CellDef();
        state.border = BorderTarget::None;
        break;
    }
    case Kw::BrdrW:
    case Kw::BrdrNone:
    case Kw::BrdrStyle:
    case Kw::BrSp: {
        const int side = int(state.border) - int(BorderTarget::CellLeft);
        if (state.border == BorderTarget::Paragraph) {
            if (kw == Kw::BrdrW)
                state.para.borderWidth = qBound(0, param, 1000);
            else if (kw == Kw::BrSp)
                state.para.borderSpace = positiveTwips(param);
        } else if (side >= 0 && side < 4) {
            int& w = rowDef().next.border[side];
            if (kw == Kw::BrdrW)
                w = qBound(0, param, 1000);
            else if (kw == Kw::BrdrNone)
                w = -1;
        }
        break;
    }
    default:
        break;
    }
}

void Parser::pictureWord(Kw kw, int param)
{
    // Picture sizes: up to 22 inches, scale up to ten times.
    switch (kw) {
    case Kw::PngBlip: m_picture.kind = 1; break;
    case Kw::JpegBlip: m_picture.kind = 2; break;
    case Kw::OtherBlip: m_picture.kind = 3; break;
    case Kw::EmfBlip: m_picture.kind = MetafileEmf; break;
    case Kw::WmfBlip: m_picture.kind = MetafileWmf; m_picture.blipParam = qBound(0, param, 99); break;
    case Kw::MacPict: m_picture.kind = MetafileMac; break;
    case Kw::DibBlip: m_picture.kind = MetafileDib; m_picture.blipParam = qBound(0, param, 99); break;
    case Kw::PicW: m_picture.width = positiveTwips(param); break;
    case Kw::PicH: m_picture.height = positiveTwips(param); break;
    case Kw::PicWGoal: m_picture.goalWidth = positiveTwips(param); break;
    case Kw::PicHGoal: m_picture.goalHeight = positiveTwips(param); break;
    case Kw::PicScaleX: m_picture.scaleX = qBound(1, param, 1000); break;
    case Kw::PicScaleY: m_picture.scaleY = qBound(1, param, 1000); break;
    default: break;
    }
}

void Parser::pageWord(Kw kw, int param)
{
    if (m_stack.back().flow != Flow::Body)
        return;
    PageSetup& page = m_sink.model().page;
    const int v = positiveTwips(param);
    switch (kw) {
    case Kw::PaperW: if (v > 0) page.paperWidth = v; break;
    case Kw::PaperH: if (v > 0) page.paperHeight = v; break;
    case Kw::MargL: page.marginLeft = v; break;
    case Kw::MargR: page.marginRight = v; break;
    case Kw::MargT: page.marginTop = v; break;
    case Kw::MargB: page.marginBottom = v; break;
    // The first section's title page is the document's; a later one's its own.
    case Kw::TitlePg:
        if (m_firstSection)
            page.titlePage = true;
        else if (rtf::Section* section = m_sink.currentSection())
            section->titlePage = true;
        break;
    case Kw::FacingP: page.facingPages = true; break;
    case Kw::DefTab: if (v > 0) page.defaultTab = v; break;
    default: break;
    }
}

void Parser::breakWord(Kw kw)
{
    const GroupState& state = m_stack.back();
    // A deleted paragraph mark joins its paragraph to the next one; a
    // deleted page break, page number or note mark is no more. The ends of
    // cells and rows hold the table together and stay.
    if (state.chr.deleted && (kw == Kw::Par || kw == Kw::Page || kw == Kw::ChPgn || kw == Kw::ChFtn))
        return;
    if (state.dest == Dest::Footnote && (kw == Kw::Par || kw == Kw::Cell || kw == Kw::Row))
        m_noteText += QLatin1Char(' ');
    if (state.dest != Dest::Text && state.dest != Dest::NestProps)
        return;
    const Flow flow = state.flow;
    if (kw != Kw::ChPgn && kw != Kw::ChFtn && kw != Kw::Row && kw != Kw::NestRow) {
        if (kw != Kw::Sect || m_sink.paragraphHasContent(flow))
            listLabel(flow);
        flushNotes(flow);
    }
    switch (kw) {
    case Kw::Par:
        m_sink.paragraphEnd(flow, level(), blockFormat(), charFormat());
        break;
    case Kw::Page:
        m_sink.pageBreak(flow, level(), blockFormat(), charFormat());
        break;
    case Kw::Sect:
        // \sect closes a paragraph left open; the next section starts a page
        // unless its own words (\sbknone) say otherwise.
        if (m_sink.paragraphHasContent(flow))
            m_sink.paragraphEnd(flow, level(), blockFormat(), charFormat());
        if (m_sink.sectionEnd(flow))
            m_pageTextsSeen = 0;
        m_firstSection = m_firstSection && flow != Flow::Body;
        break;
    case Kw::Cell:
    case Kw::NestCell:
        m_sink.cellEnd(flow, qMax(1, level()), blockFormat(), charFormat());
        break;
    case Kw::Row:
    case Kw::NestRow: {
        const int l = kw == Kw::Row ? 1 : qMax(2, level());
        m_sink.rowEnd(flow, l, boundedRow(m_rowDefs[size_t(flow)][l].def), blockFormat(), charFormat());
        break;
    }
    case Kw::ChFtn:
        footnoteMark();
        break;
    case Kw::ChPgn: {
        GroupState& s = top();
        const PageFieldKind was = s.chr.pageField;
        s.chr.pageField = PageFieldKind::Number;
        m_sink.text(flow, QStringLiteral("1"), charFormat());
        s.chr.pageField = was;
        break;
    }
    default:
        break;
    }
}

} // namespace richtext::rtf
