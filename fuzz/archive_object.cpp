// An archive read as one object of any registered class. The first byte chooses the class the
// object must be a kind of (0: any); the object read is then written back.
#include "FuzzSupport.h"

#include "kernel/Ptr.h"
#include "kernel/RefCount.h"
#include "win/Object.h"

#include <memory>

namespace {

const Platform::CRuntimeClass* RequiredClass(std::uint8_t choice) {
    static const std::vector<const Platform::CRuntimeClass*> classes = Platform::GetRegisteredClasses();
    return choice == 0 ? nullptr : classes[(choice - 1) % classes.size()];
}

// Counted objects belong to whoever holds a reference (the archive holds one until it
// closes); others to the reader.
struct Owned {
    Kernel::CPtr<const Kernel::CRefCount> counted;
    std::unique_ptr<Platform::CObject> plain;
    Platform::CObject* object = nullptr;

    void Take(Platform::CObject* read) {
        object = read;
        if (const auto* refCount = dynamic_cast<const Kernel::CRefCount*>(read))
            counted = refCount;
        else
            plain.reset(read);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const Platform::CRuntimeClass* required = RequiredClass(data[0]);
    Owned owned;
    Fuzz::ReadArchive(data + 1, size - 1, [&](Platform::CArchive& ar) { owned.Take(ar.ReadObject(required)); });
    if (owned.object != nullptr) {
        try {
            Fuzz::StoreArchive([&](Platform::CArchive& ar) { ar.WriteObject(owned.object); });
        } catch (const Platform::CException&) {
        }
    }
    return 0;
}
