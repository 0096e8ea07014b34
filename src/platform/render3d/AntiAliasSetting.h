#pragma once

#include <iosfwd>
#include <string_view>

namespace wk {

class PlatformSettings;

// The 3D views' multisample count: the "antialias" setting (0, 2 or 4). Left unset on a software
// rasterizer, where 4x multisampling alone costs about a third of the frame, it is 0, and a note
// says so.
class AntiAliasSetting {
public:
    // The choice for a renderer named rendererName (GL_RENDERER); the note, if any, goes to note.
    static int samples(const PlatformSettings& settings, std::string_view rendererName, std::ostream& note);
    // The process's choice for the current GL context (the setting alone without one); the note
    // goes once to the error stream.
    static int forCurrentContext();

    static bool isSoftwareRasterizer(std::string_view rendererName);
};

}  // namespace wk
