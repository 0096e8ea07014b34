/*
 * Declares eighteen thin picture classes that differ only in their INFO row and their base kind,
 * plus the entry points for the whole set. The behaviour sits in PictureTemplate, which each class
 * instantiates with one of four kinds and feeds with its row. PictureTemplates registers the
 * classes so that build-script lines can find them, and creates one object of each for a level.
 * Adding a picture means a class here, a row and constructor in the source file and an entry in
 * its class list.
 */
#pragma once

#include "obj/player/script/picture/PictureScriptPlayer.h"
#include "obj/world/picture/PictureTemplate.h"
#include "obj/world/picture/PlanePicture.h"
#include "obj/world/picture/SpritePicture.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The template's member bodies are not in its header, so these lines tell the compiler to rely on
// the instantiations in PictureTemplate.cpp. A kind used below needs a line here and a matching
// definition there.
extern template class PictureTemplate<PlanePicture>;
extern template class PictureTemplate<SpritePicture>;
extern template class PictureTemplate<PlanePictureScriptPlayer>;
extern template class PictureTemplate<SpritePictureScriptPlayer>;

// The eighteen template pictures, in template order. Each is built unregistered and unborn, with
// its class name as unique name; buildObject makes a new unbuilt object of the class from a
// build-script line (unique name and nickname from fields 1 and 2).
class PlanePicture_SamplePPic1 : public PictureTemplate<PlanePicture> {
public:
    // Each class has its own row, hiding nothing in the base; the base reaches it through the
    // reference passed to its constructor.
    static const PictureTemplateInfo INFO;
    // With every argument defaulted this is also the default constructor. INFO.alias is read at
    // each call, so the default name follows the row. explicit keeps a string from turning into a
    // picture unasked.
    explicit PlanePicture_SamplePPic1(std::string uniqueName = INFO.alias, GameLevel* gameLevel = nullptr, std::string nickName = {});
    // Static, so that the class table can call it with no object at hand; the caller owns the
    // result.
    static std::unique_ptr<BuildableGameObject> buildObject(const std::string& buildScript, GameLevel* gameLevel);
};

// The square flat picture, 102.4 units on each side.
class PlanePicture_SamplePPic2 : public PictureTemplate<PlanePicture> {
public:
    static const PictureTemplateInfo INFO;
    explicit PlanePicture_SamplePPic2(std::string uniqueName = INFO.alias, GameLevel* gameLevel = nullptr, std::string nickName = {});
    static std::unique_ptr<BuildableGameObject> buildObject(const std::string& buildScript, GameLevel* gameLevel);
};

// The wide flat picture, twice as wide as it is high.
class PlanePicture_SamplePPic3 : public PictureTemplate<PlanePicture> {
public:
    static const PictureTemplateInfo INFO;
    explicit PlanePicture_SamplePPic3(std::string uniqueName = INFO.alias, GameLevel* gameLevel = nullptr, std::string nickName = {});
    static std::unique_ptr<BuildableGameObject> buildObject(const std::string& buildScript, GameLevel* gameLevel);
};

// Tall and camera-facing, but turning about the vertical axis only.
class SpritePicture_SampleSPic1 : public PictureTemplate<SpritePicture> {
public:
    static const PictureTemplateInfo INFO;
    explicit SpritePicture_SampleSPic1(std::string uniqueName = INFO.alias, GameLevel* gameLevel = nullptr, std::string nickName = {});
    static std::unique_ptr<BuildableGameObject> buildObject(const std::string& buildScript, GameLevel* gameLevel);
};

// Square and camera-facing without the upright limit.
class SpritePicture_SampleSPic2 : public PictureTemplate<SpritePicture> {
public:
    static const PictureTemplateInfo INFO;
    explicit SpritePicture_SampleSPic2(std::string uniqueName = INFO.alias, GameLevel* gameLevel = nullptr, std::string nickName = {});
    static std::unique_ptr<BuildableGameObject> buildObject(const std::string& buildScript, GameLevel* gameLevel);
};

// Wide and camera-facing, kept upright like the tall one.
class SpritePicture_SampleSPic3 : public PictureTemplate<SpritePicture> {
public:
    static const PictureTemplateInfo INFO;
    explicit SpritePicture_SampleSPic3(std::string uniqueName = INFO.alias, GameLevel* gameLevel = nullptr, std::string nickName = {});
    static std::unique_ptr<BuildableGameObject> buildObject(const std::string& buildScript, GameLevel* gameLevel);
};

// Flat and tall like PlanePicture_SamplePPic1 and of the same world size, but it keeps its
// setting's hold marker and has a smaller texture.
class HoldablePlanePicture_SamplePPic1 : public PictureTemplate<PlanePicture> {
public:
    static const PictureTemplateInfo INFO;
    explicit HoldablePlanePicture_SamplePPic1(std::string uniqueName = INFO.alias, GameLevel* gameLevel = nullptr, std::string nickName = {});
    static std::unique_ptr<BuildableGameObject> buildObject(const std::string& buildScript, GameLevel* gameLevel);
};

// The square holdable board, with a texture of 128 by 128.
class HoldablePlanePicture_SamplePPic2 : public PictureTemplate<PlanePicture> {
public:
    static const PictureTemplateInfo INFO;
    explicit HoldablePlanePicture_SamplePPic2(std::string uniqueName = INFO.alias, GameLevel* gameLevel = nullptr, std::string nickName = {});
    static std::unique_ptr<BuildableGameObject> buildObject(const std::string& buildScript, GameLevel* gameLevel);
};

