/*
 * Creates and copies style records whose paragraph and glyph deltas are separate objects.
 */
#include "formats/docx/DocXStyle.h"

#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAttsDelta.h"

namespace Vantri {

CDocXStyle::CDocXStyle() : m_paraDelta(CParaAttsDelta::Make()), m_glyphDelta(CGlyphAttsDelta::Make()) {}

// Both of the other's deltas must be non-null, as the default constructor leaves them. Members not
// listed here take their default initialisers.
CDocXStyle::CDocXStyle(const CDocXStyle& other)
    : m_paraDelta(CParaAttsDelta::Make(*other.m_paraDelta)),
      m_glyphDelta(CGlyphAttsDelta::Make(*other.m_glyphDelta)),
      m_listInstance(other.m_listInstance),
      m_styleId(other.m_styleId),
      m_type(other.m_type),
      m_name(other.m_name),
      m_baseId(other.m_baseId),
      m_linkId(other.m_linkId),
      m_nextId(other.m_nextId) {}

CDocXStyle& CDocXStyle::operator=(const CDocXStyle& other) = default;

CDocXStyle::~CDocXStyle() = default;

} // namespace Vantri
