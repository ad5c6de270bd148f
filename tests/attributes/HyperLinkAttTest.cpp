/*
 * Checks the hyperlink attribute: its defaults, the text form of anchors, equality and hashing,
 * and the two ways it is saved, as archive bytes and as named values in a property node. The
 * archive tests compare exact bytes and also load older layouts. The property tests vary what
 * happens to values that are absent, which depends on whether the node asks for resets. Underline
 * and colour are folded into one decoration number from 0 to 3, and several tests follow how that
 * number is rebuilt from two flags.
 */
#include "AttTestUtil.h"

#include "attributes/Reports.h"
#include "base/Persist.h"
#include "base/Translate.h"
#include "support/RecordingAssertHandler.h"
#include "attributes/HyperLinkAtt.h"
#include "kernel/Hash.h"

using namespace AttTest;

namespace {

using namespace Vantri;
using Platform::RecordingAssertHandler;

class HyperLinkAttTest : public AttFixture {};

// The kind passed at creation changes the type and nothing else. The shared default is a single
// object, the same pointer at each call, and it is the one of kind None.
TEST_F(HyperLinkAttTest, ANewLinkTakesTheDefaultsWhateverItsKind) {
    const auto link = Make<CHyperLinkAtt>(GlyphHyperLink::Rss);
    EXPECT_EQ(link->GetType(), GlyphHyperLink::Rss);
    EXPECT_EQ(link->GetTextDecorationType(), 2);
    EXPECT_TRUE(link->IsUnderlined());
    EXPECT_TRUE(link->GetString().IsEmpty());
    EXPECT_TRUE(link->GetTargetString().IsEmpty());
    EXPECT_FALSE(link->IsNone());
    EXPECT_TRUE(CHyperLinkAtt::GetDefault()->IsNone());
    EXPECT_EQ(CHyperLinkAtt::GetDefault().get(), CHyperLinkAtt::GetDefault().get());
}

// SetAnchor also switches the kind to Anchor, so a link of another kind is turned into one.
// GetAnchor reads the leading digits as the index and takes the name after the "#".
TEST_F(HyperLinkAttTest, AnchorsAreStoredAsIndexHashName) {
    const auto link = Make<CHyperLinkAtt>();
    link->SetAnchor(3, u"intro");
    EXPECT_EQ(link->GetType(), GlyphHyperLink::Anchor);
    EXPECT_EQ(link->GetString(), CString(u"3#intro"));
    int index = -1;
    CString name = u"x";
    link->GetAnchor(index, name);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(name, CString(u"intro"));

    link->SetString(u"12abc");
    link->GetAnchor(index, name);
    EXPECT_EQ(index, 12);
    EXPECT_EQ(name, CString(u"12abc"));  // no "#": the whole string
}

// Both outputs are overwritten even when there is no answer, with index 0 and an empty name, so a
// caller never sees its old values. A URL that happens to look like an anchor is not parsed.
TEST_F(HyperLinkAttTest, GetAnchorOfAnotherKindOrWithoutStringAnswersNothing) {
    const auto url = Make<CHyperLinkAtt>(GlyphHyperLink::Url);
    url->SetString(u"5#not-an-anchor");
    int index = -1;
    CString name = u"x";
    url->GetAnchor(index, name);
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(name.IsEmpty());

    // The handler has to exist before the call, since an anchor without a string reports an
    // assertion as well as returning the empty answer.
    RecordingAssertHandler reports;
    const auto empty = Make<CHyperLinkAtt>(GlyphHyperLink::Anchor);
    index = -1;
    empty->GetAnchor(index, name);
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_TRUE(reports.HasReport(c_hyperLinkNoAnchor));
}

// A value out of range leaves the earlier one in place; it is neither clamped nor reset, so 3
// survives 4, -1 and 1000.
TEST_F(HyperLinkAttTest, TextDecorationOutsideZeroToThreeIsIgnored) {
    const auto link = Make<CHyperLinkAtt>();
    link->SetTextDecorationType(3);
    for (const int ignored : {4, -1, 1000})
        link->SetTextDecorationType(ignored);
    EXPECT_EQ(link->GetTextDecoration(), 3);
    link->SetTextDecorationType(0);
    EXPECT_EQ(link->GetTextDecoration(), 0);
}

// Two links that differ in their QWD name are unequal but share a hash. That is allowed, because a
// hash must agree for equal objects and may collide for unequal ones. In the sum checked last, the
// default decoration 2 gives the 4, the kind Url one 1 and the underline the other.
TEST_F(HyperLinkAttTest, EqualityComparesEveryFieldButTheHashLeavesOutTheQWDParts) {
    const auto a = Make<CHyperLinkAtt>(GlyphHyperLink::Url);
    a->SetString(u"http://example.org");
    a->SetTargetString(u"_blank");
    const Kernel::CPtr<CAtt> b = a->GetMutable();
    EXPECT_TRUE(*a == *b);
    EXPECT_EQ(a->GetHash(), b->GetHash());
    static_cast<CHyperLinkAtt&>(*b).SetQWDName(u"resource");
    EXPECT_FALSE(*a == *b);
    EXPECT_EQ(a->GetHash(), b->GetHash());
    // The string's hash times 33, the target's, the decoration twice, the kind, the underline.
    EXPECT_EQ(a->GetHash(), Kernel::GetHash(u"http://example.org") * 33u + Kernel::GetHash(u"_blank") + 4u + 1u + 1u);
}

// The stored form starts with the schema byte 0x0E, and the kind Url is the 0x01 before the first
// string. The QWD hash is set on purpose to show that it leaves no trace in the bytes and comes
// back empty.
TEST_F(HyperLinkAttTest, ArchiveGoldenBytes) {
    const auto link = Make<CHyperLinkAtt>(GlyphHyperLink::Url);
    link->SetString(u"ab");
    link->SetTargetString(u"t");
    link->SetQWDHash(u"not archived");
    const Bytes golden = Concat({{0x0E, 0x0A, 0x01}, WideString(u"ab"), {0x01, 0x01}, WideString(u"t")});
    EXPECT_EQ(StoreSerialized(*link), golden);

    const auto read = RoundTripObject<CHyperLinkAtt>(link);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetType(), GlyphHyperLink::Url);
    EXPECT_EQ(read->GetString(), CString(u"ab"));
    EXPECT_EQ(read->GetTargetString(), CString(u"t"));
    EXPECT_TRUE(read->GetQWDHash().IsEmpty());
}

