// The RTF export read back by two independent readers, LibreOffice and pandoc. Neither runs
// here: scripts/rtf-readers converts the committed export with both and commits what they kept,
// one fact a line, and this test compares those facts with the fixture's own model. What a reader
// loses or adds is listed below, so the table says what each reader keeps of the export.
#include "attributes/ColorAtt.h"
#include "attributes/ListAtt.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "formats/rtf/ExportFormatRtf.h"
#include "formats/rtf/RtfFixtureDocument.h"
#include "layout/Column.h"
#include "layout/LinePart.h"
#include "support/ComposedFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Vantri;

const std::string c_data = std::string(VANTRI_TEST_DATA) + "/rtf/";
constexpr const char* c_rerun = "run scripts/rtf-readers to write tests/data/rtf/fixture.rtf and the readings again "
                                "(see tests/data/rtf/README.md), and commit them";

class RecordingFile : public CFile {
public:
    void Write(const void* buffer, UINT count) override { bytes.append(static_cast<const char*>(buffer), count); }
    void Flush() override {}

    std::string bytes;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---- the facts, as scripts/rtf-readers writes them ----------------------------------------------

std::string Escaped(std::u16string_view text) {
    std::u16string out;
    for (const char16_t c : text) {
        switch (c) {
        case u'\\': out += u"\\\\"; break;
        case u'\t': out += u"\\t"; break;
        case u'\n': out += u"\\n"; break;
        default: out += c;
        }
    }
    return CString(out.c_str()).ToUtf8();
}

std::string Points(int twips) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", twips / 20.0);
    return text;
}

std::string Rgb(const CAtt* att) {
    const COLORREF rgb = CColorAtt::GetRGB(att, CColorRGBAtt::c_noColor);
    if (rgb == CColorRGBAtt::c_noColor)
        return std::string();
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", unsigned(rgb & 0xFF), unsigned(rgb >> 8 & 0xFF),
                  unsigned(rgb >> 16 & 0xFF));
    return text;
}

// One character of a paragraph with the value of each run kind; empty for none.
struct CChar {
    char16_t c;
    std::vector<std::string> values;
};

// The run kinds in the script's order; true ones are written without a value.
constexpr const char* c_runKinds[] = {"bold",  "italic",     "underline", "strike", "superscript",
                                      "color", "background", "font",      "size"};
constexpr int c_boolKinds = 5;

// Longest stretches of equal non-empty values, without the spaces at their ends.
void AddRuns(std::set<std::string>& facts, int paragraph, const std::vector<CChar>& chars) {
    for (int kind = 0; kind < int(std::size(c_runKinds)); ++kind) {
        for (std::size_t i = 0; i < chars.size();) {
            const std::string& value = chars[i].values[kind];
            std::u16string text;
            for (; i < chars.size() && chars[i].values[kind] == value; ++i)
                text += chars[i].c;
            const std::size_t first = text.find_first_not_of(u' ');
            if (value.empty() || first == std::u16string::npos)
                continue;
            text = text.substr(first, text.find_last_not_of(u' ') + 1 - first);
            std::string fact = std::string(c_runKinds[kind]) + "\t" + std::to_string(paragraph) + "\t" + Escaped(text);
            if (kind >= c_boolKinds)
                fact += "\t" + value;
            facts.insert(fact);
        }
    }
}

std::set<std::string> ReadFacts(const std::string& path) {
    std::set<std::string> facts;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#')
            facts.insert(line);
    }
    return facts;
}

// ---- what each reader is known to lose or add --------------------------------------------------

struct CDifference {
    const char* reader;
    bool lost; // a fact of the model the reading lacks; otherwise one the reading has in addition
    std::string_view fact; // the fact, or the start of the facts it stands for
    const char* why;
};

