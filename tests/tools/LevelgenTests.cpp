/*
 * Checks how the level generator turns a JSON level description into a scene, by comparing fields
 * of the scene it returns. A typical test takes a fresh parse of the fixture level, alters a few
 * fields, expands it and looks up the resulting objects by name. Descriptions that must be refused
 * are expected to end in a LevelError whose text names the file, the field and what was expected
 * there. One test goes further and loads the expanded scene into a quiet runtime. The expected
 * numbers rest on the fixture's road: 100 m straight along +z, a right-hand quarter turn of radius
 * 20, then 50 m along +x.
 */
#include "support/TestRuntime.h"

#include "levelgen/LevelError.h"
#include "levelgen/LevelExpander.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "vehicles/DriveScript.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using nlohmann::json;

// Reads the file afresh on each call. If it cannot be opened, the result is an empty string, which
// then fails as invalid JSON in whichever function parses it.
std::string fixtureText() {
    std::ifstream in(std::string(TRUNDLO_TEST_FIXTURES) + "/levels/Fixture.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The last two arguments make the parser throw on bad JSON and accept comments in the fixture.
// Each call returns a new value, so a test can alter its copy without affecting the next one.
json fixture() {
    return json::parse(fixtureText(), nullptr, true, true);
}

// Goes through text so that an altered level takes the same parsing path as a file. The name given
// here becomes the prefix of error messages, which the tests of bad levels compare. No reader for
// base levels is passed, so a level with a "base" is refused here.
json expand(const json& level) {
    return levelgen::LevelExpander(level.dump(), "Fixture.json").scene();
}

// Finds the first top-level object of that name; children are not searched. The result refers into
// the scene, so the scene must outlive it: a caller that passes a temporary has to copy what it
// needs within the same statement.
const json& object(const json& scene, const std::string& name) {
    for (const auto& o : scene["objects"])
        if (o.value("name", "") == name) return o;
    // Static, so the reference returned after a failed lookup stays valid. The failure recorded
    // here does not stop the test, but reading a field of this null value by name throws, which
    // does.
    static const json none;
    ADD_FAILURE() << "no object " << name;
    return none;
}

// The ground's height at the grid point nearest to (x, z).
double groundHeight(const json& scene, double x, double z) {
    // The ground object stands at the middle of its grid, so half the grid's extent is taken off
    // to get the corner where column 0 and row 0 lie. With 100 columns of 2 m around x = 20, the
    // corner is at x = -80 and x = 0 falls on column 40.
    const json& ground = object(scene, "Ground");
    const json& recipe = ground["components"][0]["mesh"];
    const int columns = recipe["columns"];
    const double cell = recipe["cellSize"], x0 = ground["position"][0].get<double>() - columns * cell / 2;
    const double z0 = ground["position"][2].get<double>() - recipe["rows"].get<int>() * cell / 2;
    // Rounds to the nearest grid point, without interpolating. There is no bounds check, so the
    // point asked for must lie on the grid.
    int i = int(std::lround((x - x0) / cell)), j = int(std::lround((z - z0) / cell));
    // Heights are stored row by row. A row of N cells has N + 1 points, hence the stride of
    // columns + 1.
    return recipe["heights"][size_t(j * (columns + 1) + i)].get<double>();
}

TEST(Levelgen, RoadPiecesBecomeTheRoadMeshRecipe) {
    json scene = levelgen::LevelExpander(fixtureText(), "Fixture.json").scene();
    const json& recipe = object(scene, "Road")["components"][0]["mesh"];
    EXPECT_EQ(recipe["shape"], "road");
    EXPECT_EQ(recipe["width"], 8.0);
    // The first point is the road's start and each piece adds its samples after it, so index 20 is
    // the end of the straight and 20 + 6 = 26 the end of the bend.
    const json& points = recipe["points"];
    // 100 m straight in 20 samples, a 31.4 m quarter turn in 6, 50 m in 10.
    ASSERT_EQ(points.size(), 1u + 20 + 6 + 10);
    EXPECT_EQ(points[0], json({0.0, 0.0, 0.0}));
    EXPECT_EQ(points[20], json({0.0, 0.0, 100.0}));
    // The right turn of radius 20 ends 20 m to the right and ahead, heading +x.
    EXPECT_EQ(points[26], json({20.0, 0.0, 120.0}));
    // The last straight leaves the bend at x = 20 and runs 50 m along +x.
    EXPECT_EQ(points.back(), json({70.0, 0.0, 120.0}));
    // The finish lies 10 m before the end, across the road: turned to +x.
    const json& finish = object(scene, "Finish");
    EXPECT_EQ(finish["position"], json({60.0, 0.03, 120.0}));
    EXPECT_EQ(finish["rotation"][1], 90.0);
    EXPECT_EQ(finish["tag"], "endPosition");
}

TEST(Levelgen, PlacementRuleSpacesPropsAndIsSeeded) {
    json level = fixture();
    // A copy, because the expanded scene is a temporary that is gone after this statement.
    json trees = object(expand(level), "Trees")["children"];
    // Stops at 10, 32, 54, 76, 98 m (the bend starts at 100), one tree each side.
    ASSERT_EQ(trees.size(), 10u);
    // Trees come in pairs, one pair to a stop: i / 2 is the stop, an even i is the tree at
    // negative x and an odd i the one at positive x. Tree 5 is therefore at stop 2, z = 10 + 22 *
    // 2 = 54, on the positive side.
    for (size_t i = 0; i < trees.size(); ++i) {
        const json& p = trees[i]["position"];
        EXPECT_DOUBLE_EQ(p[2].get<double>(), 10.0 + 22.0 * double(i / 2)) << i;
        // Multiplying by the side makes the distance from the centre line positive for both trees;
        // taking off half the road's 8 m width leaves the distance from the road's edge. A tree at
        // x = -15 gives 15 - 4 = 11.
        double side = i % 2 ? 1 : -1, off = side * p[0].get<double>() - 4.0;
        EXPECT_GE(off, 9.0) << i;
        EXPECT_LT(off, 22.0) << i;
        // Each tree is turned 47 degrees further than the one before, wrapped at a full turn: tree
        // 8 gets 376 - 360 = 16.
        EXPECT_EQ(trees[i]["rotation"][1], std::fmod(47.0 * double(i), 360.0));
        EXPECT_EQ(trees[i]["prefab"], "models/Tree");
        EXPECT_EQ(trees[i]["components"][0]["center"], json({0, 1.2, 0}));
    }
    // Two expansions in the same process must agree, so the random offsets may depend on the
    // level's seed but not on a generator that carries on from one expansion to the next.
    EXPECT_EQ(object(expand(level), "Trees"), object(expand(fixture()), "Trees"));
    level["along"][0]["seed"] = 8;
    EXPECT_NE(object(expand(level), "Trees")["children"], trees);
}

TEST(Levelgen, ALevelWithoutAFinishLineHasNone) {
    json level = fixture();
    level.erase("finish");
    json scene = expand(level);
    // Most objects need not carry a tag, so the lookup falls back to an empty one instead of
    // failing on them.
    for (const auto& o : scene["objects"]) EXPECT_NE(o.value("tag", ""), "endPosition") << o.value("name", "");
    // Without this check an expansion with no objects would pass the loop above.
    EXPECT_FALSE(scene["objects"].empty());
}

TEST(Levelgen, MarkersAndRoutesArePlacedAlongTheRoad) {
    json scene = expand(fixture());
    // The tolerance covers a marker set on the straight chord between two road points instead of
    // on the true arc: six chords of 15 degrees lie up to 20 * (1 - cos 7.5°) = 0.17 m inside it.
    const json& goal = object(scene, "Goal");
    // 10 m into the bend of radius 20 around (20, 100): half a radian.
    EXPECT_NEAR(goal["position"][0].get<double>(), 20 - 20 * std::cos(0.5), 0.2);
    EXPECT_NEAR(goal["position"][2].get<double>(), 100 + 20 * std::sin(0.5), 0.2);
    EXPECT_EQ(goal["position"][1], 6.0);
    EXPECT_EQ(goal["children"][0]["position"], json({0.0, -1.5, 0.0}));

    const json& route = object(scene, "Route A")["children"];
    ASSERT_EQ(route.size(), 3u);
    // Points 1 and 2 share z = 60 with opposite offsets: the route crosses from one lane to the
    // other here.
    EXPECT_EQ(route[1]["position"], json({2.0, 0.0, 60.0}));
    EXPECT_EQ(route[2]["position"], json({-2.0, 0.0, 60.0}));
    for (size_t i = 0; i < route.size(); ++i) {
        EXPECT_EQ(route[i]["layer"], "Route");
        // A marker without an "active" field counts as active, hence the default of true.
        EXPECT_EQ(route[i].value("active", true), i == 0) << "only the first marker waits active";
        EXPECT_EQ(route[i]["components"][0]["isTrigger"], true);
    }
}

TEST(Levelgen, TheMarkerEachRouteCarHeadsForWaitsActive) {
    json level = fixture();
    // The braces make a list holding one car. The car starts at point 1, counted from 0, so the
    // marker it heads for first is point 2.
    level["routes"][0]["cars"] = {{{"point", 1}, {"speed", 5}, {"name", "Car"}}};
    json scene = expand(level);
    const json& route = object(scene, "Route A")["children"];
    ASSERT_EQ(route.size(), 3u);
    // Marker 0 stays active although the car heads for marker 2; marker 1, where the car already
    // stands, is the one switched off.
    EXPECT_TRUE(route[0].value("active", true));
    EXPECT_FALSE(route[1].value("active", true));
    EXPECT_TRUE(route[2].value("active", true)) << "the car would circle a marker that never triggers";
    EXPECT_EQ(object(scene, "Car")["set"][""]["waypoints"]["waypoint"], 2);
}

// A car marked as self-driving is built from another prefab and gets its route, next marker, loop
// flag and speed through driveAuto, with no waypoints entry. The route holds scene paths to the
// markers, so the marker names must match those of the children of "Route A".
TEST(Levelgen, ASelfDrivingRouteCarIsAnAutoTruckSteeringForTheMarkers) {
    json level = fixture();
    level["routes"][0]["loop"] = false;
    level["routes"][0]["cars"] = {{{"point", 0}, {"speed", 10}, {"selfDriving", true}, {"name", "Escort"}}};
    json scene = expand(level);
    const json& route = object(scene, "Route A")["children"];
    const json& escort = object(scene, "Escort");
    EXPECT_EQ(escort["prefab"], "AutoTruck");
    EXPECT_EQ(escort["position"][1], 1.0) << "on its wheels above the road";
    EXPECT_EQ(escort["position"][0], route[0]["position"][0]);
    const json& drive = escort["set"][""]["driveAuto"];
    EXPECT_FALSE(escort["set"][""].contains("waypoints"));
    ASSERT_EQ(drive["route"].size(), route.size());
    EXPECT_EQ(drive["route"][1], "/Route A/" + route[1]["name"].get<std::string>());
    EXPECT_EQ(drive["waypoint"], 1);
    EXPECT_EQ(drive["loop"], false);
    // The level gives the speed in metres per second: 10 * 3.6 = 36 km/h.
    EXPECT_DOUBLE_EQ(drive["topSpeed"].get<double>(), 36.0) << "its speed limit in km/h";
}

// The fixture level with two objective targets, a loaded trailer and an auto truck added. Several
// tests assert positions that follow from these numbers, so a change here has to be carried
// through to them.
json withVehicles() {
    json level = fixture();
    level["objectives"] = {{"size", {10, 6, 3}},
                           {"reach", {2, 2, 5}},
                           {"arrowHeight", 4},
                           {"marker",
                            {{"height", 4},
                             {"radius", 1},
                             {"color", {0, 1, 0, 1}},
                             {"pin", {{"radius", 0.1}, {"length", 1}, {"below", 1}}}}},
                           {"targets", {{{"at", 40}}, {{"at", "bend+10"}, {"offset", 1}}}}};
    level["trucks"]["trailer"] = {{"load", {{"ahead", 0.5}}}};
    level["autoTrucks"] = {{{"at", 30}, {"offset", -2}, {"set", {{"", {{"driveAuto", {{"topSpeed", 20}}}}}}}}};
    return level;
}

TEST(Levelgen, ObjectivesTrailerAndAutoTrucksArePlacedFromTheStart) {
    json scene = expand(withVehicles());
    const json& targets = object(scene, "Objectives")["children"];
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0]["name"], "Target 1");
    EXPECT_EQ(targets[0]["layer"], "Objective");
    // The ball hangs at the arrow height of 4 m. The volume is 6 m tall and stands on the road, so
    // its middle is at 3 m, which is 3 - 4 = -1 from the ball.
    EXPECT_EQ(targets[0]["position"], json({0.0, 4.0, 40.0}));
    // The volume stands on the road below the marker ball.
    EXPECT_EQ(targets[0]["components"][2]["center"], json({0, -1.0, 0}));
    EXPECT_EQ(targets[0]["components"][2]["isTrigger"], true);

    const json& truck = object(scene, "Truck1");
    const json& sensor = truck["children"][0];
    EXPECT_EQ(sensor["layer"], "Objective");
    // The sensor lists the targets by scene path in the level's order, and the arrow beside it is
    // linked to the sensor by path too. Renaming either kind of object in the generator without
    // its paths would break the link.
    EXPECT_EQ(sensor["components"][2]["waypoints"], json({"/Objectives/Target 1", "/Objectives/Target 2"}));
    EXPECT_EQ(truck["children"][1]["components"][0]["arrowCollider"], "/Truck1/Objective Sensor");

    // The start is 5 m in: the trailer stands 8 m behind it, its load on the bed.
    EXPECT_EQ(object(scene, "Trailer")["position"], json({0.0, 1.0, -3.0}));
    // The load's "ahead" of 0.5 m is counted from the trailer: -3.0 + 0.5 = -2.5. The joint below
    // ties the load to the trailer by its scene path.
    EXPECT_EQ(object(scene, "Trailer Load")["position"], json({0.0, 1.25, -2.5}));
    EXPECT_EQ(object(scene, "Trailer Load")["set"][""]["FixedJoint"]["connectedBody"], "/Trailer");
    const json& autoTruck = object(scene, "Auto Truck");
    EXPECT_EQ(autoTruck["prefab"], "AutoTruck");
    EXPECT_EQ(autoTruck["position"], json({-2.0, 1.0, 30.0}));
    EXPECT_EQ(autoTruck["set"][""]["driveAuto"]["topSpeed"], 20);
}

