/*
 * Tests property trees, called forks, that a session holds and that are saved to and loaded from
 * XML parts of a zip archive. Objects write themselves into nodes with GetProperties and are made
 * again from them with SetProperties, while larger binary data goes through the session's
 * marshaller into a part of its own. The round trip fills the trees in phase 1 and saves them in
 * phase 2; loading likewise reads the parts in phase 1 and finishes in phase 2. Other tests read
 * single parts, bound the size of a tree, and check what is refused.
 */
#include "common/BinaryMarshall.h"
#include "common/ClassPropertySession.h"
#include "common/CompressionArchive.h"
#include "common/ExpMemFile.h"
#include "common/XmlForks.h"
#include "common/XmlText.h"
#include "kernel/Ptr.h"
#include "kernel/RefCount.h"
#include "win/Object.h"

#include "ZipFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;
using Kernel::CPtr;
using namespace ZipFixture;

namespace {

class CItem : public CObject, public virtual IPropHandler, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    const char* GetRuntimeClassName() const override { return s_runtimeClass.m_lpszClassName; }
    bool GetProperties(IClassProperty* node) const override {
        node->WriteValue(u"Label", CVariant(m_label));
        return true;
    }
    bool SetProperties(IClassProperty* node) override {
        // A node without the label fails the read instead of giving an empty item.
        return node->GetAttribute(m_label, u"Label");
    }
    CString m_label;
};
constinit const CRuntimeClass CItem::s_runtimeClass = MakeRuntimeClass<CItem, CObject>("CommonTest::CItem", 10);

// Keeps its bytes through the session's marshaller when there is one.
class CPicture : public CObject, public virtual IPropHandler, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    const char* GetRuntimeClassName() const override { return s_runtimeClass.m_lpszClassName; }
    bool GetProperties(IClassProperty* node) const override {
        // Both the session and its marshaller may be absent; the picture then reports failure,
        // having nowhere to keep its bytes.
        ZKBinaryMarshall* marshall = node->GetSession() ? node->GetSession()->GetBinaryMarshall() : nullptr;
        return marshall != nullptr && marshall->WriteBytes(node, u"Data", m_bytes);
    }
    bool SetProperties(IClassProperty* node) override {
        ZKBinaryMarshall* marshall = node->GetSession() ? node->GetSession()->GetBinaryMarshall() : nullptr;
        return marshall != nullptr && marshall->ReadBytes(node, u"Data", m_bytes);
    }
    std::vector<BYTE> m_bytes;
};
constinit const CRuntimeClass CPicture::s_runtimeClass =
    MakeRuntimeClass<CPicture, CObject>("CommonTest::CPicture", 10);

// Writes a tree as one line of text, so that two trees can be compared as strings. A text node
// gives its text in quotes; an element gives its name, its values in braces and its children in
// brackets, each through a further call. An element "good" with a="1" and the text x becomes
// good{a=1;}['x',].
std::string Dump(IClassProperty& node) {
    CString text;
    if (node.GetText(text))
        return "'" + text.ToUtf8() + "'";
    std::string out = node.GetName().ToUtf8() + "{";
    for (int i = 0; i < node.GetValueCount(); ++i)
        out += node.GetValueName(i).ToUtf8() + "=" + node.GetValue(i).ToText().ToUtf8() + ";";
    out += "}[";
    std::vector<IClassProperty*> children;
    node.GetChildren(children);
    for (IClassProperty* child : children)
        out += Dump(*child) + ",";
    return out + "]";
}

// Reads the object a node holds and gives null when the node is missing, the read fails or the
// object is of another class.
template <class T>
CPtr<T> ReadAs(IClassProperty* node) {
    IPropHandler* object = nullptr;
    bool owned = false;
    if (node == nullptr || !node->ReadObject(object, owned))
        return nullptr;
    // The pointer is made before ReleaseObject gives up the node's claim, so that the object lives
    // on in the caller's hands.
    CPtr<T> result(dynamic_cast<T*>(object));
    // Released through the uncast pointer, so an object of the wrong class is given back as well.
    node->ReleaseObject(object, owned);
    return result;
}

CPtr<ZKClassPropertySession> NewSession() {
    CPtr<ZKClassPropertySession> session;
    session.Attach(ZKClassPropertySession::Create(nullptr));
    return session;
}

