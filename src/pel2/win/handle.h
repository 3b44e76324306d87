// A handle of the smart-card service, which is either ours to close or only lent to us.
#pragma once

#include <utility>

namespace win {

template <typename T>
class Handle {
public:
    Handle(T theHandle, bool theIsOwner) : handle_(theHandle), isOwner_(theIsOwner) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    virtual ~Handle() = default;

    T Get() const { return handle_; }
    bool IsOwner() const { return isOwner_; }

    /// Gives the handle away; the object is left empty.
    T Detach() {
        isOwner_ = false;
        return std::exchange(handle_, T{});
    }

private:
    T handle_;
    bool isOwner_;
};

}  // namespace win
