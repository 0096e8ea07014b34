/*
 * Stores one int as a 32-bit AMF3 value through GameSupport; loading hands over a fit test that
 * tries the same asInt conversion the result is then read with.
 */
#include "support/core/IntegerObject.h"

#include "support/core/GameSupport.h"

int loadIntegerObject(GameSupport& support, const std::string& path) {
    std::int32_t out = 0;
    const std::optional<wk::amf::Value> v =
        support.loadUsableObject(path, [](const wk::amf::Value& value) {
            std::int32_t n = 0;
            return value.asInt(n);
        });
    if (v && v->asInt(out)) return out;
    return 0;
}

bool saveIntegerObject(GameSupport& support, int value, const std::string& path) {
    return support.saveObject(wk::amf::Value(static_cast<std::int32_t>(value)), path);
}
