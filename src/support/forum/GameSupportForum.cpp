/*
 * Talks to the story server in three flows that can run side by side: listing stories, posting the
 * current one and fetching one into a new folder. Posting packs the lists and values, then adds
 * one picture per decode callback, uploads the package and ties it to its description with a
 * second request. Downloading parses the whole package in memory, writes lists and values, then
 * stores one picture per callback and registers the story last. Posting and downloading each keep
 * a busy flag and a generation number, raised at start and end, so that a late decode answer is
 * dropped.
 */
#include "support/forum/GameSupportForum.h"

#include "game/GameInfoManager.h"
#include "game/GameStoryManager.h"
#include "game/MainGame.h"
#include "platform/core/PlatformError.h"
#include "platform/files/PathSafety.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/imagedecode/AsyncImageDecoder.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpUrl.h"
#include "platform/settings/PlatformSettings.h"
#include "platform/stage/MainThreadQueue.h"
#include "platform/stage/Stage.h"
#include "support/core/GameSupport.h"
#include "support/file/GameSupportFile.h"
#include "support/file/ScopedStoryPath.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

using wk::amf::Value;
using Json = nlohmann::json;

namespace {

constexpr const char* kFailedUpload = "Failed to upload.\nTry again please.";
constexpr const char* kFailedPost = "Failed to post.\nTry again please.";
constexpr const char* kFailedDownload = "Failed to download.\nTry again please.";
// Also shown for a name that is unusable or already taken, for a reply over the size limit and for
// a package that cannot be read.
constexpr const char* kDisappeared = "Failed to download.\nMaybe the story has disappeared.";

// Present with a value other than false, 0, null or "".
bool isSet(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return false;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) return it->get<double>() != 0.0;
    if (it->is_string()) return !it->get_ref<const std::string&>().empty();
    // Objects and arrays count as set even when empty, so an error member holding {} still rejects
    // the reply.
    return true;
}

// The reply as a JSON object without a set error member, or none.
std::optional<Json> acceptedObject(const wk::HttpReply& reply) {
    // The last argument turns exceptions off: broken text gives a discarded value, tested below,
    // instead of a throw out of the network callback.
    Json j = Json::parse(reply.body.begin(), reply.body.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || isSet(j, "error")) return std::nullopt;
    return j;
}

// The result points into object, so it must not outlive the JSON it was read from. Null stands for
// a missing member and for one of another type.
const std::string* textMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return nullptr;
    return &it->get_ref<const std::string&>();
}

// The port is part of the key, so two services on one host stay apart: host "one" with port 443
// gives "one:443".
std::string hostKey(const std::string& host, int port) { return host + ":" + std::to_string(port); }

// Spaces go wherever they stand in an item, and empty items are left out: "one, two:8080,," gives
// "one" and "two:8080".
std::vector<std::string> splitHosts(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        item.erase(std::remove(item.begin(), item.end(), ' '), item.end());
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

// A list of story file names, or none when it is anything else.
std::optional<std::vector<std::string>> readPathList(wk::Bytes& content) {
    const Value v = content.readAmf();
    const wk::amf::Array* list = v.asArray();
    // Named members beside the dense part mean that this is not a plain list, so it is refused.
    if (!list || !list->associative.empty()) return std::nullopt;
    std::vector<std::string> paths;
    for (const Value& item : list->dense) {
        const wk::amf::Text* text = item.asString();
        // These names become file names in the new folder. One bad name refuses the whole list;
        // skipping it would also shift every later name against its value or picture.
        if (!text || !GameSupportForum::isStoryFileName(*text)) return std::nullopt;
        paths.push_back(*text);
    }
    return paths;
}

// Builds the form readPathList accepts: dense strings and no named members.
Value pathListValue(const std::vector<std::string>& paths) {
    std::vector<Value> items(paths.begin(), paths.end());
    return Value::array(std::move(items));
}

}  // namespace

