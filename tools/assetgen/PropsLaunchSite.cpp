#include "PropKit.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace wk::assetgen {

using namespace kit;

namespace {

void launchFacility(OutputFiles& out) {
    MeshBuilder gantry, tower, control, hq;
    // Launch platform under the rocket (top at 1661), stairs up from the ground by the lift, and
    // the arms-button deck at 1800, its button in reach of a standing hand.
    gantry.box({-1200, 0, -1200}, {1200, 1661, 1200});
    gantry.box({1800, 1661, 1800}, {2200, 1800, 2200});
    // Catwalk from the platform's corner to the deck.
    gantry.box({1190, 1661, 1190}, {1400, 1700, 1900});
    gantry.box({1190, 1661, 1900}, {1800, 1700, 2100});
    // Steps from the start area (west of the tower) up to a landing level with the lift floor
    // at its bottom stop (560 + 85), each rise 105.
    std::vector<Rect> walk;
    for (int i = 0; i < 5; ++i) {
        const float y = 120.0f + 105.0f * i;
        const float x0 = -810.0f + 80.0f * i;
        gantry.box({x0, 0, 4200}, {x0 + 80, y, 4380});
        walk.push_back({x0, 4200, x0 + 80, 4380, y});
    }
    gantry.box({-410, 0, 4200}, {-245, 645, 4380});
    // Steps from the ground north of the platform up its west edge, each rise 100: the way to the
    // arms-button deck.
    for (int i = 0; i < 16; ++i) {
        const float y = 100.0f + 100.0f * i;
        const float z0 = 2700.0f - 100.0f * i;
        gantry.box({-1150, 0, z0}, {-950, y, z0 + 100});
        walk.push_back({-1150, z0, -950, z0 + 100, y});
    }
    // The landing's walk reaches over the lift floor's edge, so nobody is stopped in the gap.
    walk.push_back({-410, 4200, -220, 4380, 645});
    walk.push_back({-1200, -1200, 1200, 1200, 1661});
    walk.push_back({1800, 1800, 2200, 2200, 1800});
    walk.push_back({1190, 1190, 1400, 1900, 1700});
    walk.push_back({1190, 1900, 1800, 2100, 1700});
    // Control centre floor at 250 around (-32165, 0), with the fire console.
    control.box({-32800, 0, -700}, {-31500, 250, 700});
    wall(control, -32800, -700, -32800, 700, 250, 350, 30);
    wall(control, -32800, -700, -31700, -700, 250, 350, 30);
    wall(control, -32800, 700, -31700, 700, 250, 350, 30);
    control.box({-32800, 600, -700}, {-31500, 630, 700});
    // The fire console, its button over the front edge, and a step before it that brings a
    // standing hand up to the button.
    control.box({-32120, 250, -260}, {-32000, 340, -125});
    control.box({-32200, 250, -125}, {-31950, 280, 100});
    // The floor's walk goes round the step's.
    walk.push_back({-32790, -690, -31510, -125, 250});
    walk.push_back({-32790, 100, -31510, 690, 250});
    walk.push_back({-32790, -125, -32200, 100, 250});
    walk.push_back({-31950, -125, -31510, 100, 250});
    walk.push_back({-32200, -125, -31950, 100, 280});
    // Lattice tower around the lift shaft at z 4290.
    for (float x : {-340.0f, 300.0f})
        for (float z : {3950.0f, 4590.0f}) tower.box({x, 0, z}, {x + 40, 11600, z + 40});
    for (int level = 1; level <= 23; ++level) {
        const float y = 500.0f * level;
        wall(tower, -340, 3950, 340, 3950, y, 30, 30);
        wall(tower, -340, 4630, 340, 4630, y, 30, 30);
        wall(tower, -340, 3950, -340, 4630, y, 30, 30);
        wall(tower, 340, 3950, 340, 4630, y, 30, 30);
    }
    hq.box({-9000, 0, 7000}, {-5000, 2500, 9000});
    hq.box({-8800, 2500, 7200}, {-5200, 2700, 8800});
    const Geometry gantryGeom = gantry.build("gantry_geom");
    writeModel(out, "g_launchfacility",
               {gantryGeom, tower.build("gantrytower_geom"), control.build("controlcenter_geom"),
                hq.build("headquartersbuilding_geom"),
                path("gantrypath0_geom", {{-1200, -1200, 1200, 1200, 0}}), path("gantrypath1_geom", walk)});
}

void towerArms(OutputFiles& out) {
    // Joints: 0 root, 1 pivot at the tower (swings about y), 2 mid arm, 3 the end at the capsule door.
    SkeletonDef skel;
    skel.name = "skel_towerarms";
    skel.joints = {"root", "pivot", "arm", "end"};
    skel.parents = {-1, 0, 1, 2};
    skel.translations = {{0, 0, 0}, {0, 10862, 3990}, {0, 0, -1895}, {0, 0, -1895}};
    MeshBuilder mb;
    mb.setUvUnit(100);
    mb.setSkin([](const glm::vec3& p) {
        SkinWeights w;
        w.joints[0] = p.z > 3000 ? 1 : (p.z > 1100 ? 2 : 3);
        return w;
    });
    mb.box({-120, 10800, 200}, {120, 10862, 4040});      // walkway deck, reaching the lift at its top stop
    mb.box({-120, 10862, 200}, {-110, 10962, 3990});     // rails
    mb.box({110, 10862, 200}, {120, 10962, 3990});
    mb.box({-130, 10700, 3900}, {130, 11100, 4000});     // the pivot frame at the tower
    mb.box({-150, 10800, 150}, {150, 11050, 220});       // the white room at the door
    GlbFile file;
    const int s = file.addSkeleton(skel);
    file.addGeometry(mb.build("towerarms_geom"), s);
    // The walkway hangs on joint 3, so it is written in that joint's frame: the deck's top, from
    // the door at the joint's origin back over the lift floor's edge.
    const glm::vec3 end = skel.translations[1] + skel.translations[2] + skel.translations[3];
    file.addGeometry(path("towerarmspath_geom", {{-110, 200 - end.z, 110, 4075 - end.z, 10862 - end.y}}));
    ClipDef clip;
    clip.name = "anim_towerarms_away";
    clip.loop = false;
    clip.timesMs = {0, 160};
    const glm::quat id(1, 0, 0, 0);
    clip.rotations = {{id, id, id, id}, {id, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)), id, id}};
    clip.translations = {skel.translations, skel.translations};
    file.addClip(clip, s);
    out.push_back({"g_towerarms.glb", file.toBytes()});
}