TEST(Levelgen, ExpandedFixtureLoadsWithoutErrors) {
    auto rt = testing_support::makeTestRuntime();
    // Loading must succeed and also leave no error in the log, since a problem with a single
    // object or field may be logged while the load as a whole still reports success.
    ASSERT_TRUE(rt->loadFromText("Fixture.json", expand(withVehicles()).dump()));
    for (const auto& line : rt->log().recent()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
    EXPECT_NE(rt->find("Route A"), nullptr);
    EXPECT_NE(rt->find("Start Line"), nullptr);
    // Truck1 is inactive after loading, so it is looked up with findAny and not with find as the
    // active objects above are. The check for null guards the dereferences that follow.
    eng::SceneObject* truck = rt->findAny("Truck1");
    ASSERT_NE(truck, nullptr);
    EXPECT_FALSE(truck->activeSelf()) << "trucks wait for the level to choose one";
    EXPECT_EQ(truck->getComponent<DriveScript>()->brake, 1234.f) << "the level's truck values apply";
}

// A narrow bridge over a river half-way along the first straight, and trees
// right up to the road.
json withRiver() {
    json level = fixture();
    // The bridge is centred on z = 50 and covers z from 35 to 65; its river is 20 m wide, from z =
    // 40 to 60, and reaches 100 m to either side. The 6 m deck is narrower than the 8 m road.
    level["bridges"] = json::parse(R"([{"at": 50, "length": 30, "width": 6, "color": [1, 1, 1, 1],
        "railColor": [1, 0, 0, 1], "river": {"width": 20, "length": 200, "color": [0, 0, 1, 1],
        "bankColor": [0.5, 0.5, 0.5, 1]}}])");
    // Offsets count from the road's edge, so trees can stand from 4.5 m off the centre line
    // outward.
    level["along"][0]["offset"] = json::parse(R"({"min": 0.5, "max": 30})");
    // The bridge is narrower than the route's lanes.
    level.erase("routes");
    return level;
}