// Registers both classes before each test, because objects are made from the class names stored in
// the nodes.
class XmlForksTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRuntimeClass(CItem::s_runtimeClass);
        RegisterRuntimeClass(CPicture::s_runtimeClass);
    }
};

// The sequence an exporter and an importer of the property-tree format follow.
TEST_F(XmlForksTest, ForksRoundTripThroughAnArchiveWithSharedObjectsReadOnce) {
    CPtr<CItem> shared(new CItem);
    shared->m_label = u"shared";
    CPtr<CPicture> picture(new CPicture);
    // Keeps the low byte of each product, so the values wrap round: 37 times 7 is 259 and is
    // stored as 3.
    for (int i = 0; i < 1000; ++i)
        picture->m_bytes.push_back(BYTE(i * 7));

    ZKExpMemFile file;
    std::string written;
    {
        // The writing archive, session and marshaller end with this scope; the reading half has
        // only the file to go by.
        ZKCompressionArchive archive;
        ASSERT_TRUE(archive.NewArchive(&file));
        CPtr<ZKClassPropertySession> session = NewSession();
        ZKBinaryMarshall marshall(&archive);
        session->SetBinaryMarshall(&marshall);
        session->SetPhase(1);
        IClassProperty* root = session->GetFork(u"MorvekVantri", true);
        root->AddAttribute(u"xml:space", u"preserve");
        root->AddChild(u"first")->WriteObject(CItem::s_runtimeClass.m_lpszClassName, shared);
        // Text of white space alone, with a carriage return. A parser turns a raw CR LF into a
        // single LF, so the CR has to be escaped to come back.
        root->AddChild(u"p")->AddText(u" \r\n ");
        root->AddChild(u"glyph")->WriteObject(CPicture::s_runtimeClass.m_lpszClassName, picture);
        // The same object is written a second time under another node, to be recognised as one
        // when it is read.
        root->AddChild(u"second")->WriteObject(CItem::s_runtimeClass.m_lpszClassName, shared);
        // A fork that is made but never filled; the save below must skip it and so count 1.
        session->GetFork(u"unused", true);
        // Taken before saving, for comparison with the tree that is loaded later.
        written = Dump(*root);

        session->SetPhase(2);
        EXPECT_EQ(XMLSaveAllUsedForksToArchive(session, &archive, true, false), 1);
        // The archive has to be closed before the bytes of the file are examined below.
        ASSERT_TRUE(archive.CloseArchive(false));
    }

    // What format detection asks of the first local header.
    const std::string zip = ToString(file);
    // A local file header of a zip has 30 fixed bytes: the version needed at offset 4, the method
    // at 8, the uncompressed size at 22 and the length of the name at 26. The name itself starts
    // at 30.
    ASSERT_GT(zip.size(), 30u);
    EXPECT_EQ(Get32(zip, 0), c_localSignature);
    EXPECT_LE(Get16(zip, 4), 20u);
    EXPECT_TRUE(Get16(zip, 8) == c_stored || Get16(zip, 8) == c_deflated);
    EXPECT_GE(Get32(zip, 22), 10u);
    // The fork must be the first part of the file, ahead of the picture's bytes.
    EXPECT_EQ(zip.substr(30, Get16(zip, 26)), "MorvekVantri.xml");

    ZKCompressionArchive archive;
    ASSERT_TRUE(archive.OpenArchive(&file));
    EXPECT_EQ(archive.GetPartCount(), 2);  // the fork and the picture's bytes, not the unused fork
    CPtr<ZKClassPropertySession> session = NewSession();
    ZKBinaryMarshall marshall(&archive);
    session->SetBinaryMarshall(&marshall);
    session->SetPhase(1);
    // Counts forks and not parts: the picture's bytes are the second part but make no tree.
    EXPECT_EQ(XMLLoadAllForksFromArchive(session, &archive), 1);
    session->SetPhase(2);
    session->FinishLoad();
    IClassProperty* root = session->GetFork(u"MorvekVantri", true);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Dump(*root), written);

    const CPtr<CItem> first = ReadAs<CItem>(root->GetChild(u"first"));
    const CPtr<CItem> second = ReadAs<CItem>(root->GetChild(u"second"));
    ASSERT_NE(first, nullptr);
    // Compares the pointers, not the labels: both nodes must give the very same object.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->m_label, u"shared");
    const CPtr<CPicture> read = ReadAs<CPicture>(root->GetChild(u"glyph"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_bytes, picture->m_bytes);
}

