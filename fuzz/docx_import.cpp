// A DOCX package read as a file import reads it, into a flowing-text object that must stay
// whole, with a host factory that makes frames and rules so that every reader runs. The first
// byte chooses: below 0x80 the rest replaces one part of a small fixed package (byte % parts), so
// the XML readers see the input without the zip layer in the way; from 0x80 the rest is the
// whole package.
#include "FixedDocx.h"
#include "FuzzSupport.h"

#include "attributes/LineAtt.h"
#include "base/MemFiles.h"
#include "formats/docx/ImportFormatDocX.h"
#include "model/Factory.h"
#include "model/ObjectFactory.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphAnchor.h"

#include <string>
#include <vector>

using namespace Vantri;

namespace {

// A rule that takes the width the reader asked for.
class CRule : public CLineAtt {
public:
    explicit CRule(int width) : m_width(width) {}
    int GetSpaceNeeded() const override { return m_width; }
    bool operator==(const CAtt& other) const override { return this == &other; }
    CIsImmutable* BaseGetMutable() const override { return new CRule(*this); }

private:
    int m_width;
};

// Frames whose text is a new flowing-text object of the document, and a rule for every border.
class CFramingFactory : public ObjectFactory {
public:
    explicit CFramingFactory(CRoot& root) : m_root(root) {}
    CLineAtt* CreateLineAtt(int width, int, bool, COLORREF, ObFactLineStyle::Type) const override {
        return new CRule(width);
    }
    CGlyph* CreateFrameObject(const FrameProps&, CVantri*& text) const override {
        const Kernel::CPtr<CVantri> frame = m_root.GetFactory()->NewVantri();
        m_root.Append(frame.get());
        m_frames.push_back(frame);
        text = frame.get();
        return new CGlyphAnchor(CString(u"frame"));
    }
    ~CFramingFactory() override {
        for (const Kernel::CPtr<CVantri>& frame : m_frames)
            m_root.Remove(frame.get());
    }
    const std::vector<Kernel::CPtr<CVantri>>& Frames() const { return m_frames; }

private:
    CRoot& m_root;
    mutable std::vector<Kernel::CPtr<CVantri>> m_frames;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::vector<BYTE> bytes = data[0] >= 0x80
                                  ? std::vector<BYTE>(data + 1, data + size)
                                  : Fuzz::DocxPackage(data[0] % Fuzz::c_docxParts, std::string(data + 1, data + size));
    const Fuzz::CScratchVantri vantri;
    CFramingFactory factory(*(*vantri).GetRoot());
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CImportFormatDocX format;
    format.SetObjectFactory(&factory);
    if (!format.SetFile(&file))
        return 0;
    Fuzz::ImportParts(format, *vantri, 1);
    Fuzz::RequireWhole(*vantri);
    for (const Kernel::CPtr<CVantri>& frame : factory.Frames())
        Fuzz::RequireWhole(*frame);
    return 0;
}
