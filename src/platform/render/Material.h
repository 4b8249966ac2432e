// Surface settings as data: a colour, a main texture (by name) with offset and scale, and
// named float, vector, colour and texture properties. Property names can be turned into ids
// once (Shader::PropertyToID) and used in place of the names.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Math.h"

namespace engine {

namespace Shader {
// The same name gives the same id for the whole run.
int PropertyToID(std::string_view name);
}  // namespace Shader

class Material {
public:
    explicit Material(std::string name = "Default-Material");

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

    // "_Color"
    Color color() const { return GetColor(colorId()); }
    void SetColor(const Color& c) { SetColor(colorId(), c); }
    // "_MainTex": a texture name, empty for none.
    std::string mainTexture() const { return GetTexture(mainTexId()); }
    void SetMainTexture(std::string texture) { SetTexture(mainTexId(), std::move(texture)); }
    Vector2 mainTextureOffset() const { return mainTextureOffset_; }
    void SetMainTextureOffset(const Vector2& o) { mainTextureOffset_ = o; }
    Vector2 mainTextureScale() const { return mainTextureScale_; }
    void SetMainTextureScale(const Vector2& s) { mainTextureScale_ = s; }

    // Unset properties read as zero (white for colours, empty for textures).
    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetFloat(int id, float v) { floats_[id] = v; }
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    void SetVector(std::string_view name, const Vector4& v) { SetVector(Shader::PropertyToID(name), v); }
    void SetVector(int id, const Vector4& v) { vectors_[id] = v; }
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    Vector4 GetVector(int id) const;
    void SetColor(std::string_view name, const Color& c) { SetColor(Shader::PropertyToID(name), c); }
    void SetColor(int id, const Color& c) { colors_[id] = c; }
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int id) const;
    void SetTexture(std::string_view name, std::string texture) {
        SetTexture(Shader::PropertyToID(name), std::move(texture));
    }
    void SetTexture(int id, std::string texture) { textures_[id] = std::move(texture); }
    std::string GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
    std::string GetTexture(int id) const;
    // True once the property has been set under any kind.
    bool HasProperty(std::string_view name) const;

private:
    static int colorId();
    static int mainTexId();

    std::string name_;
    Vector2 mainTextureOffset_;
    Vector2 mainTextureScale_{1, 1};
    std::unordered_map<int, float> floats_;
    std::unordered_map<int, Vector4> vectors_;
    std::unordered_map<int, Color> colors_;
    std::unordered_map<int, std::string> textures_;
};

}  // namespace engine
