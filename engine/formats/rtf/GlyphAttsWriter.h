// RtfExport::CGlyphAttsWriter: character formatting as RTF control words. It is handed a delta,
// the difference between the formatting wanted and the formatting in force, and writes a control
// word for each attribute the delta sets; where a control word combines several attributes
// (offset, letter spacing, width, font) the values come from the complete set beside it.
// Attributes no control word names are not exported.
#pragma once

#include "attributes/AttributeFamilies.h"

namespace Vantri {

class CExportFormatRtf;
class CGlyphAtts;
class CGlyphAttsDelta;

namespace RtfExport {

class COutput;

class CGlyphAttsWriter {
public:
    CGlyphAttsWriter(COutput& out, CExportFormatRtf& exporter) : m_out(out), m_exporter(exporter) {}
    CGlyphAttsWriter(const CGlyphAttsWriter&) = delete;
    CGlyphAttsWriter& operator=(const CGlyphAttsWriter&) = delete;
    virtual ~CGlyphAttsWriter() = default;

    // ---- virtual operations, in slot order ------------------------------------------------------
    // \cs with the style's number when the delta sets the character style.
    virtual void WriteStyle(const CGlyphAttsDelta* d);
    virtual void Write(const CGlyphAttsDelta* d, const CGlyphAtts* a);
    // A list number's own formatting (\pnf, \pnfs, \pnb, ...); a is the complete set it gives.
    virtual void WriteListAtts(const CGlyphAttsDelta* d, const CGlyphAtts* a);
    virtual void WriteBools(const CGlyphAttsDelta* d);
    virtual void WriteUnderline(const CGlyphAttsDelta* d);
    virtual void WriteSuperSub(const CGlyphAttsDelta* d);
    virtual void WriteSizes(const CGlyphAttsDelta* d, const CGlyphAtts* a);
    virtual void WriteOffset(const CGlyphAttsDelta* d, const CGlyphAtts* a);
    virtual void WriteColors(const CGlyphAttsDelta* d);
    virtual void WriteLanguage(const CGlyphAttsDelta* d);
    virtual void WriteHidden(const CGlyphAttsDelta* d);
    // The keyword alone for true, with 0 for false; nothing when d does not set it.
    virtual void WriteBool(const CGlyphAttsDelta* d, const char* keyword, GlyphBool::Type type);
    virtual void WriteUnderlineValue(const CGlyphAttsDelta* d, const char* keyword, int value);
    virtual void WriteSuperSubValue(const CGlyphAttsDelta* d, const char* keyword, int value);
    // The keyword alone when d sets the int to value.
    virtual void WriteEnumValue(const CGlyphAttsDelta* d, const char* keyword, GlyphInt::Type type, int value);
    virtual void WriteInt(const CGlyphAttsDelta* d, const char* keyword, GlyphInt::Type type);
    virtual void WriteScaledInt(const CGlyphAttsDelta* d, const char* keyword, GlyphInt::Type type, double divisor);
    // The colour's number; an empty colour is the automatic one, 0.
    virtual void WriteColor(const CGlyphAttsDelta* d, const char* keyword, GlyphAtt::Type type);
    // The number of a's whole font when d sets any part of it.
    virtual void WriteFont(const CGlyphAttsDelta* d, const CGlyphAtts* a, const char* keyword);
    virtual void WriteScale(const CGlyphAttsDelta* d, const CGlyphAtts* a, const char* keyword);
    virtual void WriteSpacing(const CGlyphAttsDelta* d, const CGlyphAtts* a);

private:
    COutput& m_out;
    CExportFormatRtf& m_exporter;
};

} // namespace RtfExport
} // namespace Vantri
