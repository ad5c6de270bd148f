// The RTF importer's keyword actions: what each kind of control word does with its parameter.
// The importer's keyword table binds every control word it knows to one of these with the
// constants that make it that word. A class that overrides only ApplyDefault ignores the word
// when it is written with a number; one that overrides Apply takes its default parameter when
// none is written. Lengths in twips reach the attributes in document units (the importer's
// FromTwip); a product of a parameter and a factor saturates to the int range.
#pragma once

#include "attributes/AttributeFamilies.h"
#include "attributes/AttributeValues.h"
#include "attributes/BreakNames.h"
#include "attributes/TabStop.h"
#include "formats/rtf/RtfDestination.h"
#include "formats/rtf/RtfKeyword.h"

#include <functional>

namespace Vantri::RtfImport {

// Writes the parameter, or the default, to an int field of a destination.
class CGetParam : public CKeyword {
public:
    // The target is not owned.
    explicit CGetParam(int* target, int defaultParam = 0) : CKeyword(defaultParam), m_target(target) {}
    void Apply(int param) override { *m_target = param; }

private:
    int* m_target;
};

// Writes its constant to an int field of a destination, only when written without a number.
class CGetConstant : public CKeyword {
public:
    CGetConstant(int* target, int constant) : m_target(target), m_constant(constant) {}
    void ApplyDefault() override { *m_target = m_constant; }

private:
    int* m_target;
    int m_constant;
};

// Enters the destination (null: the importer's null destination) with the parameter.
class CSetDestination : public CKeyword {
public:
    explicit CSetDestination(Kernel::CPtr<CDestination> destination, int defaultParam = 0)
        : CKeyword(defaultParam), m_destination(std::move(destination)) {}
    // Binds the destination too, unless it is bound to the importer already.
    void SetImporter(CImportFormatRtf* importer) override;
    void Apply(int param) override;

private:
    Kernel::CPtr<CDestination> m_destination;
};

// Calls the importer, only when written without a number.
class CAction0 : public CKeyword {
public:
    // A pointer to a member function of the importer serves.
    using Action = std::function<void(CImportFormatRtf&)>;
    explicit CAction0(Action action) : m_action(std::move(action)) {}
    void ApplyDefault() override;

private:
    Action m_action;
};

// Calls the importer with the parameter.
class CAction1 : public CKeyword {
public:
    using Action = std::function<void(CImportFormatRtf&, int)>;
    explicit CAction1(Action action, int defaultParam = 0) : CKeyword(defaultParam), m_action(std::move(action)) {}
    void Apply(int param) override;

private:
    Action m_action;
};

// Writes the parameter's low 16 bits as a character; without a number, the keyword's character.
class CAddChar : public CKeyword {
public:
    explicit CAddChar(WCHAR character) : CKeyword(int(character)) {}
    void Apply(int param) override;
};

// Writes the shared break glyph of the kind, only when written without a number.
class CAddBreak : public CKeyword {
public:
    explicit CAddBreak(Break::Type type) : m_type(type) {}
    void ApplyDefault() override;

private:
    Break::Type m_type;
};

// Writes a paragraph end with the current paragraph formatting, only without a number.
class CAddEop : public CKeyword {
public:
    void ApplyDefault() override;
};

// Marks the character style used and sets its name (empty for a number that names none).
class CSetGlyphStyle : public CKeyword {
public:
    explicit CSetGlyphStyle(int defaultParam = 0) : CKeyword(defaultParam) {}
    void Apply(int param) override;
};

// Any non-zero parameter is true.
class CSetGlyphBool : public CKeyword {
public:
    explicit CSetGlyphBool(GlyphBool::Type type, int defaultParam = 1) : CKeyword(defaultParam), m_type(type) {}
    void Apply(int param) override;

private:
    GlyphBool::Type m_type;
};

// An int attribute switched on and off like a bool: its value for a non-zero parameter, else 0.
class CSetGlyphIntBool : public CKeyword {
public:
    ~CSetGlyphIntBool() override = 0;
    void Apply(int param) override;

protected:
    CSetGlyphIntBool(GlyphInt::Type type, int value, int defaultParam)
        : CKeyword(defaultParam), m_type(type), m_value(value) {}

private:
    GlyphInt::Type m_type;
    int m_value;
};

class CSetGlyphUnderline : public CSetGlyphIntBool {
public:
    explicit CSetGlyphUnderline(Underline::Type kind, int defaultParam = 1)
        : CSetGlyphIntBool(GlyphInt::UnderlineType, kind, defaultParam) {}
};

class CSetGlyphSuperSub : public CSetGlyphIntBool {
public:
    explicit CSetGlyphSuperSub(SuperSub::Type kind, int defaultParam = 1)
        : CSetGlyphIntBool(GlyphInt::SuperSubType, kind, defaultParam) {}
};

// The parameter times the factor is a length in twips.
class CSetGlyphTwip : public CKeyword {
public:
    CSetGlyphTwip(GlyphInt::Type type, int factor, int defaultParam)
        : CKeyword(defaultParam), m_type(type), m_factor(factor) {}
    void Apply(int param) override;

private:
    GlyphInt::Type m_type;
    int m_factor;
};

// The colour table's entry, automatic outside the table, as a colour of the sink's factory.
class CSetGlyphColor : public CKeyword {
public:
    explicit CSetGlyphColor(GlyphAtt::Type type, int defaultParam = 0) : CKeyword(defaultParam), m_type(type) {}
    void Apply(int param) override;

private:
    GlyphAtt::Type m_type;
};

// Without a number, the import's default language.
class CSetGlyphLanguage : public CKeyword {
public:
    void Dispatch(int param, bool hasParam) override;
};

// Horizontal scaling in per cent; below 1 % counts as 1 %.
class CGlyphScaleX : public CKeyword {
public:
    explicit CGlyphScaleX(int defaultParam = 100) : CKeyword(defaultParam) {}
    void Apply(int param) override;
};

// Absolute letter spacing: the parameter times the factor is a length in twips.
class CGlyphExpand : public CKeyword {
public:
    explicit CGlyphExpand(int factor, int defaultParam = 0) : CKeyword(defaultParam), m_factor(factor) {}
    void Apply(int param) override;

private:
    int m_factor;
};

// Hides an importer keyword of the same name inside a destination.
class CRtfIgnoreKeyword : public CKeyword {
public:
    void Dispatch(int, bool) override {}
};

// Marks the paragraph style used and sets its name (empty for a number that names none).
class CSetParaStyle : public CKeyword {
public:
    explicit CSetParaStyle(int defaultParam = 0) : CKeyword(defaultParam) {}
    void Apply(int param) override;
};

// Any non-zero parameter is true.
class CSetParaBool : public CKeyword {
public:
    explicit CSetParaBool(ParaBool::Type type, int defaultParam = 1) : CKeyword(defaultParam), m_type(type) {}
    void Apply(int param) override;

private:
    ParaBool::Type m_type;
};

// The parameter as it is; an alignment outside the five kinds is ignored.
class CSetParaInt : public CKeyword {
public:
    explicit CSetParaInt(ParaInt::Type type, int defaultParam = 0) : CKeyword(defaultParam), m_type(type) {}
    void Apply(int param) override;

protected:
    void Merge(int value);

private:
    ParaInt::Type m_type;
};

// The parameter is a length in twips.
class CSetParaTwip : public CSetParaInt {
public:
    explicit CSetParaTwip(ParaInt::Type type, int defaultParam = 0) : CSetParaInt(type, defaultParam) {}
    void Apply(int param) override;
};

// Line spacing in twips: 1000 is single spacing, the sign chooses at least or exactly.
class CSetParaLeading : public CKeyword {
public:
    explicit CSetParaLeading(int defaultParam = 0) : CKeyword(defaultParam) {}
    void Apply(int param) override;
};

// Any non-zero parameter turns the current absolute leading into the multiple of single (240
// twips) spacing that it is.
class CSetParaLeadingMult : public CKeyword {
public:
    explicit CSetParaLeadingMult(int defaultParam = 0) : CKeyword(defaultParam) {}
    void Apply(int param) override;
};

// The kind of the tab stop being defined, only when written without a number.
class CTabType : public CKeyword {
public:
    explicit CTabType(Tab::Type type) : m_type(type) {}
    void ApplyDefault() override;

private:
    Tab::Type m_type;
};

// The leader of the tab stop being defined, only when written without a number.
class CTabLeader : public CKeyword {
public:
    CTabLeader(TabLeader::Type type, WCHAR leaderChar) : m_type(type), m_leaderChar(leaderChar) {}
    void ApplyDefault() override;

private:
    TabLeader::Type m_type;
    WCHAR m_leaderChar;
};

// The position in twips ends the tab stop being defined: it is added to the paragraph, and kind
// and leader start afresh for the next stop. A paragraph holding the most stops the import keeps
// gets no more.
class CAddTab : public CKeyword {
public:
    explicit CAddTab(int defaultParam = 0) : CKeyword(defaultParam) {}
    void Apply(int param) override;
};

class CAddBarTab : public CAddTab {
public:
    explicit CAddBarTab(int defaultParam = 0) : CAddTab(defaultParam) {}
    void Apply(int param) override;
};

} // namespace Vantri::RtfImport
