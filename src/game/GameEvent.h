#pragma once

#include <any>
#include <string>
#include <utility>

// A named event that game objects send to levels and props ("trigger_end", "apollo_enter", the
// rocket stage events). The message may be anything; the events in use carry none.
class GameEvent {
public:
    explicit GameEvent(std::string type, std::any msg = {}) : type_(std::move(type)), msg_(std::move(msg)) {}

    const std::string& type() const { return type_; }
    const std::any& msg() const { return msg_; }
    void setMsg(std::any msg) { msg_ = std::move(msg); }

    GameEvent clone() const { return *this; }

private:
    std::string type_;
    std::any msg_;
};
