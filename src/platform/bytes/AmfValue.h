#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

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
    struct UndefinedTag {};
    struct NullTag {};

    Value() = default;  // undefined
    Value(bool b) : v_(b) {}
    Value(std::int32_t i) : v_(i) {}
    Value(double d) : v_(d) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::shared_ptr<Array> p);
    Value(std::shared_ptr<Object> p);
    Value(std::shared_ptr<ByteArray> p);
    Value(std::shared_ptr<IntVector> p);
    Value(std::shared_ptr<UintVector> p);
    Value(std::shared_ptr<DoubleVector> p);
    Value(std::shared_ptr<ObjectVector> p);
    Value(std::shared_ptr<Dictionary> p);

    // Builders. Members and entries keep the order given.
    static Value null();
    static Value array(std::vector<Value> dense = {},
                       std::vector<std::pair<std::string, Value>> associative = {});
    static Value object(std::string alias, std::vector<std::pair<std::string, Value>> sealed = {});
    static Value dynamicObject(std::vector<std::pair<std::string, Value>> members = {});
    static Value byteArray(std::vector<std::uint8_t> bytes = {});
    static Value intVector(std::vector<std::int32_t> items = {}, bool fixed = false);
    static Value uintVector(std::vector<std::uint32_t> items = {}, bool fixed = false);
    static Value doubleVector(std::vector<double> items = {}, bool fixed = false);
    static Value objectVector(std::string typeName, std::vector<Value> items = {}, bool fixed = false);
    static Value dictionary(std::vector<std::pair<Value, Value>> entries = {}, bool weak = false);

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isUndefined() const { return type() == Type::Undefined; }
    bool isNull() const { return type() == Type::Null; }

    // Typed reads: data of another shape counts as missing (false / nullptr).
    bool asBool(bool& out) const;
    bool asInt(std::int32_t& out) const;  // an integer, or a whole double inside int32
    bool asNumber(double& out) const;     // an integer or a double
    const std::string* asString() const;
    const Array* asArray() const;
    Array* asArray();
    const Object* asObject() const;  // any object
    Object* asObject();
    const Object* asObject(std::string_view alias) const;  // only objects of this alias
    Object* asObject(std::string_view alias);
    const ByteArray* asByteArray() const;
    ByteArray* asByteArray();
    const IntVector* asIntVector() const;
    IntVector* asIntVector();
    const UintVector* asUintVector() const;
    UintVector* asUintVector();
    const DoubleVector* asDoubleVector() const;
    DoubleVector* asDoubleVector();
    const ObjectVector* asObjectVector() const;
    ObjectVector* asObjectVector();
    const ObjectVector* asObjectVector(std::string_view typeName) const;
    const Dictionary* asDictionary() const;
    Dictionary* asDictionary();

    // The member of an object value, or nullptr when this is no object or has no such member.
    const Value* member(std::string_view name) const;

    // Number conversion as the scripting runtime does it: undefined and unparsable text give NaN,
    // null and "" give 0, booleans 0/1, complex values NaN.
    double toNumber() const;

    // Identity of a complex value (nullptr for scalars and strings); equal for two references
    // to the same object.
    const void* identity() const;
    // True when this is the only reference to its complex value, so a graph cannot reach it twice.
    bool soleReference() const;

private:
    std::variant<UndefinedTag, NullTag, bool, std::int32_t, double, std::string,
                 std::shared_ptr<Array>, std::shared_ptr<Object>, std::shared_ptr<ByteArray>,
                 std::shared_ptr<IntVector>, std::shared_ptr<UintVector>,
                 std::shared_ptr<DoubleVector>, std::shared_ptr<ObjectVector>,
                 std::shared_ptr<Dictionary>>
        v_;
};

using Member = std::pair<std::string, Value>;

struct Array {
    std::vector<Value> dense;
    std::vector<Member> associative;  // insertion order kept

    const Value* find(std::string_view key) const;
    void set(std::string_view key, Value value);  // replaces in place or appends
};

struct Object {
    std::string alias;  // "" for an anonymous object
    bool dynamic = false;
    std::vector<Member> sealed;           // in traits order
    std::vector<Member> dynamicMembers;   // in insertion order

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
