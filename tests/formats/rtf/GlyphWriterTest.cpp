// The glyph writers: what each kind of glyph writes, which glyphs composition made and are left
// out, and the hidden index-entry groups; and the list-level text writer's \pntxtb and \pntxta
// groups. Every expected byte string is derived by hand.
#include "formats/rtf/GlyphWriter.h"
#include "formats/rtf/ParaListGlyphWriter.h"
#include "formats/rtf/RtfWriterFixture.h"
#include "model/LogGlyphState.h"
#include "model/glyphs/GlyphBreak.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/GlyphGlyphIndex.h"
#include "model/glyphs/GlyphIndex.h"
#include "model/glyphs/GlyphListNum.h"

#include <optional>

namespace {

using namespace RtfWriterTest;
using namespace Vantri;
using RtfExport::CVGlyphWriter;
using RtfExport::CVParaListGlyphWriter;

CGlyph* Char(WCHAR c) { return CGlyphFactory::GetInstance()->GetChar(c); }
CGlyph* Break(Break::Type kind) { return CGlyphFactory::GetInstance()->GetBreak(kind); }

// How the glyph is visited: without a state, or with a state whose set carries the flag (none
// for the plain set).
enum class State { None, Plain, LayHyph, IndexDescription, Substitution };

// The glyph is held by a counted pointer because some cases create theirs with new inside the
// table, and these must live until Check has visited them. The state defaults to Plain, so a case
// names a state only where that is the point of it.
struct Case {
    const char* name;
    Kernel::CPtr<CGlyph> glyph;
    std::string expected;
    State state = State::Plain;
};

class GlyphWriterTest : public RtfWriterFixture {
protected:
    void SetUp() override { Start(); }

