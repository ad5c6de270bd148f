// CImportNesting: the imports of stored text running on this thread, one inside another while
// note bodies read their own text. It bounds how deep they go and knows which objects are being
// read, so that a note reference met inside its own body is refused: the body would hold itself.
#pragma once


namespace Vantri {

class CGlyph;
class CGlyphSink;
class CVantri;

class CImportNesting {
public:
    // Imports inside imports beyond this depth are damage.
    static constexpr int c_maxNesting = 32;

    // Enters an import into the sink's object; one too deep throws the generic archive exception.
    explicit CImportNesting(const CGlyphSink* sink);
    ~CImportNesting();
    CImportNesting(const CImportNesting&) = delete;
    CImportNesting& operator=(const CImportNesting&) = delete;

    // A note reference whose body is being read, or is one of the objects being read into.
    static bool WouldHoldItself(const CGlyph* glyph);

private:
    const CVantri* m_vantri;
};

} // namespace Vantri
