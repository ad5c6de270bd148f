// The root's own selection, and the root's property lists of its unit and its objects.
#include "ModelFixture.h"

#include "attributes/PropertyHelpers.h"
#include "kernel/ClassProperty.h"
#include "model/Reports.h"
#include "model/RootProperties.h"
#include "model/Selection.h"

#include <memory>
#include <typeinfo>

namespace ModelTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

// A flowing-text object that reads and writes its name, standing in for the full property form.
class CNamedVantri : public CVantri {
public:
    // A runtime class of its own lets the property form tell this type from CVantri and create it
    // again by name.
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // The base form is deliberately not called, so an item holds nothing but the name, and list
    // tests don't depend on text or attributes.
    bool GetProperties(IClassProperty* node) const override {
        WriteStringProperty(node, u"name", GetName());
        return true;
    }
    bool SetProperties(IClassProperty* node) override {
        CString name;
        ReadStringProperty(node, u"name", name);
        SetName(name);
        return true;
    }
};

// Being constinit, it is initialised before any dynamic initialisation runs, so no order between
// source files matters.
constinit const CRuntimeClass CNamedVantri::s_runtimeClass =
    MakeRuntimeClass<CNamedVantri, CVantri>("Test::CNamedVantri", 10 | VERSIONABLE_SCHEMA);

class RootSelectionTest : public ModelFixture {
protected:
    // Runs once before the first test of the suite. Reading a list has to find the class by the
    // name stored in the item.
    static void SetUpTestSuite() { RegisterRuntimeClass(CNamedVantri::s_runtimeClass); }

    Kernel::CPtr<CVantri> Named(const char16_t* name) {
        Kernel::CPtr<CVantri> vantri = new CNamedVantri();
        vantri->SetName(CString(name));
        return vantri;
    }
    // The first flag makes writers include values they would otherwise leave out; the second makes
    // readers reset what the node lacks.
    static std::unique_ptr<Kernel::CClassPropertyNode> Node(bool wantsAll, bool resetMissing = false) {
        auto node = std::make_unique<Kernel::CClassPropertyNode>(CString(u"root"));
        node->SetWantsAllValues(wantsAll);
        node->SetResetMissing(resetMissing);
        return node;
    }
};

TEST_F(RootSelectionTest, StandsForTheWholeRootWithoutAPosition) {
    CSelection* own = m_root->GetRootSelection();
    ASSERT_NE(own, nullptr);
    // Through a reference to a polymorphic class, typeid gives the type of the object itself, not
    // the declared CSelection.
    const CSelection& ownSelection = *own;
    EXPECT_EQ(typeid(ownSelection), typeid(CRootSelection));
    EXPECT_EQ(own->GetRoot(), m_root.get());
    EXPECT_EQ(own->GetRangeCount(), 1);
    // The selection counts as having a position and one range, yet it is empty and its caret has
    // no position: it stands for the root, not for a place in a text.
    EXPECT_TRUE(own->HasPosition());
    EXPECT_FALSE(own->HasLayout());
    EXPECT_TRUE(own->empty());
    EXPECT_FALSE(own->GetCaret().HasPosition());
    EXPECT_EQ(own->GetStyleSheet(), m_root->GetStyleSheet());
    EXPECT_EQ(own->GetFactory(), m_root->GetFactory());
    EXPECT_EQ(own->GetEventRouter(), m_root->GetEventRouter());

    const std::unique_ptr<CSelection> clone(own->Clone());
    EXPECT_TRUE(clone->IsRootSelection());
    EXPECT_EQ(clone->GetRoot(), m_root.get());
    EXPECT_EQ(*clone, *own);

    CRoot other;
    // Starts out on another root, so the check after the assignment shows that the root is taken
    // over too.
    CRootSelection assigned(&other);
    assigned = *static_cast<CRootSelection*>(own);
    EXPECT_EQ(assigned.GetRoot(), m_root.get());

    // Shown, it joins the visible list although it has no caret to tell about.
    own->Show(true);
    EXPECT_EQ(m_root->GetSelections(), CRoot::Selections{own});
    own->Show(false);
    EXPECT_TRUE(m_root->GetSelections().empty());

    // There is no object to select all of.
    RecordingAssertHandler reports;
    // Has to be reported and change nothing: the caret is still without a position afterwards.
    own->SelectAll();
    EXPECT_TRUE(reports.HasReport(c_selectionSelectAllFromNothing));
    EXPECT_FALSE(own->GetCaret().HasPosition());
    // With no place in a text there is nowhere to insert and no paragraph to ask, so both calls
    // give null.
    EXPECT_EQ(own->NewSink(), nullptr);
    EXPECT_EQ(own->GetParaAtts(), nullptr);
}

