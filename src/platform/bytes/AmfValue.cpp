#include "platform/bytes/AmfValue.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace wk::amf {

Value::Value(std::shared_ptr<Array> p) : v_(std::move(p)) {}
Value::Value(std::shared_ptr<Object> p) : v_(std::move(p)) {}
Value::Value(std::shared_ptr<ByteArray> p) : v_(std::move(p)) {}
Value::Value(std::shared_ptr<IntVector> p) : v_(std::move(p)) {}
Value::Value(std::shared_ptr<UintVector> p) : v_(std::move(p)) {}
Value::Value(std::shared_ptr<DoubleVector> p) : v_(std::move(p)) {}
Value::Value(std::shared_ptr<ObjectVector> p) : v_(std::move(p)) {}
Value::Value(std::shared_ptr<Dictionary> p) : v_(std::move(p)) {}

Value Value::null() {
    Value v;
    v.v_ = NullTag{};
    return v;
}

Value Value::array(std::vector<Value> dense, std::vector<std::pair<std::string, Value>> associative) {
    auto a = std::make_shared<Array>();
    a->dense = std::move(dense);
    a->associative = std::move(associative);
    return Value(std::move(a));
}

Value Value::object(std::string alias, std::vector<std::pair<std::string, Value>> sealed) {
    auto o = std::make_shared<Object>();
    o->alias = std::move(alias);
    o->sealed = std::move(sealed);
    return Value(std::move(o));
}

Value Value::dynamicObject(std::vector<std::pair<std::string, Value>> members) {
    auto o = std::make_shared<Object>();
    o->dynamic = true;
    o->dynamicMembers = std::move(members);
    return Value(std::move(o));
}

Value Value::byteArray(std::vector<std::uint8_t> bytes) {
    auto b = std::make_shared<ByteArray>();
    b->bytes = std::move(bytes);
    return Value(std::move(b));
}

Value Value::intVector(std::vector<std::int32_t> items, bool fixed) {
    return Value(std::make_shared<IntVector>(IntVector{fixed, std::move(items)}));
}

Value Value::uintVector(std::vector<std::uint32_t> items, bool fixed) {
    return Value(std::make_shared<UintVector>(UintVector{fixed, std::move(items)}));
}

Value Value::doubleVector(std::vector<double> items, bool fixed) {
    return Value(std::make_shared<DoubleVector>(DoubleVector{fixed, std::move(items)}));
}

Value Value::objectVector(std::string typeName, std::vector<Value> items, bool fixed) {
    return Value(std::make_shared<ObjectVector>(ObjectVector{fixed, std::move(typeName), std::move(items)}));
}

Value Value::dictionary(std::vector<std::pair<Value, Value>> entries, bool weak) {
    return Value(std::make_shared<Dictionary>(Dictionary{weak, std::move(entries)}));
}

bool Value::asBool(bool& out) const {
    if (const bool* b = std::get_if<bool>(&v_)) {
        out = *b;
        return true;
    }
    return false;
}

bool Value::asInt(std::int32_t& out) const {
    if (const std::int32_t* i = std::get_if<std::int32_t>(&v_)) {
        out = *i;
        return true;
    }
    if (const double* d = std::get_if<double>(&v_)) {
        if (std::isfinite(*d) && std::floor(*d) == *d && *d >= std::numeric_limits<std::int32_t>::min() &&
            *d <= std::numeric_limits<std::int32_t>::max()) {
            out = static_cast<std::int32_t>(*d);
            return true;
        }
    }
    return false;
}

bool Value::asNumber(double& out) const {
    if (const std::int32_t* i = std::get_if<std::int32_t>(&v_)) {
        out = *i;
        return true;
    }
    if (const double* d = std::get_if<double>(&v_)) {
        out = *d;
        return true;
    }
    return false;
}

const std::string* Value::asString() const { return std::get_if<std::string>(&v_); }

