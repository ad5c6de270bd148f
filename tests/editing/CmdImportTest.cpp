// The import and paste commands: a format that cannot run changes nothing, the styles an import
// adds go with undo and come back with redo, pieces of a format land in order, and text copied
// from one document pastes into another with its formatting.
#include "ComposedEditingFixture.h"

#include "attributes/StyleSheet.h"
#include "base/Clipboard.h"
#include "editing/CmdCopy.h"
#include "editing/CmdImportFile.h"
#include "editing/CmdPaste.h"
#include "editing/Reports.h"
#include "formats/Exporter.h"
#include "formats/Importer.h"
#include "model/GlyphSink.h"
#include "model/VantriException.h"

#include <cstdio>
#include <fstream>

#include <unistd.h>

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

// Delivers its pieces one per ImportAt and adds its styles to the root's sheet with the first.
class CPiecesFormat : public CImportFormat {
public:
    CPiecesFormat(std::vector<std::u16string> pieces, std::vector<CString> styles = {})
        : m_pieces(std::move(pieces)), m_styles(std::move(styles)) {}

    // The answer of all three source setters. When false, the command has a format but cannot use
    // it.
    bool acceptSource = true;
    bool endless = false;      // promises more whatever it delivered
    bool failAtEnd = false;    // throws after its first piece

    bool SetData(COleDataObject*) override { return acceptSource; }
    bool SetFilename(const WCHAR*) override { return acceptSource; }
    bool SetFile(CFile*) override { return acceptSource; }
    bool HasMore() const override { return endless || m_next < int(m_pieces.size()); }
    // The order matters to the tests: styles go in first, then the piece, and only then may the
    // format fail. A format that fails has therefore already changed both the style sheet and the
    // text.
    void ImportAt(CGlyphSink* sink) override {
        if (m_next == 0)
            AddStyles(sink->GetLogPos().GetRoot());
        // An endless format is asked again after its last piece. This check makes such a call add
        // nothing instead of reading past the pieces.
        if (m_next < int(m_pieces.size()))
            for (const char16_t c : m_pieces[std::size_t(m_next)])
                sink->Add(c);
        ++m_next;
        if (failAtEnd)
            throw CVantriException(CString(u"damaged"));
    }

protected:
    // The copy takes m_next along, so a copy of a format that has delivered pieces goes on after
    // them and does not start over.
    CPiecesFormat(const CPiecesFormat&) = default;
    CImportFormat* BaseClone() const override { return new CPiecesFormat(*this); }

private:
    void AddStyles(CRoot* root) const {
        for (const CString& name : m_styles) {
            const Kernel::CPtr<CStyle> style = root->GetFactory()->NewStyle(name, u"", true);
            // Set is called for names the sheet already has as well, which lets a test see that
            // the command does not count those as added.
            root->GetStyleSheet()->Set(style.get());
        }
    }

    std::vector<std::u16string> m_pieces;
    std::vector<CString> m_styles;
    int m_next = 0;
};

class CmdImportTest : public EditingFixture {
protected:
    CmdImportTest() { m_root->AddDefaultImportExportFormats(); }
    // The clipboard belongs to the process, not to the fixture, so a source left on it would reach
    // the next test.
    ~CmdImportTest() override { COleDataSource::SetClipboard(nullptr); }

    bool HasStyle(const CString& name) const {
        const CStyleSheet* sheet = m_root->GetStyleSheet();
        return sheet->Find(name) != sheet->end();
    }
    bool Paste(Kernel::CPtr<CImportFormat> format) { return Run(new CCmdPaste(std::move(format), &m_data)); }

    // Stays empty: CPiecesFormat ignores the object it is given, so these tests can paste without
    // touching the clipboard.
    COleDataObject m_data;
};

