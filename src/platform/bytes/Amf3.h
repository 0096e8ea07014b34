#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/bytes/AmfValue.h"

namespace wk::amf {

class AmfAliasRegistry;

// Encodes one top-level value as standard AMF3 (big-endian), appending to `out`. Each write
// starts fresh string, object and traits tables. Integer values inside the signed 29-bit range
// are written as integers, others as doubles; double values always as doubles. A value that
// the reader would refuse (one that contains itself, or nests deeper than 64 levels) raises
// PlatformError and leaves `out` as it was.
class Amf3Writer {
public:
    explicit Amf3Writer(std::vector<std::uint8_t>& out);
    ~Amf3Writer();
    Amf3Writer(const Amf3Writer&) = delete;
    Amf3Writer& operator=(const Amf3Writer&) = delete;

    void write(const Value& value);

private:
    void writeValue(const Value& value);
    static constexpr std::size_t kMaxScalarBytes = 9;  // a marker and a double
    static std::size_t putScalar(const Value& value, std::uint8_t* p);
    void writeComplex(const Value& value);
    std::uint8_t* room(std::size_t n);  // at least n writable bytes at the end of the output
    void grow(std::size_t n);
    void put(std::uint8_t b);
    void putBytes(const void* data, std::size_t n);
    void writeU29(std::uint32_t n);
    void writeMarkerU29(std::uint8_t marker, std::uint32_t n);
    void writeStringBody(std::string_view s);  // UTF-8-vr: inline or reference
    void writeDouble(double d);
    void writeU32(std::uint32_t n);
    enum class Inline { No, Sole, Shared };  // written as a reference, or inline and how held
    Inline writeObjectReference(const Value& value);
    int findTraits(const Object& o);
    void writeArray(const Array& a);
    void writeObject(const Object& o);
    void writeDictionary(const Dictionary& d);

    std::vector<std::uint8_t>& out_;
    // The encoding is built in buf_ and appended to out_ when whole: buf_ grows without being
    // cleared each time and is kept for the next write.
    std::vector<std::uint8_t> buf_;
    std::size_t used_ = 0;
    // Open-addressing table from text to reference index. Keys point into the value being
    // written, which outlives the write.
    struct StringTable {
        struct Slot {
            std::uint64_t hash = 0;  // 0 for an empty slot; compared before any text
            const char* data = nullptr;
            std::uint32_t size = 0;
            std::uint32_t index = 0;
        };
        std::vector<Slot> slots;
        std::vector<Slot> spare;  // the next larger table, built here at each growth
        std::size_t count = 0;
        void clear();
        // The index already stored for s, or nullptr after storing the next index for it.
        const std::uint32_t* findOrInsert(std::string_view s);
    };
    StringTable strings_;
    // Open-addressing table from identity to reference index; the writer's hottest lookup.
    struct IdentityTable {
        std::vector<std::pair<const void*, std::uint32_t>> slots;
        std::vector<std::pair<const void*, std::uint32_t>> spare;
        std::size_t count = 0;
        void clear();
        // The index already stored for key, or nullptr after storing index for it.
        const std::uint32_t* findOrInsert(const void* key, std::uint32_t index);
    };

    IdentityTable objects_;
    std::uint32_t objectCount_ = 0;  // every complex value written inline takes the next index
    // Traits written so far: the first object of each, found by alias, compared by member names.
    std::vector<const Object*> traits_;
    std::unordered_map<std::string_view, std::vector<std::uint32_t>> traitsByAlias_;
    int lastTraits_ = -1;  // runs of objects of one class are the common case
    const Object* lastTraitsObject_ = nullptr;  // the first object written with those traits
    std::vector<const void*> open_;  // shared values being written, for cycles
    int depth_ = 0;                  // complex values being written

    // The buffer and tables of the last writer on this thread, for the next one: a large
    // document would otherwise fault in a few megabytes of fresh memory at every write.
    struct Kept;
    static Kept& kept();
    bool tookKept_ = false;
};

// Limits of the reader. Files arrive by import, download and merge, so none is trusted.
struct Amf3Limits {
    int maxDepth = 64;
    std::size_t maxElements = 1'000'000;        // array, vector, dictionary and member count, summed
    std::size_t maxStringBytes = 16u << 20;     // one string
    std::size_t maxTotalStringBytes = 64u << 20;  // all strings produced, references included
    std::size_t maxInputBytes = 64u << 20;
};

// Decodes one top-level value. Any malformed input raises PlatformError with a message that
// says what is wrong and at which offset; nothing else escapes. Typed objects must carry a
// registered alias. A reference to a value that encloses it (a cycle) is refused, because the
// shared value model could not free it.
class Amf3Reader {
public:
    Amf3Reader(const std::uint8_t* data, std::size_t size, const AmfAliasRegistry& aliases,
               Amf3Limits limits = {});
    Amf3Reader(const std::uint8_t* data, std::size_t size);  // the process-wide aliases

