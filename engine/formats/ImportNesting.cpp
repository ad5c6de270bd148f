/*
 * Keeps one stack per thread of the objects being read into: the constructor pushes, the
 * destructor pops, and WouldHoldItself searches the stack for a note's body. Instances must end in
 * the reverse order of their start, as scoped locals do.
 */
#include "formats/ImportNesting.h"

#include "model/GlyphSink.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphNote.h"

#include <algorithm>
#include <vector>

namespace Vantri {

namespace {

// The objects read into, outermost first; a sink outside the model stands as null.
std::vector<const CVantri*>& Reading() {
    thread_local std::vector<const CVantri*> reading;
    return reading;
}

} // namespace

CImportNesting::CImportNesting(const CGlyphSink* sink)
    : m_vantri(sink != nullptr ? sink->GetLogPos().GetVantri() : nullptr) {
    // Checked before the push, because a constructor that throws gets no destructor call to pop.
    // With 32 entries present, the next import throws.
    if (int(Reading().size()) >= c_maxNesting)
        AfxThrowArchiveException(CArchiveException::genericException);
    Reading().push_back(m_vantri);
}

CImportNesting::~CImportNesting() { Reading().pop_back(); }

bool CImportNesting::WouldHoldItself(const CGlyph* glyph) {
    const auto* note = DynamicDownCast<CGlyphNote>(glyph);
    if (note == nullptr)
        return false;
    if (note->IsReadingBody())
        return true;
    const CVantri* body = note->GetBody();
    const auto& reading = Reading();
    return body != nullptr && std::find(reading.begin(), reading.end(), body) != reading.end();
}

} // namespace Vantri
