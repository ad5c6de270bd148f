// The destinations that feed the document or discard what they are given: the normal one adds
// text and glyphs to the sink; the null one swallows a skipped group whole; the counted one drops
// the fallback of a \u character and then ends its implicit group; the string one collects the
// characters of a text such as a field's instruction.
#pragma once

#include "formats/rtf/RtfDestination.h"

#include <array>

namespace Vantri {

class CGlyphSink;
class CGlyphString;

namespace RtfImport {

class CNormalDestination : public CDestination {
public:
    explicit CNormalDestination(CGlyphSink* sink) : m_sink(sink) {}

    // Characters wait and reach the sink as a run, with the sink's formatting of the time they
    // arrived: the importer flushes them before that formatting changes.
    void Write(WCHAR character) override;
    // After the characters before it; a paragraph end then tells the importer.
    void Write(const Kernel::CPtr<CGlyph>& glyph) override;
    void Close() override { Flush(); }
    void Flush();

private:
    CGlyphSink* m_sink;
    std::array<WCHAR, 256> m_text;
    int m_count = 0;
};

class CNullDestination : public CDestination {
public:
    bool IsNull() const override { return true; }
};

class CCountedNullDestination : public CNullDestination {
public:
    // The fallback's length, without the base's parameter check.
    void Open(int param) override { m_count = param; }
    void Write(WCHAR character) override { Count(); }
    void Write(const Kernel::CPtr<CGlyph>& glyph) override { Count(); }
    // One unit of the fallback; the last ends the skip's group.
    void Count();

private:
    int m_count = 0;
};

class CStringDestination : public CDestination {
public:
    // At most limit glyphs are kept.
    CStringDestination(CGlyphString* target, int limit) : m_target(target), m_limit(limit) {}
    // Line feeds are dropped: the text has no paragraphs.
    void Write(WCHAR character) override;

private:
    CGlyphString* m_target;
    int m_limit;
};

} // namespace RtfImport
} // namespace Vantri
