#pragma once
// A behaviour lists its public fields once, in Reflect(), under their own
// names. The same list serves the state dump, copying references when a
// template is instantiated, and filling fields from designer data.
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"

namespace pl {

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Field(const char* name, bool& v) = 0;
    virtual void Field(const char* name, int& v) = 0;
    virtual void Field(const char* name, float& v) = 0;
    virtual void Field(const char* name, std::string& v) = 0;
    virtual void Field(const char* name, Vector2& v) = 0;
    virtual void Field(const char* name, Vector3& v) = 0;
    virtual void Field(const char* name, Quaternion& v) = 0;
    virtual void Field(const char* name, Color& v) = 0;
    virtual void Field(const char* name, RefBase& v) = 0;
    virtual void Field(const char* name, std::vector<bool>& v) = 0;
    virtual void Field(const char* name, std::vector<int>& v) = 0;
    virtual void Field(const char* name, std::vector<float>& v) = 0;
    virtual void Field(const char* name, std::vector<std::string>& v) = 0;
    virtual void Field(const char* name, std::vector<Vector2>& v) = 0;
    virtual void Field(const char* name, std::vector<Vector3>& v) = 0;
    virtual void Field(const char* name, std::vector<RefBase*>& refs) = 0;

    // Any Ref<T> is visited as its untyped base.
    template <typename T>
    void Field(const char* name, Ref<T>& r) {
        Field(name, static_cast<RefBase&>(r));
    }
    template <typename T>
    void Field(const char* name, std::vector<Ref<T>>& refs) {
        std::vector<RefBase*> bases;
        bases.reserve(refs.size());
        for (auto& r : refs) bases.push_back(&r);
        Field(name, bases);
    }
    // Fixed-size arrays of plain values visit as vectors and are written back.
    template <typename T, size_t N>
    void Field(const char* name, T (&arr)[N]) {
        std::vector<T> tmp(arr, arr + N);
        Field(name, tmp);
        for (size_t i = 0; i < N && i < tmp.size(); ++i) arr[i] = tmp[i];
    }
};

// Visits every field without doing anything; derive and override what you need.
class FieldVisitorBase : public FieldVisitor {
public:
    void Field(const char*, bool&) override {}
    void Field(const char*, int&) override {}
    void Field(const char*, float&) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char*, Vector2&) override {}
    void Field(const char*, Vector3&) override {}
    void Field(const char*, Quaternion&) override {}
    void Field(const char*, Color&) override {}
    void Field(const char*, RefBase&) override {}
    void Field(const char*, std::vector<bool>&) override {}
    void Field(const char*, std::vector<int>&) override {}
    void Field(const char*, std::vector<float>&) override {}
    void Field(const char*, std::vector<std::string>&) override {}
    void Field(const char*, std::vector<Vector2>&) override {}
    void Field(const char*, std::vector<Vector3>&) override {}
    void Field(const char*, std::vector<RefBase*>&) override {}
    using FieldVisitor::Field;
};

// Lists a shared asset (a texture, material, skin: anything with a `name`)
// by its name, or "" when there is none. Read-only: a visitor that writes
// the field changes nothing.
template <typename AssetPtr>
void NameField(FieldVisitor& v, const char* name, const AssetPtr& asset) {
    std::string shown = asset ? asset->name : std::string();
    v.Field(name, shown);
}

// The same for an array of assets.
template <typename AssetPtr>
void NameField(FieldVisitor& v, const char* name, const std::vector<AssetPtr>& assets) {
    std::vector<std::string> shown;
    shown.reserve(assets.size());
    for (const auto& a : assets)
        shown.push_back(a ? a->name : std::string());
    v.Field(name, shown);
}

}  // namespace pl
