/*
 * Checks the property tree that carries objects between memory and storage, alone and inside a
 * session. Small test objects write their values to a node through GetProperties and take them
 * back through SetProperties, while the node adds the class name that ReadObject later uses to
 * make a new object. Nodes forked from a session also recognise a shared object on its second
 * writing and put a reference there instead of its values. The fixture registers the two classes
 * and counts their live instances, so ownership mistakes show up as a wrong count at the end of a
 * test.
 */
#include "kernel/ClassProperty.h"
#include "kernel/PropSession.h"
#include "kernel/Ptr.h"
#include "kernel/RefCount.h"
#include "win/Exception.h"
#include "win/Object.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Platform;
using Kernel::CClassPropertyNode;
using Kernel::CPropSession;
using Kernel::CPtr;

namespace {

// A counted persistent object with one value that has a default (Width 10) and one that has none.
class CItem : public CObject, public virtual IPropHandler, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    const char* GetRuntimeClassName() const override { return s_runtimeClass.m_lpszClassName; }

    CItem() { ++s_live; }
    ~CItem() override { --s_live; }

    // Width is left out when it is 10, unless the node asks for all values. Label has no default
    // to fall back on, so it is written even when empty.
    bool GetProperties(IClassProperty* node) const override {
        if (node->WantsAllValues() || m_width != 10)
            node->WriteValue(u"Width", CVariant(m_width));
        node->WriteValue(u"Label", CVariant(m_label));
        return true;
    }
    // An absent Width becomes 10 if the node wants missing values reset, and otherwise keeps what
    // the object had. An absent Label is left alone in both cases. Refusal is decided last, so an
    // object that returns false has already taken the values it found.
    bool SetProperties(IClassProperty* node) override {
        // Counting the calls lets a test tell one shared object from an object that was read
        // twice.
        ++m_reads;
        CVariant value;
        if (node->ReadValue(u"Width", value))
            m_width = value.AsInt();
        else if (node->WantsResetMissing())
            m_width = 10;
        if (node->ReadValue(u"Label", value))
            m_label = value.AsString();
        return !m_refuse;
    }

    int m_width = 10;
    CString m_label;
    int m_reads = 0;
    bool m_refuse = false;
    static inline int s_live = 0;
};
constinit const CRuntimeClass CItem::s_runtimeClass = MakeRuntimeClass<CItem, CObject>("KernelTest::CItem", 10);

// Not counted: owned by whoever reads it.
class CPlain : public CObject, public virtual IPropHandler {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    const char* GetRuntimeClassName() const override { return s_runtimeClass.m_lpszClassName; }
    CPlain() { ++s_live; }
    ~CPlain() override { --s_live; }
    bool GetProperties(IClassProperty* node) const override {
        node->WriteValue(u"n", CVariant(m_n));
        return true;
    }
    bool SetProperties(IClassProperty* node) override {
        // GetAttributeInt gives 0 for an absent name, so a node without n sets m_n to 0 whatever
        // the reset setting says.
        m_n = node->GetAttributeInt(u"n");
        return true;
    }
    int m_n = 0;
    static inline int s_live = 0;
};
constinit const CRuntimeClass CPlain::s_runtimeClass = MakeRuntimeClass<CPlain, CObject>("KernelTest::CPlain", 10);

// Writes two object children that may be one object.
class COwner : public IPropHandler {
public:
    const char* GetRuntimeClassName() const override { return "KernelTest::COwner"; }
    // Both pointers are dereferenced without a check, so m_a and m_b must be set before the owner
    // is written.
    bool GetProperties(IClassProperty* node) const override {
        node->AddChild(u"a")->WriteObject(m_a->GetRuntimeClassName(), m_a);
        node->AddChild(u"b")->WriteObject(m_b->GetRuntimeClassName(), m_b);
        return true;
    }
    // Child a is read before b. The test with an early reference relies on this order, because
    // there a is the reference and b the definition.
    bool SetProperties(IClassProperty* node) override {
        m_a = ReadChild(node, u"a");
        m_b = ReadChild(node, u"b");
        return true;
    }
    // Gives null when the child is missing, when it yields no object, or when the object is of
    // another class. The result is a raw pointer that the caller has to put into a CPtr, as
    // SetProperties does by assigning it to a member.
    static CItem* ReadChild(IClassProperty* node, const WCHAR* name) {
        IClassProperty* child = node->GetChild(name);
        IPropHandler* object = nullptr;
        bool owned = false;
        if (child == nullptr || !child->ReadObject(object, owned))
            return nullptr;
        // CItem inherits IPropHandler virtually, and C++ does not allow a static_cast down from a
        // virtual base, so the cast has to be dynamic.
        if (auto* item = dynamic_cast<CItem*>(object))
            return item;
        // An object of the wrong class goes back through the node together with its owned flag;
        // dropping the pointer here would leak an object that was handed over.
        child->ReleaseObject(object, owned);
        return nullptr;
    }
    CPtr<CItem> m_a;
    CPtr<CItem> m_b;
};

