// The documents whose RTF export ExportFormatRtfTest compares byte for byte, built again for the
// tests that read that export back. Each is made on a root, a flowing-text object and a layout
// attached to it, and composed in one wide column so that list numbers are laid out and numbered.
#pragma once

#include "attributes/ColorAtt.h"
#include "attributes/Delta.h"
#include "attributes/ListAtt.h"
#include "attributes/ListAtts.h"
#include "attributes/RtfFont.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "attributes/TabStop.h"
#include "layout/Column.h"
#include "layout/Layout.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphIndex.h"
#include "model/glyphs/GlyphListNum.h"
#include "model/glyphs/GlyphMerge.h"
#include "model/glyphs/GlyphString.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace RtfGolden {

using Vantri::CAtt;
using Vantri::CColorRGBAtt;
using Vantri::CColumn;
using Vantri::CFile;
using Vantri::CGlyphAttsDelta;
using Vantri::CGlyphIndex;
using Vantri::CGlyphListNum;
using Vantri::CGlyphMerge;
using Vantri::CGlyphSink;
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
using Vantri::CTabStop;
using Vantri::CVantri;
using Vantri::Delta;
using Vantri::PANOSE;
using Vantri::UINT;

// A file on disk as far as the exporter can tell.
class RecordingFile : public CFile {
public:
    // Appends by count rather than up to a zero byte, so binary data in the export is kept whole.
    // Successive writes run together in the order they arrive.
    void Write(const void* buffer, UINT count) override { bytes.append(static_cast<const char*>(buffer), count); }
    void Flush() override {}

    // Everything written so far. Nothing here clears it, so a second export into the same object
    // would follow the first.
    std::string bytes;
};

// What a document is built with.
struct CDocument {
    // The three are references: the struct owns nothing, and they must outlive it. Its methods are
    // const because they change the objects referred to, not the struct.
    CRoot& root;
    CVantri& text;
    CLayout& layout;

    CStyleSheet* Sheet() const { return root.GetStyleSheet(); }
    // Both numbers count from 0, and a glyph number names the gap before that glyph. In "ab", 1
    // lies between the letters and 2 lies before the paragraph's end.
    CLogPos Pos(int paragraph, int glyph) const { return CLogPos(text.GetParagraph(paragraph), glyph); }

    // The text in RTF's default font, which the style sheet's defaults are.
    void SetDefaultText(const char16_t* value) const { text.SetText(CGlyphString(value)); }
    // The text in the fixed-metrics face at the height, and nothing else.
    void SetFixedText(const char16_t* value, int height) const {
        text.SetText(CGlyphString(value));
        const Kernel::CPtr<CGlyphAttsDelta> face = CGlyphAttsDelta::Make();
        face->Add(Vantri::GlyphString::FontFace, CString(u"Vantri Fixed"));
        face->Add(Vantri::GlyphFloat::RelWidth, 1.0);
        face->Add(Vantri::GlyphInt::Height, height);
        // The null first argument means that no paragraph formatting is passed, just the glyph
        // formatting gathered above.
        text.SetDeltas(nullptr, face.get());
    }
    // The range runs over the paragraph's first glyph and stays inside that paragraph, so the
    // neighbouring paragraphs keep their attributes.
    void ApplyToParagraph(int paragraph, const CParaAttsDelta* delta) const {
        text.ApplyDelta(Pos(paragraph, 0), Pos(paragraph, 1), delta);
    }
    // The glyph at first is included and the one at last is not: 6 to 10 in "Hello bold" covers
    // the four letters of "bold".
    void Apply(int paragraph, int first, int last, const CGlyphAttsDelta* delta) const {
        text.ApplyDelta(Pos(paragraph, first), Pos(paragraph, last), delta);
    }
    // Composed for real in one wide column.
    void Compose() const {
        // Removal shifts the remaining columns down, so index 0 is taken again until none is left.
        // The column added below is then the one the text is composed in.
        while (layout.client_size() > 0)
            layout.Remove(layout.GetColumn(0));
        const Kernel::CPtr<CColumn> column = root.GetFactory()->NewColumn();
        // The box is far larger than these short texts need, so the paragraphs are not wrapped for
        // lack of room.
        column->SetFlowBox(CRect(0, 0, 1000000, 1000000));
        // The column has to be in the layout before the update, because the update composes the
        // text into the columns it finds. List numbers come from that composition, so an export
        // that needs them must follow Compose.
        layout.ClientAppend(column);
        root.FullUpdate(false);
    }
};

