// Font metrics and their cache, against what the measuring layer answers for the same fonts and
// against the fixture fonts' source (tests/data/fonts/make_fixtures.py).
#include "../platform/FontTestUtil.h"
#include "attributes/Reports.h"

#include "attributes/OsFontMetrics.h"
#include "attributes/OsFontMetricsManager.h"
#include "base/Fonts.h"
#include "common/TrueTypeUnicodeCMap.h"
#include "support/RecordingAssertHandler.h"
#include "win/FixedFontBackend.h"
#include "win/FontBackend.h"
#include "win/FreeTypeBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Vantri {
using Platform::CharGlyph;
using Platform::FaceFormat;
using Platform::FaceMetrics;
using Platform::FaceNames;
using Platform::FixedFaceParams;
using Platform::FixedFontBackend;
using Platform::FontBackend;
using Platform::FontFace;
using Platform::FreeTypeBackend;
using Platform::GGI_MARK_NONEXISTING_GLYPHS;
using Platform::GetGlyphIndicesW;
using Platform::GlyphBounds;
using Platform::GlyphKernPair;
using Platform::InstalledFace;
using Platform::ScopedFontBackend;
} // namespace Vantri

using namespace Vantri;
using namespace FontTest;
using Platform::RecordingAssertHandler;

namespace {

const std::string kConfig = VANTRI_TEST_DATA "/fonts.conf";

using MetricsPtr = Kernel::CValuePtr<COsFontMetrics>;

// Counts the glyphs the measuring layer loads, so a test can see what was measured again.
class CountingFace final : public FontFace {
public:
    // The counter belongs to the backend and is held by reference, so a face must not measure
    // anything once that backend is gone.
    CountingFace(std::shared_ptr<const FontFace> inner, std::atomic<int>& loads)
        : m_inner(std::move(inner)), m_loads(loads) {}

    FaceFormat Format() const override { return m_inner->Format(); }
    bool IsSymbol() const override { return m_inner->IsSymbol(); }
    const FaceMetrics& Metrics() const override { return m_inner->Metrics(); }
    const FaceNames& Names() const override { return m_inner->Names(); }
    UINT GlyphCount() const override { return m_inner->GlyphCount(); }
    const std::vector<CharGlyph>& CharMap() const override { return m_inner->CharMap(); }
    std::optional<GlyphBounds> Glyph(UINT glyph, double slant) const override {
        // The method is const, but the counter is reached through a reference and may still
        // change. It is the only call counted; the others just pass on, so reading metrics or
        // tables does not disturb the count.
        ++m_loads;
        return m_inner->Glyph(glyph, slant);
    }
    const std::vector<GlyphKernPair>& KernPairs() const override { return m_inner->KernPairs(); }
    std::optional<DWORD> TableLength(DWORD tag) const override { return m_inner->TableLength(tag); }
    bool ReadTable(DWORD tag, DWORD offset, BYTE* out, DWORD count) const override {
        return m_inner->ReadTable(tag, offset, out, count);
    }

private:
    std::shared_ptr<const FontFace> m_inner;
    std::atomic<int>& m_loads;
};

// Wraps another backend so that each face it matches counts its glyph loads in one shared total.
class CountingBackend final : public FontBackend {
public:
    explicit CountingBackend(std::shared_ptr<FontBackend> inner) : m_inner(std::move(inner)) {}

    std::shared_ptr<const FontFace> Match(const LOGFONTW& lf) override {
        std::shared_ptr<const FontFace> face = m_inner->Match(lf);
        // The inner match runs before the lock is taken; the lock protects only the map of
        // wrappers.
        std::lock_guard<std::mutex> guard(m_lock);
        // One wrapper per inner face, so matching the same face again gives the same object. The
        // raw pointer works as a key because the wrapper holds the face and keeps its address from
        // being reused.
        auto& wrapped = m_faces[face.get()];
        if (!wrapped)
            wrapped = std::make_shared<CountingFace>(face, loads);
        return wrapped;
    }
    std::vector<InstalledFace> InstalledFaces() override { return m_inner->InstalledFaces(); }

