/*
 * Copies, moves and destroys the tagged AMF values, grows their member lists, and builds and
 * searches the complex ones. A complex value lives in a counted block: the builders create it
 * empty through make or makeObject, fill it through the returned pointer and hand back the Value
 * that holds the first reference. When the last reference goes, destroy runs the payload's
 * destructor and frees the block. Lookups are linear scans in stored order, and the set methods go
 * through them first, so a present key is replaced in place and a new one is appended.
 */
#include "platform/bytes/AmfValue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace wk::amf {

static_assert(sizeof(Text) <= 24, "the words of Value hold a text");
// The 4-byte tag, 4 bytes of padding and the 24-byte union make 32.
static_assert(sizeof(Value) == 32);
// With a member of 24 + 32 = 56 bytes, the 8-byte header, the object and two members take 8 + 64 +
// 112 = 184 bytes.
static_assert(sizeof(Members) == 16 && sizeof(Object) == 64, "an object and two members fill 192 bytes");

// The copy constructor has already set type_ from other, and that tag picks the union member to
// build here. A text is copied, while a complex value only gains a reference.
void Value::copyFrom(const Value& other) {
    if (type_ == Type::String)
        new (&s_) Text(other.s_);
    else if (isComplex()) {
        p_ = other.p_;
        retain();
    } else
        std::memcpy(words_, other.words_, sizeof words_);
}

// A long text may fail to allocate, and that happens while the copy is built, before this value
// has changed.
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
    // reset reads the old tag to know what to release, and moveFrom reads the new one to know what
    // to build, so type_ changes exactly between them.
    reset();
    type_ = taken.type_;
    moveFrom(taken);
    return *this;
}


// Ends the payload's life only; its storage belongs to the block, which destroy frees afterwards.
template <typename T>
static void destroyIn(void* p) noexcept {
    static_cast<T*>(p)->~T();
}

// The header does not record the payload's type, so the caller passes its tag.
void Value::destroy(Type type, void* p) noexcept {
    switch (type) {
    case Type::Array: destroyIn<Array>(p); break;
    case Type::Object: destroyIn<Object>(p); break;
    case Type::ByteArray: destroyIn<ByteArray>(p); break;
    case Type::IntVector: destroyIn<IntVector>(p); break;
    case Type::UintVector: destroyIn<UintVector>(p); break;
    case Type::DoubleVector: destroyIn<DoubleVector>(p); break;
    case Type::ObjectVector: destroyIn<ObjectVector>(p); break;
    case Type::Dictionary: destroyIn<Dictionary>(p); break;
    default: return;
    }
    // The payload goes first because an object's sealed members may sit in this same block. The
    // size is read before the header is destroyed, and it must choose between pool and heap by the
    // same limit as allocateBlock.
    Header* const h = header(p);
    const std::size_t bytes = h->blockBytes;
    h->~Header();
    if (bytes <= AmfBlockPool::kLargest)
        AmfBlockPool::release(h, bytes);
    else
        ::operator delete(h);
}

Value Value::makeObject(Object*& out, std::size_t sealedCount) { return makeObject(out, sealedCount, ClassName(), false); }


// ---- Members

Member* Members::allocate(std::size_t capacity) {
    // The capacity is kept in 31 bits, so a larger one would be cut off when stored.
    if (capacity > kMaxCapacity) throw std::length_error("AMF member list too long");
    return PoolAllocator<Member>().allocate(capacity);
}

void Members::deallocate(Member* p, std::size_t capacity) noexcept { PoolAllocator<Member>().deallocate(p, capacity); }

// Moves the members one by one into fresh and frees the old storage unless it is part of a value's
// block. size_ stays as it is: growAndEmplace has already built the new member at fresh[size_] and
// counts it only after this returns.
void Members::adopt(Member* fresh, std::size_t capacity) noexcept {
    for (std::uint32_t i = 0; i < size_; ++i) {
        new (fresh + i) Member(std::move(data_[i]));
        data_[i].~Member();
    }
    if (data_ && !inBlock_) deallocate(data_, capacity_);
    data_ = fresh;
    capacity_ = static_cast<std::uint32_t>(capacity) & kMaxCapacity;
    inBlock_ = 0;
}

// Leaves the list as if default constructed, which takeFrom relies on. Room in a value's block is
// only forgotten here, since it is freed with that block.
void Members::drop() noexcept {
    clear();
    if (data_ && !inBlock_) deallocate(data_, capacity_);
    data_ = nullptr;
    capacity_ = 0;
    inBlock_ = 0;
}

