#pragma once

#include "obj/base/CommonElement.h"
#include "obj/base/IFocusLabels.h"
#include "obj/base/ITextureRegistry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class GOCommonElementIcon;

namespace wk {
class Geometry;
class Image;
class Mesh;
class TextBlock;
class Texture;
struct MaterialSetting;
}  // namespace wk

// The level's shared element: the three focus name tags, the gizmos and markers, a set of
// primitive geometries, build mode's edit-state icons and the registry of bitmap textures that
// built objects share, with reference counts. Its meshes name it as owner, so a tag hanging on
// a dying object is dropped, not handed on. It adds none of them to the scene.
class GOCommonElement : public CommonElement, public IFocusLabels, public ITextureRegistry {
public:
    static constexpr const char* UNIQUE_NAME = "GOCommonElement";
    static constexpr int LABEL_WIDTH = 128;
    static constexpr int LABEL_HEIGHT = 32;

    // Registers as "GOCommonElement" whatever name is given.
    GOCommonElement(const std::string& uniqueName, GameLevel* gameLevel);
    ~GOCommonElement() override;

    void actOnBirth() override;

    wk::Geometry* standardPlane() const { return standardPlane_.get(); }
    wk::Geometry* yUpPlane() const { return yUpPlane_.get(); }
    wk::Geometry* standardSphere() const { return standardSphere_.get(); }
    wk::Geometry* simpleCone() const { return simpleCone_.get(); }
    wk::Geometry* bPlaneGeometry() const { return bPlaneGeometry_.get(); }
    wk::Geometry* lbPlaneGeometry() const { return lbPlaneGeometry_.get(); }
    wk::Geometry* rbPlaneGeometry() const { return rbPlaneGeometry_.get(); }
    wk::Mesh* labelAttention() const { return labels_[0].mesh.get(); }
    wk::Mesh* labelWatch() const { return labels_[1].mesh.get(); }
    wk::Mesh* labelControl() const { return labels_[2].mesh.get(); }
    wk::Mesh* signPost() const { return signPost_.get(); }
    wk::Mesh* crystal3DBall() const { return crystal3DBall_.get(); }
    // Gizmos (one mesh, three sub-meshes coloured x red, y green, z blue); none when the level
    // has not loaded their geometries.
    wk::Mesh* cross3DCircle() const { return gizmos_[0].mesh.get(); }
    wk::Mesh* cross3DArrow() const { return gizmos_[1].mesh.get(); }
    wk::Mesh* cross3DCone() const { return gizmos_[2].mesh.get(); }
    GOCommonElementIcon* moveBmp() const { return icons_[0].get(); }
    GOCommonElementIcon* rotateBmp() const { return icons_[1].get(); }
    GOCommonElementIcon* scaleBmp() const { return icons_[2].get(); }
    GOCommonElementIcon* colorBmp() const { return icons_[3].get(); }
    wk::TextBlock* labelTF() const { return labelTF_.get(); }

    // Clears the label's bitmap, draws the text centred (shrunk to keep a 2-pixel margin, never
    // enlarged) and makes the label a 48 x 12 plate. A mesh that is not one of the three labels
    // is left alone.
    void writeLabel(wk::Mesh* labelMesh, const std::string& labelText, std::uint32_t labelColor,
                    bool bUnderLine = false);
    // The bitmap behind a label (none for other meshes).
    const wk::Image* labelImage(const wk::Mesh* labelMesh) const;

    // IFocusLabels
    wk::Entity* focusLabel(int focusUsage) override;
    void writeFocusLabel(int focusUsage, const std::string& text, std::uint32_t colour) override;

    // ITextureRegistry: registering and counting are separate calls.
    void registerTexture(const std::string& texturePath, std::shared_ptr<wk::Texture> texture) override;
    void unRegisterTexture(const std::string& texturePath) override;
    std::shared_ptr<wk::Texture> findTextureByPath(const std::string& texturePath) const override;
    void increaseTextureCount(const std::string& texturePath) override;
    void decreaseTextureCount(const std::string& texturePath) override;
    int getTextureCount(const std::string& texturePath) const override;

private:
    struct Label {
        std::shared_ptr<wk::Image> image;
        std::shared_ptr<wk::Texture> texture;
        std::unique_ptr<wk::MaterialSetting> setting;
        std::unique_ptr<wk::Mesh> mesh;
    };
    struct Gizmo {
        std::unique_ptr<wk::Geometry> geometry;
        std::unique_ptr<wk::MaterialSetting> settings[3];
        std::unique_ptr<wk::Mesh> mesh;
    };
    void buildGizmo(Gizmo& gizmo, const char* x, const char* y, const char* z);
    std::unique_ptr<wk::Mesh> buildTag(wk::Geometry* geometry, const char* textureId,
                                       std::unique_ptr<wk::MaterialSetting>& setting);
    Label* findLabel(const wk::Mesh* mesh);
    const Label* findLabel(const wk::Mesh* mesh) const;

    std::unique_ptr<wk::Geometry> standardPlane_;
    std::unique_ptr<wk::Geometry> yUpPlane_;
    std::unique_ptr<wk::Geometry> standardSphere_;
    std::unique_ptr<wk::Geometry> simpleCone_;
    std::map<std::string, std::shared_ptr<wk::Texture>> texture_o_;
    std::map<std::string, int> textureCount_o_;

    std::unique_ptr<wk::Geometry> bPlaneGeometry_;
    std::unique_ptr<wk::Geometry> lbPlaneGeometry_;
    std::unique_ptr<wk::Geometry> rbPlaneGeometry_;
    Label labels_[3];
    std::unique_ptr<wk::MaterialSetting> signPostSetting_;
    std::unique_ptr<wk::Mesh> signPost_;
    std::unique_ptr<wk::MaterialSetting> crystalSetting_;
    std::unique_ptr<wk::Mesh> crystal3DBall_;
    Gizmo gizmos_[3];
    std::unique_ptr<GOCommonElementIcon> icons_[4];
    std::unique_ptr<wk::TextBlock> labelTF_;
};
