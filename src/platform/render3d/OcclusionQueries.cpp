#include "platform/render3d/OcclusionQueries.h"

#include <epoxy/gl.h>

namespace wk {

OcclusionQueries::~OcclusionQueries() { clear(); }

OcclusionQueries::Entry& OcclusionQueries::entry(const void* owner, std::size_t part, std::uint64_t frame) {
    Entry& e = entries_[Key{owner, part}];
    if (e.query == 0) glGenQueries(1, &e.query);
    // Read once a frame, at the first look: a count asked for in this frame is not done yet.
    const bool firstLook = e.lastUsedFrame != frame;
    e.lastUsedFrame = frame;
    if (firstLook && e.pending) {
        // Counted in an earlier frame, which has been drawn: the result is normally there, and a
        // part whose count is late keeps its guess rather than stall the frame.
        GLuint available = 0;
        glGetQueryObjectuiv(e.query, GL_QUERY_RESULT_AVAILABLE, &available);
        if (available) {
            GLuint passed = 0;
            glGetQueryObjectuiv(e.query, GL_QUERY_RESULT, &passed);
            e.hidden = passed == 0;
            e.pending = false;
        }
    }
    return e;
}

void OcclusionQueries::evict(std::uint64_t frame, std::uint64_t maxAge) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame - it->second.lastUsedFrame > maxAge) {
            glDeleteQueries(1, &it->second.query);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void OcclusionQueries::clear() {
    for (auto& [key, e] : entries_)
        if (e.query) glDeleteQueries(1, &e.query);
    entries_.clear();
}

}  // namespace wk
