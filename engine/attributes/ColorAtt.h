// Colours of the character attributes (foreground, background, hyperlink colours). CColorAtt is
// the abstract colour; CColorRGBAtt the one concrete colour, a COLORREF where 0xFFFFFFFF means
// "no colour": the caller's default applies.
#pragma once

#include "attributes/Att.h"

namespace Vantri {

class CColorAtt : public CAtt {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    virtual COLORREF GetRGB() const = 0;

    // The colour of the object when it is a colour that is set; otherwise defaultColor.
    static COLORREF GetRGB(const CAtt* att, COLORREF defaultColor);

protected:
    CColorAtt() = default;
    CColorAtt(const CColorAtt&) = default;
    CColorAtt& operator=(const CColorAtt&) = default;
    ~CColorAtt() override;
};

class CColorRGBAtt : public CColorAtt {
public:
    static constexpr COLORREF c_noColor = 0xFFFFFFFFu;

    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CColorRGBAtt() = default;
    explicit CColorRGBAtt(COLORREF color) : m_color(color) {}
    CColorRGBAtt(const CColorRGBAtt& other) : CColorAtt(other), m_color(other.m_color) {}
    CColorRGBAtt& operator=(const CColorRGBAtt& other) {
        m_color = other.m_color;
        return *this;
    }

    // The one shared default, no colour; made on first use and kept for the life of the process.
    static Kernel::CValuePtr<CColorRGBAtt> GetDefault();

    DWORD GetHash() const override { return m_color; }
    bool operator==(const CAtt& other) const override;
    COLORREF GetRGB() const override { return m_color; }
    using CColorAtt::GetRGB;

    virtual bool operator==(const CColorRGBAtt& other) const { return m_color == other.m_color; }
    virtual void SetRGB(COLORREF color) { m_color = color; }

    CIsImmutable* BaseGetMutable() const override { return new CColorRGBAtt(*this); }

    // The base part, then the colour in 4 bytes.
    void Serialize(CArchive& ar) override;
    // "Colour", always written. Absent, it becomes black under the reset-missing query.
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    ~CColorRGBAtt() override;

private:
    COLORREF m_color = c_noColor;
};

} // namespace Vantri
