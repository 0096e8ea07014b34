/*
 * Prepares the level's shared meshes in two stages: the constructor makes primitives and requests
 * assets, and actOnBirth builds labels, tags, gizmos and icons from the level's materials and the
 * assets it finds. Until then their getters return null. Meshes are given raw pointers to
 * geometries and settings held in members here. A label's text travels from a text field into its
 * image and then, through markChanged, to its texture. The texture map and the count map share
 * path keys but never update each other.
 */
#include "obj/system/GOCommonElement.h"

#include "obj/environment/AssetServiceCheck.h"
#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "obj/base/FocusableGameObject.h"
#include "obj/system/EditStateIcons.h"
#include "obj/system/GOCommonElementIcon.h"
#include "platform/display/Matrix2D.h"
#include "platform/display/TextBlock.h"
#include "platform/image/Image.h"
#include "platform/render2d/CpuRasterizer.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Texture.h"
#include "support/asset/EngineAsset.h"
#include "utils/QORUtils.h"

#include <algorithm>
#include <array>

GOCommonElement::GOCommonElement(const std::string& /*uniqueName*/, GameLevel* gameLevel)
    : CommonElement(UNIQUE_NAME, gameLevel),
      standardPlane_(wk::Primitives::plane(1, 1, 1, 1, true)),
      yUpPlane_(wk::Primitives::plane(1, 1, 1, 1, false)),
      standardSphere_(wk::Primitives::sphere(1, 32, 32)),
      simpleCone_(wk::Primitives::cone(1, 2, 16)) {
    // The requests carry file extensions, while actOnBirth looks the two textures up without them.
    // A request is skipped when the service is not ready; buildTag accepts a missing texture.
    if (assetServiceReady(gameLevel_)) requestAsset("g_ctrljoint.awd");
    if (assetServiceReady(gameLevel_)) requestAsset("t_crystalball.atf");
    if (assetServiceReady(gameLevel_)) requestAsset("t_signpost.atf");
}

// Defaulted here, where the types the header forward-declares are complete, as unique_ptr needs.
// Members go in reverse order of declaration, so a mesh is destroyed before the geometry and
// settings it points to.
GOCommonElement::~GOCommonElement() = default;

void GOCommonElement::actOnBirth() {
    CommonElement::actOnBirth();
    bPlaneGeometry_ = wk::Primitives::bottomCentreQuad();
    lbPlaneGeometry_ = wk::Primitives::bottomLeftQuad();
    rbPlaneGeometry_ = wk::Primitives::bottomRightQuad();

    GameMaterialManager* materials = gameLevel_->gameMaterialManager();
    // The labels share one quad and one material and differ in their setting, which carries the
    // label's own texture, made from the image that writeLabel paints on.
    for (Label& label : labels_) {
        label.image = std::make_shared<wk::Image>(LABEL_WIDTH, LABEL_HEIGHT, true, 0x00000000u);
        label.texture = wk::Texture::fromBitmap(label.image, true);
        label.setting = std::make_unique<wk::MaterialSetting>();
        label.setting->texture = label.texture.get();
        label.mesh = std::make_unique<wk::Mesh>(bPlaneGeometry_.get(), materials->getMat_Label(), label.setting.get(), this);
        label.mesh->setCameraFacing(wk::CameraFacing::Full);
    }

    signPost_ = buildTag(bPlaneGeometry_.get(), "t_signpost", signPostSetting_);
    signPost_->setScale({32.0, 32.0, 1.0});
    crystal3DBall_ = buildTag(standardPlane_.get(), "t_crystalball", crystalSetting_);
    crystal3DBall_->setScale({5.0, 5.0, 1.0});

    buildGizmo(gizmos_[0], "circlex_geom", "circley_geom", "circlez_geom");
    buildGizmo(gizmos_[1], "arrowx_geom", "arrowy_geom", "arrowz_geom");
    buildGizmo(gizmos_[2], "conex_geom", "coney_geom", "conez_geom");

    // move, rotate, scale, colour
    const std::array<EditStateIcon, 4> kinds{EditStateIcon::Move, EditStateIcon::Rotate, EditStateIcon::Scale,
                                             EditStateIcon::Colour};
    // The order must fit the getters, such as icons_[1] for rotateBmp, and it matches
    // GameObjectManager's CHANGESTATE values 0 to 3.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        icons_[i] = std::make_unique<GOCommonElementIcon>(makeEditStateIcon(kinds[i]));

    labelTF_ = std::make_unique<wk::TextBlock>();
    labelTF_->setTextColor(0xFFFFFF);
    labelTF_->setAutoSize(wk::AutoSize::Left);
    labelTF_->setBorder(true);
    labelTF_->setBorderColor(0xFFFFFF);
}

// The mesh gets only a raw pointer to the setting, so the caller receives the setting through the
// reference and must keep it as long as the mesh. An asset that is not found leaves the setting's
// texture at its default.
std::unique_ptr<wk::Mesh> GOCommonElement::buildTag(wk::Geometry* geometry, const char* textureId,
                                                    std::unique_ptr<wk::MaterialSetting>& setting) {
    setting = std::make_unique<wk::MaterialSetting>();
    if (const EngineAsset* asset = getAsset(textureId)) setting->texture = asset->texture();
    auto mesh = std::make_unique<wk::Mesh>(geometry, gameLevel_->gameMaterialManager()->getMat_CtrlTag(), setting.get(), this);
    mesh->setCameraFacing(wk::CameraFacing::Full);
    return mesh;
}