TEST_F(RootSelectionTest, TheUnitIsReadAsUnitsPerInch) {
    m_root->SetUnit(CUnit(72.0));
    const auto node = Node(false);
    // A node without a unit gives false and leaves the 72 units per inch as they were.
    EXPECT_FALSE(ReadRootUnit(node.get(), m_root.get()));
    EXPECT_DOUBLE_EQ(m_root->GetUnit().GetPerInch(), 72.0);
    WriteDoubleProperty(node.get(), u"unit", 1440.0);
    EXPECT_TRUE(ReadRootUnit(node.get(), m_root.get()));
    // 1440 units per inch divided by 1440 twips per inch is 1 unit per twip.
    EXPECT_DOUBLE_EQ(m_root->GetUnit().GetPerTwip(), 1.0);

    RecordingAssertHandler reports;
    WriteDoubleProperty(node.get(), u"unit", 0.0);
    // Zero is refused like a missing value, but with exactly one report; the unit from the
    // successful read stays.
    EXPECT_FALSE(ReadRootUnit(node.get(), m_root.get()));
    EXPECT_DOUBLE_EQ(m_root->GetUnit().GetPerTwip(), 1.0);
    EXPECT_EQ(reports.GetCount(), 1u);
}

TEST_F(RootSelectionTest, TheObjectListIsWrittenWhenItHoldsPermanentObjects) {
    const Kernel::CPtr<CVantri> scratch = Named(u"scratch");
    scratch->SetIsTemporary(true);
    CRoot::Vantris vantris{scratch};
    auto sparse = Node(false);
    // A list with nothing but a temporary object counts as empty: it is left out here, and written
    // without items when all values are wanted.
    WriteRootVantris(sparse.get(), vantris, false);
    EXPECT_EQ(sparse->GetChild(u"vantris"), nullptr);
    auto full = Node(true);
    WriteRootVantris(full.get(), vantris, false);
    ASSERT_NE(full->GetChild(u"vantris"), nullptr);
    EXPECT_EQ(full->GetChild(u"vantris")->GetChildCount(), 0);

    vantris = {Named(u"one"), scratch, Named(u"two")};
    // The sparse node can be used again because the first call added no list to it. Two of the
    // three objects are permanent, hence two items.
    WriteRootVantris(sparse.get(), vantris, false);
    ASSERT_NE(sparse->GetChild(u"vantris"), nullptr);
    EXPECT_EQ(sparse->GetChild(u"vantris")->GetChildCount(), 2);
}

TEST_F(RootSelectionTest, AnItemOfAnotherClassIsDroppedAndTheRestRead) {
    const auto node = Node(false);
    WriteRootVantris(node.get(), {Named(u"one"), Named(u"two")}, false);
    IClassProperty* list = node->GetChild(u"vantris");
    list->AddChild(IClassProperty::ITEM_TAG)->AddAttribute(IClassProperty::CLASS_TAG, u"Vantri::CLayout");
    // An item that names no class at all is dropped just like the one of another class.
    list->AddChild(IClassProperty::ITEM_TAG);

    // The old entry must vanish: reading replaces the contents of the vector and doesn't append to
    // them.
    CRoot::Vantris read{Named(u"stale")};
    // False reports that items were dropped, although the two good ones were read and kept in
    // order.
    EXPECT_FALSE(ReadRootVantris(node.get(), read, false));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->GetName(), CString(u"one"));
    EXPECT_EQ(read[1]->GetName(), CString(u"two"));

    // Without the list: false, and the vector is emptied only when missing values reset.
    const auto empty = Node(false);
    EXPECT_FALSE(ReadRootVantris(empty.get(), read, false));
    EXPECT_EQ(read.size(), 2u);
    const auto reset = Node(false, true);
    EXPECT_FALSE(ReadRootVantris(reset.get(), read, false));
    EXPECT_TRUE(read.empty());

    const auto whole = Node(false);
    WriteRootVantris(whole.get(), {Named(u"only")}, false);
    // The counterpart to the cases above: the list is there and its one item is readable, so the
    // result is true.
    EXPECT_TRUE(ReadRootVantris(whole.get(), read, false));
    EXPECT_EQ(read.size(), 1u);
}

} // namespace
} // namespace ModelTest
