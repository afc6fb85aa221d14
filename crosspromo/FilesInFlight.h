// FilesInFlight: the cache files being fetched now, so that each is fetched once at a time.
//
// A fetch claims its file's path before it queues and keeps the Claim until its file is written
// or the fetch has failed; a second claim of the same path meanwhile is refused, and that fetch
// is not started. A Claim may outlive its FilesInFlight. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace quenzo {

class FilesInFlight {
    using Paths = std::set<std::string>;

public:
    class Claim {
    public:
        Claim(Claim&& other) noexcept = default;
        Claim& operator=(Claim&& other) noexcept;
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        ~Claim();

    private:
        friend class FilesInFlight;
        Claim(std::shared_ptr<Paths> paths, std::string path);
        void release();

        std::shared_ptr<Paths> paths_;
        std::string path_;
    };

    // Nothing when that file is being fetched already.
    std::optional<Claim> claim(const std::string& path);
    bool contains(const std::string& path) const { return paths_->contains(path); }

private:
    std::shared_ptr<Paths> paths_ = std::make_shared<Paths>();
};

}  // namespace quenzo