void GOCommonElement::buildGizmo(Gizmo& gizmo, const char* x, const char* y, const char* z) {
    // All three sources are checked before the gizmo is touched, so one missing axis leaves it as
    // it was. Empty geometries are refused because fromFirstParts needs a first part from each.
    const wk::Geometry* parts[3] = {};
    const char* names[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        const EngineAsset* asset = getAsset(names[i]);
        parts[i] = asset ? asset->geometry() : nullptr;
        if (!parts[i] || parts[i]->partCount() == 0) return;  // not loaded: no gizmo
    }
    gizmo.geometry = wk::Geometry::fromFirstParts(std::span<const wk::Geometry* const>(parts, 3));
    gizmo.mesh = std::make_unique<wk::Mesh>(gizmo.geometry.get(), nullptr, nullptr, this);
    static constexpr std::uint32_t kColours[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    GameMaterial* material = gameLevel_->gameMaterialManager()->getMat_CtrlJointCoordinates();
    for (std::size_t i = 0; i < 3 && i < gizmo.mesh->partCount(); ++i) {
        gizmo.settings[i] = std::make_unique<wk::MaterialSetting>();
        gizmo.settings[i]->diffuseColor = kColours[i];
        gizmo.mesh->part(i).material = material;
        gizmo.mesh->part(i).setting = gizmo.settings[i].get();
    }
}

// The null test matters before actOnBirth, when the labels' own meshes are null and a null
// argument would otherwise match the first one.
GOCommonElement::Label* GOCommonElement::findLabel(const wk::Mesh* mesh) {
    for (Label& l : labels_)
        if (mesh && l.mesh.get() == mesh) return &l;
    return nullptr;
}

const GOCommonElement::Label* GOCommonElement::findLabel(const wk::Mesh* mesh) const {
    for (const Label& l : labels_)
        if (mesh && l.mesh.get() == mesh) return &l;
    return nullptr;
}

const wk::Image* GOCommonElement::labelImage(const wk::Mesh* labelMesh) const {
    const Label* l = findLabel(labelMesh);
    return l ? l->image.get() : nullptr;
}

void GOCommonElement::writeLabel(wk::Mesh* labelMesh, const std::string& labelText, std::uint32_t labelColor,
                                 bool bUnderLine) {
    Label* label = findLabel(labelMesh);
    if (!label) return;
    wk::Image& bitmap = *label->image;
    bitmap.fillRect(bitmap.rect(), 0x00000000u);

    // The field comes from QORUtils and not from this object, so colour, sizing, wrapping and
    // format are all set before it is measured.
    wk::TextBlock& tf = QORUtils::getTextField();
    tf.setTextColor(labelColor);
    tf.setAutoSize(wk::AutoSize::Left);
    tf.setWordWrap(false);
    tf.setText(labelText);
    tf.setTextFormat(bUnderLine ? QORUtils::getTextFormat_UL() : QORUtils::getTextFormat());

    const double w = tf.width();
    const double h = tf.height();
    if (!labelText.empty() && w > 0.0 && h > 0.0) {
        // For a 248 x 20 text the candidates are 124/248 = 0.5, 28/20 = 1.4 and 1.0, so s is 0.5;
        // the text becomes 124 x 10 pixels with offsets 2 and 11.
        const double s = std::min({(bitmap.width() - 4.0) / w, (bitmap.height() - 4.0) / h, 1.0});
        const wk::Matrix2D m(s, 0.0, 0.0, s, (bitmap.width() - w * s) / 2.0, (bitmap.height() - h * s) / 2.0);
        wk::drawNodeInto(bitmap, tf, m, true);
    }
    // Runs for empty text too, so that a wiped label also reaches its texture. The 48 x 12 plate
    // has the bitmap's 4:1 shape, which keeps the letters undistorted.
    label->texture->markChanged();
    const glm::dvec3 scale = labelMesh->scale();
    labelMesh->setScale({48.0, 12.0, scale.z});
}

wk::Entity* GOCommonElement::focusLabel(int focusUsage) {
    switch (focusUsage) {
        case FocusableGameObject::FOCUSUSAGE_ATTENTION: return labelAttention();
        case FocusableGameObject::FOCUSUSAGE_WATCH: return labelWatch();
        case FocusableGameObject::FOCUSUSAGE_CONTROL: return labelControl();
        default: return nullptr;
    }
}

// An unknown usage gives a null entity, the cast passes null on, and writeLabel then returns
// without drawing.
void GOCommonElement::writeFocusLabel(int focusUsage, const std::string& text, std::uint32_t colour) {
    writeLabel(dynamic_cast<wk::Mesh*>(focusLabel(focusUsage)), text, colour, false);
}

// A second registration under the same path replaces the first, but holders of the old shared_ptr
// keep their texture.
void GOCommonElement::registerTexture(const std::string& texturePath, std::shared_ptr<wk::Texture> texture) {
    texture_o_[texturePath] = std::move(texture);
}

void GOCommonElement::unRegisterTexture(const std::string& texturePath) { texture_o_.erase(texturePath); }

std::shared_ptr<wk::Texture> GOCommonElement::findTextureByPath(const std::string& texturePath) const {
    auto it = texture_o_.find(texturePath);
    return it == texture_o_.end() ? nullptr : it->second;
}

void GOCommonElement::increaseTextureCount(const std::string& texturePath) {
    int& n = textureCount_o_[texturePath];
    n = n > 0 ? n + 1 : 1;
}

// An entry that reaches zero is erased, so two increases and two decreases leave no key behind.
// The texture itself stays registered until unRegisterTexture is called.
void GOCommonElement::decreaseTextureCount(const std::string& texturePath) {
    auto it = textureCount_o_.find(texturePath);
    if (it == textureCount_o_.end()) return;
    if (--it->second <= 0) textureCount_o_.erase(it);
}

int GOCommonElement::getTextureCount(const std::string& texturePath) const {
    auto it = textureCount_o_.find(texturePath);
    return it == textureCount_o_.end() ? 0 : it->second;
}
