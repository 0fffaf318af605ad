/*
 * Turns the constant outline tables into lookup maps and builds a body's shapes from them.
 * `initialize` has to run first: it converts and, where marked, splits the polygons, then fills
 * the filter, sensor, material and circle maps. `fillShapes` then looks a graphic up by name,
 * first among the polygons and then among the circles, and adds the solid shapes followed by the
 * sensor, if there is one.
 */
#include "data/BodyData.hpp"

#include <stdexcept>

#include "Config.hpp"
#include "data/BodyOutlines.hpp"
#include "physics/Body.hpp"
#include "physics/Geometry.hpp"

namespace {

VertexList toVertices(std::span<const OutlinePoint> points) {
    VertexList out;
    out.reserve(points.size());
    for (const OutlinePoint& p : points) out.push_back({p.x, p.y});
    return out;
}

VertexList scaled(const VertexList& points, double sx, double sy) {
    VertexList out;
    out.reserve(points.size());
    for (phys::Vec2 p : points) out.push_back({p.x * sx, p.y * sy});
    return out;
}

const phys::Material guardMaterial{.elasticity = 0,
                                   .friction = 1,
                                   .staticFriction = 2,
                                   .density = 0.35,
                                   .rollingFriction = phys::defaultMaterial.rollingFriction};
const phys::Material groundMaterial{
    .elasticity = 0, .friction = 1, .staticFriction = 2, .density = 1, .rollingFriction = 1};

}  // namespace

void BodyData::initialize() {
    // The optional map doubles as the mark that the tables are filled.
    if (nameToData) return;
    // Built in a local map and moved over when complete, so an exception on the way leaves the
    // catalogue unfilled and not half filled.
    std::map<std::string, std::shared_ptr<const OutlineData>, Names> data;
    for (const OutlineRow& row : bodyOutlineRows) {
        const VertexList outline = toVertices(row.points);
        auto lists = std::make_shared<OutlineData>();
        if (row.split)
            *lists = phys::convexDecompose(outline);
        else
            lists->push_back(outline);
        // The names of a row share one list; a name met again in a later row keeps its first
        // outline.
        for (std::string_view name : row.names) data.emplace(std::string(name), lists);
    }
    nameToData = std::move(data);
    initializeIF();
    initializeSensors();
    initializeMat();
    initializeCircles();
}

// Types not listed here get the default filter in `fillShapes`. The filters are copied, so a later
// change in Config does not reach this map.
void BodyData::initializeIF() {
    typeToIF = {
        {ObjectType::Guard, Config::guardIF},
        {ObjectType::Ground, Config::staticsIF},
        {ObjectType::Static, Config::staticsIF},
    };
}

void BodyData::initializeSensors() {
    // `emplace` never overwrites, so without clearing a second call would keep the old entries.
    nameToSensor.clear();
    for (const SensorRow& row : bodySensorRows)
        nameToSensor.emplace(std::string(row.name), toVertices(row.points));
    circleSensorData.clear();
    for (const CircleRow& row : bodyCircleRows)
        if (row.hasSensor)
            circleSensorData.emplace(std::string(row.name),
                                     CircleEntry{row.sensorRadius, {row.sensorPos.x, row.sensorPos.y}});
}

void BodyData::initializeMat() {
    nameToMat.clear();
    nameToMat.emplace("DeathKnightIdle", std::make_shared<const phys::Material>(guardMaterial));
    const auto ground = std::make_shared<const phys::Material>(groundMaterial);
    for (std::string_view name : groundMaterialNames) nameToMat.emplace(std::string(name), ground);
}

void BodyData::initializeCircles() {
    circleData.clear();
    for (const CircleRow& row : bodyCircleRows)
        circleData.emplace(std::string(row.name), CircleEntry{row.radius, {row.pos.x, row.pos.y}});
}

// A name with a sensor but no solid shape does not count, and before `initialize` the answer is
// false.
bool BodyData::has(std::string_view name) {
    return (nameToData && nameToData->contains(name)) || circleData.contains(name);
}

void BodyData::fillShapes(phys::Body& body, std::string_view name, ObjectType type, double scaleX,
                          double scaleY) {
    if (nameToData) {
        if (auto it = nameToData->find(name); it != nameToData->end()) {
            // A missing material or filter is normal and falls back to the default; only missing
            // shapes are an error.
            const auto mat = nameToMat.find(name);
            const auto filter = typeToIF.find(type);
            const phys::ShapeDef solid{
                .material = mat != nameToMat.end() ? *mat->second : phys::defaultMaterial,
                .filter = filter != typeToIF.end() ? filter->second : phys::defaultFilter,
                .sensor = false};
            // At scale 1 the shared list is passed as it is, without a scaled copy.
            const bool unscaled = scaleX == 1 && scaleY == 1;
            for (const VertexList& list : *it->second)
                body.addPolygon(unscaled ? list : scaled(list, scaleX, scaleY), solid);
            if (auto sensor = nameToSensor.find(name); sensor != nameToSensor.end())
                body.addPolygon(scaled(sensor->second, scaleX, scaleY),
                                {.material = zeroMassMat, .filter = phys::defaultFilter, .sensor = true});
            return;
        }
    }
    const auto circle = circleData.find(name);
    if (circle == circleData.end())
        throw std::runtime_error("body catalogue: no shapes for the graphic \"" + std::string(name) + "\"");
    // A circle stays a circle, so `scaleX` alone sets its size and `scaleY` is ignored: a Coin at
    // scaleX 2 gets radius 16 and centre (2, 1). Type and material tables are not consulted for
    // circles.
    body.addCircle(circle->second.radius * scaleX, scaleX * circle->second.pos,
                   {.material = defaultCircleMat, .filter = phys::defaultFilter, .sensor = false});
    // Radius and centre are used unscaled, so that Coin keeps its sensor of radius 16 at (1, 0.5).
    if (auto sensor = circleSensorData.find(name); sensor != circleSensorData.end())
        body.addCircle(sensor->second.radius, sensor->second.pos,
                       {.material = zeroMassMat, .filter = phys::defaultFilter, .sensor = true});
}
