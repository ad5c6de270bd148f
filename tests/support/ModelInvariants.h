// The shared checks of the text model, run at the end of every model test: the paragraph list,
// the sentinel, paragraph ends, indexes and owners, attribute sets, anchors and layouts.
#pragma once

#include "model/Vantri.h"

#include <gtest/gtest.h>

namespace TestSupport {

testing::AssertionResult ModelIsWhole(const Vantri::CVantri& vantri);

} // namespace TestSupport
