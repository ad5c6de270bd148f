// The paragraph-attribute writer: flags, indents, alignment, line spacing, every tab stop, when
// \pard is needed, and a list paragraph's \pn group. The paragraph sets are the exporter's RTF
// default with the case's changes; lengths are in document units of 1440 a inch unless a case says
// otherwise. Every expected byte string is derived by hand.
#include "formats/Reports.h"
#include "formats/rtf/ParaAttsWriter.h"
#include "attributes/ListAtt.h"
#include "attributes/ListAtts.h"
#include "attributes/TabStop.h"
#include "attributes/TabStops.h"
#include "formats/rtf/RtfWriterFixture.h"
#include "model/glyphs/GlyphListNum.h"

#include <functional>

namespace {

using namespace RtfWriterTest;
using namespace Vantri;
using RtfExport::CParaAttsWriter;

using Fill = std::function<void(CParaAttsDelta&)>;

// Wraps one attribute change in a closure that does nothing until it is run against a delta. Make,
// Check and the NeedsPard cases decide when that happens. The overload is picked by the enum of
// the first argument, and the value is captured by copy, so a fill can sit in a table of cases and
// be run more than once.
Fill Set(ParaBool::Type type, bool value) {
    return [=](CParaAttsDelta& d) { d.Add(type, value); };
}
Fill Set(ParaInt::Type type, int value) {
    return [=](CParaAttsDelta& d) { d.Add(type, value); };
}
Fill Set(ParaFloat::Type type, double value) {
    return [=](CParaAttsDelta& d) { d.Add(type, value); };
}
Fill Set(ParaString::Type type, CString value) {
    return [=](CParaAttsDelta& d) { d.Add(type, value); };
}
// The leader character is passed on for every leader type, even None and the line leaders, whose
// expected output does not depend on it. Each run adds a stop to the delta, so several Tab fills
// inside All build up a set of stops.
Fill Tab(int position, Tab::Type type = Tab::Left, TabLeader::Type leader = TabLeader::None, WCHAR leaderChar = u'.') {
    return [=](CParaAttsDelta& d) {
        CTabStop stop(position, type);
        stop.SetLeader(leader, leaderChar);
        d.Add(stop);
    };
}
// The closure keeps its own CPtr, so a list built inline in a case still exists when the fill runs
// later and hands over the raw pointer.
Fill Lists(Kernel::CPtr<CListAtts> lists) {
    return [=](CParaAttsDelta& d) { d.Add(ParaAtt::Lists, lists.get()); };
}
Fill All(std::initializer_list<Fill> fills) {
    // The array behind an initializer_list ends with the call's full expression. The fills are
    // copied into a vector, and the closure then captures that vector by value, because a captured
    // initializer_list would dangle by the time it is run.
    std::vector<Fill> all(fills);
    return [all](CParaAttsDelta& d) {
        for (const Fill& fill : all)
            fill(d);
    };
}
// A callable that changes nothing, which is not the same as a null Fill. As a case's `atts` it
// selects the unchanged RTF default, while null there selects the case's own delta.
const Fill c_nothing = [](CParaAttsDelta&) {};

// A null fill gives an empty delta. The check is needed because calling an empty std::function
// throws, and cases such as "nothing" pass nullptr as their delta.
Kernel::CPtr<CParaAttsDelta> Make(const Fill& fill) {
    const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
    if (fill)
        fill(*delta);
    return delta;
}

// A level with the text "(" number ")", or the bullet alone.
Kernel::CPtr<CListAtt> NumberLevel(NumberFormat::Type format = NumberFormat::Decimal, int tabStop = 0) {
    const Kernel::CPtr<CListAtt> level(new CListAtt(ParaList::Number));
    level->SetFormat(format);
    // The position counts from the left indent, not from the margin: with a left indent of 720, a
    // value of 360 stands for a stop at 1080.
    level->SetTabStopPosition(tabStop);
    CGlyphString text(u"()");
    const Kernel::CPtr<CGlyph> number(new CGlyphListNum(0));
    // Inserting at index 1 puts the number between the two characters of "()". The writer is then
    // expected to split the text around it, "(" going to \pntxtb and ")" to \pntxta.
    text.Insert(1, number.get());
    level->SetString(text);
    return level;
}
// A bullet level has no number glyph, so its whole text belongs in \pntxtb and no number keyword
// is expected. The formatting is optional and is set only when given, which leaves a plain bullet
// without any \pnfs or \pnb.
Kernel::CPtr<CListAtt> BulletLevel(int tabStop = 0, const CGlyphAttsDelta* numberAtts = nullptr) {
    const Kernel::CPtr<CListAtt> level(new CListAtt(ParaList::Bullet));
    level->SetTabStopPosition(tabStop);
    level->SetString(CGlyphString(u"\u2022"));
    if (numberAtts != nullptr)
        level->SetGlyphAttsDelta(numberAtts);
    return level;
}
// Makes a list with just this level given. ListGroups adds a second level itself with SetAt to
// test the choice by indent level.
Kernel::CPtr<CListAtts> ListOf(const Kernel::CPtr<CListAtt>& level) { return Kernel::CPtr<CListAtts>(new CListAtts(level.get())); }

// One row of a table: the delta names what changed, the paragraph set holds the resulting values,
// and the writer gets both. Trailing members have defaults, so most rows give only a name, a delta
// and the expected bytes.
struct Case {
    const char* name;
    Fill delta;
    std::string expected;
    // The paragraph set: the RTF default with `atts`, or with the delta itself when none is given.
    Fill atts = nullptr;
    // The list's start number. -1 means none, so no \pnstart is written; 0 is a real value and
    // gives \pnstart0.
    int start = -1;
};

// Check is the common loop, and the helpers differ only in the writer call they pass to it.
// CheckAtts is for WriteAtts and CheckList for WriteList; tests of other writer methods call Check
// with their own lambda.
class ParaAttsWriterTest : public RtfWriterFixture {
protected:
    void SetUp() override { StartWithTables(); }