GameSupportForum::GameSupportForum(GameSupport* gameSupport, wk::MainThreadQueue* queue)
    : gameSupport_(gameSupport), queue_(queue) {
    const wk::PlatformSettings& settings = wk::PlatformSettings::instance();
    timeouts_ = wk::HttpTimeouts::fromSettings(settings);
    downloadHosts_ = splitHosts(settings.getString("forumdownloadhosts"));
    decoder_ = [this](std::vector<std::uint8_t> bytes, std::string name, DecodeDone done) {
        // Made for the first picture and then kept, because without a queue of its own the forum
        // has to reach the game's stage to get one. The call is spelled this->queue() since a bare
        // queue would name the constructor's parameter.
        if (!imageDecoder_) imageDecoder_ = std::make_unique<wk::AsyncImageDecoder>(this->queue());
        imageDecoder_->decode(
            std::move(bytes),
            [done = std::move(done)](wk::ImageDecodeService::Ticket, std::unique_ptr<wk::Image> image,
                                     const std::string& error) { done(std::move(image), error); },
            std::move(name));
    };
}

// Runs before the members are destroyed. A queued task or decode answer that arrives meanwhile
// sees false, and one that arrives later finds its weak pointer expired, so neither touches this
// object.
GameSupportForum::~GameSupportForum() { *alive_ = false; }

// Looked up anew for each result, so a result goes to the screen that exists when it arrives. It
// can be null; callers test for that, and the flow then ends without telling anyone.
GameStoryManager* GameSupportForum::screen() const {
    if (storyManager_) return storyManager_;
    MainGame* game = gameSupport_ ? gameSupport_->game() : nullptr;
    return game ? game->gameStoryManager() : nullptr;
}

// With a null queue_, gameSupport_ and its game must exist, as both are dereferenced here.
wk::MainThreadQueue& GameSupportForum::queue() const {
    return queue_ ? *queue_ : gameSupport_->game()->stage().mainQueue();
}

std::unique_ptr<wk::HttpClient> GameSupportForum::makeClient() const {
    return std::make_unique<wk::HttpClient>(queue(), timeouts_);
}

// Lets a request report a refusal after it has returned instead of inside the caller's own call.
// The task is dropped if this object has gone by then; whether its flow is still the current one
// is for the task to check.
void GameSupportForum::later(std::function<void()> task) {
    std::weak_ptr<bool> alive = alive_;
    queue().post([alive, task = std::move(task)] {
        if (auto a = alive.lock(); a && *a) task();
    });
}

std::string GameSupportForum::info(const char* key) const {
    const auto& table = gameSupport_->game()->applicationInfo();
    const auto it = table.find(key);
    return it == table.end() ? std::string() : it->second;
}

// Cuts at the first dot, which takes the fraction and the zone letter away, then turns the first T
// into a space. Text with a dot but no T is only cut.
std::string GameSupportForum::createdAtText(const std::string& serverTime) {
    const auto dot = serverTime.find('.');
    if (dot == std::string::npos) return {};
    std::string text = serverTime.substr(0, dot);
    if (const auto t = text.find('T'); t != std::string::npos) text[t] = ' ';
    return text;
}

// One rule for three uses: names in the server's list, the folder name of a download and the file
// names inside a package. Loosening it for one loosens it for all three.
bool GameSupportForum::isStoryFileName(const std::string& name) {
    return wk::isPlainFileName(name) && !GameSupportFile::isRegistryName(name);
}

// ---- Query ------------------------------------------------------------------------------------

void GameSupportForum::requestQueryStory() {
    // The client pointer is the busy flag, the same one queryInFlight reads; a second request
    // during a query is ignored.
    if (queryStoryURLLoader_) return;
    wk::HttpRequest request;
    request.url = info("parseapiurlqueryqorstory");
    request.method = wk::HttpMethod::Post;
    request.contentType = "application/json";
    gameSupport_->assembleParseHeaderKey(request);
    request.setBody("{}");
    request.maxReplyBytes = kMaxTextReplyBytes;
    queryStoryURLLoader_ = makeClient();
    queryStoryURLLoader_->completed.connect([this](const wk::HttpReply& r) { onQueryReply(r); });
    // A failed query ends without a call to the screen. The client is still running this handler,
    // so it goes to dropLater instead of being destroyed on the spot.
    auto quiet = [this](const wk::HttpError&) { wk::HttpClient::dropLater(queryStoryURLLoader_); };
    queryStoryURLLoader_->ioError.connect(quiet);
    queryStoryURLLoader_->securityError.connect(quiet);
    queryStoryURLLoader_->send(std::move(request));
}

