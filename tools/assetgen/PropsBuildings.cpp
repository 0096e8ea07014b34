/*
 * Builds building, furniture and vehicle models from hard-coded boxes, quads and frustums, with y
 * up. A builder function fills one MeshBuilder per named geometry, usually adds flat path
 * rectangles, and hands the list to writeModel, which appends one .glb entry to the caller's list.
 * The functions share no state beyond that list. Except for the pavilion steps and the bridge
 * deck, path numbers are typed in separately from the mesh, so moving a floor, a top or a wall
 * means changing its path rectangle too.
 */
#include "PropKit.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace wk::assetgen {

using namespace kit;

namespace {

// A room seen from inside: floor slab, ceiling slab and thin walls with optional door gaps.
struct Room {
    float x0, z0, x1, z1, height;
};

void floorSlab(MeshBuilder& mb, const Room& r) { mb.box({r.x0, -10, r.z0}, {r.x1, 0, r.z1}); }
void ceilingSlab(MeshBuilder& mb, const Room& r) { mb.box({r.x0, r.height, r.z0}, {r.x1, r.height + 10, r.z1}); }

void home(OutputFiles& out) {
    // Wide enough along x for the moon city's people at home, its cups' cabinet and the helmet's chair.
    const Room room{-900, -600, 900, 600, 350};
    MeshBuilder floor, walls, ceiling, bed, furniture, sofa, runner, wine;
    floor.setUvUnit(100);
    walls.setUvUnit(150);
    ceiling.setUvUnit(150);
    furniture.setUvUnit(80);
    wine.setUvUnit(40);
    // Only the two slabs follow room. The walls and paths repeat its numbers, so a new room size
    // has to be entered there too.
    floorSlab(floor, room);
    ceilingSlab(ceiling, room);
    wall(walls, -900, -600, 900, -600, 0, 350, 10);
    wall(walls, -900, 600, -150, 600, 0, 350, 10);
    wall(walls, 150, 600, 900, 600, 0, 350, 10);  // doorway toward the passage
    // Lintel over the doorway: it starts at 260 and is 90 tall, ending at the ceiling height of
    // 350. Each side wall reaches 5 past its end, so the 300 wide gap is 290 clear.
    wall(walls, 150 - 300, 600, 150, 600, 260, 90, 10);
    wall(walls, -900, -600, -900, 600, 0, 350, 10);
    wall(walls, 900, -600, 900, 600, 0, 350, 10);
    // Bed against the back wall, with pillow and headboard.
    bed.box({-560, 0, -560}, {-360, 45, -340});
    bed.box({-540, 45, -560}, {-380, 60, -520});
    bed.box({-560, 0, -590}, {-360, 100, -560});
    // Steel table, chairs and shelves.
    furniture.box({-60, 72, -60}, {60, 76, 60});
    // Each value is a leg's lower edge and a leg is 4 wide, so -55 and 51 give -55..-51 and
    // 51..55, symmetric about the centre.
    for (float x : {-55.0f, 51.0f})
        for (float z : {-55.0f, 51.0f}) furniture.box({x, 0, z}, {x + 4, 72, z + 4});
    furniture.box({560, 0, -300}, {590, 200, 100});
    for (float y : {50.0f, 100.0f, 150.0f}) furniture.box({520, y, -300}, {590, y + 4, 100});
    // Low cabinet the trophies stand on.
    furniture.box({-770, 0, -350}, {-600, 67, -290});
    // Sofa: seat, back and arms.
    sofa.box({-200, 0, 380}, {100, 45, 470});
    sofa.box({-200, 45, 450}, {100, 100, 480});
    sofa.box({-220, 0, 380}, {-200, 65, 480});
    sofa.box({100, 0, 380}, {120, 65, 480});
    // Running machine: belt deck, uprights and console.
    runner.box({300, 0, -500}, {380, 20, -340});
    runner.box({300, 20, -350}, {306, 130, -340});
    runner.box({374, 20, -350}, {380, 130, -340});
    runner.box({296, 120, -360}, {384, 135, -330});
    // Wine rack with bottles.
    wine.box({-590, 0, 200}, {-560, 180, 400});
    // i % 3 cycles through three heights while z keeps growing: the bottles lie at y 60, 85, 110,
    // 60, 85 and z 220 to 360. They stick out 15 past the rack's face at x -560.
    for (int i = 0; i < 5; ++i) wine.frustum({-575, 60 + 25.0f * (i % 3), 220 + 35.0f * i}, {-545, 60 + 25.0f * (i % 3), 220 + 35.0f * i}, 5, 3, 6);
    // The floor path stops at the inner faces of the walls, 5 inside their centre lines. The
    // second path joins three separate tops: the bed at its pillow height of 60, the sofa at its
    // back height of 100 and the running machine's deck at 20.
    writeModel(out, "g_home",
               {floor.build("homefloor_geom"), walls.build("homewall_geom"), ceiling.build("homeceiling_geom"),
                bed.build("homebed_geom"), furniture.build("homefurniture_geom"), sofa.build("homesofa_geom"),
                runner.build("homerunmachine_geom"), wine.build("homewine_geom"),
                path("homepath0_geom", {{-895, -595, 895, 595, 0}}),
                path("homepath1_geom", {{-560, -590, -360, -340, 60}, {-220, 380, 120, 480, 100}, {300, -500, 380, -340, 20}})});
}

void house(OutputFiles& out) {
    MeshBuilder body, hedge, water, passage;
    // Walls, gable roof, door and chimney.
    body.box({-500, 0, -400}, {500, 400, 400});
    body.quad({-540, 400, 440}, {540, 400, 440}, {540, 650, 0}, {-540, 650, 0});
    // Starts from the opposite end to the first slope, so that both face outwards.
    body.quad({540, 400, -440}, {-540, 400, -440}, {-540, 650, 0}, {540, 650, 0});
    // The gable ends are triangles written as quads, with the ridge point given twice.
    body.quad({-500, 400, -400}, {-500, 400, 400}, {-500, 650, 0}, {-500, 650, 0});
    body.quad({500, 400, 400}, {500, 400, -400}, {500, 650, 0}, {500, 650, 0});
    body.box({250, 500, -150}, {330, 720, -70});
    hedge.setUvUnit(100);
    wall(hedge, -900, -800, 900, -800, 0, 150, 60);
    wall(hedge, -900, -800, -900, 800, 0, 150, 60);
    wall(hedge, 900, -800, 900, 800, 0, 150, 60);
    // The hedge grows by 30, half its thickness, at each end, so the gap between x -150 and 150
    // narrows to -120..120, exactly the width of the passage slab laid through it.
    wall(hedge, -900, 800, -150, 800, 0, 150, 60);
    wall(hedge, 150, 800, 900, 800, 0, 150, 60);
    water.setUvUnit(100);
    wall(water, -1000, 950, 1000, 950, 0, 60, 30);
    passage.setUvUnit(100);
    passage.box({-120, 0, 400}, {120, 2, 950});
    writeModel(out, "g_house",
               {body.build("house_geom"), hedge.build("housebushwall_geom"), water.build("housewaterwall_geom"),
                passage.build("housepassage_geom"), path("housepath0_geom", {{-510, -410, 510, 410, 400}})});
}

void passage(OutputFiles& out) {
    MeshBuilder floor, walls, ceiling;
    floor.setUvUnit(100);
    walls.setUvUnit(100);
    ceiling.setUvUnit(100);
    floor.box({-150, -10, -1000}, {150, 0, 1000});
    wall(walls, -150, -1000, -150, 1000, 0, 300, 10);
    wall(walls, 150, -1000, 150, 1000, 0, 300, 10);
    ceiling.box({-150, 300, -1000}, {150, 310, 1000});
    writeModel(out, "g_passage", {floor.build("passagefloor_geom"), walls.build("passagewall_geom"), ceiling.build("passageceiling_geom")});
}

// Centred on its own origin instead of standing on y 0. The arms run on through the cells from x
// 150 to 500 and, being 10 thick against the cells' 4, show on both faces.
void satellite(OutputFiles& out) {
    MeshBuilder body, cells;
    body.setUvUnit(100);
    body.box({-100, -120, -100}, {100, 120, 100});
    body.frustum({0, 120, 0}, {0, 200, 0}, 60, 10, 10);   // antenna dish mount
    body.frustum({0, 200, 0}, {0, 230, 0}, 90, 100, 12);  // dish
    body.box({-500, -5, -5}, {-100, 5, 5});
    body.box({100, -5, -5}, {500, 5, 5});
    cells.setUvUnit(100);
    cells.box({-900, -2, -120}, {-150, 2, 120});
    cells.box({150, -2, -120}, {900, 2, 120});
    writeModel(out, "g_satellite", {body.build("satellite_geom"), cells.build("solarcell_geom")});
}

void gallery(OutputFiles& out) {
    MeshBuilder shell, inner;
    shell.setUvUnit(200);
    inner.setUvUnit(150);
    // Outer wooden shell around the inner room.
    shell.box({-540, -20, -1040}, {240, 0, 1040});
    shell.box({-540, 400, -1040}, {240, 420, 1040});
    wall(shell, -540, -1040, 240, -1040, 0, 400, 20);
    wall(shell, -540, 1040, 240, 1040, 0, 400, 20);
    wall(shell, -540, -1040, -540, 1040, 0, 400, 20);
    wall(shell, 240, -1040, 240, 1040, 0, 400, 20);
    // Inner room: the boards hang on the x = 200 wall and the two end walls.
    inner.box({-500, 0, -1000}, {200, 1, 1000});
    inner.box({-500, 380, -1000}, {200, 381, 1000});
    wall(inner, -500, -1000, 200, -1000, 0, 380, 8);
    wall(inner, -500, 1000, 200, 1000, 0, 380, 8);
    wall(inner, -500, -1000, -500, 1000, 0, 380, 8);
    wall(inner, 200, -1000, 200, 1000, 0, 380, 8);
    // The path height of 1 is the top of the thin inner floor, which lies on the shell floor at 0.
    // Its edges at 195 and 995 stay 1 inside the inner wall faces at 196 and 996.
    writeModel(out, "g_gallery",
               {shell.build("gallery_geom"), inner.build("galleryinner_geom"),
                path("gallerypath_geom", {{-495, -995, 195, 995, 1}})});
}

void lab(OutputFiles& out) {
    MeshBuilder walls, floor, equipment, door;
    walls.setUvUnit(200);
    floor.setUvUnit(100);
    wall(walls, -1000, -1020, 1000, -1020, 0, 400, 20);
    wall(walls, -1000, 930, 1000, 930, 0, 400, 20);
    wall(walls, -1000, -1020, -1000, 930, 0, 400, 20);
    wall(walls, 1000, -1020, 1000, 930, 0, 400, 20);
    walls.box({-1000, 400, -1020}, {1000, 410, 930});
    floor.box({-1000, -10, -1020}, {1000, 0, 930});
    // Equipment cabinets and a bench along the east wall.
    for (int i = 0; i < 4; ++i) equipment.box({880, 0, -600 + 250.0f * i}, {990, 200, -420 + 250.0f * i});
    equipment.box({-990, 0, -800}, {-880, 90, -300});
    // The wall has no opening here. Its face is at z -1010, and the panel stands out 2 in front of
    // it so that it can be seen.
    door.box({-200, 0, -1018}, {-60, 250, -1008});
    // In the second path, one rectangle at 200 covers all four cabinets, including the 70 wide
    // gaps between them.
    writeModel(out, "g_lab",
               {walls.build("labwall_geom"), floor.build("labfloor_geom"), equipment.build("labequipment_geom"),
                door.build("labdoor_geom"), path("labpath0_geom", {{-990, -1010, 990, 920, 0}}),
                path("labpath1_geom", {{880, -600, 990, 330, 200}, {-990, -800, -880, -300, 90}})});

    MeshBuilder desk;
    desk.box({-70, 72, -35}, {70, 76, 35});
    desk.box({-68, 0, -33}, {-64, 72, 33});
    desk.box({64, 0, -33}, {68, 72, 33});
    desk.box({-64, 30, 28}, {64, 72, 31});  // modesty panel
    writeModel(out, "g_officedesk", {desk.build("officedesk_geom"), path("officedeskpath0_geom", {{-70, -35, 70, 35, 76}})});

    MeshBuilder chair;
    chair.setUvUnit(40);
    chair.box({-23, 40, -23}, {23, 46, 23});          // seat
    chair.box({-21, 50, -26}, {21, 95, -21});         // back
    chair.frustum({0, 8, 0}, {0, 40, 0}, 3, 3, 8);    // gas column
    for (int i = 0; i < 5; ++i) {
        // Multiplying by i before dividing keeps this in float; i / 5 on its own would be 0 for
        // every i. The feet end up 72 degrees apart.
        const float a = glm::two_pi<float>() * i / 5;
        chair.frustum({0, 6, 0}, {28 * std::cos(a), 4, 28 * std::sin(a)}, 2, 2, 6);
    }
    writeModel(out, "g_chair2", {chair.build("chair2_geom"), path("chair2path0_geom", {{-23, -23, 23, 23, 46}})});
}

void school(OutputFiles& out) {
    MeshBuilder walls, floor, board, windows, rostrum, door;
    walls.setUvUnit(150);
    floor.setUvUnit(100);
    // Classroom x -500..500, z -600..-95; corridor to the hall through door 1 (x 500, z -95..-195).
    // The front wall is one face looking into the room: the school's camera stands outside it
    // and looks through it at the desks.
    walls.quad({500, 0, -100}, {-500, 0, -100}, {-500, 350, -100}, {500, 350, -100});
    wall(walls, -500, -600, 500, -600, 0, 350, 10);
    wall(walls, -500, -600, -500, -195, 0, 350, 10);
    // Lintel: 300 plus a height of 50 meets the ceiling at 350 and leaves a doorway below. The
    // wall at x 500 is split the same way.
    wall(walls, -500, -195, -500, -95, 300, 50, 10);
    wall(walls, 500, -600, 500, -195, 0, 350, 10);
    wall(walls, 500, -195, 500, -95, 300, 50, 10);
    walls.box({-500, 350, -600}, {500, 360, -95});
    // Corridor x 500..950, z -250..-95.
    wall(walls, 500, -95, 950, -95, 0, 350, 10);
    wall(walls, 500, -250, 950, -250, 0, 350, 10);
    walls.box({500, 350, -250}, {950, 360, -95});
    // Graduation hall x 950..1950, z -1270..-200, inside the level's partition (z within 1280).
    wall(walls, 950, -200, 1950, -200, 0, 400, 10);
    wall(walls, 950, -1270, 1950, -1270, 0, 400, 10);
    wall(walls, 1950, -1270, 1950, -200, 0, 400, 10);
    // This wall ends at z -250, or -245 with its half thickness, which leaves the corridor an
    // entrance into the hall up to the face of the hall's wall at -205.
    wall(walls, 950, -1270, 950, -250, 0, 400, 10);
    walls.box({950, 400, -1270}, {1950, 410, -200});
    floor.box({-500, -10, -600}, {500, 0, -95});
    floor.box({500, -10, -250}, {950, 0, -95});
    floor.box({950, -10, -1270}, {1950, 0, -200});
    board.box({-494, 90, -450}, {-490, 220, -200});
    windows.setUvUnit(100);
    for (int i = 0; i < 3; ++i) windows.box({-350 + 250.0f * i, 120, -604}, {-200 + 250.0f * i, 280, -596});
    rostrum.setUvUnit(100);
    rostrum.box({1650, 0, -1050}, {1950, 40, -450});
    // Built at the origin and not in a doorway, so that a turn about the y axis swings it round
    // its z 0 edge. It is as wide as the 100 between the wall ends and as tall as the lintel's
    // underside.
    door.box({0, 0, -100}, {6, 300, 0});  // panel in the wall line, hinged at z 0
    door.box({-4, 140, -90}, {10, 150, -80});  // handle
    // Neighbouring rectangles share their edges exactly, at x 495, 955 and 1650, so the walk from
    // classroom to hall has no gap. The rostrum's footprint is left out of the floor rectangles
    // and covered at its own height of 40.
    writeModel(out, "g_school",
               {walls.build("classroom_geom"), floor.build("classroomfloor_geom"), board.build("classroomblackboard_geom"),
                windows.build("classroomwindow_geom"), rostrum.build("classroomrostrum_geom"), door.build("classroomdoor_geom"),
                path("schoolpath0_geom", {{-495, -595, 495, -100, 0}, {495, -245, 955, -100, 0},
                                          {955, -1265, 1650, -205, 0}, {1650, -1265, 1945, -1050, 0},
                                          {1650, -450, 1945, -205, 0}, {1650, -1050, 1945, -450, 40}})});

    MeshBuilder desk;
    desk.setUvUnit(60);
    desk.box({-55, 72, -30}, {55, 76, 30});
    desk.box({-52, 0, -27}, {-48, 72, -23});
    desk.box({48, 0, -27}, {52, 72, -23});
    desk.box({-52, 0, 23}, {-48, 72, 27});
    desk.box({48, 0, 23}, {52, 72, 27});
    writeModel(out, "g_desk", {desk.build("desk_geom"), path("deskpath0_geom", {{-55, -30, 55, 30, 76}})});

    MeshBuilder chair;
    chair.setUvUnit(40);
    chair.box({-20, 42, -20}, {20, 46, 20});
    chair.box({-20, 46, -22}, {20, 90, -19});
    for (float x : {-19.0f, 16.0f})
        for (float z : {-19.0f, 16.0f}) chair.box({x, 0, z}, {x + 3, 42, z + 3});
    writeModel(out, "g_chair", {chair.build("chair_geom"), path("chairpath0_geom", {{-20, -20, 20, 20, 46}})});

    MeshBuilder light;
    light.setUvUnit(40);
    light.frustum({0, -40, 0}, {0, 10, 0}, 1, 1, 6);
    light.frustum({0, -60, 0}, {0, -40, 0}, 30, 8, 12);
    // The bulb reaches down to y -68, so it shows below the shade's rim at -60.
    light.ellipsoid({0, -58, 0}, glm::vec3(10), 8, 6);
    writeModel(out, "g_light1", {light.build("light1_geom")});

    MeshBuilder l1;
    l1.box({-35, 0, -25}, {35, 10, 25});
    l1.box({-25, 10, -15}, {25, 110, 15});
    // Set only now, so that the base and column stay upright. The pitch of -15 raises the top's +z
    // edge and lowers its -z edge by about 6.5 each, while the path stays flat at 120, the height
    // of an untilted top.
    l1.setTransform(place({0, 115, 0}, 0, -15));
    l1.box({-35, -5, -25}, {35, 5, 25});
    writeModel(out, "g_lectern1", {l1.build("lectern1_geom"), path("lectern1path0_geom", {{-35, -25, 35, 25, 120}})});

    MeshBuilder l2;
    l2.setUvUnit(60);
    l2.box({-40, 0, -30}, {40, 100, 30});
    l2.box({-45, 100, -35}, {45, 110, 35});
    writeModel(out, "g_lectern2", {l2.build("lectern2_geom"), path("lectern2path0_geom", {{-45, -35, 45, 35, 110}})});
}

void pavilion(OutputFiles& out) {
    MeshBuilder mb;
    mb.box({-250, 150, -250}, {250, 170, 250});  // raised floor at 170
    for (float x : {-230.0f, 210.0f})
        for (float z : {-230.0f, 210.0f}) mb.box({x, 0, z}, {x + 20, 450, z + 20});
    // Hipped roof.
    mb.quad({-300, 450, 300}, {300, 450, 300}, {0, 620, 0}, {0, 620, 0});
    mb.quad({300, 450, -300}, {-300, 450, -300}, {0, 620, 0}, {0, 620, 0});
    mb.quad({-300, 450, -300}, {-300, 450, 300}, {0, 620, 0}, {0, 620, 0});
    mb.quad({300, 450, 300}, {300, 450, -300}, {0, 620, 0}, {0, 620, 0});
    // Only the two z sides get railings; the steps lead up to the open side at x 250.
    mb.box({-250, 170, -250}, {250, 200, -240});  // railings
    mb.box({-250, 170, 240}, {250, 200, 250});
    // Steps down to the bank. The walk path has one tread per step, each meeting the next with no
    // gap, so that a walker climbs 40 at a time: through a gap the ground, 170 below the floor,
    // would catch him and the floor be out of his reach.
    std::vector<Rect> walk{{-250, -250, 250, 250, 170}};
    for (int i = 0; i < 4; ++i) {
        // The steps are nested boxes that start at the floor's edge, lowest and longest first: i 0
        // reaches x 410 at height 40, i 3 reaches 290 at 160. Only the outer 40 of each stays
        // uncovered, and that strip is its tread. The last rise, from 160 to the floor at 170, is
        // just 10.
        const float outer = 290.0f + 40 * (3 - i), top = 40.0f * (i + 1);
        mb.box({250, 0, -60}, {outer, top, 60});
        walk.push_back({outer - 40, -60, outer, 60, top});
    }
    writeModel(out, "g_pavilion", {mb.build("pavilion_geom"), path("pavilionpath0_geom", walk)});
}

// Adds a mirrored pair of wheels for each z. The axle is at height r, so the wheels rest on y 0,
// and x is the inner face: the pickup's 95 and 20 give 95..115 and -115..-95.
void wheels(MeshBuilder& mb, float x, const std::vector<float>& zs, float r, float w) {
    for (float z : zs)
        for (float s : {-1.0f, 1.0f}) mb.frustum({s * x, r, z}, {s * (x + w), r, z}, r, r, 12);
}

void pickup(OutputFiles& out) {
    MeshBuilder mb;
    mb.box({-95, 40, -240}, {95, 110, 240});   // chassis and bed walls
    mb.box({-95, 110, 40}, {95, 190, 160});    // cab
    mb.box({-95, 110, 160}, {95, 125, 240});   // bonnet
    mb.box({-100, 35, 235}, {100, 55, 250});   // bumper
    wheels(mb, 95, {-160, 170}, 40, 20);
    // One flat rectangle at the cab roof's height spans the whole length, so it also passes above
    // the lower bed and bonnet.
    writeModel(out, "g_pickup", {mb.build("pickup_geom"), path("pickuppath0_geom", {{-100, -245, 100, 250, 190}})});
}

void schoolbus(OutputFiles& out) {
    MeshBuilder mb;
    mb.box({-125, 50, -550}, {125, 300, 450});   // body
    mb.box({-120, 50, 450}, {120, 170, 580});    // nose
    mb.box({-128, 40, 575}, {128, 60, 590});     // bumper
    mb.box({-128, 40, -560}, {128, 60, -545});
    wheels(mb, 125, {-380, 420}, 50, 25);
    writeModel(out, "g_schoolbus", {mb.build("schoolbus_geom"), path("schoolbuspath0_geom", {{-130, -560, 130, 590, 300}})});
}

void stonebridge(OutputFiles& out) {
    MeshBuilder mb;
    mb.setUvUnit(100);
    // An arched deck across the stream (along x), in segments.
    std::vector<Rect> deck;
    const int n = 8;
    for (int i = 0; i < n; ++i) {
        const float x0 = -200 + 400.0f * i / n, x1 = -200 + 400.0f * (i + 1) / n;
        const float xm = (x0 + x1) * 0.5f;
        // Sampled at the segment's middle, so the deck climbs in flat steps of about 9.8, 27.8,
        // 41.6 and 49.0, then back down. The largest rise, 18, is less than the slab's thickness
        // of 25, so neighbouring slabs overlap and leave no opening.
        const float y = 50 * std::cos(xm / 200 * glm::half_pi<float>());
        mb.box({x0, y - 25, -60}, {x1, y, 60});
        mb.box({x0, y, -60}, {x1, y + 25, -50});
        mb.box({x0, y, 50}, {x1, y + 25, 60});
        deck.push_back({x0, -50, x1, 50, y});
    }
    writeModel(out, "g_stonebridge", {mb.build("stonebridge_geom"), path("stonebridgepath0_geom", deck)});
}

}  // namespace

// Appends 18 files in this order; lab and school also write separate furniture models. No builder
// reads another's output, so reordering the calls changes only the order of the entries.
void Props::buildBuildings(OutputFiles& out) {
    home(out);
    house(out);
    passage(out);
    satellite(out);
    gallery(out);
    lab(out);
    school(out);
    pavilion(out);
    pickup(out);
    schoolbus(out);
    stonebridge(out);
}

}  // namespace wk::assetgen
