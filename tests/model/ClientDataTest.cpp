/*
 * Checks how client data keeps a host's object: who deletes it, whether it is stored, and which
 * bytes it becomes. Store writes client data through an archive into memory, and Load runs a
 * reader over given bytes, so a test can compare or feed exact records. The two object classes
 * count their live instances, and the fixture expects both counts to be zero after a test, which
 * catches a leak as well as a double delete. Both classes must be registered before a load,
 * because a record names its class by text.
 */
#include "base/Checks.h"
#include "base/MemFiles.h"
#include "base/Persist.h"
#include "base/Strings.h"
#include "base/Types.h"
#include "kernel/RefCount.h"
#include "model/ClientData.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Vantri;

namespace {

using Bytes = std::vector<BYTE>;

// A host object that counts its instances.
class CHostObject : public CObject {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CHostObject() { ++s_live; }
    explicit CHostObject(int value) : m_value(value) { ++s_live; }
    ~CHostObject() override { --s_live; }

    // The value takes four bytes, low byte first, so 7 is stored as 07 00 00 00.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << std::int32_t(m_value);
        else
            ar >> m_value;
    }

    std::int32_t m_value = 0;
    // The count is shared by all tests and signed, so deleting an object twice would show as a
    // negative number.
    static inline int s_live = 0;
};

// The name and schema end up in the stored bytes: the name's 14 letters are the 0E 00 in the
// records below, and schema 1 is the 01 00 before it.
constinit const CRuntimeClass CHostObject::s_runtimeClass =
    MakeRuntimeClass<CHostObject, CObject>("TestHostObject", 1);

// A counted object, as engine objects are.
class CCountedObject : public CObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CCountedObject() { ++s_live; }
    ~CCountedObject() override { --s_live; }
    void Serialize(CArchive&) override {}

    static inline int s_live = 0;
};

constinit const CRuntimeClass CCountedObject::s_runtimeClass =
    MakeRuntimeClass<CCountedObject, CObject>("TestCountedObject", 1);

// Exposes the protected swap.
class CHolder : public CClientData {
public:
    using CClientData::swap;
};

// The archive buffers its output, so it must be closed before the file's bytes are fetched, or the
// end of the record could be missing.
Bytes Store(CClientData& data) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    data.Serialize(ar);
    ar.Close();
    const auto bytes = file.GetData();
    return Bytes(bytes.begin(), bytes.end());
}

// The bytes are taken by value, which gives the memory file a writable buffer that outlives both
// it and the archive.
template <class Read>
void Load(Bytes bytes, Read read) {
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// A CClientData argument fits both overloads equally well, and the compiler then prefers this one
// because it isn't a template. The lambda here fits only the template, so the call doesn't
// recurse.
void Load(Bytes bytes, CClientData& data) {
    Load(std::move(bytes), [&](CArchive& ar) { data.Serialize(ar); });
}

class ClientDataTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterRuntimeClass(CHostObject::s_runtimeClass);
        RegisterRuntimeClass(CCountedObject::s_runtimeClass);
    }
    // Runs after the test body has ended, when its local client data and host objects are already
    // destroyed.
    void TearDown() override {
        EXPECT_EQ(CHostObject::s_live, 0);
        EXPECT_EQ(CCountedObject::s_live, 0);
    }
};

TEST_F(ClientDataTest, AnObjectThatIsNotStoredIsTheSingleByteZero) {
    CHostObject host;
    CClientData data;
    data.SetClientData(&host, false, false);
    EXPECT_EQ(Store(data), Bytes{0x00});
    // Loading the zero byte also clears the pointer that was set before. The host lives on the
    // stack and isn't owned, so it must be let go without being deleted.
    Load({0x00}, data);
    EXPECT_EQ(data.GetClientData(), nullptr);
    EXPECT_FALSE(data.IsClientDataSerialized());
}

