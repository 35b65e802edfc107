/*
 * Keeps three independent maps from property name to colour, texture and number. Setters insert or
 * overwrite; getters never insert, so reading an unset property leaves HasColor and HasFloat
 * false.
 */
#include "platform/Material.h"

namespace pl {

void Material::SetColor(std::string_view property, Color c) {
    // The map's transparent comparison lets find take the string_view directly; a std::string is
    // built only when a new key is inserted.
    auto it = m_colors.find(property);
    if (it == m_colors.end())
        m_colors.emplace(std::string(property), c);
    else
        it->second = c;
}

Color Material::GetColor(std::string_view property) const {
    auto it = m_colors.find(property);
    if (it != m_colors.end()) return it->second;
    return property == "_Color" ? Color::white() : Color::black();
}

bool Material::HasColor(std::string_view property) const { return m_colors.find(property) != m_colors.end(); }

void Material::SetTexture(std::string_view property, TexturePtr texture) {
    auto it = m_textures.find(property);
    // Null erases the entry, so the map never stores a null pointer, and clearing an unset slot
    // does nothing.
    if (!texture) {
        if (it != m_textures.end()) m_textures.erase(it);
        return;
    }
    if (it == m_textures.end())
        m_textures.emplace(std::string(property), std::move(texture));
    else
        it->second = std::move(texture);
}

TexturePtr Material::GetTexture(std::string_view property) const {
    auto it = m_textures.find(property);
    return it == m_textures.end() ? nullptr : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
    auto it = m_floats.find(property);
    if (it == m_floats.end())
        m_floats.emplace(std::string(property), value);
    else
        it->second = value;
}

float Material::GetFloat(std::string_view property, float fallback) const {
    auto it = m_floats.find(property);
    // A stored 0 is returned as 0; the fallback covers only a missing key.
    return it == m_floats.end() ? fallback : it->second;
}

bool Material::HasFloat(std::string_view property) const { return m_floats.find(property) != m_floats.end(); }

}  // namespace pl