// Wraps one level as a whole list and makes a paragraph delta of it. The temporary pointer keeps
// the list alive until Delta has returned. A level's text and label formatting are set before it
// is passed in here.
inline Kernel::CValuePtr<CParaAttsDelta> ListDelta(const CListAtt* level) {
    return Delta(Vantri::ParaAtt::Lists, Kernel::CPtr<CListAtts>(new CListAtts(level)).get());
}

// Makes a new level on each call, so a caller can give its label a font or colour without changing
// the bullet of another document.
inline Kernel::CPtr<CListAtt> Bullet() {
    const Kernel::CPtr<CListAtt> level = new CListAtt(Vantri::ParaList::Bullet);
    level->SetString(CGlyphString(u"\u2022"));
    return level;
}

// A numbered level whose text is the number between the two texts.
inline Kernel::CPtr<CListAtt> Numbered(Vantri::NumberFormat::Type format, const char16_t* before,
                                       const char16_t* after) {
    // The number is a glyph of its own between the two texts, not digits, so its value can differ
    // from item to item. With "(" and ")" the label of item 1 reads "(1)"; with two empty texts
    // the label is the number alone.
    const Kernel::CPtr<CListAtt> level = new CListAtt(Vantri::ParaList::Number);
    level->SetFormat(format);
    CGlyphString text(before);
    text.Add(new CGlyphListNum(0));
    text.Add(after);
    level->SetString(text);
    return level;
}

// The colour is written 0x00BBGGRR, so 0x0000FF is red and 0xFF0000 is blue. The type chooses
// between text colour and background.
inline Kernel::CValuePtr<CGlyphAttsDelta> Color(Vantri::GlyphAtt::Type type, COLORREF rgb) {
    return Delta(type, Kernel::CPtr<CAtt>(new CColorRGBAtt(rgb)).get());
}

// The base is given by name and may name a style that is added later, as the cycle of A and B
// does. The pointer returned is used after the local reference has gone, so it relies on the style
// sheet holding the style; callers must not release it.
inline CStyle* AddStyle(CRoot& root, const char16_t* name, const char16_t* base, bool para) {
    const Kernel::CPtr<CStyle> style = root.GetFactory()->NewStyle(name, base, para);
    root.GetStyleSheet()->Add(style.get());
    return style.get();
}

// A paragraph style that carries the default paragraph style's formatting itself, so that it
// resolves to RTF's defaults without being based on it.
inline CStyle* AddStyleLikeNormal(CRoot& root, const char16_t* name, const char16_t* base) {
    CStyle* style = AddStyle(root, name, base, true);
    const CStyle* normal = root.GetStyleSheet()->GetDefaultParaStyle();
    // Glyph and paragraph formatting are both taken over. If one were left out, that half would
    // have to come from the base, which in the cycle of A and B leads back to the style itself.
    style->SetGlyphDelta(normal->GetGlyphDelta());
    style->SetParaDelta(normal->GetParaDelta());
    return style;
}

// Stores the style's name on the paragraph. The callers refresh the sheet's attributes afterwards,
// once the styles are complete.
inline void StyleFirstParagraph(const CDocument& d, const char16_t* style) {
    d.ApplyToParagraph(0, Delta(Vantri::ParaString::Style, CString(style)).get());
}