TEST_F(CmdImportTest, AnImportThatCannotRunLeavesTheTextAsItWas) {
    Set(u"a^bc|d");
    COleDataSource::SetClipboard(nullptr);
    // Runs a command that must throw with this text and leave both the text and the selection
    // alone. The three cases below fail for different reasons but give the user the same message.
    const auto unavailable = [&](ZKCmd* command) {
        try {
            Run(command);
            ADD_FAILURE() << "the command ran";
        } catch (const CVantriException& e) {
            EXPECT_EQ(e.GetErrorText(), CString(u"That format is no longer available"));
        }
        EXPECT_EQ(Marked(), u"a^bc|d");
    };
    {
        SCOPED_TRACE("nothing on the clipboard");
        unavailable(new CCmdPaste());
    }
    {
        SCOPED_TRACE("a format that refuses the data");
        Kernel::CPtr<CPiecesFormat> refusing = new CPiecesFormat({u"X"});
        // Set before the command gets the format, so that the refusal comes when the command
        // offers its data.
        refusing->acceptSource = false;
        unavailable(new CCmdPaste(refusing, &m_data));
    }
    {
        SCOPED_TRACE("a file no format reads");
        unavailable(new CCmdImportFile(u"/nonexistent/none.unknown-format"));
    }
}

TEST_F(CmdImportTest, StylesTheImportAddedGoWithUndoAndComeBackWithRedo) {
    Set(u"ab|cd");
    const CString existing = m_root->GetStyleSheet()->GetDefaultParaName();
    ASSERT_TRUE(HasStyle(existing));
    CChangeRecorder changes(m_root->GetEventRouter());
    // Two names that differ only in case, and one that the sheet already has before the import.
    auto* paste = new CCmdPaste(new CPiecesFormat({u"X"}, {u"Quote", u"quote", existing}), &m_data);
    ASSERT_TRUE(Run(paste));
    EXPECT_EQ(Marked(), u"abX|cd");
    ASSERT_EQ(paste->GetAddedStyles().size(), 2u);  // the same name in other case counts, an existing one not
    EXPECT_TRUE(HasStyle(u"Quote"));
    EXPECT_TRUE(HasStyle(u"quote"));
    // One notice for the text and one for the styles, in this order, however many styles were
    // added.
    EXPECT_EQ(changes.TakeTypes(), (std::vector<Change::Type>{Change::Text, Change::Styles}));
    // Kept to compare by address after redo. Undo takes the style out of the sheet, but the
    // command still holds it in its list of added styles.
    const CStyle* quote = m_root->GetStyleSheet()->Get(u"Quote");

    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(Marked(), u"ab|cd");
    EXPECT_FALSE(HasStyle(u"Quote"));
    EXPECT_FALSE(HasStyle(u"quote"));
    // The import named this style too but did not add it, so undo must leave it in the sheet.
    EXPECT_TRUE(HasStyle(existing));

    ASSERT_TRUE(m_commands.Redo());
    EXPECT_EQ(Marked(), u"abX|cd");
    EXPECT_EQ(m_root->GetStyleSheet()->Get(u"Quote"), quote);  // the very style, not an import again
    EXPECT_TRUE(HasStyle(u"quote"));
}

// Below the last line each further piece starts a new paragraph at the end of the text.
TEST_F(CmdImportTest, PiecesBelowTheLastLineGoToTheEndInNewParagraphs) {
    // X goes in at the caret and gives "cdXef". No line lies below that one, so Y opens a
    // paragraph after it and Z another after Y.
    Set(u"ab\ncd|ef");
    auto* paste = new CCmdPaste(new CPiecesFormat({u"X", u"Y", u"Z"}), &m_data);
    ASSERT_TRUE(Run(paste));
    EXPECT_NE(paste->GetCaretX(), CCmdBaseImport::c_noCaretX);  // the caret was composed
    EXPECT_EQ(TextOf(*m_vantri), u"ab\ncdXef\nY\nZ");
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(TextOf(*m_vantri), u"ab\ncdef");
    ASSERT_TRUE(m_commands.Redo());
    EXPECT_EQ(TextOf(*m_vantri), u"ab\ncdXef\nY\nZ");
}

// On composed lines each further piece goes one line down at the caret's x: "a|b" is at 10 in the
// fixed face, so the pieces land after the first glyph of each line.
class CmdImportComposedTest : public ComposedEditingFixture {
protected:
    CmdImportComposedTest() { m_root->AddDefaultImportExportFormats(); }
    COleDataObject m_data;
};

TEST_F(CmdImportComposedTest, FurtherPiecesGoOneLineDownAtTheCaretsX) {
    SetComposed(u"a|b\ncd\nef");
    // The x is the caret's from before the paste. X moves the caret on to the right, yet Y still
    // lands after c and Z after e.
    ASSERT_TRUE(Run(new CCmdPaste(new CPiecesFormat({u"X", u"Y", u"Z"}), &m_data)));
    EXPECT_EQ(TextOf(*m_vantri), u"aXb\ncYd\neZf");
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(TextOf(*m_vantri), u"ab\ncd\nef");
}

