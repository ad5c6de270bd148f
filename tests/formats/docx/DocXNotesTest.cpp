// Footnotes, endnotes and the note settings of a section, from packages built in memory.
#include "formats/docx/ImportFormatDocX.h"

#include "DocXPackage.h"

#include "attributes/GlyphAtts.h"
#include "attributes/HyperLinkAtt.h"
#include "attributes/NoteAtts.h"
#include "attributes/StyleSheet.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphNote.h"
#include "support/ModelInvariants.h"
#include "support/TextBuilder.h"
#include "win/MemFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantri;
using namespace DocXTest;

// Imports packages with footnote and endnote parts and checks the note glyphs they leave: their
// type, their bodies, their links and the number format in the style sheet. String helpers write
// the notes part and the references, which have to agree on the kind and the id. The fixture
// imports into a text of its root, and NotesOf collects the notes of a paragraph. Tests that loop
// over cases call Restart before each import; it checks the last text and puts a new one in its
// place, while the root and its style sheet stay the same.
std::string Notes(const char* kind, const std::vector<std::pair<int, std::string>>& notes) {
    std::string xml;
    // The separators a word processor writes first; no reference names them.
    for (int id : {-1, 0})
        xml += std::string("<w:") + kind + " w:type=\"separator\" w:id=\"" + std::to_string(id) +
               "\"><w:p><w:r><w:separator/></w:r></w:p></w:" + kind + ">";
    for (const auto& [id, body] : notes)
        xml += std::string("<w:") + kind + " w:id=\"" + std::to_string(id) + "\">" + body + "</w:" + kind + ">";
    return WordPartXml(std::string("w:") + kind + "s", xml);
}

std::string Paragraph(const std::string& text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; }

// The kind is footnote or endnote, the same word that Notes takes, and becomes part of the
// element's name: w:footnoteReference.
std::string Reference(const char* kind, int id) {
    return std::string("<w:r><w:") + kind + "Reference w:id=\"" + std::to_string(id) + "\"/></w:r>";
}

class DocXNotesTest : public testing::Test {
protected:
    DocXNotesTest() : m_vantri(m_root.GetFactory()->NewVantri()) { m_root.Append(m_vantri.get()); }
    // Note bodies are texts of their own, so they are checked besides the main one. Only the notes
    // of the first paragraph are reached, which is where the tests put their references.
    void TearDown() override {
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
        for (const CGlyphNote* note : NotesOf(0))
            EXPECT_TRUE(TestSupport::ModelIsWhole(*note->GetBody()));
    }

    // A new text for the next case, the last one checked.
    void Restart() {
        // The framework calls TearDown once at the end of a test, so without this call only the
        // last case of a loop would be checked. On the first round it checks a text that is still
        // empty.
        TearDown();
        // The old text has to leave the root while m_vantri still points to it; after the next
        // line there is no pointer left to remove it by.
        m_root.Remove(m_vantri.get());
        m_vantri = m_root.GetFactory()->NewVantri();
        m_root.Append(m_vantri.get());
    }

    // An empty string for footnotes or endnotes leaves that part out of the package. The format is
    // local, so nothing it remembers reaches the next import of the same test.
    void Import(const std::string& body, const std::string& footnotes, const std::string& endnotes = {},
                const CPackageParts& more = {}) {
        CPackageParts parts = {{"word/document.xml", DocumentXml(body)}, {"word/styles.xml", StylesXml("")}};
        if (!footnotes.empty())
            parts.push_back({"word/footnotes.xml", footnotes});
        if (!endnotes.empty())
            parts.push_back({"word/endnotes.xml", endnotes});
        parts.insert(parts.end(), more.begin(), more.end());
        CImportFormatDocX format;
        ImportPackage(format, parts, *m_vantri);
    }

    // Gives the notes in the order of the text. The pointers belong to the paragraph, so they have
    // to be fetched again after Restart.
    std::vector<const CGlyphNote*> NotesOf(int paragraph) const {
        std::vector<const CGlyphNote*> notes;
        const CParagraph& p = *m_vantri->GetParagraph(paragraph);
        for (int g = 0; g < p.size(); ++g)
            if (const auto* note = dynamic_cast<const CGlyphNote*>(p.GetState(g).GetGlyph()))
                notes.push_back(note);
        return notes;
    }