    Value read();
    std::size_t position() const { return pos_; }  // bytes consumed so far

private:
    struct Traits {
        ClassName alias;  // shared by every object of these traits
        bool dynamic = false;
        std::vector<Text> names;
        std::size_t count = 0;      // of names
        std::size_t copyBytes = 0;  // alias and names, counted for every object
    };

    struct Place {
        enum Kind : std::uint8_t { Top, Dense, Associative, Sealed, Dynamic, Item, Key, Entry };
        // Trivial, so that the table's chunks are not filled before use; Place{} is the top value.
        Place() = default;
        Place(const void* h, Kind k, std::size_t s) : holder(h), slot(static_cast<std::uint32_t>(s)), kind(k), open(false) {}
        const void* holder;  // the array, object, vector or dictionary holding the value
        std::uint32_t slot;  // counts stay far below 2^32
        Kind kind;
        bool open;  // still being read
    };

    Value readValue(int depth, Place place);
    Value readItem(int depth, Place place);  // readValue, scalars and objects inline
    Value readEntered(std::uint8_t marker, std::uint32_t header, int depth, Place place);
    const Value& placed(const Place& place) const;
    std::size_t available() const;
    void need(std::size_t n) const;
    [[noreturn]] void needFailed() const;
    std::uint8_t readU8();
    std::uint32_t readU29();
    std::uint32_t readU32();
    double readDouble();
    std::string_view readStringBody();  // points into the input
    std::size_t checkCount(std::size_t count, std::size_t minBytesEach, const char* what);
    void countOne(const char* what);
    [[noreturn]] void countFailed(std::size_t count, const char* what) const;
    bool readReference(std::uint32_t header, Value& out);
    Value readComplex(std::uint8_t marker, std::uint32_t header, std::uint32_t count, int depth);
    Value readArray(std::uint32_t denseCount, int depth);
    Value readObject(std::uint32_t header, int depth);
    const Traits& readTraits(std::uint32_t header);
    [[gnu::noinline]] const Traits& readNewTraits(std::uint32_t header);
    template <typename V> Value readNumberVector(std::uint32_t count);
    Value readObjectVector(std::uint32_t count, int depth);
    Value readDictionary(std::uint32_t count, int depth);
    [[noreturn]] void fail(const std::string& what) const;

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t end_;  // size_, or less when over the input limit
    std::size_t pos_ = 0;
    const AmfAliasRegistry& aliases_;
    Amf3Limits limits_;
    std::size_t elements_ = 0;
    std::size_t stringBytes_ = 0;
    std::vector<std::string_view> strings_;
    // The complex values read so far, by where each sits: a reference copies it from there, so
    // the table holds no references of its own. Kept in small fixed chunks: one growing array
    // would be moved at every doubling, and large blocks freed at the end of each read make
    // the allocator hand memory back to the system only to fault it in again at the next.
    struct PlaceTable {
        static constexpr std::size_t kChunk = 1024;
        std::vector<std::unique_ptr<Place[]>> chunks;
        std::size_t count = 0;
        Place* next = nullptr;  // the free rest of the last chunk
        Place* chunkEnd = nullptr;

        void clear() {
            chunks.clear();
            count = 0;
            next = chunkEnd = nullptr;
        }
        std::size_t size() const { return count; }
        // The entry stays where it is while the table lives.
        Place* push_back(const Place& place) {
            if (next == chunkEnd) [[unlikely]]
                addChunk();
            ++count;
            *next = place;
            return next++;
        }
        void addChunk();
        Place& operator[](std::size_t i) { return chunks[i / kChunk][i % kChunk]; }
    };
    PlaceTable objects_;
    std::vector<std::unique_ptr<const Traits>> traits_;  // each in place while objects of it are read
};

}  // namespace wk::amf