    // Declared before the map of faces and so destroyed after it, because the wrappers refer to
    // this counter.
    std::atomic<int> loads{0};

private:
    std::shared_ptr<FontBackend> m_inner;
    std::mutex m_lock;
    std::map<const FontFace*, std::shared_ptr<const FontFace>> m_faces;
};

// One FreeType backend serves the whole suite, while each test gets its own manager and so starts
// with an empty cache.
class OsFontMetricsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_backend = std::make_shared<FreeTypeBackend>(kConfig); }
    static void TearDownTestSuite() { s_backend.reset(); }
    // A failed ASSERT in SetUp keeps the test body from running, so an unusable font configuration
    // shows up as such and not as wrong metrics.
    void SetUp() override { ASSERT_TRUE(s_backend->IsValid()) << kConfig; }

    static std::shared_ptr<FreeTypeBackend> s_backend;
    // The backend is already there when this member is initialised, because SetUpTestSuite runs
    // before the first fixture object is built. Being declared ahead of the manager, the scope
    // also outlasts it.
    ScopedFontBackend m_scope{s_backend};
    COsFontMetricsManager m_manager;
};

std::shared_ptr<FreeTypeBackend> OsFontMetricsTest::s_backend;

// What the record of a glyph measured through Unicode must hold, from GDI's own answer.
void ExpectMeasuredLike(const CCharAtts& record, const GLYPHMETRICS& gm) {
    EXPECT_EQ(record.a, gm.gmptGlyphOrigin.x);
    EXPECT_EQ(record.b, gm.gmBlackBoxX);
    EXPECT_EQ(record.GetAdvance(), gm.gmCellIncX);
    // The record's ascent is one more than GDI's origin height. A glyph that reaches 14 pixels up
    // gets 15.
    EXPECT_EQ(record.ascent, gm.gmptGlyphOrigin.y + 1);
    // The part of the box below the baseline: a box 16 high whose top is at 14 leaves 2. The box
    // height is unsigned, so without the cast a glyph that ends above the baseline would wrap
    // round instead of going negative.
    EXPECT_EQ(record.descent, LONG(gm.gmBlackBoxY) - gm.gmptGlyphOrigin.y);
}

// ---- The cache ----

TEST(OsFontMetricsManagerTest, TheThirtyThirdFontEvictsTheLeastRecentlyUsed) {
    ScopedFontBackend fixed(std::make_shared<FixedFontBackend>());
    COsFontMetricsManager manager;
    // Each index gives another height, from 10 pixels for font 0 to 42 for font 32, and so another
    // cache entry.
    const auto font = [](int i) { return LogFont(u"Vantri Fixed", -(10 + i)); };
    std::vector<MetricsPtr> held;
    // The cache is filled to its limit of 32, and each result is also held here so that evicted
    // metrics can still be looked at.
    for (int i = 0; i < 32; ++i)
        held.push_back(manager.Get(font(i)));
    EXPECT_EQ(manager.GetCachedCount(), 32u);
    EXPECT_EQ(manager.Get(font(0)).get(), held[0].get()); // now the most recent
    const MetricsPtr newest = manager.Get(font(32));      // evicts font 1, the least recent
    EXPECT_EQ(manager.GetCachedCount(), 32u);
    EXPECT_EQ(manager.Get(font(0)).get(), held[0].get());
    // Font 2 was next in line for eviction, so finding the same object shows that only one font
    // was dropped.
    EXPECT_EQ(manager.Get(font(2)).get(), held[2].get());
    EXPECT_EQ(held[1]->GetRefCount(), 1); // the cache let go; the client's copy lives on
    EXPECT_EQ(held[1]->GetTextMetricsW().tmAscent, 9); // 800 of 1000 at 11
    // Asking for font 1 again makes a new object, since the cache no longer has the old one. By
    // now font 3 is the least recently used, so the lookups of fonts 0 and 2 above decide which
    // one goes, and the count stays at 32.
    const MetricsPtr again = manager.Get(font(1));
    EXPECT_NE(again.get(), held[1].get());
    EXPECT_TRUE(again->IsSameFont(font(1)));
    // A different object, yet equal, because equality looks at the contents.
    EXPECT_EQ(*again, *held[1]);
    EXPECT_EQ(manager.GetCachedCount(), 32u);
    // One count is the test's own and one is the cache's, so font 0 was kept throughout.
    EXPECT_EQ(held[0]->GetRefCount(), 2);
}

