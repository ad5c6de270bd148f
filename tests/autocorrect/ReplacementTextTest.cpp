#include "autocorrect/AtCorrectReplacementText.h"
#include "autocorrect/AtFormattedText.h"
#include "autocorrect/AutocorrectClasses.h"

#include "attributes/Delta.h"
#include "base/MemFiles.h"
#include "base/Xml.h"
#include "common/BinaryMarshall.h"
#include "common/ClassPropertySession.h"
#include "common/CompressionArchive.h"
#include "formats/ImportFormatIClassProperty.h"
#include "model/GlyphSink.h"
#include "model/ModelFixture.h"
#include "model/Selection.h"
#include "win/Archive.h"
#include "win/Exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ModelTest;
using namespace Vantri;
using Text = AtCorrectReplacementText;

std::vector<BYTE> Stored(const std::function<void(CArchive&)>& write) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    const auto data = file.GetData();
    return std::vector<BYTE>(data.begin(), data.end());
}

void Load(std::vector<BYTE> bytes, const std::function<void(CArchive&)>& read) {
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    read(ar);
}

BYTE* Malloced(const std::string& bytes) {
    auto* block = static_cast<BYTE*>(std::malloc(bytes.size()));
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

std::string BytesOf(const AtFormattedText& formatted) {
    return formatted.IsEmpty() ? std::string()
                               : std::string(reinterpret_cast<const char*>(formatted.GetBuffer()), formatted.GetSize());
}

TEST(ReplacementTextTest, ANewReplacementTakesItsTypeFromTheFirstSetter) {
    struct Case {
        const char* name;
        std::function<void(Text&)> set;
        Text::TextType type;
    };
    const Case cases[] = {
        {"nothing set", [](Text&) {}, Text::None},
        {"a normal text", [](Text& t) { t.SetText(u"teh", true); }, Text::NormalText},
        {"a text that is not normal", [](Text& t) { t.SetText(u"teh", false); }, Text::FormattedNormalText},
        {"a formatted text", [](Text& t) { t.SetText(AtFormattedText(3, reinterpret_cast<const BYTE*>("abc"))); },
         Text::FormattedText},
        {"attached bytes", [](Text& t) { t.AttachToFormatted(2, Malloced("xy")); }, Text::FormattedText},
        {"a second setter keeps the type", [](Text& t) {
             t.SetText(u"first", false);
             t.SetText(u"second", true);
             t.SetText(AtFormattedText(1, reinterpret_cast<const BYTE*>("z")));
         }, Text::FormattedNormalText},
        {"attaching sets the type whatever it was", [](Text& t) {
             t.SetText(u"first", true);
             t.AttachToFormatted(1, Malloced("z"));
         }, Text::FormattedText},
    };
    for (const Case& c : cases) {
        Text text;
        c.set(text);
        EXPECT_EQ(text.GetType(), c.type) << c.name;
    }
    Text narrow("caf\xE9");
    EXPECT_EQ(narrow.GetNormalText(), u"caf\u00E9");
    EXPECT_EQ(narrow.GetType(), Text::None);
}

TEST(ReplacementTextTest, ContentIsCopiedAndClearedPartByPart) {
    Text text;
    text.SetText(u"plain", false);
    text.SetText(AtFormattedText(4, reinterpret_cast<const BYTE*>("rich")));
    text.SetSymbolName(u"sym");
    const Text copy = text;
    text.ClearFormattedItem();
    EXPECT_FALSE(text.ContainsFormattedText());
    EXPECT_TRUE(text.ContainsNormalText());
    text.ClearNormalString();
    EXPECT_FALSE(text.ContainsNormalText());
    EXPECT_EQ(BytesOf(copy.GetFormattedText()), "rich");
    EXPECT_EQ(copy.GetNormalText(), u"plain");
    EXPECT_EQ(copy.GetSymbolName(), u"sym");
    EXPECT_NE(copy.GetFormattedText().GetBuffer(), nullptr);
    Text assigned;
    assigned = copy;
    EXPECT_NE(assigned.GetFormattedText().GetBuffer(), copy.GetFormattedText().GetBuffer());
    EXPECT_EQ(BytesOf(assigned.GetFormattedText()), "rich");
}

// Worked out by hand from the record: the schema byte, the size as 32 bits, the bytes.
TEST(ReplacementTextTest, TheArchiveFormOfAFormattedText) {
    EXPECT_EQ(Stored([](CArchive& ar) { AtFormattedText().Serialize(ar); }), (std::vector<BYTE>{0x00, 0, 0, 0, 0}));
    const BYTE bytes[] = {0xAB, 0xCD, 0xEF};
    AtFormattedText three(3, bytes);
    EXPECT_EQ(Stored([&](CArchive& ar) { three.Serialize(ar); }),
              (std::vector<BYTE>{0x00, 0x03, 0, 0, 0, 0xAB, 0xCD, 0xEF}));

    AtFormattedText read(3, bytes);
    Load({0x00, 0, 0, 0, 0}, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_TRUE(read.IsEmpty());
    EXPECT_EQ(read.GetSize(), 0u);
}

// The schema, the type, the two strings in MFC's wide form, then the formatted record.
TEST(ReplacementTextTest, TheArchiveFormOfAReplacement) {
    Text text;
    text.SetText(u"ab", false);
    text.SetSymbolName(u"\u00A9");
    text.SetText(AtFormattedText(2, reinterpret_cast<const BYTE*>("\x01\x02")));
    const std::vector<BYTE> golden = {
        0x00,                                            // schema
        0x03, 0x00, 0x00, 0x00,                          // FormattedNormalText
        0xFF, 0xFE, 0xFF, 0x02, 'a', 0x00, 'b', 0x00,    // "ab"
        0xFF, 0xFE, 0xFF, 0x01, 0xA9, 0x00,              // the symbol name
        0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x02,        // the formatted text
    };
    EXPECT_EQ(Stored([&](CArchive& ar) { text.Serialize(ar); }), golden);

    Text read;
    Load(golden, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.GetType(), Text::FormattedNormalText);
    EXPECT_EQ(read.GetNormalText(), u"ab");
    EXPECT_EQ(read.GetSymbolName(), u"\u00A9");
    EXPECT_EQ(BytesOf(read.GetFormattedText()), "\x01\x02");
}

TEST(ReplacementTextTest, DamagedArchivesThrowWithoutTrustingTheirSizes) {
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        int cause;
    };
    const Case cases[] = {
        {"a size far beyond the data", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x01}, CArchiveException::endOfFile},
        {"a size beyond the data", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x02}, CArchiveException::endOfFile},
        {"a type beyond the four", {0x00, 0x04, 0x00, 0x00, 0x00}, CArchiveException::genericException},
        {"a negative type", {0x00, 0xFF, 0xFF, 0xFF, 0xFF}, CArchiveException::genericException},
        {"an unknown schema", {0x01, 0x01, 0x00, 0x00, 0x00}, CArchiveException::badSchema},
        {"cut in the type", {0x00, 0x01}, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        // The size comes after the two strings: empty ones, inserted for the cases that get there.
        std::vector<BYTE> bytes = c.bytes;
        if (bytes.size() > 5)
            bytes.insert(bytes.begin() + 5, {0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00});
        Text read;
        read.SetText(u"kept", true);
        try {
            Load(bytes, [&](CArchive& ar) { read.Serialize(ar); });
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.name;
        }
        EXPECT_FALSE(read.ContainsFormattedText()) << c.name;
    }
}

