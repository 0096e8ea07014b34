#pragma once

#include <string>

class GameSupport;

// The story forum client: query, post and download stories.
class GameSupportForum {
public:
    explicit GameSupportForum(GameSupport* gameSupport) : gameSupport_(gameSupport) {}
    virtual ~GameSupportForum() = default;

    GameSupportForum(const GameSupportForum&) = delete;
    GameSupportForum& operator=(const GameSupportForum&) = delete;

    virtual void requestQueryStory() {}
    virtual void requestPostStory(const std::string& description) {}
    virtual void requestDownloadStory(const std::string& url, const std::string& name, const std::string& description,
                                      const std::string& createdAt) {}

protected:
    GameSupport* gameSupport_;
};
