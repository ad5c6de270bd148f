// A host's placeholder for tests: it counts the instances alive, and opens the records that
// composition keeps of it to the tests.
#pragma once

#include "model/glyphs/GlyphPlaceHolder.h"

namespace TestSupport {

// Gives tests placeholder classes whose lifetimes can be checked. Each N is a separate type with
// its own runtime class and its own count, so pictures and frames are tallied apart. Clones go
// through BaseClone and the copy constructor, which keeps them in the count.
template <int N>
class CTestPlaceHolder : public Vantri::CGlyphPlaceHolder {
public:
    static const Platform::CRuntimeClass s_runtimeClass;
    const Platform::CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static inline int alive = 0;

    CTestPlaceHolder() { ++alive; }
    bool GetProperties(Platform::IClassProperty*) const override { return true; }
    bool SetProperties(Platform::IClassProperty*) override { return true; }
    using CGlyphPlaceHolder::FindLayoutInfo;
    using CGlyphPlaceHolder::SetLayoutInfo;

protected:
    // Copies must count too, since the destructor decrements for them as well: one object and its
    // clone give 2, and deleting both gives 0.
    CTestPlaceHolder(const CTestPlaceHolder& other) : CGlyphPlaceHolder(other) { ++alive; }
    ~CTestPlaceHolder() override { --alive; }
    Vantri::CGlyph* BaseClone() const override { return new CTestPlaceHolder(*this); }
};

// constinit has the class record built at compile time, so it is ready before any dynamic
// initialisation runs.
template <int N>
constinit const Platform::CRuntimeClass CTestPlaceHolder<N>::s_runtimeClass =
    Platform::MakeRuntimeClass<CTestPlaceHolder<N>, Vantri::CGlyphPlaceHolder>(N == 0 ? "TestPicture" : "TestFrame",
                                                                               10, nullptr);

using CTestPicture = CTestPlaceHolder<0>;
using CTestFrame = CTestPlaceHolder<1>;

} // namespace TestSupport