void GameSupportForum::onQueryReply(const wk::HttpReply& reply) {
    // Not a plain reset: the client is still on the call stack, and reply is read below.
    wk::HttpClient::dropLater(queryStoryURLLoader_);
    const auto j = acceptedObject(reply);
    if (!j) return;
    std::vector<PostedStory> stories;
    // A reply without a result member still reaches the screen, as an empty list. A result that is
    // not an array leaves the screen as it was.
    if (const auto result = j->find("result"); result != j->end()) {
        if (!result->is_array()) return;
        for (const Json& element : *result) {
            if (!element.is_object()) continue;
            const std::string* createdAt = textMember(element, "createdAt");
            const std::string* description = textMember(element, "storydescription");
            const auto content = element.find("storycontent");
            // A malformed entry is skipped alone, and the rest of the list stands.
            if (!createdAt || !description || content == element.end() || !content->is_object()) continue;
            const std::string* name = textMember(*content, "name");
            const std::string* url = textMember(*content, "url");
            // The same name test as in requestDownloadStory, so an entry whose name would be
            // refused there is not listed.
            if (!name || !url || !isStoryFileName(*name)) continue;
            // The values follow the member order of PostedStory; as all four are strings, a swap
            // would compile. A time without a dot keeps its entry, with an empty createdAt.
            stories.push_back(PostedStory{createdAtText(*createdAt), *name, *url, *description});
        }
    }
    if (GameStoryManager* s = screen()) s->setStory_a(std::move(stories));
}

// ---- Posting ----------------------------------------------------------------------------------

void GameSupportForum::requestPostStory(const std::string& storyDescription) {
    // A post under way is left alone and the new call is dropped without an answer to the screen.
    if (posting_) return;
    posting_ = true;
    ++postGeneration_;
    uploadStoryContent_ = wk::Bytes();
    // readPackage sets the same byte order; the two must agree.
    uploadStoryContent_.setEndian(wk::Endian::Big);
    uploadStoryDescription_ = storyDescription;
    // packNextPicture raises the index before it uses it, so -1 makes picture 0 the first.
    uploadStoryPictureLoadedIndex_ = -1;

    GameSupportFile* store = gameSupport_->gameSupportFile();
    const std::string scorePath = GameInfoManager::getScorePath();
    try {
        const std::vector<std::string> amfPaths = store->loadAmfPath_a();
        // The order of writes is the package format, and readPackage reads it back in the same
        // order: value paths, picture paths, one value per value path, then a length and the bytes
        // of each picture. Two values and one picture give two lists, two values, one length and
        // one run of bytes.
        uploadStoryContent_.writeAmf(pathListValue(amfPaths));
        uploadStoryPicturePath_a_ = store->loadPicturePath_a();
        uploadStoryContent_.writeAmf(pathListValue(uploadStoryPicturePath_a_));
        for (const std::string& path : amfPaths) {
            // What is stored under the score path is not posted. A 0 takes its place, which keeps
            // values and paths in step and is what the downloaded story gets saved there.
            if (path == scorePath) {
                uploadStoryContent_.writeAmf(Value(std::int32_t{0}));
                continue;
            }
            const std::optional<Value> object = gameSupport_->loadObject(path);
            // An object that could not be had is written as null, since leaving it out would shift
            // every later value by one path.
            uploadStoryContent_.writeAmf(object ? *object : Value::null());
        }
    } catch (const wk::PlatformError& e) {
        // Each way out of packing calls readPostStory first and reports the outcome afterwards,
        // here as in the picture steps and in finishPacking.
        if (GameStoryManager* s = screen()) s->readPostStory();
        failPost(std::string("Failed to package.\n") + e.what());
        return;
    }
    packNextPicture();
}

