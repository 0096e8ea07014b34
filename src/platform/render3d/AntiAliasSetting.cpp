/*
 * Decides the 3D multisample count from the settings and the GL renderer's name. An explicitly set
 * value is used as it is; the software check matters only for the default. The current-context
 * form supplies the name and prints the note, which the plain form only writes to the stream it is
 * given.
 */
#include "platform/render3d/AntiAliasSetting.h"

#include "platform/settings/PlatformSettings.h"

#include <SDL2/SDL_video.h>
#include <epoxy/gl.h>

#include <iostream>
#include <sstream>
#include <string>

namespace wk {

// Matches case-sensitively anywhere in the name, as drivers add version details around it.
bool AntiAliasSetting::isSoftwareRasterizer(std::string_view rendererName) {
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "lavapipe"})
        if (rendererName.find(name) != std::string_view::npos) return true;
    return false;
}

int AntiAliasSetting::samples(const PlatformSettings& settings, std::string_view rendererName, std::ostream& note) {
    const int configured = settings.getInt("antialias");
    if (settings.isSet("antialias") || !isSoftwareRasterizer(rendererName)) return configured;
    note << "wanderkite: the renderer is a software rasterizer (" << rendererName
         << "), so the 3D view is drawn without anti-aliasing; set \"antialias\" to 2 or 4 to have it.\n";
    return 0;
}

int AntiAliasSetting::forCurrentContext() {
    const PlatformSettings& settings = PlatformSettings::instance();
    if (!SDL_GL_GetCurrentContext()) return settings.getInt("antialias");
    // glGetString can return null; the empty name then matches no software renderer and the
    // setting stands.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::ostringstream note;
    const int chosen = samples(settings, name ? name : "", note);
    static bool said = false;  // one note per process, however many views ask
    if (!said && !note.str().empty()) {
        said = true;
        std::cerr << note.str();
    }
    return chosen;
}

}  // namespace wk
