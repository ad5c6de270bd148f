// The tests compose whole stories through the host's page chain.
#pragma once

#include "render/PageChain.h"

namespace TestSupport {

using Host::CPageChain;
using Host::CPageFrame;
using Host::CPageSetup;

} // namespace TestSupport
