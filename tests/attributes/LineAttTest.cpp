/*
 * Tests what CLineAtt contributes to a derived attribute: hash, needed space and the archived rule
 * part. A small derived class stores its own width right after the base part, so a base that reads
 * too many or too few bytes shows up as a wrong width. The tests compare stored bytes, then load
 * hand-made older and damaged archives. Suite set-up registers the class first, because archive
 * records refer to it by name.
 */
#include "AttTestUtil.h"

#include "attributes/ColorAtt.h"
#include "attributes/LineAtt.h"
#include "base/Persist.h"

using namespace AttTest;

namespace {

using namespace Vantri;

// A host's rule: the rule part, then a width of its own.
class CTestRuleAtt : public CLineAtt {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CTestRuleAtt() = default;
    explicit CTestRuleAtt(int width) : m_width(width) {}

    int GetSpaceNeeded() const override { return m_width; }
    // The cast yields null for an attribute of another class, which therefore compares unequal.
    bool operator==(const CAtt& other) const override {
        const auto* rule = DynamicDownCast<CTestRuleAtt>(&other);
        return rule != nullptr && rule->m_width == m_width;
    }
    // The copy is built from the width alone, so a further field would have to be passed on here
    // too.
    CIsImmutable* BaseGetMutable() const override { return new CTestRuleAtt(m_width); }
    // The base part must come first in both directions; the older-schema tests rely on the width
    // following it directly.
    void Serialize(CArchive& ar) override {
        CLineAtt::Serialize(ar);
        if (ar.IsStoring())
            ar << LONG(m_width);
        else
            ar >> m_width;
    }

private:
    int m_width = 0;
};

constinit const CRuntimeClass CTestRuleAtt::s_runtimeClass =
    MakeRuntimeClass<CTestRuleAtt, CLineAtt>("Test::CTestRuleAtt", 10 | VERSIONABLE_SCHEMA, &CreateAtt<CTestRuleAtt>);

class LineAttTest : public AttFixture {
protected:
    static void SetUpTestSuite() { RegisterRuntimeClass(CTestRuleAtt::s_runtimeClass); }
};

TEST_F(LineAttTest, TheBaseRuleNeedsNoSpaceAndHashesToZero) {
    const auto rule = Make<CTestRuleAtt>(40);
    // The hash ignores the width: 40 still gives 0, so rules of different widths share a hash and
    // only operator== tells them apart.
    EXPECT_EQ(rule->GetHash(), 0u);
    EXPECT_EQ(rule->CLineAtt::GetSpaceNeeded(), 0);
    EXPECT_EQ(rule->GetSpaceNeeded(), 40);
}

TEST_F(LineAttTest, WritingAlwaysProducesSchema11) {
    const auto rule = Make<CTestRuleAtt>(0x0102);
    // Rule schema 11, attribute base schema 10, then the width 0x0102 as four bytes, lowest first.
    EXPECT_EQ(StoreSerialized(*rule), (Bytes{0x0B, 0x0A, 0x02, 0x01, 0x00, 0x00}));
    const auto read = RoundTripObject<CTestRuleAtt>(rule);
    ASSERT_NE(read, nullptr);
    const CAtt& expected = *rule;
    EXPECT_TRUE(*read == expected);
}

TEST_F(LineAttTest, AnOlderRuleSkipsItsStoredWidthAndColour) {
    // Schema 10 kept a width (0x99) and a colour object in the rule part. Both are read and
    // dropped, and the last four bytes give the derived width, 7.
    const Bytes older = Concat({{0x0A, 0x0A},
                                {0x99, 0x00, 0x00, 0x00},
                                NewClassRecord("Vantri::CColorRGBAtt"),
                                {0x0A, 0x11, 0x22, 0x33, 0x00},
                                {0x07, 0x00, 0x00, 0x00}});
    const auto read = Make<CTestRuleAtt>();
    LoadSerialized(older, *read);
    EXPECT_EQ(read->GetSpaceNeeded(), 7);
}

TEST_F(LineAttTest, ARuleSchemaOutOfRangeIsRefused) {
    // The first case has a bad rule schema, the second a bad attribute base schema. Both fail
    // before the derived width is read, so the 3 stays.
    for (const Bytes& bytes : {Bytes{0x0C, 0x0A, 0x07, 0x00, 0x00, 0x00}, Bytes{0x0B, 0x0B, 0x07, 0x00, 0x00, 0x00}}) {
        const auto read = Make<CTestRuleAtt>(3);
        EXPECT_EQ(LoadFailure(bytes, *read), CArchiveException::badSchema);
        EXPECT_EQ(read->GetSpaceNeeded(), 3);
    }
}

// The stored object is of a registered class, so the refusal comes from its type and not from an
// unknown name.
TEST_F(LineAttTest, AnOlderRuleWhoseColourIsNoColourIsRefused) {
    // The dropped object must still be a colour.
    const Bytes older = Concat({{0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00},
                                NewClassRecord("Test::CTestRuleAtt"),
                                {0x0B, 0x0A, 0x00, 0x00, 0x00, 0x00},
                                {0x07, 0x00, 0x00, 0x00}});
    const auto read = Make<CTestRuleAtt>();
    EXPECT_EQ(LoadFailure(older, *read), CArchiveException::badClass);
}

} // namespace