    // The changes go into a copy, so the exporter's default set stays the same for the following
    // cases. The temporary delta lives until the end of the return expression, long enough for
    // ApplyToCopy to use its pointer.
    Kernel::CValuePtr<CParaAtts> Atts(const Fill& fill) const {
        return m_exporter.GetRtfDefaultParaAtts()->ApplyToCopy(Make(fill).get());
    }
    using Operation = std::function<void(CParaAttsWriter&, const CParaAttsDelta*, const CParaAtts*, const Case&)>;
    void Check(const std::vector<Case>& cases, const Operation& operation) {
        // One writer serves every case of a table, so a case would also fail if the writer carried
        // something over from the one before it.
        CParaAttsWriter writer(Out(), m_exporter);
        for (const Case& c : cases) {
            const Kernel::CPtr<CParaAttsDelta> delta = Make(c.delta);
            // The delta is not applied on top of `atts`: a case that gives both must repeat in
            // `atts` whatever the complete set should hold. "only the type" does so with
            // LeadingType 1 and adds the height 200 that the delta lacks. The delta made from
            // `atts` is a temporary that lasts to the end of this statement, so its raw pointer is
            // valid for the call.
            const Kernel::CValuePtr<CParaAtts> atts =
                m_exporter.GetRtfDefaultParaAtts()->ApplyToCopy(c.atts ? Make(c.atts).get() : delta.get());
            // Drops what was written earlier, such as the output of starting the exporter, so that
            // the comparison below sees only the bytes of this operation.
            Take();
            operation(writer, delta.get(), atts.get(), c);
            EXPECT_EQ(Take(), c.expected) << c.name;
        }
    }
    // WriteAtts with the plain set of the document as the first glyph's.
    void CheckAtts(const std::vector<Case>& cases, const CGlyphAtts* first = nullptr) {
        // The first glyph's set matters for line spacing that is a multiple of the font's own
        // leading; for the other attributes the plain set will do. The raw pointer is used only
        // during this call, so a caller's local set lives long enough.
        const CGlyphAtts* g = first != nullptr ? first : PlainAtts();
        Check(cases, [g](CParaAttsWriter& w, const CParaAttsDelta* d, const CParaAtts* p, const Case&) { w.WriteAtts(d, p, g); });
    }
    void CheckList(const std::vector<Case>& cases) {
        Check(cases, [this](CParaAttsWriter& w, const CParaAttsDelta* d, const CParaAtts* p, const Case& c) {
            // Number formatting is written inside the \pn group, so the attributes in force must
            // be the same set again once the group is closed. The check compares pointers, not
            // values.
            const CGlyphAtts* before = m_exporter.GetAttsInForce();
            w.WriteList(d, p, c.start);
            EXPECT_EQ(m_exporter.GetAttsInForce(), before) << c.name << ": the group stack is balanced";
        });
    }
    // The reports of the paragraph writer.
    static std::size_t WriterReports(const Platform::RecordingAssertHandler& reports) {
        // Counts every matching report since the handler was created, so expected counts within
        // one test add up: 0, then 1, then 2.
        std::size_t count = 0;
        for (const auto& report : reports.GetReports()) {
            // The constant serves only for its file name. Reports of a bad line spacing type or
            // tab leader are counted through it too, while asserts raised in other source files
            // are left out.
            if (report.file == c_rtfBadAlign.file) {
                EXPECT_EQ(report.message, CString(u"Verify failed"));
                ++count;
            }
        }
        return count;
    }
};

TEST_F(ParaAttsWriterTest, TheDefaultsTheCasesRelyOn) {
    // Expected values elsewhere are computed from these defaults. With indents of 0 and an
    // interval of 720, for example, a plain bullet starts at 0 and gets \pnindent720. If a default
    // changes, this test shows the cause behind failures in the list and tab cases.
    const CParaAtts* defaults = m_exporter.GetRtfDefaultParaAtts();
    EXPECT_TRUE(defaults->GetTabStops().empty());
    EXPECT_TRUE(defaults->GetCurrentListAtt() == nullptr || defaults->GetCurrentListAtt()->IsNone());
    // The RTF default's tab interval is half an inch.
    EXPECT_EQ(defaults->Get(ParaInt::DefaultTabStops), 720);
    EXPECT_EQ(defaults->Get(ParaInt::LeftIndent), 0);
    EXPECT_EQ(defaults->Get(ParaInt::FirstIndent), 0);
}

TEST_F(ParaAttsWriterTest, Flags) {
    // RTF paragraph properties stay in force until they are changed or reset, so a flag set to
    // false must be written out, as in \keep0. Widow control has a separate keyword for off
    // instead of a 0. The combined case adds the flags in the reverse of the output order, which
    // shows that the writer fixes the order and not the delta.
    CheckAtts({
        {"keep together", Set(ParaBool::IsKeepTogether, true), "\\keep"},
        {"not kept together", Set(ParaBool::IsKeepTogether, false), "\\keep0"},
        {"keep with next", Set(ParaBool::IsKeepWithNext, true), "\\keepn"},
        {"not kept with next", Set(ParaBool::IsKeepWithNext, false), "\\keepn0"},
        {"page break before", Set(ParaBool::IsPageBreakBefore, true), "\\pagebb"},
        {"no page break before", Set(ParaBool::IsPageBreakBefore, false), "\\pagebb0"},
        {"hyphenation", Set(ParaBool::IsAutoHyphenation, true), "\\hyphpar"},
        {"no hyphenation", Set(ParaBool::IsAutoHyphenation, false), "\\hyphpar0"},
        {"widow control", Set(ParaBool::IsWidowControl, true), "\\widctlpar"},
        {"no widow control", Set(ParaBool::IsWidowControl, false), "\\nowidctlpar"},
        {"in their order",
         All({Set(ParaBool::IsWidowControl, false), Set(ParaBool::IsAutoHyphenation, true),
              Set(ParaBool::IsPageBreakBefore, true), Set(ParaBool::IsKeepWithNext, true), Set(ParaBool::IsKeepTogether, true)}),
         "\\keep\\keepn\\pagebb\\hyphpar\\nowidctlpar"},
        {"not exported",
         All({Set(ParaBool::IsRestartList, true), Set(ParaBool::IsDontSpellCheck, true), Set(ParaInt::DropCapLineCount, 3),
              Set(ParaInt::MaxConsecutiveHyphens, 2), Set(ParaFloat::RelMinSpace, 0.5)}),
         ""},
        {"nothing", nullptr, ""},
    });
}

TEST_F(ParaAttsWriterTest, Indents) {
    // Zero is written like any other value, since leaving it out would keep the previous
    // paragraph's indent. 40000 is cut to 32767, the largest signed 16-bit number. The combined
    // case again adds its attributes in reverse of the expected order.
    CheckAtts({
        {"first indent", Set(ParaInt::FirstIndent, -360), "\\fi-360"},
        {"left indent", Set(ParaInt::LeftIndent, 720), "\\li720"},
        {"right indent", Set(ParaInt::RightIndent, 360), "\\ri360"},
        {"space before", Set(ParaInt::SpaceBefore, 120), "\\sb120"},
        {"space after", Set(ParaInt::SpaceAfter, 240), "\\sa240"},
        {"zero", Set(ParaInt::LeftIndent, 0), "\\li0"},
        {"clamped", Set(ParaInt::LeftIndent, 40000), "\\li32767"},
        {"in their order",
         All({Set(ParaInt::SpaceAfter, 240), Set(ParaInt::SpaceBefore, 120), Set(ParaInt::RightIndent, 360),
              Set(ParaInt::LeftIndent, 720), Set(ParaInt::FirstIndent, -360)}),
         "\\fi-360\\li720\\ri360\\sb120\\sa240"},
    });
}

TEST_F(ParaAttsWriterTest, Alignments) {
    // Records asserts for the rest of the test, so that a bad value can be checked by its report
    // as well as by its output.
    Platform::RecordingAssertHandler reports;
    CheckAtts({
        {"left", Set(ParaInt::AlignType, 0), "\\ql"},
        {"centre", Set(ParaInt::AlignType, 1), "\\qc"},
        {"right", Set(ParaInt::AlignType, 2), "\\qr"},
        {"justify", Set(ParaInt::AlignType, 3), "\\qj"},
        {"force justify", Set(ParaInt::AlignType, 4), "\\qj"},
    });
    EXPECT_EQ(WriterReports(reports), 0u);
    // The paragraph set is the plain default here, so the bad value 5 reaches the writer through
    // the delta alone. It must be reported once and still give a valid keyword, \ql.
    CheckAtts({{"5 is reported", Set(ParaInt::AlignType, 5), "\\ql", c_nothing}});
    EXPECT_EQ(WriterReports(reports), 1u);
    CheckAtts({{"-1 is reported", Set(ParaInt::AlignType, -1), "\\ql", c_nothing}});
    EXPECT_EQ(WriterReports(reports), 2u);
}

TEST_F(ParaAttsWriterTest, LineSpacing) {
    // The plain set with another font face, whose ideal leading differs from its height. With the
    // plain face the two are equal, so a multiple of the font's leading could not be told from an
    // ordinary multiple.
    const Kernel::CValuePtr<CGlyphAtts> gap = PlainAtts()->ApplyToCopy(Delta(GlyphString::FontFace, CString(c_gapFace), false).get());
    // These three are fatal because the numbers below are computed from them; with other metrics
    // the cases would fail for a misleading reason.
    ASSERT_EQ(gap->Get(GlyphInt::Height), 20);
    ASSERT_EQ(gap->GetIdealLeading(), 24) << "the gap face's ideal leading";
    ASSERT_EQ(PlainAtts()->GetIdealLeading(), 20) << "the fixed face's ideal leading";

    Platform::RecordingAssertHandler reports;
    // A multiple is written in 240ths of a line with \slmult1: 1.5 x 240 = 360. An exact height is
    // negative and a minimum is positive, both with \slmult0. The factor 1e9 gives 2.4e11, more
    // than a 32-bit int can hold, so it has to be limited before it becomes one. With the fixed
    // face, the font's multiple is 1.5 x 240 x 20 / 20 = 360, the same as type 0.
    CheckAtts({
        {"multiple 1.5", All({Set(ParaInt::LeadingType, 0), Set(ParaFloat::RelLeading, 1.5)}), "\\sl360\\slmult1"},
        {"multiple 1", All({Set(ParaInt::LeadingType, 0), Set(ParaFloat::RelLeading, 1.0)}), "\\sl240\\slmult1"},
        {"a huge multiple", All({Set(ParaInt::LeadingType, 0), Set(ParaFloat::RelLeading, 1e9)}), "\\sl32767\\slmult1"},
        {"at least 300", All({Set(ParaInt::LeadingType, 1), Set(ParaInt::AbsLeading, 300)}), "\\sl300\\slmult0"},
        // 12 points exactly: 240 twips, negative.
        {"exactly 12 pt", All({Set(ParaInt::LeadingType, 2), Set(ParaInt::AbsLeading, 240)}), "\\sl-240\\slmult0"},
        // The values come from the complete set, whichever of the three the delta sets.
        {"only the height, exactly", Set(ParaInt::AbsLeading, 240), "\\sl-240\\slmult0",
         All({Set(ParaInt::LeadingType, 2), Set(ParaInt::AbsLeading, 240)})},
        {"only the factor", Set(ParaFloat::RelLeading, 2.0), "\\sl480\\slmult1",
         All({Set(ParaInt::LeadingType, 0), Set(ParaFloat::RelLeading, 2.0)})},
        {"only the type", Set(ParaInt::LeadingType, 1), "\\sl200\\slmult0",
         All({Set(ParaInt::LeadingType, 1), Set(ParaInt::AbsLeading, 200)})},
        {"the font's multiple, the fixed face", All({Set(ParaInt::LeadingType, 3), Set(ParaFloat::RelLeading, 1.5)}),
         "\\sl360\\slmult1"},
        {"no leading attribute", Set(ParaInt::LeftIndent, 0), "\\li0"},
    });
    // 1.0 x 240 x height 20 / ideal leading 24 = 200; 1.5 x 240 x 20 / 24 = 300.
    CheckAtts(
        {
            {"the font's multiple 1, the gap face", All({Set(ParaInt::LeadingType, 3), Set(ParaFloat::RelLeading, 1.0)}),
             "\\sl200\\slmult1"},
            {"the font's multiple 1.5, the gap face", All({Set(ParaInt::LeadingType, 3), Set(ParaFloat::RelLeading, 1.5)}),
             "\\sl300\\slmult1"},
        },
        gap.get());
    EXPECT_EQ(WriterReports(reports), 0u);

    // Without a measured font there is nothing to be a multiple of: type 0.
    Check({{"the font's multiple, no font", All({Set(ParaInt::LeadingType, 3), Set(ParaFloat::RelLeading, 1.5)}),
            "\\sl360\\slmult1"}},
          [](CParaAttsWriter& w, const CParaAttsDelta* d, const CParaAtts* p, const Case&) { w.WriteLineSpacing(d, p, nullptr); });
    // The scaling divides by the ideal leading, so a leading of 0 or less must be caught first.
    // The multiple is then written unscaled, 1.5 x 240 = 360, as when there is no font.
    const Kernel::CValuePtr<CGlyphAtts> flat = PlainAtts()->ApplyToCopy(Delta(GlyphInt::Height, 0).get());
    ASSERT_LE(flat->GetIdealLeading(), 0) << "a set of height 0 has no leading";
    {
        CheckAtts({{"the font's multiple, ideal leading 0", All({Set(ParaInt::LeadingType, 3), Set(ParaFloat::RelLeading, 1.5)}),
                    "\\sl360\\slmult1"}},
                  flat.get());
    }
    // Neither the missing font nor the zero leading counts as an error: both fall back to type 0
    // without a report.
    EXPECT_EQ(WriterReports(reports), 0u);

    // Type 7 goes into both the delta and the set. Unlike the two fallbacks above, this one must
    // be reported, though the output is the same.
    CheckAtts({{"an invalid type is written as type 0", All({Set(ParaInt::LeadingType, 7), Set(ParaFloat::RelLeading, 1.5)}),
                "\\sl360\\slmult1"}});
    EXPECT_EQ(WriterReports(reports), 1u);
}

TEST_F(ParaAttsWriterTest, TabStops) {
    Platform::RecordingAssertHandler reports;
    // Each stop is its alignment keyword, its leader keyword and then its position, because in RTF
    // the first two apply to the \tx or \tb that follows. A left stop needs no alignment keyword,
    // and a bar uses \tb in place of \tx. Leader characters other than '-' and '=' become dots, as
    // '*' shows. The stops come from the paragraph set, so they are written even for an empty
    // delta.
    CheckAtts({
        {"left", Tab(720), "\\tx720"},
        {"centre", Tab(720, Tab::Center), "\\tqc\\tx720"},
        {"right", Tab(720, Tab::Right), "\\tqr\\tx720"},
        {"decimal", Tab(720, Tab::Decimal), "\\tqdec\\tx720"},
        {"bar", Tab(720, Tab::Bar), "\\tb720"},
        {"leader '-'", Tab(720, Tab::Left, TabLeader::Character, u'-'), "\\tlhyph\\tx720"},
        {"leader '='", Tab(720, Tab::Left, TabLeader::Character, u'='), "\\tleq\\tx720"},
        {"leader '.'", Tab(720, Tab::Left, TabLeader::Character, u'.'), "\\tldot\\tx720"},
        {"leader '*'", Tab(720, Tab::Left, TabLeader::Character, u'*'), "\\tldot\\tx720"},
        {"leader underline", Tab(720, Tab::Left, TabLeader::Underline), "\\tlul\\tx720"},
        {"leader thick line", Tab(720, Tab::Left, TabLeader::ThickLine), "\\tlth\\tx720"},
        {"leader strike-out line", Tab(720, Tab::Left, TabLeader::StrikeoutLine), "\\tlso\\tx720"},
        {"alignment, then leader", Tab(720, Tab::Right, TabLeader::Character, u'.'), "\\tqr\\tldot\\tx720"},
        {"decimal with a line", Tab(1440, Tab::Decimal, TabLeader::Underline), "\\tqdec\\tlul\\tx1440"},
        {"a bar's leader first", Tab(720, Tab::Bar, TabLeader::Underline), "\\tlul\\tb720"},
        {"sorted by position", All({Tab(1440, Tab::Right), Tab(720), Tab(2160, Tab::Bar)}), "\\tx720\\tqr\\tx1440\\tb2160"},
        // All of them, whatever the delta sets.
        {"repeated with another change", Set(ParaInt::AlignType, 1), "\\qc\\tx720\\tqr\\tx1440",
         All({Tab(720), Tab(1440, Tab::Right), Set(ParaInt::AlignType, 1)})},
        {"repeated with no change", nullptr, "\\tx720", Tab(720)},
        {"after everything else",
         All({Tab(720), Set(ParaInt::LeadingType, 2), Set(ParaInt::AbsLeading, 240), Set(ParaInt::AlignType, 1),
              Set(ParaInt::LeftIndent, 360), Set(ParaBool::IsKeepWithNext, true)}),
         "\\keepn\\li360\\qc\\sl-240\\slmult0\\tx720"},
    });
    EXPECT_EQ(WriterReports(reports), 0u);
    // An invalid leader is reported and handled as a character leader.
    CheckAtts({{"leader 7 with '='", Tab(720, Tab::Left, TabLeader::Type(7), u'='), "\\tleq\\tx720"}});
    EXPECT_EQ(WriterReports(reports), 1u);
}

TEST_F(ParaAttsWriterTest, LengthsInAnotherUnit) {
    // 2880 units a inch: two units a twip, halves rounded up.
    m_root->SetUnit(CUnit(2880.0));
    // The fixture was already started in SetUp with the former unit, so it is started again after
    // the change.
    Start();
    // Halves go towards plus infinity, not away from zero: 721 / 2 = 360.5 becomes 361, but -721 /
    // 2 = -360.5 becomes -360. The exact spacing is 480 / 2 = 240 and is then written as -240.
    CheckAtts({
        {"left indent 721", Set(ParaInt::LeftIndent, 721), "\\li361"},
        {"first indent -721", Set(ParaInt::FirstIndent, -721), "\\fi-360"},
        {"exactly 480", All({Set(ParaInt::LeadingType, 2), Set(ParaInt::AbsLeading, 480)}), "\\sl-240\\slmult0"},
        {"a tab at 1441", Tab(1441), "\\tx721"},
    });
}

TEST_F(ParaAttsWriterTest, NeedsPard) {
    // One list object is shared by the cases, so "the same list level" has the very same level on
    // both sides.
    const Kernel::CPtr<CListAtts> numbered = ListOf(NumberLevel());
    struct PardCase {
        const char* name;
        Fill next;
        Fill current;
        bool expected;
    };
    // The method asks whether writing the next paragraph's attributes over the current ones would
    // be enough. Stops may be added freely only when there are none yet: going from 720 to 720 and
    // 1440 needs \pard although nothing is removed. The restart flag is enough by itself, even
    // outside a list. For the keep and break flags only the change from on to off counts.
    const PardCase cases[] = {
        {"both the default", c_nothing, c_nothing, false},
        {"other formatting", Set(ParaInt::LeftIndent, 720), Set(ParaInt::AlignType, 1), false},
        // 1. Tab stops that would have to be taken away.
        {"a tab stop taken away", c_nothing, Tab(720), true},
        {"another tab stop", Tab(1440), Tab(720), true},
        {"the same tab stops", Tab(720), Tab(720), false},
        {"a tab stop added to none", Tab(720), c_nothing, false},
        {"a tab stop added to one", All({Tab(720), Tab(1440)}), Tab(720), true},
        // 2. Another list level, or a restart.
        {"into a list", Lists(numbered), c_nothing, true},
        {"out of a list", c_nothing, Lists(numbered), true},
        {"the same list level", Lists(numbered), Lists(numbered), false},
        {"a restart", All({Lists(numbered), Set(ParaBool::IsRestartList, true)}), Lists(numbered), true},
        {"a restart outside a list", Set(ParaBool::IsRestartList, true), c_nothing, true},
        // 3. A keep or break flag that would have to be turned off.
        {"keep together ends", c_nothing, Set(ParaBool::IsKeepTogether, true), true},
        {"keep with next ends", c_nothing, Set(ParaBool::IsKeepWithNext, true), true},
        {"page break before ends", c_nothing, Set(ParaBool::IsPageBreakBefore, true), true},
        {"keep together goes on", Set(ParaBool::IsKeepTogether, true), Set(ParaBool::IsKeepTogether, true), false},
        {"keep together begins", Set(ParaBool::IsKeepTogether, true), c_nothing, false},
        {"page break before begins", Set(ParaBool::IsPageBreakBefore, true), c_nothing, false},
    };
    CParaAttsWriter writer(Out(), m_exporter);
    for (const PardCase& c : cases) {
        const Kernel::CValuePtr<CParaAtts> next = Atts(c.next);
        const Kernel::CValuePtr<CParaAtts> current = Atts(c.current);
        // The order of the arguments matters: the paragraph about to be written comes first, the
        // one in force second. Swapped, "keep together begins" and "keep together ends" would
        // trade results.
        EXPECT_EQ(writer.NeedsPard(next.get(), current.get()), c.expected) << c.name;
    }
    // The question must have no effect on the output, since the caller still has to decide whether
    // \pard goes first.
    EXPECT_EQ(Take(), "") << "NeedsPard writes nothing";
}

TEST_F(ParaAttsWriterTest, ParagraphStyle) {
    // The style number comes from the delta alone; the paragraph set is not passed on. An unknown
    // name gives \s-1, and a delta without a style writes nothing. The unknown name is kept out of
    // the paragraph set by c_nothing.
    Check(
        {
            {"the default paragraph style", Set(ParaString::Style, m_root->GetStyleSheet()->GetDefaultParaName()), "\\s0"},
            {"a style not in the table", Set(ParaString::Style, CString(u"Nope")), "\\s-1", c_nothing},
            {"no style", Set(ParaInt::LeftIndent, 720), ""},
        },
        [](CParaAttsWriter& w, const CParaAttsDelta* d, const CParaAtts*, const Case&) { w.WriteStyle(d); });
}

TEST_F(ParaAttsWriterTest, ListGroups) {
    const Kernel::CPtr<CGlyphAttsDelta> bold = CGlyphAttsDelta::Make();
    bold->Add(GlyphBool::IsBold, true);
    // A height of 240 units is 12 points at 1440 units an inch, and \pnfs counts half points,
    // hence the \pnfs24 expected below.
    bold->Add(GlyphInt::Height, 240);
    // Level 0 is a bullet and level 1 a number, so the output tells which one was taken:
    // IndentLevel 1 must give \pnlvlbody and not \pnlvlblt.
    Kernel::CPtr<CListAtts> levels(new CListAtts(BulletLevel().get()));
    levels->SetAt(1, NumberLevel().get());

    // x = left indent + first indent is where the first line starts; \pnindent is the distance
    // from x to the tab stop after it.
    CheckList({
        // The list tab stop: 720 + 360 = 1080, from x = 360: 720.
        {"a number in parentheses, hanging",
         All({Lists(ListOf(NumberLevel(NumberFormat::Decimal, 360))), Set(ParaInt::LeftIndent, 720), Set(ParaInt::FirstIndent, -360)}),
         "\r\n{\\*\\pn\\pnlvlbody\\pnindent720\\pnhang\\pnstart1\r\n{\\pntxtb(}\\pndec\r\n{\\pntxta)}}", nullptr, 1},
        {"start 0 is written",
         All({Lists(ListOf(NumberLevel(NumberFormat::Decimal, 360))), Set(ParaInt::LeftIndent, 720), Set(ParaInt::FirstIndent, -360)}),
         "\r\n{\\*\\pn\\pnlvlbody\\pnindent720\\pnhang\\pnstart0\r\n{\\pntxtb(}\\pndec\r\n{\\pntxta)}}", nullptr, 0},
        {"no start",
         All({Lists(ListOf(NumberLevel(NumberFormat::Decimal, 360))), Set(ParaInt::LeftIndent, 720), Set(ParaInt::FirstIndent, -360)}),
         "\r\n{\\*\\pn\\pnlvlbody\\pnindent720\\pnhang\r\n{\\pntxtb(}\\pndec\r\n{\\pntxta)}}", nullptr, -1},
        // The default tab stops: from x = 0 the next multiple of 720.
        {"a bullet", Lists(ListOf(BulletLevel())), "\r\n{\\*\\pn\\pnlvlblt\\pnindent720\r\n{\\pntxtb\\bullet}}"},
        // From x = 100 the default stop at 720: 620.
        {"the default tab stop from 100", All({Lists(ListOf(BulletLevel())), Set(ParaInt::LeftIndent, 100)}),
         "\r\n{\\*\\pn\\pnlvlblt\\pnindent620\r\n{\\pntxtb\\bullet}}"},
        // A ruler tab stop at 500, from x = 100: 400.
        {"a ruler tab stop", All({Lists(ListOf(BulletLevel())), Set(ParaInt::LeftIndent, 100), Tab(500)}),
         "\r\n{\\*\\pn\\pnlvlblt\\pnindent400\r\n{\\pntxtb\\bullet}}"},
        // The list tab stop 100 + 300 = 400 comes before the ruler's: 300.
        {"the list tab stop before the ruler's",
         All({Lists(ListOf(BulletLevel(300))), Set(ParaInt::LeftIndent, 100), Tab(500)}),
         "\r\n{\\*\\pn\\pnlvlblt\\pnindent300\r\n{\\pntxtb\\bullet}}"},
        // A bar tab stop is no stop for text.
        {"a bar tab stop does not count", All({Lists(ListOf(BulletLevel())), Set(ParaInt::LeftIndent, 100), Tab(500, Tab::Bar)}),
         "\r\n{\\*\\pn\\pnlvlblt\\pnindent620\r\n{\\pntxtb\\bullet}}"},
        // The number's own formatting after the level kind.
        {"the number's formatting", Lists(ListOf(BulletLevel(0, bold.get()))),
         "\r\n{\\*\\pn\\pnlvlblt\\pnfs24\\pnb\\pnindent720\r\n{\\pntxtb\\bullet}}"},
        {"a level of type None", Lists(ListOf(Kernel::CPtr<CListAtt>(new CListAtt(ParaList::None)))),
         "\r\n{\\*\\pn\\pnlvlcont\\pnindent720}"},
        {"the paragraph's indent level", All({Lists(levels), Set(ParaInt::IndentLevel, 1)}),
         "\r\n{\\*\\pn\\pnlvlbody\\pnindent720\r\n{\\pntxtb(}\\pndec\r\n{\\pntxta)}}"},
        {"the delta sets no list", Set(ParaInt::LeftIndent, 720), "", All({Lists(ListOf(BulletLevel())), Set(ParaInt::LeftIndent, 720)})},
    });
}

TEST_F(ParaAttsWriterTest, NumberFormats) {
    // The matching keyword, \pndec for the rest.
    const auto level = [](NumberFormat::Type format) {
        // The first line starts at 720 - 720 = 0 and the next stop is at 720, so every format gets
        // the same \pnindent720 and \pnhang. No start is given, so \pnstart is absent.
        return All({Lists(ListOf(NumberLevel(format))), Set(ParaInt::LeftIndent, 720), Set(ParaInt::FirstIndent, -720)});
    };
    // Builds the whole expected group around the keyword, the only part that differs between the
    // formats.
    const auto group = [](const char* keyword) {
        return "\r\n{\\*\\pn\\pnlvlbody\\pnindent720\\pnhang\r\n{\\pntxtb(}\\" + std::string(keyword) + "\r\n{\\pntxta)}}";
    };
    // Decimal0 and Footnote have no keyword of their own in this mapping and come out as \pndec,
    // so the leading zero is not carried over.
    CheckList({
        {"decimal", level(NumberFormat::Decimal), group("pndec")},
        {"upper-case Roman", level(NumberFormat::RomanUpper), group("pnucrm")},
        {"lower-case Roman", level(NumberFormat::RomanLower), group("pnlcrm")},
        {"upper-case letters", level(NumberFormat::AlphaUpper), group("pnucltr")},
        {"lower-case letters", level(NumberFormat::AlphaLower), group("pnlcltr")},
        {"decimal with a zero", level(NumberFormat::Decimal0), group("pndec")},
        {"footnote", level(NumberFormat::Footnote), group("pndec")},
    });
}

TEST_F(ParaAttsWriterTest, WriteIsTheAttributesThenTheList) {
    // The tab stops end the attributes, and the \pn group follows them. The first line starts at
    // 720 - 720 = 0, and the stop at 720 comes before the ruler's at 1440, so \pnindent is 720.
    // The start number 3 passes through Write to the list group.
    Check({{"indents and a bullet",
            All({Lists(ListOf(BulletLevel())), Set(ParaInt::LeftIndent, 720), Set(ParaInt::FirstIndent, -720), Tab(1440)}),
            "\\fi-720\\li720\\tx1440\r\n{\\*\\pn\\pnlvlblt\\pnindent720\\pnhang\\pnstart3\r\n{\\pntxtb\\bullet}}", nullptr, 3}},
          [this](CParaAttsWriter& w, const CParaAttsDelta* d, const CParaAtts* p, const Case& c) { w.Write(d, p, PlainAtts(), c.start); });
}

} // namespace