class ClassPropertyTest : public ::testing::Test {
protected:
    // ReadObject finds classes by name, so both must be registered before a test body runs. The
    // counters are static and outlive a test, so they are zeroed here to keep a leak in one test
    // from failing the next.
    void SetUp() override {
        RegisterRuntimeClass(CItem::s_runtimeClass);
        RegisterRuntimeClass(CPlain::s_runtimeClass);
        CItem::s_live = 0;
        CPlain::s_live = 0;
    }
    // Runs after the locals of the test body are destroyed, so an instance still counted here was
    // leaked, and a negative count would mean one destroyed too often.
    void TearDown() override {
        EXPECT_EQ(CItem::s_live, 0);
        EXPECT_EQ(CPlain::s_live, 0);
    }
};

// Names come in index order, so comparing the result checks the order of the values as well as
// their presence.
std::vector<CString> ValueNames(const IClassProperty& node) {
    std::vector<CString> names;
    for (int i = 0; i < node.GetValueCount(); ++i)
        names.push_back(node.GetValueName(i));
    return names;
}

// No name is passed to GetChildren, so text nodes are listed too, under their own name.
std::vector<CString> ChildNames(IClassProperty& node) {
    std::vector<IClassProperty*> children;
    node.GetChildren(children);
    std::vector<CString> names;
    for (IClassProperty* child : children)
        names.push_back(child->GetName());
    return names;
}

// ---- the tree ----------------------------------------------------------------------------

TEST_F(ClassPropertyTest, NamedValuesKeepInsertionOrderAndAreReplacedInPlace) {
    CClassPropertyNode node(u"p");
    node.WriteValue(u"b", CVariant(1));
    node.WriteValue(u"a", CVariant(2));
    // The second write to b keeps its place at index 0 and changes its value from 1 to 3. The two
    // writes after it have an empty and a null name and add nothing.
    node.WriteValue(u"b", CVariant(3));
    node.WriteValue(u"", CVariant(4));
    node.WriteValue(nullptr, CVariant(4));
    EXPECT_EQ(ValueNames(node), (std::vector<CString>{u"b", u"a"}));
    EXPECT_EQ(node.GetValue(0), CVariant(3));

    // A failed ReadValue must leave the variant as it was, so callers can preload a default.
    CVariant value(u"unchanged");
    EXPECT_FALSE(node.ReadValue(u"c", value));
    EXPECT_EQ(value, CVariant(u"unchanged"));
    EXPECT_TRUE(node.RemoveValue(u"b"));
    EXPECT_FALSE(node.RemoveValue(u"b"));
    EXPECT_EQ(ValueNames(node), (std::vector<CString>{u"a"}));
    CString name;
    // One value is left after the removal, so index 1 is just past the end.
    EXPECT_FALSE(node.GetValueAt(1, name, value));
}

TEST_F(ClassPropertyTest, ManyValuesStayOrderedAndFindable) {
    CClassPropertyNode node(u"delta");
    std::vector<CString> expected;
    for (int i = 0; i < 40; ++i) {
        CString name;
        // 7 and 40 share no factor, so i * 7 % 40 gives each number from 0 to 39 once, in the
        // order 0, 7, 14, 21 and so on. Insertion order therefore differs from name order, and a
        // node that sorted its values would fail.
        name.Format(u"v%d", (i * 7) % 40);
        node.WriteValue(name, CVariant(i));
        expected.push_back(name);
    }
    node.WriteValue(u"v21", CVariant(-1));
    EXPECT_EQ(ValueNames(node), expected);
    EXPECT_EQ(node.GetValue(3), CVariant(-1));  // v21 was written fourth
    // v0 sits at index 0, so removing it moves the other 39 values down by one. Finding v39
    // afterwards shows that lookup by name still works after the shift.
    EXPECT_TRUE(node.RemoveValue(u"v0"));
    CVariant value;
    ASSERT_TRUE(node.ReadValue(u"v39", value));  // written at i = 17
    EXPECT_EQ(value, CVariant(17));
    EXPECT_EQ(node.GetValueCount(), 39);
}

