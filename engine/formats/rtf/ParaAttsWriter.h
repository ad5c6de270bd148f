// RtfExport::CParaAttsWriter: paragraph formatting as RTF control words: flags, indents,
// alignment, line spacing, every tab stop, and a list paragraph's \pn group. Like the character
// writer it writes what the delta sets, taking combined values from the complete set.
#pragma once

#include "attributes/AttributeFamilies.h"
#include "attributes/NoteAtts.h"
#include "win/Object.h"

namespace Vantri {

class CExportFormatRtf;
class CGlyphAtts;
class CGlyphString;
class CParaAtts;
class CParaAttsDelta;
class CTabStop;

namespace RtfExport {

class COutput;

class CParaAttsWriter : public CObject {
public:
    CParaAttsWriter(COutput& out, CExportFormatRtf& exporter) : m_out(out), m_exporter(exporter) {}
    CParaAttsWriter(const CParaAttsWriter&) = delete;
    CParaAttsWriter& operator=(const CParaAttsWriter&) = delete;
    ~CParaAttsWriter() override = default;

    // ---- virtual operations, in slot order ------------------------------------------------------
    // Whether the new formatting must start from RTF's defaults (\pard): tab stops would have to
    // be taken away, the list changes or restarts, or a keep or break flag would have to be
    // turned off.
    virtual bool NeedsPard(const CParaAtts* next, const CParaAtts* current);
    virtual void WriteStyle(const CParaAttsDelta* pd);
    virtual void Write(const CParaAttsDelta* pd, const CParaAtts* p, const CGlyphAtts* g, int start);
    virtual void WriteAtts(const CParaAttsDelta* pd, const CParaAtts* p, const CGlyphAtts* g);
    // The \pn group of a list paragraph; start is the number to start at, or negative for none.
    virtual void WriteList(const CParaAttsDelta* pd, const CParaAtts* p, int start);
    virtual void WriteFlags(const CParaAttsDelta* pd);
    virtual void WriteIndents(const CParaAttsDelta* pd);
    virtual void WriteAlign(const CParaAttsDelta* pd);
    // g is the formatting of the paragraph's first character.
    virtual void WriteLineSpacing(const CParaAttsDelta* pd, const CParaAtts* p, const CGlyphAtts* g);
    // All of them, whatever changed: RTF adds tab stops and never takes one away.
    virtual void WriteTabs(const CParaAtts* p);
    virtual void WriteTab(const CTabStop& tab);
    virtual void WriteTabAlign(const CTabStop& tab);
    virtual void WriteTabLeader(const CTabStop& tab);
    // The number is written in the level's format.
    virtual void WriteListText(const CGlyphString* text, NumberFormat::Type format);
    virtual void WriteBool(const CParaAttsDelta* pd, const char* keyword, ParaBool::Type type);
    virtual void WriteTwips(const CParaAttsDelta* pd, const char* keyword, ParaInt::Type type);
    // From where the first line begins to the text after the number.
    virtual int GetListIndent(const CParaAtts* p);

private:
    COutput& m_out;
    CExportFormatRtf& m_exporter;
};

} // namespace RtfExport
} // namespace Vantri
