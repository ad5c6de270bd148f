// RTF export of whole documents: the document frame and its tables, paragraph and list framing,
// selections of several ranges, the clipboard, and the exporter's life across exports and
// failures. Every expected byte is written by hand.
#include "formats/rtf/ExportFormatRtf.h"
#include "formats/rtf/RtfGoldenDocuments.h"

#include "attributes/ColorAtt.h"
#include "attributes/ListAtt.h"
#include "attributes/ListAtts.h"
#include "attributes/RtfFont.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "attributes/TabStop.h"
#include "base/Clipboard.h"
#include "formats/ClipboardTransfer.h"
#include "formats/Exporter.h"
#include "layout/Column.h"
#include "model/GlyphSink.h"
#include "model/Selection.h"
#include "model/glyphs/GlyphIndex.h"
#include "model/glyphs/GlyphListNum.h"
#include "model/glyphs/GlyphMerge.h"
#include "support/ComposedFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace Vantri;

using RtfGolden::RecordingFile;

// Takes `room` bytes, then fails as a full disk does.
class FailingFile : public RecordingFile {
public:
    explicit FailingFile(std::size_t room) : m_room(room) {}
    void Write(const void* buffer, UINT count) override {
        const std::size_t taken = std::min<std::size_t>(count, m_room - bytes.size());
        bytes.append(static_cast<const char*>(buffer), taken);
        if (taken < count)
            AfxThrowFileException(CFileException::diskFull, ENOSPC);
    }

private:
    std::size_t m_room;
};

// The parts of the frame that every document here shares.
constexpr const char* c_preamble = "{\\rtf1\\ansi\\deff0\\deflang1024\r\n";
constexpr const char* c_timesEntry = "\r\n{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}";
constexpr const char* c_normalEntry = "\r\n{\\s Normal;}";
constexpr const char* c_frameEnd = "\r\n\\deftab720\\widowctrl\r\n\r\n\\pard\\plain";

// The document frame of a text in the default font without colours, whose runs all have the
// default character style.
std::string Frame() {
    return std::string(c_preamble) + "{\\fonttbl" + c_timesEntry + "}\r\n{\\colortbl;}\r\n{\\stylesheet" +
           c_normalEntry + "\r\n{\\*\\cs1\\additive Default Paragraph Font;}}" + c_frameEnd;
}

// The group that the opener starts, braces and all; empty when there is none.
std::string Group(const std::string& rtf, const std::string& opener) {
    const std::size_t at = rtf.find(opener);
    if (at == std::string::npos)
        return {};
    int depth = 0;
    for (std::size_t i = at; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
        } else if (rtf[i] == '{') {
            ++depth;
        } else if (rtf[i] == '}' && --depth == 0) {
            return rtf.substr(at, i + 1 - at);
        }
    }
    return {};
}

// What follows the frame: the text from the \pard\plain on.
std::string Body(const std::string& rtf) {
    const std::size_t at = rtf.find("\r\n\r\n\\pard\\plain");
    return at == std::string::npos ? std::string() : rtf.substr(at + 4);
}

using RtfGolden::AddStyle;
using RtfGolden::AddStyleLikeNormal;
using RtfGolden::Bullet;
using RtfGolden::Color;
using RtfGolden::ListDelta;
using RtfGolden::Numbered;

void StyleFirstParagraph(CVantri& text, const char16_t* style) {
    text.ApplyDelta(CLogPos(text.GetParagraph(0), 0), CLogPos(text.GetParagraph(0), 1),
                    Delta(ParaString::Style, CString(style)).get());
}

class ExportFormatRtfTest : public TestSupport::ComposedFixture {
protected:
    // Composed for real in one wide column, so that list numbers are laid out and numbered.
    void Compose() {
        while (m_layout->client_size() > 0)
            m_layout->Remove(Column(0));
        AddColumn(CRect(0, 0, 1000000, 1000000));
        m_root->FullUpdate(false);
    }
    // The text in RTF's default font, which the style sheet's defaults are.
    void SetDefaultText(const char16_t* text) { m_vantri->SetText(CGlyphString(text)); }
    void ApplyToParagraph(int paragraph, const CParaAttsDelta* delta) {
        m_vantri->ApplyDelta(Pos(paragraph, 0), Pos(paragraph, 1), delta);
    }
    CStyleSheet* Sheet() const { return m_root->GetStyleSheet(); }