TEST_F(ClassPropertyTest, ChildrenByNameTextNodesAndRemoval) {
    CClassPropertyNode root(u"root");
    IClassProperty* first = root.AddChild(u"p");
    root.AddText(u"12");
    IClassProperty* item = root.AddChild(IClassProperty::ITEM_TAG);
    root.AddText(u"3");
    IClassProperty* second = root.AddChild(u"p");
    // A child needs a name; an empty one gives null and adds no node, as the list of five names
    // below confirms.
    EXPECT_EQ(root.AddChild(u""), nullptr);

    EXPECT_EQ(ChildNames(root), (std::vector<CString>{u"p", u"_text", u"item", u"_text", u"p"}));
    std::vector<IClassProperty*> ps;
    root.GetChildren(ps, u"p");
    EXPECT_EQ(ps, (std::vector<IClassProperty*>{first, second}));
    // The vector still holds the two p nodes from the call before, so finding it empty also shows
    // that GetChildren replaces the old contents instead of appending.
    root.GetChildren(ps, IClassProperty::TEXT_NAME);
    EXPECT_TRUE(ps.empty());  // text nodes are not elements
    EXPECT_EQ(root.GetChild(u"p"), first);
    EXPECT_EQ(root.GetChild(u"none"), nullptr);
    EXPECT_EQ(item->GetParent(), &root);

    CString text;
    EXPECT_FALSE(root.GetText(text));
    // The inner text joins the text nodes across the item element between them: "12" and "3" give
    // "123", which GetTextInt then reads as a number.
    EXPECT_EQ(root.GetInnerText(), CString(u"123"));
    EXPECT_EQ(root.GetTextInt(), 123);

    // Removal by name takes the first match and leaves the second p. With item gone as well, 5 - 2
    // = 3 children remain: two texts and one p.
    EXPECT_TRUE(root.RemoveChild(u"p"));
    EXPECT_EQ(root.GetChild(u"p"), second);
    EXPECT_TRUE(root.RemoveChild(item));
    EXPECT_FALSE(root.RemoveChild(item));
    EXPECT_EQ(root.GetChildCount(), 3);
}

TEST_F(ClassPropertyTest, AttributesAreTheNamedValuesAsText) {
    CClassPropertyNode node(u"w:r");
    node.AddAttribute(u"w:val", u"24");
    node.AddAttribute(u"w:char", CString(u"F020"));
    node.AddAttribute(u"ExcludeEop", true);
    node.WriteValue(u"n", CVariant(-5));
    CString value;
    // The flag reads as the text "true" here, yet the stored variant still answers GetBool at the
    // end of the test.
    EXPECT_TRUE(node.GetAttribute(value, u"ExcludeEop"));
    EXPECT_EQ(value, CString(u"true"));
    EXPECT_FALSE(node.GetAttribute(value, u"absent"));
    // Unlike ReadValue, a failed GetAttribute empties its output, so the earlier "true" is gone.
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(node.GetAttributeInt(u"w:val"), 24);
    EXPECT_EQ(node.GetAttributeInt(u"n"), -5);
    EXPECT_EQ(node.GetAttributeInt(u"absent"), 0);
    EXPECT_EQ(node.GetAttributeHex(u"w:char"), 0xF020);
    EXPECT_TRUE(node.HasAttribute(u"w:val"));
    bool flag = false;
    CVariant stored;
    ASSERT_TRUE(node.ReadValue(u"ExcludeEop", stored));
    EXPECT_TRUE(stored.GetBool(flag) && flag);
}

