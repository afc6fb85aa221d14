/*
 * A Claim puts its path into a set shared with its FilesInFlight and takes it out on release,
 * through its own pointer to that set.
 */
#include "crosspromo/FilesInFlight.h"

#include <utility>

namespace quenzo {

FilesInFlight::Claim::Claim(std::shared_ptr<Paths> paths, std::string path)
    : paths_(std::move(paths)), path_(std::move(path)) {
    paths_->insert(path_);
}

FilesInFlight::Claim& FilesInFlight::Claim::operator=(Claim&& other) noexcept {
    if (this != &other) {
        release();
        paths_ = std::move(other.paths_);
        path_ = std::move(other.path_);
    }
    return *this;
}

FilesInFlight::Claim::~Claim() {
    release();
}

void FilesInFlight::Claim::release() {
    // Null after a move, so the emptied Claim erases nothing and the path stays claimed by its new
    // holder.
    if (paths_) {
        paths_->erase(path_);
        paths_.reset();
    }
}

std::optional<FilesInFlight::Claim> FilesInFlight::claim(const std::string& path) {
    if (paths_->contains(path)) {
        return std::nullopt;
    }
    return Claim(paths_, path);
}

}  // namespace quenzo