// Destroys the members but keeps the storage and capacity for reuse.
void Members::clear() noexcept {
    for (std::uint32_t i = 0; i < size_; ++i) data_[i].~Member();
    size_ = 0;
}

// Allocates exactly n and never shrinks; the doubling happens only in growAndEmplace.
void Members::reserve(std::size_t n) {
    if (n <= capacity_) return;
    adopt(allocate(n), n);
}

Members::Members(std::initializer_list<Member> members) {
    reserve(members.size());
    for (const Member& m : members) emplace_back(m);
}

Members::Members(const Members& other) {
    reserve(other.size_);
    for (const Member& m : other) emplace_back(m);
}

// Into an empty list: other's own storage is taken over, room in a value's block is not.
void Members::takeFrom(Members& other) {
    // inBlock_ needs no change here, because the callers pass a newly constructed or dropped list,
    // where it is 0.
    if (!other.inBlock_) {
        data_ = other.data_;
        size_ = other.size_;
        capacity_ = other.capacity_;
        other.data_ = nullptr;
        other.size_ = other.capacity_ = 0;
        return;
    }
    // One exact allocation, so the loop never regrows. The moved-from members still have to be
    // destroyed, which clear does while other keeps its room in the block.
    reserve(other.size_);
    for (Member& m : other) emplace_back(std::move(m));
    other.clear();
}

// Not noexcept: taking members out of a value's block allocates storage and can throw.
Members::Members(Members&& other) { takeFrom(other); }

Members& Members::operator=(const Members& other) {
    if (this != &other) *this = Members(other);
    return *this;
}

Members& Members::operator=(Members&& other) {
    if (this == &other) return *this;
    Members taken(std::move(other));  // other may live inside what this list releases
    drop();
    takeFrom(taken);
    return *this;
}

Members& Members::operator=(std::initializer_list<Member> members) { return *this = Members(members); }

// Shifts the tail down, destroys the leftover slots at the end and returns the position after the
// gap. Erasing [1, 3) from five members moves members 3 and 4 to slots 1 and 2, destroys slots 3
// and 4 and leaves a size of 3.
Member* Members::erase(const Member* first, const Member* last) {
    // Rebuilt from data_ to get a mutable pointer out of the const argument.
    Member* const from = data_ + (first - data_);
    Member* const to = data_ + (last - data_);
    if (from == to) return from;
    Member* const end = std::move(to, data_ + size_, from);
    for (Member* m = end; m != data_ + size_; ++m) m->~Member();
    size_ = static_cast<std::uint32_t>(end - data_);
    return from;
}

// ---- Builders

static Members members(std::vector<Field> from) {
    Members out;
    out.reserve(from.size());
    for (auto& [name, value] : from) out.emplace_back(Text(name), std::move(value));
    return out;
}

Value Value::array(std::vector<Value> dense, std::vector<std::pair<std::string, Value>> associative) {
    Array* a = nullptr;
    Value v = make(a);
    a->dense = std::move(dense);
    a->associative = members(std::move(associative));
    return v;
}

Value Value::object(std::string alias, std::vector<std::pair<std::string, Value>> sealed) {
    Object* o = nullptr;
    // Asking for the count up front places the sealed members in the object's own block, so the
    // loop below fills that room without growing the list.
    Value v = makeObject(o, sealed.size());
    o->alias = std::move(alias);
    for (auto& [name, value] : sealed) o->sealed.emplace_back(Text(name), std::move(value));
    return v;
}

Value Value::dynamicObject(std::vector<std::pair<std::string, Value>> members) {
    Object* o = nullptr;
    Value v = make(o);
    o->dynamic = true;
    // Qualified because the parameter hides the function of the same name. The list it returns
    // owns its storage, so the assignment takes that over without moving members.
    o->dynamicMembers = amf::members(std::move(members));
    return v;
}

Value Value::byteArray(std::vector<std::uint8_t> bytes) {
    ByteArray* b = nullptr;
    Value v = make(b);
    b->bytes = std::move(bytes);
    return v;
}

// V must be named by the caller, as the element type T alone is all the arguments can supply.
template <typename V, typename T>
static Value numberVector(std::vector<T> items, bool fixed) {
    V* vec = nullptr;
    Value v = Value::make(vec);
    vec->fixed = fixed;
    vec->items = std::move(items);
    return v;
}

