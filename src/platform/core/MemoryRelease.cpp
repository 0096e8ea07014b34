/*
 * Asks the C library's heap to give back unused memory.
 */
#include "platform/core/MemoryRelease.h"

#include <malloc.h>

namespace wk {

void MemoryRelease::returnFreePages() { malloc_trim(0); }

}  // namespace wk