// One round of a loop that runs through callbacks: it moves to the next picture and starts its
// decode, and onPictureDecoded calls it again. One picture is decoded at a time, so the bytes land
// in list order. The decoder must not answer inside the call, or the stack would grow with each
// picture. An empty list goes straight to finishPacking.
void GameSupportForum::packNextPicture() {
    ++uploadStoryPictureLoadedIndex_;
    if (uploadStoryPictureLoadedIndex_ >= static_cast<int>(uploadStoryPicturePath_a_.size())) {
        finishPacking();
        return;
    }
    const std::string& path = uploadStoryPicturePath_a_[static_cast<std::size_t>(uploadStoryPictureLoadedIndex_)];
    wk::Bytes bytes;
    try {
        gameSupport_->loadObject(path, bytes);
    } catch (const wk::PlatformError&) {
        if (GameStoryManager* s = screen()) s->readPostStory();
        failPost("Failed to package.\nCheck Image: " + path + " please.");
        return;
    }
    // The number guards against a post that is over, the weak pointer against this object being
    // gone; the callback needs both.
    const std::uint64_t generation = postGeneration_;
    std::weak_ptr<bool> alive = alive_;
    decoder_(bytes.vector(), path, [this, alive, generation](std::unique_ptr<wk::Image> image, const std::string& error) {
        if (auto a = alive.lock(); a && *a) onPictureDecoded(generation, std::move(image), error);
    });
}

void GameSupportForum::onPictureDecoded(std::uint64_t generation, std::unique_ptr<wk::Image> image,
                                        const std::string& error) {
    // Post 1 starts with generation 1, its failure makes it 2 and the next post makes it 3. A late
    // answer carrying 1 is dropped here although posting_ is true again. Past this test the index
    // belongs to the answered picture.
    if (!posting_ || generation != postGeneration_) return;
    const std::string& path = uploadStoryPicturePath_a_[static_cast<std::size_t>(uploadStoryPictureLoadedIndex_)];
    std::vector<std::uint8_t> encoded;
    if (image) {
        try {
            // Pictures travel as JPEG XR whatever form they were stored in, with a quantization
            // chosen by width. A failed encode clears the image, so it is reported in the same way
            // as a failed decode.
            encoded = wk::ImageCodec::encodeJpegXr(*image, wk::ImageCodec::jpegXrQuantizationForWidth(image->width()));
        } catch (const wk::PlatformError&) {
            image.reset();
        }
    }
    if (!image) {
        if (GameStoryManager* s = screen()) s->readPostStory();
        // path refers into the list that failPost clears; the text is complete before that call
        // begins.
        failPost("Failed to package.\nCheck Image: " + path + " please.");
        return;
    }
    // The decoded pixels are let go before the next picture is started, so large pictures do not
    // pile up.
    image.reset();
    // Written as an AMF integer because readPackage refuses a length of another type. The bytes
    // follow directly.
    uploadStoryContent_.writeAmf(Value(static_cast<std::int32_t>(encoded.size())));
    uploadStoryContent_.writeBytes(encoded.data(), encoded.size());
    packNextPicture();
}

void GameSupportForum::finishPacking() {
    if (GameStoryManager* s = screen()) s->readPostStory();
    uploadStoryContent_.lzmaCompress();
    // The limit applies to the compressed size, and reaching it is already too much: 10485759
    // bytes pass, 10485760 do not.
    if (uploadStoryContent_.size() >= kMaxPackageBytes) {
        failPost("This story is too large(>10M) to upload.\nDrop some contents please.");
        return;
    }
    wk::HttpRequest request;
    request.url = info("parseapiurluploadqorstory") + "qor";
    request.method = wk::HttpMethod::Post;
    request.contentType = "application/octet-stream";
    gameSupport_->assembleParseHeaderKey(request);
    // Moved so that a package of nearly 10 MB is not held twice during the upload. The member is
    // then replaced, since a moved-from buffer has no dependable content.
    request.body = std::move(uploadStoryContent_.vector());
    uploadStoryContent_ = wk::Bytes();
    request.maxReplyBytes = kMaxTextReplyBytes;
    uploadStoryURLLoader_ = makeClient();
    uploadStoryURLLoader_->completed.connect([this](const wk::HttpReply& r) { onUploadReply(r); });
    auto failed = [this](const wk::HttpError&) { failPost(kFailedUpload); };
    uploadStoryURLLoader_->ioError.connect(failed);
    uploadStoryURLLoader_->securityError.connect(failed);
    uploadStoryURLLoader_->progress.connect([this](const wk::HttpProgress& p) {
        if (GameStoryManager* s = screen()) s->progressPostStory(p.uploadPercent());
    });
    uploadStoryURLLoader_->send(std::move(request));
}

