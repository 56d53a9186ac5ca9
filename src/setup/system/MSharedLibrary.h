#pragma once

#include "core/io/MPathName.h"

#include <dlfcn.h>
#include <memory>

/// A library that stays loaded while this object lives. Only absolute paths load: nothing is searched for.
class MSharedLibrary {
public:
    explicit MSharedLibrary(const MPathName& path)
        : m_handle(path.GetFullPath().starts_with('/') ? dlopen(path.GetFullPath().c_str(), RTLD_NOW)
                                                       : nullptr)
    {
    }

    [[nodiscard]] bool IsLoaded() const { return m_handle != nullptr; }

    /// Null when the library has no such C function.
    template <class Function>
    [[nodiscard]] Function* Find(const char* name) const
    {
        return IsLoaded() ? reinterpret_cast<Function*>(dlsym(m_handle.get(), name)) : nullptr;
    }

private:
    struct Unload {
        void operator()(void* handle) const { dlclose(handle); }
    };

    std::unique_ptr<void, Unload> m_handle;
};