TEST_F(ClassPropertyTest, FirstTagNamesAValueAndAChildWithoutClash) {
    CClassPropertyNode node(u"map");
    IClassProperty* entry = node.AddChild(IClassProperty::ITEM_TAG);
    // The same tag is used for a value and for a child of one node. Values and children are looked
    // up separately, so "Lists" and "key" must both survive.
    entry->WriteValue(IClassProperty::FIRST_TAG, CVariant(u"Lists"));
    entry->AddChild(IClassProperty::FIRST_TAG)->WriteValue(IClassProperty::VALUE_TAG, CVariant(u"key"));
    entry->AddChild(IClassProperty::SECOND_TAG)->WriteValue(IClassProperty::VALUE_TAG, CVariant(u"mapped"));

    CVariant value;
    ASSERT_TRUE(entry->ReadValue(IClassProperty::FIRST_TAG, value));
    EXPECT_EQ(value, CVariant(u"Lists"));
    ASSERT_TRUE(entry->GetChild(IClassProperty::FIRST_TAG)->ReadValue(IClassProperty::VALUE_TAG, value));
    EXPECT_EQ(value, CVariant(u"key"));
    ASSERT_TRUE(entry->GetChild(IClassProperty::SECOND_TAG)->ReadValue(IClassProperty::VALUE_TAG, value));
    EXPECT_EQ(value, CVariant(u"mapped"));
}

TEST_F(ClassPropertyTest, ChildrenTakeTheirParentsQueries) {
    CClassPropertyNode root(u"root");
    EXPECT_FALSE(root.WantsAllValues());
    EXPECT_TRUE(root.WantsResetMissing());
    // Both settings are turned away from their defaults before the child is added, so the child
    // can have them only from its parent.
    root.SetWantsAllValues(true);
    root.SetResetMissing(false);
    IClassProperty* child = root.AddChild(u"c");
    EXPECT_TRUE(child->WantsAllValues());
    EXPECT_FALSE(child->WantsResetMissing());
    // This tree was not forked from a session, so its nodes have none.
    EXPECT_EQ(child->GetSession(), nullptr);
}

TEST_F(ClassPropertyTest, AVeryDeepTreeIsDestroyedWithoutRecursion) {
    auto root = std::make_unique<CClassPropertyNode>(u"root");
    IClassProperty* node = root.get();
    // One destructor frame for each of 200000 levels would be likely to overflow the stack, so the
    // tree has to be taken down by a loop. Getting past reset is the whole check.
    for (int i = 0; i < 200000; ++i)
        node = node->AddChild(u"n");
    root.reset();
    SUCCEED();
}

// ---- objects -----------------------------------------------------------------------------

TEST_F(ClassPropertyTest, WriteAllOffLeavesDefaultsOutAndResetMissingRestoresThem) {
    CClassPropertyNode tree(u"doc");
    CPtr<CItem> item(new CItem);  // Width at its default
    IClassProperty* node = tree.AddChild(u"item");
    ASSERT_TRUE(node->WriteObject(item->GetRuntimeClassName(), item));
    // WriteObject puts the class name first and then the object's own values; Width is missing
    // because it is 10.
    EXPECT_EQ(ValueNames(*node), (std::vector<CString>{u"class", u"Label"}));

    CClassPropertyNode everything(u"doc");
    everything.SetWantsAllValues(true);
    // GetProperties is called directly, without WriteObject, so only the object's own values are
    // written.
    item->GetProperties(&everything);
    EXPECT_TRUE(everything.HasValue(u"Width"));

    // Reading into an object whose width is not the default.
    CPtr<CItem> target(new CItem);
    target->m_width = 99;
    // The setting matters while reading, so the same node can be read twice with different
    // results: first 99 stays, then the missing Width becomes 10.
    node->SetResetMissing(false);
    ASSERT_TRUE(node->ReadObjectInto(target, nullptr));
    EXPECT_EQ(target->m_width, 99);  // absent and not reset: unchanged
    node->SetResetMissing(true);
    ASSERT_TRUE(node->ReadObjectInto(target, nullptr));
    EXPECT_EQ(target->m_width, 10);
}

TEST_F(ClassPropertyTest, ReadObjectMakesTheNamedClassAndHandsItOver) {
    CClassPropertyNode tree(u"doc");
    CPtr<CItem> item(new CItem);
    item->m_width = 3;
    item->m_label = CString(u"x");
    tree.WriteObject("KernelTest::CItem", item);

    IPropHandler* read = nullptr;
    bool owned = false;
    ASSERT_TRUE(tree.ReadObject(read, owned));
    EXPECT_TRUE(owned);
    auto* copy = dynamic_cast<CItem*>(read);
    ASSERT_NE(copy, nullptr);
    // The object arrives owned, so the test must take charge of it. This CPtr releases it at the
    // end of the test, as the count in TearDown requires.
    CPtr<CItem> adopted(copy);
    EXPECT_NE(copy, item.get());
    EXPECT_EQ(copy->m_width, 3);
    EXPECT_EQ(copy->m_label, CString(u"x"));
}