// LibreOffice 7.4 and pandoc 2.17, as tests/data/rtf/README.md gives them.
const CDifference c_differences[] = {
    {"libreoffice", true, "background\t", "\\cb is not read; \\chcbpat and \\highlight are"},

    {"pandoc", true, "color\t", "its document model has no colours"},
    {"pandoc", true, "background\t", "its document model has no colours"},
    {"pandoc", true, "font\t", "its document model has no fonts"},
    {"pandoc", true, "size\t", "its document model has no sizes"},
    {"pandoc", true, "style\t", "its RTF reader keeps no paragraph styles"},
    {"pandoc", true, "basedon\t", "its RTF reader keeps no paragraph styles"},
    {"pandoc", true, "indent\t", "its document model has no indents"},
    {"pandoc", true, "space\t", "its document model has no paragraph spacing"},
    {"pandoc", true, "align\t", "its document model has no alignment"},
    // It reads lists from \listtable and \ls only; the \pn form is plain paragraphs to it, so the
    // \pntext labels become text, their tab a space.
    {"pandoc", true, "list\t", "\\pn lists are not read"},
    {"pandoc", true, "label\t", "\\pn lists are not read"},
    {"pandoc", true, "text\t5\tBullet item", "\\pn lists are not read"},
    {"pandoc", false, "text\t5\t\u2022 Bullet item", "\\pn lists are not read"},
    {"pandoc", true, "text\t6\tFirst number", "\\pn lists are not read"},
    {"pandoc", false, "text\t6\t1. First number", "\\pn lists are not read"},
    {"pandoc", true, "text\t7\tSecond number", "\\pn lists are not read"},
    {"pandoc", false, "text\t7\t2. Second number", "\\pn lists are not read"},
    // A control word ended by punctuation takes it for its delimiter and drops it: "\cb0," loses
    // the comma, "\nosupersub." the full stop, and in "{\u20013?} \{" the fallback "?" goes as
    // the delimiter, so that skipping the fallback takes the space after the group.
    {"pandoc", true, "text\t2\tRed on yellow, Sans face, big size, E=mc2.", "punctuation delimiter dropped"},
    {"pandoc", false, "text\t2\tRed on yellow Sans face, big size, E=mc2", "punctuation delimiter dropped"},
    {"pandoc", true, "text\t4\tCaf\u00E9 \u4E2D {braces} back\\\\slash.", "punctuation delimiter dropped"},
    {"pandoc", false, "text\t4\tCaf\u00E9 \u4E2D{braces} back\\\\slash.", "punctuation delimiter dropped"},
    {"pandoc", true, "text\t3\tTab\\there, line\\nbreak here.", "a tab is read as a space"},
    {"pandoc", false, "text\t3\tTab here, line\\nbreak here.", "a tab is read as a space"},
    // \nosupersub is not known, so the superscript runs on to the next \pard.
    {"pandoc", false, "superscript\t3\t", "\\nosupersub is not read"},
    {"pandoc", false, "superscript\t4\t", "\\nosupersub is not read"},
};

// ---- the fixture -------------------------------------------------------------------------------

class RtfReadersTest : public TestSupport::ComposedFixture {
protected:
    RtfReadersTest() { RtfFixture::Build(m_root.get(), m_vantri.get(), m_layout.get()); }

    std::string Export() {
        CExportFormatRtf format;
        RecordingFile file;
        format.SetFile(&file, false);
        format.ExportRange(m_layout.get(), m_vantri->gbegin(), Prior(m_vantri->gend()));
        format.SetFile(nullptr, false);
        return file.bytes;
    }

