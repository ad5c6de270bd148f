/*
 * Tests how objects with a run-time class save and restore themselves, through binary archives and
 * through property nodes. CCounted and CQuiet both join ZKObject to Kernel::CRefCount; CCounted
 * stores one int and counts its living instances, so that a test can see an object destroyed.
 * Reading goes from the class name held in a node to a new object, whose SetProperties then takes
 * the values. CCounted has to be registered before ReadObject is asked to make it by name.
 */
#include "common/Object.h"
#include "kernel/ClassProperty.h"
#include "kernel/Ptr.h"
#include "kernel/RefCount.h"
#include "win/Archive.h"
#include "win/Exception.h"
#include "win/MemFile.h"

#include <gtest/gtest.h>

using namespace Platform;
using Kernel::CClassPropertyNode;

namespace {

// Counted, as most engine classes are: declares all three record parts itself, so calls on it are
// unambiguous although Kernel::CRefCount has parts of the same names.
class CCounted : public ZKObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CCounted() { ++s_live; }
    ~CCounted() override { --s_live; }

    void Serialize(CArchive& ar) override {
        CRefCount::Serialize(ar);
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }
    bool GetProperties(IClassProperty* node) const override {
        CRefCount::GetProperties(node);
        node->WriteValue(u"value", CVariant(m_value));
        return true;
    }
    bool SetProperties(IClassProperty* node) override {
        CRefCount::SetProperties(node);
        CVariant value;
        // False when the value is missing or is no int; ReadObject passes that failure on to its
        // caller.
        return node->ReadValue(u"value", value) && value.GetInt(m_value);
    }

    int m_value = 0;
    // Not reset between tests, so a test compares it with an earlier reading and not with zero.
    static inline int s_live = 0;
};
constinit const CRuntimeClass CCounted::s_runtimeClass =
    MakeRuntimeClass<CCounted, ZKObject>("ObjectTest::CCounted", 10 | VERSIONABLE_SCHEMA);

// Counted, storing nothing in archives: takes CObject's Serialize by a using-declaration.
class CQuiet : public ZKObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    using ZKObject::Serialize;
    bool GetProperties(IClassProperty*) const override { return true; }
    bool SetProperties(IClassProperty*) override { return true; }
};
constinit const CRuntimeClass CQuiet::s_runtimeClass = MakeRuntimeClass<CQuiet, ZKObject>("ObjectTest::CQuiet");

// More than one test calls this, so within one process the same class may be registered again.
void RegisterTestClasses() {
    RegisterRuntimeClass(CCounted::s_runtimeClass);
}

TEST(ZKObjectTest, CountedClassesCallTheirOwnRecordParts) {
    CMemFile file;
    {
        CCounted stored;
        // Four different bytes, so the comparison below also fixes their order: 0x01020304 is
        // stored lowest byte first, as 04 03 02 01.
        stored.m_value = 0x01020304;
        CArchive ar(&file, CArchive::store);
        stored.Serialize(ar);
        // The archive buffers what it is given; closing it puts the bytes into the file before
        // they are looked at.
        ar.Close();
    }
    // The count writes nothing: the record is the value alone.
    const auto data = file.GetData();
    EXPECT_EQ(std::vector<BYTE>(data.begin(), data.end()), (std::vector<BYTE>{0x04, 0x03, 0x02, 0x01}));

    CClassPropertyNode node(u"n");
    CCounted counted;
    counted.m_value = 5;
    EXPECT_TRUE(counted.GetProperties(&node));
    // One value, the int: the count adds nothing to the node either.
    EXPECT_EQ(node.GetValueCount(), 1);

    CQuiet quiet;
    CMemFile empty;
    CArchive ar(&empty, CArchive::store);
    quiet.Serialize(ar);
    ar.Close();
    EXPECT_EQ(empty.GetLength(), 0u);
}

TEST(ZKObjectTest, NamesAndBaseComeFromTheRunTimeClass) {
    const CCounted counted;
    // Asked through the interface, the names must still be those of the object's own class.
    const IPropHandler& handler = counted;
    EXPECT_STREQ(handler.GetRuntimeClassName(), "ObjectTest::CCounted");
    EXPECT_STREQ(handler.GetOutputRuntimeClassName(), "ObjectTest::CCounted");
    EXPECT_TRUE(counted.IsKindOf(ZKObject::GetThisClass()));
    EXPECT_EQ(CCounted::s_runtimeClass.m_pBaseClass, ZKObject::GetThisClass());
    EXPECT_EQ(ZKObject::GetThisClass()->m_pBaseClass, &CObject::s_runtimeClass);
    EXPECT_EQ(CRuntimeClass::FromName("ZKObject"), ZKObject::GetThisClass());
    // The class can be found by name, yet no object of it can be made that way.
    EXPECT_EQ(CreateObjectByName("ZKObject"), nullptr);
}

TEST(ZKObjectTest, ReadObjectMakesTheClassTheNodeNames) {
    RegisterTestClasses();
    CClassPropertyNode node(u"item");
    CCounted written;
    written.m_value = 42;
    ASSERT_TRUE(node.WriteObject(written.GetRuntimeClassName(), &written));

    IPropHandler* read = nullptr;
    ASSERT_TRUE(ZKObject::ReadObject(&node, read));
    // The cast gives null if an object of another class was made, which the next assertion
    // catches.
    Kernel::CPtr<CCounted> kept(dynamic_cast<CCounted*>(read));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->m_value, 42);
}

TEST(ZKObjectTest, ReadObjectAnswersFalseWhenNothingWasRead) {
    RegisterTestClasses();
    CQuiet sentinel;
    // Starts out non-null, so that the null found below shows that ReadObject cleared it.
    IPropHandler* read = &sentinel;

    // A node that holds a value but no class tag names nothing to make.
    CClassPropertyNode noClass(u"item");
    noClass.WriteValue(u"value", CVariant(1));
    EXPECT_FALSE(ZKObject::ReadObject(&noClass, read));
    EXPECT_EQ(read, nullptr);

    // The object made refuses to read: it is disposed of.
    CClassPropertyNode refused(u"item");
    refused.WriteValue(IClassProperty::CLASS_TAG, CVariant(u"ObjectTest::CCounted"));
    const int liveBefore = CCounted::s_live;
    // The class is found and an object made, but the node has no "value", so
    // CCounted::SetProperties answers false. The unchanged live count then shows that the object
    // was destroyed.
    EXPECT_FALSE(ZKObject::ReadObject(&refused, read));
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(CCounted::s_live, liveBefore);

    EXPECT_FALSE(ZKObject::ReadObject(nullptr, read));
}

TEST(ZKObjectTest, AnUnknownClassIsTheNodesArchiveError) {
    CClassPropertyNode node(u"item");
    // No class is registered under this name, which is an exception and not a false answer.
    node.WriteValue(IClassProperty::CLASS_TAG, CVariant(u"ObjectTest::CNowhere"));
    IPropHandler* read = nullptr;
    try {
        ZKObject::ReadObject(&node, read);
        // Reached only if ReadObject returns instead of throwing.
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }
    EXPECT_EQ(read, nullptr);
}

} // namespace
