/*
 * Writes a selection as RTF. Export resets the state, walks the selection to gather fonts, styles
 * and colours, writes them as tables and then visits the lines; the text names table entries by
 * index, so the tables must be complete first. For paragraphs and runs, only what differs from the
 * formatting a reader has in force is written. m_groupStack mirrors the RTF groups and holds the
 * character formatting in force in each, and the output's character set follows its top entry. A
 * list number's text gets a group of its own, and the paragraph's list keywords follow it.
 */
#include "formats/rtf/ExportFormatRtf.h"

#include "attributes/Delta.h"
#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/GlyphAttsFlat.h"
#include "attributes/ListAtt.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/ParaAttsFlat.h"
#include "attributes/RtfFont.h"
#include "attributes/StyleSheet.h"
#include "composition/Numberer.h"
#include "formats/rtf/GlyphAttsWriter.h"
#include "formats/rtf/GlyphWriter.h"
#include "formats/rtf/ParaAttsWriter.h"
#include "formats/rtf/RtfTables.h"
#include "formats/rtf/StyleEntryAtts.h"
#include "formats/rtf/StyleNameTable.h"
#include "layout/LayGlyphState.h"
#include "layout/Layout.h"
#include "layout/LinePart.h"
#include "model/Factory.h"
#include "model/Module.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "resources/ResourceModule.h"
#include "win/Arithmetic.h"

#include <algorithm>
#include <cstdio>