TEST_F(HyperLinkAttTest, TheArchiveKeepsOnlyWhetherTheLinkIsDecorated) {
    struct Case {
        int decoration;
        bool underlined;
        BYTE storedUnderline;
        int loaded;
    };
    // Loading rebuilds the decoration from the two stored flags: 1 and 1 give 2, 1 and 0 give 3.
    // The first flag is written as 1 in each case here, so decorations 0, 1 and 2 with an
    // underline produce the same bytes and all load as 2.
    const Case cases[] = {{0, true, 1, 2}, {2, true, 1, 2}, {1, true, 1, 2}, {3, false, 0, 3}, {0, false, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decoration << (c.underlined ? " underlined" : ""));
        const auto link = Make<CHyperLinkAtt>();
        link->SetTextDecorationType(c.decoration);
        link->SetUnderlined(c.underlined);
        const Bytes bytes = StoreSerialized(*link);
        EXPECT_EQ(bytes, Concat({{0x0E, 0x0A, 0x00}, WideString(u""), {0x01, c.storedUnderline}, WideString(u"")}));
        const auto read = Make<CHyperLinkAtt>();
        LoadSerialized(bytes, *read);
        EXPECT_EQ(read->GetTextDecoration(), c.loaded);
        EXPECT_EQ(read->IsUnderlined(), c.underlined);
    }
}