void elevator(OutputFiles& out) {
    MeshBuilder mb;
    // Platform, floor at 85: its buttons (at 140 and 160) are then in reach of a standing hand.
    mb.frustum({0, 0, 0}, {0, 85, 0}, 250, 250, 16);
    for (int i = 0; i < 4; ++i) {
        const float a = glm::half_pi<float>() * i + glm::quarter_pi<float>();
        const glm::vec3 p(240 * std::cos(a), 85, 240 * std::sin(a));
        mb.frustum(p, p + glm::vec3(0, 340, 0), 6, 6, 6);
    }
    mb.torus({0, 402, 0}, {0, 1, 0}, 240, 8, 24, 4);
    mb.torus({0, 160, 0}, {0, 1, 0}, 245, 4, 24, 4);
    mb.box({-195, 100, 160}, {-175, 200, 190});  // button panel
    writeModel(out, "g_elevator", {mb.build("elevatorlift_geom"), path("elevatorliftpath_geom", {{-230, -230, 230, 230, 85}})});
}

// A flame hanging below its origin, UVs 0..1 over the whole flame (the sheet cell is picked in code).
Geometry flame(const std::string& name, float radius, float length) {
    MeshBuilder mb;
    mb.frustum({0, -length, 0}, {0, 0, 0}, radius * 0.2f, radius, 12, false);
    return mb.build(name);
}