    static std::string Write(CExportFormat& format, const std::function<void(CExportFormat&)>& write) {
        RecordingFile file;
        format.SetFile(&file, false);
        write(format);
        format.SetFile(nullptr, false);
        return file.bytes;
    }
    // The text but the final paragraph mark, as a document is exported.
    void ExportAll(CExportFormat& format) {
        format.ExportRange(m_layout.get(), m_vantri->gbegin(), Prior(m_vantri->gend()));
    }
    std::string All() {
        CExportFormatRtf format;
        return Write(format, [&](CExportFormat& f) { ExportAll(f); });
    }
    std::string Of(CSelection& selection) {
        CExportFormatRtf format;
        return Write(format, [&](CExportFormat& f) { f.Export(&selection); });
    }

    // The document of the golden documents' table of that name, on this fixture's text.
    void Build(const std::string& name) { RtfGolden::Build({*m_root, *m_vantri, *m_layout}, name); }
    void MakeLetter() {
        RtfGolden::Letter({*m_root, *m_vantri, *m_layout});
        Compose();
    }
};

// ---- golden documents ---------------------------------------------------------------------------

TEST_F(ExportFormatRtfTest, AnEmptyTextIsTheFrameAlone) {
    SetDefaultText(u"");
    Compose();
    // No run is met, so the style sheet holds the default paragraph style alone.
    EXPECT_EQ(All(), "{\\rtf1\\ansi\\deff0\\deflang1024\r\n"
                     "{\\fonttbl\r\n"
                     "{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}}\r\n"
                     "{\\colortbl;}\r\n"
                     "{\\stylesheet\r\n"
                     "{\\s Normal;}}\r\n"
                     "\\deftab720\\widowctrl\r\n"
                     "\r\n"
                     "\\pard\\plain}");
}

TEST_F(ExportFormatRtfTest, ALetterWithABulletItem) {
    MakeLetter();
    // The merge field writes nothing; the description composition lays out for it is text. The
    // list text takes the item's paragraph mark's formatting with the level's face, and its \pn
    // group follows it.
    EXPECT_EQ(All(), "{\\rtf1\\ansi\\deff0\\deflang1024\r\n"
                     "{\\fonttbl\r\n"
                     "{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}\r\n"
                     "{\\f1\\fswiss\\fcharset0\\fprq2 Arial;}}\r\n"
                     "{\\colortbl;\\red255\\green0\\blue0;}\r\n"
                     "{\\stylesheet\r\n"
                     "{\\s Normal;}\r\n"
                     "{\\*\\cs1\\additive Default Paragraph Font;}}\r\n"
                     "\\deftab720\\widowctrl\r\n"
                     "\r\n"
                     "\\pard\\plain Hello \\b bold\\b0\\tab world \\{MM:Customer\\}\r\n"
                     "\\par\\pard\r\n"
                     "{\\pntext\\f1\\bullet\\f0\\tab}\r\n"
                     "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent720\\pnstart0\r\n"
                     "{\\pntxtb\\bullet}}\\cf1 Item}");
}

// An index entry is a hidden group of its own; what composition lays out for it is not text.
TEST_F(ExportFormatRtfTest, AnIndexEntryIsAHiddenGroup) {
    Build("AnIndexEntry");
    Compose();
    EXPECT_EQ(Body(All()), "\\pard\\plain a{\\v{\\xe\\bxe{main\\:sub}{\\txe{p. 4}}}}b}");
}

struct LanguageCase {
    const char* name;
    int language;
    const char* preamble;
};
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class DocumentLanguage : public ExportFormatRtfTest, public testing::WithParamInterface<LanguageCase> {};