// The only text is a single space, which a reader that trims white space would lose.
constexpr const char* c_document =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p><w:r>"
    "<w:t xml:space=\"preserve\"> </w:t></w:r></w:p></w:body></w:document>";
constexpr const char* c_relationships =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
    "2006/relationships\"><Relationship Id=\"rId1\" Target=\"media/image1.png\"/></Relationships>";
// Well-formed XML, but with a document type and an entity of its own, which the reader refuses.
constexpr const char* c_withDoctype = "<!DOCTYPE w:styles [<!ENTITY x \"x\">]><w:styles>&x;</w:styles>";

// Builds a small package in memory with the library's own writer and returns its bytes. The styles
// part is added like the others; its document type only matters when it is read.
std::string MakePackage() {
    ZKExpMemFile file;
    ZKCompressionArchive archive;
    EXPECT_TRUE(archive.NewArchive(&file));
    EXPECT_TRUE(archive.AddPart(u"[Content_Types].xml", "<Types/>", true));
    EXPECT_TRUE(archive.AddPart(u"word/document.xml", c_document, true));
    EXPECT_TRUE(archive.AddPart(u"word/_rels/document.xml.rels", c_relationships, true));
    EXPECT_TRUE(archive.AddPart(u"word/styles.xml", c_withDoctype, true));
    EXPECT_TRUE(archive.CloseArchive(false));
    return ToString(file);
}

