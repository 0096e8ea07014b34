#pragma once

#include "platform/display/Node2D.h"
#include "platform/render3d/RenderTarget.h"
#include "platform/render3d/Renderer3D.h"

#include <cstdint>
#include <memory>

namespace wk {

class Camera;
class Image;
class Scene;
struct PickResult;

// A 3D view on the 2D stage: it renders its scene through its camera into its own framebuffer
// texture in draw() and shows that texture as a quad of its rectangle. Without a current GL
// context it draws nothing and snapshots take the background colour, so games run headless.
class SceneView : public Node2D {
public:
    SceneView();
    ~SceneView() override;

    // The view rectangle: x and y are the node's position; the size is in stage pixels.
    double viewWidth() const { return viewWidth_; }
    double viewHeight() const { return viewHeight_; }
    void setViewSize(double width, double height);
    double width() const override { return viewWidth_ * scaleX(); }
    double height() const override { return viewHeight_ * scaleY(); }
    void setWidth(double w) override { setViewSize(w, viewHeight_); }
    void setHeight(double h) override { setViewSize(viewWidth_, h); }

    // Multisampling: 0 or 1 for none, 2 for 2x, 4 or more for 4x.
    int antiAlias() const { return antiAlias_; }
    void setAntiAlias(int samples) { antiAlias_ = samples; }
    std::uint32_t backgroundColor() const { return backgroundColor_; }  // 0xRRGGBB
    void setBackgroundColor(std::uint32_t rgb) { backgroundColor_ = rgb & 0xFFFFFFu; }

    Scene& scene() { return *scene_; }
    // The camera drawn through: the view's own unless one was set (not owned).
    Camera& camera() { return *camera_; }
    void setCamera(Camera* camera);
    Renderer3D& renderer() { return renderer_; }

    // Renders the scene into the view's texture (applying pending partition updates first) and
    // serves a queued snapshot.
    void draw();
    // Frees the GL objects; a later draw() makes them again.
    void dispose();
    // While suspended, draw() only applies the scene's pending updates, as it does without a GL
    // context, and the last picture stays shown: for runs that check no pixels for a while.
    bool drawSuspended() const { return drawSuspended_; }
    void setDrawSuspended(bool suspended) { drawSuspended_ = suspended; }

    // Closest hit under a point of the view (view pixels, origin at its top-left), through the
    // scene's ray cast. Returns out.hit().
    bool pickAt(double viewX, double viewY, PickResult& out);
    // The same from a stage point.
    bool pickAtStage(double stageX, double stageY, PickResult& out);

    unsigned colourTexture() const { return target_.colourTexture(); }

    Rect2D localBounds() const override { return {0.0, 0.0, viewWidth_, viewHeight_}; }
    void emit(DrawList& out, const Matrix2D& world, double alpha) const override;
    bool hitTestLocal(Point2D p) const override { return localBounds().contains(p); }

private:
    int pixelWidth() const;
    int pixelHeight() const;

    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Camera> ownCamera_;
    Camera* camera_;
    Renderer3D renderer_;
    RenderTarget target_;
    double viewWidth_ = 0.0;
    double viewHeight_ = 0.0;
    int antiAlias_ = 0;
    std::uint32_t backgroundColor_ = 0x000000;
    bool drawn_ = false;
    bool drawSuspended_ = false;
};

}  // namespace wk