TEST(OsFontMetricsManagerTest, BytesAfterTheFaceTerminatorMakeAnotherFont) {
    ScopedFontBackend fixed(std::make_shared<FixedFontBackend>());
    COsFontMetricsManager manager;
    const LOGFONTW clean = LogFont(u"Vantri Fixed", -20);
    LOGFONTW dirty = clean;
    // The name ends well before the last slot, so both fonts read the same as text. The cache key
    // still takes in the whole array, and the two become separate entries.
    dirty.lfFaceName[LF_FACESIZE - 1] = u'x';
    const MetricsPtr a = manager.Get(clean);
    const MetricsPtr b = manager.Get(dirty);
    EXPECT_NE(a.get(), b.get());
    EXPECT_FALSE(a->IsSameFont(dirty));
    EXPECT_NE(*a, *b);
    EXPECT_EQ(manager.Get(clean).get(), a.get());
    // Both fonts resolve to the same face and size, so their text metrics must agree byte for byte
    // although the objects are not equal.
    EXPECT_EQ(0, std::memcmp(&a->GetTextMetricsW(), &b->GetTextMetricsW(), sizeof(TEXTMETRICW)));
    EXPECT_TRUE(a->IsImmutable());
    // The object is immutable from the start, so asking for an immutable version returns itself.
    EXPECT_EQ(a->GetImmutable(), a.get());
}

TEST(OsFontMetricsManagerTest, MetricsAreNeverCopied) {
    ScopedFontBackend fixed(std::make_shared<FixedFontBackend>());
    RecordingAssertHandler reports;
    COsFontMetricsManager manager;
    const MetricsPtr metrics = manager.Get(LogFont(u"Vantri Fixed", -20));
    // A request for a mutable copy gets null and a report, because metrics are shared through the
    // cache and tied to one font.
    EXPECT_EQ(metrics->BaseGetMutable(), nullptr);
    EXPECT_TRUE(reports.HasReport(c_osFontMetricsNotMutable));
    EXPECT_STREQ(metrics->GetRuntimeClass()->m_lpszClassName, "Vantri::COsFontMetrics");
    EXPECT_FALSE(metrics->IsSerializable());
}

// ---- Metrics ----

TEST_F(OsFontMetricsTest, OutlineMetricsAreTheMeasuringLayersAnswers) {
    for (const auto face : {u"DejaVu Sans", u"Times New Roman", u"Linux Libertine O"}) {
        const LOGFONTW lf = LogFont(face, -23);
        const MetricsPtr metrics = m_manager.Get(lf);
        const FontDc font(lf);
        OUTLINETEXTMETRICW otm{};
        ASSERT_NE(GetOutlineTextMetricsW(font.dc(), sizeof(otm), &otm), 0u);
        EXPECT_TRUE(metrics->GotOtm());
        const OUTLINETEXTMETRICW& kept = metrics->GetOutlineTextMetricsW();
        // The comparison stops at otmpFamilyName: from there on the structure holds offsets to
        // name strings, which are not part of what is compared.
        EXPECT_EQ(0, std::memcmp(&kept, &otm, offsetof(OUTLINETEXTMETRICW, otmpFamilyName)));
        // A negative height in LOGFONTW asks for the em size, so -23 means 23 pixels.
        EXPECT_EQ(metrics->GetCharHeight(), 23);
        EXPECT_EQ(metrics->GetCodePage(), 1252);
    }
}

