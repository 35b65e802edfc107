#pragma once
// Base of everything that lives in the world (game objects and components),
// and `Ref<T>`, the only way game code holds on to another object.
//
// Every object owns a shared life token. A Ref keeps the token, not the
// object, so once the object is destroyed the token is cleared and every Ref
// to it reads as null instead of dangling. Game rules rely on that: labels,
// the rag doll and the run manager are tested against null after a Destroy.
#include <cstdint>
#include <memory>
#include <string>

namespace pl {

class Object;

struct LifeToken {
    Object* object = nullptr;  // null once destroyed
};

class Object {
public:
    Object() : m_token(std::make_shared<LifeToken>(LifeToken{this})) {}
    virtual ~Object() { m_token->object = nullptr; }
    Object(const Object&) : Object() {}  // a copy is a new object with its own life
    Object& operator=(const Object&) { return *this; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return m_token; }
    // Creation order across the whole world; behaviours run in this order.
    uint64_t serial() const { return m_serial; }

protected:
    void AssignSerial(uint64_t serial) { m_serial = serial; }

private:
    std::shared_ptr<LifeToken> m_token;
    uint64_t m_serial = 0;
    friend class World;
};

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* o) : m_token(o ? o->lifeToken() : nullptr) {}

    Object* object() const { return m_token ? m_token->object : nullptr; }
    explicit operator bool() const { return object() != nullptr; }
    const std::shared_ptr<LifeToken>& token() const { return m_token; }
    void SetToken(std::shared_ptr<LifeToken> token) { m_token = std::move(token); }
    void Reset() { m_token.reset(); }

protected:
    std::shared_ptr<LifeToken> m_token;
};

template <typename T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* o) : RefBase(o) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : RefBase(other.get()) {}

    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }

    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator!=(std::nullptr_t) const { return get() != nullptr; }
    bool operator==(const T* o) const { return get() == o; }
    bool operator!=(const T* o) const { return get() != o; }
    template <typename U>
    bool operator==(const Ref<U>& o) const {
        return object() == o.object();
    }
};

}  // namespace pl
