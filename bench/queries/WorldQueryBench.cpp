/*
 * Measures one game tick's worth of collision and ground-height queries in a crowded level, and
 * the heap allocations they make. A world is filled from a fixed random seed, then each tick
 * shifts the moving entities and asks the collision and path managers about every character.
 * Replaced global new and delete operators count allocations, but only while a flag is set around
 * the timed loop. Warm-up ticks run first, and the counters are reset after them, so the averages
 * cover timed ticks alone.
 */
#include "collision/GameCollisionManager.h"
#include "core/partition/GamePartition3D.h"
#include "obj/environment/GameTerrain.h"
#include "path/GamePathManager.h"
#include "platform/collision/CollisionShape.h"
#include "platform/path/PathSurface.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TerrainMesh.h"
#include "tests/game/GameTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

// Heap allocations made while counting is on (the benchmark's own, not the program's).
namespace {
// Plain variables without locking: the flag and the count are meant for the one thread that runs
// the loop.
bool gCounting = false;
long gAllocations = 0;
}  // namespace

// Out of line, so the compiler does not pair the malloc and free it would see inlined.
__attribute__((noinline)) void* operator new(std::size_t n) {
    // malloc(0) may return null, while operator new must return a usable pointer or throw, so a
    // request for zero bytes asks for one.
    if (gCounting) ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the replaced operator new comes from malloc, so both forms of delete have to hand it
// to free.
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using CM = GameCollisionManager;

class SchoolGround : public GameTerrain {
public:
    explicit SchoolGround(GameLevel* level) : GameTerrain(UNIQUE_NAME, level) {}
    // The ground is larger than the partition layer, whose 20 x 10 cells of 256 span 5120 x 2560.
    std::int32_t getWidth() const override { return 6000; }
    std::int32_t getDepth() const override { return 4000; }
};

// A floor of 10 x 10 quads (200 triangles), 200 units across, at local height 0.
std::unique_ptr<wk::PathSurface> gridFloor() {
    std::vector<double> positions;
    std::vector<std::uint32_t> indices;
    // Eleven vertices a side bound ten quads, 121 in all, stored row by row so that the index of a
    // vertex is r * 11 + c.
    for (int r = 0; r <= 10; ++r) {
        for (int c = 0; c <= 10; ++c) positions.insert(positions.end(), {-100.0 + 20 * c, 0.0, -100.0 + 20 * r});
    }
    for (std::uint32_t r = 0; r < 10; ++r) {
        for (std::uint32_t c = 0; c < 10; ++c) {
            const std::uint32_t a = r * 11 + c;
            // a + 11 is the vertex one row on and a + 12 its neighbour. For r = 1, c = 2, a is 13
            // and the triangles are 13, 14, 25 and 13, 25, 24.
            indices.insert(indices.end(), {a, a + 1, a + 12, a, a + 12, a + 11});
        }
    }
    return std::make_unique<wk::PathSurface>(std::move(positions), std::move(indices));
}

// The body belongs to SchoolWorld::entities. The spheres are held by pointer, so they keep their
// addresses, and thus their attachment, when a Character moves into the vector.
struct Character {
    wk::Entity* body;
    std::unique_ptr<wk::CollisionSphere> hip, leftHand, rightHand;
};

// The school's layer (20 x 10 cells of 256) with 2,000 entities, 200 of them moving inside
// their cells, 40 floors and 25 characters.
struct SchoolWorld {
    // Members are destroyed in reverse order: shapes, surfaces and entities go before the level
    // they were used in, and the level before the game that made it.
    CallLog log;
    TestGame game{&log};
    std::unique_ptr<GameLevel> level = game.createGameLevel(0);
    std::vector<std::unique_ptr<wk::Entity>> entities;
    std::vector<std::unique_ptr<wk::CollisionShape>> shapes;
    std::vector<std::unique_ptr<wk::PathSurface>> surfaces;
    std::vector<wk::Entity*> movers;
    std::vector<glm::dvec3> moverHome;
    std::vector<Character> characters;
    CM::CollectVector carried;
    int tick = 0;

    SchoolWorld() {
        level->installPartition(std::make_unique<GamePartition3D>(
            std::vector<GamePartitionLayer>{GamePartitionLayer(0, 0, 0, 81920, 7, 20, 10)}));
        auto* terrain = static_cast<GameTerrain*>(
            level->gameObjectManager()->registerThenBirth(std::make_unique<SchoolGround>(level.get())));
        terrain->terrain()->setY(-terrain->getHeightAt(0, 0));
        // With a fixed seed, one build places everything the same way each run, which keeps hits
        // and places comparable.
        std::mt19937 rng(12);
        std::uniform_int_distribution<int> col(0, 19), row(0, 9);
        // The 30 units left free on each side cover a mover's radius of 10 and its sway of up to
        // 20: from 226, 226 + 20 + 10 just reaches 256.
        std::uniform_real_distribution<double> inCell(30, 226);
        // Returns a plain pointer that stays valid while entities grows, since only the owning
        // pointers are moved.
        auto place = [&](double half) {
            entities.push_back(std::make_unique<wk::Entity>());
            wk::Entity& e = *entities.back();
            e.setBounds(wk::BoundingVolume::box(glm::dvec3(-half), glm::dvec3(half)));
            e.setPosition({-2560 + 256 * col(rng) + inCell(rng), 5, -1280 + 256 * row(rng) + inCell(rng)});
            level->scene().attach(e);
            return &e;
        };
        // These 1,935 bodies, the 40 floors and the 25 characters make up the 2,000.
        for (int i = 0; i < 2000 - 40 - 25; ++i) {
            wk::Entity* e = place(10);
            auto s = std::make_unique<wk::CollisionSphere>(glm::dvec3(0), 10);
            s->channel = i % 2 ? CM::COLLISION_CHANNEL_BLOCK : CM::COLLISION_CHANNEL_TOUCH;
            s->attachTo(*e);
            shapes.push_back(std::move(s));
            // The first 200 bodies become movers. As the channel alternates with i, half of them
            // block and half touch.
            if (movers.size() < 200) {
                movers.push_back(e);
                moverHome.push_back(e->position());
            }
        }
        for (int i = 0; i < 40; ++i) {
            wk::Entity* e = place(100);
            e->setY(20 + i);
            surfaces.push_back(gridFloor());
            // Every fourth floor, ten of the 40, gets pass = false. The heights set above run from
            // 20 to 59, so no two floors are level.
            surfaces.back()->pass = i % 4 != 0;
            surfaces.back()->attachTo(*e);
        }
        for (int i = 0; i < 25; ++i) {
            Character c{place(40), std::make_unique<wk::CollisionSphere>(glm::dvec3(0, 0, 0), 30),
                        std::make_unique<wk::CollisionSphere>(glm::dvec3(-20, 10, 0), 8),
                        std::make_unique<wk::CollisionSphere>(glm::dvec3(20, 10, 0), 8)};
            c.hip->channel = 7;
            c.leftHand->channel = 9;
            c.rightHand->channel = 9;
            for (auto* s : {c.hip.get(), c.leftHand.get(), c.rightHand.get()}) s->attachTo(*c.body);
            characters.push_back(std::move(c));
        }
        // Room is made here, before counting starts, and the one container is cleared and reused
        // for every character.
        carried.reserve(64);
        level->scene().applyPendingUpdates();
    }

    int hits = 0;    // collision answers that were true, over the run
    int places = 0;  // ground heights found, over the run

    double runTick() {
        ++tick;
        // Movers sway by up to 20 units about their homes, never leaving their cells.
        const double sway = (tick % 40 < 20 ? tick % 20 : 20 - tick % 20);
        // The offset is added to the stored home, not to the current x, so it never accumulates.
        // It climbs 0 to 19 over ticks 0 to 19, then falls from 20 to 1 over ticks 20 to 39,
        // always toward larger x.
        for (std::size_t i = 0; i < movers.size(); ++i) movers[i]->setX(moverHome[i].x + sway);
        CM& cm = *level->gameCollisionManager();
        GamePathManager& paths = *level->gamePathManager();
        double sum = 0;
        for (Character& c : characters) {
            hits += cm.checkCollision(*c.leftHand, CM::COLLISION_CHANNEL_TRIGGER);
            hits += cm.checkCollision(*c.hip, CM::COLLISION_CHANNEL_BLOCK);
            carried.clear();
            hits += cm.checkCollision(*c.hip, CM::COLLISION_CHANNEL_TOUCH, &carried);
            const glm::dvec3 p = c.body->position();
            const double y = paths.checkForTargetY(p.x, p.z, p.y, 320, 64, c.hip.get());
            // Only NaN differs from itself, so this skips a missing height, which would otherwise
            // turn the whole sum into NaN.
            if (y == y) {
                ++places;
                sum += y;
            }
        }
        return sum;
    }
};

void BM_WorldQueryTick(benchmark::State& state) {
    SchoolWorld w;
    // The sway repeats every 40 ticks, so this is one full cycle; memory first needed along the
    // way is allocated before counting.
    for (int i = 0; i < 40; ++i) w.runTick();  // every mover through its whole sway
    gAllocations = 0;
    // Warm-up answers must not enter the per-tick averages, which divide by timed iterations only.
    // The tick number itself runs on.
    w.hits = w.places = 0;
    gCounting = true;
    for (auto _ : state) benchmark::DoNotOptimize(w.runTick());
    gCounting = false;
    state.counters["allocations_per_tick"] =
        benchmark::Counter(static_cast<double>(gAllocations) / static_cast<double>(state.iterations()));
    const double ticks = static_cast<double>(state.iterations());
    state.counters["hits_per_tick"] = benchmark::Counter(w.hits / ticks);
    state.counters["places_per_tick"] = benchmark::Counter(w.places / ticks);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorldQueryTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