TEST_F(OsFontMetricsTest, AFontWithoutOutlinesFallsBackToTextMetricsAndWidths) {
    FixedFaceParams params;
    params.format = FaceFormat::Bitmap;
    params.advances = {{u'W', 700}};
    // This inner scope puts the bitmap backend in front of the fixture's FreeType one until the
    // test ends.
    ScopedFontBackend bitmap(std::make_shared<FixedFontBackend>(std::vector<FixedFaceParams>{params}));
    const MetricsPtr metrics = m_manager.Get(LogFont(u"Vantri Fixed", -20));
    EXPECT_FALSE(metrics->GotOtm());
    const TEXTMETRICW& tm = metrics->GetTextMetricsW();
    // The em is 20 pixels and the face rises 800 of 1000 units: 16. The 4 below the baseline make
    // up the rest.
    EXPECT_EQ(tm.tmAscent, 16);
    EXPECT_EQ(tm.tmDescent, 4);
    EXPECT_EQ(tm.tmAveCharWidth, 10);
    const CCharAtts w = *metrics->GetCharAtts(u'W');
    // Without outlines there are no side bearings to measure, so the whole width goes into b, a
    // and c are 0, and the font's own ascent and descent stand in for the glyph's.
    EXPECT_EQ(w.a, 0);
    EXPECT_EQ(w.b, 14u); // its own width: 700 of 1000 at 20
    EXPECT_EQ(w.c, 0);
    EXPECT_EQ(w.ascent, 16);
    EXPECT_EQ(w.descent, 4);
    // A space keeps its width of 10 but gets no height, in contrast to the W above, which takes
    // the font's.
    const CCharAtts space = *metrics->GetCharAtts(u' ');
    EXPECT_EQ(space.b, 10u);
    EXPECT_EQ(space.ascent, 0);
    EXPECT_EQ(space.descent, 0);
    metrics->GetKernPairs();
    EXPECT_TRUE(metrics->kern_empty());
}

// ---- Kerning ----

TEST_F(OsFontMetricsTest, KerningPairsAreSortedBySecondCharacterAndScaled) {
    // At an em of 1000 pixels the amounts are the font's units: A-V -120, V-A -80, A-W -40.
    const MetricsPtr metrics = m_manager.Get(LogFont(u"Vantri Kern Fixture", -1000));
    metrics->GetKernPairs();
    ASSERT_EQ(metrics->kern_size(), 3u);
    // The second character is compared first: A comes before V and W, which puts V-A ahead of both
    // pairs that start with A.
    const KERNINGPAIR expected[] = {{'V', 'A', -80}, {'A', 'V', -120}, {'A', 'W', -40}};
    for (std::size_t i = 0; i < 3; ++i) {
        const KERNINGPAIR& pair = metrics->kern_begin()[std::ptrdiff_t(i)];
        EXPECT_EQ(pair.wFirst, expected[i].wFirst) << i;
        EXPECT_EQ(pair.wSecond, expected[i].wSecond) << i;
        EXPECT_EQ(pair.iKernAmount, expected[i].iKernAmount) << i;
    }

    struct ScaleCase {
        double scale;
        std::vector<INT> amounts; // of the pairs left, in order
    };
    // A scale of zero and one that is not a number both give an empty list. The first case comes
    // again at the end to show that scaling starts from the raw amounts each time and not from the
    // previous result.
    const ScaleCase cases[] = {
        {0.01, {-1, -1}},      // -0.8 and -1.2 become -1; -0.4 becomes 0 and is left out
        {0.5, {-40, -60, -20}},
        {0.0625, {-5, -7, -2}}, // -7.5 and -2.5: halves go up
        {0.0, {}},
        {std::nan(""), {}},
        {0.01, {-1, -1}},
    };
    // Starts with a made-up pair, which must be gone after the first call: the output is replaced,
    // not extended.
    std::vector<KERNINGPAIR> scaled{{1, 2, 3}};
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.scale);
        metrics->GetKernPairs(&scaled, c.scale);
        ASSERT_EQ(scaled.size(), c.amounts.size());
        for (std::size_t i = 0; i < scaled.size(); ++i) {
            // Indexes still match the unscaled list because the pair dropped for rounding to 0 is
            // the last one, A-W.
            EXPECT_EQ(scaled[i].wFirst, expected[i].wFirst);
            EXPECT_EQ(scaled[i].wSecond, expected[i].wSecond);
            EXPECT_EQ(scaled[i].iKernAmount, c.amounts[i]);
        }
    }
    EXPECT_EQ(metrics->kern_size(), 3u); // the raw pairs stay
}

