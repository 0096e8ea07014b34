#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <new>
#include <utility>
#include <vector>

#include "platform/bytes/AmfBlockPool.h"
#include "platform/bytes/AmfClassName.h"
#include "platform/bytes/AmfText.h"

namespace wk::amf {

// The AMF3 value model. Scalars and strings are plain values; every complex value (array,
// object, byte array, vectors, dictionary) is shared, so copying a Value copies a reference
// and one object can sit in two places and keep that identity through a write and a read.

enum class Type {
    Undefined,
    Null,
    Bool,
    Integer,
    Double,
    String,
    Array,
    Object,
    ByteArray,
    IntVector,
    UintVector,
    DoubleVector,
    ObjectVector,
    Dictionary,
};

struct Array;
struct Object;
struct ByteArray;
template <typename T> struct NumberVector;
using IntVector = NumberVector<std::int32_t>;
using UintVector = NumberVector<std::uint32_t>;
using DoubleVector = NumberVector<double>;
struct ObjectVector;
struct Dictionary;

class Value {
public:
    Value() noexcept : type_(Type::Undefined), words_{} {}  // undefined
    Value(bool b) noexcept : type_(Type::Bool), words_{b ? 1u : 0u} {}
    Value(std::int32_t i) noexcept : type_(Type::Integer), words_{static_cast<std::uint32_t>(i)} {}
    Value(double d) noexcept : type_(Type::Double), words_{std::bit_cast<std::uint64_t>(d)} {}
    Value(const std::string& s) : type_(Type::String), s_(s) {}
    Value(std::string_view s) : type_(Type::String), s_(s) {}
    Value(const char* s) : type_(Type::String), s_(s) {}
    Value(Text s) noexcept : type_(Type::String), s_(std::move(s)) {}
    Value(std::shared_ptr<Array> p) noexcept : type_(Type::Array), p_(std::move(p)) {}
    Value(std::shared_ptr<Object> p) noexcept : type_(Type::Object), p_(std::move(p)) {}
    Value(std::shared_ptr<ByteArray> p) noexcept : type_(Type::ByteArray), p_(std::move(p)) {}
    Value(std::shared_ptr<IntVector> p) noexcept : type_(Type::IntVector), p_(std::move(p)) {}
    Value(std::shared_ptr<UintVector> p) noexcept : type_(Type::UintVector), p_(std::move(p)) {}
    Value(std::shared_ptr<DoubleVector> p) noexcept : type_(Type::DoubleVector), p_(std::move(p)) {}
    Value(std::shared_ptr<ObjectVector> p) noexcept : type_(Type::ObjectVector), p_(std::move(p)) {}
    Value(std::shared_ptr<Dictionary> p) noexcept : type_(Type::Dictionary), p_(std::move(p)) {}

    Value(const Value& other) : type_(other.type_) { copyFrom(other); }
    Value(Value&& other) noexcept : type_(other.type_) { moveFrom(other); }
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value() { reset(); }

    // Builders. Members and entries keep the order given.
    static Value null();
    static Value array(std::vector<Value> dense = {}, std::vector<std::pair<std::string, Value>> associative = {});
    static Value object(std::string alias, std::vector<std::pair<std::string, Value>> sealed = {});
    static Value dynamicObject(std::vector<std::pair<std::string, Value>> members = {});
    static Value byteArray(std::vector<std::uint8_t> bytes = {});
    static Value intVector(std::vector<std::int32_t> items = {}, bool fixed = false);
    static Value uintVector(std::vector<std::uint32_t> items = {}, bool fixed = false);
    static Value doubleVector(std::vector<double> items = {}, bool fixed = false);
    static Value objectVector(std::string typeName, std::vector<Value> items = {}, bool fixed = false);
    static Value dictionary(std::vector<std::pair<Value, Value>> entries = {}, bool weak = false);

    Type type() const { return type_; }
    bool isUndefined() const { return type_ == Type::Undefined; }
    bool isNull() const { return type_ == Type::Null; }

