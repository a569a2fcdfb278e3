// List tables and the labels of list paragraphs without \listtext.
#include "RtfParser.h"

namespace richtext::rtf {

void Parser::listWord(Kw kw, int param)
{
    GroupState& state = top();
    if (state.dest == Dest::ListTable || state.dest == Dest::LevelText) {
        switch (kw) {
        case Kw::List: m_lists.beginList(); break;
        case Kw::ListLevel: m_lists.beginLevel(); break;
        case Kw::ListId: m_lists.setListId(param); break;
        case Kw::LevelNfc: m_lists.setFormat(param); break;
        case Kw::LevelStartAt: m_lists.setStart(param); break;
        case Kw::ListOverride: m_lists.beginOverride(); break;
        case Kw::Ls: m_lists.setOverride(param); break;
        default: break;
        }
        return;
    }
    if (kw == Kw::Ls)
        state.para.list = qMax(0, param);
    else if (kw == Kw::Ilvl)
        state.para.listLevel = qBound(0, param, kListLevels - 1);
}

void Parser::oldListWord(Kw kw, int param)
{
    GroupState& state = top();
    if (state.dest != Dest::OldList)
        return;
    switch (kw) {
    case Kw::PnLvlBody: m_oldList.level = OldListDef::kBody; break;
    case Kw::PnLvlBlt: m_oldList.level = OldListDef::kBullet; break;
    case Kw::PnLvlCont: m_oldList.level = 0; break;
    case Kw::PnLvl: m_oldList.level = qBound(1, param, kListLevels); break;
    case Kw::PnDec: m_oldList.format = 0; break;
    case Kw::PnUcRm: m_oldList.format = 1; break;
    case Kw::PnLcRm: m_oldList.format = 2; break;
    case Kw::PnUcLtr: m_oldList.format = 3; break;
    case Kw::PnLcLtr: m_oldList.format = 4; break;
    case Kw::PnStart: m_oldList.start = qBound(0, param, 32767); break;
    // The font of the texts around the number, read in its code page.
    case Kw::PnF: state.chr.font = param; break;
    default: break;
    }
}

void Parser::listLabel(Flow flow)
{
    const ParaState& p = m_stack.back().para;
    const bool given = m_listTextSeen;
    m_listTextSeen = false;
    // A label given by the text still counts.
    const QString label = p.list > 0      ? m_lists.nextLabel(p.list, p.listLevel)
                          : p.oldList > 0 ? m_lists.nextOldLabel(p.oldList)
                                          : QString();
    if (!given && !label.isEmpty())
        m_sink.prependText(flow, label + QLatin1Char('\t'), charFormat());
}

} // namespace richtext::rtf