TEST_F(HyperLinkAttTest, OlderSchemasLackTheFlagsOrTheTarget) {
    struct Case {
        Bytes bytes;
        int decoration;
        bool underlined;
    };
    // Schema 0x0A ends after the string and 0x0B adds the two flags, but neither holds a target.
    // What is not in the bytes keeps the value the object had before loading, which is why each
    // object is first given values that differ from the defaults. The flags 0 and 0 give
    // decoration 0, and 0 and 1 give 3.
    const Case cases[] = {
        {Concat({{0x0A, 0x0A, 0x05}, WideString(u"9#x")}), 1, false},             // the fields keep their values
        {Concat({{0x0B, 0x0A, 0x05}, WideString(u"9#x"), {0x00, 0x00}}), 0, false},
        {Concat({{0x0B, 0x0A, 0x05}, WideString(u"9#x"), {0x00, 0x01}}), 3, true},
    };
    for (const Case& c : cases) {
        const auto read = Make<CHyperLinkAtt>();
        read->SetTextDecorationType(1);
        read->SetUnderlined(false);
        read->SetTargetString(u"kept");
        LoadSerialized(c.bytes, *read);
        EXPECT_EQ(read->GetType(), GlyphHyperLink::Anchor);
        EXPECT_EQ(read->GetString(), CString(u"9#x"));
        EXPECT_EQ(read->GetTextDecoration(), c.decoration);
        EXPECT_EQ(read->IsUnderlined(), c.underlined);
        EXPECT_EQ(read->GetTargetString(), CString(u"kept"));
    }
}

// Renames addresses for the life of the test.
class AddressRenamer {
public:
    // The hook captures this, so the object must stay where it is while the hook is installed.
    // m_kinds is declared before m_previous and is therefore ready before the hook can be called.
    AddressRenamer()
        : m_previous(ZKTranslate::SetHook([this](int kind, const CString& in, CString& out) {
              m_kinds.push_back(kind);
              out = CString(u"renamed:") + in;
              return true;
          })) {}
    // Puts the earlier hook back; without this a later test would call into an object that is
    // gone.
    ~AddressRenamer() { ZKTranslate::SetHook(m_previous); }
    std::vector<int> m_kinds;

private:
    ZKTranslate::Hook m_previous;
};

// The bytes and the node are written before the renamer exists, so they hold the plain "a". Each
// load then asks for one translation of kind 16, and a second pass would show as a doubled prefix.
TEST_F(HyperLinkAttTest, LoadingPassesTheAddressThroughTheTranslation) {
    const auto link = Make<CHyperLinkAtt>(GlyphHyperLink::Url);
    link->SetString(u"a");
    const Bytes bytes = StoreSerialized(*link);
    const auto node = MakeNode(false, false);
    link->GetProperties(node.get());

    AddressRenamer renamer;
    const auto fromArchive = Make<CHyperLinkAtt>();
    LoadSerialized(bytes, *fromArchive);
    EXPECT_EQ(fromArchive->GetString(), CString(u"renamed:a"));
    const auto fromTree = Make<CHyperLinkAtt>();
    fromTree->SetProperties(node.get());
    EXPECT_EQ(fromTree->GetString(), CString(u"renamed:a"));
    EXPECT_EQ(renamer.m_kinds, (std::vector<int>{16, 16}));
}

// The first argument of MakeNode asks for every value, defaults included. The names are compared
// in order, so moving a write in GetProperties would fail here.
TEST_F(HyperLinkAttTest, PropertiesLeaveOutDefaultsUnlessEveryValueIsAsked) {
    const auto link = Make<CHyperLinkAtt>();
    const auto sparse = MakeNode(false, false);
    link->GetProperties(sparse.get());
    EXPECT_EQ(sparse->GetValueCount(), 0);

    const auto full = MakeNode(true, false);
    link->GetProperties(full.get());
    EXPECT_EQ(ValueNames(*full), (std::vector<CString>{u"Type", u"TextDeco", u"Underline", u"Target", u"UrlString",
                                                       u"QWDHash", u"QWDName"}));
    CString type;
    full->GetAttribute(type, u"Type");
    EXPECT_EQ(type, CString(u"None"));
}

