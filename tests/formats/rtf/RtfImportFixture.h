// RTF imported into a real root and flowing-text object, read back paragraph by paragraph: the
// text, each glyph's resolved formatting and each paragraph's attributes. The model is checked
// whole after every test (ModelFixture).
#pragma once

#include "base/MemFiles.h"
#include "formats/rtf/ImportFormatRtf.h"
#include "model/GlyphSink.h"
#include "model/ModelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace RtfImportTest {

using ModelTest::ModelFixture;
using TestSupport::CMarkedText;
using Vantri::BYTE;
using Vantri::CFile;
using Vantri::CGlyphAtts;
using Vantri::CGlyphSink;
using Vantri::CImportFormatRtf;
using Vantri::CLogGlyphState;
using Vantri::CMemFile;
using Vantri::CParaAtts;
using Vantri::CParagraph;
using Vantri::CRoot;
using Vantri::CUnit;
using Vantri::UINT;

// A memory file that hands out one byte a read, so that every byte the importer takes, and every
// byte it gives back, crosses a refill of its buffer.
class OneByteFile : public CMemFile {
public:
    explicit OneByteFile(const std::string& bytes) : m_bytes(bytes.begin(), bytes.end()) {
        Attach(m_bytes.data(), UINT(m_bytes.size()));
    }
    UINT Read(void* buffer, UINT count) override { return CMemFile::Read(buffer, std::min(count, 1u)); }

private:
    std::vector<BYTE> m_bytes;
};

// A memory file over a copy of the bytes, read as the importer asks.
class BytesFile : public CMemFile {
public:
    explicit BytesFile(const std::string& bytes) : m_bytes(bytes.begin(), bytes.end()) {
        Attach(m_bytes.data(), UINT(m_bytes.size()));
    }

private:
    std::vector<BYTE> m_bytes;
};

class RtfImportFixture : public ModelFixture {
protected:
    // A fresh root in the unit given, with one empty flowing-text object.
    void UseUnit(double unitsPerInch) {
        auto root = std::make_unique<CRoot>(nullptr, CUnit(unitsPerInch));
        m_vantri = root->GetFactory()->NewVantri();
        root->Append(m_vantri.get());
        m_root = std::move(root);
    }

    // The whole file, read into an emptied text at its end.
    void Import(const std::string& rtf, bool retainFormatting = true, bool oneByteReads = false) {
        CMarkedText(m_vantri.get(), u"");
        CImportFormatRtf format(retainFormatting);
        ImportInto(format, rtf, oneByteReads);
    }
    // Into the text as it stands, at its end.
    void ImportInto(CImportFormatRtf& format, const std::string& rtf, bool oneByteReads = false) {
        const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
        ImportInto(format, rtf, sink.get(), oneByteReads);
    }
    static void ImportInto(CImportFormatRtf& format, const std::string& rtf, CGlyphSink* sink, bool oneByteReads) {
        std::unique_ptr<CFile> file;
        if (oneByteReads)
            file = std::make_unique<OneByteFile>(rtf);
        else
            file = std::make_unique<BytesFile>(rtf);
        ASSERT_TRUE(format.SetFile(file.get()));
        format.ImportAt(sink);
    }

    // Each paragraph's text without its end; a break glyph reads '\v'.
    std::vector<std::u16string> Paragraphs() const {
        std::vector<std::u16string> texts;
        for (int i = 0; i + 1 < m_vantri->size(); ++i) {
            const CParagraph* paragraph = Paragraph(i);
            std::u16string text;
            for (int g = 0; g + 1 < paragraph->size(); ++g) {
                const CLogGlyphState& state = paragraph->GetState(g);
                if (state.GetBreakType() != Vantri::Break::None)
                    text += u'\v';
                else
                    text += state.GetGlyph()->AsCString().view();
            }
            texts.push_back(text);
        }
        return texts;
    }
    // The paragraphs joined by line feeds.
    std::u16string Text() const {
        const std::vector<std::u16string> paragraphs = Paragraphs();
        std::u16string joined;
        for (std::size_t i = 0; i < paragraphs.size(); ++i)
            joined += (i > 0 ? u"\n" : u"") + paragraphs[i];
        return joined;
    }
    const CGlyphAtts& Atts(int paragraph, int glyph) const { return *Paragraph(paragraph)->GetState(glyph).GetAtts(); }
    const CParaAtts& ParaAtts(int paragraph) const { return *Paragraph(paragraph)->GetAtts(); }
};

} // namespace RtfImportTest
