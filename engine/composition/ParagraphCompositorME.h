// CParagraphCompositorME: the type-1 paragraph compositor, a shell around a type-2 compositor
// that forwards every operation to it; it composes exactly as that one does.
#pragma once

#include "composition/ParagraphCompositorTest.h"

#include <memory>

namespace Vantri {

class CParagraphCompositorME : public IParagraphCompositor {
public:
    CParagraphCompositorME();
    explicit CParagraphCompositorME(std::unique_ptr<CParagraphCompositorTest> inner);
    ~CParagraphCompositorME() override;

    IParagraphCompositor* Clone() const override;
    bool HasCurrentLine() const override { return m_inner->HasCurrentLine(); }
    void SetCompositor(CCompositor* compositor) override { m_inner->SetCompositor(compositor); }
    void SetLayout(CLayout* layout) override { m_inner->SetLayout(layout); }
    void ComposeParagraph(CParagraph* group) override { m_inner->ComposeParagraph(group); }
    void ComposeFrom(CParagraph* group, CLinePart* line) override { m_inner->ComposeFrom(group, line); }
    void ReexpandCurrentLine() override { m_inner->ReexpandCurrentLine(); }
    void DiscardCurrentLine() override { m_inner->DiscardCurrentLine(); }

    const CParagraphCompositorTest* GetInner() const { return m_inner.get(); }

private:
    std::unique_ptr<CParagraphCompositorTest> m_inner;
};

} // namespace Vantri