// The shared end of a post that fails at whatever stage. It can be called from a handler of either
// client, hence dropLater for both. Everything is reset before the screen is told, so
// failPostStory finds no post in flight and can start a new one.
void GameSupportForum::failPost(const std::string& text) {
    wk::HttpClient::dropLater(uploadStoryURLLoader_);
    wk::HttpClient::dropLater(associateStoryURLLoader_);
    uploadStoryContent_ = wk::Bytes();
    uploadStoryPicturePath_a_.clear();
    posting_ = false;
    ++postGeneration_;
    if (GameStoryManager* s = screen()) s->failPostStory(text);
}

void GameSupportForum::onUploadReply(const wk::HttpReply& reply) {
    wk::HttpClient::dropLater(uploadStoryURLLoader_);
    const auto j = acceptedObject(reply);
    const std::string* name = j ? textMember(*j, "name") : nullptr;
    // This is the name the server gave the uploaded package. It is sent back in the next request
    // to tie the file to the description, and a reply without a usable one counts as a failed
    // upload.
    if (!name || !wk::isPlainFileName(*name)) {
        failPost(kFailedUpload);
        return;
    }
    // The JSON library turns braced pairs that begin with a string into objects, so storycontent
    // becomes an object with name and __type. The description was kept since requestPostStory
    // because the upload does not carry it.
    const Json body = {{"storydescription", uploadStoryDescription_},
                       {"storycontent", {{"name", *name}, {"__type", "File"}}}};
    wk::HttpRequest request;
    request.url = info("parseapiurlassociateqorstory");
    request.method = wk::HttpMethod::Post;
    request.contentType = "application/json";
    gameSupport_->assembleParseHeaderKey(request);
    request.setBody(body.dump());
    request.maxReplyBytes = kMaxTextReplyBytes;
    associateStoryURLLoader_ = makeClient();
    associateStoryURLLoader_->completed.connect([this](const wk::HttpReply& r) { onAssociateReply(r); });
    auto failed = [this](const wk::HttpError&) { failPost(kFailedPost); };
    associateStoryURLLoader_->ioError.connect(failed);
    associateStoryURLLoader_->securityError.connect(failed);
    associateStoryURLLoader_->send(std::move(request));
}

void GameSupportForum::onAssociateReply(const wk::HttpReply& reply) {
    wk::HttpClient::dropLater(associateStoryURLLoader_);
    // An object without a set error member is enough; nothing else in the reply is looked at.
    if (!acceptedObject(reply)) {
        failPost(kFailedPost);
        return;
    }
    // The flag falls before the screen hears of the success, so the next post can start from
    // inside that call. The package buffer was already emptied in finishPacking.
    posting_ = false;
    ++postGeneration_;
    uploadStoryPicturePath_a_.clear();
    if (GameStoryManager* s = screen()) s->successPostStory("Success Posted");
}

// ---- Downloading ------------------------------------------------------------------------------

bool GameSupportForum::isForumDownloadUrl(const std::string& url) const {
    const auto u = wk::HttpUrl::parse(url);
    if (!u) return false;
    // Plain http is accepted for a loopback host only, and such a host must still pass the host
    // tests below.
    if (u->scheme != "https" && !u->isLoopback()) return false;
    const std::string key = hostKey(u->host, u->effectivePort());
    // The forum's own hosts are taken from its three API addresses and compared together with the
    // port.
    for (const char* k : {"parseapiurlqueryqorstory", "parseapiurluploadqorstory", "parseapiurlassociateqorstory"}) {
        if (const auto forum = wk::HttpUrl::parse(info(k)); forum && hostKey(forum->host, forum->effectivePort()) == key)
            return true;
    }
    // An entry "one" allows that host on whatever port, while "one:8443" allows that port alone.
    // Text is compared whole, so a subdomain needs an entry of its own.
    return std::any_of(downloadHosts_.begin(), downloadHosts_.end(),
                       [&](const std::string& h) { return h == u->host || h == key; });
}

