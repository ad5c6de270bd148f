/*
 * Checks character and paragraph attribute sets that belong to a style sheet: what an archive
 * gives back, and which set applies to text typed after them. A set is built mutable from a fresh
 * delta, given its values and its sheet, and then exchanged for the pool's immutable instance, so
 * most checks can compare addresses instead of contents. The archive tests write sets or ranges to
 * bytes and read them back in the same order. The following-style tests use a small sheet of
 * linked styles and compare a set with what GetFollowingAtts makes of it.
 */
#include "AttributeSetTestUtil.h"
#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsRange.h"
#include "attributes/ParaAtts.h"
#include "attributes/SharedPool.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "model/Factory.h"
#include "support/ArchiveBytes.h"
#include "support/RecordingAssertHandler.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantri;
using Platform::RecordingAssertHandler;

class SharedAttsWithStyleSheetTest : public SetTest::SetFixture {
protected:
    // The sheet and the paragraph style name have to be set before GetShared, since the instance
    // it returns is immutable. The mutable set is released on return, and equal arguments lead to
    // the same shared instance.
    static Kernel::CValuePtr<CGlyphAtts> Run(const CStyleSheet* sheet, int height, const CString& paraStyle) {
        const Kernel::CPtr<CGlyphAtts> atts = new CGlyphAtts(CGlyphAttsDelta::Make());
        atts->Set(GlyphInt::Height, height);
        atts->Set(GlyphString::Style, u"Default Paragraph Font");
        atts->SetStyleSheet(sheet);
        atts->SetParaStyleName(paraStyle);
        return atts->GetShared();
    }
};

TEST_F(SharedAttsWithStyleSheetTest, RunsSharingAStyleSheetReadBackWithOneStyleSheet) {
    // A sheet without styles reports every resolution; that is not what is tested here.
    const RecordingAssertHandler reports;
    const Kernel::CPtr<CStyleSheet> sheet = new CStyleSheet(nullptr);
    std::vector<Kernel::CValuePtr<CGlyphAtts>> runs;
    // The heights run 200, 220, 240 and then repeat, the first three under Normal and the last
    // three under Body. Runs 0 and 3 thus differ in nothing but the paragraph style name.
    for (int i = 0; i < 6; ++i)
        runs.push_back(Run(sheet.get(), 200 + 20 * (i % 3), i < 3 ? u"Normal" : u"Body"));
    Kernel::CValuePtr<CParaAtts> para;
    {
        const Kernel::CPtr<CParaAtts> made = new CParaAtts(CParaAttsDelta::Make());
        made->Set(ParaInt::LeftIndent, 720);
        made->SetStyleSheet(sheet.get());
        para = made->GetShared();
    }
    const auto bytes = TestSupport::Store([&](CArchive& ar) {
        for (auto& run : runs)
            CGlyphAtts::SerializeWithContext(ar, run);
        CParaAtts::SerializeWithContext(ar, para);
    });

    std::vector<Kernel::CValuePtr<CGlyphAtts>> read(runs.size());
    Kernel::CValuePtr<CParaAtts> readPara;
    Kernel::CPtr<const CStyleSheet> readSheet;
    TestSupport::Load(bytes, [&](CArchive& ar) {
        for (auto& run : read)
            CGlyphAtts::SerializeWithContext(ar, run);
        CParaAtts::SerializeWithContext(ar, readPara);
        // A set does not keep its sheet alive, so a counted reference is taken here, while the
        // archive is still open. Without it GetStyleSheet could give null by the time the checks
        // run.
        readSheet = read[0]->GetStyleSheet();
    });
    ASSERT_NE(readSheet.get(), nullptr);
    EXPECT_NE(readSheet.get(), sheet.get());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(read[i]->GetStyleSheet(), readSheet.get());
        EXPECT_EQ(read[i]->GetParaStyleName(), runs[i]->GetParaStyleName());
        EXPECT_TRUE(*read[i]->GetDelta() == *runs[i]->GetDelta());
        EXPECT_EQ(read[i].get(), read[i % 3 + (i < 3 ? 0 : 3)].get());
    }
    // A set that was read is already the pool's own instance, so sharing it again returns the same
    // address.
    EXPECT_EQ(read[0].get(), read[0]->GetShared().get());
    EXPECT_NE(read[0].get(), read[3].get());
    EXPECT_EQ(readPara->GetStyleSheet(), readSheet.get());
    EXPECT_TRUE(readPara->IsImmutable());
    EXPECT_EQ(readPara->Get(ParaInt::LeftIndent), 720);
}

TEST_F(SharedAttsWithStyleSheetTest, RangesReadBackTheirReferenceAndVaryingTypes) {
    const RecordingAssertHandler reports;
    const Kernel::CPtr<CStyleSheet> sheet = new CStyleSheet(nullptr);
    const Kernel::CPtr<CGlyphAttsRange> range = new CGlyphAttsRange(Run(sheet.get(), 240, u"Normal").get(), CGlyphAttsDelta::Make());
    // The two runs differ in height alone, so Height becomes the one varying type while the
    // reference keeps 240. That is why Get gives 240 below and Contains is true for Height but
    // false for Weight.
    range->AddDifferences(*Run(sheet.get(), 280, u"Normal"));
    const Kernel::CPtr<CGlyphAttsRange> empty = new CGlyphAttsRange(CGlyphAttsDelta::Make());
    const auto bytes = TestSupport::Store([&](CArchive& ar) {
        ar.WriteObject(range.get());
        ar.WriteObject(empty.get());
    });
    Kernel::CPtr<CGlyphAttsRange> read;
    Kernel::CPtr<CGlyphAttsRange> readEmpty;
    Kernel::CPtr<const CStyleSheet> readSheet;
    TestSupport::Load(bytes, [&](CArchive& ar) {
        read = static_cast<CGlyphAttsRange*>(ar.ReadObject(RuntimeClassOf<CGlyphAttsRange>()));
        readEmpty = static_cast<CGlyphAttsRange*>(ar.ReadObject(RuntimeClassOf<CGlyphAttsRange>()));
        readSheet = read->GetReference()->GetStyleSheet();
    });
    EXPECT_EQ(read->Get(GlyphInt::Height), 240);
    EXPECT_TRUE(read->Contains(GlyphInt::Height));
    EXPECT_FALSE(read->Contains(GlyphInt::Weight));
    EXPECT_EQ(read->GetParaStyleName(), CString(u"Normal"));
    EXPECT_EQ(readEmpty->GetReference(), nullptr);
    EXPECT_TRUE(readEmpty->GetDelta()->empty());
}