TEST_F(ClassPropertyTest, AnObjectNotKeptIsReleasedThroughTheNode) {
    CClassPropertyNode tree(u"doc");
    CPlain plain;
    tree.WriteObject("KernelTest::CPlain", &plain);
    CClassPropertyNode counted(u"doc");
    CPtr<CItem> item(new CItem);
    counted.WriteObject("KernelTest::CItem", item);

    for (IClassProperty* node : {static_cast<IClassProperty*>(&tree), static_cast<IClassProperty*>(&counted)}) {
        IPropHandler* read = nullptr;
        bool owned = false;
        ASSERT_TRUE(node->ReadObject(read, owned));
        ASSERT_TRUE(owned);
        // One call serves both kinds of object, the uncounted CPlain and the counted CItem, so the
        // caller need not know how the object is freed.
        node->ReleaseObject(read, owned);
    }
    EXPECT_EQ(CPlain::s_live, 1);  // only the original
    EXPECT_EQ(CItem::s_live, 1);
}

TEST_F(ClassPropertyTest, NodesWithoutObjectsAndUnknownClasses) {
    CClassPropertyNode node(u"glyph");
    CPlain sentinel;
    // The outputs start as a real pointer and true, so the null check below proves that a failed
    // read clears the pointer.
    IPropHandler* read = &sentinel;
    bool owned = true;
    EXPECT_FALSE(node.ReadObject(read, owned));  // no class
    EXPECT_EQ(read, nullptr);
    EXPECT_FALSE(node.WriteObject(nullptr, nullptr));

    // A node with no class is an ordinary case and returns false, but a class name that is not
    // registered throws. The exception carries the unknown name in m_strFileName.
    node.WriteValue(IClassProperty::CLASS_TAG, CVariant(u"Vantri::CGlyphFromTheFuture"));
    try {
        node.ReadObject(read, owned);
        FAIL() << "an unknown class must throw";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
        EXPECT_EQ(e.m_strFileName, CString(u"Vantri::CGlyphFromTheFuture"));
    }

    // A refusing object is not handed out.
    CClassPropertyNode refusing(u"x");
    CPtr<CItem> item(new CItem);
    refusing.WriteObject("KernelTest::CItem", item);
    // The item left out its default Width, so one is added by hand to give the refusing object
    // something to read. The read still returns false, passing on the result of SetProperties.
    refusing.WriteValue(u"Width", CVariant(1));
    CItem into;
    into.m_refuse = true;
    EXPECT_FALSE(refusing.ReadObjectInto(&into, nullptr));
    into.m_refuse = false;
    CClassPropertyNode other(u"x");
    other.WriteValue(IClassProperty::CLASS_TAG, CVariant(u"Other"));
    // With a null class name, the node's class is checked against the object's own name, and
    // "Other" does not match. Naming "Other" in the call accepts the same node for the same
    // object.
    EXPECT_FALSE(other.ReadObjectInto(&into, nullptr));
    EXPECT_TRUE(other.ReadObjectInto(&into, "Other"));
}

TEST_F(ClassPropertyTest, AnObjectWrittenTwiceInASessionReadsBackAsOneInstance) {
    CPtr<CPropSession> session(new CPropSession);
    {
        COwner owner;
        owner.m_a = new CItem;
        owner.m_a->m_width = 4;
        // Both members hold one object, which is what makes the second child a reference.
        owner.m_b = owner.m_a;
        IClassProperty* fork = session->GetFork(u"document", true);
        ASSERT_TRUE(fork->WriteObject(owner.GetRuntimeClassName(), &owner));

        IClassProperty* a = fork->GetChild(u"a");
        IClassProperty* b = fork->GetChild(u"b");
        // Child a carries the full object followed by its _id. Child b has no Width or Label, just
        // the class and a _ref with the same number.
        EXPECT_EQ(ValueNames(*a), (std::vector<CString>{u"class", u"Width", u"Label", u"_id"}));
        EXPECT_EQ(ValueNames(*b), (std::vector<CString>{u"class", u"_ref"}));
        EXPECT_EQ(a->GetAttributeInt(IClassProperty::ID_TAG), b->GetAttributeInt(IClassProperty::REF_TAG));

        COwner back;
        // COwner is not registered, so ReadObject could not make one by name; the test fills an
        // existing owner instead.
        ASSERT_TRUE(back.SetProperties(fork));
        ASSERT_NE(back.m_a, nullptr);
        EXPECT_EQ(back.m_a, back.m_b);
        EXPECT_NE(back.m_a.get(), owner.m_a.get());
        EXPECT_EQ(back.m_a->m_width, 4);
        // Reading b handed out the instance already made for a, without calling SetProperties on
        // it again.
        EXPECT_EQ(back.m_a->m_reads, 1);
    }
    session = nullptr;
}

