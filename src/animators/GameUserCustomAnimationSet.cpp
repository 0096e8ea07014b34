/*
 * Keeps custom clips both as nodes of the animation set and in customAnim_v_, and the editing
 * methods change the two together. Loading reads the clip file, settles which stored names may
 * stay, renames the other clips, adds the clips to both places and reports problems in one
 * message. Saving writes the list in its current order. The path and the new names come from
 * virtual methods that throw here, so a set that loads or saves must override them.
 */
#include "animators/GameUserCustomAnimationSet.h"

#include "animators/CustomAnimAliases.h"
#include "animators/CustomAnimFile.h"
#include "game/GameInfoManager.h"
#include "game/MainGame.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/core/PlatformError.h"
#include "platform/text/Html.h"
#include "support/core/GameSupport.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

// Quotes and separates the names for a message: a and b give "a", "b".
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "\"" : ", \"") + n + "\"";
    return out;
}

}  // namespace

bool GameUserCustomAnimationSet::isSafeCustomName(const std::string& name) {
    // rfind with position 0 matches only at the start, so "my_anim_1" passes while "anim_1" does
    // not.
    if (name.empty() || name.rfind(SYSTEM_PREFIX, 0) == 0) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

bool GameUserCustomAnimationSet::addCustomAnimation(std::shared_ptr<wk::SkeletonClipNode> clip) {
    // addNode comes last, so a clip refused by an earlier test never reaches the set, and one the
    // set refuses never reaches the list.
    if (!clip || clip->name().rfind(SYSTEM_PREFIX, 0) == 0 || !addNode(clip)) return false;
    customAnim_v_.insert(customAnim_v_.begin(), std::move(clip));
    return true;
}

void GameUserCustomAnimationSet::removeCustomAnimation(const std::string& name) {
    auto it = std::find_if(customAnim_v_.begin(), customAnim_v_.end(), [&](const auto& c) { return c->name() == name; });
    if (it == customAnim_v_.end()) return;
    customAnim_v_.erase(it);
    removeNode(name);
}

void GameUserCustomAnimationSet::removeAllCustomAnimation() {
    // The nodes go first, while the list still holds the names to remove.
    for (const auto& clip : customAnim_v_) removeNode(clip->name());
    customAnim_v_.clear();
}

bool GameUserCustomAnimationSet::renameCustomAnimation(const std::string& oldName, const std::string& newName) {
    // Only the prefix is checked here, not the full isSafeCustomName rule; the set's renameNode
    // decides the rest.
    if (!bHasCustomAnimName(oldName) || newName.rfind(SYSTEM_PREFIX, 0) == 0) return false;
    return renameNode(oldName, newName);
}

void GameUserCustomAnimationSet::removeSystemAnimation(const std::string& name) {
    // A custom clip is left alone, since removing only its node would leave it in customAnim_v_.
    if (!bHasCustomAnimName(name)) removeNode(name);
}

bool GameUserCustomAnimationSet::bHasCustomAnimName(const std::string& name) const {
    return std::any_of(customAnim_v_.begin(), customAnim_v_.end(), [&](const auto& c) { return c->name() == name; });
}

void GameUserCustomAnimationSet::mirorSkeletonPose(wk::SkeletonPose&) const {
    throw wk::PlatformError("GameUserCustomAnimationSet.mirorSkeletonPose");
}

std::string GameUserCustomAnimationSet::customAnimSetPath() const {
    throw wk::PlatformError("GameUserCustomAnimationSet.customAnimSetPath");
}

std::string GameUserCustomAnimationSet::generateCustomAnimName() {
    throw wk::PlatformError("GameUserCustomAnimationSet.generateCustomAnimName");
}

void GameUserCustomAnimationSet::report(GameSupport* support, const std::string& message) const {
    std::fprintf(stderr, "%s\n", message.c_str());
    MainGame* game = support ? support->game() : nullptr;
    // The message carries names taken from the file, so markup characters in them are escaped
    // before they reach the dialog. The error stream gets the plain text.
    if (game && game->gameInfoManager()) game->gameInfoManager()->setRenderDialog(wk::escapeHtml(message));
}

bool GameUserCustomAnimationSet::loadCustomAnim_v(GameSupport* support) {
    if (!support) return false;
    registerCustomAnimAliases();
    // Called outside the try block, so the exception of a set that does not override the path goes
    // to the caller.
    const std::string path = customAnimSetPath();
    std::optional<wk::amf::Value> value;
    std::string problem;
    bool bRead = true;
    try {
        value = support->loadObject(path);
    } catch (const wk::PlatformError& error) {
        problem = std::string("cannot be read (") + error.what() + ")";
        bRead = false;
    }
    CustomAnimFile::Read read;
    // If the read gives no value and does not throw, there are no clips and no problem, and the
    // load returns true.
    if (value) {
        read = CustomAnimFile::fromValue(*value, customAnimJointCount());
        if (!read.bList) problem = "holds no clip list";
        if (!read.skipped.empty()) problem = "has clips that cannot be played: " + joined(read.skipped);
    }
    // Names that may stay are settled first, so a stored generated name is never handed to an
    // earlier clip.
    std::set<std::string, std::less<>> kept;
    std::vector<bool> bKeep(read.clips.size(), false);
    for (std::size_t i = 0; i < read.clips.size(); ++i) {
        const std::string& name = read.clips[i]->name();
        // The insert runs last, so only a name that passed the other tests is reserved. Stored
        // names "walk", "my walk", "walk" keep the first; the second has a space and the third is
        // a duplicate, so both get generated names.
        bKeep[i] = isSafeCustomName(name) && !hasNode(name) && kept.insert(name).second;
    }
    std::vector<std::string> renamed;
    for (std::size_t i = 0; i < read.clips.size(); ++i) {
        auto& clip = read.clips[i];
        if (!bKeep[i]) {
            const std::string old = clip->name();
            // The loop below repeats until a name is free, so generateCustomAnimName must not keep
            // returning a name already in use.
            std::string name = generateCustomAnimName();
            while (bHasCustomAnimName(name) || hasNode(name) || kept.count(name)) name = generateCustomAnimName();
            clip->setName(name);
            kept.insert(name);
            renamed.push_back("\"" + old + "\" as \"" + name + "\"");
        }
        addNode(clip);
        // Appended, unlike addCustomAnimation, so a list saved newest first comes back in the same
        // order.
        customAnim_v_.push_back(clip);
    }
    if (problem.empty() && renamed.empty()) return true;

    std::string message = path;
    if (!problem.empty()) {
        // A file none of whose clips loaded goes aside; one with good clips keeps them in place
        // until the next save, its bytes copied aside.
        const std::optional<std::string> kept = support->keepAsBad(path, read.clips.empty());
        message += " " + problem + (kept ? "; it is kept as " + *kept : std::string());
    }
    if (!renamed.empty()) {
        std::string list;
        for (const std::string& r : renamed) list += (list.empty() ? "" : ", ") + r;
        message += (problem.empty() ? ": " : "; ") + std::string("clips renamed: ") + list;
    }
    message += problem.empty() ? "." : "; the level goes on with the clips that loaded.";
    report(support, message);
    // False here means that the read threw; a file with no clip list, or with skipped clips, still
    // gives true.
    return bRead;
}

bool GameUserCustomAnimationSet::saveCustomAnim_v(GameSupport* support) {
    if (!support) return false;
    registerCustomAnimAliases();
    return support->saveObject(CustomAnimFile::toValue(customAnim_v_), customAnimSetPath());
}