// A sheet with a placeholder style based on Emphasis, and Normal followed by Body.
Kernel::CPtr<CStyleSheet> SheetWithFollowers(bool placeholderHasBase) {
    const Kernel::CPtr<CStyleSheet> sheet = new CStyleSheet(nullptr);
    CFactory* factory = CFactory::GetDefault();
    // The default and placeholder names are taken from the sheet itself, so the styles added here
    // are the ones it looks up under those names. Body names itself as its following style, which
    // lets a paragraph carry on unchanged.
    const struct {
        CString name;
        CString base;
        CString following;
        bool para;
    } styles[] = {
        {sheet->GetDefaultGlyphName(), u"", u"", false},
        {u"Emphasis", u"", u"", false},
        {sheet->GetPlaceholderName(), placeholderHasBase ? u"Emphasis" : u"", u"", false},
        {u"Normal", u"", u"Body", true},
        {u"Body", u"", u"Body", true},
    };
    for (const auto& style : styles) {
        const Kernel::CPtr<CStyle> made = factory->NewStyle(style.name, style.base, style.para);
        if (style.para)
            made->SetFollowingName(style.following);
        sheet->Add(made.get());
    }
    return sheet;
}

TEST_F(SharedAttsWithStyleSheetTest, TextTypedAfterAPlaceholderTakesTheStyleItIsBasedOn) {
    const RecordingAssertHandler reports;
    for (const auto& [hasBase, expected] : {std::pair{true, CString(u"Emphasis")}, std::pair{false, CString()}}) {
        const Kernel::CPtr<CStyleSheet> sheet = SheetWithFollowers(hasBase);
        const CString placeholder = sheet->GetPlaceholderName();
        const auto atts = Run(sheet.get(), 240, u"Normal");
        // A run that is not on the placeholder style has nothing to change, so the very same
        // instance comes back.
        EXPECT_EQ(atts->GetFollowingAtts().get(), atts.get());
        EXPECT_TRUE(atts->FollowsItself());
        const Kernel::CPtr<CGlyphAtts> copy = atts->GetMutable();
        copy->Set(GlyphString::Style, placeholder);
        const auto onPlaceholder = copy->GetShared();
        EXPECT_FALSE(onPlaceholder->FollowsItself());
        const auto following = onPlaceholder->GetFollowingAtts();
        // With a base, the text takes Emphasis; without one it falls back to the sheet's default
        // character style, and the expected value of that pair is not used. The height of 240 is
        // kept in both cases.
        EXPECT_EQ(following->Get(GlyphString::Style), hasBase ? expected : sheet->GetDefaultGlyphName());
        EXPECT_EQ(following->Get(GlyphInt::Height), 240);
    }
}

TEST_F(SharedAttsWithStyleSheetTest, ANewParagraphTakesTheFollowingStyleWithoutRestartOrDropCap) {
    const RecordingAssertHandler reports;
    const Kernel::CPtr<CStyleSheet> sheet = SheetWithFollowers(true);
    auto para = [&](const CString& style, bool restart, int dropCap) {
        const Kernel::CPtr<CParaAtts> made = new CParaAtts(CParaAttsDelta::Make());
        made->Set(ParaString::Style, style);
        // The restart flag and drop cap go into the delta only when asked for, so the plain sets
        // stay free of them and can be compared by address.
        if (restart)
            made->Set(ParaBool::IsRestartList, true);
        if (dropCap != 0)
            made->Set(ParaInt::DropCapType, dropCap);
        made->SetStyleSheet(sheet.get());
        return made->GetShared();
    };
    const auto normal = para(u"Normal", false, 0);
    EXPECT_EQ(normal->GetFollowingAtts()->Get(ParaString::Style), CString(u"Body"));
    const auto body = para(u"Body", false, 0);
    EXPECT_EQ(body->GetFollowingAtts().get(), body.get());
    // Body follows itself, but the restart flag has to go, so this is a different set from the one
    // it came from, and it is shared again before being returned.
    const auto restarted = para(u"Body", true, 0)->GetFollowingAtts();
    EXPECT_FALSE(restarted->Get(ParaBool::IsRestartList));
    EXPECT_TRUE(restarted->IsImmutable());
    const auto dropped = para(u"Body", false, 1)->GetFollowingAtts();
    // The drop cap type is taken out of the delta altogether rather than stored as zero, hence
    // Contains and not Get.
    EXPECT_FALSE(dropped->GetDelta()->Contains(ParaInt::DropCapType));
    EXPECT_EQ(dropped->Get(ParaString::Style), CString(u"Body"));
}

} // namespace