TEST_F(XmlForksTest, SinglePartsGiveTheirDocumentElementKeptByTheSession) {
    ZKExpMemFile file;
    Fill(file, MakePackage());
    ZKCompressionArchive archive;
    ASSERT_TRUE(archive.OpenArchive(&file));
    CPtr<ZKClassPropertySession> session = NewSession();
    session->SetPhase(1);

    // Starts as true, so that the false below shows it was set.
    bool damaged = true;
    // The name is given without its ending here, and with the flag after the archive set to true
    // "word/document.xml" is found. The relationships below are asked for by their full name, with
    // false.
    IClassProperty* document = GetFromXMLInArchive(session, u"word/document", &archive, true, true, &damaged);
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(damaged);
    EXPECT_EQ(document->GetName(), u"w:document");
    EXPECT_EQ(document->GetSession(), session.get());
    IClassProperty* body = document->GetChild(u"w:body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetChild(u"w:p")->GetChild(u"w:r")->GetChild(u"w:t")->GetInnerText(), u" ");
    // A second request gives the same node, since the session keeps the tree; the place for the
    // damage answer may be null.
    EXPECT_EQ(GetFromXMLInArchive(session, u"word/document", &archive, true, true, nullptr), document);

    IClassProperty* relationships =
        GetFromXMLInArchive(session, u"word/_rels/document.xml.rels", &archive, false, true, &damaged);
    ASSERT_NE(relationships, nullptr);
    CString target;
    EXPECT_TRUE(relationships->GetChild(u"Relationship")->GetAttribute(target, u"Target"));
    EXPECT_EQ(target, u"media/image1.png");

    // A part that is not there gives null without counting as damaged; the refused styles part
    // gives null and damaged. A caller needs the flag to tell the two apart.
    EXPECT_EQ(GetFromXMLInArchive(session, u"word/numbering", &archive, true, true, &damaged), nullptr);
    EXPECT_FALSE(damaged);
    EXPECT_EQ(GetFromXMLInArchive(session, u"word/styles", &archive, true, true, &damaged), nullptr);
    EXPECT_TRUE(damaged);
    EXPECT_NE(session->GetLastLoadError().ToUtf8().find("document type"), std::string::npos);

    // Input trees are not output.
    ZKExpMemFile out;
    ZKCompressionArchive writer;
    ASSERT_TRUE(writer.NewArchive(&out));
    // Zero even though the session holds two loaded trees.
    EXPECT_EQ(XMLSaveAllUsedForksToArchive(session, &writer, true, true), 0);
}

// A reader that spreads one budget over several parts learns what each part took.
TEST_F(XmlForksTest, APartReadWithOptionsTellsItsItemsAndKeepsToTheirBound) {
    ZKExpMemFile file;
    Fill(file, MakePackage());
    ZKCompressionArchive archive;
    ASSERT_TRUE(archive.OpenArchive(&file));
    // Five elements, two attributes and the text of one space.
    constexpr std::size_t c_items = 8;
    // The bound is inclusive: 8 items pass with a bound of 8 and fail with a bound of 7.
    struct Case {
        std::size_t maxItems;
        bool read;
    } const cases[] = {{c_items, true}, {c_items - 1, false}};
    for (const Case& c : cases) {
        // A new session each time, because a session that had already read the part would hand
        // back the tree it keeps.
        CPtr<ZKClassPropertySession> session = NewSession();
        ZKXmlReadOptions options;
        options.maxItems = c.maxItems;
        // Both answers start out wrong for their case, and 99 is neither 8 nor 0, so each has to
        // be written even when the read is refused.
        bool damaged = !c.read;
        std::size_t items = 99;
        IClassProperty* document =
            GetFromXMLInArchive(session, u"word/document", &archive, true, options, &damaged, &items);
        EXPECT_EQ(document != nullptr, c.read) << c.maxItems;
        EXPECT_EQ(damaged, !c.read) << c.maxItems;
        EXPECT_EQ(items, c.read ? c_items : 0) << c.maxItems;
    }
}

TEST_F(XmlForksTest, ARefusedPartMakesNoForkAndFailsTheLoad) {
    // Each of the two XML texts is 20 bytes long; the good one has 12 for its start tag, 1 for the
    // x and 7 for its end tag.
    ZKExpMemFile file;
    // CRC-32 values of the texts, worked out beforehand.
    Fill(file, MakeZip({Entry{"good.xml", "<good a=\"1\">x</good>", c_stored, 0x0A9FC0A7, 20},
                        Entry{"bad.xml", "<!DOCTYPE bad><bad/>", c_stored, 0xED02D1C2, 20},
                        StoredHello("readme.txt")}));
    ZKCompressionArchive archive;
    ASSERT_TRUE(archive.OpenArchive(&file));
    CPtr<ZKClassPropertySession> session = NewSession();
    // One refused part decides the answer for the whole load, yet the tree from the good part
    // stays available.
    EXPECT_EQ(XMLLoadAllForksFromArchive(session, &archive), xmlForksBadPart);
    IClassProperty* good = session->GetFork(u"good", false);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(Dump(*good), "good{a=1;}['x',]");
    // Passing false asks without making, so null means that no such fork exists.
    EXPECT_EQ(session->GetFork(u"bad", false), nullptr);
    EXPECT_EQ(session->GetFork(u"readme", false), nullptr);
}

TEST_F(XmlForksTest, SavingFailsOnTreesAndArchivesItCannotWrite) {
    CPtr<ZKClassPropertySession> session = NewSession();
    // Never opened, so there is nothing to write into; a null session gets the same answer.
    ZKCompressionArchive closed;
    EXPECT_EQ(XMLSaveAllUsedForksToArchive(session, &closed, true, false), xmlForksBadArguments);
    EXPECT_EQ(XMLSaveAllUsedForksToArchive(nullptr, &closed, true, false), xmlForksBadArguments);

    ZKExpMemFile file;
    ZKCompressionArchive archive;
    ASSERT_TRUE(archive.NewArchive(&file));
    session->GetFork(u"empty", true);
    // The fork has no content, so it is passed over and the count is 0. With both flags reversed,
    // in the next call, it is written and counted.
    EXPECT_EQ(XMLSaveAllUsedForksToArchive(session, &archive, true, false), 0);
    EXPECT_EQ(XMLSaveAllUsedForksToArchive(session, &archive, false, true), 1);
    // A name with spaces in it cannot be an XML element name, so the tree cannot be written, and
    // saving reports that instead of a count.
    session->GetFork(u"bad", true)->AddChild(u"not a name");
    EXPECT_EQ(XMLSaveAllUsedForksToArchive(session, &archive, true, false), xmlForksBadTree);
}

} // namespace
