/*
 * Produces the view's picture and places it on the stage. draw() sizes the target, renders the
 * scene through the current camera and sets drawn_; emit() then hands that picture to the draw
 * list, and adds nothing while drawn_ is false. Picking ignores drawn_ and works from the camera
 * and view size alone. dispose() clears drawn_, so the view stays blank until a later draw()
 * renders again.
 */
#include "platform/render3d/SceneView.h"

#include "platform/scene/Camera.h"
#include "platform/scene/PickResult.h"
#include "platform/scene/Scene.h"

#include <SDL2/SDL_video.h>

#include <cmath>

namespace wk {

SceneView::SceneView()
    : scene_(std::make_unique<Scene>()), ownCamera_(std::make_unique<Camera>()), camera_(ownCamera_.get()) {}

SceneView::~SceneView() {
    // GL names are only held when a context made them; without one there is nothing to free.
    if (SDL_GL_GetCurrentContext()) dispose();
}

void SceneView::setViewSize(double width, double height) {
    viewWidth_ = std::max(width, 0.0);
    viewHeight_ = std::max(height, 0.0);
}

// Null falls back to the view's own camera, so camera_ always points somewhere; a camera passed in
// must outlive its use here.
void SceneView::setCamera(Camera* camera) { camera_ = camera ? camera : ownCamera_.get(); }

int SceneView::pixelWidth() const { return static_cast<int>(std::lround(viewWidth_)); }
int SceneView::pixelHeight() const { return static_cast<int>(std::lround(viewHeight_)); }

void SceneView::draw() {
    const int w = pixelWidth();
    const int h = pixelHeight();
    // Must come before the aspect ratio, which divides by h. A width of 0.4 rounds to 0 and lands
    // here too.
    if (w <= 0 || h <= 0) {
        renderer_.renderNull(0, 0, backgroundColor_);
        return;
    }
    camera_->setAspectRatio(static_cast<double>(w) / static_cast<double>(h));
    // drawn_ and the target stay untouched, so emit() keeps showing the last picture, and a queued
    // snapshot keeps waiting.
    if (drawSuspended_) {
        scene_->applyPendingUpdates();
        return;
    }
    if (!SDL_GL_GetCurrentContext()) {
        scene_->applyPendingUpdates();
        renderer_.renderNull(w, h, backgroundColor_);
        return;
    }
    // Sample counts round down to a supported step: 3 gives 2, 8 gives 4, 1 gives 0.
    target_.ensure(w, h, antiAlias_ >= 4 ? 4 : antiAlias_ >= 2 ? 2 : 0);
    renderer_.render(*scene_, *camera_, target_, backgroundColor_);
    drawn_ = true;
}

void SceneView::dispose() {
    renderer_.release();
    target_.release();
    drawn_ = false;
}

bool SceneView::pickAt(double viewX, double viewY, PickResult& out) {
    // The floor of 1 keeps the aspect ratio finite for an empty view.
    const ViewRect rect{0.0, 0.0, std::max(viewWidth_, 1.0), std::max(viewHeight_, 1.0)};
    camera_->setAspectRatio(rect.aspect());
    return scene_->pick(*camera_, rect, viewX, viewY, out);
}

bool SceneView::pickAtStage(double stageX, double stageY, PickResult& out) {
    const Point2D p = stageToLocal({stageX, stageY});
    return pickAt(p.x, p.y, out);
}

void SceneView::emit(DrawList& out, const Matrix2D& world, double alpha) const {
    if (!drawn_ || !target_.valid()) return;
    // Opaque, unscaled and on whole pixels, the view is its own pixels: copied into the frame
    // (resolving on the way) instead of resolved into the texture and drawn again.
    const bool wholePixels = world.tx == std::floor(world.tx) && world.ty == std::floor(world.ty);
    // An offset of 10.5 or an alpha of 0.5 fails this test and takes the quad below.
    if (alpha >= 1.0 && world.a == 1.0 && world.b == 0.0 && world.c == 0.0 && world.d == 1.0 && wholePixels &&
        target_.copiesIntoFrame()) {
        out.addFramebufferCopy(TextureSource::fromGlFramebuffer(target_.drawFramebuffer(), target_.width(), target_.height()),
                               static_cast<int>(world.tx), static_cast<int>(world.ty));
        return;
    }
    // The colour is premultiplied, so fading scales all four channels alike.
    const float a = static_cast<float>(alpha);
    out.addTexturedQuad(TextureSource::fromGl(target_.colourTexture(), target_.width(), target_.height(), true), true,
                        world, localBounds(), 0.0f, 0.0f, 1.0f, 1.0f, PremulColour{a, a, a, a});
}

}  // namespace wk
