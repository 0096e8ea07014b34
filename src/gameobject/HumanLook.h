#pragma once

#include <string>
#include <vector>

// One character's look: the asset base n, its model files, the body pieces in sub-mesh order
// and the items worn on the head (joint 13) in order. Every id the build hooks look up follows
// from it.
struct HumanLook {
    // The body piece materials: A draws the texture once, R repeats it.
    enum class Material { A, R };

    struct Piece {
        const char* name;     // body, tshirt, robe, ...: the geometry is n + "_" + name + "_geom"
        const char* texture;  // texture id
        Material material;
        double factor = 0.0;  // texture-coordinate scale; 0 leaves the geometry's own
    };
    struct Item {
        const char* name;  // hair, hood, glasses
        const char* texture;
        bool bAlphaThresholdZero = false;
    };

    static constexpr const char* F = "t_young_light_female_diffuse";
    static constexpr const char* M = "t_young_light_male_diffuse";
    static constexpr int HEAD_JOINT = 13;

    const char* className;
    const char* base;
    std::vector<const char*> modelFiles;  // ids, without extension
    std::vector<Piece> body;
    std::vector<Item> head;
    bool bFemale;

    std::string geometryId(const char* piece) const { return std::string(base) + "_" + piece + "_geom"; }
    std::string skeletonId() const { return std::string("skel_") + base; }
    std::string poseId() const { return std::string("anim_") + base + "_pose"; }
    std::string jointsGeometryId() const { return std::string(base) + "_joints_geom"; }
    std::string faceGeometryId() const { return std::string(base) + "_face_geom"; }
    // Each texture once, in the order worn (body pieces, then head items).
    std::vector<std::string> textureIds() const;
    // The engine files the constructor requests: the model files, then the textures.
    std::vector<std::string> requestedFiles() const;
};
