// What the RTF writer tests share: a file that collects the bytes, an exporter whose Init is
// reachable, and a small composed document whose runs fill the exporter's font, colour and
// style-name tables through BuildTables, so that the numbers the writers look up are known:
//
//   paragraph 0 "abcdefgh", paragraph 1 "ij", all in "Vantri Fixed" at height 20;
//   "ab" in the character style "Emphasis" (no base), "cd" in character set 204 with the
//   foreground 0xFF0000, "ef" with the background 0x00FF00, "gh" with the foreground 0x0000FF.
//
// Font 0 is the RTF default (Times New Roman), font 1 the face
// of "ab" (the fixed face in the style sheet's character set), font 2 the fixed face in set 204;
// the colours are sorted, 0x0000FF is 1, 0x00FF00 is 2, 0xFF0000 is 3; style 0 is the default
// paragraph style and "Emphasis" style 1.
#pragma once

#include "attributes/ColorAtt.h"
#include "attributes/Delta.h"
#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "formats/rtf/ExportFormatRtf.h"
#include "formats/rtf/RtfOutput.h"
#include "model/Selection.h"
#include "support/ComposedFixture.h"
#include "support/RecordingAssertHandler.h"
#include "win/Locale.h"

#include <gtest/gtest.h>

#include <string>

namespace RtfWriterTest {

using Vantri::CAtt;
using Vantri::CColorRGBAtt;
using Vantri::CExportFormatRtf;
using Vantri::CFile;
using Vantri::CGlyphAtts;
using Vantri::CGlyphAttsDelta;
using Vantri::COLORREF;
using Vantri::CSelection;
using Vantri::CString;
using Vantri::CStyle;
using Vantri::Delta;
using Vantri::UINT;

// A file on disk as far as the writer can tell.
class RecordingFile : public CFile {
public:
    void Write(const void* buffer, UINT count) override { bytes.append(static_cast<const char*>(buffer), count); }
    void Flush() override {}

    std::string bytes;
};

// The exporter with its protected Init reachable.
class CTestExporter : public CExportFormatRtf {
public:
    using CExportFormatRtf::Init;
};

inline constexpr COLORREF c_red = 0x0000FF;   // colour 1
inline constexpr COLORREF c_green = 0x00FF00; // colour 2
inline constexpr COLORREF c_blue = 0xFF0000;  // colour 3

inline Kernel::CPtr<CAtt> Color(COLORREF rgb) { return Kernel::CPtr<CAtt>(new CColorRGBAtt(rgb)); }

// The fixed face with a line gap of a fifth of the em: its ideal leading exceeds its height.
inline constexpr const char16_t* c_gapFace = u"Vantri Gap";

class RtfWriterFixture : public TestSupport::ComposedFixture {
protected:
    static std::vector<Platform::FixedFaceParams> GapFaces() {
        std::vector<Platform::FixedFaceParams> faces = Faces();
        Platform::FixedFaceParams gap;
        gap.family = c_gapFace;
        gap.metrics.hheaLineGap = 200;
        gap.metrics.typoLineGap = 200;
        faces.push_back(gap);
        return faces;
    }

    RtfWriterFixture() { m_exporter.SetFile(&m_file, false); }
    ~RtfWriterFixture() override { m_exporter.SetFile(nullptr, false); }

    // The exporter's defaults and writers, with empty tables.
    void Start() { m_exporter.Init(m_root.get()); }

    // The document of the header composed, Init, and the tables built from all of it.
    void StartWithTables() {
        const Kernel::CPtr<CStyle> emphasis = m_root->GetFactory()->NewStyle(CString(u"Emphasis"), CString(), false);
        m_root->GetStyleSheet()->Add(emphasis.get());
        SetText(u"abcdefgh\nij");
        m_vantri->ApplyDelta(Pos(0, 0), Pos(0, 2), Delta(Vantri::GlyphString::Style, CString(u"Emphasis"), false).get());
        const Kernel::CPtr<CGlyphAttsDelta> cyrillic = CGlyphAttsDelta::Make();
        cyrillic->Add(Vantri::GlyphInt::CharSet, 204);
        cyrillic->Add(Vantri::GlyphAtt::ForeColor, Color(c_blue).get());
        m_vantri->ApplyDelta(Pos(0, 2), Pos(0, 4), cyrillic.get());
        m_vantri->ApplyDelta(Pos(0, 4), Pos(0, 6), Delta(Vantri::GlyphAtt::BackColor, Color(c_green).get()).get());
        m_vantri->ApplyDelta(Pos(0, 6), Pos(0, 8), Delta(Vantri::GlyphAtt::ForeColor, Color(c_red).get()).get());
        m_lines.ComposeAll(100, 5);
        Start();
        CSelection selection(m_layout.get(), m_vantri->gbegin(), m_vantri->gend());
        m_exporter.BuildTables(&selection);
    }

    // The character formatting of a glyph of the document.
    const CGlyphAtts* AttsAt(int paragraph, int glyph) const { return Paragraph(paragraph)->GetState(glyph).GetAtts(); }
    const CGlyphAtts* PlainAtts() const { return AttsAt(0, 0); }    // font 1
    const CGlyphAtts* CyrillicAtts() const { return AttsAt(0, 2); } // font 2

    Vantri::RtfExport::COutput& Out() { return m_exporter.GetOutput(); }

    // What was written since the last call; the flag is false and the character set in force the
    // RTF default's again.
    std::string Take() {
        Out().Flush();
        std::string bytes = std::move(m_file.bytes);
        m_file.bytes.clear();
        Out().SetPendingDelimiter(false);
        Out().SetCharSet(0);
        return bytes;
    }

    Platform::ScopedFontBackend m_gapBackend{std::make_shared<Platform::FixedFontBackend>(GapFaces())};
    RecordingFile m_file;
    CTestExporter m_exporter;
};

} // namespace RtfWriterTest
