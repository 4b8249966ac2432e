/*
 * Turns property names into ints and keeps the values in one map per kind, keyed by those ints.
 * Calls by name go through the locked table first, then take the same path as calls by id. The
 * maps are independent, so one id can hold a float and a colour at once.
 */
#include "platform/render/Material.h"

#include <mutex>
#include <string>

namespace engine {

namespace Shader {
int PropertyToID(std::string_view name) {
    // A name table for the run; ids are only ever added, so they stay valid.
    static std::mutex lock;
    static std::unordered_map<std::string, int> ids;
    std::lock_guard<std::mutex> guard(lock);
    // The size is read before the insert, so the first name gets 1 and the second 2; a known name
    // keeps its id.
    auto [it, fresh] = ids.try_emplace(std::string(name), static_cast<int>(ids.size()) + 1);
    (void)fresh;
    return it->second;
}
}  // namespace Shader

Material::Material(std::string name) : name_(std::move(name)) {}

int Material::colorId() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}

int Material::mainTexId() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}

float Material::GetFloat(int id) const {
    // Uses find, not [], so reading an unset property adds no entry and cannot make HasProperty
    // true.
    auto it = floats_.find(id);
    return it == floats_.end() ? 0.0f : it->second;
}

Vector4 Material::GetVector(int id) const {
    auto it = vectors_.find(id);
    return it == vectors_.end() ? Vector4{} : it->second;
}

Color Material::GetColor(int id) const {
    auto it = colors_.find(id);
    return it == colors_.end() ? Color::white() : it->second;
}

std::string Material::GetTexture(int id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? std::string() : it->second;
}

bool Material::HasProperty(std::string_view name) const {
    int id = Shader::PropertyToID(name);
    return floats_.count(id) || vectors_.count(id) || colors_.count(id) || textures_.count(id);
}

}  // namespace engine