TEST(Levelgen, ARiverIsWalledOnBothSidesOfItsBridgeWhoseRailsHoldATruck) {
    const json scene = expand(withRiver());
    const json& bridge = object(scene, "Bridge")["children"];
    int banks = 0, rails = 0;
    for (const auto& c : bridge) {
        // The collider is expected as a part's last component. It is read before the name is
        // looked at, so each child of the bridge needs at least one component, whatever part it
        // is.
        const json& collider = c["components"].back();
        if (c["name"] == "Rail") {
            ++rails;
            EXPECT_EQ(collider["type"], "BoxCollider");
            EXPECT_EQ(collider.value("isTrigger", false), false);
            // Positions are relative to the bridge. The deck's half width is 3 m, so the rail's
            // middle lies 0.3 m beyond the deck's edge.
            EXPECT_EQ(std::abs(c["position"][0].get<double>()), 3.3) << "rails stand at the narrow deck's sides";
        }
        if (c["name"] == "Bank") {
            ++banks;
            // The wall's long side is its local z but runs along x in the scene, so half of
            // size[2] taken from |x| gives the end nearest the bridge.
            EXPECT_EQ(collider["type"], "BoxCollider");
            // From the rail's outer face to the river's end, on the shore.
            EXPECT_NEAR(std::abs(c["position"][0].get<double>()) - collider["size"][2].get<double>() / 2, 3.45, 1e-3);
            // Half the river's width is 10 m, so the walls stand just beyond the water's edge.
            EXPECT_NEAR(std::abs(c["position"][2].get<double>()), 10.3, 1e-3);
        }
    }
    EXPECT_EQ(rails, 2);
    EXPECT_EQ(banks, 4) << "two walls on each shore, one either side of the bridge";
}