void saturnV(OutputFiles& out) {
    std::vector<Geometry> g;
    MeshBuilder s1, s2, s3, tower, ring;
    s1.frustum({0, 0, 0}, {0, 4240, 0}, 500, 500, 24);
    for (int i = 0; i < 4; ++i) {
        const float a = glm::half_pi<float>() * i + glm::quarter_pi<float>();
        const glm::vec3 d(std::cos(a), 0, std::sin(a));
        s1.box(glm::min(d * 480.0f, d * 760.0f) - glm::vec3(12, 0, 12) + glm::vec3(0, 0, 0),
               glm::max(d * 480.0f, d * 760.0f) + glm::vec3(12, 500, 12));  // fins
        s1.frustum(d * 260.0f - glm::vec3(0, 180, 0), d * 260.0f, 110, 70, 10);  // engine bells
    }
    s1.frustum({0, -180, 0}, {0, 0, 0}, 110, 70, 10);
    g.push_back(s1.build("rocket1_geom"));
    s2.frustum({0, 0, 0}, {0, 2109, 0}, 500, 500, 24);
    s2.frustum({0, 2109, 0}, {0, 2200, 0}, 500, 330, 24);
    g.push_back(s2.build("rocket2_geom"));
    s3.frustum({0, 0, 0}, {0, 1467, 0}, 330, 330, 24);
    g.push_back(s3.build("rocket3_geom"));
    tower.frustum({0, 0, 0}, {0, 500, 0}, 80, 20, 8);
    tower.frustum({0, 500, 0}, {0, 900, 0}, 40, 40, 8);
    tower.frustum({0, 900, 0}, {0, 1050, 0}, 40, 0, 8);
    g.push_back(tower.build("escaperocket_geom"));
    // Four adapter panels, one quarter each of the tapered section above the third stage.
    for (int b = 0; b < 4; ++b) {
        MeshBuilder panel;
        const int segs = 6;
        for (int i = 0; i < segs; ++i) {
            const float a0 = glm::half_pi<float>() * (b + static_cast<float>(i) / segs);
            const float a1 = glm::half_pi<float>() * (b + static_cast<float>(i + 1) / segs);
            const glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
            panel.quad(d0 * 330.0f, d0 * 200.0f + glm::vec3(0, 561, 0), d1 * 200.0f + glm::vec3(0, 561, 0), d1 * 330.0f, true);
        }
        g.push_back(panel.build("rocket3board" + std::to_string(b + 1) + "_geom"));
    }
    ring.frustum({0, 0, 0}, {0, 76, 0}, 500, 500, 24);
    g.push_back(ring.build("separatecircle_geom"));
    g.push_back(flame("rocket1flame_geom", 650, 2500));
    g.push_back(flame("rocket2flame_geom", 450, 1600));
    g.push_back(flame("rocket3flame_geom", 300, 1000));
    g.push_back(flame("escaperocketflame_geom", 80, 300));
    writeModel(out, "g_saturnv", g);
}

void apollo(OutputFiles& out) {
    MeshBuilder hull, inner;
    // Service module (0..700), command module cone above it; the interior floor is at 824.
    hull.frustum({0, 0, 0}, {0, 700, 0}, 200, 200, 20);
    hull.frustum({0, -120, 0}, {0, 0, 0}, 110, 60, 12);  // engine bell
    hull.frustum({0, 700, 0}, {0, 780, 0}, 200, 260, 20);
    hull.frustum({0, 780, 0}, {0, 1150, 0}, 260, 50, 20);
    hull.box({-50, 830, 195}, {50, 930, 240});  // hatch frame facing +z
    const std::size_t first = inner.vertexCount();
    inner.frustum({0, 800, 0}, {0, 1120, 0}, 240, 60, 20);
    inner.invertSince(first);
    inner.box({-180, 810, -180}, {180, 824, 180});  // floor deck
    writeModel(out, "g_apollo",
               {hull.build("apollo_geom"), inner.build("apolloinner_geom"), flame("apolloflame_geom", 160, 900),
                path("apollopath_geom", {{-170, -170, 170, 170, 824}})});
}

