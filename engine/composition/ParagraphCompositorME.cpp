/*
 * Wraps another compositor and gives each clone an inner one of its own.
 */
#include "composition/ParagraphCompositorME.h"

namespace Vantri {

CParagraphCompositorME::CParagraphCompositorME() : m_inner(std::make_unique<CParagraphCompositorTest>()) {}

CParagraphCompositorME::CParagraphCompositorME(std::unique_ptr<CParagraphCompositorTest> inner)
    : m_inner(std::move(inner)) {}

CParagraphCompositorME::~CParagraphCompositorME() = default;

IParagraphCompositor* CParagraphCompositorME::Clone() const {
    // The cast is unchecked, so it holds only while the inner Clone returns a
    // CParagraphCompositorTest.
    return new CParagraphCompositorME(
        std::unique_ptr<CParagraphCompositorTest>(static_cast<CParagraphCompositorTest*>(m_inner->Clone())));
}

} // namespace Vantri