namespace {

template <typename T, typename V>
T* getShared(V& v) {
    if (auto* p = std::get_if<std::shared_ptr<T>>(&v)) return p->get();
    return nullptr;
}

}  // namespace

const Array* Value::asArray() const { return getShared<Array>(v_); }
Array* Value::asArray() { return getShared<Array>(v_); }
const Object* Value::asObject() const { return getShared<Object>(v_); }
Object* Value::asObject() { return getShared<Object>(v_); }

const Object* Value::asObject(std::string_view alias) const {
    const Object* o = asObject();
    return o && o->alias == alias ? o : nullptr;
}

Object* Value::asObject(std::string_view alias) {
    Object* o = asObject();
    return o && o->alias == alias ? o : nullptr;
}

const ByteArray* Value::asByteArray() const { return getShared<ByteArray>(v_); }
ByteArray* Value::asByteArray() { return getShared<ByteArray>(v_); }
const IntVector* Value::asIntVector() const { return getShared<IntVector>(v_); }
IntVector* Value::asIntVector() { return getShared<IntVector>(v_); }
const UintVector* Value::asUintVector() const { return getShared<UintVector>(v_); }
UintVector* Value::asUintVector() { return getShared<UintVector>(v_); }
const DoubleVector* Value::asDoubleVector() const { return getShared<DoubleVector>(v_); }
DoubleVector* Value::asDoubleVector() { return getShared<DoubleVector>(v_); }
const ObjectVector* Value::asObjectVector() const { return getShared<ObjectVector>(v_); }
ObjectVector* Value::asObjectVector() { return getShared<ObjectVector>(v_); }

const ObjectVector* Value::asObjectVector(std::string_view typeName) const {
    const ObjectVector* v = asObjectVector();
    return v && v->typeName == typeName ? v : nullptr;
}

const Dictionary* Value::asDictionary() const { return getShared<Dictionary>(v_); }
Dictionary* Value::asDictionary() { return getShared<Dictionary>(v_); }

const Value* Value::member(std::string_view name) const {
    const Object* o = asObject();
    return o ? o->member(name) : nullptr;
}

double Value::toNumber() const {
    switch (type()) {
    case Type::Null: return 0.0;
    case Type::Bool: return std::get<bool>(v_) ? 1.0 : 0.0;
    case Type::Integer: return std::get<std::int32_t>(v_);
    case Type::Double: return std::get<double>(v_);
    case Type::String: {
        const std::string& s = std::get<std::string>(v_);
        const auto first = s.find_first_not_of(" \t\n\r\f\v");
        if (first == std::string::npos) return 0.0;
        const auto last = s.find_last_not_of(" \t\n\r\f\v");
        const std::string t = s.substr(first, last - first + 1);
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

// Calls f with the shared pointer of a complex value; the writer asks this of every value, so a
// switch rather than std::visit.
static_assert(static_cast<int>(Type::Array) == 6 && static_cast<int>(Type::Dictionary) == 13);

template <typename V, typename F>
auto withShared(V& v, F f) -> decltype(f(std::get<std::shared_ptr<Array>>(v))) {
    switch (v.index()) {
    case 6: return f(*std::get_if<6>(&v));
    case 7: return f(*std::get_if<7>(&v));
    case 8: return f(*std::get_if<8>(&v));
    case 9: return f(*std::get_if<9>(&v));
    case 10: return f(*std::get_if<10>(&v));
    case 11: return f(*std::get_if<11>(&v));
    case 12: return f(*std::get_if<12>(&v));
    case 13: return f(*std::get_if<13>(&v));
    default: return {};
    }
}

}  // namespace

const void* Value::identity() const {
    return withShared(v_, [](const auto& p) -> const void* { return p.get(); });
}

bool Value::soleReference() const {
    return withShared(v_, [](const auto& p) { return p.use_count() == 1; });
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
    associative.emplace_back(std::string(key), std::move(value));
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
    (dynamic ? dynamicMembers : sealed).emplace_back(std::string(name), std::move(value));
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