namespace Vantri {

using namespace RtfExport;

constinit const CRuntimeClass CExportFormatRtf::s_runtimeClass =
    MakeRuntimeClass<CExportFormatRtf, CExportFormat>("Vantri::CExportFormatRtf", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_descriptionString = 46;
constexpr UINT c_extensionsString = 40;

// The parts of a font's pitch-and-family value.
constexpr int c_familyMask = 0xFF0;
constexpr int c_pitchMask = 3;

struct FamilyKeyword {
    int family;
    const char* keyword;
};
constexpr FamilyKeyword c_familyKeywords[] = {
    {0x10, "froman"}, {0x20, "fswiss"}, {0x30, "fmodern"}, {0x40, "fscript"}, {0x50, "fdecor"},
};

// A value of 0x22 holds family 0x20 and so gives "fswiss", while WriteFontTable writes its pitch,
// 0x22 & 3 = 2, apart; a family without an entry is "fnil".
const char* FamilyKeywordOf(int pitchAndFamily) {
    for (const FamilyKeyword& entry : c_familyKeywords) {
        if (entry.family == (pitchAndFamily & c_familyMask))
            return entry.keyword;
    }
    return "fnil";
}

int LanguageKeywordValue(int language) { return language == LanguageCode::GermanPreReform ? 1031 : language; }

} // namespace

CExportFormatRtf::CExportFormatRtf() = default;

// Only the bases are copied: a clone does not take over the output, the tables or the group stack,
// and needs SetFile before Export can write.
CExportFormatRtf::CExportFormatRtf(const CExportFormatRtf& other)
    : CExportFormat(other), CExportLayoutVisitor(other) {}

CExportFormatRtf::~CExportFormatRtf() = default;

CExportFormat* CExportFormatRtf::BaseClone() const { return new CExportFormatRtf(*this); }

CString CExportFormatRtf::GetDescription() const { return GetKeptResourceString(c_descriptionString); }

CString CExportFormatRtf::GetFileExtensions() const { return GetKeptResourceString(c_extensionsString); }

CLIPFORMAT CExportFormatRtf::GetClipboardFormat() const { return GetRtfClipboardFormat(); }

void CExportFormatRtf::SetFile(CFile* file, bool) { m_output = COutput(file); }

// ---- the document -------------------------------------------------------------------------------

void CExportFormatRtf::Export(CSelection* selection) {
    CRoot* root = selection != nullptr ? selection->GetRoot() : nullptr;
    if (root == nullptr || m_output.GetFile() == nullptr)
        return;
    Init(root);
    // Must follow Init, which clears the tables, and come before the first byte of output, because
    // even the preamble names a font by its index.
    BuildTables(selection);
    m_output.Write('{');
    m_output.SetPendingDelimiter(false);
    WriteDocPreamble();
    WriteFontTable();
    WriteColorTable();
    WriteStyleSheet();
    WriteDocFormatting();
    WriteDocument(selection);
    PopAttsGroup();
    CloseGroup(m_output);
    Flush();
}

void CExportFormatRtf::ExportRange(CLayout* layout, CLogPos begin, CLogPos end) {
    CSelection selection(layout, begin, end);
    Export(&selection);
}

void CExportFormatRtf::Init(CRoot* root) {
    m_factory = root->GetFactory();
    m_styleSheet = root->GetStyleSheet();
    m_perTwip = root->GetUnit().GetPerTwip();
    m_writtenLayout = nullptr;

    const Kernel::CPtr<CParaAttsDelta> paraDelta(m_factory->NewParaAttsDelta());
    paraDelta->SetToRtfDefault(m_styleSheet, root->GetUnit());
    m_rtfDefaultParaAtts = m_styleSheet->GetDefaultParaAtts()->ApplyToCopy(paraDelta.get(), false);
    // What a reader assumes after \pard\plain, but in the style sheet's language.
    const Kernel::CPtr<CGlyphAttsDelta> glyphDelta(m_factory->NewGlyphAttsDelta());
    glyphDelta->SetToRtfDefault(m_styleSheet, root->GetUnit(), m_factory);
    // Keeps the style sheet's language, the same one WriteDocPreamble announces as \deflang.
    glyphDelta->Remove(GlyphInt::LanguageCode);
    m_rtfDefaultGlyphAtts = m_styleSheet->GetDefaultGlyphAtts()->ApplyToCopy(glyphDelta.get(), false, false);

    // The state matches the \pard\plain that WriteDocFormatting puts before the text, so the first
    // paragraph and run are written as differences from these defaults.
    m_currentParaAtts = m_rtfDefaultParaAtts;
    m_groupStack.clear();
    m_groupStack.push_back({m_rtfDefaultGlyphAtts, nullptr});
    m_output.SetCharSet(m_rtfDefaultGlyphAtts->Get(GlyphInt::CharSet));
    m_inListText = false;
    m_paraWritten = false;
    m_writtenParaBegin = CLogPos();
    m_writtenParaAtts = nullptr;
    m_writtenParaDelta = nullptr;
    m_listNumberAtts = nullptr;

    m_fontTable.clear();
    m_colorTable.clear();
    m_styleNames = std::make_unique<CStyleNameTable>(m_output, *this);
    m_paraWriter = std::make_unique<CParaAttsWriter>(m_output, *this);
    m_glyphWriter = std::make_unique<CGlyphAttsWriter>(m_output, *this);
}

void CExportFormatRtf::BuildTables(CSelection* selection) {
    // The default font gets in even if no text uses it, since \deff names it and GetFontId would
    // otherwise answer -1.
    CFontTableUtils::Add(m_fontTable, m_rtfDefaultGlyphAtts.get());
    CFontTableUtils::CVAddToFontTable(m_fontTable).Walk(selection);
    // Entry 0 is the default paragraph style: a reader takes text without \s for style 0.
    m_styleNames->AddFirst(m_styleSheet->GetDefaultParaName(), true);
    CStyleNameTableUtils::CVAddToStyleNameTable(*m_styleNames).Walk(selection);
    CColorTableUtils::CVAddToColorTable(m_colorTable).Walk(selection);
    // The style sheet's entries are written with fonts and colours of their own.
    for (const CStyleNameTable::Entry& entry : m_styleNames->GetEntries()) {
        const CStyle* style = m_styleSheet->SafeGet(entry.name, entry.isParagraph);
        const CStyleEntryAtts atts(*this, entry.name, style != nullptr ? style->IsPara() : entry.isParagraph);
        CFontTableUtils::Add(m_fontTable, atts.glyphAtts.get());
        CColorTableUtils::Add(m_colorTable, atts.glyphAtts->Get(GlyphAtt::ForeColor));
        CColorTableUtils::Add(m_colorTable, atts.glyphAtts->Get(GlyphAtt::BackColor));
        // The number of a list style can have a font and colour that no run uses; its font is
        // worked out on top of the default formatting.
        if (atts.list != nullptr && atts.list->GetGlyphAttsDelta() != nullptr) {
            const CGlyphAttsDelta* number = atts.list->GetGlyphAttsDelta();
            CFontTableUtils::Add(m_fontTable, m_rtfDefaultGlyphAtts->ApplyToCopy(number).get());
            CColorTableUtils::Add(m_colorTable, number->Get(GlyphAtt::ForeColor));
        }
    }
    // GetColorId searches by bisection, so the order of the table has to be final before a colour
    // id is written.
    CColorTableUtils::Finish(m_colorTable);
}

void CExportFormatRtf::WriteDocPreamble() {
    WriteKeywordParam(m_output, "rtf", 1);
    WriteKeyword(m_output, "ansi");
    WriteKeywordParam(m_output, "deff", GetFontId(m_rtfDefaultGlyphAtts.get()));
    WriteKeywordParam(m_output, "deflang", LanguageKeywordValue(m_rtfDefaultGlyphAtts->Get(GlyphInt::LanguageCode)));
}

void CExportFormatRtf::WriteFontTable() {
    WriteLineBreak(m_output);
    OpenGroup(m_output, "fonttbl");
    for (std::size_t i = 0; i < m_fontTable.size(); ++i) {
        const CGlyphAtts& atts = *m_fontTable[i];
        WriteLineBreak(m_output);
        m_output.Write('{');
        m_output.SetPendingDelimiter(false);
        WriteKeywordParam(m_output, "f", (long long)i);
        const int pitchAndFamily = atts.Get(GlyphInt::PitchAndFamily);
        WriteKeyword(m_output, FamilyKeywordOf(pitchAndFamily));
        WriteKeywordParam(m_output, "fcharset", atts.Get(GlyphInt::CharSet));
        WriteKeywordParam(m_output, "fprq", pitchAndFamily & c_pitchMask);
        const PANOSE& panose = atts.GetPanose();
        if (panose.bFamilyType != 0) {
            OpenIgnorableGroup(m_output, "panose");
            const auto* bytes = reinterpret_cast<const BYTE*>(&panose);
            char digits[2 * sizeof(PANOSE) + 1];
            // Each byte gives two hex digits, "0b" for 0x0b, and a terminator that the next byte
            // overwrites; the extra element of the buffer takes the last one.
            for (std::size_t b = 0; b < sizeof(PANOSE); ++b)
                std::snprintf(digits + 2 * b, 3, "%02x", bytes[b]);
            WriteAnsiBytes(m_output, digits, int(2 * sizeof(PANOSE)));
            CloseGroup(m_output);
        }
        WriteNameText(m_output, atts.Get(GlyphString::FontFace), true);
        m_output.Write(';');
        CloseGroup(m_output);
    }
    CloseGroup(m_output);
}

void CExportFormatRtf::WriteColorTable() {
    WriteLineBreak(m_output);
    OpenGroup(m_output, "colortbl");
    // The empty first entry is the automatic colour, id 0, which is why GetColorId counts the
    // table from 1.
    m_output.Write(';');
    for (const COLORREF color : m_colorTable) {
        WriteKeywordParam(m_output, "red", color & 0xFF);
        WriteKeywordParam(m_output, "green", (color >> 8) & 0xFF);
        WriteKeywordParam(m_output, "blue", (color >> 16) & 0xFF);
        m_output.Write(';');
    }
    CloseGroup(m_output);
}

void CExportFormatRtf::WriteStyleSheet() { m_styleNames->Write(); }

void CExportFormatRtf::WriteDocFormatting() {
    WriteLineBreak(m_output);
    const int defaultTabs = m_styleSheet->GetDefaultParaAtts()->Get(ParaInt::DefaultTabStops);
    if (defaultTabs != 0)
        WriteKeywordParam(m_output, "deftab", ToTwip(defaultTabs));
    WriteKeyword(m_output, "widowctrl");
    WriteLineBreak(m_output);
    WriteLineBreak(m_output);
    WriteKeyword(m_output, "pard");
    WriteKeyword(m_output, "plain");
}

void CExportFormatRtf::WriteDocument(CSelection* selection) {
    VisitSelection(selection);
    // ProcessGlyphListAtt closes the group only when other text follows the number; a selection
    // that ends inside the list text leaves that to this line.
    if (m_inListText)
        CloseGlyphListAtt();
}

void CExportFormatRtf::VisitRangeSeparator() {
    if (m_inListText)
        CloseGlyphListAtt();
    WriteParagraphEnd(m_output);
}

void CExportFormatRtf::VisitLine(CLinePart* line, const_iterator first, const_iterator last) {
    // Runs for each line of a paragraph and returns early on the later ones, whose formatting is
    // already in force. It comes before the runs because a \pard also changes the character
    // formatting they are compared with.
    WriteParaAtts(line->GetLayout(), line->GetParagraph());
    CVGlyphWriter writer(m_output, *this);
    for (auto state = first; state != last; ++state) {
        WriteGlyphAtts(*state);
        state->Accept(&writer);
    }
}

// ---- formatting ---------------------------------------------------------------------------------

int CExportFormatRtf::ToTwip(double units) const { return RoundHalfUpToInt(units / m_perTwip); }

int CExportFormatRtf::FromTwip(double twips) const { return RoundHalfUpToInt(twips * m_perTwip); }

void CExportFormatRtf::Flush() { m_output.Flush(); }

void CExportFormatRtf::WriteParaAtts(CLayout* layout, CParagraph* paragraph) {
    const CParaAtts* atts = paragraph->GetAtts().get();
    // Equal formatting is one shared object, so identity is the test.
    if (atts == m_currentParaAtts.get() && layout == m_writtenLayout)
        return;
    if (m_paraWriter->NeedsPard(atts, m_currentParaAtts.get())) {
        // After \pard a reader is back at the defaults, so the difference below is taken from
        // those and not from the paragraph before.
        m_currentParaAtts = m_rtfDefaultParaAtts;
        WriteKeyword(m_output, "pard");
        // A reader binds the character formatting in force to the default paragraph style again;
        // until a paragraph ends it resolves runs against the paragraph it writes into, which
        // is in that style too.
        RebindAttsInForce(m_currentParaAtts->Get(ParaString::Style));
    }
    Kernel::CValuePtr<CParaAttsDelta> delta = Delta(atts->GetCache(), m_currentParaAtts->GetCache());
    m_paraWriter->WriteStyle(delta.get());
    if (delta->Contains(ParaString::Style)) {
        // A reader that gives the paragraph its new style's values must also be told those that
        // only stay in force but differ from the style's.
        const CString style = delta->Get(ParaString::Style);
        // Example: the left indent is 0 before and after, but the new style has 300. The first
        // delta lacks the indent, the one taken from `styled` has it as 0, and without it a reader
        // would use 300. Both deltas take their values from `atts`, so it does not matter which
        // wins where they overlap.
        const Kernel::CValuePtr<CParaAtts> styled = m_currentParaAtts->ApplyToCopy(Delta(ParaString::Style, style).get());
        const Kernel::CPtr<CParaAttsDelta> written = Delta(atts->GetCache(), styled->GetCache())->GetMutable();
        delta->AddTo(written.get());
        delta = written->GetShared();
    }
    m_currentParaAtts = atts;
    m_paraWriter->WriteAtts(delta.get(), atts, paragraph->GetState(0).GetAtts());
    // What was written is kept for WriteParaListAtts, which runs only after the list text and is
    // not given the paragraph.
    m_paraWritten = true;
    m_writtenParaBegin = paragraph->gbegin();
    m_writtenParaAtts = atts;
    m_writtenParaDelta = delta;
    m_writtenLayout = layout;
}

void CExportFormatRtf::WriteParaAtts(const CParaAttsDelta* delta, const CParaAtts* atts, const CGlyphAtts* glyphAtts,
                                     int start) {
    m_paraWriter->Write(delta, atts, glyphAtts, start);
}

void CExportFormatRtf::WriteGlyphAtts(const CLayGlyphState& state) {
    // There are two quick ways out: the same object as last time needs no work, and another object
    // with equal values only becomes the new source, which makes the next comparison quick.
    const CGlyphAtts* atts = state.GetAtts();
    if (m_groupStack.empty() || atts == m_groupStack.back().source)
        return;
    if (atts->GetCache() == GetAttsInForce()->GetCache()) {
        m_groupStack.back().source = atts;
        return;
    }
    ProcessGlyphListAtt(atts);
    // Fetched only now, because ProcessGlyphListAtt may have opened or closed a group and so
    // changed the formatting in force.
    const CGlyphAtts* inForce = GetAttsInForce();
    Kernel::CValuePtr<CGlyphAttsDelta> delta = Delta(atts->GetCache(), inForce->GetCache());
    m_glyphWriter->WriteStyle(delta.get());
    if (delta->Contains(GlyphString::Style)) {
        // A reader clears the run's own values at a style and takes the rest from the new one, so
        // the values that only stay in force must be written again.
        const Kernel::CValuePtr<CGlyphAtts> styled =
            AsRead(*inForce, *Delta(GlyphString::Style, delta->Get(GlyphString::Style)));
        const Kernel::CPtr<CGlyphAttsDelta> written = Delta(atts->GetCache(), styled->GetCache())->GetMutable();
        delta->AddTo(written.get());
        delta = written->GetShared();
    }
    m_glyphWriter->Write(delta.get(), atts);
    // What a reader ends up with is recorded, not `atts` itself, which serves only as the source
    // for the quick test. AsRead is done with *inForce before SetAttsInForce replaces the entry
    // that holds it.
    SetAttsInForce(AsRead(*inForce, *delta).get(), atts);
}

void CExportFormatRtf::WriteGlyphAtts(const CGlyphAttsDelta* delta, const CGlyphAtts* atts) {
    m_glyphWriter->Write(delta, atts);
}

void CExportFormatRtf::WriteListAtts(const CGlyphAttsDelta* delta) {
    // The font a number's formatting names is that of the laid-out number when there is one.
    const Kernel::CValuePtr<CGlyphAtts> number =
        m_listNumberAtts ? m_listNumberAtts : GetAttsInForce()->ApplyToCopy(delta);
    m_glyphWriter->WriteListAtts(delta, number.get());
    // The list text that follows is in the number's font, and its bytes in that font's code page.
    SetAttsInForce(number.get(), nullptr);
}

// Needs a stack that is not empty, as after Init. The new group starts with the formatting of the
// one around it, as RTF groups do.
void CExportFormatRtf::PushAttsGroup() { m_groupStack.push_back(m_groupStack.back()); }

void CExportFormatRtf::PopAttsGroup() {
    if (m_groupStack.empty())
        return;
    // A reader returns to the outer group's font at the brace, so the text that follows has to be
    // encoded in that font's character set again.
    m_groupStack.pop_back();
    if (!m_groupStack.empty())
        m_output.SetCharSet(m_groupStack.back().atts->Get(GlyphInt::CharSet));
}

const CGlyphAtts* CExportFormatRtf::GetAttsInForce() const {
    return m_groupStack.empty() ? m_rtfDefaultGlyphAtts.get() : m_groupStack.back().atts.get();
}

void CExportFormatRtf::SetAttsInForce(const CGlyphAtts* atts, const CGlyphAtts* source) {
    if (m_groupStack.empty())
        m_groupStack.push_back({atts, source});
    else
        m_groupStack.back() = {atts, source};
    m_output.SetCharSet(atts->Get(GlyphInt::CharSet));
}

// Writes nothing: it only follows what the reader does by itself. When the style differs the
// source becomes null, so the next run is compared by value even if it uses the same object as the
// last.
void CExportFormatRtf::RebindAttsInForce(const CString& paraStyle) {
    const CGlyphAtts* inForce = GetAttsInForce();
    if (inForce->GetParaStyleName() != paraStyle)
        SetAttsInForce(inForce->GetWithParaStyle(paraStyle, true).get(), nullptr);
}

Kernel::CValuePtr<CGlyphAtts> CExportFormatRtf::AsRead(const CGlyphAtts& inForce, const CGlyphAttsDelta& delta) {
    const Kernel::CPtr<CGlyphAtts> read = inForce.GetMutable();
    read->ApplyDelta(&delta, false);
    read->RemoveRedundantDeltas();
    return read->GetShared();
}

// ---- list paragraphs ----------------------------------------------------------------------------

void CExportFormatRtf::ProcessGlyphListAtt(const CGlyphAtts* atts) {
    // Acts only when list text starts or ends. Further runs within the list text return here,
    // which keeps m_listNumberAtts at the first of them, the number.
    const bool isList = atts->Get(GlyphBool::IsLayList);
    if (isList == GetAttsInForce()->Get(GlyphBool::IsLayList))
        return;
    if (isList) {
        // The list text starts with its number; what follows it (the tab) has formatting of its own.
        m_listNumberAtts = atts;
        OpenGlyphListAtt();
    } else {
        CloseGlyphListAtt();
    }
}

// The stack entry and the group are opened together and have to be closed together; otherwise
// formatting set inside would be taken as still in force outside.
void CExportFormatRtf::OpenGlyphListAtt() {
    PushAttsGroup();
    WriteLineBreak(m_output);
    OpenGroup(m_output, "pntext");
    m_inListText = true;
}

// The list keywords have to land after the group, where they apply to the paragraph, so the group
// is closed and its formatting popped first. m_listNumberAtts is cleared last, so that a
// WriteListAtts call made meanwhile still finds the laid-out number.
void CExportFormatRtf::CloseGlyphListAtt() {
    m_inListText = false;
    CloseGroup(m_output);
    PopAttsGroup();
    WriteParaListAtts();
    m_listNumberAtts = nullptr;
}

void CExportFormatRtf::WriteParaListAtts() {
    // Before the first paragraph is written m_writtenParaAtts is null and must not be followed.
    if (!m_paraWritten)
        return;
    const CParaAttsFlat& flat = m_writtenParaAtts->GetCache();
    const int level = flat.Get(ParaInt::IndentLevel);
    const CListAtt* list = flat.GetListAtt(level);
    // The start stays -1, for no number, when there is no list at this level, the list is none, or
    // no layout is known.
    int start = -1;
    if (list != nullptr && !list->IsNone() && m_writtenLayout != nullptr)
        start = m_writtenLayout->GetNumberer()->GetNumber(m_writtenParaBegin, level, 0);
    m_paraWriter->WriteList(m_writtenParaDelta.get(), m_writtenParaAtts.get(), start);
}

// ---- the tables ---------------------------------------------------------------------------------

int CExportFormatRtf::GetFontId(const CGlyphAtts* atts) const {
    for (std::size_t i = 0; i < m_fontTable.size(); ++i) {
        if (CRtfFont::Matches(*m_fontTable[i], *atts))
            return int(i);
    }
    return -1;
}

// With the table 0x0000FF, 0x00FF00, the colour 0x00FF00 is found at position 1 and gets id 2,
// because id 0 is the automatic colour. A colour that is not in the table gives -1.
int CExportFormatRtf::GetColorId(COLORREF rgb) const {
    if (rgb == 0xFFFFFFFF)
        return 0;
    const auto found = std::lower_bound(m_colorTable.begin(), m_colorTable.end(), rgb);
    return found != m_colorTable.end() && *found == rgb ? int(found - m_colorTable.begin()) + 1 : -1;
}

int CExportFormatRtf::GetStyleId(const CString& name) const { return m_styleNames ? m_styleNames->Find(name) : -1; }

} // namespace Vantri