TEST_F(CmdImportTest, AFormatThatPromisesPiecesItNeverDeliversStops) {
    Set(u"ab|cd");
    Kernel::CPtr<CPiecesFormat> endless = new CPiecesFormat({u"X"});
    // After X the format still says it has more, but its next call adds nothing. The command must
    // notice the lack of progress, report it and stop, or it would loop forever.
    endless->endless = true;
    RecordingAssertHandler asserts;
    ASSERT_TRUE(Paste(endless));
    EXPECT_TRUE(asserts.HasReport(c_baseImportPieceWithoutProgress));
    // Asks only that X arrived and stayed, not what the exact text is.
    EXPECT_EQ(TextOf(*m_vantri).find(u'X') != std::u16string::npos, true);
}

TEST_F(CmdImportTest, AFileImportsThroughTheFormatThatRecognisesIt) {
    // The process id keeps test processes that run side by side from sharing the file.
    const std::string path = testing::TempDir() + "vantri-import-test-" + std::to_string(getpid()) + ".txt";
    // The stream is a temporary, closed at the end of this statement, so the content is on disk
    // before the import opens the file.
    std::ofstream(path, std::ios::binary) << "hello";
    Set(u"ab|cd");
    auto* import = new CCmdImportFile(CString::FromUtf8(path));
    ASSERT_TRUE(Run(import));
    EXPECT_EQ(TextOf(*m_vantri), u"abhellocd");
    EXPECT_EQ(import->GetDescription(100), CString(u"Import File"));
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(TextOf(*m_vantri), u"abcd");
    std::remove(path.c_str());
}

TEST_F(CmdImportTest, TheDescriptionSaysWhetherAFormatWasChosen) {
    EXPECT_EQ(CCmdPaste().GetDescription(100), CString(u"Paste"));
    // Only the presence of a format changes the name. Neither command here is ever run.
    EXPECT_EQ(CCmdPaste(new CPiecesFormat({})).GetDescription(100), CString(u"Paste Special"));
}

TEST_F(CmdImportTest, TheCaretXIsMeasuredFromTheStartOfItsLine) {
    // The caret is at the start of the second paragraph, with text before it, and still measures
    // 0: the x counts from its own line and not from the start of the text.
    Set(u"ab\n|cd");
    auto* atStart = new CCmdPaste(new CPiecesFormat({u"X"}), &m_data);
    ASSERT_TRUE(Run(atStart));
    EXPECT_EQ(atStart->GetCaretX(), 0);
    Set(u"ab\ncd|");
    auto* inside = new CCmdPaste(new CPiecesFormat({u"X"}), &m_data);
    ASSERT_TRUE(Run(inside));
    EXPECT_GT(inside->GetCaretX(), 0);
}

// A repeat is a copy, which reads the clipboard whatever data object the first paste was given.
TEST_F(CmdImportTest, ARepeatedPasteReadsTheClipboard) {
    Set(u"ab|cd");
    const Kernel::CPtr<CCmdPaste> paste = new CCmdPaste(new CPiecesFormat({u"X"}), &m_data);
    // Cloned before the first paste runs, so that the copy carries nothing over from that run.
    const Kernel::CPtr<CCmdPaste> repeat = static_cast<CCmdPaste*>(paste->Clone());
    ASSERT_TRUE(Run(paste.get()));
    EXPECT_EQ(TextOf(*m_vantri), u"abXcd");
    // With the clipboard empty the repeat has nothing to read. It would succeed if it had kept
    // m_data, which still exists.
    COleDataSource::SetClipboard(nullptr);
    EXPECT_THROW(Run(repeat.get()), CVantriException);
    EXPECT_EQ(TextOf(*m_vantri), u"abXcd");
}

