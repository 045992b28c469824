#pragma once
#include "FieldReader.h"
#include "KeepOut.h"
#include "PropLibrary.h"
#include "RoadPath.h"
#include "SolidFootprints.h"
#include "Terrain.h"

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace levelgen {

// Expands one level description (commented JSON, see assets/levels/README.md)
// into the scene the game loads. Throws LevelError on a bad description.
class LevelExpander {
public:
    // The text of a shared description by name, for levels that name a "base".
    using BaseReader = std::function<std::string(const std::string& name)>;

    LevelExpander(const std::string& text, const std::string& fileName, const BaseReader& readBase = {});
    // The readers point into the parsed document it holds.
    LevelExpander(const LevelExpander&) = delete;
    LevelExpander& operator=(const LevelExpander&) = delete;

    nlohmann::json scene();

private:
    void add(nlohmann::json object) { objects_.push_back(std::move(object)); }
    void addSun();
    void addCameras();
    void addGround();
    // A road surface with a painted edge on each side, along line(offset).
    void addSurface(const std::array<const char*, 3>& names, const std::function<nlohmann::json(double)>& line);
    void addRoad();
    void addCentreLine();
    void addRunUp();
    void addStart();
    void addFinish();
    void addBridge(const FieldReader& bridge);
    void addRiver(const FieldReader& river, const RoadPose& at, double railOuter, double bridgeLength,
                  nlohmann::json& children);
    void addZone(const FieldReader& zone);
    void addRoute(const FieldReader& route);
    // The route's points: listed one by one, or laid along a lane of the road.
    std::vector<RoadPose> routePoints(const FieldReader& route, std::vector<FieldReader>& where) const;
    nlohmann::json routeCars(const FieldReader& route, const std::string& name, nlohmann::json& points,
                             bool loop) const;
    struct RouteWay;
    void keepRouteClear(const RouteWay& way);
    // Fails on the first route whose way from point to point runs through a solid object.
    void checkRoutes() const;
    void addPlaced(const FieldReader& place);
    void addTrucks();
    void addObjectives();
    // Paths of the objective targets, in visiting order (none without objectives).
    bool checkpointRun() const;
    nlohmann::json checkpoint(const FieldReader& look, double bob) const;
    nlohmann::json objectiveTargets() const;
    nlohmann::json objectivePointer(const std::string& truck, const nlohmann::json& targets) const;
    void addTrailer(const FieldReader& trailer, double height);
    void addAutoTruck(const FieldReader& truck);
    nlohmann::json marker(const FieldReader& m, const nlohmann::json& position) const;
    nlohmann::json roadLine(double offset) const;
    // A flat strip along points: the road itself, or paint on it.
    nlohmann::json strip(const std::string& name, nlohmann::json points, double width, const FieldReader& look,
                         double height) const;
    nlohmann::json finishGate(const FieldReader& finish) const;
    RoadPose startPose() const;

    nlohmann::json document_;
    FieldReader level_;
    FieldReader road_;
    std::unique_ptr<RoadPath> path_;
    std::unique_ptr<PropLibrary> props_;
    std::unique_ptr<Terrain> terrain_; // none: the ground is flat
    double width_;
    KeepOuts keepOut_;
    // The ways traffic drives, checked against the finished scene.
    struct RouteWay {
        std::vector<RoadPose> points;
        std::vector<FieldReader> where; // each point's place in the description
        bool loop = true;
    };
    std::vector<RouteWay> routeWays_;
    nlohmann::json objects_ = nlohmann::json::array();
};

} // namespace levelgen
