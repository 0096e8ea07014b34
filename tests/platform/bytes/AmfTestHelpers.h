/*
 * Compares two AMF values as graphs and builds a repeatable input-script document to feed such
 * comparisons. The comparison walks both values in step through one recursive function, and its
 * helpers for value lists and member lists call back into it. Two identity maps, filled as complex
 * values are first met, carry the pairings found so far through the whole walk. A comparer is
 * therefore good for one comparison, and the free function below it makes a fresh one per call.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/bytes/AmfValue.h"

namespace wk::amf::test {

// Structural equality that also requires the same sharing: a value reached twice in one graph
// must be reached twice, as one value, in the other. An integer and a double of the same value
// are equal, since integers outside 29 bits travel as doubles.
class GraphCompare {
public:
    bool equal(const Value& a, const Value& b) {
        double x = 0, y = 0;
        // Numbers are settled before the types are compared, so Value(3) equals Value(3.0). Two
        // NaNs count as equal here, although == would say otherwise.
        if (a.asNumber(x) && b.asNumber(y)) return x == y || (std::isnan(x) && std::isnan(y));
        if (a.type() != b.type()) return false;
        const void* ia = a.identity();
        const void* ib = b.identity();
        // Values without an identity, such as strings, skip the pairing and are compared by
        // content alone.
        if (ia) {
            const auto fa = forward_.find(ia);
            const auto fb = backward_.find(ib);
            // If either side was met before, both must have been, and with each other. Comparing
            // [p, p] with [q, r] pairs p with q first; the second p then finds q while r has no
            // partner, so the result is false even if q and r hold the same contents.
            if (fa != forward_.end() || fb != backward_.end())
                return fa != forward_.end() && fb != backward_.end() && fa->second == ib && fb->second == ia;
            // The pair is recorded before its contents are visited, so a cycle that leads back
            // here is answered by the lookup above and does not recurse forever.
            forward_[ia] = ib;
            backward_[ib] = ia;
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
        case Type::Double: return false;  // compared above
        case Type::String: return *a.asString() == *b.asString();
        case Type::Array:
            return values(a.asArray()->dense, b.asArray()->dense) &&
                   members(a.asArray()->associative, b.asArray()->associative);
        case Type::Object: {
            const Object& x = *a.asObject();
            const Object& y = *b.asObject();
            return x.alias == y.alias && x.dynamic == y.dynamic && members(x.sealed, y.sealed) &&
                   members(x.dynamicMembers, y.dynamicMembers);
        }
        case Type::ByteArray: return a.asByteArray()->bytes == b.asByteArray()->bytes;
        case Type::IntVector:
            return a.asIntVector()->fixed == b.asIntVector()->fixed && a.asIntVector()->items == b.asIntVector()->items;
        case Type::UintVector:
            return a.asUintVector()->fixed == b.asUintVector()->fixed &&
                   a.asUintVector()->items == b.asUintVector()->items;
        case Type::DoubleVector:
            return a.asDoubleVector()->fixed == b.asDoubleVector()->fixed &&
                   a.asDoubleVector()->items == b.asDoubleVector()->items;
        case Type::ObjectVector: {
            const ObjectVector& x = *a.asObjectVector();
            const ObjectVector& y = *b.asObjectVector();
            return x.fixed == y.fixed && x.typeName == y.typeName && values(x.items, y.items);
        }
        case Type::Dictionary: {
            const Dictionary& x = *a.asDictionary();
            const Dictionary& y = *b.asDictionary();
            if (x.weak != y.weak || x.entries.size() != y.entries.size()) return false;
            // Entries are compared by position, so the same entries in another order make the
            // dictionaries unequal.
            for (std::size_t i = 0; i < x.entries.size(); ++i)
                if (!equal(x.entries[i].first, y.entries[i].first) || !equal(x.entries[i].second, y.entries[i].second))
                    return false;
            return true;
        }
        }
        // A kind without a case above counts as different, so it needs its own case before it can
        // be compared.
        return false;
    }

private:
    bool values(const std::vector<Value>& x, const std::vector<Value>& y) {
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!equal(x[i], y[i])) return false;
        return true;
    }
    // Names and their order both count: x, y does not equal y, x.
    bool members(const Members& x, const Members& y) {
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (x[i].first != y[i].first || !equal(x[i].second, y[i].second)) return false;
        return true;
    }

    // Both directions are needed. With the forward map alone, [p, q] would match [r, r], because q
    // has no partner yet; the backward map shows that r already belongs to p.
    std::map<const void*, const void*> forward_;
    std::map<const void*, const void*> backward_;
};

inline bool sameGraph(const Value& a, const Value& b) { return GraphCompare().equal(a, b); }

// A small input-script document: a dictionary of player names to typed scripts.
inline Value sampleInputScript(int players, int saysPerPlayer, int optsPerKey) {
    static const char* const kKeys[] = {"W", "A", "S", "D", "I", "J", "K", "L"};
    std::vector<std::pair<Value, Value>> entries;
    for (int p = 0; p < players; ++p) {
        std::vector<Value> says;
        // Every third line, starting with the first, has null words and the others have text, so
        // both forms appear once there are two or more.
        for (int i = 0; i < saysPerPlayer; ++i)
            says.push_back(Value::object("GISSaySubElement",
                                         {{"levelTime", Value(i * 40)},
                                          {"words", i % 3 == 0 ? Value::null() : Value("[jump] hello " + std::to_string(i))}}));
        std::vector<Field> members{{"say_v", Value::objectVector("GISSaySubElement", std::move(says))}};
        for (const char* key : kKeys) {
            std::vector<Value> opts;
            // Each entry starts 400 after the one before and lasts 120, except the last, which
            // ends at 2147483647. That number is too large for a 29-bit integer, so a round trip
            // also covers an integer that travels as a double.
            for (int i = 0; i < optsPerKey; ++i)
                opts.push_back(Value::object("GISOptSubElement",
                                             {{"startLevelTime", Value(i * 400)},
                                              {"endLevelTime", i + 1 == optsPerKey ? Value(2147483647) : Value(i * 400 + 120)}}));
            members.emplace_back(std::string("opt_") + key + "_v", Value::objectVector("GISOptSubElement", std::move(opts)));
        }
        entries.emplace_back(Value("player" + std::to_string(p)), Value::object("GameInputScript", std::move(members)));
    }
    return Value::dictionary(std::move(entries));
}

}  // namespace wk::amf::test
