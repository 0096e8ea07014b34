#include "platform/bytes/Amf3.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <unordered_set>

#include "platform/bytes/AmfAliasRegistry.h"
#include "platform/core/PlatformError.h"

namespace wk::amf {

namespace {

enum Marker : std::uint8_t {
    kUndefined = 0x00,
    kNull = 0x01,
    kFalse = 0x02,
    kTrue = 0x03,
    kInteger = 0x04,
    kDouble = 0x05,
    kString = 0x06,
    kXmlDoc = 0x07,
    kDate = 0x08,
    kArray = 0x09,
    kObject = 0x0A,
    kXml = 0x0B,
    kByteArray = 0x0C,
    kIntVector = 0x0D,
    kUintVector = 0x0E,
    kDoubleVector = 0x0F,
    kObjectVector = 0x10,
    kDictionary = 0x11,
};

constexpr std::int32_t kMinInt29 = -(1 << 28);
constexpr std::int32_t kMaxInt29 = (1 << 28) - 1;
constexpr std::uint32_t kMaxLength = (1u << 28) - 1;  // a length shares its U29 with the inline flag
constexpr int kMaxWriteDepth = 64;                    // never write what the reader refuses

[[noreturn]] void writeFail(const std::string& what) { throw PlatformError("AMF3 write: " + what); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Writer

struct Amf3Writer::Kept {
    bool taken = false;  // by a writer alive now; a second one on the thread starts empty
    std::vector<std::uint8_t> buf;
    std::vector<StringTable::Slot> strings, stringsSpare;
    std::vector<std::pair<const void*, std::uint32_t>> objects, objectsSpare;
    std::vector<const Object*> traits;
    std::unordered_map<std::string_view, std::vector<std::uint32_t>> traitsByAlias;
    std::vector<const void*> open;
};

Amf3Writer::Kept& Amf3Writer::kept() {
    thread_local Kept k;
    return k;
}

Amf3Writer::Amf3Writer(std::vector<std::uint8_t>& out) : out_(out) {
    Kept& k = kept();
    if (k.taken) return;
    k.taken = true;
    tookKept_ = true;
    buf_.swap(k.buf);
    strings_.slots.swap(k.strings);
    strings_.spare.swap(k.stringsSpare);
    objects_.slots.swap(k.objects);
    objects_.spare.swap(k.objectsSpare);
    traits_.swap(k.traits);
    traitsByAlias_.swap(k.traitsByAlias);
    open_.swap(k.open);
}

Amf3Writer::~Amf3Writer() {
    if (!tookKept_) return;
    Kept& k = kept();
    // What one huge document needed is not kept for the rest of the thread's life.
    constexpr std::size_t kKeepBytes = 16u << 20;
    if (buf_.size() <= kKeepBytes) buf_.swap(k.buf);
    if (strings_.slots.size() * sizeof(StringTable::Slot) <= kKeepBytes) {
        strings_.slots.swap(k.strings);
        strings_.spare.swap(k.stringsSpare);
    }
    if (objects_.slots.size() * sizeof(objects_.slots[0]) <= kKeepBytes) {
        objects_.slots.swap(k.objects);
        objects_.spare.swap(k.objectsSpare);
    }
    traits_.swap(k.traits);
    traitsByAlias_.swap(k.traitsByAlias);
    open_.swap(k.open);
    k.taken = false;
}

void Amf3Writer::write(const Value& value) {
    strings_.clear();
    objects_.clear();
    objectCount_ = 0;
    traits_.clear();
    traitsByAlias_.clear();
    lastTraits_ = -1;
    lastTraitsObject_ = nullptr;
    open_.clear();
    depth_ = 0;
    used_ = 0;
    writeValue(value);
    out_.insert(out_.end(), buf_.data(), buf_.data() + used_);
}

// The U29 of n into p (at most 4 bytes); returns the byte count.
inline static std::size_t encodeU29(std::uint32_t n, std::uint8_t* p) {
    if (n < 0x80) {
        p[0] = static_cast<std::uint8_t>(n);
        return 1;
    }
    if (n < 0x4000) {
        p[0] = static_cast<std::uint8_t>(((n >> 7) & 0x7F) | 0x80);
        p[1] = static_cast<std::uint8_t>(n & 0x7F);
        return 2;
    }
    if (n < 0x200000) {
        p[0] = static_cast<std::uint8_t>(((n >> 14) & 0x7F) | 0x80);
        p[1] = static_cast<std::uint8_t>(((n >> 7) & 0x7F) | 0x80);
        p[2] = static_cast<std::uint8_t>(n & 0x7F);
        return 3;
    }
    if (n < 0x20000000) {
        p[0] = static_cast<std::uint8_t>(((n >> 22) & 0x7F) | 0x80);
        p[1] = static_cast<std::uint8_t>(((n >> 15) & 0x7F) | 0x80);
        p[2] = static_cast<std::uint8_t>(((n >> 8) & 0x7F) | 0x80);
        p[3] = static_cast<std::uint8_t>(n & 0xFF);
        return 4;
    }
    writeFail("number " + std::to_string(n) + " does not fit 29 bits");
}

// Output goes into buf_ grown ahead of the writing; used_ counts the bytes written.
inline std::uint8_t* Amf3Writer::room(std::size_t n) {
    if (buf_.size() - used_ < n) [[unlikely]]
        grow(n);
    return buf_.data() + used_;
}

void Amf3Writer::grow(std::size_t n) { buf_.resize(std::max(buf_.size() * 2, used_ + n + 4096)); }

inline void Amf3Writer::put(std::uint8_t b) {
    *room(1) = b;
    ++used_;
}

inline void Amf3Writer::putBytes(const void* data, std::size_t n) {
    if (n == 0) return;
    std::memcpy(room(n), data, n);
    used_ += n;
}

inline void Amf3Writer::writeU29(std::uint32_t n) { used_ += encodeU29(n, room(4)); }

// A marker and a U29 in one step: most values are exactly that.
inline void Amf3Writer::writeMarkerU29(std::uint8_t marker, std::uint32_t n) {
    std::uint8_t* p = room(5);
    p[0] = marker;
    used_ += 1 + encodeU29(n, p + 1);
}

static std::uint32_t inlineLength(std::size_t n, const char* what) {
    if (n > kMaxLength) writeFail(std::string(what) + " too long (" + std::to_string(n) + ")");
    return static_cast<std::uint32_t>(n << 1 | 1);
}

void Amf3Writer::writeStringBody(std::string_view s) {
    if (s.empty()) {
        put(0x01);  // the empty string is never referenced
        return;
    }
    if (s.size() > kMaxLength) writeFail("string too long (" + std::to_string(s.size()) + ")");
    if (const std::uint32_t* index = strings_.findOrInsert(s)) {
        writeU29(*index << 1);
        return;
    }
    writeU29(inlineLength(s.size(), "string"));
    putBytes(s.data(), s.size());
}

void Amf3Writer::StringTable::clear() {
    slots.assign(256, Slot{});
    count = 0;
}

// Texts here are short names and words: eight bytes at a time, mixed by multiplication.
static std::uint64_t hashText(std::string_view s) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    if (i < s.size()) {
        std::uint64_t w = 0;
        std::memcpy(&w, s.data() + i, s.size() - i);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    // The table indexes by the low bits, which the multiplications fill only from the low bytes
    // of each word: mix the high bytes down, or texts that differ at their end share a slot.
    h ^= h >> 29;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 32;
    return h | 1;  // never 0, which marks an empty slot
}

static std::uint64_t load64(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

static std::uint32_t load32(const char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Equal bytes, for the short texts a table compares: whole words, the last one overlapping
// the one before, instead of a call per comparison.
static bool sameBytes(const char* a, const char* b, std::size_t n) {
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (load64(a + i) != load64(b + i)) return false;
        return load64(a + n - 8) == load64(b + n - 8);
    }
    if (n >= 4) return load32(a) == load32(b) && load32(a + n - 4) == load32(b + n - 4);
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

const std::uint32_t* Amf3Writer::StringTable::findOrInsert(std::string_view s) {
    if ((count + 1) * 2 > slots.size()) {
        spare.assign(slots.size() * 2, Slot{});
        spare.swap(slots);
        const std::size_t mask = slots.size() - 1;
        for (const Slot& slot : spare) {
            if (!slot.hash) continue;
            std::size_t i = static_cast<std::size_t>(slot.hash) & mask;
            while (slots[i].hash) i = (i + 1) & mask;
            slots[i] = slot;
        }
    }
    const std::uint64_t h = hashText(s);
    const std::size_t mask = slots.size() - 1;
    std::size_t i = static_cast<std::size_t>(h) & mask;
    for (; slots[i].hash; i = (i + 1) & mask) {
        const Slot& slot = slots[i];
        if (slot.hash == h && slot.size == s.size() && sameBytes(slot.data, s.data(), s.size()))
            return &slots[i].index;
    }
    slots[i] = Slot{h, s.data(), static_cast<std::uint32_t>(s.size()), static_cast<std::uint32_t>(count)};
    ++count;
    return nullptr;
}

inline void Amf3Writer::writeU32(std::uint32_t n) {
    std::uint8_t* p = room(4);
    p[0] = static_cast<std::uint8_t>(n >> 24);
    p[1] = static_cast<std::uint8_t>(n >> 16);
    p[2] = static_cast<std::uint8_t>(n >> 8);
    p[3] = static_cast<std::uint8_t>(n);
    used_ += 4;
}

inline void Amf3Writer::writeDouble(double d) {
    std::uint8_t* p = room(8);
    const auto bits = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    used_ += 8;
}

void Amf3Writer::IdentityTable::clear() {
    slots.assign(1024, {nullptr, 0});
    count = 0;
}

static std::size_t slotOf(const void* key, std::size_t mask) {
    // The high bits of a multiplicative hash are the well-mixed ones.
    const std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 32)) & mask;
}

const std::uint32_t* Amf3Writer::IdentityTable::findOrInsert(const void* key, std::uint32_t index) {
    if ((count + 1) * 2 > slots.size()) {
        spare.assign(slots.size() * 2, {nullptr, 0});
        spare.swap(slots);
        const std::size_t mask = slots.size() - 1;
        for (const auto& slot : spare) {
            if (!slot.first) continue;
            std::size_t i = slotOf(slot.first, mask);
            while (slots[i].first) i = (i + 1) & mask;
            slots[i] = slot;
        }
    }
    const std::size_t mask = slots.size() - 1;
    std::size_t i = slotOf(key, mask);
    for (; slots[i].first; i = (i + 1) & mask)
        if (slots[i].first == key) return &slots[i].second;
    slots[i] = {key, index};
    ++count;
    return nullptr;
}

// Writes the reference header and returns true when the value was written before; otherwise
// enters it in the table and marks it open while its content is written.
// A value held by one reference only cannot be met again, so it skips the table.
// Nor can it be part of a cycle, which needs a second reference to each value on it, so only
// shared values are kept among the open ones.
Amf3Writer::Inline Amf3Writer::writeObjectReference(const Value& value) {
    const bool sole = value.soleReference();
    if (!sole) {
        const void* identity = value.identity();
        if (const std::uint32_t* index = objects_.findOrInsert(identity, objectCount_)) {
            if (std::find(open_.begin(), open_.end(), identity) != open_.end())
                writeFail("a value contains itself");
            writeU29(*index << 1);
            return Inline::No;
        }
    }
    if (depth_ >= kMaxWriteDepth)
        writeFail("value nested deeper than " + std::to_string(kMaxWriteDepth) + " levels");
    ++objectCount_;
    ++depth_;
    if (sole) return Inline::Sole;
    open_.push_back(value.identity());
    return Inline::Shared;
}

// A scalar value (undefined to double) into p, which has room for kMaxScalarBytes; returns the
// byte count.
[[gnu::always_inline]] inline std::size_t Amf3Writer::putScalar(const Value& value, std::uint8_t* p) {
    double d = 0;
    switch (value.type()) {
    case Type::Undefined: p[0] = kUndefined; return 1;
    case Type::Null: p[0] = kNull; return 1;
    case Type::Bool: {
        bool b = false;
        value.asBool(b);
        p[0] = b ? kTrue : kFalse;
        return 1;
    }
    case Type::Integer: {
        std::int32_t i = 0;
        value.asInt(i);
        if (i >= kMinInt29 && i <= kMaxInt29) {
            p[0] = kInteger;
            return 1 + encodeU29(static_cast<std::uint32_t>(i) & 0x1FFFFFFF, p + 1);
        }
        d = i;
        break;
    }
    default: value.asNumber(d); break;
    }
    p[0] = kDouble;
    const auto bits = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i) p[1 + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    return 9;
}

// Most values are scalars: written in the caller's loop, without the frame of the complex path.
[[gnu::always_inline]] inline void Amf3Writer::writeValue(const Value& value) {
    switch (value.type()) {
    case Type::Undefined:
    case Type::Null:
    case Type::Bool:
    case Type::Integer:
    case Type::Double: used_ += putScalar(value, room(kMaxScalarBytes)); return;
    case Type::String:
        put(kString);
        writeStringBody(*value.asString());
        return;
    case Type::Object:
        // The items of object vectors, mostly met once: no reference lookup, no open entry, and
        // without the complex path's frame. Shared ones and depth errors go the complex path.
        if (value.soleReference() && depth_ < kMaxWriteDepth) [[likely]] {
            put(kObject);
            ++objectCount_;
            ++depth_;
            writeObject(*value.asObject());
            --depth_;
            return;
        }
        writeComplex(value);
        return;
    default: writeComplex(value); return;
    }
}

// Complex values share the object reference table.
void Amf3Writer::writeComplex(const Value& value) {
    static constexpr std::uint8_t kMarkers[] = {kArray,      kObject,       kByteArray,   kIntVector,
                                                kUintVector, kDoubleVector, kObjectVector, kDictionary};
    put(kMarkers[static_cast<int>(value.type()) - static_cast<int>(Type::Array)]);
    const Inline inlined = writeObjectReference(value);
    if (inlined == Inline::No) return;

    switch (value.type()) {
    case Type::Array: writeArray(*value.asArray()); break;
    case Type::Object: writeObject(*value.asObject()); break;
    case Type::ByteArray: {
        const auto& b = value.asByteArray()->bytes;
        writeU29(inlineLength(b.size(), "byte array"));
        putBytes(b.data(), b.size());
        break;
    }
    case Type::IntVector: {
        const IntVector& v = *value.asIntVector();
        writeU29(inlineLength(v.items.size(), "vector"));
        put(v.fixed ? 1 : 0);
        for (const std::int32_t i : v.items) writeU32(static_cast<std::uint32_t>(i));
        break;
    }
    case Type::UintVector: {
        const UintVector& v = *value.asUintVector();
        writeU29(inlineLength(v.items.size(), "vector"));
        put(v.fixed ? 1 : 0);
        for (const std::uint32_t i : v.items) writeU32(i);
        break;
    }
    case Type::DoubleVector: {
        const DoubleVector& v = *value.asDoubleVector();
        writeU29(inlineLength(v.items.size(), "vector"));
        put(v.fixed ? 1 : 0);
        for (const double d : v.items) writeDouble(d);
        break;
    }
    case Type::ObjectVector: {
        const ObjectVector& v = *value.asObjectVector();
        writeU29(inlineLength(v.items.size(), "vector"));
        put(v.fixed ? 1 : 0);
        writeStringBody(v.typeName);
        for (const Value& item : v.items) writeValue(item);
        break;
    }
    case Type::Dictionary: writeDictionary(*value.asDictionary()); break;
    default: break;
    }
    --depth_;
    if (inlined == Inline::Shared) open_.pop_back();
}

void Amf3Writer::writeArray(const Array& a) {
    writeU29(inlineLength(a.dense.size(), "array"));
    for (const auto& [key, value] : a.associative) {
        if (key.empty()) writeFail("array key is empty");  // "" ends the associative part
        writeStringBody(key);
        writeValue(value);
    }
    put(0x01);
    for (const Value& v : a.dense) writeValue(v);
}

[[gnu::always_inline]] inline static bool sameTraits(const Object& a, const Object& b) {
    if (a.dynamic != b.dynamic || a.sealed.size() != b.sealed.size()) return false;
    if (!(a.alias == b.alias)) return false;
    const Member* x = a.sealed.data();
    const Member* const end = x + a.sealed.size();
    for (const Member* y = b.sealed.data(); x != end; ++x, ++y)
        if (!(x->first == y->first)) return false;  // names kept inline: three words
    return true;
}

void Amf3Writer::writeObject(const Object& o) {
    if (!o.dynamic && !o.dynamicMembers.empty())
        writeFail("sealed object of class \"" + o.alias + "\" has dynamic members");

    // Runs of objects of one class are the common case: checked here, without a call.
    const int known = lastTraitsObject_ && sameTraits(*lastTraitsObject_, o) ? lastTraits_ : findTraits(o);
    const Member* m = o.sealed.begin();
    const Member* const end = o.sealed.end();
    if (known >= 0) {
        // The traits reference and the first run of scalar members through one cursor.
        std::uint8_t* const start = room(4 + kMaxScalarBytes * o.sealed.size());
        std::uint8_t* p = start + encodeU29(static_cast<std::uint32_t>(known) << 2 | 1, start);
        for (; m != end && m->second.type() <= Type::Double; ++m) p += putScalar(m->second, p);
        used_ += static_cast<std::size_t>(p - start);
    } else {
        if (o.sealed.size() > (0x1FFFFFFFu >> 4)) writeFail("too many members");
        writeU29(static_cast<std::uint32_t>(o.sealed.size()) << 4 | (o.dynamic ? 0x08 : 0) | 0x03);
        writeStringBody(o.alias);
        for (const auto& member : o.sealed) writeStringBody(member.first);
        lastTraits_ = static_cast<int>(traits_.size());
        lastTraitsObject_ = &o;
        traitsByAlias_[std::string_view(o.alias)].push_back(static_cast<std::uint32_t>(traits_.size()));
        traits_.push_back(&o);  // the value being written outlives the writer's tables
    }
    // Runs of scalar members are written through a local cursor into room taken once: stores
    // through it cannot alias used_ or the buffer's bounds.
    while (m != end) {
        if (m->second.type() > Type::Double) {
            writeValue(m->second);
            ++m;
            continue;
        }
        std::uint8_t* const start = room(kMaxScalarBytes * static_cast<std::size_t>(end - m));
        std::uint8_t* p = start;
        for (; m != end && m->second.type() <= Type::Double; ++m) p += putScalar(m->second, p);
        used_ += static_cast<std::size_t>(p - start);
    }
    if (o.dynamic) {
        for (const auto& [name, value] : o.dynamicMembers) {
            if (name.empty()) writeFail("dynamic member name is empty");
            writeStringBody(name);
            writeValue(value);
        }
        put(0x01);
    }
}

// Traits written before under o's class name (writeObject has tried the last ones).
int Amf3Writer::findTraits(const Object& o) {
    const auto it = traitsByAlias_.find(std::string_view(o.alias));
    if (it == traitsByAlias_.end()) return -1;
    for (const std::uint32_t index : it->second) {
        if (sameTraits(*traits_[index], o)) {
            lastTraitsObject_ = traits_[index];
            return lastTraits_ = static_cast<int>(index);
        }
    }
    return -1;
}

void Amf3Writer::writeDictionary(const Dictionary& d) {
    writeU29(inlineLength(d.entries.size(), "dictionary"));
    put(d.weak ? 1 : 0);
    for (const auto& [key, value] : d.entries) {
        writeValue(key);
        writeValue(value);
    }
}

// ---------------------------------------------------------------------------------------------
// Reader

Amf3Reader::Amf3Reader(const std::uint8_t* data, std::size_t size, const AmfAliasRegistry& aliases,
                       Amf3Limits limits)
    : data_(data), size_(size), end_(std::min(size, limits.maxInputBytes)), aliases_(aliases), limits_(limits) {}

Amf3Reader::Amf3Reader(const std::uint8_t* data, std::size_t size)
    : Amf3Reader(data, size, AmfAliasRegistry::global()) {}

void Amf3Reader::fail(const std::string& what) const {
    throw PlatformError("AMF3: " + what + " (at byte " + std::to_string(pos_) + ")");
}

Value Amf3Reader::read() {
    elements_ = 0;
    stringBytes_ = 0;
    strings_.clear();
    objects_.clear();
    traits_.clear();
    return readValue(0, Place{});
}

void Amf3Reader::need(std::size_t n) const {
    if (n <= end_ - pos_) return;
    needFailed();
}

void Amf3Reader::needFailed() const {
    if (size_ > limits_.maxInputBytes) fail("value larger than " + std::to_string(limits_.maxInputBytes) + " bytes");
    fail("data ends too early");
}

std::size_t Amf3Reader::available() const { return end_ - pos_; }

[[gnu::always_inline]] inline std::uint8_t Amf3Reader::readU8() {
    need(1);
    return data_[pos_++];
}

[[gnu::always_inline]] inline std::uint32_t Amf3Reader::readU29() {
    if (end_ - pos_ >= 4) [[likely]] {  // all four bytes it may take are there: no check per byte
        const std::uint8_t* p = data_ + pos_;
        if (!(p[0] & 0x80)) {
            pos_ += 1;
            return p[0];
        }
        if (!(p[1] & 0x80)) {
            pos_ += 2;
            return std::uint32_t{p[0] & 0x7Fu} << 7 | p[1];
        }
        if (!(p[2] & 0x80)) {
            pos_ += 3;
            return std::uint32_t{p[0] & 0x7Fu} << 14 | std::uint32_t{p[1] & 0x7Fu} << 7 | p[2];
        }
        pos_ += 4;
        return std::uint32_t{p[0] & 0x7Fu} << 22 | std::uint32_t{p[1] & 0x7Fu} << 15 | std::uint32_t{p[2] & 0x7Fu} << 8 |
               p[3];
    }
    std::uint32_t n = 0;
    for (int i = 0; i < 3; ++i) {
        const std::uint8_t b = readU8();
        if (!(b & 0x80)) return n << 7 | b;
        n = n << 7 | (b & 0x7F);
    }
    return n << 8 | readU8();
}

std::uint32_t Amf3Reader::readU32() {
    need(4);
    const std::uint8_t* p = data_ + pos_;
    pos_ += 4;
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

double Amf3Reader::readDouble() {
    const std::uint64_t hi = readU32();
    const std::uint64_t lo = readU32();
    return std::bit_cast<double>(hi << 32 | lo);
}

std::string_view Amf3Reader::readStringBody() {
    const std::size_t start = pos_;
    const std::uint32_t header = readU29();
    if (!(header & 1)) {
        const std::uint32_t index = header >> 1;
        if (index >= strings_.size()) {
            pos_ = start;
            fail("string reference " + std::to_string(index) + " out of range");
        }
        const std::string_view s = strings_[index];
        stringBytes_ += s.size();
        if (stringBytes_ > limits_.maxTotalStringBytes) fail("strings exceed the total size limit");
        return s;
    }
    const std::size_t length = header >> 1;
    if (length > limits_.maxStringBytes) fail("string of " + std::to_string(length) + " bytes exceeds the limit");
    need(length);
    stringBytes_ += length;
    if (stringBytes_ > limits_.maxTotalStringBytes) fail("strings exceed the total size limit");
    const std::string_view s(reinterpret_cast<const char*>(data_ + pos_), length);
    pos_ += length;
    if (length > 0) strings_.push_back(s);
    return s;
}

// Checks a declared count before anything is allocated for it: each element takes at least
// minBytesEach more bytes of input, and all counts together stay under the element limit.
[[gnu::always_inline]] inline std::size_t Amf3Reader::checkCount(std::size_t count, std::size_t minBytesEach,
                                                                  const char* what) {
    if (count > limits_.maxElements - std::min(elements_, limits_.maxElements) ||
        (minBytesEach > 0 && count > available() / minBytesEach)) [[unlikely]]
        countFailed(count, what);
    elements_ += count;
    return count;
}

void Amf3Reader::countFailed(std::size_t count, const char* what) const {
    if (count > limits_.maxElements - std::min(elements_, limits_.maxElements))
        fail(std::string(what) + " of " + std::to_string(count) + " elements exceeds the element limit");
    fail(std::string(what) + " of " + std::to_string(count) + " elements is longer than the data");
}

inline void Amf3Reader::countOne(const char* what) { checkCount(1, 0, what); }

// The header of a complex value: a reference (low bit 0) to an earlier complete value, or
// inline (low bit 1).
bool Amf3Reader::readReference(std::uint32_t header, Value& out) {
    if (header & 1) return false;
    const std::uint32_t index = header >> 1;
    if (index >= objects_.size()) fail("object reference " + std::to_string(index) + " out of range");
    const Place& place = objects_[index];
    if (place.open) fail("object reference " + std::to_string(index) + " refers to an enclosing value");
    out = placed(place);
    return true;
}

// Where a closed value now sits. Its holder is alive: every value read so far is held by its
// holder, up to a value still being read, and containers only grow while reading.
const Value& Amf3Reader::placed(const Place& place) const {
    switch (place.kind) {
    case Place::Dense: return static_cast<const Array*>(place.holder)->dense[place.slot];
    case Place::Associative: return static_cast<const Array*>(place.holder)->associative[place.slot].second;
    case Place::Sealed: return static_cast<const Object*>(place.holder)->sealed[place.slot].second;
    case Place::Dynamic: return static_cast<const Object*>(place.holder)->dynamicMembers[place.slot].second;
    case Place::Item: return static_cast<const ObjectVector*>(place.holder)->items[place.slot];
    case Place::Key: return static_cast<const Dictionary*>(place.holder)->entries[place.slot].first;
    case Place::Entry: return static_cast<const Dictionary*>(place.holder)->entries[place.slot].second;
    case Place::Top: break;
    }
    fail("object reference to the value being read");  // the top value stays open to the end
}

void Amf3Reader::PlaceTable::addChunk() {
    static_assert(std::is_trivially_default_constructible_v<Place>);
    chunks.push_back(std::make_unique_for_overwrite<Place[]>(kChunk));
    next = chunks.back().get();
    chunkEnd = next + kChunk;
}

// A complex value written inline, after its header.
[[gnu::always_inline]] inline Value Amf3Reader::readEntered(std::uint8_t marker, std::uint32_t header, int depth,
                                                            Place place) {
    if (depth >= limits_.maxDepth) fail("values nested deeper than " + std::to_string(limits_.maxDepth) + " levels");

    // Entered before its content, which may refer to the values before it but not to this one.
    place.open = true;
    Place* const entry = objects_.push_back(place);
    Value result = marker == kObject ? readObject(header, depth) : readComplex(marker, header, header >> 1, depth);
    entry->open = false;
    return result;
}

// Most members and items are scalars: read in the caller's loop, without the frame of the
// general path, which still reads everything else and reports every error.
[[gnu::always_inline]] inline Value Amf3Reader::readItem(int depth, Place place) {
    if (pos_ < end_) [[likely]] {
        switch (data_[pos_]) {
        case kNull: ++pos_; return Value::null();
        case kFalse: ++pos_; return Value(false);
        case kTrue: ++pos_; return Value(true);
        case kInteger: {
            ++pos_;
            const std::uint32_t n = readU29();
            return Value(static_cast<std::int32_t>(n << 3) >> 3);  // sign-extends the 29 bits
        }
        case kObject: {  // the items of object vectors: read without the frames of the general path
            ++pos_;
            const std::uint32_t header = readU29();
            if (!(header & 1)) [[unlikely]] {
                Value ref;
                readReference(header, ref);
                return ref;
            }
            return readEntered(kObject, header, depth, place);
        }
        default: break;
        }
    }
    return readValue(depth, place);
}

Value Amf3Reader::readValue(int depth, Place place) {
    const std::size_t start = pos_;
    const std::uint8_t marker = readU8();
    switch (marker) {
    case kUndefined: return Value();
    case kNull: return Value::null();
    case kFalse: return Value(false);
    case kTrue: return Value(true);
    case kInteger: {
        const std::uint32_t n = readU29();
        // Sign-extend the 29-bit value.
        return Value(static_cast<std::int32_t>(n << 3) >> 3);
    }
    case kDouble: return Value(readDouble());
    case kString: return Value(Text(readStringBody()));
    case kArray:
    case kObject:
    case kByteArray:
    case kIntVector:
    case kUintVector:
    case kDoubleVector:
    case kObjectVector:
    case kDictionary: break;
    case kDate:
    case kXml:
    case kXmlDoc:
        pos_ = start;
        fail(std::string("unsupported ") + (marker == kDate ? "date" : "XML") + " value");
    default: pos_ = start; fail("unknown type marker " + std::to_string(marker));
    }

    const std::uint32_t header = readU29();
    Value ref;
    if (readReference(header, ref)) return ref;
    return readEntered(marker, header, depth, place);
}

Value Amf3Reader::readComplex(std::uint8_t marker, std::uint32_t header, std::uint32_t count, int depth) {
    switch (marker) {
    case kArray: return readArray(count, depth);
    case kObject: return readObject(header, depth);
    case kByteArray: {
        need(count);
        ByteArray* bytes = nullptr;
        Value result = Value::make(bytes);
        bytes->bytes.assign(data_ + pos_, data_ + pos_ + count);
        pos_ += count;
        return result;
    }
    case kIntVector: return readNumberVector<IntVector>(count);
    case kUintVector: return readNumberVector<UintVector>(count);
    case kDoubleVector: return readNumberVector<DoubleVector>(count);
    case kObjectVector: return readObjectVector(count, depth);
    default: return readDictionary(count, depth);
    }
}

Value Amf3Reader::readArray(std::uint32_t denseCount, int depth) {
    Array* array = nullptr;
    Value result = Value::make(array);
    for (;;) {
        const std::string_view key = readStringBody();
        if (key.empty()) break;
        countOne("array");
        Value v = readValue(depth + 1, Place{array, Place::Associative, array->associative.size()});
        array->associative.emplace_back(Text(key), std::move(v));
    }
    checkCount(denseCount, 1, "array");
    array->dense.reserve(denseCount);
    for (std::uint32_t i = 0; i < denseCount; ++i)
        array->dense.push_back(readItem(depth + 1, Place{array, Place::Dense, i}));
    return result;
}

// The traits of an object: a reference to earlier ones, or new ones, read and entered here.
[[gnu::always_inline]] inline const Amf3Reader::Traits& Amf3Reader::readTraits(std::uint32_t header) {
    if (!(header & 2)) [[likely]] {
        const std::size_t traitsIndex = header >> 2;
        if (traitsIndex >= traits_.size()) fail("traits reference " + std::to_string(traitsIndex) + " out of range");
        return *traits_[traitsIndex];
    }
    return readNewTraits(header);
}

// Out of the object's path: a document defines a few traits and refers to them many times.
const Amf3Reader::Traits& Amf3Reader::readNewTraits(std::uint32_t header) {
    if (header & 4) {
        const std::string alias(readStringBody());
        fail("externalizable class \"" + alias + "\" is not supported");
    }
    Traits t;
    t.dynamic = (header & 8) != 0;
    const std::size_t sealedCount = header >> 4;
    t.alias = ClassName(readStringBody());
    if (!t.alias.empty() && !aliases_.isRegistered(t.alias))
        fail("unknown class alias \"" + t.alias + "\"");
    checkCount(sealedCount, 1, "class member list");
    t.names.reserve(sealedCount);
    std::unordered_set<std::string_view> seen;
    for (std::size_t i = 0; i < sealedCount; ++i) {
        t.names.emplace_back(readStringBody());
        if (t.names.back().empty()) fail("class \"" + t.alias + "\" has an empty member name");
    }
    for (const Text& n : t.names)
        if (!seen.insert(n).second) fail("class \"" + t.alias + "\" names member \"" + n + "\" twice");
    t.count = t.names.size();
    t.copyBytes = t.alias.size();
    for (const Text& n : t.names) t.copyBytes += n.size();
    traits_.push_back(std::make_unique<const Traits>(std::move(t)));
    return *traits_.back();
}

Value Amf3Reader::readObject(std::uint32_t header, int depth) {
    const Traits& traits = readTraits(header);

    // Each object copies its class name and member names; count them like strings so that a
    // shared traits entry cannot multiply a long name.
    stringBytes_ += traits.copyBytes;
    if (stringBytes_ > limits_.maxTotalStringBytes) fail("strings exceed the total size limit");

    const std::size_t sealedCount = traits.count;
    checkCount(sealedCount, 1, "object");
    Object* object = nullptr;
    Value result = Value::makeObject(object, sealedCount, traits.alias, traits.dynamic);  // members in its block
    Members& sealed = object->sealed;
    const Text* const names = traits.names.data();
    // Integer and null members are read here through locals: the member stores may alias the
    // reader's own fields, which would otherwise be loaded again after each.
    const std::uint8_t* const data = data_;
    const std::size_t end = end_;
    std::size_t pos = pos_;
    for (std::size_t i = 0; i < sealedCount; ++i) {
        if (end - pos >= 5) [[likely]] {  // a marker and the longest U29
            const std::uint8_t* const p = data + pos;
            if (p[0] == kInteger) {
                std::uint32_t n;
                if (!(p[1] & 0x80)) {
                    n = p[1];
                    pos += 2;
                } else if (!(p[2] & 0x80)) {
                    n = std::uint32_t{p[1] & 0x7Fu} << 7 | p[2];
                    pos += 3;
                } else if (!(p[3] & 0x80)) {
                    n = std::uint32_t{p[1] & 0x7Fu} << 14 | std::uint32_t{p[2] & 0x7Fu} << 7 | p[3];
                    pos += 4;
                } else {
                    n = std::uint32_t{p[1] & 0x7Fu} << 22 | std::uint32_t{p[2] & 0x7Fu} << 15 |
                        std::uint32_t{p[3] & 0x7Fu} << 8 | p[4];
                    pos += 5;
                }
                sealed.emplace_back(names[i], static_cast<std::int32_t>(n << 3) >> 3);  // sign-extended
                continue;
            }
            if (p[0] == kNull) {
                ++pos;
                sealed.emplace_back(names[i], Value::null());
                continue;
            }
        }
        pos_ = pos;
        if (pos < end && data[pos] == kString) {  // a string member, without readValue's frame
            ++pos_;
            sealed.emplace_back(names[i], Value(Text(readStringBody())));
        } else {
            Value v = readItem(depth + 1, Place{object, Place::Sealed, i});
            sealed.emplace_back(names[i], std::move(v));
        }
        pos = pos_;
    }
    pos_ = pos;
    if (object->dynamic) {
        for (;;) {
            const std::string_view name = readStringBody();
            if (name.empty()) break;
            countOne("object");
            Value v = readValue(depth + 1, Place{object, Place::Dynamic, object->dynamicMembers.size()});
            object->dynamicMembers.emplace_back(Text(name), std::move(v));
        }
    }
    return result;
}

template <typename V>
Value Amf3Reader::readNumberVector(std::uint32_t count) {
    using T = decltype(V{}.items)::value_type;
    constexpr std::size_t kItemBytes = sizeof(T) == 8 ? 8 : 4;
    V* vec = nullptr;
    Value result = Value::make(vec);
    vec->fixed = readU8() != 0;
    checkCount(count, kItemBytes, "vector");
    vec->items.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if constexpr (kItemBytes == 8)
            vec->items[i] = readDouble();
        else
            vec->items[i] = static_cast<T>(readU32());
    }
    return result;
}

Value Amf3Reader::readObjectVector(std::uint32_t count, int depth) {
    ObjectVector* vec = nullptr;
    Value result = Value::make(vec);
    vec->fixed = readU8() != 0;
    vec->typeName = readStringBody();
    checkCount(count, 1, "vector");
    vec->items.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) vec->items.push_back(readItem(depth + 1, Place{vec, Place::Item, i}));
    return result;
}

Value Amf3Reader::readDictionary(std::uint32_t count, int depth) {
    Dictionary* dict = nullptr;
    Value result = Value::make(dict);
    dict->weak = readU8() != 0;
    checkCount(count, 2, "dictionary");
    dict->entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The key is in place before the value is read, which may refer to it.
        dict->entries.emplace_back(readValue(depth + 1, Place{dict, Place::Key, i}), Value());
        dict->entries[i].second = readValue(depth + 1, Place{dict, Place::Entry, i});
    }
    return result;
}

}  // namespace wk::amf