Value Value::intVector(std::vector<std::int32_t> items, bool fixed) {
    return numberVector<IntVector>(std::move(items), fixed);
}

Value Value::uintVector(std::vector<std::uint32_t> items, bool fixed) {
    return numberVector<UintVector>(std::move(items), fixed);
}

Value Value::doubleVector(std::vector<double> items, bool fixed) {
    return numberVector<DoubleVector>(std::move(items), fixed);
}

Value Value::objectVector(std::string typeName, std::vector<Value> items, bool fixed) {
    ObjectVector* vec = nullptr;
    Value v = make(vec);
    vec->fixed = fixed;
    vec->typeName = std::move(typeName);
    vec->items = std::move(items);
    return v;
}

Value Value::dictionary(std::vector<std::pair<Value, Value>> entries, bool weak) {
    Dictionary* d = nullptr;
    Value v = make(d);
    d->weak = weak;
    d->entries = std::move(entries);
    return v;
}

// Accepts 3.0 as 3, and refuses 3.5, 2147483648.0, NaN and the infinities, leaving out untouched.
// The range test must come before the cast, which is undefined for a double outside int32.
bool Value::wholeDouble(std::int32_t& out) const {
    if (type_ != Type::Double) return false;
    const double d = std::bit_cast<double>(words_[0]);
    if (!std::isfinite(d) || std::floor(d) != d || d < std::numeric_limits<std::int32_t>::min() ||
        d > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(d);
    return true;
}

// The alias must match in full; an empty one selects anonymous objects.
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
        // asNumber refuses a bool, whose 0 or 1 is then read from the first word.
        if (!asNumber(d)) d = words_[0] != 0 ? 1.0 : 0.0;
        return d;
    }
    case Type::String: {
        const std::string_view s = s_;
        const auto first = s.find_first_not_of(" \t\n\r\f\v");
        if (first == std::string::npos) return 0.0;
        const auto last = s.find_last_not_of(" \t\n\r\f\v");
        // An owned copy, because the parsers below need a terminating zero right after the trimmed
        // text.
        const std::string t(s.substr(first, last - first + 1));
        if (t == "Infinity" || t == "+Infinity") return std::numeric_limits<double>::infinity();
        if (t == "-Infinity") return -std::numeric_limits<double>::infinity();
        // strtod also takes "inf", "nan" and hex floats; the runtime takes hex integers only.
        const bool hex = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
        // "0x1F" gives 31. The digit check also refuses what strtoull would take after the prefix,
        // such as the sign in "0x-1". A bare "0x" is too short for this branch and becomes NaN at
        // the character filter below, as does "-0x10".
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
        // The whole text must be consumed: for "1e" strtod stops after the 1, so the result is
        // NaN.
        return end == t.c_str() + t.size() ? d : std::numeric_limits<double>::quiet_NaN();
    }
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}

namespace {

// The return type follows the constness of the list, so one template serves both the const and the
// mutable lookups. With duplicate names the first one wins. The pointer is good only until the
// list grows or is erased from.
template <typename M>
auto findMember(M& members, std::string_view name) -> decltype(&members.front().second) {
    for (auto& m : members)
        if (m.first == name) return &m.second;
    return nullptr;
}

}  // namespace

// Looks at the named entries only, not at the dense part.
const Value* Array::find(std::string_view key) const { return findMember(associative, key); }

void Array::set(std::string_view key, Value value) {
    if (Value* v = findMember(associative, key)) {
        *v = std::move(value);
        return;
    }
    // The Text is built before the list can grow, so key may view a name stored in this same list.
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

// A name found in either list is replaced where it stands, so a sealed member stays sealed even on
// a dynamic object.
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
        // asNumber refuses everything but integers and doubles, so 5 matches 5.0 while true does
        // not match 1, nor undefined null.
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
    // Complex keys match by address: two arrays with equal contents built separately are different
    // keys.
    default: return a.identity() == b.identity();
    }
}

// Scans the entries in order with sameKey, so the cost grows with their number.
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

// On a match the stored key stays: setting 5.0 over an entry keyed 5 changes only the value.
void Dictionary::set(Value key, Value value) {
    if (Value* v = find(key)) {
        *v = std::move(value);
        return;
    }
    entries.emplace_back(std::move(key), std::move(value));
}

}  // namespace wk::amf
