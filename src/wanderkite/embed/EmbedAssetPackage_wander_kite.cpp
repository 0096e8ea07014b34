/*
 * Holds the name tables that decide what the embedded asset list loads from the asset pack, and
 * the rule that turns a game name into a packed name. The asset list walks fileNames(), sends each
 * entry through packedName() and reads the result; it then reads pictureNames() as they stand. The
 * two tables are treated differently when the pack lacks an entry: a missing asset file is noted
 * and skipped, a missing picture stops the start with a PlatformError. Both tables are
 * function-local statics, made on the first call and returned by reference, so callers share one
 * copy.
 */
#include "wanderkite/embed/EmbedAssetPackage_wander_kite.h"

// Every engine asset file name the game passes to requestAsset, each once, in the names the
// game uses (".awd" models and ".atf" textures are generated as ".glb" and ".png").
const std::vector<std::string>& EmbedAssetPackage_wander_kite::fileNames() {
    // The asset list stores bytes under the name without its extension and keeps the first entry
    // for an id, so two entries here must not differ by extension alone: the second would be read
    // and then dropped. The prefix keeps a model and its texture apart, as with "g_rock1.awd" and
    // "t_rock1.atf", whose ids are "g_rock1" and "t_rock1". The order of the entries is also the
    // order in which missing files are reported.
    static const std::vector<std::string> names = {
        "anim_human_backwardwalk.awd", "anim_human_femalewalk.awd", "anim_human_leftwalk.awd",
        "anim_human_pose.awd", "anim_human_rightwalk.awd", "anim_human_run.awd", "anim_human_siting.awd",
        "anim_human_stand.awd", "anim_human_turnleft.awd", "anim_human_turnright.awd", "anim_human_walk.awd",
        "g_ada.awd", "g_ada_robe.awd", "g_amanda.awd", "g_amanda_robe.awd", "g_andy.awd", "g_andy2.awd",
        "g_andy2_robe.awd", "g_andy3.awd", "g_andy3_onepiecesuit.awd", "g_andy4.awd", "g_apollo.awd",
        "g_apple.awd", "g_attendancemachine.awd", "g_branch.awd", "g_bushes.awd", "g_button.awd", "g_chair.awd",
        "g_chair2.awd", "g_clock.awd", "g_ctrljoint.awd", "g_desk.awd", "g_desklamp.awd", "g_earth.awd",
        "g_elevator.awd", "g_fish.awd", "g_fishingrod.awd", "g_fishingtin.awd", "g_gallery.awd", "g_grave.awd",
        "g_helmet.awd", "g_home.awd", "g_house.awd", "g_jack.awd", "g_john.awd", "g_john_robe.awd", "g_julia.awd",
        "g_julia_onepiecesuit.awd", "g_kate.awd", "g_ken.awd", "g_lab.awd", "g_launchfacility.awd",
        "g_lectern1.awd", "g_lectern2.awd", "g_light1.awd", "g_lily.awd", "g_lucy.awd", "g_lucy_robe.awd",
        "g_lunarmodule.awd", "g_mary.awd", "g_mike.awd", "g_moai.awd", "g_moontruck.awd", "g_notebook.awd",
        "g_observatory.awd", "g_officedesk.awd", "g_passage.awd", "g_pavilion.awd", "g_pencil.awd",
        "g_pickup.awd", "g_prizecup.awd", "g_rock1.awd", "g_rock10.awd", "g_rock11.awd", "g_rock12.awd",
        "g_rock2.awd", "g_rock3.awd", "g_rock4.awd", "g_rock5.awd", "g_rock6.awd", "g_rock7.awd", "g_rock8.awd",
        "g_rock9.awd", "g_satellite.awd", "g_saturnv.awd", "g_school.awd", "g_schoolbus.awd", "g_seniorchair.awd",
        "g_sky.awd", "g_smith.awd", "g_stamp.awd", "g_stonebook.awd", "g_stonebridge.awd", "g_towerarms.awd",
        "g_tree1.awd", "g_tree2.awd", "g_tree3.awd", "g_tree4.awd", "g_tree5.awd", "g_tree6.awd", "g_tree7.awd",
        "g_wang.awd", "g_wang_robe.awd", "t_afrohair.atf", "t_answertag.atf", "t_apple.atf", "t_asia_hair.atf",
        "t_atmosphere.atf", "t_attendancemachine.atf", "t_blackboard.atf", "t_bush.atf", "t_bushes.atf",
        "t_button.atf", "t_classicshoes_texture_diffuse.atf", "t_classicshoes_texture_diffuse_black.atf",
        "t_clock.atf", "t_cloth01.atf", "t_cloth02.atf", "t_cloth04.atf", "t_concretemossy.atf",
        "t_controlcenter.atf", "t_controlpanel.atf", "t_crystalball.atf", "t_desklamp_off.atf",
        "t_desklamp_on.atf", "t_door.atf", "t_earth_small.atf", "t_eartheast1.atf", "t_eartheast2.atf",
        "t_eartheast3.atf", "t_eartheast4.atf", "t_earthwest1.atf", "t_earthwest2.atf", "t_earthwest3.atf",
        "t_earthwest4.atf", "t_fabric1.atf", "t_fabric12.atf", "t_fish.atf", "t_fishingrod.atf",
        "t_fishingtin.atf", "t_glasses.atf", "t_glassred.atf", "t_groundblend1.png", "t_groundblend2.png",
        "t_groundblend3.png", "t_groundflowers5.atf", "t_groundgrass1.atf", "t_groundgrass2.atf",
        "t_groundgrass4.atf", "t_groundgrass5.atf", "t_groundrock1.atf", "t_groundrock2.atf", "t_groundsand1.atf",
        "t_groundsand2.atf", "t_groundsoil1.atf", "t_groundsoil2.atf", "t_groundsoil3.atf",
        "t_hair_male01_diffuse_black.atf", "t_hair_male01_diffuse_blonde.atf", "t_hair_male01_diffuse_red.atf",
        "t_hair_male02_diffuse_black.atf", "t_hair_male02_diffuse_white.atf", "t_headquartersbuilding.atf",
        "t_helmet.atf", "t_homebed.atf", "t_homeceiling.atf", "t_homesofa.atf", "t_hood.atf", "t_house.atf",
        "t_humanmockshadow.atf", "t_ironfloor.atf", "t_island.png", "t_jeans01_black_diffuse.atf",
        "t_jeans_basic_diffuse.atf", "t_jeans_black_diffuse.atf", "t_jupiter.atf", "t_labequipment.atf",
        "t_landscapecloudy2.atf", "t_landscapecloudy3.atf", "t_leather.atf", "t_lectern1.atf", "t_light1.atf",
        "t_longhair_diffuse_black.atf", "t_longhair_diffuse_blonde.atf", "t_longhair_diffuse_red.atf",
        "t_marblefloor.atf", "t_marblefloor2.atf", "t_mars.atf", "t_metalbare.atf", "t_metalfloors.atf",
        "t_metalgold.atf", "t_metalplain.atf", "t_metalrustedred.atf", "t_metalrustedwhite.atf",
        "t_metalscratcheswhitered.atf", "t_moon.atf", "t_moon_s.atf", "t_moonterrain.png", "t_moontruck.atf",
        "t_moontruckemitter.atf", "t_moontruckworkball.atf", "t_notebook.atf", "t_observatory.atf",
        "t_officedesk.atf", "t_passageceiling.atf", "t_passagefloor.atf", "t_passagewall.atf", "t_pavilion.atf",
        "t_pencil.atf", "t_pickup.atf", "t_prizecup.atf", "t_result1.atf", "t_result2.atf", "t_road2.atf",
        "t_robe.atf", "t_robe_red.atf", "t_rock1.atf", "t_rock2.atf", "t_rock3.atf", "t_rock4.atf", "t_rock5.atf",
        "t_rock6.atf", "t_rocketflame.atf", "t_rostrum.atf", "t_runmachine.atf", "t_schoolbus.atf", "t_sea.atf",
        "t_shirt_texture1.atf", "t_shirt_texture2.atf", "t_shirt_texture3.atf", "t_shirt_texture4.atf",
        "t_shoes02_blue.atf", "t_shoes02_default.atf", "t_shoes02_white.atf", "t_shortpants01_basic_diffuse.atf",
        "t_shortpants01_black_diffuse.atf", "t_signpost.atf", "t_skysundayblue.atf", "t_solarcell.atf",
        "t_space.atf", "t_stamp.atf", "t_steel.atf", "t_stream.atf", "t_suit01lres_diffuse.atf", "t_sun_s.atf",
        "t_test1.atf", "t_treebark1.atf", "t_treebark2.atf", "t_treebark3.atf", "t_treebark4.atf",
        "t_treeleaves1.atf", "t_treeleaves2.atf", "t_treeleaves3.atf", "t_treeleaves4.atf",
        "t_tshirt02_diffuse.atf", "t_tshirt_texture_blue.atf", "t_tshirt_texture_white.atf", "t_venus.atf",
        "t_wallconcrete.atf", "t_wallpaperflower.atf", "t_wallpaperforties.atf", "t_wallplaster2.atf",
        "t_whitecircle.atf", "t_window.atf", "t_wood.atf", "t_woodfloor.atf", "t_woodsmooth.atf", "t_words1.atf",
        "t_words2.atf", "t_words3.atf", "t_worksuit_diffuse.atf", "t_young_light_female_diffuse.atf",
        "t_young_light_male_diffuse.atf",
    };
    return names;
}