void seniorChair(OutputFiles& out) {
    MeshBuilder caseMesh, base;
    caseMesh.setUvUnit(50);
    base.setUvUnit(50);
    caseMesh.box({-30, 40, -30}, {30, 52, 30});
    caseMesh.setTransform(place({0, 52, -28}, 0, -12));
    caseMesh.box({-30, 0, -8}, {30, 80, 4});
    caseMesh.resetTransform();
    caseMesh.box({-36, 52, -30}, {-30, 70, 25});
    caseMesh.box({30, 52, -30}, {36, 70, 25});
    base.frustum({0, 0, 0}, {0, 6, 0}, 30, 28, 12);
    base.frustum({0, 6, 0}, {0, 40, 0}, 6, 6, 8);
    writeModel(out, "g_seniorchair",
               {caseMesh.build("chaircase_geom"), base.build("chairbase_geom"), path("chairpath0_geom", {{-30, -30, 30, 30, 52}})});
}

void lunarModule(OutputFiles& out) {
    MeshBuilder outside, inside;
    outside.setUvUnit(100);
    outside.frustum({0, 80, 0}, {0, 250, 0}, 200, 200, 8);  // descent stage
    outside.frustum({0, 250, 0}, {0, 480, 0}, 170, 140, 8); // ascent stage
    outside.frustum({0, 480, 0}, {0, 500, 0}, 140, 60, 8);
    for (int i = 0; i < 4; ++i) {
        const float a = glm::half_pi<float>() * i + glm::quarter_pi<float>();
        const glm::vec3 d(std::cos(a), 0, std::sin(a));
        outside.frustum(d * 180.0f + glm::vec3(0, 180, 0), d * 300.0f + glm::vec3(0, 10, 0), 8, 8, 6);
        outside.frustum(d * 300.0f, d * 300.0f + glm::vec3(0, 10, 0), 30, 30, 10);
    }
    outside.frustum({0, 500, 0}, {0, 560, 0}, 5, 5, 4);  // antenna
    inside.setUvUnit(60);
    const std::size_t first = inside.vertexCount();
    inside.frustum({0, 260, 0}, {0, 470, 0}, 160, 130, 8);
    inside.invertSince(first);
    writeModel(out, "g_lunarmodule", {outside.build("lunarmodule_geom"), inside.build("lunarmoduleinner_geom")});
}

void moonTruck(OutputFiles& out) {
    MeshBuilder body, emitter;
    body.box({-150, 30, -400}, {150, 170, 400});
    body.box({-140, 170, -300}, {140, 185, 300});  // deck
    for (float z : {-300.0f, 0.0f, 300.0f})
        for (float s : {-1.0f, 1.0f}) body.frustum({s * 150, 60, z}, {s * 200, 60, z}, 60, 60, 12);
    body.frustum({0, 185, -100}, {0, 260, -100}, 12, 12, 8);  // control post
    body.box({-60, 260, -120}, {60, 285, -60});               // console with the buttons
    body.frustum({0, 170, 380}, {0, 140, 480}, 30, 50, 10);   // collector nozzle toward the ball
    // Dust plume behind the truck, scrolling in v.
    emitter.quad({-150, 0, -420}, {150, 0, -420}, {200, 200, -900}, {-200, 200, -900}, true);
    writeModel(out, "g_moontruck",
               {body.build("moontruck_geom"), emitter.build("moontruckemitter_geom"),
                path("moontruckpath_geom", {{-140, -300, 140, 300, 185}})});
}

}  // namespace

void Props::buildLaunchSite(OutputFiles& out) {
    launchFacility(out);
    towerArms(out);
    elevator(out);
    saturnV(out);
    apollo(out);
    seniorChair(out);
    lunarModule(out);
    moonTruck(out);
}

}  // namespace wk::assetgen
