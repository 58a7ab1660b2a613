#pragma once
// Owning handles for GLib and GObject values, so that no logic code calls g_object_unref or
// g_free by hand and an exception cannot leak a reference.

#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <utility>

namespace tessarel::mapi {

// One reference to a GObject (GMime objects and EVCard are GObjects). Null is allowed.
template <typename T>
class GObjectPtr {
public:
    GObjectPtr() = default;
    // Takes over the reference the caller owns (a *_new() result).
    explicit GObjectPtr(T* adopted) : m_p(adopted) {}
    GObjectPtr(const GObjectPtr&) = delete;
    GObjectPtr& operator=(const GObjectPtr&) = delete;
    GObjectPtr(GObjectPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    GObjectPtr& operator=(GObjectPtr&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_p = std::exchange(other.m_p, nullptr);
        }
        return *this;
    }
    ~GObjectPtr() { reset(); }

    void reset()
    {
        if (m_p)
            g_object_unref(m_p);
        m_p = nullptr;
    }
    T* get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

struct GFreeDeleter {
    void operator()(void* p) const { g_free(p); }
};
// A g_malloc'ed string (g_strdup, e_vcard_attribute_get_value, ...).
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

} // namespace tessarel::mapi
