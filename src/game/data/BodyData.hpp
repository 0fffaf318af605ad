#pragma once
// The body catalogue: physics shapes, materials and filters of every solid graphic.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ObjectType.hpp"
#include "physics/Material.hpp"
#include "physics/Vec2.hpp"

namespace phys {
class Body;
}

using VertexList = std::vector<phys::Vec2>;
/// The convex polygons of one outline, shared by every name of its row.
using OutlineData = std::vector<VertexList>;

struct CircleEntry {
    double radius = 0;
    phys::Vec2 pos;  // centre relative to the body origin
};

/// Statics only; filled once by `initialize` at start-up and then only read.
class BodyData {
public:
    BodyData() = delete;

    /// Fills every table; a second call changes nothing.
    static void initialize();
    static void initializeIF();
    static void initializeSensors();
    static void initializeMat();
    static void initializeCircles();

    /// Adds the catalogue shapes of graphic `name` to a new body, scaled (before the
    /// body's rotation) by the item's scales. Throws std::runtime_error for a name the
    /// catalogue lacks and std::invalid_argument for scales that leave no shape.
    static void fillShapes(phys::Body& body, std::string_view name, ObjectType type, double scaleX,
                           double scaleY);

    /// True when the catalogue has shapes for `name`.
    static bool has(std::string_view name);

    using Names = std::less<>;
    static inline std::optional<std::map<std::string, std::shared_ptr<const OutlineData>, Names>> nameToData;
    static inline std::map<std::string, VertexList, Names> nameToSensor;
    static inline std::map<std::string, std::shared_ptr<const phys::Material>, Names> nameToMat;
    static inline std::map<ObjectType, phys::Filter> typeToIF;
    static inline std::map<std::string, CircleEntry, Names> circleData;
    static inline std::map<std::string, CircleEntry, Names> circleSensorData;

    static inline const phys::Material defaultCircleMat{
        .elasticity = 0, .friction = 1, .staticFriction = 2, .density = 1, .rollingFriction = 0.5};
    static inline const phys::Material zeroMassMat{.elasticity = 0,
                                                   .friction = 1,
                                                   .staticFriction = 2,
                                                   .density = 0,
                                                   .rollingFriction = phys::defaultMaterial.rollingFriction};
};
