/*
 * Supplies the answers of a factory that makes nothing: null for objects and rules, no action for
 * the Finish calls, and the cells and text parameters left as they came. GetDefault prefers the
 * installed pointer and falls back to the built-in instance.
 */
#include "model/ObjectFactory.h"

#include <atomic>

namespace Vantri {

namespace {

constinit std::atomic<ObjectFactory*> s_default{nullptr};

} // namespace

ObjectFactory::~ObjectFactory() = default;

CGlyph* ObjectFactory::CreateLinkedImage(const CString&, const ImageProps&) const { return nullptr; }
CGlyph* ObjectFactory::CreateEmbeddedImage(const Kernel::RefRawData*, const ImageProps&) const { return nullptr; }
CGlyph* ObjectFactory::CreateLinkedObject(const CString&, const ObjectProps&) const { return nullptr; }
CGlyph* ObjectFactory::CreateEmbeddedObject(const Kernel::RefRawData*, const ObjectProps&) const { return nullptr; }
CGlyph* ObjectFactory::CreateShape(const ImageProps&) const { return nullptr; }

// A subclass must override this, or its clone is a plain base that makes nothing.
std::unique_ptr<ObjectFactory> ObjectFactory::Clone() const {
    return std::make_unique<ObjectFactory>();
}

CLineAtt* ObjectFactory::CreateLineAtt(int, int, bool, COLORREF, ObFactLineStyle::Type) const {
    return nullptr;
}

CGlyph* ObjectFactory::CreateTableObject(const TableProps&, std::vector<CVantri*>&) const { return nullptr; }
CGlyph* ObjectFactory::CreateFrameObject(const FrameProps&, CVantri*&) const { return nullptr; }
void ObjectFactory::FinishTableObject(const TableProps&, CGlyph*) const {}
void ObjectFactory::FinishFrameObject(const FrameProps&, CGlyph*) const {}

ObjectFactory* ObjectFactory::GetDefault() {
    if (ObjectFactory* installed = s_default.load())
        return installed;
    static ObjectFactory s_builtIn;
    return &s_builtIn;
}

void ObjectFactory::SetDefault(ObjectFactory* factory) {
    // Only the pointer is kept, so the factory must outlive its time as the default.
    s_default.store(factory);
}

} // namespace Vantri