// What an import added before it failed stays, styles included, and undo takes it all away.
TEST_F(CmdImportTest, AFailedImportStillKnowsTheStylesItAdded) {
    Set(u"ab|cd");
    Kernel::CPtr<CPiecesFormat> failing = new CPiecesFormat({u"X"}, {u"Quote"});
    failing->failAtEnd = true;
    const Kernel::CPtr<CCmdPaste> paste = new CCmdPaste(failing, &m_data);
    EXPECT_THROW(Run(paste.get()), CVantriException);
    EXPECT_EQ(TextOf(*m_vantri), u"abXcd");
    ASSERT_EQ(paste->GetAddedStyles().size(), 1u);
    EXPECT_EQ(paste->GetAddedStyles()[0]->GetName(), CString(u"Quote"));
    // Undo is asked of the command itself, so the test does not depend on whether a command that
    // threw gets onto the undo list.
    paste->Undo();
    EXPECT_EQ(TextOf(*m_vantri), u"abcd");
    EXPECT_FALSE(HasStyle(u"Quote"));
}

// A second document, with its own root, to paste into.
struct CTargetDocument {
    // Members are built in the order they are declared, and that order is needed: the root comes
    // first because its factory makes the text and the layout, and the selection takes the
    // finished layout. The caret is set last, once the text and its layout are joined to the root.
    CTargetDocument() : vantri(root.GetFactory()->NewVantri()), layout(root.GetFactory()->NewLayout()) {
        root.Append(vantri.get());
        vantri->Append(layout.get());
        root.AddDefaultImportExportFormats();
        root.SetCurrentSelection(&selection);
        selection.SetCaret(vantri->gbegin(), false, layout.get());
    }
    // Empties the command list while the root, the text and the selection still exist.
    ~CTargetDocument() { commands.Clear(); }

    CRoot root;
    Kernel::CPtr<CVantri> vantri;
    Kernel::CPtr<CLayout> layout;
    CSelection selection{layout.get(), CLogPos(), CLogPos()};
    CCommandManager commands;
};

TEST_F(CmdImportTest, CopiedTextPastesIntoAnotherDocumentWithItsFormatting) {
    Set(u"^plain bold italic|");
    CParagraph* source = Paragraph(0);
    // Glyphs 6 to 9 are "bold" and 11 to 16 are "italic"; the end position is not included. The
    // spaces at 5 and 10 keep the plain set, so a paste that shifts a run by one glyph shows.
    source->ApplyDelta(source->At(6), source->At(10), Delta(GlyphInt::Weight, 700).get());
    source->ApplyDelta(source->At(11), source->At(17), Delta(GlyphBool::IsItalic, true).get());
    source->ApplyDelta(source->At(11), source->At(17), Delta(GlyphInt::Height, 360).get());
    // Copied once for both cases: each pastes the same clipboard content through a different
    // format.
    ASSERT_TRUE(Run(new CCmdCopy(m_root->GetExporter())));

    const struct {
        const char* name;
        CLIPFORMAT format;
        bool keepsFormatting;
    } cases[] = {
        {"rich text", CLIPFORMAT(RegisterClipboardFormatW(u"Rich Text Format")), true},
        {"plain text", CF_UNICODETEXT, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTargetDocument target;
        // Taken from the target's own importer, so nothing of the source document but the
        // clipboard takes part in the paste.
        const Kernel::CPtr<CImportFormat> format = target.root.GetImporter()->FindFormat(c.format);
        ASSERT_NE(format, nullptr);
        ASSERT_TRUE(target.commands.Run(new CCmdPaste(format), &target.selection));
        EXPECT_EQ(TextOf(*target.vantri), u"plain bold italic");
        const CParagraph* pasted = target.vantri->GetParagraph(0);
        // The loop below reads glyphs 0 to 16 of the pasted paragraph, so there must be that many.
        ASSERT_GE(pasted->size(), 17);
        const auto atts = [](const CParagraph* p, int g) { return p->GetState(g).GetAtts(); };
        for (int g = 0; g < 17; ++g) {
            SCOPED_TRACE(g);
            // Rich text must match the source glyph by glyph. Plain text carries no formatting, so
            // there each glyph must look like the first pasted one, whatever that is.
            const CGlyphAtts* want = c.keepsFormatting ? atts(source, g) : atts(pasted, 0);
            EXPECT_EQ(atts(pasted, g)->Get(GlyphInt::Weight), want->Get(GlyphInt::Weight));
            EXPECT_EQ(atts(pasted, g)->Get(GlyphBool::IsItalic), want->Get(GlyphBool::IsItalic));
            EXPECT_EQ(atts(pasted, g)->Get(GlyphInt::Height), want->Get(GlyphInt::Height));
        }
        EXPECT_TRUE(TestSupport::ModelIsWhole(*target.vantri));
    }
}

} // namespace
} // namespace EditingTest