TEST_F(OsFontMetricsTest, KerningPairsOfARealFontAreAllKeptInKeyOrder) {
    const LOGFONTW lf = LogFont(u"DejaVu Sans", -40);
    const MetricsPtr metrics = m_manager.Get(lf);
    metrics->GetKernPairs();
    // With no buffer GDI returns just the number of pairs, so equality here means none was lost or
    // merged.
    EXPECT_EQ(metrics->kern_size(), GetKerningPairsW(FontDc(lf).dc(), 0, nullptr));
    // Makes sure the order check below works on a real amount of data; an empty list would pass it
    // too.
    ASSERT_GT(metrics->kern_size(), 100u);
    // Puts the second character in the high half and the first in the low half, the same order as
    // in the small fixture above.
    const auto key = [](const KERNINGPAIR& p) { return DWORD(p.wFirst) + 65536u * p.wSecond; };
    EXPECT_TRUE(std::is_sorted(metrics->kern_begin(), metrics->kern_end(),
                               [&](const KERNINGPAIR& a, const KERNINGPAIR& b) { return key(a) < key(b); }));
    EXPECT_EQ(m_manager.Get(LogFont(u"Linux Libertine O", -40))->kern_size(), 0u); // no 'kern' table
}

// ---- Records ----

TEST_F(OsFontMetricsTest, RecordsAreGdisGlyphMetrics) {
    struct Case {
        std::u16string_view face;
        LONG em;
        WCHAR ch;
    };
    const Case cases[] = {
        {u"DejaVu Sans", -37, u'A'},     {u"DejaVu Sans", -37, u'g'},      {u"DejaVu Sans", -37, u'\u0416'},
        {u"DejaVu Sans", -37, u'\u20AC'}, {u"Times New Roman", -20, u'f'}, {u"Vantri Kern Fixture", -20, u'V'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.ch));
        const LOGFONTW lf = LogFont(c.face, c.em);
        const MetricsPtr metrics = m_manager.Get(lf);
        const FontDc font(lf);
        const CCharAtts record = *metrics->GetCharAtts(c.ch);
        WORD glyph = 0;
        // Asks GDI for the glyph index separately, so the record's index is checked against an
        // answer that does not pass through the metrics object.
        GetGlyphIndicesW(font.dc(), &c.ch, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
        EXPECT_EQ(record.character, c.ch);
        EXPECT_EQ(record.glyphIndex, glyph);
        EXPECT_EQ(record.source, CCharAtts::c_unicode);
        ExpectMeasuredLike(record, font.Glyph(c.ch));
        // Looked up by glyph index, the record has no character and holds 0 there, but its
        // measurements must be the same as for the character.
        const CCharAtts byIndex = *metrics->GetCharAttsByIndex(int(glyph));
        EXPECT_EQ(byIndex.character, 0);
        EXPECT_EQ(byIndex.glyphIndex, glyph);
        EXPECT_EQ(byIndex.source, CCharAtts::c_unicode);
        EXPECT_EQ(byIndex.GetABC().abcB, record.b);
        EXPECT_EQ(byIndex.ascent, record.ascent);
    }
}

TEST_F(OsFontMetricsTest, ASpaceHasNoExtentAndItsWidthsSumToItsAdvance) {
    for (const auto face : {u"DejaVu Sans", u"Vantri Kern Fixture", u"Liberation Serif"}) {
        // A plain space, a no-break space and an em space. The last lies beyond the first 256
        // characters, so the rule for spaces is also checked outside the range that is measured in
        // one go.
        for (const WCHAR space : {u' ', u'\u00A0', u'\u2003'}) {
            const LOGFONTW lf = LogFont(face, -37);
            const MetricsPtr metrics = m_manager.Get(lf);
            const CCharAtts* record = metrics->GetCharAtts(space);
            const FontDc font(lf);
            SCOPED_TRACE(::testing::Message() << int(space));
            EXPECT_EQ(record->ascent, 0);
            EXPECT_EQ(record->descent, 0);
            // The advance is the sum of the three widths a, b and c and has to match the width GDI
            // reports for the space.
            EXPECT_EQ(record->GetAdvance(), font.Width(space));
        }
    }
}

