#include "LevelExpander.h"

#include "LevelError.h"
#include "PlacementRule.h"
#include "SceneObjects.h"

#include "platform/core/SceneLoader.h"
#include "run/LevelRuleLimits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

namespace levelgen {

using nlohmann::json;

namespace {

// A route car's footprint, with room for the corners it cuts between points.
constexpr double kRouteHalfWidth = 1.3, kRouteHalfLength = 3.0;
// Heights above the ground: the road surface, and the paint and markers on it.
constexpr double kRoadY = 0.02, kPaintY = 0.03;
// Drawn over the road and paint: a river, and a bridge's deck over that.
// The wheels roll on the ground below all of them.
constexpr double kRiverY = 0.05, kDeckY = 0.03;
// A bridge rail and a river's walled bank: higher than a truck's wheel can climb.
constexpr double kRailHeight = 1.0, kBankHeight = 1.2;
// The targets of a checkpoint run (its arrow takes ten), and the height above
// its mount that a bobbing marker bobs toward.
constexpr size_t kCheckpoints = 10;
constexpr double kBobFloor = 2.0;
// How far beside the road nothing is placed over a gorge, metres.
constexpr double kGorgeReach = 60.0;

json parse(const std::string& text, const std::string& fileName) {
    json doc;
    try {
        doc = json::parse(text, nullptr, true, true);
    } catch (const json::parse_error& e) {
        // The library's message gives the line and column.
        throw LevelError(fileName + ": not valid JSON (comments are allowed): " + e.what());
    }
    if (!doc.is_object()) throw LevelError(fileName + ": top level: expected an object");
    return doc;
}

// A level may name a base description whose sections it takes, its own
// values replacing the base's field by field (arrays as a whole, null
// removes a field), except that its scene objects follow the base's.
json withBase(json level, const std::string& fileName, const LevelExpander::BaseReader& readBase) {
    if (!level.contains("base")) return level;
    if (!level["base"].is_string() || !readBase)
        throw LevelError(fileName + ": base: expected the name of a description in base/");
    std::string name = level["base"].get<std::string>();
    json merged = parse(readBase(name), "base/" + name + ".json");
    level.erase("base");
    json objects = merged.value("objects", json::array());
    if (level.contains("objects") && level["objects"].is_array() && objects.is_array()) {
        objects.insert(objects.end(), level["objects"].begin(), level["objects"].end());
        level["objects"] = objects;
    }
    merged.merge_patch(level);
    return merged;
}

// The rules of the run, held to the ranges the game loads them in: a level
// that the game would refuse is never written.
void checkLevelRules(const json& object, const std::string& where) {
    if (!object.is_object()) return;
    if (auto components = object.find("components"); components != object.end() && components->is_array())
        for (size_t k = 0; k < components->size(); ++k) {
            const json& c = (*components)[k];
            if (!c.is_object() || c.value("type", "") != "LevelRules") continue;
            for (const level_rules::Range& range : level_rules::kAll) {
                auto v = c.find(range.field);
                if (v == c.end()) continue;
                if (!v->is_number() || !level_rules::within(range, v->get<double>()))
                    throw LevelError(where + ".components[" + std::to_string(k) + "]." + range.field + ": expected " +
                                     level_rules::allowed(range) + ", got " + v->dump());
            }
        }
    if (auto children = object.find("children"); children != object.end() && children->is_array())
        for (size_t i = 0; i < children->size(); ++i)
            checkLevelRules((*children)[i], where + ".children[" + std::to_string(i) + "]");
}

json meshRecipe(const char* shape, const char* key, json value) {
    return {{"shape", shape}, {key, std::move(value)}};
}

} // namespace

LevelExpander::LevelExpander(const std::string& text, const std::string& fileName, const BaseReader& readBase)
    : document_(withBase(parse(text, fileName), fileName, readBase)), level_(document_, fileName),
      road_(level_.child("road")) {
    path_ = std::make_unique<RoadPath>(road_);
    props_ = std::make_unique<PropLibrary>(level_, *path_);
    width_ = road_.number("width");
    if (width_ <= 0) road_.fail("width", "a positive width in metres");
    if (level_.has("terrain")) {
        terrain_ = std::make_unique<Terrain>(level_.child("terrain"), *path_, width_);
        // The ground is laid before the bridges: it learns first where they span a gorge.
        for (const auto& b : level_.list("bridges"))
            if (!b.has("river")) {
                const double at = path_->distance(b, "at"), half = b.number("length") / 2;
                terrain_->spanGorge(at - half, at + half);
            }
    }
}

namespace {
size_t objectsIn(const json& o) {
    size_t n = 1;
    if (auto c = o.find("children"); o.is_object() && c != o.end() && c->is_array())
        for (const json& child : *c) n += objectsIn(child);
    return n;
}
} // namespace

void LevelExpander::add(json object) {
    objectCount_ += objectsIn(object);
    objects_.push_back(std::move(object));
}

void LevelExpander::checkObjectCount(const FieldReader& at) const {
    constexpr size_t kMax = eng::SceneLoader::kMaxObjects;
    if (objectCount_ > kMax)
        at.fail("", "a level of at most " + std::to_string(kMax) +
                        " objects, the most the game loads in a scene; with this it has " +
                        std::to_string(objectCount_));
}

json LevelExpander::scene() {
    objects_ = json::array();
    objectCount_ = 0;
    addSun();
    addCameras();
    addGround();
    addRoad();
    addRunUp();
    addStart();
    addFinish();
    for (const auto& b : level_.list("bridges")) addBridge(b), checkObjectCount(b);
    for (const auto& m : level_.list("markers")) {
        RoadPose p = path_->at(path_->distance(m, "at"), m.number("offset", 0));
        add(marker(m, scene::position(p.x, m.number("height"), p.z)));
        checkObjectCount(m);
    }
    for (const auto& z : level_.list("zones")) addZone(z), checkObjectCount(z);
    for (const auto& r : level_.list("routes")) addRoute(r), checkObjectCount(r);
    addObjectives();
    checkObjectCount(level_.has("objectives") ? level_.child("objectives") : level_);
    for (const auto& rule : level_.list("along")) {
        add(PlacementRule(rule, *path_, *props_, width_, keepOut_).expand());
        checkObjectCount(rule);
    }
    for (const auto& p : level_.list("place")) addPlaced(p), checkObjectCount(p);
    addTrucks();
    for (const auto& a : level_.list("autoTrucks")) addAutoTruck(a), checkObjectCount(a);
    checkRoutes();
    // Everything was laid out on flat ground; the terrain raises it to where it stands.
    if (terrain_)
        for (auto& o : objects_)
            if (o.value("name", "") != "Ground") terrain_->lift(o);
    json extra = level_.raw("objects", json::array());
    if (!extra.is_array()) level_.fail("objects", "an array of scene objects");
    for (size_t i = 0; i < extra.size(); ++i) {
        checkLevelRules(extra[i], level_.file() + ": objects[" + std::to_string(i) + "]");
        add(extra[i]);
    }
    checkObjectCount(level_);
    level_.rejectUnread();
    return {{"objects", objects_}};
}

RoadPose LevelExpander::startPose() const {
    return path_->at(path_->distance(level_.child("start"), "at"));
}

void LevelExpander::addSun() {
    FieldReader sun = level_.child("settings").child("sun");
    add({{"name", "Sun"},
         {"rotation", json(sun.numbers("rotation", 3))},
         {"components", json::array({{{"type", "Light"},
                                      {"intensity", sun.number("intensity")},
                                      {"ambient", json(sun.numbers("ambient", 3))}}})}});
}

void LevelExpander::addCameras() {
    FieldReader lens = level_.child("lens");
    json sky = level_.child("settings").numbers("sky", 4);
    RoadPose start = startPose();
    for (const auto& cam : level_.list("cameras")) {
        RoadPose at = start.moved(-cam.number("behind"), 0);
        json components = json::array({{{"type", "Camera"},
                                        {"fieldOfView", lens.number("fieldOfView")},
                                        {"far", lens.number("far")},
                                        {"backgroundColor", sky},
                                        {"cullingMask", lens.strings("cullingMask")}}});
        // A script's scene values, where the camera gives them under "set".
        const json values = cam.has("set") ? cam.raw("set") : json::object();
        for (const auto& s : cam.has("scripts") ? cam.strings("scripts") : std::vector<std::string>{}) {
            json script = {{"type", s}};
            if (values.contains(s)) script.update(values.at(s));
            components.push_back(std::move(script));
        }
        json o = {{"name", cam.string("name")},
                  {"position", scene::position(at.x, cam.number("height"), at.z)},
                  {"components", components}};
        if (cam.has("tag")) o["tag"] = cam.string("tag");
        if (!cam.flag("active", true)) o["active"] = false;
        add(std::move(o));
    }
}

void LevelExpander::addGround() {
    FieldReader ground = level_.child("settings").child("ground");
    double size = ground.number("size");
    if (terrain_) return add(terrain_->ground(json(ground.numbers("color", 4))));
    double minX = 1e300, maxX = -1e300, minZ = 1e300, maxZ = -1e300;
    for (const auto& p : path_->points()) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    json box = json::array({size, 1, size});
    json o = scene::meshObject("Ground", {{"shape", "box"}, {"size", box}}, json(ground.numbers("color", 4)),
                               scene::position((minX + maxX) / 2, -0.5, (minZ + maxZ) / 2), 0, false);
    // The ground is what the wheels roll on; it lies flat under the road.
    o.erase("rotation");
    o["components"].push_back(scene::boxCollider(box, json::array({0, 0, 0})));
    add(std::move(o));
}

json LevelExpander::roadLine(double offset) const {
    json points = json::array();
    for (double d : path_->distances()) {
        RoadPose p = path_->at(d, offset);
        points.push_back(scene::position(p.x, 0, p.z));
    }
    return points;
}

json LevelExpander::strip(const std::string& name, json points, double width, const FieldReader& look,
                          double height) const {
    json recipe = {{"shape", "road"}, {"points", std::move(points)}, {"width", width}};
    return scene::meshObject(name, recipe, json(look.numbers("color", 4)), scene::position(0, height, 0), 0, false);
}

void LevelExpander::addSurface(const std::array<const char*, 3>& names, const std::function<json(double)>& line) {
    add(strip(names[0], line(0), width_, road_, kRoadY));
    FieldReader edges = road_.child("edges");
    double edge = width_ / 2 - edges.number("inset");
    add(strip(names[1], line(-edge), edges.number("width"), edges, kPaintY));
    add(strip(names[2], line(edge), edges.number("width"), edges, kPaintY));
}

void LevelExpander::addRoad() {
    addSurface({"Road", "Road Edge Left", "Road Edge Right"}, [this](double offset) { return roadLine(offset); });
    addCentreLine();
}

void LevelExpander::addCentreLine() {
    // Short strips of three points, one every so often.
    FieldReader centre = road_.child("centreLine");
    double every = centre.number("every"), dash = centre.number("length"), margin = centre.number("from");
    if (every <= 0) centre.fail("every", "a positive distance in metres");
    json dashes = json::array();
    int stops = 0;
    for (double d = margin; d < path_->length() - margin; d += every) {
        if (++stops > kMaxStops)
            centre.fail("every", "a distance that makes at most " + std::to_string(kMaxStops) + " dashes");
        json points = json::array();
        for (int k = 0; k < 3; ++k) {
            RoadPose p = path_->at(d + k * (dash / 2));
            points.push_back(scene::position(p.x, 0, p.z));
        }
        json o = strip("Dash", points, centre.number("width"), centre, kPaintY);
        o.erase("rotation");
        dashes.push_back(std::move(o));
    }
    add({{"name", "Centre Line"}, {"children", dashes}});
}

void LevelExpander::addRunUp() {
    // The road carries on behind the start, so the first view is not of its cut end.
    double back = road_.number("runUp", 0);
    if (back < 0) road_.fail("runUp", "metres of road behind the start, 0 or more");
    if (back == 0) return;
    RoadPose origin = path_->points().front();
    auto line = [&](double right) {
        json points = json::array();
        for (double ahead : {-back, 0.0}) {
            RoadPose p = origin.moved(ahead, right);
            points.push_back(scene::position(p.x, 0, p.z));
        }
        return points;
    };
    addSurface({"Road Run-up", "Run-up Edge Left", "Run-up Edge Right"}, line);
}

void LevelExpander::addStart() {
    // The start marker lies under the parked truck; the truck's ground ray finds it and hides it.
    FieldReader start = level_.child("start");
    RoadPose p = startPose();
    double depth = start.number("depth");
    json o = scene::meshObject("Start Line", meshRecipe("box", "size", {width_, 0.04, depth}), json({1, 1, 1, 1}),
                               scene::position(p.x, kPaintY, p.z), p.heading, false);
    o["layer"] = "Marker";
    o["tag"] = "startPosition";
    o["components"].push_back(scene::groundBox({width_, 0.5, depth}));
    add(std::move(o));
}

json LevelExpander::marker(const FieldReader& m, const json& position) const {
    json color = m.numbers("color", 4);
    FieldReader pin = m.child("pin");
    json o = scene::meshObject(m.string("name", "Marker"), meshRecipe("sphere", "radius", m.number("radius")), color,
                               position);
    json stick = {{"shape", "cylinder"}, {"radius", pin.number("radius")}, {"height", pin.number("length")}};
    o["children"] = json::array({scene::meshObject("Pin", stick, color, scene::position(0, -pin.number("below"), 0))});
    return o;
}

void LevelExpander::addFinish() {
    // A line across the road with a barrier at bumper height that the truck
    // runs into. Levels that end otherwise (a helicopter's drop) have none.
    if (!level_.has("finish")) return;
    FieldReader finish = level_.child("finish");
    RoadPose p = path_->at(path_->distance(finish, "at"));
    double depth = finish.number("depth");
    json o = scene::meshObject("Finish", meshRecipe("box", "size", {width_, 0.04, depth}), json({1, 1, 1, 1}),
                               scene::position(p.x, kPaintY, p.z), p.heading, false);
    o["tag"] = "endPosition";
    o["components"].push_back(scene::groundBox({width_, finish.number("barrier"), depth}));
    o["children"] = json::array({finishGate(finish)});
    if (finish.has("marker")) {
        FieldReader m = finish.child("marker");
        o["children"].push_back(marker(m, scene::position(0, m.number("height"), 0)));
    }
    add(std::move(o));
}

json LevelExpander::finishGate(const FieldReader& finish) const {
    return {{"prefab", "models/" + finish.string("gate")},
            {"name", "Gate"},
            {"position", scene::position(0, 0, 0)},
            {"rotation", scene::yaw(0)}};
}

void LevelExpander::addBridge(const FieldReader& bridge) {
    RoadPose p = path_->at(path_->distance(bridge, "at"));
    double length = bridge.number("length");
    // A bridge may be narrower than the road that leads onto it.
    double width = bridge.number("width", width_);
    if (width <= 0 || width > width_) bridge.fail("width", "a width in metres, not wider than the road");
    json children = json::array();
    // The rails stand just outside the deck and hold a truck that runs into them.
    const double railX = width / 2 + 0.3, rail[3] = {0.3, kRailHeight, length};
    if (bridge.has("river")) addRiver(bridge.child("river"), p, railX + rail[0] / 2, length, children);
    children.push_back(scene::meshObject("Deck", meshRecipe("box", "size", {width + 1, 0.1, length}),
                                         json(bridge.numbers("color", 4)), scene::position(0, kDeckY, 0), 0, false));
    if (terrain_ && !bridge.has("river") && terrain_->gorgeDepth(path_->distance(bridge, "at")) > 0) {
        // Over a gorge the wheels roll on the deck, its top level with the road,
        // and nothing placed beside the road stands in the gorge.
        children.back()["components"].push_back(
            scene::boxCollider({width + 1, 1.0, length}, json::array({0, -kDeckY - 0.5, 0})));
        keepOut_.push_back({p.x, p.z, p.heading, kGorgeReach, length / 2});
    }
    json railColor = bridge.numbers("railColor", 4);
    for (double side : {-1.0, 1.0}) {
        json o = scene::meshObject("Rail", meshRecipe("box", "size", rail), railColor,
                                   scene::position(side * railX, kRailHeight / 2, 0));
        o["components"].push_back(scene::boxCollider(rail, json::array({0, 0, 0})));
        children.push_back(std::move(o));
    }
    if (bridge.has("slowZone")) {
        // Inside this volume the game runs in slow motion and the event view shows.
        json zone = {{"name", "Bridge Zone"},
                     {"position", scene::position(0, 2, 0)},
                     {"components", json::array({scene::boxCollider({width + 2, 4, bridge.number("slowZone")},
                                                                    json::array({0, 0, 0}), true)})}};
        children.push_back(std::move(zone));
    }
    add({{"name", bridge.string("name", "Bridge")},
         {"position", scene::position(p.x, 0, p.z)},
         {"rotation", scene::yaw(p.heading)},
         {"children", children}});
}

void LevelExpander::addRiver(const FieldReader& river, const RoadPose& at, double railOuter, double bridgeLength,
                             json& children) {
    // The water covers the road and its paint where they pass under the deck.
    double across = river.number("length"), width = river.number("width");
    if (width >= bridgeLength) river.fail("width", "a width narrower than the bridge's length");
    if (across / 2 <= railOuter) river.fail("length", "a length across the road wider than the bridge");
    children.push_back(scene::meshObject("River", meshRecipe("plane", "size", {across, width}),
                                         json(river.numbers("color", 4)), scene::position(0, kRiverY, 0), 0, false));
    // Walled banks on either side of the bridge: the water cannot be driven
    // into, and the bridge is the one way across it.
    json bankColor = river.numbers("bankColor", 4);
    double bankLength = across / 2 - railOuter, bankX = railOuter + bankLength / 2;
    json bank = {0.6, kBankHeight, bankLength};
    for (double side : {-1.0, 1.0})
        for (double shore : {-1.0, 1.0}) {
            json o = scene::meshObject("Bank", meshRecipe("box", "size", bank), bankColor,
                                       scene::position(side * bankX, kBankHeight / 2, shore * (width / 2 + 0.3)), 90);
            // Turned so the wall runs along the shore, across the road.
            o["components"].push_back(scene::boxCollider(bank, json::array({0, 0, 0})));
            children.push_back(std::move(o));
        }
    // Nothing placed beside the road stands in the water.
    keepOut_.push_back({at.x, at.z, at.heading, across / 2, width / 2 + 1.0});
}

void LevelExpander::addZone(const FieldReader& zone) {
    RoadPose p = path_->at(path_->distance(zone, "at"), zone.number("offset", 0));
    auto size = zone.numbers("size", 3);
    json o = {{"name", zone.string("name")},
              {"position", scene::position(p.x, size[1] / 2, p.z)},
              {"rotation", scene::yaw(p.heading)},
              {"components", json::array({scene::boxCollider(size, json::array({0, 0, 0}), true)})}};
    if (zone.has("tag")) o["tag"] = zone.string("tag");
    add(std::move(o));
}

std::vector<RoadPose> LevelExpander::routePoints(const FieldReader& route, std::vector<FieldReader>& where) const {
    std::vector<RoadPose> out;
    if (!route.has("lane")) {
        for (const auto& at : route.list("points")) {
            out.push_back(path_->at(path_->distance(at, "at"), at.number("offset", 0)));
            where.push_back(at);
        }
        return out;
    }
    // Along the lane at `offset` from `from` to `until` (either way round),
    // and with `back`, back again at that offset; a list of such legs is
    // driven one after the other, changing lanes between them.
    const bool legs = route.node()["lane"].is_array();
    for (const FieldReader& lane : legs ? route.list("lane") : std::vector<FieldReader>{route.child("lane")}) {
        const double from = path_->distance(lane, "from"), until = path_->distance(lane, "until");
        const double every = lane.number("every", 20);
        if (every <= 0) lane.fail("every", "a positive distance in metres");
        const int steps = std::max(1, int(std::ceil(std::abs(until - from) / every)));
        const double offset = lane.number("offset");
        for (int i = 0; i <= steps; ++i) {
            out.push_back(path_->at(from + (until - from) * double(i) / steps, offset));
            where.push_back(lane);
        }
        if (!lane.has("back")) continue;
        // The way back reaches past both ends of the lane, so that a car
        // leaves and rejoins the lane at a slant: a car turning in square to
        // the road would swing out across it.
        const double back = lane.number("back"), way = until > from ? 1.0 : -1.0;
        const double merge = 2 * std::abs(back - offset);
        const double start = std::clamp(until + way * merge, 0.0, path_->length());
        const double end = std::clamp(from - way * merge, 0.0, path_->length());
        for (int i = 0; i <= steps; ++i) {
            out.push_back(path_->at(start + (end - start) * double(i) / steps, back));
            where.push_back(lane);
        }
    }
    return out;
}

void LevelExpander::addRoute(const FieldReader& route) {
    // Markers a traffic car drives through in turn; only the next one is
    // active, and each carries the trigger volume that advances the car.
    auto size = route.numbers("size", 3);
    RouteWay way;
    way.points = routePoints(route, way.where);
    way.loop = route.flag("loop", true);
    json points = json::array();
    for (const RoadPose& p : way.points) {
        json o = {{"name", "Point " + std::to_string(points.size() + 1)},
                  {"layer", "Route"},
                  {"position", scene::position(p.x, 0, p.z)},
                  {"components", json::array({scene::groundBox(size)})}};
        o["components"][0]["isTrigger"] = true;
        if (!points.empty()) o["active"] = false;
        points.push_back(std::move(o));
    }
    if (points.empty()) route.fail("points", "an array of at least one {\"at\": metres, \"offset\": metres}");
    const std::string name = route.string("name");
    json cars = routeCars(route, name, points, way.loop);
    add({{"name", name}, {"children", points}});
    for (auto& car : cars) add(std::move(car));
    keepRouteClear(way);
    routeWays_.push_back(std::move(way));
}

void LevelExpander::keepRouteClear(const RouteWay& way) {
    // Nothing placed beside the road stands where traffic leaves the asphalt;
    // the margin holds a house whose centre is outside.
    constexpr double kMargin = 6.0;
    const size_t n = way.points.size(), legs = way.loop ? n : n - 1;
    for (size_t i = 0; i < legs && n > 1; ++i) {
        const RoadPose &a = way.points[i], &b = way.points[(i + 1) % n];
        const double x = (a.x + b.x) / 2, z = (a.z + b.z) / 2;
        if (path_->distanceFrom(x, z) <= width_ / 2 && path_->distanceFrom(a.x, a.z) <= width_ / 2 &&
            path_->distanceFrom(b.x, b.z) <= width_ / 2)
            continue;
        const double length = std::hypot(b.x - a.x, b.z - a.z);
        keepOut_.push_back(
            {x, z, std::atan2(b.x - a.x, b.z - a.z) * 180.0 / M_PI, kRouteHalfWidth + kMargin, length / 2 + kMargin});
    }
}

json LevelExpander::routeCars(const FieldReader& route, const std::string& name, json& points, bool loop) const {
    // Each car stands on a marker of the route, faces the next and heads for
    // it. A car advances only in the volume of its marker, so the marker each
    // car first heads for waits active too, or the car circles it for good.
    json targets = json::array(), cars = json::array();
    for (const auto& p : points) targets.push_back("/" + name + "/" + p["name"].get<std::string>());
    for (const auto& car : route.list("cars")) {
        double index = car.number("point", 0);
        if (index < 0 || index >= double(points.size()) || index != std::floor(index))
            car.fail("point", "the number of a point of the route, from 0");
        size_t i = size_t(index), next = (i + 1) % points.size();
        const json& from = points[i]["position"];
        const json& to = points[next]["position"];
        double dx = to[0].get<double>() - from[0].get<double>(), dz = to[2].get<double>() - from[2].get<double>();
        double heading = std::atan2(dx, dz) * 180.0 / M_PI;
        points[next].erase("active");
        if (car.flag("selfDriving", false)) {
            // A self-driving truck on its wheels, steering for the markers
            // itself, its speed limit the car's speed.
            json drive = {
                {"route", targets}, {"waypoint", next}, {"loop", loop}, {"topSpeed", car.number("speed") * 3.6}};
            cars.push_back({{"prefab", car.string("prefab", "AutoTruck")},
                            {"name", car.string("name", "Auto Truck")},
                            {"position", scene::position(from[0].get<double>(), 1.0, from[2].get<double>())},
                            {"rotation", scene::yaw(heading)},
                            {"set", {{"", {{"driveAuto", drive}}}}}});
            continue;
        }
        json drive = {{"target", targets}, {"waypoint", next}, {"speed", car.number("speed")}};
        if (!loop) drive["loop"] = false;
        cars.push_back({{"prefab", car.string("prefab", "Traffic")},
                        {"name", car.string("name", "Traffic Car")},
                        {"position", from},
                        {"rotation", scene::yaw(heading)},
                        {"set", {{"", {{"waypoints", drive}}}}}});
    }
    return cars;
}

void LevelExpander::checkRoutes() const {
    constexpr double kSample = 0.5;
    const std::vector<Footprint> solids = solidFootprints(objects_);
    for (const RouteWay& way : routeWays_) {
        const size_t n = way.points.size(), legs = way.loop ? n : n - 1;
        for (size_t i = 0; i < legs && n > 1; ++i) {
            const RoadPose &a = way.points[i], &b = way.points[(i + 1) % n];
            const double dx = b.x - a.x, dz = b.z - a.z, length = std::hypot(dx, dz);
            const double heading = std::atan2(dx, dz) * 180.0 / M_PI;
            for (double d = 0; d <= length; d += kSample) {
                const double t = length > 0 ? d / length : 0;
                Footprint car{a.x + dx * t, a.z + dz * t, heading, kRouteHalfWidth, kRouteHalfLength, ""};
                for (const Footprint& solid : solids)
                    if (car.overlaps(solid)) {
                        char at[64];
                        std::snprintf(at, sizeof at, " at (%.1f, %.1f)", solid.x, solid.z);
                        way.where[i].fail("", "a way on to the next point clear of solid objects, not through \"" +
                                                  solid.name + "\"" + at);
                    }
            }
        }
    }
}

void LevelExpander::addPlaced(const FieldReader& place) {
    std::string kind = place.string("prop");
    if (!props_->has(kind)) place.fail("prop", "the name of a prop kind listed under props");
    double offset = place.number("offset", 0);
    for (auto& o : props_->place(kind, path_->distance(place, "at"), offset, offset < 0 ? -1 : 1, 0)) add(std::move(o));
}

void LevelExpander::addTrucks() {
    // Every truck waits at the start; the level turns on the one the player chose.
    if (!level_.has("trucks")) return;
    FieldReader trucks = level_.child("trucks");
    RoadPose p = startPose();
    json targets = objectiveTargets();
    for (const auto& name : trucks.strings("prefabs")) {
        json o = {{"prefab", name},
                  {"name", name},
                  {"active", false},
                  {"position", scene::position(p.x, trucks.number("height"), p.z)},
                  {"rotation", scene::yaw(p.heading)}};
        // Per-level values for every truck, such as its brake force.
        if (trucks.has("set")) o["set"] = trucks.raw("set");
        if (level_.has("objectives")) o["children"] = objectivePointer(name, targets);
        add(std::move(o));
    }
    if (trucks.has("trailer")) addTrailer(trucks.child("trailer"), trucks.number("height"));
}

bool LevelExpander::checkpointRun() const {
    if (!level_.has("objectives")) return false;
    FieldReader goals = level_.child("objectives");
    const std::string pointer = goals.string("pointer", "route");
    if (pointer != "route" && pointer != "checkpoints") goals.fail("pointer", "\"route\" or \"checkpoints\"");
    return pointer == "checkpoints";
}

json LevelExpander::objectiveTargets() const {
    json targets = json::array();
    if (!level_.has("objectives")) return targets;
    size_t count = level_.child("objectives").list("targets").size();
    for (size_t i = 1; i <= count; ++i) targets.push_back("/Objectives/Target " + std::to_string(i));
    return targets;
}

json LevelExpander::objectivePointer(const std::string& truck, const json& targets) const {
    // The volumes that meet the targets ride on a body of their own, so that
    // the truck's scripts do not take the targets for the trigger volumes
    // they react to.
    FieldReader goals = level_.child("objectives");
    json body = {{"type", "RigidBody"}, {"isKinematic", true}, {"useGravity", false}};
    json arrow = {{"prefab", "ObjectiveArrow"}, {"position", scene::position(0, goals.number("arrowHeight"), 0)}};
    if (checkpointRun()) {
        // The arrow above the cab is list and pointer in one: a ball of
        // `reach` around it meets the targets, whichever comes first.
        json ball = {{"type", "SphereCollider"}, {"radius", goals.number("reach")}, {"isTrigger", true}};
        arrow["layer"] = "Objective";
        arrow["components"] = json::array({body, ball, {{"type", "ArrowScript"}, {"targetObjects", "/Objectives"}}});
        return json::array({arrow});
    }
    // A volume on the objective layer that holds the list, and the arrow
    // above the cab that points at its current target.
    json volume = scene::boxCollider(json(goals.numbers("reach", 3)), json::array({0, 0.8, 0}), true);
    json sensor = {{"name", "Objective Sensor"},
                   {"layer", "Objective"},
                   {"components", json::array({body, volume, {{"type", "ArrowCollider"}, {"waypoints", targets}}})}};
    arrow["components"] = json::array({{{"type", "Arrow"}, {"arrowCollider", "/" + truck + "/Objective Sensor"}}});
    return json::array({sensor, arrow});
}

void LevelExpander::addObjectives() {
    // The targets the arrow points at in turn: a marker ball over a trigger
    // volume across the road on the objective layer, hidden once reached.
    if (!level_.has("objectives")) return;
    FieldReader goals = level_.child("objectives");
    if (!level_.has("trucks")) goals.fail("targets", "trucks to point the way for (a trucks section)");
    auto size = goals.numbers("size", 3);
    FieldReader look = goals.child("marker");
    double height = look.number("height");
    const bool checkpoints = checkpointRun();
    json targets = json::array();
    for (const auto& t : goals.list("targets")) {
        RoadPose p = path_->at(path_->distance(t, "at"), t.number("offset", 0));
        const json at = scene::position(p.x, checkpoints ? 0 : height, p.z);
        json o = checkpoints ? checkpoint(look, goals.number("bob", 0)) : marker(look, at);
        o["name"] = "Target " + std::to_string(targets.size() + 1);
        o["layer"] = "Objective";
        o["position"] = at;
        o["rotation"] = scene::yaw(p.heading);
        const double centre = size[1] / 2 - (checkpoints ? 0 : height);
        o["components"].push_back(scene::boxCollider(size, json::array({0, centre, 0}), true));
        targets.push_back(std::move(o));
    }
    if (targets.empty()) goals.fail("targets", "an array of at least one {\"at\": metres, \"offset\": metres}");
    // The arrow of a checkpoint run takes the first ten children of the list.
    if (checkpoints && targets.size() != kCheckpoints) goals.fail("targets", "ten targets for a checkpoint run");
    add({{"name", "Objectives"}, {"children", targets}});
}

json LevelExpander::checkpoint(const FieldReader& look, double bob) const {
    // A gate on the road tagged "Target", its ball high above it; with a
    // `bob`, the ball bobs that far down and back (ArrowMovey bobs toward 2 m
    // above what it stands on, so it stands on a mount that far below).
    json o = {{"tag", "Target"}, {"components", json::array()}};
    json ball = marker(look, scene::position(0, kBobFloor + bob, 0));
    if (bob <= 0) {
        ball["position"] = scene::position(0, look.number("height"), 0);
        o["children"] = json::array({ball});
        return o;
    }
    ball["components"].push_back({{"type", "ArrowMovey"}});
    json mount = {{"name", "Marker Mount"},
                  {"position", scene::position(0, look.number("height") - kBobFloor - bob, 0)},
                  {"children", json::array({ball})}};
    o["children"] = json::array({mount});
    return o;
}

void LevelExpander::addTrailer(const FieldReader& trailer, double height) {
    // One trailer behind the start couples to whichever truck the player
    // chose (every truck is as long); its load stands on the bed.
    RoadPose p = startPose().moved(-trailer.number("behind", 8), 0);
    add({{"prefab", trailer.string("prefab", "Trailer")},
         {"name", "Trailer"},
         {"position", scene::position(p.x, height, p.z)},
         {"rotation", scene::yaw(p.heading)}});
    if (!trailer.has("load")) return;
    FieldReader load = trailer.child("load");
    RoadPose at = p.moved(load.number("ahead", 0), 0);
    // The load is latched to the bed (its prefab's joint) so that it rides
    // through bends and braking; a hard hit breaks the latch.
    add({{"prefab", load.string("prefab", "TrailerLoad")},
         {"name", load.string("name", "Trailer Load")},
         {"position", scene::position(at.x, height + load.number("height", 0.25), at.z)},
         {"rotation", scene::yaw(at.heading)},
         {"set", {{"", {{"FixedJoint", {{"connectedBody", "/Trailer"}}}}}}}});
}

void LevelExpander::addAutoTruck(const FieldReader& truck) {
    // A truck that drives itself along its heading to the first object
    // tagged "endPosition" below or in front of it, such as the finish line.
    RoadPose p = path_->at(path_->distance(truck, "at"), truck.number("offset", 0));
    json o = {{"prefab", truck.string("prefab", "AutoTruck")},
              {"name", truck.string("name", "Auto Truck")},
              {"position", scene::position(p.x, truck.number("height", 1.0), p.z)},
              {"rotation", scene::yaw(p.heading)}};
    if (truck.has("set")) o["set"] = truck.raw("set");
    add(std::move(o));
}

} // namespace levelgen
