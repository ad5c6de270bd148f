/*
 * Writes a paragraph's formatting as RTF control words. The delta decides what is written, but
 * line spacing, tab stops and the list level are read from the complete set. Write puts the
 * attributes first and the \pn group after them; it calls neither NeedsPard nor WriteStyle, which
 * stand on their own. An alignment, leading type or tab leader outside its range is reported
 * through Verify and then written as a fallback.
 */
#include "formats/rtf/ParaAttsWriter.h"

#include "attributes/GlyphAtts.h"
#include "attributes/ListAtt.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/TabStop.h"
#include "attributes/TabStops.h"
#include "common/AssertFailed.h"
#include "formats/Reports.h"
#include "formats/rtf/ExportFormatRtf.h"
#include "formats/rtf/ParaListGlyphWriter.h"
#include "formats/rtf/RtfOutput.h"
#include "model/glyphs/GlyphString.h"
#include "win/Arithmetic.h"

#include <climits>

namespace Vantri::RtfExport {

namespace {

struct FlagKeyword {
    const char* keyword;
    ParaBool::Type type;
};
constexpr FlagKeyword c_flagKeywords[] = {
    {"keep", ParaBool::IsKeepTogether},
    {"keepn", ParaBool::IsKeepWithNext},
    {"pagebb", ParaBool::IsPageBreakBefore},
    {"hyphpar", ParaBool::IsAutoHyphenation},
};

struct TwipsKeyword {
    const char* keyword;
    ParaInt::Type type;
};
constexpr TwipsKeyword c_indentKeywords[] = {
    {"fi", ParaInt::FirstIndent}, {"li", ParaInt::LeftIndent}, {"ri", ParaInt::RightIndent},
    {"sb", ParaInt::SpaceBefore}, {"sa", ParaInt::SpaceAfter},
};

// By Align::Type; force justify is written as justify.
constexpr const char* c_alignKeywords[] = {"ql", "qc", "qr", "qj", "qj"};

struct TabAlignKeyword {
    const char* keyword;
    Tab::Type type;
};
constexpr TabAlignKeyword c_tabAlignKeywords[] = {
    {"tqr", Tab::Right},
    {"tqc", Tab::Center},
    {"tqdec", Tab::Decimal},
};

// The list level the paragraph's indent level selects; null when it has none.
const CListAtt* ListOf(const CParaAtts* p) { return p->GetCache().GetCurrentListAtt(); }

bool HasKeepOrBreak(const CParaAtts* p) {
    return p->Get(ParaBool::IsKeepTogether) || p->Get(ParaBool::IsKeepWithNext) ||
           p->Get(ParaBool::IsPageBreakBefore);
}

} // namespace

// Going from stops at 720 and 1440 to 720 alone needs \pard, as does any other change to existing
// stops. Going from no stops to some does not, since WriteTabs can simply add them.
bool CParaAttsWriter::NeedsPard(const CParaAtts* next, const CParaAtts* current) {
    const CTabStops& currentTabs = current->GetTabStops();
    if (!(next->GetTabStops() == currentTabs) && currentTabs.size() > 0)
        return true;
    // Levels are compared by address, so two equal levels held in different objects count as a
    // change of list.
    if (ListOf(next) != ListOf(current) || next->Get(ParaBool::IsRestartList))
        return true;
    return HasKeepOrBreak(current) && !HasKeepOrBreak(next);
}

void CParaAttsWriter::WriteStyle(const CParaAttsDelta* pd) {
    if (pd->Contains(ParaString::Style))
        WriteKeywordParam(m_out, "s", m_exporter.GetStyleId(pd->Get(ParaString::Style)));
}

void CParaAttsWriter::Write(const CParaAttsDelta* pd, const CParaAtts* p, const CGlyphAtts* g, int start) {
    WriteAtts(pd, p, g);
    WriteList(pd, p, start);
}

void CParaAttsWriter::WriteAtts(const CParaAttsDelta* pd, const CParaAtts* p, const CGlyphAtts* g) {
    WriteFlags(pd);
    WriteIndents(pd);
    WriteAlign(pd);
    WriteLineSpacing(pd, p, g);
    WriteTabs(p);
}

// A delta that holds Lists writes a group even when p has no level: the type is then None,
// pnlvlcont is written, and formatting and text are left out.
void CParaAttsWriter::WriteList(const CParaAttsDelta* pd, const CParaAtts* p, int start) {
    if (!pd->Contains(ParaAtt::Lists))
        return;
    const CListAtt* level = ListOf(p);
    // The push comes before the group opens and the pop before it closes, which brackets the
    // character formatting that WriteListAtts writes for the number alone.
    m_exporter.PushAttsGroup();
    WriteLineBreak(m_out);
    OpenIgnorableGroup(m_out, "pn");
    const ParaList::Type type = level != nullptr ? level->GetType() : ParaList::None;
    WriteKeyword(m_out, type == ParaList::Bullet ? "pnlvlblt" : type == ParaList::Number ? "pnlvlbody" : "pnlvlcont");
    if (level != nullptr && level->GetGlyphAttsDelta() != nullptr)
        m_exporter.WriteListAtts(level->GetGlyphAttsDelta());
    WriteKeywordParam(m_out, "pnindent", m_exporter.ToTwip(GetListIndent(p)));
    if (p->Get(ParaInt::FirstIndent) < 0)
        WriteKeyword(m_out, "pnhang");
    if (start >= 0)
        WriteKeywordParam(m_out, "pnstart", start);
    if (level != nullptr)
        WriteListText(&level->GetString(), level->GetFormat());
    m_exporter.PopAttsGroup();
    CloseGroup(m_out);
}

void CParaAttsWriter::WriteFlags(const CParaAttsDelta* pd) {
    for (const FlagKeyword& flag : c_flagKeywords)
        WriteBool(pd, flag.keyword, flag.type);
    // Widow control has one keyword for each state, so it cannot go through the table.
    if (pd->Contains(ParaBool::IsWidowControl))
        WriteKeyword(m_out, pd->Get(ParaBool::IsWidowControl) ? "widctlpar" : "nowidctlpar");
}

void CParaAttsWriter::WriteIndents(const CParaAttsDelta* pd) {
    for (const TwipsKeyword& indent : c_indentKeywords)
        WriteTwips(pd, indent.keyword, indent.type);
}

void CParaAttsWriter::WriteAlign(const CParaAttsDelta* pd) {
    if (!pd->Contains(ParaInt::AlignType))
        return;
    const int align = pd->Get(ParaInt::AlignType);
    // Guards the table index: five keywords allow 0 to 4, and anything else is written as left
    // aligned.
    if (align < 0 || align >= int(std::size(c_alignKeywords))) {
        Verify(false, c_rtfBadAlign);
        WriteKeyword(m_out, "ql");
        return;
    }
    WriteKeyword(m_out, c_alignKeywords[align]);
}

// One changed value of the three rewrites the whole setting, because \sl and \slmult are read as a
// pair. The values come from p, as pd may hold just one of them.
void CParaAttsWriter::WriteLineSpacing(const CParaAttsDelta* pd, const CParaAtts* p, const CGlyphAtts* g) {
    if (!pd->Contains(ParaInt::LeadingType) && !pd->Contains(ParaInt::AbsLeading) && !pd->Contains(ParaFloat::RelLeading))
        return;
    const int absolute = m_exporter.ToTwip(p->Get(ParaInt::AbsLeading));
    const double relative = p->Get(ParaFloat::RelLeading);
    int type = p->Get(ParaInt::LeadingType);
    if (type < Leading::Proportional || type > Leading::ProportionalHeight) {
        Verify(false, c_rtfBadLeading);
        type = Leading::Proportional;
    }
    // Without a measured font there is no font size to be a multiple of.
    const int idealLeading = g != nullptr ? g->GetIdealLeading() : 0;
    // Also protects the division and the use of g below: a null g gives an ideal leading of 0 and
    // so never reaches the ProportionalHeight case.
    if (type == Leading::ProportionalHeight && idealLeading <= 0)
        type = Leading::Proportional;
    switch (type) {
    case Leading::AtLeast:
        WriteKeywordParam(m_out, "sl", absolute);
        WriteKeywordParam(m_out, "slmult", 0);
        break;
    case Leading::Exactly:
        // A negative \sl means exactly this height, a positive one at least. Widening before the
        // minus keeps the negation of INT_MIN from overflowing.
        WriteKeywordParam(m_out, "sl", -(long long)absolute);
        WriteKeywordParam(m_out, "slmult", 0);
        break;
    case Leading::ProportionalHeight:
        // Scales the multiple from the font's ideal leading to its height: relative 1.2 with
        // height 200 and ideal leading 240 gives 1.2 * 240 * 200 / 240 = 240.
        WriteKeywordParam(m_out, "sl", RoundHalfUpToInt(relative * 240.0 * g->Get(GlyphInt::Height) / idealLeading));
        WriteKeywordParam(m_out, "slmult", 1);
        break;
    default:
        // With \slmult 1 a single line is 240, so 1.5 lines become 360.
        WriteKeywordParam(m_out, "sl", RoundHalfUpToInt(relative * 240.0));
        WriteKeywordParam(m_out, "slmult", 1);
        break;
    }
}

void CParaAttsWriter::WriteTabs(const CParaAtts* p) {
    for (const CTabStop& tab : p->GetTabStops())
        WriteTab(tab);
}

void CParaAttsWriter::WriteTab(const CTabStop& tab) {
    const int position = m_exporter.ToTwip(tab.GetPosition());
    if (tab.GetType() == Tab::Bar) {
        WriteTabLeader(tab);
        WriteKeywordParam(m_out, "tb", position);
        return;
    }
    // RTF applies the alignment and leader words to the \tx that follows them, so the position
    // must come last.
    WriteTabAlign(tab);
    WriteTabLeader(tab);
    WriteKeywordParam(m_out, "tx", position);
}

void CParaAttsWriter::WriteTabAlign(const CTabStop& tab) {
    for (const TabAlignKeyword& align : c_tabAlignKeywords) {
        if (align.type == tab.GetType())
            WriteKeyword(m_out, align.keyword);
    }
}

void CParaAttsWriter::WriteTabLeader(const CTabStop& tab) {
    int leader = tab.GetLeader();
    // An unknown leader goes on as Character, so its leader character still picks the word: '-'
    // gives tlhyph, '=' tleq and any other tldot.
    if (leader < TabLeader::None || leader > TabLeader::StrikeoutLine) {
        Verify(false, c_rtfBadLeader);
        leader = TabLeader::Character;
    }
    switch (leader) {
    case TabLeader::None:
        break;
    case TabLeader::Character:
        WriteKeyword(m_out, tab.GetLeaderChar() == u'-' ? "tlhyph" : tab.GetLeaderChar() == u'=' ? "tleq" : "tldot");
        break;
    case TabLeader::Underline:
        WriteKeyword(m_out, "tlul");
        break;
    case TabLeader::ThickLine:
        WriteKeyword(m_out, "tlth");
        break;
    default:
        WriteKeyword(m_out, "tlso");
        break;
    }
}

// The writer's destructor closes the last text group. That must happen before WriteList closes the
// \pn group around it, so the writer stays local to this method.
void CParaAttsWriter::WriteListText(const CGlyphString* text, NumberFormat::Type format) {
    CVParaListGlyphWriter writer(m_out, m_exporter, format);
    for (const CGlyph* glyph : *text)
        writer.VisitListGlyph(glyph);
}

void CParaAttsWriter::WriteBool(const CParaAttsDelta* pd, const char* keyword, ParaBool::Type type) {
    if (pd->Contains(type))
        WriteFlag(m_out, keyword, pd->Get(type));
}

void CParaAttsWriter::WriteTwips(const CParaAttsDelta* pd, const char* keyword, ParaInt::Type type) {
    if (pd->Contains(type))
        WriteKeywordParam(m_out, keyword, m_exporter.ToTwip(pd->Get(type)));
}

// Measures from the first line's start x to the tab stop found past it: a left indent of 720 and a
// first indent of -360 give x = 360, and a stop at 720 then gives 360.
int CParaAttsWriter::GetListIndent(const CParaAtts* p) {
    const long long start = (long long)p->Get(ParaInt::LeftIndent) + p->Get(ParaInt::FirstIndent);
    const int x = SaturateToInt(std::int64_t(start));
    // At INT_MAX the search starts at x itself, as x + 1 would overflow.
    const CTabStop stop = p->GetTabStop(x == INT_MAX ? x : x + 1, 0x7FFFFFFF);
    return SaturateToInt(std::int64_t(stop.GetPosition()) - x);
}

} // namespace Vantri::RtfExport
