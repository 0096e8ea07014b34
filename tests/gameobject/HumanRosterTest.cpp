/*
 * Holds a table of what 25 characters must wear and checks births against it. The first test
 * builds the whole cast in one level, row by row: construct, compare the requested files, load
 * them, give birth, then compare body, head items, skeleton, face and stored setting with the row.
 * Expected texture scales come from a second reading of the model files, because births change the
 * geometry shared in the asset store. The other two tests erase an asset between loading and
 * birth, once to see the exception and once to see the level carry on without the character.
 */
#include "tests/gameobject/HumanRosterWorld.h"

#include "game/GameInfoManager.h"
#include "materials/CustomSetting.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayerAssistHandler.h"
#include "obj/player/script/human/HumanPlayerFaceHandler.h"
#include "platform/display/TextBlock.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/MaterialSetting.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

using namespace humantest;

namespace {

using Getter = GameMaterial* (GameMaterialManager::*)();
// The table is static while a material manager belongs to a level, so a row holds a pointer to the
// getter and the test calls it on the manager of its own level.
constexpr Getter A = &GameMaterialManager::getMat_HumanPlayerAnim;
constexpr Getter R = &GameMaterialManager::getMat_HumanPlayerAnimRepeat;
// Skin textures are listed per body piece and not derived from bFemale: Andy has the flag false
// and wears F.
constexpr const char* F = "t_young_light_female_diffuse";
constexpr const char* M = "t_young_light_male_diffuse";

struct Piece {
    const char* geometry;
    const char* texture;
    Getter material;
    // Multiplies the model's texture coordinates, so 8 turns a u of 0.25 into 2.0. It is
    // independent of the getter: Lily's clothes pair 8 with A, while Julia's shirt pairs 1 with R.
    double factor = 1.0;
};
struct Item {
    const char* geometry;
    const char* texture;
    bool bAlphaZero = false;
};
// What one character must ask for and wear. className must be what look() reports, while instance
// is the name used for making it and for its setting file. The two need not match, as
// HumanPlayer_Andy2_Robe is placed as Andy_Robe.
struct Row {
    const char* className;
    const char* instance;
    bool bFemale;
    // Stem of the skeleton, pose, face and joint marker ids. A variant shares it with its base:
    // both Ada rows use ada, giving skel_ada and ada_face_geom.
    const char* n;
    // Order counts: the first file must be the first one requested, and pristine searches them
    // from the front.
    std::vector<const char*> models;
    std::vector<Piece> body;
    // Order matters here as well: Ken's hood comes before his hair, while the rows of the robe
    // variants put hair before hood.
    std::vector<Item> head;
    // Tells whether the game's embedded files hold a setting for the instance, not for the class:
    // HumanPlayer_Andy3_OnePieceSuit is checked under Andy3_OP.
    bool bEmbeddedFace;
};

// Births in the first test follow this order, and another test takes Julia by her index 13, so an
// added or moved row must keep that index right.
const std::vector<Row>& roster() {
    static const std::vector<Row> rows = {
        {"HumanPlayer_Ada", "Ada", true, "ada", {"g_ada"},
         {{"ada_body_geom", F, A}, {"ada_tshirt_geom", "t_tshirt_texture_white", A}, {"ada_shortpants_geom", "t_shortpants01_black_diffuse", A}, {"ada_shoes_geom", "t_shoes02_default", A}},
         {{"ada_hair_geom", "t_longhair_diffuse_blonde"}}, true},
        {"HumanPlayer_Ada_Robe", "Ada_Robe", true, "ada", {"g_ada", "g_ada_robe"},
         {{"ada_body_geom", F, A}, {"ada_robe_geom", "t_robe", A}, {"ada_shoes_geom", "t_shoes02_default", A}},
         {{"ada_hair_geom", "t_longhair_diffuse_blonde"}, {"ada_hood_geom", "t_hood"}}, false},
        {"HumanPlayer_Amanda", "Amanda", true, "amanda", {"g_amanda"},
         {{"amanda_body_geom", F, A}, {"amanda_tshirt_geom", "t_cloth04", R, 8}, {"amanda_skirt_geom", "t_cloth04", R, 4}, {"amanda_shoes_geom", "t_leather", R, 4}},
         {{"amanda_hair_geom", "t_longhair_diffuse_red"}}, true},
        {"HumanPlayer_Amanda_Robe", "Amanda_Robe", true, "amanda", {"g_amanda", "g_amanda_robe"},
         {{"amanda_body_geom", F, A}, {"amanda_robe_geom", "t_robe", A}, {"amanda_shoes_geom", "t_leather", R, 4}},
         {{"amanda_hair_geom", "t_longhair_diffuse_red"}, {"amanda_hood_geom", "t_hood"}}, false},
        {"HumanPlayer_Andy", "Andy", false, "andy", {"g_andy"},
         {{"andy_body_geom", F, A}, {"andy_tshirt_geom", "t_tshirt02_diffuse", A}, {"andy_shortpants_geom", "t_shortpants01_basic_diffuse", A}, {"andy_shoes_geom", "t_shoes02_blue", A}},
         {{"andy_hair_geom", "t_hair_male02_diffuse_black"}}, true},
        {"HumanPlayer_Andy2", "Andy2", false, "andy2", {"g_andy2"},
         {{"andy2_body_geom", M, A}, {"andy2_tshirt_geom", "t_tshirt02_diffuse", A}, {"andy2_shortpants_geom", "t_shortpants01_basic_diffuse", A}, {"andy2_shoes_geom", "t_shoes02_blue", A}},
         {{"andy2_hair_geom", "t_hair_male02_diffuse_black"}}, true},
        {"HumanPlayer_Andy2_Robe", "Andy_Robe", false, "andy2", {"g_andy2", "g_andy2_robe"},
         {{"andy2_body_geom", M, A}, {"andy2_robe_geom", "t_robe", A}, {"andy2_shoes_geom", "t_shoes02_blue", A}},
         {{"andy2_hair_geom", "t_hair_male02_diffuse_black"}, {"andy2_hood_geom", "t_hood"}}, false},
        {"HumanPlayer_Andy3", "Andy3", false, "andy3", {"g_andy3"},
         {{"andy3_body_geom", M, A}, {"andy3_shirt_geom", "t_shirt_texture4", A}, {"andy3_jeans_geom", "t_jeans01_black_diffuse", A}, {"andy3_shoes_geom", "t_classicshoes_texture_diffuse_black", A}},
         {{"andy3_hair_geom", "t_hair_male02_diffuse_black"}}, true},
        {"HumanPlayer_Andy3_OnePieceSuit", "Andy3_OP", false, "andy3", {"g_andy3", "g_andy3_onepiecesuit"},
         {{"andy3_body_geom", M, A}, {"andy3_onepiecesuit_geom", "t_cloth02", R, 8}},
         {{"andy3_hair_geom", "t_hair_male02_diffuse_black"}}, true},
        {"HumanPlayer_Andy4", "Andy4", false, "andy4", {"g_andy4"},
         {{"andy4_body_geom", M, A}, {"andy4_onepiecesuit_geom", "t_cloth02", R, 8}},
         {{"andy4_hair_geom", "t_hair_male02_diffuse_white"}}, true},
        {"HumanPlayer_Jack", "Jack", false, "jack", {"g_jack"},
         {{"jack_body_geom", M, A}, {"jack_suit_geom", "t_suit01lres_diffuse", A}, {"jack_shoes_geom", "t_classicshoes_texture_diffuse", A}},
         {{"jack_glasses_geom", "t_glasses"}, {"jack_hair_geom", "t_hair_male01_diffuse_blonde"}}, false},
        {"HumanPlayer_John", "John", false, "john", {"g_john"},
         {{"john_body_geom", M, A}, {"john_shirt_geom", "t_shirt_texture2", A}, {"john_shortpants_geom", "t_jeans_black_diffuse", A}, {"john_shoes_geom", "t_shoes02_default", A}},
         {{"john_hair_geom", "t_hair_male01_diffuse_black"}}, true},
        {"HumanPlayer_John_Robe", "John_Robe", false, "john", {"g_john", "g_john_robe"},
         {{"john_body_geom", M, A}, {"john_robe_geom", "t_robe", A}, {"john_shoes_geom", "t_shoes02_default", A}},
         {{"john_hair_geom", "t_hair_male01_diffuse_black"}, {"john_hood_geom", "t_hood"}}, false},
        {"HumanPlayer_Julia", "Julia", true, "julia", {"g_julia"},
         {{"julia_body_geom", F, A}, {"julia_shirt_geom", "t_shirt_texture3", R}, {"julia_skirt_geom", "t_fabric12", R}, {"julia_shoes_geom", "t_leather", R, 4}},
         {{"julia_hair_geom", "t_longhair_diffuse_black", true}}, false},
        {"HumanPlayer_Julia_OnePieceSuit", "Julia_OP", true, "julia", {"g_julia", "g_julia_onepiecesuit"},
         {{"julia_body2_geom", F, A}, {"julia_onepiecesuit_geom", "t_cloth02", R, 8}},
         {{"julia_hair_geom", "t_longhair_diffuse_black", true}}, false},
        {"HumanPlayer_Kate", "Kate", true, "kate", {"g_kate"},
         {{"kate_body_geom", F, A}, {"kate_tshirt_geom", "t_tshirt_texture_blue", A}, {"kate_skirt_geom", "t_fabric1", R, 8}, {"kate_shoes_geom", "t_leather", A}},
         {{"kate_hair_geom", "t_longhair_diffuse_black"}}, true},
        {"HumanPlayer_Ken", "Ken", false, "ken", {"g_ken"},
         {{"ken_body_geom", M, A}, {"ken_robe_geom", "t_robe_red", A}, {"ken_shoes_geom", "t_classicshoes_texture_diffuse", A}},
         {{"ken_hood_geom", "t_hood"}, {"ken_hair_geom", "t_hair_male01_diffuse_red"}}, false},
        {"HumanPlayer_Lily", "Lily", true, "lily", {"g_lily"},
         {{"lily_body_geom", F, A}, {"lily_tshirt_geom", "t_cloth01", A, 8}, {"lily_skirt_geom", "t_cloth01", A, 8}, {"lily_shoes_geom", "t_leather", A, 8}},
         {{"lily_hair_geom", "t_afrohair"}}, false},
        {"HumanPlayer_Lucy", "Lucy", true, "lucy", {"g_lucy"},
         {{"lucy_body_geom", F, A}, {"lucy_tshirt_geom", "t_tshirt02_diffuse", A}, {"lucy_shortpants_geom", "t_shortpants01_black_diffuse", A}, {"lucy_shoes_geom", "t_shoes02_blue", A}},
         {{"lucy_hair_geom", "t_longhair_diffuse_black"}}, true},
        {"HumanPlayer_Lucy_Robe", "Lucy_Robe", true, "lucy", {"g_lucy", "g_lucy_robe"},
         {{"lucy_body_geom", F, A}, {"lucy_robe_geom", "t_robe", A}, {"lucy_shoes_geom", "t_shoes02_blue", A}},
         {{"lucy_hair_geom", "t_longhair_diffuse_black"}, {"lucy_hood_geom", "t_hood"}}, false},
        {"HumanPlayer_Mary", "Mary", true, "mary", {"g_mary"},
         {{"mary_body_geom", F, A}, {"mary_shirt_geom", "t_shirt_texture1", R}, {"mary_skirt_geom", "t_fabric12", R}, {"mary_shoes_geom", "t_leather", R, 4}},
         {{"mary_hair_geom", "t_longhair_diffuse_blonde", true}}, false},
        {"HumanPlayer_Mike", "Mike", false, "mike", {"g_mike"},
         {{"mike_body_geom", M, A}, {"mike_suit_geom", "t_worksuit_diffuse", A}, {"mike_shoes_geom", "t_shoes02_white", A}},
         {{"mike_hair_geom", "t_hair_male02_diffuse_black"}}, true},
        {"HumanPlayer_Smith", "Smith", false, "smith", {"g_smith"},
         {{"smith_body_geom", M, A}, {"smith_shirt_geom", "t_shirt_texture2", A}, {"smith_jeans_geom", "t_jeans_black_diffuse", A}, {"smith_shoes_geom", "t_classicshoes_texture_diffuse_black", A}},
         {{"smith_hair_geom", "t_hair_male01_diffuse_red"}}, false},
        {"HumanPlayer_Wang", "Wang", false, "wang", {"g_wang"},
         {{"wang_body_geom", M, A}, {"wang_tshirt_geom", "t_tshirt_texture_blue", A}, {"wang_shortpants_geom", "t_jeans_basic_diffuse", A}, {"wang_shoes_geom", "t_shoes02_blue", A}},
         {{"wang_hair_geom", "t_asia_hair"}}, true},
        {"HumanPlayer_Wang_Robe", "Wang_Robe", false, "wang", {"g_wang", "g_wang_robe"},
         {{"wang_body_geom", M, A}, {"wang_robe_geom", "t_robe", A}, {"wang_shoes_geom", "t_shoes02_blue", A}},
         {{"wang_hair_geom", "t_asia_hair"}, {"wang_hood_geom", "t_hood"}}, false},
    };
    return rows;
}

// g_ada.awd gives g_ada. A name without a dot comes back whole, because rfind gives npos and
// substr then runs to the end.
std::string idOf(const std::string& uri) { return uri.substr(0, uri.rfind('.')); }

// The geometry as generated in one of the model files, before any texture scale.
const wk::Geometry& pristine(const std::vector<const char*>& modelFiles, const std::string& id) {
    // Shared by the tests of this program and keyed by geometry id alone, so the first geometry
    // met under an id is the one kept. The shared pointers keep the geometry alive after its
    // loader has gone.
    static std::map<std::string, std::shared_ptr<wk::Geometry>> cache;
    for (const char* file : modelFiles) {
        if (cache.count(id)) break;
        const std::string name = std::string(file) + ".glb";
        wk::AssetLoader loader;
        // One file fills the cache with each geometry it reports, so later pieces from that file
        // need no second reading.
        loader.geometryParsed.connect([&](const std::string& g, const std::shared_ptr<wk::Geometry>& geometry) { cache.emplace(g, geometry); });
        loader.load(name, *pack().read(name));
        loader.deliverPending();
    }
    return *cache.at(id);
}

TEST(HumanRoster, EveryCharacterAsksForItsLooksAndIsBornFromThePackWearingThemInOrder) {
    RosterWorld world;
    ASSERT_EQ(world.failure, "");
    GameMaterialManager* materials = world.level().gameMaterialManager();
    auto& assets = world.w.game.store().assets;
    auto texture = [&](const char* id) { return assets.count(id) ? assets.at(id).texture() : nullptr; };
    std::vector<RosterHumanPlayer*> born;
    for (const Row& row : roster()) {
        SCOPED_TRACE(row.className);
        std::vector<std::string> requested;
        auto owned = world.construct(row.instance, requested);
        // Taken before the move below empties owned; the object itself stays where it is.
        RosterHumanPlayer& human = *owned;

        // Requests: the model files and every texture worn, skin included, each once.
        std::set<std::string> expected;
        for (const char* m : row.models) expected.insert(std::string(m) + ".awd");
        for (const Piece& p : row.body) expected.insert(std::string(p.texture) + ".atf");
        for (const Item& i : row.head) expected.insert(std::string(i.texture) + ".atf");
        if (row.className == std::string("HumanPlayer_Ada_Robe")) {
            // Ada's constructor runs first: her requests, then the robe's.
            const Row& ada = roster().front();
            // Ada's hair texture is already in the robe's set, so this adds just her T-shirt and
            // short pants textures, taking the count from 7 to 9.
            for (const Piece& p : ada.body) expected.insert(std::string(p.texture) + ".atf");
        }
        EXPECT_EQ(std::set<std::string>(requested.begin(), requested.end()), expected);
        EXPECT_EQ(idOf(requested.front()), row.models.front());
        EXPECT_EQ(human.bFemale, row.bFemale);
        EXPECT_EQ(human.look().className, std::string(row.className));

        // Loading comes before birth, because birth looks the assets up by id and throws when one
        // is missing.
        ASSERT_EQ(world.loadRequested(requested), "");
        world.level().gameObjectManager()->registerThenBirth(std::move(owned));
        born.push_back(&human);

        // Body: one sub-mesh per piece, in order, with its material, texture and scale.
        const HumanBodyMesh* body = human.bodyMesh();
        ASSERT_NE(body, nullptr);
        ASSERT_EQ(body->geometry()->partCount(), row.body.size());
        for (std::size_t i = 0; i < row.body.size(); ++i) {
            const Piece& p = row.body[i];
            SCOPED_TRACE(p.geometry);
            // Compared by address, so the piece must use the manager's own material and not a copy
            // of it.
            EXPECT_EQ(body->part(i).material, (materials->*p.material)());
            ASSERT_NE(body->part(i).setting, nullptr);
            EXPECT_EQ(body->part(i).setting->texture, texture(p.texture));
            EXPECT_FALSE(body->part(i).setting->alphaThreshold.has_value());
            const wk::SubGeometry& got = body->geometry()->part(i);
            const wk::SubGeometry& source = pristine(row.models, p.geometry).part(0);
            ASSERT_EQ(got.vertexCount(), source.vertexCount());
            // Without this an empty source would let the loop below pass with nothing compared.
            ASSERT_FALSE(source.uv0.empty());
            // Checks a sample, vertices 0, 97, 194 and so on; an Amanda shoe vertex with a u of
            // 0.1 must read 0.4 in the born mesh.
            for (std::size_t v = 0; v < source.uv0.size(); v += 97)
                EXPECT_NEAR(got.uv0[v].x, source.uv0[v].x * p.factor, 1e-4) << v;
        }

        // Head items: one mesh, on the head only, items in order on S.
        ASSERT_EQ(human.boneAttachMeshes().size(), 1u);
        EXPECT_EQ(human.boneAttachMeshes()[0].first, 13);
        const wk::Mesh& head = *human.boneAttachMeshes()[0].second;
        ASSERT_EQ(head.geometry()->partCount(), row.head.size());
        for (std::size_t i = 0; i < row.head.size(); ++i) {
            const Item& item = row.head[i];
            SCOPED_TRACE(item.geometry);
            EXPECT_EQ(head.part(i).material, materials->getMat_HumanPlayerStuff());
            EXPECT_EQ(head.part(i).setting->texture, texture(item.texture));
            // Two optionals are compared, so an item without the flag fails if its threshold is
            // 0.0 instead of unset.
            EXPECT_EQ(head.part(i).setting->alphaThreshold, item.bAlphaZero ? std::optional<double>(0.0) : std::nullopt);
            EXPECT_EQ(head.geometry()->part(i).vertexCount(), assets.at(item.geometry).geometry()->part(0).vertexCount());
        }
        // Asks the geometry, material and setting hooks directly for a sample of other joints; an
        // answer from one of the three is a failure.
        for (int joint : {0, 1, 7, 11, 12, 14, 20}) EXPECT_FALSE(cast(row.instance).jointAnswers(human, joint)) << joint;

        // Skeleton, reference pose, face and joint markers of the base.
        const std::string n = row.n;
        EXPECT_EQ(body->skeleton(), assets.at("skel_" + n).skeleton());
        // Length of joint 1's whole translation in the first pose frame, not its height alone: (3,
        // 4, 0) would give 5.
        EXPECT_DOUBLE_EQ(human.hipLength(), glm::length(assets.at("anim_" + n + "_pose").clip()->frames.at(0).jointPoses[1].translation));
        // Each human bends its own copy of the base's face.
        EXPECT_EQ(human.humanPlayerFaceHandler()->modelFaceGeometry(), assets.at(n + "_face_geom").geometry());
        // Ada and Ada_Robe start from the same ada_face_geom, so bending it in place would change
        // both faces.
        EXPECT_NE(human.humanPlayerFaceHandler()->faceGeometry(), assets.at(n + "_face_geom").geometry());
        EXPECT_EQ(human.humanPlayerAssistHandler()->jointsGeometry(), assets.at(n + "_joints_geom").geometry());

        // The stored face setting: the game's embedded default for twelve, a fresh one for the rest.
        const std::string settingFile = std::string(row.instance) + "_s.dat";
        // Asked after the birth, so a fresh setting that the birth stored under default would be
        // caught too.
        EXPECT_EQ(world.w.game.store().has("default", settingFile), row.bEmbeddedFace);
        if (row.bEmbeddedFace) {
            // Decoded anew from the stored file, so the human's key points are held against the
            // data and not against themselves.
            const auto stored = CustomSetting::fromAmf(*world.w.game.store().loadObject(settingFile));
            for (std::size_t k = 0; k < CustomSetting::FACE_KEY_POINT_COUNT; ++k) {
                EXPECT_DOUBLE_EQ(human.customSetting()->faceKeyPoint(k).x, stored->faceKeyPoint(k).x) << k;
                EXPECT_DOUBLE_EQ(human.customSetting()->faceKeyPoint(k).y, stored->faceKeyPoint(k).y) << k;
            }
        } else {
            EXPECT_TRUE(human.customSetting()->bSupportFaceModel);
            EXPECT_FALSE(human.customSetting()->bSupportAlpha);
            EXPECT_FALSE(human.customSetting()->bSupportHoldModel);
        }
    }
    // Both Amandas set the shoes' factor 4: absolute, so the shared geometry stays at 4.
    EXPECT_NEAR(assets.at("amanda_shoes_geom").geometry()->part(0).uv0[5].x,
                pristine({"g_amanda"}, "amanda_shoes_geom").part(0).uv0[5].x * 4, 1e-4);
    // A failed ASSERT leaves the test at once, so this is reached with every row born; the number
    // guards against rows dropped from the table.
    EXPECT_EQ(born.size(), 25u);
}

// Each missing kind of asset stops the birth before anything is built, naming the class and id.
TEST(HumanRoster, AnAssetMissingFromTheLevelFailsTheBirthNamingTheClassAndTheId) {
    // Taken by position; the check on the next line stops the test if the table has been
    // reordered.
    const Row& julia = roster()[13];
    ASSERT_STREQ(julia.className, "HumanPlayer_Julia");
    struct Case {
        const char* dropId;
    };
    // Covers a clothing texture, a head geometry, the skeleton, the pose, the face, the joint
    // markers and last the skin texture F.
    for (const Case& c : std::vector<Case>{{"t_fabric12"}, {"julia_hair_geom"}, {"skel_julia"}, {"anim_julia_pose"},
                                          {"julia_face_geom"}, {"julia_joints_geom"}, {F}}) {
        SCOPED_TRACE(c.dropId);
        // A fresh world per case, since the erased asset would otherwise be missing in the next
        // one as well.
        RosterWorld world;
        std::vector<std::string> requested;
        auto owned = world.construct(julia.instance, requested);
        // Read again after the failed birth, so the manager must still own the object by then.
        RosterHumanPlayer& human = *owned;
        ASSERT_EQ(world.loadRequested(requested), "");
        // Erased after a successful load, so the birth itself meets the gap and no load reports
        // it.
        world.w.game.store().assets.erase(c.dropId);
        try {
            world.level().gameObjectManager()->registerThenBirth(std::move(owned));
            ADD_FAILURE() << "born without " << c.dropId;
        } catch (const wk::PlatformError& e) {
            EXPECT_NE(std::string(e.what()).find("HumanPlayer_Julia"), std::string::npos) << e.what();
            // The id is looked for with its quotes, so t_fabric12 cannot be matched inside a
            // longer id.
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.dropId + "\""), std::string::npos) << e.what();
        }
        // Both still null shows that the lookups come before the building.
        EXPECT_EQ(human.bodyMesh(), nullptr);
        EXPECT_EQ(human.customSetting(), nullptr);
    }
}

