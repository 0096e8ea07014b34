#pragma once

#include "Geometry.h"
#include "GlbFile.h"
#include "MeshBuilder.h"
#include "OutputFile.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace wk::assetgen {

// Small helpers shared by the prop builders.
namespace kit {

// Writes a model file made of unskinned geometries.
void writeModel(OutputFiles& out, const std::string& fileId, const std::vector<Geometry>& geometries);

// A flat, upward-facing path surface (no UVs); several rectangles may be joined into one.
struct Rect {
    float x0, z0, x1, z1, y;
};
Geometry path(const std::string& name, const std::vector<Rect>& rects);

// Rotation about y (degrees) then translation, for placing parts.
glm::mat4 place(const glm::vec3& at, float yawDeg = 0.0f, float pitchDeg = 0.0f, float rollDeg = 0.0f);

// Aligns +z with the segment a-b and centres on its middle (for stretched ellipsoids).
glm::mat4 alongSegment(const glm::vec3& a, const glm::vec3& b);

// Thin box wall from (x0, z0) to (x1, z1) on the floor, `height` tall and `thickness` thick.
void wall(MeshBuilder& mb, float x0, float z0, float x1, float z1, float y0, float height, float thickness);

// Scales every UV of a geometry (tiling textures on round shapes).
Geometry scaledUv(Geometry g, float su, float sv);

}  // namespace kit

// The 67 prop and scenery model files.
class Props {
public:
    static void buildScenery(OutputFiles& out);
    static void buildBuildings(OutputFiles& out);
    static void buildLaunchSite(OutputFiles& out);
    static void buildSmallProps(OutputFiles& out);
    static void buildAnimatedProps(OutputFiles& out);
};

}  // namespace wk::assetgen
