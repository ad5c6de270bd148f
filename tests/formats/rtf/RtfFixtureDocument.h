// A document holding every kind of formatting the RTF export writes, for the round trip through
// independent RTF readers (scripts/rtf-readers). Changing it changes the export, so the committed
// RTF and the readings in tests/data/rtf must then be made again by that script.
//
//   0  "Fixture title"                 paragraph style "Fixture Title", based on "Fixture Body"
//   1  bold, italic, underline, strike-out words
//   2  colour, background, a second face, a size, a superscript
//   3  a tab and a line break
//   4  é, U+4E2D, braces and a backslash
//   5  a bullet item
//   6  the first numbered item, 7 the second
//   8  left, first-line and right indents, space before and after
//   9  centred, 10 right aligned
#pragma once

#include "attributes/ColorAtt.h"
#include "attributes/Delta.h"
#include "attributes/ListAtt.h"
#include "attributes/ListAtts.h"
#include "attributes/RtfFont.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "layout/Column.h"
#include "layout/Layout.h"
#include "model/Factory.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/GlyphListNum.h"
#include "model/glyphs/GlyphString.h"

#include <string>
#include <string_view>

namespace RtfFixture {

using Vantri::CAtt;
using Vantri::CColorRGBAtt;
using Vantri::CColumn;
using Vantri::CGlyphAttsDelta;
using Vantri::CGlyphFactory;
using Vantri::CGlyphListNum;
using Vantri::CGlyphString;
using Vantri::CLayout;
using Vantri::CListAtt;
using Vantri::CListAtts;
using Vantri::CLogPos;
using Vantri::COLORREF;
using Vantri::CParaAttsDelta;
using Vantri::CRect;
using Vantri::CRoot;
using Vantri::CRtfFont;
using Vantri::CString;
using Vantri::CStyle;
using Vantri::CStyleSheet;
using Vantri::CVantri;
using Vantri::Delta;
using Vantri::WCHAR;

inline constexpr char16_t c_lineBreak = u'\u2028'; // stands for a line-break glyph in c_text

inline constexpr std::u16string_view c_text = u"Fixture title\n"
                                              u"Plain bold italic underline struck text.\n"
                                              u"Red on yellow, Sans face, big size, E=mc2.\n"
                                              u"Tab\there, line\u2028break here.\n"
                                              u"Caf\u00E9 \u4E2D {braces} back\\slash.\n"
                                              u"Bullet item\n"
                                              u"First number\n"
                                              u"Second number\n"
                                              u"Indented paragraph\n"
                                              u"Centred paragraph\n"
                                              u"Right paragraph";

inline constexpr const char16_t* c_titleStyle = u"Fixture Title";
inline constexpr const char16_t* c_bodyStyle = u"Fixture Body";
inline constexpr const char16_t* c_secondFace = u"Liberation Sans";
inline constexpr COLORREF c_red = 0x0000FF;    // 0x00BBGGRR
inline constexpr COLORREF c_yellow = 0x00FFFF;
inline constexpr int c_bigHeight = 360; // 18 pt in twips

// The glyphs from the first occurrence of the word in the paragraph to its end.
inline void ApplyToWord(CVantri* vantri, int paragraph, std::u16string_view word, const CGlyphAttsDelta* delta) {
    std::u16string_view text = c_text;
    for (int i = 0; i < paragraph; ++i)
        text.remove_prefix(text.find(u'\n') + 1);
    text = text.substr(0, text.find(u'\n'));
    const int at = int(text.find(word));
    vantri->ApplyDelta(CLogPos(vantri->GetParagraph(paragraph), at),
                       CLogPos(vantri->GetParagraph(paragraph), at + int(word.size())), delta);
}

inline void ApplyToParagraphs(CVantri* vantri, int first, int last, const CParaAttsDelta* delta) {
    vantri->ApplyDelta(CLogPos(vantri->GetParagraph(first), 0), CLogPos(vantri->GetParagraph(last), 0), delta);
}

inline Kernel::CValuePtr<CGlyphAttsDelta> Color(Vantri::GlyphAtt::Type type, COLORREF rgb) {
    return Delta(type, Kernel::CPtr<CAtt>(new CColorRGBAtt(rgb)).get());
}

// A list of one level, the text of a bullet or a number and a dot.
inline Kernel::CPtr<CListAtts> List(Vantri::ParaList::Type type) {
    const Kernel::CPtr<CListAtt> level = new CListAtt(type);
    CGlyphString text;
    if (type == Vantri::ParaList::Bullet) {
        text.Add(WCHAR(u'\u2022'));
    } else {
        text.Add(new CGlyphListNum(0));
        text.Add(WCHAR(u'.'));
    }
    level->SetString(text);
    return new CListAtts(level.get());
}

// Fills the text with the document above and composes it in one wide column of the layout, which
// loses any columns it had, so that no line is broken inside a word.
inline void Build(CRoot* root, CVantri* vantri, CLayout* layout) {
    CStyleSheet* sheet = root->GetStyleSheet();
    const Kernel::CPtr<CStyle> body = root->GetFactory()->NewStyle(c_bodyStyle, sheet->GetDefaultParaName(), true);
    body->Add(Delta(Vantri::ParaInt::SpaceAfter, 120).get());
    sheet->Add(body.get());
    const Kernel::CPtr<CStyle> title = root->GetFactory()->NewStyle(c_titleStyle, c_bodyStyle, true);
    title->Add(Delta(Vantri::GlyphBool::IsBold, true).get());
    title->Add(Delta(Vantri::GlyphInt::Height, 320).get());
    sheet->Add(title.get());
    sheet->RefreshAllAtts();

    CGlyphString text;
    for (const char16_t c : c_text) {
        if (c == c_lineBreak)
            text.Add(CGlyphFactory::GetInstance()->GetBreak(Vantri::Break::Line));
        else
            text.Add(WCHAR(c));
    }
    vantri->SetText(text);

    ApplyToParagraphs(vantri, 0, 0, Delta(Vantri::ParaString::Style, CString(c_titleStyle)).get());

    ApplyToWord(vantri, 1, u"bold", Delta(Vantri::GlyphBool::IsBold, true).get());
    ApplyToWord(vantri, 1, u"italic", Delta(Vantri::GlyphBool::IsItalic, true).get());
    ApplyToWord(vantri, 1, u"underline", Delta(Vantri::GlyphBool::IsUnderline, true).get());
    ApplyToWord(vantri, 1, u"struck", Delta(Vantri::GlyphBool::IsStrikeOut, true).get());

    ApplyToWord(vantri, 2, u"Red", Color(Vantri::GlyphAtt::ForeColor, c_red).get());
    ApplyToWord(vantri, 2, u"yellow", Color(Vantri::GlyphAtt::BackColor, c_yellow).get());
    ApplyToWord(vantri, 2, u"Sans", Delta(CRtfFont(c_secondFace, 0, 0x22)).get()); // swiss, variable pitch
    ApplyToWord(vantri, 2, u"big", Delta(Vantri::GlyphInt::Height, c_bigHeight).get());
    ApplyToWord(vantri, 2, u"2", Delta(Vantri::GlyphInt::SuperSubType, Vantri::SuperSub::Superscript).get());

    ApplyToParagraphs(vantri, 5, 5, Delta(Vantri::ParaAtt::Lists, List(Vantri::ParaList::Bullet).get()).get());
    ApplyToParagraphs(vantri, 6, 7, Delta(Vantri::ParaAtt::Lists, List(Vantri::ParaList::Number).get()).get());

    const Kernel::CPtr<CParaAttsDelta> indents = CParaAttsDelta::Make();
    indents->Add(Vantri::ParaInt::LeftIndent, 720);
    indents->Add(Vantri::ParaInt::FirstIndent, 360);
    indents->Add(Vantri::ParaInt::RightIndent, 1440);
    indents->Add(Vantri::ParaInt::SpaceBefore, 240);
    indents->Add(Vantri::ParaInt::SpaceAfter, 120);
    ApplyToParagraphs(vantri, 8, 8, indents.get());
    ApplyToParagraphs(vantri, 9, 9, Delta(Vantri::Align::Center).get());
    ApplyToParagraphs(vantri, 10, 10, Delta(Vantri::Align::Right).get());

    while (layout->size() > 0)
        layout->Remove(layout->GetColumn(0));
    const Kernel::CPtr<CColumn> column = root->GetFactory()->NewColumn();
    column->SetFlowBox(CRect(0, 0, 9360, 100000)); // 6.5 inches
    layout->ClientAppend(column);
    root->FullUpdate(false);
}

} // namespace RtfFixture
