// LoadableModule: a library of the game's own, opened while the game runs.
//
// The module `name` is looked for in one fixed place only, beside the program (on the desktop
// lib<name>.so in the folder of the running executable); no search path, setting or outside
// input changes where. Its symbols stay private to it (they never answer another library's
// lookups), all of them are bound at open, and it stays loaded until the program ends.
//
// Threading: any thread; opening runs the module's libraries' start-up code on the caller's.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quenzo::engine {

class LoadableModule {
public:
    // The module, or null with the reason (not found, not a library, a library of its own
    // missing) in `error`.
    static std::unique_ptr<LoadableModule> open(std::string_view name, std::string& error);

    LoadableModule(const LoadableModule&) = delete;
    LoadableModule& operator=(const LoadableModule&) = delete;

    // Where it was found.
    const std::string& path() const { return path_; }
    // The address of the exported symbol `name`; null when the module has none.
    void* symbol(const char* name) const;

private:
    LoadableModule(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}

    void* handle_;
    std::string path_;
};

}  // namespace quenzo::engine