    // Typed reads: data of another shape counts as missing (false / nullptr).
    bool asBool(bool& out) const {
        if (type_ != Type::Bool) return false;
        out = words_[0] != 0;
        return true;
    }
    bool asInt(std::int32_t& out) const {  // an integer, or a whole double inside int32
        if (type_ != Type::Integer) return wholeDouble(out);
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(words_[0]));
        return true;
    }
    bool asNumber(double& out) const {  // an integer or a double
        if (type_ == Type::Integer)
            out = static_cast<std::int32_t>(static_cast<std::uint32_t>(words_[0]));
        else if (type_ == Type::Double)
            out = std::bit_cast<double>(words_[0]);
        else
            return false;
        return true;
    }
    const Text* asString() const { return type_ == Type::String ? &s_ : nullptr; }
    const Array* asArray() const { return shared<Array>(Type::Array); }
    Array* asArray() { return shared<Array>(Type::Array); }
    const Object* asObject() const { return shared<Object>(Type::Object); }  // any object
    Object* asObject() { return shared<Object>(Type::Object); }
    const Object* asObject(std::string_view alias) const;  // only objects of this alias
    Object* asObject(std::string_view alias);
    const ByteArray* asByteArray() const { return shared<ByteArray>(Type::ByteArray); }
    ByteArray* asByteArray() { return shared<ByteArray>(Type::ByteArray); }
    const IntVector* asIntVector() const { return shared<IntVector>(Type::IntVector); }
    IntVector* asIntVector() { return shared<IntVector>(Type::IntVector); }
    const UintVector* asUintVector() const { return shared<UintVector>(Type::UintVector); }
    UintVector* asUintVector() { return shared<UintVector>(Type::UintVector); }
    const DoubleVector* asDoubleVector() const { return shared<DoubleVector>(Type::DoubleVector); }
    DoubleVector* asDoubleVector() { return shared<DoubleVector>(Type::DoubleVector); }
    const ObjectVector* asObjectVector() const { return shared<ObjectVector>(Type::ObjectVector); }
    ObjectVector* asObjectVector() { return shared<ObjectVector>(Type::ObjectVector); }
    const ObjectVector* asObjectVector(std::string_view typeName) const;
    const Dictionary* asDictionary() const { return shared<Dictionary>(Type::Dictionary); }
    Dictionary* asDictionary() { return shared<Dictionary>(Type::Dictionary); }

    // The member of an object value, or nullptr when this is no object or has no such member.
    const Value* member(std::string_view name) const;

    // Number conversion as the scripting runtime does it: undefined and unparsable text give NaN,
    // null and "" give 0, booleans 0/1, complex values NaN.
    double toNumber() const;

    // Identity of a complex value (nullptr for scalars and strings); equal for two references
    // to the same object.
    const void* identity() const { return isComplex() ? p_.get() : nullptr; }
    // True when this is the only reference to its complex value, so a graph cannot reach it twice.
    bool soleReference() const { return isComplex() && p_.use_count() == 1; }

private:
    // A tagged union rather than std::variant: the codec moves and destroys values in its
    // hottest loops, and a switch on the tag inlines where the variant's dispatch does not.
    bool isComplex() const { return type_ >= Type::Array; }
    bool wholeDouble(std::int32_t& out) const;
    template <typename T>
    T* shared(Type t) const {
        return type_ == t ? static_cast<T*>(p_.get()) : nullptr;
    }
    void copyFrom(const Value& other);
    void moveFrom(Value& other) noexcept {
        if (type_ == Type::String)
            new (&s_) Text(std::move(other.s_));
        else if (isComplex())
            new (&p_) std::shared_ptr<void>(std::move(other.p_));
        else
            std::memcpy(words_, other.words_, sizeof words_);
    }
    void reset() noexcept {
        if (type_ == Type::String)
            s_.~Text();
        else if (isComplex())
            p_.~shared_ptr();
    }

    Type type_;
    union {
        // A scalar: the bool, the int32 or the double's bits in the first word, then zeros, so
        // that every byte a move may copy is set.
        std::uint64_t words_[3];
        Text s_;
        std::shared_ptr<void> p_;  // the complex value, of the struct type_ names
    };
};

// A member's name is a Text: names are short, so a member takes no heap block for its name.
using Member = std::pair<Text, Value>;
// What the builders take: a name and a value, as a caller writes them.
using Field = std::pair<std::string, Value>;
// Member lists come from the block pool: most objects hold a few members.
using Members = std::vector<Member, PoolAllocator<Member>>;

// A complex value in one block from the pool, as the reader and the builders make them.
template <typename T, typename... Args>
std::shared_ptr<T> makeShared(Args&&... args) {
    return std::allocate_shared<T>(PoolAllocator<T>(), std::forward<Args>(args)...);
}

struct Array {
    std::vector<Value> dense;
    Members associative;  // insertion order kept

    const Value* find(std::string_view key) const;
    void set(std::string_view key, Value value);  // replaces in place or appends
};

struct Object {
    ClassName alias;  // "" for an anonymous object
    bool dynamic = false;
    Members sealed;          // in traits order
    Members dynamicMembers;  // in insertion order

    // Sealed members first, then dynamic ones.
    const Value* member(std::string_view name) const;
    Value* member(std::string_view name);
    // Replaces an existing member; otherwise appends a dynamic member on a dynamic object and
    // a sealed one on a typed object.
    void set(std::string_view name, Value value);
};

struct ByteArray {
    std::vector<std::uint8_t> bytes;
};

template <typename T>
struct NumberVector {
    bool fixed = false;
    std::vector<T> items;
};

struct ObjectVector {
    bool fixed = false;
    std::string typeName;  // the element alias, e.g. "Point"; "" or "*" for untyped
    std::vector<Value> items;
};

struct Dictionary {
    bool weak = false;
    std::vector<std::pair<Value, Value>> entries;

    // Keys match when both are the same scalar or text, or the same complex value.
    const Value* find(const Value& key) const;
    Value* find(const Value& key);
    void set(Value key, Value value);  // replaces in place or appends
};

// Key equality used by Dictionary.
bool sameKey(const Value& a, const Value& b);

}  // namespace wk::amf
