/*
 * Describes the bus as a table row and leaves the requests and the building at birth to
 * StaticProp.
 */
#include "gameobject/Schoolbus.h"

#include "materials/GameMaterialManager.h"

namespace {

// Static because StaticProp keeps a reference to the row, which must outlive the bus.
const StaticProp::Spec& spec() {
    static const StaticProp::Spec s{
        {"g_schoolbus.awd", "t_schoolbus.atf"},
        {{"schoolbus_geom", &GameMaterialManager::getMat_Common_DifTex, "t_schoolbus"}},
        wk::BoundingVolume::Kind::Box,
        false,
        {},
        {{"schoolbuspath0_geom", false, true}}};
    return s;
}

}  // namespace

Schoolbus::Schoolbus(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : StaticProp(std::move(uniqueName), gameLevel, std::move(nickName), spec()) {}
