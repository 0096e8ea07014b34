#pragma once

#include "platform/display/DrawList.h"
#include "platform/display/Matrix2D.h"

namespace wk {

class Image;
class Node2D;

// Draws a DrawList into a wk::Image on the CPU with the same rules as the GL backend: a pixel
// is covered when its centre lies in a triangle, textures are sampled nearest (the texel under
// the sample point) or bilinear with clamped edges, colours are premultiplied and composited
// "over" (or added). The image keeps straight alpha, so drawing onto transparent pixels is
// alpha-correct. External GL textures cannot be read here and are skipped.
class CpuRasterizer {
public:
    // forceSmoothing samples every texture bilinearly whatever its batch says.
    static void draw(const DrawList& list, Image& target, bool forceSmoothing = false);
};

// Draws a node and its subtree into target through matrix (node space to image pixels). The
// node's own position, scale, rotation, alpha and visibility are not applied, only its
// children's; smoothing makes every image in it sample bilinearly.
void drawNodeInto(Image& target, const Node2D& node, const Matrix2D& matrix, bool smoothing);

}  // namespace wk
