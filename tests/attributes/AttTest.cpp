/*
 * Checks what the attribute value classes have in common: equality, copying and sealing, the
 * answers of a plain value when asked for differences, scaling, creation by name and the schema
 * check on loading. Tests that must hold across the classes loop over OneOfEach, while the others
 * build single objects with Make. The schema test is driven by a table: AttCase and ValueCase hide
 * the differing types behind two functions, so that one loop can alter stored bytes, load them and
 * ask whether the target changed. Within a case the unaltered bytes have to be loaded last,
 * because that load does change the target.
 */
#include "AttTestUtil.h"

#include "attributes/ColorAtt.h"
#include "attributes/HyperLinkAtt.h"
#include "attributes/OpenTypeAtt.h"
#include "attributes/OpenTypeAttDelta.h"
#include "attributes/OpticalJustifyAtt.h"
#include "attributes/PanoseAtt.h"
#include "attributes/TabStopsDelta.h"

using namespace AttTest;

namespace {

using namespace Vantri;

class AttTest : public AttFixture {};

// One object of every value class, all in their default state.
std::vector<Kernel::CPtr<CAtt>> OneOfEach() {
    return {Make<CColorRGBAtt>(), Make<CHyperLinkAtt>(), Make<CPanoseAtt>(), Make<COpenTypeAtt>(),
            Make<COpenTypeAttDelta>(), Make<COpticalJustifyAtt>()};
}

TEST_F(AttTest, ObjectsOfDifferentClassesAreNeverEqual) {
    const auto atts = OneOfEach();
    // Both orders of each pair are compared, so an operator that checks the class on one side only
    // would show up. The diagonal compares an object with itself and must be equal.
    for (std::size_t i = 0; i < atts.size(); ++i) {
        for (std::size_t j = 0; j < atts.size(); ++j) {
            SCOPED_TRACE(testing::Message() << atts[i]->GetRuntimeClassName() << " vs "
                                            << atts[j]->GetRuntimeClassName());
            EXPECT_EQ(*atts[i] == *atts[j], i == j);
            EXPECT_EQ(*atts[i] != *atts[j], i != j);
        }
    }
}

TEST_F(AttTest, ACopyOfASharedObjectIsMutableAndUncounted) {
    const Kernel::CValuePtr<CColorRGBAtt> shared = CColorRGBAtt::GetDefault();
    // An assertion that stops the test, since a copy of an object that was mutable anyway would
    // prove nothing.
    ASSERT_TRUE(shared->IsImmutable());
    const Kernel::CPtr<CAtt> copy = shared->GetMutable();
    EXPECT_FALSE(copy->IsImmutable());
    EXPECT_EQ(copy->GetRefCount(), 1);  // the one reference is the test's own
    EXPECT_TRUE(*copy == *shared);
    EXPECT_NE(copy.get(), shared.get());
}

TEST_F(AttTest, GetImmutableSealsTheObjectItself) {
    const auto color = Make<CColorRGBAtt>(0x123456u);
    // The same address comes back, so no copy is made: the call changes the state of the object
    // that the caller already holds. Code that still needs to edit must take GetMutable instead.
    const CAtt* immutable = color->GetImmutable();
    EXPECT_EQ(immutable, color.get());
    EXPECT_TRUE(color->IsImmutable());
}

TEST_F(AttTest, APlainValueAnswersItselfInTheDifferenceProtocol) {
    const auto color = Make<CColorRGBAtt>(0xFFu);
    const auto other = Make<CColorRGBAtt>(0xFF00u);
    EXPECT_FALSE(color->IsDelta());
    // A value that is not a delta has no partial difference to report, so it returns itself as the
    // whole change. Comparing addresses rather than values shows that no new object is created,
    // and a null argument gets the same answer.
    EXPECT_EQ(color->GetDifferences(other), color.get());
    EXPECT_EQ(color->GetDifferences(nullptr), color.get());
    EXPECT_EQ(color->GetAllDelta(), color.get());
    EXPECT_EQ(color->ApplyDifferences(other), color.get());
    EXPECT_EQ(color->AddTo(other), color.get());
    EXPECT_EQ(color->GetSpanDifferences(other), color.get());
    // The count is one whether or not there is another value to compare with; the length of 50
    // does not multiply it.
    EXPECT_EQ(color->CountSpanDifferences(other, 50), 1);
    EXPECT_EQ(color->CountSpanDifferences(nullptr, 50), 1);
}

TEST_F(AttTest, WouldChangeUnlessTheCurrentValueIsEqual) {
    const auto link = Make<CHyperLinkAtt>(GlyphHyperLink::Url);
    link->SetString(u"http://example.org");
    // An equal but separate object, so the false answer below has to come from comparing values
    // and not addresses.
    const Kernel::CPtr<CAtt> same = link->GetMutable();
    const auto otherKind = Make<CHyperLinkAtt>(GlyphHyperLink::File);
    const auto otherClass = Make<CColorRGBAtt>(0u);
    EXPECT_TRUE(link->WouldChange(nullptr));
    EXPECT_FALSE(link->WouldChange(same));
    EXPECT_TRUE(link->WouldChange(otherKind));
    EXPECT_TRUE(link->WouldChange(otherClass));
}

TEST_F(AttTest, MakeScaledOfAClassThatDoesNotScaleIsAnEqualMutableCopy) {
    for (const auto& att : OneOfEach()) {
        SCOPED_TRACE(att->GetRuntimeClassName());
        // Sealed first, so that the mutable result below cannot be a state simply carried over
        // from the source.
        att->MakeImmutable();
        EXPECT_FALSE(att->IsScalable(2.0, 0.5));
        const Kernel::CPtr<CAtt> scaled = att->MakeScaled(2.0, 0.5);
        // The checks after this one dereference the result, so a null has to end the test here.
        ASSERT_NE(scaled, nullptr);
        EXPECT_NE(scaled.get(), att.get());
        EXPECT_FALSE(scaled->IsImmutable());
        EXPECT_TRUE(*scaled == *att);
    }
}

TEST_F(AttTest, EveryValueClassIsCreatedByItsPersistedName) {
    for (const auto& att : OneOfEach()) {
        const char* name = att->GetRuntimeClassName();
        SCOPED_TRACE(name);
        // Eight is the length of "Vantri::", the prefix under which these classes are stored in
        // archives.
        EXPECT_EQ(std::string_view(name).substr(0, 8), "Vantri::");
        const Kernel::CPtr<CAtt> made = DynamicDownCast<CAtt>(CreateObjectByName(name));
        ASSERT_NE(made, nullptr);
        // Both objects are in their default state, so equality here also shows that creation by
        // name sets the same defaults as the constructor.
        EXPECT_TRUE(*made == *att);
    }
    // Abstract classes can be looked up, which lets them serve as a base in type checks, but
    // creating one yields null. Their names carry no namespace prefix.
    for (const char* abstract : {"CAtt", "CColorAtt", "CLineAtt"}) {
        EXPECT_NE(CRuntimeClass::FromName(abstract), nullptr) << abstract;
        EXPECT_EQ(CreateObjectByName(abstract), nullptr) << abstract;
    }
    // These are handled as plain CObject pointers with a single owner, hence the unique_ptr in
    // place of the counted pointer used above.
    for (const char* name : {"Vantri::CTabStop", "Vantri::CTabStops", "Vantri::CTabStopsDelta"}) {
        const std::unique_ptr<CObject> made(CreateObjectByName(name));
        EXPECT_NE(made, nullptr) << name;
    }
}

// ---- schemas ---------------------------------------------------------------------------------

// Loading the bytes of one object, with one byte replaced, into another: a schema out of range is
// refused before any field is read, so the target keeps its value.
struct SchemaCase {
    const char* name;
    Bytes stored;
    std::function<void(const Bytes&)> load;
    std::function<bool()> targetUnchanged;
    // Pairs of a byte index in the stored form and the value to put there; each pair is tried on a
    // fresh copy of the bytes.
    std::vector<std::pair<std::size_t, BYTE>> refused;
};

template <class T>
SchemaCase AttCase(const char* name, Kernel::CPtr<T> written, Kernel::CPtr<T> target,
                   std::vector<std::pair<std::size_t, BYTE>> refused) {
    // Taken before any load and independent of the target; a second pointer to the target would
    // make the unchanged test true whatever a load did.
    const Kernel::CPtr<T> snapshot = static_cast<T*>(target->GetMutable());
    return {name, StoreSerialized(*written), [target](const Bytes& bytes) { LoadSerialized(bytes, *target); },
            [target, snapshot] { return *target == *snapshot; }, std::move(refused)};
}

template <class T>
SchemaCase ValueCase(const char* name, T written, T target, std::vector<std::pair<std::size_t, BYTE>> refused) {
    // A std::function copies its callable, so a target captured by value would give the two
    // functions separate objects. The shared pointer makes both see the same one, while the
    // captured target serves as the snapshot.
    auto loaded = std::make_shared<T>(target);
    return {name, StoreSerialized(written), [loaded](const Bytes& bytes) { LoadSerialized(bytes, *loaded); },
            [loaded, target] { return *loaded == target; }, std::move(refused)};
}

TEST_F(AttTest, ASchemaOutOfRangeIsRefusedBeforeAnyField) {
    auto link = Make<CHyperLinkAtt>(GlyphHyperLink::Mail);
    link->SetString(u"someone@example.org");
    auto panose = Make<CPanoseAtt>(PANOSE{2, 11, 6, 4, 2, 2, 2, 2, 2, 4});
    auto features = Make<COpenTypeAtt>();
    features->SetValue(OpenTypeFeature::MakeTag("smcp"), 1);
    auto delta = Make<COpenTypeAttDelta>(OpenTypeFeature::MakeTag("liga"), 0);
    auto table = Make<COpticalJustifyAtt>();
    table->AddDefaults();
    CTabStops stops;
    stops.Set(CTabStop(100, Tab::Decimal));
    CTabStopsDelta tabDelta;
    tabDelta.Delete(300);

    // Byte 0 is the outermost schema and byte 1, where listed, a nested one. In the tab stops the
    // nested schema sits at 5: one schema byte, then a four-byte count, then the first stop. The
    // values lie just outside the accepted range, such as 9 and 12 for the tab stops delta, which
    // is written with 11.
    const SchemaCase cases[] = {
        AttCase<CColorRGBAtt>("colour", Make<CColorRGBAtt>(0x445566u), Make<CColorRGBAtt>(7u), {{0, 11}, {0, 0xFF}}),
        AttCase<CHyperLinkAtt>("hyperlink", link, Make<CHyperLinkAtt>(), {{0, 15}, {1, 11}}),
        AttCase<CPanoseAtt>("panose", panose, Make<CPanoseAtt>(), {{0, 9}, {0, 11}, {1, 11}}),
        AttCase<COpenTypeAtt>("opentype", features, Make<COpenTypeAtt>(), {{0, 9}, {0, 11}, {1, 11}}),
        AttCase<COpenTypeAttDelta>("opentype delta", delta, Make<COpenTypeAttDelta>(), {{0, 9}, {0, 11}, {1, 11}}),
        AttCase<COpticalJustifyAtt>("optical", table, Make<COpticalJustifyAtt>(), {{0, 9}, {0, 11}, {1, 11}}),
        ValueCase<CTabStop>("tab stop", CTabStop(5, Tab::Bar), CTabStop(9, Tab::Right), {{0, 11}}),
        ValueCase<CTabStops>("tab stops", stops, CTabStops(), {{0, 11}, {5, 11}}),
        ValueCase<CTabStopsDelta>("tab stops delta", tabDelta, CTabStopsDelta(), {{0, 9}, {0, 12}, {1, 11}}),
    };
    for (const SchemaCase& c : cases) {
        for (const auto& [index, value] : c.refused) {
            SCOPED_TRACE(testing::Message() << c.name << ": byte " << index << " = " << int(value));
            ASSERT_LT(index, c.stored.size());
            Bytes bytes = c.stored;
            bytes[index] = value;
            try {
                c.load(bytes);
                // Reached only when the load did not throw; the target is still checked
                // afterwards.
                ADD_FAILURE() << "loaded";
            } catch (const CArchiveException& e) {
                EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
                EXPECT_EQ(e.m_strFileName, CString(u"Unknown schema"));
            }
            EXPECT_TRUE(c.targetUnchanged());
        }
        SCOPED_TRACE(c.name);
        // Shows that the target could have changed, so the checks in the loop were not passing
        // merely because both values were equal. It must follow them, as it overwrites the target.
        c.load(c.stored);
        EXPECT_FALSE(c.targetUnchanged()) << "the bytes as written load the written value";
    }
}

} // namespace
