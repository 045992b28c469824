#pragma once
#include <nlohmann/json.hpp>

#include <string>

// Builders for the scene objects a level expands into.
namespace levelgen::scene {

// Rounded to millimetres, which keeps the scene readable and its numbers
// the same on every machine.
double rounded(double v);
nlohmann::json position(double x, double y, double z);
nlohmann::json yaw(double degrees);
nlohmann::json boxCollider(const nlohmann::json& size, const nlohmann::json& center, bool trigger = false);
// A box collider standing on the ground: centred at half its height.
nlohmann::json groundBox(const nlohmann::json& size);
// An object drawn from a mesh recipe in one colour.
nlohmann::json meshObject(const std::string& name, const nlohmann::json& recipe, const nlohmann::json& color,
                          const nlohmann::json& position, double yawDegrees = 0, bool shadows = true);

} // namespace levelgen::scene