    CRoot m_root;
    Kernel::CPtr<CVantri> m_vantri;
};

TEST_F(DocXNotesTest, AReferenceBecomesANoteWithTheNotesParagraphs) {
    Import("<w:p><w:r><w:t>see</w:t></w:r>" + Reference("footnote", 1) + "<w:r><w:t>on</w:t></w:r></w:p>",
           Notes("footnote", {{1, Paragraph("first") + Paragraph("second")}}));
    // Only the text before the reference is compared, as what follows includes whatever the note
    // glyph itself gives as text.
    EXPECT_EQ(TestSupport::TextOf(*m_vantri).substr(0, 3), u"see");
    const std::vector<const CGlyphNote*> notes = NotesOf(0);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->GetType(), Note::Footnote);
    ASSERT_NE(notes[0]->GetBody(), nullptr);
    // The body starts with a space of its own before the first imported paragraph, and each
    // paragraph ends in a newline.
    EXPECT_EQ(TestSupport::TextOf(*notes[0]->GetBody()), u" first\nsecond\n");
    // The text after the reference is in the paragraph's own set again.
    const CParagraph& paragraph = *m_vantri->GetParagraph(0);
    // Three letters, the note, two letters and the paragraph's end make 7. State 4 is thus the "o"
    // after the note, and it has to share the very attribute set of the "s" at 0, not just an
    // equal one.
    ASSERT_EQ(paragraph.size(), 7);
    EXPECT_EQ(paragraph.GetState(4).GetAtts(), paragraph.GetState(0).GetAtts());
}

// The footnotes hold only id 1 and the endnotes only id 2. A footnote reference falls back to the
// endnotes, but an endnote reference does not fall back to the footnotes: id 1 gives no note
// there. The type in the rows without a note is not looked at.
TEST_F(DocXNotesTest, AReferenceFindsItsNoteWhereItIs) {
    struct Case {
        const char* name;
        const char* kind;
        int id;
        int notes;
        Note::Type type;
    } const cases[] = {
        {"a footnote", "footnote", 1, 1, Note::Footnote},
        {"an id only endnotes have", "footnote", 2, 1, Note::Endnote},
        {"an endnote", "endnote", 2, 1, Note::Endnote},
        {"an id neither has", "footnote", 7, 0, Note::Footnote},
        {"an endnote id only footnotes have", "endnote", 1, 0, Note::Footnote},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Import("<w:p>" + Reference(c.kind, c.id) + "</w:p>", Notes("footnote", {{1, Paragraph("foot")}}),
               Notes("endnote", {{2, Paragraph("end")}}));
        const std::vector<const CGlyphNote*> notes = NotesOf(0);
        ASSERT_EQ(int(notes.size()), c.notes);
        if (c.notes == 1) {
            EXPECT_EQ(notes[0]->GetType(), c.type);
        }
    }
}

// A body shared by two references would let a change to one note show in the other, so the import
// has to build it again for each.
TEST_F(DocXNotesTest, EachReferenceHasABodyOfItsOwn) {
    Import("<w:p>" + Reference("footnote", 1) + Reference("footnote", 1) + "</w:p>",
           Notes("footnote", {{1, Paragraph("twice")}}));
    const std::vector<const CGlyphNote*> notes = NotesOf(0);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0]->GetBody(), notes[1]->GetBody());
    EXPECT_EQ(TestSupport::TextOf(*notes[1]->GetBody()), u" twice\n");
}

// The reference inside the note is dropped while the text beside it stays, which keeps the import
// from going round without end.
TEST_F(DocXNotesTest, ANoteThatRefersToItselfHoldsNoCopyOfItself) {
    Import("<w:p>" + Reference("footnote", 1) + "</w:p>",
           Notes("footnote", {{1, "<w:p><w:r><w:t>loop</w:t></w:r>" + Reference("footnote", 1) + "</w:p>"}}));
    const std::vector<const CGlyphNote*> notes = NotesOf(0);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(TestSupport::TextOf(*notes[0]->GetBody()), u" loop\n");
}

