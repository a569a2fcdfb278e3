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

void Parser::listLabel(Flow flow)
{
    const ParaState& p = m_stack.back().para;
    const bool given = m_listTextSeen;
    m_listTextSeen = false;
    if (p.list <= 0)
        return;
    // A label given by the text still counts.
    const QString label = m_lists.nextLabel(p.list, p.listLevel);
    if (!given && !label.isEmpty())
        m_sink.prependText(flow, label + QLatin1Char('\t'), charFormat());
}

} // namespace richtext::rtf
