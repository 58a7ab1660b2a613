// Owning handles for GLib and GObject values, shared by the mail component and the mail-transport
// plug-in: no code calls g_object_unref or g_free by hand, and an exception cannot leak a
// reference or release one twice.
#pragma once

#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <utility>

namespace tessarel {

// One reference to a GObject (GMime objects and EVCard are GObjects). Null is allowed.
template <typename T> class GObjectPtr {
public:
    GObjectPtr() = default;
    // Takes over the reference the caller owns (a *_new() result).
    explicit GObjectPtr(T* adopted) : m_ptr(adopted) {}
    GObjectPtr(const GObjectPtr&) = delete;
    GObjectPtr& operator=(const GObjectPtr&) = delete;
    GObjectPtr(GObjectPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    GObjectPtr& operator=(GObjectPtr&& other) noexcept {
        if (this != &other) {
            reset();
            m_ptr = std::exchange(other.m_ptr, nullptr);
        }
        return *this;
    }
    ~GObjectPtr() { reset(); }

    void reset() {
        if (m_ptr)
            g_object_unref(m_ptr);
        m_ptr = nullptr;
    }
    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

private:
    T* m_ptr = nullptr;
};

struct GFreeDeleter {
    void operator()(void* p) const { g_free(p); }
};
// A g_malloc'ed string (g_strdup, g_mime_..._to_string, e_vcard_attribute_get_value, ...).
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

} // namespace tessarel