// All seven values differ from their defaults, so none is left out of the sparse node. Unlike the
// archive, the property form also carries the QWD parts and the exact decoration, and the equality
// covers them.
TEST_F(HyperLinkAttTest, PropertyRoundTrip) {
    const auto link = Make<CHyperLinkAtt>(GlyphHyperLink::ECommerce);
    link->SetString(u"shop");
    link->SetTargetString(u"frame");
    link->SetQWDHash(u"h");
    link->SetQWDName(u"n");
    link->SetTextDecorationType(0);
    link->SetUnderlined(false);
    const auto node = MakeNode(false, false);
    link->GetProperties(node.get());
    const auto read = Make<CHyperLinkAtt>();
    EXPECT_TRUE(read->SetProperties(node.get()));
    EXPECT_TRUE(*read == *link);
}

// The URL is the exception to the usual rule: a missing value keeps the old one unless the node
// resets, but a missing UrlString empties the string in both cases.
TEST_F(HyperLinkAttTest, AnAbsentUrlStringEmptiesTheUrlEvenWithoutResets) {
    for (const bool reset : {false, true}) {
        const auto read = Make<CHyperLinkAtt>(GlyphHyperLink::Url);
        read->SetString(u"http://old.example");
        read->SetTargetString(u"old");
        read->SetTextDecorationType(1);
        EXPECT_TRUE(read->SetProperties(MakeNode(false, reset).get()));
        EXPECT_TRUE(read->GetString().IsEmpty());
        EXPECT_EQ(read->GetType(), reset ? GlyphHyperLink::None : GlyphHyperLink::Url);
        EXPECT_EQ(read->GetTargetString(), reset ? CString() : CString(u"old"));
        EXPECT_EQ(read->GetTextDecoration(), reset ? 2 : 1);
    }
}

TEST_F(HyperLinkAttTest, TheOlderUseColourValueDecidesTheDecoration) {
    struct Case {
        CVariant useColour;
        bool underline;
        int decoration;
    };
    // Colour and underline together give 2, exactly one of them gives 3, and neither gives 0. A
    // colour value that cannot be read acts like true in this node.
    const Case cases[] = {
        {CVariant(true), true, 2}, {CVariant(false), true, 3}, {CVariant(true), false, 3},
        {CVariant(false), false, 0}, {CVariant(u"unreadable"), true, 2},
    };
    for (const Case& c : cases) {
        const auto node = MakeNode(false, true);
        node->WriteValue(u"UseColour", c.useColour);
        node->WriteValue(u"Underline", CVariant(c.underline));
        node->WriteValue(u"TextDeco", CVariant(1));  // not read beside UseColour
        const auto read = Make<CHyperLinkAtt>();
        read->SetProperties(node.get());
        EXPECT_EQ(read->GetTextDecoration(), c.decoration) << c.useColour.ToText().ToUtf8();
    }
}

// An unknown name is handled as if Type were missing: the old kind stays, or becomes None on a
// reset. The decoration is 2 either way, since the new link already starts with 2 and a reset also
// leads there.
TEST_F(HyperLinkAttTest, AnUnknownTypeNameCountsAsAbsent) {
    for (const bool reset : {false, true}) {
        const auto node = MakeNode(false, reset);
        node->WriteValue(u"Type", CVariant(u"Telegram"));
        node->WriteValue(u"TextDeco", CVariant(7));  // out of range: ignored
        const auto read = Make<CHyperLinkAtt>(GlyphHyperLink::File);
        read->SetProperties(node.get());
        EXPECT_EQ(read->GetType(), reset ? GlyphHyperLink::None : GlyphHyperLink::File);
        EXPECT_EQ(read->GetTextDecoration(), 2);
    }
}

} // namespace