TEST_P(DocumentLanguage, IsTheStyleSheets) {
    const LanguageCase& c = GetParam();
    if (c.language >= 0)
        Sheet()->SetCurrentLanguage(LanguageCode::Type(c.language));
    SetDefaultText(u"ab");
    Compose();
    const std::string rtf = All();
    EXPECT_EQ(rtf.substr(0, rtf.find('\n') + 1), c.preamble);
    // Text in the document's language needs no \lang of its own.
    EXPECT_EQ(Body(rtf), "\\pard\\plain ab}");
}

const LanguageCase c_languageCases[] = {
    {"None", -1, "{\\rtf1\\ansi\\deff0\\deflang1024\r\n"},
    {"French", 1036, "{\\rtf1\\ansi\\deff0\\deflang1036\r\n"},
    {"GermanBeforeTheReform", LanguageCode::GermanPreReform, "{\\rtf1\\ansi\\deff0\\deflang1031\r\n"},
};
INSTANTIATE_TEST_SUITE_P(ExportFormatRtf, DocumentLanguage, testing::ValuesIn(c_languageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportFormatRtfTest, AListLabelsFormattingInItsTextAndItsLevel) {
    Build("AListLabelsFormatting");
    Compose();
    const std::string rtf = All();
    // The label's colour is used by nothing but the list level.
    EXPECT_EQ(Group(rtf, "{\\colortbl"), "{\\colortbl;\\red255\\green0\\blue0;}");
    // The tab after the label is in the paragraph's formatting again.
    EXPECT_EQ(Body(rtf), "\\pard\\plain\\pard\r\n"
                         "{\\pntext\\b\\i\\fs36\\dn0\\cf1\\bullet\\b0\\i0\\fs24\\dn0\\cf0\\tab}\r\n"
                         "{\\*\\pn\\pnlvlblt\\pnfs36\\pnb\\pni\\pncf1\\pnindent720\\pnstart0\r\n"
                         "{\\pntxtb\\bullet}}x}");
}

struct NumberCase {
    const char* name;
    NumberFormat::Type format;
    const char16_t* before;
    const char16_t* after;
    const char* listText;
    const char* levelText;
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class NumberedItem : public ExportFormatRtfTest, public testing::WithParamInterface<NumberCase> {};

TEST_P(NumberedItem, WritesItsNumberAndItsLevel) {
    const NumberCase& c = GetParam();
    SetDefaultText(u"x");
    ApplyToParagraph(0, ListDelta(Numbered(c.format, c.before, c.after).get()).get());
    Compose();
    EXPECT_EQ(Body(All()), std::string("\\pard\\plain\\pard\r\n") + c.listText +
                               "\r\n{\\*\\pn\\pnlvlbody\\pnindent720\\pnstart1" + c.levelText + "}x}");
}

const NumberCase c_numberCases[] = {
    {"UpperRoman", NumberFormat::RomanUpper, u"", u".", "{\\pntext I.\\tab}", "\\pnucrm\r\n{\\pntxta.}"},
    {"LowerRoman", NumberFormat::RomanLower, u"", u".", "{\\pntext i.\\tab}", "\\pnlcrm\r\n{\\pntxta.}"},
    {"UpperLetters", NumberFormat::AlphaUpper, u"", u")", "{\\pntext A)\\tab}", "\\pnucltr\r\n{\\pntxta)}"},
    {"LowerLetters", NumberFormat::AlphaLower, u"", u")", "{\\pntext a)\\tab}", "\\pnlcltr\r\n{\\pntxta)}"},
    {"DecimalInParentheses", NumberFormat::Decimal, u"(", u")", "{\\pntext(1)\\tab}",
     "\r\n{\\pntxtb(}\\pndec\r\n{\\pntxta)}"},
    {"DecimalAlone", NumberFormat::Decimal, u"", u"", "{\\pntext 1\\tab}", "\\pndec"},
};
INSTANTIATE_TEST_SUITE_P(ExportFormatRtf, NumberedItem, testing::ValuesIn(c_numberCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The level's indent is the distance from the first line's start to the text after the number.
TEST_F(ExportFormatRtfTest, AHangingItem) {
    SetDefaultText(u"x");
    const Kernel::CPtr<CParaAttsDelta> hanging = CParaAttsDelta::Make();
    hanging->Add(ParaInt::LeftIndent, 360);
    hanging->Add(ParaInt::FirstIndent, -360);
    ApplyToParagraph(0, hanging.get());
    ApplyToParagraph(0, ListDelta(Numbered(NumberFormat::Decimal, u"", u".").get()).get());
    Compose();
    EXPECT_EQ(Body(All()), "\\pard\\plain\\pard\\fi-360\\li360\r\n"
                           "{\\pntext 1.\\tab}\r\n"
                           "{\\*\\pn\\pnlvlbody\\pnindent360\\pnhang\\pnstart1\\pndec\r\n"
                           "{\\pntxta.}}x}");
}

TEST_F(ExportFormatRtfTest, StartNumbersComeFromTheLayoutsNumbering) {
    SetDefaultText(u"a\nb\nc\nd");
    const Kernel::CPtr<CListAtt> level = Numbered(NumberFormat::Decimal, u"", u"");
    level->SetStartAt(5);
    const Kernel::CValuePtr<CParaAttsDelta> list = ListDelta(level.get());
    ApplyToParagraph(0, list.get());
    m_vantri->ApplyDelta(Pos(2, 0), Pos(3, 1), list.get());
    Compose();
    // The plain paragraph between does not restart the count. Items of one formatting in a row
    // share one written formatting, and with it the start number of the first of them.
    EXPECT_EQ(Body(All()), "\\pard\\plain\\pard\r\n"
                           "{\\pntext 5\\tab}\r\n"
                           "{\\*\\pn\\pnlvlbody\\pnindent720\\pnstart5\\pndec}a\r\n"
                           "\\par\\pard b\r\n"
                           "\\par\\pard\r\n"
                           "{\\pntext 6\\tab}\r\n"
                           "{\\*\\pn\\pnlvlbody\\pnindent720\\pnstart6\\pndec}c\r\n"
                           "\\par\r\n"
                           "{\\pntext 7\\tab}\r\n"
                           "{\\*\\pn\\pnlvlbody\\pnindent720\\pnstart6\\pndec}d}");
}

// ---- the tables ---------------------------------------------------------------------------------

TEST_F(ExportFormatRtfTest, FontsInOrderOfFirstUseOneEntryPerWholeFont) {
    SetText(u"abcde", 240);
    m_vantri->ApplyDelta(Pos(0, 0), Pos(0, 1), Delta(GlyphString::FontFace, CString(u"Vantri Latin")).get());
    m_vantri->ApplyDelta(Pos(0, 2), Pos(0, 4), Delta(GlyphInt::CharSet, 238).get());
    m_vantri->ApplyDelta(Pos(0, 3), Pos(0, 4), Delta(GlyphString::FontFace, CString(u"Vantri Latin")).get());
    CRtfFont classified(u"Vantri Fixed", 0, 0x22);
    classified.m_panose = PANOSE{2, 11, 6, 4, 2, 2, 2, 2, 2, 4};
    m_vantri->ApplyDelta(Pos(0, 4), Pos(0, 5), Delta(classified).get());
    Compose();
    const std::string rtf = All();
    EXPECT_EQ(Group(rtf, "{\\fonttbl"), std::string("{\\fonttbl") + c_timesEntry +
                                            "\r\n{\\f1\\froman\\fcharset0\\fprq2 Vantri Latin;}"
                                            "\r\n{\\f2\\froman\\fcharset0\\fprq2 Vantri Fixed;}"
                                            "\r\n{\\f3\\froman\\fcharset238\\fprq2 Vantri Fixed;}"
                                            "\r\n{\\f4\\froman\\fcharset238\\fprq2 Vantri Latin;}"
                                            "\r\n{\\f5\\fswiss\\fcharset0\\fprq2"
                                            "{\\*\\panose 020b0604020202020204}Vantri Fixed;}}");
    // A change of the character set alone, or of the face alone, still names the whole font.
    EXPECT_EQ(Body(rtf), "\\pard\\plain\\f1 a\\f2 b\\f3 c\\f4 d\\f5 e}");
}

// The character set in force decides whether a character beyond ASCII may stand as a byte of
// the ANSI code page; the groups of a list text give the one before them back.
TEST_F(ExportFormatRtfTest, BytesFollowTheCharacterSetInForce) {
    SetDefaultText(u"\u00e9\u00e9\u00e9\n\u00e9");
    m_vantri->ApplyDelta(Pos(0, 1), Pos(0, 2), Delta(GlyphInt::CharSet, 238).get());
    const Kernel::CPtr<CListAtt> bullet = Bullet();
    bullet->SetGlyphAttsDelta(Delta(GlyphInt::CharSet, 238).get());
    ApplyToParagraph(1, ListDelta(bullet.get()).get());
    Compose();
    const std::string rtf = All();
    EXPECT_EQ(Group(rtf, "{\\fonttbl"), std::string("{\\fonttbl") + c_timesEntry +
                                            "\r\n{\\f1\\froman\\fcharset238\\fprq2 Times New Roman;}}");
    EXPECT_EQ(Body(rtf), "\\pard\\plain\\'e9\\f1{\\u233?}\\f0\\'e9\r\n"
                         "\\par\\pard\r\n"
                         "{\\pntext\\f1\\bullet\\f0\\tab}\r\n"
                         "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent720\\pnstart0\r\n"
                         "{\\pntxtb\\bullet}}\\'e9}");
}

// The level's text is read in the font \pnf names, so its bytes follow that font's character set:
// U+00D0 is a byte of 1252 but not of 1250.
TEST_F(ExportFormatRtfTest, AListLevelsTextFollowsTheCharacterSetOfItsFont) {
    SetDefaultText(u"x");
    const Kernel::CPtr<CListAtt> bullet = new CListAtt(ParaList::Bullet);
    bullet->SetString(CGlyphString(u"\u00d0"));
    bullet->SetGlyphAttsDelta(Delta(GlyphInt::CharSet, 238).get());
    ApplyToParagraph(0, ListDelta(bullet.get()).get());
    Compose();
    EXPECT_EQ(Body(All()), "\\pard\\plain\\pard\r\n"
                           "{\\pntext\\f1{\\u208?}\\f0\\tab}\r\n"
                           "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent720\\pnstart0\r\n"
                           "{\\pntxtb{\\u208?}}}x}");
}

// Styles that no text uses but the style sheet names, and the list levels of styles, bring
// their fonts and colours into the tables.
TEST_F(ExportFormatRtfTest, FontsAndColoursOfStylesJoinTheTables) {
    SetDefaultText(u"ab");
    CStyle* heading = AddStyle(*m_root, u"Heading", u"Normal", true);
    heading->SetFollowingName(u"Item");
    CStyle* item = AddStyle(*m_root, u"Item", u"Normal", true);
    const Kernel::CPtr<CListAtt> bullet = Bullet();
    const Kernel::CPtr<CGlyphAttsDelta> label = Delta(CRtfFont(u"Arial", 0, 0x22))->GetMutable();
    label->Add(GlyphAtt::ForeColor, Kernel::CPtr<CAtt>(new CColorRGBAtt(0x0000FF)).get());
    bullet->SetGlyphAttsDelta(label.get());
    item->Add(ListDelta(bullet.get()).get());
    item->Add(Color(GlyphAtt::ForeColor, 0x00FF00).get());
    StyleFirstParagraph(*m_vantri, u"Heading");
    Sheet()->RefreshAllAtts();
    Compose();
    const std::string rtf = All();
    EXPECT_EQ(Group(rtf, "{\\fonttbl"),
              std::string("{\\fonttbl") + c_timesEntry + "\r\n{\\f1\\fswiss\\fcharset0\\fprq2 Arial;}}");
    EXPECT_EQ(Group(rtf, "{\\colortbl"), "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green255\\blue0;}");
    // A style's list level starts at its own start number.
    EXPECT_EQ(Group(rtf, "{\\stylesheet"), "{\\stylesheet\r\n"
                                           "{\\s Normal;}\r\n"
                                           "{\\s1\\sbasedon0\\snext2 Heading;}\r\n"
                                           "{\\s2\r\n"
                                           "{\\*\\pn\\pnlvlblt\\pnf1\\pncf1\\pnindent720\\pnstart1\r\n"
                                           "{\\pntxtb\\bullet}}\\cf2\\sbasedon0 Item;}\r\n"
                                           "{\\*\\cs3\\additive Default Paragraph Font;}}");
    EXPECT_EQ(Body(rtf), "\\pard\\plain\\s1 ab}");
}

TEST_F(ExportFormatRtfTest, ColoursSortedByValueBackgroundsIncluded) {
    SetDefaultText(u"abc");
    m_vantri->ApplyDelta(Pos(0, 0), Pos(0, 1), Color(GlyphAtt::ForeColor, 0xFF0000).get());
    m_vantri->ApplyDelta(Pos(0, 1), Pos(0, 2), Color(GlyphAtt::BackColor, 0x0000FF).get());
    m_vantri->ApplyDelta(Pos(0, 2), Pos(0, 3), Color(GlyphAtt::ForeColor, 0x00FF00).get());
    Compose();
    const std::string rtf = All();
    EXPECT_EQ(Group(rtf, "{\\colortbl"),
              "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red0\\green0\\blue255;}");
    EXPECT_EQ(Body(rtf), "\\pard\\plain\\cf3 a\\cb1\\cf0 b\\cb0\\cf2 c}");
}

struct StyleCase {
    const char* name;
    std::function<void(CRoot&, CVantri&)> setUp;
    const char* styleSheet;
    const char* body;
};
void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

class StyleSheet : public ExportFormatRtfTest, public testing::WithParamInterface<StyleCase> {};

// Every style named comes with its bases before it and its following style after it.
TEST_P(StyleSheet, IsClosedUnderBaseAndFollowingStyles) {
    const StyleCase& c = GetParam();
    SetDefaultText(u"ab");
    c.setUp(*m_root, *m_vantri);
    Sheet()->RefreshAllAtts();
    Compose();
    const std::string rtf = All();
    EXPECT_EQ(Group(rtf, "{\\stylesheet"), c.styleSheet);
    EXPECT_EQ(Body(rtf), c.body);
}

const StyleCase c_styleCases[] = {
    {"BaseThatNoParagraphUses",
     [](CRoot& root, CVantri& text) {
         AddStyle(root, u"Parent", u"Normal", true)->Add(Delta(ParaInt::SpaceBefore, 120).get());
         AddStyle(root, u"Child", u"Parent", true)->Add(Delta(ParaInt::LeftIndent, 360).get());
         StyleFirstParagraph(text, u"Child");
     },
     "{\\stylesheet\r\n{\\s Normal;}\r\n{\\s1\\sb120\\sbasedon0 Parent;}\r\n{\\s2\\li360\\sb120\\sbasedon1 Child;}"
     "\r\n{\\*\\cs3\\additive Default Paragraph Font;}}",
     "\\pard\\plain\\s2\\li360\\sb120 ab}"},
    {"BasesInACycle",
     [](CRoot& root, CVantri& text) {
         AddStyleLikeNormal(root, u"A", u"B");
         AddStyleLikeNormal(root, u"B", u"A");
         StyleFirstParagraph(text, u"A");
     },
     "{\\stylesheet\r\n{\\s Normal;}\r\n{\\s1\\sbasedon2 B;}\r\n{\\s2\\sbasedon1 A;}"
     "\r\n{\\*\\cs3\\additive Default Paragraph Font;}}",
     "\\pard\\plain\\s2 ab}"},
    {"DefaultStyleBasedOnAnother",
     [](CRoot& root, CVantri&) {
         AddStyleLikeNormal(root, u"Root", u"");
         root.GetStyleSheet()->GetDefaultParaStyle()->SetBaseName(u"Root");
     },
     // A reader takes text without \s for style 0, so the default style keeps that number.
     "{\\stylesheet\r\n{\\s\\sbasedon1 Normal;}\r\n{\\s1 Root;}\r\n{\\*\\cs2\\additive Default Paragraph Font;}}",
     "\\pard\\plain ab}"},
    {"FollowingStyle",
     [](CRoot& root, CVantri& text) {
         CStyle* heading = AddStyle(root, u"Heading", u"Normal", true);
         heading->Add(Delta(GlyphInt::Weight, 700).get());
         heading->SetFollowingName(u"Body");
         AddStyle(root, u"Body", u"Normal", true);
         StyleFirstParagraph(text, u"Heading");
     },
     "{\\stylesheet\r\n{\\s Normal;}\r\n{\\s1\\b\\sbasedon0\\snext2 Heading;}\r\n{\\s2\\sbasedon0 Body;}"
     "\r\n{\\*\\cs3\\additive Default Paragraph Font;}}",
     "\\pard\\plain\\s1\\b ab}"},
    {"CharacterStyleAndItsBase",
     [](CRoot& root, CVantri& text) {
         AddStyle(root, u"Emphasis", u"Default Paragraph Font", false)->Add(Delta(GlyphBool::IsItalic, true).get());
         text.ApplyDelta(CLogPos(text.GetParagraph(0), 1), CLogPos(text.GetParagraph(0), 2),
                        Delta(GlyphString::Style, CString(u"Emphasis")).get());
     },
     "{\\stylesheet\r\n{\\s Normal;}\r\n{\\*\\cs1\\additive Default Paragraph Font;}"
     "\r\n{\\*\\cs2\\i\\additive\\sbasedon1 Emphasis;}}",
     "\\pard\\plain a\\cs2\\i b}"},
};
INSTANTIATE_TEST_SUITE_P(ExportFormatRtf, StyleSheet, testing::ValuesIn(c_styleCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RestartCase {
    const char* name;
    std::function<Kernel::CValuePtr<CParaAttsDelta>()> first;
    std::function<Kernel::CValuePtr<CParaAttsDelta>()> second;
    const char* body;
};
void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class ParagraphAfterParagraph : public ExportFormatRtfTest, public testing::WithParamInterface<RestartCase> {};

TEST_P(ParagraphAfterParagraph, StartsAgainFromTheDefaultsWhenItMust) {
    const RestartCase& c = GetParam();
    SetDefaultText(u"a\nb");
    if (c.first)
        ApplyToParagraph(0, c.first().get());
    if (c.second)
        ApplyToParagraph(1, c.second().get());
    Compose();
    EXPECT_EQ(Body(All()), c.body);
}

Kernel::CValuePtr<CParaAttsDelta> TabAt1440() { return Delta(CTabStop(1440, Tab::Left)); }

const RestartCase c_restartCases[] = {
    {"TabStopThenNone", TabAt1440, nullptr, "\\pard\\plain\\tx1440 a\r\n\\par\\pard b}"},
    {"SameTabStopAndAChange", TabAt1440,
     [] {
         const Kernel::CPtr<CParaAttsDelta> both = CParaAttsDelta::Make();
         both->Add(CTabStop(1440, Tab::Left));
         both->Add(ParaInt::SpaceBefore, 120);
         return Kernel::CValuePtr<CParaAttsDelta>(both.get());
     },
     "\\pard\\plain\\tx1440 a\r\n\\par\\sb120\\tx1440 b}"},
    {"NoTabStopThenOne", nullptr, TabAt1440, "\\pard\\plain a\r\n\\par\\tx1440 b}"},
    {"KeptWithTheNextThenNot", [] { return Delta(ParaBool::IsKeepWithNext, true); }, nullptr,
     "\\pard\\plain\\keepn a\r\n\\par\\pard b}"},
};
INSTANTIATE_TEST_SUITE_P(ExportFormatRtf, ParagraphAfterParagraph, testing::ValuesIn(c_restartCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportFormatRtfTest, RangesAreSeparatedByAParagraphEnd) {
    SetDefaultText(u"abc\nd\nef");
    ApplyToParagraph(1, ListDelta(Bullet().get()).get());
    Compose();
    // "bc" first, then "f" added: the further range is written first.
    CSelection plain(m_layout.get(), Pos(0, 1), Pos(0, 3));
    plain.AddRange(Pos(2, 1), Pos(2, 2), m_layout.get());
    ASSERT_EQ(plain.GetRangeCount(), 2);
    EXPECT_EQ(Body(Of(plain)), "\\pard\\plain bc\r\n\\par f}");
    // A range that ends in a list text: the list text is closed, with its level, before the
    // paragraph end.
    CSelection intoList(m_layout.get(), Pos(0, 2), Pos(1, 0));
    intoList.AddRange(Pos(2, 0), Pos(2, 1), m_layout.get());
    EXPECT_EQ(Body(Of(intoList)), "\\pard\\plain c\r\n"
                                  "\\par\\pard\r\n"
                                  "{\\pntext\\bullet\\tab}\r\n"
                                  "{\\*\\pn\\pnlvlblt\\pnindent720\\pnstart0\r\n"
                                  "{\\pntxtb\\bullet}}\r\n"
                                  "\\par\\pard e}");
}

// ---- the clipboard ------------------------------------------------------------------------------

TEST_F(ExportFormatRtfTest, ACopyPutsTheSelectionsRtfOnTheClipboard) {
    m_root->AddDefaultImportExportFormats();
    SetDefaultText(u"ab\ncd");
    Compose();
    CSelection selection(m_layout.get(), Pos(0, 1), Pos(1, 1));
    CopyToClipboard(m_root.get(), &selection);
    COleDataObject clipboard;
    ASSERT_TRUE(clipboard.AttachClipboard());
    const std::unique_ptr<CFile> rtf =
        clipboard.GetFileData(CLIPFORMAT(RegisterClipboardFormatW(u"Rich Text Format")));
    ASSERT_TRUE(rtf);
    std::string bytes(std::size_t(rtf->GetLength()), '\0');
    rtf->Read(bytes.data(), UINT(bytes.size()));
    EXPECT_EQ(bytes, Frame() + " b\r\n\\par c}");
    COleDataSource::SetClipboard(nullptr);
}

// ---- the exporter across exports ----------------------------------------------------------------

TEST_F(ExportFormatRtfTest, AClonedFormatExportsAsOftenAsAsked) {
    MakeLetter();
    const std::string expected = All();
    m_root->AddDefaultImportExportFormats();
    const CExporter* exporter = m_root->GetExporter();
    const Kernel::CPtr<CExportFormat> format = exporter->NewFormat(exporter->begin() + 1);
    ASSERT_NE(DynamicDownCast<CExportFormatRtf>(format.get()), nullptr);
    // Every export builds its tables afresh.
    CSelection selection(m_layout.get(), m_vantri->gbegin(), Prior(m_vantri->gend()));
    EXPECT_EQ(Write(*format, [&](CExportFormat& f) { f.Export(&selection); }), expected);
    EXPECT_EQ(Write(*format, [&](CExportFormat& f) { f.Export(&selection); }), expected);
    EXPECT_EQ(Of(selection), expected);
}

TEST_F(ExportFormatRtfTest, WithoutAFileOrARootNothingIsWritten) {
    SetDefaultText(u"ab");
    Compose();
    CSelection selection(m_layout.get(), Pos(0, 0), Pos(0, 1));
    CExportFormatRtf format;
    format.Export(&selection);
    format.ExportRange(m_layout.get(), Pos(0, 0), Pos(0, 1));
    RecordingFile file;
    format.SetFile(&file, false);
    CSelection nowhere;
    format.Export(&nowhere);
    EXPECT_EQ(file.bytes, "");
    format.SetFile(nullptr, false);
}

TEST_F(ExportFormatRtfTest, AFileThatFailsMidwayLetsTheFailureThrough) {
    MakeLetter();
    const std::string whole = All();
    ASSERT_GT(whole.size(), 400u);
    CExportFormatRtf format;
    FailingFile failing(300);
    format.SetFile(&failing, false);
    EXPECT_THROW(ExportAll(format), CFileException);
    EXPECT_EQ(failing.bytes, whole.substr(0, 300));
    // A new file starts a new output: nothing of the failed export is left over.
    EXPECT_EQ(Write(format, [&](CExportFormat& f) { ExportAll(f); }), whole);
}

} // namespace