void GameSupportForum::requestDownloadStory(const std::string& url, const std::string& name, const std::string& desc,
                                            const std::string& createdAt) {
    if (downloading_) return;
    downloading_ = true;
    ++downloadGeneration_;
    downloadStoryPath_ = name;
    downloadStoryDesc_ = desc;
    downloadStoryCreatedAt_ = createdAt;
    downloadPackage_ = DownloadPackage();
    downloadStoryPictureLoadIndex_ = -1;
    GameSupportFile* store = gameSupport_->gameSupportFile();
    // The new story gets a folder of its own: a name that could mean another file, or a
    // folder that is there already, is never written.
    if (!isStoryFileName(name) || store->storyNameTaken(name)) {
        later([this, g = downloadGeneration_] {
            // The folder must not be removed here: if the name was taken, it belongs to a story
            // the player already has.
            if (g == downloadGeneration_) failDownload(kDisappeared, false);
        });
        return;
    }
    if (!isForumDownloadUrl(url)) {
        later([this, g = downloadGeneration_] {
            if (g == downloadGeneration_) failDownload(kFailedDownload, false);
        });
        return;
    }
    wk::HttpRequest request;
    // This request does not pass through assembleParseHeaderKey as the others do, so what that
    // adds is not sent to a download host that may lie outside the forum.
    request.url = url;
    request.method = wk::HttpMethod::Get;
    request.contentType = "application/octet-stream";
    request.maxReplyBytes = kMaxPackageBytes;
    downloadStoryURLLoader_ = makeClient();
    downloadStoryURLLoader_->completed.connect([this](const wk::HttpReply& r) { onDownloadReply(r); });
    downloadStoryURLLoader_->ioError.connect([this](const wk::HttpError& e) {
        // finishPacking posts nothing of this size, so an oversized reply is treated as something
        // other than a story and gets the same text as a missing one.
        failDownload(e.kind == wk::HttpError::Kind::TooLarge ? kDisappeared : kFailedDownload, false);
    });
    downloadStoryURLLoader_->securityError.connect([this](const wk::HttpError&) { failDownload(kFailedDownload, false); });
    downloadStoryURLLoader_->progress.connect([this](const wk::HttpProgress& p) {
        if (GameStoryManager* s = screen()) s->progressDownloadStory(p.downloadPercent());
    });
    downloadStoryURLLoader_->send(std::move(request));
}

// Nothing is written to disk here. Each deviation from the format gives none, so the caller holds
// either a complete package or nothing.
std::optional<GameSupportForum::DownloadPackage> GameSupportForum::readPackage(wk::Bytes& content) {
    DownloadPackage package;
    try {
        content.lzmaDecompress();
        content.setEndian(wk::Endian::Big);
        auto amfPaths = readPathList(content);
        if (!amfPaths) return std::nullopt;
        auto picturePaths = readPathList(content);
        if (!picturePaths) return std::nullopt;
        package.amfPaths = std::move(*amfPaths);
        package.picturePaths = std::move(*picturePaths);
        // The package has no separate counts; the lists supply them. One value is read per path,
        // which lets storeLists use a single index for both.
        for (std::size_t i = 0; i < package.amfPaths.size(); ++i) package.values.push_back(content.readAmf());
        for (std::size_t i = 0; i < package.picturePaths.size(); ++i) {
            const Value length = content.readAmf();
            std::int32_t n = 0;
            // The sign is tested before the cast, as a negative n would turn into a huge size. A
            // length of 500 with 200 bytes left is refused before the read.
            if (length.type() != wk::amf::Type::Integer || !length.asInt(n) || n < 0 ||
                static_cast<std::size_t>(n) > content.remaining())
                return std::nullopt;
            wk::Bytes picture = content.readBytes(static_cast<std::size_t>(n));
            package.pictures.push_back(std::move(picture.vector()));
        }
    } catch (const wk::PlatformError&) {
        return std::nullopt;
    }
    // Bytes left over mean that the lists and the content disagree, so the package is refused
    // although each part could be read.
    if (content.remaining() != 0) return std::nullopt;
    return package;
}

void GameSupportForum::onDownloadReply(const wk::HttpReply& reply) {
    wk::HttpClient::dropLater(downloadStoryURLLoader_);
    downloadStoryContent_ = wk::Bytes(reply.body);
    downloadStoryContent_.setEndian(wk::Endian::Big);
    auto package = readPackage(downloadStoryContent_);
    downloadStoryContent_ = wk::Bytes();
    if (!package) {
        // Nothing has been written yet, so there is no folder to remove.
        failDownload(kDisappeared, false);
        return;
    }
    downloadPackage_ = std::move(*package);
    if (!storeLists(downloadPackage_)) {
        // From here on the folder may hold files. The name was not taken when the download began,
        // so what is removed is this download's own.
        failDownload(kFailedDownload, true);
        return;
    }
    storeNextPicture();
}

