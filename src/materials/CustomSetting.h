#pragma once

#include "platform/bytes/AmfValue.h"

#include <array>
#include <memory>
#include <optional>

// A point on a texture, in fractions of its width (from the left) and height (from the top).
struct CustomPoint {
    double x = 0;
    double y = 0;
};

// The persisted record of what the custom material tool may do to an object's texture (erase to
// transparency, face markers, hold marker) and where the hold point and the eleven face key points
// lie. The record owns its points: the key-point list always holds eleven distinct points made with
// the record, and copyFrom writes into them in place, so holders of a point see restored values.
class CustomSetting {
public:
    static constexpr const char* ALIAS = "CustomSetting";
    static constexpr const char* POINT_ALIAS = "Point";
    static constexpr const char* POINT_VECTOR_ALIAS = "Vector.<Point>";
    static constexpr std::size_t FACE_KEY_POINT_COUNT = 11;

    // Face key points by index.
    enum FaceKeyPoint {
        LEFT_EYE,
        RIGHT_EYE,
        NOSE,
        MOUTH,
        LEFT_CHEEK,
        LEFT_DIMPLE,
        LEFT_JAW,
        RIGHT_CHEEK,
        RIGHT_DIMPLE,
        RIGHT_JAW,
        CHIN,
    };

    CustomSetting();
    CustomSetting(const CustomSetting&) = delete;
    CustomSetting& operator=(const CustomSetting&) = delete;

    bool bSupportHoldModel = false;
    bool bSupportAlpha = true;
    bool bSupportFaceModel = false;

    CustomPoint& holdPoint() { return *holdPoint_; }
    const CustomPoint& holdPoint() const { return *holdPoint_; }
    CustomPoint& faceKeyPoint(std::size_t index) { return *faceKeyPoint_v_.at(index); }
    const CustomPoint& faceKeyPoint(std::size_t index) const { return *faceKeyPoint_v_.at(index); }

    // A new record with the same values in points of its own.
    std::unique_ptr<CustomSetting> clone() const;
    // Copies every value of from into this record's existing points.
    void copyFrom(const CustomSetting& from);

    // The three class aliases, registered with the process-wide table; safe to call again.
    static void registerAliases();
    // The stored shape: a "CustomSetting" object with the five members in declaration order.
    wk::amf::Value toAmf() const;
    // A record from a stored value; none when the value has another shape (which counts as a
    // missing record), including a key-point list without exactly eleven points.
    static std::unique_ptr<CustomSetting> fromAmf(const wk::amf::Value& value);

private:
    std::unique_ptr<CustomPoint> holdPoint_;
    std::array<std::unique_ptr<CustomPoint>, FACE_KEY_POINT_COUNT> faceKeyPoint_v_;
};