TEST_F(OsFontMetricsTest, ACharacterWithoutAGlyphFallsBack) {
    const LOGFONTW lf = LogFont(u"Vantri Kern Fixture", -20);
    const MetricsPtr metrics = m_manager.Get(lf);
    const FontDc font(lf);
    // One missing character lies within the first 256 and one far beyond, so both ways of making a
    // record are covered.
    for (const WCHAR ch : {u'Z', u'\u4E00'}) {
        SCOPED_TRACE(int(ch));
        const CCharAtts record = *metrics->GetCharAtts(ch);
        EXPECT_EQ(record.source, CCharAtts::c_fallback);
        // The record names glyph 0, and its measurements are those GDI gives when asked for the
        // missing character itself.
        EXPECT_EQ(record.glyphIndex, 0u);
        ExpectMeasuredLike(record, font.Glyph(ch)); // the default glyph, by character
    }
    const CCharAtts missingIndex = *metrics->GetCharAttsByIndex(5000); // beyond the face
    EXPECT_EQ(missingIndex.a, 0);
    // With no glyph to measure, the record takes the whole font's ascent and descent.
    EXPECT_EQ(missingIndex.ascent, font.TextMetrics().tmAscent);
    EXPECT_EQ(missingIndex.descent, font.TextMetrics().tmDescent);
}

TEST_F(OsFontMetricsTest, RecordsAreMeasuredOnce) {
    auto counting = std::make_shared<CountingBackend>(std::make_shared<FixedFontBackend>());
    ScopedFontBackend scope(counting);
    const MetricsPtr metrics = m_manager.Get(LogFont(u"Vantri Fixed", -20));
    // Creating the metrics may load glyphs as well, so the counts below are taken relative to this
    // point.
    const int afterMetrics = counting->loads;

    const CCharAtts* a = metrics->GetCharAtts(u'a');
    EXPECT_EQ(counting->loads - afterMetrics, 256); // all of 0..255 at once, each once
    EXPECT_EQ(metrics->GetCharAtts(u'b')->GetAdvance(), 10);
    // The same pointer comes back, so callers may hold on to a record.
    EXPECT_EQ(metrics->GetCharAtts(u'a'), a);
    const int afterLow = counting->loads;

    const CCharAtts* han = metrics->GetCharAtts(u'\u4E00');
    const CCharAtts* byIndex = metrics->GetCharAttsByIndex(40);
    // Outside the first 256 characters a record is made singly: one load for the character and one
    // for the glyph index.
    EXPECT_EQ(counting->loads - afterLow, 2);
    for (int i = 0; i < 50; ++i) // records made later leave the earlier ones where they are
        metrics->GetCharAtts(WCHAR(0x3000 + i));
    EXPECT_EQ(metrics->GetCharAtts(u'\u4E00'), han);
    EXPECT_EQ(metrics->GetCharAttsByIndex(40), byIndex);
    // The 2 from before plus 50 new characters. Asking again for the two earlier records added
    // none.
    EXPECT_EQ(counting->loads - afterLow, 52);
    EXPECT_EQ(byIndex->glyphIndex, 40u);
    EXPECT_EQ(byIndex->b, 8u); // the ink box, from the fixed backend's rules
    EXPECT_EQ(byIndex->ascent, 15);
    EXPECT_EQ(byIndex->descent, 0);
}

// ---- Symbol fonts ----