TEST(ReplacementTextTest, ThePropertyTreeLeavesOutWhatIsDefault) {
    Text text;
    text.SetText(u"teh", true);
    Kernel::CClassPropertyNode node(u"second");
    text.GetProperties(&node);
    EXPECT_EQ(node.GetValueCount(), 1);
    EXPECT_EQ(node.GetValueName(0), u"StringText");
    EXPECT_EQ(node.GetChild(u"FormattedText"), nullptr);

    Kernel::CClassPropertyNode all(u"second");
    all.SetWantsAllValues(true);
    text.GetProperties(&all);
    ASSERT_EQ(all.GetValueCount(), 3);
    EXPECT_EQ(all.GetValueName(0), u"TextType");
    EXPECT_EQ(all.GetValue(0).AsString(), u"NormalText");
    EXPECT_EQ(all.GetValueName(2), u"SymbolName");
    EXPECT_EQ(all.GetChild(u"FormattedText"), nullptr);
}

TEST(ReplacementTextTest, ReadingATreeTakesTheTypeTextsAndBytes) {
    struct Case {
        const char* name;
        std::function<void(IClassProperty*)> fill;
        Text::TextType type;
        const char16_t* text;
        std::string bytes;
    };
    const Case cases[] = {
        {"an absent type is a normal text", [](IClassProperty* n) { n->AddAttribute(u"StringText", u"the"); },
         Text::NormalText, u"the", ""},
        {"a type by its name", [](IClassProperty* n) { n->AddAttribute(u"TextType", u"FormattedNormalText"); },
         Text::FormattedNormalText, u"", ""},
        {"an unknown name keeps the type", [](IClassProperty* n) { n->AddAttribute(u"TextType", u"Bold"); },
         Text::FormattedText, u"", ""},
        {"bytes as hexadecimal text", [](IClassProperty* n) {
             n->AddAttribute(u"TextType", u"FormattedText");
             n->AddChild(u"FormattedText")->AddAttribute(u"Buffer", u"00ff7a");
         }, Text::FormattedText, u"", std::string("\x00\xFF\x7A", 3)},
        {"bytes that are no hexadecimal text", [](IClassProperty* n) {
             n->AddChild(u"FormattedText")->AddAttribute(u"Buffer", u"0g");
         }, Text::NormalText, u"", ""},
        {"a formatted child without bytes", [](IClassProperty* n) { n->AddChild(u"FormattedText"); },
         Text::NormalText, u"", ""},
    };
    for (const Case& c : cases) {
        Text read;
        read.AttachToFormatted(3, Malloced("old"));
        read.SetText(u"old text", true);
        Kernel::CClassPropertyNode node(u"second");
        c.fill(&node);
        EXPECT_TRUE(read.SetProperties(&node));
        EXPECT_EQ(read.GetType(), c.type) << c.name;
        EXPECT_EQ(read.GetNormalText(), c.text) << c.name;
        EXPECT_EQ(BytesOf(read.GetFormattedText()), c.bytes) << c.name;
    }
    // Without the reset-missing query absent texts stay.
    Text kept;
    kept.SetText(u"stays", true);
    Kernel::CClassPropertyNode node(u"second");
    node.SetResetMissing(false);
    kept.SetProperties(&node);
    EXPECT_EQ(kept.GetNormalText(), u"stays");
}