// The wide holdable board, with a texture of 256 by 128.
class HoldablePlanePicture_SamplePPic3 : public PictureTemplate<PlanePicture> {
public:
    static const PictureTemplateInfo INFO;
    explicit HoldablePlanePicture_SamplePPic3(std::string uniqueName = INFO.alias, GameLevel* gameLevel = nullptr, std::string nickName = {});
    static std::unique_ptr<BuildableGameObject> buildObject(const std::string& buildScript, GameLevel* gameLevel);
};

// Tall, holdable and upright; the base is the plain SpritePicture, as holdability is a matter of
// the row.
class HoldableSpritePicture_SampleSPic1 : public PictureTemplate<SpritePicture> {
public:
    static const PictureTemplateInfo INFO;
    explicit HoldableSpritePicture_SampleSPic1(std::string uniqueName = INFO.alias, GameLevel* gameLevel = nullptr, std::string nickName = {});
    static std::unique_ptr<BuildableGameObject> buildObject(const std::string& buildScript, GameLevel* gameLevel);
};

// The square holdable sprite, which is not kept upright.
class HoldableSpritePicture_SampleSPic2 : public PictureTemplate<SpritePicture> {
public:
    static const PictureTemplateInfo INFO;
    explicit HoldableSpritePicture_SampleSPic2(std::string uniqueName = INFO.alias, GameLevel* gameLevel = nullptr, std::string nickName = {});
    static std::unique_ptr<BuildableGameObject> buildObject(const std::string& buildScript, GameLevel* gameLevel);
};

// The wide holdable sprite, kept upright.
class HoldableSpritePicture_SampleSPic3 : public PictureTemplate<SpritePicture> {
public:
    static const PictureTemplateInfo INFO;
    explicit HoldableSpritePicture_SampleSPic3(std::string uniqueName = INFO.alias, GameLevel* gameLevel = nullptr, std::string nickName = {});
    static std::unique_ptr<BuildableGameObject> buildObject(const std::string& buildScript, GameLevel* gameLevel);
};

// A tall flat picture on the script-player base; its row is not holdable, so the setting's hold
// flag is cleared.
class PlanePictureScriptPlayer_SamplePPic1 : public PictureTemplate<PlanePictureScriptPlayer> {
public:
    static const PictureTemplateInfo INFO;
    explicit PlanePictureScriptPlayer_SamplePPic1(std::string uniqueName = INFO.alias, GameLevel* gameLevel = nullptr, std::string nickName = {});
    static std::unique_ptr<BuildableGameObject> buildObject(const std::string& buildScript, GameLevel* gameLevel);
};

// The square flat script player, with a texture of 256 by 256.
class PlanePictureScriptPlayer_SamplePPic2 : public PictureTemplate<PlanePictureScriptPlayer> {
public:
    static const PictureTemplateInfo INFO;
    explicit PlanePictureScriptPlayer_SamplePPic2(std::string uniqueName = INFO.alias, GameLevel* gameLevel = nullptr, std::string nickName = {});
    static std::unique_ptr<BuildableGameObject> buildObject(const std::string& buildScript, GameLevel* gameLevel);
};

// The wide flat script player, with a texture of 512 by 256.
class PlanePictureScriptPlayer_SamplePPic3 : public PictureTemplate<PlanePictureScriptPlayer> {
public:
    static const PictureTemplateInfo INFO;
    explicit PlanePictureScriptPlayer_SamplePPic3(std::string uniqueName = INFO.alias, GameLevel* gameLevel = nullptr, std::string nickName = {});
    static std::unique_ptr<BuildableGameObject> buildObject(const std::string& buildScript, GameLevel* gameLevel);
};

// A tall camera-facing script player that stays upright.
class SpritePictureScriptPlayer_SampleSPic1 : public PictureTemplate<SpritePictureScriptPlayer> {
public:
    static const PictureTemplateInfo INFO;
    explicit SpritePictureScriptPlayer_SampleSPic1(std::string uniqueName = INFO.alias, GameLevel* gameLevel = nullptr, std::string nickName = {});
    static std::unique_ptr<BuildableGameObject> buildObject(const std::string& buildScript, GameLevel* gameLevel);
};

// The square camera-facing script player, without the upright limit.
class SpritePictureScriptPlayer_SampleSPic2 : public PictureTemplate<SpritePictureScriptPlayer> {
public:
    static const PictureTemplateInfo INFO;
    explicit SpritePictureScriptPlayer_SampleSPic2(std::string uniqueName = INFO.alias, GameLevel* gameLevel = nullptr, std::string nickName = {});
    static std::unique_ptr<BuildableGameObject> buildObject(const std::string& buildScript, GameLevel* gameLevel);
};

// The wide camera-facing script player, upright, and last in template order.
class SpritePictureScriptPlayer_SampleSPic3 : public PictureTemplate<SpritePictureScriptPlayer> {
public:
    static const PictureTemplateInfo INFO;
    explicit SpritePictureScriptPlayer_SampleSPic3(std::string uniqueName = INFO.alias, GameLevel* gameLevel = nullptr, std::string nickName = {});
    static std::unique_ptr<BuildableGameObject> buildObject(const std::string& buildScript, GameLevel* gameLevel);
};

// The family as a whole: its aliases in the class table, and one of each for a level's registry.
class PictureTemplates {
public:
    // Written by hand and separate from the class list in the source file, so both change together
    // when a class is added.
    static constexpr std::size_t COUNT = 18;

    // Enters the eighteen classes in the build class table and their aliases in the AMF3 alias
    // table; safe to call again.
    static void registerClasses();
    // One template of each class, in template order, named after its class.
    static std::vector<std::unique_ptr<BuildableGameObject>> create(GameLevel* gameLevel);
};