TEST_F(OsFontMetricsTest, ASymbolFontMeasuresItsBytesThroughTheSymbolCodePage) {
    const LOGFONTW lf = LogFont(u"Vantri Symbol Fixture", -20);
    const MetricsPtr metrics = m_manager.Get(lf);
    // 42 is the Windows code page for symbol fonts, CP_SYMBOL.
    EXPECT_EQ(metrics->GetCodePage(), 42);
    const FontDc font(lf);

    struct Case {
        WCHAR ch;
        INT source;
        UINT glyph;
    };
    // A symbol font keeps its glyphs at U+F000 plus the byte, so A, byte 0x41, is found at U+F041.
    // Such bytes give c_ansi, a character mapped directly gives c_unicode, and anything else falls
    // back to glyph 0. U+0100 does not fit in a byte and so cannot take the first route.
    const Case cases[] = {
        {u'A', CCharAtts::c_ansi, 3},         // the diamond at U+F041, from the fixture's source
        {u'B', CCharAtts::c_ansi, 2},         // the box
        {u' ', CCharAtts::c_ansi, 1},         // the space glyph at U+F020
        {u'\uF041', CCharAtts::c_unicode, 3}, // mapped as it is
        {u'\u0001', CCharAtts::c_fallback, 0}, // nothing at U+F001
        {u'\u00FE', CCharAtts::c_ansi, 2},
        {u'\u00FF', CCharAtts::c_fallback, 0}, // the last byte is not measured through the page
        {u'\u0100', CCharAtts::c_fallback, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.ch));
        const CCharAtts record = *metrics->GetCharAtts(c.ch);
        EXPECT_EQ(record.source, c.source);
        EXPECT_EQ(record.glyphIndex, c.glyph);
        // Only characters measured as bytes have an answer from the byte versions of the GDI calls
        // used below.
        if (c.source != CCharAtts::c_ansi)
            continue;
        const BYTE byte = BYTE(c.ch);
        ABC abc{};
        ASSERT_TRUE(GetCharABCWidthsA(font.dc(), byte, byte, &abc));
        EXPECT_EQ(record.a, abc.abcA);
        EXPECT_EQ(record.b, abc.abcB);
        EXPECT_EQ(record.c, abc.abcC);
        GLYPHMETRICS gm{};
        // GetGlyphOutline needs a transform even when just metrics are wanted; the identity leaves
        // the glyph unchanged.
        const MAT2 identity = IdentityMat2();
        ASSERT_NE(GetGlyphOutlineA(font.dc(), byte, GGO_METRICS, &gm, 0, nullptr, &identity), GDI_ERROR);
        // Spaces get no vertical extent whatever GDI reports. Other glyphs follow the same rule as
        // in ExpectMeasuredLike.
        EXPECT_EQ(record.ascent, c.ch == u' ' ? 0 : gm.gmptGlyphOrigin.y + 1);
        EXPECT_EQ(record.descent, c.ch == u' ' ? 0 : LONG(gm.gmBlackBoxY) - gm.gmptGlyphOrigin.y);
    }
    const CCharAtts diamond = *metrics->GetCharAtts(u'A');
    EXPECT_EQ(diamond.GetAdvance(), 16); // 800 of 1000
    EXPECT_EQ(diamond.ascent, 15);      // up to 700 at 20, plus one
    EXPECT_EQ(diamond.descent, 2);      // down to -100
}

// ---- Threads ----

TEST_F(OsFontMetricsTest, FontsMeasuredOnManyThreadsAgree) {
    const LOGFONTW fonts[] = {LogFont(u"DejaVu Sans", -31), LogFont(u"Times New Roman", -29),
                              LogFont(u"Vantri Symbol Fixture", -20)};
    std::vector<std::vector<GLYPHMETRICS>> expected;
    // The expected values are measured on this thread before the others start, straight from GDI
    // and without the metrics objects.
    for (const LOGFONTW& lf : fonts) {
        const FontDc font(lf);
        std::vector<GLYPHMETRICS> glyphs;
        for (WCHAR ch = 0x100; ch < 0x180; ++ch)
            glyphs.push_back(font.Glyph(ch));
        expected.push_back(glyphs);
    }
    std::vector<MetricsPtr> metrics;
    // Only the metrics objects are made here. No character has been asked for yet, so the threads
    // compete to make the first records.
    for (const LOGFONTW& lf : fonts)
        metrics.push_back(m_manager.Get(lf));
    // Threads add to an atomic count instead of using EXPECT, and the result is checked once after
    // they have ended.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 0x80; ++i) {
                // Threads start on different fonts and move to the next at each step, so several
                // of them use one metrics object at the same time.
                const std::size_t f = std::size_t(i + t) % std::size(fonts);
                // 7 and 128 share no factor, so each thread visits all 128 characters once, in an
                // order shifted by its number. For t = 2 and i = 1 the offset is 7 + 26 = 33,
                // which is U+0121.
                const WCHAR ch = WCHAR(0x100 + (i * 7 + t * 13) % 0x80);
                const CCharAtts record = *metrics[f]->GetCharAtts(ch);
                const GLYPHMETRICS& gm = expected[f][ch - 0x100];
                if (record.GetAdvance() != gm.gmCellIncX || record.b != gm.gmBlackBoxX)
                    ++mismatches;
            }
        });
    // The threads refer to local variables of this test, so all of them must end before the count
    // is read and those variables go away.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, 0);
}

} // namespace