TEST(ReplacementTextTest, BytesGoThroughTheSessionsMarshaller) {
    std::string big(200, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    Text text;
    text.SetText(AtFormattedText(ULONG(big.size()), reinterpret_cast<const BYTE*>(big.data())));

    // Written into an archive with its marshaller, then read back from it.
    ZKExpMemFile file;
    {
        ZKCompressionArchive archive;
        ASSERT_TRUE(archive.NewArchive(&file));
        ZKBinaryMarshall marshall(&archive);
        Kernel::CPtr<ZKClassPropertySession> session;
        session.Attach(ZKClassPropertySession::Create(nullptr));
        session->SetBinaryMarshall(&marshall);
        IClassProperty* fork = session->GetFork(u"document", true);
        text.GetProperties(fork);
        CString partName;
        ASSERT_TRUE(fork->GetChild(u"FormattedText")->GetAttribute(partName, u"Buffer"));
        EXPECT_EQ(partName, u"binary/1.bin");
        ASSERT_GE(XMLSaveAllUsedForksToArchive(session.get(), &archive, true, false), 0);
        ASSERT_TRUE(archive.CloseArchive(false));
        session->SetBinaryMarshall(nullptr);
    }
    ZKCompressionArchive archive;
    ASSERT_TRUE(archive.OpenArchive(&file));
    EXPECT_TRUE(archive.HasPart(u"binary/1.bin"));
    ZKBinaryMarshall marshall(&archive);
    Kernel::CPtr<ZKClassPropertySession> session;
    session.Attach(ZKClassPropertySession::Create(nullptr));
    session->SetBinaryMarshall(&marshall);
    ASSERT_GE(XMLLoadAllForksFromArchive(session.get(), &archive), 0);
    Text read;
    read.SetProperties(session->GetFork(u"document", false));
    EXPECT_EQ(BytesOf(read.GetFormattedText()), big);
    // With a marshaller, bytes kept as text in the tree read too.
    IClassProperty* inlineNode = session->GetFork(u"inline", true);
    inlineNode->AddChild(u"FormattedText")->AddAttribute(u"Buffer", u"0102");
    read.SetProperties(inlineNode);
    EXPECT_EQ(BytesOf(read.GetFormattedText()), "\x01\x02");
    session->SetBinaryMarshall(nullptr);

    // Without a marshaller the bytes stay in the tree, in lower-case hexadecimal.
    Kernel::CClassPropertyNode inline_(u"second");
    Text small;
    small.SetText(AtFormattedText(2, reinterpret_cast<const BYTE*>("\xAB\x01")));
    small.GetProperties(&inline_);
    EXPECT_EQ(inline_.GetChild(u"FormattedText")->GetValue(0).AsString(), u"ab01");
}

class FormattedSelectionTest : public ModelFixture {};

TEST_F(FormattedSelectionTest, ASelectionExportedAndImportedGivesTheSameTextAndFormatting) {
    CMarkedText marks(m_vantri.get(), u"ab |cd\ne^f");
    m_vantri->ApplyDelta(Pos(0, 3), Pos(0, 5), Delta(GlyphBool::IsBold, true).get());
    m_vantri->ApplyDelta(Pos(1, 0), Pos(1, 1), Delta(GlyphBool::IsItalic, true).get());
    CSelection selection(nullptr, marks[u'|'], marks[u'^']);
    const Text text(&selection);
    EXPECT_EQ(text.GetType(), Text::FormattedText);
    EXPECT_EQ(text.GetNormalText(), u"cd\ne");
    ASSERT_TRUE(text.ContainsFormattedText());

    const Kernel::CPtr<CVantri> copy = m_root->GetFactory()->NewVantri();
    m_root->Append(copy.get());
    std::vector<BYTE> bytes(text.GetFormattedText().GetBuffer(),
                            text.GetFormattedText().GetBuffer() + text.GetFormattedText().GetSize());
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CImportFormatIClassProperty importer;
    ASSERT_TRUE(importer.SetFile(&file));
    importer.PrepareArchive(m_root.get());
    const std::unique_ptr<CGlyphSink> sink(copy->NewSink());
    importer.ImportAt(sink.get());
    EXPECT_EQ(TextOf(*copy), u"cd\ne");
    const CParagraph* first = copy->GetParagraph(0);
    EXPECT_TRUE(first->GetState(0).GetAtts()->Get(GlyphBool::IsBold));
    EXPECT_TRUE(first->GetState(1).GetAtts()->Get(GlyphBool::IsBold));
    EXPECT_FALSE(first->GetState(0).GetAtts()->Get(GlyphBool::IsItalic));
    EXPECT_TRUE(copy->GetParagraph(1)->GetState(0).GetAtts()->Get(GlyphBool::IsItalic));
    EXPECT_FALSE(copy->GetParagraph(1)->GetState(0).GetAtts()->Get(GlyphBool::IsBold));
    EXPECT_TRUE(TestSupport::ModelIsWhole(*copy));
}

} // namespace

namespace {

TEST(AutocorrectClassesTest, ThePersistentClassesAreMadeByTheirNames) {
    Vantri::RegisterAutocorrectClasses();
    Vantri::RegisterAutocorrectClasses();
    for (const char* name : {"AtFormattedText", "AtCorrectReplacementText", "AbbreviationsDictionary",
                             "AutoCorrectReplacementMap", "AutoCorrectCfgOptions"}) {
        const std::unique_ptr<Vantri::CObject> object(Vantri::CreateObjectByName(name));
        ASSERT_NE(object, nullptr) << name;
        EXPECT_STREQ(object->GetRuntimeClass()->m_lpszClassName, name);
    }
}

} // namespace