TEST(Levelgen, NothingAlongTheRoadStandsInTheRiverOrOnTheAsphalt) {
    json plain = fixture(), river = withRiver();
    // Both levels get the same offsets, so the trees come from the same rule and seed, and the
    // river accounts for the difference in their number.
    plain["along"][0]["offset"] = river["along"][0]["offset"];
    const json all = object(expand(plain), "Trees")["children"];
    const json kept = object(expand(river), "Trees")["children"];
    size_t wet = 0;
    for (const auto& t : all) {
        double x = t["position"][0], z = t["position"][2];
        EXPECT_GE(std::abs(x), 4.5) << "a tree on the road at z " << z;
        // Counts the trees in the band the river claims: its half width of 10 m plus 1 m along the
        // road, and its half length of 100 m across.
        if (std::abs(z - 50) <= 11 && std::abs(x) <= 100) ++wet;
    }
    // If no tree fell into the river's band, the comparison of counts below would prove nothing.
    ASSERT_GT(wet, 0u) << "the fixture puts no tree where the river goes";
    // Trees in the band are dropped, not moved elsewhere, so the count goes down by exactly their
    // number.
    EXPECT_EQ(kept.size(), all.size() - wet);
    for (const auto& t : kept) EXPECT_GT(std::abs(t["position"][2].get<double>() - 50), 11) << t["position"];
}

TEST(Levelgen, ALevelTakesItsBaseFieldByFieldAndAddsItsObjects) {
    const std::string base = R"({"settings": {"sky": [0, 0, 0, 1], "sun": {"rotation": [1, 2, 3], "intensity": 1,
        "ambient": [0, 0, 0]}, "ground": {"size": 100, "color": [0, 1, 0, 1]}},
        "objects": [{"name": "From Base"}]})";
    json level = fixture();
    // The fixture's own settings are removed so that sky, sun and ground colour can come only from
    // the base.
    level.erase("settings");
    level["base"] = "Shared";
    // Gives just one field of the ground. The base's ground size of 100 must give way to 500 while
    // the ground's colour and the sun are still taken from the base.
    level["settings"] = {{"ground", {{"size", 500}}}};
    level["objects"] = json::array({{{"name", "From Level"}}});
    level.erase("finish");
    std::string asked;
    // The reader receives the name from the "base" field and returns the base level's text.
    // Recording the name shows that it is passed on as written, without a path or an extension.
    json scene = levelgen::LevelExpander(level.dump(), "Fixture.json", [&](const std::string& name) {
                     asked = name;
                     return base;
                 }).scene();
    EXPECT_EQ(asked, "Shared");
    EXPECT_EQ(object(scene, "Ground")["components"][0]["mesh"]["size"][0], 500.0);
    EXPECT_EQ(object(scene, "Sun")["rotation"], json({1, 2, 3}));
    const json& objects = scene["objects"];
    // Objects of the base come before those of the level, and both follow the generated ones.
    EXPECT_EQ(objects[objects.size() - 2]["name"], "From Base");
    EXPECT_EQ(objects.back()["name"], "From Level");
    for (const auto& o : objects) EXPECT_NE(o.value("tag", ""), "endPosition") << "a level may go without a finish";
}

