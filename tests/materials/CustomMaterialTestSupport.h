#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "materials/CustomMaterialHost.h"
#include "materials/CustomMaterialManager.h"
#include "materials/CustomSetting.h"
#include "obj/base/IUserCustomMatOwner.h"
#include "platform/image/Image.h"
#include "platform/scene/Texture.h"
#include "platform/stage/Stage.h"

// An owner that records the tool's calls.
class FakeMatOwner : public IUserCustomMatOwner {
public:
    // The texture wraps a fresh image of w by h pixels filled with one colour, which image() hands
    // back so that a test can inspect or change the pixels.
    FakeMatOwner(std::string name, int w, int h, std::uint32_t fill = 0xFF808080u)
        : name_(std::move(name)),
          texture_(wk::Texture::fromBitmap(std::make_shared<wk::Image>(w, h, true, fill), true)) {}

    const std::string& uniqueName() const override { return name_; }
    GameLevel* gameLevel() const override { return nullptr; }
    void actOnBirth() override {}
    void actOnDeath() override {}
    void actOnTimeTick() override {}

    void notifyCustomMatLayout() override { calls.push_back("layout"); }
    void notifyCustomMatTextureValidate() override { calls.push_back("texture"); }
    void notifyCustomMatSettingValidate(const std::optional<std::string>& type) override {
        // A missing type is logged as "setting(null)", the same text a type spelled "null" would
        // give.
        calls.push_back("setting(" + type.value_or("null") + ")");
    }
    void notifyCustomMatCompleted(bool bCancel) override {
        calls.push_back(bCancel ? "completed(true)" : "completed(false)");
    }
    void notifyCustomMatStart() override { calls.push_back("start"); }
    std::shared_ptr<wk::Texture> getCustomMatTexture() override {
        calls.push_back("getTexture");
        return texture_;
    }
    CustomSetting* getCustomMatSetting() override {
        calls.push_back("getSetting");
        return &setting;
    }

    wk::Image& image() { return *texture_->image(); }

    CustomSetting setting;
    std::vector<std::string> calls;

private:
    std::string name_;
    std::shared_ptr<wk::Texture> texture_;
};

// The level as the tool sees it, with an injected clock.
class FakeMatHost : public CustomMaterialHost {
public:
    IUserCustomMatOwner* findCustomMatOwner(const std::string& name) override {
        // The map holds plain pointers, so the test must keep each owner alive while its name is
        // listed. An unknown name gives null.
        const auto it = owners.find(name);
        return it == owners.end() ? nullptr : it->second;
    }
    void requestLevelBlock() override { requests.push_back("block"); }
    void requestLevelUnblock() override { requests.push_back("unblock"); }
    void requestStopPadInput() override { requests.push_back("stopPad"); }
    void requestStartPadInput() override { requests.push_back("startPad"); }
    void requestLocalImage() override { requests.push_back("localImage"); }
    void showScreen(CustomMaterialUI& ui) override {
        requests.push_back("show");
        if (stage) stage->root().addChild(ui);
    }
    void hideScreen(CustomMaterialUI& ui) override {
        requests.push_back("hide");
        // A screen shown without a stage has no parent, so hiding it is only recorded.
        if (ui.parent()) ui.parent()->removeChild(ui);
    }
    double nowMs() override { return now; }

    std::map<std::string, IUserCustomMatOwner*> owners;
    std::vector<std::string> requests;
    // Time stands still until a test changes this value.
    double now = 1000.0;
    // When set, the screen is shown on it.
    wk::Stage* stage = nullptr;
};
