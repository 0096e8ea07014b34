#include "platform/bytes/AmfValue.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace wk::amf {

static_assert(sizeof(Text) <= 24 && sizeof(std::shared_ptr<void>) <= 24, "the words of Value hold either");
static_assert(sizeof(Value) == 32);

void Value::copyFrom(const Value& other) {
    if (type_ == Type::String)
        new (&s_) Text(other.s_);
    else if (isComplex())
        new (&p_) std::shared_ptr<void>(other.p_);
    else
        std::memcpy(words_, other.words_, sizeof words_);
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        Value copy(other);  // other may live inside what this value releases
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this == &other) return *this;
    if (type_ < Type::String) {  // nothing to release: the common case of filling a fresh value
        type_ = other.type_;
        moveFrom(other);
        return *this;
    }
    // Taken out first: other may live inside what this value releases.
    Value taken(std::move(other));
    reset();
    type_ = taken.type_;
    moveFrom(taken);
    return *this;
}

static Members members(std::vector<Field> from) {
    Members out;
    out.reserve(from.size());
    for (auto& [name, value] : from) out.emplace_back(Text(name), std::move(value));
    return out;
}

Value Value::null() {
    Value v;
    v.type_ = Type::Null;
    return v;
}

Value Value::array(std::vector<Value> dense, std::vector<std::pair<std::string, Value>> associative) {
    auto a = makeShared<Array>();
    a->dense = std::move(dense);
    a->associative = members(std::move(associative));
    return Value(std::move(a));
}

Value Value::object(std::string alias, std::vector<std::pair<std::string, Value>> sealed) {
    auto o = makeShared<Object>();
    o->alias = std::move(alias);
    o->sealed = members(std::move(sealed));
    return Value(std::move(o));
}

Value Value::dynamicObject(std::vector<std::pair<std::string, Value>> members) {
    auto o = makeShared<Object>();
    o->dynamic = true;
    o->dynamicMembers = amf::members(std::move(members));
    return Value(std::move(o));
}

Value Value::byteArray(std::vector<std::uint8_t> bytes) {
    auto b = makeShared<ByteArray>();
    b->bytes = std::move(bytes);
    return Value(std::move(b));
}

Value Value::intVector(std::vector<std::int32_t> items, bool fixed) {
    return Value(makeShared<IntVector>(IntVector{fixed, std::move(items)}));
}

Value Value::uintVector(std::vector<std::uint32_t> items, bool fixed) {
    return Value(makeShared<UintVector>(UintVector{fixed, std::move(items)}));
}

Value Value::doubleVector(std::vector<double> items, bool fixed) {
    return Value(makeShared<DoubleVector>(DoubleVector{fixed, std::move(items)}));
}

Value Value::objectVector(std::string typeName, std::vector<Value> items, bool fixed) {
    return Value(makeShared<ObjectVector>(ObjectVector{fixed, std::move(typeName), std::move(items)}));
}

Value Value::dictionary(std::vector<std::pair<Value, Value>> entries, bool weak) {
    return Value(makeShared<Dictionary>(Dictionary{weak, std::move(entries)}));
}