TEST_F(ClassPropertyTest, AReferenceMetBeforeItsDefinitionFindsIt) {
    CPtr<CPropSession> session(new CPropSession);
    IClassProperty* fork = session->GetFork(u"document", true);
    IClassProperty* early = fork->AddChild(u"a");
    early->WriteValue(IClassProperty::CLASS_TAG, CVariant(u"KernelTest::CItem"));
    // The reference is built by hand to stand before its definition, an order that writing a
    // shared object in the test above does not produce. Reading a has to look ahead to b, and the
    // later read of b must give that same object.
    early->WriteValue(IClassProperty::REF_TAG, CVariant(ULONG(4)));
    IClassProperty* definition = fork->AddChild(u"b");
    definition->WriteValue(IClassProperty::CLASS_TAG, CVariant(u"KernelTest::CItem"));
    definition->WriteValue(u"Width", CVariant(u"3"));  // as text, as XML gives it
    // This id is text while the reference holds the number 4, so the two have to match by value
    // and not by stored type.
    definition->WriteValue(IClassProperty::ID_TAG, CVariant(u"4"));

    COwner owner;
    ASSERT_TRUE(owner.SetProperties(fork));
    ASSERT_NE(owner.m_a, nullptr);
    EXPECT_EQ(owner.m_a, owner.m_b);
    EXPECT_EQ(owner.m_a->m_width, 3);

    // A reference to nothing, and one to itself, read as no object.
    IClassProperty* dangling = fork->AddChild(u"c");
    dangling->WriteValue(IClassProperty::CLASS_TAG, CVariant(u"KernelTest::CItem"));
    dangling->WriteValue(IClassProperty::REF_TAG, CVariant(ULONG(9)));
    // The node names 9 both as its reference and as its own id, so the search leads back to where
    // it began. It has to end with no object instead of going round forever.
    dangling->WriteValue(IClassProperty::ID_TAG, CVariant(ULONG(9)));
    EXPECT_EQ(COwner::ReadChild(fork, u"c"), nullptr);
}

TEST_F(ClassPropertyTest, ObjectsThatNobodyHoldsAreWrittenInFullEachTime) {
    CPtr<CPropSession> session(new CPropSession);
    IClassProperty* fork = session->GetFork(u"document", true);
    CItem unheld;  // a member or a local: its address may serve another object later
    CPlain plain;
    // The second pass writes the same two addresses again. If the session recognised objects by
    // address alone, the nodes of that pass would carry a _ref.
    for (int i = 0; i < 2; ++i) {
        fork->AddChild(u"item")->WriteObject("KernelTest::CItem", &unheld);
        fork->AddChild(u"plain")->WriteObject("KernelTest::CPlain", &plain);
    }
    std::vector<IClassProperty*> children;
    fork->GetChildren(children);
    for (IClassProperty* child : children) {
        EXPECT_FALSE(child->HasValue(IClassProperty::ID_TAG));
        EXPECT_FALSE(child->HasValue(IClassProperty::REF_TAG));
    }
}

TEST_F(ClassPropertyTest, TheSessionKeepsSharedObjectsAliveUntilItEnds) {
    CPtr<CPropSession> session(new CPropSession);
    IClassProperty* fork = session->GetFork(u"document", true);
    {
        CPtr<CItem> item(new CItem);
        fork->AddChild(u"a")->WriteObject("KernelTest::CItem", item);
    }
    EXPECT_EQ(CItem::s_live, 1);  // held: no later object can take its address
    // The first item is still alive in the session, so this one must lie at a different address
    // and cannot be mistaken for it.
    fork->AddChild(u"b")->WriteObject("KernelTest::CItem", CPtr<CItem>(new CItem));
    EXPECT_FALSE(fork->GetChild(u"b")->HasValue(IClassProperty::REF_TAG));

    // Removing the first node forgets it: the next occurrence is written in full.
    CPtr<CItem> shared(new CItem);
    fork->AddChild(u"c")->WriteObject("KernelTest::CItem", shared);
    ASSERT_TRUE(fork->RemoveChild(u"c"));
    // A _ref here would point to the node just removed and could not be resolved, so the label has
    // to be written again.
    IClassProperty* again = fork->AddChild(u"d");
    again->WriteObject("KernelTest::CItem", shared);
    EXPECT_FALSE(again->HasValue(IClassProperty::REF_TAG));
    EXPECT_TRUE(again->HasValue(u"Label"));
    shared = nullptr;
    session = nullptr;
}