// One row of a table of refused levels: a label for the test's output, a change that spoils a good
// level, and the part of the error text that must appear. The change may also replace the level
// altogether.
struct BadLevel {
    const char* what;
    std::function<void(json&)> spoil;
    const char* message;
};

TEST(Levelgen, BadDescriptionsNameFileFieldAndExpectation) {
    const BadLevel cases[] = {
        {"missing width", [](json& l) { l["road"].erase("width"); }, "Fixture.json: road.width: expected a number"},
        {"unknown piece",
         [](json& l) {
             l["road"]["path"][1] = {{"curve", 3}};
         },
         "Fixture.json: road.path[1]: expected a piece"},
        {"arc without turn", [](json& l) { l["road"]["path"][1].erase("turn"); },
         "Fixture.json: road.path[1].turn: expected a number"},
        {"unknown label", [](json& l) { l["finish"]["at"] = "bridge+3"; },
         "Fixture.json: finish.at: expected a distance"},
        {"bad distance", [](json& l) { l["finish"]["at"] = "end-x"; }, "Fixture.json: finish.at: expected a distance"},
        {"unknown prop kind", [](json& l) { l["along"][0]["kinds"] = {"Bush"}; },
         "Fixture.json: along[0].kinds: expected names of prop kinds listed under props, not \"Bush\""},
        {"negative seed", [](json& l) { l["along"][0]["seed"] = -3; },
         "Fixture.json: along[0].seed: expected a whole number, 0 or more"},
        {"colour too short",
         [](json& l) {
             l["road"]["color"] = {1, 1};
         },
         "Fixture.json: road.color: expected an array of 4 numbers"},
        {"past the end", [](json& l) { l["finish"]["at"] = "end+5"; },
         "Fixture.json: finish.at: expected a distance within the road's 181 m"},
        {"misspelt field", [](json& l) { l["road"]["widht"] = 3; },
         "Fixture.json: road.widht: not a field of the level format"},
        {"misspelt field in a list", [](json& l) { l["routes"][0]["points"][1]["ofset"] = 1; },
         "Fixture.json: routes[0].points[1].ofset: not a field of the level format"},
        {"misspelt field of an unused prop kind",
         [](json& l) {
             // No placement rule uses this kind, yet its fields must still be checked.
             l["props"]["Bush"] = {{"model", "Tree"}, {"tga", 1}};
         },
         "Fixture.json: props.Bush.tga: not a field of the level format"},
        {"route point not an object", [](json& l) { l["routes"][0]["points"][0] = 3; },
         "Fixture.json: routes[0].points[0]: expected an object"},
        {"river wider than its bridge",
         [](json& l) {
             // Starts from the level with a river, whose bridge is 30 m long, and makes the river
             // 40 m wide.
             l = withRiver();
             l["bridges"][0]["river"]["width"] = 40;
         },
         "Fixture.json: bridges[0].river.width: expected a width narrower than the bridge's length"},
        {"bridge wider than the road",
         [](json& l) {
             l = withRiver();
             l["bridges"][0]["width"] = 12;
         },
         "Fixture.json: bridges[0].width: expected a width in metres, not wider than the road"},
        {"base without a reader", [](json& l) { l["base"] = "Truck"; }, "Fixture.json: base: expected the name"},
        // Descriptions that would loop for ever or fill memory.
        {"props a hair apart", [](json& l) { l["along"][0]["every"] = 1e-300; },
         "Fixture.json: along[0].every: expected gaps that make at most 10000 stops"},
        {"props a millimetre apart", [](json& l) { l["along"][0]["every"] = 0.001; },
         "Fixture.json: along[0].every: expected gaps that make at most 10000 stops"},
        {"dashes a hair apart", [](json& l) { l["road"]["centreLine"]["every"] = 1e-300; },
         "Fixture.json: road.centreLine.every: expected a distance that makes at most 10000 dashes"},
        {"a straight of ten thousand km", [](json& l) { l["road"]["path"][2]["straight"] = 1e7; },
         "Fixture.json: road.path[2].straight: expected a road of at most 100000 m"},
        {"a hair's step", [](json& l) { l["road"]["step"] = 1e-300; },
         "Fixture.json: road.path[0].straight: expected a road of at most 100000 points"},
        {"an arc round the world", [](json& l) { l["road"]["path"][1]["right"] = 1e300; },
         "Fixture.json: road.path[1].right: expected a road of at most 100000 m"},
        // Levels the game would refuse or build wrong are never written.
        {"a time limit past what the clock holds",
         [](json& l) {
             l["objects"] = json::parse(R"([{"name":"Rules","components":[{"type":"LevelRules","timeLimit":1e10}]}])");
         },
         "Fixture.json: objects[0].components[0].timeLimit: expected from 1 to 3600 seconds, got 10000000000.0"},
        {"no lives",
         [](json& l) {
             // The rules sit in the second component of a nested child, so the error has to give
             // the full path with an index at each step.
             l["objects"] = json::parse(R"([{"name":"G","children":[{"name":"R","components":[
                 {"type":"MeshHolder"},{"type":"LevelRules","lives":0}]}]}])");
         },
         "Fixture.json: objects[0].children[0].components[1].lives: expected from 1 to 99 lives, got 0"},
        {"a ground wider than the game builds",
         [](json& l) {
             // The road alone now spans 20020 m along x, which takes 6674 cells of 3 m before any
             // margin is added, far past the limit of 2048.
             l["road"]["path"][2]["straight"] = 20000;
             l["terrain"] = {{"cell", 3}};
         },
         "Fixture.json: terrain.cell: expected a ground of at most 2048 cells a side, the most the game builds; this "
         "road and margin make 6774 x 141"},
        {"more targets than a scene holds objects",
         [](json& l) {
             // Twice as many targets as allowed, so the list is refused for its length as a whole;
             // the message names no single entry.
             l = withVehicles();
             l["objectives"]["targets"] = json::array();
             for (int i = 0; i < 200000; ++i) l["objectives"]["targets"].push_back({{"at", 40}});
         },
         "Fixture.json: objectives.targets: expected an array of objects of at most 100000 entries, the most objects "
         "the game loads in a scene; it has 200000"},
        {"markers that with the rest make more objects than a scene holds",
         [](json& l) {
             // The list stays just under the limit on entries, so the running count of objects has
             // to catch it. A marker brings a child along and makes two objects: 49988 markers
             // make 99976, and 25 others bring the total to 100001 at index 49987.
             json marker = l["markers"][0];
             l["markers"] = json::array();
             for (int i = 0; i < 99999; ++i) l["markers"].push_back(marker);
         },
         "Fixture.json: markers[49987]: expected a level of at most 100000 objects, the most the game loads in a "
         "scene; with this it has 100001"},
    };
    // A fresh fixture for each row keeps one row's damage out of the next. Expanding without an
    // exception counts as a failure, and so does an error that lacks the expected text.
    for (const auto& c : cases) {
        json level = fixture();
        c.spoil(level);
        try {
            expand(level);
            ADD_FAILURE() << c.what << ": expanded";
        } catch (const levelgen::LevelError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    try {
        levelgen::LevelExpander("{\"road\":\n [", "Broken.json");
        ADD_FAILURE() << "broken JSON expanded";
    } catch (const levelgen::LevelError& e) {
        EXPECT_NE(std::string(e.what()).find("Broken.json: not valid JSON"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << "says where: " << e.what();
    }
}

TEST(Levelgen, ALaneRouteDrivesTheLaneAndComesBackBesideTheRoad) {
    json level = fixture();
    level["routes"][0].erase("points");
    // "from" is greater than "until", so the lane is driven against the road's direction: markers
    // at 80, 60, 40 and 20 m. "back" adds as many again 12 m to the left, which makes 8.
    level["routes"][0]["lane"] = {{"from", 80}, {"until", 20}, {"every", 20}, {"offset", -2}, {"back", -12}};
    level["routes"][0]["loop"] = false;
    level["routes"][0]["cars"] = {{{"point", 0}, {"speed", 5}, {"name", "Car"}}};
    // Lets trees stand between 4.5 and 16 m from the centre line, right across the way back at 12
    // m; otherwise the check at the end could pass by chance.
    level["along"][0]["offset"] = json::parse(R"({"min": 0.5, "max": 12})");
    json scene = expand(level);
    const json& route = object(scene, "Route A")["children"];
    ASSERT_EQ(route.size(), 8u);
    EXPECT_EQ(route[0]["position"], json({-2.0, 0.0, 80.0}));
    EXPECT_EQ(route[3]["position"], json({-2.0, 0.0, 20.0}));
    // Back beside the road, reaching 20 m past both ends of the lane (the start
    // of the road is 20 m from the lane's end): the car turns off and back on
    // at a slant.
    EXPECT_EQ(route[4]["position"], json({-12.0, 0.0, 0.0}));
    EXPECT_EQ(route[7]["position"], json({-12.0, 0.0, 100.0}));
    EXPECT_EQ(object(scene, "Car")["set"][""]["waypoints"]["loop"], false);
    // Nothing placed beside the road stands on the way back.
    for (const auto& t : object(scene, "Trees")["children"]) {
        // The window reaches 8 m to either side of the way back, leaving out its slanted ends.
        double x = t["position"][0], z = t["position"][2];
        EXPECT_FALSE(x < -4 && x > -20 && z > 15 && z < 85) << "a tree on the route at " << x << ", " << z;
    }
}

// A checkpoint run: the arrow itself holds the list of the ten gates, which
// are tagged "Target" and stand on the road, their balls on bobbing mounts.
TEST(Levelgen, ACheckpointRunPutsTheListOnTheArrowAndBobsTheBalls) {
    json level = withVehicles();
    // A reference into the level: changes made through it, including the removal of a gate further
    // down, are seen by the next expand(level).
    json& goals = level["objectives"];
    goals["pointer"] = "checkpoints";
    goals["reach"] = 3;
    goals["bob"] = 0.5;
    json targets = json::array();
    for (int i = 0; i < 10; ++i) targets.push_back({{"at", 10 + 5 * i}});
    goals["targets"] = targets;
    json scene = expand(level);
    const json& gates = object(scene, "Objectives")["children"];
    ASSERT_EQ(gates.size(), 10u);
    EXPECT_EQ(gates[0]["tag"], "Target");
    // Unlike a plain target, which is placed at the ball's height, a gate's origin is on the road.
    // Its 6 m tall volume therefore has its middle at +3.
    EXPECT_EQ(gates[0]["position"], json({0.0, 0.0, 10.0}));
    EXPECT_EQ(gates[0]["components"][0]["center"], json({0, 3.0, 0}));
    const json& mount = gates[0]["children"][0];
    // Mount and ball add up to the resting height: 1.5 + 2.5 = 4 m.
    EXPECT_EQ(mount["position"], json({0.0, 1.5, 0.0})); // the ball at 4 m bobs down to 3.5 m
    EXPECT_EQ(mount["children"][0]["position"], json({0.0, 2.5, 0.0}));
    EXPECT_EQ(mount["children"][0]["components"].back()["type"], "ArrowMovey");
    // The arrow takes the place among the truck's children where the plain run has its sensor, and
    // carries the trigger radius from "reach" itself.
    const json& arrow = object(scene, "Truck1")["children"][0];
    EXPECT_EQ(arrow["prefab"], "ObjectiveArrow");
    EXPECT_EQ(arrow["layer"], "Objective");
    EXPECT_EQ(arrow["components"][1]["radius"], 3.0);
    // Names the parent of the gates instead of listing each gate's path.
    EXPECT_EQ(arrow["components"][2], json({{"type", "ArrowScript"}, {"targetObjects", "/Objectives"}}));

    // Leaves nine gates; a checkpoint run must be refused unless there are ten.
    goals["targets"].erase(9);
    try {
        expand(level);
        ADD_FAILURE() << "nine gates expanded";
    } catch (const levelgen::LevelError& e) {
        EXPECT_NE(std::string(e.what()).find("ten targets for a checkpoint run"), std::string::npos) << e.what();
    }
}

TEST(Levelgen, ARouteThroughASolidObjectFailsWithThePointAndTheObject) {
    const BadLevel cases[] = {
        {"a crate in the lane",
         [](json& l) {
             // The crate's middle is at x = 2.5, half a metre from the lane at x = 2, so the way
             // from the first point on to z = 60 runs into it.
             l["props"]["Crate"] = {{"model", "Crate"}, {"tag", "Hardle"}, {"box", {1, 1, 1}}};
             l["place"] = {{{"prop", "Crate"}, {"at", 40}, {"offset", 2.5}}};
         },
         "Fixture.json: routes[0].points[0]: expected a way on to the next point clear of solid objects, not "
         "through \"Crate\" at (2.5, 40.0)"},
        {"across the finish",
         [](json& l) {
             // The road is about 181.4 m long and the finish stands 10 m before its end, so a lane
             // from 120 m to the end must cross it. As the points come from the lane, the error
             // names that field.
             l["routes"][0]["lane"] = {{"from", 120}, {"until", "end"}, {"offset", 2}};
             l["routes"][0].erase("points");
         },
         "Fixture.json: routes[0].lane: expected a way on to the next point clear of solid objects, not through "
         "\"Finish\""},
    };
    for (const auto& c : cases) {
        json level = fixture();
        c.spoil(level);
        try {
            expand(level);
            ADD_FAILURE() << c.what << ": expanded";
        } catch (const levelgen::LevelError& e) {
            // Stricter than a search: the error has to begin with the expected text.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.what << ": " << e.what();
        }
    }
}

TEST(Levelgen, TerrainRaisesTheRoadAlongItsRiseAndEverythingOntoTheGround) {
    json level = fixture();
    level["terrain"] = {{"cell", 2},
                        {"margin", 20},
                        {"shoulder", 4},
                        {"rise", {{{"at", 0}, {"height", 0}}, {{"at", 100}, {"height", 10}}}},
                        {"hills", {{"height", 6}, {"every", 60}}},
                        {"drops", {{{"from", 20}, {"until", 80}, {"side", "left"}, {"depth", 15}}}}};
    json scene = expand(level);
    const json& ground = object(scene, "Ground");
    EXPECT_EQ(ground["components"][0]["mesh"]["shape"], "heightfield");
    EXPECT_EQ(ground["components"].back()["type"], "HeightfieldCollider");
    const json& road = object(scene, "Road")["components"][0]["mesh"]["points"];
    EXPECT_EQ(road[0][1], 0.0);
    // Road points are 5 m apart, so point 10 is at 50 m, halfway along the rise from 0 to 10 m.
    // Past 100 m the road keeps the last height.
    EXPECT_EQ(road[10][1], 5.0) << "halfway up the eased climb";
    EXPECT_EQ(road[20][1], 10.0);
    EXPECT_EQ(road.back()[1], 10.0);
    // The grid under the road and its verge is the road's height; beside the drop it falls away.
    auto heightAt = [&](double x, double z) { return groundHeight(scene, x, z); };
    EXPECT_NEAR(heightAt(0, 50), 5.0, 1e-3);
    // The road's edge is at 4 m and the shoulder adds 4 m, so x = -6 is still on the flat verge.
    EXPECT_NEAR(heightAt(-6, 50), 5.0, 1e-3) << "the verge is flat";
    // The road is at 5 m here, so this asks for a fall of more than 10 m out of the drop's 15.
    EXPECT_LT(heightAt(-20, 50), -5.0) << "no drop beside the road";
    const json& goal = object(scene, "Goal");
    EXPECT_GT(goal["position"][1].get<double>(), 6.0 + 10.0 - 1e-3) << "the marker stands on the raised road";
    const json& truck = object(scene, "Truck1");
    // The start is 5 m up the road, the first road point after the origin.
    EXPECT_NEAR(truck["position"][1].get<double>(), 1.0 + road[1][1].get<double>(), 1e-3);
}

TEST(Levelgen, AValleyKeepsItsFloorFlatAndRaisesItsWallsBesideTheRoad) {
    json level = fixture();
    level["terrain"] = {{"cell", 4}, {"margin", 80}, {"valley", {{"floor", 30}, {"height", 25}, {"width", 20}}}};
    json scene = expand(level);
    const json& ground = object(scene, "Ground");
    const json& recipe = ground["components"][0]["mesh"];
    const int columns = recipe["columns"];
    const double cell = recipe["cellSize"], x0 = ground["position"][0].get<double>() - columns * cell / 2;
    // Along the first straight (x = 0, z from 0 to 100), at grid points.
    const double gridX = x0 + std::round((-28 - x0) / cell) * cell;
    EXPECT_NEAR(groundHeight(scene, gridX, 40), 0.0, 1e-3) << "the floor at " << gridX;
    // 24 m further out is at least 50 m from the road, past the floor's 30 m and the wall's 20 m,
    // where the full height is reached.
    EXPECT_NEAR(groundHeight(scene, gridX - 24, 40), 25.0, 1e-3) << "the wall's top";
}

// A bridge without a river where the ground drops beside the road spans a
// gorge: the ground falls away under the deck, which carries the wheels, the
// road keeps its height, and nothing beside the road is placed in the gorge.
TEST(Levelgen, ABridgeOverADropSpansAGorgeThatOnlyTheDeckCrosses) {
    json level = fixture();
    level["terrain"] = {
        {"cell", 2}, {"margin", 30}, {"shoulder", 4}, {"drops", {{{"from", 20}, {"until", 90}, {"depth", 15}}}}};
    level["bridges"] = {{{"at", 55}, {"length", 30}, {"color", {0.4, 0.3, 0.2, 1}}, {"railColor", {0.3, 0.3, 0.3, 1}}}};
    level["along"][0]["every"] = 4;
    level.erase("routes"); // its lane would run into the rails
    json scene = expand(level);
    // The bridge covers z from 40 to 70. The depth is 15 m, so the ground must be almost at the
    // bottom here.
    EXPECT_LT(groundHeight(scene, 0, 55), -14.0) << "no gorge under the middle of the deck";
    EXPECT_LT(groundHeight(scene, 8, 55), -14.0) << "no gorge beside the deck";
    // Half a metre inside the deck's end the ground is still at road height, so the wheels meet no
    // gap between road and deck.
    EXPECT_NEAR(groundHeight(scene, 0, 40.5), 0.0, 1e-3) << "the deck's end does not rest on the ground";
    // The drop already runs from 20 m on, but before the bridge the ground under the road must
    // hold.
    EXPECT_NEAR(groundHeight(scene, 0, 30), 0.0, 1e-3) << "the road before the bridge sank";
    const json& deck = object(scene, "Bridge")["children"][0];
    ASSERT_EQ(deck["name"], "Deck");
    const json& box = deck["components"].back();
    ASSERT_EQ(box["type"], "BoxCollider");
    // The collider's top is the part's height plus the box's centre plus half the box's height.
    EXPECT_NEAR(deck["position"][1].get<double>() + box["center"][1].get<double>() + box["size"][1].get<double>() / 2,
                0.0, 1e-3)
        << "the deck's top is not level with the road";
    for (const auto& p : object(scene, "Road")["components"][0]["mesh"]["points"])
        EXPECT_NEAR(p[1].get<double>(), 0.0, 1e-3) << "the road dips at z " << p[2];
    int inGorge = 0, beside = 0;
    for (const auto& tree : object(scene, "Trees")["children"]) {
        const double z = tree["position"][2].get<double>();
        inGorge += z > 40 && z < 70;
        beside += z < 40 || z > 70;
    }
    EXPECT_EQ(inGorge, 0) << "trees in the gorge under the bridge";
    // Shows that trees were placed at all, so finding none in the gorge means something.
    EXPECT_GT(beside, 0);
}

} // namespace
