/*
 * Defines the table rows and constructors of the eighteen template pictures and enters the classes
 * in the lookup tables. Each class hands its static INFO row to PictureTemplate, which reads the
 * sizes, flags and alias from it. The list in All drives both jobs: registerClasses stores three
 * callbacks per class under its alias, and create makes one object per class in list order. A
 * build-script line is served in two steps, first buildObject for an object with its names, then
 * build for applying the line to it.
 */
#include "obj/world/picture/PictureTemplates.h"

#include "platform/bytes/AmfAliasRegistry.h"
#include "script/GameBuildClassTable.h"
#include "script/GameBuildScriptLine.h"

#include <utility>

// Row 1 puts 512 by 1024 texels on 51.2 by 102.4 units, 10 texels per unit both ways, so the image
// keeps its proportions. The index selects t_samplepic1.png. A row holds only literals, so it is
// set before any dynamic initialisation runs and can be read from other static initialisers.
const PictureTemplateInfo PlanePicture_SamplePPic1::INFO = {1, "PlanePicture_SamplePPic1", 512, 1024, 51.2, 102.4, false, false, false};

// The base keeps a reference to the row it is given, so this must be the static INFO and not a
// local copy, which would be gone after construction. The same goes for the other constructors
// below.
PlanePicture_SamplePPic1::PlanePicture_SamplePPic1(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : PictureTemplate<PlanePicture>(INFO, std::move(uniqueName), gameLevel, std::move(nickName)) {}

// Takes just the two names from the line; size, flags and alias come from INFO. The caller owns
// the result, and the rest of the line is left to the build callback set in registerClass.
std::unique_ptr<BuildableGameObject> PlanePicture_SamplePPic1::buildObject(const std::string& buildScript, GameLevel* gameLevel) {
    return std::make_unique<PlanePicture_SamplePPic1>(GameBuildScriptLine::getUniqueName(buildScript), gameLevel,
                                 GameBuildScriptLine::getNickname(buildScript));
}

// Row 2 is square: 512 / 102.4 gives 5 texels per unit, half the density of rows 1 and 3.
const PictureTemplateInfo PlanePicture_SamplePPic2::INFO = {2, "PlanePicture_SamplePPic2", 512, 512, 102.4, 102.4, false, false, false};

PlanePicture_SamplePPic2::PlanePicture_SamplePPic2(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : PictureTemplate<PlanePicture>(INFO, std::move(uniqueName), gameLevel, std::move(nickName)) {}

std::unique_ptr<BuildableGameObject> PlanePicture_SamplePPic2::buildObject(const std::string& buildScript, GameLevel* gameLevel) {
    return std::make_unique<PlanePicture_SamplePPic2>(GameBuildScriptLine::getUniqueName(buildScript), gameLevel,
                                 GameBuildScriptLine::getNickname(buildScript));
}

// Row 3 is row 1 with width and height swapped, again 10 texels per unit (1024 / 102.4 and 512 /
// 51.2).
const PictureTemplateInfo PlanePicture_SamplePPic3::INFO = {3, "PlanePicture_SamplePPic3", 1024, 512, 102.4, 51.2, false, false, false};

PlanePicture_SamplePPic3::PlanePicture_SamplePPic3(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : PictureTemplate<PlanePicture>(INFO, std::move(uniqueName), gameLevel, std::move(nickName)) {}

std::unique_ptr<BuildableGameObject> PlanePicture_SamplePPic3::buildObject(const std::string& buildScript, GameLevel* gameLevel) {
    return std::make_unique<PlanePicture_SamplePPic3>(GameBuildScriptLine::getUniqueName(buildScript), gameLevel,
                                 GameBuildScriptLine::getNickname(buildScript));
}

// The flags in order are holdable false, script player false, faces camera true, upright true. The
// last one makes actOnBirth limit the turning to the vertical axis.
const PictureTemplateInfo SpritePicture_SampleSPic1::INFO = {4, "SpritePicture_SampleSPic1", 512, 1024, 51.2, 102.4, false, false, true, true};

// The SpritePicture base is what makes the object camera-facing, so bFacesCamera in the row has to
// agree with it.
SpritePicture_SampleSPic1::SpritePicture_SampleSPic1(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : PictureTemplate<SpritePicture>(INFO, std::move(uniqueName), gameLevel, std::move(nickName)) {}

std::unique_ptr<BuildableGameObject> SpritePicture_SampleSPic1::buildObject(const std::string& buildScript, GameLevel* gameLevel) {
    return std::make_unique<SpritePicture_SampleSPic1>(GameBuildScriptLine::getUniqueName(buildScript), gameLevel,
                                 GameBuildScriptLine::getNickname(buildScript));
}

// The row stops after three flags, so bUpright takes its default of false and actOnBirth leaves
// the mesh's facing as the kind set it.
const PictureTemplateInfo SpritePicture_SampleSPic2::INFO = {5, "SpritePicture_SampleSPic2", 512, 512, 102.4, 102.4, false, false, true};

SpritePicture_SampleSPic2::SpritePicture_SampleSPic2(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : PictureTemplate<SpritePicture>(INFO, std::move(uniqueName), gameLevel, std::move(nickName)) {}

std::unique_ptr<BuildableGameObject> SpritePicture_SampleSPic2::buildObject(const std::string& buildScript, GameLevel* gameLevel) {
    return std::make_unique<SpritePicture_SampleSPic2>(GameBuildScriptLine::getUniqueName(buildScript), gameLevel,
                                 GameBuildScriptLine::getNickname(buildScript));
}

// The wide picture names bUpright again, like the tall one in row 4; only the square sprite rows
// leave it out.
const PictureTemplateInfo SpritePicture_SampleSPic3::INFO = {6, "SpritePicture_SampleSPic3", 1024, 512, 102.4, 51.2, false, false, true, true};

SpritePicture_SampleSPic3::SpritePicture_SampleSPic3(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : PictureTemplate<SpritePicture>(INFO, std::move(uniqueName), gameLevel, std::move(nickName)) {}

std::unique_ptr<BuildableGameObject> SpritePicture_SampleSPic3::buildObject(const std::string& buildScript, GameLevel* gameLevel) {
    return std::make_unique<SpritePicture_SampleSPic3>(GameBuildScriptLine::getUniqueName(buildScript), gameLevel,
                                 GameBuildScriptLine::getNickname(buildScript));
}

// First holdable row: with bHoldable true, buildBGOCustomSetting leaves the setting's hold flag
// alone. The world size equals row 1's, but 128 by 256 texels give only 2.5 per unit.
const PictureTemplateInfo HoldablePlanePicture_SamplePPic1::INFO = {7, "HoldablePlanePicture_SamplePPic1", 128, 256, 51.2, 102.4, true, false, false};

// The base is the same PlanePicture as in rows 1 to 3; being holdable comes from the row and not
// from a separate kind.
HoldablePlanePicture_SamplePPic1::HoldablePlanePicture_SamplePPic1(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : PictureTemplate<PlanePicture>(INFO, std::move(uniqueName), gameLevel, std::move(nickName)) {}

std::unique_ptr<BuildableGameObject> HoldablePlanePicture_SamplePPic1::buildObject(const std::string& buildScript, GameLevel* gameLevel) {
    return std::make_unique<HoldablePlanePicture_SamplePPic1>(GameBuildScriptLine::getUniqueName(buildScript), gameLevel,
                                 GameBuildScriptLine::getNickname(buildScript));
}

// 128 texels over 102.4 units is 1.25 per unit, the lowest density in the table, shared with row
// 11.
const PictureTemplateInfo HoldablePlanePicture_SamplePPic2::INFO = {8, "HoldablePlanePicture_SamplePPic2", 128, 128, 102.4, 102.4, true, false, false};

HoldablePlanePicture_SamplePPic2::HoldablePlanePicture_SamplePPic2(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : PictureTemplate<PlanePicture>(INFO, std::move(uniqueName), gameLevel, std::move(nickName)) {}

std::unique_ptr<BuildableGameObject> HoldablePlanePicture_SamplePPic2::buildObject(const std::string& buildScript, GameLevel* gameLevel) {
    return std::make_unique<HoldablePlanePicture_SamplePPic2>(GameBuildScriptLine::getUniqueName(buildScript), gameLevel,
                                 GameBuildScriptLine::getNickname(buildScript));
}

// 256 / 102.4 and 128 / 51.2 both give 2.5 texels per unit, so the wide image is not distorted.
const PictureTemplateInfo HoldablePlanePicture_SamplePPic3::INFO = {9, "HoldablePlanePicture_SamplePPic3", 256, 128, 102.4, 51.2, true, false, false};

HoldablePlanePicture_SamplePPic3::HoldablePlanePicture_SamplePPic3(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : PictureTemplate<PlanePicture>(INFO, std::move(uniqueName), gameLevel, std::move(nickName)) {}

std::unique_ptr<BuildableGameObject> HoldablePlanePicture_SamplePPic3::buildObject(const std::string& buildScript, GameLevel* gameLevel) {
    return std::make_unique<HoldablePlanePicture_SamplePPic3>(GameBuildScriptLine::getUniqueName(buildScript), gameLevel,
                                 GameBuildScriptLine::getNickname(buildScript));
}

// Holdable and upright together: the hold flag is kept when the setting is built, and the turning
// is limited at birth. The two flags act at different times and do not affect each other.
const PictureTemplateInfo HoldableSpritePicture_SampleSPic1::INFO = {10, "HoldableSpritePicture_SampleSPic1", 128, 256, 51.2, 102.4, true, false, true, true};

HoldableSpritePicture_SampleSPic1::HoldableSpritePicture_SampleSPic1(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : PictureTemplate<SpritePicture>(INFO, std::move(uniqueName), gameLevel, std::move(nickName)) {}

std::unique_ptr<BuildableGameObject> HoldableSpritePicture_SampleSPic1::buildObject(const std::string& buildScript, GameLevel* gameLevel) {
    return std::make_unique<HoldableSpritePicture_SampleSPic1>(GameBuildScriptLine::getUniqueName(buildScript), gameLevel,
                                 GameBuildScriptLine::getNickname(buildScript));
}

// Holdable but not upright, since the omitted fourth flag defaults to false.
const PictureTemplateInfo HoldableSpritePicture_SampleSPic2::INFO = {11, "HoldableSpritePicture_SampleSPic2", 128, 128, 102.4, 102.4, true, false, true};

HoldableSpritePicture_SampleSPic2::HoldableSpritePicture_SampleSPic2(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : PictureTemplate<SpritePicture>(INFO, std::move(uniqueName), gameLevel, std::move(nickName)) {}

std::unique_ptr<BuildableGameObject> HoldableSpritePicture_SampleSPic2::buildObject(const std::string& buildScript, GameLevel* gameLevel) {
    return std::make_unique<HoldableSpritePicture_SampleSPic2>(GameBuildScriptLine::getUniqueName(buildScript), gameLevel,
                                 GameBuildScriptLine::getNickname(buildScript));
}

// Same sizes as row 9; the camera-facing base and the upright flag are what differ.
const PictureTemplateInfo HoldableSpritePicture_SampleSPic3::INFO = {12, "HoldableSpritePicture_SampleSPic3", 256, 128, 102.4, 51.2, true, false, true, true};

HoldableSpritePicture_SampleSPic3::HoldableSpritePicture_SampleSPic3(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : PictureTemplate<SpritePicture>(INFO, std::move(uniqueName), gameLevel, std::move(nickName)) {}

std::unique_ptr<BuildableGameObject> HoldableSpritePicture_SampleSPic3::buildObject(const std::string& buildScript, GameLevel* gameLevel) {
    return std::make_unique<HoldableSpritePicture_SampleSPic3>(GameBuildScriptLine::getUniqueName(buildScript), gameLevel,
                                 GameBuildScriptLine::getNickname(buildScript));
}

// First script-player row. bHoldable is false, so the hold flag is cleared whatever the stored
// setting says. The density is 256 / 51.2 = 5 texels per unit.
const PictureTemplateInfo PlanePictureScriptPlayer_SamplePPic1::INFO = {13, "PlanePictureScriptPlayer_SamplePPic1", 256, 512, 51.2, 102.4, false, true, false};

// The script-player behaviour comes from the PlanePictureScriptPlayer base; bScriptPlayer in the
// row has to match this choice.
PlanePictureScriptPlayer_SamplePPic1::PlanePictureScriptPlayer_SamplePPic1(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : PictureTemplate<PlanePictureScriptPlayer>(INFO, std::move(uniqueName), gameLevel, std::move(nickName)) {}

std::unique_ptr<BuildableGameObject> PlanePictureScriptPlayer_SamplePPic1::buildObject(const std::string& buildScript, GameLevel* gameLevel) {
    return std::make_unique<PlanePictureScriptPlayer_SamplePPic1>(GameBuildScriptLine::getUniqueName(buildScript), gameLevel,
                                 GameBuildScriptLine::getNickname(buildScript));
}

// 256 / 102.4 gives 2.5 texels per unit, half that of the tall and wide script players beside it.
const PictureTemplateInfo PlanePictureScriptPlayer_SamplePPic2::INFO = {14, "PlanePictureScriptPlayer_SamplePPic2", 256, 256, 102.4, 102.4, false, true, false};

PlanePictureScriptPlayer_SamplePPic2::PlanePictureScriptPlayer_SamplePPic2(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : PictureTemplate<PlanePictureScriptPlayer>(INFO, std::move(uniqueName), gameLevel, std::move(nickName)) {}

std::unique_ptr<BuildableGameObject> PlanePictureScriptPlayer_SamplePPic2::buildObject(const std::string& buildScript, GameLevel* gameLevel) {
    return std::make_unique<PlanePictureScriptPlayer_SamplePPic2>(GameBuildScriptLine::getUniqueName(buildScript), gameLevel,
                                 GameBuildScriptLine::getNickname(buildScript));
}

// 512 / 102.4 and 256 / 51.2 both give 5 texels per unit.
const PictureTemplateInfo PlanePictureScriptPlayer_SamplePPic3::INFO = {15, "PlanePictureScriptPlayer_SamplePPic3", 512, 256, 102.4, 51.2, false, true, false};

PlanePictureScriptPlayer_SamplePPic3::PlanePictureScriptPlayer_SamplePPic3(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : PictureTemplate<PlanePictureScriptPlayer>(INFO, std::move(uniqueName), gameLevel, std::move(nickName)) {}

std::unique_ptr<BuildableGameObject> PlanePictureScriptPlayer_SamplePPic3::buildObject(const std::string& buildScript, GameLevel* gameLevel) {
    return std::make_unique<PlanePictureScriptPlayer_SamplePPic3>(GameBuildScriptLine::getUniqueName(buildScript), gameLevel,
                                 GameBuildScriptLine::getNickname(buildScript));
}

// Holdable is the only flag that is false here: a script player that faces the camera and stays
// upright.
const PictureTemplateInfo SpritePictureScriptPlayer_SampleSPic1::INFO = {16, "SpritePictureScriptPlayer_SampleSPic1", 256, 512, 51.2, 102.4, false, true, true, true};

// Uses the camera-facing script-player base, so both kind flags in the row are true.
SpritePictureScriptPlayer_SampleSPic1::SpritePictureScriptPlayer_SampleSPic1(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : PictureTemplate<SpritePictureScriptPlayer>(INFO, std::move(uniqueName), gameLevel, std::move(nickName)) {}

std::unique_ptr<BuildableGameObject> SpritePictureScriptPlayer_SampleSPic1::buildObject(const std::string& buildScript, GameLevel* gameLevel) {
    return std::make_unique<SpritePictureScriptPlayer_SampleSPic1>(GameBuildScriptLine::getUniqueName(buildScript), gameLevel,
                                 GameBuildScriptLine::getNickname(buildScript));
}

// The upright flag is omitted and so false, as in the square rows 5 and 11.
const PictureTemplateInfo SpritePictureScriptPlayer_SampleSPic2::INFO = {17, "SpritePictureScriptPlayer_SampleSPic2", 256, 256, 102.4, 102.4, false, true, true};

SpritePictureScriptPlayer_SampleSPic2::SpritePictureScriptPlayer_SampleSPic2(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : PictureTemplate<SpritePictureScriptPlayer>(INFO, std::move(uniqueName), gameLevel, std::move(nickName)) {}

std::unique_ptr<BuildableGameObject> SpritePictureScriptPlayer_SampleSPic2::buildObject(const std::string& buildScript, GameLevel* gameLevel) {
    return std::make_unique<SpritePictureScriptPlayer_SampleSPic2>(GameBuildScriptLine::getUniqueName(buildScript), gameLevel,
                                 GameBuildScriptLine::getNickname(buildScript));
}

// The last row; its index of 18 matches both its place in All and PictureTemplates::COUNT.
const PictureTemplateInfo SpritePictureScriptPlayer_SampleSPic3::INFO = {18, "SpritePictureScriptPlayer_SampleSPic3", 512, 256, 102.4, 51.2, false, true, true, true};

SpritePictureScriptPlayer_SampleSPic3::SpritePictureScriptPlayer_SampleSPic3(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : PictureTemplate<SpritePictureScriptPlayer>(INFO, std::move(uniqueName), gameLevel, std::move(nickName)) {}

std::unique_ptr<BuildableGameObject> SpritePictureScriptPlayer_SampleSPic3::buildObject(const std::string& buildScript, GameLevel* gameLevel) {
    return std::make_unique<SpritePictureScriptPlayer_SampleSPic3>(GameBuildScriptLine::getUniqueName(buildScript), gameLevel,
                                 GameBuildScriptLine::getNickname(buildScript));
}

namespace {

// Appends one T named after its alias, with the nickname left empty. T must offer a static INFO
// and a constructor that takes a name and a level.
template <class T>
void add(std::vector<std::unique_ptr<BuildableGameObject>>& out, GameLevel* gameLevel) {
    out.push_back(std::make_unique<T>(T::INFO.alias, gameLevel));
}

// Wraps T's typed functions in callbacks that work on plain GameObject, so that the table can
// treat all classes alike. The lambdas capture nothing, because everything they need is static in
// T.
template <class T>
void registerClass() {
    GameBuildClassTable::BuildClass c;
    // The stated return type turns the BuildableGameObject pointer into the GameObject pointer the
    // callback hands out.
    c.buildObject = [](const std::string& line, GameLevel* level) -> std::unique_ptr<GameObject> {
        return T::buildObject(line, level);
    };
    c.build = [](std::unique_ptr<GameObject> object, const std::string& line) -> GameObject* {
        // The type is tested before ownership is released. On a mismatch, or for a null object,
        // the parameter still owns whatever was passed and destroys it on return, so the caller
        // gets nullptr and loses the object.
        if (!dynamic_cast<T*>(object.get())) return nullptr;
        // The test above makes the static_cast valid. The released pointer goes straight into a
        // new unique_ptr, so it is never without an owner, and BuildableGameObject::build takes it
        // over along with the line.
        return BuildableGameObject::build(std::unique_ptr<BuildableGameObject>(static_cast<T*>(object.release())), line);
    };
    // Only reads the object, hence the const cast. nullopt means the object is not a T, which
    // differs from a T that has words to give.
    c.getBuildScriptWords = [](const GameObject& object) -> std::optional<std::string> {
        const auto* picture = dynamic_cast<const T*>(&object);
        if (!picture) return std::nullopt;
        return picture->getBuildScriptWords();
    };
    // The alias is the key here, the name registered for AMF below and the result of
    // getBuildClassAlias, so all three change together when a row's alias is edited. The record is
    // moved away and must not be used after this.
    GameBuildClassTable::registerClass(T::INFO.alias, std::move(c));
    wk::amf::AmfAliasRegistry::global().registerClassAlias(T::INFO.alias);
}

// Applies an operation to each class of a list. The comma folds run from left to right, so the
// order of T is the order of registration and creation.
template <class... T>
struct Family {
    // Each type gets its own registerClass instance, and so its own set of callbacks.
    static void registerClasses() { (registerClass<T>(), ...); }
    static std::vector<std::unique_ptr<BuildableGameObject>> create(GameLevel* gameLevel) {
        std::vector<std::unique_ptr<BuildableGameObject>> out;
        // The final size is known from the pack, so the vector allocates once: 18 slots for All.
        out.reserve(sizeof...(T));
        (add<T>(out, gameLevel), ...);
        return out;
    }
};

using All = Family<PlanePicture_SamplePPic1,
                   PlanePicture_SamplePPic2,
                   PlanePicture_SamplePPic3,
                   SpritePicture_SampleSPic1,
                   SpritePicture_SampleSPic2,
                   SpritePicture_SampleSPic3,
                   HoldablePlanePicture_SamplePPic1,
                   HoldablePlanePicture_SamplePPic2,
                   HoldablePlanePicture_SamplePPic3,
                   HoldableSpritePicture_SampleSPic1,
                   HoldableSpritePicture_SampleSPic2,
                   HoldableSpritePicture_SampleSPic3,
                   PlanePictureScriptPlayer_SamplePPic1,
                   PlanePictureScriptPlayer_SamplePPic2,
                   PlanePictureScriptPlayer_SamplePPic3,
                   SpritePictureScriptPlayer_SampleSPic1,
                   SpritePictureScriptPlayer_SampleSPic2,
                   SpritePictureScriptPlayer_SampleSPic3>;

}  // namespace

// A new class has to be added to All to be registered; defining its INFO and constructor alone
// does not enter it in the tables.
void PictureTemplates::registerClasses() { All::registerClasses(); }

// The caller owns the objects. Element i has table index i + 1, so out[0] is row 1 and out[17] is
// row 18, as long as All keeps the order of the rows.
std::vector<std::unique_ptr<BuildableGameObject>> PictureTemplates::create(GameLevel* gameLevel) {
    return All::create(gameLevel);
}