// In the level's own births the failure is named on the overlay, the character left out and the
// rest of the cast born.
TEST(HumanRoster, ACharacterWhoseAssetIsMissingIsNamedOnTheOverlayAndTheLevelGoesOn) {
    RosterWorld world(false);
    ASSERT_EQ(world.failure, "");
    GameObjectManager* registry = world.level().gameObjectManager();
    for (const char* name : {"Julia", "Jack"}) {
        std::vector<std::string> requested;
        auto human = world.construct(name, requested);
        ASSERT_EQ(world.loadRequested(requested), "");
        // Registers without giving birth, so the asset can still be taken away before
        // gotToBeCurrent.
        registry->registerObject(std::move(human));
    }
    // Julia's skirt wears this texture and nothing in Jack's row does, so one birth must fail and
    // the other succeed.
    world.w.game.store().assets.erase("t_fabric12");
    registry->gotToBeCurrent();
    EXPECT_EQ(registry->findByName("Julia"), nullptr);
    // The cast of a null result is null, so one check covers a missing Jack and one of the wrong
    // type.
    auto* jack = dynamic_cast<HumanPlayer*>(registry->findByName("Jack"));
    ASSERT_NE(jack, nullptr);
    EXPECT_NE(jack->bodyMesh(), nullptr);
    const std::string shown = world.w.game.gameInfoManager()->messageTextField()->text();
    EXPECT_NE(shown.find("HumanPlayer_Julia"), std::string::npos) << shown;
    EXPECT_NE(shown.find("t_fabric12"), std::string::npos) << shown;
}

}  // namespace
