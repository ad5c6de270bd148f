// The test packages themselves: what MakeDocXPackage builds opens as an archive, and its parts
// read back as the trees the DOCX importer walks.
#include "DocXPackage.h"

#include "common/ClassPropertySession.h"
#include "common/CompressionArchive.h"
#include "common/XmlForks.h"
#include "kernel/Ptr.h"
#include "win/MemFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace DocXTest;
using namespace Platform;

// Opens a built package as an archive and reads its parts through a property session. The members
// are declared in the order they depend on each other: the file reads m_bytes in place and the
// archive is opened on the file, so destruction in reverse order takes the users first.
class DocXPackageTest : public testing::Test {
protected:
    void Open(const CPackageParts& parts) {
        m_bytes = MakeDocXPackage(parts);
        m_file.Attach(m_bytes.data(), UINT(m_bytes.size()));
        // A failed ASSERT leaves only this helper and not the calling test, which then goes on
        // without a session.
        ASSERT_TRUE(m_archive.OpenArchive(&m_file));
        m_session.Attach(ZKClassPropertySession::Create(nullptr));
        m_session->SetPhase(1);
    }
    // With addExtension the caller names the part without its ending, as in "word/document"; a
    // name such as "word/_rels/document.xml.rels" is passed whole with false.
    IClassProperty* Part(const WCHAR* name, bool addExtension) {
        return GetFromXMLInArchive(m_session, name, &m_archive, addExtension, true, nullptr);
    }

    std::vector<BYTE> m_bytes;
    CMemFile m_file;
    ZKCompressionArchive m_archive;
    Kernel::CPtr<ZKClassPropertySession> m_session;
};

TEST_F(DocXPackageTest, HoldsTheTypesAndThePackageRelationshipsBeforeTheParts) {
    Open({{"word/document.xml", DocumentXml("")}, {"word/styles.xml", StylesXml("")}});
    std::vector<std::string> names;
    // Comparing the full list of names checks order and count together, so an extra or misplaced
    // part fails too.
    for (int i = 0; i < m_archive.GetPartCount(); ++i)
        names.push_back(m_archive.GetPartName(i).ToUtf8());
    EXPECT_EQ(names, (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                                               "word/styles.xml"}));
    // Format detection reads the signature of the first local header.
    ASSERT_GE(m_bytes.size(), 4u);
    EXPECT_EQ(std::string(m_bytes.begin(), m_bytes.begin() + 4), "PK\x03\x04");
}

TEST_F(DocXPackageTest, GivesTheDocumentElementWithItsBody) {
    // The trailing space in "Hi " has to survive building and parsing, which the inner text
    // compared below would show if it were trimmed.
    Open({{"word/document.xml", DocumentXml("<w:p><w:r><w:t xml:space=\"preserve\">Hi </w:t></w:r></w:p>")},
          {"word/styles.xml", StylesXml("<w:style w:type=\"paragraph\" w:styleId=\"Normal\"/>")}});
    IClassProperty* document = Part(u"word/document", true);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetName(), u"w:document");
    IClassProperty* body = document->GetChild(u"w:body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetChild(u"w:p")->GetChild(u"w:r")->GetChild(u"w:t")->GetInnerText(), u"Hi ");
    IClassProperty* styles = Part(u"word/styles", true);
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(styles->GetName(), u"w:styles");
    CString id;
    EXPECT_TRUE(styles->GetChild(u"w:style")->GetAttribute(id, u"w:styleId"));
    EXPECT_EQ(id, u"Normal");
}

TEST_F(DocXPackageTest, WritesRelationshipsAsTheReaderFindsThem) {
    // The first relationship leaves the external flag at its default of false, so no TargetMode is
    // written for it; the second sets it. The pair covers both branches of RelationshipsXml.
    Open({{"word/_rels/document.xml.rels",
           RelationshipsXml({{"rId1", "media/a.png", "image"},
                             {"rId2", "http://example.com/?a=1", "hyperlink", true}})}});
    IClassProperty* root = Part(u"word/_rels/document.xml.rels", false);
    ASSERT_NE(root, nullptr);
    std::vector<IClassProperty*> relationships;
    root->GetChildren(relationships, u"Relationship");
    ASSERT_EQ(relationships.size(), 2u);
    CString id, target, mode;
    EXPECT_TRUE(relationships[1]->GetAttribute(id, u"Id"));
    EXPECT_TRUE(relationships[1]->GetAttribute(target, u"Target"));
    EXPECT_TRUE(relationships[1]->GetAttribute(mode, u"TargetMode"));
    EXPECT_EQ(id, u"rId2");
    EXPECT_EQ(target, u"http://example.com/?a=1");
    EXPECT_EQ(mode, u"External");
    EXPECT_FALSE(relationships[0]->HasAttribute(u"TargetMode"));
}

TEST_F(DocXPackageTest, AGivenPartReplacesTheDefaultOfItsName) {
    Open({{"_rels/.rels", "<Relationships/>"}, {"word/document.xml", DocumentXml("")}});
    // Three parts are the generated content types, the given relationships in the generated ones'
    // place at index 1, and the document. If the given part were merely added, the count would be
    // four.
    EXPECT_EQ(m_archive.GetPartCount(), 3);
    EXPECT_EQ(m_archive.GetPartName(1), u"_rels/.rels");
    std::string rels;
    ASSERT_TRUE(m_archive.Extract(rels, u"_rels/.rels"));
    EXPECT_EQ(rels, "<Relationships/>");
}

} // namespace