    // What the document holds, in the facts a reading gives: the text and formatting of the
    // model, and the list labels as composition laid them out.
    std::set<std::string> ModelFacts() const {
        std::set<std::string> facts;
        const CUnit& unit = m_root->GetUnit();
        const CStyleSheet* sheet = m_root->GetStyleSheet();
        for (int p = 0; p + 1 < m_vantri->size(); ++p) {
            const CParagraph* paragraph = Paragraph(p);
            const std::string n = std::to_string(p);
            std::vector<CChar> chars;
            std::u16string text;
            for (int g = 0; g + 1 < paragraph->size(); ++g) {
                const CGlyphAtts* a = paragraph->GetState(g).GetAtts();
                const std::vector<std::string> values = {
                    a->Get(GlyphBool::IsBold) ? "1" : "",
                    a->Get(GlyphBool::IsItalic) ? "1" : "",
                    a->Get(GlyphInt::UnderlineType) != Underline::None ? "1" : "",
                    a->Get(GlyphBool::IsStrikeOut) || a->Get(GlyphBool::IsDoubleStrikeOut) ? "1" : "",
                    a->Get(GlyphInt::SuperSubType) == SuperSub::Superscript ? "1" : "",
                    Rgb(a->Get(GlyphAtt::ForeColor)),
                    Rgb(a->Get(GlyphAtt::BackColor)),
                    a->Get(GlyphString::FontFace).ToUtf8(),
                    Points(unit.ToTwip(a->Get(GlyphInt::Height))),
                };
                const CString glyphText = paragraph->GetState(g).GetGlyph()->AsCString();
                for (const char16_t c : glyphText.view()) {
                    chars.push_back({c, values});
                    text += c;
                }
            }
            facts.insert("text\t" + n + "\t" + Escaped(text));
            AddRuns(facts, p, chars);

            const CParaAtts* atts = paragraph->GetAtts().get();
            const std::pair<const char*, ParaInt::Type> lengths[] = {
                {"indent\t%s\tleft", ParaInt::LeftIndent},   {"indent\t%s\tfirst", ParaInt::FirstIndent},
                {"indent\t%s\tright", ParaInt::RightIndent}, {"space\t%s\tbefore", ParaInt::SpaceBefore},
                {"space\t%s\tafter", ParaInt::SpaceAfter},
            };
            for (const auto& [form, type] : lengths) {
                if (const int twips = unit.ToTwip(atts->Get(type)); twips != 0) {
                    char fact[64];
                    std::snprintf(fact, sizeof fact, form, n.c_str());
                    facts.insert(fact + ("\t" + std::to_string(twips)));
                }
            }
            switch (atts->Get(ParaInt::AlignType)) {
            case Align::Center: facts.insert("align\t" + n + "\tcenter"); break;
            case Align::Right: facts.insert("align\t" + n + "\tright"); break;
            case Align::Justify:
            case Align::ForceJustify: facts.insert("align\t" + n + "\tjustify"); break;
            default: break;
            }
            const CString& style = atts->Get(ParaString::Style);
            if (style != sheet->GetDefaultParaName()) {
                facts.insert("style\t" + n + "\t" + style.ToUtf8());
                for (const CStyle* s = sheet->Get(style); s != nullptr && !s->GetBaseName().IsEmpty() &&
                                                          s->GetBaseName() != sheet->GetDefaultParaName();
                     s = sheet->Get(s->GetBaseName()))
                    facts.insert("basedon\t" + s->GetName().ToUtf8() + "\t" + s->GetBaseName().ToUtf8());
            }
            if (const CListAtt* list = atts->GetListAtt(atts->Get(ParaInt::IndentLevel)); list != nullptr) {
                if (list->IsBullet())
                    facts.insert("list\t" + n + "\tbullet");
                else if (list->IsNumber())
                    facts.insert("list\t" + n + "\tnumber");
            }
        }
        // The laid-out list text of each paragraph's first line, without the tab that ends it.
        std::set<const CParagraph*> seen;
        for (int c = 0; c < m_layout->size(); ++c) {
            for (const CLinePart* line : *m_layout->GetColumn(c)) {
                if (!seen.insert(line->GetParagraph()).second)
                    continue;
                std::u16string label;
                for (const CLayGlyphState& state : *line) {
                    if (state.Get(GlyphBool::IsLayList) && !state.Get(GlyphMask::FieldText))
                        label += state.GetGlyph()->AsCString().view();
                }
                if (!label.empty() && label.back() == u'\t')
                    label.pop_back();
                if (!label.empty())
                    facts.insert("label\t" + std::to_string(line->GetParagraph()->GetIndex()) + "\t" + Escaped(label));
            }
        }
        return facts;
    }
};

// The readings are of the committed RTF, so the export must still give exactly those bytes.
TEST_F(RtfReadersTest, TheExportIsTheRtfTheReadersRead) {
    const std::string rtf = Export();
    if (const char* path = std::getenv("VANTRI_WRITE_RTF_FIXTURE")) {
        std::ofstream out(path, std::ios::binary);
        out << rtf;
        ASSERT_TRUE(out.good()) << "cannot write " << path;
        return;
    }
    EXPECT_EQ(rtf, ReadFile(c_data + "fixture.rtf")) << "The RTF export of the fixture changed: " << c_rerun;
}

TEST_F(RtfReadersTest, EachReaderKeepsTheModelsFactsButItsKnownLosses) {
    const std::set<std::string> model = ModelFacts();
    for (const char* reader : {"libreoffice", "pandoc"}) {
        SCOPED_TRACE(reader);
        const std::set<std::string> reading = ReadFacts(c_data + "readings-" + reader + ".tsv");
        ASSERT_FALSE(reading.empty()) << "no readings: " << c_rerun;
        std::set<const CDifference*> used;
        const auto explain = [&](const std::set<std::string>& facts, const std::set<std::string>& other, bool lost) {
            for (const std::string& fact : facts) {
                if (other.contains(fact))
                    continue;
                const CDifference* known = nullptr;
                for (const CDifference& d : c_differences) {
                    if (std::string_view(d.reader) == reader && d.lost == lost && fact.starts_with(d.fact))
                        known = &d;
                }
                if (known != nullptr)
                    used.insert(known);
                else
                    ADD_FAILURE() << reader << (lost ? " loses " : " adds ") << "\"" << fact << "\"";
            }
        };
        explain(model, reading, true);
        explain(reading, model, false);
        for (const CDifference& d : c_differences) {
            if (std::string_view(d.reader) == reader && !used.contains(&d))
                ADD_FAILURE() << reader << " no longer " << (d.lost ? "loses" : "adds") << " \"" << d.fact
                              << "\" (" << d.why << "): remove it from the table";
        }
    }
}

} // namespace
