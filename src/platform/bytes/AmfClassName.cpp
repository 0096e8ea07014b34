#include "platform/bytes/AmfClassName.h"

#include <ostream>

namespace wk::amf {

void ClassName::assign(std::string_view name) {
    if (name.size() > kInline) {
        long_ = std::make_shared<const std::string>(name);
        return;
    }
    long_.reset();
    short_ = Short{};
    short_.size = static_cast<std::uint8_t>(name.size());
    std::memcpy(short_.text, name.data(), name.size());
}

std::ostream& operator<<(std::ostream& out, const ClassName& name) { return out << name.view(); }

}  // namespace wk::amf