bool GameSupportForum::storeLists(const DownloadPackage& package) {
    GameSupportFile* store = gameSupport_->gameSupportFile();
    // Points the store at the new story's folder until the function returns, early returns
    // included.
    ScopedStoryPath into(*store, downloadStoryPath_);
    // The two lists use registry names, which readPathList does not let a package use for its own
    // files, so the values saved below cannot overwrite them.
    if (!store->saveObject(pathListValue(package.amfPaths), GameSupportFile::getAmfPathRegPath())) return false;
    if (!store->saveObject(pathListValue(package.picturePaths), GameSupportFile::getPicturePathRegPath())) return false;
    for (std::size_t i = 0; i < package.amfPaths.size(); ++i) {
        if (!store->saveObject(package.values[i], package.amfPaths[i])) return false;
    }
    return true;
}

void GameSupportForum::storeNextPicture() {
    ++downloadStoryPictureLoadIndex_;
    const auto index = static_cast<std::size_t>(downloadStoryPictureLoadIndex_);
    if (index >= downloadPackage_.picturePaths.size()) {
        endDownload();
        return;
    }
    const std::uint64_t generation = downloadGeneration_;
    std::weak_ptr<bool> alive = alive_;
    // Each index is visited once, so the bytes can be moved out. The path list stays whole,
    // because the answer looks its name up there.
    decoder_(std::move(downloadPackage_.pictures[index]), downloadPackage_.picturePaths[index],
             [this, alive, generation](std::unique_ptr<wk::Image> image, const std::string& error) {
                 if (auto a = alive.lock(); a && *a) onDownloadPictureDecoded(generation, std::move(image), error);
             });
}

void GameSupportForum::onDownloadPictureDecoded(std::uint64_t generation, std::unique_ptr<wk::Image> image,
                                                const std::string& error) {
    // The same test as for posting; it also keeps the index below within the current package.
    if (!downloading_ || generation != downloadGeneration_) return;
    const std::string& path = downloadPackage_.picturePaths[static_cast<std::size_t>(downloadStoryPictureLoadIndex_)];
    if (!image) {
        failDownload("Failed to repackage.\nCheck Image: " + path + " please.", true);
        return;
    }
    // Saved as PNG under the listed name, so the local story does not keep the JPEG XR form used
    // for the transfer.
    wk::Bytes png(wk::ImageCodec::encodePng(*image));
    image.reset();
    GameSupportFile* store = gameSupport_->gameSupportFile();
    bool written = false;
    {
        // The block ends the redirection before the folder may be removed and before the wait for
        // the next picture.
        ScopedStoryPath into(*store, downloadStoryPath_);
        written = store->saveObject(png, path);
    }
    if (!written) {
        failDownload(kFailedDownload, true);
        return;
    }
    storeNextPicture();
}

void GameSupportForum::endDownload() {
    // Registered only once every file is in place, so a listed story is always whole.
    gameSupport_->registerStory(downloadStoryPath_, downloadStoryDesc_, downloadStoryCreatedAt_);
    // The strings are cleared only after registerStory has used them, and the flag falls before
    // the screen is told, so another download can start from inside that call.
    downloading_ = false;
    ++downloadGeneration_;
    downloadPackage_ = DownloadPackage();
    downloadStoryPath_.clear();
    downloadStoryDesc_.clear();
    downloadStoryCreatedAt_.clear();
    if (GameStoryManager* s = screen()) s->successDownloadStory("Success Downloaded");
}

void GameSupportForum::failDownload(const std::string& text, bool removeFolder) {
    wk::HttpClient::dropLater(downloadStoryURLLoader_);
    // Must come before the path is cleared below, as the path names the folder.
    if (removeFolder) gameSupport_->gameSupportFile()->removeStoryFolder(downloadStoryPath_);
    downloading_ = false;
    ++downloadGeneration_;
    downloadPackage_ = DownloadPackage();
    downloadStoryContent_ = wk::Bytes();
    downloadStoryPath_.clear();
    downloadStoryDesc_.clear();
    downloadStoryCreatedAt_.clear();
    if (GameStoryManager* s = screen()) s->failDownloadStory(text);
}