// Two paragraphs: a bold word, a tab and a mail-merge field, then a bullet item whose bullet is in
// a second face and whose text has a colour.
inline void Letter(const CDocument& d) {
    d.SetDefaultText(u"Hello bold\tworld \nItem");
    // "Hello " takes glyphs 0 to 5, so "bold" is 6 to 9.
    d.Apply(0, 6, 10, Delta(Vantri::GlyphInt::Weight, 700).get());
    {
        // Position 17 is the end of the first paragraph's text: 6 glyphs for "Hello ", 4 for
        // "bold", 1 for the tab and 6 for "world ". The field therefore follows the trailing
        // space. The inner block destroys the sink before the text is edited further.
        const std::unique_ptr<CGlyphSink> sink(d.Pos(0, 17).NewSink());
        sink->Add(new CGlyphMerge(u"Customer"));
    }
    const Kernel::CPtr<CListAtt> bullet = Bullet();
    // This font belongs to the label alone; the item's text keeps the default font and gets its
    // colour separately below.
    bullet->SetGlyphAttsDelta(Delta(CRtfFont(u"Arial", 0, 0x22)).get());
    d.ApplyToParagraph(1, ListDelta(bullet.get()).get());
    d.Apply(1, 0, 4, Color(Vantri::GlyphAtt::ForeColor, 0x0000FF).get());
}

// One row of the table: a name to find the document by and a function that fills the text. The
// name is a bare pointer, so it has to be a string literal or something else that outlives the
// row.
struct CGoldenDocument {
    const char* name;
    // Builds the text and its styles; the caller composes it.
    std::function<void(const CDocument&)> build;
};

// GoogleTest finds this by argument-dependent lookup and prints the document's name in its
// messages instead of the bytes of the struct.
inline void PrintTo(const CGoldenDocument& document, std::ostream* os) { *os << document.name; }

// A function rather than a stored delta, so that it can be handed to TwoParagraphs, which calls it
// when the document is built.
inline Kernel::CValuePtr<CParaAttsDelta> TabAt1440() { return Delta(CTabStop(1440, Vantri::Tab::Left)); }

// Makes a builder for "a" and "b" with one delta each, to show how formatting carries over or ends
// from one paragraph to the next. A null function leaves its paragraph as it is.
inline std::function<void(const CDocument&)> TwoParagraphs(std::function<Kernel::CValuePtr<CParaAttsDelta>()> first,
                                                            std::function<Kernel::CValuePtr<CParaAttsDelta>()> second) {
    // Both functions are captured by copy because the builder returned is called long after these
    // parameters are gone.
    return [first, second](const CDocument& d) {
        d.SetDefaultText(u"a\nb");
        if (first)
            d.ApplyToParagraph(0, first().get());
        if (second)
            d.ApplyToParagraph(1, second().get());
    };
}

inline std::function<void(const CDocument&)> NumberedItem(Vantri::NumberFormat::Type format, const char16_t* before,
                                                           const char16_t* after) {
    // The capture copies the pointers, not the characters, so before and after must be string
    // literals or live as long as the builder.
    return [=](const CDocument& d) {
        d.SetDefaultText(u"x");
        d.ApplyToParagraph(0, ListDelta(Numbered(format, before, after).get()).get());
    };
}

inline std::function<void(const CDocument&)> InLanguage(int language) {
    return [language](const CDocument& d) {
        // A negative number leaves the sheet's current language untouched, which is how
        // LanguageNone differs from the other language documents.
        if (language >= 0)
            d.Sheet()->SetCurrentLanguage(Vantri::LanguageCode::Type(language));
        d.SetDefaultText(u"ab");
    };
}

