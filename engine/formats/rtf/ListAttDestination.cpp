/*
 * Reads an RTF paragraph numbering group and turns it into a list level on the current paragraph.
 * While the group is read, its keywords write plain values into members, and the texts before and
 * after the number are collected as glyph strings. At the group's end Close builds an immutable
 * level from them, merges it into the importer's paragraph attributes and resets the members for
 * the next group. A numbered level is also compared with the previous paragraph's to decide
 * whether the list restarts.
 */
#include "formats/rtf/ListAttDestination.h"

#include "attributes/ColorAtt.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ListAtt.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "formats/rtf/ImportFormatRtf.h"
#include "formats/rtf/RtfDestinations.h"
#include "formats/rtf/RtfKeywords.h"
#include "formats/rtf/RtfLimits.h"
#include "model/Factory.h"
#include "model/glyphs/GlyphListNum.h"
#include "win/Arithmetic.h"

#include <cstdint>
#include <utility>

namespace Vantri::RtfImport {

namespace {

// Differs from 0, which is an explicit "off": \pnb0 turns bold off, while no \pnb leaves it to the
// paragraph.
constexpr int c_unset = -1;
// Must lie outside None to Wave, so that MakeGlyphDelta adds no underline.
constexpr int c_unsetUnderline = 10;

// "\pnlvl" carries the level's number, which a single-level list does not keep: with or without
// it the paragraph is numbered.
class CGetConstantAnyParam : public CGetConstant {
public:
    using CGetConstant::CGetConstant;
    void Apply(int) override { ApplyDefault(); }
};

struct ConstantKeyword {
    const WCHAR* name;
    int value;
};

// All write the same member, so the last word in the group decides the kind.
constexpr ConstantKeyword c_kindKeywords[] = {
    {u"pnlvlblt", ParaList::Bullet},
    {u"pnlvlbody", ParaList::Number},
    {u"pnlvlcont", ParaList::None},
};

constexpr ConstantKeyword c_underlineKeywords[] = {
    {u"pnulnone", Underline::None},
    {u"pnuld", Underline::Dotted},
    {u"pnuldb", Underline::Double},
    {u"pnulw", Underline::WordsOnly},
};

// Decimal has no row because Reset starts with it.
constexpr ConstantKeyword c_formatKeywords[] = {
    {u"pnucltr", NumberFormat::AlphaUpper},
    {u"pnucrm", NumberFormat::RomanUpper},
    {u"pnlcltr", NumberFormat::AlphaLower},
    {u"pnlcrm", NumberFormat::RomanLower},
};

} // namespace

// The keywords keep pointers to this object's members, so it must stay where it was built.
CListAttDestination::CListAttDestination(CFactory* factory) : m_factory(factory) {
    for (const ConstantKeyword& entry : c_kindKeywords)
        AddKeyword(entry.name, new CGetConstant(&m_kind, entry.value));
    AddKeyword(u"pnlvl", new CGetConstantAnyParam(&m_kind, ParaList::Number));
    AddDestination(u"pntxtb", new CStringDestination(&m_textBefore, c_maxListText));
    AddDestination(u"pntxta", new CStringDestination(&m_textAfter, c_maxListText));
    // The second argument is the value when the word has no number: \pnb stores 1.
    AddKeyword(u"pnb", new CGetParam(&m_bold, 1));
    AddKeyword(u"pni", new CGetParam(&m_italic, 1));
    AddKeyword(u"pncaps", new CGetParam(&m_allCaps, 1));
    AddKeyword(u"pnscaps", new CGetParam(&m_smallCaps, 1));
    AddKeyword(u"pnul", new CGetParam(&m_underline, Underline::Single));
    for (const ConstantKeyword& entry : c_underlineKeywords)
        AddKeyword(entry.name, new CGetConstant(&m_underline, entry.value));
    AddKeyword(u"pnstrike", new CGetParam(&m_strikeOut, 1));
    AddKeyword(u"pncf", new CGetParam(&m_color, 0));
    AddKeyword(u"pnf", new CGetParam(&m_font, 0));
    // Half points; 24 is the size RTF assumes where none is given.
    AddKeyword(u"pnfs", new CGetParam(&m_fontSize, 24));
    AddKeyword(u"pnindent", new CGetParam(&m_indent, 0));
    AddKeyword(u"pnstart", new CGetParam(&m_start, 1));
    for (const ConstantKeyword& entry : c_formatKeywords)
        AddKeyword(entry.name, new CGetConstant(&m_format, entry.value));
    Reset();
}

// Called by the constructor and at each Close, so no value carries over from one group to the
// next. A group without a kind word is a bullet.
void CListAttDestination::Reset() {
    m_kind = ParaList::Bullet;
    m_underline = c_unsetUnderline;
    m_bold = m_italic = m_allCaps = m_smallCaps = m_strikeOut = c_unset;
    m_color = m_font = m_fontSize = m_indent = m_start = c_unset;
    m_format = NumberFormat::Decimal;
    m_textBefore.clear();
    m_textAfter.clear();
}

// Holds only what the group gave. Needs an importer, which Close checks first.
Kernel::CPtr<CGlyphAttsDelta> CListAttDestination::MakeGlyphDelta() const {
    CImportFormatRtf* importer = GetImporter();
    const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
    // A kind the attributes do not know is ignored, as "\pnul" with any number would give one.
    if (m_underline >= Underline::None && m_underline <= Underline::Wave)
        delta->Add(GlyphInt::UnderlineType, m_underline);
    const std::pair<int, GlyphBool::Type> flags[] = {
        {m_bold, GlyphBool::IsBold},       {m_italic, GlyphBool::IsItalic},
        {m_allCaps, GlyphBool::IsAllCaps}, {m_smallCaps, GlyphBool::IsSmallCaps},
        {m_strikeOut, GlyphBool::IsStrikeOut},
    };
    for (const auto& [flag, type] : flags) {
        if (flag != c_unset)
            delta->Add(type, flag != 0);
    }
    // Half points to twips: 24 * 10 = 240, 12 points. The product is taken in 64 bits because a
    // number such as 300000000 would overflow an int; it is then clamped.
    if (m_fontSize != c_unset)
        delta->Add(GlyphInt::Height, importer->FromTwip(SaturateToInt(std::int64_t(m_fontSize) * 10)));
    if (m_font != c_unset)
        delta->Add(importer->GetFont(m_font));
    // Without a factory no colour attribute can be made, and the colour is left out.
    if (m_color != c_unset && m_factory != nullptr) {
        const Kernel::CPtr<CColorAtt> color = m_factory->NewColorAtt(importer->GetColor(m_color));
        delta->Add(GlyphAtt::ForeColor, color.get());
    }
    return delta;
}

// Joins text before, number and text after, cut to c_maxListText glyphs. If the text before fills
// the limit, its last glyph gives way to the number and nothing of the text after is added.
CGlyphString CListAttDestination::MakeText() const {
    const bool numbered = m_kind == ParaList::Number;
    // The number is the one glyph a numbered level's text cannot do without.
    const std::size_t room = std::size_t(c_maxListText) - (numbered ? 1 : 0);
    CGlyphString text;
    for (const Kernel::CPtr<CGlyph>& glyph : m_textBefore) {
        if (text.size() >= room)
            break;
        text.Add(glyph.get());
    }
    if (numbered)
        text.Add(new CGlyphListNum(0));
    for (const Kernel::CPtr<CGlyph>& glyph : m_textAfter) {
        if (text.size() >= std::size_t(c_maxListText))
            break;
        text.Add(glyph.get());
    }
    return text;
}

void CListAttDestination::Close() {
    CImportFormatRtf* importer = GetImporter();
    // Without an importer there is nothing to merge into, but the values must still be cleared.
    if (importer == nullptr) {
        Reset();
        return;
    }
    const Kernel::CPtr<CListAtt> level = new CListAtt(ParaList::None);
    level->SetGlyphAttsDelta(MakeGlyphDelta().get());
    level->SetType(ParaList::Type(m_kind));
    if (m_indent != c_unset)
        level->SetNumberGap(importer->FromTwip(m_indent));
    if (m_start != c_unset)
        level->SetStartAt(m_start);
    level->SetFormat(NumberFormat::Type(m_format));
    level->SetString(MakeText());
    level->MakeImmutable();

    const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
    delta->Add(level.get(), 0);
    if (level->IsNumber()) {
        // Paragraphs of one list carry equal groups; a different one begins a new list.
        const CParaAtts* previous = importer->GetPrevParaAtts();
        const CListAtt* previousLevel = previous != nullptr ? previous->GetCurrentListAtt() : nullptr;
        // The first numbered paragraph, or one after a paragraph without a list, restarts; a
        // following one with an equal level counts on. OnNewParagraph clears the flag after use.
        if (previousLevel == nullptr || !(*previousLevel == *level))
            delta->Add(ParaBool::IsRestartList, true);
    }
    importer->MergeParaAtts(delta.get());
    Reset();
}

} // namespace Vantri::RtfImport
