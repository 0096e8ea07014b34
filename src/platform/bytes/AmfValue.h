#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <new>
#include <type_traits>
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
    Value(const Value& other) : type_(other.type_) { copyFrom(other); }
    Value(Value&& other) noexcept : type_(other.type_) { moveFrom(other); }
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value() { reset(); }

    // Builders. Members and entries keep the order given.
    static Value null() noexcept {
        Value v;
        v.type_ = Type::Null;
        return v;
    }
    static Value array(std::vector<Value> dense = {}, std::vector<std::pair<std::string, Value>> associative = {});
    static Value object(std::string alias, std::vector<std::pair<std::string, Value>> sealed = {});
    static Value dynamicObject(std::vector<std::pair<std::string, Value>> members = {});
    static Value byteArray(std::vector<std::uint8_t> bytes = {});
    static Value intVector(std::vector<std::int32_t> items = {}, bool fixed = false);
    static Value uintVector(std::vector<std::uint32_t> items = {}, bool fixed = false);
    static Value doubleVector(std::vector<double> items = {}, bool fixed = false);
    static Value objectVector(std::string typeName, std::vector<Value> items = {}, bool fixed = false);
    static Value dictionary(std::vector<std::pair<Value, Value>> entries = {}, bool weak = false);

    // A new, empty complex value of type T held by the returned value; `out` points at it to
    // fill it in. An object gets room for `sealedCount` sealed members in its own block.
    template <typename T>
    static Value make(T*& out);
    static Value makeObject(Object*& out, std::size_t sealedCount);
    // The same with the class name and kind set at construction, as the reader builds objects.
    static Value makeObject(Object*& out, std::size_t sealedCount, const ClassName& alias, bool dynamic);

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
    const void* identity() const { return isComplex() ? p_ : nullptr; }
    // True when this is the only reference to its complex value, so a graph cannot reach it twice.
    bool soleReference() const { return isComplex() && p_ && header(p_)->refs.load(std::memory_order_relaxed) == 1; }

private:
    // A tagged union rather than std::variant: the codec moves and destroys values in its
    // hottest loops, and a switch on the tag inlines where the variant's dispatch does not.
    bool isComplex() const { return type_ >= Type::Array; }

    // A complex value sits in a block of its own after this header, which counts the values
    // referring to it. Intrusive rather than a std::shared_ptr: half the bookkeeping, no virtual
    // disposal, and an object's first members can share its block.
    struct Header {
        std::atomic<std::uint32_t> refs{1};
        std::uint32_t blockBytes = 0;  // the whole block, header included
    };
    static constexpr std::size_t kHeaderBytes = 8;
    static Header* header(void* p) { return reinterpret_cast<Header*>(static_cast<char*>(p) - kHeaderBytes); }
    static void* allocateBlock(std::size_t bytes);  // the header constructed, the rest raw
    static void destroy(Type type, void* p) noexcept;  // the last reference went
    template <typename T>
    static constexpr Type typeOf();
    Value(Type type, void* p) noexcept : type_(type), p_(p) {}
    void retain() const noexcept {
        if (p_) header(p_)->refs.fetch_add(1, std::memory_order_relaxed);
    }
    void release() noexcept {
        if (!p_) return;
        Header* const h = header(p_);
        // Held by this value alone, no other thread can take a new reference: no atomic write.
        if (h->refs.load(std::memory_order_acquire) == 1 || h->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            destroy(type_, p_);
    }
    bool wholeDouble(std::int32_t& out) const;
    template <typename T>
    T* shared(Type t) const {
        return type_ == t ? static_cast<T*>(p_) : nullptr;
    }
    void copyFrom(const Value& other);
    void moveFrom(Value& other) noexcept {
        if (type_ == Type::String)
            new (&s_) Text(std::move(other.s_));
        else if (isComplex()) {
            p_ = other.p_;
            other.p_ = nullptr;
        } else
            std::memcpy(words_, other.words_, sizeof words_);
    }
    void reset() noexcept {
        if (type_ == Type::String)
            s_.~Text();
        else if (isComplex())
            release();
    }

    Type type_;
    union {
        // A scalar: the bool, the int32 or the double's bits in the first word, then zeros, so
        // that every byte a move may copy is set.
        std::uint64_t words_[3];
        Text s_;
        void* p_;  // the complex value, of the struct type_ names; nullptr once moved from
    };
};

// A member's name is a Text: names are short, so a member takes no heap block for its name.
using Member = std::pair<Text, Value>;
// What the builders take: a name and a value, as a caller writes them.
using Field = std::pair<std::string, Value>;
// A list of members. Storage comes from the block pool; an object read or built with its
// sealed members knows their count and keeps them in its own block, which a move never takes
// away: moving such a list moves its members into storage of the list's own.
class Members {
public:
    using value_type = Member;
    using size_type = std::size_t;
    using iterator = Member*;
    using const_iterator = const Member*;
    using reference = Member&;
    using const_reference = const Member&;