// Each level refers to the next one twice: thirty levels would make a thousand million copies.
TEST_F(DocXNotesTest, NotesInsideNotesEndWithinTheBoundWithOneReport) {
    std::vector<std::pair<int, std::string>> notes;
    for (int level = 1; level <= 30; ++level)
        notes.push_back({level, "<w:p><w:r><w:t>n</w:t></w:r>" + Reference("footnote", level + 1) +
                                    Reference("footnote", level + 1) + "</w:p>"});
    const CReports reports;
    Import("<w:p>" + Reference("footnote", 1) + "</w:p>", Notes("footnote", notes));
    // Once the bound is reached many more references are refused, yet the list must hold exactly
    // one code.
    EXPECT_EQ(reports.Codes(), std::vector<LONG>{ZKCompressionArchive::errTooLarge});
    ASSERT_EQ(NotesOf(0).size(), 1u);
    // The root lists the note bodies next to the main text, so all of its texts but that one are
    // counted. The total has to equal the default bound: reaching it ends the copying, without
    // undoing the notes already made.
    int bodies = 0;
    for (const Kernel::CPtr<CVantri>& vantri : m_root)
        bodies += vantri.get() != m_vantri.get() ? 1 : 0;
    EXPECT_EQ(bodies, DocX::CLimits().notes);
}

// A link in a note names a relationship of the notes part, not of the document.
TEST_F(DocXNotesTest, ALinkInANoteResolvesThroughTheNotesRelationships) {
    // Both relationship parts use rId1 with different targets, so a lookup in the wrong part gives
    // document.example instead of finding nothing.
    Import("<w:p>" + Reference("footnote", 1) + "</w:p>",
           Notes("footnote", {{1, "<w:p><w:hyperlink r:id=\"rId1\"><w:r><w:t>site</w:t></w:r></w:hyperlink></w:p>"}}), {},
           {{"word/_rels/document.xml.rels", RelationshipsXml({{"rId1", "http://document.example/", "hyperlink", true}})},
            {"word/_rels/footnotes.xml.rels", RelationshipsXml({{"rId1", "http://note.example/", "hyperlink", true}})}});
    const std::vector<const CGlyphNote*> notes = NotesOf(0);
    ASSERT_EQ(notes.size(), 1u);
    const CParagraph& paragraph = *notes[0]->GetBody()->GetParagraph(0);
    // The body's own space comes first.
    const CHyperLinkAtt* link = paragraph.GetState(1).GetAtts()->GetHyperLinkAtt();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetType(), GlyphHyperLink::Url);
    EXPECT_EQ(link->GetString(), u"http://note.example/");
}

// The style sheet belongs to the root and outlives Restart. The third case therefore starts from
// the format that the second one set and still has to end at the kind's default, so a footnotePr
// with an unknown format does not simply leave the sheet alone.
TEST_F(DocXNotesTest, TheSectionGivesTheNotesTheirNumberFormat) {
    struct Case {
        const char* sectPr;
        NumberFormat::Type footnotes;
    } const cases[] = {
        {"<w:footnotePr><w:numFmt w:val=\"lowerRoman\"/></w:footnotePr>", NumberFormat::RomanLower},
        {"<w:footnotePr><w:numFmt w:val=\"chicago\"/></w:footnotePr>", NumberFormat::Footnote},
        // A format the table lacks leaves the kind's default.
        {"<w:footnotePr><w:numFmt w:val=\"hebrew1\"/></w:footnotePr>", CNoteAtts(Note::Footnote).GetNumberFormatW()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sectPr);
        Restart();
        Import("<w:p>" + Reference("footnote", 1) + "</w:p><w:sectPr>" + c.sectPr + "</w:sectPr>",
               Notes("footnote", {{1, Paragraph("n")}}));
        EXPECT_EQ(m_root.GetStyleSheet()->GetNoteAtts(Note::Footnote)->GetNumberFormatW(), c.footnotes);
    }
}

TEST_F(DocXNotesTest, WithoutNoteSettingsTheSheetKeepsItsOwn) {
    // Set before the import, so that a section without footnotePr can be seen to leave it as it
    // is, unlike one whose format is unknown.
    m_root.GetStyleSheet()->GetNoteAtts(Note::Footnote)->SetNumberFormat(NumberFormat::AlphaUpper);
    Import("<w:p>" + Reference("footnote", 1) + "</w:p><w:sectPr/>", Notes("footnote", {{1, Paragraph("n")}}));
    EXPECT_EQ(m_root.GetStyleSheet()->GetNoteAtts(Note::Footnote)->GetNumberFormatW(), NumberFormat::AlphaUpper);
}

} // namespace