// Every document, in the order of ExportFormatRtfTest. A document that several of its tests use
// (the letter, "ab") is here once.
inline std::vector<CGoldenDocument> Documents() {
    // The rows are made anew on each call and hold no text or styles yet; those come into being
    // when a row's build function runs.
    return {
        {"AnEmptyText", [](const CDocument& d) { d.SetDefaultText(u""); }},
        {"ALetterWithABulletItem", Letter},
        {"AnIndexEntry",
         [](const CDocument& d) {
             d.SetDefaultText(u"ab");
             {
                 // Position 1 puts the entry between "a" and "b", so there is text on both sides
                 // of it.
                 const std::unique_ptr<CGlyphSink> sink(d.Pos(0, 1).NewSink());
                 sink->Add(new CGlyphIndex(u"main", u"sub", u"p. 4", true, false));
             }
             // This is set on the layout, not on the text, and has to happen before the caller
             // composes the document.
             d.layout.Set(Vantri::LayoutBool::IsShowField, true);
         }},
        {"LanguageNone", InLanguage(-1)},
        {"LanguageFrench", InLanguage(1036)},
        {"LanguageGermanBeforeTheReform", InLanguage(Vantri::LanguageCode::GermanPreReform)},
        {"AListLabelsFormatting",
         [](const CDocument& d) {
             d.SetDefaultText(u"x");
             const Kernel::CPtr<CListAtt> bullet = Bullet();
             // Weight, slant, height and colour are gathered in one delta and given to the
             // bullet's level, while the text "x" keeps its defaults. Differences between label
             // and text therefore come from the level.
             const Kernel::CPtr<CGlyphAttsDelta> label = CGlyphAttsDelta::Make();
             label->Add(Vantri::GlyphInt::Weight, 700);
             label->Add(Vantri::GlyphBool::IsItalic, true);
             label->Add(Vantri::GlyphInt::Height, 360);
             label->Add(Vantri::GlyphAtt::ForeColor, Kernel::CPtr<CAtt>(new CColorRGBAtt(0x0000FF)).get());
             bullet->SetGlyphAttsDelta(label.get());
             d.ApplyToParagraph(0, ListDelta(bullet.get()).get());
         }},
        {"NumberedUpperRoman", NumberedItem(Vantri::NumberFormat::RomanUpper, u"", u".")},
        {"NumberedLowerRoman", NumberedItem(Vantri::NumberFormat::RomanLower, u"", u".")},
        {"NumberedUpperLetters", NumberedItem(Vantri::NumberFormat::AlphaUpper, u"", u")")},
        {"NumberedLowerLetters", NumberedItem(Vantri::NumberFormat::AlphaLower, u"", u")")},
        {"NumberedDecimalInParentheses", NumberedItem(Vantri::NumberFormat::Decimal, u"(", u")")},
        {"NumberedDecimalAlone", NumberedItem(Vantri::NumberFormat::Decimal, u"", u"")},
        {"AHangingItem",
         [](const CDocument& d) {
             d.SetDefaultText(u"x");
             const Kernel::CPtr<CParaAttsDelta> hanging = CParaAttsDelta::Make();
             // The first line starts at 360 - 360 = 0 and later lines at 360, which leaves the
             // number hanging in the indent.
             hanging->Add(Vantri::ParaInt::LeftIndent, 360);
             hanging->Add(Vantri::ParaInt::FirstIndent, -360);
             d.ApplyToParagraph(0, hanging.get());
             // Applied as a second delta that holds just the list, so the two indents set above
             // stay in force.
             d.ApplyToParagraph(0, ListDelta(Numbered(Vantri::NumberFormat::Decimal, u"", u".").get()).get());
         }},
        {"StartNumbersFromTheLayout",
         [](const CDocument& d) {
             d.SetDefaultText(u"a\nb\nc\nd");
             const Kernel::CPtr<CListAtt> level = Numbered(Vantri::NumberFormat::Decimal, u"", u"");
             // The list starts at 5 instead of the usual 1, so a number taken from a plain count
             // of the items would show.
             level->SetStartAt(5);
             // One delta serves "a", "c" and "d", so the three items carry the same list, with the
             // plain paragraph "b" between them.
             const Kernel::CValuePtr<CParaAttsDelta> list = ListDelta(level.get());
             d.ApplyToParagraph(0, list.get());
             // The range runs from the start of "c" to just past the first glyph of "d", which
             // takes in both paragraphs.
             d.text.ApplyDelta(d.Pos(2, 0), d.Pos(3, 1), list.get());
         }},
        {"FontsInOrderOfFirstUse",
         [](const CDocument& d) {
             // The five letters end up with five different fonts: "a" another face, "b" the fixed
             // face as it is, "c" that face with character set 238, "d" the other face with 238,
             // and "e" the fixed face with a classification.
             d.SetFixedText(u"abcde", 240);
             d.Apply(0, 0, 1, Delta(Vantri::GlyphString::FontFace, CString(u"Vantri Latin")).get());
             d.Apply(0, 2, 4, Delta(Vantri::GlyphInt::CharSet, 238).get());
             // Changes the face of "d" alone. The character set given to "c" and "d" above stays,
             // so the order of these two steps does not matter but their overlap does.
             d.Apply(0, 3, 4, Delta(Vantri::GlyphString::FontFace, CString(u"Vantri Latin")).get());
             // Has the same face name as "b" and "c", so it is the family byte and the PANOSE
             // numbers that set it apart.
             CRtfFont classified(u"Vantri Fixed", 0, 0x22);
             classified.m_panose = PANOSE{2, 11, 6, 4, 2, 2, 2, 2, 2, 4};
             d.Apply(0, 4, 5, Delta(classified).get());
         }},
        {"BytesFollowTheCharacterSet",
         [](const CDocument& d) {
             d.SetDefaultText(u"\u00e9\u00e9\u00e9\n\u00e9");
             // The middle one of three equal letters gets another character set, so the export has
             // to change over and back again within one line.
             d.Apply(0, 1, 2, Delta(Vantri::GlyphInt::CharSet, 238).get());
             const Kernel::CPtr<CListAtt> bullet = Bullet();
             // Here the label has the other character set and the text after it the default one,
             // the reverse of what a shared setting would give.
             bullet->SetGlyphAttsDelta(Delta(Vantri::GlyphInt::CharSet, 238).get());
             d.ApplyToParagraph(1, ListDelta(bullet.get()).get());
         }},
        {"AListLevelsTextInTheCharacterSetOfItsFont",
         [](const CDocument& d) {
             d.SetDefaultText(u"x");
             // Made by hand instead of through Bullet, because the label's character has to be one
             // outside ASCII whose byte depends on the character set.
             const Kernel::CPtr<CListAtt> bullet = new CListAtt(Vantri::ParaList::Bullet);
             bullet->SetString(CGlyphString(u"\u00d0"));
             bullet->SetGlyphAttsDelta(Delta(Vantri::GlyphInt::CharSet, 238).get());
             d.ApplyToParagraph(0, ListDelta(bullet.get()).get());
         }},
        {"FontsAndColoursOfStyles",
         [](const CDocument& d) {
             d.SetDefaultText(u"ab");
             CStyle* heading = AddStyle(d.root, u"Heading", u"Normal", true);
             // Item does not exist yet at this point; the link is by name and is met by the style
             // added next.
             heading->SetFollowingName(u"Item");
             CStyle* item = AddStyle(d.root, u"Item", u"Normal", true);
             const Kernel::CPtr<CListAtt> bullet = Bullet();
             // The delta made from the font is turned into a changeable one so that the label's
             // colour can be added to it.
             const Kernel::CPtr<CGlyphAttsDelta> label = Delta(CRtfFont(u"Arial", 0, 0x22))->GetMutable();
             label->Add(Vantri::GlyphAtt::ForeColor, Kernel::CPtr<CAtt>(new CColorRGBAtt(0x0000FF)).get());
             bullet->SetGlyphAttsDelta(label.get());
             item->Add(ListDelta(bullet.get()).get());
             // No paragraph uses Item, so Arial, the red of the label and this green occur in the
             // document through the style alone.
             item->Add(Color(Vantri::GlyphAtt::ForeColor, 0x00FF00).get());
             StyleFirstParagraph(d, u"Heading");
             d.Sheet()->RefreshAllAtts();
         }},
        {"ColoursSortedByValue",
         [](const CDocument& d) {
             d.SetDefaultText(u"abc");
             // Used in the order blue, red, green. Sorted by value they are 0x0000FF, 0x00FF00,
             // 0xFF0000, that is red, green, blue, so the two orders cannot be confused. The red
             // is a background, so both kinds of colour take part.
             d.Apply(0, 0, 1, Color(Vantri::GlyphAtt::ForeColor, 0xFF0000).get());
             d.Apply(0, 1, 2, Color(Vantri::GlyphAtt::BackColor, 0x0000FF).get());
             d.Apply(0, 2, 3, Color(Vantri::GlyphAtt::ForeColor, 0x00FF00).get());
         }},
        {"StyleBaseThatNoParagraphUses",
         [](const CDocument& d) {
             d.SetDefaultText(u"ab");
             // Parent gets formatting of its own but no paragraph; it is reached just as the base
             // of Child.
             AddStyle(d.root, u"Parent", u"Normal", true)->Add(Delta(Vantri::ParaInt::SpaceBefore, 120).get());
             AddStyle(d.root, u"Child", u"Parent", true)->Add(Delta(Vantri::ParaInt::LeftIndent, 360).get());
             StyleFirstParagraph(d, u"Child");
             d.Sheet()->RefreshAllAtts();
         }},
        {"StyleBasesInACycle",
         [](const CDocument& d) {
             d.SetDefaultText(u"ab");
             // A names B before B is added, and B then names A. Both carry the full default
             // formatting, so neither needs the other to resolve.
             AddStyleLikeNormal(d.root, u"A", u"B");
             AddStyleLikeNormal(d.root, u"B", u"A");
             StyleFirstParagraph(d, u"A");
             d.Sheet()->RefreshAllAtts();
         }},
        {"DefaultStyleBasedOnAnother",
         [](const CDocument& d) {
             d.SetDefaultText(u"ab");
             AddStyleLikeNormal(d.root, u"Root", u"");
             // Root has already taken over the default style's formatting, so giving the default
             // style this base does not change how its text looks.
             d.Sheet()->GetDefaultParaStyle()->SetBaseName(u"Root");
             d.Sheet()->RefreshAllAtts();
         }},
        {"FollowingStyle",
         [](const CDocument& d) {
             d.SetDefaultText(u"ab");
             CStyle* heading = AddStyle(d.root, u"Heading", u"Normal", true);
             heading->Add(Delta(Vantri::GlyphInt::Weight, 700).get());
             // Names Body before it is added. No paragraph uses Body, so this link is what ties it
             // to the document.
             heading->SetFollowingName(u"Body");
             AddStyle(d.root, u"Body", u"Normal", true);
             StyleFirstParagraph(d, u"Heading");
             d.Sheet()->RefreshAllAtts();
         }},
        {"CharacterStyleAndItsBase",
         [](const CDocument& d) {
             d.SetDefaultText(u"ab");
             // The last argument makes this a character style, which is applied to glyphs below
             // and not to a paragraph.
             AddStyle(d.root, u"Emphasis", u"Default Paragraph Font", false)
                 ->Add(Delta(Vantri::GlyphBool::IsItalic, true).get());
             d.Apply(0, 1, 2, Delta(Vantri::GlyphString::Style, CString(u"Emphasis")).get());
             d.Sheet()->RefreshAllAtts();
         }},
        {"TabStopThenNone", TwoParagraphs(TabAt1440, nullptr)},
        {"SameTabStopAndAChange", TwoParagraphs(TabAt1440,
                                                [] {
                                                    // Repeats the first paragraph's tab stop and adds a
                                                    // space before, so the space is the one thing that
                                                    // differs between the paragraphs. The return type is
                                                    // spelled out because the delta is built through
                                                    // another pointer type.
                                                    const Kernel::CPtr<CParaAttsDelta> both = CParaAttsDelta::Make();
                                                    both->Add(CTabStop(1440, Vantri::Tab::Left));
                                                    both->Add(Vantri::ParaInt::SpaceBefore, 120);
                                                    return Kernel::CValuePtr<CParaAttsDelta>(both.get());
                                                })},
        {"NoTabStopThenOne", TwoParagraphs(nullptr, TabAt1440)},
        {"KeptWithTheNextThenNot", TwoParagraphs([] { return Delta(Vantri::ParaBool::IsKeepWithNext, true); }, nullptr)},
        {"ThreeParagraphsTheSecondABullet",
         [](const CDocument& d) {
             d.SetDefaultText(u"abc\nd\nef");
             // The bullet stands between two plain paragraphs, so the list has to be both entered
             // and left.
             d.ApplyToParagraph(1, ListDelta(Bullet().get()).get());
         }},
        {"TwoPlainParagraphs", [](const CDocument& d) { d.SetDefaultText(u"ab\ncd"); }},
    };
}

// Builds the golden document of that name; a failure when there is none.
inline void Build(const CDocument& d, const std::string& name) {
    for (const CGoldenDocument& document : Documents()) {
        // Compares characters, not pointers, because name is a std::string.
        if (name == document.name) {
            document.build(d);
            return;
        }
    }
    // Does not stop the caller: the test is marked failed and goes on with the text as it stood.
    ADD_FAILURE() << "no golden document is named " << name;
}

} // namespace RtfGolden
