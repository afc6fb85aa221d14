/*
 * Loads a shared library lying beside the running program and looks up symbols in it: open builds
 * the path and wraps the dlopen handle in the object that symbol later queries.
 */
#include "engine/system/LoadableModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace quenzo::engine {

std::unique_ptr<LoadableModule> LoadableModule::open(std::string_view name, std::string& error) {
    std::error_code failed;
    // The link names the running executable, so the current folder plays no part.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) {
        error = "cannot tell the program's folder (" + failed.message() + ")";
        return nullptr;
    }
    // For a program /opt/game/run, the name "video" gives /opt/game/libvideo.so.
    std::string path = (program.parent_path() / ("lib" + std::string(name) + ".so")).string();
    // RTLD_NOW resolves the library's functions here, so a missing one fails the open instead of a
    // later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = reason ? reason : "cannot open " + path;
        return nullptr;
    }
    return std::unique_ptr<LoadableModule>(new LoadableModule(handle, std::move(path)));
}

void* LoadableModule::symbol(const char* name) const {
    return dlsym(handle_, name);
}

}  // namespace quenzo::engine