    Members() noexcept = default;
    Members(std::initializer_list<Member> members);
    Members(const Members& other);
    Members(Members&& other);
    Members& operator=(const Members& other);
    Members& operator=(Members&& other);
    Members& operator=(std::initializer_list<Member> members);
    ~Members() {
        if (!data_) return;  // most objects have no dynamic members
        // Inline: a decoded document ends with a hundred thousand of these.
        for (Member* m = data_, *const e = data_ + size_; m != e; ++m) m->~Member();
        if (!inBlock_) deallocate(data_, capacity_);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t capacity() const { return capacity_; }
    Member* data() { return data_; }
    const Member* data() const { return data_; }
    Member* begin() { return data_; }
    Member* end() { return data_ + size_; }
    const Member* begin() const { return data_; }
    const Member* end() const { return data_ + size_; }
    Member& operator[](std::size_t i) { return data_[i]; }
    const Member& operator[](std::size_t i) const { return data_[i]; }
    Member& front() { return data_[0]; }
    const Member& front() const { return data_[0]; }
    Member& back() { return data_[size_ - 1]; }
    const Member& back() const { return data_[size_ - 1]; }

    void reserve(std::size_t n);
    template <typename... Args>
    Member& emplace_back(Args&&... args) {
        if (size_ == capacity_) [[unlikely]]
            return growAndEmplace(std::forward<Args>(args)...);
        Member* const m = new (data_ + size_) Member(std::forward<Args>(args)...);
        ++size_;
        return *m;
    }
    void push_back(const Member& m) { emplace_back(m); }
    void push_back(Member&& m) { emplace_back(std::move(m)); }
    Member* erase(const Member* first, const Member* last);
    Member* erase(const Member* at) { return erase(at, at + 1); }
    void clear() noexcept;

    // Storage for `capacity` members inside the block of the value that holds this list.
    void useStorageInBlock(Member* storage, std::size_t capacity) noexcept {
        data_ = storage;
        capacity_ = static_cast<std::uint32_t>(capacity) & kMaxCapacity;
        inBlock_ = 1;
    }

private:
    template <typename... Args>
    [[gnu::noinline]] Member& growAndEmplace(Args&&... args) {
        Member* const fresh = allocate(grownCapacity(size_ + 1));
        // Built before the members move: the arguments may refer to one of them.
        new (fresh + size_) Member(std::forward<Args>(args)...);
        adopt(fresh, grownCapacity(size_ + 1));
        ++size_;
        return data_[size_ - 1];
    }
    static constexpr std::uint32_t kMaxCapacity = 0x7FFFFFFF;
    std::size_t grownCapacity(std::size_t need) const { return need > 2 * std::size_t{capacity_} ? need : 2 * std::size_t{capacity_}; }
    static Member* allocate(std::size_t capacity);
    static void deallocate(Member* p, std::size_t capacity) noexcept;
    void adopt(Member* fresh, std::size_t capacity) noexcept;  // moves the members there
    void drop() noexcept;
    void takeFrom(Members& other);

    Member* data_ = nullptr;
    std::uint32_t size_ = 0;      // counts stay far below 2^32
    // The flag shares the capacity's word: a list is 16 bytes, and an object holds two.
    std::uint32_t capacity_ : 31 = 0;
    std::uint32_t inBlock_ : 1 = 0;
};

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

template <typename T>
constexpr Type Value::typeOf() {
    if constexpr (std::is_same_v<T, Array>) return Type::Array;
    else if constexpr (std::is_same_v<T, Object>) return Type::Object;
    else if constexpr (std::is_same_v<T, ByteArray>) return Type::ByteArray;
    else if constexpr (std::is_same_v<T, IntVector>) return Type::IntVector;
    else if constexpr (std::is_same_v<T, UintVector>) return Type::UintVector;
    else if constexpr (std::is_same_v<T, DoubleVector>) return Type::DoubleVector;
    else if constexpr (std::is_same_v<T, ObjectVector>) return Type::ObjectVector;
    else {
        static_assert(std::is_same_v<T, Dictionary>);
        return Type::Dictionary;
    }
}

template <typename T>
Value Value::make(T*& out) {
    if constexpr (std::is_same_v<T, Object>) {
        return makeObject(out, 0);
    } else {
        static_assert(alignof(T) <= kHeaderBytes && std::is_nothrow_default_constructible_v<T>);
        void* const p = allocateBlock(kHeaderBytes + sizeof(T));
        out = new (p) T();
        return Value(typeOf<T>(), p);
    }
}

inline void* Value::allocateBlock(std::size_t bytes) {
    void* const block = bytes <= AmfBlockPool::kLargest ? AmfBlockPool::allocate(bytes) : ::operator new(bytes);
    Header* const h = new (block) Header;
    h->blockBytes = static_cast<std::uint32_t>(bytes);
    return static_cast<char*>(block) + kHeaderBytes;
}

// Inline: the reader builds a hundred thousand objects in a row.
inline Value Value::makeObject(Object*& out, std::size_t sealedCount, const ClassName& alias, bool dynamic) {
    static_assert(alignof(Object) <= kHeaderBytes && alignof(Member) <= kHeaderBytes && sizeof(Object) % 8 == 0);
    constexpr std::size_t kMaxBlock = std::numeric_limits<std::uint32_t>::max();
    if (sealedCount > (kMaxBlock - kHeaderBytes - sizeof(Object)) / sizeof(Member)) sealedCount = 0;  // a list of its own
    void* const p = allocateBlock(kHeaderBytes + sizeof(Object) + sealedCount * sizeof(Member));
    out = new (p) Object{.alias = alias, .dynamic = dynamic};
    if (sealedCount > 0)
        out->sealed.useStorageInBlock(reinterpret_cast<Member*>(static_cast<char*>(p) + sizeof(Object)), sealedCount);
    return Value(Type::Object, p);
}

}  // namespace wk::amf