TEST_F(ClientDataTest, AStoredObjectRoundTripsWithItsOwnership) {
    CClientData data;
    data.SetClientData(new CHostObject(7), true, true);
    // In order: schema 10, the FF FF that marks a new class, class schema 1, name length 14, the
    // name, the value 7, and last the ownership flag.
    const Bytes expected{0x0A, 0xFF, 0xFF, 0x01, 0x00, 0x0E, 0x00, 'T', 'e', 's', 't', 'H', 'o', 's', 't',
                         'O', 'b', 'j', 'e', 'c', 't', 0x07, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(Store(data), expected);

    CClientData read;
    read.SetClientData(new CHostObject(1), true, false);
    Load(expected, read);
    // Two objects are left, the stored one and the one read. The object with value 1 was owned by
    // the reader, so loading deleted it.
    EXPECT_EQ(CHostObject::s_live, 2);
    ASSERT_NE(read.GetClientData(), nullptr);
    EXPECT_EQ(static_cast<CHostObject*>(read.GetClientData())->m_value, 7);
    EXPECT_TRUE(read.IsClientDataOwned());
    EXPECT_TRUE(read.IsClientDataSerialized());
}

// Ends before the ownership byte, so that each test can append its own.
const Bytes c_hostRecord{0x0A, 0xFF, 0xFF, 0x01, 0x00, 0x0E, 0x00, 'T', 'e', 's', 't', 'H', 'o', 's',
                         't',  'O',  'b',  'j',  'e',  'c',  't',  0x07, 0x00, 0x00, 0x00};

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Both records go through one archive, because a back reference means something only within the
// archive that numbered the objects. The result is the exception's cause, or -1 if nothing was
// thrown.
int LoadCause(const Bytes& bytes, CClientData& first, CClientData& second) {
    try {
        Load(bytes, [&](CArchive& ar) {
            first.Serialize(ar);
            second.Serialize(ar);
        });
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

// Only a new object of the host's may be read: a counted engine object would be released by the
// archive and by the client data, and an object read before is held elsewhere.
TEST_F(ClientDataTest, CountedObjectsAndBackReferencesAreRefused) {
    const Bytes counted{0x0A, 0xFF, 0xFF, 0x01, 0x00, 0x11, 0x00, 'T', 'e', 's', 't', 'C', 'o', 'u', 'n',
                        't',  'e',  'd',  'O',  'b',  'j',  'e',  'c', 't', 0x01};
    CClientData first, second;
    // The leading zero byte is a complete record for the first client data, so the counted object
    // falls to the second.
    EXPECT_EQ(LoadCause(Bytes{0x00} + counted, first, second), CArchiveException::badClass);
    EXPECT_EQ(second.GetClientData(), nullptr);

    // Class 1, object 2; the second record names object 2 again.
    CClientData owner, reference;
    // The first 01 completes the host record as owned. Then come schema 10, the reference 02 00
    // and a flag that claims ownership again; accepting it would give one object two owners and
    // delete it twice.
    EXPECT_EQ(LoadCause(c_hostRecord + Bytes{0x01, 0x0A, 0x02, 0x00, 0x01}, owner, reference),
              CArchiveException::badClass);
    EXPECT_EQ(reference.GetClientData(), nullptr);
    EXPECT_TRUE(owner.IsClientDataOwned());
    EXPECT_EQ(CHostObject::s_live, 1);
}

// Nothing but the record knows the object it created, so the client data deletes it even when
// the stored byte says it does not own it.
TEST_F(ClientDataTest, AnObjectReadIsOwned) {
    CClientData data;
    Load(c_hostRecord + Bytes{0x00}, data);
    EXPECT_TRUE(data.IsClientDataOwned());
    // The object is alive here and must be gone by TearDown, so the destructor of the client data
    // has to delete it.
    EXPECT_EQ(CHostObject::s_live, 1);
}

TEST_F(ClientDataTest, ASchemaAbove10IsRefused) {
    CClientData data;
    try {
        // One byte is enough, since the schema is checked before anything else is read.
        Load({0x0B}, data);
        ADD_FAILURE() << "loaded";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
        EXPECT_EQ(e.GetErrorText(), CString(u"Unknown schema"));
    }
}

TEST_F(ClientDataTest, PropertyReadingDropsOnlyASerialisableObject) {
    CHostObject kept;
    CClientData data;
    data.SetClientData(&kept, false, false);
    // A null node is accepted. The object isn't marked as serialised, so it stays.
    EXPECT_TRUE(data.SetProperties(nullptr));
    EXPECT_EQ(data.GetClientData(), &kept);

    data.SetClientData(new CHostObject(), true, true);
    data.SetProperties(nullptr);
    EXPECT_EQ(data.GetClientData(), nullptr);
    EXPECT_FALSE(data.IsClientDataOwned());
    // The one left is the object on the stack; the serialisable one was owned and has been
    // deleted.
    EXPECT_EQ(CHostObject::s_live, 1);
}

TEST_F(ClientDataTest, CopiesNeverOwnTheObject) {
    CHolder owner;
    owner.SetClientData(new CHostObject(), true, true);
    {
        CClientData copy(owner);
        EXPECT_EQ(copy.GetClientData(), owner.GetClientData());
        EXPECT_FALSE(copy.IsClientDataOwned());
        EXPECT_TRUE(copy.IsClientDataSerialized());
        CClientData assigned;
        assigned.SetClientData(new CHostObject(), true, false);
        assigned = owner;
        // Assignment deleted the object that the target owned before and took over only the
        // pointer, leaving the owner's object as the single one.
        EXPECT_EQ(CHostObject::s_live, 1);
        EXPECT_FALSE(assigned.IsClientDataOwned());
    }
    // Both copies are gone by now and the object has survived them.
    EXPECT_EQ(CHostObject::s_live, 1);
    CHolder other;
    // Unlike a copy, a swap moves ownership along with the pointer, so exactly one holder deletes
    // the object.
    other.swap(owner);
    EXPECT_TRUE(other.IsClientDataOwned());
    EXPECT_EQ(owner.GetClientData(), nullptr);
}

} // namespace
