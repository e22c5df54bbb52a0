#pragma once

#include <memory>

namespace engine {

// Base of everything a weak handle may point at (nodes and components). The object keeps a
// shared "life token"; handles hold a weak_ptr to it, so they read as empty the moment the
// object is destroyed instead of dangling.
class Object {
public:
    Object() : life_(this, [](Object*) {}) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<Object> lifeToken() const { return life_; }

protected:
    // Called by the owner when destruction really happens; handles expire here.
    void expireHandles() { life_.reset(); }

private:
    std::shared_ptr<Object> life_;
};

// A weak reference to a node or component; empty once its target has been destroyed.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(T* target) { reset(target); }  // NOLINT: implicit by design, like a pointer

    void reset(T* target = nullptr) {
        ptr_ = target;
        token_ = target ? static_cast<const Object*>(target)->lifeToken() : std::weak_ptr<Object>{};
    }
    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* other) const { return get() == other; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<Object> token_;
};

}  // namespace engine
