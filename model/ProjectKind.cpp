/*
 * Answers whether NetworkType() reports 1, the single-panel byte value.
 */
#include "model/ProjectKind.h"

namespace corvex {

bool SinglePanelProject()
{
    return NetworkType() == 1;
}

} // namespace corvex