// Swaps the extension and keeps the stem: for "t_button.atf" the last dot is at index 8, so the
// stem is "t_button" and the result "t_button.png". The mapping cannot be reversed, since
// "t_island.atf" and "t_island.png" would both give "t_island.png".
std::string EmbedAssetPackage_wander_kite::packedName(const std::string& fileName) {
    const auto dot = fileName.rfind('.');
    // A bare id has no extension to swap and comes back unchanged.
    if (dot == std::string::npos) return fileName;
    // The extension includes its dot, and the comparisons below are case-sensitive, so ".AWD"
    // would not be converted.
    const std::string ext = fileName.substr(dot);
    if (ext == ".awd") return fileName.substr(0, dot) + ".glb";
    if (ext == ".atf") return fileName.substr(0, dot) + ".png";
    // Other extensions keep their name; this is the path the table's PNG entries, such as
    // "t_moonterrain.png", take.
    return fileName;
}

const std::vector<std::string>& EmbedAssetPackage_wander_kite::pictureNames() {
    // These names do not go through packedName(), so they must be spelled just as the pack has
    // them. Their ids share one map with the asset files and are added after them, so a picture
    // whose id is already in fileNames() would never be served. An entry added here becomes
    // required: without it in the pack the asset list cannot be constructed.
    static const std::vector<std::string> names = {
        "t_treehole.png", "t_vines.png",   "t_gourd.png",   "t_click.png",  "t_leye.png",   "t_reye.png",
        "t_nose.png",     "t_mouth.png",   "t_lcheek.png",  "t_ldimple.png", "t_ljaw.png",  "t_rcheek.png",
        "t_rdimple.png",  "t_rjaw.png",    "t_chin.png",    "t_hand.png"};
    return names;
}
