/*
 * Checks that the base mail merge provider behaves as a source without data, and that its file
 * name is what survives being cloned, archived or written to a property node. Stored and Loaded
 * run Serialize over a byte buffer in the two directions, so the archive tests compare exact bytes
 * as well as names read back. CHostProvider is a derived source whose own record must not reach a
 * clone.
 */
#include "model/MailMergeProvider.h"
#include "kernel/ClassProperty.h"

#include "base/Persist.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Vantri;
using TestSupport::Bytes;

namespace {

// A host's source with records: open, at record 5.
class CHostProvider : public CMailMergeProvider {
public:
    bool IsOpen() const override { return true; }
    LONG GetCurrentRecord() const override { return 5; }
};

Bytes Stored(CMailMergeProvider& provider) {
    return TestSupport::Store([&](CArchive& ar) { provider.Serialize(ar); });
}

CString Loaded(const Bytes& bytes) {
    CMailMergeProvider provider;
    // A name set beforehand shows that loading replaces it, even when the stored name is empty.
    provider.SetFilename(u"before");
    TestSupport::Load(bytes, [&](CArchive& ar) { provider.Serialize(ar); });
    return provider.GetFilename();
}

TEST(MailMergeProviderTest, TheBaseHasNoDataAndKeepsItsRecord) {
    CMailMergeProvider provider;
    EXPECT_TRUE(provider.GetFilename().IsEmpty());
    EXPECT_EQ(provider.GetCurrentRecord(), -1);
    EXPECT_EQ(provider.GetCurrentPageIndex(), -1);
    EXPECT_EQ(provider.GetCurrentRecordOnPage(), -1);
    EXPECT_FALSE(provider.Init(true));
    EXPECT_FALSE(provider.IsOpen());
    EXPECT_EQ(provider.GetNumberOfRecords(), 0);
    EXPECT_EQ(provider.GetNumberOfFields(), 0);
    EXPECT_TRUE(provider.GetField(u"Name").IsEmpty());
    EXPECT_EQ(provider.GetFieldSize(u"Name"), 0u);
    EXPECT_EQ(provider.GetFieldData(u"Name"), nullptr);
    EXPECT_EQ(provider.GetFieldType(u"Name"), 1);
    EXPECT_TRUE(provider.GetFieldName(0).IsEmpty());
    CStringArray names;
    EXPECT_EQ(provider.GetAllNames(names), 0);
    EXPECT_FALSE(provider.BeginMerge() || provider.EndMerge() || provider.HasEditorMethod() || provider.Preview() ||
                 provider.Editor(0));
    // The base refuses to move to a record and stays at -1, but it keeps the page index and the
    // record on the page as given.
    EXPECT_FALSE(provider.SetCurrentRecord(3));
    EXPECT_EQ(provider.GetCurrentRecord(), -1);
    provider.SetPageIndex(2, 4);
    EXPECT_EQ(provider.GetCurrentPageIndex(), 2);
    EXPECT_EQ(provider.GetCurrentRecordOnPage(), 4);
}

TEST(MailMergeProviderTest, ACloneIsABaseProviderWithTheFileNameOnly) {
    CHostProvider host;
    host.SetFilename(u"/data/addresses.csv");
    host.SetPageIndex(3, 1);
    // The caller owns the clone. It is of the base class although the host is a derived one, so
    // its record is -1 and not the host's 5; the page values 3 and 1 are left behind too.
    const std::unique_ptr<CMailMergeProvider> clone(host.BaseClone());
    EXPECT_EQ(clone->GetRuntimeClass(), RuntimeClassOf<CMailMergeProvider>());
    EXPECT_EQ(clone->GetFilename(), CString(u"/data/addresses.csv"));
    EXPECT_EQ(clone->GetCurrentRecord(), -1);
    EXPECT_EQ(clone->GetCurrentPageIndex(), -1);
    EXPECT_EQ(clone->GetCurrentRecordOnPage(), -1);
}

TEST(MailMergeProviderTest, ArchiveFormIsTheFileNameAlone) {
    CMailMergeProvider provider;
    const Bytes empty = {0xFF, 0xFE, 0xFF, 0x00};
    EXPECT_EQ(Stored(provider), empty);
    EXPECT_TRUE(Loaded(empty).IsEmpty());

    provider.SetFilename(u"a.db");
    // The byte before the letters is the character count, 4 here and 0 for the empty name; each
    // character takes two bytes, low byte first.
    const Bytes named = {0xFF, 0xFE, 0xFF, 0x04, 'a', 0x00, '.', 0x00, 'd', 0x00, 'b', 0x00};
    EXPECT_EQ(Stored(provider), named);
    EXPECT_EQ(Loaded(named), CString(u"a.db"));
    // The one-byte form of older writers.
    EXPECT_EQ(Loaded({0x04, 'a', '.', 'd', 'b'}), CString(u"a.db"));
}

TEST(MailMergeProviderTest, AnArchiveMakesTheProviderByItsClassName) {
    CMailMergeProvider provider;
    provider.SetFilename(u"a.db");
    const std::string name = "Vantri::CMailMergeProvider";
    // The length of the class name fits one byte here, and the name follows without a terminator;
    // then come the bytes Serialize writes for the file name.
    Bytes expected = {0xFF, 0xFF, 0x0A, 0x00, BYTE(name.size()), 0x00};
    expected.insert(expected.end(), name.begin(), name.end());
    expected.insert(expected.end(), {0xFF, 0xFE, 0xFF, 0x04, 'a', 0x00, '.', 0x00, 'd', 0x00, 'b', 0x00});
    EXPECT_EQ(TestSupport::Store([&](CArchive& ar) { ar.WriteObject(&provider); }), expected);

    std::unique_ptr<CObject> read;
    // ReadObject creates the object from the class name in the bytes, and `read` takes ownership
    // of it.
    TestSupport::Load(expected, [&](CArchive& ar) { read.reset(ar.ReadObject(RuntimeClassOf<CMailMergeProvider>())); });
    const auto* loaded = DynamicDownCast<CMailMergeProvider>(read.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetFilename(), CString(u"a.db"));
}

TEST(MailMergeProviderTest, PropertyForm) {
    struct Case {
        const WCHAR* filename;
        bool wantsAll;
        bool written;
    };
    // An empty name is left out unless the node wants all values; a.db is written without that.
    for (const Case c : {Case{u"", false, false}, Case{u"", true, true}, Case{u"a.db", false, true}}) {
        CMailMergeProvider provider;
        provider.SetFilename(c.filename);
        Kernel::CClassPropertyNode node(u"provider");
        node.SetWantsAllValues(c.wantsAll);
        EXPECT_TRUE(provider.GetProperties(&node));
        CVariant value;
        ASSERT_EQ(node.ReadValue(u"Filename", value), c.written) << c.wantsAll;
        if (c.written) {
            EXPECT_EQ(node.GetValueCount(), 1);
            CMailMergeProvider read;
            EXPECT_TRUE(read.SetProperties(&node));
            EXPECT_EQ(read.GetFilename(), CString(c.filename));
        }
    }

    // A missing key empties the name only when the reader asks for defaults.
    for (const bool resetMissing : {false, true}) {
        // The node holds no values, so Filename is missing both times; SetProperties succeeds
        // anyway, and "kept" survives unless missing values are to be reset.
        Kernel::CClassPropertyNode node(u"provider");
        node.SetResetMissing(resetMissing);
        CMailMergeProvider provider;
        provider.SetFilename(u"kept");
        EXPECT_TRUE(provider.SetProperties(&node));
        EXPECT_EQ(provider.GetFilename().IsEmpty(), resetMissing);
    }
}

} // namespace