TEST_F(ClassPropertyTest, ForksAndSessionServices) {
    CPtr<CPropSession> session(new CPropSession);
    session->SetWantsAllValues(true);
    // With false, GetFork only looks and gives null for a fork that does not exist. With true it
    // makes the fork once and returns the same node from then on.
    EXPECT_EQ(session->GetFork(u"stylesheet", false), nullptr);
    IClassProperty* styles = session->GetFork(u"stylesheet", true);
    IClassProperty* document = session->GetFork(u"document", true);
    EXPECT_EQ(session->GetFork(u"stylesheet", true), styles);
    EXPECT_EQ(styles->GetSession(), session.get());
    EXPECT_EQ(document->AddChild(u"x")->GetSession(), session.get());
    EXPECT_TRUE(document->WantsAllValues());
    std::vector<CString> names;
    session->GetForkNames(names);
    // Names come in the order the forks were made, and asking for stylesheet again added no second
    // entry.
    EXPECT_EQ(names, (std::vector<CString>{u"stylesheet", u"document"}));
    session->ReportMessage(u"one");
    EXPECT_EQ(session->GetMessages(), (std::vector<CString>{u"one"}));
}

// ---- PANOSE --------------------------------------------------------------------------------

struct TestPanose {
    BYTE bFamilyType, bSerifStyle, bWeight, bProportion, bContrast, bStrokeVariation, bArmStyle, bLetterform,
        bMidline, bXHeight;
    friend bool operator==(const TestPanose&, const TestPanose&) = default;
};

TEST_F(ClassPropertyTest, PanoseIsWrittenAsAClassOfItsOwn) {
    const TestPanose panose = {2, 11, 6, 4, 2, 2, 2, 2, 2, 4};
    CClassPropertyNode node(u"atts");
    ASSERT_TRUE(node.WriteClass(u"panose", panose));
    IClassProperty* child = node.GetChild(u"panose");
    ASSERT_NE(child, nullptr);
    // The value names are the field names without their leading b, in the order of the struct.
    EXPECT_EQ(ValueNames(*child),
              (std::vector<CString>{u"FamilyType", u"SerifStyle", u"Weight", u"Proportion", u"Contrast",
                                    u"StrokeVariation", u"ArmStyle", u"Letterform", u"Midline", u"XHeight"}));
    EXPECT_EQ(child->GetValue(1), CVariant(11));

    // Starting from zeros, the record can equal the original only if ReadClass filled it in.
    TestPanose back = {};
    ASSERT_TRUE(node.ReadClass(u"panose", back));
    EXPECT_EQ(back, panose);
    EXPECT_FALSE(node.ReadClass(u"absent", back));

    // Given no name, the record lies on the node itself; damaged fields keep their values.
    CClassPropertyNode own(u"CPanoseAtt");
    own.SetResetMissing(false);
    ASSERT_TRUE(own.WriteClass(nullptr, panose));
    // 300 does not fit in a byte, and cutting it down would give 300 - 256 = 44. The field must
    // keep its earlier 9 instead.
    own.WriteValue(u"Weight", CVariant(300));
    own.RemoveValue(u"XHeight");
    TestPanose kept = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    ASSERT_TRUE(own.ReadClass(nullptr, kept));
    EXPECT_EQ(kept.bWeight, 9);
    EXPECT_EQ(kept.bXHeight, 9);
    EXPECT_EQ(kept.bSerifStyle, 11);
    // With reset on, the missing XHeight becomes 0, where the read before left it at 9.
    own.SetResetMissing(true);
    ASSERT_TRUE(own.ReadClass(nullptr, kept));
    EXPECT_EQ(kept.bXHeight, 0);
}

} // namespace
