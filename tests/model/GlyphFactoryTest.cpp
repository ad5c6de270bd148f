// The glyph factory: one glyph per character, glyph index and break kind, its code-page lookups,
// the makers a host overrides, many threads asking at once, and the process-wide instance.
#include "GlyphTestUtil.h"

#include "base/CodePages.h"
#include "model/Factory.h"
#include "model/Reports.h"
#include "model/glyphs/GlyphBreak.h"
#include "model/glyphs/GlyphChar.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphGlyphIndex.h"
#include "support/RandomSeed.h"
#include "support/RecordingAssertHandler.h"

#include <map>
#include <random>
#include <set>
#include <thread>

using namespace GlyphTest;
using Platform::RecordingAssertHandler;

namespace {

using namespace Vantri;

class GlyphFactoryTest : public GlyphFixture {
protected:
    // The test framework builds a new fixture for each test, so every test starts with a factory
    // that has handed out nothing, apart from the process-wide instance.
    CGlyphFactory m_factory;
};

// A character always leads to the same object, which lets other code compare glyphs by pointer.
// The line feed is the exception tested next.
TEST_F(GlyphFactoryTest, OneGlyphPerCharacter) {
    // 0x00FE and 0x00FF lie on either side of the border between the table filled in advance and
    // the glyphs made on demand. The last two are a noncharacter and a lone surrogate, which are
    // kept like any other key.
    for (const WCHAR c : {u'A', u'\0', WCHAR(0x00FE), WCHAR(0x00FF), WCHAR(0x4E00), WCHAR(0xFFFF), WCHAR(0xD800)}) {
        CGlyph* glyph = m_factory.GetChar(c);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(m_factory.GetChar(c), glyph) << unsigned(c);
        EXPECT_EQ(glyph->GetUnicode(), c);
        // The pointer is not owned here; the factory's own reference keeps the glyph alive.
        EXPECT_GE(glyph->GetRefCount(), 1);
    }
    EXPECT_NE(dynamic_cast<CGlyphTab*>(m_factory.GetChar(u'\t')), nullptr);
    const CGlyph& a = *m_factory.GetChar(u'a');
    // Compares the exact class, where a dynamic_cast would also accept a derived one.
    EXPECT_EQ(typeid(a), typeid(CGlyphChar));
}

// Paragraph ends carry their own attributes, so they cannot be shared like characters, and each
// request makes a new one.
TEST_F(GlyphFactoryTest, ALineFeedIsANewParagraphEndEveryTime) {
    // The factory keeps no reference to a paragraph end, so the caller must take ownership at once
    // or the glyph leaks.
    const Kernel::CPtr<CGlyph> first = m_factory.GetChar(u'\n');
    const Kernel::CPtr<CGlyph> second = m_factory.GetChar(u'\n');
    EXPECT_NE(first.get(), second.get());
    ASSERT_NE(dynamic_cast<CGlyphEop*>(first.get()), nullptr);
    EXPECT_FALSE(static_cast<CGlyphEop*>(first.get())->GetAtts());
    // The single reference is the one held by the pointer above, which shows that the factory kept
    // none.
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_FALSE(first->IsVantriEnd());
    const Kernel::CPtr<CGlyph> eos = m_factory.NewEos(nullptr);
    EXPECT_TRUE(eos->IsVantriEnd());
    EXPECT_EQ(eos->GetRefCount(), 1);
}

TEST_F(GlyphFactoryTest, GlyphIndexesAndBreaks) {
    // A character other than 0 takes precedence and the index is ignored; only with character 0 is
    // a glyph made for the index itself.
    EXPECT_EQ(m_factory.GetGlyphIndex(36, u'x'), m_factory.GetChar(u'x'));
    CGlyph* index = m_factory.GetGlyphIndex(36, 0);
    EXPECT_EQ(m_factory.GetGlyphIndex(36, 0), index);
    EXPECT_EQ(index->AsGlyphIndex()->GetGlyphIndex(), 36);
    // The low 16 bits are the key and the index, whichever call comes first.
    EXPECT_EQ(m_factory.GetGlyphIndex(65536 + 36, 0), index);
    // A second factory that knows no index yet lets the large value come first. 65536 + 36 must be
    // cut to 36 before it is stored, or the later request for 36 would make a second glyph.
    CGlyphFactory other;
    CGlyph* wide = other.GetGlyphIndex(65536 + 36, 0);
    EXPECT_EQ(wide->AsGlyphIndex()->GetGlyphIndex(), 36);
    EXPECT_EQ(other.GetGlyphIndex(36, 0), wide);

    CGlyph* page = m_factory.GetBreak(Break::Page);
    EXPECT_EQ(m_factory.GetBreak(Break::Page), page);
    EXPECT_EQ(page->GetBreakType(), Break::Page);
    EXPECT_NE(m_factory.GetBreak(Break::Line), page);
}

// A byte is first converted through the code page of its character set, and the result is then
// looked up like any other character, so both routes end at the same glyph.
TEST_F(GlyphFactoryTest, BytesInTheCodePagesOfCharacterSets) {
    struct Case {
        BYTE byte;
        int charSet;
        WCHAR c;
    };
    // In the symbol set, number 2, bytes move into the private range: 0x41 becomes 0xF000 + 0x41 =
    // 0xF041. The set 204 is Cyrillic, where 0xC6 is 0x0416.
    const Case cases[] = {
        {0x80, 0, 0x20AC}, {0x41, 2, 0xF041}, {0xE9, 0, 0x00E9}, {0xC6, 204, 0x0416}, {0x41, 128, 0x0041},
        // A lead byte does not convert on its own.
        {0x82, 128, 0xFFFD},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_factory.GetCharCharSet(char(c.byte), c.charSet), m_factory.GetChar(c.c)) << int(c.byte) << " " << c.charSet;
    EXPECT_EQ(m_factory.GetCharCodePage(char(0xC6), 1251), m_factory.GetChar(0x0416));
    // An unknown code page gives the replacement character rather than a null glyph.
    EXPECT_EQ(m_factory.GetCharCodePage('a', 12345), m_factory.GetChar(0xFFFD));
    const ScopedAnsiCodePage cyrillic(1251);
    // Character set 1 is the default one and follows the current ANSI code page, here 1251.
    EXPECT_EQ(m_factory.GetCharCharSet(char(0xC6), 1), m_factory.GetChar(0x0416));
}

// Counts what the makers are asked for, and calls back into the factory while making.
class CCountingFactory : public CGlyphFactory {
public:
    std::vector<WCHAR> m_chars;
    std::vector<Break::Type> m_breaks;

protected:
    CGlyph* NewChar(WCHAR c) override {
        // Recorded before the nested call, so the list shows the order in which the makers were
        // entered.
        m_chars.push_back(c);
        // The factory must be able to answer while it is making a glyph, so it cannot hold a plain
        // lock across the call. The z is in the table already, so this does not lead back into
        // NewChar.
        GetChar(u'z');
        return CGlyphFactory::NewChar(c);
    }
    CGlyph* NewBreak(Break::Type kind) override {
        m_breaks.push_back(kind);
        // Ends the recursion: making any other kind asks for a line break, and making the line
        // break asks for nothing more.
        if (kind != Break::Line)
            GetBreak(Break::Line);
        return CGlyphFactory::NewBreak(kind);
    }
};

// Characters up to 0x00FE are ready once the factory is built and do not reach the override. From
// 0x00FF on, the maker is called for the first request of each key only.
TEST_F(GlyphFactoryTest, AnOverriddenMakerSeesOnlyWhatTheTableDoesNotHold) {
    CCountingFactory factory;
    // The table is filled while the base class is being constructed, when virtual calls do not yet
    // reach a derived class.
    EXPECT_TRUE(factory.m_chars.empty());
    factory.GetChar(u'a');
    factory.GetChar(0x00FE);
    EXPECT_TRUE(factory.m_chars.empty());
    factory.GetChar(0x00FF);
    factory.GetChar(0x00FF);
    factory.GetChar(0x4E00);
    EXPECT_EQ(factory.m_chars, (std::vector<WCHAR>{0x00FF, 0x4E00}));
    factory.GetBreak(Break::Page);
    factory.GetBreak(Break::Page);
    // The nested request for a line break comes after the page break was noted. The second request
    // for a page break finds the glyph and calls no maker.
    EXPECT_EQ(factory.m_breaks, (std::vector<Break::Type>{Break::Page, Break::Line}));
}

// Each thread notes the pointer it got for each key and checks it against its own earlier answers.
// After the join the notes are merged, which finds two threads that were given different glyphs
// for one key.
TEST_F(GlyphFactoryTest, ThreadsAskingAtOnceGetOnePointerPerKey) {
    // The seed is shown with any failure, so that the same sequence of keys can be asked for
    // again.
    const unsigned seed = TestSupport::RandomSeed(20261228);
    SCOPED_TRACE(TestSupport::SeedTrace(seed));
    CGlyphFactory factory;
    constexpr int c_threads = 8;
    constexpr int c_rounds = 4000;
    using Seen = std::map<std::pair<int, int>, CGlyph*>;
    // One map per thread, so that noting results needs no lock that would space out the calls
    // under test.
    std::vector<Seen> seen(c_threads);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < c_threads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread gets its own sequence, so the same keys are asked for in different
            // orders.
            std::mt19937 random(seed + unsigned(t));
            std::uniform_int_distribution<int> kind(0, 3);
            // Some 3000 keys against about 8000 requests of this kind from all threads together
            // make repeats and simultaneous first requests likely.
            std::uniform_int_distribution<int> wide(0x00FF, 0x00FF + 3000);
            std::uniform_int_distribution<int> latin(0, 0xFE);
            std::uniform_int_distribution<int> index(0, 2000);
            std::uniform_int_distribution<int> breakKind(0, 5);
            for (int i = 0; i < c_rounds; ++i) {
                const int k = kind(random);
                int key = 0;
                CGlyph* glyph = nullptr;
                int answered = 0;
                switch (k) {
                case 0:
                    // The table, the line feed (a new paragraph end each time) left out.
                    key = latin(random);
                    key = key == 0x0A ? 0x0B : key;
                    glyph = factory.GetChar(WCHAR(key));
                    answered = glyph->GetUnicode();
                    break;
                case 1:
                    key = wide(random);
                    glyph = factory.GetChar(WCHAR(key));
                    answered = glyph->GetUnicode();
                    break;
                case 2:
                    key = index(random);
                    glyph = factory.GetGlyphIndex(key, 0);
                    answered = glyph->AsGlyphIndex()->GetGlyphIndex();
                    break;
                default:
                    key = breakKind(random);
                    glyph = factory.GetBreak(Break::Type(key));
                    answered = glyph->GetBreakType();
                    break;
                }
                // Catches a glyph filed under the wrong key, which comparing pointers alone would
                // miss.
                if (answered != key)
                    ++wrong;
                // Table and wide characters are noted under the same kind, since both are
                // characters; their ranges, up to 0xFE and from 0xFF, do not overlap. Glyph
                // indexes and breaks need separate kinds because their numbers would collide with
                // these.
                const auto [it, inserted] = seen[std::size_t(t)].try_emplace({k == 0 ? 1 : k, key}, glyph);
                if (!inserted && it->second != glyph)
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    Seen all;
    for (const Seen& one : seen) {
        for (const auto& [key, glyph] : one) {
            // The first thread with a given key supplies the pointer that the others are compared
            // with.
            const auto [it, inserted] = all.try_emplace(key, glyph);
            EXPECT_EQ(it->second, glyph) << key.first << " " << key.second;
        }
    }
}

// Two things are raced here: creating the instance, if it does not exist yet, and making the glyph
// for 0x4E01, which lies outside the table.
TEST_F(GlyphFactoryTest, ThreadsAskingForTheInstanceAtOnceGetOne) {
    constexpr int c_threads = 8;
    std::vector<CGlyph*> glyphs(c_threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < c_threads; ++t)
        threads.emplace_back([t, &glyphs] { glyphs[std::size_t(t)] = CGlyphFactory::GetInstance()->GetChar(0x4E01); });
    for (std::thread& thread : threads)
        thread.join();
    for (CGlyph* glyph : glyphs)
        EXPECT_EQ(glyph, CGlyphFactory::GetInstance()->GetChar(0x4E01));
}

TEST_F(GlyphFactoryTest, TheEngineFactoryMakesANewGlyphFactory) {
    const std::unique_ptr<CGlyphFactory> made = CFactory::GetDefault()->NewGlyphFactory(nullptr);
    ASSERT_NE(made, nullptr);
    // The new factory belongs to the caller and is not installed as the process-wide one.
    EXPECT_NE(made.get(), CGlyphFactory::GetInstance());
    EXPECT_EQ(made->GetChar(u'a')->GetUnicode(), u'a');
}

// Glyphs already handed out are compared by pointer, so a second factory would give different
// objects for the same characters. The replacement is therefore refused with a report and the old
// instance stays.
TEST_F(GlyphFactoryTest, TheInstanceIsNotReplacedOnceItHandedOutGlyphs) {
    CGlyphFactory* instance = CGlyphFactory::GetInstance();
    EXPECT_TRUE(CGlyphFactory::HasInstance());
    // Makes sure a glyph has been handed out even when this test runs alone.
    instance->GetChar(u'a');
    ASSERT_TRUE(instance->HasHandedOut());
    RecordingAssertHandler reports;
    CGlyphFactory::SetInstance(std::make_unique<CGlyphFactory>());
    EXPECT_TRUE(reports.HasReport(c_glyphFactoryHandedOut));
    EXPECT_EQ(CGlyphFactory::GetInstance(), instance);
    // The installed instance given again stays, and is not deleted.
    reports.Clear();
    // For a moment two owners hold the same object. SetInstance must notice this and let go of the
    // pointer it was given, or the instance would be destroyed while still installed.
    CGlyphFactory::SetInstance(std::unique_ptr<CGlyphFactory>(instance));
    EXPECT_EQ(reports.GetCount(), 0u);
    EXPECT_EQ(CGlyphFactory::GetInstance(), instance);
    // Uses the instance once more, to show that it is still alive.
    EXPECT_EQ(instance->GetChar(u'a')->GetUnicode(), u'a');
}

// Counts the instances alive.
class CTrackedFactory : public CGlyphFactory {
public:
    // The count rises and falls with the objects, so it shows both a replaced factory that was not
    // deleted and one that was deleted too early.
    CTrackedFactory() { ++s_alive; }
    ~CTrackedFactory() override { --s_alive; }
    static inline int s_alive = 0;
};

// Runs in a process of its own, where no glyph was handed out yet.
TEST(GlyphFactoryDeathTest, ANewInstanceReplacesAnUnusedOne) {
    // In this style the child runs the test program anew, so it does not inherit an instance that
    // earlier tests created in the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failures inside the child would not reach the parent as assertions, so the results are
    // gathered in ok and passed on as the exit code. Each new factory is built before the old one
    // is deleted, so comparing with first cannot be fooled by a reused address. Installing null
    // removes the instance and deletes it.
    EXPECT_EXIT(
        {
            bool ok = !CGlyphFactory::HasInstance();
            CGlyphFactory::SetInstance(std::make_unique<CTrackedFactory>());
            CGlyphFactory* first = CGlyphFactory::GetInstance();
            ok = ok && CTrackedFactory::s_alive == 1 && CGlyphFactory::HasInstance();
            CGlyphFactory::SetInstance(std::make_unique<CTrackedFactory>());
            ok = ok && CTrackedFactory::s_alive == 1 && CGlyphFactory::GetInstance() != first;
            CGlyphFactory::SetInstance(nullptr);
            ok = ok && CTrackedFactory::s_alive == 0 && !CGlyphFactory::HasInstance();
            // Without an installed one, a default factory is made on first use.
            ok = ok && CGlyphFactory::GetInstance() != nullptr && CGlyphFactory::HasInstance();
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
