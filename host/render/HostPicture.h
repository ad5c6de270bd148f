// CHostPicture: the command line's glyph for a picture, a shape or an embedded or linked object
// that an import hands it. It sits in the line as a box of the object's extent, reads as a
// placeholder naming the object and its size, and keeps an embedded picture's bytes so that a
// drawing can show them. Linked pictures and objects are named only: nothing is fetched or opened,
// and no object is ever run.
#pragma once

#include "model/glyphs/GlyphPlaceHolder.h"

#include "kernel/RefRawData.h"

namespace Host {

namespace PictureKind {
enum Type : int { Picture = 0, LinkedPicture = 1, Shape = 2, Object = 3, LinkedObject = 4 };
}

class CHostPicture : public Vantri::CGlyphPlaceHolder {
public:
    static const Platform::CRuntimeClass s_runtimeClass;
    const Platform::CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static Platform::CObject* CreateObject();
    // Before a stored document that holds pictures is read; more calls do nothing.
    static void Register();

    // The extent in document units, each side kept between 0 and c_maxInches; data may be null.
    CHostPicture(PictureKind::Type kind, const Vantri::CString& name, const Vantri::CSize& extent, double perInch,
                 const Kernel::RefRawData* data = nullptr);

    static constexpr int c_maxInches = 200;

    PictureKind::Type GetKind() const { return m_kind; }
    const Vantri::CString& GetName() const { return m_name; }
    const Vantri::CSize& GetExtent() const { return m_extent; }
    const Kernel::RefRawData* GetData() const { return m_data.get(); }

    // "[picture word/media/image1.png, 72 × 36 pt]".
    Vantri::CString GetValue(const Vantri::CLogPos& position, const Vantri::CLayout* layout) const override;
    Vantri::CString GetDescription() const override;
    int GetAscent(const Vantri::CGlyphAtts* atts) const override;
    int GetDescent(const Vantri::CGlyphAtts* atts) const override;
    Vantri::ABC GetABCWidths(const Vantri::CGlyphAtts* atts) const override;
    bool operator==(const Vantri::CGlyph& other) const override;
    Vantri::DWORD GetHash() const override;

    // The kind, name, extent and points per unit; never the bytes, which a stored form leaves out.
    void Serialize(Platform::CArchive& ar) override;
    bool GetProperties(Platform::IClassProperty* node) const override;
    bool SetProperties(Platform::IClassProperty* node) override;

protected:
    CHostPicture() = default;
    CHostPicture(const CHostPicture& other) = default;
    ~CHostPicture() override;
    Vantri::CGlyph* BaseClone() const override;

private:
    void Clamp();

    PictureKind::Type m_kind = PictureKind::Picture;
    Vantri::CString m_name;
    Vantri::CSize m_extent;
    double m_perInch = 1440.0;
    Kernel::CPtr<const Kernel::RefRawData> m_data;
};

} // namespace Host