    // Each flagged set is a copy of the exporter's default set with one flag added, so a
    // difference in output between a flagged and a plain case comes from that flag alone. None
    // shares the default branch with Plain: it gets a set too, but Visit then leaves the state
    // out.
    Kernel::CValuePtr<CGlyphAtts> AttsFor(State state) const {
        const CGlyphAtts* plain = m_exporter.GetRtfDefaultGlyphAtts();
        switch (state) {
        case State::LayHyph:
            return plain->ApplyToCopy(Delta(GlyphBool::IsLayHyph, true).get());
        case State::IndexDescription:
            return plain->ApplyToCopy(Delta(GlyphBool::IsLayIndexDescription, true).get());
        case State::Substitution:
            return plain->ApplyToCopy(Delta(GlyphBool::IsLaySubstitution, true).get());
        default:
            return Kernel::CValuePtr<CGlyphAtts>(plain);
        }
    }
    // What the glyph writes, visited as the exporter visits composed glyphs.
    std::string Visit(CGlyph* glyph, State state) {
        // Held in a local because the state below is built from the bare pointer; the set must
        // outlive the visit.
        const Kernel::CValuePtr<CGlyphAtts> atts = AttsFor(state);
        const CLogGlyphState glyphState(glyph, atts.get());
        CVGlyphWriter writer(Out(), m_exporter);
        // Empties the output, so the Take after the visit returns the bytes of this glyph and
        // nothing written earlier.
        Take();
        glyph->Accept(&writer, state == State::None ? nullptr : &glyphState);
        return Take();
    }
    void Check(const std::vector<Case>& cases) {
        for (const Case& c : cases)
            EXPECT_EQ(Visit(c.glyph.get(), c.state), c.expected) << c.name;
    }
};

TEST_F(GlyphWriterTest, CharactersAndTheGlyphsCompositionMade) {
    Platform::ScopedAnsiCodePage ansi(1252);
    Check({
        {"a letter", Char(u'a'), "a"},
        {"a letter without a state", Char(u'a'), "a", State::None},
        {"a brace", Char(u'{'), "\\{"},
        {"a tab glyph", Char(u'\t'), "\\tab"},
        {"e acute", Char(u'\u00E9'), "\\'e9"},
        {"a wide character", Char(u'\u4E2D'), "{\\u20013?}"},
        {"a soft hyphen character", Char(u'\u00AD'), "\\-"},
        {"a soft hyphen without a state", Char(u'\u00AD'), "\\-", State::None},
        {"a no-break space", Char(u'\u00A0'), "\\~"},
        // Inserted by composition: not the text.
        {"an inserted hyphen", Char(u'-'), "", State::LayHyph},
        {"a soft hyphen shown as inserted", Char(u'\u00AD'), "", State::LayHyph},
        {"an index description", Char(u'x'), "", State::IndexDescription},
        {"a substitution result", Char(u'x'), "", State::Substitution},
        {"a tab composition made", Char(u'\t'), "", State::LayHyph},
        {"a glyph by index", Kernel::CPtr<CGlyph>(new CGlyphGlyphIndex(42)), "?"},
        {"a glyph by index without a state", Kernel::CPtr<CGlyph>(new CGlyphGlyphIndex(42)), "?", State::None},
        {"a glyph by index composition made", Kernel::CPtr<CGlyph>(new CGlyphGlyphIndex(42)), "", State::Substitution},
        // Fields write nothing; composed list numbers reach the writer as characters.
        {"a list-number field", Kernel::CPtr<CGlyph>(new CGlyphListNum(0)), ""},
    });
}

TEST_F(GlyphWriterTest, ParagraphEndsAndBreaks) {
    // Each case gets a writer of its own, so the control words stand here without a delimiter
    // after them; the next test covers the delimiter. A page break and a frame break both come out
    // as \page, so the difference between them is lost in the file.
    Check({
        {"paragraph end", Kernel::CPtr<CGlyph>(new CGlyphEop(nullptr)), "\r\n\\par"},
        {"end of text", Kernel::CPtr<CGlyph>(new CGlyphEos(nullptr)), "\r\n\\par"},
        {"paragraph end without a state", Kernel::CPtr<CGlyph>(new CGlyphEop(nullptr)), "\r\n\\par", State::None},
        {"line break", Break(Break::Line), "\\line"},
        {"column break", Break(Break::Column), "\\column"},
        {"page break", Break(Break::Page), "\\page"},
        {"frame break", Break(Break::Frame), "\\page"},
    });
}

TEST_F(GlyphWriterTest, TextAroundABreakIsDelimited) {
    const Kernel::CValuePtr<CGlyphAtts> atts(m_exporter.GetRtfDefaultGlyphAtts());
    const Kernel::CPtr<CGlyph> eop(new CGlyphEop(nullptr));
    // One writer serves the whole sequence, unlike in Visit: whether a delimiter is due depends on
    // the control word that the glyph before it wrote.
    CVGlyphWriter writer(Out(), m_exporter);
    Take();
    for (CGlyph* glyph : {Char(u'a'), Break(Break::Line), Char(u'b'), eop.get(), Char(u'c'), Break(Break::Page), Char(u'.')}) {
        const CLogGlyphState state(glyph, atts.get());
        glyph->Accept(&writer, &state);
    }
    // A space appears only where the next character would be read as part of the word: "b" after
    // \line and "c" after \par need one, the dot after \page does not, and "a" before \line has no
    // word ahead of it.
    EXPECT_EQ(Take(), "a\\line b\r\n\\par c\\page.");
}

TEST_F(GlyphWriterTest, IndexEntries) {
    Platform::ScopedAnsiCodePage ansi(1252);
    const auto entry = [](const char16_t* main, const char16_t* sub, const char16_t* ref, bool bold, bool italic) {
        return Kernel::CPtr<CGlyph>(new CGlyphIndex(main, sub, ref, bold, italic));
    };
    // The sub-entry shares the group of the main text, joined by \:, while the reference has a
    // \txe group of its own after it. Bold and italic are words between \xe and the text group.
    // Empty sub-entries and references leave no trace, neither the \: nor an empty group.
    Check({
        {"a brace in the main text", entry(u"a}b", u"", u"", false, false), "{\\v{\\xe{a\\}b}}}"},
        {"plain", entry(u"Main", u"", u"", false, false), "{\\v{\\xe{Main}}}"},
        {"bold", entry(u"Main", u"", u"", true, false), "{\\v{\\xe\\bxe{Main}}}"},
        {"italic", entry(u"Main", u"", u"", false, true), "{\\v{\\xe\\ixe{Main}}}"},
        {"sub-entry", entry(u"Main", u"Sub", u"", false, false), "{\\v{\\xe{Main\\:Sub}}}"},
        {"reference", entry(u"Main", u"", u"see X", false, false), "{\\v{\\xe{Main}{\\txe{see X}}}}"},
        {"everything", entry(u"Main", u"Sub", u"see X", true, true), "{\\v{\\xe\\bxe\\ixe{Main\\:Sub}{\\txe{see X}}}}"},
        {"escapes in every text", entry(u"a\\b", u"{x}", u"}", false, false),
         "{\\v{\\xe{a\\\\b\\:\\{x\\}}{\\txe{\\}}}}}"},
        {"';' is text here", entry(u"a;b", u"", u"", false, false), "{\\v{\\xe{a;b}}}"},
        // Bytes of the ANSI setting from 0x80 as \'hh, other characters as \u with
        // a one-byte fallback, without a group.
        {"e acute", entry(u"caf\u00E9", u"", u"", false, false), "{\\v{\\xe{caf\\'e9}}}"},
        {"U+4E2D", entry(u"\u4E2D", u"", u"", false, false), "{\\v{\\xe{\\u20013?}}}"},
        {"U+4E2D before a letter", entry(u"\u4E2Dx", u"", u"", false, false), "{\\v{\\xe{\\u20013?x}}}"},
        {"without a state", entry(u"Main", u"", u"", false, false), "{\\v{\\xe{Main}}}", State::None},
    });
}

TEST_F(GlyphWriterTest, ListLevelText) {
    struct ListCase {
        const char* name;
        std::u16string text;
        // Index in the text at which the list-number glyph is inserted; without a value the level
        // has no number, as for a bullet.
        std::optional<std::size_t> numberAt;
        NumberFormat::Type format;
        std::string expected;
    };
    // In the first case the text "()" with the number at 1 becomes "(", number, ")". What stands
    // before the number goes into \pntxtb, the number itself becomes the word of the format, here
    // \pndec, and what follows goes into \pntxta. Without a number the whole text lands in \pntxtb
    // and the format is not written, although each case has to name one.
    const ListCase cases[] = {
        {"( number )", u"()", 1, NumberFormat::Decimal, "\r\n{\\pntxtb(}\\pndec\r\n{\\pntxta)}"},
        {"Roman number and a dot", u".", 0, NumberFormat::RomanUpper, "\\pnucrm\r\n{\\pntxta.}"},
        {"the number alone", u"", 0, NumberFormat::AlphaLower, "\\pnlcltr"},
        {"several characters before", u"No. ", 4, NumberFormat::Decimal, "\r\n{\\pntxtb No. }\\pndec"},
        {"a bullet", u"\u2022", std::nullopt, NumberFormat::Decimal, "\r\n{\\pntxtb\\bullet}"},
        {"a brace", u"{", std::nullopt, NumberFormat::Decimal, "\r\n{\\pntxtb\\{}"},
    };
    for (const ListCase& c : cases) {
        CGlyphString text(c.text.c_str());
        const Kernel::CPtr<CGlyph> number(new CGlyphListNum(0));
        // An index equal to the length is valid and appends: "No. " has four characters and takes
        // its number at 4.
        if (c.numberAt)
            text.Insert(unsigned(*c.numberAt), number.get());
        Take();
        {
            // The writer lives in a block of its own so that it is destroyed before Take reads the
            // output; whatever it writes on destruction is then part of the comparison.
            CVParaListGlyphWriter writer(Out(), m_exporter, c.format);
            for (const CGlyph* glyph : text)
                writer.VisitListGlyph(glyph);
        }
        EXPECT_EQ(Take(), c.expected) << c.name;
    }
}

} // namespace
