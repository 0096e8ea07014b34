#pragma once

namespace wk {

// Hands memory the process has freed back to the system. The allocator keeps freed heap pages
// for reuse, so what a level left behind would otherwise still count as resident in the next.
class MemoryRelease {
public:
    static void returnFreePages();
};

}  // namespace wk
