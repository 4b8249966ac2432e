// Base of everything that lives in a scene, and the safe reference to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

// Shared between an object and every reference to it; cleared when the object is destroyed,
// so a reference held anywhere (a static handle, a routine, a listener) reads empty afterwards.
struct Lifetime {
    bool alive = true;
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    std::int64_t GetInstanceID() const { return id_; }
    // False once the object has been destroyed (end of the frame after Destroy()).
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<Lifetime>& lifetime() const { return life_; }
    // Demangled class name, for log lines.
    std::string GetTypeName() const;

protected:
    explicit Object(std::string name = {});
    void MarkDead() { life_->alive = false; }

private:
    std::string name_;
    std::int64_t id_;
    std::shared_ptr<Lifetime> life_;
};

// A reference that reads empty once its target is destroyed. Never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Object*>(p)->lifetime();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : life_(o.life_), ptr_(o.ptr_) {}

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return get() == o.get();
    }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    template <class U>
    friend class Ref;
    std::shared_ptr<const Lifetime> life_;
    T* ptr_ = nullptr;
};

}  // namespace engine
