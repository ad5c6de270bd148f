// RtfImport::CFieldDestination: an RTF field, its instruction and its result. The result is the
// field's text as its writer last showed it and is imported as ordinary text. Of the
// instructions only SYMBOL also acts: a CGlyphSymbol of the character, in its font and size,
// follows the result, once, when the field's group ends. Fields nest inside results, so each
// field keeps its own instruction while an inner one is read.
// RtfImport::CFieldInstructDestination: collects the characters of the instruction.
#pragma once

#include "formats/rtf/RtfDestination.h"

#include <vector>

namespace Vantri::RtfImport {

class CFieldDestination : public CDestination {
public:
    // The result text goes to result, which should be the importer's own normal destination:
    // text waiting there and the result's text then reach the sink in order, each with the
    // formatting it was written in. Null skips the results.
    explicit CFieldDestination(CDestination* result);

    // A field starts: the instruction of an enclosing field waits until this one ends.
    void Begin() override;
    // Only the end of the field's own group acts; groups inside it end without effect.
    void OnGroupEnd() override {}
    // Acts on the instruction, then gives the enclosing field its own back.
    void Close() override;

private:
    // Tokens and switches of the instruction, from a cursor.
    class CReader;

    void InsertSymbol(CReader& reader);

    CString m_instruction;
    std::vector<CString> m_enclosing;
};

class CFieldInstructDestination : public CDestination {
public:
    // The instruction is not owned; it keeps at most c_maxFieldInstruction units.
    explicit CFieldInstructDestination(CString* instruction) : m_instruction(instruction) {}

    void Write(WCHAR character) override;

private:
    CString* m_instruction;
};

} // namespace Vantri::RtfImport