bool Value::wholeDouble(std::int32_t& out) const {
    if (type_ != Type::Double) return false;
    const double d = std::bit_cast<double>(words_[0]);
    if (!std::isfinite(d) || std::floor(d) != d || d < std::numeric_limits<std::int32_t>::min() ||
        d > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(d);
    return true;
}

const Object* Value::asObject(std::string_view alias) const {
    const Object* o = asObject();
    return o && o->alias == alias ? o : nullptr;
}

Object* Value::asObject(std::string_view alias) {
    Object* o = asObject();
    return o && o->alias == alias ? o : nullptr;
}


const ObjectVector* Value::asObjectVector(std::string_view typeName) const {
    const ObjectVector* v = asObjectVector();
    return v && v->typeName == typeName ? v : nullptr;
}


const Value* Value::member(std::string_view name) const {
    const Object* o = asObject();
    return o ? o->member(name) : nullptr;
}

double Value::toNumber() const {
    switch (type()) {
    case Type::Null: return 0.0;
    case Type::Bool:
    case Type::Integer:
    case Type::Double: {
        double d = 0;
        if (!asNumber(d)) d = words_[0] != 0 ? 1.0 : 0.0;
        return d;
    }
    case Type::String: {
        const std::string_view s = s_;
        const auto first = s.find_first_not_of(" \t\n\r\f\v");
        if (first == std::string::npos) return 0.0;
        const auto last = s.find_last_not_of(" \t\n\r\f\v");
        const std::string t(s.substr(first, last - first + 1));
        if (t == "Infinity" || t == "+Infinity") return std::numeric_limits<double>::infinity();
        if (t == "-Infinity") return -std::numeric_limits<double>::infinity();
        // strtod also takes "inf", "nan" and hex floats; the runtime takes hex integers only.
        const bool hex = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
        if (hex) {
            char* end = nullptr;
            const unsigned long long n = std::strtoull(t.c_str() + 2, &end, 16);
            return *end == '\0' && t.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos
                       ? static_cast<double>(n)
                       : std::numeric_limits<double>::quiet_NaN();
        }
        if (t.find_first_not_of("0123456789+-.eE") != std::string::npos)
            return std::numeric_limits<double>::quiet_NaN();
        char* end = nullptr;
        const double d = std::strtod(t.c_str(), &end);
        return end == t.c_str() + t.size() ? d : std::numeric_limits<double>::quiet_NaN();
    }
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}

namespace {

template <typename M>
auto findMember(M& members, std::string_view name) -> decltype(&members.front().second) {
    for (auto& m : members)
        if (m.first == name) return &m.second;
    return nullptr;
}

}  // namespace

const Value* Array::find(std::string_view key) const { return findMember(associative, key); }

void Array::set(std::string_view key, Value value) {
    if (Value* v = findMember(associative, key)) {
        *v = std::move(value);
        return;
    }
    associative.emplace_back(Text(key), std::move(value));
}

const Value* Object::member(std::string_view name) const {
    if (const Value* v = findMember(sealed, name)) return v;
    return findMember(dynamicMembers, name);
}

Value* Object::member(std::string_view name) {
    if (Value* v = findMember(sealed, name)) return v;
    return findMember(dynamicMembers, name);
}

void Object::set(std::string_view name, Value value) {
    if (Value* v = member(name)) {
        *v = std::move(value);
        return;
    }
    (dynamic ? dynamicMembers : sealed).emplace_back(Text(name), std::move(value));
}

bool sameKey(const Value& a, const Value& b) {
    if (a.type() != b.type()) {
        // An integer key and a double key holding the same number name the same entry.
        double x = 0, y = 0;
        return a.asNumber(x) && b.asNumber(y) && x == y;
    }
    switch (a.type()) {
    case Type::Undefined:
    case Type::Null: return true;
    case Type::Bool: {
        bool x = false, y = false;
        a.asBool(x);
        b.asBool(y);
        return x == y;
    }
    case Type::Integer:
    case Type::Double: {
        double x = 0, y = 0;
        a.asNumber(x);
        b.asNumber(y);
        return x == y;
    }
    case Type::String: return *a.asString() == *b.asString();
    default: return a.identity() == b.identity();
    }
}

const Value* Dictionary::find(const Value& key) const {
    for (const auto& e : entries)
        if (sameKey(e.first, key)) return &e.second;
    return nullptr;
}

Value* Dictionary::find(const Value& key) {
    for (auto& e : entries)
        if (sameKey(e.first, key)) return &e.second;
    return nullptr;
}

void Dictionary::set(Value key, Value value) {
    if (Value* v = find(key)) {
        *v = std::move(value);
        return;
    }
    entries.emplace_back(std::move(key), std::move(value));
}

}  // namespace wk::amf
